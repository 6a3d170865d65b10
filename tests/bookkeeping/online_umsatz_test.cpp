// Statement lines posted through the posting dialog as the online-banking module runs it: a stand-in
// of the module positions the statement dataset, holds the bank lock of its run, calls the dialog
// and records the results on the line; the store, the balances and the open amounts are checked
// after each turnover.

#include "payment_fixture.h"

#include "bookkeeping/bank_sperre.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/online_umsatz.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/rueck_last_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "mainwindow/main_selection.h"

#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <string_view>

namespace kovaro::test {
namespace {

// Posts bank statement lines through TBuchenDlg and checks the rows, open amounts and line fields
// that result. zeile() inserts a line, modul() creates the dialog and takes the bank lock on first
// use, and buche() positions the dataset, calls BookOnlineUmsatz and marks the line. Hooks on the
// dialog replace the windows a user would work in; they have to be set after modul() and before
// buche(). SammelUeberweisungTest adds the orders of a collective transfer, while some tests call
// the free functions for matching and classifying directly.
class OnlineUmsatzTest : public PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 70001, 'Heizöl Meier', 71)"));
        mainConn().commitRetaining();
        // Both settings are written before modul() creates the dialog, so that it starts from
        // known values and not from what an earlier run left in the file.
        IniFile ini(iniPath(ini::KovaIni));
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("CheckBoxBelegSUEB"), false);
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
        // House 1 is the current house in each test; TheOpenItemPageShowsTheHouseOfTheItem relies
        // on it being a different one from the line's.
        Vars->Auswahl().Aendern({.objekt = 1});
        // The fixture owns this global dialog; TearDown deletes it and sets the pointer back to
        // null.
        KtoAuswDlg = new TKtoAuswDlg;
        sperre = std::make_unique<BankSperre>(mainConn());
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: first the posting dialog, then the bank lock it
        // worked under, then the account picker.
        dlg.reset();
        // Tests that never call modul() hold no lock, hence the question before releasing.
        if (sperre && sperre->Haelt(1))
            sperre->Freigeben(1);
        sperre.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        BankingModus = false;
        // Closing the datasets and rolling back drops whatever a failed test left uncommitted, so
        // that the deletes below start from a clean transaction and their commit stores nothing
        // else.
        dm2().MT940IBDataSet.close();
        dm2().SollBuchIBQuery.close();
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BAUSZUG940", "DELETE FROM UEBDTA", "DELETE FROM KOVALOCK"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        PaymentTest::TearDown();
    }

    // The defaults describe an incoming rent payment for account 100100 in house 1. The optional
    // fields are written as NULL when empty, which is not the same as 0. Designated initialisers
    // must follow the order of declaration.
    struct Zeile
    {
        int status = 1;
        const char* betrag = "0";
        const char* sh = "H";
        int onr = 1;
        int knr = 100100;
        std::optional<int> opbnr{};
        std::optional<const char*> betragopc{};
        std::optional<int> rueckbkto{};
        int gvc = 0;
        const char* vzweck = "Miete";
    };
    /// A statement line of bank 1 as the import and the matching run leave it.
    int zeile(const Zeile& z)
    {
        // Numbering restarts at 1 for each test, which works because TearDown empties BAUSZUG940.
        const int nr = ++m_nr;
        // The line starts with GEBUCHT 'N'; buche() sets it to 'J' after a successful posting.
        exec(QStringLiteral("INSERT INTO BAUSZUG940 (NR, STATUS, DATUM, BETRAG, SH, NAMEKUNDE, VZWECK1, UMSINFO, GVC, BKONTOC, ONR, KNR, "
                            "KNRSTR, KBEZ, OPBNR, BETRAGOPC, RUECKBKTO, GEBUCHT) VALUES (%1, %2, '%3', %4, '%5', 'Max Mustermann', '%6', "
                            "'166 GUTSCHRIFT', %7, 1, %8, %9, 'B.001.00', 'Mustermann', %10, %11, %12, 'N')")
                 .arg(nr)
                 .arg(z.status)
                 .arg(kHeute.toString(Qt::ISODate))
                 .arg(QString::fromLatin1(z.betrag))
                 .arg(QString::fromLatin1(z.sh))
                 .arg(QString::fromUtf8(z.vzweck))
                 .arg(z.gvc)
                 .arg(z.onr)
                 .arg(z.knr)
                 .arg(z.opbnr ? QString::number(*z.opbnr) : QStringLiteral("NULL"))
                 .arg(z.betragopc ? QString::fromLatin1(*z.betragopc) : QStringLiteral("NULL"))
                 .arg(z.rueckbkto ? QString::number(*z.rueckbkto) : QStringLiteral("NULL")));
        mainConn().commitRetaining();
        return nr;
    }

    /// The module's side of one turnover: lock, position, call, record on the line.
    /// The module creates the posting dialog for its run and locks the banks of the run.
    TBuchenDlg& modul()
    {
        // Later calls return the same dialog, so hooks set once stay in place for all turnovers of
        // a test.
        if (!dlg) {
            // The mode is global and is switched on before the dialog is constructed; TearDown
            // switches it off again.
            BankingModus = true;
            dlg = std::make_unique<TBuchenDlg>();
            dlg->OnlineBankNr = 1;
            dlg->OnlineBankKnr = 1200;
            dlg->OnlineBankText = QStringLiteral("Giro");
            dlg->OnlineBankName = QStringLiteral("Sparkasse");
            dlg->BuchenVorbereiten();
            dlg->OnlineLaufBeginnen();
            // The lock on bank 1 is held by the fixture's own object for the whole run, as the
            // module would hold it; buche() checks that the dialog does not add one.
            EXPECT_TRUE(sperre->SperrenAlle({1}));
        }
        return *dlg;
    }

    // Posts one line and returns what BookOnlineUmsatz reports. After false nothing is recorded
    // here, so a changed status on the line then comes from the dialog itself.
    bool buche(int nr, bool direct, bool opModus)
    {
        modul();
        QueryDataset& ds = dm2().MT940IBDataSet;
        ds.open();
        EXPECT_TRUE(ds.locate(QStringLiteral("NR"), db::DbValue(int64_t(nr))));
        // Read from the table on each call, because posting one line can change the status of
        // another: in the test of the two waiting turnovers the second goes from 111 to 1 before
        // its turn.
        const int status = int(num(QStringLiteral("SELECT STATUS FROM BAUSZUG940 WHERE NR = %1").arg(nr)));
        // Set anew for each turnover, since the dialog can switch it off when it finds no open
        // item.
        dlg->OPModus = opModus;
        const bool gebucht = dlg->BookOnlineUmsatz(direct, status);
        // Lines with status 5 or 555, the cash withdrawals, are not marked as posted here even
        // when the call succeeds.
        if (gebucht && status != 5 && status != 555) {
            exec(QStringLiteral("UPDATE BAUSZUG940 SET GEBUCHT = 'J', TEXT = '%1', BNR = %2, ONR = %3 WHERE NR = %4")
                     .arg(dlg->OnlineText.left(70).replace(u'\'', QStringLiteral("''")))
                     .arg(dlg->LetzteBnr)
                     .arg(dlg->OnlineHaus)
                     .arg(nr));
            mainConn().commitRetaining();
        }
        // The posting dialog never takes a lock of its own while the module holds the run's.
        EXPECT_EQ(dlg->GesperrteBank(), -1);
        return gebucht;
    }

    // A missing value comes back as the word NULL, so a test can tell it from 0 or an empty text.
    QString zeileWert(int nr, const char* spalte)
    {
        return text(QStringLiteral("SELECT COALESCE(%1, 'NULL') FROM BAUSZUG940 WHERE NR = %2").arg(QString::fromLatin1(spalte)).arg(nr));
    }

    // Writes an open supplier invoice, cost account 4000 against supplier 70001, dated twenty days
    // before kHeute. The returned posting number is what statement lines and transfer orders refer
    // to as their open item.
    int rechnung(const char* betrag, const char* text = "Heizöl")
    {
        int opNr = -1;
        TBuchungDaten b;
        b.Onr = 1;
        b.KSoll = 4000, b.KlasseSoll = 1;
        b.KHaben = 70001, b.KlasseHaben = 71;
        b.Datum = b.WDatum = kHeute.addDays(-20);
        b.Mwst = 19;
        b.Betrag = m(betrag);
        b.Text = QString::fromUtf8(text);
        b.Art = 7;
        b.LastBank = 1;
        const int bnr = dm2().WriteBuchung(b, opNr);
        mainConn().commitRetaining();
        return bnr;
    }

    std::unique_ptr<TBuchenDlg> dlg;
    std::unique_ptr<BankSperre> sperre;
    int m_nr = 0;
};

TEST_F(OnlineUmsatzTest, RentPaysItsTargetPostingDirectly)
{
    const int soll = ziel(1, 100100, "500,00", "Soll Miete März");
    mainConn().commitRetaining();
    // The line names the posting to be paid in OPBNR and the amount still open in BETRAGOPC; here
    // both amounts are 500.00, so the item is settled in full.
    const int nr = zeile({.status = 1, .betrag = "500.00", .opbnr = soll, .betragopc = "500.00"});
    ASSERT_TRUE(buche(nr, true, true));
    // Only the item itself carries an OPBETRAG, so the filter leaves just the payment. Its WDATUM
    // lies ten days before kHeute although the line is dated kHeute, and its text has lost the
    // leading "Soll ".
    EXPECT_EQ(column(QStringLiteral("SELECT ARTSOLL || ' ' || KSOLL || ' ' || BANKNRSOLL || ' ' || KHABEN || ' ' || BETRAG || ' ' || "
                                    "WDATUM || ' ' || TRIM(TEXT) FROM BUCHUNG WHERE OPNR = %1 AND OPBETRAG IS NULL")
                          .arg(soll)),
              QStringList{QStringLiteral("20 1200 1 100100 500.00 %1 Miete März").arg(kHeute.addDays(-10).toString(Qt::ISODate))});
    EXPECT_EQ(op(soll), QStringLiteral("0.00"));
    EXPECT_EQ(dlg->OnlineText, QStringLiteral("Miete März"));
    EXPECT_EQ(dlg->OnlineGegenkonto, 100100);
    EXPECT_EQ(num(QStringLiteral("SELECT OPNR FROM BUCHUNG WHERE BNR = %1").arg(dlg->LetzteBnr)), soll);
    EXPECT_TRUE(messages->messages().isEmpty());
    EXPECT_BOOKS_RIGHT();
}

TEST_F(OnlineUmsatzTest, TheSecondWaitingTurnoverFollowsTheOpenAmount)
{
    const int soll = ziel(1, 100100, "500,00", "Miete März");
    mainConn().commitRetaining();
    // Both lines wait for the same item, and each was noted while 500.00 was still open.
    const int erste = zeile({.status = 111, .betrag = "250.00", .opbnr = soll, .betragopc = "500.00"});
    const int zweite = zeile({.status = 111, .betrag = "250.00", .opbnr = soll, .betragopc = "500.00"});
    ASSERT_TRUE(buche(erste, true, true));
    // The bank moved what the statement shows: half of the item is paid.
    EXPECT_EQ(op(soll), QStringLiteral("250.00"));
    // The first payment leaves 500 - 250 = 250 open. The waiting line gets this new amount, and as
    // it now equals the line's own 250.00, its status changes from 111 to 1.
    EXPECT_EQ(zeileWert(zweite, "BETRAGOPC"), QStringLiteral("250.00"));
    EXPECT_EQ(zeileWert(zweite, "STATUS"), QStringLiteral("1"));
    EXPECT_BOOKS_RIGHT();

    ASSERT_TRUE(buche(zweite, true, true));
    EXPECT_EQ(op(soll), QStringLiteral("0.00"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(OnlineUmsatzTest, ASupplierPaymentGoingOutPaysTheInvoice)
{
    const int rg = rechnung("300,00");
    // Supplier accounts are global: the matching run leaves their house 0 on the line.
    const int nr = zeile({.status = 1, .betrag = "300.00", .sh = "S", .onr = 0, .knr = 70001, .opbnr = rg, .betragopc = "300.00"});
    const OnlSollParameter p = OnlineOPParameter(mainConn(), OnlineUmsatzZeile{.Status = 1, .SH = QStringLiteral("S"), .Knr = 70001}, 1,
                                                 true);
    // The debit line is matched against items on the "H" side, because an invoice stands in credit
    // on the supplier's account.
    EXPECT_EQ(p.SollHaben, QStringLiteral("H"));
    EXPECT_EQ(p.IStatus, 4);
    ASSERT_TRUE(buche(nr, true, true));
    // The sides are reversed compared with a rent payment: the supplier is debited and bank
    // account 1200 is credited, so the bank number stands in BANKNRHABEN.
    EXPECT_EQ(column(QStringLiteral("SELECT ARTSOLL || ' ' || KSOLL || ' ' || KHABEN || ' ' || BANKNRHABEN || ' ' || BETRAG FROM BUCHUNG "
                                    "WHERE OPNR = %1 AND OPBETRAG IS NULL")
                         .arg(rg)),
              QStringList{QStringLiteral("71 70001 1200 1 300.00")});
    EXPECT_EQ(op(rg), QStringLiteral("0.00"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(OnlineUmsatzTest, TheMatchListParametersPerCase)
{
    // Looked up rather than written as a constant, since the owner's number is assigned by the
    // test data.
    const int eignr = int(num(QStringLiteral("SELECT EIGNR FROM EIGENTUEMER WHERE ONR = 1 AND KNR = 200100")));
    struct Fall
    {
        OnlineUmsatzZeile u;
        bool direct;
        int istatus;
        std::optional<int> ibnr, ionr, knr, eignr;
        QString sollHaben;
    };
    // Status 2 searches by the item number alone and 222 without any key. Status 1 searches by
    // house and account, except for an owner account that is not posted directly: 200100 then
    // gives IStatus 3 and the owner's number in place of house and account.
    const Fall faelle[] = {
        {{.Status = 2, .SH = QStringLiteral("H"), .BKontoC = 1, .Knr = 100100, .OpBnr = 9}, false, 2, 9, {}, {}, {}, QString()},
        {{.Status = 222, .SH = QStringLiteral("H"), .BKontoC = 1}, false, 222, {}, {}, {}, {}, QString()},
        {{.Status = 1, .SH = QStringLiteral("H"), .BKontoC = 1, .Knr = 100100}, false, 4, {}, 1, 100100, {}, QStringLiteral("H")},
        {{.Status = 1, .SH = QStringLiteral("S"), .BKontoC = 1, .Knr = 4000}, false, 4, {}, 1, 4000, {}, QStringLiteral("H")},
        {{.Status = 1, .SH = QStringLiteral("H"), .BKontoC = 1, .Knr = 200100}, true, 4, {}, 1, 200100, {}, QStringLiteral("H")},
        {{.Status = 1, .SH = QStringLiteral("H"), .BKontoC = 1, .Knr = 200100}, false, 3, {}, {}, {}, eignr, QStringLiteral("H")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.u.Status << " " << f.u.Knr << " " << f.direct);
        const OnlSollParameter p = OnlineOPParameter(mainConn(), f.u, 1, f.direct);
        EXPECT_EQ(p.IStatus, f.istatus);
        EXPECT_EQ(p.IBnr, f.ibnr);
        EXPECT_EQ(p.IOnr, f.ionr);
        EXPECT_EQ(p.Knr, f.knr);
        EXPECT_EQ(p.EigNr, f.eignr);
        EXPECT_EQ(p.SollHaben, f.sollHaben);
    }
}

class SammelUeberweisungTest : public OnlineUmsatzTest
{
protected:
    /// The collective transfer of the program's DTAUS file: the collective row and one order per invoice.
    void sammel(int lbnr, const QList<std::tuple<std::optional<int>, int, const char*, const char*>>& auftraege)
    {
        // Each batch gets its own block of numbers: LBNR 7 uses 700 for the collective row and 701
        // onwards for the orders. The blocks stay apart as long as a batch has fewer than 100
        // orders.
        int nr = 100 * lbnr;
        exec(QStringLiteral("INSERT INTO UEBDTA (NR, GKONTO, TEXT, BETRAG, LBNR, ART) VALUES (%1, 1, 'Sammel-UEB', 0, %2, 3)").arg(nr++).arg(lbnr));
        // The orders hang on the collective row through the shared LBNR. An order without an open
        // item is stored with OP NULL.
        for (const auto& [op, knr, betrag, text] : auftraege)
            exec(QStringLiteral("INSERT INTO UEBDTA (NR, GKONTO, TEXT, BETRAG, LBNR, ART, OP, ONR, KNR) VALUES (%1, 1, '%2', %3, %4, 62, %5, 1, %6)")
                     .arg(nr++)
                     .arg(QString::fromUtf8(text))
                     .arg(QString::fromLatin1(betrag))
                     .arg(lbnr)
                     .arg(op ? QString::number(*op) : QStringLiteral("NULL"))
                     .arg(knr));
        mainConn().commitRetaining();
    }
};

TEST_F(SammelUeberweisungTest, ThreeSupplierInvoicesWithAutomaticVoucherNumbers)
{
    // Three invoices from 12 onwards take the voucher numbers 12, 13 and 14 and leave 15 as the
    // next number of the house.
    exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = 12 WHERE ONR = 1"));
    const int a = rechnung("100,00", "Rechnung 1"), b = rechnung("200,00", "Rechnung 2"), c = rechnung("50,00", "Rechnung 3");
    sammel(7, {{a, 70001, "100.00", "RG 1"}, {b, 70001, "200.00", "RG 2"}, {c, 70001, "50.00", "RG 3"}});
    // With status 3 OPBNR holds the LBNR of the batch, not a posting number. The amount is the sum
    // of the orders, 100 + 200 + 50.
    const int nr = zeile({.status = 3, .betrag = "350.00", .sh = "S", .knr = 0, .opbnr = 7});
    ASSERT_TRUE(buche(nr, true, true));
    EXPECT_EQ(column(QStringLiteral("SELECT ARTSOLL || ' ' || OPNR || ' ' || BETRAG || ' ' || BELEGNR || ' ' || BANKNRHABEN FROM BUCHUNG "
                                    "WHERE OPNR IS NOT NULL AND OPBETRAG IS NULL ORDER BY BNR")),
              (QStringList{QStringLiteral("71 %1 100.00 12 1").arg(a), QStringLiteral("71 %1 200.00 13 1").arg(b),
                           QStringLiteral("71 %1 50.00 14 1").arg(c)}));
    // The line's text is that of the last order followed by the range of voucher numbers, while
    // OnlineSammelBelegNr holds the first of them.
    EXPECT_EQ(dlg->OnlineText, QStringLiteral("RG 3 Bel.Nr. 12-14"));
    EXPECT_EQ(dlg->OnlineSammelBelegNr, 12);
    // Several postings have no single contra account, so it is reported as 0.
    EXPECT_EQ(dlg->OnlineGegenkonto, 0);
    // A posted batch is removed from UEBDTA, the collective row included, and therefore cannot be
    // posted a second time.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM UEBDTA WHERE LBNR = 7")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 15);
    EXPECT_BOOKS_RIGHT();
}

TEST_F(SammelUeberweisungTest, TransfersThatCannotBePostedAutomaticallyAreMarked)
{
    const int a = rechnung("100,00");
    struct Fall
    {
        int lbnr;
        int op;
        int knr;
        const char* ende;
    };
    // The first case fails because its open item number is 0, the second because account 70099
    // does not exist although the invoice does.
    const Fall faelle[] = {
        {8, 0, 70001, "da kein offener Posten vorhanden ist. Bitte manuell buchen."},
        {9, a, 70099, "bzw. das Konto nicht mehr vorhanden ist. Bitte manuell buchen."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.lbnr);
        messages->clear();
        // The first order of the batch could be posted by itself. It is there to show that a batch
        // is posted as a whole or not at all.
        sammel(f.lbnr, {{a, 70001, "100.00", "RG 1"}, {f.op, f.knr, "20.00", "RG 2"}});
        const int nr = zeile({.status = 3, .betrag = "120.00", .sh = "S", .knr = 0, .opbnr = f.lbnr, .vzweck = "Sammel"});
        EXPECT_FALSE(buche(nr, true, true));
        ASSERT_EQ(messages->texts().size(), 1);
        EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Umsatz \"Sammel\" kann nicht automatisch gebucht werden, ")));
        EXPECT_TRUE(messages->texts()[0].endsWith(QString::fromUtf8(f.ende)));
        EXPECT_EQ(zeileWert(nr, "STATUS"), QStringLiteral("8888"));
        // Nothing was written for the good order either, so invoice a is still open for the second
        // case, and all three rows of the batch, one collective row and two orders, are still
        // there.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE OPBETRAG IS NULL")), 0);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM UEBDTA WHERE LBNR = %1").arg(f.lbnr)), 3);
    }
    EXPECT_BOOKS_RIGHT();
}

TEST_F(SammelUeberweisungTest, ClassifyingOneTransfer)
{
    const int rg = rechnung("100,00", "Rechnung Öl");
    const int bezahlt = rechnung("80,00");
    // Setting the open amount to 0 makes the invoice look paid between the order and the
    // statement.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 0 WHERE BNR = %1").arg(bezahlt));
    // The function asks its caller for the class of an account; here 4000 is a cost account of
    // class 1 and any other number a supplier of class 71.
    const auto klasse = [](int, int knr) { return knr == 4000 ? 1 : 71; };
    const QDate datum = kHeute;
    struct Fall
    {
        std::optional<int> op;
        int knr;
        bool gebucht;
        int art, konto, klasse, gegenkonto;
        QString text;
    };
    // An order whose invoice is still open takes text and contra account from the invoice,
    // "Rechnung Öl" and 4000. With an unknown posting number only the cost account can be posted,
    // and then the order's own text is used.
    const Fall faelle[] = {
        {std::nullopt, 70001, false, 0, 0, 0, 0, QString()},
        {rg, 70001, true, 5, 70001, 71, 4000, QStringLiteral("Rechnung Öl")},
        {bezahlt, 70001, false, 0, 0, 0, 0, QString()},                    // paid in the meantime
        {999999, 4000, true, 1, 4000, 1, 4000, QStringLiteral("Auftrag")}, // no posting, a cost account
        {999999, 70001, false, 0, 0, 0, 0, QString()},                     // no posting, another class
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.op.value_or(-1) << " " << f.knr);
        const std::optional<UebKlassifikation> k =
            ClassifyUebDTAItem(mainConn(), UebDTAZeile{.Text = QStringLiteral("Auftrag"), .Op = f.op, .Onr = 1, .Knr = f.knr}, datum, klasse);
        // Asserted, so that the fields below are read only when there is a result; for refused
        // orders the comparison ends here.
        ASSERT_EQ(k.has_value(), f.gebucht);
        if (!k)
            continue;
        EXPECT_EQ(k->Art, f.art);
        EXPECT_EQ(k->Knr, f.konto);
        EXPECT_EQ(k->Klasse, f.klasse);
        EXPECT_EQ(k->GegenKnr, f.gegenkonto);
        EXPECT_EQ(k->Text, f.text);
    }
}

TEST_F(OnlineUmsatzTest, CollectiveDebitStatusesOfTheOtherTurnovers)
{
    // The collector is settled: its open amount is 0, so no other line can still be matched with
    // it.
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, BANKNR, OPBETRAG, BETRAG) VALUES (50, 1, 0, 300)"));
    const int gebucht = zeile({.status = 2, .betrag = "300.00", .opbnr = 50});
    const int gleich = zeile({.status = 2, .betrag = "300.00", .opbnr = 50, .betragopc = "300.00"});
    const int gleich222 = zeile({.status = 222, .betrag = "300.00"});
    const int anders = zeile({.status = 2, .betrag = "200.00", .opbnr = 51});
    // Describes the line that was just posted. Its number keeps it out of the update, although its
    // own row has the same amount as the lines to be changed.
    OnlineUmsatzZeile u{.Nr = gebucht, .Status = 2, .Betrag = m("300"), .SH = QStringLiteral("H"), .BKontoC = 1};
    UpdateOtherUmsatzStatus(mainConn(), u);
    // With no open collector of 300 left, the other lines of that amount go to 2222 and lose their
    // noted open amount, whether they were at 2 or at 222. The line of 200.00 is not touched.
    EXPECT_EQ(zeileWert(gleich, "STATUS"), QStringLiteral("2222"));
    EXPECT_EQ(zeileWert(gleich, "BETRAGOPC"), QStringLiteral("NULL"));
    EXPECT_EQ(zeileWert(gleich222, "STATUS"), QStringLiteral("2222"));
    EXPECT_EQ(zeileWert(anders, "STATUS"), QStringLiteral("2"));
    EXPECT_EQ(zeileWert(gebucht, "STATUS"), QStringLiteral("2"));

    // One open collector of that amount left: the others point at it.
    exec(QStringLiteral("UPDATE BAUSZUG940 SET STATUS = 222 WHERE NR IN (%1, %2)").arg(gleich).arg(gleich222));
    exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, BANKNR, OPBETRAG, BETRAG) VALUES (52, 1, 300, 300)"));
    UpdateOtherUmsatzStatus(mainConn(), u);
    EXPECT_EQ(zeileWert(gleich, "STATUS") + u' ' + zeileWert(gleich, "OPBNR"), QStringLiteral("2 52"));

    // A 222 posted with none left: the others are looked up by amount as letting collectors.
    exec(QStringLiteral("DELETE FROM SLEVBUCH WHERE LBNR = 52"));
    // Only the status of the posted line differs from the first call. With 2 the others went to
    // 2222; with 222 they become 2 with OPBNR 0, which names no particular collector.
    u.Status = 222;
    UpdateOtherUmsatzStatus(mainConn(), u);
    EXPECT_EQ(zeileWert(gleich222, "STATUS") + u' ' + zeileWert(gleich222, "OPBNR"), QStringLiteral("2 0"));
}

TEST_F(OnlineUmsatzTest, AReserveAccountTurnoverGoesToTheReservesWizard)
{
    std::optional<RuecklagenVorgabe> gesehen;
    const int nr = zeile({.status = 6, .betrag = "1000.00", .sh = "S", .knr = 1800, .rueckbkto = 4, .vzweck = "Festgeld"});
    modul();
    // Stands in for the wizard: it keeps the proposal and returns a result, whose parts must
    // arrive as voucher number 33, posting 4711 and the text in the dialog's fields.
    dlg->RuecklagenAssistent = [&](TBuchenDlg&, const RuecklagenVorgabe& v) -> std::optional<RuecklagenErgebnis> {
        gesehen = v;
        return RuecklagenErgebnis{33, 4711, QStringLiteral("Zuführung Festgeld"), 1800};
    };
    ASSERT_TRUE(buche(nr, false, false));
    ASSERT_TRUE(gesehen);
    // A debit on the current account is money going into the reserve, so the addition side is
    // preselected and the other side locked.
    EXPECT_EQ(gesehen->Vorwahl, RuecklagenVorgabe::Seite::Zufuehrung);
    EXPECT_TRUE(gesehen->AndereGesperrt);
    EXPECT_EQ(gesehen->RueckBKto, 4);
    EXPECT_EQ(gesehen->Knr, 1800);
    EXPECT_EQ(gesehen->Betrag, m("1000"));
    EXPECT_EQ(gesehen->Text, QStringLiteral("Festgeld"));
    // The wizard may offer only the bank of this run, the one whose lock is held.
    EXPECT_EQ(gesehen->Banken, QList<int>{1});
    EXPECT_EQ(dlg->LetzteBnr, 4711);
    EXPECT_EQ(dlg->OnlineText, QStringLiteral("Zuführung Festgeld"));
    EXPECT_EQ(dlg->Beleg().wert(), 33);
}

TEST_F(OnlineUmsatzTest, AReserveLineTakesTheSameSideOnBothWaysIntoTheWizard)
{
    // Money leaving the current account goes into the reserve, money coming in is taken out of it,
    // whether the line is assigned to a reserve bank account or posted on a reserve account.
    // The reserve's addition account (class 1) and withdrawal account (class 19), as the matching
    // run finds them for a line (status 991).
    exec(QStringLiteral("UPDATE KONTEN SET RLPOS = 1 WHERE ONR = 1 AND KNR IN (4000, 8000)"));
    mainConn().commitRetaining();
    struct Fall
    {
        const char* sh;
        bool ueberDialog;
        RuecklagenVorgabe::Seite seite;
    };
    const Fall faelle[] = {
        {"S", false, RuecklagenVorgabe::Seite::Zufuehrung},
        {"H", false, RuecklagenVorgabe::Seite::Entnahme},
        {"S", true, RuecklagenVorgabe::Seite::Zufuehrung},
        {"H", true, RuecklagenVorgabe::Seite::Entnahme},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.sh << (f.ueberDialog ? " posting dialog" : " reserve bank account"));
        // Compared as string_view because sh is a plain char pointer, and == on pointers would
        // compare addresses instead of the text.
        const bool soll = std::string_view(f.sh) == "S";
        // Through the posting dialog the line names the reserve's own account, 4000 for money
        // going out and 8000 for money coming in. On the other way it names the reserve bank
        // account in RUECKBKTO.
        const int nr = f.ueberDialog ? zeile({.status = 991, .betrag = "500.00", .sh = f.sh, .knr = soll ? 4000 : 8000, .vzweck = "Rücklage"})
                                     : zeile({.status = 6, .betrag = "500.00", .sh = f.sh, .knr = 1800, .rueckbkto = 4,
                                              .vzweck = "Festgeld"});
        modul();
        std::optional<RuecklagenVorgabe> gesehen;
        dlg->RuecklagenAssistent = [&](TBuchenDlg&, const RuecklagenVorgabe& v) -> std::optional<RuecklagenErgebnis> {
            gesehen = v;
            // No result means the wizard was left without posting. buche() then returns false and
            // the books stay unchanged, so the four cases can share one dialog.
            return std::nullopt;
        };
        dlg->OnlineAnzeigen = [this](TBuchenDlg& d) {
            // The answer has to be in place before OK is clicked, since the question comes up
            // during the click.
            messages->answer(mrYes);
            d.OKBtnClick();
            return d.result();
        };
        EXPECT_FALSE(buche(nr, false, false));
        ASSERT_TRUE(gesehen);
        EXPECT_EQ(gesehen->Vorwahl, f.seite);
        EXPECT_TRUE(gesehen->AndereGesperrt);
    }
}

TEST_F(OnlineUmsatzTest, CashTransfersNeverOpenThePages)
{
    QList<std::tuple<bool, bool, int>> aufrufe;
    // 4/444 are cash deposits, 5/555 cash withdrawals.
    const int einzahlung = zeile({.status = 4, .betrag = "200.00", .sh = "H", .knr = 0});
    // House 2 differs from the current house, which shows that the house is taken from the line.
    const int abhebung = zeile({.status = 555, .betrag = "50.00", .sh = "S", .onr = 2, .knr = 0});
    modul();
    // Records how it was called and reports success without writing anything, which is why BUCHUNG
    // must be empty at the end.
    dlg->KassenUmbuchung = [&](TBuchenDlg&, bool direct, bool ab, int onr) {
        aufrufe << std::tuple{direct, ab, onr};
        return true;
    };
    dlg->OnlineAnzeigen = [](TBuchenDlg&) {
        ADD_FAILURE() << "shown";
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(buche(einzahlung, false, true));
    EXPECT_TRUE(buche(abhebung, true, false));
    // The second value tells deposit from withdrawal: false for status 4, true for 555. The first
    // repeats the direct flag given to buche().
    EXPECT_EQ(aufrufe, (QList<std::tuple<bool, bool, int>>{{false, false, 1}, {true, true, 2}}));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 0);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(OnlineUmsatzTest, AReturnedDebitHandsBackThePaymentOfTheReturn)
{
    // The house gets account 4200 for returned debits. Of the line's 503.00 only 500 is entered
    // below as rent, so 3.00 remains beyond the returned payment.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KUSCHLNR1) VALUES (1, 4200, 'Rücklastschriftgebühren', 1, 5)"));
    exec(QStringLiteral("UPDATE OBJEKTE SET BKTORUECKLAS = 4200 WHERE ONR = 1"));
    mainConn().commitRetaining();
    const int nr = zeile({.status = 223, .betrag = "503.00", .sh = "S", .vzweck = "RUECKLASTSCHRIFT"});
    modul();
    QString hausText, online;
    dlg->RuecklastDialog = [&](TRueckLastDlg& d) {
        hausText = d.HausLabel->text();
        online = d.OnlineLabel->text();
        EXPECT_EQ(d.Konto(), 100100);
        // FrageClick opens the payment-type dialog, so the driver must already know what to enter
        // there when the click comes.
        ModalDriver driver;
        driver.then<TManSollBDlg>([](TManSollBDlg& m) {
            m.BetragEdit[1]->setText(QStringLiteral("500"));
            m.OkClick();
        });
        d.FrageClick();
        d.TextEdit->setText(QStringLiteral("Rücklastschrift Miete"));
        d.BuchenClick();
        return d.result();
    };
    ASSERT_TRUE(buche(nr, false, true));
    EXPECT_TRUE(hausText.startsWith(QStringLiteral("1 -> Haus 1, Hauptstraße 1")));
    EXPECT_EQ(online, QStringLiteral("Online-Betrag: 503,00 €"));
    EXPECT_GT(dlg->LetzteBnr, 0);
    // The bank can stand on either side of the posting; COALESCE takes the side that is filled.
    EXPECT_EQ(num(QStringLiteral("SELECT COALESCE(BANKNRSOLL, BANKNRHABEN) FROM BUCHUNG WHERE BNR = %1").arg(dlg->LetzteBnr)), 1);
    // The number handed back by the dialog is the one buche() has written on the line, which ties
    // the statement to the payment of the return.
    EXPECT_EQ(zeileWert(nr, "BNR"), QString::number(dlg->LetzteBnr));
    EXPECT_EQ(dlg->OnlineText, QStringLiteral("Rücklastschrift Miete"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(OnlineUmsatzTest, ShownTurnoversAreConfirmedOnTheEntryPage)
{
    // No open item: open-item mode falls back to the entry page, prefilled from the turnover.
    const int nr = zeile({.status = 1, .betrag = "120.00", .sh = "H", .knr = 8000, .vzweck = " Nebenkosten "});
    modul();
    QString textGesehen;
    int seite = -1;
    QList<std::pair<int, int>> gelernt;
    // Returns false, as if the learning dialog had been left without OK. The account is assigned
    // to the line all the same, and LernenOffen stays set.
    dlg->LernDialog = [&](TBuchenDlg&, int onr, int knr) {
        gelernt << std::pair{onr, knr};
        return false;
    };
    // Takes the place of showing the window: it reads what the user would see and then confirms.
    // The returned result decides whether buche() counts the line as posted.
    dlg->OnlineAnzeigen = [&](TBuchenDlg& d) {
        textGesehen = d.BTextCBox->currentText();
        seite = d.Notebook1->currentIndex();
        // "Lernen" assigns the account to the line; the learning dialog is left without OK.
        d.LernNeuBitBtnClick();
        d.OKBtnClick();
        return d.result();
    };
    ASSERT_TRUE(buche(nr, false, true));
    EXPECT_EQ(gelernt, (QList<std::pair<int, int>>{{1, 8000}}));
    EXPECT_TRUE(dlg->LernenOffen);
    EXPECT_EQ(zeileWert(nr, "KNR") + u' ' + zeileWert(nr, "KBEZ"), QStringLiteral("8000 Sonstige Einnahmen"));
    EXPECT_EQ(seite, 0);
    // Name and purpose are joined with one blank, and the blanks around " Nebenkosten " are gone.
    EXPECT_EQ(textGesehen, QStringLiteral("Max Mustermann Nebenkosten"));
    EXPECT_EQ(column(QStringLiteral("SELECT KSOLL || ' ' || BANKNRSOLL || ' ' || KHABEN || ' ' || BETRAG || ' ' || DATUM FROM BUCHUNG")),
              QStringList{QStringLiteral("1200 1 8000 120.00 %1").arg(kHeute.toString(Qt::ISODate))});
    EXPECT_EQ(dlg->OnlineGegenkonto, 8000);
    // buche() had switched open-item mode on; the fallback to the entry page, index 0, switched it
    // off again.
    EXPECT_FALSE(dlg->OPModus);
    EXPECT_BOOKS_RIGHT();

    // Directly, a turnover whose item is gone is refused rather than posted against something else.
    messages->clear();
    // No posting has the number 424242, so the item counts as gone. The count of 1 below is the
    // posting from the first half of the test.
    const int weg = zeile({.status = 1, .betrag = "99.00", .opbnr = 424242, .betragopc = "99.00", .vzweck = "Miete April"});
    EXPECT_FALSE(buche(weg, true, true));
    EXPECT_EQ(messages->texts(), QStringList{OPNichtMehrDaText(QStringLiteral("Miete April"))});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 1);
}

// "Sollstellungen (OP) buchen" opened from a statement line of another house than the current one
// shows the house whose open item it lists and posts, not the current house.
TEST_F(OnlineUmsatzTest, TheOpenItemPageShowsTheHouseOfTheItem)
{
    const int soll = ziel(2, 100100, "80,00", "Miete Haus 2");
    mainConn().commitRetaining();
    const int nr = zeile({.status = 1, .betrag = "80.00", .onr = 2, .opbnr = soll, .betragopc = "80.00"});
    modul();
    // Precondition: before the turnover the dialog shows the current house, so a later "Haus 2"
    // can only come from the line's item.
    ASSERT_TRUE(dlg->HausListCBox->currentText().contains(QStringLiteral("Haus 1")));
    QString haus;
    int seite = -1;
    dlg->OnlineAnzeigen = [&](TBuchenDlg& d) {
        haus = d.HausListCBox->currentText();
        seite = d.Notebook1->currentIndex();
        d.resize(1024, 768);
        (void)checkWindow(&d, QStringLiteral("sollstellungen_op_anderes_haus"));
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(buche(nr, false, true));
    EXPECT_EQ(seite, 1);
    EXPECT_TRUE(haus.contains(QStringLiteral("Haus 2"))) << haus.toStdString();
}

// GoogleTest skips tests with the DISABLED_ prefix unless told to run them. This one saves a
// picture of the filled window to the temporary directory and then rejects the dialog, so nothing
// is posted.
TEST_F(OnlineUmsatzTest, DISABLED_Screenshot)
{
    const int nr = zeile({.status = 1, .betrag = "120.00", .sh = "H", .knr = 8000, .vzweck = "Nebenkosten"});
    modul();
    dlg->OnlineAnzeigen = [](TBuchenDlg& d) {
        d.resize(1024, 768);
        d.show();
        d.grab().save(QDir::tempPath() + QStringLiteral("/online_umsatz.png"));
        d.hide();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(buche(nr, false, false));
}

} // namespace
} // namespace kovaro::test
