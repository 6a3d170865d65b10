#include "mainwindow/ui/command_connections.h"

#include "bookkeeping/ui/bel_nr_dlg.h"
#include "documents/ordner_baum.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_auswahl.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/managers.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "foundation/ui/tip2_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "foundation/ui/verw_list_dlg.h"
#include "foundation/wait_cursor.h"
#include "mainwindow/main_befehle.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/maintenance_connections.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/unit_connections.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace kovaro {

namespace {

/// Sets a handler that needs a call site of the main window; the command stays disabled without it.
template <typename Site>
void mitAufruf(TMain& main, const char* id, const Site& site, std::function<void()> handler)
{
    main.commands().setHandler(QString::fromLatin1(id), std::move(handler));
    main.commands().setAvailability(QString::fromLatin1(id), [&site] { return bool(site); });
}

// The chart of accounts of the current house: the picker in management mode with the tree.
void kontenrahmen(TMain& main)
{
    if (!KtoAuswDlg)
        return;
    Vars->GotoBefehl = 0;
    const QString caption = KtoAuswDlg->AuswahlBtn->text();
    KtoAuswDlg->Haus = Vars->AktObjekt;
    KtoAuswDlg->KontoNr = 0;
    KtoAuswDlg->AuswahlArt = 0;
    KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Zurück"));
    KtoAuswDlg->BaumBtn->setChecked(true);
    KtoAuswDlg->SetBaumAnsicht(true);
    KtoAuswDlg->ShowKontenAuswahl(Vars->Auswahl().Kontext().hausArt());
    KtoAuswDlg->AuswahlBtn->setText(caption);
    if (Vars->GotoBefehl == -1)
        return;
    if (Vars->GotoBefehl == 14)
        main.SelectHaus(Vars->AktObjekt, false);
    main.ExecuteGotoCommand();
}

void mahnliste(TMain& main)
{
    const auto [haus, einheit] = main.callSites.ShowMahnliste(Vars->AnzEinheiten);
    if (Vars->GotoBefehl == -1)
        return;
    // The line's house becomes current before its list opens.
    main.SelectHaus(haus, false);
    Vars->Auswahl().Aendern({.einheit = einheit});
    main.ExecuteGotoCommand();
}

void verwalterDaten(TMain& main)
{
    std::optional<ManagerRecord> record = Managers::load(MainConnection(), Vars->AktVerwalter);
    if (!record)
        return;
    TVerwDatenDlg dlg(&main);
    dlg.Edit(*record, false);
}

void netzwerk(TMain& main)
{
    TNetzIniDlg dlg(*Main_DM, &main);
    if (dlg.ExecuteSettings() == TNetzIniDlg::ModalNo)
        main.close();
}

void druckerEinrichten(TMain& main)
{
    QPrinter printer;
    QPrintDialog dlg(&printer, &main);
    dlg.exec();
}

void hausanteile()
{
    {
        WaitCursor wait;
        if (Main_DM->RecalcGesamtAnteile)
            Main_DM->RecalcGesamtAnteile(Vars->AktObjekt);
    }
    MsgDlg(QStringLiteral("Hausanteile für das aktuell ausgewählte Haus %1 wurden aktualisiert.").arg(Vars->AktObjekt),
           mtInformation, 0, mbOK);
}

void zaehlerstaendeVortragen()
{
    if (MsgDlg(QStringLiteral("Sie sollten die Zählerstände für ein neues Abrechnungsjahr erst vortragen, wenn Sie die "
                              "Nebenkostenabrechnung/Hausgeldabrechnung/Wirtschaftsplan für das aktuelle Abrechnungsjahr "
                              "fertig erstellt haben. Fortfahren?"),
               mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    if (MsgDlg(QStringLiteral("Diese Funktion setzt den Zähler-Endstand als Zähler-Anfangsstand für ein neues "
                              "Abrechnungsjahr für alle aktuellen Bewohner/Eigentümer und alle Zähler. Vortrag durchführen?"),
               mtConfirmation, 0, mbYes | mbNo) != mrYes)
        return;
    {
        WaitCursor wait;
        Main_DM->CarryZaehlerstaende();
    }
    MsgDlg(QStringLiteral("Zählerstände wurden vorgetragen."), mtInformation, 0, mbOK);
}

void sondereigentumsverwaltung(TMain& main)
{
    // Its tables come with the first use; when they cannot be made, the creating routine has said why.
    if (!Main_DM->TableExists(QStringLiteral("SEVERTRAG")) && !Main_DM->CreateSevTables(false))
        return;
    main.callSites.Sondereigentumsverwaltung();
}

void ruecklagenkonten(TMain& main)
{
    if (Vars->Auswahl().Kontext().hausArt() == 0) {
        MsgDlg(QStringLiteral("Das aktuelle Haus ist ein Mietshaus. Es werden keine Rücklagekonten benötigt."), mtInformation, 0,
               mbOK);
        return;
    }
    main.callSites.Ruecklagenpositionen();
}

void wirtschaftsplan(TMain& main, bool gemeinsam)
{
    Vars->AbrModus = gemeinsam && Vars->Auswahl().Kontext().hausArt() != 1 ? 5 : 4;
    main.callSites.Wirtschaftsplan();
}

void handbuch(const QString& datei)
{
    const QString pfad = Vars->ProgDir + QStringLiteral("handbuch/") + datei;
    if (!QFileInfo::exists(pfad) || !QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)))
        showHelpTopic(318);
}

void newsletter(TMain& main)
{
    TTip2Dlg dlg(&main);
    dlg.setWindowTitle(QStringLiteral("EMail Newsletter"));
    dlg.exec();
    IniFile ini = kovaIni();
    ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("eMailNews"), dlg.CheckBox1->isChecked());
}

struct Hilfethema
{
    const char* id;
    int thema;
};

// The topics of the help commands; 0 is the keyword index.
const Hilfethema kHilfethemen[] = {
    {"Inhalt1Click", 2},
    {"Hilfeverwenden1Click", 74},
    {"SucheberSchlsselwort1Click", 0},
    {"dxBarLargeButtonHilfeClick", 2},
    {"bersichtKovaro1Click", 341},
    {"HilfezudenKovaroModulen1Click", 346},
};

// The link commands and their keys in [Verweise].
const char* const kVerweise[][2] = {
    {"dxBarLargeButtonNewsletterClick", "Service"},
    {"dxBarLargeButtonHilfeSchulungsangebotClick", "Schulungen"},
    {"dxBarLargeButtonHilfeShopClick", "Onlineshop"},
    {"dxBarButtonHilfeBlogClick", "Blog"},
    {"dxBarButtonHilfeTippsClick", "Beschreibungen"},
    {"dxBarButtonHilfeLinkFAQClick", "FAQ"},
    {"dxBarButtonHilfeLinkStartseiteClick", "Startseite"},
    {"dxBarButtonHilfeLinkNeuigkeitenClick", "Neuigkeiten"},
    {"dxBarLargeButtonKundenmeinungenClick", "Kundenmeinungen"},
};

void verweiseVerbinden(TMain& main)
{
    MainCommands& c = main.commands();
    for (const auto& v : kVerweise) {
        const QString id = QString::fromLatin1(v[0]);
        const QString adresse = WebVerweis(id);
        if (!adresse.isEmpty())
            c.setHandler(id, [adresse] { QDesktopServices::openUrl(QUrl(adresse)); });
        // Without an address there is nothing to open: the items are not shown at all.
        for (CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic})
            for (QAction* a : c.links(id, place))
                a->setVisible(!adresse.isEmpty());
    }
}

} // namespace

QString WebVerweis(const QString& id)
{
    for (const auto& v : kVerweise) {
        if (id != QLatin1String(v[0]))
            continue;
        if (!Vars || Vars->ProgDir.isEmpty())
            return {};
        const IniFile conf(Installation::settingsFile(Vars->ProgDir));
        const QString adresse = conf.ReadString(QStringLiteral("Verweise"), QString::fromLatin1(v[1]), QString()).trimmed();
        // Only web pages: anything else in the setting would be handed to whatever opens it.
        return adresse.startsWith(QLatin1String("https://")) || adresse.startsWith(QLatin1String("http://")) ? adresse
                                                                                                              : QString();
    }
    return {};
}

void ConnectBefehle(TMain& main)
{
    MainCommands& c = main.commands();
    MainCallSites& s = main.callSites;

    // The go-to requests the unit and target-posting dialogs leave.
    unitCallSites().GotoBefehl = [&main] { main.ExecuteGotoCommand(); };
    sollstellungCallSites().ExecuteGotoCommand = [&main] { main.ExecuteGotoCommand(); };

    c.setHandler(QStringLiteral("KontenClick"), [&main] { kontenrahmen(main); });
    c.setHandler(QStringLiteral("dxBarLargeButtonKennwortClick"), [&main] { verwalterDaten(main); });
    c.setHandler(QStringLiteral("Netzwerk1Click"), [&main] { netzwerk(main); });
    c.setHandler(QStringLiteral("Druckereinrichten1Click"), [&main] { druckerEinrichten(main); });
    c.setHandler(QStringLiteral("LetzteBelNr1Click"), [&main] {
        TBelNrDlg dlg(&main);
        dlg.ShowBelNr(Vars->AktObjekt);
    });
    c.setHandler(QStringLiteral("Gesamtanteileaddieren1Click"), hausanteile);
    c.setHandler(QStringLiteral("Zhlerstndevortragen1Click"), zaehlerstaendeVortragen);
    c.setHandler(QStringLiteral("dxBarButtonNWOrdnerC7Click"), [] {
        try {
            db::UnitOfWork einheit(MainConnection());
            NachweisOrdnerAusKategorien(MainConnection());
            einheit.commit();
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Kategorien konnten nicht in Ordner übernommen werden."), e);
        }
    });

    // Shared routines of the main window.
    for (auto [id, mode] : {std::pair{"Datensicherung1Click", 0}, {"Wiederherstellung1Click", 2}, {"Berichtesichern1Click", 1},
                            {"Berichtewiederherstellen1Click", 3}})
        mitAufruf(main, id, s.ShowDatensicherung, [&main, mode] { main.ShowDatensicherung(mode); });
    for (auto [id, mode] : {std::pair{"dxBarLargeButtonLastschriftenClick", 11}, {"LastDTADisketteClick", 11},
                            {"DTADiskette1DisketteproKonto1Click", 1}, {"LastDINA4FormularClick", 0},
                            {"DINA4Formular2Click", 0}, {"ExportOnlineBankingQIFFormat1Click", 2}})
        mitAufruf(main, id, s.ShowLastschriften, [&main, mode] { main.ShowLastschriften(mode); });
    for (auto [id, mode] : {std::pair{"UebDTADisketteClick", 3}, {"DTADiskette1DisketteproKonto2Click", 1},
                            {"UebDINA4FormularClick", 0}, {"ExportfrOnlineBankingQIFFormat1Click", 2}})
        mitAufruf(main, id, s.ShowUeberweisungen, [&main, mode] { main.ShowUeberweisungen(mode); });
    for (auto [id, sammel, art] : {std::tuple{"Hausabechnung1Click", 0, 0}, {"Einnahmeberschurechnung1Click", 0, 1},
                                   {"USTListe1Click", 0, 2}, {"SammelHausabrechnung1Click", 1, 0},
                                   {"SammelEinnahmeberschurechnung1Click", 1, 1}, {"SammelUSTListe1Click", 1, 2}})
        mitAufruf(main, id, s.ShowHausAbrechnung, [&main, sammel, art] { main.ShowHausAbrechnung(sammel, art); });
    mitAufruf(main, "Textverarbeitung1Click", s.Textverarbeitung, [&main] { main.StartTextverarbeitung(-1); });
    mitAufruf(main, "Mahnliste1Click", s.ShowMahnliste, [&main] { mahnliste(main); });

    // Owners' association, heating costs, letting management.
    mitAufruf(main, "Rcklagen1Click", s.Ruecklagenabrechnung, [&s] { s.Ruecklagenabrechnung(); });
    mitAufruf(main, "Rcklagenkonten1Click", s.Ruecklagenpositionen, [&main] { ruecklagenkonten(main); });
    mitAufruf(main, "NeueVorauszahlungen1Click", s.GeldAnpassen, [&s] { s.GeldAnpassen(1); });
    mitAufruf(main, "Beschlusssammlung1Click", s.Beschluesse, [&s] { s.Beschluesse(Vars->AktObjekt); });
    mitAufruf(main, "WEGVersammlung1Click", s.Versammlung, [&s] { s.Versammlung(); });
    mitAufruf(main, "WIPLgetrenntClick", s.Wirtschaftsplan, [&main] { wirtschaftsplan(main, false); });
    mitAufruf(main, "WIPLgemeinsamClick", s.Wirtschaftsplan, [&main] { wirtschaftsplan(main, true); });
    mitAufruf(main, "Heizkostenabrechnung1Click", s.Heizkostenabrechnung, [&s] { s.Heizkostenabrechnung(); });
    mitAufruf(main, "dxBarButtonSEVClick", s.Sondereigentumsverwaltung, [&main] { sondereigentumsverwaltung(main); });

    // Help.
    for (const Hilfethema& h : kHilfethemen) {
        const int thema = h.thema;
        c.setHandler(QString::fromLatin1(h.id), [thema] { showHelpTopic(thema); });
    }
    c.setHandler(QStringLiteral("SchnellstartHandbuch48Seiten1Click"), [] { handbuch(QStringLiteral("kovaroschnellstart.pdf")); });
    c.setHandler(QStringLiteral("Vollhandbuch235Seiten1Click"), [] { handbuch(QStringLiteral("hilfe_im_handbuchformat.pdf")); });
    c.setHandler(QStringLiteral("dxBarButtonHilfeLinkNewsletterClick"), [&main] { newsletter(main); });
    verweiseVerbinden(main);
}

void ConnectStartupBefehle(TMain& main, MainStartup& startup)
{
    main.commands().setHandler(QStringLiteral("VerwalterClick"), [&main, &startup] {
        TVerwListDlg dlg(&main);
        dlg.setSelectionMode(false);
        const int result = dlg.Execute();
        if (result == TVerwListDlg::ResultBeendet)
            main.close();
        else if (result == TVerwListDlg::ResultAnmelden)
            startup.VerwalterLoginClick();
    });
    main.commands().setHandler(QStringLiteral("WasIstNeuClick"), [&startup] { startup.WasIstNeuClick(); });
    ConnectMaintenanceRestart(main, startup);
}

} // namespace kovaro
