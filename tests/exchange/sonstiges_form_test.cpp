// The backup page and the reminder, headless: the four modes, the history choice, a run seen on the
// page, and the reminder's buttons and days.
#include "exchange/datensicherung.h"
#include "exchange/ui/sonstiges_form.h"
#include "exchange/ui/will_save_dlg.h"

#include "foundation/db/firebird_env.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace kovaro::test {
namespace {

// mkpath also succeeds when the folder is already there, so each test that takes a picture can
// call this without checking.
QString sonstigesBildOrdner()
{
    const QString ordner = workDir() + QStringLiteral("/screenshots");
    QDir().mkpath(ordner);
    return ordner;
}

// Fixture for the tests of the page and the reminder. GoogleTest builds a new object per test, so
// both temporary folders start empty and are removed with it.
class SonstigesFormTest : public AppTest
{
protected:
    // The base sets up the application first. The shared connection s_conn is then released if it
    // is open; the tests here send their SQL through mainConn() instead.
    void SetUp() override
    {
        AppTest::SetUp();
        if (s_conn->isConnected())
            s_conn->detach();
        // A global path that the page shows and passes on to the backup. It is joined with file
        // names as plain text, hence the slash at the end.
        NachweisPfad = m_nachweise.path() + u'/';
    }
    // Leaves the database connected and the history empty for the next test. A backup or restore
    // that failed half way can leave the main connection closed, so it is opened again before the
    // DELETE needs it.
    void TearDown() override
    {
        if (!MainConnection().isConnected())
            Main_DM->Connect(Vars->DatabaseName);
        // Rows left here would spoil the tests that count the lines of HistoryGrid.
        execSql(mainConn(), QStringLiteral("DELETE FROM DASI_HISTORY"));
        mainConn().commit();
        AppTest::TearDown();
    }
    QTemporaryDir m_nachweise;
    QTemporaryDir m_ziel;
};

// Modes 0 and 1 are the backup, 2 and 3 the restore; within each pair the second mode stands for
// kind 1, the reports. Each mode gets a new form, so nothing set by the mode before can make a
// check pass.
TEST_F(SonstigesFormTest, FourModesChooseTabKindAndCaption)
{
    struct Fall
    {
        int modus;
        const char* titel;
        int tab;
        // Index of the tab that must be disabled, which is the other one of tabs 0 and 1.
        int gesperrt;
        int art;
    };
    for (const Fall& f : {Fall{0, "Datensicherung", 0, 1, 0}, Fall{1, "Datensicherung", 0, 1, 1}, Fall{2, "Wiederherstellung", 1, 0, 0},
                          Fall{3, "Wiederherstellung", 1, 0, 1}}) {
        TSonstigesForm form(nullptr);
        form.SetModus(f.modus);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(f.titel)) << f.modus;
        EXPECT_EQ(form.cxPageControl1->currentIndex(), f.tab) << f.modus;
        EXPECT_FALSE(form.cxPageControl1->isTabEnabled(f.gesperrt)) << f.modus;
        EXPECT_FALSE(form.cxPageControl1->isTabVisible(2)) << "the import tab stays hidden";
        EXPECT_EQ(form.Kind(), f.art) << f.modus;
        EXPECT_EQ(form.cxRadioButtonBerichte->isChecked(), f.art == 1) << f.modus;
        // The form is never shown here, so isVisible() would be false for any button.
        // isVisibleTo() answers whether the button would appear once the form does.
        EXPECT_EQ(form.cxButtonWiderherstellenAuswahl->isVisibleTo(&form), f.tab == 1) << f.modus;
    }
    // The third kind has no mode of its own in the table above. It is chosen with its radio
    // button, which must change both the caption of the start button and the text with the folder.
    TSonstigesForm form(nullptr);
    form.cxRadioButtonNachweise->setChecked(true);
    EXPECT_EQ(form.SichernBitBtn->text(), QStringLiteral("&Nachweissicherung starten"));
    EXPECT_TRUE(form.SichernText->text().contains(NachweisPfad));
}

// Follows the history from an empty list through the choice of an archive to an entry that belongs
// to another workstation. The form stays the same throughout, so restoreDatei carries over from
// one step to the next.
TEST_F(SonstigesFormTest, HistoryChoiceTakesTheMarkedRowOrSaysThereIsNone)
{
    TSonstigesForm form(nullptr);
    form.SetModus(2);
    form.cxButtonWiderherstellenAuswahlClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
    // Two entries of kind 0 and a newer one of kind 1. In mode 2 the list must leave the third
    // out, although by date it would stand at the top.
    Datensicherung::HistorieAnhaengen(mainConn(), {QDateTime(QDate(2011, 3, 28), QTime(9, 0)), QStringLiteral("/m/KOVARO2009vom11-03-28_Zeit_0900.001"), 0, {}});
    Datensicherung::HistorieAnhaengen(mainConn(), {QDateTime(QDate(2011, 3, 29), QTime(14, 5)), QStringLiteral("/m/KOVARO2009vom11-03-29_Zeit_1405.001"), 0, {}});
    Datensicherung::HistorieAnhaengen(mainConn(), {QDateTime(QDate(2011, 3, 30), QTime(8, 0)), QStringLiteral("/m/BerichteKOVAROvom11-03-30_Zeit_0800.001"), 1, {}});
    // The entries were written past the form, so it has to read the table again.
    form.RefreshHistory();
    ASSERT_EQ(form.HistoryGrid->topLevelItemCount(), 2) << "one kind at a time";
    EXPECT_EQ(form.HistoryGrid->topLevelItem(0)->text(1), QStringLiteral("29.03.2011, 14:05:00")) << "newest first";
    // No row is marked by the test itself: after the refresh the top row counts as the marked one,
    // and its path goes into restoreDatei.
    form.cxButtonWiderherstellenAuswahlClick();
    EXPECT_EQ(form.restoreDatei, QStringLiteral("/m/KOVARO2009vom11-03-29_Zeit_1405.001"));

    // A workstation's archive lies in its folder: the list says where, the choice does not take it.
    Datensicherung::HistorieAnhaengen(mainConn(), {QDateTime(QDate(2011, 3, 31), QTime(7, 0)),
                                                   QStringLiteral("/home/anna/KOVARO2009vom11-03-31_Zeit_0700.001"), 0,
                                                   QStringLiteral("anderer-arbeitsplatz")});
    form.RefreshHistory();
    // The entry of 31 March is the newest and so becomes row 0, which is also the row the next
    // click takes.
    EXPECT_EQ(form.HistoryGrid->topLevelItem(0)->text(2),
              QStringLiteral("Arbeitsplatz anderer-arbeitsplatz: /home/anna/KOVARO2009vom11-03-31_Zeit_0700.001"));
    messages->clear();
    form.cxButtonWiderherstellenAuswahlClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Diese Sicherung liegt auf dem Arbeitsplatz anderer-arbeitsplatz in "
                                             "/home/anna/KOVARO2009vom11-03-31_Zeit_0700.001.")))
        << messages->texts().join(u'|').toStdString();
    // The refused choice leaves the earlier path in place instead of clearing it.
    EXPECT_EQ(form.restoreDatei, QStringLiteral("/m/KOVARO2009vom11-03-29_Zeit_1405.001"));
}

// Looks at the page while a backup is under way. A script slows the backup program down, and a
// timer reads the labels from inside the run.
TEST_F(SonstigesFormTest, ABackupRunShowsItsProgressOnThePage)
{
    QTemporaryDir tools;
    const QString gbak = tools.filePath(QStringLiteral("gbak"));
    {
        QFile f(gbak);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script waits one second and then replaces itself with the real gbak, handing on the
        // arguments unchanged. Without the wait the run could be over before the timer fires at
        // 500 ms.
        f.write(QStringLiteral("#!/bin/sh\nsleep 1\nexec '%1' \"$@\"\n").arg(db::gbakProgram()).toUtf8());
        f.close();
        // Without the execute permission the script could not be started as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TSonstigesForm form(nullptr);
    // Replaces the environment the page would otherwise take from the global state. The lambda
    // refers to local variables, which are declared before the form and so outlive it.
    form.umgebung = [&] {
        DatensicherungUmgebung u;
        u.dm = Main_DM;
        u.datenbank = Vars->DatabaseName;
        u.settingsDir = SettingsDir;
        u.nachweisPfad = NachweisPfad;
        u.titel = QStringLiteral("Kovaro 2009");
        u.gbak = gbak;
        u.benutzer = QStringLiteral("SYSDBA");
        // A fixed clock makes the archive name predictable: 29 March 2011, 14:05 gives
        // "vom11-03-29_Zeit_1405".
        u.jetzt = [] { return QDateTime(QDate(2011, 3, 29), QTime(14, 5)); };
        u.auswahlSpeichern = [] {};
        u.datenGesichert = [](const QDate&) {};
        return u;
    };
    form.SetModus(0);
    form.resize(1024, 768);
    form.show();
    form.ZielEdit->setText(m_ziel.path() + u'/');
    QString statusWaehrend;
    bool sichtbar = false;
    // Set before the click, because SichernBitBtnClick() returns only when the backup is finished.
    // The timer can fire in between only if the run keeps processing events; otherwise
    // statusWaehrend stays empty and the check below fails.
    QTimer::singleShot(500, &form, [&] {
        statusWaehrend = form.LabelDatensicherungStatus->text();
        sichtbar = form.ProgressBar1->isVisible() && !form.SichernBitBtn->isVisible();
        form.grab().save(sonstigesBildOrdner() + QStringLiteral("/sonstiges_sicherung_laeuft.png"));
    });
    form.SichernBitBtnClick();
    EXPECT_EQ(statusWaehrend, QStringLiteral("Datenbank wird zum Sichern vorbereitet. Bitte warten..."));
    EXPECT_TRUE(sichtbar);
    EXPECT_TRUE(QFile::exists(m_ziel.filePath(QStringLiteral("KOVARO2009vom11-03-29_Zeit_1405.001"))))
        << messages->texts().join(u'\n').toStdString();
    EXPECT_EQ(form.result(), QDialog::Accepted) << "a stand-alone page closes after a backup";
    EXPECT_EQ(form.HistoryGrid->topLevelItemCount(), 1);
}

// The single PC as the program sets it up: the page takes its environment from the global state.
// A backup, a changed posting, the restore through the button: the change is gone.
TEST_F(SonstigesFormTest, ASinglePcRestoresThroughTheButtonAndTheChangeIsGone)
{
    execSql(mainConn(), QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT) "
                                       "VALUES (880001, 0, 0, 1200, 4000, '2026-03-01', '2026-03-01', 100, 'gesichert')"));
    // gbak reads in a transaction of its own and would not see an uncommitted row.
    mainConn().commit();
    {
        TSonstigesForm form(nullptr);
        form.SetModus(0);
        form.ZielEdit->setText(m_ziel.path() + u'/');
        // click() goes through the button's signal, so the connection between button and handler
        // is tested too.
        form.SichernBitBtn->click();
    }
    // The real clock is used here, so the name is searched by pattern. Exactly one match also
    // proves that the backup wrote a single archive.
    const QStringList archive = QDir(m_ziel.path()).entryList({QStringLiteral("KOVARO2009vom*.001")}, QDir::Files);
    ASSERT_EQ(archive.size(), 1) << messages->texts().join(u'\n').toStdString();
    ASSERT_TRUE(MainConnection().isConnected());
    // The change comes after the backup. If the restore did nothing, the query at the end would
    // find 'geändert 250.00'.
    execSql(mainConn(), QStringLiteral("UPDATE BUCHUNG SET BETRAG = 250, TEXT = 'geändert' WHERE BNR = 880001"));
    mainConn().commit();

    messages->clear();
    // Answers the question the restore asks before it replaces the database; it has to be queued
    // before the click.
    messages->answer(mrYes);
    {
        TSonstigesForm form(nullptr);
        form.SetModus(2);
        form.restoreDatei = m_ziel.filePath(archive.first());
        form.RestoreBitBtn->click();
    }
    EXPECT_FALSE(messages->saw(QStringLiteral("Netzarbeitsplatzrechner")));
    EXPECT_TRUE(messages->saw(QStringLiteral("wurde erfolgreich durchgeführt."))) << messages->texts().join(u'\n').toStdString();
    ASSERT_TRUE(MainConnection().isConnected());
    // Read through the main connection, which must be open again and show the restored data.
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT TEXT || ' ' || BETRAG FROM BUCHUNG WHERE BNR = 880001")),
              QStringList{QStringLiteral("gesichert 100.00")});
    // The restore brought the row back as committed data, so it has to be removed for the tests
    // that follow.
    execSql(mainConn(), QStringLiteral("DELETE FROM BUCHUNG WHERE BNR = 880001"));
    mainConn().commit();
}

TEST_F(SonstigesFormTest, StandAloneRestoreModeAndEmbeddedTabAt1024x768)
{
    Datensicherung::HistorieAnhaengen(mainConn(), {QDateTime(QDate(2011, 3, 29), QTime(14, 5)), QStringLiteral("/home/verwalter/Sicherung/KOVARO2009vom11-03-29_Zeit_1405.001"), 0, {}});
    {
        TSonstigesForm form(nullptr);
        form.SetModus(2);
        form.resize(1024, 768);
        form.show();
        // Lets layout and painting take place before the picture is taken.
        QApplication::processEvents();
        form.grab().save(sonstigesBildOrdner() + QStringLiteral("/sonstiges_wiederherstellung.png"));
        EXPECT_FALSE(form.LabelWiederherstellungProgress->isVisible());
    }
    QWidget host;
    host.resize(1024, 768);
    // The page becomes a child of host, and Qt destroys it together with the host, so it must not
    // be deleted here.
    TSonstigesForm* seite = TSonstigesForm::CreateEmbedded(&host, &host);
    seite->setGeometry(0, 0, 1024, 768);
    host.show();
    seite->show();
    QApplication::processEvents();
    EXPECT_FALSE(seite->ZurueckBtn1->isVisible());
    EXPECT_EQ(seite->parentWidget(), &host);
    host.grab().save(sonstigesBildOrdner() + QStringLiteral("/sonstiges_eingebettet.png"));
    // Makes the third tab visible, which otherwise stays hidden. Two steps of 25 then bring the
    // bar to 50, and closing the page returns to the first tab.
    seite->ShowImportPage(true);
    seite->setText(QStringLiteral("Buchungen werden übernommen"));
    seite->setStep(25);
    seite->StepIt();
    seite->StepIt();
    EXPECT_TRUE(seite->cxPageControl1->isTabVisible(2));
    EXPECT_EQ(seite->cxProgressBarImport->value(), 50);
    seite->ShowImportPage(false);
    EXPECT_EQ(seite->cxPageControl1->currentIndex(), 0);
}

TEST_F(SonstigesFormTest, ReminderButtonsAndDays)
{
    // The three buttons end the dialog with 1, 2 and 3, in this order. The caller can tell the
    // user's choice only by these numbers.
    for (auto [knopf, ergebnis] : {std::pair{0, 1}, {1, 2}, {2, 3}}) {
        TWillSaveDlg dlg(QDate(2011, 2, 1), 30);
        EXPECT_EQ(dlg.LabelDatum->text(), QStringLiteral("01.02.2011"));
        dlg.TageEdit->setValue(0);
        // exec() blocks until the dialog closes, so the click is queued beforehand and runs as
        // soon as the dialog's event loop starts.
        QTimer::singleShot(0, &dlg, [&dlg, knopf] { (knopf == 0 ? dlg.SichernBtn : knopf == 1 ? dlg.BeendenBtn : dlg.ZurueckBtn)->click(); });
        EXPECT_EQ(dlg.exec(), ergebnis);
        EXPECT_EQ(dlg.BackupTage(), 1) << "0 days are stored as 1";
    }
    TWillSaveDlg dlg(QDate(2011, 2, 1), 30);
    dlg.TageEdit->setValue(-3);
    // A negative number is not raised to 1 like the zero above: the 30 days given to the
    // constructor stay in force.
    EXPECT_EQ(dlg.BackupTage(), 30);
    dlg.show();
    QApplication::processEvents();
    dlg.grab().save(sonstigesBildOrdner() + QStringLiteral("/will_save_dlg.png"));
}

} // namespace
} // namespace kovaro::test
