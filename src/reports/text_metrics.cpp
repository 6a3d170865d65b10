/*
 * Turns fonts and texts into measures in millimetres and into broken lines, using Qt metrics taken
 * at kReferenceDpi. The measuring methods fetch an Entry from entry(), which keeps one per
 * distinct font, and convert its pixels with kMmPerPixel. The cache and the last-font shortcut are
 * the state shared between calls, and no lock guards them.
 */
#include "reports/text_metrics.h"

#include <QTextLayout>

namespace kovaro::reports {

namespace {
constexpr double kMmPerPixel = 25.4 / TextMetrics::kReferenceDpi;

// Bold at size 10 in the family Sans gives "Sans|10|1000". Fonts with equal keys share one Entry,
// so a ReportFont property that affects measuring has to be part of the key.
QString fontKeyOf(const ReportFont& f)
{
    return QStringLiteral("%1|%2|%3%4%5%6")
        .arg(f.family)
        .arg(f.size)
        .arg(int(f.bold))
        .arg(int(f.italic))
        .arg(int(f.underline))
        .arg(int(f.strikeOut));
}
} // namespace

TextMetrics& TextMetrics::instance()
{
    static TextMetrics metrics;
    return metrics;
}

TextMetrics::TextMetrics() : m_device(8, 8, QImage::Format_RGB32)
{
    const int dotsPerMeter = qRound(TextMetrics::kReferenceDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

TextMetrics::Entry& TextMetrics::entry(const ReportFont& font)
{
    // A run of texts in the same font skips building the key. The bare pointer stays valid when
    // the hash grows, because the Entry lives behind a shared_ptr and entries are not removed.
    if (m_last && font == m_lastKey)
        return *m_last;
    const QString key = fontKeyOf(font);
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        const QFont f = font.toQFont();
        const QFontMetricsF metrics(f, &m_device);
        it = m_cache.insert(key, std::make_shared<Entry>(Entry{f, metrics, metrics.lineSpacing() * kMmPerPixel,
                                                               metrics.ascent() * kMmPerPixel}));
    }
    m_lastKey = font;
    m_last = it->get();
    return *m_last;
}

double TextMetrics::lineHeight(const ReportFont& font)
{
    return entry(font).lineHeight;
}

double TextMetrics::ascent(const ReportFont& font)
{
    return entry(font).ascent;
}

double TextMetrics::width(const ReportFont& font, const QString& text)
{
    return entry(font).metrics.horizontalAdvance(text) * kMmPerPixel;
}

TextBlock TextMetrics::layout(const ReportFont& font, const QString& text, double width, bool wordWrap,
                              bool measureWidth)
{
    Entry& e = entry(font);
    TextBlock block;
    block.lineHeight = e.lineHeight;
    block.ascent = e.ascent;
    QString normalised = text;
    // Pairs are replaced first; otherwise one CR LF would become two line breaks. An empty text
    // still yields one empty line.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = normalised.split(u'\n');
    for (const QString& paragraph : paragraphs) {
        if (!wordWrap || paragraph.isEmpty()) {
            block.lines << paragraph;
            continue;
        }
        const double widthPx = width / kMmPerPixel;
        if (e.metrics.horizontalAdvance(paragraph) <= widthPx) {
            block.lines << paragraph;
            continue;
        }
        QTextLayout textLayout(paragraph, e.font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        textLayout.setTextOption(option);
        textLayout.beginLayout();
        for (QTextLine line = textLayout.createLine(); line.isValid(); line = textLayout.createLine()) {
            line.setLineWidth(widthPx);
            // Blanks at a wrap point belong to the line's text range; once cut off they do not add
            // to the measured width.
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            block.lines << piece;
        }
        textLayout.endLayout();
    }
    if (measureWidth)
        for (const QString& line : std::as_const(block.lines))
            block.width = std::max(block.width, e.metrics.horizontalAdvance(line) * kMmPerPixel);
    return block;
}

} // namespace kovaro::reports
