/*
 * Registers the account commands and opens the window behind each. The chart of accounts borrows
 * the shared picker and then passes control on through the callbacks in `aufrufe`, depending on
 * what Vars->GotoBefehl holds afterwards; the other handlers build their dialog for one call and
 * drop it.
 */
#include "bookkeeping/ui/konten_befehle.h"

#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/bel_nr_dlg.h"
#include "bookkeeping/ui/bilanz_schweiz_dlg.h"
#include "bookkeeping/ui/journal_ein_aus_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"

#include <QPushButton>

namespace kovaro {

namespace {

void bankkonten(QWidget* parent)
{
    TBankListDlg dlg(parent);
    dlg.BankNr = 0;
    dlg.exec();
}

// The chart of accounts of the current house: the picker in management mode with the tree.
void kontenrahmen(const KontenAufrufe& aufrufe)
{
    if (!KtoAuswDlg)
        return;
    // Reset first, so that a value left from an earlier command is not taken for the outcome of
    // this call.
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
    // With -1 neither callback runs. With 14 the house is chosen first and Gehezu follows; other
    // values, 0 included, go straight to Gehezu.
    if (Vars->GotoBefehl == -1)
        return;
    if (Vars->GotoBefehl == 14 && aufrufe.HausWaehlen)
        aufrufe.HausWaehlen(Vars->AktObjekt);
    if (aufrufe.Gehezu)
        aufrufe.Gehezu();
}

} // namespace

void RegistriereKontenBefehle(CommandRegistry& c, QWidget* fenster, KontenAufrufe aufrufe)
{
    c.setHandler(QStringLiteral("BankkontenClick"), [fenster] { bankkonten(fenster); });
    c.setHandler(QStringLiteral("KontenClick"), [aufrufe] { kontenrahmen(aufrufe); });
    c.setHandler(QStringLiteral("LetzteBelNr1Click"), [fenster] {
        TBelNrDlg dlg(fenster);
        dlg.ShowBelNr(Vars->AktObjekt);
    });
    c.setHandler(QStringLiteral("JournalEinnahmen6Ausgaben1Click"), [fenster] {
        TJournalEinAusDlg dlg(fenster);
        // Must be set before exec, because the dialog loads the house's accounts and postings when
        // it is shown.
        dlg.ONR = Vars->AktObjekt;
        dlg.exec();
    });
    c.setHandler(QStringLiteral("Bilanz1Click"), [fenster] {
        TBilanzSchweizDlg dlg(fenster);
        dlg.exec();
    });
}

} // namespace kovaro
