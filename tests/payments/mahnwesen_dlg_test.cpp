// The dunning list, its level change and letters, the recomputation and the dunning-fee windows,
// and the deposit windows, driven headless.
#include "payment_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "payments/kautionen.h"
#include "payments/ui/bu_kaut_ed_dlg.h"
#include "payments/ui/bu_kaut_list_dlg.h"
#include "payments/ui/kaut_list_dlg.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "payments/ui/mahn_list_dlg.h"
#include "payments/ui/mahnlist_akt_dlg.h"
#include "reports/u1_dm.h"
#include "support/layout_check.h"
#include "support/druck_befehl.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

/// The dunning figures of MahnlisteTest in short: 1/100100 120.50 and 1/100200 79.50 overdue at the
/// first level, 2/100100 300.00 at the third; ten days to the first level, 14 between the levels.
class MahnDlgTest : public PaymentTest
{
protected:
    // Unlike in MahnlisteTest, the days to the first level and the threshold are set in Vars,
    // because the dialog is not given them as arguments. Levels start at 10, 24 and 38 days, so 12
    // and 13 days give level 1 and 60 days gives level 3.
    void SetUp() override
    {
        PaymentTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        // The global only borrows the object; m_u1 owns it and has to outlive every dialog of the
        // test.
        U1_DM = m_u1.get();
        m_status = column(QStringLiteral("SELECT COALESCE(MAHNTAGE2, 0) || ',' || COALESCE(MAHNTAGE3, 0) FROM STATUS"));
        exec(QStringLiteral("UPDATE STATUS SET MAHNTAGE2 = 14, MAHNTAGE3 = 14, MAHNENAB = 0"));
        Vars->MahnTage1 = 10;
        Vars->MahnenAb = 5;
        Vars->AktObjekt = 1;
        Vars->AktVerwalter = 1;
        Vars->AlleObjekteZeigen = false;
        item(1, 100100, "120,50", 12);
        item(1, 100200, "79,50", 13);
        item(2, 100100, "300", 60);
        // Committed data survives the rollback in TearDown, which is why the changed settings are
        // saved above and written back there.
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        // The callback captures local variables of a test by reference and would point to dead
        // objects in the next one.
        MahnbriefCallSites().Mahnbrief = nullptr;
        Vars->MahnTage1 = 0;
        Vars->MahnenAb = 0;
        // The global is cleared before its object is destroyed, so it never points to freed
        // memory.
        U1_DM = nullptr;
        m_u1.reset();
        // Ends whatever the test left open, so that the commit below carries just the restored
        // settings.
        mainConn().rollback();
        if (!m_status.isEmpty()) {
            const QStringList v = m_status.first().split(u',');
            exec(QStringLiteral("UPDATE STATUS SET MAHNTAGE2 = %1, MAHNTAGE3 = %2").arg(v[0], v[1]));
        }
        mainConn().commit();
        PaymentTest::TearDown();
    }
    // Dates the booking back from the server's current day, which keeps the distance to the level
    // limits the same on each run.
    static void item(int onr, int knr, const char* betrag, int alter)
    {
        const int bnr = ziel(onr, knr, betrag);
        exec(QStringLiteral("UPDATE BUCHUNG SET DATUM = DATEADD(-%1 DAY TO CURRENT_DATE) WHERE BNR = %2").arg(alter).arg(bnr));
    }
    // Reads the model behind the grid, so the rows are compared as the window displays them: "2
    // B.001.00 3" is house, account and level from columns 0, 1 and 3.
    static QStringList zeilen(const TMahnListDlg& d)
    {
        QStringList out;
        const QAbstractItemModel* m = d.Grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString() + u' ' + m->index(r, 1).data().toString().trimmed() + u' ' +
                       m->index(r, 3).data().toString();
        return out;
    }
    // Replaces printing by noting the house text of the report header in drucke. The hook holds
    // this fixture, so the dialog must not outlive the test. With briefe set, the window is
    // prepared for letters instead of the list.
    std::unique_ptr<TMahnListDlg> dialog(bool briefe = false)
    {
        auto d = std::make_unique<TMahnListDlg>();
        d->Drucken = [this](const reports::BerichtKopf& k) { drucke << k.haus; };
        d->Vorbereiten(briefe);
        return d;
    }
    std::unique_ptr<TU1_DM> m_u1;
    // Holds one joined row, or nothing if STATUS is empty; TearDown then skips the restore.
    QStringList m_status;
    QStringList drucke;
};

TEST_F(MahnDlgTest, OneRecomputationForAllHousesThenSwitchingHousesOnlyReloads)
{
    auto d = dialog();
    EXPECT_TRUE(d->AlleHausRadioButton->isChecked());
    EXPECT_EQ(d->Haus(), -1);
    // The window opens on level 1, so 2/100100 at level 3 is not among the rows although all
    // houses are chosen.
    EXPECT_EQ(zeilen(*d), (QStringList{QStringLiteral("1 B.001.00 1"), QStringLiteral("1 B.002.00 1")}));
    EXPECT_EQ(d->AnzahlLabel->text(), QStringLiteral(" Anzahl: 2"));
    EXPECT_EQ(d->SummeLabel->text(), QStringLiteral("Summe: 200,00 €"));
    EXPECT_EQ(d->PrintBtn->text(), QStringLiteral("&Mahnliste drucken"));

    // A level set back by hand stays while houses are switched: nothing is recomputed.
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 0 WHERE ONR = 1 AND KNR = 100200"));
    // Picking a house in the box also moves the choice from all houses to one house; index 1 is
    // house 2.
    d->HausCBox->setCurrentIndex(1);
    EXPECT_TRUE(d->EinHausRButton->isChecked());
    EXPECT_EQ(d->Haus(), 2);
    d->RadioButton3->click();
    EXPECT_EQ(zeilen(*d), QStringList{QStringLiteral("2 B.001.00 3")});
    d->HausCBox->setCurrentIndex(0);
    d->RadioButton1->click();
    // With 13 days overdue, 1/100200 would return to level 1 in a recomputation. Its absence shows
    // that the stored levels were merely read again.
    EXPECT_EQ(zeilen(*d), QStringList{QStringLiteral("1 B.001.00 1")});
    d->AlleHausRadioButton->click();
    EXPECT_EQ(zeilen(*d), QStringList{QStringLiteral("1 B.001.00 1")});

    // F3 recomputes the open amounts and then the levels.
    int neuBerechnet = 0;
    // Stands in for the recomputation of the open amounts and counts its calls.
    d->OffeneBetraegeNeuBerechnen = [&] { ++neuBerechnet; };
    d->MahnlisteAktualisieren();
    EXPECT_EQ(neuBerechnet, 1);
    // The level set back by hand is computed anew, so 1/100200 is in the list again.
    EXPECT_EQ(zeilen(*d).size(), 2);

    d->PrintBtnClick();
    EXPECT_EQ(drucke, QStringList{QStringLiteral("Alle Häuser")});
    EXPECT_TRUE(textsFitSmallest(d.get(), QStringLiteral("mahn_list_dlg"), true));
}

TEST_F(MahnDlgTest, LevelChangeProposesTheNextLevelAndWrites)
{
    auto d = dialog();
    QList<std::pair<int, int>> gefragt;
    int antwort = 2;
    // Takes the place of the input window: it records the current and the proposed level and
    // returns the level to write.
    d->NeueMahnstufe = [&](int aktuell, int vorschlag) {
        gefragt << std::pair(aktuell, vorschlag);
        return antwort;
    };
    // Rows count from 0, so this is 1/100200, the second entry.
    d->Grid->selectRow(1);
    d->MahnstufeAendern(true);
    // value() returns a default pair if the hook was not called, so the test fails here instead of
    // reading past the end.
    EXPECT_EQ(gefragt.value(0), std::pair(1, 2));
    EXPECT_EQ(text(QStringLiteral("SELECT KMAHNSTUFE FROM KONTEN WHERE ONR = 1 AND KNR = 100200")), QStringLiteral("2"));
    // The list is reloaded after writing; the account is at level 2 now and leaves the view of
    // level 1.
    EXPECT_EQ(zeilen(*d), QStringList{QStringLiteral("1 B.001.00 1")});

    d->RadioButton3->click();
    d->MahnstufeAendern(false);
    // Called with false, the hook gets -1 in place of a current level, while the proposal still
    // follows the level shown: 3 leads back to 1.
    EXPECT_EQ(gefragt.value(1), std::pair(-1, 1)) << "from the last reminder the proposal is 1";

    // An empty list refuses every row function.
    exec(QStringLiteral("UPDATE KONTEN SET KMAHNSTUFE = 0"));
    // Changing the view reloads the list, which is empty now that all levels are 0.
    d->RadioButton2->click();
    messages->clear();
    d->MahnstufeAendern(true);
    d->Springe(2);
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
                                              QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")}));
    // The refusal comes before the question: the hook was not asked a third time.
    EXPECT_EQ(gefragt.size(), 2);
}

TEST_F(MahnDlgTest, LettersArePresetByLevelAndCarryTheAccountPair)
{
    {
        // No letter function is registered at this point, so the button stays disabled and its
        // tooltip says why.
        auto ohne = dialog(true);
        EXPECT_FALSE(ohne->BewBriefBtn->isEnabled());
        EXPECT_EQ(ohne->BewBriefBtn->toolTip(), QStringLiteral("Noch nicht verfügbar"));
    }
    QList<MahnbriefAuftrag> briefe;
    // Has to be registered before the window is prepared, because the button's state depends on
    // it.
    MahnbriefCallSites().Mahnbrief = [&](const MahnbriefAuftrag& a) { briefe << a; };
    auto d = std::make_unique<TMahnListDlg>();
    // The window is built here without dialog() so that this choice can be made before
    // Vorbereiten. A letter needs one definite level; the choice is therefore hidden and falls
    // back to level 1.
    d->RadioButton4->setChecked(true);
    d->Vorbereiten(true);
    EXPECT_TRUE(d->RadioButton4->isHidden());
    EXPECT_TRUE(d->RadioButton1->isChecked());
    EXPECT_EQ(d->PrintBtn->text(), QStringLiteral("&Mahnbriefe drucken"));
    EXPECT_TRUE(d->BewBriefBtn->isEnabled());

    d->Grid->selectRow(1);
    d->BewBriefBtnClick();
    // No row is selected after the change of level; the button then works on the one entry the
    // list has, 2/100100.
    d->RadioButton3->click();
    d->BewBriefBtnClick();
    // Stops the test here if a letter is missing, since the lines below index both entries.
    ASSERT_EQ(briefe.size(), 2);
    EXPECT_EQ(briefe[0].haus, 1);
    EXPECT_EQ(briefe[0].einheit, 2);
    EXPECT_EQ(briefe[0].stufe, 1);
    EXPECT_EQ(briefe[0].konten.bewohner, 100200);
    // The resident's account 100200 belongs to unit 2, and the owner's account follows from the
    // unit: 200000 + 2 * 100 = 200200.
    EXPECT_EQ(briefe[0].konten.eigentuemer, 200200);
    EXPECT_TRUE(briefe[0].alleHaeuser);
    EXPECT_EQ(briefe[1].haus, 2);
    EXPECT_EQ(briefe[1].stufe, 3);
    EXPECT_EQ(briefe[1].konten.bewohner, 100100);
}

TEST_F(MahnDlgTest, NavigationHandsHouseUnitAndCodeToTheMainWindow)
{
    auto d = dialog();
    d->Grid->selectRow(1);
    // The jump code is passed through unchanged. The window closes as accepted and leaves house
    // and unit in its own fields, code and account number in Vars.
    d->Springe(14);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->NavHaus, 1);
    EXPECT_EQ(d->NavEinheit, 2);
    EXPECT_EQ(Vars->GotoBefehl, 14);
    EXPECT_EQ(Vars->GotoKNR, 100200);
}

TEST_F(MahnDlgTest, RecomputationWindowOffersTheCurrentYearAndReportsWhenDone)
{
    TMahnlistAktDlg d;
    const QString jahr = QString::number(QDate::currentDate().year());
    EXPECT_EQ(d.JahrCBox->currentText(), jahr);
    EXPECT_GE(d.JahrCBox->findText(QStringLiteral("2000")), 0);
    // The start date is the first day of the chosen month, preset to the current one.
    EXPECT_EQ(d.AbDatum(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // The index counts from 0, so 2 is March.
    d.MonatCBox->setCurrentIndex(2);
    d.JahrCBox->setCurrentText(QStringLiteral("2007"));
    EXPECT_EQ(d.AbDatum(), QDate(2007, 3, 1));
    EXPECT_EQ(d.MonatCBox->currentText(), QStringLiteral("März"));
    // Spoils the open amount of each booking. None of the three amounts is 1, so all of them have
    // to be corrected and counted in geaendert.
    exec(QStringLiteral("UPDATE BUCHUNG SET OPBETRAG = 1"));
    messages->clear();
    d.StartButtonClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Mahnliste für alle Häuser wurde aktualisiert.")});
    // The items are at most 60 days old and lie after the chosen start of March 2007, so the run
    // reaches all three.
    EXPECT_EQ(d.Ergebnis().geaendert, 3);
    // Both buttons must be usable again once the run is over.
    EXPECT_TRUE(d.StartButton->isEnabled());
    EXPECT_TRUE(d.ZurueckBtn->isEnabled());
    EXPECT_EQ(openAmountMismatches(), QStringList());
    EXPECT_TRUE(textsFit(&d, QStringLiteral("mahnlist_akt_dlg")));
}

TEST_F(MahnDlgTest, FeeChoiceStartsWithoutFeesRefusesAnIncompleteChoiceAndKeepsIt)
{
    {
        TMahnGebStatusDlg d;
        EXPECT_TRUE(d.RadioButton1->isChecked());
        EXPECT_TRUE(d.SollCheckBox->isChecked());
        EXPECT_TRUE(d.FestbCheckBox->isChecked());
        // The two options mean nothing without fees and are locked until fees are chosen.
        EXPECT_FALSE(d.SollCheckBox->isEnabled());
        EXPECT_FALSE(d.FestbCheckBox->isEnabled());
        EXPECT_EQ(d.cxDateEdit1->date(), QDate::currentDate());
        EXPECT_TRUE(textsFit(&d, QStringLiteral("mahn_geb_status_dlg")));

        d.RadioButton2->click();
        EXPECT_TRUE(d.SollCheckBox->isEnabled());
        // With fees wanted and both options off the choice is incomplete, so OK reports it and the
        // window stays open.
        d.SollCheckBox->setChecked(false);
        d.FestbCheckBox->setChecked(false);
        d.cxDateEdit1->setDate(QDate(2020, 2, 2));
        messages->clear();
        d.OKBtnClick();
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(messages->texts(), QStringList{MahngebuehrUnvollstaendigText()});
        // Closing without OK still keeps the choice: the next window starts with fees on and both
        // options off. The date is the exception and starts at today again.
        d.reject();
    }
    TMahnGebStatusDlg d;
    EXPECT_TRUE(d.RadioButton2->isChecked());
    EXPECT_FALSE(d.SollCheckBox->isChecked());
    EXPECT_FALSE(d.FestbCheckBox->isChecked());
    EXPECT_EQ(d.cxDateEdit1->date(), QDate::currentDate());
    // One of the two options is enough to complete the choice.
    d.FestbCheckBox->setChecked(true);
    d.OKBtnClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

/// Resident 1/100100 with 1,600.00 agreed and complete bank data; 1/100200 without an agreed
/// deposit; 2/100100 with 500.00 agreed and nothing paid.
class KautDlgTest : public MahnDlgTest
{
protected:
    // Builds on the dunning data, so houses, accounts and U1_DM are in place before the deposits
    // are entered.
    void SetUp() override
    {
        MahnDlgTest::SetUp();
        exec(QStringLiteral("UPDATE BEWOHNER SET KAUT_VEREINBART = 1600, BKONTOINH = 'Max Mustermann', BBANK = 'Sparkasse', "
                            "BBLZ = '37040044', BKONTO = '4711', VBEGINN = '2020-01-01' WHERE ONR = 1 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE BEWOHNER SET KAUT_VEREINBART = 500, VBEGINN = '2020-01-01' WHERE ONR = 2 AND KNR = 100100"));
        Kautionskonto k(mainConn(), 1, 100100);
        // The balance is 1500.00 + 12.40 - 3.10 - 0.17 = 1509.13. The flag marks a payment by the
        // resident; the interest and tax entries change the balance but not the amount paid in.
        const std::tuple<const char*, const char*, bool> eintraege[] = {
            {"Einzahlung", "1500,00", true}, {"Zinsen", "12,40", false}, {"ZaSt.", "-3,10", false}, {"Soli", "-0,17", false}};
        for (const auto& [t, b, j] : eintraege)
            k.Neu({.datum = QDate(2024, 1, 15), .text = QString::fromLatin1(t), .betrag = m(b), .einzahlung = j});
        mainConn().commitRetaining();
    }
    void TearDown() override
    {
        mainConn().rollback();
        exec(QStringLiteral("DELETE FROM BUCHKAUT"));
        exec(QStringLiteral("DELETE FROM AUFTRAG"));
        // The deletions must be committed here, because the base TearDown starts with a rollback
        // that would bring the rows back.
        mainConn().commit();
        MahnDlgTest::TearDown();
    }
};

TEST_F(KautDlgTest, DepositAccountShowsItsFiguresAndRefundsTheBalance)
{
    TBuKautListDlg d(1, 100100, true);
    // The window is never shown in this test, so its loading step is called by hand.
    d.FormShow();
    EXPECT_TRUE(d.StammGroup->isHidden());
    // Counts the entry flagged as a payment; interest and taxes appear only in the balance below.
    EXPECT_EQ(d.EingezahltLabel->text(), QStringLiteral("1.500,00 €"));
    EXPECT_EQ(d.StandLabel->text(), QStringLiteral("1.509,13 €"));
    EXPECT_EQ(d.AbgerechnetEdit->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(d.Grid->rowCount(), 4);
    messages->clear();
    d.UeberweisungClick();
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Die Überweisung über 1.509,13 € wurde erstellt und in die Überweisungsliste "
                                         "aufgenommen (in Register Buchhaltung-Überweisungen).")});
    // The transfer order carries the whole balance, not the 1,500.00 paid in.
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM AUFTRAG")), QStringLiteral("1509.13"));

    // A retained amount makes the balance negative: no refund.
    d.EintragZeigen = [](TBuKautEdDlg& ed) {
        // Fills in and saves the entry window in place of the user; its result tells the list
        // whether an entry was made.
        ed.TextCBox->setCurrentText(QStringLiteral("Einbehalt"));
        ed.BetragEdit->setText(QStringLiteral("-1.600,00"));
        return ed.SpeichernClick();
    };
    d.NeuClick();
    // 1,509.13 - 1,600.00 = -90.87, so there is nothing left to pay back.
    EXPECT_EQ(d.StandLabel->text(), QStringLiteral("-90,87 €"));
    messages->clear();
    d.UeberweisungClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Der rückzahlbare Betrag ist kleiner oder gleich Null. "
                                                            "Überweisung kann nicht erstellt werden.")});
    // The one order is that of the first refund; the refused one added none.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 1);

    d.VereinbartEdit->setText(QStringLiteral("1.700,00"));
    EXPECT_TRUE(d.SpeichernClick());
    EXPECT_EQ(text(QStringLiteral("SELECT KAUT_VEREINBART FROM BEWOHNER WHERE ONR = 1 AND KNR = 100100")), QStringLiteral("1700.00"));
    EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("bu_kaut_list_dlg"), true));
}

TEST_F(KautDlgTest, StatementWithoutEntriesIsRefused)
{
    TBuKautListDlg d(2, 100100, true);
    int gedruckt = 0;
    d.Drucken = [&](const reports::BerichtKopf&) { ++gedruckt; };
    d.FormShow();
    messages->clear();
    // Nothing was ever paid into this account, so the check has to stop before the print hook is
    // reached.
    d.KautionsabrechnungClick();
    EXPECT_EQ(gedruckt, 0);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Geben Sie bitte mindestens eine Kautionszahlung ein (Schalter \"Neu\").")});
}

TEST_F(KautDlgTest, DepositListOpenViewAndReminders)
{
    TKautListDlg d;
    QStringList drucke;
    // Notes report name, house and period, which tells the list and the reminder apart although
    // both use the same hook.
    d.Drucken = [&](const QString& typ, const reports::BerichtKopf& k) { drucke << typ + u'|' + k.haus + u'|' + k.zeitraum; };
    d.FormShow();
    EXPECT_EQ(d.ZeitraumCBox->currentText(), QStringLiteral("Alle Bewohner"));
    EXPECT_TRUE(d.AlleRB->isChecked());
    // The resident without an agreed deposit is not listed.
    EXPECT_EQ(d.Anzahl(), 2);
    EXPECT_EQ(d.AnzahlLabel->text(), QStringLiteral(" Anzahl: 2"));

    d.DruckenClick();
    // The answer has to be queued before the click, since the question is asked while MahnenClick
    // runs.
    messages->answer(mrYes);
    d.MahnenClick();
    EXPECT_TRUE(d.OffenRB->isChecked());
    EXPECT_EQ(drucke, (QStringList{QStringLiteral("TKautListDlg|Haus: <alle>|Zeitraum: Alle Bewohner"),
                                   QStringLiteral("TKautListMahn|Haus: <alle>|Zeitraum: Alle Bewohner")}));
    // Both stay in the open view: 1/100100 lacks 1,600.00 - 1,500.00 = 100.00 and 2/100100 the
    // full 500.00. The interest does not count towards the agreed amount.
    EXPECT_EQ(d.Anzahl(), 2);

    // Paid in full, the first deposit leaves the open view.
    Kautionskonto(mainConn(), 1, 100100).Neu({.datum = QDate(2024, 2, 1), .text = QStringLiteral("Einzahlung"), .betrag = m("100"),
                                               .einzahlung = true});
    // The payment was booked past the window, so the list has to be read again to notice it.
    d.Laden();
    EXPECT_EQ(d.Anzahl(), 1);
    EXPECT_EQ(d.Zeile(0), std::pair(2, 100100));

    // The account opened from the list shows the row's master data and reselects the row after.
    d.KontoZeigen = [](TBuKautListDlg& konto) {
        // Checks the account window from inside the hook, while it exists. Opened from the list it
        // shows the master data that stay hidden in the direct call above.
        EXPECT_FALSE(konto.StammGroup->isHidden());
        EXPECT_TRUE(konto.StammLabel->text().contains(QStringLiteral("Konto: B.001.00")));
        return true;
    };
    d.BearbeitenClick();
    EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("kaut_list_dlg"), true));
}

TEST_F(KautDlgTest, TheFourLayoutsPrintWhatTheirWindowsHandThem)
{
    QTemporaryDir dir;
    QStringList texte;
    {
        auto d = dialog();
        // The layout is filled inside the hook, while the window and the data it prints are still
        // alive.
        d->Drucken = [&](const reports::BerichtKopf& k) { texte << shippedLayoutText(QStringLiteral("830.qr2"), dir.path(), k); };
        d->PrintBtnClick();
    }
    {
        TBuKautListDlg d(1, 100100, true);
        d.Drucken = [&](const reports::BerichtKopf& k) { texte << shippedLayoutText(QStringLiteral("831.qr2"), dir.path(), k); };
        d.FormShow();
        // A fixed date makes the printed text predictable; the preset would be today.
        d.AbgerechnetEdit->setText(QStringLiteral("31.03.2024"));
        d.KautionsabrechnungClick();
    }
    {
        TKautListDlg d;
        d.Drucken = [&](const QString& typ, const reports::BerichtKopf& k) {
            // One hook serves both reports of this window, so the report name decides which layout
            // is filled.
            texte << shippedLayoutText(typ == u"TKautListDlg" ? QStringLiteral("832.qr2") : QStringLiteral("833.qr2"), dir.path(), k);
        };
        d.FormShow();
        d.DruckenClick();
        // The open view is chosen beforehand, and no answer is queued here as in the test of the
        // list.
        d.OffenRB->setChecked(true);
        d.MahnenClick();
    }
    // The loop below reads four texts by index, so a missing print has to end the test here.
    ASSERT_EQ(texte.size(), 4);
    // Same order as the prints above. In the deposit list -100,00 is paid minus agreed, 1,500.00 -
    // 1,600.00; the reminder names the open 100,00 and 500,00 without a sign.
    const QList<QStringList> erwartet = {
        {"Mahnliste", "Alle Häuser", "B.001.00", "B.002.00", "120,50", "79,50", "200,00", "Anzahl: 2"},
        {"Kautionsabrechnung", "Mustermann", "31.03.2024", "Einzahlung", "1.500,00", "-3,10", "1.600,00", "1.509,13"},
        {"Kautionsliste Bewohner", "Haus: <alle>", "Zeitraum: Alle Bewohner", "B.001.00", "1.600,00", "1.500,00", "-100,00",
         "1.509,13", "Anzahl: 2"},
        {"Erinnerung: Mietkaution", "Mustermann", "1.600,00", "100,00", "500,00"},
    };
    for (int i = 0; i < 4; ++i)
        for (const QString& e : erwartet[i])
            EXPECT_TRUE(texte[i].contains(e)) << i << ": " << e.toStdString() << "\n" << texte[i].toStdString();
}

// The same lists as a user prints them: the button, "Drucken" in the report selection and the print
// dialog's PDF file.
TEST_F(KautDlgTest, TheListsPrintThroughTheReportSelectionAndThePrintDialog)
{
    struct Fall
    {
        const char* name;
        // A function and not a finished window, so each window is built when its turn comes and
        // closed before the next one opens.
        std::function<std::unique_ptr<QDialog>()> fenster;
        // Object name of the button that starts the print.
        const char* knopf;
        QStringList erwartet;
    };
    const std::vector<Fall> faelle = {
        {"Mahnliste",
         [] {
             auto d = std::make_unique<TMahnListDlg>();
             // No print hook is set in these three cases, so the button takes the regular way
             // through selection and print dialog.
             d->Vorbereiten(false);
             return std::unique_ptr<QDialog>(d.release());
         },
         "PrintBtn", {"Mahnliste", "B.001.00", "B.002.00", "120,50", "79,50"}},
        {"Kautionsabrechnung",
         [] {
             auto d = std::make_unique<TBuKautListDlg>(1, 100100, true);
             d->FormShow();
             d->AbgerechnetEdit->setText(QStringLiteral("31.03.2024"));
             return std::unique_ptr<QDialog>(d.release());
         },
         "AbrechnungBtn", {"Kautionsabrechnung", "Mustermann", "31.03.2024", "1.500,00", "1.509,13"}},
        {"Kautionsliste",
         [] {
             auto d = std::make_unique<TKautListDlg>();
             d->FormShow();
             return std::unique_ptr<QDialog>(d.release());
         },
         "DruckenBtn", {"Kautionsliste Bewohner", "B.001.00", "1.600,00", "Anzahl: 2"}},
    };
    DruckBefehl druck({QStringLiteral("TMahnlistDlg"), QStringLiteral("TKautAbrDlg"), QStringLiteral("TKautListDlg")});
    // QTemporaryDir replaces the XXXXXX by a unique ending and removes the folder with the PDF
    // files at the end.
    QTemporaryDir ordner(workDir() + QStringLiteral("/zahldruckXXXXXX"));
    for (const Fall& f : faelle) {
        // Adds the case's name to each failure message, since the three cases share the same
        // lines.
        SCOPED_TRACE(f.name);
        const std::unique_ptr<QDialog> fenster = f.fenster();
        fenster->show();
        druck.pruefeKnopf(*fenster, QString::fromLatin1(f.knopf), ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")), f.erwartet);
        fenster->reject();
    }
}

} // namespace
} // namespace kovaro::test
