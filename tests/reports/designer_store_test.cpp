// Layouts in QRREPORT: copies of shipped layouts, saving designed ones, numbers of new ones.
#include "report_database.h"

#include "foundation/db/query.h"
#include "reports/qrreport_store.h"

#include <gtest/gtest.h>

namespace kovaro::reports {
namespace {

using namespace kovaro::reports::test;

// Report 12 goes in once for the whole suite, so the tests leave that row as it is and change
// either copies of it or a layout held in memory.
class QrReportStore : public ReportDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        ReportDatabaseTest::SetUpTestSuite();
        insertReport(12, "BKtoListEdDlg", "Kontenliste", shippedKontenliste());
    }

    // Reads the raw column past the store's own loading, so a test can compare the text exactly.
    // An absent row yields "<missing>", which lets one comparison cover both wrong content and a
    // row that must not exist.
    static QString storedText(int nr)
    {
        db::Query q(reports(), QStringLiteral("SELECT REPORT FROM QRREPORT WHERE NR = :NR"));
        q.bind("NR", nr);
        return q.execFirst() ? q.asString("REPORT") : QStringLiteral("<missing>");
    }
};

TEST_F(QrReportStore, ShippedLayoutsAreCopiedToTheNextUserNumber)
{
    QString error;
    const int first = copyLayoutInQrReport(reports(), 12, QStringLiteral("Meine Kontenliste"), &error);
    ASSERT_GE(first, kFirstUserReportNr) << error.toStdString();
    // The error pointer may be left out. The numbers only have to grow from copy to copy, they
    // need not follow each other directly.
    const int second = copyLayoutInQrReport(reports(), 12, QStringLiteral("Zweite Kopie"));
    EXPECT_GT(second, first);

    const std::optional<StoredReport> copy = loadLayoutFromQrReport(reports(), first, &error);
    ASSERT_TRUE(copy) << error.toStdString();
    EXPECT_EQ(copy->typ, QStringLiteral("BKtoListEdDlg"));
    EXPECT_EQ(copy->name, QStringLiteral("Meine Kontenliste"));
    EXPECT_TRUE(copy->datum.isNull());
    EXPECT_EQ(storedText(first), storedText(12)) << "the copy is the source's text as it is";
    EXPECT_TRUE(copy->layout.hasElement(QStringLiteral("dbSaldo")));

    // The last argument replaces the kind taken from the source. Without it the copy keeps the
    // source's kind, as the first copy does with BKtoListEdDlg.
    const int third = copyLayoutInQrReport(reports(), 12, QStringLiteral("Für Kreditoren"), &error, "TKtoListe");
    EXPECT_EQ(loadLayoutFromQrReport(reports(), third)->typ, QStringLiteral("TKtoListe")) << "the kind of the list";

    // A missing source gives -1 and a message instead of an exception, so callers have to test the
    // number before they use it.
    EXPECT_EQ(copyLayoutInQrReport(reports(), 4711, QStringLiteral("X"), &error), -1);
    EXPECT_EQ(error, QStringLiteral("Der Bericht Nr. 4711 ist nicht vorhanden."));
}

TEST_F(QrReportStore, ShippedNumbersAreNeverOverwritten)
{
    std::optional<StoredReport> shipped = loadLayoutFromQrReport(reports(), 12);
    ASSERT_TRUE(shipped);
    shipped->layout.setCaption(QStringLiteral("Titel"), QStringLiteral("Geändert"));
    // Row 12 exists and row 999 does not. Both are refused with the same message, so the number
    // alone decides and not whether a row is there to be overwritten.
    for (const int nr : {12, 999}) {
        QString error;
        EXPECT_FALSE(
            saveLayoutToQrReport(reports(), nr, QStringLiteral("X"), QStringLiteral("T"), shipped->layout, &error));
        EXPECT_EQ(error, shippedReportMessage());
    }
    EXPECT_FALSE(storedText(12).contains(u"Geändert"));
    EXPECT_EQ(storedText(999), QStringLiteral("<missing>"));
}

TEST_F(QrReportStore, SavedLayoutsReadBackWithEveryCharacter)
{
    const int nr = copyLayoutInQrReport(reports(), 12, QStringLiteral("Kopie"));
    std::optional<StoredReport> r = loadLayoutFromQrReport(reports(), nr);
    ASSERT_TRUE(r);
    // The sign ≥ is not in Windows-1252 and € is not in Latin-1, so a save through a single-byte
    // code page would lose one of them.
    r->layout.setCaption(QStringLiteral("Titel"), QStringLiteral("Kontenliste ≥ 1.000 € – Müller"));
    r->layout.setMask(QStringLiteral("dbSaldo"), QStringLiteral("#,##0.00 €"));
    QString error;
    ASSERT_TRUE(saveLayoutToQrReport(reports(), nr, QStringLiteral("Kontenliste Müller"), r->typ, r->layout, &error))
        << error.toStdString();

    // Another workstation sees it committed.
    const std::unique_ptr<db::Connection> other = std::make_unique<db::Connection>();
    // A transaction sees its own uncommitted changes, so reading back through reports() would
    // succeed even without a commit. Only a second connection to the same file proves that the
    // save commits.
    other->attach(db::ConnectParams{database().reportPath()});
    const std::optional<StoredReport> back = loadLayoutFromQrReport(*other, nr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, QStringLiteral("Kontenliste Müller"));
    EXPECT_EQ(back->layout.element(QStringLiteral("Titel"))->text, QStringLiteral("Kontenliste ≥ 1.000 € – Müller"));
    EXPECT_EQ(back->layout.element(QStringLiteral("dbSaldo"))->mask, QStringLiteral("#,##0.00 €"));
    EXPECT_EQ(back->layout.toJson(), r->layout.toJson());
    other->detach();

    // A row deleted meanwhile by another workstation is written again: the later save wins.
    db::Query(reports(), QStringLiteral("DELETE FROM QRREPORT WHERE NR = :NR")).bind("NR", nr).exec();
    // Commits the delete, so the save below really meets a missing row and has to insert it
    // instead of updating.
    reports().commitRetaining();
    EXPECT_TRUE(saveLayoutToQrReport(reports(), nr, QStringLiteral("Wieder da"), r->typ, r->layout));
    EXPECT_EQ(loadLayoutFromQrReport(reports(), nr)->name, QStringLiteral("Wieder da"));
}

TEST_F(QrReportStore, NewNumbersSkipRowsWrittenPastTheGenerator)
{
    const int next = nextReportNr(reports());
    EXPECT_GE(next, kFirstUserReportNr);
    // The generator stands at next and would hand out next + 1, then next + 2. Both are now taken
    // by rows written by hand, so the next free number is next + 3.
    insertReport(next + 1, "X", "eingespielt", shippedKontenliste());
    insertReport(next + 2, "X", "eingespielt", shippedKontenliste());
    EXPECT_EQ(nextReportNr(reports()), next + 3);
    // No row was written under next + 3, yet the second call must not return it again: a number is
    // used up by asking for it.
    EXPECT_EQ(nextReportNr(reports()), next + 4);
}

TEST_F(QrReportStore, UnreadableRowsAreReported)
{
    QString error;
    EXPECT_FALSE(loadLayoutFromQrReport(reports(), 555, &error));
    EXPECT_EQ(error, QStringLiteral("Der Bericht Nr. 555 ist nicht vorhanden."));
    // Here the row exists but its text is no readable layout. Both failures return an empty
    // optional, and only the message tells them apart.
    insertReport(556, "X", "kaputt", "object TQuickRep end");
    EXPECT_FALSE(loadLayoutFromQrReport(reports(), 556, &error));
    EXPECT_TRUE(error.startsWith(u"Der Bericht kann nicht gelesen werden")) << error.toStdString();
}

} // namespace
} // namespace kovaro::reports
