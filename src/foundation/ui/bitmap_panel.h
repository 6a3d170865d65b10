#pragma once

#include <QFrame>
#include <QPixmap>

namespace kovaro {

enum TBitmapPanelStyle { stNormal, stStretch, stTile };

/// A panel painted with a picture (once, stretched or tiled) under its caption; optionally pressed
/// in like a button while the mouse is down, or moved by dragging.
class TBitmapPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TBitmapPanel(QWidget* parent = nullptr);

    [[nodiscard]] const QPixmap& Bitmap() const { return m_bitmap; }
    void SetBitmap(const QPixmap& bitmap);
    [[nodiscard]] TBitmapPanelStyle Style() const { return m_style; }
    void SetStyle(TBitmapPanelStyle style);
    [[nodiscard]] QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    [[nodiscard]] Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    bool ButtonStyle = false;
    bool Move = false;
    bool Locked = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_bitmap;
    TBitmapPanelStyle m_style = stTile;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QPoint m_dragStart;
    bool m_dragging = false;
};

} // namespace kovaro
