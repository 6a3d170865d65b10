#include "reports/page_renderer.h"

#include "foundation/pdf_heap.h"
#include "reports/text_metrics.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kovaro::reports {

namespace {

class Painter
{
public:
    explicit Painter(QPainter& painter)
        : m_painter(painter), m_scale(painter.device()->logicalDpiX() / 25.4),
          m_fitToLayout(painter.device()->logicalDpiX() < TextMetrics::kReferenceDpi)
    {
    }

    /// Paints one page; the painter's state is as before afterwards.
    void paintPage(const ReportPage& page)
    {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_hasFont = false;
        for (const PageItem& item : page.items)
            draw(item);
        m_painter.restore();
        m_hasFont = false;
    }

private:
    void draw(const PageItem& item)
    {
        switch (item.kind) {
        case PageItem::Kind::Text:
            drawText(item);
            break;
        case PageItem::Kind::Line:
            if (item.penWidth > 0) {
                m_painter.setPen(pen(item));
                m_painter.drawLine(point(item.rect.topLeft()), point(item.rect.bottomRight()));
            }
            break;
        case PageItem::Kind::Rectangle:
            m_painter.setPen(item.penWidth > 0 ? pen(item) : QPen(Qt::NoPen));
            m_painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            m_painter.drawRect(rect(item.rect));
            m_painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image:
            drawImage(item);
            break;
        }
    }

    QPointF point(const QPointF& mm) const { return mm * m_scale; }
    QRectF rect(const QRectF& mm) const { return QRectF(mm.topLeft() * m_scale, mm.size() * m_scale); }
    QPen pen(const PageItem& item) const
    {
        QPen p(item.color);
        p.setWidthF(item.penWidth * m_scale);
        p.setCapStyle(Qt::FlatCap);
        return p;
    }

    void drawText(const PageItem& item)
    {
        if (!m_hasFont || !(item.font == m_font)) {
            m_font = item.font;
            m_hasFont = true;
            m_painter.setFont(item.font.toQFont());
            m_shaped = m_painter.font();
            m_plain = m_shaped;
            m_plain.setStyleStrategy(QFont::StyleStrategy(m_shaped.styleStrategy() | QFont::PreferNoShaping));
            m_plainSet = false;
            FontWidths& f = m_widthsByFont[m_shaped.key()];
            if (!f.metrics) {
                f.metrics.emplace(m_shaped, m_painter.device());
                f.plainMetrics.emplace(m_plain, m_painter.device());
            }
            m_widths = &f;
            if (m_fitToLayout) {
                // The font as the layout measured it: its size at the layout's resolution on this device.
                m_reference = m_shaped;
                m_reference.setPointSizeF(m_shaped.pointSizeF() * TextMetrics::kReferenceDpi / m_painter.device()->logicalDpiY());
            }
        }
        m_painter.setPen(item.color);
        const QRectF box = rect(item.rect);
        for (int i = 0; i < item.lines.size(); ++i) {
            const QString& line = item.lines[i];
            if (line.isEmpty())
                continue;
            // A picture coarser than the layout (the preview below its largest zooms) gets the font
            // at a few pixels, rounded and with advances of their own: a line came out up to a tenth
            // wider or narrower than the layout measured it, ran past the margin or was cut at its
            // box. Such a device draws the text at the layout's resolution, scaled down to its own,
            // so that each line looks the same at every zoom and ends where the printout ends it.
            Measured measured;
            if (m_fitToLayout) {
                measured.width = TextMetrics::instance().width(m_font, line) * m_scale;
            } else {
                measured = measure(line);
                if (measured.plain != m_plainSet) {
                    m_plainSet = measured.plain;
                    m_painter.setFont(m_plainSet ? m_plain : m_shaped);
                }
            }
            const double width = measured.width;
            double x = box.left();
            if (item.alignment & Qt::AlignRight)
                x = box.right() - width;
            else if (item.alignment & Qt::AlignHCenter)
                x = box.left() + (box.width() - width) / 2;
            const double baseline = (item.rect.top() + item.ascent + i * item.lineHeight) * m_scale;
            const bool clip = item.clip && width > box.width() + 0.5;
            if (clip) {
                m_painter.save();
                m_painter.setClipRect(box.adjusted(0, -box.height(), 0, box.height()));
            }
            if (m_fitToLayout) {
                const double k = m_painter.device()->logicalDpiX() / TextMetrics::kReferenceDpi;
                m_painter.save();
                m_painter.translate(x, baseline);
                m_painter.scale(k, k);
                m_painter.setFont(m_reference);
                m_painter.drawText(QPointF(0, 0), line);
                m_painter.restore();
            } else {
                m_painter.drawText(QPointF(x, baseline), line);
            }
            if (clip)
                m_painter.restore();
        }
    }

    void drawImage(const PageItem& item)
    {
        if (item.image.isNull())
            return;
        QRectF target = rect(item.rect);
        if (item.keepAspect) {
            QSizeF size = QSizeF(item.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.left() + (target.width() - size.width()) / 2,
                            target.top() + (target.height() - size.height()) / 2, size.width(), size.height());
        }
        m_painter.drawImage(target, item.image);
    }

    /// A line's advance in the current font on the device, and whether drawing it without shaping
    /// puts every glyph where shaping would.
    struct Measured
    {
        double width = 0;
        bool plain = false;
    };

    struct FontWidths
    {
        std::optional<QFontMetricsF> metrics, plainMetrics;
        QHash<QString, Measured> lines;
        QHash<QChar, bool> plainChars; ///< a character alone is as wide unshaped as shaped
        /// Two ASCII characters side by side are as wide unshaped as shaped (0: not yet measured).
        std::vector<qint8> plainPairs = std::vector<qint8>(128 * 128, 0);
    };

    /// Lists repeat the same texts (dates, captions, amounts) on every page; each is measured only
    /// once per painter. Shaping the text again to draw it took as long as the rest of the PDF:
    /// most lines (figures, dates) come out of shaping just as their characters' own advances set
    /// them, and those are drawn unshaped. A line is taken for one when each of its characters
    /// alone and the whole line measure the same both ways; ligatures ("fi") and, in a font with
    /// kerning, kerned words change the width and stay shaped.
    Measured measure(const QString& line)
    {
        auto it = m_widths->lines.constFind(line);
        if (it != m_widths->lines.cend())
            return *it;
        Measured m;
        if (figuresOnly(line)) {
            // Amounts, dates and numbers are mostly new lines: their characters and the pairs of
            // them are measured both ways once, and the line itself only unshaped.
            m.width = m_widths->plainMetrics->horizontalAdvance(line);
            m.plain = true;
        } else {
            m.width = m_widths->metrics->horizontalAdvance(line);
            m.plain = m_widths->plainMetrics->horizontalAdvance(line) == m.width &&
                      std::all_of(line.begin(), line.end(), [&](QChar c) { return plainChar(c); });
        }
        m_widths->lines.insert(line, m);
        return m;
    }

    /// ASCII without letters, each character and each neighbouring pair as wide unshaped as shaped.
    bool figuresOnly(const QString& line)
    {
        const char16_t* text = reinterpret_cast<const char16_t*>(line.constData());
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i];
            if (c >= 128 || unsigned((c | 0x20) - u'a') < 26u || !plainChar(QChar(c)))
                return false;
            if (i > 0 && !plainPair(text[i - 1], c))
                return false;
        }
        return true;
    }

    bool plainPair(char16_t a, char16_t b)
    {
        qint8& known = m_widths->plainPairs[size_t(a) * 128 + b];
        if (known == 0) {
            const QString pair = QString(QChar(a)) + QChar(b);
            known = m_widths->metrics->horizontalAdvance(pair) == m_widths->plainMetrics->horizontalAdvance(pair) ? 1 : -1;
        }
        return known > 0;
    }

    bool plainChar(QChar c)
    {
        if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining)
            return false;
        auto it = m_widths->plainChars.constFind(c);
        if (it == m_widths->plainChars.cend())
            it = m_widths->plainChars.insert(c, m_widths->metrics->horizontalAdvance(QString(c)) ==
                                                    m_widths->plainMetrics->horizontalAdvance(QString(c)));
        return *it;
    }

    QPainter& m_painter;
    double m_scale;
    bool m_fitToLayout; ///< text is drawn at the layout's resolution, scaled to the device's
    QFont m_reference;  ///< the current font sized for that
    ReportFont m_font;
    bool m_hasFont = false;
    QFont m_shaped, m_plain; ///< the current font as the device has it, and the same unshaped
    bool m_plainSet = false;  ///< the painter has m_plain
    QHash<QString, FontWidths> m_widthsByFont;
    FontWidths* m_widths = nullptr;
};

} // namespace

QPageLayout PageRenderer::pageLayoutOf(const PageSet& pages)
{
    // Page sizes are portrait measures; a wide page is a portrait size turned.
    const QSizeF size = pages.pageSize;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
                             QPageSize::FuzzyMatch);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void PageRenderer::paint(QPainter& painter, const ReportPage& page)
{
    Painter p(painter);
    p.paintPage(page);
}

QImage PageRenderer::renderImage(const PageSet& pages, int pageIndex, double dpiAsked)
{
    // The painter scales by the picture's resolution in whole dots per inch: a picture sized for a
    // fraction (the preview at 60 % of 96) got its page drawn larger than the paper, past the edge.
    const double dpi = std::max(1L, std::lround(dpiAsked));
    const QSize size(qRound(pages.pageSize.width() / 25.4 * dpi), qRound(pages.pageSize.height() / 25.4 * dpi));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (pageIndex >= 0 && pageIndex < pages.pageCount()) {
        QPainter painter(&image);
        paint(painter, pages.pages[pageIndex]);
    }
    return image;
}

bool PageRenderer::writePdf(const PageSet& pages, const QString& fileName, QString* error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    keepPdfPageBuffersInHeap();
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(pageLayoutOf(pages));
        writer.setResolution(1200);
        writer.setTitle(pages.title);
        writer.setCreator(QStringLiteral("Kovaro"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Die PDF-Datei kann nicht erstellt werden.");
            file.cancelWriting();
            return false;
        }
        Painter p(painter);
        for (int i = 0; i < pages.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            p.paintPage(pages.pages[i]);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace kovaro::reports
