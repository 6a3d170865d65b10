// The budget-plan wizard driven headless: its steps by the house's heating, the two zero options
// and the stored options, the copy into "WIPL (Alt)", the question of step 5, what step 4 hands to
// the statement front end, and a budget plan of an association run through the front end whose
// proposals the new house money then takes over.
#include "hausgeld_fixture.h"

#include "association/ui/geld_anpassung_dlg.h"
#include "association/ui/wipl_assistent_dlg.h"
#include "association/wipl_assistent.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "statements/abr_bericht_geraet.h"
#include "statements/abr_druck.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace kovaro::test {
namespace {

// Adds the dialog for the business years to the house fixture and publishes it through the global
// WiplZeitDlg. The wizard and the tests meet in its date fields: a test writes a date there and
// the wizard's label or the handed-over run shows it.
class WiplAssistentTest : public HausgeldTest
{
protected:
    void SetUp() override
    {
        HausgeldTest::SetUp();
        m_zeit = std::make_unique<TWiplZeitDlg>(&m_fenster);
        WiplZeitDlg = m_zeit.get();
        // Mode 4 plans for the owners alone. A test that wants the joint plan of owners and
        // residents sets 5 before it builds the wizard.
        Vars->AbrModus = 4;
    }
    void TearDown() override
    {
        // The dialog is a child of m_fenster but owned by the pointer. Deleting it here takes it
        // out of its parent's list, so the parent does not delete it a second time, and it is gone
        // before the base fixture closes down.
        m_zeit.reset();
        HausgeldTest::TearDown();
    }
    static QString bilder()
    {
        // mkpath also succeeds when the folder already exists, so several tests can ask for it in
        // one run.
        const QString ordner = workDir() + QStringLiteral("/screenshots");
        QDir().mkpath(ordner);
        return ordner;
    }

    QWidget m_fenster;
    std::unique_ptr<TWiplZeitDlg> m_zeit;
};

// Two wizards are opened on one house. The first sees internal heating in mode 5, the second sees
// the house after it was switched to external heating and owners only; its title then names the
// owners alone although the mode is still 5.
TEST_F(WiplAssistentTest, StepsTitleAndYearsOfTheHouse)
{
    Vars->AbrModus = 5;
    {
        TWIPLStepDlg dlg;
        dlg.Vorbereiten();
        EXPECT_TRUE(dlg.HeizungIntern());
        EXPECT_FALSE(dlg.HeizButton->isHidden());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Haus ") + Vars->AktHausText);
        EXPECT_EQ(dlg.TitelLabel->text(), QStringLiteral("Wirtschaftsplan (Eigentümer/Bewohner gemeinsam)"));
        EXPECT_EQ(dlg.ZeitLabel->text(), QStringLiteral("Jahr eingeben, eingestellt ist 01.01.2025 bis 31.12.2025"));
        // The hook stands in for showing the year dialog, which would block a headless run. It
        // writes the new dates into the shared dialog and returns true, after which the wizard
        // rebuilds its label, now with a dash where the stored years had "bis".
        dlg.ZeitraumZeigen = [] {
            WiplZeitDlg->cxDateEdit1->setText(QStringLiteral("01.07.2025"));
            WiplZeitDlg->cxDateEdit2->setText(QStringLiteral("30.06.2026"));
            return true;
        };
        dlg.ZeitButton->click();
        EXPECT_EQ(dlg.ZeitLabel->text(), QStringLiteral("Jahr eingeben, eingestellt ist 01.07.2025 - 30.06.2026"));
        dlg.show();
        dlg.grab().save(bilder() + QStringLiteral("/wipl_step_dlg.png"));
    }
    // An outside billing firm: no step 2a, and an owners' association is planned for its owners.
    exec(QStringLiteral("UPDATE OBJEKTE SET HEIZEXTERN = 'J', BSONST = 1 WHERE ONR = %1").arg(onr));
    // Vorbereiten of the second wizard must find the changed house, so the update is committed
    // before that wizard is built.
    mainConn().commitRetaining();
    TWIPLStepDlg dlg;
    dlg.Vorbereiten();
    EXPECT_FALSE(dlg.HeizungIntern());
    EXPECT_TRUE(dlg.HeizButton->isHidden());
    EXPECT_TRUE(dlg.HeizLabel->isHidden());
    EXPECT_EQ(dlg.TitelLabel->text(), QStringLiteral("Wirtschaftsplan (Eigentümer)"));
    // Starts as true so that the final check fails if the callback never runs.
    bool heizungsZusammenfassung = true;
    dlg.Gesamtplan = [&](bool, bool, bool, int) { heizungsZusammenfassung = dlg.HeizungIntern(); };
    // The button first asks whether to copy the planned figures. The answer has to be queued
    // before the click, because the question is dealt with inside it.
    messages->answer(mrNo);
    dlg.GesWiplButton->click();
    EXPECT_FALSE(heizungsZusammenfassung);
}

TEST_F(WiplAssistentTest, ZeroOptionsExcludeEachOtherAndThreeOptionsSurvive)
{
    {
        // This wizard lives in a scope of its own. It is destroyed before the settings are read,
        // so the second one can know its choices solely from what was stored.
        TWIPLStepDlg dlg;
        // Checking either zero option clears the other. The sequence ends with AltNeuNullCheck and
        // UmlageZuerstCheck set, NullwerteCheck cleared and the sort order on index 1.
        dlg.NullwerteCheck->setChecked(true);
        dlg.AltNeuNullCheck->setChecked(true);
        EXPECT_FALSE(dlg.NullwerteCheck->isChecked());
        dlg.NullwerteCheck->setChecked(true);
        EXPECT_FALSE(dlg.AltNeuNullCheck->isChecked());
        dlg.AltNeuNullCheck->setChecked(true);
        dlg.UmlageZuerstCheck->setChecked(true);
        dlg.SortCBox->setCurrentIndex(1);
    }
    // The sort order is stored as the index of the entry, not as its text, so reordering the
    // entries would change the meaning of stored settings.
    EXPECT_EQ(kovaIni().ReadString(QStringLiteral("GESWIPL"), QStringLiteral("Sortiere"), {}), QStringLiteral("1"));
    TWIPLStepDlg dlg;
    EXPECT_EQ(dlg.SortCBox->currentText(), QStringLiteral("Konto-Bezeichnung"));
    EXPECT_FALSE(dlg.NullwerteCheck->isChecked()) << "the last choice unchecked it";
    EXPECT_FALSE(dlg.AltNeuNullCheck->isChecked()) << "never stored";
    EXPECT_TRUE(dlg.UmlageZuerstCheck->isChecked());
    dlg.NullwerteCheck->setChecked(true);
    QStringList aufrufe;
    // Records the four arguments as one string. The expected "1 1 0 1" holds two set options, then
    // 0 for AltNeuNullCheck, which was not restored, and sort index 1.
    dlg.Gesamtplan = [&](bool n, bool u, bool a, int s) { aufrufe << QStringLiteral("%1 %2 %3 %4").arg(int(n)).arg(int(u)).arg(int(a)).arg(s); };
    messages->answer(mrNo);
    dlg.GesWiplButton->click();
    EXPECT_EQ(aufrufe, QStringList{QStringLiteral("1 1 0 1")});
}

// The account starts with 1000 planned and 900 in the old column, so 900 after No and 1000 after
// Yes tell the two outcomes apart.
TEST_F(WiplAssistentTest, TheCopyQuestionAnsweredBothWays)
{
    konto(4000, 1, "N", 1, "Hauswart", "1000.00", "KWBRUTTOALT=900");
    // Account 1200 gets figures too, to show how far the copy reaches: its old 40 has to become
    // 50.
    exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTO = 50, KWBRUTTOALT = 40 WHERE ONR = %1 AND KNR = 1200").arg(onr));
    mainConn().commitRetaining();
    TWIPLStepDlg dlg;
    dlg.Vorbereiten();
    int plaene = 0;
    dlg.Gesamtplan = [&](bool, bool, bool, int) { ++plaene; };
    messages->answer(mrNo);
    dlg.GesWiplButton->click();
    // Declining the copy does not stop the step, the total plan still opens.
    EXPECT_EQ(plaene, 1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Sollen die geplanten Zahlen des aktuellen Wirtschaftsjahres in die Spalte \"WIPL (Alt)\" "
                                             "übernommen werden?")));
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTOALT FROM KONTEN WHERE ONR = %1 AND KNR = 4000").arg(onr)), QStringLiteral("900.00"));
    messages->answer(mrYes);
    dlg.GesWiplButton->click();
    // The rollback drops whatever is still uncommitted. The values read afterwards therefore prove
    // that the wizard committed the copy itself.
    mainConn().rollback();
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTOALT FROM KONTEN WHERE ONR = %1 AND KNR = 4000").arg(onr)), QStringLiteral("1000.00"));
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTOALT FROM KONTEN WHERE ONR = %1 AND KNR = 1200").arg(onr)), QStringLiteral("50.00"))
        << "also an account outside the plan";
}

// Step 4 collects the wizard's state into one Lauf, which the callback catches instead of the
// statement front end. Step 5 opens the adjustment dialog after a confirmed question.
TEST_F(WiplAssistentTest, StepFourHandsTheYearsAndStepFiveAsksFirst)
{
    TWIPLStepDlg dlg;
    dlg.Vorbereiten();
    WiplZeitDlg->WiplSpitzeCheckBox->setChecked(true);
    // The list starts at one month, so index 5 means six months, which is what spitzeMonate is
    // checked for.
    WiplZeitDlg->WiplSpitzeMonateCBox->setCurrentIndex(5);
    // There is no month 13. The end of the old year must arrive as an empty optional and leave the
    // other three dates intact.
    WiplZeitDlg->cxDateEdit4->setText(QStringLiteral("31.13.2024"));
    std::vector<abrechnung::Lauf> laeufe;
    // The run is copied into the list, since the reference it comes by need not outlive the call.
    dlg.Einzelplaene = [&](const abrechnung::Lauf& l) { laeufe.push_back(l); };
    dlg.EinzWPButton->click();
    // An assertion rather than an expectation, because the next line takes the first element.
    ASSERT_EQ(laeufe.size(), 1u);
    const abrechnung::Lauf& l = laeufe[0];
    EXPECT_EQ(l.abrModus, 4);
    EXPECT_EQ(l.ueberschrift, QStringLiteral("Wirtschaftsplan (Eigentümer)"));
    EXPECT_EQ(l.wiplDaten[0], QDate(2025, 1, 1));
    EXPECT_EQ(l.wiplDaten[1], QDate(2025, 12, 31));
    EXPECT_EQ(l.wiplDaten[2], QDate(2024, 1, 1));
    EXPECT_EQ(l.wiplDaten[3], std::nullopt) << "a text that is no date is left out";
    EXPECT_EQ(l.spitzeMonate, 6);
    EXPECT_EQ(l.spitzeAusweisen, QStringLiteral("J"));
    // The year of the run follows today's clock and not the planned period, so a fixed 2025 would
    // break the test in other years.
    EXPECT_EQ(l.wiplJahr, QDate::currentDate().year());
    EXPECT_EQ(l.wiplText, QStringLiteral("01.01.2025 bis 31.12.2025"));
    EXPECT_EQ(l.bescheinigung, 0);

    ModalDriver fahrer;
    int geoeffnet = 0;
    // Queued once for both clicks. The first click is answered No and must leave the handler
    // unused, the second one consumes it; Modus then turns the 0 into 3.
    fahrer.then<TGeldAnpDlg>([&](TGeldAnpDlg& g) {
        geoeffnet = g.Modus();
        g.AbbruchBtn->click();
    });
    messages->answer(mrNo);
    dlg.NeuHausgeldButton->click();
    EXPECT_EQ(geoeffnet, 0) << "No opens nothing";
    EXPECT_TRUE(messages->saw(QStringLiteral("Sie sollten die Hausgelder erst dann automatisch anpassen, wenn der Wirtschaftsplan "
                                             "genehmigt wurde. Fortfahren?")));
    messages->answer(mrYes);
    dlg.NeuHausgeldButton->click();
    EXPECT_EQ(geoeffnet, 3);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
}

// Follows one plan from the books to the owners' master data: step 4 writes proposals to NKANPASS,
// the letter is printed from them, and step 5 carries them into Z1. The final amounts are compared
// with the proposals and not with fixed sums.
TEST_F(WiplAssistentTest, ABudgetPlanRunThroughTheFrontEndIsTakenOver)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 1 WHERE ONR = %1").arg(onr));
    einheit(1, "Berger", "-");
    einheit(2, "Weber", "-");
    exec(QStringLiteral("INSERT INTO EUSCHLU (LFDNR, NR, ONR, BEZ, EINHEIT, ART) VALUES (%1, 50, %2, 'MEA', 'MEA', 1)")
             .arg(onr * 100 + 50)
             .arg(onr));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KUSCHLNR1, KUSCHLPROZ1, KVERTEILUNG, KWBRUTTO) "
                        "VALUES (%1, 5000, 'Hauswart', 1, 'N', 1, 50, 10000, 'N', 12000)")
             .arg(onr));
    // Besides the quarterly house money the owners pay their reserves monthly as a kind of its own.
    zahlungsart("Rücklagen", 16, 60110);
    // The two units share the cost 600 to 400. Both owners start in 2020, long before the plan,
    // and pay 100.00 as kind 1 and 20.00 as kind 2, the values later found in Z1 and Z2.
    for (auto [enr, mea] : {std::pair{1, 600}, std::pair{2, 400}}) {
        exec(QStringLiteral("UPDATE ANTEILE SET S50 = %1 WHERE ONR = %2 AND KNR = %3").arg(mea).arg(onr).arg(eigKnr(enr)));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EZBEGINN = '2020-01-01' WHERE ONR = %1 AND KNR = %2").arg(onr).arg(eigKnr(enr)));
        zahlung(eigKnr(enr), 1, "100.00");
        zahlung(eigKnr(enr), 2, "20.00");
    }
    // The letter is also given the report database, a connection of its own, which cannot see
    // uncommitted rows.
    mainConn().commitRetaining();
    Vars->Auswahl().Aendern({.objekt = onr, .hausText = QStringLiteral("%1 WEG Lindenhof").arg(onr)});

    ModalDriver fahrer;
    // The selection dialog is modal and blocks the click on step 4, so its handler has to be
    // queued first. It takes over all entries and confirms.
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& a) {
        a.IncAllBtn->click();
        a.OKBtn->click();
    });
    TWIPLStepDlg dlg;
    dlg.Vorbereiten();
    dlg.EinzWPButton->click();
    // Nothing pending means that the selection dialog really came up; without this a skipped
    // dialog would show up much later as missing proposals.
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    // Account and amount are joined into one text per owner, so the same form can be compared with
    // Z1 at the end.
    const QStringList vorschlaege = queryColumn(
        mainConn(), QStringLiteral("SELECT KNR || ' ' || CAST(BETRAG AS NUMERIC(18,2)) FROM NKANPASS WHERE ONR = %1 AND ART = 3 ORDER BY KNR")
                        .arg(onr));
    ASSERT_EQ(vorschlaege.size(), 2) << messages->texts().join(u'|').toStdString();

    // The plan's letter compares the new house money with all that the owner paid so far per
    // quarter: 100,00 house money and three months of 20,00 reserves.
    AbrDruckEinstellungen e;
    e.modus = 4;
    e.hausArt = 1;
    e.zahlMonate = 3;
    e.widatenAlt = true;
    AbrBerichtGeraet brief(mainConn(), dm().IBDatabaseBerichte, e);
    QFile layout(QStringLiteral(":/data/reports/layouts/704.qr2"));
    ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
    brief.layoutSetzen(QString::fromUtf8(layout.readAll()));
    const QString pdf = bilder() + QStringLiteral("/wirtschaftsplan_hausgeld_alt.pdf");
    ASSERT_TRUE(brief.pdfExportieren(onr, eigKnr(1), pdf)) << brief.fehler().toStdString();
    // Captures the first run of characters without a space after the colon. If the line is
    // missing, captured(1) is empty and the check fails with the whole letter as its message.
    static const QRegularExpression alt(QStringLiteral("Ihre alte .*Hausgeldvorauszahlung.*:\\s+(\\S+)"));
    const QString gedruckt = pdfText(pdf);
    EXPECT_EQ(alt.match(gedruckt).captured(1), QStringLiteral("160,00")) << gedruckt.toStdString();

    // Step 5 names the reserves still asked beside the house money before it writes; declined, it
    // writes nothing.
    const auto anpassen = [&] {
        // A handler serves one dialog, so each call of anpassen queues a new one. Cancel follows
        // the adjustment to close the dialog in the declined and in the confirmed run.
        fahrer.then<TGeldAnpDlg>([](TGeldAnpDlg& g) {
            g.SpitzeCheckBox->setChecked(false);
            g.AnpassCheckBox->setChecked(false);
            g.AnpassenBtn->click();
            g.AbbruchBtn->click();
        });
        dlg.NeuHausgeldButton->click();
        EXPECT_EQ(fahrer.pending(), 0);
    };
    // Answers are used in order: Yes to the question whether the plan was approved, then No to the
    // warning about the reserves.
    messages->answer(mrYes);
    messages->answer(mrNo);
    anpassen();
    // The warning adds up the house: two owners with 20.00 each make 40,00 a month.
    ASSERT_TRUE(messages->saw(QStringLiteral("\"Rücklagen\": 40,00 € monatlich"))) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(messages->messages().last().kind, int(mtWarning));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGENTUEMER WHERE ONR = %1 AND Z1 <> 100").arg(onr)), 0);
    // Empties the record, so the success message checked at the end cannot come from the declined
    // run.
    messages->clear();
    messages->answer(mrYes);
    messages->answer(mrYes);
    anpassen();
    const QStringList uebernommen = queryColumn(
        mainConn(), QStringLiteral("SELECT KNR || ' ' || CAST(Z1 AS NUMERIC(18,2)) FROM EIGENTUEMER WHERE ONR = %1 ORDER BY KNR").arg(onr));
    EXPECT_EQ(uebernommen, vorschlaege);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM EIGENTUEMER WHERE ONR = %1 AND Z2 = 20").arg(onr)), 2) << "only the house money is written";
    // Both proposals are marked as taken over, not just copied into the owners' rows.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKANPASS WHERE ONR = %1 AND ART = 3 AND STATUS = 'J'").arg(onr)), 2);
    EXPECT_TRUE(messages->saw(QStringLiteral("Die neuen Vorauszahlungen wurden in den Stammdaten der Wohnungen angepasst.")));
}

} // namespace
} // namespace kovaro::test
