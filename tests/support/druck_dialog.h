#pragma once
// The print dialog as a user fills it in, for the tests that print through Qt's print system.
#include <QString>

class QPrintDialog;

namespace kovaro::test {

/// Chooses Qt's PDF file output in the print dialog, enters `pdfFile` as its file and confirms,
/// as a user does ("In PDF-Datei drucken", file name, "Drucken"). The file must not exist yet
/// (the dialog would ask before overwriting it).
void druckDialogInDatei(QPrintDialog& dialog, const QString& pdfFile);

/// Chooses the printer queue `queue` in the print dialog and confirms.
void druckDialogAufDrucker(QPrintDialog& dialog, const QString& queue);

} // namespace kovaro::test
