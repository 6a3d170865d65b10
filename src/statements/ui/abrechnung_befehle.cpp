/*
 * Connects the statement commands of the menu with the dialogs and calls that carry them out, and
 * contains the complete save and load sequences for shares and meter readings.
 * RegistriereAbrechnungsBefehle only stores handlers; the work starts when a command is triggered.
 * The wizard commands write the statement mode to the shared Vars before they open their dialog,
 * while saving and loading act on Vars->AktObjekt.
 */
#include "statements/ui/abrechnung_befehle.h"

#include "foundation/anteile_snapshot.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "foundation/wait_cursor.h"
#include "masterdata/ui/einheit_befehle.h"
#include "statements/ui/abr_step_dlg.h"
#include "statements/ui/ant_load_dlg.h"
#include "statements/ui/ant_save_dlg.h"
#include "statements/ui/kontroll_dlg.h"
#include "statements/ui/weg_step_dlg.h"

#include <tuple>

namespace kovaro {

// The confirmation is reached only if the snapshot was saved; a cancelled dialog ends silently and
// an error ends with its own message.
void SaveAnteileZaehlerstaende(QWidget* parent)
{
    TAntSaveDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        // Lives only inside the try block, so it is destroyed before an error message or the
        // confirmation opens.
        WaitCursor warten;
        Main_DM->SaveAnteileSnapshot(Vars->AktObjekt, dlg.VollerName(), dlg.Ersetzen());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Anteile und Zählerstände konnten nicht gespeichert werden."), e);
        return;
    }
    MsgDlg(QStringLiteral("Die Anteile und Zählerstände aller Wohnungen wurden unter der Bezeichnung \"%1\" gespeichert.")
               .arg(dlg.Bezeichnung()),
           mtInformation, 0, mbOK);
}

void LoadAnteileZaehlerstaende(QWidget* parent)
{
    TAntLoadDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted || dlg.Auswahl().isEmpty())
        return;
    const QString name = dlg.Auswahl();
    try {
        WaitCursor warten;
        LoadAnteileSnapshot(MainConnection(), Vars->AktObjekt, name);
        // The totals depend on the shares just loaded, so they are recalculated afterwards, if a
        // routine is set. An exception from it is reported with the same message as a failed load.
        if (Main_DM->RecalcGesamtAnteile)
            Main_DM->RecalcGesamtAnteile(Vars->AktObjekt);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Anteile und Zählerstände konnten nicht geladen werden."), e);
        return;
    }
    MsgDlg(QStringLiteral("Anteile und Zählerstände \"%1\" wurden geladen und aktualisiert.").arg(name), mtInformation, 0, mbOK);
}

// abrechnung and kontrolle are captured by reference and must outlive the registered handlers.
// aufrufe is passed by value and its functions are copied into the handlers, so the caller's
// object may go away.
void RegistriereAbrechnungsBefehle(CommandRegistry& c, QWidget* fenster, const abrechnung::Aufrufe& abrechnung,
                                   TKontrollDlg& kontrolle, AbrechnungsBefehlsAufrufe aufrufe)
{
    c.setHandler(QStringLiteral("KontrollListen1Click"), [&kontrolle] { kontrolle.ShowKontrollListen(); });
    c.setHandler(QStringLiteral("NKAbrechnungBewohnerClick"), [fenster, &abrechnung] {
        // Must precede the dialog, since its first step copies the mode from Vars into the run.
        Vars->AbrModus = 1;
        TAbrStepDlg dlg(abrechnung, fenster);
        dlg.exec();
    });
    // Both owners' commands share this body and differ in mode, 2 or 3, and in the id used for the
    // heading. The menu text is fetched on each click, so it follows the house that is current
    // then.
    const auto weg = [fenster, &abrechnung, aufrufe](int modus, const QString& id) {
        Vars->AbrModus = modus;
        TWEGStepDlg dlg(abrechnung, fenster);
        dlg.SetUeberschrift(aufrufe.MenueText ? aufrufe.MenueText(id) : QString());
        dlg.HaushaltsnaheDienstleistungen = aufrufe.HaushaltsnaheDienstleistungen;
        dlg.exec();
    };
    c.setHandler(QStringLiteral("WEGAbrechnunggetrenntClick"), [weg] { weg(2, QStringLiteral("WEGAbrechnunggetrenntClick")); });
    c.setHandler(QStringLiteral("WEGAbrechnungEBgemeinsamClick"),
                 [weg] { weg(3, QStringLiteral("WEGAbrechnungEBgemeinsamClick")); });

    // The house account statements open through the main window's call site; without it they stay disabled.
    const std::function<void(int, int)> hausAbrechnung = aufrufe.HausAbrechnung;
    // Each row holds the command id, the collective flag and the kind. "SammelUSTListe1Click" with
    // 1 and 2, for example, ends in hausAbrechnung(1, 2).
    for (auto [id, sammel, art] : {std::tuple{"Hausabechnung1Click", 0, 0}, {"Einnahmeberschurechnung1Click", 0, 1},
                                   {"USTListe1Click", 0, 2}, {"SammelHausabrechnung1Click", 1, 0},
                                   {"SammelEinnahmeberschurechnung1Click", 1, 1}, {"SammelUSTListe1Click", 1, 2}}) {
        c.setHandler(QString::fromLatin1(id), [hausAbrechnung, sammel, art] { hausAbrechnung(sammel, art); });
        c.setAvailability(QString::fromLatin1(id), aufrufe.HausAbrechnungVerbunden);
    }

    // The house check runs on each trigger, before any dialog is created; if it fails, nothing
    // opens.
    c.setHandler(QStringLiteral("AnteileSpeichernClick"), [fenster] {
        if (ZaehlerHausVorhanden())
            SaveAnteileZaehlerstaende(fenster);
    });
    c.setHandler(QStringLiteral("AnteileLadenClick"), [fenster] {
        if (ZaehlerHausVorhanden())
            LoadAnteileZaehlerstaende(fenster);
    });
}

} // namespace kovaro
