#pragma once

#include "foundation/datasets/dataset_registry.h"
#include "reports/report_layout.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace kovaro::reports {

/// An element of the layout being designed: its band's place in the layout and its own place in
/// the band. Names need not be unique in stored layouts, places are.
struct ElementRef
{
    int band = -1;
    int element = -1;

    [[nodiscard]] bool isValid() const { return band >= 0 && element >= 0; }
    friend bool operator==(const ElementRef&, const ElementRef&) = default;
};

/// What the designer has selected: elements (all of one band or of several), or a band, or (both
/// empty) the page.
struct DesignerSelection
{
    QList<ElementRef> elements;
    int band = -1;

    [[nodiscard]] bool isPage() const { return elements.isEmpty() && band < 0; }
    friend bool operator==(const DesignerSelection&, const DesignerSelection&) = default;
};

/// Alignment of several elements to the first one selected (the anchor), or to their band.
enum class AlignMode {
    Left,
    Right,
    Top,
    Bottom,
    HorizontalCentres,
    VerticalCentres,
    SameWidth,
    SameHeight,
    CentreInBand
};

/// The outcome of checking an expression as it is typed. A faulty text cannot be taken over; a
/// reference to a dataset or field that the caller has not registered is only a warning, since
/// the caller of the designer need not have opened every dataset the layout reads.
struct ExpressionCheck
{
    enum class Level { Ok, Warning, Error };
    Level level = Level::Ok;
    QString message;

    [[nodiscard]] bool acceptable() const { return level != Level::Error; }
};

[[nodiscard]] ExpressionCheck checkExpression(const QString& text, const DatasetRegistry& datasets);

/// A length in millimetres on the designer's grid; a grid of 0 or less only rounds to 0.1 mm.
[[nodiscard]] double snapToGrid(double mm, double grid);

/// The rectangles after aligning them; rects[0] is the anchor. `bandWidth` is needed for CentreInBand.
[[nodiscard]] std::vector<QRectF> alignRects(const std::vector<QRectF>& rects, AlignMode mode, double bandWidth);

/// Caption of a band type in the designer ("Detail", "Seitenkopf", ...).
[[nodiscard]] QString bandTypeCaption(BandType type);

/// The text an element shows on the design canvas: its caption, "[FIELD]", the expression, ...
[[nodiscard]] QString designText(const ReportElement& element);

/// The layout being designed, with undo and redo of every change and the current selection.
/// Every change goes through one routine that records the layout before and after it; changes
/// that follow each other on the same target (keyboard moves, typing in a property) merge into one
/// step.
class DesignerModel : public QObject
{
    Q_OBJECT
public:
    explicit DesignerModel(ReportLayout layout, QObject* parent = nullptr);
    ~DesignerModel() override;

    [[nodiscard]] const ReportLayout& layout() const { return m_layout; }
    [[nodiscard]] QUndoStack& undoStack() { return m_undo; }
    /// Changes since the last save (or since opening).
    [[nodiscard]] bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }

    [[nodiscard]] const ReportBand& band(int index) const { return m_layout.bands.at(size_t(index)); }
    [[nodiscard]] const ReportElement& element(ElementRef ref) const;
    [[nodiscard]] int bandCount() const { return int(m_layout.bands.size()); }
    /// Width of one printed column in millimetres (the width every band has on the page).
    [[nodiscard]] double bandWidth() const;

    // Selection (not an undo step).
    [[nodiscard]] const DesignerSelection& selection() const { return m_selection; }
    void setSelection(const DesignerSelection& selection);
    void selectElements(const QList<ElementRef>& elements);
    void selectBand(int band);
    void selectPage();
    /// The band new elements go into: the selected band, or the band of the first selected element.
    [[nodiscard]] int currentBand() const;

    // Changes; each is one undo step.
    /// Adds a band of a type behind the last band that prints before it; returns its index.
    int addBand(BandType type);
    void removeBand(int band);
    void setBandHeight(int band, double height);
    /// Renames a band; false when the name is empty or another band has it.
    bool renameBand(int band, const QString& name);
    /// Any other change of a band. `mergeKey` merges it with the previous change of the same key.
    void editBand(int band, const QString& text, const std::function<void(ReportBand&)>& change,
                  const QString& mergeKey = QString());

    /// Adds an element with a fresh name at a place in a band and selects it.
    ElementRef addElement(int band, ElementType type, const QRectF& geometry);
    /// Adds a data field bound to a dataset's column.
    ElementRef addDataField(int band, const QString& dataset, const QString& field, const QRectF& geometry);
    void deleteSelection();
    /// Moves or resizes the selected elements by millimetres (keyboard); repeated calls merge.
    void moveSelection(double dx, double dy);
    void resizeSelection(double dw, double dh);
    /// New geometries of elements, in one step (a mouse drag).
    void setGeometries(const QList<ElementRef>& elements, const std::vector<QRectF>& geometries);
    /// Moves an element into another band at a place there; returns its new reference.
    ElementRef moveToBand(ElementRef ref, int band, const QPointF& topLeft);
    void align(AlignMode mode);
    /// Renames an element; false when the name is empty or another element has it.
    bool renameElement(ElementRef ref, const QString& name);
    void editElement(ElementRef ref, const QString& text, const std::function<void(ReportElement&)>& change,
                     const QString& mergeKey = QString());
    /// The same change on every selected element (font, colour, alignment for several at once).
    void editSelection(const QString& text, const std::function<void(ReportElement&)>& change);
    void editLayout(const QString& text, const std::function<void(ReportLayout&)>& change,
                    const QString& mergeKey = QString());

    /// A name no element has yet: the type's stem and the first free number ("Text1", "Feld2").
    [[nodiscard]] QString freeElementName(ElementType type) const;
    [[nodiscard]] QString freeBandName() const;

    /// Puts the layout back as a step records it (the undo commands' entry).
    void restore(const ReportLayout& layout, const DesignerSelection& selection);

Q_SIGNALS:
    void layoutChanged();
    void selectionChanged();

private:
    /// Runs a change on a copy of the layout and pushes it as one step.
    void change(const QString& text, const std::function<void(ReportLayout&)>& edit,
                const DesignerSelection& selectionAfter, const QString& mergeKey = QString());
    [[nodiscard]] bool validRef(ElementRef ref) const;
    [[nodiscard]] DesignerSelection sanitized(const DesignerSelection& selection) const;
    [[nodiscard]] ReportElement newElement(ElementType type, const QRectF& geometry) const;
    ElementRef insertElement(int band, const ReportElement& element, const QString& text);

    ReportLayout m_layout;
    DesignerSelection m_selection;
    QUndoStack m_undo;
};

} // namespace kovaro::reports
