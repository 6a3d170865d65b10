#pragma once

#include "reports/report_element.h"

#include <QImage>
#include <QPageLayout>
#include <QSizeF>
#include <QStringList>

#include <vector>

class QIODevice;

namespace kovaro::reports {

/// One thing drawn on a prepared page; positions in millimetres from the page's top left corner.
struct PageItem
{
    enum class Kind : quint8 { Text, Line, Rectangle, Image };
    Kind kind = Kind::Text;
    QRectF rect; ///< text box, rectangle, picture box; a line runs from topLeft to bottomRight
    QColor color = Qt::black;

    // Text: lines already broken; each line sits at top + ascent + i * lineHeight.
    QStringList lines;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineHeight = 0;
    double ascent = 0;
    bool clip = true; ///< cut text at the box's width

    double penWidth = 0.2; ///< lines and rectangles (0 = no outline)
    QColor fill;           ///< rectangle fill; invalid = none
    QImage image;
    bool keepAspect = true;
};

struct ReportPage
{
    std::vector<PageItem> items;
};

/// The prepared pages of one report run: what a preview shows, a printer prints, and PDF and the
/// native page file store. Independent of the layout and datasets it came from, so any number of
/// page sets may live at once.
class PageSet
{
public:
    QString title;
    QSizeF pageSize{210, 297}; ///< millimetres as printed (landscape already swapped)
    QString paper = QStringLiteral("A4");
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<ReportPage> pages;

    [[nodiscard]] int pageCount() const { return int(pages.size()); }

    /// The native page file (the preview's own export format).
    bool save(QIODevice& device) const;
    bool save(const QString& fileName, QString* error = nullptr) const;
    [[nodiscard]] static bool load(QIODevice& device, PageSet& out);
    [[nodiscard]] static bool load(const QString& fileName, PageSet& out, QString* error = nullptr);
};

} // namespace kovaro::reports
