/*
 * Connects the payment commands of the main window with their dialogs. Each handler builds its
 * dialog on the stack over the given window, runs it modally and discards it; where postings may
 * have been made, the list of recent postings is refreshed afterwards. The dunning list is no
 * dialog of its own here but is reached through the functions in ZahlungsAufrufe.
 */
#include "payments/ui/zahlungs_befehle.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "payments/ui/a_sollst_dlg.h"
#include "payments/ui/kaut_list_dlg.h"
#include "payments/ui/miet_erh_dlg.h"
#include "payments/ui/nk_gut_nz_dlg.h"
#include "payments/ui/son_uml_dlg.h"
#include "payments/ui/ustneu_step_dlg.h"

namespace kovaro {

namespace {

void mahnliste(const ZahlungsAufrufe& aufrufe)
{
    // The list reports the chosen line as its return value, but whether there is anywhere to go is
    // told by GotoBefehl, where -1 means that house and unit stay as they are.
    const auto [haus, einheit] = aufrufe.Mahnliste(Vars->AnzEinheiten);
    if (Vars->GotoBefehl == -1)
        return;
    // The line's house becomes current before its list opens.
    if (aufrufe.HausWaehlen)
        aufrufe.HausWaehlen(haus);
    // The unit is set after the house, since a unit number has meaning only within its house, and
    // the go-to runs last so that it finds both.
    Vars->Auswahl().Aendern({.einheit = einheit});
    if (aufrufe.Gehezu)
        aufrufe.Gehezu();
}

} // namespace

void GuthabenNachzahlungenZeigen(QWidget* fenster)
{
    {
        // The inner block destroys the dialog before the postings are refreshed.
        TNKGUTNzDlg dlg(fenster);
        dlg.Haus = Vars->AktObjekt;
        dlg.Execute(false);
    }
    Vars->RefreshLetzteBuchungen({}, -1, 1);
}

void RegistriereZahlungsBefehle(CommandRegistry& c, QWidget* fenster, ZahlungsAufrufe aufrufe)
{
    // Without a house the command refuses with "Noch kein Haus angelegt." before it gets here.
    c.setHandler(QStringLiteral("AutomatischeSollstellungClick"), [fenster] {
        {
            TASollstDlg dlg(fenster);
            (void)dlg.Execute();
        }
        Vars->RefreshLetzteBuchungen({}, -1, 1);
    });
    // Without a house the increase command refuses with "Noch kein Haus angelegt." before it gets here.
    c.setHandler(QStringLiteral("Mieterhhung1Click"), [fenster] {
        TMietErhDlg dlg(fenster);
        (void)dlg.Execute();
    });
    c.setHandler(QStringLiteral("NeueUmsatzsteuerClick"), [fenster] {
        TUstneuStepDlg dlg(fenster);
        (void)dlg.exec();
    });
    c.setHandler(QStringLiteral("KautionslisteAbrechnung1Click"), [fenster] {
        TKautListDlg dlg(fenster);
        dlg.FormShow();
        dlg.exec();
    });
    c.setHandler(QStringLiteral("GuthabenNachzahlungen1Click"), [fenster] { GuthabenNachzahlungenZeigen(fenster); });
    c.setHandler(QStringLiteral("SonderumlageWEG1Click"), [fenster] {
        {
            TSonUmlDlg dlg(fenster);
            dlg.Execute();
        }
        Vars->RefreshLetzteBuchungen({}, -1, 1);
    });
    const QString mahnlisteId = QStringLiteral("Mahnliste1Click");
    // The handler keeps its own copy of the calls, because it runs long after this function and
    // its parameter have gone.
    c.setHandler(mahnlisteId, [aufrufe] { mahnliste(aufrufe); });
    c.setAvailability(mahnlisteId, aufrufe.MahnlisteVerbunden);
}

} // namespace kovaro
