/*
 * Connects the year-end commands to their windows. Registration hooks the opening-balance edit
 * into the shared account picker, creates the shared period dialog if there is none yet, and
 * stores one handler per command name. The handlers that work on the current house,
 * Vars->AktObjekt, first pass through one check that ends the command with a message when no house
 * exists. The callbacks in `aufrufe` are copied into the allocation-key handler, so they stay
 * valid after the registration call has returned.
 */
#include "bookkeeping/ui/jahresabschluss_befehle.h"

#include "bookkeeping/ui/anfangsb_dlg.h"
#include "bookkeeping/ui/j_abschl_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/spez_konten_dlg.h"
#include "bookkeeping/ui/uschlu_dlg.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "foundation/ui/satz_halten.h"

#include <QPushButton>

namespace kovaro {

namespace {

bool abschlussHausVorhanden()
{
    if (Vars->AktObjekt > 0)
        return true;
    MsgDlg(QStringLiteral("Noch kein Haus angelegt."), mtInformation, 0, mbOK);
    return false;
}

// The picker in opening-balance mode: its ribbon button enters the value of the current account.
void anfangsbestand()
{
    if (!KtoAuswDlg || !abschlussHausVorhanden())
        return;
    // The picker is shared with other commands, so its caption is kept here and put back
    // afterwards, and the extra button is shown for this call only.
    const QString caption = KtoAuswDlg->AuswahlBtn->text();
    KtoAuswDlg->Haus = Vars->AktObjekt;
    KtoAuswDlg->KontoNr = 0;
    KtoAuswDlg->AuswahlArt = 18;
    KtoAuswDlg->AuswahlBtn->setText(QStringLiteral("&Zurück"));
    KtoAuswDlg->EBBtn->show();
    KtoAuswDlg->ShowKontenAuswahl(Vars->Auswahl().Kontext().hausArt());
    KtoAuswDlg->EBBtn->hide();
    KtoAuswDlg->AuswahlBtn->setText(caption);
}

void umlageschluessel(QWidget* fenster, const JahresabschlussAufrufe& aufrufe)
{
    if (!abschlussHausVorhanden())
        return;
    TUschluDlg dlg(fenster);
    dlg.Nr = Vars->AktObjekt;
    dlg.VomHauptfenster = true;
    dlg.Eigentuemer = Vars->Auswahl().Kontext().hausArt() == 1;
    dlg.Gemischt = Vars->Auswahl().Kontext().hausArt() == 2;
    // Capturing `aufrufe` by reference is enough, as the dialog holding this lambda ends before
    // the handler does. Without a callback the answer is false, meaning nothing changed.
    dlg.ZaehlerNamenAendern = [fenster, &aufrufe](bool vorlage, int nr) {
        return aufrufe.ZaehlerNamenAendern && aufrufe.ZaehlerNamenAendern(fenster, vorlage, nr);
    };
    dlg.Vorbereiten();
    dlg.exec();
    if (dlg.Geaendert() && aufrufe.HausNeuLaden)
        aufrufe.HausNeuLaden();
}

void spezielleKonten(QWidget* fenster)
{
    if (!abschlussHausVorhanden())
        return;
    // The special accounts are the house's: held while they are edited here.
    const std::unique_ptr<db::Zeilensperre> sperre = HausHalten(MainConnection(), Vars->AktObjekt);
    // Without the lock the dialog does not open. The lock is declared before the dialog, so it is
    // released only after the dialog is gone.
    if (!sperre)
        return;
    TSpezKontenDlg dlg(Vars->AktObjekt, fenster);
    dlg.exec();
}

void wirtschaftsjahr()
{
    if (!abschlussHausVorhanden())
        return;
    WiplZeitDlg->ShowWiplZeitraum(true);
}

} // namespace

void RegistriereJahresabschlussBefehle(CommandRegistry& c, QWidget* fenster, JahresabschlussAufrufe aufrufe)
{
    // The hook is set only if the picker already exists when the commands are registered.
    if (KtoAuswDlg)
        KtoAuswDlg->EBWertAendern = AnfangsbestandAusAuswahl;
    // Lives for the whole run, as the budget plan asks it for the periods without showing it.
    if (!WiplZeitDlg)
        WiplZeitDlg = new TWiplZeitDlg(fenster);
    c.setHandler(QStringLiteral("Jahresabschlu1Click"), [fenster] { TJAbschlDlg::ShowJahresabschluss(fenster); });
    c.setHandler(QStringLiteral("AnfangsbestandSaldovortrag1Click"), anfangsbestand);
    c.setHandler(QStringLiteral("Umlageschlssel1Click"), [fenster, aufrufe] { umlageschluessel(fenster, aufrufe); });
    c.setHandler(QStringLiteral("SpezielleKontenzuordnen1Click"), [fenster] { spezielleKonten(fenster); });
    c.setHandler(QStringLiteral("WirtschaftsjahrZeitraumClick"), [] { wirtschaftsjahr(); });
}

} // namespace kovaro
