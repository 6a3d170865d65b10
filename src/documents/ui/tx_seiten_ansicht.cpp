/*
 * Renders a document's pages to images, stacks them into one tall picture and shows it in a scroll
 * area through a single label. The same label shows a message instead when there are no pages to
 * show; the page count is set along with it, so it is 0 while a text is shown.
 */
#include "documents/ui/tx_seiten_ansicht.h"

#include "documents/tx_page_painter.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace kovaro {

QImage TxSeitenStapel(const QList<QImage>& seiten)
{
    // The height starts with the top gap and adds a gap below each page: two pages of 1123 make 8
    // + 2 * 1131 = 2270. An empty list gives a grey strip of 16 x 8.
    int w = 0, h = 8;
    for (const QImage& s : seiten) {
        w = std::max(w, s.width());
        h += s.height() + 8;
    }
    QImage bild(w + 16, h, QImage::Format_RGB32);
    bild.fill(QColor(160, 160, 160));
    QPainter p(&bild);
    int y = 8;
    for (const QImage& s : seiten) {
        // A PDF page renders on a transparent ground: the sheet is white.
        const QRect blatt(8 + (w - s.width()) / 2, y, s.width(), s.height());
        p.fillRect(blatt, Qt::white);
        p.drawImage(blatt.topLeft(), s);
        y += s.height() + 8;
    }
    return bild;
}

TxSeitenAnsicht::TxSeitenAnsicht(QWidget* parent) : QScrollArea(parent), m_bild(new QLabel)
{
    m_bild->setAlignment(Qt::AlignCenter);
    m_bild->setWordWrap(true);
    // The scroll area takes ownership of the label, which was created without a parent.
    setWidget(m_bild);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

void TxSeitenAnsicht::zeigeDokument(const TxDocument& doc, int zoom)
{
    const TxPagePainter painter(doc);
    QList<QImage> bilder;
    // 96 dpi counts as 100 percent, so a zoom of 50 renders at 48 dpi.
    const double dpi = 96.0 * zoom / 100.0;
    for (int p = 1; p <= painter.CurrentPages(); ++p)
        bilder << painter.RenderPage(p, dpi);
    m_seiten = int(bilder.size());
    m_bild->setText({});
    m_bild->setPixmap(QPixmap::fromImage(TxSeitenStapel(bilder)));
    // The area does not resize its widget, so the label must take the picture's size itself for
    // the scroll range to fit.
    m_bild->adjustSize();
}

void TxSeitenAnsicht::zeigeText(const QString& text)
{
    m_seiten = 0;
    m_bild->setPixmap({});
    m_bild->setText(text);
    // The width is taken from the viewport at this moment and does not follow later resizing; it
    // is at least 200.
    m_bild->resize(std::max(200, viewport()->width() - 4), 80);
}

QString TxSeitenAnsicht::text() const
{
    return m_bild->text();
}

} // namespace kovaro
