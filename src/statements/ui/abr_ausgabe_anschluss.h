#pragma once

#include <QStringList>

namespace kovaro {

class TAbrAuswDlg;

/// Shows the dispatch dialog for each printout of a finished run (`TAbrAuswDlg.AbrDrucken`): by
/// mode and house kind, with the question for the residents in mode 2 of a mixed house.
void AbrDruckenZeigen(TAbrAuswDlg& dlg, int modus, const QStringList& ziel);

/// Connects the statement front end's printing to the dispatch dialog.
void AbrAusgabeAnschliessen();

} // namespace kovaro
