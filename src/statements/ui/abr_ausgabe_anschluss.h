#pragma once

#include "statements/abr_ausgabe.h"

#include <QDate>
#include <QStringList>

#include <functional>

class QWidget;

namespace kovaro {

class TAbrAuswDlg;

/// Shows the dispatch dialog for each printout of a finished run (`TAbrAuswDlg.AbrDrucken`): by
/// mode and house kind, with the question for the residents in mode 2 of a mixed house.
void AbrDruckenZeigen(TAbrAuswDlg& dlg, int modus, const QStringList& ziel);

/// `TAbrAuswDlg.RunHDBescheinigung`: the household-services overview of the last run of mode
/// `basisModus` and, once it is confirmed, the certificates through the dispatch dialog (mode 200
/// meanwhile); `ziel` the run's recipient lines (rebuilt from the statement rows when empty).
void RunHDBescheinigungZeigen(TAbrAuswDlg& dlg, int basisModus, const QDate& von, const QDate& bis, const QStringList& ziel);

/// What the heating-cost statement hands over for its output ("THeizKDlg"): its recipient lines,
/// its recipient query, its report component and its own layout choice.
struct HeizkostenVersand
{
    int onr = -1;
    int periodenJahr = 0;
    QString hausLabel, titel;
    QStringList zeilen;                      ///< every chosen line is handed over
    HeizkostenEmpfaenger* empfaenger = nullptr;
    AbrAusgabeGeraet* geraet = nullptr;
    /// `THeizkostDlg.PrintHeizkostAbrechnung`: modal result (2 = cancelled) and the layout chosen.
    std::function<int(AbrLayoutWahl& wahl)> layoutWahl;
};

/// `TAbrAuswDlg.ShowEMailFaxDrucken` for the heating-cost statement: the dispatch dialog over the
/// heating-cost output loop (mode 10).
void ShowEMailFaxDrucken(QWidget* parent, const HeizkostenVersand& v);

/// Connects the statement front end's printing to the dispatch dialog.
void AbrAusgabeAnschliessen();

} // namespace kovaro
