// The increase dialog, the list of gross payments and the VAT changeover wizard, driven headless,
// and the printed increase lists.

#include "erhoehung_fixture.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/ui/my_grid.h"
#include "payments/ui/erhoehung_rundschreiben.h"
#include "payments/ui/miet_erh_dlg.h"
#include "payments/ui/ust_erh_dlg.h"
#include "payments/ui/ustneu_step_dlg.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Drives the increase dialog, the gross list and the changeover wizard without a user. A test sets
// values on the widgets, fires the buttons or their handlers, and then reads the outcome back from
// three places: the texts recorded by messages, the grid rows through zeilen(), and the resident
// rows through person(). An answer to a question has to be queued in messages before the click
// that raises it. Today's date comes from each dialog's Heute hook, so no result depends on the
// day the tests run. INI sections and the circular-letter hook outlive a single dialog, so they
// are reset around every test.
class ErhoehungDlgTest : public ErhoehungTest
{
protected:
    void SetUp() override
    {
        ErhoehungTest::SetUp();
        IniFile ini = kovaIni();
        // The dialogs keep their settings in the INI file. Left in place, the mode stored by one
        // test would become the starting mode of the next, and the defaults checked below would
        // depend on the order of the tests.
        for (const char* s : {"MEH", "GELDANP", "UstNeu", "INTHK"})
            ini.EraseSection(QString::fromLatin1(s));
        // The function returns a reference to a program-wide hook. While it is empty, the letter
        // button of the increase dialog stays disabled.
        ErhoehungsRundschreiben() = nullptr;
    }
    void TearDown() override
    {
        // A test may have stored a lambda that refers to its own local list. It has to be gone
        // before anything else can call it.
        ErhoehungsRundschreiben() = nullptr;
        ErhoehungTest::TearDown();
    }
    // Turns the grid into one string per data row. Row 0 and column 0 are skipped, and rowCount()
    // does not count row 0, so the loop runs up to and including it. An empty last cell still
    // leaves its bar: a resident without an earlier increase reads "001|1|EG
    // links|Mustermann|Max|480,00|".
    static QStringList zeilen(const TMyGrid& g)
    {
        QStringList out;
        for (int r = 1; r <= g.rowCount(); ++r) {
            QStringList z;
            for (int c = 1; c < g.ColCount(); ++c)
                z << g.Cells(c, r);
            out << z.join(u'|');
        }
        return out;
    }
    // Builds a prepared increase dialog. Heute has to be replaced before Vorbereiten(), because
    // the date field is expected to hold 15.03.2024 straight afterwards. Values in Vars and the
    // letter hook that the dialog should take up must also be set before this call.
    std::unique_ptr<TMietErhDlg> dialog()
    {
        auto d = std::make_unique<TMietErhDlg>();
        d->Heute = [] { return QDate(2024, 3, 15); };
        d->Vorbereiten();
        return d;
    }
};

TEST_F(ErhoehungDlgTest, OpensOnTheCurrentHouseWithItsResidents)
{
    auto d = dialog();
    EXPECT_EQ(d->HausCBox->currentText(), QStringLiteral("001 Haus 1, Hauptstraße 1"));
    EXPECT_TRUE(d->BewRButton->isChecked());
    EXPECT_FALSE(d->EigRButton->isEnabled()) << "a rental house has no owners' side";
    EXPECT_EQ(d->PosCBox->count(), 3);
    EXPECT_FALSE(d->StaffelLabel->isHidden());
    EXPECT_EQ(d->StatusBar->currentMessage(), QStringLiteral("Erhöhung Miete"));
    // Graf in unit 3 is absent: his rent is graduated, and position 1 leaves such residents out.
    // The date at the end of Schmidt's row is the ZDATUM1 set by the fixture.
    EXPECT_EQ(zeilen(*d->Grid), (QStringList{"001|1|EG links|Mustermann|Max|480,00|", "001|2|EG rechts|Schmidt|Eva|400,00|01.01.2023"}));
    EXPECT_EQ(d->ComboBox1->currentIndex(), 2) << "mode 2 by default";
    EXPECT_EQ(d->ComboBox1->itemText(0), QStringLiteral("Neuer Betrag = Alte Miete ± € pro Schlüssel"));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Beispiel: Alter Betrag wird um 10 Prozent erhöht"));
    EXPECT_EQ(d->RundCBox[0]->currentText(), QStringLiteral("Ganze €"));
    EXPECT_EQ(d->SchlCBox[0]->itemText(0), QStringLiteral(" 1 - Wohnfläche (m²)"));
    EXPECT_EQ(d->DatumEdit->text(), QStringLiteral("15.03.2024"));
    EXPECT_FALSE(d->BitBtn2->isEnabled());
    EXPECT_EQ(d->BitBtn2->toolTip(), QStringLiteral("Noch nicht verfügbar"));
    EXPECT_TRUE(textsFitSmallest(d.get(), QStringLiteral("miet_erh_dlg"), true));

    // The second position lists the graduated rent too.
    d->PosCBox->setCurrentIndex(1);
    // Graf joins the two others here, so the exclusion of graduated rents depends on the chosen
    // position and not on the resident alone.
    EXPECT_EQ(d->Grid->rowCount(), 3);
    EXPECT_TRUE(d->StaffelLabel->isHidden());
    EXPECT_EQ(d->StatusBar->currentMessage(), QStringLiteral("Erhöhung Betriebskosten"));

    // The mode shows its own panel, example and summary.
    d->ComboBox1->setCurrentIndex(0);
    // The value fields are indexed by mode: entry 0 of ComboBox1 reads WertEdit[0], the default
    // percent mode reads WertEdit[2]. Setting the wrong field would leave the run without a value.
    d->WertEdit[0]->setText(QStringLiteral("0,25"));
    EXPECT_EQ(d->ArtLabel->text(), QStringLiteral("Erhöhung um: Alter Betrag ± 0,25 €  pro Wohnfläche (m²)"));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Beispiel: Alter Betrag + 0,25 € pro m² Wohnfläche"));
}

// Walks through the checks in the order the run makes them: marked units, value, period, date,
// then the warning. Each refusal is provoked with the earlier conditions already met, and the
// messages are cleared in between, so that a comparison with the full list also shows that no
// second message came up.
TEST_F(ErhoehungDlgTest, TheRunChecksItsInputsAsksAndRaises)
{
    auto d = dialog();
    d->BitBtn1Click();
    EXPECT_TRUE(messages->saw(QStringLiteral("Es sind keine Wohnungen ausgewählt.")));

    // Marks the rows on display. That makes two and not three, since Graf's graduated rent is not
    // in the list for this position.
    d->AlleBtn->click();
    EXPECT_EQ(d->AnzahlLabel->text(), QStringLiteral("2 ausgewählt."));
    messages->clear();
    d->BitBtn1Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Geben Sie bitte eine Prozent-Zahl ungleich 0 ein.")});

    // An end before the start and an invalid date are refused before anything is written.
    d->WertEdit[2]->setText(QStringLiteral("10"));
    d->RueckCheckBox->setChecked(true);
    // The start is set to the third month entry and the end to the first, which puts the end
    // before the start.
    d->VonMonatCBox->setCurrentIndex(2);
    d->BisMonatCBox->setCurrentIndex(0);
    messages->clear();
    d->BitBtn1Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Endzeitraum kleiner als Anfangszeitraum. Bitte berichtigen.")});
    // The period check comes before the date check and would otherwise answer first again.
    d->RueckCheckBox->setChecked(false);
    d->DatumEdit->setText(QStringLiteral("31.02.2024"));
    messages->clear();
    d->BitBtn1Click();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Geben Sie bitte ein gültiges Datum ein.")});
    // After four refusals the amount and the print flag are still those of the fixture.
    EXPECT_EQ(person(1, 100100, "Z1 DRUCKWAS"), QStringLiteral("480.00 1"));

    // No to the warning leaves everything; Yes raises mode 0 by 0.25 per m².
    d->DatumEdit->setText(QStringLiteral("01.04.2024"));
    d->ComboBox1->setCurrentIndex(0);
    d->WertEdit[0]->setText(QStringLiteral("0,25"));
    messages->clear();
    messages->answer(mrNo);
    d->BitBtn1Click();
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Wichtiger Hinweis:")));
    // The old rent shows that the question is asked before the first write, not after it.
    EXPECT_EQ(person(1, 100100, "Z1"), QStringLiteral("480.00"));
    messages->clear();
    messages->answer(mrYes);
    d->BitBtn1Click();
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Position Miete wurde erhöht/angepasst.")));
    // Mustermann has 72 m², so 72 x 0.25 = 18.00 is added to 480.00. The old amount moves to ZA1
    // and the start date to ZDATUM1. Schmidt's 60 m² give 15.00 and thus 415.00 below.
    EXPECT_EQ(person(1, 100100, "Z1 ZA1 ZDATUM1 DRUCKWAS"), QStringLiteral("498.00 480.00 2024-04-01 1"));
    EXPECT_EQ(person(1, 100200, "Z1"), QStringLiteral("415.00"));
    // The fixture sets DRUCKWAS to 1 for all three residents. The run takes it from Graf, who was
    // not raised, so the flag afterwards tells who belongs on the printed list.
    EXPECT_EQ(person(1, 100300, "DRUCKWAS"), QStringLiteral("0"));
    EXPECT_EQ(d->Grid->Cells(6, 1), QStringLiteral("498,00"));
    EXPECT_EQ(d->Markiert(), 0) << "the list is read again without marks";

    // The settings are kept for the next opening.
    d->accept();
    // SetUp erased the section, and the fallback of -1 would reveal a key that was not written.
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("MEH"), QStringLiteral("ERH-ART"), -1), 0);
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("MEH"), QStringLiteral("Runden"), -1), 2);
}

TEST_F(ErhoehungDlgTest, PrintsWithTheIncreaseHeaderAndHandsTheLetterOn)
{
    QList<RundschreibenAuftrag> briefe;
    // Has to be set before the dialog is built, because the letter button is expected to be
    // enabled as soon as the dialog is ready.
    ErhoehungsRundschreiben() = [&](const RundschreibenAuftrag& a) { briefe << a; };
    Vars->AktEinheit = 2;
    auto d = dialog();
    ASSERT_TRUE(d->BitBtn2->isEnabled());
    EXPECT_EQ(d->BitBtn2->toolTip(), QStringLiteral("per Rundschreiben über die Erhöhungen informieren"));
    d->WertEdit[2]->setText(QStringLiteral("10"));

    QString typ;
    reports::BerichtKopf kopf;
    // Stands in for the real output and keeps what the dialog would hand to the report: the name
    // of the report and its header lines.
    d->Drucken = [&](const QString& t, const reports::BerichtKopf& k) {
        typ = t;
        kopf = k;
    };
    d->PrintBtn->click();
    EXPECT_EQ(typ, QStringLiteral("TMietErhDlg"));
    EXPECT_EQ(kopf.titel, QStringLiteral("Erhöhungen"));
    EXPECT_EQ(kopf.haus, QStringLiteral("Haus: 001 Haus 1, Hauptstraße 1    Position: Miete"));
    EXPECT_EQ(kopf.erg[0], QStringLiteral("Art der Erhöhung: Neuer Betrag = Alter Betrag ± Prozent"));
    EXPECT_EQ(kopf.erg[1], QStringLiteral("Erhöhung um: 10 %"));
    EXPECT_EQ(kopf.erg[2], QStringLiteral("1"));

    // No row is marked in this test. The letter goes to the resident of the current row, here
    // Schmidt in unit 2.
    d->Grid->SetRow(2);
    d->BitBtn2->click();
    ASSERT_EQ(briefe.size(), 1);
    EXPECT_EQ(briefe[0].empfaengerGruppe, 1);
    EXPECT_EQ(briefe[0].onr, 1);
    EXPECT_EQ(briefe[0].enr, 2);
    EXPECT_EQ(briefe[0].knr, 100200);
}

// Raises amounts through the core class, without the dialog, and prints both lists from their
// shipped layouts. Residents get a fixed 18.00 from 1 April (480 to 498, 400 to 418). Then the
// house is switched to owners and Berger gets 25.00 from 1 May (250 to 275). The two dates and
// amounts differ so that a mix-up of the lists would show in the text.
TEST_F(ErhoehungDlgTest, BothLayoutsPrintOldAmountNewAmountAndDate)
{
    MietErhoehung kern(mainConn(), dm2(), *U1_DM);
    ErhoehungsAuftrag a;
    a.onr = 1;
    a.position = 1;
    a.modus = 3;
    a.wert = 18;
    a.gueltigAb = QDate(2024, 4, 1);
    a.einheiten = {1, 2};
    ASSERT_TRUE(kern.Erhoehen(a));
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    owner(1, 200100, 11, "Berger", "Z1 = 250");
    mainConn().commitRetaining();
    a.eigentuemer = true;
    // The order object is used again: position 1 and the fixed-amount mode 3 carry over, and the
    // fields that differ are set anew.
    a.wert = 25;
    a.gueltigAb = QDate(2024, 5, 1);
    a.einheiten = {1};
    ASSERT_TRUE(kern.Erhoehen(a));

    QTemporaryDir dir;
    for (bool eig : {false, true}) {
        QueryDataset liste(mainConn(), MietErhoehung::DruckSql(eig, 1));
        liste.setParam(QStringLiteral("ONR"), int64_t(1));
        liste.open();
        // The layout finds its data by this name. The registry is given the address of a local
        // dataset, so the entry must be removed before the loop pass ends and the dataset is
        // destroyed.
        dataModuleDatasets().add(QStringLiteral("MietErhIBQuery"), &liste);
        reports::BerichtKopf kopf;
        kopf.titel = QStringLiteral("Erhöhungen");
        kopf.haus = QStringLiteral("Haus: 001 Haus 1, Hauptstraße 1    Position: Miete");
        kopf.erg[0] = QStringLiteral("Art der Erhöhung: Neuer Betrag = Alter Betrag ± Festbetrag");
        kopf.erg[1] = QStringLiteral("Erhöhung um: 18 €");
        kopf.erg[2] = QStringLiteral("1");
        const QString text = shippedLayoutText(eig ? QStringLiteral("836.qr2") : QStringLiteral("835.qr2"), dir.path(), kopf);
        dataModuleDatasets().remove(QStringLiteral("MietErhIBQuery"));
        // The residents' list counts the two who were raised. The owners' list counts three rows
        // although unit 1 alone was raised.
        const QStringList erwartet =
            eig ? QStringList{"Erhöhungen", "Position: Miete", "Berger", "250,00", "275,00", "01.05.2024", "Alter Betrag", "Anzahl: 3"}
                : QStringList{"Erhöhungen", "Art der Erhöhung", "Mustermann", "480,00", "498,00", "Schmidt", "400,00", "418,00",
                              "01.04.2024", "EG links", "Anzahl: 2"};
        for (const QString& e : erwartet)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ErhoehungDlgTest, TheGrossListAsksForRowsRaisedAlreadyAndRaises)
{
    // The gross column adds the rent and its second position: 580 + 116 = 696,00.
    exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 580, Z2 = 116 WHERE ONR = 1 AND KNR = 100100"));
    // The flag brings Schmidt into the list, and the date in ZDATUM3 makes him count as raised
    // already.
    exec(QStringLiteral("UPDATE BEWOHNER SET BMWSTAUSW = 'J', ZDATUM3 = '2007-01-01' WHERE ONR = 1 AND KNR = 100200"));
    mainConn().commitRetaining();
    TUstErhDlg d;
    d.Heute = [] { return QDate(2024, 3, 15); };
    d.LoadListe();
    EXPECT_EQ(zeilen(*d.Grid), (QStringList{"1|1|EG links|Mustermann|Max|696,00|", "1|2|EG rechts|Schmidt|Eva|400,00|01.01.2007"}));
    EXPECT_EQ(d.ArtLabel->text(), QStringLiteral("Art der Erhöhung: Neuer Betrag = Alter Nettobetrag + 19 Prozent"));
    EXPECT_FALSE(d.BitBtn2->isEnabled());
    EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("ust_erh_dlg"), true));

    // A row raised already asks; No takes the mark back.
    messages->answer(mrNo);
    d.Grid->ToggleMarker(2);
    EXPECT_TRUE(messages->saw(QStringLiteral("Für diesen Bewohner/Eigentümer wurde schon eine Erhöhung durchgeführt. Trotzdem markieren?")));
    // The mark is set first and taken back after No, so the counter has to return to 0 as well.
    EXPECT_FALSE(d.Grid->IsMarked(2));
    EXPECT_EQ(d.AnzahlLabel->text(), QStringLiteral("0 ausgewählt."));
    messages->clear();
    d.Grid->ToggleMarker(1);
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(d.AnzahlLabel->text(), QStringLiteral("1 ausgewählt."));

    d.RundCBox->setCurrentIndex(2);
    d.BitBtn1Click();
    EXPECT_TRUE(messages->saw(QStringLiteral("Die neue Umsatzsteuer wurde erhöht/angepasst.")));
    // Each position is brought to net and then taxed anew: 580 / 1.16 = 500 and 500 x 1.19 = 595,
    // likewise 116 / 1.16 = 100 and then 119. Adding 19 percent to the old amounts directly would
    // give 690.20.
    EXPECT_EQ(person(1, 100100, "Z1 Z2 DRUCKWAS"), QStringLiteral("595.00 119.00 1"));
    EXPECT_EQ(person(1, 100200, "Z1"), QStringLiteral("400.00"));
    EXPECT_EQ(d.Markiert(), 0);
}

// Takes the wizard through its three steps, first one day before the changeover date and then
// after it. Step 1 works on the tax rates that the whole program shares, so the test saves them
// beforehand and puts them back at the end.
TEST_F(ErhoehungDlgTest, TheWizardRunsItsStepsOnceFromTwoThousandSeven)
{
    TUstneuStepDlg d;
    d.Heute = [] { return QDate(2006, 12, 31); };
    EXPECT_FALSE(d.btnMwStKonten->isEnabled());
    EXPECT_FALSE(d.btnMwStVZ->isEnabled());
    EXPECT_TRUE(textsFitSmallest(&d, QStringLiteral("ustneu_step_dlg"), true));
    // The handlers are called directly, because click() on a disabled button does nothing in Qt.
    // This shows that the handlers check the date themselves and do not rely on the buttons.
    d.btnMwStVoreinClick();
    d.btnMwStKontenClick();
    d.btnMwStVZClick();
    EXPECT_EQ(messages->texts(), QStringList(3, QStringLiteral("Diese Funktion ist erst ab 01.01.2007 verfügbar. Ihr Systemdatum: 31.12.2006")));
    EXPECT_TRUE(UstNeuStand::lesen(kovaIni()).mwStVZ.isEmpty());

    // Step 1 opens the preferences on their VAT page in the changeover mode.
    const std::array<double, 9> vorher = Vars->MwstSatz;
    // The rates live in Vars and in the table STATUS, and both are saved. COALESCE is needed
    // because a single NULL would turn the whole concatenated string into NULL.
    QStringList satzSpalten;
    for (int i = 1; i <= 8; ++i)
        satzSpalten << QStringLiteral("COALESCE(MWSTSATZ%1, 0)").arg(i);
    const QStringList statusVorher = column(QStringLiteral("SELECT %1 FROM STATUS").arg(satzSpalten.join(QStringLiteral(" || ';' || "))));
    TListenEdDlg voreinstellungen;
    // The wizard reaches the preferences through this global pointer. It points at a local dialog
    // here and is cleared right after the step.
    ListenEdDlg = &voreinstellungen;
    d.Heute = [] { return QDate(2007, 1, 2); };
    messages->clear();
    bool gesehen = false;
    ModalDriver driver;
    // The step blocks while the preferences are open, so what happens inside them has to be queued
    // before the step is started.
    driver.then<TListenEdDlg>([&](TListenEdDlg& l) {
        gesehen = true;
        EXPECT_EQ(l.currentPage(), TListenEdDlg::SeiteMwst);
        EXPECT_TRUE(l.UstUmstellung);
        // With the fields cleared, just the two rates set next are in use. The array starts at 0
        // while the rates are numbered from 1, so index 3 is the "MwSt. Satz 4" reported later.
        for (QLineEdit* e : l.MwstEdits)
            e->setText(QStringLiteral("0"));
        l.MwstEdits[0]->setText(QStringLiteral("16"));
        l.MwstEdits[3]->setText(QStringLiteral("19"));
        l.ZurueckBtnClick();
    });
    d.btnMwStVoreinClick();
    ListenEdDlg = nullptr;
    EXPECT_TRUE(gesehen);
    EXPECT_FALSE(voreinstellungen.UstUmstellung);
    EXPECT_TRUE(messages->saw(QStringLiteral("Bitte belegen Sie jetzt einen bisher noch nicht verwendeten Satz mit 19% USt.")));
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Funktion wurde ausgeführt.")));
    EXPECT_EQ(d.ErledigtLabel[0]->text(), QStringLiteral("Erledigt am 02.01.2007, MwSt. Satz 4"));
    EXPECT_TRUE(d.btnMwStKonten->isEnabled());

    // Each step once; step 3 may be repeated.
    messages->clear();
    d.btnMwStVoreinClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Diese Funktion wurde schon ausgeführt.")});
    messages->clear();
    d.btnMwStKontenClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Funktion erfolgreich ausgeführt.")});
    // Mustermann was assigned rate 1, which held the old 16 percent. Step 2 moves him to rate 4,
    // the one that step 1 found with 19 percent.
    EXPECT_EQ(person(1, 100100, "BMWSTSATZ"), QStringLiteral("4")) << "rate 1 held 16 % now";
    EXPECT_EQ(d.ErledigtLabel[1]->text(), QStringLiteral("Erledigt am 02.01.2007"));
    int erhoehungen = 0;
    // Replaces the opening of the gross list by a counter, so that step 3 can run twice without a
    // window.
    d.Erhoehen = [&] { ++erhoehungen; };
    d.btnMwStVZClick();
    d.btnMwStVZClick();
    EXPECT_EQ(erhoehungen, 2);
    EXPECT_EQ(d.ErledigtLabel[2]->text(), QStringLiteral("Letztmalig angepasst 02.01.2007"));

    // The rates of the other tests again.
    ASSERT_EQ(statusVorher.size(), 1);
    // The string is cut back into eight values. Value i - 1 belongs to column MWSTSATZi, and a
    // missing one becomes 0 so that the UPDATE stays complete.
    const QStringList s = statusVorher[0].split(u';');
    QStringList zuweisungen;
    for (int i = 1; i <= 8; ++i)
        zuweisungen << QStringLiteral("MWSTSATZ%1 = %2").arg(i).arg(s.value(i - 1, QStringLiteral("0")));
    exec(QStringLiteral("UPDATE STATUS SET ") + zuweisungen.join(QStringLiteral(", ")));
    // The fixture's TearDown begins with a rollback, which would throw the restored rates away if
    // they were not committed here.
    mainConn().commitRetaining();
    Vars->MwstSatz = vorher;
}

} // namespace
} // namespace kovaro::test
