#pragma once

#include "documents/archiv_liste.h"

class QComboBox;

namespace kovaro {

// The choice boxes the archive list and the appointment list share: the first entry of each is
// "<alle>", whose number is -1.

/// Fills the box with `liste` (signals blocked) and selects entry `index`, kept within the list.
void NachweisWahlFuellen(QComboBox* box, const QList<NachweisWahl>& liste, int index);

/// The chosen entry's number; -1 for the first entry or none.
[[nodiscard]] int NachweisWahlNummer(const QComboBox* box);

/// The box's entries, the first with number -1.
[[nodiscard]] QList<NachweisWahl> NachweisWahlAusBox(const QComboBox* box);

/// The lists and positions of the five boxes, handed to the record or appointment dialog.
[[nodiscard]] NwAuswahlListen NachweisAuswahlListen(const QComboBox* haus, const QComboBox* einheit,
                                                    const QComboBox* kontakt, const QComboBox* eig,
                                                    const QComboBox* bearb, NachweisZuordnung modus);

/// Fills the processor box of a record or appointment with the list's processor names: the list's
/// "<alle>" becomes an empty first entry, as "<alle>" is a filter and no processor.
void BearbeiterFuellen(QComboBox* box, const QStringList& namen);

/// A processor name typed into `box` that the box does not know yet becomes an entry of its own and
/// is added to the stored processor names (`STATUS.TERMBEAR`) that both dialogs offer.
void BearbeiterUebernehmen(QComboBox* box);

} // namespace kovaro
