// The letting window, the contract chooser and the contract data dialog driven headless: the house
// list, the pages, deleting, the monthly run from its tab with the month markers, choosing a
// contract, creating and editing contracts with their refusals, and the printed contract sheet.
#include "lettingmanagement/sev_bericht.h"
#include "lettingmanagement/sev_vertrag.h"
#include "lettingmanagement/ui/sev_ausw_dlg.h"
#include "lettingmanagement/ui/sev_daten_dlg.h"
#include "lettingmanagement/ui/sev_dlg.h"
#include "lettingmanagement/ui/sev_sollstellung_seite.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/number_edit.h"
#include "foundation/ui/search_box.h"
#include "payments/ui/s_soll_state_dlg.h"
#include "reports/page_renderer.h"
#include "reports/report_engine.h"
#include "reports/u1_dm.h"
#include "support/app_fixture.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

// Fixture for all tests below. haus() and vertrag() seed rows by plain SQL, a dialog is then
// driven through its public slots and widgets, and the outcome is read from the widgets, the
// recorded messages and the tables. Keys follow one scheme: unit 2 has owner account 200200 and
// contract 300200, shown as E.002.00 and S.002.00.
class SevFensterTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first because dm() is used on the next line. U1_DM is a
        // global pointer without ownership; u1 keeps the object alive for it.
        AppTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = u1.get();
        // A contract's VERWMWSTSATZ counts from 0 while the rates here count from 1: a stored 2
        // means slot 3, so 19 %. Slot 2 stays empty on purpose, so the two rates are not
        // neighbours.
        Vars->MwstSatz.fill(0);
        Vars->MwstSatz[1] = 0.07;
        Vars->MwstSatz[3] = 0.19;
        // 71 is also the default manager of haus(). With AlleObjekteZeigen off, a house seeded for
        // another manager stays out of the house list.
        Vars->AktVerwalter = 71;
        Vars->AlleObjekteZeigen = false;
        Vars->SEVSuchText.clear();
    }
    void TearDown() override
    {
        // The global pointer is cleared before its object is destroyed, and the object goes before
        // the base class tears down the data module it was built on. Another order would leave a
        // dangling pointer in between.
        U1_DM = nullptr;
        u1.reset();
        AppTest::TearDown();
    }
    static void sql(const QString& s) { execSql(mainConn(), s); }
    static QStringList spalte(const QString& s) { return queryColumn(mainConn(), s); }
    // The fallback -999 is a value no check here expects, so it cannot be mistaken for a count of
    // 0.
    static int64_t zahl(const QString& s) { return queryInt(mainConn(), s, -999); }

    /// House `onr` of kind `art` for manager `verw`, units 1 and 2 owned by address `onr`, banks.
    static void haus(int onr, int art, int verw = 71)
    {
        // Several houses share one manager, so this row is updated when it already exists; a plain
        // insert would add the manager a second time for the second house.
        sql(QStringLiteral("update or insert into VERWALTER (NR, VERWNAME, VERWFIRMA, LOGINNAME, KONTO, BLZ, BANK) values "
                           "(%1, 'Petra Schmidt', 'Hausverwaltung Schmidt', 'ps', '4711', '37050198', 'Sparkasse') matching (NR)")
                .arg(verw));
        // Bank numbers come from the house number: house 41 gets 4100 as its letting bank and 4101
        // as its association bank. The account number repeats the bank number, so a label with
        // "Konto: 4101" shows which bank was picked.
        sql(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) values (%1, 0, 'SEV%2', "
                           "'Volksbank', '37069520', '%1', 'Verwaltung') ")
                .arg(onr * 100)
                .arg(onr));
        sql(QStringLiteral("insert into BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) values (%1, 0, 'WEG%2', "
                           "'Kreissparkasse', '37050299', '%1', 'WEG') ")
                .arg(onr * 100 + 1)
                .arg(onr));
        // The kind goes into BSONST: 0 is a rental house, 1 an association, 2 a mixed house.
        // LEVBANKNR takes the letting bank and LEVBANKNR2 the association bank inserted above.
        sql(QStringLiteral("insert into OBJEKTE (ONR, OBEZ, OSTRASSE, OPLZORT, BSONST, VERWNR, LEVBANKNR, LEVBANKNR2) values "
                           "(%1, 'Haus %1', 'Lindenweg %1', '50667 Köln', %2, %3, %4, %5)")
                .arg(onr)
                .arg(art)
                .arg(verw)
                .arg(onr * 100)
                .arg(onr * 100 + 1));
        // The address number equals the house number, so each house has its own owner row. A test
        // can rename the owner of house 33 without touching that of house 32.
        sql(QStringLiteral("update or insert into EIGADR (EIGNR, ENAME, EVNAME, ESTR, EPLZORT, ETEL1, EBANK, EKONTO, EBLZ) values "
                           "(%1, 'Becker', 'Eva', 'Rheinstr. 4', '50668 Köln', '0221 12345', 'Postbank', '998877', '37010050') "
                           "matching (EIGNR)")
                .arg(onr));
        // Nothing here inserts into EIGENTUEMER. The update relies on the owner account existing
        // once the unit is stored; without that row it would change nothing and the unit would
        // have no owner.
        for (int e = 1; e <= 2; ++e) {
            sql(QStringLiteral("insert into WOHNUNG (ONR, ENR, EBEZ) values (%1, %2, 'Whg %2 EG')").arg(onr).arg(e));
            sql(QStringLiteral("update EIGENTUEMER set EIGNR=%1 where ONR=%1 and KNR=%2").arg(onr).arg(200000 + 100 * e));
        }
    }
    // The defaults describe an open-ended contract with a fixed rent: 1753-01-01 and 5000-12-31
    // stand for "no begin" and "no end", which the dialog shows as empty fields. The argument
    // spalten is the text of an SQL SET list, such as "DATUMBIS='2001-12-31'".
    static void vertrag(int onr, int enr, const QString& spalten = QString())
    {
        sql(QStringLiteral("insert into SEVERTRAG (ONR, SEVKNR, EIGKNR, EIGNR, DATUMVON, DATUMBIS, MIETBERECHNUNG, MIETGARANTIEART, "
                           "MIETVZARTEN, VERWPROZART, VERWVZARTEN, VERWPROZARTLS, VERWMWSTSATZ, HGWEG, SRLART, SEVBANKNR, BELEGNR, "
                           "VERWNR) values (%1, %2, %3, %1, '1753-01-01', '5000-12-31', 2, 0, 1, 2, 1, 1, -1, 2, 2, %4, 0, 71)")
                .arg(onr)
                .arg(300000 + 100 * enr)
                .arg(200000 + 100 * enr)
                .arg(onr * 100));
        sql(QStringLiteral("update SEVERTRAG set MIETFESTBETRAG=500 where ONR=%1").arg(onr));
        // The overrides come last so that they win over the defaults and over the rent set just
        // above. They touch this one contract only, while the rent is set for all contracts of the
        // house.
        if (!spalten.isEmpty())
            sql(QStringLiteral("update SEVERTRAG set %1 where ONR=%2 and SEVKNR=%3").arg(spalten).arg(onr).arg(300000 + 100 * enr));
    }
    /// The window's picture while it is shown modally; the texts that do not fit.
    static ::testing::AssertionResult passt(QWidget* w, const QString& name)
    {
        const QStringList cut = checkWindow(w, name);
        // The result is returned instead of asserted here, so the caller decides how to fail. Each
        // text that does not fit gets its own line in the failure message.
        if (cut.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << cut.join(u'\n').toStdString();
    }
    // A headless window may never receive real focus, so the event is delivered by hand. sendEvent
    // runs the handler before it returns and does not take ownership, which is why the event can
    // live on the stack.
    static void fokus(QWidget* w)
    {
        QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<TU1_DM> u1;
};

// Two filters are told apart. With the manager filter on, only house 31 remains, and it is an
// association, so Vorbereiten refuses. With it off, house 7 of manager 72 joins the list and house
// 31 is still left out, so the count is 1. The number is padded to three digits.
TEST_F(SevFensterTest, HouseListRefusalsAnd007)
{
    haus(31, 1, 71); // manager 71 has an association only
    haus(7, 0, 72);
    // Committing makes the seeded rows visible to other transactions and keeps them when the code
    // under test rolls back. The tests do this after seeding and before the step that needs the
    // rows.
    mainConn().commitRetaining();
    {
        TSEVDlg dlg;
        EXPECT_FALSE(dlg.Vorbereiten());
        EXPECT_TRUE(messages->saw(QStringLiteral("Keine Objekte bzw. nur WEG-Objekte vorhanden. Keine SE-Verwaltung möglich.")));
    }
    Vars->AlleObjekteZeigen = true;
    Vars->AktObjekt = 999; // not in the list: the first house
    TSEVDlg dlg;
    ASSERT_TRUE(dlg.Vorbereiten());
    EXPECT_EQ(dlg.HausCBox->count(), 1);
    EXPECT_EQ(dlg.HausCBox->currentText(), QStringLiteral("007 Haus 7, Lindenweg 7"));
    EXPECT_EQ(dlg.Haus(), 7);
    // Vorbereiten fills the chooser's house list along with the window's own, so both offer the
    // same houses.
    EXPECT_EQ(dlg.auswDlg()->HausCBox->count(), 1);
}

// House 32 has one running and one expired contract, house 33 one running contract. The counts
// below follow from that: 1 with the initial filter, 3 for all houses and all contracts, 2 for
// house 32 with all contracts.
TEST_F(SevFensterTest, PagesListSearchAndDelete)
{
    haus(32, 0);
    haus(33, 2);
    sql(QStringLiteral("update EIGADR set ENAME='Wagner' where EIGNR=33"));
    // vertrag() writes the contract row directly and so bypasses the dialog, which creates the
    // sub-accounts when a first contract is saved. They are therefore made explicitly here.
    sev::legeUnterkontenAn(mainConn(), 32);
    vertrag(32, 1, QStringLiteral("LETZTJAHRMON=201103"));
    vertrag(32, 2, QStringLiteral("DATUMBIS='2001-12-31'"));
    vertrag(33, 1);
    mainConn().commitRetaining();
    Vars->AktObjekt = 32;
    TSEVDlg dlg;
    ASSERT_TRUE(dlg.Vorbereiten());
    // LETZTJAHRMON holds year and month as one number: 201103 appears as "Monat: 03.2011". The
    // second contract ended in 2001 and is missing because the list starts without expired
    // contracts.
    EXPECT_EQ(dlg.VertragslisteZeilen(), QStringList{"32 | S.001.00 | E.001.00 Becker Eva, Whg 1 EG |  |  | Monat: 03.2011"});

    // The pages and their titles; the filter shows on the contract list only.
    const struct
    {
        // anzeige tells whether the contract filter is shown, which is the case for entries 2 and
        // 0. Entry 0 stands last so that the loop ends on the contract list, which the following
        // steps work on.
        int seite;
        const char* titel;
        bool anzeige;
    } seiten[] = {{1, "Monatliche Verarbeitung - Automatische Sollstellung", false},
                  {2, "Mietüberschuß überweisen", true},
                  {3, "Abrechnung mit Eigentümer", false},
                  {4, "Abstimmliste Garantiemieten", false},
                  {0, "Stammdaten Verträge", true}};
    for (const auto& s : seiten) {
        dlg.AuswahlListe->setCurrentRow(s.seite);
        EXPECT_EQ(dlg.Seiten->currentIndex(), s.seite);
        EXPECT_EQ(dlg.LabelAuswahl->text(), QString::fromUtf8(s.titel));
        // isHidden is used because the window is never shown in this test: isVisible would be
        // false for every child, whereas isHidden reflects only an explicit hide.
        EXPECT_EQ(!dlg.VertraegeCBox->isHidden(), s.anzeige) << s.seite;
    }

    // All houses, all contracts; the search in the owner column.
    dlg.VertraegeCBox->setCurrentIndex(sev::AlleVertraege);
    dlg.AlleORButton->click();
    EXPECT_EQ(dlg.anzahlVertraege(), 3);
    // The search ignores case and accepts part of a name: "wagn" finds Wagner, the owner renamed
    // above, and leaves 1 of the 3 rows.
    dlg.SuchEdit->setText(QStringLiteral("wagn"));
    dlg.FindeClick();
    ASSERT_EQ(dlg.anzahlVertraege(), 1);
    EXPECT_TRUE(dlg.VertragslisteZeilen().first().startsWith(QStringLiteral("33 | S.001.00 | E.001.00 Wagner Eva")));
    dlg.AlleClick();
    EXPECT_EQ(dlg.anzahlVertraege(), 3);

    // Deleting: refused while a collector exists; asked; the last contract of a house takes its markers.
    dlg.NurHRButton->click(); // back to house 32 alone
    ASSERT_EQ(dlg.anzahlVertraege(), 2);
    // SMONAT has one character per month, January first, so this row marks January 2011 as
    // processed. It is there to prove that it disappears together with the last contract.
    sql(QStringLiteral("insert into SEVSOLLGEST (ONR, JAHR, SMONAT) values (32, 2011, '100000000000')"));
    // The row belongs to contract 300100, which is row 0 of the list, and that is what makes the
    // first attempt to delete fail. Once it is removed, the same click leads to the question.
    sql(QStringLiteral("insert into SEVMIETEN (BNR, ONR, KNR, SEVKNR, BETRAG, STATUS, LBNR) values (gen_id(SEVMIETEN_BNR_GEN, 1), 32, 50, "
                       "300100, 10, 2, 5)"));
    dlg.setAktVertrag(0);
    dlg.LoeschenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Wichtiger Hinweis: Es sind bereits Buchungen, Sammler und Sollstellungen")));
    EXPECT_EQ(dlg.anzahlVertraege(), 2);
    sql(QStringLiteral("delete from SEVMIETEN"));
    // Earlier messages are dropped so that the size check below proves that the question is the
    // only message of this attempt.
    messages->clear();
    dlg.setAktVertrag(0);
    dlg.LoeschenClick(); // the question is answered No
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_TRUE(messages->messages().first().text.contains(QStringLiteral("32-E.001.00 Becker Eva, Whg 1 EG\r\rwirklich löschen?")));
    EXPECT_EQ(dlg.anzahlVertraege(), 2);
    // Each round supplies one Yes for one question. Row 0 is selected again each time, because
    // after the first deletion the remaining contract is the one in row 0.
    for (int i = 0; i < 2; ++i) {
        messages->answer(mrYes);
        dlg.setAktVertrag(0);
        dlg.LoeschenClick();
    }
    EXPECT_EQ(dlg.anzahlVertraege(), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVSOLLGEST where ONR=32")), 0);
    dlg.BearbeitenClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
}

// ShowVertragsdaten gets a house and a contract number, not a row. The three outcomes are covered
// in turn: the contract is in the list, it exists but is filtered out, or it cannot be found.
TEST_F(SevFensterTest, ContractDataLocatesTheContractOrReadsItAlone)
{
    haus(46, 0);
    // haus() creates two units only; the third one and its owner are added here for the contract
    // that has expired.
    sql(QStringLiteral("insert into WOHNUNG (ONR, ENR, EBEZ) values (46, 3, 'Whg 3 EG')"));
    sql(QStringLiteral("update EIGENTUEMER set EIGNR=46 where ONR=46 and KNR=200300"));
    vertrag(46, 1);
    vertrag(46, 2);
    vertrag(46, 3, QStringLiteral("DATUMBIS='2001-12-31'"));
    mainConn().commitRetaining();
    Vars->AktObjekt = 46;
    TSEVDlg dlg;
    ASSERT_TRUE(dlg.Vorbereiten());
    ASSERT_EQ(dlg.anzahlVertraege(), 2); // the expired contract is not listed
    // The selection starts on row 0, so finding row 1 current later proves that the call moved it.
    dlg.setAktVertrag(0);
    using Vertrag = std::optional<std::pair<int, int>>;

    // A contract the list holds becomes its current row, so the dialog steps on from there.
    {
        ModalDriver driver;
        // The step is queued before the call that opens the dialog, because that call blocks until
        // the dialog closes. The step must therefore close the dialog itself. Dialogs for which no
        // step was queued are collected in unexpected().
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            EXPECT_EQ(dlg.grid()->currentSourceRow(), 1);
            EXPECT_EQ(d.Nachbar(-1), (Vertrag{{46, 300100}}));
            d.AbbruchClick();
        });
        dlg.ShowVertragsdaten(46, 300200);
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    EXPECT_EQ(dlg.grid()->currentSourceRow(), 1);

    // One the list hides is read alone and has no neighbours; the list keeps its filter afterwards.
    {
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            EXPECT_TRUE(d.UeberschriftLabel->text().startsWith(QStringLiteral("S.003.00 E.003.00"))) << d.UeberschriftLabel->text().toStdString();
            EXPECT_EQ(d.Nachbar(1), Vertrag{});
            EXPECT_EQ(d.Nachbar(-1), Vertrag{});
            d.AbbruchClick();
        });
        dlg.ShowVertragsdaten(46, 300300);
        EXPECT_EQ(driver.unexpected(), QStringList());
    }
    EXPECT_EQ(dlg.anzahlVertraege(), 2);

    // No row, or a contract that is gone: the message and no dialog.
    const struct
    {
        // A house number or contract number of 0 counts as no row at all. 309900 is well formed
        // but was never seeded, so it passes that first test and fails when the contract is read.
        int onr, sevKnr;
        const char* meldung;
    } faelle[] = {{0, 300100, "Kein Eintrag in der Liste. Funktion nicht möglich."},
                  {46, 0, "Kein Eintrag in der Liste. Funktion nicht möglich."},
                  {46, 309900, "Vertragsdaten können im Moment nicht bearbeitet werden."}};
    for (const auto& f : faelle) {
        messages->clear();
        ModalDriver driver;
        // The driver has no steps here, so a dialog that opened in spite of the message would
        // appear in unexpected().
        dlg.ShowVertragsdaten(f.onr, f.sevKnr);
        EXPECT_TRUE(messages->saw(QString::fromUtf8(f.meldung))) << f.sevKnr;
        EXPECT_EQ(driver.unexpected(), QStringList());
        EXPECT_EQ(dlg.anzahlVertraege(), 2);
    }
}

// Months are counted in two ways here: zustand() takes 1 to 12, while MonatFragen and MonatCBox
// count from 0. March is thus zustand(3), MonatFragen[2] and combo index 2.
TEST_F(SevFensterTest, MonthlyRunFromItsTabWithMarkers)
{
    haus(34, 0);
    haus(35, 0);
    vertrag(34, 1);
    vertrag(35, 1);
    // The third character is March, so house 35 counts as processed for that month while house 34
    // has no marker row yet.
    sql(QStringLiteral("insert into SEVSOLLGEST (ONR, JAHR, SMONAT) values (35, 2011, '001000000000')"));
    mainConn().commitRetaining();
    Vars->AktObjekt = 34;
    Vars->SollTag = 0;
    TSEVDlg dlg;
    // Constructing the window raises a day of 0 to 1. The date field below needs a real day of the
    // month and shows the corrected value.
    EXPECT_EQ(Vars->SollTag, 1);
    TSEVSollstellungSeite* seite = dlg.sollstellungSeite();
    EXPECT_EQ(seite->MaskEditSollDatum->date().day(), 1);
    EXPECT_EQ(seite->JahrCBox->count(), 41);
    EXPECT_EQ(seite->JahrCBox->currentText(), QString::number(QDate::currentDate().year()));
    ASSERT_TRUE(dlg.Vorbereiten());
    dlg.SeiteWaehlen(1);
    seite->JahrCBox->setCurrentText(QStringLiteral("2011"));
    // The page shown for house 34 made its marker row; a change of house refreshes the markers.
    EXPECT_EQ(spalte(QStringLiteral("select SMONAT from SEVSOLLGEST where ONR=34 and JAHR=2011")), QStringList{"000000000000"});
    EXPECT_EQ(seite->zustand(3), TSevSollstellung::NichtVerarbeitet);
    // From here on this lambda hides the fixture's haus(). It selects a house by the three-digit
    // prefix of its entry, and the index change makes the window switch houses just as a user's
    // choice does.
    const auto haus = [&dlg](const char* nr) { dlg.HausCBox->setCurrentIndex(dlg.HausCBox->findText(QLatin1String(nr), Qt::MatchStartsWith)); };
    haus("035");
    EXPECT_EQ(seite->zustand(3), TSevSollstellung::Verarbeitet);
    dlg.AlleORButton->click();
    // Over all houses, March is done for 35 and open for 34, hence the partial state. The question
    // button appears for such a month only; April is open in both houses, so its button stays
    // hidden.
    EXPECT_EQ(seite->zustand(3), TSevSollstellung::TeilweiseVerarbeitet);
    EXPECT_FALSE(seite->MonatFragen[2]->isHidden());
    EXPECT_TRUE(seite->MonatFragen[3]->isHidden());
    {
        // The caption is captured in a variable outside the step, because the dialog is closed by
        // the time the check runs.
        QString titel;
        ModalDriver driver;
        driver.then<TSSollStateDlg>([&](TSSollStateDlg& d) {
            titel = d.windowTitle() + u'|' + d.MonatGroup->title();
            d.reject();
        });
        seite->MonatFragen[2]->click();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(titel.contains(QStringLiteral("März 2011"))) << titel.toStdString();
    }

    // The run for March of house 34: its contract's rows, the marker and the list's last month.
    haus("034");
    // Choosing a house while all houses were shown switches the window back to that one house, so
    // the run below covers house 34 only.
    EXPECT_TRUE(dlg.NurHRButton->isChecked());
    seite->MonatCBox->setCurrentIndex(2);
    seite->MaskEditSollDatum->setDate(QDate(2011, 3, 1));
    seite->StartClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Es wurde 1 Vertrag sollgestellt.")));
    // The amount is the fixed rent of 500 that vertrag() stores. One contract gives one row, on
    // account 60.
    EXPECT_EQ(spalte(QStringLiteral("select KNR || ':' || BETRAG from SEVMIETEN where ONR=34 order by BNR")), QStringList{"60:500.00"});
    EXPECT_EQ(seite->zustand(3), TSevSollstellung::Verarbeitet);
    EXPECT_TRUE(seite->MonatFragen[2]->isHidden());
    // When the run is over, the page must be usable again: the start button is enabled with its
    // normal caption and the progress bar is gone.
    EXPECT_TRUE(seite->StartBtn->isEnabled());
    EXPECT_EQ(seite->StartBtn->text(), QStringLiteral("&Automatische Sollstellung starten"));
    EXPECT_TRUE(seite->Fortschritt->isHidden());
    EXPECT_TRUE(dlg.VertragslisteZeilen().first().endsWith(QStringLiteral("Monat: 03.2011")));
    // Again: the question, answered No, stops.
    messages->clear();
    seite->StartClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Sollstellungen für diesen Monat wurden bereits durchgeführt.")));
    // Still one row, so answering No stops the run before anything is posted a second time.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR=34")), 1);

    // One contract through the chooser, in April.
    seite->MonatCBox->setCurrentIndex(3);
    seite->MaskEditSollDatum->setDate(QDate(2011, 4, 1));
    {
        ModalDriver driver;
        driver.then<TSEVAuswDlg>([](TSEVAuswDlg& d) {
            d.VertraegeCBox->setCurrentIndex(sev::AlleVertraege);
            ASSERT_EQ(d.anzahl(), 1);
            d.AuswaehlenClick();
        });
        seite->EinzelvertragClick();
    }
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVMIETEN where ONR=34 and JAHRMONAT=201104")), 1);
    EXPECT_EQ(seite->zustand(4), TSevSollstellung::NichtVerarbeitet); // a single run marks nothing
    ASSERT_TRUE(textsFit(&dlg, QStringLiteral("sev_dlg_sollstellung")));
    dlg.SeiteWaehlen(0);
    ASSERT_TRUE(textsFit(&dlg, QStringLiteral("sev_dlg_vertraege")));
}

// ONR and SEVKNR carry values both ways: set before exec they preselect house and contract, and
// after an accepted exec they hold the choice.
TEST_F(SevFensterTest, ChooserFiltersSearchAndChoice)
{
    haus(36, 0);
    haus(37, 0);
    sql(QStringLiteral("update EIGADR set ENAME='Zimmermann' where EIGNR=37"));
    vertrag(36, 1);
    vertrag(36, 2, QStringLiteral("DATUMBIS='2005-06-30'"));
    vertrag(37, 1);
    mainConn().commitRetaining();
    TSEVAuswDlg dlg;
    // The window normally fills this list. The chooser stands alone here, so the test supplies the
    // entries; index 1 is house 37, which matches the preset ONR.
    dlg.HausCBox->addItems({QStringLiteral("036 Haus 36, Lindenweg 36"), QStringLiteral("037 Haus 37, Lindenweg 37")});
    dlg.ONR = 37;
    dlg.SEVKNR = 300100;
    {
        ModalDriver driver;
        driver.then<TSEVAuswDlg>([&](TSEVAuswDlg& d) {
            EXPECT_EQ(d.HausCBox->currentIndex(), 1);
            EXPECT_TRUE(d.ObjektRButton->isChecked());
            EXPECT_EQ(d.anzahl(), 1);
            d.HausCBox->setCurrentIndex(0);
            // House 36 has one running and one expired contract, and both are listed before a
            // filter is chosen. The two narrower filters then split them, one row each.
            EXPECT_EQ(d.anzahl(), 2);
            d.VertraegeCBox->setCurrentIndex(sev::AbgelaufeneVertraege);
            ASSERT_EQ(d.anzahl(), 1);
            d.VertraegeCBox->setCurrentIndex(sev::AktuelleVertraege);
            ASSERT_EQ(d.anzahl(), 1);
            // A search without a match: "&Auswählen" refuses.
            d.AlleRButton->click();
            d.VertraegeCBox->setCurrentIndex(sev::AlleVertraege);
            // Only a lower bound is checked, since the search over all houses is not limited to
            // the three contracts seeded here.
            EXPECT_GE(d.anzahl(), 3);
            fokus(d.SuchEdit);
            EXPECT_FALSE(d.HinweisLabel->isHidden());
            d.SuchEdit->setText(QStringLiteral("niemand"));
            d.SucheStarten();
            EXPECT_EQ(d.anzahl(), 0);
            d.AuswaehlenClick();
            // A refused choice must leave the dialog open, so the same step can go on with another
            // search.
            EXPECT_TRUE(d.isVisible());
            d.SuchEdit->setText(QStringLiteral("zimmer"));
            d.SucheStarten();
            ASSERT_EQ(d.anzahl(), 1);
            EXPECT_TRUE(passt(&d, QStringLiteral("sev_ausw_dlg")));
            d.AuswaehlenClick();
        });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    }
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
    // The house was switched to 36 in between, so 37 is the house of the row found by the search
    // and not just the preset left in place.
    EXPECT_EQ(dlg.ONR, 37);
    EXPECT_EQ(dlg.SEVKNR, 300100);
}

TEST_F(SevFensterTest, ANewContractUnderTheShippedVatTableProposesNineteenPercentNotAnEmptySlot)
{
    // The German table as a new installation has it: 19 %, 7 %, the other slots empty; the shipped
    // standard contract names the third slot.
    Vars->MwstSatz.fill(0);
    Vars->MwstSatz[1] = 0.19;
    Vars->MwstSatz[2] = 0.07;
    // The stored 2 points to slot 3, which is empty in this table. This check guards the premise:
    // with another standard value the test would no longer exercise the empty slot.
    ASSERT_EQ(zahl(QStringLiteral("select VERWMWSTSATZ from SEVERTRAG_STD where ONR=0")), 2);
    TSEVDatenDlg dlg;
    ModalDriver driver;
    driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
        EXPECT_TRUE(d.MwstCheck->isChecked());
        EXPECT_EQ(d.MwstCBox->currentText(), QStringLiteral("19,00"));
        d.AbbruchClick();
    });
    (void)dlg.NeuerVertrag(-1);
    EXPECT_EQ(driver.pending(), 0);
}

TEST_F(SevFensterTest, NewContractsWithTheirChoicesRefusalsAndStandard)
{
    haus(40, 0); // rental house
    haus(41, 2); // mixed
    haus(42, 1); // association
    mainConn().commitRetaining();
    TSEVDatenDlg dlg;
    // These callbacks stand in for the selection dialogs. House 42 is the association that must be
    // refused. For house 40 the resident 100101 is returned first, who has moved out, and 100100
    // otherwise.
    dlg.HausWaehlen = [](int) { return std::optional<int>(42); };
    dlg.KontoWaehlen = [](int onr, int, bool bewohner) { return std::optional<int>(onr == 40 && bewohner ? 100101 : 100100); };
    dlg.EigentuemerWaehlen = [](int) { return std::optional<int>(40); };
    {
        // No house given: the association is refused; a page change needs house, unit and owner.
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            EXPECT_EQ(d.UeberschriftLabel->text(), QStringLiteral("Neuer Vertrag"));
            EXPECT_TRUE(d.VorigerBtn->isHidden());
            d.HausClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("Sie haben ein WEG-Haus ausgewählt.")));
            EXPECT_EQ(d.HausLabel->text(), QStringLiteral("Bitte auswählen..."));
            d.EinheitClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("Bitte zuerst ein Objekt auswählen.")));
            d.KnotenWaehlen(sev::Knoten::Hausgeld);
            // Pending events are processed first, so the message and the return to the first page
            // have happened before they are checked.
            QApplication::processEvents();
            EXPECT_TRUE(messages->saw(QStringLiteral("Bitte zuerst Objekt, Wohnung und Eigentümer auswählen.")));
            EXPECT_EQ(d.aktKnoten(), sev::Knoten::Vertrag);
            // The rental house: a former resident is refused, the current one taken, the owner chosen.
            d.HausWaehlen = [](int) { return std::optional<int>(40); };
            d.HausClick();
            EXPECT_EQ(d.HausLabel->text(), QStringLiteral("040 - Haus 40, Lindenweg 40, 50667 Köln"));
            EXPECT_EQ(d.HgWegCBox->currentIndex(), sev::HgFestbetragExtern);
            d.EinheitClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("Es dürfen keine ausgezogenen Bewohner/Eigentümer ausgewählt werden.")));
            EXPECT_EQ(d.EinheitLabel->text(), QStringLiteral("Bitte auswählen..."));
            d.KontoWaehlen = [](int, int, bool) { return std::optional<int>(100100); };
            d.EinheitClick();
            EXPECT_EQ(d.EinheitLabel->text(), QStringLiteral("001 - Whg 1 EG"));
            d.EigentuemerClick();
            EXPECT_EQ(d.EigentuemerLabel->text(), QStringLiteral("Becker Eva, Rheinstr. 4, 50668 Köln, Tel.0221 12345"));
            // The house money of a rental house stays the fixed amount.
            d.KnotenWaehlen(sev::Knoten::Hausgeld);
            // Changing the index triggers the check at once: the message appears and the combo box
            // falls back to the fixed amount, the only way offered for a rental house here.
            d.HgWegCBox->setCurrentIndex(sev::HgSollsaldoWeg);
            EXPECT_TRUE(messages->saw(QStringLiteral("Das Objekt ist ein Mietshaus. Diese Auswahl ist nicht möglich.")));
            EXPECT_EQ(d.HgWegCBox->currentIndex(), sev::HgFestbetragExtern);
            EXPECT_TRUE(d.HgMonatCBox->isHidden()); // monthly
            // The month only matters when the amount is not due monthly. Index 1 brings up the
            // month box with three entries; the third one is saved as HGMONAT 2.
            d.HgSollCBox->setCurrentIndex(1);
            EXPECT_EQ(d.HgMonatCBox->count(), 3);
            d.HgMonatCBox->setCurrentIndex(2);
            d.HgBetragEdit->SetValue(95);
            d.KnotenWaehlen(sev::Knoten::Verwaltervergutung);
            EXPECT_TRUE(d.MwstCheck->isChecked());
            EXPECT_EQ(d.MwstCBox->currentText(), QStringLiteral("19,00"));
            // Without the tick the contract is saved with VERWMWSTSATZ -1, which means no VAT; 0
            // could not serve for this because it is the first rate.
            d.MwstCheck->setChecked(false);
            d.BelegNrEdit->setText(QStringLiteral("17"));
            // Every page is visited once while the dialog is really shown, since the text check
            // needs the laid-out page. Only the first entry spells out std::pair; the others take
            // their type from it.
            for (auto [k, name] : {std::pair{sev::Knoten::Vertrag, "sev_daten_vertrag"}, {sev::Knoten::Mietgutschrift, "sev_daten_miete"},
                                   {sev::Knoten::Verwaltervergutung, "sev_daten_verwaltung"}, {sev::Knoten::Hausgeld, "sev_daten_hausgeld"},
                                   {sev::Knoten::Sonderruecklage, "sev_daten_ruecklage"}, {sev::Knoten::Konten, "sev_daten_konten"},
                                   {sev::Knoten::Bankverbindungen, "sev_daten_banken"}}) {
                d.KnotenWaehlen(k);
                EXPECT_TRUE(passt(&d, QString::fromLatin1(name)));
            }
            // The standard is stored from the values on screen before the contract itself is
            // saved. The second contract below starts from them: voucher number 17, no VAT and the
            // second payment interval.
            d.AlsStandardClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("Die Daten dieses Vertrags wurden als Standard gespeichert")));
            d.SpeichernClick(); // no association bank in a rental house: the question, answered No, saves
        });
        EXPECT_EQ(dlg.NeuerVertrag(-1), QDialog::Accepted);
    }
    // Read in order, the row says: contract 300100, owner account 200100, address 40, fixed house
    // money, interval 1, month 2, amount 95, no VAT, voucher 17, open begin and open end.
    EXPECT_EQ(spalte(QStringLiteral("select SEVKNR || ' ' || EIGKNR || ' ' || EIGNR || ' ' || HGWEG || ' ' || HGSOLL || ' ' || HGMONAT "
                                    "|| ' ' || HGBETRAG || ' ' || VERWMWSTSATZ || ' ' || BELEGNR || ' ' || DATUMVON || ' ' || DATUMBIS "
                                    "from SEVERTRAG where ONR=40")),
              QStringList{"300100 200100 40 1 1 2 95.00 -1 17 1753-01-01 5000-12-31"});
    // Saving the first contract of a house also creates its ten sub-accounts and writes the
    // contract number into the owner's account, so contract and account refer to each other.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from KONTEN where ONR=40 and KNR<100 and SEV=1")), 10);
    EXPECT_EQ(zahl(QStringLiteral("select SEVKNR from KONTEN where ONR=40 and KNR=200100")), 300100);

    // The mixed house: house money from the association and its bank, the standard's values preset
    // (the voucher number too); the same unit again is refused by its key.
    dlg.KontoWaehlen = [](int, int, bool) { return std::optional<int>(200100); };
    {
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            // The way of paying house money is not taken from the standard, which held the fixed
            // amount from house 40; the kind of house decides. Bank 4101 is the association bank
            // that haus() stored for house 41.
            EXPECT_EQ(d.HgWegCBox->currentIndex(), sev::HgSollsaldoWeg);
            EXPECT_EQ(d.BankLabels[2]->text(), QStringLiteral("WEG41->Kreissparkasse, Konto: 4101,  BLZ: 37050299 , Kontoinhaber: WEG"));
            EXPECT_EQ(d.BelegNrEdit->text(), QStringLiteral("17"));
            EXPECT_FALSE(d.MwstCheck->isChecked());
            EXPECT_EQ(d.HgSollCBox->currentIndex(), 1);
            d.EinheitClick();
            EXPECT_EQ(d.EigentuemerLabel->text(), QStringLiteral("Becker Eva, Rheinstr. 4, 50668 Köln, Tel.0221 12345"));
            d.SpeichernClick();
        });
        EXPECT_EQ(dlg.NeuerVertrag(41), QDialog::Accepted);
    }
    EXPECT_EQ(spalte(QStringLiteral("select HGWEG || ' ' || HGBANKNR || ' ' || SEVBANKNR || ' ' || BELEGNR from SEVERTRAG where ONR=41")),
              QStringList{"0 4101 4100 17"});
    {
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            d.EinheitClick();
            d.SpeichernClick();
            // The refusal keeps the dialog open with its input, so it has to be cancelled
            // explicitly and the call returns Rejected.
            EXPECT_TRUE(messages->saw(QStringLiteral("Für dieses Objekt, Wohnung und Eigentümer ist bereits ein Vertrag angelegt.")));
            EXPECT_TRUE(d.isVisible());
            d.AbbruchClick();
        });
        EXPECT_EQ(dlg.NeuerVertrag(41), QDialog::Rejected);
    }
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVERTRAG where ONR=41")), 1);
}

TEST_F(SevFensterTest, EditingVacancyBasisVatAndTheCloseQuestion)
{
    haus(43, 0);
    // These values are ones the dialog has to replace: a basis of 2 shows as index 0, a missing
    // VAT rate as 19 %, and rent by payment kinds has none ticked. The select further down proves
    // what is saved instead: 0, 2 and 1.
    vertrag(43, 1, QStringLiteral("VERWPROZARTLS=2, VERWMWSTSATZ=NULL, MIETBERECHNUNG=0, MIETVZARTEN=0"));
    vertrag(43, 2);
    mainConn().commitRetaining();
    TSEVDatenDlg dlg;
    {
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            EXPECT_EQ(d.UeberschriftLabel->text(), QStringLiteral("S.001.00 E.001.00 Becker Eva, Whg 1 EG (Objekt: 043 - Haus 43, "
                                                                  "Lindenweg 43, 50667 Köln)"));
            EXPECT_FALSE(d.VorigerBtn->isHidden());
            EXPECT_EQ(d.BeginnEdit->text(), QString());
            EXPECT_EQ(d.VerwArtLsCBox->currentIndex(), 0);
            EXPECT_TRUE(d.MwstCheck->isChecked());
            EXPECT_EQ(d.MwstCBox->currentIndex(), 2);
            // The rent credit from payment kinds needs one ticked.
            d.SpeichernClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("Bitte mindestens eine Zahlungsart anklicken")));
            EXPECT_EQ(d.aktKnoten(), sev::Knoten::Mietgutschrift);
            d.MietArten[0]->setChecked(true);
            d.VerwArten[0]->setChecked(true);
            d.EndeEdit->setText(QStringLiteral("31.12.2015"));
            // Closing asks; Yes saves.
            messages->answer(mrYes);
            d.close();
        });
        EXPECT_EQ(dlg.EditVertrag(43, 300100), QDialog::Accepted);
    }
    EXPECT_EQ(spalte(QStringLiteral("select VERWPROZARTLS || ' ' || VERWMWSTSATZ || ' ' || MIETVZARTEN || ' ' || DATUMBIS from SEVERTRAG "
                                    "where ONR=43 and SEVKNR=300100")),
              QStringList{"0 2 1 2015-12-31"});
    {
        // "&Abbruch" cancels without a question; the open end shows empty.
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            EXPECT_EQ(d.EndeEdit->text(), QString());
            // The change matters: without it, the absence of a question could simply mean that
            // there was nothing to save. The messages are cleared afterwards so that only those of
            // the cancel count.
            d.HgBetragEdit->SetValue(1);
            messages->clear();
            d.AbbruchClick();
            EXPECT_TRUE(messages->messages().isEmpty());
        });
        EXPECT_EQ(dlg.EditVertrag(43, 300200), QDialog::Rejected);
    }
}

// Saving a first contract writes the contract and its sub-accounts as one unit. A failure among
// the accounts must undo both, and the dialog must stay open.
TEST_F(SevFensterTest, FirstContractWithAFailingSubAccountSavesNothing)
{
    haus(44, 0);
    // Account 52 is already taken by an ordinary account, which makes creating the sub-accounts
    // fail. The commit below keeps this row out of the rollback that follows.
    sql(QStringLiteral("insert into KONTEN (ONR, KNR, KBEZ, KKLASSE) values (44, 52, 'Alt', 1)"));
    mainConn().commitRetaining();
    TSEVDatenDlg dlg;
    dlg.KontoWaehlen = [](int, int, bool) { return std::optional<int>(100100); };
    dlg.EigentuemerWaehlen = [](int) { return std::optional<int>(44); };
    {
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            d.EinheitClick();
            d.EigentuemerClick();
            d.SpeichernClick();
            EXPECT_TRUE(messages->saw(QStringLiteral("Die Unterkonten des SE-Vertrags konnten nicht angelegt werden.")));
            EXPECT_TRUE(d.isVisible());
            d.AbbruchClick();
        });
        dlg.NeuerVertrag(44);
    }
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from SEVERTRAG where ONR=44")), 0);
    // Only the account that existed before is left, so no sub-account created ahead of the failing
    // one survives either.
    EXPECT_EQ(spalte(QStringLiteral("select KNR from KONTEN where ONR=44 and KNR<100")), QStringList{"52"});
}

// House 47 is current and the contract belongs to house 48. The payment kind is renamed in house
// 48 only, so a caption of "Kaltmiete" or "Miete" reveals which house's data a dialog has loaded.
TEST_F(SevFensterTest, TheContractsHouseAndUnitAreEditedWithoutSwitchingTheCurrentHouse)
{
    haus(47, 0);
    haus(48, 0);
    sql(QStringLiteral("update VORAUSZ set BEZ = 'Kaltmiete' where ONR = 48 and KKLASSE = 10"));
    vertrag(48, 1);
    mainConn().commitRetaining();
    ASSERT_TRUE(Vars->Auswahl().Waehlen(mainConn(), 47));
    TSEVDatenDlg dlg;
    ModalDriver driver;
    // The steps are nested, not consecutive: HausClick and EinheitClick open their dialogs
    // modally, so the second and third step run while the first is still inside its lambda. The
    // current house is therefore checked while those dialogs are open.
    driver
        .then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            EXPECT_EQ(d.MietArten[0]->text(), QStringLiteral("Kaltmiete (Konto 60000)")) << "the contract's house's kinds";
            d.HausClick();
            d.EinheitClick();
            d.AbbruchClick();
        })
        .then<THStammDlg>([&](THStammDlg& h) {
            EXPECT_EQ(h.Haus(), 48);
            EXPECT_EQ(Vars->AktObjekt, 47) << "not even for a moment another house";
            h.reject();
        })
        .then<TEStammDlg>([&](TEStammDlg& e) {
            EXPECT_EQ(e.Objekt, 48);
            EXPECT_TRUE(e.windowTitle().contains(QStringLiteral("048->Haus 48"))) << e.windowTitle().toStdString();
            // The captions count from 1 here and in Bez below, while MietArten counts from 0:
            // MietArten[0] and BZahlCaption[1] show the same payment kind.
            EXPECT_EQ(e.BZahlCaption[1]->text(), QStringLiteral("Kaltmiete"));
            EXPECT_EQ(Vars->AktObjekt, 47);
            e.AbbruchBtnClick();
        });
    dlg.EditVertrag(48, 300100);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), QStringList());
    EXPECT_EQ(Vars->AktObjekt, 47);
    EXPECT_EQ(Vars->Auswahl().Kontext().onr(), 47) << "the current house's context stays its own";
    EXPECT_EQ(Vars->Auswahl().Kontext().vzArtenBew().Bez[1], QStringLiteral("Miete"));
}

TEST_F(SevFensterTest, ContractSheetPrintsTheTerms)
{
    haus(45, 2);
    // Each value returns as printed text: 8.5 as "8,50", 4.25 with 30 and 60 as the percentage
    // with its limits, VAT 2 as 19,00 %, and bank 4501 as the association bank of house 45.
    vertrag(45, 1, QStringLiteral("MIETBERECHNUNG=0, MIETVZARTEN=1, MIETGARANTIEART=1, MIETEQM=8.5, VERWPROZART=0, "
                                  "VERWPROZDERMETE=4.25, VERWPROZMINBETRAG=30, VERWPROZMAXBETRAG=60, VERWMWSTSATZ=2, HGWEG=0, HGAKTION=1, "
                                  "SRLART=0, SRLPROZ=5, SRLPROZMAXBETRAG=50, HGBANKNR=4501"));
    sql(QStringLiteral("insert into BUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT) values (45001, 1, 45, 'Wohnfläche', 'm²')"));
    mainConn().commitRetaining();
    Vars->AktObjekt = 45;
    TSEVDlg fenster;
    ASSERT_TRUE(fenster.Vorbereiten());
    QString typ, gedruckt;
    QTemporaryDir dir;
    // This hook takes the place of the print dialog. It fills the layout with the header it is
    // given, writes a PDF and reads the text back, so the checks see what would be on paper and
    // not just the prepared data.
    fenster.BerichtDrucken = [&](const QString& t, const reports::BerichtKopf& kopf) {
        typ = t;
        QFile datei(QStringLiteral(":/data/reports/layouts/900.qr2"));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        fenster.AbrReportDesignerDialog().kopf = kopf;
        QString fehler;
        const auto seiten = fenster.AbrReportDesignerDialog().prepare(QString::fromUtf8(datei.readAll()), &fehler);
        ASSERT_TRUE(seiten) << fehler.toStdString();
        // With KOVARO_LAYOUT_OUT set, the PDF is kept in that directory for a look at the layout.
        // Otherwise it goes to the temporary directory, which is removed at the end of the test.
        const QString ziel = qEnvironmentVariable("KOVARO_LAYOUT_OUT", dir.path()) + QStringLiteral("/900.pdf");
        ASSERT_TRUE(reports::PageRenderer::writePdf(*seiten, ziel, &fehler)) << fehler.toStdString();
        gedruckt = pdfText(ziel);
    };
    {
        ModalDriver driver;
        driver.then<TSEVDatenDlg>([&](TSEVDatenDlg& d) {
            EXPECT_EQ(d.FlaecheCBox->currentText(), QStringLiteral("01 Wohnfläche (m²)"));
            // Printing happens while the dialog is open and the hook runs within this click, so
            // typ and gedruckt are filled before the dialog is cancelled.
            d.DruckenClick();
            d.AbbruchClick();
        });
        fenster.BearbeitenClick();
    }
    EXPECT_EQ(typ, QStringLiteral("SEVVertragsdaten"));
    for (const char* erwartet :
         {"Vertragsdaten: S.001.00 E.001.00 Becker Eva, Whg 1 EG (Objekt: 045 - Haus 45", "Objekt: 045 - Haus 45, Lindenweg 45, 50667 Köln",
          "Wohnung: 001 - Whg 1 EG", "Eigentümer: Becker Eva, Rheinstr. 4", "Ist-Miete (bezahlte Miete)", "Miete (Konto 60000)",
          "Art der Garantiemiete: Garantiemiete", "Garantiemiete: 8,50", "Fläche holen aus: 01 Wohn", "4,25 % der Soll-Miete, mind. 30,00, höchstens 60,00",
          "MwSt.: 19,00 % auf Verwaltervergütung berechnen.", "Sollsaldo des Eigentümers in der WEG",
          "Bei Unterdeckung: Hausgeld nicht an die WEG überweisen", "5,00 % der Mietgutschrift bis max. 50,00",
          "WEG: WEG45->Kreissparkasse", "SEV: SEV45->Volksbank", "Eigentümer: Postbank, Konto: 998877"})
        EXPECT_TRUE(gedruckt.simplified().contains(QString::fromUtf8(erwartet).simplified())) << erwartet << "\n" << gedruckt.toStdString();
    // Terms that do not apply to this contract must not leave a caption behind, and the sheet
    // carries no page number text.
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("Garantiegeber:")));
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("Festbetrag monatlich")));
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("- Seite")));
}

} // namespace
} // namespace kovaro::test
