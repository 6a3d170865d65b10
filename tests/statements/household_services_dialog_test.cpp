// The household-services overview headless: the tabs by mode and house kind, the certificate texts,
// the position dialog with the computation's postings, the journal's period and the printouts'
// headers, and the computation from "Weiter".
#include "run_fixture.h"

#include "foundation/tvars.h"

#include <QCoreApplication>
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "statements/ui/hd_ges_betrag_dlg.h"
#include "statements/ui/journal_hd_dlg.h"
#include "support/modal_driver.h"
#include "support/scripted_presenter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class HouseholdServicesDialogTest : public RunTest
{
protected:
    /// The report data module whose datasets the printouts read.
    void SetUp() override
    {
        // The base set-up comes first because the report module is built on dm().
        RunTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
    }
    void TearDown() override
    {
        // Taken down in reverse: the global pointer is cleared before its object goes, so it never
        // dangles, and the base class follows last because the module was built on its dm().
        U1_DM = nullptr;
        m_u1.reset();
        RunTest::TearDown();
    }
    std::unique_ptr<TU1_DM> m_u1;

    // Builds a house with one position on each side: account 4000 ('J') is shared by key 1 for
    // resident 100100, account 4100 ('N') by key 50 for owner 200100. The tests rely on exactly
    // one position per side.
    void haus35a(int onr, int art)
    {
        hausMitBank(onr, art, 1);
        key(1, 1, 100);
        key(50, 1, 100);
        kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
        kostenkonto(onr, 4100, QStringLiteral("N"), 1, 50, 100);
        for (const auto& [knr, text] : {std::pair{4000, "Gartenpflege"}, std::pair{4100, "Dachreparatur"}}) {
            kosten(onr, knr, 500, QDate(2026, 6, 1));
            // Must directly follow kosten(), since MAX(BNR) picks up the posting just made. Of its
            // 500, 400 count as the household-services part.
            exec(QStringLiteral("INSERT INTO HDBUCH (BNR, BETRAG, TEXT, ART) VALUES ((SELECT MAX(BNR) FROM BUCHUNG), 400, '%1', 3)")
                     .arg(QLatin1String(text)));
        }
        for (const int knr : {100100, 200100})
            exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, NAME, IHRABRTAGE, ABRTAGE) VALUES (%1, %2, 'Person', 365, 365)")
                     .arg(onr)
                     .arg(knr));
        // Each person holds 100 of the key's total of 100 and has 365 of 365 days, so the whole
        // 400 of the position falls to that person.
        werte(onr, 100100, {{1, 100}});
        werte(onr, 200100, {{50, 100}});
        mainConn().commitRetaining();
    }
    // Fills the frame before show(). A test that changes the period afterwards has to call
    // OpenPositionen() itself, as the empty case further down does.
    void zeigen(THDGesBetragDlg& dlg, int onr, int art, int modus)
    {
        dlg.Rahmen.onr = onr;
        dlg.Rahmen.hausArt = art;
        dlg.Rahmen.basisModus = modus;
        dlg.Rahmen.von = QDate(2026, 1, 1);
        dlg.Rahmen.bis = QDate(2026, 12, 31);
        dlg.Rahmen.schluessel = keys;
        dlg.HausText = QStringLiteral("Lindenstraße 12");
        dlg.ZeitraumLabel->setText(QStringLiteral("Abrechnung 01.01.2026 bis 31.12.2026"));
        dlg.show();
        // Lets the events raised by showing the window run before a test reads tabs and buttons.
        QCoreApplication::processEvents();
    }
};

TEST_F(HouseholdServicesDialogTest, TabsFollowModeAndHouseKind)
{
    haus35a(921, 2);
    struct Fall
    {
        int art, modus;
        bool bewohner, eigentuemer;
        int aktiv;
    };
    // Mode 1 shows the residents' tab alone, mode 2 both with the owners' tab in front, mode 3 the
    // owners' tab alone. Only the frame's house kind varies; the house in the database stays kind
    // 2.
    for (const Fall& f : {Fall{0, 1, true, false, 0}, Fall{2, 2, true, true, 1}, Fall{1, 3, false, true, 1}}) {
        SCOPED_TRACE(f.modus);
        THDGesBetragDlg dlg;
        zeigen(dlg, 921, f.art, f.modus);
        EXPECT_EQ(dlg.cxPageControl1->isTabVisible(0), f.bewohner);
        EXPECT_EQ(dlg.cxPageControl1->isTabVisible(1), f.eigentuemer);
        EXPECT_EQ(dlg.cxPageControl1->currentIndex(), f.aktiv);
        // Both models hold their row in each mode, even when the tab belonging to one of them is
        // hidden.
        EXPECT_EQ(dlg.model(true).rowCount(), 1);
        EXPECT_EQ(dlg.model(false).rowCount(), 1);
        // The texts page has no positions to edit or print, so these buttons disappear there.
        // Going back to the starting tab must bring the print button back.
        dlg.cxPageControl1->setCurrentWidget(dlg.TexteSeite);
        EXPECT_FALSE(dlg.BtnBuchEdit->isVisible());
        EXPECT_FALSE(dlg.btnDrucken->isVisible());
        dlg.cxPageControl1->setCurrentIndex(f.aktiv);
        EXPECT_TRUE(dlg.btnBuchDrucken->isVisible());
        dlg.reject();
    }
}

TEST_F(HouseholdServicesDialogTest, TextsArePrintedHeadersAndJournalPeriod)
{
    haus35a(922, 2);
    THDGesBetragDlg dlg;
    std::vector<std::pair<QString, reports::BerichtKopf>> drucke;
    // Collects type and header of each printout instead of printing, so the tests can count and
    // compare them.
    dlg.BerichtDrucken = [&](const QString& typ, const reports::BerichtKopf& kopf) { drucke.push_back({typ, kopf}); };
    zeigen(dlg, 922, 2, 2);
    // The picture is written only when the variable is set; no check depends on it.
    const QString dir = qEnvironmentVariable("KOVARO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        dlg.resize(1024, 600);
        dlg.grab().save(QDir(dir).filePath(QStringLiteral("hd_ges_betrag_dlg.png")));
    }

    // The overview of the owners' tab.
    dlg.btnDruckenClick();
    // Mode 2 opens on the owners' tab, so the click prints the owners' report without a tab being
    // chosen first.
    ASSERT_EQ(drucke.size(), 1u);
    EXPECT_EQ(drucke[0].first, QStringLiteral("THDGesBetragDlgEig"));
    EXPECT_EQ(drucke[0].second.titel, QStringLiteral("Aufwendungen lt. §35a EStG für Eigentümer in Lindenstraße 12"));

    // The journal: the billing period preset to the statement period, dates typed make it "entered".
    {
        ModalDriver driver;
        // The handler is queued before PrintJournal() because that call opens the modal dialog and
        // returns only after it has closed.
        driver.then<TJournalHDDlg>([](TJournalHDDlg& j) {
            EXPECT_EQ(j.ZeitraumArt(), 4);
            EXPECT_EQ(j.VonMEdit->date(), QDate(2026, 1, 1));
            // Only the start date is typed. The period kind turns from 4 to 7 and the end date
            // stays, which gives the 01.03.2026 to 31.12.2026 expected in the header below.
            j.VonMEdit->setDate(QDate(2026, 3, 1));
            EXPECT_EQ(j.ZeitraumArt(), 7);
            j.OKBtnClick();
        });
        dlg.PrintJournal(true);
    }
    ASSERT_EQ(drucke.size(), 2u);
    EXPECT_EQ(drucke[1].first, QStringLiteral("JournalHDDlg"));
    EXPECT_EQ(drucke[1].second.haus, QStringLiteral("Haus: Lindenstraße 12 (Bewohner)"));
    EXPECT_TRUE(drucke[1].second.zeitraum.endsWith(QStringLiteral(" von 01.03.2026 bis 31.12.2026"))) << drucke[1].second.zeitraum.toStdString();
    {
        ScriptedPresenter messages;
        ModalDriver driver;
        driver.then<TJournalHDDlg>([](TJournalHDDlg& j) {
            j.SetDaten(QDate(2020, 1, 1), QDate(2020, 12, 31));
            j.ZeitCBox->setCurrentIndex(7);
            // The dates are set again after kind 7 is picked, so 2020 applies whatever the
            // selection did to the fields. The house's postings are all from June 2026, so the
            // journal finds none.
            j.SetDaten(QDate(2020, 1, 1), QDate(2020, 12, 31));
            j.OKBtnClick();
        });
        dlg.PrintJournal(false);
        EXPECT_TRUE(messages.saw(QStringLiteral("Keine Buchungen mit Anteilen nach §35a vorhanden. Journal kann nicht gedruckt werden.")));
    }
    // Still two: the empty journal gave a message and no printout.
    EXPECT_EQ(drucke.size(), 2u);

    // Changed texts are written when the overview closes.
    dlg.cxPageControl1->setCurrentWidget(dlg.TexteSeite);
    dlg.MemoEinl->setPlainText(QStringLiteral("sind folgende Ausgaben enthalten:"));
    EXPECT_TRUE(dlg.TexteGeaendert());
    // Closing by reject() stores the texts too, so the new wording is read back from the database.
    dlg.reject();
    EXPECT_EQ(LeseHDTexte(mainConn()).einleitung, QStringLiteral("sind folgende Ausgaben enthalten:"));
}

TEST_F(HouseholdServicesDialogTest, PositionDialogAndComputation)
{
    haus35a(923, 2);
    THDGesBetragDlg dlg;
    zeigen(dlg, 923, 2, 2);
    dlg.cxPageControl1->setCurrentWidget(dlg.EigentuemerSeite);
    {
        ModalDriver driver;
        driver.then<THDGesBetragEdDlg>([](THDGesBetragEdDlg& p) {
            EXPECT_EQ(p.model().rowCount(), 1);
            EXPECT_EQ(p.TextLabel->text(), QStringLiteral("Dachreparatur"));
            EXPECT_EQ(p.ArtLabel->text(), QStringLiteral("HD"));
            int geoeffnet = 0;
            // Stands in for the posting editor and records the number it is given. The captured
            // local is still alive, because the click follows within the same handler.
            p.BuchungBearbeiten = [&](int bnr) {
                geoeffnet = bnr;
                return -1;
            };
            p.BtnBuchEdClick();
            EXPECT_GT(geoeffnet, 0);
            const QString dir = qEnvironmentVariable("KOVARO_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                p.grab().save(QDir(dir).filePath(QStringLiteral("hd_ges_betrag_ed_dlg.png")));
            p.accept();
        });
        dlg.BtnBuchEditClick();
        // Shows that the position dialog really opened; otherwise the checks inside the handler
        // would have been skipped without a failure.
        EXPECT_EQ(driver.pending(), 0);
    }
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // One row for the resident's share of account 4000 and one for the owner's share of account
    // 4100.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDDETAIL WHERE ONR = 923")), 2);

    // Without any position "Weiter" says so and the dialog stays open.
    THDGesBetragDlg leer;
    zeigen(leer, 923, 2, 2);
    leer.Rahmen.von = QDate(2020, 1, 1);
    leer.Rahmen.bis = QDate(2020, 12, 31);
    // The dialog was shown with the 2026 period, so the positions are read again for 2020, where
    // the house has no postings.
    leer.OpenPositionen();
    ScriptedPresenter messages;
    leer.OKBtnClick();
    EXPECT_TRUE(messages.saw(QStringLiteral("Keine Aufwendungen lt. §35a EStG. gebucht.")));
    EXPECT_TRUE(leer.isVisible());
    leer.reject();
}

} // namespace
} // namespace kovaro::test
