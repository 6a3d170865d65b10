#include "reports/page_renderer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kovaro::reports {

namespace {

class Painter
{
public:
    explicit Painter(QPainter& painter)
        : m_painter(painter), m_scale(painter.device()->logicalDpiX() / 25.4)
    {
    }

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

private:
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
        }
        m_painter.setPen(item.color);
        const QFontMetricsF metrics(m_painter.font(), m_painter.device());
        const QRectF box = rect(item.rect);
        for (int i = 0; i < item.lines.size(); ++i) {
            const QString& line = item.lines[i];
            if (line.isEmpty())
                continue;
            const double width = metrics.horizontalAdvance(line);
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
            m_painter.drawText(QPointF(x, baseline), line);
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

    QPainter& m_painter;
    double m_scale;
    ReportFont m_font;
    bool m_hasFont = false;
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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter p(painter);
    for (const PageItem& item : page.items)
        p.draw(item);
    painter.restore();
}

QImage PageRenderer::renderImage(const PageSet& pages, int pageIndex, double dpi)
{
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
        for (int i = 0; i < pages.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paint(painter, pages.pages[i]);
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
