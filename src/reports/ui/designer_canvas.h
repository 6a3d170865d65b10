#pragma once

#include "reports/designer_model.h"

#include <QWidget>

#include <map>
#include <optional>

namespace kovaro::reports {

/// The design surface: the bands of a layout one below the other, each under a caption strip, with
/// their elements drawn as they print. Elements are selected, moved and resized with the mouse and
/// the keyboard, bands resized at their lower edge; with an insert tool chosen, a click or a drag in
/// a band places a new element. Every finished gesture is one step of the model.
class DesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerCanvas(DesignerModel& model, QWidget* parent = nullptr);

    /// Screen pixels per millimetre.
    [[nodiscard]] double scale() const { return m_scale; }
    void setScale(double pixelsPerMm);
    /// Grid in millimetres that moves and sizes snap to; 0 switches snapping off.
    [[nodiscard]] double grid() const { return m_grid; }
    void setGrid(double mm);

    /// The next click or drag in a band places an element of this type; nullopt: select.
    void setInsertTool(std::optional<ElementType> type);
    [[nodiscard]] std::optional<ElementType> insertTool() const { return m_insertType; }

    // Where things are on the canvas (widget pixels), for the form and for tests.
    [[nodiscard]] QRect bandArea(int band) const;
    [[nodiscard]] QRect bandCaption(int band) const;
    [[nodiscard]] QRectF elementRect(ElementRef ref) const;
    [[nodiscard]] QPointF toPixels(int band, const QPointF& mm) const;
    /// The band under a point and the point in its millimetres; -1 when none.
    [[nodiscard]] int bandAt(const QPoint& pos, QPointF* mm = nullptr) const;
    [[nodiscard]] ElementRef elementAt(const QPoint& pos) const;

    [[nodiscard]] QSize sizeHint() const override;

    /// Drag data of a dataset field ("Dataset\nFIELD"): dropped on a band, it becomes a data field.
    static const char* const kFieldMimeType;

Q_SIGNALS:
    /// The insert tool was used or cancelled.
    void insertToolFinished();
    /// An element was double-clicked (the form opens its main property).
    void elementActivated(kovaro::reports::ElementRef ref);
    /// The position under the mouse, for the status bar.
    void positionChanged(const QString& text);
    /// Delete was pressed with a band selected and no element.
    void bandDeleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber, Insert };

    void relayout();
    void paintElement(QPainter& painter, const ReportElement& element, const QRectF& rect) const;
    /// Which handle of a selected element lies under a point: 0..7 clockwise from top left; -1 none.
    [[nodiscard]] int handleAt(const QPoint& pos, ElementRef* ref) const;
    [[nodiscard]] std::vector<QRectF> handleRects(const QRectF& rect) const;
    [[nodiscard]] int bandEdgeAt(const QPoint& pos) const;
    [[nodiscard]] QRectF geometryOf(ElementRef ref) const; ///< with a running drag applied
    [[nodiscard]] double snap(double mm) const { return snapToGrid(mm, m_grid); }
    /// Hands the geometries of a finished move or resize to the model as one step.
    void commitDragGeometries();
    /// A top at which an element of this height lies inside the band (at 0 when it is higher).
    [[nodiscard]] double fitIntoBand(int band, double top, double height) const;
    void updateCursor(const QPoint& pos);

    DesignerModel& m_model;
    double m_scale = 3.8;
    double m_grid = 1.0;
    std::optional<ElementType> m_insertType;

    std::vector<int> m_bandTops; // pixel top of each band's area

    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    int m_dragBand = -1;
    int m_handle = -1;
    double m_dragBandHeight = 0;
    std::map<int, QRectF> m_dragGeometries; // index into the selection -> geometry during a drag
    QRect m_rubber;
};

} // namespace kovaro::reports
