/*
 * Converts a report layout between JSON text and a tree of page set-up, bands and elements, and
 * finds and adapts parts of that tree by name. Reading goes from the root object through the page
 * and bands to the elements; writing takes the same path with the same enum name tables. The
 * layout font must be settled before the bands are read, because elements inherit from it and
 * store only their differences. An unknown enum name in a band or element is thrown and becomes an
 * error text at the top, so a caller gets a whole layout or nullopt.
 */
#include "reports/report_layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

#include <stdexcept>

namespace kovaro::reports {

namespace {

// Pairs an enum value with its JSON spelling. The tables below serve nameOf when writing and
// valueOf when reading, so one entry covers both directions. Changing a spelling makes stored
// layouts that use the old one fail to load.
template <typename E>
struct Names
{
    E value;
    const char* name;
};

constexpr Names<BandType> kBandTypes[] = {
    {BandType::Title, "title"},         {BandType::PageHeader, "pageHeader"},
    {BandType::ColumnHeader, "columnHeader"}, {BandType::Detail, "detail"},
    {BandType::SubDetail, "subDetail"}, {BandType::GroupHeader, "groupHeader"},
    {BandType::GroupFooter, "groupFooter"}, {BandType::Summary, "summary"},
    {BandType::PageFooter, "pageFooter"}, {BandType::Child, "child"}};
constexpr Names<ElementType> kElementTypes[] = {
    {ElementType::Label, "label"},         {ElementType::DataField, "field"},
    {ElementType::Expression, "expression"}, {ElementType::SystemData, "system"},
    {ElementType::Line, "line"},           {ElementType::Rectangle, "rectangle"},
    {ElementType::Picture, "picture"}};
constexpr Names<SystemData> kSystemData[] = {
    {SystemData::PageNumber, "pageNumber"}, {SystemData::PageCount, "pageCount"},
    {SystemData::PrintDate, "date"},        {SystemData::PrintTime, "time"},
    {SystemData::PrintDateTime, "dateTime"}, {SystemData::DetailNumber, "detailNumber"}};
constexpr Names<LineDirection> kDirections[] = {
    {LineDirection::Horizontal, "horizontal"}, {LineDirection::Vertical, "vertical"},
    {LineDirection::DiagonalDown, "diagonalDown"}, {LineDirection::DiagonalUp, "diagonalUp"}};
constexpr Names<ImageMode> kImageModes[] = {{ImageMode::Fit, "fit"}, {ImageMode::Stretch, "stretch"}};

// Takes the table by reference so that its length N is deduced. A value without an entry gives a
// null string, which valueOf would refuse on the next load, so a new enum value needs its table
// entry too.
template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E value)
{
    for (const auto& n : table)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    return QString();
}

// Only a missing key takes the fallback. A key that is present must match an entry, ignoring case:
// "Detail" finds "detail", while "details" throws. A JSON null or number reads as an empty string
// here and throws as well.
template <typename E, size_t N>
E valueOf(const Names<E> (&table)[N], const QJsonValue& json, E fallback, const char* what)
{
    if (json.isUndefined())
        return fallback;
    const QString s = json.toString();
    for (const auto& n : table)
        if (s.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    throw std::runtime_error(QStringLiteral("Unbekannter Wert \"%1\" für %2").arg(s, QLatin1String(what)).toStdString());
}

/// The keys of a font that differ from the base font (all of them against an empty base).
QJsonObject fontToJson(const ReportFont& f, const ReportFont& base = ReportFont{})
{
    QJsonObject o;
    // An empty family or a size of 0 or less counts as not set and is not written, so the reader
    // inherits it. Against a layout font of size 10, an otherwise equal element font of size 9 in
    // bold gives just size 9 and bold true.
    if (!f.family.isEmpty() && f.family != base.family)
        o[u"family"] = f.family;
    if (f.size > 0 && f.size != base.size)
        o[u"size"] = f.size;
    // The flags are compared with the base instead of being tested for true: a plain element under
    // a bold layout font has to store bold false, or it would come back bold.
    if (f.bold != base.bold)
        o[u"bold"] = f.bold;
    if (f.italic != base.italic)
        o[u"italic"] = f.italic;
    if (f.underline != base.underline)
        o[u"underline"] = f.underline;
    if (f.strikeOut != base.strikeOut)
        o[u"strikeOut"] = f.strikeOut;
    return o;
}

// Counterpart of fontToJson: a key that is missing or has the wrong JSON type keeps the value of
// the base font, so an empty object gives an exact copy of the base.
ReportFont fontFromJson(const QJsonObject& o, const ReportFont& base)
{
    ReportFont f = base;
    f.family = o.value(u"family").toString(base.family);
    f.size = o.value(u"size").toDouble(base.size);
    f.bold = o.value(u"bold").toBool(base.bold);
    f.italic = o.value(u"italic").toBool(base.italic);
    f.underline = o.value(u"underline").toBool(base.underline);
    f.strikeOut = o.value(u"strikeOut").toBool(base.strikeOut);
    return f;
}

// Tests single bits, so vertical alignment flags do not disturb the result. Right is tested before
// center, and whatever has neither bit, justified text included, is stored as left.
QString alignmentName(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// Missing or unknown text means left; unlike the enum names read by valueOf, it does not make the
// layout fail.
Qt::Alignment alignmentOf(const QString& s)
{
    if (s.compare(u"right", Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    if (s.compare(u"center", Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Leaving out an empty text loses nothing, since the readers turn a missing key into an empty
// string.
void putJsonText(QJsonObject& o, const char16_t* key, const QString& value)
{
    if (!value.isEmpty())
        o[QStringView(key)] = value;
}

// Name, type and geometry are written for each element; most other keys only when they differ from
// what elementFromJson assumes for a missing key. A default changed there must therefore be
// changed here too, or stored elements change their meaning.
QJsonObject elementToJson(const ReportElement& e, const ReportFont& layoutFont)
{
    QJsonObject o;
    o[u"name"] = e.name;
    o[u"type"] = nameOf(kElementTypes, e.type);
    o[u"left"] = e.geometry.left();
    o[u"top"] = e.geometry.top();
    o[u"width"] = e.geometry.width();
    o[u"height"] = e.geometry.height();
    if (!e.enabled)
        o[u"enabled"] = false;
    // Font and text flow are stored for text elements only. Another element gets the plain layout
    // font when it is loaded again, whatever its font was before.
    if (e.isText()) {
        if (const QJsonObject font = fontToJson(e.font, layoutFont); !font.isEmpty())
            o[u"font"] = font;
        if (e.alignment != Qt::AlignLeft)
            o[u"alignment"] = alignmentName(e.alignment);
        if (e.autoSize)
            o[u"autoSize"] = true;
        if (e.wordWrap)
            o[u"wordWrap"] = true;
        if (e.stretch)
            o[u"stretch"] = true;
    }
    if (e.color != QColor(Qt::black))
        o[u"color"] = e.color.name();
    putJsonText(o, u"text", e.text);
    putJsonText(o, u"dataset", e.dataset);
    putJsonText(o, u"field", e.field);
    putJsonText(o, u"expression", e.expression);
    putJsonText(o, u"mask", e.mask);
    if (e.type == ElementType::SystemData)
        o[u"data"] = nameOf(kSystemData, e.systemData);
    putJsonText(o, u"aggregateBand", e.aggregateBand);
    if (e.resetAfterPrint)
        o[u"resetAfterPrint"] = true;
    if (e.type == ElementType::Line)
        o[u"direction"] = nameOf(kDirections, e.direction);
    if (e.type == ElementType::Line || e.type == ElementType::Rectangle)
        o[u"penWidth"] = e.penWidth;
    // An invalid colour stands for no fill, so the key appears only when a fill was set.
    if (e.fill.isValid())
        o[u"fill"] = e.fill.name();
    if (e.type == ElementType::Picture) {
        // JSON has no binary type, so the image bytes travel as Base64 text, which is pure ASCII
        // and survives the Latin-1 conversions in both directions.
        if (!e.image.isEmpty())
            o[u"image"] = QString::fromLatin1(e.image.toBase64());
        o[u"imageMode"] = nameOf(kImageModes, e.imageMode);
    }
    return o;
}

// The enum keys are checked whatever the element type is: even a label with an unknown "direction"
// makes the whole layout fail, while a missing key takes its fallback.
ReportElement elementFromJson(const QJsonObject& o, const ReportFont& layoutFont)
{
    ReportElement e;
    e.name = o.value(u"name").toString();
    e.type = valueOf(kElementTypes, o.value(u"type"), ElementType::Label, "type");
    e.geometry = QRectF(o.value(u"left").toDouble(), o.value(u"top").toDouble(), o.value(u"width").toDouble(),
                        o.value(u"height").toDouble());
    e.font = fontFromJson(o.value(u"font").toObject(), layoutFont);
    // Without the test for the key, a missing colour would overwrite the element's initial colour
    // with an invalid one, because QColor made from an empty string is invalid. The same holds for
    // the fill below.
    if (o.contains(u"color"))
        e.color = QColor(o.value(u"color").toString());
    e.alignment = alignmentOf(o.value(u"alignment").toString());
    e.autoSize = o.value(u"autoSize").toBool();
    e.wordWrap = o.value(u"wordWrap").toBool();
    e.stretch = o.value(u"stretch").toBool();
    // Defaults to true because elementToJson writes this key only for a disabled element.
    e.enabled = o.value(u"enabled").toBool(true);
    e.text = o.value(u"text").toString();
    e.dataset = o.value(u"dataset").toString();
    e.field = o.value(u"field").toString();
    e.expression = o.value(u"expression").toString();
    e.mask = o.value(u"mask").toString();
    e.systemData = valueOf(kSystemData, o.value(u"data"), SystemData::PageNumber, "data");
    e.aggregateBand = o.value(u"aggregateBand").toString();
    e.resetAfterPrint = o.value(u"resetAfterPrint").toBool();
    e.direction = valueOf(kDirections, o.value(u"direction"), LineDirection::Horizontal, "direction");
    e.penWidth = o.value(u"penWidth").toDouble(0.2);
    if (o.contains(u"fill"))
        e.fill = QColor(o.value(u"fill").toString());
    e.image = QByteArray::fromBase64(o.value(u"image").toString().toLatin1());
    e.imageMode = valueOf(kImageModes, o.value(u"imageMode"), ImageMode::Fit, "imageMode");
    return e;
}

// The beforePrint and afterPrint hooks are code and are not stored, so a caller has to set them
// again after each load.
QJsonObject bandToJson(const ReportBand& b, const ReportFont& layoutFont)
{
    QJsonObject o;
    o[u"name"] = b.name;
    o[u"type"] = nameOf(kBandTypes, b.type);
    o[u"height"] = b.height;
    if (b.mayStretch)
        o[u"mayStretch"] = true;
    if (!b.enabled)
        o[u"enabled"] = false;
    if (b.forceNewPage)
        o[u"forceNewPage"] = true;
    if (b.startsLetter)
        o[u"startsLetter"] = true;
    if (b.printIfEmpty)
        o[u"printIfEmpty"] = true;
    putJsonText(o, u"dataset", b.dataset);
    putJsonText(o, u"master", b.master);
    putJsonText(o, u"expression", b.expression);
    putJsonText(o, u"footer", b.footer);
    putJsonText(o, u"parent", b.parent);
    QJsonArray elements;
    for (const ReportElement& e : b.elements)
        elements.append(elementToJson(e, layoutFont));
    o[u"elements"] = elements;
    return o;
}

// A band without a type is a detail band, and one without a height is 10 mm high. Exceptions from
// valueOf, for the band or one of its elements, pass through to ReportLayout::fromJson.
ReportBand bandFromJson(const QJsonObject& o, const ReportFont& layoutFont)
{
    ReportBand b;
    b.name = o.value(u"name").toString();
    b.type = valueOf(kBandTypes, o.value(u"type"), BandType::Detail, "type");
    b.height = o.value(u"height").toDouble(10);
    b.mayStretch = o.value(u"mayStretch").toBool();
    b.enabled = o.value(u"enabled").toBool(true);
    b.forceNewPage = o.value(u"forceNewPage").toBool();
    b.startsLetter = o.value(u"startsLetter").toBool();
    b.printIfEmpty = o.value(u"printIfEmpty").toBool();
    b.dataset = o.value(u"dataset").toString();
    b.master = o.value(u"master").toString();
    b.expression = o.value(u"expression").toString();
    b.footer = o.value(u"footer").toString();
    b.parent = o.value(u"parent").toString();
    for (const QJsonValue& e : o.value(u"elements").toArray())
        b.elements.push_back(elementFromJson(e.toObject(), layoutFont));
    return b;
}

struct Paper
{
    const char* name;
    QPageSize::PageSizeId id;
};
// "Custom" has no entry on purpose of the lookup in fromJson: a name not found here takes its
// measures from the stored width and height.
constexpr Paper kPapers[] = {{"A3", QPageSize::A3},
                             {"A4", QPageSize::A4},
                             {"A5", QPageSize::A5},
                             {"Letter", QPageSize::Letter},
                             {"Legal", QPageSize::Legal}};

} // namespace

// The stored measures stay portrait and are swapped only in the result: A4 with 210 x 297 gives
// 297 x 210 in landscape.
QSizeF PageSetup::orientedSize() const
{
    return orientation == QPageLayout::Landscape ? QSizeF(height, width) : QSizeF(width, height);
}

std::optional<ReportLayout> ReportLayout::fromJson(const QByteArray& text, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("Der Bericht kann nicht gelesen werden: %1").arg(parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    // A missing "format" key reads as an empty string and is refused here too, so other JSON
    // objects are not taken for an empty layout.
    if (root.value(u"format").toString() != u"kovaro-report") {
        if (error)
            *error = QStringLiteral("Der Text ist kein Berichtslayout.");
        return std::nullopt;
    }
    // The layout is local to this block, so a runtime_error from valueOf discards the half-filled
    // object and the caller sees only nullopt and the message.
    try {
        ReportLayout layout;
        layout.title = root.value(u"title").toString();
        layout.printIfEmpty = root.value(u"printIfEmpty").toBool(true);
        layout.font = fontFromJson(root.value(u"font").toObject(), layout.font);
        // fontFromJson accepts an empty family or a size of 0 when the key is present, so both are
        // replaced here. This must happen before the bands are read, since their elements copy
        // this font.
        if (layout.font.family.isEmpty())
            layout.font.family = QString::fromLatin1(kDefaultFontFamily);
        if (layout.font.size <= 0)
            layout.font.size = 10;

        const QJsonObject page = root.value(u"page").toObject();
        PageSetup& p = layout.page;
        p.paper = page.value(u"paper").toString(QStringLiteral("A4"));
        bool known = false;
        // A match takes the table's spelling and Qt's measures and ignores stored ones: "a4"
        // becomes "A4" with 210 x 297. An unlisted name such as "B5" becomes "Custom" below, with
        // the stored width and height or, when these are missing, 210 x 297.
        for (const Paper& paper : kPapers) {
            if (p.paper.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) {
                const QSizeF size = QPageSize(paper.id).size(QPageSize::Millimeter);
                p.paper = QString::fromLatin1(paper.name);
                p.width = size.width();
                p.height = size.height();
                known = true;
            }
        }
        if (!known) {
            p.paper = QStringLiteral("Custom");
            p.width = page.value(u"width").toDouble(210);
            p.height = page.value(u"height").toDouble(297);
        }
        p.orientation = page.value(u"orientation").toString().compare(u"landscape", Qt::CaseInsensitive) == 0
                            ? QPageLayout::Landscape
                            : QPageLayout::Portrait;
        const QJsonObject margins = page.value(u"margins").toObject();
        p.marginLeft = margins.value(u"left").toDouble(10);
        p.marginTop = margins.value(u"top").toDouble(10);
        p.marginRight = margins.value(u"right").toDouble(10);
        p.marginBottom = margins.value(u"bottom").toDouble(10);
        // Keeps at least one column: 0 and negative counts become 1, and so does a value that is
        // no whole number, because toInt then returns its default.
        p.columns = std::max(1, page.value(u"columns").toInt(1));
        p.columnSpacing = page.value(u"columnSpacing").toDouble(0);

        for (const QJsonValue& b : root.value(u"bands").toArray())
            layout.bands.push_back(bandFromJson(b.toObject(), layout.font));
        return layout;
    } catch (const std::runtime_error& e) {
        if (error)
            *error = QStringLiteral("Der Bericht kann nicht gelesen werden: %1").arg(QString::fromStdString(e.what()));
        return std::nullopt;
    }
}

// Bands and elements keep their vector order in the JSON arrays. The output is UTF-8 with
// non-ASCII characters unescaped, which text replacements over stored layouts depend on.
QByteArray ReportLayout::toJson() const
{
    QJsonObject root;
    root[u"format"] = QStringLiteral("kovaro-report");
    root[u"version"] = 1;
    putJsonText(root, u"title", title);
    root[u"printIfEmpty"] = printIfEmpty;
    root[u"font"] = fontToJson(font);
    QJsonObject p;
    p[u"paper"] = page.paper;
    // Written for named papers as well, although fromJson uses these two values only for custom
    // paper.
    p[u"width"] = page.width;
    p[u"height"] = page.height;
    p[u"orientation"] = page.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                   : QStringLiteral("portrait");
    p[u"margins"] = QJsonObject{{QStringLiteral("left"), page.marginLeft},
                                {QStringLiteral("top"), page.marginTop},
                                {QStringLiteral("right"), page.marginRight},
                                {QStringLiteral("bottom"), page.marginBottom}};
    p[u"columns"] = page.columns;
    p[u"columnSpacing"] = page.columnSpacing;
    root[u"page"] = p;
    QJsonArray bandArray;
    for (const ReportBand& b : bands)
        bandArray.append(bandToJson(b, font));
    root[u"bands"] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Returns the first match in vector order. The pointer leads into the bands vector, so adding or
// removing bands can invalidate it.
ReportBand* ReportLayout::band(const QString& name)
{
    for (ReportBand& b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const ReportBand* ReportLayout::band(const QString& name) const
{
    // Casting const away is sound because the non-const overload only searches; the result is
    // const again for the caller.
    return const_cast<ReportLayout*>(this)->band(name);
}

// Asks the bands in order, so when two bands hold an element of the same name, the one in the
// earlier band is returned.
ReportElement* ReportLayout::element(const QString& name)
{
    for (ReportBand& b : bands)
        if (ReportElement* e = b.element(name))
            return e;
    return nullptr;
}

const ReportElement* ReportLayout::element(const QString& name) const
{
    return const_cast<ReportLayout*>(this)->element(name);
}

ReportBand* ReportLayout::firstBand(BandType type)
{
    for (ReportBand& b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

bool ReportLayout::setCaption(const QString& name, const QString& text)
{
    ReportElement* e = element(name);
    if (e)
        e->text = text;
    // The pointer converts to bool: true when the element was found. The other setters that return
    // a pointer work the same way.
    return e;
}

bool ReportLayout::setExpression(const QString& name, const QString& expression)
{
    ReportElement* e = element(name);
    if (e)
        e->expression = expression;
    return e;
}

bool ReportLayout::setDataField(const QString& name, const QString& field, const QString& dataset)
{
    ReportElement* e = element(name);
    if (e) {
        e->field = field;
        if (!dataset.isEmpty())
            e->dataset = dataset;
    }
    return e;
}

bool ReportLayout::setMask(const QString& name, const QString& mask)
{
    ReportElement* e = element(name);
    if (e)
        e->mask = mask;
    return e;
}

bool ReportLayout::setEnabled(const QString& name, bool enabled)
{
    // Elements are tried first, so a band that shares its name with an element cannot be switched
    // through this method; only the element changes.
    if (ReportElement* e = element(name)) {
        e->enabled = enabled;
        return true;
    }
    if (ReportBand* b = band(name)) {
        b->enabled = enabled;
        return true;
    }
    return false;
}

// A band holds one hook of each kind, so a second call replaces the first. When the band is
// missing, the hook is dropped.
bool ReportLayout::setBeforePrint(const QString& name, BeforePrintHook hook)
{
    ReportBand* b = band(name);
    if (b)
        b->beforePrint = std::move(hook);
    return b;
}

bool ReportLayout::setAfterPrint(const QString& name, AfterPrintHook hook)
{
    ReportBand* b = band(name);
    if (b)
        b->afterPrint = std::move(hook);
    return b;
}

} // namespace kovaro::reports
