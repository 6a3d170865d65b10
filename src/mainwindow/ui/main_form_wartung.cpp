// The database maintenance of the main window: the repair list with the balance update, the
// reorganisation, the two checks after an import and the import of an earlier version's data.
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/db/firebird_env.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/wait_cursor.h"
#include "mainwindow/datenbank_reorg.h"
#include "mainwindow/import_pruefung.h"
#include "mainwindow/kontostaende_reparatur.h"
#include "mainwindow/u2_dm.h"
#include "mainwindow/versions_import.h"

namespace kovaro {

namespace {

const QString kSupportSatz = QStringLiteral("Bitte wenden Sie sich an den technischen Support von Kovaro: für die Übernahme ist "
                                            "zuerst ein Zwischen-Update nötig.");

void neustartMeldung()
{
    const QString titel = programmTitel();
    MsgDlg(QStringLiteral("Ein Neustart von ") + titel + QStringLiteral(" ist erforderlich. ") + titel +
               QStringLiteral(" wird deshalb ") + QStringLiteral("jetzt beendet. Bitte starten Sie ") + titel +
               QStringLiteral(" anschließend neu."),
           mtInformation, 0, mbOK);
}

} // namespace

void TMain::UpdateKontostaende(int onr)
{
    try {
        WaitCursor wait;
        KontostaendeReparatur::Ausfuehren(MainConnection(), onr);
    } catch (const std::exception& e) {
        // What was committed before the error stays repaired.
        Vars->ShowDbError(QStringLiteral("Die Kontostände konnten nicht aktualisiert werden."), e);
        return;
    }
    MsgDlg(KontostaendeReparatur::Meldung(onr), mtInformation, 0, mbOK);
}

void TMain::DatenbankReorganisation1Click()
{
    // The rebuilt file takes the database's place on the server PC: a workstation has neither the
    // file nor a folder the server could write the backup into.
    if (!Vars->LocalInstall) {
        MsgDlg(Vars->MsgNurServer, mtInformation, 0, mbOK);
        return;
    }
    ReorgErgebnis ergebnis;
    {
        WaitCursor wait;
        if (DatenbankReorg::AndereAngemeldet(MainConnection())) {
            MsgDlg(QStringLiteral("Ein anderer Benutzer hat noch Zugriff auf die Kovaro Datenbank. Reorganisation nicht möglich. "
                                  "Stellen Sie sicher, dass alle Benutzer Kovaro geschlossen haben."),
                   mtInformation, 0, mbOK);
            return;
        }
        const ReorgParameter p{db::gbakProgram(), Vars->DatabaseName, Vars->DataDir, Main_DM->AdminUser, Main_DM->AdminPassword};
        // The lists read from the connection that goes now; they are opened again on the new one.
        if (U2_DM)
            U2_DM->CloseLists();
        try {
            ergebnis = DatenbankReorg::Reorganisieren(*Main_DM, p);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Verbindung zur Datenbank konnte nicht wiederhergestellt werden."), e);
            return;
        }
        if (ergebnis.art != ReorgErgebnis::Art::Fertig && !ergebnis.nochGeschlossen) {
            SelectHaus(Vars->AktObjekt, true);
            ReloadListen();
        }
    }
    if (ergebnis.nochGeschlossen) {
        // Nothing can be opened until the other workstation lets go; the next start opens it.
        MsgDlg(DatenbankReorg::Meldung(ergebnis), mtError, 0, mbOK);
        if (BeendenFuerNeustart)
            BeendenFuerNeustart();
        return;
    }
    switch (ergebnis.art) {
    case ReorgErgebnis::Art::Fertig:
        // The way out saves the selection and settings: on the rebuilt database, which the restart
        // opens again with everything that reads from it.
        try {
            Main_DM->Connect(Vars->DatabaseName);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die neu aufgebaute Datenbank konnte nicht geöffnet werden."), e);
        }
        neustartMeldung();
        if (BeendenFuerNeustart)
            BeendenFuerNeustart();
        return;
    case ReorgErgebnis::Art::DateiNichtErreichbar:
        MsgDlg(Vars->MsgNurServer, mtInformation, 0, mbOK);
        return;
    case ReorgErgebnis::Art::KeinAlleinzugriff:
    case ReorgErgebnis::Art::ZugriffNachSicherung:
        MsgDlg(DatenbankReorg::Meldung(ergebnis), mtInformation, 0, mbOK);
        return;
    default:
        MsgDlg(DatenbankReorg::Meldung(ergebnis), mtError, 0, mbOK);
        return;
    }
}

void TMain::SammlerprfennachImportausKovaro61Click()
{
    TSLEVZeigForm form(this);
    form.AnpassenAngeboten = true;
    form.Angepasst = 0;
    db::Connection& conn = MainConnection();
    const QList<int> fehlerhaft = ImportPruefung::FehlerhafteSammler(conn);
    for (int lbnr : fehlerhaft) {
        ImportPruefung::SammlerOpBetraege(*DM_2, conn, lbnr);
        MsgDlg(ImportPruefung::SammlerMeldung(lbnr), mtInformation, 0, mbOK);
        form.Lbnr = lbnr;
        form.Bnr = -1;
        form.ShowModal();
    }
    MsgDlg(ImportPruefung::SammlerErgebnis(int(fehlerhaft.size()), form.Angepasst), mtInformation, 0, mbOK);
}

void TMain::BuchhaltungprfennachImportausKovaro61Click()
{
    int aktualisiert = 0;
    try {
        WaitCursor wait;
        aktualisiert = ImportPruefung::BuchhaltungPruefen(MainConnection());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchhaltung konnte nicht überprüft werden."), e);
        return;
    }
    MsgDlg(ImportPruefung::BuchhaltungMeldung(aktualisiert), mtInformation, 0, mbOK);
}

void TMain::DatenimportausfrherenVersionen1Click()
{
    if (!Vars->LocalInstall) {
        MsgDlg(QStringLiteral("Daten aus einer früheren Version können nicht vom Netz-Arbeitsplatz übernommen werden. Schließen Sie "
                              "bitte alle Netz-Arbeitsplätze und starten Sie die Server-Version, um die Daten einer früheren "
                              "Version zu übernehmen."),
               mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Der Datenimport aus einer früheren Version ersetzt Ihre aktuellen Daten. Wollen Sie fortfahren?"),
               mtWarning, 67, mbYes | mbNo | mbHelp) != mrYes)
        return;

    // FindFruehereVersion: no registry on this platform, the folder dialog asks at once.
    VersionsImportAufrufe& aufrufe = versionsImportAufrufe();
    const std::optional<FruehereVersion> gewaehlt = aufrufe.ImpPfadDialog ? aufrufe.ImpPfadDialog() : std::nullopt;
    if (!gewaehlt || gewaehlt->version < 0 ||
        MsgDlg(FundFrage(gewaehlt->version, gewaehlt->ordner), mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    const FruehereVersion fund{gewaehlt->version, gewaehlt->ordner, FruehereDatenbank(gewaehlt->ordner, gewaehlt->version)};

    if (fund.version >= kAktuelleVersion) {
        MsgDlg(QStringLiteral("Daten einer neueren Kovaro Version %1 können nicht in die Kovaro Version %2 importiert werden.")
                   .arg(fund.version)
                   .arg(kAktuelleVersion),
               mtInformation, 0, mbOK);
        return;
    }
    if (aufrufe.ImportSeite)
        aufrufe.ImportSeite(true);
    if (fund.version == 7) {
        db::Connection& conn = MainConnection();
        if (const int andere = AndereBenutzer(conn); andere > 0) {
            MsgDlg(NurEinBenutzerMeldung(andere), mtInformation, 0, mbOK);
        } else if (aufrufe.ImportFruehereVersion && aufrufe.ImportFruehereVersion(fund.ordner, fund.datei)) {
            IniFile ini = kovaIni();
            ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), 1);
            ini.WriteInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("AKTVERWALTER"), Vars->AktVerwalter);
            SetStatusVersion(conn, kAktuelleVersion);
            if (BeendenFuerNeustart)
                BeendenFuerNeustart();
            return;
        }
    } else {
        // Version 6 and older go through converters that do not run here: an intermediate update
        // brings such data to version 7 first.
        MsgDlg(QStringLiteral("Daten einer früheren Kovaro Version %1 können nicht direkt importiert werden. ").arg(fund.version) +
                   kSupportSatz,
               mtInformation, 0, mbOK);
    }
    if (aufrufe.ImportSeite)
        aufrufe.ImportSeite(false);
}

} // namespace kovaro
