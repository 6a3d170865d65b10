/*
 * Fills the callback tables through which the backup page and the version import reach the main
 * window, the database connection and the shutdown state. The page runs as a modal dialog or
 * embedded in a tab, and the embedded one is also registered as the place where the import shows
 * its progress. The import borrows the page's Trennen and Verbinden callbacks to drop and restore
 * the connection, so these must be set before an import starts.
 */
#include "mainwindow/ui/datensicherung_connections.h"

#include "bookkeeping/dm_2.h"
#include "exchange/ui/imp_pfad_dlg.h"
#include "exchange/ui/sonstiges_form.h"
#include "exchange/update_dm.h"
#include "foundation/db/connection.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/service_pruefung.h"
#include "mainwindow/u2_dm.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_startup_shutdown.h"
#include "mainwindow/ui/main_suche.h"
#include "mainwindow/versions_import.h"

#include <QPointer>

namespace kovaro {

namespace {

/// The hidden page of the classic menu, made for the version import's progress.
QPointer<TSonstigesForm> g_verborgeneSeite;

} // namespace

// Assigns callbacks without running them: the global data modules and Vars are read when a
// callback fires, so they need not be ready at this point.
void ConnectDatensicherung(TMain& main)
{
    main.callSites.ShowDatensicherung = [&main](int modus) {
        TSonstigesForm form(&main);
        form.SetModus(modus);
        form.exec();
    };
    main.callSites.CreateSonstigesPage = [&main](QWidget* host) -> QWidget* {
        TSonstigesForm* seite = TSonstigesForm::CreateEmbedded(&main, host);
        // With this page registered, the import makes no hidden page of its own.
        setImportSeite(seite);
        return seite;
    };
    // The version import's call sites outlive the window: once it is gone they do nothing.
    const QPointer<TMain> fenster(&main);
    // With true, a hidden page is created under the main window if none is registered. With false,
    // ShowImportPage(false) runs first and the hidden page is deleted after it. A page that the
    // tab registered before the import stays, because g_verborgeneSeite is null in that case.
    versionsImportAufrufe().ImportSeite = [fenster](bool zeigen) {
        TSonstigesForm* seite = importSeite();
        if (!seite && zeigen && fenster) {
            g_verborgeneSeite = new TSonstigesForm(fenster.data());
            setImportSeite(g_verborgeneSeite);
            seite = g_verborgeneSeite;
        }
        if (seite)
            seite->ShowImportPage(zeigen);
        if (!zeigen && g_verborgeneSeite) {
            delete g_verborgeneSeite.data();
            setImportSeite(nullptr);
        }
    };

    SonstigesAufrufe& a = sonstigesAufrufe();
    a.SelectHaus = [&main](int onr, int enr) { main.SelectHaus(onr, true, enr); };
    a.CloseSearchPanel = [&main] {
        if (TMainSuche* suche = mainSuche(main))
            suche->CloseSearchPanel();
    };
    // Returns whether the view was open, so that the caller can reopen it in just that case.
    a.BuchungsansichtSchliessen = [] {
        if (!DM_2 || !DM_2->AktBuchIBQuery.isOpen())
            return false;
        DM_2->AktBuchIBQuery.close();
        return true;
    };
    a.BuchungsansichtOeffnen = [&main] { main.RefreshBuchungsansicht(); };
    // The lists read from the connection that goes; they are opened again on the one that comes.
    a.Trennen = [] {
        if (U2_DM)
            U2_DM->CloseLists();
        Main_DM->Disconnect();
    };
    a.Verbinden = [&main] {
        // DatabaseName is read at the time of the call, so a value changed after Trennen takes
        // effect.
        Main_DM->Connect(Vars->DatabaseName);
        main.ReloadListen();
    };
    a.ServiceNeuAnfordern = [] {
        try {
            IniFile ini = kovaIni();
            ServiceNeuAnfordern(MainConnection(), ini);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Service-Aktualisierung konnte nicht angefordert werden."), e);
        }
    };
    a.BeendenFuerNeustart = [&main] {
        if (main.BeendenFuerNeustart)
            main.BeendenFuerNeustart();
    };
    // The date is ignored; what counts is that a backup ran, kept in a static member that needs no
    // MainShutdown object.
    a.DatenGesichert = [](const QDate&) { MainShutdown::SicherungGelaufen = true; };

    versionsImportAufrufe().ImpPfadDialog = [fenster]() -> std::optional<FruehereVersion> {
        if (!fenster)
            return std::nullopt;
        TImpPfadDlg dlg(fenster.data());
        if (!dlg.Execute())
            return std::nullopt;
        return FruehereVersion{dlg.Version(), dlg.Ordner(), {}};
    };
    versionsImportAufrufe().ImportFruehereVersion = [](const QString& ordner, const QString& datei) {
        TUpdate_DM update(*Main_DM, Vars->DatabaseName, importFortschritt());
        update.aktVerwalterSetzen = [](int verwnr) { Vars->AktVerwalter = verwnr; };
        const SonstigesAufrufe& s = sonstigesAufrufe();
        // Carries the view's state from trennen to verbinden: if the view was open it becomes true
        // and the view is reopened after the reconnect. Both lambdas refer to this local, so they
        // may run only during the import call below.
        bool buchungsansicht = false;
        update.trennen = [&s, &buchungsansicht] {
            buchungsansicht = s.BuchungsansichtSchliessen && s.BuchungsansichtSchliessen();
            s.Trennen();
        };
        update.verbinden = [&s, &buchungsansicht] {
            s.Verbinden();
            if (buchungsansicht && s.BuchungsansichtOeffnen)
                s.BuchungsansichtOeffnen();
        };
        return update.ImportFruehereVersion(ordner, datei);
    };
}

} // namespace kovaro
