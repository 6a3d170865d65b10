#include "documents/txm_format.h"

#include <QBrush>
#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <QPen>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <new>
#include <optional>
#include <vector>

namespace kovaro {

namespace {

const QByteArray kTxmMagic("KVTXM\x1a", 6);
constexpr quint16 kTxmVersion = 1;
constexpr auto kStreamVersion = QDataStream::Qt_6_4;
constexpr int kMaxTableSize = 10000;

const char* const kDamaged = "Das Dokument ist beschädigt und kann nicht geladen werden.";

/// Frames and tables nest no deeper than this in a readable document.
constexpr int kTxmMaxDepth = 32;
/// Tables inside tables nest no deeper than this: Qt lays out a table inside a table more than
/// once, so every further level doubles the time, and 32 levels would take hours.
constexpr int kTxmMaxTableDepth = 8;
/// The largest length a format may give (margins, paddings, spacings, borders, widths, heights,
/// indents; in pixels): far beyond any page, and far below the range in which Qt's layout arithmetic
/// overflows and no longer ends.
constexpr double kTxmMaxLength = kTxmMaxFormatValue;
/// The deepest indent level (paragraphs and lists).
constexpr int kTxmMaxIndentLevel = 100;
/// The largest font a readable document asks for (points, pixels).
constexpr double kTxmMaxFontPoints = 1638;
constexpr int kTxmMaxFontPixels = 2184;

// --- Checked reading of Qt's stream forms ------------------------------------------------------------
// Formats and the default font are written in Qt's own stream form. Qt reads those forms trusting
// their counts and value types (a list reserves what its count says, a value may be of any type), so
// the reader looks at every count and type first and hands Qt only what it can read safely.

[[nodiscard]] bool txmStreamOk(const QDataStream& s)
{
    return s.status() == QDataStream::Ok;
}

[[nodiscard]] qint64 txmBytesLeft(const QDataStream& s)
{
    return s.device()->size() - s.device()->pos();
}

/// A container's element count that the rest of the bytes can hold at `minSize` bytes an element.
[[nodiscard]] std::optional<quint32> txmReadCount(QDataStream& s, qint64 minSize)
{
    quint32 n = 0;
    s >> n;
    if (!txmStreamOk(s) || n == 0xffffffffu || qint64(n) * minSize > txmBytesLeft(s))
        return std::nullopt;
    return n;
}

[[nodiscard]] bool txmValidColourSpec(qint8 spec)
{
    return spec >= QColor::Invalid && spec <= QColor::ExtendedRgb;
}

/// Checks a brush ahead of reading it (plain colours and patterns only: no texture, no gradient) and
/// steps over it; false when it is of another kind or cut short.
[[nodiscard]] bool txmSkipBrush(QDataStream& s)
{
    quint8 style = 0;
    qint8 spec = 0;
    s >> style >> spec;
    if (!txmStreamOk(s) || style > Qt::DiagCrossPattern || !txmValidColourSpec(spec))
        return false;
    // The rest of the colour (alpha, three components, padding) and the transformation (9 doubles).
    constexpr int kRest = 5 * 2 + 9 * 8;
    return s.skipRawData(kRest) == kRest;
}

/// Checks a pen ahead of reading it: its brush and the length of its dash pattern.
[[nodiscard]] bool txmPenReadable(QDataStream& s)
{
    quint16 style = 0;
    bool cosmetic = false;
    double width = 0, miterLimit = 0;
    s >> style >> cosmetic >> width;
    if (!txmStreamOk(s) || !txmSkipBrush(s))
        return false;
    s >> miterLimit;
    return txmStreamOk(s) && txmReadCount(s, 8).has_value();
}

/// Checks a font ahead of reading it: the count of its family names.
[[nodiscard]] bool txmFontReadable(QDataStream& s)
{
    QString family, styleName;
    double pointSize = 0;
    qint32 pixelSize = 0, letterSpacing = 0, wordSpacing = 0;
    quint8 styleHint = 0, bits = 0, extendedBits = 0, hinting = 0, capital = 0;
    quint16 strategy = 0, weight = 0, stretch = 0;
    s >> family >> styleName >> pointSize >> pixelSize >> styleHint >> strategy >> weight >> bits >> stretch >>
        extendedBits >> letterSpacing >> wordSpacing >> hinting >> capital;
    return txmStreamOk(s) && txmReadCount(s, 4).has_value();
}

/// Runs `check` on the bytes ahead and goes back to where it started.
template <typename Check>
[[nodiscard]] bool txmLookAhead(QDataStream& s, Check check)
{
    const qint64 at = s.device()->pos();
    const bool ok = check(s);
    s.resetStatus();
    return s.device()->seek(at) && ok;
}

/// A font size a document may ask for: unset (-1 or 0) or within the largest one.
[[nodiscard]] bool txmPlausibleFont(const QFont& f)
{
    const double points = f.pointSizeF();
    const int pixels = f.pixelSize();
    return (points <= 0 || points <= kTxmMaxFontPoints) && pixels <= kTxmMaxFontPixels && std::isfinite(points);
}

/// A number a format may hold as a length: finite and within the largest length. Whole numbers are
/// left alone (flags, enumerations, weights and field numbers are whole numbers too); the indent
/// levels among them are checked where the format is read.
[[nodiscard]] bool txmPlausibleLength(const QVariant& v)
{
    double x = 0;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        x = v.toDouble();
        break;
    case QMetaType::QTextLength:
        x = v.value<QTextLength>().rawValue();
        break;
    default:
        return true;
    }
    return std::isfinite(x) && std::abs(x) <= kTxmMaxLength;
}

/// One property value of a format, of the types formats hold; nullopt for any other type or a
/// value that is cut short. Lists (column widths) hold plain values only.
[[nodiscard]] std::optional<QVariant> txmReadValue(QDataStream& s, bool inList)
{
    quint32 typeId = 0;
    qint8 isNull = 0;
    s >> typeId >> isNull;
    if (!txmStreamOk(s))
        return std::nullopt;
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QUrl:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QTextLength:
        break;
    case QMetaType::QColor: {
        qint8 spec = 0;
        if (!txmLookAhead(s, [&spec](QDataStream& in) { in >> spec; return txmStreamOk(in); }) ||
            !txmValidColourSpec(spec))
            return std::nullopt;
        break;
    }
    case QMetaType::QBrush:
        if (!txmLookAhead(s, txmSkipBrush))
            return std::nullopt;
        break;
    case QMetaType::QPen:
        if (!txmLookAhead(s, txmPenReadable))
            return std::nullopt;
        break;
    case QMetaType::QStringList: {
        const std::optional<quint32> n = txmReadCount(s, 4);
        if (!n)
            return std::nullopt;
        QStringList list;
        for (quint32 i = 0; i < *n; ++i) {
            QString text;
            s >> text;
            if (!txmStreamOk(s))
                return std::nullopt;
            list << text;
        }
        return list;
    }
    case QMetaType::QVariantList: {
        const std::optional<quint32> n = inList ? std::nullopt : txmReadCount(s, 5);
        if (!n)
            return std::nullopt;
        QVariantList list;
        for (quint32 i = 0; i < *n; ++i) {
            std::optional<QVariant> v = txmReadValue(s, true);
            if (!v)
                return std::nullopt;
            list << *v;
        }
        return list;
    }
    default:
        return std::nullopt;
    }
    const QMetaType type{int(typeId)};
    QVariant v(type);
    if (!type.load(s, v.data()) || !txmStreamOk(s) || !txmPlausibleLength(v))
        return std::nullopt;
    return v;
}

/// What a format read from a file must be, by where it stands.
enum class TxmFormatKind { Block, Char, List, Table, Frame };

/// A format in Qt's stream form (type, then the properties), of the kind its place asks for, with
/// sizes a document may have and without the object index and cell spans that mean something only
/// inside one QTextDocument; nullopt otherwise.
[[nodiscard]] std::optional<QTextFormat> txmReadFormat(QDataStream& s, TxmFormatKind kind)
{
    qint32 type = 0;
    s >> type;
    const std::optional<quint32> n = txmStreamOk(s) ? txmReadCount(s, 9) : std::nullopt;
    if (!n)
        return std::nullopt;
    QTextFormat f(type);
    for (quint32 i = 0; i < *n; ++i) {
        qint32 key = 0;
        s >> key;
        std::optional<QVariant> v = txmStreamOk(s) ? txmReadValue(s, false) : std::nullopt;
        if (!v)
            return std::nullopt;
        f.setProperty(key, *v);
    }
    // The writer leaves these out (portable): in a file they could tie a run or paragraph to a
    // list, table or frame of the reading document.
    if (f.hasProperty(QTextFormat::ObjectIndex) || f.hasProperty(QTextFormat::TableCellRowSpan) ||
        f.hasProperty(QTextFormat::TableCellColumnSpan))
        return std::nullopt;
    // Indents are levels, each a tab stop wide.
    for (const int level : {QTextFormat::BlockIndent, QTextFormat::ListIndent})
        if (f.hasProperty(level) && std::abs(qint64(f.intProperty(level))) > kTxmMaxIndentLevel)
            return std::nullopt;
    bool fits = false;
    switch (kind) {
    case TxmFormatKind::Block:
        fits = f.isBlockFormat();
        break;
    case TxmFormatKind::Char:
        fits = f.isCharFormat() && txmPlausibleFont(f.toCharFormat().font());
        break;
    case TxmFormatKind::List:
        fits = f.isListFormat();
        break;
    case TxmFormatKind::Table:
        fits = f.isTableFormat();
        break;
    case TxmFormatKind::Frame:
        fits = f.isFrameFormat() && !f.isTableFormat();
        break;
    }
    if (!fits)
        return std::nullopt;
    return f;
}

/// A format without the object index, which only means something inside its own QTextDocument.
QTextFormat portable(QTextFormat f)
{
    f.clearProperty(QTextFormat::ObjectIndex);
    f.clearProperty(QTextFormat::TableCellRowSpan);
    f.clearProperty(QTextFormat::TableCellColumnSpan);
    return f;
}

class Writer
{
public:
    explicit Writer(QDataStream& s) : m_s(s) {}

    void document(const QTextDocument& d)
    {
        m_s << d.defaultFont();
        items(d.rootFrame()->begin(), d.rootFrame()->end());
        m_s << qint32(m_images.size());
        for (const QString& name : m_images) {
            const QVariant v = d.resource(QTextDocument::ImageResource, QUrl(name));
            QByteArray bytes;
            if (v.userType() == QMetaType::QByteArray) {
                bytes = v.toByteArray();
            } else if (v.userType() == QMetaType::QImage) {
                QBuffer buf(&bytes);
                buf.open(QIODevice::WriteOnly);
                v.value<QImage>().save(&buf, "PNG");
            }
            m_s << name << bytes;
        }
    }

private:
    void items(QTextFrame::iterator it, const QTextFrame::iterator& end)
    {
        for (; it != end; ++it) {
            if (QTextFrame* f = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(f))
                    table(*t);
                else {
                    m_s << quint8('F') << portable(f->frameFormat());
                    items(f->begin(), f->end());
                }
            } else {
                block(it.currentBlock());
            }
        }
        m_s << quint8('E');
    }

    void block(const QTextBlock& b)
    {
        m_s << quint8('B') << portable(b.blockFormat()) << portable(b.charFormat());
        qint32 list = -1;
        if (QTextList* l = b.textList()) {
            list = qint32(m_lists.indexOf(l));
            if (list < 0) {
                list = qint32(m_lists.size());
                m_lists.append(l);
                m_s << list << portable(l->format());
            } else {
                m_s << list;
            }
        } else {
            m_s << list;
        }
        std::vector<QTextFragment> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.push_back(it.fragment());
        m_s << qint32(runs.size());
        for (const QTextFragment& r : runs) {
            const QTextCharFormat f = r.charFormat();
            if (f.isImageFormat()) {
                const QString name = f.toImageFormat().name();
                if (!m_images.contains(name))
                    m_images.append(name);
            }
            m_s << r.text() << portable(f);
        }
    }

    void table(QTextTable& t)
    {
        m_s << quint8('T') << portable(t.format()) << qint32(t.rows()) << qint32(t.columns());
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < t.columns(); ++c) {
                const QTextTableCell cell = t.cellAt(r, c);
                const bool starts = cell.row() == r && cell.column() == c;
                m_s << starts;
                if (!starts)
                    continue;
                m_s << qint32(cell.rowSpan()) << qint32(cell.columnSpan()) << portable(cell.format());
                items(cell.begin(), cell.end());
            }
    }

    QDataStream& m_s;
    QList<QTextList*> m_lists;
    QStringList m_images;
};

class Reader
{
public:
    explicit Reader(QDataStream& s) : m_s(s) {}

    void document(QTextDocument& d)
    {
        if (!txmLookAhead(m_s, txmFontReadable))
            throw TxDamagedError(kDamaged);
        QFont font;
        m_s >> font;
        check();
        // A font without a family name could not even be written again.
        if (!txmPlausibleFont(font) || font.families().isEmpty())
            throw TxDamagedError(kDamaged);
        d.setDefaultFont(font);
        QTextCursor c(&d);
        items(c);
        qint32 count = 0;
        m_s >> count;
        check();
        if (count < 0)
            throw TxDamagedError(kDamaged);
        for (qint32 i = 0; i < count; ++i) {
            QString name;
            QByteArray bytes;
            m_s >> name >> bytes;
            check();
            d.addResource(QTextDocument::ImageResource, QUrl(name), bytes);
        }
    }

private:
    void check()
    {
        if (m_s.status() != QDataStream::Ok)
            throw TxDamagedError(kDamaged);
    }

    /// A format of the kind its place asks for, else the document is damaged.
    QTextFormat format(TxmFormatKind kind)
    {
        std::optional<QTextFormat> f = txmReadFormat(m_s, kind);
        if (!f)
            throw TxDamagedError(kDamaged);
        return *f;
    }

    /// Reads items into the frame the cursor stands in, from its first (still empty) paragraph on.
    void items(QTextCursor& c)
    {
        if (++m_depth > kTxmMaxDepth)
            throw TxDamagedError(kDamaged);
        itemsOfFrame(c);
        --m_depth;
    }

    void itemsOfFrame(QTextCursor& c)
    {
        bool first = true;
        for (;;) {
            quint8 tag = 0;
            m_s >> tag;
            check();
            switch (tag) {
            case 'E':
                return;
            case 'B':
                block(c, first);
                first = false;
                break;
            case 'T':
                table(c);
                first = true; // a paragraph always follows a table and is there already
                break;
            case 'F': {
                const QTextFrameFormat ff = format(TxmFormatKind::Frame).toFrameFormat();
                QTextFrame* frame = c.insertFrame(ff);
                QTextCursor inner = frame->firstCursorPosition();
                items(inner);
                c.setPosition(frame->lastPosition() + 1);
                first = true;
                break;
            }
            default:
                throw TxDamagedError(kDamaged);
            }
        }
    }

    void block(QTextCursor& c, bool first)
    {
        const QTextFormat bf = format(TxmFormatKind::Block);
        const QTextFormat bcf = format(TxmFormatKind::Char);
        qint32 list = -1;
        m_s >> list;
        check();
        if (first) {
            // The first paragraph of a table cell takes its character format from the cell: merging
            // keeps the cell's spans.
            c.setBlockFormat(bf.toBlockFormat());
            c.mergeBlockCharFormat(bcf.toCharFormat());
        } else {
            c.insertBlock(bf.toBlockFormat(), bcf.toCharFormat());
        }
        if (list >= 0) {
            if (list == m_lists.size()) {
                const QTextFormat lf = format(TxmFormatKind::List);
                m_lists.append(c.createList(lf.toListFormat()));
            } else if (list < m_lists.size() && m_lists[list]) {
                m_lists[list]->add(c.block());
            } else {
                throw TxDamagedError(kDamaged);
            }
        }
        qint32 runs = 0;
        m_s >> runs;
        check();
        for (qint32 i = 0; i < runs; ++i) {
            QString text;
            m_s >> text;
            check();
            const QTextCharFormat cf = format(TxmFormatKind::Char).toCharFormat();
            if (cf.isImageFormat()) {
                for (qsizetype k = 0; k < text.size(); ++k)
                    c.insertImage(cf.toImageFormat());
            } else {
                c.insertText(text, cf);
            }
        }
    }

    void table(QTextCursor& c)
    {
        const QTextFormat tf = format(TxmFormatKind::Table);
        qint32 rows = 0, cols = 0;
        m_s >> rows >> cols;
        check();
        if (rows <= 0 || cols <= 0 || qint64(rows) * cols > kMaxTableSize || m_tableDepth >= kTxmMaxTableDepth)
            throw TxDamagedError(kDamaged);
        ++m_tableDepth;
        QTextTable* t = c.insertTable(rows, cols, tf.toTableFormat());
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < cols; ++col) {
                bool starts = false;
                m_s >> starts;
                check();
                if (!starts)
                    continue;
                qint32 rowSpan = 1, colSpan = 1;
                m_s >> rowSpan >> colSpan;
                check();
                const QTextFormat cf = format(TxmFormatKind::Char);
                if (rowSpan < 1 || colSpan < 1 || r + rowSpan > rows || col + colSpan > cols)
                    throw TxDamagedError(kDamaged);
                // A cell that a span before it covers starts nowhere.
                const QTextTableCell covering = t->cellAt(r, col);
                if (covering.row() != r || covering.column() != col)
                    throw TxDamagedError(kDamaged);
                if (rowSpan > 1 || colSpan > 1)
                    t->mergeCells(r, col, rowSpan, colSpan);
                QTextTableCell cell = t->cellAt(r, col);
                // Qt leaves a span alone that would cut into another one.
                if (cell.rowSpan() != rowSpan || cell.columnSpan() != colSpan)
                    throw TxDamagedError(kDamaged);
                cell.setFormat(cf.toCharFormat());
                QTextCursor inner = cell.firstCursorPosition();
                items(inner);
            }
        --m_tableDepth;
        c.setPosition(t->lastPosition() + 1);
    }

    QDataStream& m_s;
    QList<QPointer<QTextList>> m_lists;
    int m_depth = 0;
    int m_tableDepth = 0;
};

void writePart(QDataStream& s, const TxPart* part)
{
    s << (part != nullptr);
    if (part) {
        Writer w(s);
        w.document(part->document());
    }
}

void readPart(QDataStream& s, TxDocument& doc, int flag)
{
    bool present = false;
    s >> present;
    if (s.status() != QDataStream::Ok)
        throw TxDamagedError(kDamaged);
    if (!present)
        return;
    TxPart* part = doc.Part(flag);
    if (!part)
        throw TxDamagedError(kDamaged);
    Reader r(s);
    r.document(part->document());
    part->document().clearUndoRedoStacks();
    part->document().setModified(false);
}

constexpr int kPartOrder[] = {txMainText, txHeader, txFirstHeader, txFooter};

} // namespace

bool IsTxm(const QByteArray& bytes)
{
    return bytes.startsWith(kTxmMagic);
}

QByteArray SaveTxm(const TxDocument& doc)
{
    QByteArray out = kTxmMagic;
    out.append(char(kTxmVersion >> 8)).append(char(kTxmVersion & 0xff));
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly | QIODevice::Append);
    QDataStream s(&buf);
    s.setVersion(kStreamVersion);
    s << qint32(doc.PageWidth) << qint32(doc.PageHeight) << qint32(doc.PageMarginL) << qint32(doc.PageMarginT)
      << qint32(doc.PageMarginR) << qint32(doc.PageMarginB) << qint32(doc.HeaderFooter());
    for (int flag : kPartOrder)
        writePart(s, doc.Part(flag));
    return out;
}

void LoadTxm(TxDocument& doc, const QByteArray& bytes)
{
    if (!IsTxm(bytes))
        throw TxDamagedError("Das Dokument liegt nicht im Format dieses Programms vor und kann nicht geladen werden.");
    if (bytes.size() < kTxmMagic.size() + 2)
        throw TxDamagedError(kDamaged);
    const quint16 version = quint16((quint8(bytes[kTxmMagic.size()]) << 8) | quint8(bytes[kTxmMagic.size() + 1]));
    if (version > kTxmVersion)
        throw TxLoadError("Das Dokument stammt aus einer neueren Programmversion und kann nicht geladen werden.");
    QDataStream s(bytes.mid(kTxmMagic.size() + 2));
    s.setVersion(kStreamVersion);
    TxDocument loaded;
    qint32 w = 0, h = 0, l = 0, t = 0, r = 0, b = 0, flags = 0;
    s >> w >> h >> l >> t >> r >> b >> flags;
    if (s.status() != QDataStream::Ok || w <= 0 || h <= 0)
        throw TxDamagedError(kDamaged);
    loaded.PageWidth = w;
    loaded.PageHeight = h;
    loaded.PageMarginL = l;
    loaded.PageMarginT = t;
    loaded.PageMarginR = r;
    loaded.PageMarginB = b;
    loaded.SetHeaderFooter(flags);
    try {
        for (int flag : kPartOrder)
            readPart(s, loaded, flag);
    } catch (const std::bad_alloc&) {
        throw TxDamagedError(kDamaged);
    }
    doc = std::move(loaded);
}

} // namespace kovaro
