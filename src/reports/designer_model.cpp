/*
 * Edits a report layout as a series of undoable steps. An editing method checks its indexes, then
 * hands a small edit to change(), which applies it to a copy of the layout and pushes a command
 * with the states before and after. Pushing runs the command's redo(), and that calls restore(),
 * where the new layout is installed and both signals go out. Elements are addressed by band and
 * position, so a step that removes or moves something also states the selection that is valid
 * afterwards. Geometry is in millimetres and is rounded to tenths before it is stored.
 */
#include "reports/designer_model.h"

#include "reports/report_expression.h"

#include <QUndoCommand>

#include <algorithm>
#include <cmath>

namespace kovaro::reports {

namespace {

/// Where a band type prints relative to the others; new bands go behind the last band of their
/// rank or an earlier one.
int bandRank(BandType type)
{
    // The numbers matter only relative to each other: addBand() compares them to find the
    // insertion point, so a new band type needs a rank that fits its place on the page.
    switch (type) {
    case BandType::Title:
        return 0;
    case BandType::PageHeader:
        return 1;
    case BandType::ColumnHeader:
        return 2;
    case BandType::GroupHeader:
        return 3;
    case BandType::Detail:
        return 4;
    case BandType::SubDetail:
        return 5;
    case BandType::GroupFooter:
        return 6;
    case BandType::Summary:
        return 7;
    case BandType::PageFooter:
        return 8;
    case BandType::Child:
        return 9;
    }
    return 9;
}

// The stem serves twice: freeElementName() appends a number to it ("Text1"), and addElement()
// builds the undo text from it ("Text einfügen").
QString elementStem(ElementType type)
{
    switch (type) {
    case ElementType::Label:
        return QStringLiteral("Text");
    case ElementType::DataField:
        return QStringLiteral("Feld");
    case ElementType::Expression:
        return QStringLiteral("Ausdruck");
    case ElementType::SystemData:
        return QStringLiteral("System");
    case ElementType::Line:
        return QStringLiteral("Linie");
    case ElementType::Rectangle:
        return QStringLiteral("Rechteck");
    case ElementType::Picture:
        return QStringLiteral("Bild");
    }
    return QStringLiteral("Element");
}

QRectF roundedRect(const QRectF& r)
{
    return QRectF(snapToGrid(r.left(), 0), snapToGrid(r.top(), 0), std::max(0.0, snapToGrid(r.width(), 0)),
                  std::max(0.0, snapToGrid(r.height(), 0)));
}

/// One step: the layout and selection before and after a change.
class LayoutCommand : public QUndoCommand
{
public:
    // Shared by all mergeable commands, so Qt offers any two neighbouring ones to mergeWith(); the
    // merge key then decides whether they belong together.
    static constexpr int kMergeId = 1;

    // Takes the states by value, because restore() overwrites the model's own layout and selection
    // while the command still needs the old ones.
    LayoutCommand(DesignerModel& model, const QString& text, ReportLayout before, DesignerSelection selectionBefore,
                  ReportLayout after, DesignerSelection selectionAfter, QString mergeKey)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after)),
          m_selectionBefore(std::move(selectionBefore)), m_selectionAfter(std::move(selectionAfter)),
          m_mergeKey(std::move(mergeKey))
    {
    }

    void undo() override { m_model.restore(m_before, m_selectionBefore); }
    // The undo stack calls this on push as well, so it also performs the first application of the
    // change.
    void redo() override { m_model.restore(m_after, m_selectionAfter); }
    // An id of -1 tells Qt not to try merging, so a command without a merge key stays a step of
    // its own.
    [[nodiscard]] int id() const override { return m_mergeKey.isEmpty() ? -1 : kMergeId; }
    // Qt calls this on the earlier command and only when both ids are equal, which is what makes
    // the cast valid. Only the after state is taken over; m_before stays, so moves from 10 to 11
    // and then to 12 are undone in one step back to 10.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const LayoutCommand*>(other);
        if (next->m_mergeKey != m_mergeKey)
            return false;
        m_after = next->m_after;
        m_selectionAfter = next->m_selectionAfter;
        return true;
    }

private:
    // Held by reference, so no command may be run after its model is destroyed.
    DesignerModel& m_model;
    ReportLayout m_before;
    ReportLayout m_after;
    DesignerSelection m_selectionBefore;
    DesignerSelection m_selectionAfter;
    QString m_mergeKey;
};

// Gives "0.1;0.3;" for elements 1 and 3 of band 0. The order of selection is part of the key, so
// the same elements picked in another order start a new undo step.
QString selectionKey(const DesignerSelection& s)
{
    QString key;
    for (const ElementRef& r : s.elements)
        key += QStringLiteral("%1.%2;").arg(r.band).arg(r.element);
    return key;
}

} // namespace

// Stops at the first problem found. Text that is empty or does not parse is an error; a
// well-formed expression that refers to a dataset or field not found in the registry gives only a
// warning.
ExpressionCheck checkExpression(const QString& text, const DatasetRegistry& datasets)
{
    using Level = ExpressionCheck::Level;
    if (text.trimmed().isEmpty())
        return {Level::Error, QStringLiteral("Der Ausdruck ist leer.")};
    const Expression e = Expression::parse(text);
    if (!e.isValid())
        return {Level::Error, e.error()};
    for (const FieldRef& ref : e.fieldReferences()) {
        const ReportDataset* ds = datasets.find(ref.dataset);
        if (!ds)
            return {Level::Warning, QStringLiteral("Die Datenmenge \"%1\" ist hier nicht geöffnet.").arg(ref.dataset)};
        if (ds->fieldIndex(ref.field) < 0)
            return {Level::Warning,
                    QStringLiteral("Die Datenmenge \"%1\" hat kein Feld \"%2\".").arg(ref.dataset, ref.field)};
    }
    return {Level::Ok, QStringLiteral("Der Ausdruck ist gültig.")};
}

// A grid of 0 or less skips the snapping and leaves just the rounding to 0.1 mm, which is how
// roundedRect() uses it. With a grid of 2.5, 7.3 is 2.92 steps, rounds to 3 and gives 7.5. The
// final rounding applies to grid points too, so a grid of 0.25 turns 0.3 into 0.25 and then back
// into 0.3.
double snapToGrid(double mm, double grid)
{
    if (grid > 0)
        mm = std::round(mm / grid) * grid;
    return std::round(mm * 10) / 10;
}

// The first rectangle is the reference the others are aligned to, and the result keeps the input
// order so that align() can match it with its elements again. The move calls keep the size; the
// two size modes keep the top left corner.
std::vector<QRectF> alignRects(const std::vector<QRectF>& rects, AlignMode mode, double bandWidth)
{
    std::vector<QRectF> out = rects;
    if (rects.empty())
        return out;
    const QRectF anchor = rects.front();
    for (QRectF& r : out) {
        switch (mode) {
        case AlignMode::Left:
            r.moveLeft(anchor.left());
            break;
        case AlignMode::Right:
            r.moveRight(anchor.right());
            break;
        case AlignMode::Top:
            r.moveTop(anchor.top());
            break;
        case AlignMode::Bottom:
            r.moveBottom(anchor.bottom());
            break;
        case AlignMode::HorizontalCentres:
            // Centres are matched through the left edge: an anchor from 10 to 30 has its centre at
            // 20, so a rectangle 8 wide starts at 16.
            r.moveLeft(anchor.center().x() - r.width() / 2);
            break;
        case AlignMode::VerticalCentres:
            r.moveTop(anchor.center().y() - r.height() / 2);
            break;
        case AlignMode::SameWidth:
            r.setWidth(anchor.width());
            break;
        case AlignMode::SameHeight:
            r.setHeight(anchor.height());
            break;
        case AlignMode::CentreInBand:
            // Does not use the anchor: each rectangle is centred by its own width, so in a band
            // 190 wide one of width 40 starts at 75. That is why a single element is enough for
            // this mode.
            r.moveLeft((bandWidth - r.width()) / 2);
            break;
        }
        r = roundedRect(r);
    }
    return out;
}

QString bandTypeCaption(BandType type)
{
    switch (type) {
    case BandType::Title:
        return QStringLiteral("Titel");
    case BandType::PageHeader:
        return QStringLiteral("Seitenkopf");
    case BandType::ColumnHeader:
        return QStringLiteral("Spaltenkopf");
    case BandType::Detail:
        return QStringLiteral("Detail");
    case BandType::SubDetail:
        return QStringLiteral("Unterdetail");
    case BandType::GroupHeader:
        return QStringLiteral("Gruppenkopf");
    case BandType::GroupFooter:
        return QStringLiteral("Gruppenfuß");
    case BandType::Summary:
        return QStringLiteral("Zusammenfassung");
    case BandType::PageFooter:
        return QStringLiteral("Seitenfuß");
    case BandType::Child:
        return QStringLiteral("Kindband");
    }
    return QString();
}

// The text drawn for an element at design time, when there is no data: a field shows as "[name]",
// an expression as "{text}", and "?" marks one not yet filled in.
QString designText(const ReportElement& e)
{
    switch (e.type) {
    case ElementType::Label:
        return e.text;
    case ElementType::DataField:
        return e.field.isEmpty() ? QStringLiteral("[?]") : QStringLiteral("[%1]").arg(e.field);
    case ElementType::Expression:
        return e.expression.isEmpty() ? QStringLiteral("{?}") : QStringLiteral("{%1}").arg(e.expression);
    case ElementType::SystemData: {
        // Indexed by the numeric value of systemData, so the entries must stay in the order of its
        // enumerators, and a new enumerator needs an entry here.
        static const char* const names[] = {"<Seite>",   "<Seitenzahl>",    "<Datum>",
                                            "<Uhrzeit>", "<Datum Uhrzeit>", "<Zeilennummer>"};
        return e.text + QString::fromLatin1(names[int(e.systemData)]);
    }
    default:
        return QString();
    }
}

DesignerModel::DesignerModel(ReportLayout layout, QObject* parent) : QObject(parent), m_layout(std::move(layout))
{
    // A stored layout may hold band hooks of an earlier run; the designer edits only data.
    for (ReportBand& b : m_layout.bands) {
        b.beforePrint = nullptr;
        b.afterPrint = nullptr;
    }
}

DesignerModel::~DesignerModel() = default;

// Expects a valid reference; callers check it with validRef() or take it from the sanitized
// selection. The returned reference points into the current layout, so it must not be used across
// a change().
const ReportElement& DesignerModel::element(ElementRef ref) const
{
    return m_layout.bands.at(size_t(ref.band)).elements.at(size_t(ref.element));
}

// The band is checked before its elements are looked at, so any pair of numbers may be passed.
bool DesignerModel::validRef(ElementRef ref) const
{
    return ref.band >= 0 && ref.band < bandCount() && ref.element >= 0 &&
           ref.element < int(m_layout.bands[size_t(ref.band)].elements.size());
}

// The width of one column, since bands repeat per column: 210 wide with margins of 10 on both
// sides and two columns 5 apart gives (190 - 5) / 2 = 92.5. A column count below 1 counts as one,
// and the result is at least 1 even when the margins use up the page.
double DesignerModel::bandWidth() const
{
    const PageSetup& p = m_layout.page;
    const double printable = p.orientedSize().width() - p.marginLeft - p.marginRight;
    const int columns = std::max(1, p.columns);
    return std::max(1.0, (printable - (columns - 1) * p.columnSpacing) / columns);
}

// Drops references that do not exist in the current layout and repeated ones, since
// deleteSelection() would otherwise erase twice at the same position. The order is kept because
// the first element is the anchor for align().
DesignerSelection DesignerModel::sanitized(const DesignerSelection& selection) const
{
    DesignerSelection s;
    for (const ElementRef& r : selection.elements)
        if (validRef(r) && !s.elements.contains(r))
            s.elements << r;
    s.band = selection.band >= 0 && selection.band < bandCount() ? selection.band : -1;
    // Selected elements decide the current band, whatever band was passed in; selectElements()
    // relies on this and passes -1.
    if (!s.elements.isEmpty())
        s.band = s.elements.front().band;
    return s;
}

// Compares after sanitizing, so a request that ends in the same selection sends no signal.
// Selecting is not an undo step in itself, but the next change() records the selection as its
// before state.
void DesignerModel::setSelection(const DesignerSelection& selection)
{
    const DesignerSelection s = sanitized(selection);
    if (s == m_selection)
        return;
    m_selection = s;
    Q_EMIT selectionChanged();
}

void DesignerModel::selectElements(const QList<ElementRef>& elements)
{
    setSelection(DesignerSelection{elements, -1});
}

void DesignerModel::selectBand(int band)
{
    setSelection(DesignerSelection{{}, band});
}

void DesignerModel::selectPage()
{
    setSelection(DesignerSelection{});
}

int DesignerModel::currentBand() const
{
    return m_selection.band;
}

void DesignerModel::restore(const ReportLayout& layout, const DesignerSelection& selection)
{
    m_layout = layout;
    // The layout has to be in place first, because sanitized() checks the references against
    // m_layout.
    m_selection = sanitized(selection);
    Q_EMIT layoutChanged();
    Q_EMIT selectionChanged();
}

// The edit works on a copy, so m_layout still holds the old state while it runs. The push then
// applies the copy through redo() and, if the merge key equals that of the previous command, may
// join the two into one undo step. Nothing here checks whether the edit altered anything, so
// callers that want no empty steps test for that first. `selectionAfter` may name elements that
// exist only after the edit.
void DesignerModel::change(const QString& text, const std::function<void(ReportLayout&)>& edit,
                           const DesignerSelection& selectionAfter, const QString& mergeKey)
{
    ReportLayout after = m_layout;
    edit(after);
    m_undo.push(new LayoutCommand(*this, text, m_layout, m_selection, std::move(after), selectionAfter, mergeKey));
}

int DesignerModel::addBand(BandType type)
{
    // Ends up behind the last band whose rank is not higher: with title, page header and detail, a
    // new column header (rank 2) goes to index 2, before the detail (rank 4). It stays 0 when
    // every band ranks higher or there is none.
    int at = 0;
    for (int i = 0; i < bandCount(); ++i)
        if (bandRank(m_layout.bands[size_t(i)].type) <= bandRank(type))
            at = i + 1;
    ReportBand b;
    b.name = freeBandName();
    b.type = type;
    b.height = type == BandType::Detail || type == BandType::SubDetail ? 6 : 10;
    change(
        QStringLiteral("Band hinzufügen"), [&](ReportLayout& l) { l.bands.insert(l.bands.begin() + at, b); },
        DesignerSelection{{}, at});
    return at;
}

// The elements go with their band, and undo brings both back. The selection is cleared because the
// indexes of the bands behind it move down by one.
void DesignerModel::removeBand(int band)
{
    if (band < 0 || band >= bandCount())
        return;
    change(
        QStringLiteral("Band entfernen"), [&](ReportLayout& l) { l.bands.erase(l.bands.begin() + band); },
        DesignerSelection{});
}

// Limits the height to the page height less its top and bottom margins. The comparison uses the
// rounded value, so a drag too small to reach the next tenth makes no undo step. The merge key
// joins successive changes to the same band into one step.
void DesignerModel::setBandHeight(int band, double height)
{
    if (band < 0 || band >= bandCount())
        return;
    const double max = m_layout.page.orientedSize().height() - m_layout.page.marginTop - m_layout.page.marginBottom;
    const double h = std::clamp(snapToGrid(height, 0), 0.0, std::max(0.0, max));
    if (h == m_layout.bands[size_t(band)].height)
        return;
    change(
        QStringLiteral("Bandhöhe ändern"), [&](ReportLayout& l) { l.bands[size_t(band)].height = h; },
        m_selection.elements.isEmpty() ? DesignerSelection{{}, band} : m_selection,
        QStringLiteral("height:%1").arg(band));
}

// Returns false for an empty name or one another band already has, ignoring case. The band itself
// is left out of that test, so changing only the case of its name works. An unchanged name counts
// as success without an undo step.
bool DesignerModel::renameBand(int band, const QString& name)
{
    const QString n = name.trimmed();
    if (band < 0 || band >= bandCount() || n.isEmpty())
        return false;
    for (int i = 0; i < bandCount(); ++i)
        if (i != band && m_layout.bands[size_t(i)].name.compare(n, Qt::CaseInsensitive) == 0)
            return false;
    if (m_layout.bands[size_t(band)].name == n)
        return true;
    change(
        QStringLiteral("Band umbenennen"), [&](ReportLayout& l) { l.bands[size_t(band)].name = n; }, m_selection);
    return true;
}

void DesignerModel::editBand(int band, const QString& text, const std::function<void(ReportBand&)>& edit,
                             const QString& mergeKey)
{
    if (band < 0 || band >= bandCount())
        return;
    // The band index is part of the merge key, so the same kind of edit on two bands stays two
    // steps. An empty key is passed on empty, which turns merging off.
    change(
        text, [&](ReportLayout& l) { edit(l.bands[size_t(band)]); }, m_selection,
        mergeKey.isEmpty() ? QString() : QStringLiteral("band:%1:%2").arg(band).arg(mergeKey));
}

// Only builds the element; the layout changes once insertElement() takes it. The name is free at
// this moment, so the element should be inserted before another of the same type is built.
ReportElement DesignerModel::newElement(ElementType type, const QRectF& geometry) const
{
    ReportElement e;
    e.name = freeElementName(type);
    e.type = type;
    e.geometry = roundedRect(geometry);
    e.font = m_layout.font;
    if (type == ElementType::Label)
        e.text = e.name;
    else if (type == ElementType::SystemData)
        e.text = QStringLiteral("Seite ");
    return e;
}

ElementRef DesignerModel::insertElement(int band, const ReportElement& e, const QString& text)
{
    if (band < 0 || band >= bandCount())
        return {};
    // The element is appended, so the present count is its future index. The reference becomes
    // valid when change() has run, and the new element is then selected.
    const ElementRef ref{band, int(m_layout.bands[size_t(band)].elements.size())};
    change(
        text, [&](ReportLayout& l) { l.bands[size_t(band)].elements.push_back(e); }, DesignerSelection{{ref}, band});
    return ref;
}

ElementRef DesignerModel::addElement(int band, ElementType type, const QRectF& geometry)
{
    return insertElement(band, newElement(type, geometry), QStringLiteral("%1 einfügen").arg(elementStem(type)));
}

ElementRef DesignerModel::addDataField(int band, const QString& dataset, const QString& field, const QRectF& geometry)
{
    ReportElement e = newElement(ElementType::DataField, geometry);
    e.dataset = dataset;
    e.field = field;
    return insertElement(band, e, QStringLiteral("Datenfeld einfügen"));
}

void DesignerModel::deleteSelection()
{
    if (m_selection.elements.isEmpty())
        return;
    QList<ElementRef> refs = m_selection.elements;
    // Erases from the back, because removing an element shifts those behind it. For elements 1 and
    // 3 of a band, 3 goes first; the other way round, the old 3 would already be at 2 when its
    // turn came.
    std::sort(refs.begin(), refs.end(), [](const ElementRef& a, const ElementRef& b) {
        return a.band != b.band ? a.band > b.band : a.element > b.element;
    });
    const int band = m_selection.band;
    change(
        QStringLiteral("Löschen"),
        [&](ReportLayout& l) {
            for (const ElementRef& r : refs) {
                auto& elements = l.bands[size_t(r.band)].elements;
                elements.erase(elements.begin() + r.element);
            }
        },
        DesignerSelection{{}, band});
}

// Successive moves of the same selection merge into one undo step, as their key names the selected
// elements.
void DesignerModel::moveSelection(double dx, double dy)
{
    if (m_selection.elements.isEmpty() || (dx == 0 && dy == 0))
        return;
    const QList<ElementRef> refs = m_selection.elements;
    change(
        QStringLiteral("Verschieben"),
        [&](ReportLayout& l) {
            for (const ElementRef& r : refs) {
                QRectF& g = l.bands[size_t(r.band)].elements[size_t(r.element)].geometry;
                g = roundedRect(g.translated(dx, dy));
                // Stops each element at the band's left and top edge by itself, so distances can
                // shrink: elements at 2 and 10 moved by -5 end at 0 and 5. The right and bottom
                // edges are not limited here.
                g.moveTopLeft(QPointF(std::max(0.0, g.left()), std::max(0.0, g.top())));
            }
        },
        m_selection, QStringLiteral("move:") + selectionKey(m_selection));
}

// Adds the same amounts to each element's width and height and leaves its top left corner in
// place; shrinking stops at 0. It merges like moveSelection(), under a key of its own, so a move
// and a resize remain separate steps.
void DesignerModel::resizeSelection(double dw, double dh)
{
    if (m_selection.elements.isEmpty() || (dw == 0 && dh == 0))
        return;
    const QList<ElementRef> refs = m_selection.elements;
    change(
        QStringLiteral("Größe ändern"),
        [&](ReportLayout& l) {
            for (const ElementRef& r : refs) {
                QRectF& g = l.bands[size_t(r.band)].elements[size_t(r.element)].geometry;
                g.setWidth(std::max(0.0, g.width() + dw));
                g.setHeight(std::max(0.0, g.height() + dh));
                g = roundedRect(g);
            }
        },
        m_selection, QStringLiteral("size:") + selectionKey(m_selection));
}

// Takes effect for all elements or none: differing list lengths or one invalid reference leave the
// layout untouched. Rectangles belong to elements by position in the lists. There is no merge key,
// so each call that alters something is one undo step.
void DesignerModel::setGeometries(const QList<ElementRef>& elements, const std::vector<QRectF>& geometries)
{
    if (elements.isEmpty() || size_t(elements.size()) != geometries.size())
        return;
    bool changed = false;
    for (int i = 0; i < elements.size(); ++i) {
        if (!validRef(elements[i]))
            return;
        // Compares with the rounded rectangle because that is what would be stored; otherwise a
        // difference lost in rounding would make an empty undo step.
        changed = changed || element(elements[i]).geometry != roundedRect(geometries[size_t(i)]);
    }
    if (!changed)
        return;
    change(
        QStringLiteral("Verschieben"),
        [&](ReportLayout& l) {
            for (int i = 0; i < elements.size(); ++i)
                l.bands[size_t(elements[i].band)].elements[size_t(elements[i].element)].geometry =
                    roundedRect(geometries[size_t(i)]);
        },
        m_selection);
}

// Returns the reference the element has afterwards, which callers must use instead of the old one.
// Within the same band the index stays and only the position changes. In another band the element
// goes to the end of the list, and those behind it in the old band move down by one. Removal and
// insertion share one edit, so a single undo reverts both.
ElementRef DesignerModel::moveToBand(ElementRef ref, int band, const QPointF& topLeft)
{
    if (!validRef(ref) || band < 0 || band >= bandCount())
        return ref;
    if (ref.band == band) {
        QRectF g = element(ref).geometry;
        g.moveTopLeft(topLeft);
        setGeometries({ref}, {g});
        return ref;
    }
    ReportElement e = element(ref);
    e.geometry.moveTopLeft(topLeft);
    e.geometry = roundedRect(e.geometry);
    const ElementRef moved{band, int(m_layout.bands[size_t(band)].elements.size())};
    change(
        QStringLiteral("In anderes Band verschieben"),
        [&](ReportLayout& l) {
            auto& from = l.bands[size_t(ref.band)].elements;
            from.erase(from.begin() + ref.element);
            l.bands[size_t(band)].elements.push_back(e);
        },
        DesignerSelection{{moved}, band});
    return moved;
}

// Needs two elements, the first selected one being the reference, except for centring in the band,
// which works with one.
void DesignerModel::align(AlignMode mode)
{
    const QList<ElementRef> refs = m_selection.elements;
    if (refs.isEmpty() || (refs.size() < 2 && mode != AlignMode::CentreInBand))
        return;
    std::vector<QRectF> rects;
    for (const ElementRef& r : refs)
        rects.push_back(element(r).geometry);
    setGeometries(refs, alignRects(rects, mode, bandWidth()));
}

// Names must differ, ignoring case, from those of the elements in all bands, not just in its own.
// The element itself is skipped, so a change of case alone is accepted, and an unchanged name
// returns true without an undo step.
bool DesignerModel::renameElement(ElementRef ref, const QString& name)
{
    const QString n = name.trimmed();
    if (!validRef(ref) || n.isEmpty())
        return false;
    for (int b = 0; b < bandCount(); ++b)
        for (int i = 0; i < int(m_layout.bands[size_t(b)].elements.size()); ++i)
            if (ElementRef{b, i} != ref &&
                m_layout.bands[size_t(b)].elements[size_t(i)].name.compare(n, Qt::CaseInsensitive) == 0)
                return false;
    if (element(ref).name == n)
        return true;
    editElement(ref, QStringLiteral("Umbenennen"), [&](ReportElement& e) { e.name = n; });
    return true;
}

void DesignerModel::editElement(ElementRef ref, const QString& text, const std::function<void(ReportElement&)>& edit,
                                const QString& mergeKey)
{
    if (!validRef(ref))
        return;
    // Band and element index are part of the merge key, so only successive edits of the same kind
    // to the same element join into one step.
    change(
        text, [&](ReportLayout& l) { edit(l.bands[size_t(ref.band)].elements[size_t(ref.element)]); }, m_selection,
        mergeKey.isEmpty() ? QString() : QStringLiteral("el:%1.%2:%3").arg(ref.band).arg(ref.element).arg(mergeKey));
}

// Applies the edit to every selected element within one change(), so a single undo takes it back
// for all of them.
void DesignerModel::editSelection(const QString& text, const std::function<void(ReportElement&)>& edit)
{
    const QList<ElementRef> refs = m_selection.elements;
    if (refs.isEmpty())
        return;
    change(
        text,
        [&](ReportLayout& l) {
            for (const ElementRef& r : refs)
                edit(l.bands[size_t(r.band)].elements[size_t(r.element)]);
        },
        m_selection);
}

// For edits to the layout as a whole. The selection is passed on unchanged; should the edit remove
// selected elements, restore() drops their references. The "layout:" prefix keeps these merge keys
// apart from those of bands and elements.
void DesignerModel::editLayout(const QString& text, const std::function<void(ReportLayout&)>& edit,
                               const QString& mergeKey)
{
    change(text, edit, m_selection, mergeKey.isEmpty() ? QString() : QStringLiteral("layout:") + mergeKey);
}

// Takes the lowest free number, so gaps are reused: with Text1 and Text3 present the next is
// Text2. Band names are checked as well, as freeBandName() does with element names, so a generated
// name is unique across both.
QString DesignerModel::freeElementName(ElementType type) const
{
    const QString stem = elementStem(type);
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!m_layout.hasElement(name) && !m_layout.hasBand(name))
            return name;
    }
}

QString DesignerModel::freeBandName() const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("BAND%1").arg(n);
        if (!m_layout.hasBand(name) && !m_layout.hasElement(name))
            return name;
    }
}

} // namespace kovaro::reports
