#include "documents/tx_page_painter.h"

#include "documents/tx_formatierung.h"
#include "foundation/pdf_heap.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

#include <algorithm>

namespace kovaro {

namespace {

/// The resolution the layout is made in: one device pixel is one twip.
constexpr int kTwipsPerInch = 1440;
/// Format lengths are pixels of 96 dpi.
constexpr double kTwipsPerPixel = kTwipsPerInch / 96.0;

/// A device of 1440 dpi that only measures: laying out on it gives positions in twips.
QImage twipsDevice()
{
    QImage img(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(kTwipsPerInch / 0.0254));
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    return img;
}

} // namespace

struct TxPagePainter::Layout
{
    QImage device = twipsDevice();
    int pageWidth = 0;
    int pageHeight = 0;
    int marginL = 0;
    int marginT = 0;
    double contentWidth = 0;
    double bodyTop = 0;    ///< below the margin and the taller header
    double bodyHeight = 0; ///< the height of the main text on every page
    double footerTop = 0;
    std::unique_ptr<QTextDocument> body;
    std::unique_ptr<QTextDocument> header;
    std::unique_ptr<QTextDocument> firstHeader;
    std::unique_ptr<QTextDocument> footer;

    std::unique_ptr<QTextDocument> copy(const TxPart* part)
    {
        if (!part)
            return nullptr;
        std::unique_ptr<QTextDocument> d(part->document().clone());
        // A copy for painting is never edited back: its changes below need no history. With a null
        // page size it is not laid out before it is complete, then once, on the measuring device.
        // (QSizeF() is not null but invalid: with it, creating the layout and setting the margin
        // each laid the whole text out, on the screen's resolution and without a width.)
        d->setUndoRedoEnabled(false);
        d->setPageSize(QSizeF(0, 0));
        // The layout scales indents and table spacing to the device, but takes the left and right
        // paragraph margins as device pixels: here they are put into twips as well.
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
            QTextBlockFormat f = b.blockFormat();
            if (f.leftMargin() == 0 && f.rightMargin() == 0)
                continue;
            f.setLeftMargin(f.leftMargin() * kTwipsPerPixel);
            f.setRightMargin(f.rightMargin() * kTwipsPerPixel);
            QTextCursor(b).setBlockFormat(f);
        }
        // A page is painted more than once (a serial letter goes to the printer and into its
        // archive copy): the lines keep their shaped glyphs instead of shaping them anew per paint.
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            b.layout()->setCacheEnabled(true);
        d->documentLayout()->setPaintDevice(&device);
        d->setDocumentMargin(0);
        return d;
    }

    double heightOf(QTextDocument* d) const
    {
        if (!d)
            return 0;
        d->setTextWidth(contentWidth);
        return d->documentLayout()->documentSize().height();
    }
};

TxPagePainter::TxPagePainter(const TxDocument& doc) : m_layout(std::make_unique<Layout>())
{
    Layout& l = *m_layout;
    l.pageWidth = std::max(doc.PageWidth, 1);
    l.pageHeight = std::max(doc.PageHeight, 1);
    l.marginL = doc.PageMarginL;
    l.marginT = doc.PageMarginT;
    l.contentWidth = std::max(1, l.pageWidth - doc.PageMarginL - doc.PageMarginR);
    l.body = l.copy(&doc.Body());
    l.header = l.copy(doc.Part(txHeader));
    l.firstHeader = l.copy(doc.Part(txFirstHeader));
    l.footer = l.copy(doc.Part(txFooter));
    // One height for the main text on every page, so that the layout paginates in one pass: the
    // taller of the two headers decides.
    const double headerHeight = std::max(l.heightOf(l.header.get()), l.heightOf(l.firstHeader.get()));
    const double footerHeight = l.heightOf(l.footer.get());
    l.bodyTop = l.marginT + headerHeight;
    l.footerTop = l.pageHeight - doc.PageMarginB - footerHeight;
    l.bodyHeight = std::max(l.footerTop - l.bodyTop, double(kTwipsPerInch) / 4);
    l.body->setPageSize(QSizeF(l.contentWidth, l.bodyHeight));
}

TxPagePainter::~TxPagePainter() = default;

int TxPagePainter::CurrentPages() const
{
    return std::max(1, m_layout->body->pageCount());
}

QSizeF TxPagePainter::PageSizeTwips() const
{
    return QSizeF(m_layout->pageWidth, m_layout->pageHeight);
}

bool TxPagePainter::PaintPage(QPainter& painter, int page, double zoom) const
{
    if (page < 1 || page > CurrentPages() || !painter.device())
        return false;
    const Layout& l = *m_layout;
    const double scale = zoom * painter.device()->logicalDpiX() / double(kTwipsPerInch);
    const double scaleY = zoom * painter.device()->logicalDpiY() / double(kTwipsPerInch);
    painter.save();
    painter.scale(scale, scaleY);

    auto draw = [&](QTextDocument* d, double top, double offset, double height) {
        painter.save();
        painter.translate(l.marginL, top);
        const QRectF clip(0, offset, l.contentWidth, height);
        painter.setClipRect(QRectF(0, 0, l.contentWidth, height), Qt::IntersectClip);
        painter.translate(0, -offset);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        d->documentLayout()->draw(&painter, ctx);
        AufzaehlungenZeichnen(painter, *d, clip);
        painter.restore();
    };

    QTextDocument* header = page == 1 && l.firstHeader ? l.firstHeader.get() : l.header.get();
    if (header)
        draw(header, l.marginT, 0, l.bodyTop - l.marginT);
    draw(l.body.get(), l.bodyTop, (page - 1) * l.bodyHeight, l.bodyHeight);
    if (l.footer)
        draw(l.footer.get(), l.footerTop, 0, l.pageHeight - l.footerTop);
    painter.restore();
    return true;
}

bool TxPagePainter::PrintPage(int page) const
{
    if (!m_device)
        return false;
    QPainter p(m_device);
    return p.isActive() && PaintPage(p, page, PrintZoom / 100.0);
}

QImage TxPagePainter::RenderPage(int page, double dpi) const
{
    const Layout& l = *m_layout;
    QImage img(int(std::ceil(l.pageWidth * dpi / kTwipsPerInch)), int(std::ceil(l.pageHeight * dpi / kTwipsPerInch)),
               QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    PaintPage(p, page);
    return img;
}

bool TxPagePainter::SavePdf(const QString& fileName) const
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && SavePdf(file) && file.flush();
}

bool TxPagePainter::SavePdf(QIODevice& device) const
{
    keepPdfPageBuffersInHeap();
    const Layout& l = *m_layout;
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(l.pageWidth / 20.0, l.pageHeight / 20.0), QPageSize::Point),
                                     QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    for (int page = 1; page <= CurrentPages(); ++page) {
        if (page > 1)
            writer.newPage();
        PaintPage(p, page);
    }
    return p.end();
}

} // namespace kovaro
