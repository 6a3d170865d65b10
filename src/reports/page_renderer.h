#pragma once

#include "reports/page_set.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

class QPainter;

namespace kovaro::reports {

/// Draws prepared pages: on any painter (printer, PDF, screen), as a picture for the preview, and
/// as a PDF file.
class PageRenderer
{
public:
    /// Paints one page; the painter's origin is the paper's top left corner and its device decides
    /// the resolution.
    static void paint(QPainter& painter, const ReportPage& page);
    /// One page as a white picture at the given resolution (dots per inch).
    [[nodiscard]] static QImage renderImage(const PageSet& pages, int pageIndex, double dpi);
    /// Writes every page to a PDF file (an empty page set gives one blank page).
    static bool writePdf(const PageSet& pages, const QString& fileName, QString* error = nullptr);
    /// Paper and orientation of a page set for a printer or PDF writer, without margins.
    [[nodiscard]] static QPageLayout pageLayoutOf(const PageSet& pages);
};

} // namespace kovaro::reports
