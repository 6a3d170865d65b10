// Batch posting and batch deletion of open items: each item its own unit of work, items of owners
// under a special-property contract left out, an error stopping the run without losing what was
// posted before it.

#include "payment_fixture.h"

#include "bookkeeping/stapel.h"
#include "foundation/db/connection.h"
#include "foundation/tvars.h"
#include "reports/u1_dm.h"
#include "support/sql_helpers.h"

namespace kovaro::test {
namespace {

// Runs batch posting and batch deletion against real items in the test database and compares the
// returned counters with the rows left behind. The tests create items with ziel, wrap them with
// posten and commit before the run, so that a rollback inside it cannot remove the items
// themselves. The contract check goes through the global U1_DM, which the fixture sets up before
// each test and clears before its object is destroyed. The last test needs no run: it builds the
// tab-separated list entries and reads amounts and accounts back out of them.
class StapelLaufTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // Needs the data module of the base fixture, so the base SetUp has to come first; the
        // global is set only once the object exists.
        u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = u1.get();
    }
    void TearDown() override
    {
        // The global is cleared before the object goes, so nothing can reach a destroyed module
        // through it. The contract and owner rows are then removed in a fresh transaction, because
        // the test committed them.
        U1_DM = nullptr;
        u1.reset();
        mainConn().rollback();
        exec(QStringLiteral("DELETE FROM SEVERTRAG"));
        exec(QStringLiteral("DELETE FROM EIGADR WHERE EIGNR = 801"));
        mainConn().commit();
        PaymentTest::TearDown();
    }
    // Reads the item's row at the moment of the call, so the item must already exist; later
    // changes to the posting do not reach the copy in the batch.
    static StapelPosten posten(int bnr, const char* gesamt)
    {
        return StapelPosten{row(bnr), m(gesamt)};
    }
    static bool seErlaubt(const OffenerPosten& r) { return U1_DM->CheckSEVHausgeld(r.ONR, r.KNR, r.ISGN == 1); }
    std::unique_ptr<TU1_DM> u1;
    static int64_t offen() { return num(QStringLiteral("SELECT COUNT(*) FROM OFFENE_SOLLSTELLUNGEN(1, NULL, NULL)")); }
};

TEST_F(StapelLaufTest, TwoHousesWithAnOwnerUnderContract)
{
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME) VALUES (801, 'Vermieter')"));
    // The contract covers account 200100 of house 1 only, over a span that includes any day of the
    // run. House 2 has an account with the same number and no contract, so its 20 must be posted:
    // the check has to look at the house too.
    exec(QStringLiteral("INSERT INTO SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, HGWEG) "
                        "VALUES (1, 300101, 200100, 801, '1753-01-01', '5000-12-31', 0)"));
    const QList<StapelPosten> stapel{posten(ziel(1, 100100, "100"), "100"), posten(ziel(1, 100200, "50"), "50"),
                                     posten(ziel(1, 200100, "300"), "300"), posten(ziel(2, 100100, "75"), "75"),
                                     posten(ziel(2, 200100, "20"), "20")};
    mainConn().commitRetaining();
    ProgressRecorder fortschritt;
    const StapelErgebnis e = StapelBuchen(*ctx, stapel, 1, kHeute, seErlaubt, &fortschritt);

    EXPECT_TRUE(e.fehler.isEmpty()) << e.fehler.toStdString();
    EXPECT_EQ(e.gebucht, 4);
    EXPECT_EQ(e.seGesperrt, 1);
    EXPECT_EQ(StapelZaehlText(e.gebucht, e.anzahl), QStringLiteral("Es wurden 4 von 5 Sollstellungen (OP) gebucht."));
    // The singular form leaves out the total, although 5 is passed in.
    EXPECT_EQ(StapelZaehlText(1, 5), QStringLiteral("Es wurde 1 Sollstellung (OP) gebucht."));
    EXPECT_TRUE(StapelSEText().startsWith(QStringLiteral("Die Eigentümer einiger Wohnungen haben einen SE-Vertrag.")));
    EXPECT_EQ(StapelSEText().count(u'\n'), 5);
    EXPECT_EQ(offen(), 1) << "the owner's item under contract stays open";
    // Equals the number of posted items, not the 5 in the batch.
    EXPECT_EQ(fortschritt.stepIts, 4);
    ASSERT_FALSE(fortschritt.texte.isEmpty());
    EXPECT_TRUE(fortschritt.texte.first().startsWith(QStringLiteral("1 von 5\nHaus 1  B.001.00  100,00"))) << fortschritt.texte.first().toStdString();
    // Each house's payments carry its own running voucher number (10.. and 20..), saved at the end.
    EXPECT_EQ(column(QStringLiteral("SELECT ONRSOLL || ':' || BELEGNR FROM BUCHUNG WHERE OPNR IS NOT NULL AND OPBETRAG IS NULL ORDER BY BNR")),
              (QStringList{QStringLiteral("1:10"), QStringLiteral("1:11"), QStringLiteral("2:20"), QStringLiteral("2:21")}));
    // House 1 used 10 and 11, house 2 used 20 and 21, so 12 and 22 are stored as the next free
    // numbers.
    EXPECT_EQ(column(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR IN (1, 2) ORDER BY ONR")),
              (QStringList{QStringLiteral("12"), QStringLiteral("22")}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(StapelLaufTest, AnErrorRollsBackOnlyTheFailingItemAndStopsTheRun)
{
    QList<StapelPosten> stapel;
    for (const char* betrag : {"10", "20", "30", "40"})
        stapel << posten(ziel(1, 100100, betrag), betrag);
    mainConn().commitRetaining();
    // Another workstation holds the third item: its payment meets a lock conflict.
    auto zweite = database().connectAgain();
    // Changes nothing in the row, but the uncommitted update is enough to lock it against the
    // payment.
    execSql(*zweite, QStringLiteral("UPDATE BUCHUNG SET TEXT = TEXT WHERE BNR = %1").arg(stapel[2].row.BNR));

    // An empty function for the contract check and no progress display are both permitted.
    const StapelErgebnis e = StapelBuchen(*ctx, stapel, 1, kHeute, {}, nullptr);
    // Gives the lock back before the checks, since the third item is paid again further down.
    zweite->rollback();
    zweite.reset();

    EXPECT_FALSE(e.fehler.isEmpty());
    EXPECT_EQ(e.gebucht, 2);
    EXPECT_EQ(StapelZaehlText(e.gebucht, e.anzahl), QStringLiteral("Es wurden 2 von 4 Sollstellungen (OP) gebucht."));
    // The first two are paid in full, the third is back at its full 30 and the fourth was not
    // attempted, as the run stops at the error.
    EXPECT_EQ(column(QStringLiteral("SELECT OPBETRAG FROM BUCHUNG WHERE OPBETRAG IS NOT NULL ORDER BY BNR")),
              (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("30.00"), QStringLiteral("40.00")}));
    EXPECT_EQ(text(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), QStringLiteral("12"))
        << "the failed item's voucher number is not used up";
    // The shared transaction goes on: the rest of the batch can be paid.
    const StapelErgebnis rest = StapelBuchen(*ctx, stapel.mid(2), 1, kHeute, {}, nullptr);
    EXPECT_EQ(rest.gebucht, 2) << rest.fehler.toStdString();
    mainConn().rollback(); // nothing uncommitted is left behind
    // Checked after a rollback, so the payments count only if the run committed them itself.
    EXPECT_EQ(offen(), 0);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(StapelLaufTest, BatchDeleteDeletesOrCutsDownEachItem)
{
    const int unberuehrt = ziel(1, 100100, "80");
    const int teilweise = ziel(1, 100200, "100");
    int konto = -1;
    SammlerZaehler s{0, 1};
    (void)PayOpenItem(*ctx, row(teilweise), 1, 2, s, QStringLiteral("Miete"), m("40"), kHeute, konto);
    mainConn().commitRetaining();

    const StapelErgebnis e = StapelLoeschen(mainConn(), dm2(), {posten(unberuehrt, "80"), posten(teilweise, "100")}, nullptr);
    EXPECT_EQ(e.gebucht, 2);
    EXPECT_TRUE(messages->texts().isEmpty()) << "silent";
    // The item without a payment disappears completely. The part-paid one is cut down to the 40
    // already received, with nothing left open, so its payment still has a posting to refer to.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BNR = %1").arg(unberuehrt)), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG || ' ' || OPBETRAG FROM BUCHUNG WHERE BNR = %1").arg(teilweise)), QStringLiteral("40.00 0.00"));
    EXPECT_EQ(offen(), 0);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(StapelLaufTest, EntriesFiltersAndPickerLines)
{
    OffenerPosten r;
    r.BNR = 4711, r.ONR = 3, r.KNRSTR = QStringLiteral("B.001.01 Müller"), r.DATUM = QDate(2025, 3, 1);
    r.TEXT = QStringLiteral("  Rechnung  "), r.OPBETRAG = m("119"), r.ISDEBITOR = 2, r.KNR = 100101;
    const QString eintrag = StapelEintragText(r);
    // Only the part of KNRSTR before the blank is shown, and the text is trimmed. The posting
    // number sits in the last ten characters, behind the amount.
    EXPECT_EQ(eintrag.section(u'\t', 0, 3), QStringLiteral("3\tB.001.01\t01.03.2025\tRechnung"));
    EXPECT_EQ(eintrag.section(u'\t', 4).left(16), QStringLiteral("        -119,00 "));
    EXPECT_EQ(eintrag.right(10).trimmed(), QStringLiteral("4711"));
    // The sign comes from ISDEBITOR: 2 turns 119 into -119, while 1 below keeps the amount
    // positive.
    EXPECT_EQ(StapelEintragBetrag(eintrag), m("-119")) << "a creditor item lowers the batch sum";
    r.OPBETRAG = m("1234,5"), r.ISDEBITOR = 1;
    EXPECT_EQ(StapelEintragBetrag(StapelEintragText(r)), m("1234,50"));
    EXPECT_EQ(StapelDatenZeile(eintrag), QStringLiteral("3     B.001.01  01.03.2025  Rechnung                                          -119,00"));

    StapelFilter f;
    // The given day itself is included: 15 February is out, 1 and 10 March are in.
    f.vorDatum = true, f.datum = QDate(2025, 3, 1);
    for (const auto& [datum, drin] : {std::pair{QDate(2025, 2, 15), false}, {QDate(2025, 3, 1), true}, {QDate(2025, 3, 10), true}}) {
        r.DATUM = datum;
        EXPECT_EQ(StartetImStapel(r, f), drin) << datum.toString().toStdString();
    }
    // A fresh filter, so the date condition from above no longer takes part.
    f = StapelFilter{};
    f.einKonto = true, f.onr = 3, f.knr = 100101;
    EXPECT_TRUE(StartetImStapel(r, f));
    // Same account number in another house: the filter has to compare both.
    r.ONR = 4;
    EXPECT_FALSE(StartetImStapel(r, f));

    const QString zeile = StapelKontoEintrag(3, QStringLiteral("B.001.01"), QStringLiteral("Müller"));
    EXPECT_EQ(zeile, QStringLiteral("003\tB.001.01\tMüller"));
    // The account number is rebuilt from its written form: B gives the leading 1, followed by 001
    // and 01, which makes 100101. A plain number such as 4000 is taken as it is, and the padded
    // 003 becomes house 3.
    EXPECT_EQ(StapelKontoAusEintrag(zeile), (std::pair{3, 100101}));
    EXPECT_EQ(StapelKontoAusEintrag(StapelKontoEintrag(12, QStringLiteral("4000"), QStringLiteral("Hausmeister"))), (std::pair{12, 4000}));
}

} // namespace
} // namespace kovaro::test
