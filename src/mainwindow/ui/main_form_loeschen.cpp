// House and unit deletion: the questions and refusals of the main window around the data work of
// HausLoeschen, and the selection that follows.
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/wait_cursor.h"
#include "mainwindow/haus_loeschen.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/u2_dm.h"

#include <QLabel>
#include <QLineEdit>

namespace kovaro {

namespace {

/// The list and picker events stay off while the selection is rebuilt after a deletion.
class EreignisseAus
{
public:
    // Remembers the state it finds and puts that back, instead of simply switching the events on,
    // so a caller that already had them off keeps them off. The destructor does this on every way
    // out of the scope, an exception included.
    explicit EreignisseAus(TMain& main) : m_main(main), m_vorher(main.ListenEreignisse()) { m_main.SetListenEreignisse(false); }
    ~EreignisseAus() { m_main.SetListenEreignisse(m_vorher); }
    // A copy would put the remembered state back a second time, at the end of its own life.
    EreignisseAus(const EreignisseAus&) = delete;
    EreignisseAus& operator=(const EreignisseAus&) = delete;

private:
    TMain& m_main;
    bool m_vorher;
};

} // namespace

// Questions and refusals come first, the deletion second, the new selection last. The deletion has
// two steps with a message each: the Sammler, then the house. A failure in either returns before
// the selection is touched.
void TMain::HLoeschenClick()
{
    if (Vars->AnzObjekte <= 0) {
        MsgDlg(KeinHausText, mtInformation, 0, mbOK);
        return;
    }
    // Held in a local because the selection moves on below, while the neighbour search still needs
    // the deleted number.
    const int onr = Vars->AktObjekt;
    if (U2_DM && U2_DM->CheckPortalDokumente(onr, -1, -1))
        return;
    if (MsgDlg(QStringLiteral("Alle Wohnungen, Konten und Buchungen für dieses Haus werden gelöscht. Die Bankkonten werden "
                              "aktualisiert."),
               mtInformation, 26, mbOK | mbCancel | mbHelp) != mrOk)
        return;
    if (MsgDlg(QStringLiteral("Haus %1 wirklich löschen?").arg(onr), mtWarning, 0, mbYes | mbNo) != mrYes)
        return;

    db::Connection& conn = MainConnection();
    // A house another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre = HausHalten(conn, onr);
    // Without the lock the deletion ends here. With it, the house stays held until the method
    // returns, so the lock covers both deletion steps and the change of selection.
    if (!sperre)
        return;
    // The wait cursor lives inside the try block, so it is gone before the error message or the
    // next question opens.
    try {
        WaitCursor wait;
        HausLoeschen::SammlerLoeschen(*DM_2, conn, onr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sammler des Hauses konnten nicht gelöscht werden."), e);
        return;
    }
    // The answer decides about the addresses alone: "No" still deletes the house.
    const bool adressen = MsgDlg(QStringLiteral("Wollen Sie die Eigentümeradressen aus der Liste der Eigentümer, die nur diesem "
                                                "Haus zugeordnet sind, löschen?"),
                                 mtConfirmation, 0, mbYes | mbNo) == mrYes;
    try {
        WaitCursor wait;
        HausLoeschen::HausLoeschenEinheit(*Main_DM, onr, adressen);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Haus %1 konnte nicht gelöscht werden.").arg(onr), e);
        return;
    }

    RefreshBuchungsansicht();
    EreignisseAus aus(*this);
    // Read before the selection changes, because the closing message names the deleted house and
    // not the one selected next.
    const QString caption = Vars->AktHausText;
    // With three houses, two are left and a neighbour is looked for. With one, the count becomes
    // 0, the search is skipped and nachbar is -1, which leads to the empty selection.
    Vars->AnzObjekte = std::max(0, Vars->AnzObjekte - 1);
    const int nachbar = Vars->AnzObjekte > 0 ? FindNachbarNr(onr, true) : -1;
    if (nachbar > 0) {
        Vars->Auswahl().Aendern({.objekt = nachbar});
    } else {
        // Also reached when houses are counted but no neighbour is found; the count then goes to 0
        // to agree with the empty selection. House, unit, text and unit count are cleared
        // together, so nothing of the deleted house stays behind.
        Vars->AnzObjekte = 0;
        Vars->Auswahl().Aendern({.objekt = 0, .einheit = 0, .hausText = QString(), .anzEinheiten = 0});
    }
    SelectHaus(Vars->AktObjekt, true, -1);
    statusEinheiten()->setText(QStringLiteral("Einheiten: ") + QString::number(ZaehleEinheitenGesamt(MainConnection())));
    MsgDlg(QStringLiteral("Haus %1 wurde gelöscht.").arg(caption), mtInformation, 0, mbOK);
}

// Unlike the house deletion, this refuses a unit that has Sammler instead of removing them.
// Deletion, recalculation and counts share one unit of work whose commit comes last, so an
// exception in any step skips the commit.
void TMain::WLschenClick()
{
    if (Vars->AnzEinheiten < 1) {
        MsgDlg(KeineWohnungText, mtInformation, 0, mbOK);
        return;
    }
    const int onr = Vars->AktObjekt;
    const int enr = Vars->AktEinheit;
    db::Connection& conn = MainConnection();
    if (HausLoeschen::SammlerDerEinheit(conn, onr, enr) > 0) {
        MsgDlg(QStringLiteral("Wichtiger Hinweis: Für diese Wohnung sind bereits Sammler vorhanden. Wohnung kann nicht gelöscht "
                              "werden!\rSie müssen die Buchungen und Sammler manuell im Kontoauszug - Kontenklasse Debitoren "
                              "löschen."),
               mtInformation, 0, mbOK);
        return;
    }
    if (U2_DM && U2_DM->CheckPortalDokumente(onr, enr, -1))
        return;
    if (MsgDlg(QStringLiteral("Alle Buchungen für diese Wohnung werden gelöscht. Die Bankkonten werden aktualisiert."),
               mtInformation, 32, mbOK | mbCancel | mbHelp) != mrOk)
        return;
    if (MsgDlg(QStringLiteral("Wohnung %1 wirklich löschen?").arg(enr), mtConfirmation, 32, mbYes | mbNo | mbHelp) != mrYes)
        return;

    try {
        // Declared inside the try block, so the unit of work and the wait cursor have both ended
        // before the catch block shows its message.
        db::UnitOfWork einheit(conn);
        WaitCursor wait;
        HausLoeschen::EinheitLoeschen(conn, onr, enr);
        // An optional callback, skipped when unset. It runs after the deletion so that it works on
        // the units that are left.
        if (Main_DM->RecalcGesamtAnteile)
            Main_DM->RecalcGesamtAnteile(onr);

        const int nachbar = FindNachbarNr(enr, false);
        const EinheitenAnzahl einheiten = ZaehleEinheiten(conn, onr);
        // A result that is not above 0 means no neighbour, and unit 0 is then selected. The text
        // below is built from the new AktEinheit, so it has to follow this change.
        Vars->Auswahl().Aendern({.einheit = nachbar > 0 ? nachbar : 0, .anzEinheiten = einheiten.anzahl});
        WhgMainEdit()->setText(ShowWohnungText(onr, Vars->AktEinheit));
        if (!KlassikStil && U2_DM && U2_DM->ListsOpen()) {
            // Both objects end with this if block, so the list events are back before the status
            // bar is updated.
            EreignisseAus aus(*this);
            HausAuswahl::Sammlung sammlung(Vars->Auswahl(), true);
            U2_DM->ReopenEinheiten(Vars->AktEinheit);
        }
        // The sample houses are not counted in the status bar.
        if (onr < 997)
            statusEinheiten()->setText(QStringLiteral("Einheiten: ") + QString::number(ZaehleEinheitenGesamt(conn)));
        einheit.hausGeaendert(onr);
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Wohnung %1 konnte nicht gelöscht werden.").arg(enr), e);
    }
}

} // namespace kovaro
