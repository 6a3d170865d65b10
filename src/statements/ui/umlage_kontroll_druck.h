#pragma once

#include "statements/abrechnung_schritte.h"

#include <QString>

namespace kovaro::abrechnung {

/// How an empty allocation control list is reported: as the task dialog of the settlement steps or
/// as the one message of the control lists.
enum class LeereListe { Aufgabe, Meldung };

/// The allocation control list of house `onr`: the position choice, with `mitSummen` the cost
/// total and the difference (over the chosen position alone when one is chosen), and the report
/// selection for "TUmlKontroll" or, for one position, "TUmlKontroll1". An empty list prints
/// nothing. Returns true when the report selection was shown.
bool UmlageKontrollDrucken(const Aufrufe& aufrufe, int onr, const QString& hausText, bool mitSummen, LeereListe leer);

/// The residents' new prepayments (step "6." of the residents' statement): without any house the task
/// dialog "Noch kein Haus angelegt.", otherwise `Aufrufe::GeldAnpassung` in its residents' mode 1.
void NeueVorauszahlungenBewohner(const Aufrufe& aufrufe);

/// Opens `daten` and hands it to the report selection; a read error is shown and nothing prints.
void BerichtZeigen(const Aufrufe& aufrufe, const QString& typ, ReportDataset& daten, const reports::BerichtKopf& kopf);

} // namespace kovaro::abrechnung
