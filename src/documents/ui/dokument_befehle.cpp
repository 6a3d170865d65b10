/*
 * Connects menu commands of the documents area with their dialogs and actions.
 * RegistriereDokumentBefehle stores the handlers in the command registry; two of them open a list
 * through the functions above it, which other callers can use with their own presets.
 */
#include "documents/ui/dokument_befehle.h"

#include "documents/ordner_baum.h"
#include "documents/ui/nw_list_dlg.h"
#include "documents/ui/termin_liste_dlg.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"

namespace kovaro {

// The list lives on the stack, so its presets must be set before Execute and nothing of it remains
// afterwards.
void NachweisListeZeigen(QWidget* parent, int onr, int knr, int eigNr, int lief)
{
    TNwListDlg liste(parent);
    liste.PresetONR = onr;
    liste.PresetKNR = knr;
    liste.PresetEIGNR = eigNr;
    liste.PresetLIEF = lief;
    liste.Execute();
}

void TerminListeZeigen(QWidget* parent, const TerminVorgaben& v)
{
    TTerminListeDlg liste(parent);
    liste.VorgabeHaus = v.haus;
    liste.VorgabeKonto = v.konto;
    liste.VorgabeEigentuemer = v.eigentuemer;
    liste.VorgabeKontakt = v.kontakt;
    liste.VorgabeZeitraum = v.zeitraum;
    liste.Execute();
}

void RegistriereDokumentBefehle(CommandRegistry& c, QWidget* fenster, DokumentAufrufe aufrufe)
{
    // Vars is read at the click and not at registration, so the list opens for the unit current at
    // that moment, or without one (-1). The handler keeps the bare window pointer; the window must
    // exist as long as the command can be called.
    c.setHandler(QStringLiteral("Nachweise1Click"), [fenster] {
        NachweisListeZeigen(fenster, Vars ? Vars->AktObjekt : -1, -1, -1, -1);
    });
    // The menu entry always opens the list.
    c.setHandler(QStringLiteral("Termine1Click"), [fenster] { TerminListeZeigen(fenster, {}); });
    c.setHandler(QStringLiteral("dxBarButtonNWOrdnerC7Click"), [] {
        try {
            // The commit is reached only when the whole take-over has returned normally; an
            // exception skips it and is reported.
            db::UnitOfWork einheit(MainConnection());
            NachweisOrdnerAusKategorien(MainConnection());
            einheit.commit();
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Kategorien konnten nicht in Ordner übernommen werden."), e);
        }
    });
    // A letter opens through the main window's call site; without it the command stays disabled.
    const QString textverarbeitung = QStringLiteral("Textverarbeitung1Click");
    c.setHandler(textverarbeitung, aufrufe.Textverarbeitung);
    c.setAvailability(textverarbeitung, aufrufe.TextverarbeitungVerbunden);
}

} // namespace kovaro
