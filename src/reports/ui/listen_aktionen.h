#pragma once

#include "foundation/money.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace kovaro {

/// A serial letter from the resident and owner grids of the lists page, for the documents
/// subsystem: the recipient dialog gets `empfaenger` as its print list.
struct SerienbriefAuftrag
{
    int empfaengerGruppe = 1; ///< 1 residents, 2 owners
    QStringList empfaenger;   ///< "H005 B.001.00 Name"
    int onr = 0;
    int enr = 0;
    int bewKnr = -1;          ///< the account handed to the letter
    bool intern = true;       ///< the internal editor, else the external word processor at `pfad`
    QString pfad;
};

/// What the posting actions and the letter of the lists page call in subsystems built after the
/// reports: installed by the main window; an empty call site leaves its action out.
struct ListenAktionsAufrufe
{
    /// `TBuchenDlg.EditBuchung` on the page's posting dialog: the new BNR, or -1 when cancelled.
    std::function<int(QDialog& buchenDlg, int bnr)> EditBuchung;
    /// `TDM_2.DeleteBuchung`: true when the posting or collector was deleted.
    std::function<bool(int nummer, bool sammler, Money betrag, bool still)> DeleteBuchung;
    /// The collector viewer `TSLEVZeigForm` with its edit button, modally; returns its LBNR after.
    std::function<int(QWidget* parent, int lbnr)> SammlerZeigen;
    /// `TMain.RefreshBuchungsansicht`.
    std::function<void()> RefreshBuchungsansicht;
    /// `TMain.ExecuteGotoCommand` for `TVars.GotoBefehl` and `GotoKNR`.
    std::function<void()> ExecuteGotoCommand;
    /// The unit of main account `knr` or the former person of sub-account `knr` in house `onr`, as
    /// the go-to does for the current house; another house is shown without becoming current.
    std::function<void(int onr, int knr)> EinheitOeffnen;
    /// The recipient dialog with `TtxTvDlg.EditLetter` or `TTVWasDlg.StartLetter`.
    std::function<void(const SerienbriefAuftrag& auftrag)> Serienbrief;
};
ListenAktionsAufrufe& ListenAktionsCallSites();

} // namespace kovaro
