/*
 * Registers the handlers for the year-end and the house's bookkeeping settings by command name.
 * The functions that work on a house ask `hausVorhanden` first and then take the current house
 * from `Vars`. Account picker and period dialog are global windows that outlast a single command,
 * so the picker's button changes are undone after use.
 */
#include "mainwindow/ui/year_end_connections.h"

#include "bookkeeping/ui/anfangsb_dlg.h"
#include "bookkeeping/ui/j_abschl_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/spez_konten_dlg.h"
#include "bookkeeping/ui/uschlu_dlg.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/ui/z_namen_dlg.h"

#include <QPushButton>

namespace kovaro {

namespace {

// Shows the message itself, so a caller only has to return on false.
bool hausVorhanden()
{
    if (Vars->AktObjekt > 0)
        return true;
    MsgDlg(QStringLiteral("Noch kein Haus angelegt."), mtInformation, 0, mbOK);
    return false;
}

// The picker in opening-balance mode: its ribbon button enters the value of the current account.
void anfangsbestand()
{
    // The picker is tested first, so without it the command ends without any message.
    if (!KtoAuswDlg || !hausVorhanden())
        return;
    // Saved before it is overwritten and put back at the end. This needs `ShowKontenAuswahl` to
    // return only after the picker has closed; otherwise the button would change back while still
    // in use.
    const QString caption = KtoAuswDlg->AuswahlBtn->text();
    KtoAuswDlg->Haus = Vars->AktObjekt;
    KtoAuswDlg->KontoNr = 0;
    KtoAuswDlg->AuswahlArt = 18;
    KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Zurück"));
    KtoAuswDlg->EBBtn->show();
    KtoAuswDlg->ShowKontenAuswahl(Vars->Auswahl().Kontext().hausArt);
    KtoAuswDlg->EBBtn->hide();
    KtoAuswDlg->AuswahlBtn->setText(caption);
}

void umlageschluessel(TMain& main)
{
    if (!hausVorhanden())
        return;
    TUschluDlg dlg(&main);
    dlg.Nr = Vars->AktObjekt;
    dlg.VomHauptfenster = true;
    // House type 1 sets the owner flag and 2 the mixed flag; with another type both are false.
    dlg.Eigentuemer = Vars->Auswahl().Kontext().hausArt == 1;
    dlg.Gemischt = Vars->Auswahl().Kontext().hausArt == 2;
    dlg.ZaehlerNamenAendern = [&main](bool vorlage, int nr) { return ZaehlerNamenBearbeiten(&main, vorlage, nr); };
    // Called after the fields are set and before the dialog is shown, so that it finds them
    // filled.
    dlg.Vorbereiten();
    dlg.exec();
    // The dialog's own change flag decides, not the result of `exec`, so changes count however it
    // was closed.
    if (dlg.Geaendert())
        main.LoadAktHaus();
}

void spezielleKonten(TMain& main)
{
    if (!hausVorhanden())
        return;
    TSpezKontenDlg dlg(Vars->AktObjekt, &main);
    dlg.exec();
}

void wirtschaftsjahr(TMain& main)
{
    if (!hausVorhanden())
        return;
    // Relies on `ConnectJahresabschluss`, which makes the dialog before it registers this handler.
    WiplZeitDlg->ShowWiplZeitraum(true);
}

} // namespace

void ConnectJahresabschluss(TMain& main)
{
    // The hook is set only on an existing picker, so the picker has to be made before this
    // function runs.
    if (KtoAuswDlg)
        KtoAuswDlg->EBWertAendern = AnfangsbestandAusAuswahl;
    // Lives for the whole run, as the budget plan asks it for the periods without showing it.
    if (!WiplZeitDlg)
        WiplZeitDlg = new TWiplZeitDlg(&main);
    MainCommands& c = main.commands();
    // The names are lookup keys: one changed letter would leave the command without its handler.
    c.setHandler(QStringLiteral("Jahresabschlu1Click"), [&main] { TJAbschlDlg::ShowJahresabschluss(&main); });
    c.setHandler(QStringLiteral("AnfangsbestandSaldovortrag1Click"), anfangsbestand);
    c.setHandler(QStringLiteral("Umlageschlssel1Click"), [&main] { umlageschluessel(main); });
    c.setHandler(QStringLiteral("SpezielleKontenzuordnen1Click"), [&main] { spezielleKonten(main); });
    c.setHandler(QStringLiteral("WirtschaftsjahrZeitraumClick"), [&main] { wirtschaftsjahr(main); });
}

} // namespace kovaro
