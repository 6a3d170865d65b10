#pragma once
// What a printed PDF says, for the tests that print: through pdftotext, as a reader would copy it.
#include "reports/bericht_kopf.h"

#include <QString>

namespace kovaro::test {

/// Text of a PDF as `pdftotext -layout` reads it; empty when it cannot be read.
QString pdfText(const QString& pdfFile);

/// Prints a shipped layout (`540.qr2`) on the data module's datasets into a PDF in `folder`, or in
/// KOVARO_LAYOUT_OUT when that is set (to look at), and returns its text. A layout that does not
/// prepare or print fails the current test. `kopf` is the printout's header.
QString shippedLayoutText(const QString& layoutFile, const QString& folder, const reports::BerichtKopf& kopf = {});

} // namespace kovaro::test
