/*
 * Takes the program from its first window to a working state and later decides whether it may
 * close. FormCreate settles folders, installation and window; FormShow then runs runSequence once,
 * which locates the database, finishes interrupted work on its files, connects, logs in and loads
 * the settings. StartOk is the shared verdict: fail clears it, and the show, activation and close
 * handlers look at it before they do anything. FormCreate has to run before FormShow, and the file
 * recovery before the connection. Steps supplied from outside are optional callbacks, skipped when
 * unset.
 */
#include "mainwindow/ui/main_startup.h"

#include "bookkeeping/dm_2.h"
#include "foundation/colour_style.h"
#include "foundation/db/attach_ahead.h"
#include "foundation/db/db_error.h"
#include "foundation/db/firebird_env.h"
#include "foundation/haus_auswahl.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/messages.h"
#include "foundation/network_workstation.h"
#include "foundation/program_terminator.h"
#include "foundation/progress.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/voreinstellungen.h"
#include "foundation/wait_cursor.h"
#include "foundation/ui/log_in_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "foundation/ui/passw_first_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "reports/u1_dm.h"
#include "exchange/datensicherung.h"
#include "mainwindow/datenbank_reorg.h"
#include "mainwindow/startup_folders.h"
#include "mainwindow/startup_import_recovery.h"
#include "mainwindow/startup_missed_calls.h"
#include "mainwindow/ui/index_statistics_start.h"
#include "mainwindow/ui/main_window_host.h"
#include "mainwindow/ui/oberflaeche_neu_alt_form.h"
#include "mainwindow/ui/rechner_wahl_dlg.h"
#include "mainwindow/ui/was_ist_neu_dlg.h"
#include "payments/bank_dateien.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kovaro {

namespace {
} // namespace

// Fills in what the system can tell. The printer check, the benchmark callback and the
// installation switches are not set here and are left to the caller.
StartupEnvironment StartupEnvironment::fromSystem(const QString& progDir)
{
    StartupEnvironment env;
    env.progDir = progDir;
    env.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    env.programDate = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    // A function instead of a stored size, so FormCreate and the end of the start-up each ask
    // anew. primaryScreen returns null when there is no screen, and 1280 x 1024 is used then.
    env.screenSize = [] {
        const QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->size() : QSize(1280, 1024);
    };
    return env;
}

// The host is kept by reference and has to outlive this object; environment and callbacks are
// moved in.
MainStartup::MainStartup(MainWindowHost& host, StartupEnvironment env, StartupCallSites calls)
    : m_host(host), m_env(std::move(env)), m_calls(std::move(calls))
{
    // Calling an empty std::function throws, so a default is put in here and the later calls need
    // no test.
    if (!m_env.screenSize)
        m_env.screenSize = [] { return QSize(1280, 1024); };
}

MainStartup::~MainStartup() = default;

// Made at first use and then kept, so the start-up and WasIstNeuClick work with the same dialog.
TWasIstNeuDlg& MainStartup::wasIstNeuDlg()
{
    if (!m_wasIstNeu)
        m_wasIstNeu = std::make_unique<TWasIstNeuDlg>(m_env.programDate, m_host.mainWidget());
    return *m_wasIstNeu;
}

// Records that the start is refused, but does not leave the caller: each caller has to return by
// itself. The message stays empty where the user has already been told or has cancelled a dialog.
void MainStartup::fail(const QString& message, bool warning)
{
    if (!message.isEmpty())
        MsgDlg(message, warning ? mtWarning : mtInformation, 0, mbOK);
    StartOk = false;
}

// --- Creation: environment and folders ------------------------------------------------------------

void MainStartup::FormCreate()
{
    // StartOk begins as false, so a return before the folders are checked leaves the start
    // refused.
    FirstShow = true;
    StartOk = false;
    if (m_env.printerAvailable && !m_env.printerAvailable()) {
        fail(StartupFolders::noPrinterMessage());
        return;
    }
    const StartupFolders folders = StartupFolders::create(m_env.documentsDir, m_env.progDir);
    SettingsDir = folders.settingsDir;
    UserBaseDir = folders.userBaseDir;
    AppStyle = DefaultAppStyle;
    // A value is the text of the refusal; an empty optional means the folder can be used.
    if (const auto refusal = StartupFolders::checkSettingsDir(SettingsDir)) {
        fail(*refusal);
        return;
    }

    // From here on the start counts as good, and any problem below has to take that back through
    // fail.
    StartOk = true;
    StartFinished = false;
    try {
        // Stands in for the setup program: a PC without a database and without network settings
        // is asked what it is; the one PC of the office gets its installation, a workstation the
        // network dialog at the start (and no database of its own).
        if (m_env.createMissingInstallation && !Installation::exists(m_env.progDir) && !hatNetzwerkEinstellungen()) {
            // Tells a lost database from a new PC. Where an installation was made before, the user
            // is offered a restore and no new database is created in its place.
            if (Installation::madeBefore(m_env.progDir)) {
                if (!restoreMissingDatabase()) {
                    fail();
                    return;
                }
            } else {
                // Cancelling ends the start and the single PC gets its installation. A workstation
                // falls through with nothing created: LocalInstall becomes false below, and
                // LocateDatabase later opens the network dialog.
                const TRechnerWahlDlg::Wahl wahl = rechnerWahl();
                if (wahl == TRechnerWahlDlg::Wahl::Abbruch) {
                    fail(QStringLiteral("Start von Kovaro wird abgebrochen."));
                    return;
                }
                // A workstation's settings file (its administrator password) goes into the new
                // installation's.
                if (wahl == TRechnerWahlDlg::Wahl::Einzelplatz)
                    Installation::create(m_env.progDir, Installation::loadSettings(m_env.progDir), QString(),
                                         m_env.installationProgress);
            }
        }
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    // Asked again here because the block above may just have created or restored the installation.
    LocalInstall = Installation::exists(m_env.progDir);
    if (Vars)
        Vars->LocalInstall = LocalInstall;

    Settings = StartupSettings::read(kovaIni());
    AppStyle = Settings.appStyle;
    KlassikStil = Settings.klassikStil;
    QWidget* w = m_host.mainWidget();
    const QSize screen = m_env.screenSize();
    // Limits and look are applied before the stored position is restored and before sizeHint is
    // read, so both the restored and the computed size are subject to them.
    w->setMinimumSize(StartupFolders::mainWindowMinimumSize(screen));
    w->setMaximumSize(StartupFolders::mainWindowMaximumSize());
    ApplyLookAndFeel(w);
    m_host.RestoreWindowSettings(Settings);
    // A window the user never sized gets what its ribbon needs, as far as the screen allows; where
    // the screen is smaller, it starts maximized.
    if (!IniFile(iniPath(ini::FormsIni)).SectionExists(QStringLiteral("Main"))) {
        // On a 1280 x 1024 screen the room is 1280 x 964. A wanted size of 1400 x 700 is cut to
        // 1280 x 700, and since 1400 exceeds 1280 the window is also marked to be maximized, which
        // FormActivate carries out. The minimum size is applied last and wins over the room.
        const QSize wanted = w->sizeHint().expandedTo(w->minimumSize());
        const QSize room(screen.width(), screen.height() - 60);
        w->resize(wanted.boundedTo(room).expandedTo(w->minimumSize()));
        if (wanted.width() > room.width() || wanted.height() > room.height())
            Settings.hauptfenstermax = true;
    }
    installHelp();
}

// The database name decides, not the presence of the file: settings without a name count as none.
bool MainStartup::hatNetzwerkEinstellungen() const
{
    return !WhPfad::read(iniPath(ini::WhPfadIni)).databaseName.isEmpty();
}

TRechnerWahlDlg::Wahl MainStartup::rechnerWahl()
{
    // The start window would cover the question.
    auto* startFenster = dynamic_cast<QWidget*>(m_env.installationProgress);
    // The cast gives null when there is no progress object or it is not a window, and nothing is
    // hidden then. The visibility is remembered so that a window hidden before is not brought up
    // afterwards; after a cancelled choice it stays hidden, as the start ends.
    const bool startFensterSichtbar = startFenster && startFenster->isVisible();
    if (startFensterSichtbar)
        startFenster->hide();
    TRechnerWahlDlg dlg(m_env.progDir);
    // The start-up benchmark measures the way of the one PC of an office.
    if (m_env.reportMoment)
        QTimer::singleShot(0, &dlg, [&] {
            (void)m_env.reportMoment(QStringLiteral("pc choice"));
            dlg.einzelplatzRadio()->setChecked(true);
            dlg.accept();
        });
    const TRechnerWahlDlg::Wahl wahl = dlg.Execute();
    if (startFensterSichtbar && wahl != TRechnerWahlDlg::Wahl::Abbruch)
        startFenster->show();
    return wahl;
}

// Offers the files found one after the other until the user accepts one. True means a database has
// been restored; on false the caller ends the start without another message.
bool MainStartup::restoreMissingDatabase()
{
    const QString dataDir = Installation::dataDir(m_env.progDir);
    QString text = QStringLiteral("Die Datenbank %1 fehlt im Ordner %2. Dieser Ordner gehört zu einer bestehenden "
                                  "Kovaro-Installation; es wird keine neue Datenbank angelegt.")
                       .arg(TMain_DM::MainDatabaseFile, dataDir);
    const QStringList sources = Installation::restoreSources(m_env.progDir);
    if (sources.isEmpty()) {
        MsgDlg(text + QStringLiteral("\n\nEs wurde keine Kopie und keine Sicherung der Datenbank gefunden. Stellen Sie die "
                                     "Datenbank aus Ihrer Datensicherung wieder her. Programmstart wird abgebrochen."),
               mtWarning, 0, mbOK);
        return false;
    }
    QStringList names;
    for (const QString& source : sources) {
        const QFileInfo f(source);
        names << QStringLiteral("%1 (%2)").arg(f.fileName(), f.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    }
    text += QStringLiteral("\n\nGefunden: ") + names.join(QStringLiteral(", ")) + u'.';
    // names and sources share the index. With two files, the first question carries the whole
    // explanation and says that "Nein" offers the next file; the second is short and says that
    // "Nein" ends the program.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const bool last = i + 1 == sources.size();
        const QString question = (i == 0 ? text + QStringLiteral("\n\n") : QString()) +
                                 QStringLiteral("Soll die Datenbank aus %1 wiederhergestellt werden?\n\n").arg(names.at(i)) +
                                 (last ? QStringLiteral("\"Nein\" beendet Kovaro.")
                                       : QStringLiteral("\"Nein\" bietet die nächste gefundene Datei an."));
        if (MsgDlg(question, mtConfirmation, 0, mbYes | mbNo) != mrYes)
            continue;
        // An exception from here is caught in FormCreate, so the success message appears only
        // after a completed restore.
        Installation::restoreMainDatabase(m_env.progDir, sources.at(i));
        MsgDlg(QStringLiteral("Die Datenbank wurde aus %1 wiederhergestellt.").arg(QFileInfo(sources.at(i)).fileName()),
               mtInformation, 0, mbOK);
        return true;
    }
    return false;
}

void MainStartup::installHelp()
{
    // No help file ships: a topic opens its page when one is installed, else the user is told.
    const QString folder = m_env.progDir + QStringLiteral("hilfe/");
    // The folder is captured by value, so the handler does not depend on this object. Topic 26
    // opens hilfe/26.html below progDir, which has to end in a slash because the name is simply
    // appended.
    setHelpHandler([folder](int topic) {
        const QString page = folder + QString::number(topic) + QStringLiteral(".html");
        if (QFile::exists(page))
            QDesktopServices::openUrl(QUrl::fromLocalFile(page));
        else
            showNoHelpMessage(topic);
    });
}

// --- First showing: the start-up sequence -------------------------------------------------------------

bool MainStartup::FormShow()
{
    // A refused start and every later showing only get the standing verdict back.
    if (!StartOk || !FirstShow)
        return StartOk;
    try {
        // Expected refusals are reported inside the sequence through fail; only exceptions arrive
        // here. FirstShow is cleared after a failure too, so the sequence is not tried a second
        // time.
        runSequence();
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        fail();
    }
    FirstShow = false;
    return StartOk;
}

QString MainStartup::GetLocalServerPrefix() const
{
    return Installation::localServerPrefix(Installation::loadSettings(m_env.progDir));
}

// Only fills in the names in Vars, from the installation or from the network settings, and falls
// back on the network dialog when there are neither. False means that this dialog was not
// accepted. The path parts are joined as they are, so DataDir has to end in a separator.
bool MainStartup::LocateDatabase()
{
    if (LocalInstall) {
        Vars->DatabaseName = GetLocalServerPrefix() + Vars->DataDir + TMain_DM::MainDatabaseFile;
        Vars->GbakName = Vars->DataDir + TMain_DM::BackupDatabaseFile;
        return true;
    }
    if (hatNetzwerkEinstellungen()) {
        const WhPfad w = WhPfad::read(iniPath(ini::WhPfadIni));
        Vars->DatabaseName = w.databaseName;
        Vars->GbakName = w.gbakName;
        return true;
    }
    TNetzIniDlg dlg(*Main_DM, m_host.mainWidget());
    return dlg.ExecuteStart() == QDialog::Accepted;
}

bool MainStartup::connectDatabase()
{
    // runSequence closes any earlier connection, so one that is open here was made since then and
    // is used as it is.
    if (MainConnection().isConnected())
        return true;
    // A structure update of an older database shows its progress on the start window.
    // What was attached beforehand is taken over or let go of here, whatever the outcome.
    const std::shared_ptr<db::AttachAhead> ahead = std::move(m_env.attachAhead);
    // A failed structure update of the database on this PC is met with the repair; a workstation
    // gets the warning, as for any failed connection.
    QString strukturFehler;
    // Only 1 counts as connected. The error text is requested on a local installation alone; on a
    // workstation strukturFehler stays empty, which leads past the repair.
    if (ConnectDatabase(*Main_DM, Vars->DatabaseName, nullptr, m_env.installationProgress, ahead.get(),
                        LocalInstall ? &strukturFehler : nullptr) == 1)
        return true;
    // The three ways a connection fails are told apart in this order: a failed structure update is
    // offered the repair, another failure on a local installation ends the start, and a
    // workstation gets the network dialog to correct its settings.
    if (!strukturFehler.isEmpty()) {
        if (repairStructure(strukturFehler))
            return true;
        fail(QStringLiteral("Programmstart wird abgebrochen."));
        return false;
    }
    if (LocalInstall) {
        fail(QStringLiteral("Programm oder Datenbank wurde verschoben oder entfernt. \nStellen Sie sicher, dass Sie "
                            "Kovaro aus dem Installationsordner starten.\nProgrammstart wird abgebrochen. "),
             true);
        return false;
    }
    TNetzIniDlg dlg(*Main_DM, m_host.mainWidget());
    if (dlg.ExecuteStart() != QDialog::Accepted) {
        fail();
        return false;
    }
    return true;
}

// Returns true only with the database rebuilt and connected again. Declining, a failed rebuild and
// a failed reconnection all give false, and connectDatabase then ends the start.
bool MainStartup::repairStructure(const QString& error)
{
    const QString alt = QFileInfo(DatenbankReorg::AlteDatei(TMain_DM::MainDatabaseFile)).fileName();
    if (MsgDlg(QStringLiteral("Die Struktur der Datenbank konnte nicht aktualisiert werden:\n\n") + error +
                   QStringLiteral("\n\nKovaro kann die Datenbank jetzt reparieren: Sie wird gesichert und aus der Sicherung neu "
                                  "aufgebaut, danach wird die Aktualisierung wiederholt. Die bisherige Datenbank bleibt als ") +
                   alt + QStringLiteral(" im Datenordner erhalten.\n\nDatenbank jetzt reparieren?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return false;
    // The rebuild puts another file in the database's place, so the program's own connection has
    // to be closed first.
    Main_DM->Disconnect();
    const ReorgParameter p{db::gbakProgram(), Vars->DatabaseName, Vars->DataDir, Main_DM->AdminUser, Main_DM->AdminPassword};
    ReorgErgebnis e;
    {
        WaitCursor wait;
        e = DatenbankReorg::Ausfuehren(p);
    }
    if (e.art != ReorgErgebnis::Art::Fertig) {
        MsgDlg(DatenbankReorg::Meldung(e), mtError, 0, mbOK);
        return false;
    }
    // Connecting again repeats the structure update. No error text is requested this time, so a
    // second failure ends the start instead of offering the repair once more.
    if (ConnectDatabase(*Main_DM, Vars->DatabaseName, nullptr, m_env.installationProgress) != 1)
        return false;
    MsgDlg(QStringLiteral("Die Datenbank wurde repariert und auf den neuesten Stand gebracht. Die bisherige Datenbank liegt als ") +
               alt + QStringLiteral(" im Datenordner."),
           mtInformation, 0, mbOK);
    return true;
}

// The steps build on each other: names before recovery, recovery before connection, connection
// before login, login before house and preferences. Each early return follows a call of fail, made
// here or in the method just called.
void MainStartup::runSequence()
{
    QWidget* window = m_host.mainWidget();
    Vars->ProgrammDatum = m_env.programDate;
    // The global state is made after FormCreate, which found the installation: the windows that
    // refuse a workstation (backup, restore, version import) read it from here.
    Vars->LocalInstall = LocalInstall;
    {
        IniFile ini = kovaIni();
        // Only the style is read again. The program date is compared with the one FormCreate read,
        // then the new date is stored, so the next start of the same program does not count as
        // newer. m_programNewer keeps the answer for the news dialog further down.
        Settings.appStyle = StartupSettings::read(ini).appStyle;
        m_programNewer = StartupSettings::programNewer(m_env.programDate, Settings.exeIniDate);
        StartupSettings::writeExeIniDate(ini, m_env.programDate);
    }
    ClosingForRestart = false;

    // The installation's administrator login and passwords.
    Installation::recordAdminPassword(m_env.progDir);
    const InstallationSettings installation = Installation::loadSettings(m_env.progDir);
    // Has to be in place before the first connection below, the network dialog's included.
    Main_DM->AdminUser = installation.adminUser;
    Main_DM->AdminPassword = installation.adminPassword;
    Vars->MasterKennwort = installation.masterPassword;
    Vars->ServiceAdresse = installation.serviceAddress;

    if (MainConnection().isConnected() || Main_DM->IBDatabaseBerichte.isConnected())
        Main_DM->Disconnect();
    // Comes before the recovery because the marker of an interrupted reorganisation is looked for
    // beside the path in DatabaseName.
    if (!LocateDatabase()) {
        fail();
        return;
    }

    // Nothing of the program may hold the database while an interrupted import or reorganisation
    // puts a file in its place.
    if (ImportRecovery::pending(SettingsDir) ||
        (LocalInstall && QFile::exists(DatenbankReorg::MerkerDatei(DatenbankReorg::DateiPfad(Vars->DatabaseName)))))
        m_env.attachAhead.reset();

    const ImportRecovery::Result recovery =
        ImportRecovery::run(SettingsDir, Vars->DataDir, installation.adminUser, installation.adminPassword);
    // InUse is the one import result that ends the start. The two others named below only inform
    // the user, and any further result passes in silence.
    if (recovery == ImportRecovery::Result::InUse) {
        fail(ImportRecovery::message(recovery));
        return;
    }
    if (recovery == ImportRecovery::Result::NothingRestored)
        MsgDlg(ImportRecovery::message(recovery), mtWarning, 0, mbOK);
    else if (recovery == ImportRecovery::Result::Restored)
        MsgDlg(ImportRecovery::message(recovery), mtInformation, 0, mbOK);

    // A reorganisation that ended on the way left the old or the new database; the start says which.
    if (LocalInstall) {
        ReorgParameter reorg;
        reorg.datenbank = Vars->DatabaseName;
        reorg.benutzer = installation.adminUser;
        reorg.passwort = installation.adminPassword;
        const ReorgWiederaufnahme w = DatenbankReorg::Wiederaufnehmen(reorg);
        // A run still under way, or a database still closed, cannot be worked in: the start ends.
        if (w.art == ReorgWiederaufnahme::Art::Laeuft || w.art == ReorgWiederaufnahme::Art::Geschlossen) {
            fail(DatenbankReorg::Meldung(w), true);
            return;
        }
        const QString meldung = DatenbankReorg::Meldung(w);
        if (!meldung.isEmpty())
            MsgDlg(meldung, mtInformation, 0, mbOK);
        // What a restore that ended early left: its folder with a whole backup, its files.
        const QString datei = DatenbankReorg::DateiPfad(Vars->DatabaseName);
        // Follows Wiederaufnehmen, so an unfinished reorganisation has been dealt with before
        // leftovers are removed. The main and the report database are both passed in.
        DatensicherungLauf::ResteEntfernen(SettingsDir, {datei, TMain_DM::ReportDatabaseName(datei)});
    }

    if (!connectDatabase())
        return;
    db::Connection& conn = MainConnection();
    window->setWindowTitle(programmTitel() +
                           (LocalInstall ? QStringLiteral(" (Server)") : QStringLiteral(" (Netzarbeitsplatz)")));

    // The start state: a first start chooses the interface first.
    StartKind = StartupDatabase::readStartKind(conn);
    // Not the opposite of a first start: a kind that is neither Normal nor FirstStart gets the
    // interface choice too, but then goes through the ordinary login.
    const bool normalStart = StartKind == StartupDatabase::StartKind::Normal;
    if (!normalStart) {
        TOberflaecheNeuAltForm chooser(window);
        bool endHere = false;
        if (m_env.reportMoment) {
            // A zero timer fires only in a running event loop, here that of chooser.exec below, so
            // reject reaches an open dialog. endHere is captured by reference and read after exec
            // has returned.
            QTimer::singleShot(0, &chooser, [&] {
                endHere = m_env.reportMoment(QStringLiteral("interface choice"));
                if (endHere)
                    chooser.reject();
            });
        }
        chooser.exec();
        if (endHere) {
            fail();
            return;
        }
        // Brings the settings read in FormCreate into line with the style in force after the
        // choice.
        Settings.klassikStil = KlassikStil;
    }
    if (StartKind == StartupDatabase::StartKind::FirstStart) {
        RunFirstStart();
    } else if (!LoginVerwalter()) {
        fail();
        return;
    }
    // Marked only after the interface choice and the login. A cancelled login returns earlier, so
    // the next start asks again.
    if (!normalStart)
        StartupDatabase::markFirstStartDone(conn);

    // Settings of the installation.
    Vars->LoadStatusSettings();
    // After a first start the backup reminder waits its full interval.
    if (!normalStart)
        Vars->LastBackup = QDate::currentDate();
    if (AppStyle != DefaultAppStyle)
        ApplyApplicationStyle(AppStyle);
    Main_DM->SetMoneyDisplayFormats();
    if (DM_2)
        DM_2->SetMoneyDisplayFormats();

    // The current house.
    m_host.SelectHaus(Vars->AktObjekt, Vars->AktEinheit, true);
    m_host.CountHaeuser();
    if (KlassikStil)
        m_host.SelectHaus(Vars->AktObjekt, Vars->AktEinheit, true);
    Vars->Schluessel = Vars->Auswahl().Kontext().schluessel();

    StartupDatabase::ensurePlaceholderOwnerAddress(conn);

    // Folders of the documents.
    {
        IniFile ini = kovaIni();
        const StartupSettings::Nachweis nachweis = StartupSettings::resolveNachweisPfad(ini, UserBaseDir);
        for (const QString& text : nachweis.messages)
            MsgDlg(text, mtInformation, 0, mbOK);
        // PortalPfad is derived from NachweisPfad, and the preferences below take NachweisPfad as
        // well, so this order is fixed.
        NachweisPfad = nachweis.path;
        PortalPfad = StartupSettings::portalPfad(NachweisPfad, Vars->PortalKontoId);
    }

    Vars->KovahkNeuStd = Settings.kovahkNeuStd;

    // The per-user preferences, telephony's among them; the preferences dialog writes them.
    VoreinstellungenIni::read(kovaIni(), m_env.progDir, NachweisPfad).copyToVars(*Vars);
    // The switch comes from the preferences copied just above. The call list is read under the
    // same conditions under which FormCloseQuery stores it.
    if (Vars->TapiTelefonie) {
        Vars->InitTelefonie(false);
        if (m_calls.SelectTelephonyDevices)
            m_calls.SelectTelephonyDevices(Vars->TapiTreiber, Vars->TapiTelefon);
        if (U1_DM)
            MissedCalls::load(kovaIni(), U1_DM->TAPILetzt20MemData);
    }
    m_host.ApplyLoadedSettings();

    // What's new after a program update (it brings the schema up to date), or the first start's folder.
    if (StartupSettings::showWasIstNeu(normalStart, Settings.wasIstNeu, m_programNewer)) {
        TWasIstNeuDlg& dlg = wasIstNeuDlg();
        // Set for this one showing and cleared straight afterwards, so that opening the same
        // dialog later through WasIstNeuClick is not taken for a program update.
        dlg.ProgrammNeuer = m_programNewer;
        dlg.Execute(true);
        dlg.ProgrammNeuer = false;
        m_programNewer = false;
        Settings.wasIstNeu = dlg.nichtMehrAnzeigen();
        IniFile ini = kovaIni();
        // Written at once and not left to the exit, so the choice survives a session that does not
        // end in the normal way.
        StartupSettings::writeWasIstNeu(ini, Settings.wasIstNeu);
    } else if (StartKind == StartupDatabase::StartKind::FirstStart) {
        kovaIni().WriteString(QStringLiteral("ONLBANKING"), QStringLiteral("Verzeichnis"),
                              m_env.progDir + QStringLiteral("OnlBanking"));
    }

    StartupDatabase::clearStaleLocks(conn);
    // A bank file (debits, transfers) whose flags a run committed before the program ended gets its
    // name now.
    BankDateienNachholenUndMelden(conn);
    StartFinished = true;

    m_host.ShowStartPage(Settings.terminfenster);
    if (KlassikStil && Settings.terminfenster && m_calls.PaymentScheduler)
        m_calls.PaymentScheduler();

    const QSize screen = m_env.screenSize();
    if (StartupFolders::screenTooSmall(screen))
        MsgDlg(StartupFolders::lowResolutionMessage(screen), mtInformation, 0, mbOK);

    if (Vars->IstBuchhaltung == 255) {
        MsgDlg(QStringLiteral(
                   "Wichtiger Hinweis: OP für Lieferanten aus dem Zahlungsplaner können in Sollstellungen buchen auf "
                   "zwei verschiedene Arten gebucht werden. Bitte stellen Sie im folgenden Fenster die gewünschte "
                   "Art ein. Die Einstellung kann später auch unter Register Verwaltung -> Gruppe Voreinstellungen -> "
                   "Einstellungen -> Buchhaltung aufgerufen werden."),
               mtInformation, 0, mbOK);
        if (m_calls.BookkeepingPreferences)
            m_calls.BookkeepingPreferences();
    }
    if (!Main_DM->TableExists(QStringLiteral("SEVERTRAG")))
        (void)Main_DM->CreateSevTables(false);

    // Cleared before the callbacks below, so they already find the first showing over. FormShow
    // clears it as well, for the early returns and exceptions.
    FirstShow = false;
    if (m_calls.CreateMissedCallsWindow)
        m_calls.CreateMissedCallsWindow();
    if (m_calls.RefreshAppointmentCounters)
        m_calls.RefreshAppointmentCounters();
    if (!normalStart && !KlassikStil && m_calls.ShowQuickStartHelp)
        m_calls.ShowQuickStartHelp();
    // The look at the index statistics waits for the window: most starts find nothing stale.
    IndexStatistikNachDemZeigen(conn, window);
}

// A result of -1 or a requested termination ends the program. A number above 0 loads that manager,
// and 0 lets the start go on without loading one. On false the caller adds no message.
bool MainStartup::LoginVerwalter()
{
    TLogInDlg login(m_host.mainWidget());
    login.setWindowTitle(programmTitel());
    const int nr = login.Execute(false);
    if (nr == -1 || programTerminationRequested()) {
        terminateProgram();
        return false;
    }
    if (nr > 0) {
        QString loginName;
        Vars->LoadVerwalter(nr, loginName);
        m_host.ShowVerwalter(Vars->VerwName);
    }
    return true;
}

// Has no way to refuse the start: whatever the user does in its dialogs, the sequence goes on.
void MainStartup::RunFirstStart()
{
    // runSequence sets this date again later, because the status settings are loaded only after
    // this method.
    Vars->LastBackup = QDate::currentDate();
    TPasswFirstDlg notes(m_host.mainWidget());
    notes.exec();

    // The first manager: the first one by name when the installation brings one, else a new one.
    db::Connection& conn = MainConnection();
    const QList<ManagerListRow> managers = Managers::list(conn);
    ManagerRecord record;
    bool isNew = managers.isEmpty();
    if (isNew) {
        // The number is drawn before the dialog opens, so it is used up even when the user then
        // cancels.
        record.nr = int(Main_DM->NextGeneratorId(QStringLiteral("VERWALTER_NR_GEN")));
    } else if (auto loaded = Managers::load(conn, managers.first().nr)) {
        record = *loaded;
    }
    TVerwDatenDlg dlg(m_host.mainWidget());
    const bool saved = dlg.Edit(record, isNew) == QDialog::Accepted;
    // An existing manager becomes the current one even if the dialog is cancelled, since its
    // record is already stored. A new one has to be saved first, or there would be no record for
    // LoadVerwalter to read.
    if (!isNew || saved) {
        Vars->AktVerwalter = record.nr;
        QString loginName;
        Vars->LoadVerwalter(record.nr, loginName);
        Managers::rememberManager(record.nr);
        m_host.ShowVerwalter(Vars->VerwName);
    }
    MsgDlg(QStringLiteral("Wichtiger Hinweis!\n\nWenn Sie mehrere Verwalter anlegen und diesen Objekte zuordnen, "
                          "können Sie unter\n\"Einstellungen-Optionen-Anzeige Objekte\" festlegen, ob bei der "
                          "Anmeldung eines Verwalters\nbeim Start alle Objekte oder nur die dem Verwalter zugeordneten "
                          "Objekte angezeigt werden sollen."),
           mtInformation, 0, mbOK);
}

// Changes the manager while the program runs. Unlike the login at the start, cancelling here just
// keeps the present manager.
void MainStartup::VerwalterLoginClick()
{
    TLogInDlg login(m_host.mainWidget());
    login.setWindowTitle(programmTitel());
    const int nr = login.Execute(true);
    if (nr <= 0)
        return;
    QString loginName;
    Vars->LoadVerwalter(nr, loginName);
    m_host.ShowVerwalter(Vars->VerwName);
    // The house number can be the same as before the login, so the selection is forced.
    m_host.SelectHaus(Vars->AktObjekt, -1, true);
}

void MainStartup::WasIstNeuClick()
{
    TWasIstNeuDlg& dlg = wasIstNeuDlg();
    dlg.Execute(true);
    Settings.wasIstNeu = dlg.nichtMehrAnzeigen();
    IniFile ini = kovaIni();
    StartupSettings::writeWasIstNeu(ini, Settings.wasIstNeu);
}

void MainStartup::FormActivate()
{
    // Activation comes back each time the user returns to the window. Without m_activated, a
    // window the user had since reduced would be maximized again every time.
    if (m_activated || !StartOk)
        return;
    m_activated = true;
    // The flag is added to the present state, so other window states are kept.
    if (Settings.hauptfenstermax)
        m_host.mainWidget()->setWindowState(m_host.mainWidget()->windowState() | Qt::WindowMaximized);
}

// --- Exit -----------------------------------------------------------------------------------------------

bool MainStartup::FormCloseQuery()
{
    // After a refused start there is nothing to ask or save, and the window may close at once.
    // Further down, false means that the window stays open.
    if (!StartOk)
        return true;
    if (m_calls.ReleaseQuickStartHelp)
        m_calls.ReleaseQuickStartHelp();
    if (m_calls.ReleaseMissedCallsWindow)
        m_calls.ReleaseMissedCallsWindow();
    // The reminder is for the PC with the database and is left out on a restart the program asked
    // for. A false answer from it stops the closing.
    if (LocalInstall && !ClosingForRestart && m_calls.BackupReminder && !m_calls.BackupReminder())
        return false;
    m_host.PrepareClose();
    try {
        // Without a database (a reorganisation whose new file did not open, a connection given
        // up) the selection stays as it was stored; the window must still close.
        const bool ohneDatenbank = !MainConnection().isConnected();
        // A refusal to save keeps the window open, and so does any exception except a lost
        // connection. With the connection lost or absent, the code goes on to the settings below,
        // which go into the ini file.
        if (!ohneDatenbank && !Vars->SaveAktAuswahl(true))
            return false;
    } catch (const db::DbError& e) {
        // A connection to the server that broke off: nothing can be saved any more, and the
        // program ends all the same (what was committed stands on the server).
        if (!e.isConnectionLost()) {
            MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
            return false;
        }
    } catch (const std::exception& e) {
        // The window stays open: the selection was not saved.
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return false;
    }
    QWidget* window = m_host.mainWidget();
    // The bounds of a maximized window are not stored, so the last normal size survives. The flag
    // alone makes FormActivate maximize the window at the next start.
    Settings.hauptfenstermax = window->isMaximized();
    if (!Settings.hauptfenstermax)
        SaveFormBounds(QStringLiteral("Main"), window);
    // These values can change while the program runs and live outside Settings, so they are copied
    // in before writeAtExit stores them.
    Settings.appStyle = AppStyle;
    Settings.klassikStil = KlassikStil;
    Settings.kovahkNeuStd = Vars->KovahkNeuStd;
    IniFile ini = kovaIni();
    Settings.writeAtExit(ini);
    if (m_calls.NewsletterHint)
        m_calls.NewsletterHint();
    m_host.SaveWindowSettings();
    if (m_calls.ExitSettings)
        m_calls.ExitSettings();
    // The counterpart of the loading in runSequence: the calls stored here are read back at the
    // next start with telephony switched on.
    if (Vars->TapiTelefonie && U1_DM)
        MissedCalls::save(ini, U1_DM->TAPILetzt20MemData);
    return true;
}

} // namespace kovaro
