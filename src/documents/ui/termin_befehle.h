#pragma once

#include "documents/ical_writer.h"
#include "documents/termine.h"

#include <functional>

class QWidget;

namespace kovaro {

/// The starter the calendar hand-off uses (xdg-open unless replaced; the tests record it).
ProgrammStarter& KalenderStarter();
/// Hands an appointment to the desktop calendar; a failure is shown. True when handed over.
bool KalenderUebergeben(const KalenderTermin& termin);

/// Runs after appointments were added, changed or deleted (the main window refreshes its counters).
std::function<void()>& TerminZaehlerHaken();
void TerminZaehlerGeaendert();

/// Sends `dokument` by e-mail (18) or fax (44) to the recipients `ziel` names: a fax without a fax
/// server ends with the message before any recipient is chosen; the composition dialogs write no
/// archive record.
void DokumentSenden(QWidget* parent, const DokumentVersandZiel& ziel, const QString& dokument, int ausgabe);

/// The archive list's "Wiedervorlage": asks, makes the copy and opens it in the record dialog; with
/// `mitDokument` the document is copied as well and opened for editing. True when a copy was made.
bool NachweisWiedervorlageBefehl(QWidget* liste, int nr, bool mitDokument);
/// The archive list's "In die Terminliste": the date and time, then a new appointment or, with the
/// calendar setting, a calendar entry. True when one was made.
bool NachweisInTerminBefehl(QWidget* liste, int nr);
/// The archive list's "&E-Mail"/"&Fax" for record `nr`.
void NachweisSendenBefehl(QWidget* liste, int nr, int ausgabe);

/// Connects the archive list's commands above.
void TerminBefehleAnmelden();

} // namespace kovaro
