#pragma once
// What the print system did with a job. Qt's print support chooses another printer when the one
// asked for is gone, and reports a job as printed when the print server has refused it; these
// checks make such a print fail with a message that names the printer.

#include <QString>

class QPrinter;

namespace kovaro::druck {

/// The printer that prints without a dialog go to: the one chosen for this session under "Drucker
/// einrichten", else the system's default printer (empty when there is none).
QString standardDrucker();
/// Chooses the printer of this session (empty: the system's default again), as the printer set-up
/// of the main window does.
void setzeSitzungsDrucker(const QString& druckerName);

/// Whether the printer of that name (empty: the standard printer) is set up and accepts jobs now.
/// Check a remembered name with this before giving it to a QPrinter: Qt takes the default printer
/// in place of one that is gone.
bool bereit(const QString& druckerName, QString* fehler = nullptr);

/// Whether `printer` can take a job now: a PDF file output always; a printer when it is set up and
/// accepts jobs. Otherwise `fehler` says why, naming the printer.
bool bereit(const QPrinter& printer, QString* fehler = nullptr);

/// Whether the job `QPainter::end()` has just closed on `printer` reached the print server (a PDF
/// file output: whether the file was written). Otherwise `fehler` says why, naming the printer.
bool angenommen(const QPrinter& printer, QString* fehler = nullptr);

/// The printer as messages name it: its name, or the PDF file.
QString bezeichnung(const QPrinter& printer);

} // namespace kovaro::druck
