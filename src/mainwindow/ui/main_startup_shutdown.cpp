/*
 * Carries out the exit's reminders, saving and web checks, and the service commands that can
 * themselves end the program. ConnectShutdown builds one shared MainShutdown object, fills its
 * callbacks with dialogs and calls on the main window, then hooks its methods into the start-up
 * call sites and the menu commands. The methods reach the user interface mostly through these
 * callbacks and test them before use, so an unset one skips its step or yields a default.
 * Counters, dates and lists pass between runs through the INI file that kovaIni() opens.
 */
#include "mainwindow/ui/main_startup_shutdown.h"

#include "exchange/ui/will_save_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/tip2_dlg.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/main_suche.h"
#include "mainwindow/ui/service_form.h"
#include "mainwindow/ui/service_web_info_dlg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QUrl>

#include <memory>

namespace kovaro {

namespace {

// Owns the object that the call sites and command handlers capture by reference, so it must stay
// alive as long as any of them can run.
std::unique_ptr<MainShutdown> g_shutdown;

} // namespace

// Returns false only for dialog result 3, which keeps the program open; every other path lets the
// exit go on.
bool MainShutdown::BackupReminder()
{
    if (SicherungGelaufen)
        return true;
    const QDate heute = Heute();
    // Without a valid date the interval starts counting today.
    if (!Vars->LastBackup.isValid())
        Vars->LastBackup = heute;
    if (!BackupFaellig(Vars->LastBackup, heute, BackupTage(kovaIni())) || !WillSaveDlg)
        return true;
    switch (WillSaveDlg(Vars->LastBackup)) {
    case 1:
        if (Datensicherung)
            Datensicherung();
        return true;
    case 3:
        return false;
    default:
        // "Beenden": the next reminder comes after the interval, counted from today.
        Vars->LastBackup = heute;
        return true;
    }
}

// Counts the first exits before asking. With no stored count, three calls raise it from 0 to 3 and
// the fourth shows the tip. The count then stays at 3, so the tip returns at each call until its
// answer is stored as true.
void MainShutdown::NewsletterHint()
{
    IniFile ini = kovaIni();
    const QString section = QStringLiteral("Voreinstellungen");
    const int anzahl = ini.ReadInteger(section, QStringLiteral("eMailNewsA"), 0);
    if (anzahl > 2) {
        if (!ini.ReadBool(section, QStringLiteral("eMailNews"), false) && NewsletterTipp)
            ini.WriteBool(section, QStringLiteral("eMailNews"), NewsletterTipp());
    } else {
        ini.WriteInteger(section, QStringLiteral("eMailNewsA"), anzahl + 1);
    }
}

void MainShutdown::ExitSettings()
{
    if (SaveSearchOptions)
        SaveSearchOptions();
    IniFile ini = kovaIni();
    const bool intern = ini.ReadBool(QStringLiteral("TEXTV"), QStringLiteral("INTERN"), true);
    // No value means the list was not loaded in this run; the stored entries are then read and
    // written back. A loaded but empty list counts as a value and is written as empty.
    const std::optional<QList<ZuletztDokument>> liste = RecentDocuments ? RecentDocuments() : std::nullopt;
    ZuletztDokumente::schreiben(ini, intern, liste ? *liste : ZuletztDokumente::lesen(ini, intern));

    const WebSuche web = WebSuche::lesen(ini);
    const QDate heute = Heute();
    if (web.faellig(heute)) {
        // Whatever the answer, also without a connection, the next check waits for the interval.
        const int ergebnis = CheckNewVersion ? CheckNewVersion() : 255;
        if (ergebnis == 1 && ServiceWebInfo && ServiceWebInfo(Vars->ServiceDatum) == 6 && OpenUrl && DownloadMoeglich())
            OpenUrl(seiten.download);
        WebSuche::schreibeZuletzt(ini, heute);
    }
}

void MainShutdown::ServicePruefen()
{
    if (!DownloadMoeglich())
        return;
    if (CheckOnline && !CheckOnline())
        return;
    const int ergebnis = CheckNewVersion ? CheckNewVersion() : 255;
    if (MsgDlg(ServicePruefungText(ergebnis, Vars->ServiceDatum), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // The program ends for the download without the exit's saving.
    if (startup)
        startup->StartOk = false;
    if (OpenUrl)
        OpenUrl(seiten.download);
    if (startup)
        startup->ClosingForRestart = true;
    if (Beenden)
        Beenden();
}

// Closes the program only after the request succeeded; a standard exception shows the database
// error and leaves it running. StartOk is untouched here, so the normal exit with its saving
// follows.
void MainShutdown::ServiceNeu()
{
    try {
        IniFile ini = kovaIni();
        ServiceNeuAnfordern(MainConnection(), ini);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Service-Aktualisierung konnte nicht angefordert werden."), e);
        return;
    }
    MsgDlg(NeustartText(), mtInformation, 0, mbOK);
    if (CloseMain)
        CloseMain();
}

// Null until ConnectShutdown has run; the caller does not own the result.
MainShutdown* mainShutdown()
{
    return g_shutdown.get();
}

// Needs Vars->ProgDir to be set, since the service pages are loaded from it here. The callbacks
// keep references to main and startup, so both must outlive their last use. A further call
// destroys the previous object and points the call sites at the new one.
void ConnectShutdown(TMain& main, MainStartup& startup)
{
    g_shutdown = std::make_unique<MainShutdown>();
    MainShutdown& s = *g_shutdown;
    s.startup = &startup;
    s.seiten = ServiceSeiten::laden(Vars->ProgDir);
    s.WillSaveDlg = [&main](const QDate& letzteSicherung) { return TWillSaveDlg::Ausfuehren(letzteSicherung, &main); };
    s.Datensicherung = [&main] {
        if (main.callSites.ShowDatensicherung)
            main.callSites.ShowDatensicherung(0);
    };
    s.NewsletterTipp = [&main] {
        TTip2Dlg dlg(&main);
        dlg.exec();
        // The box is read however the dialog was closed.
        return dlg.CheckBox1->isChecked();
    };
    s.ServiceWebInfo = [&main](const QDate& datum) {
        TServiceWebInfoDlg dlg(datum, &main);
        return dlg.exec();
    };
    s.OpenUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    s.CheckNewVersion = [] { return Vars->CheckNewVersion(); };
    s.CheckOnline = [] { return Vars->CheckOnline(); };
    s.SaveSearchOptions = [&main] {
        if (TMainSuche* suche = mainSuche(main)) {
            IniFile ini = kovaIni();
            suche->SaveOptionen(ini);
        }
    };
    s.RecentDocuments = []() -> std::optional<QList<ZuletztDokument>> {
        if (!zuletztVerwendet().Geladen())
            return std::nullopt;
        return zuletztVerwendet().Eintraege();
    };
    s.Beenden = [&main] { main.close(); };
    s.CloseMain = [&main] { main.close(); };

    StartupCallSites& calls = startup.callSites();
    calls.BackupReminder = [&s] { return s.BackupReminder(); };
    calls.NewsletterHint = [&s] { s.NewsletterHint(); };
    calls.ExitSettings = [&s] { s.ExitSettings(); };

    main.commands().setHandler(QStringLiteral("ServiceDateiClick"), [&s] { s.ServiceNeu(); });
    main.commands().setHandler(QStringLiteral("KovaroInternetServiceCenter1Click"), [&main, &s] {
        TServiceForm form(s.seiten.download, &main);
        if (form.exec() == 1)
            main.close();
    });
}

} // namespace kovaro
