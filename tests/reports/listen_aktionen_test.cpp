// The lists page's posting actions, its serial-letter data and its prints: every list printed
// through its shipped layout into a PDF whose text is read back.
#include "reports_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "mainwindow/ui/listen_connections.h"
#include "reports/listen_druck.h"
#include "reports/page_renderer.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/bu_such_dlg.h"
#include "reports/ui/e_konten_ausw_dlg.h"
#include "reports/ui/listen_aktionen.h"
#include "reports/ui/listen_form.h"
#include "reports/ui/pr_status.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/auswahl_listen.h"
#include "support/sql_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace kovaro::reports::test {
namespace {

using kovaro::test::execSql;
using kovaro::test::queryInt;

// Runs the real lists page on house 5, while posting dialogs, deletion and letters are replaced
// through the global call sites. A test puts its own function there, presses a button of the page,
// and checks both what the function was given and which row the page shows afterwards.
class ListenAktionenTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        createHouseWithResidents();
        // Links the house to bank 1 through account 1200. The statement works whether or not the
        // row is already there.
        execMain(QStringLiteral("update or insert into OBJBANKEN (ONR, BANKNR, KNR) values (5, 1, 1200) matching (ONR, BANKNR)"));
        Vars->AnzObjekte = 1;
        Vars->AlleObjekteZeigen = true;
        Vars->ListenAusStammdaten = false;
        // The call sites outlive a test, so they are emptied first and the services installed
        // afterwards; the other way round the reset could remove what was just installed.
        ListenCallSites() = ListenAufrufe{};
        ListenAktionsCallSites() = ListenAktionsAufrufe{};
        InstallListenDienste();
    }
    // The functions left in the call sites capture local variables of the finished test by
    // reference, and the selection pointer refers to a local dialog. Both are dropped so that
    // nothing can reach them later.
    void TearDown() override
    {
        ListenCallSites() = ListenAufrufe{};
        ListenAktionsCallSites() = ListenAktionsAufrufe{};
        QRDPrWasDlg = nullptr;
        ReportsTest::TearDown();
    }

    // Sets house, list and account before Anzeigen(), then widens the period and picks the account
    // class, so the caller gets a list that is already filled. An account of -1 means that none is
    // given.
    static std::unique_ptr<TListenForm> page(int gruppe, int index, int konto = -1)
    {
        auto p = std::make_unique<TListenForm>(nullptr);
        p->Gruppe = gruppe;
        p->ListIndex = index;
        p->Haus = 5;
        p->KontoNr = konto;
        p->AnzeigeAufgeschoben = false;
        p->Anzeigen();
        p->items().zeit->setCurrentIndex(8); // the whole period
        // The residents' accounts, whatever class an earlier page left in KOVA.INI: a fresh
        // installation opens on the expense accounts, which this house has none of.
        QComboBox* klassen = p->items().klassen;
        // The class is looked up by its text and not by position. If the text were missing,
        // findText() would give -1 and the box would have no selection.
        klassen->setCurrentIndex(klassen->findText(QStringLiteral("Bewohner (Debitoren)")));
        return p;
    }
    // Gives the posting number of the selected row, or -1 when nothing is selected. It moves the
    // dataset to that row as a side effect, so a later ds.value() reads the same row.
    static int aktuelleBnr(TListenForm& p, ReportDataset& ds)
    {
        const int row = p.grid()->currentSourceRow();
        if (row < 0)
            return -1;
        ds.setCurrentRow(row);
        return int(std::get<int64_t>(ds.value(ds.fieldIndex(QStringLiteral("BNR")))));
    }
    /// The text of the printed job as a PDF shows it.
    QString pdf(size_t job, const QString& name)
    {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded by
        // hand. Returning here avoids an index past the end of the list of jobs.
        if (printer.printed.size() <= job) {
            ADD_FAILURE() << "no print job " << job;
            return {};
        }
        // With this variable set the PDFs stay in that directory to be looked at. Otherwise they
        // go into the temporary directory and vanish with the fixture.
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        const QString file = (keep.isEmpty() ? m_out.path() : keep) + u'/' + name + QStringLiteral(".pdf");
        QString error;
        EXPECT_TRUE(PageRenderer::writePdf(printer.printed[job], file, &error)) << error.toStdString();
        return pdfText(file);
    }
    QTemporaryDir m_out;
};

TEST_F(ListenAktionenTest, ChangeAndDeleteRepositionTheAccountStatement)
{
    std::vector<std::tuple<int, bool, Money>> geloescht;
    ListenAktionsAufrufe& a = ListenAktionsCallSites();
    int neueBnr = 4;
    // The return value is the number the page looks for afterwards. neueBnr is captured by
    // reference, so the test can change the answer later without installing a new function.
    a.EditBuchung = [&](QDialog&, int bnr) {
        EXPECT_EQ(bnr, 2);
        return neueBnr;
    };
    // Really deletes the row, so the refill finds a shorter list. Returning true tells the page
    // that the posting is gone.
    a.DeleteBuchung = [&](int nummer, bool sammler, Money betrag, bool) {
        geloescht.emplace_back(nummer, sammler, betrag);
        execMain(QStringLiteral("delete from BUCHUNG where BNR=%1").arg(nummer));
        return true;
    };
    int refreshed = 0;
    a.RefreshBuchungsansicht = [&] { ++refreshed; };
    // Anna Müller's statement without targets: her payments 2 and 4.
    auto p = page(0, 1, 100100);
    ReportDataset& ds = U1_DM->KAuszugIBQuery;
    ASSERT_EQ(p->grid()->dataRowCount(), 2);
    p->grid()->setCurrentSourceRow(0);
    ASSERT_EQ(aktuelleBnr(*p, ds), 2);
    // Posting 2 is edited and the function answers 4, so a page that merely kept its old row would
    // fail the next check.
    p->cxButtonBuchungBearbeitenClick();
    EXPECT_EQ(aktuelleBnr(*p, ds), 4) << "the list goes to the changed posting";
    EXPECT_TRUE(messages->texts().isEmpty());

    neueBnr = 999; // moved out of the list
    p->grid()->setCurrentSourceRow(0);
    p->cxButtonBuchungBearbeitenClick();
    EXPECT_EQ(messages->texts(),
              QStringList{"Die geänderte Buchung liegt nicht mehr im ausgewählten Zeitraum oder Kontenbereich."});

    // A settled target of a resident (personal account against revenue, no open amount) asks negated.
    execMain(QStringLiteral("update BUCHUNG set ARTSOLL=60, ARTHABEN=10, OPBETRAG=null where BNR=1"));
    // Posting 1 is now a settled target and its 500,00 turns into -500,00. Posting 2 is a payment
    // and keeps the sign it comes with.
    EXPECT_EQ(p->OPVorzeichen(1, Money::fromCents(50000)), Money::fromCents(-50000));
    EXPECT_EQ(p->OPVorzeichen(2, Money::fromCents(-45000)), Money::fromCents(-45000));

    p->grid()->setCurrentSourceRow(0);
    ds.setCurrentRow(0);
    // The amount is read before the click, because the delete refills the list and the dataset
    // then stands on other data.
    const Money gezeigt = Money::fromDecimal(std::get<db::Decimal>(ds.value(ds.fieldIndex(QStringLiteral("BETRAG")))));
    p->cxButtonBuchungLoeschenClick();
    ASSERT_EQ(geloescht.size(), 1u);
    EXPECT_EQ(std::get<0>(geloescht[0]), 2);
    EXPECT_FALSE(std::get<1>(geloescht[0]));
    EXPECT_EQ(std::get<2>(geloescht[0]), gezeigt);
    // The number of the following row is noted as the place to return to, since number 2 can no
    // longer be found after the refill.
    EXPECT_EQ(p->PositionBNR, 4);
    EXPECT_EQ(aktuelleBnr(*p, ds), 4) << "the row after the deleted one";
    // Only the delete calls this function; the two edits before it have not.
    EXPECT_EQ(refreshed, 1);

    // Deleting the last row keeps its own number for the refill.
    p->cxButtonBuchungLoeschenClick();
    ASSERT_EQ(geloescht.size(), 2u);
    EXPECT_EQ(std::get<0>(geloescht[1]), 4);
    EXPECT_EQ(p->PositionBNR, 4);
}

TEST_F(ListenAktionenTest, EveryPostingListChangesDeletesAndFinds)
{
    int edits = 0;
    std::vector<std::pair<int, Money>> geloescht;
    ListenAktionsAufrufe& a = ListenAktionsCallSites();
    // Answers with the same number, as after an edit that changes nothing of the key, so the page
    // has to stay on its row.
    a.EditBuchung = [&](QDialog&, int bnr) {
        ++edits;
        return bnr;
    };
    // Refusing keeps both payments in the table, which the search below and the next lists still
    // need.
    a.DeleteBuchung = [&](int nummer, bool, Money betrag, bool) {
        geloescht.emplace_back(nummer, betrag);
        return false; // refused: the list stays
    };
    // Each row pairs a list with the dataset that fills it. Only the payment overview needs an
    // account, that of Anna Müller.
    const struct
    {
        int index;
        int konto;
        ReportDataset* ds;
    } listen[] = {{0, -1, &U1_DM->UebersichtBankkontoProcIBQuery},
                  {2, -1, &U1_DM->JournalIBQuery},
                  {7, 100100, &U1_DM->ZahlUebersichtIBQuery}};
    for (const auto& l : listen) {
        SCOPED_TRACE(l.index);
        auto p = page(0, l.index, l.konto);
        // The journal has two datasets, double-entry and simple, and shows the one that is open.
        // This can be asked only after page() has filled the list.
        ReportDataset& ds = l.index == 2 && !U1_DM->JournalIBQuery.isOpen() ? U1_DM->JournalEinfachIBQuery : *l.ds;
        ASSERT_GT(p->grid()->dataRowCount(), 1);
        p->grid()->setCurrentSourceRow(1);
        const int bnr = aktuelleBnr(*p, ds);
        p->grid()->setCurrentSourceRow(0);
        p->grid()->setCurrentSourceRow(1);
        // Sends the grid's signal directly, so no mouse position has to be worked out.
        emit p->grid()->rowActivated(1); // the double click changes
        EXPECT_EQ(aktuelleBnr(*p, ds), bnr);
        p->cxButtonBuchungLoeschenClick();
        ASSERT_FALSE(geloescht.empty());
        EXPECT_EQ(geloescht.back().first, bnr);
        EXPECT_FALSE(geloescht.back().second.isZero());

        // Find by voucher: January's payment of Anna Müller (BNR 2) wherever the list shows it.
        p->grid()->setCurrentSourceRow(0);
        // The search dialog is modal and blocks the click below, so what happens in it is queued
        // beforehand.
        ModalDriver driver;
        driver.then([](QDialog& d) {
            // The cast to a reference throws if some other dialog has opened, so the step cannot
            // work on the wrong one.
            auto& dlg = dynamic_cast<TBuSuchDlg&>(d);
            dlg.BelegEdit->setText(QStringLiteral("2"));
            dlg.SuchenBtnClick();
            dlg.GeheZuBtnClick();
            // If the jump has not closed the dialog, it is closed here; otherwise the search
            // button's call would never return and the test would hang.
            if (dlg.isVisible())
                dlg.reject();
        });
        p->cxButtonBuchungSuchenClick();
        EXPECT_EQ(aktuelleBnr(*p, ds), 2);
    }
    // One edit for each of the three lists, so a double click must not open the edit dialog twice.
    EXPECT_EQ(edits, 3);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'\n').toStdString();
}

// The double-entry journal shows a debit row with an empty credit amount of 0: the question of
// every row names the posting's own amount.
TEST_F(ListenAktionenTest, DeletingAJournalRowAsksForThePostingsAmount)
{
    std::vector<std::pair<int, Money>> geloescht;
    // Always refuses, so the list keeps its length and the row numbers of the loop stay valid.
    ListenAktionsCallSites().DeleteBuchung = [&](int nummer, bool, Money betrag, bool) {
        geloescht.emplace_back(nummer, betrag);
        return false;
    };
    auto p = page(0, 2);
    ASSERT_TRUE(U1_DM->JournalIBQuery.isOpen()) << "the residents' journal is the double-entry one";
    ReportDataset& ds = U1_DM->JournalIBQuery;
    const int zeilen = p->grid()->dataRowCount();
    ASSERT_GT(zeilen, 1);
    for (int row = 0; row < zeilen; ++row) {
        p->grid()->setCurrentSourceRow(row);
        const int bnr = aktuelleBnr(*p, ds);
        p->cxButtonBuchungLoeschenClick();
        ASSERT_EQ(geloescht.size(), size_t(row + 1));
        EXPECT_EQ(geloescht.back().first, bnr);
        // The expected amount comes straight from the table, in cents, and does not depend on
        // which column of the journal row carries it.
        const Money betrag = Money::fromCents(queryInt(MainConnection(), QStringLiteral("select cast(BETRAG * 100 as bigint) from BUCHUNG "
                                                                                  "where BNR = %1").arg(bnr)));
        // Compared without sign, since only the size of the amount matters here and not the side
        // on which the row shows it.
        EXPECT_EQ(geloescht.back().second.abs(), betrag.abs()) << "row " << row << ", posting " << bnr;
    }
}

TEST_F(ListenAktionenTest, MasterDataOfARowOpensItsHouseAndLeavesTheCurrentOne)
{
    execMain(QStringLiteral("update or insert into WOHNUNG (ONR, ENR, EBEZ, BKNR, EKNR) values (5, 1, 'EG', 100100, 200100) "
                            "matching (ONR, ENR)"));
    execMain(QStringLiteral("update BEWOHNER set BNAME = 'Müller', VBEGINN = '2024-01-01' where ONR = 5 and KNR = 100100"));
    // Deliberately a house other than 5: if opening the master data changed the current house, the
    // check at the end would see it.
    Vars->AktObjekt = 1;
    std::vector<std::pair<int, int>> geoeffnet;
    // Records house and account instead of opening a window, so the test can compare both with the
    // row.
    ListenAktionsCallSites().EinheitOeffnen = [&](int onr, int knr) { geoeffnet.emplace_back(onr, knr); };
    auto p = page(ListenGruppe::Bewohner, 9);
    ASSERT_GT(p->grid()->dataRowCount(), 0);
    p->grid()->setCurrentSourceRow(0);
    p->cxButtonBEStammdatenClick();
    EXPECT_EQ(geoeffnet, (std::vector<std::pair<int, int>>{{5, 100100}}));
    EXPECT_EQ(Vars->AktObjekt, 1);
}

TEST_F(ListenAktionenTest, GraduatedRentLetterWritesTheStepsButNotKindTwo)
{
    // Two steps of the graduated rent: 480 from March 2023 and 505 from March 2024. The date in
    // ZDATUM2 is there only to show that it is not overwritten.
    execMain(QStringLiteral("update BEWOHNER set STAFFEL='J', MIETE1=480, MIETDATUM1='2023-03-01', MIETE2=505, "
                            "MIETDATUM2='2024-03-01', ZDATUM2='2020-01-01' where ONR=5 and KNR=100100"));
    execMain(QStringLiteral("update or insert into BEWOHNER (ONR, KNR, ENR, BVNAME, BNAME, VBEGINN, STAFFEL, MIETE1, "
                            "MIETDATUM1, MIETE2, MIETDATUM2, ZDATUM2) values (5, 100100, 1, 'Anna', 'Müller', '2020-01-01', "
                            "'J', 480, '2023-03-01', 505, '2024-03-01', '2020-01-01') matching (ONR, KNR)"));
    std::optional<SerienbriefAuftrag> brief;
    // Copies the order, because the reference is only sure to be valid during the call.
    ListenAktionsCallSites().Serienbrief = [&](const SerienbriefAuftrag& a) { brief = a; };
    auto p = page(1, 8);
    // From January to June 2024 only the second step takes effect. So 505.00 and its date are
    // expected as the new rent, and the step before it, 480.00 from March 2023, as the old one.
    p->items().dtVon->setDate(QDate(2024, 1, 1));
    p->items().dtBis->setDate(QDate(2024, 6, 30));
    p->cxButtonSerienbriefClick();
    ASSERT_TRUE(brief.has_value());
    EXPECT_EQ(brief->empfaengerGruppe, 1);
    EXPECT_EQ(brief->empfaenger, QStringList{"H005 B.001.00 Anna Müller"});
    EXPECT_EQ(brief->bewKnr, 100100);
    // Read from the table and not from the page, since the letter takes its figures from the
    // resident's record.
    db::Query q(mainConn(), QStringLiteral("select Z1, ZA1, ZDATUM1, ZADATUM1, ZDATUM2 from BEWOHNER where ONR=5 and KNR=100100"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asDecimal(QStringLiteral("Z1")).toString(), QStringLiteral("505.00"));
    EXPECT_EQ(q.asDecimal(QStringLiteral("ZA1")).toString(), QStringLiteral("480.00"));
    EXPECT_EQ(q.asDate(QStringLiteral("ZDATUM1")), QDate(2024, 3, 1));
    EXPECT_EQ(q.asDate(QStringLiteral("ZADATUM1")), QDate(2023, 3, 1));
    EXPECT_EQ(q.asDate(QStringLiteral("ZDATUM2")), QDate(2020, 1, 1)) << "kind 2's date stays";
}

// Needs no database, so it runs without the fixture. The amount appears without its sign and the
// caption carries the direction: -1250 cents is 12,50 still to be paid, 300 cents is 3,00 too
// much. A balance of exactly 0 belongs to the first caption.
TEST(ListenDruck, PaymentBalanceCaptions)
{
    const struct
    {
        int64_t cents;
        const char* betrag;
        const char* caption;
    } faelle[] = {{-1250, "12,50 €", "Noch zu zahlen:"}, {0, "0,00 €", "Noch zu zahlen:"}, {300, "3,00 €", "Überzahlung:"}};
    for (const auto& f : faelle) {
        const auto [betrag, caption] = ZahlungsSaldoTexte(Money::fromCents(f.cents), QStringLiteral("€"));
        EXPECT_EQ(betrag, QString::fromUtf8(f.betrag));
        EXPECT_EQ(caption, QString::fromUtf8(f.caption));
    }
}

TEST_F(ListenAktionenTest, PrintsEveryBookkeepingListThroughItsShippedLayout)
{
    storeShippedLayouts();
    TQRDPrWasDlg auswahl;
    QRDPrWasDlg = &auswahl;
    auswahl.setPrintTarget(&printer);
    // typ may name several kinds separated by "|", because the journals exist in several variants
    // and any of them is accepted. The texts have to be found in the finished PDF, which proves
    // that the layout was filled and not merely chosen.
    const struct
    {
        int index;
        int konto;
        const char* typ;
        QStringList texte;
    } listen[] = {
        {0, -1, "TKtoBuchDlg", {"Bankkontenübersicht", "Sparkasse", "Saldo alt:", "Zahlung Januar"}},
        {1, 100100, "TKAuszugDlg", {"Kontoauszug B.001.00", "Zeitraum: Gesamter Zeitraum", "Zahlung Januar", "Alle Beträge in €"}},
        {2, -1, "TJournalDlg|TJournalEinfachDlg|TJournalBELDlg", {"Journal", "Buchungsdatum Gesamter Zeitraum"}},
        {3, -1, "JournalKontenDlg|TJournalEinfachKontenDlg|JournalKontenBELDlg", {"Buchungsübersicht nach Konten", "Buchungsdatum Gesamter Zeitraum"}},
        {4, -1, "TJournalEinAusDlg", {"Einnahme Konto:", "Ausgabe Konto:", "Gesamter Zeitraum"}},
        {5, -1, "TOPDlg", {"Posten Übersicht Haus 005", "Buchungsdatum Gesamter Zeitraum"}},
        {6, -1, "Finanzplan1", {"Finanzstatus vom"}},
        {8, 100100, "TKontenBlattDlg", {"Kontenblatt", "Bewohner", "Übertrag aus Vorjahren"}},
        {9, -1, "TEinnahmDlg", {"Bewohner-Einnahmen (gesamter Zeitraum)"}},
        {10, -1, "TBSaldenListDlg", {"Lindenhof", "Alle Beträge in €"}},
    };
    // One page serves all the lists in turn, as in daily use, so something left behind by one list
    // would show in the next.
    auto p = page(0, 0);
    for (const auto& l : listen) {
        SCOPED_TRACE(l.typ);
        p->LinkWaehlen(l.index);
        // Picks the resident by name, since the position of the entry depends on the list.
        if (l.konto > 0) {
            QComboBox* von = p->items().kontoVon;
            for (int i = 0; i < von->count(); ++i)
                if (von->itemText(i).contains(QStringLiteral("Anna")))
                    von->setCurrentIndex(i);
        }
        // Set again for each list, after the link has been changed, so that no list prints with
        // another period.
        p->items().zeit->setCurrentIndex(8);
        // The number of jobs so far is also the index of the one about to be printed.
        const size_t vorher = printer.printed.size();
        ModalDriver driver;
        QString typ;
        // Runs while PrintListe() is waiting in the selection. The kind is noted here and compared
        // afterwards.
        driver.then([&](QDialog&) {
            typ = auswahl.Typ;
            auswahl.DruckenClick();
        });
        p->PrintListe();
        EXPECT_TRUE(QString::fromLatin1(l.typ).split(u'|').contains(typ)) << typ.toStdString();
        ASSERT_EQ(printer.printed.size(), vorher + 1) << messages->texts().join(u'\n').toStdString();
        const QString text = pdf(vorher, typ);
        for (const QString& t : l.texte)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        // The financial status has index 6, so every list after it is checked for a total carried
        // over from that print.
        if (l.index > 6) {
            EXPECT_FALSE(text.contains(QStringLiteral("€ 2.100,00 H"))) << "the financial status's total stays there";
        }
    }
}

TEST_F(ListenAktionenTest, PaymentOverviewPrintsWhatIsLeftToPay)
{
    // Anna Müller then owes 12,50, Bernd Schulz nothing, Carla Weber has paid 3,00 too much.
    execMain(QStringLiteral("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT, BELEGNR, "
                            "MWST, BANKNRSOLL, OPNR) values (40, 5, 5, 1200, 100100, '2024-05-02', '2024-05-02', 987.50, "
                            "'Zahlung Rest', 40, 0, 1, 5)"));
    // Charges account 100300 with 97,00. The overpayment of 3,00 expected for Carla therefore
    // needs 100,00 in her favour beforehand, just as Anna's payment of 987,50 leaves 12,50 of an
    // open 1.000,00.
    execMain(QStringLiteral("insert into BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, OPBETRAG, TEXT, "
                            "BELEGNR, MWST, OPNR) values (41, 5, 5, 100300, 60000, '2024-05-01', '2024-05-01', 97, 97, "
                            "'Nachforderung', 41, 0, 41)"));
    storeShippedLayouts();
    TQRDPrWasDlg auswahl;
    QRDPrWasDlg = &auswahl;
    auswahl.setPrintTarget(&printer);
    auto p = page(0, 7, 100100);
    const struct
    {
        const char* name;
        const char* betrag;
        const char* caption;
    } faelle[] = {{"Anna", "12,50 €", "Noch zu zahlen:"}, {"Bernd", "0,00 €", "Noch zu zahlen:"}, {"Carla", "3,00 €", "Überzahlung:"}};
    // The three cases cover a remainder, an exact zero and an overpayment on the same open page,
    // so amount and caption have to be worked out anew for each print.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QComboBox* von = p->items().kontoVon;
        for (int i = 0; i < von->count(); ++i)
            if (von->itemText(i).contains(QString::fromLatin1(f.name)))
                von->setCurrentIndex(i);
        p->items().zeit->setCurrentIndex(8);
        const size_t vorher = printer.printed.size();
        ModalDriver driver;
        driver.then([&](QDialog&) {
            EXPECT_EQ(auswahl.Typ, QStringLiteral("TKZUeberDlg"));
            // More than one layout can belong to this kind, and only the one with "Restbetrag" in
            // its name is wanted. It has to be found exactly once before it is selected.
            const auto treffer = auswahl.BerichtListe->findItems(QStringLiteral("Restbetrag"), Qt::MatchContains);
            ASSERT_EQ(treffer.size(), 1);
            auswahl.BerichtListe->setCurrentItem(treffer.first());
            auswahl.DruckenClick();
        });
        p->PrintListe();
        ASSERT_EQ(printer.printed.size(), vorher + 1) << messages->texts().join(u'\n').toStdString();
        // The resident's name goes into the file name, so kept PDFs do not overwrite each other.
        const QString text = pdf(vorher, QStringLiteral("zahlung_") + QString::fromLatin1(f.name));
        for (const char* t : {f.betrag, f.caption, "Zahlungsübersicht B.00", "Saldo alt:"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    }
    EXPECT_FALSE(U1_DM->TempIBQuery.isOpen()) << "the household-services query is closed after the print";
}

TEST_F(ListenAktionenTest, SingleStatementsPrintOneJobPerChosenAccount)
{
    storeShippedLayouts();
    TQRDPrWasDlg auswahl;
    QRDPrWasDlg = &auswahl;
    auswahl.setPrintTarget(&printer);
    auto p = page(0, 11);
    QStringList gedruckt;
    // Called with the progress window while the statements are printed. The last part of the test
    // uses the same hook to press its cancel button.
    p->PrStatusGezeigt = [&](TPrStatus& s) { EXPECT_TRUE(s.isVisible()); };
    {
    // The block ends this driver before the next one is created, so two drivers are never waiting
    // for the same dialog.
    ModalDriver driver;
    // The steps run in the order in which the dialogs open: first the choice of accounts, then the
    // choice of the report.
    driver.then([](QDialog& d) {
              auto& dlg = dynamic_cast<TEKontenAuswDlg&>(d);
              EXPECT_EQ(dlg.cbAuswahl->itemText(2), QStringLiteral("Akt. Bewohner"));
              // All three residents are already selected when the dialog opens, so continuing
              // without a change must lead to three jobs.
              EXPECT_EQ(dlg.Ausgewaehlt().size(), 3);
              dlg.WeiterBtn->click();
          })
        .then([&](QDialog&) {
            EXPECT_EQ(auswahl.Typ, QStringLiteral("TBEinzKtoDlg"));
            auswahl.DruckenClick();
        });
    p->PrintListe();
    }
    ASSERT_EQ(printer.printed.size(), 3u) << messages->texts().join(u'\n').toStdString();
    const char* namen[] = {"Anna Müller", "Bernd Schulz", "Carla Weber"};
    // Job i belongs to the i-th resident, so this also checks the order of the statements.
    for (size_t i = 0; i < 3; ++i) {
        const QString text = pdf(i, QStringLiteral("einzel%1").arg(i));
        EXPECT_TRUE(text.contains(QString::fromUtf8(namen[i]))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Einzelkontoauszug"))) << text.toStdString();
    }
    // The account is preset only while the statements run; afterwards the page has to follow the
    // user's own choice again.
    EXPECT_FALSE(p->KontoVorgegeben);

    // Vorschau shows the first only, after the note.
    {
        // Again three accounts are chosen, but the preview shows one statement and nothing goes to
        // the printer, so the count of jobs stays at 3.
        ModalDriver vorschau;
        vorschau.then([](QDialog& d) { dynamic_cast<TEKontenAuswDlg&>(d).WeiterBtn->click(); })
            .then([&](QDialog&) { auswahl.VorschauClick(); });
        p->PrintListe();
    }
    EXPECT_EQ(printer.printed.size(), 3u);
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("In der Vorschau wird nur der erste Kontoauszug angezeigt. Klicken Sie statt \"Vorschau\" auf "
                             "\"Drucken\" wenn Sie alle ausgewählten Kontoauszüge drucken möchten."));

    // Abbruch in the progress window stops before the next statement.
    p->PrStatusGezeigt = [](TPrStatus& s) { s.AbbruchBtn->click(); };
    {
        ModalDriver abbruch;
        abbruch.then([](QDialog& d) { dynamic_cast<TEKontenAuswDlg&>(d).WeiterBtn->click(); })
            .then([&](QDialog&) { auswahl.DruckenClick(); });
        p->PrintListe();
    }
    // These are still the three jobs of the first run. The cancel button is pressed as soon as the
    // progress window appears, so this run does not add even its first statement.
    EXPECT_EQ(printer.printed.size(), 3u);
}

} // namespace
} // namespace kovaro::reports::test
