/*
 * Draws the report's bands and elements and turns mouse, keyboard and drop input into changes of a
 * DesignerModel. The model keeps millimetres relative to each band; relayout stacks the bands into
 * m_bandTops, from which the drawing and the hit tests derive pixels. A press chooses a Drag mode,
 * mouse moves change only preview members such as m_dragGeometries, m_dragBandHeight and m_rubber,
 * and the release hands the result to the model. The model's signals lead back to relayout or a
 * repaint, so m_bandTops has to be current before painting or hit testing.
 */
#include "reports/ui/designer_canvas.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kovaro::reports {

namespace {

constexpr int kDesignerCanvasLeft = 24; // room left of the bands
constexpr int kDesignerCanvasTop = 8;
constexpr int kCaption = 18; // the caption strip above each band
constexpr int kGap = 8;
constexpr int kHandle = 7;
constexpr int kEdgeGrip = 4; // pixels around a band's lower edge that grab its height

// Sizes in millimetres for elements placed without a usable drag: by a click, by keyboard or by
// dropping a field.
QSizeF defaultSize(ElementType type)
{
    switch (type) {
    case ElementType::Expression:
        return {40, 5};
    case ElementType::Line:
        return {40, 2};
    case ElementType::Rectangle:
        return {40, 15};
    case ElementType::Picture:
        return {30, 20};
    default:
        return {30, 5};
    }
}

// An invalid colour stands for no tint; paintElement checks isValid before it fills.
QColor designBackground(ElementType type)
{
    switch (type) {
    case ElementType::DataField:
        return QColor(255, 249, 200);
    case ElementType::Expression:
        return QColor(222, 244, 222);
    case ElementType::SystemData:
        return QColor(222, 234, 250);
    default:
        return QColor();
    }
}

} // namespace

// The payload is UTF-8 text with one newline between two parts, which dropEvent hands to
// addDataField in that order.
const char* const DesignerCanvas::kFieldMimeType = "application/x-kovaro-field";

DesignerCanvas::DesignerCanvas(DesignerModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("designerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and neither the cursor nor
    // positionChanged would follow the mouse.
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(160, 166, 174));
    setPalette(pal);
    // A layout change can shift the bands, so it needs new tops; a changed selection needs only a
    // repaint.
    connect(&m_model, &DesignerModel::layoutChanged, this, &DesignerCanvas::relayout);
    connect(&m_model, &DesignerModel::selectionChanged, this, qOverload<>(&QWidget::update));
    relayout();
}

void DesignerCanvas::setScale(double pixelsPerMm)
{
    // The scale is a divisor wherever pixels become millimetres, so the lower bound also rules out
    // a division by zero.
    m_scale = std::clamp(pixelsPerMm, 1.0, 20.0);
    relayout();
}

void DesignerCanvas::setGrid(double mm)
{
    // Zero means no grid: paintEvent then draws no lines and the arrow keys step by 0.1 mm.
    m_grid = std::max(0.0, mm);
    update();
}

void DesignerCanvas::setInsertTool(std::optional<ElementType> type)
{
    m_insertType = type;
    setCursor(type ? Qt::CrossCursor : Qt::ArrowCursor);
}

// Stacks the bands from top to bottom and notes where each white area begins. At a scale of 4,
// bands of 20 and 10 mm start at 8 + 18 = 26 and at 26 + 80 + 8 + 18 = 132.
void DesignerCanvas::relayout()
{
    m_bandTops.clear();
    int y = kDesignerCanvasTop;
    for (int i = 0; i < m_model.bandCount(); ++i) {
        y += kCaption;
        m_bandTops.push_back(y);
        // During a height drag the model still holds the old value, so the preview takes its
        // place. bandArea makes the same choice; if the two differed, the areas would no longer
        // fit the tops.
        const double height = m_drag == Drag::BandHeight && i == m_dragBand ? m_dragBandHeight : m_model.band(i).height;
        y += int(std::lround(height * m_scale)) + kGap;
    }
    // Has to follow the loop, because sizeHint reads the tops just filled in.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize DesignerCanvas::sizeHint() const
{
    int bottom = kDesignerCanvasTop;
    if (!m_bandTops.empty()) {
        const int last = int(m_bandTops.size()) - 1;
        bottom = bandArea(last).bottom() + kGap;
    }
    return QSize(kDesignerCanvasLeft + int(std::ceil(m_model.bandWidth() * m_scale)) + 8, bottom + 40);
}

QRect DesignerCanvas::bandArea(int band) const
{
    // Tested against m_bandTops and not the model's count: a band without a computed top gives an
    // empty rectangle here, whereas toPixels would throw from at().
    if (band < 0 || band >= int(m_bandTops.size()))
        return {};
    const double height =
        m_drag == Drag::BandHeight && band == m_dragBand ? m_dragBandHeight : m_model.band(band).height;
    return QRect(kDesignerCanvasLeft, m_bandTops[size_t(band)], int(std::lround(m_model.bandWidth() * m_scale)),
                 int(std::lround(height * m_scale)));
}

QRect DesignerCanvas::bandCaption(int band) const
{
    const QRect area = bandArea(band);
    return QRect(area.left(), area.top() - kCaption, area.width(), kCaption);
}

QPointF DesignerCanvas::toPixels(int band, const QPointF& mm) const
{
    return QPointF(kDesignerCanvasLeft + mm.x() * m_scale, m_bandTops.at(size_t(band)) + mm.y() * m_scale);
}

QRectF DesignerCanvas::geometryOf(ElementRef ref) const
{
    // While elements are moved or resized, the preview replaces the model's geometry. Its key is
    // the position in the selection, so the selection's order must stay as it is until the drag
    // ends. Elements outside the selection fall through to the model.
    if (m_drag == Drag::Move || m_drag == Drag::Resize) {
        const int k = int(m_model.selection().elements.indexOf(ref));
        if (const auto it = m_dragGeometries.find(k); k >= 0 && it != m_dragGeometries.end())
            return it->second;
    }
    return m_model.element(ref).geometry;
}

QRectF DesignerCanvas::elementRect(ElementRef ref) const
{
    const QRectF g = geometryOf(ref);
    return QRectF(toPixels(ref.band, g.topLeft()), g.size() * m_scale);
}

int DesignerCanvas::bandAt(const QPoint& pos, QPointF* mm) const
{
    for (int i = 0; i < int(m_bandTops.size()); ++i) {
        // The caption above and a few pixels below count as part of the band. The grip of 4 stays
        // inside the gap of 8, so the areas of two neighbours never overlap.
        const QRect area = bandArea(i).adjusted(0, -kCaption, 0, kEdgeGrip);
        if (area.contains(pos)) {
            // A point in the caption would give a negative height and is clamped: with the top at
            // 26 and a scale of 4, y = 20 gives -1.5 and becomes 0.
            if (mm)
                *mm = QPointF((pos.x() - kDesignerCanvasLeft) / m_scale, std::max(0.0, (pos.y() - m_bandTops[size_t(i)]) / m_scale));
            return i;
        }
    }
    return -1;
}

ElementRef DesignerCanvas::elementAt(const QPoint& pos) const
{
    // Searches against the drawing order of paintEvent, so where elements overlap, the one painted
    // last and seen on top wins.
    for (int b = m_model.bandCount() - 1; b >= 0; --b) {
        const auto& elements = m_model.band(b).elements;
        for (int i = int(elements.size()) - 1; i >= 0; --i) {
            // Thin lines get a few pixels to grab; what hangs below the band is not shown and
            // leaves the band's lower edge free to be dragged.
            const QRectF r =
                elementRect({b, i}).adjusted(-2, -2, 2, 2).intersected(QRectF(bandArea(b)).adjusted(-2, -2, 2, -2));
            if (r.contains(pos))
                return {b, i};
        }
    }
    return {};
}

std::vector<QRectF> DesignerCanvas::handleRects(const QRectF& r) const
{
    // The handles run clockwise from the top left: 0 top left, 1 top, 2 top right, 3 right, 4
    // bottom right, 5 bottom, 6 bottom left, 7 left. mouseMoveEvent chooses the edges to move by
    // these numbers and updateCursor indexes its shapes with them, so a new order must be carried
    // over to both.
    const double h = kHandle;
    const QPointF points[] = {
        r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),   QPointF(r.right(), r.center().y()),
        r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
    std::vector<QRectF> out;
    for (const QPointF& p : points)
        out.emplace_back(p.x() - h / 2, p.y() - h / 2, h, h);
    return out;
}

int DesignerCanvas::handleAt(const QPoint& pos, ElementRef* ref) const
{
    // Where handles of several selected elements overlap, the earlier one in the selection wins.
    // ref is written only on a hit; on -1 the caller's value stays untouched.
    for (const ElementRef& r : m_model.selection().elements) {
        const std::vector<QRectF> handles = handleRects(elementRect(r));
        for (int h = 0; h < int(handles.size()); ++h)
            if (handles[size_t(h)].adjusted(-1, -1, 1, 1).contains(pos)) {
                *ref = r;
                return h;
            }
    }
    return -1;
}

int DesignerCanvas::bandEdgeAt(const QPoint& pos) const
{
    for (int i = 0; i < int(m_bandTops.size()); ++i) {
        // Measures from top + height, where paintEvent draws the dashed line; QRect::bottom()
        // would be one pixel higher. Callers rule out an element under the mouse first, so an
        // element at the edge can still be grabbed.
        const QRect area = bandArea(i);
        if (pos.x() >= area.left() && pos.x() <= area.right() &&
            std::abs(pos.y() - (area.top() + area.height())) <= kEdgeGrip)
            return i;
    }
    return -1;
}

void DesignerCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignerSelection& selection = m_model.selection();
    if (m_model.bandCount() == 0) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(kDesignerCanvasLeft, kDesignerCanvasTop, -kDesignerCanvasLeft, 0), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("Der Bericht hat noch keine Bänder: über „Band hinzufügen“ anlegen."));
    }
    for (int b = 0; b < m_model.bandCount(); ++b) {
        const ReportBand& band = m_model.band(b);
        const QRect caption = bandCaption(b);
        const QRect area = bandArea(b);
        const bool current = selection.band == b;
        painter.fillRect(caption, current ? QColor(92, 130, 190) : QColor(205, 212, 222));
        painter.setPen(current ? Qt::white : QColor(40, 40, 40));
        QFont captionFont = font();
        captionFont.setPointSizeF(8);
        painter.setFont(captionFont);
        QString text = QStringLiteral("%1: %2").arg(band.name, bandTypeCaption(band.type));
        if (band.isDataBand() && !band.dataset.isEmpty())
            text += QStringLiteral(" (%1)").arg(band.dataset);
        if (band.type == BandType::GroupHeader && !band.expression.isEmpty())
            text += QStringLiteral(" – %1").arg(band.expression);
        if (!band.enabled)
            text += QStringLiteral(" – nicht drucken");
        painter.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);

        painter.fillRect(area, Qt::white);
        // The lines stand 5 mm apart whatever the grid's step is, and appear only if that makes at
        // least 8 pixels, which is from a scale of 1.6 upwards.
        if (m_grid > 0 && m_scale * 5 >= 8) {
            painter.setPen(QColor(236, 238, 242));
            for (double x = 5; x * m_scale < area.width(); x += 5)
                painter.drawLine(QPointF(area.left() + x * m_scale, area.top()),
                                 QPointF(area.left() + x * m_scale, area.top() + area.height()));
            for (double y = 5; y * m_scale < area.height(); y += 5)
                painter.drawLine(QPointF(area.left(), area.top() + y * m_scale),
                                 QPointF(area.left() + area.width(), area.top() + y * m_scale));
        }
        painter.save();
        // Cuts off what hangs out of the band. The extra pixel keeps the right and lower border of
        // elements that end exactly at its edge, and the restore below frees the next caption from
        // this clip.
        painter.setClipRect(area.adjusted(0, 0, 1, 1));
        for (int i = 0; i < int(band.elements.size()); ++i)
            paintElement(painter, band.elements[size_t(i)], elementRect({b, i}));
        painter.restore();
        // The lower edge is where the band's height is dragged.
        painter.setPen(QPen(QColor(120, 130, 145), 1, Qt::DashLine));
        painter.drawLine(area.left(), area.top() + area.height(), area.left() + area.width(),
                         area.top() + area.height());
    }

    // Drawn after all bands and without a clip, so frames and handles stay visible even where they
    // reach over a later band. The darker handles mark the first selected element, which is the
    // anchor of a move.
    painter.setBrush(Qt::NoBrush);
    for (const ElementRef& r : selection.elements) {
        const QRectF rect = elementRect(r);
        painter.setPen(QPen(QColor(30, 90, 200), 1));
        painter.drawRect(rect);
        for (const QRectF& h : handleRects(rect))
            painter.fillRect(h, r == selection.elements.front() ? QColor(30, 90, 200) : QColor(120, 160, 230));
    }
    if (m_drag == Drag::Rubber || m_drag == Drag::Insert) {
        painter.setPen(QPen(QColor(30, 90, 200), 1, Qt::DotLine));
        // Dragging up or to the left gives a rectangle with negative sides, hence normalized.
        painter.drawRect(m_rubber.normalized());
    }
}

void DesignerCanvas::paintElement(QPainter& painter, const ReportElement& e, const QRectF& rect) const
{
    painter.save();
    if (!e.enabled)
        painter.setOpacity(0.45);
    switch (e.type) {
    case ElementType::Line: {
        // Thin pens are raised to one pixel: 0.1 mm at a scale of 4 would be only 0.4.
        QPen pen(e.color, std::max(1.0, e.penWidth * m_scale));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        switch (e.direction) {
        case LineDirection::Horizontal:
            painter.drawLine(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
            break;
        case LineDirection::Vertical:
            painter.drawLine(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
            break;
        case LineDirection::DiagonalDown:
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case LineDirection::DiagonalUp:
            painter.drawLine(rect.bottomLeft(), rect.topRight());
            break;
        }
        break;
    }
    case ElementType::Rectangle:
        painter.setPen(e.penWidth > 0 ? QPen(e.color, std::max(1.0, e.penWidth * m_scale)) : QPen(Qt::NoPen));
        painter.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(rect);
        break;
    case ElementType::Picture: {
        // Decoded from the stored bytes on each paint. Empty or unreadable data yields a null
        // image, which shows as a grey box with a cross.
        const QImage image = QImage::fromData(e.image);
        if (image.isNull()) {
            painter.fillRect(rect, QColor(235, 235, 235));
            painter.setPen(QColor(150, 150, 150));
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            painter.drawLine(rect.bottomLeft(), rect.topRight());
        } else {
            QRectF target = rect;
            if (e.imageMode == ImageMode::Fit) {
                // Keeps the proportions and centres the result: an image of 200 x 100 in a box of
                // 120 x 120 becomes 120 x 60 with 30 pixels free above and below. In other modes
                // the image is stretched over the whole box.
                const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                                size.width(), size.height());
            }
            painter.drawImage(target, image);
        }
        break;
    }
    default: {
        if (const QColor bg = designBackground(e.type); bg.isValid())
            painter.fillRect(rect, bg);
        painter.setPen(QPen(QColor(175, 180, 190), 1, Qt::DotLine));
        painter.drawRect(rect);
        // Works on a copy, so the layout's font fills in a missing size or family for display
        // while the element itself keeps them unset.
        ReportFont rf = e.font;
        if (rf.size <= 0)
            rf.size = m_model.layout().font.size;
        if (rf.family.isEmpty())
            rf.family = m_model.layout().font.family;
        QFont f = rf.toQFont();
        // Points on paper to pixels on the canvas: size * 25.4 / 72 mm, times the scale.
        f.setPointSizeF(std::max(1.0, rf.size * m_scale * 25.4 / logicalDpiY()));
        painter.setFont(f);
        painter.setPen(e.color);
        // Intersecting keeps the band's clip from paintEvent in force; replacing it would let text
        // show below the band.
        painter.setClipRect(rect.adjusted(0, 0, 1, 1), Qt::IntersectClip);
        const QString text = designText(e);
        int flags = Qt::AlignTop | int(e.alignment & Qt::AlignHorizontal_Mask);
        // A field or expression wider than its box shows its start, which says what it is.
        if (e.type != ElementType::Label && QFontMetricsF(f).horizontalAdvance(text) > rect.width())
            flags = Qt::AlignTop | Qt::AlignLeft;
        if (e.wordWrap)
            flags |= Qt::TextWordWrap;
        painter.drawText(rect, flags, text);
        break;
    }
    }
    painter.restore();
}

// Tests in the same order as mousePressEvent, handle, free band edge, element, so that the cursor
// announces the drag a press would start.
void DesignerCanvas::updateCursor(const QPoint& pos)
{
    if (m_insertType) {
        setCursor(Qt::CrossCursor);
        return;
    }
    ElementRef ref;
    const int handle = handleAt(pos, &ref);
    if (handle >= 0) {
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(shapes[handle]);
    } else if (bandEdgeAt(pos) >= 0 && !elementAt(pos).isValid()) {
        setCursor(Qt::SizeVerCursor);
    } else if (m_model.selection().elements.contains(elementAt(pos))) {
        setCursor(Qt::SizeAllCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    m_pressPos = pos;
    m_dragGeometries.clear();
    QPointF mm;
    const int band = bandAt(pos, &mm);

    // An armed insert tool takes precedence over handles and elements. A press outside the bands
    // does nothing and leaves the tool armed.
    if (m_insertType) {
        if (band < 0)
            return;
        m_drag = Drag::Insert;
        m_dragBand = band;
        m_rubber = QRect(pos, pos);
        return;
    }

    ElementRef handleRef;
    // Handles are tested before elements because half of each sticks out of its frame, where
    // another element or the band would otherwise take the press.
    m_handle = handleAt(pos, &handleRef);
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
        return;
    }
    const ElementRef hit = elementAt(pos);
    if (!hit.isValid()) {
        if (const int edge = bandEdgeAt(pos); edge >= 0) {
            m_drag = Drag::BandHeight;
            m_dragBand = edge;
            // Must be set before selectBand: m_drag already says BandHeight, so a repaint caused
            // by the selection would read this value through bandArea.
            m_dragBandHeight = m_model.band(edge).height;
            m_model.selectBand(edge);
            return;
        }
    }
    if (hit.isValid()) {
        QList<ElementRef> selection = m_model.selection().elements;
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
            if (selection.contains(hit))
                selection.removeAll(hit);
            else
                selection << hit;
            // With Shift or Ctrl the press only adds or removes the element; m_drag stays None, so
            // no move begins.
            m_model.selectElements(selection);
            return;
        }
        if (!selection.contains(hit)) {
            m_model.selectElements({hit});
        } else if (selection.front() != hit) {
            // The element grabbed becomes the anchor that snaps to the grid.
            selection.removeAll(hit);
            selection.prepend(hit);
            m_model.selectElements(selection);
        }
        m_drag = Drag::Move;
        return;
    }
    // Nothing but the band or its caption was hit: it becomes the selection and a rubber frame
    // starts. Outside the bands the page is selected instead.
    if (band >= 0) {
        m_model.selectBand(band);
        m_drag = Drag::Rubber;
        m_dragBand = band;
        m_rubber = QRect(pos, pos);
        return;
    }
    m_model.selectPage();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QPointF mm;
    const int band = bandAt(pos, &mm);
    if (band >= 0)
        Q_EMIT positionChanged(QStringLiteral("%1: %2 mm, %3 mm")
                                   .arg(m_model.band(band).name)
                                   .arg(QString::number(snap(mm.x()), 'f', 1).replace(u'.', u','))
                                   .arg(QString::number(snap(mm.y()), 'f', 1).replace(u'.', u',')));
    if (m_drag == Drag::None) {
        updateCursor(pos);
        return;
    }
    // Distances count from the press and are added to the model's unchanged geometry, so rounding
    // doesn't pile up from one event to the next.
    const double dx = (pos.x() - m_pressPos.x()) / m_scale;
    const double dy = (pos.y() - m_pressPos.y()) / m_scale;
    const QList<ElementRef>& selection = m_model.selection().elements;
    switch (m_drag) {
    case Drag::Move: {
        if (selection.isEmpty())
            break;
        // Only the anchor is snapped, and the others take over its shift, which keeps their
        // distances. With the anchor at 12 and dx = 4, if snap turns 16 into 15, the shift is 3
        // and an element at 13 goes to 16.
        const QRectF anchor = m_model.element(selection.front()).geometry;
        const double ddx = snap(anchor.left() + dx) - anchor.left();
        const double ddy = snap(anchor.top() + dy) - anchor.top();
        for (int k = 0; k < selection.size(); ++k) {
            QRectF g = m_model.element(selection[k]).geometry.translated(ddx, ddy);
            // Clamped for each element on its own, so one that has reached the edge stops while
            // the others move on.
            g.moveTopLeft(QPointF(std::max(0.0, g.left()), std::max(0.0, g.top())));
            m_dragGeometries[k] = g;
        }
        break;
    }
    case Drag::Resize:
        for (int k = 0; k < selection.size(); ++k) {
            QRectF g = m_model.element(selection[k]).geometry;
            // A corner handle passes two of these tests and moves two edges; handle 0 moves left
            // and top, handle 1 only the top. An edge stops at the opposite one, so a width or
            // height can reach 0 but not turn negative.
            if (m_handle == 0 || m_handle == 6 || m_handle == 7)
                g.setLeft(std::min(snap(g.left() + dx), g.right()));
            if (m_handle >= 2 && m_handle <= 4)
                g.setRight(std::max(snap(g.right() + dx), g.left()));
            if (m_handle <= 2)
                g.setTop(std::min(snap(g.top() + dy), g.bottom()));
            if (m_handle >= 4 && m_handle <= 6)
                g.setBottom(std::max(snap(g.bottom() + dy), g.top()));
            m_dragGeometries[k] = g;
        }
        break;
    case Drag::BandHeight:
        // The model's height stays the base until the release, which is why dy from the press is
        // enough.
        m_dragBandHeight = std::max(0.0, snap(m_model.band(m_dragBand).height + dy));
        relayout();
        break;
    case Drag::Rubber:
    case Drag::Insert:
        m_rubber = QRect(m_pressPos, pos);
        break;
    case Drag::None:
        break;
    }
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    const Drag drag = m_drag;
    // Reset before the model is changed, so that a relayout or repaint triggered below reads the
    // model and no longer the preview.
    m_drag = Drag::None;
    const QPoint pos = event->position().toPoint();
    // A copy, because the calls below can replace the model's selection while its entries are
    // still needed.
    const QList<ElementRef> selection = m_model.selection().elements;
    switch (drag) {
    case Drag::Move: {
        // A shift of a single pixel still counts as a click, so an unsteady hand moves nothing.
        if (m_dragGeometries.empty() || (pos - m_pressPos).manhattanLength() < 2) {
            // A click without a move on one of several selected elements chooses that one.
            m_dragGeometries.clear();
            if (selection.size() > 1 && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
                m_model.selectElements({selection.front()});
            break;
        }
        QPointF mm;
        const int target = bandAt(pos, &mm);
        // Only a single element can change its band. Several selected ones are committed within
        // their own bands, wherever the mouse is released.
        if (selection.size() == 1 && target >= 0 && target != selection.front().band) {
            // Dropped on another band: the element moves there, under the mouse as it was grabbed.
            const QRectF original = m_model.element(selection.front()).geometry;
            // The distance from the element's corner to the press, in millimetres: an element at
            // 10 grabbed at 13 gives 3, so with the mouse released at 50 its left edge is
            // snap(47).
            const QPointF grabbed =
                QPointF(m_pressPos - toPixels(selection.front().band, original.topLeft())) / m_scale;
            m_dragGeometries.clear();
            m_model.moveToBand(
                selection.front(), target,
                QPointF(std::max(0.0, snap(mm.x() - grabbed.x())), std::max(0.0, snap(mm.y() - grabbed.y()))));
            break;
        }
        commitDragGeometries();
        break;
    }
    case Drag::Resize:
        commitDragGeometries();
        break;
    case Drag::BandHeight: {
        const double height = m_dragBandHeight;
        // With m_drag cleared this rebuilds the tops from the model, so the preview is gone even
        // if setBandHeight leads to no change.
        relayout();
        m_model.setBandHeight(m_dragBand, height);
        break;
    }
    case Drag::Rubber: {
        const QRect r = m_rubber.normalized();
        // A smaller frame counts as a click. Then, as with a frame that touches no element, the
        // band chosen by the press stays selected.
        if (r.width() > 3 || r.height() > 3) {
            QList<ElementRef> hits;
            for (int i = 0; i < int(m_model.band(m_dragBand).elements.size()); ++i)
                if (elementRect({m_dragBand, i}).intersects(r))
                    hits << ElementRef{m_dragBand, i};
            if (!hits.isEmpty())
                m_model.selectElements(hits);
        }
        break;
    }
    case Drag::Insert: {
        const ElementType type = *m_insertType;
        const QRect r = m_rubber.normalized();
        const QPointF topLeftPx(r.left(), r.top());
        QPointF topLeft((topLeftPx.x() - kDesignerCanvasLeft) / m_scale, (topLeftPx.y() - m_bandTops[size_t(m_dragBand)]) / m_scale);
        topLeft = QPointF(std::max(0.0, snap(topLeft.x())), std::max(0.0, snap(topLeft.y())));
        QSizeF size = defaultSize(type);
        // A dragged side replaces the default only from 2 mm in width and 1 mm in height. At a
        // scale of 4, a line drawn 6 pixels wide is 1.5 mm and keeps its 40 mm.
        if (r.width() / m_scale >= 2)
            size.setWidth(snap(r.width() / m_scale));
        if (r.height() / m_scale >= 1)
            size.setHeight(snap(r.height() / m_scale));
        const ReportBand& band = m_model.band(m_dragBand);
        topLeft.setY(fitIntoBand(m_dragBand, topLeft.y(), size.height()));
        // In a data band with a dataset the new field is bound to that dataset at once, with its
        // field name left empty. Elsewhere it is added like the other element types.
        if (type == ElementType::DataField && band.isDataBand() && !band.dataset.isEmpty())
            m_model.addDataField(m_dragBand, band.dataset, QString(), QRectF(topLeft, size));
        else
            m_model.addElement(m_dragBand, type, QRectF(topLeft, size));
        // The tool serves for one element; the signal tells listeners that it has been put away.
        setInsertTool(std::nullopt);
        Q_EMIT insertToolFinished();
        break;
    }
    case Drag::None:
        break;
    }
    update();
}

void DesignerCanvas::commitDragGeometries()
{
    const QList<ElementRef> selection = m_model.selection().elements;
    std::vector<QRectF> geometries;
    // Elements without a preview contribute their present geometry, so both lists match in length
    // and order. A press on a handle without a move thus writes back the old values.
    for (int k = 0; k < selection.size(); ++k)
        geometries.push_back(m_dragGeometries.count(k) ? m_dragGeometries[k] : m_model.element(selection[k]).geometry);
    m_dragGeometries.clear();
    m_model.setGeometries(selection, geometries);
}

double DesignerCanvas::fitIntoBand(int band, double top, double height) const
{
    // Moves the element up until it ends inside the band: height 5 at top 17 in a band of 20 gives
    // 15. An element taller than the band starts at 0 and hangs out below.
    return std::max(0.0, std::min(top, m_model.band(band).height - height));
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ElementRef hit = elementAt(event->position().toPoint());
    if (hit.isValid()) {
        m_model.selectElements({hit});
        Q_EMIT elementActivated(hit);
    }
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    const bool fine = event->modifiers() & Qt::ControlModifier;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    // Ctrl gives the fine step; otherwise one press moves by a full grid step.
    const double step = fine || m_grid <= 0 ? 0.1 : m_grid;
    double dx = 0;
    double dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // With a band alone selected nothing is deleted here; the signal leaves that to its
        // receiver.
        if (m_model.selection().elements.isEmpty() && m_model.currentBand() >= 0)
            Q_EMIT bandDeleteRequested();
        else
            m_model.deleteSelection();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
        // The insert tool by keyboard: the new element goes right of what the band holds.
        if (m_insertType && m_model.currentBand() >= 0) {
            const int band = m_model.currentBand();
            const QSizeF size = defaultSize(*m_insertType);
            double left = 0;
            for (const ReportElement& e : m_model.band(band).elements)
                left = std::max(left, e.geometry.right() + 2);
            // No room is left on the right: elements ending at 40 and 65 mm give 67, and a new one
            // 40 wide would reach 107 in a band of 100. It then starts at 0, where it may cover
            // others.
            if (left + size.width() > m_model.bandWidth())
                left = 0;
            m_model.addElement(band, *m_insertType,
                               QRectF(QPointF(snap(left), fitIntoBand(band, 0, size.height())), size));
            setInsertTool(std::nullopt);
            Q_EMIT insertToolFinished();
            return;
        }
        // An ignored key event goes on to the parent widget, so Enter keeps its use there when no
        // tool is armed.
        event->ignore();
        return;
    case Qt::Key_Escape:
        // Each press takes back one step: first the insert tool, then the selected elements in
        // favour of their band, and after that the key goes to the parent.
        if (m_insertType) {
            setInsertTool(std::nullopt);
            Q_EMIT insertToolFinished();
        } else if (!m_model.selection().elements.isEmpty()) {
            m_model.selectBand(m_model.selection().band);
        } else {
            event->ignore();
        }
        return;
    case Qt::Key_A:
        // fine only means that Ctrl is held; a plain A is passed on.
        if (fine && m_model.currentBand() >= 0) {
            QList<ElementRef> all;
            for (int i = 0; i < int(m_model.band(m_model.currentBand()).elements.size()); ++i)
                all << ElementRef{m_model.currentBand(), i};
            m_model.selectElements(all);
            return;
        }
        event->ignore();
        return;
    default:
        event->ignore();
        return;
    }
    if (m_model.selection().elements.isEmpty()) {
        // A band alone selected: Shift+Up/Down changes its height.
        if (resize && dy != 0 && m_model.currentBand() >= 0)
            m_model.setBandHeight(m_model.currentBand(), m_model.band(m_model.currentBand()).height + dy);
        return;
    }
    if (resize)
        m_model.resizeSelection(dx, dy);
    else
        m_model.moveSelection(dx, dy);
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMimeType)))
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // The format was already checked on entering, so only the position matters: outside the bands
    // no drop is possible.
    if (bandAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignerCanvas::dropEvent(QDropEvent* event)
{
    QPointF mm;
    const int band = bandAt(event->position().toPoint(), &mm);
    // Text without a newline, or with more than one, doesn't split into two parts and is dropped
    // without a change.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(QLatin1String(kFieldMimeType))).split(u'\n');
    if (band < 0 || parts.size() != 2)
        return;
    const QSizeF size = defaultSize(ElementType::DataField);
    m_model.addDataField(band, parts[0], parts[1],
                         QRectF(QPointF(snap(mm.x()), fitIntoBand(band, snap(mm.y()), size.height())), size));
    event->acceptProposedAction();
    // Moves the keyboard focus from the drag's source to the canvas, so that the next keys arrive
    // here.
    setFocus(Qt::OtherFocusReason);
}

} // namespace kovaro::reports
