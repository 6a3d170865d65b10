// Pages follow committed changes: one refresh per turn of the event loop, only for the houses they
// show, none when they refreshed meanwhile.
#include "foundation/db/unit_of_work.h"
#include "foundation/ui/haus_aenderungen.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kovaro;

namespace {

// Raises the signal directly, so these tests need no database and no unit of work.
void melde(int onr)
{
    Q_EMIT db::DatenAenderungen::instanz().HausGeaendert(onr);
}

void eineRunde()
{
    QCoreApplication::processEvents();
}

} // namespace

TEST(HausAenderungenTest, RefreshesOnceAfterTheAnnouncingWorkForTheHousesShown)
{
    QObject seite;
    int gezeigt = 4;
    int geladen = 0;
    // The filter captures `gezeigt` by reference, so assigning another house later changes which
    // announcements count.
    auto* folgen = new HausAenderungen(&seite, [&](int onr) { return onr == gezeigt; }, [&] { ++geladen; });

    melde(3);
    eineRunde();
    EXPECT_EQ(geladen, 0) << "another house";

    melde(4);
    melde(4);
    EXPECT_EQ(geladen, 0) << "not while the announcing work still runs";
    EXPECT_TRUE(folgen->faellig());
    eineRunde();
    EXPECT_EQ(geladen, 1) << "two announcements in one turn, one refresh";
    eineRunde();
    EXPECT_EQ(geladen, 1);

    // This announcement leaves a refresh pending, which erledigt() must cancel: the count stays 1
    // after the next turn.
    melde(4);
    folgen->erledigt();
    eineRunde();
    EXPECT_EQ(geladen, 1) << "the page refreshed meanwhile";

    gezeigt = 7;
    melde(4);
    eineRunde();
    EXPECT_EQ(geladen, 1) << "the page shows another house now";
}

TEST(HausAenderungenTest, AFailingRefreshStaysInsideAndAGonePageIsNotCalled)
{
    int geladen = 0;
    {
        QObject seite;
        new HausAenderungen(&seite, [](int) { return true; }, [&] {
            ++geladen;
            // An exception leaving processEvents() would end the test, so reaching the count check
            // shows that it was caught on the way.
            throw std::runtime_error("Verbindung verloren");
        });
        melde(1);
        eineRunde();
        EXPECT_EQ(geladen, 1);
        // Left pending on purpose: `seite` is destroyed at the closing brace, before the next turn
        // of the event loop. `geladen` is declared outside the block so that it can still be
        // checked afterwards.
        melde(1);
    }
    eineRunde();
    EXPECT_EQ(geladen, 1) << "the page went away before its refresh";
}
