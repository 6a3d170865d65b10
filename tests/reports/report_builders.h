#pragma once

// Small builders for layouts in tests, and readers of prepared pages and PDF text.
#include "foundation/datasets/memory_dataset.h"
#include "reports/page_set.h"
#include "reports/report_layout.h"
#include "support/pdf_text.h"
#include "support/qt_printers.h"

#include <QStringList>

namespace kovaro::reports::test {

ReportElement label(const QString& name, const QString& text, double left, double top, double width,
                    double height = 5);
ReportElement field(const QString& name, const QString& dataset, const QString& fieldName, double left,
                    double top, double width, const QString& mask = QString(), Qt::Alignment align = Qt::AlignLeft);
ReportElement expression(const QString& name, const QString& text, double left, double top, double width,
                         const QString& mask = QString(), bool resetAfterPrint = false);
ReportBand band(const QString& name, BandType type, double height, std::vector<ReportElement> elements = {});
/// An A4 layout with 10 mm margins and the given bands.
ReportLayout layoutOf(std::vector<ReportBand> bands);

/// A run of letters over dataset "Briefe" (EMPF, ZEILE): each recipient's group header starts a
/// letter; the page header names the page, the footer reads "Seite n von m".
ReportLayout letterLayout();
/// Rows of letters to A (one line), B (`zeilenB` lines) and C (one line).
void fillLetterRows(MemoryDataset& rows, int zeilenB);

/// Every text line of a page in the order the items were placed.
QStringList pageLines(const PageSet& pages, int pageIndex);
/// Every text line of every page.
QStringList allLines(const PageSet& pages);
/// The text item whose first line is `text` on a page; nullptr when missing.
const PageItem* findText(const PageSet& pages, int pageIndex, const QString& text);

using kovaro::test::pdfText;

} // namespace kovaro::reports::test
