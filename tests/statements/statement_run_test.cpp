// A statement run from the choice dialog to the committed results: one unit of work that a
// cancelled fixed-amount step or an error leaves as it was, the options and tabs by mode, the
// household-services and heating-cost runs, the reserve check and the invoice number.
#include "run_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/db_error.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_empfaenger.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/ein_aus_zeit_dlg.h"
#include "statements/ui/fest_b_ed_dlg.h"
#include "statements/ui/hd_ges_betrag_dlg.h"
#include "reports/page_set.h"
#include "reports/report_engine.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "statements/ui/abr_ausgabe_anschluss.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "support/druck_dialog.h"
#include "foundation/ui/lauf_b_form.h"
#include "support/modal_driver.h"
#include "support/pdf_text.h"
#include "support/shipped_layouts.h"
#include "support/sql_helpers.h"
#include "support/test_database.h"

#include <QApplication>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Runs statements against a small prepared house and compares the database, the shared Vars and
// the INI options before and after. hausMitLauf commits a house with the marks of an earlier run.
// A test then either calls FuehreAbrechnungAus directly or opens TAbrAuswDlg while a ModalDriver
// operates the dialogs. alteErgebnisse tells whether a stopped run left those marks alone. The
// house, the mode and the invoice number are passed through Vars, so hausMitLauf has to come first
// and lauf before the run it describes.
class StatementRunTest : public RunTest
{
protected:
    // Screenshots go to the directory named by KOVARO_SCREENSHOTS, or to the temp directory when
    // it is unset. The results of the save calls are not checked, so a picture that cannot be
    // written does not fail a test.
    static QString bildOrdner() { return qEnvironmentVariable("KOVARO_SCREENSHOTS", QDir::tempPath()); }

    /// A house of kind `art` with two units, both residents and owners in for 2026, one cost
    /// account of the residents on key 1 and one of the owners on key 50, a fixed-amount key 3 of
    /// the residents, and last year's results.
    void hausMitLauf(int onr, int art)
    {
        hausMitBank(onr, art, 2);
        exec(QStringLiteral("UPDATE OBJEKTE SET ART = 'Haus', OPLZORT = '80331 München', BKVON = '2026-01-01', "
                            "BKBIS = '2026-12-31', HKVON = '2026-01-01', HKBIS = '2026-12-31', RECHNR = 41 WHERE ONR = %1")
                 .arg(onr));
        // LFDNR is built as onr * 100 + nr to stay unique across houses and keys: house 760 gets
        // 76001, 76003 and 76050. This holds as long as key numbers stay below 100. Key 50 goes
        // into the owners' table EUSCHLU, the other two into BUSCHLU.
        for (auto [nr, art2, tabelle] : {std::tuple{1, 1, "BUSCHLU"}, std::tuple{3, 3, "BUSCHLU"}, std::tuple{50, 1, "EUSCHLU"}})
            exec(QStringLiteral("INSERT INTO %1 (LFDNR, NR, ONR, BEZ, EINHEIT, ART) VALUES (%2, %3, %4, 'Schlüssel %3', 'qm', %5)")
                     .arg(QLatin1String(tabelle))
                     .arg(onr * 100 + nr)
                     .arg(nr)
                     .arg(onr)
                     .arg(art2));
        kostenkonto(onr, 4000, QStringLiteral("J"), 1, 1, 100);
        kostenkonto(onr, 4100, QStringLiteral("J"), 1, 3, 100);
        kostenkonto(onr, 4200, QStringLiteral("N"), 1, 50, 100);
        // The amounts differ per account, so a result can be traced to its account: 1200 on key 1,
        // 300 on the fixed-amount key 3 and 600 on the owners' key 50.
        kosten(onr, 4000, 1200, d(2026, 3, 1));
        kosten(onr, 4100, 300, d(2026, 3, 1));
        kosten(onr, 4200, 600, d(2026, 3, 1));
        // Both units get the same shares. With S1 = 50 for each of two residents the total of key
        // 1 is 100, which the first test checks, and a cost on that key splits in half.
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 50, S3 = 1, S50 = 100 WHERE ONR = %1").arg(onr));
        // An occupancy that begins in 2020 covers all of 2026, so the house starts without gaps.
        // Tests that need a gap move VBEGINN or EZBEGINN forward afterwards.
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2020-01-01', BNAME = 'Mieter' WHERE ONR = %1").arg(onr));
        for (int e = 1; e <= 2; ++e) {
            // EIGNR is derived from house and unit, 7601 and 7602 for house 760, so that owners of
            // different houses do not collide. The update below links the owner to the unit by the
            // same number.
            exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, 'Eigner %2', 'Eva')").arg(onr * 10 + e).arg(e));
            exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %1, EZBEGINN = '2020-01-01' WHERE ONR = %2 AND ENR = %3")
                     .arg(onr * 10 + e)
                     .arg(onr)
                     .arg(e));
        }
        // The results of the previous run, and credit rows of an older and of a same-start period (of an
    // account the run leaves out: a recipient's own rows are replaced by its new result).
        exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR) VALUES (%1, 100100)").arg(onr));
        // ID 1 marks the share row as the earlier run's. alteErgebnisse looks for exactly this ID,
        // and a finished run must have replaced it by its own.
        exec(QStringLiteral("INSERT INTO ABRANTEILE (ID, ONR, KNR) VALUES (1, %1, 100100)").arg(onr));
        exec(QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, ABRVON, ABRBIS) VALUES (%1, 100100, '2025-01-01', '2025-12-31')").arg(onr));
        // This row starts on the same day as the 2026 run but ends in June, and it belongs to
        // 100201, which is not among the recipients 100100 and 100200. It shows whether the run
        // clears credits by recipient or by period alone.
        exec(QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, ABRVON, ABRBIS) VALUES (%1, 100201, '2026-01-01', '2026-06-30')").arg(onr));
        // The preparation is committed before the run, so a rollback during or after it undoes the
        // run's work and not the house itself.
        mainConn().commitRetaining();
        // The dialog is given no house number; it works on the house selected here. RechNr matches
        // the RECHNR of 41 written to OBJEKTE above, so the number shown and the number stored
        // start out equal.
        Vars->Auswahl().Aendern({.objekt = onr});
        Vars->RechNr = 41;
    }
    /// The previous results still there: the old master row, no new one.
    bool alteErgebnisse(int onr) const
    {
        // The counts suffice as a fingerprint: a finished run for both residents leaves two master
        // rows instead of one, and its share rows carry another ID than 1. The two credit rows are
        // the ones hausMitLauf inserted. KONTEN is not looked at, so tests that care about the
        // account flags check them separately.
        return num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1").arg(onr)) == 1 &&
               num(QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ONR = %1 AND ID = 1").arg(onr)) == 1 &&
               num(QStringLiteral("SELECT COUNT(*) FROM NKGUTNA WHERE ONR = %1").arg(onr)) == 2;
    }
    AbrAuftrag auftrag(int onr, int modus)
    {
        return jahresAuftrag(onr, modus, 2026);
    }
    abrechnung::Lauf lauf(int modus)
    {
        // The mode is set twice, in the shared Vars and in the Lauf, so both agree when the run
        // starts. A run may leave another value in Vars: after the certificates run with 60 it is
        // 1.
        Vars->AbrModus = modus;
        abrechnung::Lauf l;
        l.abrModus = modus;
        l.ueberschrift = QStringLiteral("Nebenkostenabrechnung 01.01.2026 bis 31.12.2026");
        return l;
    }
    /// The program's dispatch window and preview window, as the main window connects them, for as long
    /// as the guard lives.
    [[nodiscard]] static auto ausgabeFensterAnschliessen()
    {
        // The present hooks are copied by value before they are overwritten, and the guard writes
        // this copy back. The preview handler is reset to null instead. The result must be kept in
        // a named variable: a discarded guard would end at once and disconnect the windows before
        // the run begins.
        const AbrAusgabeAufrufe vorher = abrAusgabeAufrufe();
        AbrAusgabeAnschliessen();
        TPreviewForm::installAsPreviewHandler();
        return qScopeGuard([vorher] {
            abrAusgabeAufrufe() = vorher;
            reports::setPreviewHandler(nullptr);
        });
    }
    /// A progress reporter that fails at the first recipient, as a database error would.
    struct Abbruch : ProgressReporter
    {
        void setText(const QString& text) override
        {
            // The colon matters. The run's opening text is "Abrechnung wird erstellt..." and does
            // not match, so the error comes only when a recipient is announced, after the work has
            // begun and there is something to roll back.
            if (text.startsWith(QStringLiteral("Abrechnung wird erstellt: ")))
                throw db::DbError(QStringLiteral("lock conflict on no wait transaction"));
        }
        void setStep(double) override {}
        void StepIt() override {}
    };
};

TEST_F(StatementRunTest, ARunReplacesTheResultsAndKeepsTheCreditsOfEveryPeriod)
{
    const int onr = 760;
    hausMitLauf(onr, 0);
    int gefragt = 0;
    // The callback stands in for the fixed-amount dialog: true lets the run go on, false cancels
    // it. It also counts its calls, as the question must come once per run and not once per
    // recipient.
    const AbrErgebnis e = FuehreAbrechnungAus(dm(), *DM_2, auftrag(onr, 1), [&](int seite, const AbrSchluessel& s) {
        ++gefragt;
        EXPECT_EQ(seite, 7);
        // 100 is the sum of the two residents' S1 shares of 50. The callback already sees it, so
        // whoever enters fixed amounts can rely on the totals of the keys.
        EXPECT_DOUBLE_EQ(s[1].Summe, 100) << "the totals are formed before the fixed amounts";
        return true;
    }, nullptr);
    EXPECT_TRUE(e.ausgefuehrt);
    EXPECT_EQ(gefragt, 1);
    // Two rows, one per resident. Had the earlier row for 100100 been kept beside the new ones,
    // there would be three.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1").arg(onr)), 2);
    // One distinct ID means that the old share row with ID 1 is gone. The next check ties the
    // remaining ID to the one the run reports in abrId, which later steps use to find its shares.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM ABRANTEILE WHERE ONR = %1").arg(onr)), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT MIN(ID) FROM ABRANTEILE WHERE ONR = %1").arg(onr)), e.abrId);
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(KNR) FROM NKGUTNA WHERE ONR = %1 AND ABRVON = '2026-01-01' AND ABRBIS = '2026-06-30'").arg(onr)),
              QStringLiteral("100201"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKGUTNA WHERE ONR = %1 AND ABRVON = '2025-01-01'").arg(onr)), 1)
        << "a row of another period may still wait to be posted";
    // The rollback discards whatever is still open on the connection. Two rows afterwards prove
    // that FuehreAbrechnungAus commits by itself and does not leave that to its caller.
    mainConn().rollback();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1").arg(onr)), 2) << "committed";
}

TEST_F(StatementRunTest, ACancelledFixedAmountStepAndAnErrorLeaveThePreviousResults)
{
    const int onr = 761;
    hausMitLauf(onr, 0);
    // Returning false is the user's cancel. It is reported through ausgefuehrt and not by an
    // exception, unlike the database error further down.
    const AbrErgebnis e = FuehreAbrechnungAus(dm(), *DM_2, auftrag(onr, 1), [](int, const AbrSchluessel&) { return false; }, nullptr);
    EXPECT_FALSE(e.ausgefuehrt);
    EXPECT_TRUE(alteErgebnisse(onr));

    Abbruch abbruch;
    // With an empty function there is no fixed-amount question to cancel the run, so it reaches
    // the recipients, where the reporter throws. The exception has to reach the caller, and the
    // results have to be unchanged by then.
    EXPECT_THROW((void)FuehreAbrechnungAus(dm(), *DM_2, auftrag(onr, 1), {}, &abbruch), db::DbError);
    EXPECT_TRUE(alteErgebnisse(onr));
    // alteErgebnisse does not cover the accounts, so the flag is checked here: no account of the
    // house may remain at KABRECHNEN = 2 after the failed run.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KABRECHNEN = 2").arg(onr)), 0);
}

TEST_F(StatementRunTest, TheComputationReportsEachRecipientAndACancelKeepsTheResultsBefore)
{
    const int onr = 769;
    hausMitLauf(onr, 0);
    /// Records the run's texts and steps; asks to stop once `stopNach` recipients are done.
    struct Aufzeichnung : ProgressReporter
    {
        QStringList texte;
        double schritt = 0;
        int schritte = 0;
        // The default lies far above the two recipients of the test house, so a recorder without
        // its own limit never asks to stop.
        int stopNach = 1000;
        void setText(const QString& text) override { texte << text; }
        void setStep(double s) override { schritt = s; }
        void StepIt() override { ++schritte; }
        // The answer depends on the finished steps. With stopNach = 1 it is false while the first
        // recipient is being computed and turns true after its StepIt, so the stop falls between
        // two recipients.
        bool Abgebrochen() override { return schritte >= stopNach; }
    };
    Aufzeichnung erster;
    const AbrErgebnis e = FuehreAbrechnungAus(dm(), *DM_2, auftrag(onr, 1), [](int, const AbrSchluessel&) { return true; }, &erster);
    ASSERT_TRUE(e.ausgefuehrt);
    EXPECT_FALSE(e.abgebrochen);
    // The step is the share of one recipient in a bar of 100: 100 / 2 = 50. Together with the two
    // StepIt calls checked next, the bar ends exactly full.
    EXPECT_DOUBLE_EQ(erster.schritt, 50) << "two recipients";
    EXPECT_EQ(erster.schritte, 2);
    ASSERT_FALSE(erster.texte.isEmpty());
    EXPECT_EQ(erster.texte.first(), QStringLiteral("Abrechnung wird erstellt..."));
    for (const char* knr : {"100100", "100200"}) {
        // The expected text is read from KONTEN instead of being written out, so it follows
        // whatever names the fixture gives the accounts. Both parts are trimmed as the run's text
        // has no padding.
        const QString zeile = text(QStringLiteral("SELECT TRIM(KNRSTR) || ' ' || TRIM(KBEZ) FROM KONTEN WHERE ONR = %1 AND KNR = %2")
                                       .arg(onr)
                                       .arg(QLatin1String(knr)));
        EXPECT_TRUE(erster.texte.contains(QStringLiteral("Abrechnung wird erstellt: ") + zeile)) << erster.texte.join(u'|').toStdString();
    }

    // A second run stopped after its first recipient: what the first one left stays as it was.
    auto stand = [&] {
        // Condenses the house's results into one string: account and total per master row, the
        // number of detail rows, the run IDs and the flags of the recipients' accounts.
        // RDB$DATABASE is Firebird's one-row table and merely carries the subselects. In SQL a
        // NULL part makes the whole concatenation NULL, so each list needs at least one row; the
        // finished first run provides them.
        return text(QStringLiteral("SELECT (SELECT LIST(KNR || ':' || GESERG, ',') FROM NKMASTER WHERE ONR = %1) || ' ' || "
                                   "(SELECT COUNT(*) FROM NKDETAIL WHERE ONR = %1) || ' ' || "
                                   "(SELECT LIST(DISTINCT ID) FROM ABRANTEILE WHERE ONR = %1) || ' ' || "
                                   "(SELECT LIST(KNR || ':' || KABRECHNEN, ',') FROM KONTEN WHERE ONR = %1 AND KNR >= 100000) "
                                   "FROM RDB$DATABASE")
                        .arg(onr));
    };
    // Doubles the cost from 1200 to 2400, so the second run has other amounts to compute. With
    // unchanged costs, equal totals before and after could not tell a kept result from a
    // recomputed one.
    exec(QStringLiteral("UPDATE BUCHUNG SET BETRAG = BETRAG * 2 WHERE ONRSOLL = %1 AND KSOLL = 4000").arg(onr));
    mainConn().commitRetaining();
    const AbrAuftrag nochmal = auftrag(onr, 1); // the recipients' list is built before the run
    // Read after the order has been built, so that anything building it might change is already
    // part of the state the comparison starts from.
    const QString vorher = stand();
    Aufzeichnung zweiter;
    zweiter.stopNach = 1;
    const AbrErgebnis abbruch = FuehreAbrechnungAus(dm(), *DM_2, nochmal, [](int, const AbrSchluessel&) { return true; }, &zweiter);
    // A stop by the user sets abgebrochen and leaves ausgefuehrt false. Callers need both flags to
    // tell it from a finished run, which has them the other way round.
    EXPECT_TRUE(abbruch.abgebrochen);
    EXPECT_FALSE(abbruch.ausgefuehrt);
    EXPECT_EQ(zweiter.schritte, 1) << "stopped before the second recipient";
    EXPECT_EQ(stand().toStdString(), vorher.toStdString());
}

// --- The dialog ---------------------------------------------------------------------------------------

TEST_F(StatementRunTest, TheRunShowsItsProgressWindowWhoseCancelKeepsThePreviousResults)
{
    const int onr = 770;
    hausMitLauf(onr, 0);
    /// Clicks "&Abbruch" as soon as the run lets the shown progress window take input.
    struct Beobachter : QObject
    {
        QString text;
        bool modal = false;
        // Installed on the application, the filter sees the events of all objects in the GUI
        // thread. The cast yields null for anything but the progress window. Returning false
        // passes the event on, so the window is shown as usual.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* fenster = qobject_cast<TLaufBForm*>(watched);
            if (fenster && event->type() == QEvent::Show)
                QTimer::singleShot(0, fenster, [this, fenster] {
                    text = fenster->Label1->text();
                    // Both conditions count: the window must block the rest of the program, and
                    // its cancel button must not be hidden, or the user could not stop the run.
                    modal = fenster->isModal() && !fenster->AbbruchBtn->isHidden();
                    fenster->grab().save(bildOrdner() + QStringLiteral("/abr_lauf_fortschritt.png"));
                    fenster->AbbruchBtn->click();
                });
            return false;
        }
    } beobachter;
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& dlg) {
        dlg.IncAllBtn->click();
        dlg.OKBtn->click();
    });
    TAbrAuswDlg dlg;
    // Replaces the fixed-amount dialog, so the driver needs no handler for it. It is also the last
    // point before the computation, which makes it the place to start watching for the progress
    // window.
    dlg.FestbetraegeFragen = [&](TFestBEdDlg&, int, const AbrSchluessel&) {
        qApp->installEventFilter(&beobachter);
        return true;
    };
    (void)dlg.RunAbrechnung(lauf(1));
    qApp->removeEventFilter(&beobachter);
    // A handler still pending means that its dialog never appeared and the checks inside it never
    // ran, so the test would pass without testing anything. unexpected() covers the opposite case,
    // a dialog nobody had registered for.
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    // The opening text and not a recipient's: the cancel is already accepted before the first
    // recipient is announced.
    EXPECT_EQ(beobachter.text, QStringLiteral("Abrechnung wird erstellt..."));
    EXPECT_TRUE(beobachter.modal);
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Abrechnung wurde abgebrochen. Die bisherigen Ergebnisse bleiben erhalten.")));
    EXPECT_TRUE(alteErgebnisse(onr));
    EXPECT_TRUE(dlg.Ausgaben().isEmpty()) << "nothing printed";
    // Goes through all top-level windows because the test holds no pointer to the progress window.
    // inherits compares the class name with its namespace, so the string has to follow if the
    // class is renamed or moved.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->inherits("kovaro::TLaufBForm") && w->isVisible()) << "the window goes with its run";
}

TEST_F(StatementRunTest, ResidentsStatementTabsOptionsAndTheInvoiceNumber)
{
    const int onr = 762;
    hausMitLauf(onr, 0);
    IniFile ini = kovaIni();
    // The options are stored before the dialog is opened, since it takes its initial state from
    // the INI file. The checks below on RechNrCheckBox and OrtEdit rest on these two entries.
    ini.WriteBool(QStringLiteral("ABRAUSW"), QStringLiteral("RECHNR"), true);
    ini.WriteString(QStringLiteral("ABRAUSW"), QStringLiteral("ORT"), QStringLiteral("86150 Augsburg"));
    // The answers are used up in the order in which the messages appear: first the refusal because
    // nobody is chosen, then the question about the invoice number. Another message in between
    // would shift both.
    messages->answer(mrOk);  // nobody chosen yet
    messages->answer(mrYes); // take the new invoice number into the master data
    exec(QStringLiteral("UPDATE OBJEKTE SET WIDATENALT = 'J' WHERE ONR = %1").arg(onr));
    mainConn().commitRetaining();
    ModalDriver fahrer;
    bool festbetraege = false;
    fahrer.then<TAbrAuswDlg>([&](TAbrAuswDlg& dlg) {
        dlg.resize(1024, 768);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("NK-Abrechnung Bewohner"));
        // A tab that does not apply in this mode has its caption replaced by 17 blanks, which is
        // why the checks compare with a string of spaces and not with an empty one.
        EXPECT_EQ(dlg.cxPageControl1->tabText(TAbrAuswDlg::SeiteEigentuemer), QString(17, u' '));
        EXPECT_FALSE(dlg.cxPageControl1->isTabEnabled(TAbrAuswDlg::SeiteWipl));
        EXPECT_FALSE(dlg.cxPageControl1->isTabVisible(TAbrAuswDlg::SeiteWipl)) << "no blank tab in the row";
        EXPECT_TRUE(dlg.cxPageControl1->isTabEnabled(TAbrAuswDlg::SeiteBewohner));
        // The stored "86150 Augsburg" appears without its postcode. The house's own OPLZORT,
        // München, does not take its place.
        EXPECT_EQ(dlg.OrtEdit->text(), QStringLiteral("Augsburg"));
        // isHidden is asked instead of isVisible because it reports only an explicit hide.
        // isVisible would also be false for a control on a tab that is not in front.
        EXPECT_FALSE(dlg.RundenGroup->isHidden());
        EXPECT_TRUE(dlg.UstAuswCheckBox->isHidden());
        EXPECT_TRUE(dlg.RechNrCheckBox->isChecked());
        EXPECT_TRUE(dlg.RechNrLabel->text().contains(QStringLiteral("41")));
        EXPECT_EQ(dlg.SrcList->count(), 2);
        EXPECT_FALSE(dlg.ExcludeBtn->isEnabled());
        dlg.grab().save(bildOrdner() + QStringLiteral("/abr_ausw_modus1.png"));
        dlg.cxPageControl1->setCurrentIndex(TAbrAuswDlg::SeiteDaten);
        dlg.grab().save(bildOrdner() + QStringLiteral("/abr_ausw_modus1_daten.png"));
        dlg.NullCheckBox->setChecked(true);
        dlg.cbNullWGKosten->setChecked(true);
        EXPECT_FALSE(dlg.NullCheckBox->isChecked()) << "the two suppressions exclude each other";
        // OK with an empty selection must be refused with the message and leave the dialog open.
        // The handler then chooses both residents and clicks OK a second time in the same dialog.
        dlg.OKBtn->click(); // nobody chosen yet
        EXPECT_TRUE(messages->saw(QStringLiteral("Drucken der Abrechnung nicht möglich.")));
        dlg.IncAllBtn->click();
        EXPECT_EQ(dlg.StatusPanels[0]->text(), QStringLiteral(" Drucken: 2"));
        dlg.OKBtn->click();
    });
    fahrer.then<TFestBEdDlg>([&](TFestBEdDlg& f) {
        festbetraege = true;
        f.resize(1024, 420);
        auto* model = static_cast<QStandardItemModel*>(f.cxGridFestbed->model());
        // Of the three cost accounts only 4100 hangs on the fixed-amount key 3, so the grid holds
        // exactly one row.
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->item(0, 0)->text(), QStringLiteral("4100"));
        // Typed with a decimal comma, as a user would. OPBETRAG is read back below as 238, so the
        // text has been converted and stored with the account.
        model->item(0, 5)->setText(QStringLiteral("238,00"));
        f.grab().save(bildOrdner() + QStringLiteral("/fest_b_ed_dlg.png"));
        f.OKBtn->click();
    });
    TAbrAuswDlg dlg;
    // The return value does not say whether the statement was computed: it is false here although
    // both master rows are written, and true for the heating-cost run. The tests therefore judge
    // success by the database.
    EXPECT_FALSE(dlg.RunAbrechnung(lauf(1)));
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    EXPECT_TRUE(festbetraege);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1").arg(onr)), 2);
    EXPECT_DOUBLE_EQ(dbl(QStringLiteral("SELECT OPBETRAG FROM KONTEN WHERE ONR = %1 AND KNR = 4100").arg(onr)), 238);
    // 41 plus two statements gives 43. The new number also reaches OBJEKTE, checked next, because
    // the queued mrYes answered that question.
    EXPECT_EQ(Vars->RechNr, 43) << "one number per statement";
    EXPECT_EQ(num(QStringLiteral("SELECT RECHNR FROM OBJEKTE WHERE ONR = %1").arg(onr)), 43);
    // With no dispatch window connected, the run's output can be read from Ausgaben. value(0)
    // returns an empty string for an empty list, so a missing entry fails the check and does not
    // crash the test.
    EXPECT_TRUE(dlg.Ausgaben().value(0).startsWith(QStringLiteral("AbrDrucken 1: ")));
    // The printouts follow what the run read of the house.
    EXPECT_TRUE(dlg.DruckEinstellungen().widatenAlt);
    EXPECT_TRUE(Vars->AbrAuswOffen) << "set while the dialog exists";
    // 1 is stored when the rounding choice is left as the dialog opens it. The test with
    // RadioButton1 selected finds 3 under the same key.
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("RUNDEN"), 0), 1);
}

// The place of issue the choice dialog offers belongs to the house: its manager's town at first,
// then what the user last entered for this house; a run of another house does not carry its place
// over. The statement rows are dated at the place of their run.
TEST_F(StatementRunTest, EachHouseIsOfferedItsOwnPlaceOfIssue)
{
    const struct
    {
        int onr;
        const char* verwalterOrt;
    } haeuser[] = {{774, "04109 Leipzig"}, {775, "06108 Halle (Saale)"}};
    // Both houses have the same OPLZORT from hausMitLauf. Only the managers' towns differ, so a
    // correct offer cannot come from the house's address.
    for (const auto& h : haeuser) {
        hausMitLauf(h.onr, 0);
        exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, VERWORT) VALUES (%1, 'Verwalter %1', '%2')")
                 .arg(h.onr)
                 .arg(QString::fromUtf8(h.verwalterOrt)));
        exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = %1 WHERE ONR = %1").arg(h.onr));
    }
    mainConn().commitRetaining();
    // What the dialog offers house `onr`; with `neu` that place is entered and the run goes on.
    const auto angeboten = [this](int onr, const QString& neu) {
        Vars->Auswahl().Aendern({.objekt = onr});
        QString ort;
        ModalDriver fahrer;
        fahrer.then<TAbrAuswDlg>([&](TAbrAuswDlg& dlg) {
            ort = dlg.OrtEdit->text();
            if (neu.isEmpty()) {
                dlg.BtnCancel->click();
                return;
            }
            dlg.OrtEdit->setText(neu);
            dlg.IncAllBtn->click();
            dlg.OKBtn->click();
        });
        // Only a run that goes on reaches the fixed-amount dialog. Registered for the cancelled
        // case too, this handler would stay pending and fail the check below.
        if (!neu.isEmpty())
            fahrer.then<TFestBEdDlg>([](TFestBEdDlg& f) { f.OKBtn->click(); });
        TAbrAuswDlg dlg;
        (void)dlg.RunAbrechnung(lauf(1));
        EXPECT_EQ(fahrer.pending(), 0);
        return ort;
    };
    // The first offer is the manager's "04109 Leipzig" without its postcode. The place returned is
    // read before the new one is typed, so this call both checks the offer and leaves Markkleeberg
    // stored for house 774.
    EXPECT_EQ(angeboten(774, QStringLiteral("Markkleeberg")), QStringLiteral("Leipzig"));
    EXPECT_TRUE(text(QStringLiteral("SELECT MIN(ORT_DATUM) FROM NKMASTER WHERE ONR = 774")).startsWith(QStringLiteral("Markkleeberg, den ")));
    // Just the leading postcode is removed: "06108 Halle (Saale)" keeps its addition in brackets.
    // The empty second argument cancels the dialog, so nothing is entered for this house.
    EXPECT_EQ(angeboten(775, QString()), QStringLiteral("Halle (Saale)")) << "not the place of the run before";
    EXPECT_EQ(angeboten(774, QString()), QStringLiteral("Markkleeberg"));
}

TEST_F(StatementRunTest, ACancelledFixedAmountDialogKeepsTheResultsAndStoresTheOptions)
{
    const int onr = 763;
    hausMitLauf(onr, 0);
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& dlg) {
        dlg.IncAllBtn->click();
        dlg.RadioButton1->setChecked(true);
        dlg.OKBtn->click();
    });
    fahrer.then<TFestBEdDlg>([](TFestBEdDlg& f) { f.CancelBtn->click(); });
    TAbrAuswDlg dlg;
    (void)dlg.RunAbrechnung(lauf(1));
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(alteErgebnisse(onr));
    EXPECT_TRUE(dlg.Ausgaben().isEmpty());
    // The choice made with RadioButton1 is kept although the run was cancelled one dialog later.
    // Storing the options therefore does not depend on the run finishing.
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("RUNDEN"), 0), 3);
}

TEST_F(StatementRunTest, DifferentPeriodsOfferNoJointCostKindAndASwitchRebuildsTheLists)
{
    const int onr = 764;
    hausMitLauf(onr, 0);
    // Moves the heating period to July 2025 until June 2026 while the operating costs stay on the
    // calendar year. As the two no longer match, one joint statement cannot cover both.
    exec(QStringLiteral("UPDATE OBJEKTE SET HKVON = '2025-07-01', HKBIS = '2026-06-30' WHERE ONR = %1").arg(onr));
    exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2026-01-01' WHERE ONR = %1 AND KNR = 100100").arg(onr));
    mainConn().commitRetaining();
    IniFile ini = kovaIni();
    // The stored choice has a key of its own per house, BKHK764 here. It asks for the joint kind
    // that the differing periods rule out, so the dialog has to fall back.
    ini.WriteInteger(QStringLiteral("ABRAUSW"), QStringLiteral("BKHK%1").arg(onr), 1);
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& dlg) {
        EXPECT_FALSE(dlg.BKHKRButton->isEnabled());
        EXPECT_TRUE(dlg.BKRButton->isChecked()) << "a stored joint choice opens as operating costs";
        EXPECT_EQ(dlg.cxPageControl1->tabText(TAbrAuswDlg::SeiteProbleme), QString(17, u' ')) << "no gap in 2026";
        dlg.HKRButton->click();
        EXPECT_EQ(dlg.AbrVon, QDate(2025, 7, 1));
        EXPECT_EQ(dlg.cxPageControl1->tabText(TAbrAuswDlg::SeiteProbleme), QStringLiteral("1 Problem(e) "));
        // The resident moved in on 01.01.2026, so the heating period lacks July to December 2025:
        // 31 + 31 + 30 + 31 + 30 + 31 = 184 days, with both end dates counted. In the calendar
        // year 2026 the same resident leaves no gap.
        EXPECT_TRUE(dlg.ProblemeListBox->item(0)->text().startsWith(QStringLiteral("01.07.2025 - 31.12.2025 Lücke: 184")));
        // A marker beside the two residents. Rebuilding the list would drop it and bring the count
        // back to 2, so the 3 below shows that a click on the kind already chosen keeps the lists,
        // and with them the user's selection.
        dlg.SrcList->addItem(QStringLiteral("Merker"));
        dlg.HKRButton->click(); // the same period: nothing is rebuilt
        EXPECT_EQ(dlg.SrcList->count(), 3);
        dlg.reject();
    });
    TAbrAuswDlg dlg;
    (void)dlg.RunAbrechnung(lauf(1));
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(alteErgebnisse(onr)) << "a cancelled dialog deletes nothing";
}

TEST_F(StatementRunTest, OwnersStatementAsksAboutGapsAndStillChecksTheReserve)
{
    const int onr = 765;
    hausMitLauf(onr, 1);
    // The first owner starts two months into 2026, which leaves one gap. The run below chooses the
    // other owner only, and the question about gaps still comes: it concerns the house and not the
    // selection.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EZBEGINN = '2026-03-01' WHERE ONR = %1 AND KNR = 200100").arg(onr));
    mainConn().commitRetaining();
    // A leftover entry with an account of another range. 999999 / 100000 is 9, while an owner's
    // account such as 200200 gives 2, so the check after the run can tell fresh entries from this
    // one.
    Vars->RLAnteile = {RLAnteil{999999, 1, 1, 1, 1}}; // an earlier check of another house
    messages->answer(mrNo);  // the gaps: not yet
    messages->answer(mrYes); // the gaps: go on
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& dlg) {
        dlg.resize(1024, 768);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("WEG-Abrechnung"));
        EXPECT_TRUE(dlg.RundenGroup->isHidden());
        EXPECT_FALSE(dlg.GNCheckBox->isHidden());
        EXPECT_TRUE(dlg.KostenGroup->isHidden());
        EXPECT_EQ(dlg.cxPageControl1->tabText(TAbrAuswDlg::SeiteBewohner), QString(17, u' '));
        EXPECT_EQ(dlg.cxPageControl1->tabText(TAbrAuswDlg::SeiteProbleme), QStringLiteral("1 Problem(e) "));
        dlg.grab().save(bildOrdner() + QStringLiteral("/abr_ausw_modus3.png"));
        dlg.cxPageControl1->setCurrentIndex(TAbrAuswDlg::SeiteDaten);
        dlg.grab().save(bildOrdner() + QStringLiteral("/abr_ausw_modus3_daten.png"));
        dlg.cxPageControl1->setCurrentIndex(TAbrAuswDlg::SeiteEmpfaenger);
        dlg.SrcList->item(1)->setSelected(true);
        dlg.IncludeBtn->click();
        dlg.OKBtn->click();
        // Answering no does not close the dialog but brings the problems tab to the front, where
        // the user can look at the gap. The second OK asks again and takes the queued yes.
        EXPECT_EQ(dlg.cxPageControl1->currentIndex(), int(TAbrAuswDlg::SeiteProbleme));
        dlg.OKBtn->click();
    });
    TAbrAuswDlg dlg;
    dlg.FestbetraegeFragen = [](TFestBEdDlg&, int, const AbrSchluessel&) { return true; };
    (void)dlg.RunAbrechnung(lauf(3));
    EXPECT_EQ(fahrer.pending(), 0);
    ASSERT_FALSE(Vars->RLAnteile.empty());
    EXPECT_EQ(Vars->RLAnteile.front().KNR / 100000, 2) << "the check ran for this house after \"Ja\"";
    // Only the second entry of the list was selected, so 200200 gets a master row and 200100 none.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1 AND KNR = 200200").arg(onr)), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1 AND KNR = 200100").arg(onr)), 0);
}

TEST_F(StatementRunTest, CertificatesRunWithoutTheDialog)
{
    const int onr = 766;
    hausMitLauf(onr, 0);
    // Puts the resident's account on 2 before the run. The certificates run has to bring it back
    // to 1, which is checked after it.
    exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 2 WHERE ONR = %1 AND KNR = 100100").arg(onr));
    mainConn().commitRetaining();
    // A driver without handlers: any dialog that opens lands in unexpected(), which proves that
    // the certificates run asks nothing here.
    ModalDriver fahrer;
    TAbrAuswDlg dlg;
    abrechnung::Lauf l = lauf(60);
    // As no dialog is shown that could ask for them, the caller supplies the kind of certificate,
    // the page and the period. They return in the single entry of Ausgaben, "RunHDBescheinigung 1
    // 01.01.2026 31.12.2026".
    l.bescheinigung = 1;
    l.seite = 1;
    l.zeitraum = abrechnung::Zeitraum{d(2026, 1, 1), d(2026, 12, 31)};
    EXPECT_FALSE(dlg.RunAbrechnung(l));
    EXPECT_TRUE(fahrer.unexpected().isEmpty());
    EXPECT_EQ(Vars->AbrModus, 1);
    EXPECT_EQ(num(QStringLiteral("SELECT KABRECHNEN FROM KONTEN WHERE ONR = %1 AND KNR = 100100").arg(onr)), 1);
    EXPECT_EQ(dlg.Ausgaben(), QStringList{QStringLiteral("RunHDBescheinigung 1 01.01.2026 31.12.2026")});
}

TEST_F(StatementRunTest, AHeatingCostRunWritesItsSharesAndOnlySendenAn)
{
    const int onr = 767;
    hausMitLauf(onr, 0);
    IniFile ini = kovaIni();
    // Both options are set to values the run could overwrite. Afterwards EMAILFAXDRUCK must have
    // become 2, matching the "Fax, Drucker" offered, while WEGUST must still be false.
    ini.WriteBool(QStringLiteral("ABRAUSW"), QStringLiteral("WEGUST"), false);
    ini.WriteInteger(QStringLiteral("ABRAUSW"), QStringLiteral("EMAILFAXDRUCK"), 0);
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Heizkosten- und Warmwasserabrechnung"));
        EXPECT_EQ(dlg.dxBarComboSendenAn->currentText(), QStringLiteral("Fax, Drucker"));
        EXPECT_FALSE(dlg.cxPageControl1->isTabEnabled(TAbrAuswDlg::SeiteDaten));
        dlg.IncAllBtn->click();
        dlg.OKBtn->click();
    });
    TAbrAuswDlg dlg;
    abrechnung::Lauf l = lauf(10);
    l.zeitraum = abrechnung::Zeitraum{d(2026, 1, 1), d(2026, 12, 31)};
    EXPECT_TRUE(dlg.RunAbrechnung(l));
    // One share row per resident, found under the dialog's own AbrID. The older row with ID 1 is
    // thereby not counted.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ABRANTEILE WHERE ONR = %1 AND ID = %2").arg(onr).arg(dlg.AbrID)), 2);
    // The previous run's results stay: the owners' reconciliation reads them after a heating run.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM NKMASTER WHERE ONR = %1").arg(onr)), 1);
    const IniFile danach = kovaIni();
    EXPECT_EQ(danach.ReadInteger(QStringLiteral("ABRAUSW"), QStringLiteral("EMAILFAXDRUCK"), 0), 2);
    // The default passed is the opposite of the expected value, so a key that had vanished from
    // the file would read as true and fail the check.
    EXPECT_FALSE(danach.ReadBool(QStringLiteral("ABRAUSW"), QStringLiteral("WEGUST"), true));
}

TEST_F(StatementRunTest, ACorrectedOccupancyFromTheProblemsTab)
{
    const int onr = 768;
    hausMitLauf(onr, 0);
    exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2026-03-15' WHERE ONR = %1 AND KNR = 100100").arg(onr));
    mainConn().commitRetaining();
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([&](TAbrAuswDlg& dlg) {
        ASSERT_EQ(dlg.ProblemeListBox->count(), 1);
        // The call returns only after the period dialog has been dealt with, so the two handlers
        // registered below run inside this line. The tab and the list checked next already reflect
        // the corrected period.
        dlg.ZeitraumEdMenuItemClick();
        EXPECT_EQ(dlg.cxPageControl1->currentIndex(), int(TAbrAuswDlg::SeiteEmpfaenger));
        EXPECT_EQ(dlg.ProblemeListBox->count(), 0);
        dlg.reject();
    });
    fahrer.then<TEinAusZeitDlg>([&](TEinAusZeitDlg& z) {
        // The end lies one day before the beginning. The dialog must refuse this with a message
        // and open again, which is why a second handler of the same type follows.
        z.DateTimePicker1->setDate(d(2026, 12, 1));
        z.DateTimePicker2->setDate(d(2026, 11, 30));
        z.OKBtn->click(); // refused, the dialog comes back
    });
    fahrer.then<TEinAusZeitDlg>([&](TEinAusZeitDlg& z) {
        z.DateTimePicker1->setDate(d(2026, 1, 1));
        z.DateTimePicker2->setDate(d(2026, 12, 31));
        z.OKBtn->click();
    });
    TAbrAuswDlg dlg;
    (void)dlg.RunAbrechnung(lauf(1));
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(messages->saw(QStringLiteral("Endzeitraum kleiner als Anfangszeitraum. Bitte berichtigen.")));
    // The end entered is the last day of the statement period, yet VENDE stays NULL: the resident
    // remains without a move-out date. COALESCE makes that readable, since joining with NULL would
    // give NULL. The correction is kept although the choice dialog was rejected afterwards.
    EXPECT_EQ(text(QStringLiteral("SELECT VBEGINN || '/' || COALESCE(VENDE, 'offen') FROM BEWOHNER WHERE ONR = %1 AND KNR = 100100")
                       .arg(onr)),
              QStringLiteral("2026-01-01/offen"));
}

// The finished run's dispatch window as the user meets it: "Vorschau oder anderen Bericht wählen"
// shows the chosen layout with the run's statements in front of the window chain, and
// "Abrechnungen drucken (n)" asks for the printer once and prints every statement, in order, into
// the PDF file chosen in the print dialog.
TEST_F(StatementRunTest, TheDispatchWindowPreviewsAndPrintsEveryStatement)
{
    const int onr = 771;
    hausMitLauf(onr, 0);
    // The residents' statement layouts a new installation brings, for the report selection to offer.
    ASSERT_TRUE(GelieferteLayoutsAblegen(Main_DM->IBDatabaseBerichte, QStringLiteral("TBewAbrPr")));
    // The guard has to stay alive until the end of the test. The windows it connects are needed
    // during RunAbrechnung, and the following tests expect the former hooks.
    const auto zurueck = ausgabeFensterAnschliessen();
    QTemporaryDir ordner(workDir() + QStringLiteral("/abrdruckXXXXXX"));
    const QString pdf = ordner.filePath(QStringLiteral("abrechnungen.pdf"));
    ModalDriver fahrer;
    // Handlers are registered in the order in which their dialogs open, not close. The dispatch
    // window comes before the report selection, the preview and the print dialog, as these open
    // from its buttons while its handler is still running.
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& dlg) {
        dlg.IncAllBtn->click();
        dlg.OKBtn->click();
    });
    fahrer.then<TFestBEdDlg>([](TFestBEdDlg& f) { f.OKBtn->click(); });
    QString gedruckt, bericht;
    fahrer.then<TAbrEMailFaxDruckenDlg>([&](TAbrEMailFaxDruckenDlg& d) {
        // The click returns only after the report selection and the preview have closed again, so
        // the label read next shows the layout chosen there.
        d.cxButtonVorschau->click();
        bericht = d.BerichtLabel->text();
        d.cxButtonDruck->click();
        gedruckt = d.DruckStatus->text();
        d.OKBtn->click();
    });
    fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnVorschau->click(); });
    QStringList ersteSeite;
    bool vorne = false;
    fahrer.then<TPreviewForm>([&](TPreviewForm& p) {
        vorne = QApplication::activeModalWidget() == &p && QApplication::activeWindow() == &p;
        EXPECT_EQ(p.page(), 1);
        for (const reports::PageItem& item : p.pages().pages.front().items)
            ersteSeite << item.lines;
        p.BtnOK->click();
    });
    fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnDrucken->click(); }); // "Auswahl"
    // One handler for two statements: a second print dialog would be reported as unexpected, so
    // this also proves that the printer is asked for once.
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, pdf); });
    TAbrAuswDlg dlg;
    dlg.RunAbrechnung(lauf(1));
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    EXPECT_TRUE(vorne) << "the preview is the active window, in front of the dispatch window";
    EXPECT_TRUE(ersteSeite.join(u' ').contains(QStringLiteral("Betriebskostenabrechnung"))) << ersteSeite.join(u'|').toStdString();
    EXPECT_FALSE(bericht.isEmpty());
    EXPECT_EQ(gedruckt, QStringLiteral("Status: 2 gedruckt."));
    EXPECT_FALSE(messages->saw(QStringLiteral("keine Vorschau"))) << messages->texts().join(u'|').toStdString();
    const QString text = pdfText(pdf);
    const QStringList konten = queryColumn(mainConn(), QStringLiteral("SELECT TRIM(KNRSTR) FROM NKMASTER WHERE ONR = %1 ORDER BY KNR").arg(onr));
    // Must stop the test on failure, because both entries are used as indexes just below.
    ASSERT_EQ(konten.size(), 2);
    // indexOf gives -1 for a missing account. Requiring the first to be at least 0 and the second
    // to be greater proves that both are present and in order.
    const qsizetype erste = text.indexOf(konten[0]), zweite = text.indexOf(konten[1]);
    EXPECT_GE(erste, 0) << text.toStdString();
    EXPECT_GT(zweite, erste) << "every statement, in order, in the one file";
}

// Each statement of a run carries its own detail lines however it leaves the dispatch window: in the
// preview of "Vorschau oder anderen Bericht wählen", in what the preview's "Drucken" and
// "Exportieren" write, and as "Abrechnungen drucken (n)" prints it.
TEST_F(StatementRunTest, EachStatementShowsItsOwnLinesInThePreviewAndEveryPrintout)
{
    const int onr = 773;
    hausMitLauf(onr, 0);
    // The two residents hold 23 and 77 of the 100 units of key 1: 276,00 and 924,00 of its 1.200,00.
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 23 WHERE ONR = %1 AND KNR = 100100").arg(onr));
    exec(QStringLiteral("UPDATE ANTEILE SET S1 = 77 WHERE ONR = %1 AND KNR = 100200").arg(onr));
    mainConn().commitRetaining();
    ASSERT_TRUE(GelieferteLayoutsAblegen(Main_DM->IBDatabaseBerichte, QStringLiteral("TBewAbrPr")));
    const auto zurueck = ausgabeFensterAnschliessen();
    QTemporaryDir ordner(workDir() + QStringLiteral("/abrvorschauXXXXXX"));
    const QString vorschauDruck = ordner.filePath(QStringLiteral("vorschau_druck.pdf"));
    const QString exportiert = ordner.filePath(QStringLiteral("vorschau_export.pdf"));
    const QString versandDruck = ordner.filePath(QStringLiteral("abrechnungen.pdf"));
    ModalDriver fahrer;
    fahrer.then<TAbrAuswDlg>([](TAbrAuswDlg& dlg) {
        dlg.IncAllBtn->click();
        dlg.OKBtn->click();
    });
    fahrer.then<TFestBEdDlg>([](TFestBEdDlg& f) { f.OKBtn->click(); });
    fahrer.then<TAbrEMailFaxDruckenDlg>([](TAbrEMailFaxDruckenDlg& d) {
        d.cxButtonVorschau->click();
        d.cxButtonDruck->click();
        d.OKBtn->click();
    });
    fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnVorschau->click(); });
    QStringList vorschau;
    fahrer.then<TPreviewForm>([&](TPreviewForm& p) {
        // Keeps one text per page, so the preview can be sorted by statement in the same way as
        // the PDF files.
        for (const reports::ReportPage& seite : p.pages().pages) {
            QStringList zeilen;
            for (const reports::PageItem& item : seite.items)
                zeilen << item.lines;
            vorschau << zeilen.join(u'\n');
        }
        // Printing from the preview opens its own print dialog inside this click, so its handler
        // is registered ahead of the second report selection. ExportTo is given the file name
        // directly and needs no handler.
        p.BtnPrint->click();
        EXPECT_TRUE(p.ExportTo(exportiert));
        p.BtnOK->click();
    });
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, vorschauDruck); });
    fahrer.then<TQRDPrWasDlg>([](TQRDPrWasDlg& s) { s.BitBtnDrucken->click(); }); // "Auswahl"
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, versandDruck); });
    TAbrAuswDlg dlg;
    dlg.RunAbrechnung(lauf(1));
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();

    const QStringList konten = queryColumn(mainConn(), QStringLiteral("SELECT TRIM(KNRSTR) FROM NKMASTER WHERE ONR = %1 ORDER BY KNR").arg(onr));
    ASSERT_EQ(konten, (QStringList{QStringLiteral("B.001.00"), QStringLiteral("B.002.00")}));
    // The uneven shares make the lines distinguishable. With the 50 and 50 of hausMitLauf both
    // residents would show 600,00, and a statement carrying the other's lines would go unnoticed.
    const QStringList anteile = {QStringLiteral("276,00"), QStringLiteral("924,00")};
    // The pages of one printout by the statement they belong to: a page that names no account
    // continues the statement before it.
    const auto jeAbrechnung = [&konten](const QStringList& seiten) {
        QStringList texte(konten.size());
        // -1 means that no account has been named yet; pages before the first one belong to no
        // statement and are left out. For pages naming B.001.00, nothing, B.002.00, the first two
        // go to entry 0 and the third to entry 1.
        qsizetype aktuell = -1;
        for (const QString& seite : seiten) {
            for (qsizetype i = 0; i < konten.size(); ++i)
                if (seite.contains(konten[i]))
                    aktuell = i;
            if (aktuell >= 0)
                texte[aktuell] += seite;
        }
        return texte;
    };
    const struct
    {
        const char* weg;
        QStringList seiten;
    } ausgaben[] = {{"Vorschau", vorschau},
                    {"Drucken in der Vorschau", pdfText(vorschauDruck).split(u'\f')},
                    {"Exportieren", pdfText(exportiert).split(u'\f')},
                    {"Abrechnungen drucken", pdfText(versandDruck).split(u'\f')}};
    for (const auto& a : ausgaben) {
        SCOPED_TRACE(a.weg);
        const QStringList texte = jeAbrechnung(a.seiten);
        for (qsizetype i = 0; i < konten.size(); ++i) {
            EXPECT_TRUE(texte[i].contains(anteile[i])) << konten[i].toStdString() << "\n" << texte[i].toStdString();
            // 1 - i is the other resident, 1 for 0 and 0 for 1. It is a valid index only because
            // the account list was asserted to hold exactly two entries.
            EXPECT_FALSE(texte[i].contains(anteile[1 - i])) << konten[i].toStdString() << " shows the other resident's line\n"
                                                            << texte[i].toStdString();
        }
    }
}

// "Bescheinigungen haushaltsnahe Dienstleistungen lt. §35a" after a certificates run: "Weiter"
// computes the shares, and the dispatch window's "Abrechnungen drucken (n)" prints the residents'
// certificates through the print dialog into its PDF file.
TEST_F(StatementRunTest, TheHouseholdServicesCertificatesPrintThroughThePrintDialog)
{
    const int onr = 772;
    hausMitLauf(onr, 0);
    kosten(onr, 4000, 500, d(2026, 6, 1));
    // Attaches the service to the booking with the highest BNR, which is the one of 500 made just
    // above. Another booking in between would take its place. Of the 500, 400 are labour costs.
    exec(QStringLiteral("INSERT INTO HDBUCH (BNR, BETRAG, BETRAG_GES, TEXT, ART) VALUES ((SELECT MAX(BNR) FROM BUCHUNG), 400, 500, "
                        "'Treppenhausreinigung', 3)"));
    mainConn().commitRetaining();
    {
        // The residents' statement of the year, whose shares the certificates split the costs by.
        ModalDriver statement;
        // This run has its own block and takes place before the dispatch window is connected. It
        // therefore opens no such window, and its driver and dialog are gone when the
        // certificates' driver starts.
        statement.then<TAbrAuswDlg>([](TAbrAuswDlg& a) {
            a.IncAllBtn->click();
            a.OKBtn->click();
        });
        statement.then<TFestBEdDlg>([](TFestBEdDlg& f) { f.OKBtn->click(); });
        TAbrAuswDlg abrechnung;
        (void)abrechnung.RunAbrechnung(lauf(1));
        ASSERT_EQ(statement.pending(), 0);
    }
    ASSERT_TRUE(GelieferteLayoutsAblegen(Main_DM->IBDatabaseBerichte, QStringLiteral("HDBescheinigung")));
    const AbrAusgabeAufrufe vorher = abrAusgabeAufrufe();
    AbrAusgabeAnschliessen();
    // Only the dispatch hooks are put back, since this test installs no preview handler.
    const auto zurueck = qScopeGuard([vorher] { abrAusgabeAufrufe() = vorher; });
    QTemporaryDir ordner(workDir() + QStringLiteral("/hddruckXXXXXX"));
    const QString pdf = ordner.filePath(QStringLiteral("bescheinigungen.pdf"));
    ModalDriver fahrer;
    // Accepts the amounts as offered. This dialog comes before the dispatch window, as the shares
    // must be computed before anything can be printed.
    fahrer.then<THDGesBetragDlg>([](THDGesBetragDlg& h) { h.OKBtn->click(); });
    QString gedruckt;
    fahrer.then<TAbrEMailFaxDruckenDlg>([&](TAbrEMailFaxDruckenDlg& d) {
        d.cxButtonDruck->click();
        gedruckt = d.DruckStatus->text();
        d.OKBtn->click();
    });
    fahrer.then<QPrintDialog>([&](QPrintDialog& d) { druckDialogInDatei(d, pdf); });
    TAbrAuswDlg dlg;
    abrechnung::Lauf l = lauf(60);
    l.bescheinigung = 1;
    l.seite = 1;
    l.zeitraum = abrechnung::Zeitraum{d(2026, 1, 1), d(2026, 12, 31)};
    (void)dlg.RunAbrechnung(l);
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << fahrer.unexpected().join(u',').toStdString();
    EXPECT_EQ(gedruckt, QStringLiteral("Status: 2 gedruckt.")) << messages->texts().join(u'|').toStdString();
    const QString text = pdfText(pdf);
    // Each resident's certificate with the position and the resident's half of the labour costs, in order.
    for (const char* t : {"Bescheinigung über haushaltsnahe Dienstleistungen", "Treppenhausreinigung", "500,00", "400,00", "200,00 €"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    const qsizetype erste = text.indexOf(QStringLiteral("B.001.00")), zweite = text.indexOf(QStringLiteral("B.002.00"));
    EXPECT_GE(erste, 0) << text.toStdString();
    EXPECT_GT(zweite, erste) << "every certificate, in order, in the one file";
}

} // namespace
} // namespace kovaro::test
