// The control lists dialog and the two statement wizards driven headless: what each list and step
// opens, with which statement mode, list kind, period and header; the messages without a run; and
// the pictures of the windows.
#include "statement_fixture.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/report_dataset.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/abrechnung_assistent_connections.h"
#include "reports/ui/um_kon_was_form.h"
#include "statements/abrechnung_schritte.h"
#include "statements/ui/abr_step_dlg.h"
#include "statements/ui/eig_ust_ausw_dlg.h"
#include "statements/ui/kontroll_dlg.h"
#include "statements/ui/weg_step_dlg.h"
#include "support/druck_befehl.h"
#include "support/layout_check.h"
#include "support/scripted_presenter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using abrechnung::Aufrufe;

// Runs the dialogs against a small statement run written straight into NKMASTER and NKDETAIL and
// checks what they ask for. The fixture fills an Aufrufe with functions that only record: runs go
// to laeufe, reports as a Druck to drucke, the other calls as short texts to aufgerufen. House,
// period and statement mode reach the dialogs through the global Vars, so hausMitLauf and the mode
// come before the step that needs them. The last two tests pass the Aufrufe to
// ConnectAbrechnungsListen instead and look for texts in the printed PDF files.
struct Druck
{
    QString typ;
    int zeilen;
    reports::BerichtKopf kopf;
    QStringList werte; ///< the first column of each row
};

/// A run of a mixed house; the call sites record what they were asked to open.
class WizardTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // The functions capture the fixture and write into its own lists. GoogleTest builds a new
        // fixture for each test, so the lists start empty every time, but within a test they grow
        // until cleared.
        aufrufe.Abrechnung = [this](const abrechnung::Lauf& l) { laeufe.push_back(l); };
        aufrufe.Bericht = [this](const QString& typ, ReportDataset& daten, const reports::BerichtKopf& kopf) {
            // The dataset is only handed in by reference for the call, so what the tests look at
            // later is copied here. The loop leaves the dataset on its last row.
            Druck d{typ, daten.rowCount(), kopf, {}};
            for (int r = 0; r < daten.rowCount(); ++r) {
                daten.setCurrentRow(r);
                d.werte << db::debugText(daten.value(0));
            }
            drucke.push_back(d);
            // Runs after the push, so a hook finds its report in drucke.back(), and still inside
            // the dialog's call, so it can see what exists only while the report is being made.
            if (onBericht)
                onBericht();
        };
        aufrufe.UmlageKontrollWahl = [this](const QStringList& p) -> std::optional<QString> {
            positionen = p;
            return wahl;
        };
        // Each call leaves a word and its arguments in one common list, so a single comparison
        // checks the arguments and also the order across different functions.
        aufrufe.KontrollListen = [this](int v) { aufgerufen << QStringLiteral("Kontroll %1").arg(v); };
        aufrufe.GuthabenNachzahlungen = [this] { aufgerufen << QStringLiteral("GN"); };
        aufrufe.GeldAnpassung = [this](int m) { aufgerufen << QStringLiteral("Geld %1").arg(m); };
        aufrufe.NeuesWirtschaftsjahr = [this](int onr, int art, const HausKontext& h) {
            aufgerufen << QStringLiteral("WJ %1 %2 %3").arg(onr).arg(art).arg(h.bkVon().toString(Qt::ISODate));
            return false;
        };
        aufrufe.Ruecklagen = [this] { aufgerufen << QStringLiteral("RL"); };
        aufrufe.AnteileZaehlerstaendeSpeichern = [this] { aufgerufen << QStringLiteral("Speichern"); };
        aufrufe.WegAbstimmung = [this] { aufgerufen << QStringLiteral("Abstimmung"); };
    }
    /// House `onr` of kind `art` with its period, and a run: residents' and owners' rows with
    /// cost lines of two positions.
    void hausMitLauf(int onr, int art, bool mitLauf = true)
    {
        haus(onr, art, 2);
        // The period runs from July to June, so a heading or step that took the calendar year
        // instead of the house's period would show up in the expected texts.
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2010-07-01', BKBIS = '2011-06-30' WHERE ONR = %1").arg(onr));
        Vars->Auswahl().Aendern({.objekt = onr, .hausText = QStringLiteral("%1 Haus Hauptstraße 1").arg(onr)});
        // With 0 here the residents' wizard answers a step with the message that no house exists
        // yet, so even the tests without a run need the 1.
        Vars->AnzObjekte = 1;
        if (!mitLauf)
            return;
        // Accounts below 200000 are residents (B), the others owners (E). The account text comes
        // from the number: 100200 % 100000 = 200, divided by 100 is 2, padded to three digits
        // gives B.002.00. Only 200200 gets a VAT rate, 19, which makes it the one commercial owner
        // that the VAT lists find.
        for (const int knr : {100100, 100200, 200100, 200200})
            exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, KNRSTR, KBEZ, NAME, GESERG, MWSTAUS) VALUES (%1, %2, '%3', 'K', 'N', 10, %4)")
                     .arg(onr)
                     .arg(knr)
                     .arg(QStringLiteral("%1.%2.00").arg(QChar(knr < 200000 ? u'B' : u'E')).arg((knr % 100000) / 100, 3, 10, QLatin1Char('0')))
                     .arg(knr == 200200 ? 19 : 0));
        // Numbers start at a hundred times the house, 96101 to 96104 for house 961, so the runs of
        // several houses in one test do not collide.
        int nr = onr * 100;
        // Only the residents get cost lines. The shares of Grundsteuer are 250.01 each, together
        // 500.02 against a total of 500, so the control list has a difference of 0.02 to show;
        // Wasser comes out even with 2 x 150 = 300. The arg call with two strings fills %4 and %5
        // in one go.
        for (const char* pos : {"Grundsteuer", "Wasser"})
            for (const int knr : {100100, 100200})
                exec(QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KNR, KNAME, KANRS, KBEW, KBBEZ, KBNRS, KBRUTTOGESAMT, "
                                    "KBRUTTOANTEIL) VALUES (%1, %2, %3, '%4', '%5', 'J', 'Mieter', '%3', %6, %7)")
                         .arg(++nr)
                         .arg(onr)
                         .arg(knr)
                         .arg(QString::fromLatin1(pos), pos[0] == 'G' ? QStringLiteral("4010") : QStringLiteral("4020"))
                         .arg(pos[0] == 'G' ? 500 : 300)
                         .arg(pos[0] == 'G' ? 250.01 : 150));
        mainConn().commitRetaining();
    }

    Aufrufe aufrufe;
    std::vector<abrechnung::Lauf> laeufe;
    std::vector<Druck> drucke;
    QStringList aufgerufen;
    QStringList positionen;
    // The answer of the position choice: a name stands for that position alone, an empty string
    // for all of them, and no value for a choice that was cancelled.
    std::optional<QString> wahl = QString();
    std::function<void()> onBericht;
};

// One dialog stays open through the whole test, so the chosen row, the radio buttons and the lists
// carry over from block to block. The reports count up accordingly: 0 is the balance list, 1 and 2
// the allocation control list, 3 and 4 the VAT statement.
TEST_F(WizardTest, ControlListsOfAMixedHouse)
{
    hausMitLauf(961, 2);
    TKontrollDlg dlg(aufrufe);
    QList<QList<int>> listen;
    // These two hooks belong to the dialog itself and not to the Aufrufe, so they are set here and
    // record into local lists.
    dlg.ListenDialog = [&](int g, int l, int h) { listen << QList<int>{g, l, h}; };
    QList<int> gedruckt;
    dlg.GuthabenDrucken = [&](int onr) { gedruckt << onr; };
    dlg.show();
    ASSERT_EQ(dlg.ListBox1->count(), 8);
    EXPECT_TRUE(dlg.AusdruckPanel->isVisible());
    EXPECT_TRUE(dlg.BeideRadio->isVisible()) << "the balance list is preselected";

    // The balance list for residents and owners: IART 2, both sides.
    dlg.BeideRadio->setChecked(true);
    dlg.OKBtnClick();
    ASSERT_EQ(drucke.size(), 1u);
    EXPECT_EQ(drucke[0].typ, QStringLiteral("TAbrSaldenListe"));
    EXPECT_EQ(drucke[0].zeilen, 4);
    EXPECT_EQ(drucke[0].kopf.haus, QStringLiteral("961 Haus Hauptstraße 1"));

    // Clicking the PxT list hides the combined choice and falls back to the residents.
    dlg.ListBox1->setCurrentRow(5);
    // Choosing a row from code is no click, so the handler that adapts the panel and the radio
    // buttons has to be called by hand.
    dlg.ListBox1Click();
    EXPECT_FALSE(dlg.BeideRadio->isVisible());
    EXPECT_TRUE(dlg.BewohnerRadio->isChecked());
    dlg.OKBtnClick();
    // The next two rows are chosen without calling the click handler, so this choice of the owners
    // holds for both.
    dlg.EigentuemerRadio->setChecked(true);
    dlg.ListBox1->setCurrentRow(6);
    dlg.OKBtnClick();
    dlg.ListBox1->setCurrentRow(2);
    dlg.OKBtnClick();
    // The entries come from rows 5, 6 and 2. The first number is 1 with the residents' radio
    // button and 2 with the owners'; the second is not the row, since rows 5 and 6 both give 6 and
    // row 2 gives 8; the last is the house.
    EXPECT_EQ(listen, (QList<QList<int>>{{1, 6, 961}, {2, 6, 961}, {2, 8, 961}}));

    // The journal asks first.
    messages->answer(mrNo);
    dlg.ListBox1->setCurrentRow(1);
    dlg.OKBtnClick();
    messages->answer(mrYes);
    dlg.OKBtnClick();
    EXPECT_EQ(listen.last(), (QList<int>{3, 3, 961}));
    // Three entries were there before the journal, and two clicks added only one, so the answer No
    // opened nothing.
    EXPECT_EQ(listen.size(), 4);

    // Credits print at once.
    dlg.ListBox1->setCurrentRow(3);
    dlg.ListBox1Click();
    EXPECT_FALSE(dlg.AusdruckPanel->isVisible());
    dlg.OKBtnClick();
    EXPECT_EQ(gedruckt, QList<int>{961});
    EXPECT_EQ(dlg.Vorauswahl, 3) << "kept for the next opening";

    // The allocation control list of one position: its rows only, both totals over it.
    wahl = QStringLiteral("Wasser");
    dlg.ListBox1->setCurrentRow(4);
    dlg.OKBtnClick();
    // The run has four cost lines, two for each position, but the choice offers each name once.
    EXPECT_EQ(positionen, (QStringList{QStringLiteral("Grundsteuer"), QStringLiteral("Wasser")}));
    ASSERT_EQ(drucke.size(), 2u);
    EXPECT_EQ(drucke[1].typ, QStringLiteral("TUmlKontroll1"));
    EXPECT_EQ(drucke[1].zeilen, 2);
    // The first total is the position's whole amount, the second the difference of the shares from
    // it: 150 + 150 - 300 = 0.
    EXPECT_EQ(drucke[1].kopf.erg[0], QStringLiteral("300,00 €"));
    EXPECT_EQ(drucke[1].kopf.erg[1], QStringLiteral("0,00 €"));
    wahl = QString();
    dlg.OKBtnClick();
    EXPECT_EQ(drucke[2].typ, QStringLiteral("TUmlKontroll"));
    EXPECT_EQ(drucke[2].zeilen, 4);
    // Over both positions the amounts are 500 + 300 = 800 and the shares 500.02 + 300 = 800.02,
    // which leaves the 0.02.
    EXPECT_EQ(drucke[2].kopf.erg[0], QStringLiteral("800,00 €"));
    EXPECT_EQ(drucke[2].kopf.erg[1], QStringLiteral("0,02 €"));

    // The VAT statement of one commercial owner and of all, with the rates and cost lines beside.
    int konto = 200200;
    // The account is captured by reference, so changing konto between the clicks changes the
    // answer. -1 stands for all commercial owners, as in TEigUstAuswDlg::Konto.
    dlg.EigentuemerWaehlen = [&](int) { return std::optional<int>(konto); };
    // The cost lines and rates have to be looked up from inside the report call, because the check
    // after the prints expects AbrDetailIBQuery to be gone again. The hook runs for both VAT
    // prints, and the four rows are all cost lines of the run.
    onBericht = [this] {
        EXPECT_TRUE(reports::dataModuleDatasets().find(QStringLiteral("AbrDetailIBQuery")));
        EXPECT_EQ(reports::dataModuleDatasets().find(QStringLiteral("AbrDetailIBQuery"))->rowCount(), 4);
        EXPECT_TRUE(reports::dataModuleDatasets().find(QStringLiteral("UstSaetzeIBQuery")));
    };
    dlg.ListBox1->setCurrentRow(7);
    dlg.OKBtnClick();
    konto = -1;
    dlg.OKBtnClick();
    ASSERT_EQ(drucke.size(), 5u);
    EXPECT_EQ(drucke[3].typ, QStringLiteral("TEigUstAusw"));
    EXPECT_EQ(drucke[3].werte.size(), 1);
    EXPECT_EQ(drucke[4].zeilen, 1) << "all commercial owners: the one with VAT";
    EXPECT_FALSE(reports::dataModuleDatasets().find(QStringLiteral("AbrDetailIBQuery")));
    // The two messages are the journal's question, put once for No and once for Yes; no other step
    // may have reported anything.
    EXPECT_TRUE(messages->messages().size() == 2) << messages->texts().join(u'\n').toStdString();
    dlg.hide();
}

TEST_F(WizardTest, ControlListsWithoutARunAndByHouseKind)
{
    hausMitLauf(962, 0, false);
    TKontrollDlg dlg(aufrufe);
    dlg.show();
    EXPECT_EQ(dlg.ListBox1->count(), 7);
    EXPECT_FALSE(dlg.AusdruckPanel->isVisible());
    dlg.OKBtnClick();
    dlg.ListBox1->setCurrentRow(4);
    dlg.OKBtnClick();
    dlg.ListBox1->clearSelection();
    // Clearing the selection of a QListWidget leaves its current item in place, so both calls are
    // needed to get to the state with no list chosen.
    dlg.ListBox1->setCurrentItem(nullptr);
    dlg.OKBtnClick();
    EXPECT_TRUE(drucke.empty());
    // One message for each of the three clicks, in their order: the preselected balance list, the
    // allocation control list, and no list.
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Ausdruck nicht möglich. Führen Sie bitte zuerst eine Abrechnung durch."),
                           QStringLiteral("Die Umlagekontroll-Liste ist leer. Führen Sie bitte zuerst eine Nebenkosten- oder "
                                          "WEG-Abrechnung durch."),
                           QStringLiteral("Keine Liste ausgewählt. Bitte gewünschte Liste anklicken.")}));
    dlg.hide();

    // An owners' association prints its owners (IART 1) without the panel.
    hausMitLauf(963, 1);
    // The same dialog is shown again for the new house, after the block above left it without a
    // current row. The preselection of 0 brings back the balance list, which then holds only the
    // two owners.
    dlg.Vorauswahl = 0;
    dlg.show();
    EXPECT_FALSE(dlg.AusdruckPanel->isVisible());
    dlg.OKBtnClick();
    ASSERT_EQ(drucke.size(), 1u);
    EXPECT_EQ(drucke[0].werte, (QStringList{QStringLiteral("200100"), QStringLiteral("200200")}));
    dlg.hide();
}

TEST_F(WizardTest, VatOwnerChoice)
{
    hausMitLauf(964, 1);
    TEigUstAuswDlg dlg(964);
    // The run has two owners, but only 200200 carries a VAT rate.
    EXPECT_EQ(dlg.ComboBox1->count(), 1);
    EXPECT_EQ(dlg.AnzahlLabel->text(), QStringLiteral("1 Eigentümer"));
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Konto(), 200200);
    dlg.AlleRadio->setChecked(true);
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.Konto(), -1);

    TEigUstAuswDlg leer(965);
    // The result is set beforehand so that the check after the click can tell whether OK accepted
    // the dialog. No run is written for house 965, so it must not.
    leer.setResult(QDialog::Rejected);
    leer.OKBtnClick();
    EXPECT_EQ(leer.result(), QDialog::Rejected) << "stays open";
    EXPECT_TRUE(messages->saw(QStringLiteral("Es wurde noch keine Abrechnung für gewerbliche Eigentümer durchgeführt.")));
    EXPECT_TRUE(textsFitSmallest(&dlg, QStringLiteral("eig_ust_ausw_dlg"), true));
}

TEST_F(WizardTest, ResidentsWizardSteps)
{
    hausMitLauf(966, 0);
    Vars->AbrModus = 1;
    TAbrStepDlg dlg(aufrufe);
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.ZeitLabel->text(), QStringLiteral("01.07.2010 bis 30.06.2011"));
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("abr_step_dlg")));
    // Seven clicks with seven effects: one run, two reports and four recorded calls. A step that
    // did nothing or acted twice would upset one of the three lists.
    for (const char* name : {"NKAbrButton", "PlanButton", "GesWiplButton", "EinzWPButton", "Button1", "Button2", "Button3"})
        dlg.schritt(QString::fromLatin1(name))->click();
    ASSERT_EQ(laeufe.size(), 1u);
    EXPECT_EQ(laeufe[0].ueberschrift, QStringLiteral("Nebenkostenabrechnung 01.07.2010 bis 30.06.2011"));
    EXPECT_EQ(laeufe[0].abrModus, 1);
    ASSERT_EQ(drucke.size(), 2u);
    EXPECT_EQ(drucke[0].typ, QStringLiteral("TMIETSammelListe"));
    EXPECT_EQ(drucke[0].zeilen, 2) << "the residents' rows";
    EXPECT_EQ(drucke[0].kopf.zeitraum, QStringLiteral("Buchungszeitraum von 01.07.2010 bis 30.06.2011"));
    EXPECT_EQ(drucke[1].typ, QStringLiteral("TUmlKontroll"));
    EXPECT_TRUE(drucke[1].kopf.erg[0].isEmpty()) << "the wizard prints no totals";
    EXPECT_EQ(aufgerufen, (QStringList{QStringLiteral("Kontroll 3"), QStringLiteral("GN"), QStringLiteral("Geld 1"),
                                       QStringLiteral("WJ 966 0 2010-07-01")}));

    // Without a house; an empty control list; a step whose window is missing.
    Vars->AnzObjekte = 0;
    // With the house count at 0 this step must stop at the message; aufgerufen has been compared
    // already, so only the message texts are looked at.
    dlg.schritt(QStringLiteral("Button2"))->click();
    // The count is still 0 here, yet the allocation control list is expected to report its missing
    // cost lines and not the missing house.
    exec(QStringLiteral("DELETE FROM NKDETAIL WHERE ONR = 966"));
    dlg.schritt(QStringLiteral("GesWiplButton"))->click();
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Noch kein Haus angelegt.\nLegen Sie zuerst ein neues Haus unter "
                                                             "Register Verwaltung -> Gruppe Haus -> Schalter Neu an."),
                                              QStringLiteral("Die Umlagekontroll-Liste ist leer.\nFühren Sie bitte zuerst eine "
                                                             "Nebenkosten- oder WEG-Abrechnung durch.")}));
    // None of the functions is set in this one, and a step without its function has to be disabled
    // after Vorbereiten, with a tool tip that says so.
    Aufrufe ohne;
    TAbrStepDlg leer(ohne);
    leer.Vorbereiten();
    EXPECT_FALSE(leer.schritt(QStringLiteral("Button1"))->isEnabled());
    EXPECT_EQ(leer.schritt(QStringLiteral("Button1"))->toolTip(), QStringLiteral("Noch nicht verfügbar"));
}

TEST_F(WizardTest, OwnersWizardStepsByModeAndHouseKind)
{
    struct Case
    {
        int onr, art, modus, iart;
    };
    // House kind and mode together decide the list: mode 3 gives 3 for the mixed house but 1 for
    // the association, and the mixed house in mode 2 gives 2. Only the first case therefore has
    // four rows, the other two have two.
    for (const Case c : {Case{967, 2, 3, 3}, Case{968, 1, 3, 1}, Case{969, 2, 2, 2}}) {
        SCOPED_TRACE(c.onr);
        hausMitLauf(c.onr, c.art);
        drucke.clear();
        Vars->AbrModus = c.modus;
        TWEGStepDlg dlg(aufrufe);
        int iart = -1;
        onBericht = [&] {
            if (drucke.back().typ == u"TWEGSammelListe")
                iart = c.iart;
        };
        dlg.schritt(QStringLiteral("WEGSammelListButton"))->click();
        EXPECT_EQ(drucke.back().typ, QStringLiteral("TWEGSammelListe"));
        // IART 1 and 2 list the owners, 3 also the residents.
        EXPECT_EQ(drucke.back().zeilen, c.iart == 3 ? 4 : 2);
        EXPECT_EQ(iart, c.iart);
    }
    // The hook holds references to variables of the loop body, which are gone now; a report from
    // the clicks below would otherwise write through them.
    onBericht = nullptr;
    Vars->AbrModus = 3;
    TWEGStepDlg dlg(aufrufe);
    int hd = 0;
    dlg.HaushaltsnaheDienstleistungen = [&] { ++hd; };
    // The ampersand marks a shortcut key in a caption. It must be missing from the label as well
    // as from the heading of the run.
    dlg.SetUeberschrift(QStringLiteral("&WEG-Abrechnung"));
    EXPECT_EQ(dlg.WEGAbrLabel->text(), QStringLiteral("WEG-Abrechnung (Einzelabrechnung für Eigentümer)"));
    aufgerufen.clear();
    drucke.clear();
    // House 969, the last of the loop, is still selected. The eight clicks have to give one run,
    // one report, five recorded calls and one call counted in hd.
    for (const char* name : {"WEGAbrButton", "RLButton", "GeldButton", "KontrollListButton", "GNButton", "Button1", "cxButton1",
                             "cxButtonRLVermoegen"})
        dlg.schritt(QString::fromLatin1(name))->click();
    ASSERT_EQ(laeufe.size(), 1u);
    EXPECT_EQ(laeufe[0].ueberschrift, QStringLiteral("WEG-Abrechnung 01.07.2010 bis 30.06.2011"));
    EXPECT_EQ(laeufe[0].abrModus, 3);
    EXPECT_EQ(dlg.BKBisPlusEins, QDate(2011, 7, 1)) << "the day after the period";
    ASSERT_EQ(drucke.size(), 1u);
    EXPECT_EQ(drucke[0].typ, QStringLiteral("TEntwicklungGeld"));
    EXPECT_EQ(drucke[0].kopf.zeitraum, QStringLiteral("Jahresabrechnung 01.07.2010 - 30.06.2011 (Entwicklung Bankkonten)"));
    EXPECT_EQ(aufgerufen, (QStringList{QStringLiteral("RL"), QStringLiteral("Kontroll -1"), QStringLiteral("GN"),
                                       QStringLiteral("Speichern"), QStringLiteral("Abstimmung")}));
    EXPECT_EQ(hd, 1);
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("weg_step_dlg")));
}

TEST_F(WizardTest, ControlListsWindowPicture)
{
    hausMitLauf(970, 2);
    TKontrollDlg dlg(aufrufe);
    dlg.resize(1024, 768);
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("kontroll_dlg")));
}


// The control lists' prints as a user meets them, through the program's report print: the
// allocation control list with its choice "Umlagepositionen in der Umlagekontroll-Liste" (all, or
// only the chosen position) and the VAT statement of the commercial owners with its owner choice,
// each through the report selection and the print dialog's PDF file.
TEST_F(WizardTest, ControlListsPrintThroughTheirChoicesAndThePrintDialog)
{
    // Vars is global and outlives the test, so the value is kept and put back at the end.
    const int land = Vars->Land;
    Vars->Land = 1;
    hausMitLauf(960, 2);
    // 200200 is the owner with VAT, so this name has to appear in the VAT print.
    exec(QStringLiteral("UPDATE NKMASTER SET NAME = 'Kaiser Gewerbe GmbH' WHERE ONR = 960 AND KNR = 200200"));
    mainConn().commitRetaining();
    std::unique_ptr<TKontrollDlg> dlg(ConnectAbrechnungsListen(aufrufe, nullptr));
    // Replaces the recording answer of the fixture by the real form, and translates its result:
    // cancelled gives no value, all positions an empty string. It is set after the dialog is made
    // because the form takes the dialog as its parent.
    aufrufe.UmlageKontrollWahl = [&](const QStringList& positionen) -> std::optional<QString> {
        bool alle = false;
        QString position;
        if (!TUmKonWasForm::Execute(positionen, alle, position, dlg.get()))
            return std::nullopt;
        return alle ? QString() : position;
    };
    DruckBefehl druck({QStringLiteral("TUmlKontroll"), QStringLiteral("TUmlKontroll1"), QStringLiteral("TEigUstAusw"),
                       QStringLiteral("TAbrSaldenListe")});
    dlg->show();
    // The name serves as trace text and as name of the PDF file, liste is the exact text in the
    // list box, and wahl prepares the answers to the windows that open before the print.
    const struct
    {
        const char* name;
        const char* liste;
        std::function<void(ModalDriver&)> wahl;
        QStringList erwartet, nicht;
    } faelle[] = {
        {"Alle Umlagepositionen", "Umlagekontroll-Liste drucken",
         [](ModalDriver& f) {
             f.then<TUmKonWasForm>([](TUmKonWasForm& w) {
                 w.AlleRadio->setChecked(true);
                 w.WeiterBtn->click();
             });
         },
         {"Umlagekontroll-Liste", "Grundsteuer", "Wasser", "250,01", "960 Haus Hauptstraße 1"}, {}},
        {"Nur die ausgewählte", "Umlagekontroll-Liste drucken",
         [](ModalDriver& f) {
             f.then<TUmKonWasForm>([](TUmKonWasForm& w) {
                 w.NurRadio->setChecked(true);
                 // The print must then show the share of 150,00 and must not contain Grundsteuer,
                 // which the list of all positions would bring along.
                 w.PositionCombo->setCurrentText(QStringLiteral("Wasser"));
                 w.WeiterBtn->click();
             });
         },
         {"Umlagekontroll-Liste einer Umlageposition", "Wasser", "150,00"}, {"Grundsteuer"}},
        {"Ust.-Ausweis", "Detaillierter Ust.-Ausweis für gewerbliche Eigentümer",
         [](ModalDriver& f) { f.then<TEigUstAuswDlg>([](TEigUstAuswDlg& w) { w.OKBtn->click(); }); },
         {"Detaillierter Ust.-Ausweis für gewerbliche Eigentümer", "Kaiser Gewerbe GmbH", "E.002.00"}, {}},
        {"Saldenliste", "Abrechnungs-Saldenliste drucken", [](ModalDriver&) {}, {"B.001.00", "B.002.00", "10,00"}, {}},
    };
    // Qt replaces the X's by a unique ending and removes the folder with its PDF files when the
    // object goes.
    QTemporaryDir ordner(workDir() + QStringLiteral("/kontrolldruckXXXXXX"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QList<QListWidgetItem*> items = dlg->ListBox1->findItems(QString::fromUtf8(f.liste), Qt::MatchExactly);
        // The entry is looked up by its text and not by its row, so a renamed or doubled entry
        // stops the test here, before front() is called on an empty list.
        ASSERT_EQ(items.size(), 1);
        dlg->ListBox1->setCurrentItem(items.front());
        ModalDriver fahrer;
        // The answers have to be in place before the click, because the click does not return
        // while a modal window is open.
        f.wahl(fahrer);
        const Druckergebnis e = druck.drucke(fahrer, [&] { dlg->OKBtn->click(); },
                                             ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : f.erwartet)
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString() << messages->texts().join(u'|').toStdString();
        for (const QString& t : f.nicht)
            EXPECT_FALSE(e.text.contains(t)) << t.toStdString();
    }
    dlg->hide();
    Vars->Land = land;
}

// The lists of the residents' and of the owners' wizard as a user meets them ("2. … als Sammelliste",
// and the owners' "4. Veränderung des WEG-Geldbestandes"): the report selection's "Drucken" and the
// print dialog's PDF file carry the run's rows.
TEST_F(WizardTest, TheWizardsSummaryListsPrintThroughTheReportSelectionAndThePrintDialog)
{
    std::unique_ptr<TKontrollDlg> kontrolle(ConnectAbrechnungsListen(aufrufe, nullptr));
    DruckBefehl druck({QStringLiteral("TMIETSammelListe"), QStringLiteral("TWEGSammelListe"), QStringLiteral("TEntwicklungGeld")});
    QTemporaryDir ordner(workDir() + QStringLiteral("/assistentdruckXXXXXX"));
    const struct
    {
        // The flag eigentuemer picks the wizard, and knopf names the step that is looked up with
        // schritt.
        const char* name;
        int onr, art, modus;
        bool eigentuemer;
        const char* knopf;
        QStringList erwartet;
    } faelle[] = {
        {"Bewohner", 971, 0, 1, false, "PlanButton", {"B.001.00", "B.002.00", "971 Haus Hauptstraße 1"}},
        {"Eigentümer", 972, 2, 3, true, "WEGSammelListButton", {"E.001.00", "E.002.00", "972 Haus Hauptstraße 1"}},
        {"Geldbestand", 973, 2, 3, true, "GeldButton",
         {"Jahresabrechnung 01.07.2010 - 30.06.2011 (Entwicklung Bankkonten)", "Girokonto WEG", "1.234,50"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitLauf(f.onr, f.art);
        if (f.onr == 973) {
            // The association's bank account with a payment received in the period.
            exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KNRSTR, KBEZ, KKLASSE) VALUES (973, 1200, '1200', 'Girokonto WEG', 20)"));
            // The payment of 1 September 2010 lies within the period from 1 July 2010 to 30 June
            // 2011, so its amount has to appear in the print, written the German way as 1.234,50.
            exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, DATUM, WDATUM, BETRAG, MWST) VALUES "
                                "(GEN_ID(BUCHUNG_BNR_GEN, 1), 973, 1200, 973, 200100, '2010-09-01', '2010-09-01', 1234.50, 0)"));
            // hausMitLauf has committed before these rows were added, so they need a commit of
            // their own.
            mainConn().commitRetaining();
        }
        Vars->AbrModus = f.modus;
        std::unique_ptr<QDialog> dlg;
        QAbstractButton* knopf = nullptr;
        if (f.eigentuemer) {
            // The step is looked up through the wizard's own type, since QDialog has no schritt;
            // dlg owns the window from the next line on.
            auto* w = new TWEGStepDlg(aufrufe);
            dlg.reset(w);
            knopf = w->schritt(QString::fromLatin1(f.knopf));
        } else {
            auto* w = new TAbrStepDlg(aufrufe);
            // Only the residents' wizard gets this call; the owners' wizard is used as its
            // constructor leaves it.
            w->Vorbereiten();
            dlg.reset(w);
            knopf = w->schritt(QString::fromLatin1(f.knopf));
        }
        ASSERT_NE(knopf, nullptr);
        dlg->show();
        ModalDriver fahrer;
        // Unlike in the control lists test, no answers are queued beforehand: these steps have no
        // choice of their own before the report selection.
        const Druckergebnis e = druck.drucke(fahrer, [&] { knopf->click(); },
                                             ordner.filePath(QString::fromUtf8(f.name) + QStringLiteral(".pdf")));
        EXPECT_EQ(e.offen, 0);
        EXPECT_TRUE(e.unerwartet.isEmpty()) << e.unerwartet.join(u',').toStdString();
        for (const QString& t : f.erwartet)
            EXPECT_TRUE(e.text.contains(t)) << t.toStdString() << "\n" << e.text.toStdString() << messages->texts().join(u'|').toStdString();
        dlg->hide();
    }
}

} // namespace
} // namespace kovaro::test
