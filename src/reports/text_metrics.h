#pragma once

#include "reports/report_element.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>

#include <memory>

namespace kovaro::reports {

/// Text broken into lines, with the measures a page item needs (millimetres).
struct TextBlock
{
    QStringList lines;
    double lineHeight = 0;
    double ascent = 0;
    double width = 0; ///< widest line; only measured when asked for
};

/// Measures text for page layout on one fixed reference resolution, so that line breaks and heights
/// are the same on screen, printer and PDF. GUI thread only.
class TextMetrics
{
public:
    static TextMetrics& instance();
    /// The resolution texts are measured and broken at (dots per inch).
    static constexpr double kReferenceDpi = 720;

    [[nodiscard]] double lineHeight(const ReportFont& font);
    [[nodiscard]] double ascent(const ReportFont& font);
    [[nodiscard]] double width(const ReportFont& font, const QString& text);
    /// Breaks a text at its line breaks and, with wordWrap, at the width (millimetres).
    [[nodiscard]] TextBlock layout(const ReportFont& font, const QString& text, double width, bool wordWrap,
                                   bool measureWidth);

private:
    TextMetrics();
    struct Entry
    {
        QFont font;
        QFontMetricsF metrics;
        double lineHeight = 0; ///< millimetres, asked for every printed element: kept
        double ascent = 0;
    };
    Entry& entry(const ReportFont& font);

    QImage m_device;
    QHash<QString, std::shared_ptr<Entry>> m_cache;
    ReportFont m_lastKey;
    Entry* m_last = nullptr;
};

} // namespace kovaro::reports
