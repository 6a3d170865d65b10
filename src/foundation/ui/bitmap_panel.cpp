/*
 * Paints a framed panel with a picture and a caption, and can react to the mouse as a button or as
 * something to drag. The setters store a value and ask for a repaint; paintEvent then draws from
 * the stored state. Press, move and release share m_dragging and m_dragStart.
 */
#include "foundation/ui/bitmap_panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace kovaro {

TBitmapPanel::TBitmapPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

void TBitmapPanel::SetBitmap(const QPixmap& bitmap)
{
    m_bitmap = bitmap;
    update();
}

void TBitmapPanel::SetStyle(TBitmapPanelStyle style)
{
    m_style = style;
    update();
}

void TBitmapPanel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TBitmapPanel::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TBitmapPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    // The area inside the frame; clipping to it keeps a large picture from covering the border.
    const QRect inner = contentsRect();
    p.setClipRect(inner);
    if (!m_bitmap.isNull()) {
        switch (m_style) {
        case stStretch:
            p.drawPixmap(inner, m_bitmap);
            break;
        case stTile:
            p.drawTiledPixmap(inner, m_bitmap, QPoint(0, 0));
            break;
        case stNormal:
            p.drawPixmap(inner.topLeft(), m_bitmap);
            break;
        }
    }
    if (!m_caption.isEmpty()) {
        // Only the horizontal part of the alignment counts, centred if none is set; vertically the
        // caption is always centred.
        const Qt::Alignment h = m_alignment & Qt::AlignHorizontal_Mask;
        p.drawText(inner, (h ? h : Qt::AlignHCenter) | Qt::AlignVCenter, m_caption);
    }
}

void TBitmapPanel::mousePressEvent(QMouseEvent* event)
{
    // Press and release each flip the shadow, so a full click returns to the starting look.
    if (ButtonStyle)
        setFrameShadow(frameShadow() == QFrame::Raised ? QFrame::Sunken : QFrame::Raised);
    if (Move && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragStart = event->globalPosition().toPoint();
    }
    QFrame::mousePressEvent(event);
}

void TBitmapPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint now = event->globalPosition().toPoint();
        // Global positions are used because the panel moves under the mouse. From (100,50), a
        // mouse step from (400,300) to (405,298) gives (105,48); the start then advances for the
        // next step.
        move(pos() + now - m_dragStart);
        m_dragStart = now;
    }
    QFrame::mouseMoveEvent(event);
}

void TBitmapPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (ButtonStyle)
        setFrameShadow(frameShadow() == QFrame::Raised ? QFrame::Sunken : QFrame::Raised);
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

} // namespace kovaro
