#pragma once
// What a printed PDF says, for the tests that print: through pdftotext, as a reader would copy it.
#include "reports/bericht_kopf.h"

#include <QString>
#include <QStringList>

namespace kovaro::reports {
class PageSet;
}

namespace kovaro::test {

/// Text of a PDF as `pdftotext -layout` reads it; empty when it cannot be read.
QString pdfText(const QString& pdfFile);

/// Prints a shipped layout (`540.qr2`) on the data module's datasets into a PDF in `folder`, or in
/// KOVARO_LAYOUT_OUT when that is set (to look at), and returns its text. A layout that does not
/// prepare or print fails the current test. `kopf` is the printout's header.
QString shippedLayoutText(const QString& layoutFile, const QString& folder, const reports::BerichtKopf& kopf = {});

/// The lines of prepared pages that do not fit their boxes and are cut at them, one each:
/// "page N: '<line>' needs X mm, has Y mm". pdftotext reads a cut line whole, so printed lists are
/// checked for cuts on their pages as the engine prepared them.
[[nodiscard]] QStringList cutPrintedTexts(const reports::PageSet& pages);

} // namespace kovaro::test
