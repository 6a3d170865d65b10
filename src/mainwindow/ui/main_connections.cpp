/*
 * Ties the main window to the dialogs and subsystems around it, in one pass over a given TMain.
 * Two kinds of wiring are mixed: slots in main.callSites, which the window calls to open
 * something, and command handlers, which the Registriere functions receive the window's registry
 * for. Both sides meet in lambdas that hold references to the window or its slots and look at a
 * slot only when run. The window therefore has to outlive every callback handed out here. Two
 * local helpers wrap modal pickers and turn a cancelled choice into an empty optional.
 */
#include "mainwindow/ui/main_connections.h"

#include "association/ui/weg_befehle.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/jahresabschluss_befehle.h"
#include "bookkeeping/ui/konten_befehle.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "documents/ui/dokument_befehle.h"
#include "exchange/ui/datenaustausch_befehle.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "heatingcosts/ui/heizkosten_befehle.h"
#include "lettingmanagement/ui/sev_bank_sammler.h"
#include "lettingmanagement/ui/sev_befehle.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/ui/archiv_connections.h"
#include "mainwindow/ui/beschluss_connections.h"
#include "mainwindow/ui/brief_connections.h"
#include "mainwindow/ui/buchungen_connections.h"
#include "mainwindow/ui/chart_connections.h"
#include "mainwindow/ui/command_connections.h"
#include "mainwindow/ui/datensicherung_connections.h"
#include "mainwindow/ui/former_connections.h"
#include "mainwindow/ui/haus_abr_connections.h"
#include "mainwindow/ui/help_connections.h"
#include "mainwindow/ui/listen_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/maintenance_connections.h"
#include "mainwindow/ui/mahnwesen_connections.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/masterdata_connections.h"
#include "mainwindow/ui/meter_connections.h"
#include "mainwindow/ui/preferences_connections.h"
#include "mainwindow/ui/report_print_connections.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/statement_run_connections.h"
#include "mainwindow/ui/unit_connections.h"
#include "mainwindow/ui/statement_results_connections.h"
#include "mainwindow/ui/lastschrift_connections.h"
#include "mainwindow/ui/ueberweisung_connections.h"
#include "mainwindow/ui/wipl_connections.h"
#include "mainwindow/ui/ruecklagen_connections.h"
#include "mainwindow/ui/ruecklagen_abr_connections.h"
#include "mainwindow/ui/weg_abstimmung_connections.h"
#include "masterdata/ui/eigentuemer_befehle.h"
#include "masterdata/ui/geraete_befehle.h"
#include "masterdata/ui/kontakt_befehle.h"
#include "masterdata/ui/z_namen_dlg.h"
#include "payments/ui/bank_befehle.h"
#include "payments/ui/zahlungs_befehle.h"
#include "mainwindow/ui/online_lernen_connections.h"
#include "mainwindow/ui/heizkosten_connections.h"
#include "mainwindow/ui/zahlungsplaner_connections.h"
#include "mainwindow/ui/sev_connections.h"
#include "mainwindow/ui/posting_connections.h"
#include "mainwindow/ui/hausgeld_connections.h"
#include "mainwindow/ui/nachweis_connections.h"
#include "mainwindow/ui/abrechnung_assistent_connections.h"
#include "mainwindow/ui/termin_connections.h"
#include "mainwindow/ui/textverarbeitung_connections.h"
#include "mainwindow/ui/portal_connections.h"

#include <QPushButton>

namespace kovaro {

namespace {

// BankNr of the dialog carries the value both ways: the caller's bank goes in before exec, the
// chosen one is read afterwards. Starting from 3, accepting with 5 gives 5, while cancelling gives
// nullopt and not 3, so callers can tell "no choice" from "unchanged".
std::optional<int> bankAuswaehlen(QWidget* parent, int bankNr)
{
    TBankListDlg dlg(parent);
    dlg.BankNr = bankNr;
    dlg.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    // Accepting alone is not enough: a negative BankNr also counts as no choice. 0 passes as a
    // valid result.
    if (dlg.exec() != QDialog::Accepted || dlg.BankNr < 0)
        return std::nullopt;
    return dlg.BankNr;
}

// Unlike the bank picker, this one uses the shared KtoAuswDlg instead of a dialog of its own, so
// it takes no parent window.
std::optional<int> kontoAuswaehlen(int onr, int knr, int kontoArt)
{
    // The shared dialog may not exist; the caller then gets the same empty result as after a
    // cancel.
    if (!KtoAuswDlg)
        return std::nullopt;
    // The dialog object outlives this call, so house, account, kind of choice, button text and
    // view are set anew each time; a setting left out would keep its value from the previous use.
    KtoAuswDlg->Haus = onr;
    KtoAuswDlg->KontoNr = knr;
    KtoAuswDlg->AuswahlArt = kontoArt;
    KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    KtoAuswDlg->SetBaumAnsicht(false);
    // The house kind passed here comes from the current selection, not from onr. Ergebnis is read
    // only after the call reports success.
    if (!KtoAuswDlg->ShowKontenAuswahl(Vars->Auswahl().Kontext().hausArt()))
        return std::nullopt;
    return KtoAuswDlg->Ergebnis.KontoNr;
}

/// The lists window of the main window, once the lists are connected.
std::function<void(int, int, int, int, int)> listenDialog(TMain& main)
{
    // The slot is tested when the lambda runs, not when it is built, so it may be filled or
    // replaced later; while it is empty the call does nothing. Capturing main by reference is
    // valid after the return because it refers to the caller's window, not to the parameter.
    return [&main](int gruppe, int listIndex, int haus, int kontoNr, int bankNr) {
        if (main.callSites.ShowListenDialog)
            main.callSites.ShowListenDialog(gruppe, listIndex, haus, kontoNr, bankNr);
    };
}

} // namespace

void ConnectMainWindow(TMain& main)
{
    // Has to be a reference: MainCommands owns the registry its linked items run through, and
    // handlers set on a copy would never reach them.
    CommandRegistry& befehle = main.commands().registry();
    // Lambdas below capture s by reference; it names a member of main, so they stay valid after
    // this function has returned.
    MainCallSites& s = main.callSites;
    main.callSites.BankAuswaehlen = [&main](int bankNr) { return bankAuswaehlen(&main, bankNr); };
    main.callSites.KontoAuswaehlen = kontoAuswaehlen;
    // The designated initialisers here and below must follow the order in which the struct
    // declares its members, or the code does not compile.
    RegistriereKontenBefehle(befehle, &main,
                             {.HausWaehlen = [&main](int onr) { main.SelectHaus(onr, false); },
                              .Gehezu = [&main] { main.ExecuteGotoCommand(); }});
    ConnectMasterData(main);
    ConnectSollstellungen(main);
    RegistriereJahresabschlussBefehle(befehle, &main,
                                      {.ZaehlerNamenAendern = ZaehlerNamenBearbeiten,
                                       .HausNeuLaden = [&main] { main.LoadAktHaus(); }});
    ConnectKontenrahmen(main);
    ConnectUnits(main);
    RegistriereBuchenBefehle(befehle, &main);
    // "Buchung ändern" of the postings view: the change layout of the posting dialog.
    main.callSites.EditBuchung = [&main](int bnr) {
        // Each call gets a fresh dialog, so no input from an earlier posting carries over.
        TBuchenDlg dlg(&main);
        return dlg.EditBuchung(bnr);
    };
    RegistriereEigentuemerBefehle(befehle, &main);
    ConnectListen(main);
    ConnectMeters(main);
    ConnectBuchungenUndAbrechnung(main);
    ConnectReportPrints(main);
    ConnectBefehle(main);
    // These slots are handed over directly, not behind lambdas, so whether a slot filled later is
    // noticed depends on how the receiving struct holds it. Check that before moving this call or
    // the two after it.
    RegistriereWegBefehle(befehle, {.Ruecklagenabrechnung = s.Ruecklagenabrechnung,
                                    .Ruecklagenpositionen = s.Ruecklagenpositionen,
                                    .GeldAnpassen = s.GeldAnpassen,
                                    .Beschluesse = s.Beschluesse,
                                    .Versammlung = s.Versammlung,
                                    .Wirtschaftsplan = s.Wirtschaftsplan});
    RegistriereHeizkostenBefehle(befehle, s.Heizkostenabrechnung);
    RegistriereSevBefehle(befehle, s.Sondereigentumsverwaltung);
    // TextverarbeitungVerbunden reads the slot each time it is asked, so its answer changes from
    // false to true once the slot is filled, even after this registration.
    RegistriereDokumentBefehle(befehle, &main,
                               {.Textverarbeitung = [&main] { main.StartTextverarbeitung(-1); },
                                .TextverarbeitungVerbunden = [&s] { return bool(s.Textverarbeitung); }});
    RegistriereKontaktBefehle(befehle, listenDialog(main));
    ConnectMaintenance(main);
    ConnectFormerOccupants(main);
    RegistriereGeraeteBefehle(befehle, &main, listenDialog(main));
    ConnectHilfe(main);
    ConnectPreferences(main);
    ConnectStatementRun(main);
    // Mahnliste calls its slot without a test of its own, unlike listenDialog; MahnlisteVerbunden
    // is the separate test and has to be asked first.
    RegistriereZahlungsBefehle(befehle, &main,
                               {.Mahnliste = [&s](int anzEinheiten) { return s.ShowMahnliste(anzEinheiten); },
                                .MahnlisteVerbunden = [&s] { return bool(s.ShowMahnliste); },
                                .HausWaehlen = [&main](int onr) { main.SelectHaus(onr, false); },
                                .Gehezu = [&main] { main.ExecuteGotoCommand(); }});
    ConnectHausAbrechnung(main);
    ConnectGuthabenNachzahlungen(main);
    ConnectMahnwesenUndKautionen(main);
    ConnectLastschriften(main);
    ConnectUeberweisungen(main);
    ConnectArchiv(main);
    ConnectWirtschaftsplan(main);
    ConnectRuecklagen(main);
    RegistriereDatenaustauschBefehle(befehle, &main);
    ConnectDatensicherung(main);
    RegistriereDatensicherungsBefehle(befehle, {.Datensicherung = [&main](int mode) { main.ShowDatensicherung(mode); },
                                                .DatensicherungVerbunden = [&s] { return bool(s.ShowDatensicherung); }});
    ConnectOnlineLernen(main);
    ConnectHeizkosten(main);
    ConnectZahlungsplaner(main);
    ConnectSondereigentumsverwaltung(main);
    ConnectBuchenDialoge(main);
    ConnectHausgeld(main);
    ConnectNachweise(main);
    ConnectBeschluesse(main);
    ConnectRuecklagenAbrechnung(main);
    ConnectBriefe(main);
    ConnectAbrechnungsAssistenten(main);
    // Opening goes through methods of the window, while the Verbunden tests look at the slots
    // themselves. SevSammlerAusBankBuchen is passed as it is, since it needs nothing captured from
    // here.
    RegistriereBankBefehle(befehle, &main,
                           {.Lastschriften = [&main](int mode) { main.ShowLastschriften(mode); },
                            .LastschriftenVerbunden = [&s] { return bool(s.ShowLastschriften); },
                            .Ueberweisungen = [&main](int mode) { main.ShowUeberweisungen(mode); },
                            .UeberweisungenVerbunden = [&s] { return bool(s.ShowUeberweisungen); },
                            .SevSammlerBuchen = SevSammlerAusBankBuchen});
    ConnectWegAbstimmung(main);
    ConnectTermine(main);
    ConnectTextverarbeitung(main);
    ConnectPortal(main);
}

} // namespace kovaro
