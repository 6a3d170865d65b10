// The one routine that changes the current house and unit, and what it tells its followers.
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class HausAuswahlTest : public ::testing::Test
{
protected:
    TVars vars;
    HausAuswahl& auswahl = vars.Auswahl();
    QSignalSpy spy{&auswahl, &HausAuswahl::Geaendert};

    /// The reports so far, each as its `hausGewechselt`.
    QList<bool> meldungen()
    {
        QList<bool> out;
        for (const QList<QVariant>& args : spy)
            out << args.at(0).toBool();
        spy.clear();
        return out;
    }
};

TEST_F(HausAuswahlTest, WritesWhatIsGivenAndReportsOnlyChanges)
{
    auswahl.Aendern({.objekt = 7, .einheit = 3, .hausText = QStringLiteral("007  Mühlenweg"), .anzEinheiten = 2});
    EXPECT_EQ(vars.AktObjekt, 7);
    EXPECT_EQ(vars.AktEinheit, 3);
    EXPECT_EQ(vars.AktHausText, QStringLiteral("007  Mühlenweg"));
    EXPECT_EQ(vars.AnzEinheiten, 2);
    EXPECT_EQ(meldungen(), QList<bool>{true});

    auswahl.Aendern({.einheit = 5});
    EXPECT_EQ(vars.AktObjekt, 7) << "what is not given stays";
    EXPECT_EQ(meldungen(), QList<bool>{false}) << "a unit change is no house change";

    auswahl.Aendern({.objekt = 7, .einheit = 5});
    EXPECT_TRUE(meldungen().isEmpty()) << "nothing changed, nothing to follow";
}

TEST_F(HausAuswahlTest, ACollectionReportsOnceAtItsEnd)
{
    {
        HausAuswahl::Sammlung aussen(auswahl);
        auswahl.Aendern({.objekt = 2});
        {
            HausAuswahl::Sammlung innen(auswahl);
            auswahl.Aendern({.einheit = 1});
        }
        auswahl.Aendern({.anzEinheiten = 4});
        EXPECT_TRUE(meldungen().isEmpty()) << "not while the choice is being made";
    }
    EXPECT_EQ(meldungen(), QList<bool>{true});

    {
        HausAuswahl::Sammlung nichts(auswahl);
        auswahl.Aendern({.objekt = 2});
    }
    EXPECT_TRUE(meldungen().isEmpty());
    {
        HausAuswahl::Sammlung neuGelesen(auswahl, true);
        auswahl.Aendern({.objekt = 2});
    }
    EXPECT_EQ(meldungen(), QList<bool>{false}) << "reported though the same house stays current";
}

} // namespace
} // namespace kovaro::test
