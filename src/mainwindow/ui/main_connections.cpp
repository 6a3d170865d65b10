#include "mainwindow/ui/main_connections.h"

#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/ui/buchungen_connections.h"
#include "mainwindow/ui/chart_connections.h"
#include "mainwindow/ui/command_connections.h"
#include "mainwindow/ui/contact_connections.h"
#include "mainwindow/ui/former_connections.h"
#include "mainwindow/ui/equipment_connections.h"
#include "mainwindow/ui/help_connections.h"
#include "mainwindow/ui/listen_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/maintenance_connections.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/masterdata_connections.h"
#include "mainwindow/ui/meter_connections.h"
#include "mainwindow/ui/owner_connections.h"
#include "mainwindow/ui/posting_connections.h"
#include "mainwindow/ui/preferences_connections.h"
#include "mainwindow/ui/report_print_connections.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/year_end_connections.h"
#include "mainwindow/ui/unit_connections.h"

#include <QPushButton>

namespace kovaro {

namespace {

std::optional<int> bankAuswaehlen(QWidget* parent, int bankNr)
{
    TBankListDlg dlg(parent);
    dlg.BankNr = bankNr;
    dlg.AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    if (dlg.exec() != QDialog::Accepted || dlg.BankNr < 0)
        return std::nullopt;
    return dlg.BankNr;
}

std::optional<int> kontoAuswaehlen(int onr, int knr, int kontoArt)
{
    if (!KtoAuswDlg)
        return std::nullopt;
    KtoAuswDlg->Haus = onr;
    KtoAuswDlg->KontoNr = knr;
    KtoAuswDlg->AuswahlArt = kontoArt;
    KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Auswahl"));
    KtoAuswDlg->SetBaumAnsicht(false);
    if (!KtoAuswDlg->ShowKontenAuswahl(Vars->Auswahl().Kontext().hausArt))
        return std::nullopt;
    return KtoAuswDlg->Ergebnis.KontoNr;
}

void bankkonten(QWidget* parent)
{
    TBankListDlg dlg(parent);
    dlg.BankNr = 0;
    dlg.exec();
}

} // namespace

void ConnectMainWindow(TMain& main)
{
    main.callSites.BankAuswaehlen = [&main](int bankNr) { return bankAuswaehlen(&main, bankNr); };
    main.callSites.KontoAuswaehlen = kontoAuswaehlen;
    main.commands().setHandler(QStringLiteral("BankkontenClick"), [&main] { bankkonten(&main); });
    ConnectMasterData(main);
    ConnectSollstellungen(main);
    ConnectJahresabschluss(main);
    ConnectKontenrahmen(main);
    ConnectUnits(main);
    ConnectBuchen(main);
    ConnectOwners(main);
    ConnectListen(main);
    ConnectMeters(main);
    ConnectBuchungenUndAbrechnung(main);
    ConnectReportPrints(main);
    ConnectBefehle(main);
    ConnectContacts(main);
    ConnectMaintenance(main);
    ConnectFormerOccupants(main);
    ConnectEquipment(main);
    ConnectHilfe(main);
    ConnectPreferences(main);
}

} // namespace kovaro
