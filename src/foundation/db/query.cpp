#include "foundation/db/query.h"

#include "foundation/db/fb_internal.h"
#include "foundation/db/value_dates.h"

#include <ibase.h>

#include <QStringEncoder>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

using namespace Firebird;

namespace kovaro::db {

using fb::guarded;
using fb::Status;

namespace {

constexpr int kMaxVarchar = 32765;
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kUtf8MaxBytes = 4; // bytes per character the engine reserves for UTF8
constexpr long kTransliterationFailed = 335544565; // isc_transliteration_failed

// ISC_DATE counts days from 17 November 1858 (Julian day 2400001).
constexpr qint64 kIscDateEpochJd = 2400001;

/// Numbers the queries, so that a handle finds its own query's slot with one comparison.
std::atomic<uint64_t> g_lastQueryId{0};

/// The wrapper of the thread's status for executing statements, made once per thread: making one
/// costs more than a row's binds. It clears what an earlier failure left before each call. Not
/// inlined, so that the thread's storage is looked up once per call, not at each use.
Q_NEVER_INLINE ThrowStatusWrapper* execStatus()
{
    thread_local ThrowStatusWrapper wrapper(fb::threadStatus());
    return &wrapper;
}

QDate fromIscDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + kIscDateEpochJd);
}

ISC_DATE toIscDate(const QDate& d)
{
    return ISC_DATE(d.toJulianDay() - kIscDateEpochJd);
}

QTime fromIscTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

ISC_TIME toIscTime(const QTime& t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

struct ParamType
{
    unsigned type = SQL_VARYING;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    bool operator==(const ParamType&) const = default;
};

/// A whole number (scaled by `scale`) in the parameter's own integer type when it has that scale
/// and the number fits: the server then converts nothing. Else as a 64-bit number, which the server
/// converts (and reports an overflow of).
ParamType integerType(const ParamType& orig, int64_t units, int scale)
{
    if (orig.scale == scale) {
        if (orig.type == SQL_LONG && units >= std::numeric_limits<int32_t>::min() && units <= std::numeric_limits<int32_t>::max())
            return ParamType{SQL_LONG, 0, 4, scale, 0};
        if (orig.type == SQL_SHORT && units >= std::numeric_limits<int16_t>::min() && units <= std::numeric_limits<int16_t>::max())
            return ParamType{SQL_SHORT, 0, 2, scale, 0};
    }
    return ParamType{SQL_INT64, 0, 8, scale, 0};
}

/// Writes a whole number in the width `type` chose for it.
void putInteger(unsigned char* data, unsigned type, int64_t v)
{
    if (type == SQL_LONG) {
        const int32_t n = int32_t(v);
        std::memcpy(data, &n, 4);
    } else if (type == SQL_SHORT) {
        const int16_t n = int16_t(v);
        std::memcpy(data, &n, 2);
    } else {
        std::memcpy(data, &v, 8);
    }
}

/// Whether `name` is spelt exactly as unique parameter `i`. Callers bind in the order they always
/// do and mostly with literals, so this runs once per bound value: ASCII names compare as bytes.
bool sameName(QAnyStringView name, const fb::ParsedSql& p, int i)
{
    const QByteArray& ascii = p.asciiNames[size_t(i)];
    return name.visit([&](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            return view == p.uniqueNames[i];
        } else {
            if (ascii.isEmpty())
                return QAnyStringView::equal(name, p.uniqueNames[i]);
            // UTF-8 and Latin-1 spell ASCII alike; any other byte makes the names differ.
            return view.size() == ascii.size() && std::memcmp(view.data(), ascii.constData(), size_t(ascii.size())) == 0;
        }
    });
}

unsigned bucketLength(unsigned n)
{
    unsigned b = 64;
    while (b < n)
        b *= 2;
    return std::min<unsigned>(b, kMaxVarchar);
}

} // namespace

QString rewriteNamedParameters(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') { // string literal or quoted identifier; '' and "" escape
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int start = i;
            while (i < n && sql[i] != u'\n')
                ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

struct Query::Impl
{
    static_assert(Query::kDateEpoch == kIscDateEpochJd);

    Connection& conn;
    QString originalSql;
    std::shared_ptr<const fb::ParsedSql> parsed; ///< the text as sent and its parameter names
    int bindHint = 0;                            ///< callers bind in the same order each time: look there first
    IStatement* stmt = nullptr;
    bool owned = false;
    bool select = false;
    IMessageMetadata* inMetaOrig = nullptr;
    IMessageMetadata* inMeta = nullptr; ///< built for the bound types
    std::vector<ParamType> inTypes;
    std::vector<ParamType> scratchTypes;
    std::vector<QByteArray> scratchText; ///< UTF-8 of bound texts, encoded once per exec
    std::vector<unsigned> inOffset, inNullOffset;
    std::vector<unsigned char> inBuf;
    IMessageMetadata* outMeta = nullptr;
    std::vector<unsigned char> outBuf;
    QStringList columnNames;
    std::vector<unsigned> outType, outOffset, outNullOffset, outLength;
    std::vector<int> outScale, outSubType;
    std::vector<unsigned> outCharset;
    std::vector<DbValue> values;
    /// Per placeholder: its value went straight into the message through a parameter handle, and
    /// `values` no longer holds it. Kept while the message keeps its types; moved when they change.
    std::vector<unsigned char> direct;
    size_t directCount = 0;
    std::vector<ParamType> origTypes;
    /// Per unique name: where its value goes while the message keeps its type (see Query::Slot),
    /// and its placeholder when it has only one (-1 otherwise: such a name never gets a slot).
    std::vector<Query::Slot> handleSlots;
    std::vector<int> slotPlaceholder;
    std::vector<int> uniqueOf; ///< per placeholder: its unique name
    IResultSet* cursor = nullptr;
    bool rowValid = false;
    bool singleRowPending = false; ///< EXECUTE PROCEDURE / RETURNING output not yet handed out by next()
    int64_t affected = 0;

    Impl(Connection& c) : conn(c) {}

    Connection::Impl& ci() { return conn.impl(); }

    void prepare()
    {
        if (stmt)
            return;
        stmt = ci().acquire(parsed->sql, &owned);
        guarded([&] {
            Status st;
            const unsigned type = stmt->getType(&st);
            select = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
            inMetaOrig = stmt->getInputMetadata(&st);
            const unsigned inCount = inMetaOrig->getCount(&st);
            origTypes.resize(inCount);
            for (unsigned i = 0; i < inCount; ++i) {
                origTypes[i] = ParamType{inMetaOrig->getType(&st, i) & ~1u, inMetaOrig->getSubType(&st, i),
                                         inMetaOrig->getLength(&st, i), inMetaOrig->getScale(&st, i),
                                         inMetaOrig->getCharSet(&st, i)};
            }
            if (values.size() != inCount)
                resizeValues(inCount);
            outMeta = stmt->getOutputMetadata(&st);
            const unsigned outCount = outMeta->getCount(&st);
            outBuf.assign(outMeta->getMessageLength(&st), 0);
            columnNames.clear();
            outType.resize(outCount);
            outOffset.resize(outCount);
            outNullOffset.resize(outCount);
            outLength.resize(outCount);
            outScale.resize(outCount);
            outSubType.resize(outCount);
            outCharset.resize(outCount);
            for (unsigned i = 0; i < outCount; ++i) {
                columnNames << QString::fromUtf8(outMeta->getAlias(&st, i)).toUpper();
                outType[i] = outMeta->getType(&st, i) & ~1u;
                outOffset[i] = outMeta->getOffset(&st, i);
                outNullOffset[i] = outMeta->getNullOffset(&st, i);
                outLength[i] = outMeta->getLength(&st, i);
                outScale[i] = outMeta->getScale(&st, i);
                outSubType[i] = outMeta->getSubType(&st, i);
                outCharset[i] = outMeta->getCharSet(&st, i);
            }
        });
        if (int(values.size()) != parsed->paramNames.size() && !parsed->paramNames.isEmpty())
            throw DbError(QStringLiteral("Parameterzahl stimmt nicht: %1").arg(originalSql));
    }

    void releaseStatement()
    {
        closeCursor();
        if (inMeta)
            inMeta->release();
        if (inMetaOrig)
            inMetaOrig->release();
        if (outMeta)
            outMeta->release();
        inMeta = inMetaOrig = outMeta = nullptr;
        if (stmt && ci().attachment)
            ci().release(parsed->sql, stmt, owned);
        stmt = nullptr;
        closeSlots();
    }

    void closeCursor()
    {
        rowValid = false;
        singleRowPending = false;
        if (!cursor)
            return;
        try {
            Status st;
            cursor->close(&st);
        } catch (const FbException&) {
            cursor->release();
        }
        cursor = nullptr;
    }

    ParamType typeFor(size_t i, const DbValue& v, const QByteArray& utf8) const
    {
        const ParamType& orig = origTypes[i];
        return std::visit(
            [&](const auto& x) -> ParamType {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return orig;
                else if constexpr (std::is_same_v<T, bool>)
                    return ParamType{SQL_BOOLEAN, 0, 1, 0, 0};
                else if constexpr (std::is_same_v<T, int64_t>)
                    return integerType(orig, x, 0);
                else if constexpr (std::is_same_v<T, double>)
                    return ParamType{SQL_DOUBLE, 0, 8, 0, 0};
                else if constexpr (std::is_same_v<T, Decimal>)
                    return integerType(orig, x.units, -x.scale);
                else if constexpr (std::is_same_v<T, QString>) {
                    const unsigned bytes = unsigned(utf8.size());
                    if (orig.type == SQL_BLOB && bytes > unsigned(kMaxVarchar))
                        return ParamType{SQL_BLOB, 1, 8, 0, kCharsetUtf8};
                    // A text within the parameter's declared characters goes in the parameter's own
                    // type (CHAR padded as the engine would pad it), so the engine copies it as it is.
                    const bool ownType = (orig.type == SQL_VARYING || orig.type == SQL_TEXT) &&
                                         orig.charset == kCharsetUtf8 && bytes <= orig.length &&
                                         unsigned(x.size()) <= orig.length / kUtf8MaxBytes;
                    if (ownType)
                        return ParamType{orig.type, 0, orig.length, 0, kCharsetUtf8};
                    unsigned len = bucketLength(bytes);
                    if (orig.type == SQL_VARYING || orig.type == SQL_TEXT)
                        len = std::max(len, std::min<unsigned>(orig.length, kMaxVarchar));
                    if (bytes > unsigned(kMaxVarchar))
                        len = bytes; // the server reports the truncation
                    return ParamType{SQL_VARYING, 0, len, 0, kCharsetUtf8};
                } else if constexpr (std::is_same_v<T, QDate>)
                    return ParamType{SQL_TYPE_DATE, 0, 4, 0, 0};
                else if constexpr (std::is_same_v<T, QTime>)
                    return ParamType{SQL_TYPE_TIME, 0, 4, 0, 0};
                else if constexpr (std::is_same_v<T, QDateTime>)
                    return ParamType{SQL_TIMESTAMP, 0, 8, 0, 0};
                else { // QByteArray
                    if (orig.type == SQL_BLOB)
                        return ParamType{SQL_BLOB, orig.subType, 8, 0, orig.charset};
                    return ParamType{SQL_VARYING, 0, std::max<unsigned>(1, unsigned(x.size())), 0, kCharsetOctets};
                }
            },
            v);
    }

    ISC_QUAD writeBlob(const QByteArray& data, bool text)
    {
        ISC_QUAD id{};
        guarded([&] {
            Status st;
            unsigned char bpb[16];
            unsigned bpbLen = 0;
            if (text) { // UTF-8 in, the column's character set stored
                bpb[bpbLen++] = isc_bpb_version1;
                bpb[bpbLen++] = isc_bpb_source_type;
                bpb[bpbLen++] = 1;
                bpb[bpbLen++] = 1;
                bpb[bpbLen++] = isc_bpb_source_interp;
                bpb[bpbLen++] = 1;
                bpb[bpbLen++] = kCharsetUtf8;
                bpb[bpbLen++] = isc_bpb_target_type;
                bpb[bpbLen++] = 1;
                bpb[bpbLen++] = 1;
            }
            IBlob* blob = ci().attachment->createBlob(&st, ci().tra(), &id, bpbLen, bpbLen ? bpb : nullptr);
            const char* p = data.constData();
            qsizetype left = data.size();
            while (left > 0) {
                const unsigned chunk = unsigned(std::min<qsizetype>(left, 32768));
                blob->putSegment(&st, chunk, p);
                p += chunk;
                left -= chunk;
            }
            blob->close(&st);
        });
        return id;
    }

    void resizeValues(size_t n)
    {
        values.resize(n);
        direct.resize(n, 0);
        directCount = size_t(std::count(direct.begin(), direct.end(), 1));
    }

    /// A placeholder's value is given again: through a handle (`straight`) or kept in `values`.
    void markDirect(size_t i, bool straight)
    {
        if (bool(direct[i]) == straight)
            return;
        direct[i] = straight ? 1 : 0;
        directCount += straight ? 1 : size_t(-1);
        if (!straight && i < uniqueOf.size())
            handleSlots[size_t(uniqueOf[i])].key = Query::Slot::Closed;
    }

    void closeSlots()
    {
        for (Query::Slot& s : handleSlots)
            s.key = Query::Slot::Closed;
    }

    /// After a handle's value went straight into the message: from now on the inline binds write
    /// the values that the long way would write there unchanged, with the same checks.
    void openSlot(int unique)
    {
        const int pos = slotPlaceholder[size_t(unique)];
        if (pos < 0 || !inMeta || size_t(pos) >= inTypes.size() || !direct[size_t(pos)])
            return;
        const size_t i = size_t(pos);
        const ParamType& t = inTypes[i];
        const ParamType& orig = origTypes[i];
        if (*reinterpret_cast<const short*>(inBuf.data() + inNullOffset[i]) != 0)
            return; // the inline binds leave the null flag alone
        using Slot = Query::Slot;
        Slot s;
        s.data = inBuf.data() + inOffset[i];
        const bool plain = t.subType == 0 && t.charset == 0;
        const bool ownWidth = orig.type == t.type && orig.scale == t.scale; // integerType() chose it
        const bool narrowOrig = orig.scale == t.scale && (orig.type == SQL_LONG || orig.type == SQL_SHORT);
        if (plain && t.type == SQL_LONG && t.length == 4 && ownWidth)
            s.key = Slot::numberKey(Slot::Long, t.scale);
        else if (plain && t.type == SQL_SHORT && t.length == 2 && ownWidth)
            s.key = Slot::numberKey(Slot::Short, t.scale);
        else if (plain && t.type == SQL_INT64 && t.length == 8 && !narrowOrig)
            s.key = Slot::numberKey(Slot::Int64, t.scale); // one that fits the narrower own type would go there
        else if (t == ParamType{SQL_TYPE_DATE, 0, 4, 0, 0})
            s.key = Slot::Date;
        else if (t == ParamType{SQL_TIMESTAMP, 0, 8, 0, 0})
            s.key = Slot::Timestamp;
        else if ((orig.type == SQL_VARYING || orig.type == SQL_TEXT) && orig.charset == kCharsetUtf8 &&
                 t == ParamType{orig.type, 0, orig.length, 0, kCharsetUtf8}) {
            s.key = orig.type == SQL_VARYING ? Slot::Varying : Slot::Text;
            s.chars = static_cast<unsigned short>(orig.length / kUtf8MaxBytes);
            s.bytes = static_cast<unsigned short>(orig.length);
        }
        handleSlots[size_t(unique)] = s;
    }

    /// The UTF-8 of a bound text, into the buffer of the last execution: no allocation per row.
    void encodeText(size_t i, const QString& s)
    {
        QByteArray& u = scratchText[i];
        u.resize(s.size() * 3);
        u.truncate(Query::writeUtf8(s, u.data()) - u.data());
    }

    /// Binds a value through a handle: `direct(i)` writes it straight into the message at
    /// placeholder i and says true, or says false when the value must wait for exec() in `values`.
    template <typename Direct, typename Value>
    void bindThrough(int index, Direct direct, const Value& value)
    {
        for (int pos : parsed->positions[size_t(index)]) {
            const size_t i = size_t(pos);
            if (Q_LIKELY(inMeta && i < inTypes.size() && direct(i))) {
                *reinterpret_cast<short*>(inBuf.data() + inNullOffset[i]) = 0;
                markDirect(i, true);
            } else {
                keepValue(i, value);
            }
        }
        openSlot(index);
    }

    /// The value waits for exec() in `values`; apart, so that the path straight into the message
    /// stays short.
    template <typename Value>
    Q_NEVER_INLINE void keepValue(size_t i, const Value& value)
    {
        values[i] = DbValue(value);
        markDirect(i, false);
    }

    /// A whole number (scaled by `scale`) straight into the message, when it has the type
    /// integerType() gives the number.
    bool writeIntegerDirect(size_t i, int64_t units, int scale)
    {
        const ParamType t = integerType(origTypes[i], units, scale);
        if (!(t == inTypes[i]))
            return false;
        putInteger(inBuf.data() + inOffset[i], t.type, units);
        return true;
    }

    /// A text in the parameter's own type straight into the message, encoded in place: the same
    /// bytes buildInput() writes for a text that fits.
    bool writeTextDirect(size_t i, const QString& s)
    {
        const ParamType& orig = origTypes[i];
        if ((orig.type != SQL_VARYING && orig.type != SQL_TEXT) || orig.charset != kCharsetUtf8 ||
            unsigned(s.size()) > orig.length / kUtf8MaxBytes || !(ParamType{orig.type, 0, orig.length, 0, kCharsetUtf8} == inTypes[i]))
            return false;
        unsigned char* data = inBuf.data() + inOffset[i];
        if (orig.type == SQL_VARYING) {
            char* start = reinterpret_cast<char*>(data + 2);
            const unsigned short len = static_cast<unsigned short>(Query::writeUtf8(s, start) - start);
            std::memcpy(data, &len, 2);
        } else {
            char* start = reinterpret_cast<char*>(data);
            const char* end = Query::writeUtf8(s, start);
            std::memset(data + (end - start), ' ', orig.length - unsigned(end - start));
        }
        return true;
    }

    /// Bytes a value of type `t` takes in the message.
    static unsigned storageSize(const ParamType& t) { return t.type == SQL_VARYING ? t.length + 2 : t.length; }

    /// Writes the value through a parameter handle straight into the message when the message
    /// already has the type the value would get there; false when it must wait for exec() (no
    /// message yet, another type, a blob to write).
    bool writeDirect(size_t i, const DbValue& v)
    {
        if (!inMeta || i >= inTypes.size())
            return false;
        if (db::isNull(v)) { // a null has no data: any type of the message takes it
            *reinterpret_cast<short*>(inBuf.data() + inNullOffset[i]) = -1;
            return true;
        }
        if (scratchText.size() < values.size())
            scratchText.resize(values.size());
        if (const auto* s = std::get_if<QString>(&v)) {
            if (unsigned(s->size()) > inTypes[i].length) // cannot fit, whatever it encodes to
                return false;
            encodeText(i, *s);
        }
        const ParamType t = typeFor(i, v, scratchText[i]);
        if (t.type == SQL_BLOB || !(t == inTypes[i]))
            return false;
        writeValue(i, t, v);
        return true;
    }

    void setValue(size_t i, const DbValue& v)
    {
        const bool straight = writeDirect(i, v);
        if (!straight)
            values[i] = v;
        markDirect(i, straight);
        if (db::isNull(v) && i < uniqueOf.size())
            handleSlots[size_t(uniqueOf[i])].key = Query::Slot::Closed; // its null flag is set
    }

    /// Every value already in the message: nothing to check or write.
    bool inputReady() const { return values.empty() || (inMeta && directCount == values.size()); }

    void buildInput()
    {
        const size_t n = values.size();
        if (inputReady())
            return;
        std::vector<ParamType>& types = scratchTypes;
        types.resize(n);
        scratchText.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (direct[i]) {
                types[i] = inTypes[i];
                continue;
            }
            if (const auto* s = std::get_if<QString>(&values[i]))
                encodeText(i, *s);
            types[i] = typeFor(i, values[i], scratchText[i]);
        }
        guarded([&] {
            Status st;
            if (!inMeta || types != inTypes) {
                // Values written straight into the old message keep their types: they move over.
                std::vector<unsigned char> oldBuf;
                std::vector<unsigned> oldOffset, oldNullOffset;
                if (directCount > 0) {
                    oldBuf.swap(inBuf);
                    oldOffset = inOffset;
                    oldNullOffset = inNullOffset;
                }
                IMetadataBuilder* b = inMetaOrig->getBuilder(&st);
                for (unsigned i = 0; i < n; ++i) {
                    b->setType(&st, i, types[i].type);
                    b->setSubType(&st, i, types[i].subType);
                    b->setLength(&st, i, types[i].length);
                    b->setScale(&st, i, types[i].scale);
                    b->setCharSet(&st, i, types[i].charset);
                }
                if (inMeta)
                    inMeta->release();
                closeSlots(); // they point into the old message
                inMeta = b->getMetadata(&st);
                b->release();
                inTypes = types;
                inBuf.assign(inMeta->getMessageLength(&st), 0);
                inOffset.resize(n);
                inNullOffset.resize(n);
                for (unsigned i = 0; i < n; ++i) {
                    inOffset[i] = inMeta->getOffset(&st, i);
                    inNullOffset[i] = inMeta->getNullOffset(&st, i);
                    if (direct[i]) {
                        std::memcpy(inBuf.data() + inOffset[i], oldBuf.data() + oldOffset[i], storageSize(types[i]));
                        std::memcpy(inBuf.data() + inNullOffset[i], oldBuf.data() + oldNullOffset[i], sizeof(short));
                    }
                }
            }
        });
        for (size_t i = 0; i < n; ++i)
            if (!direct[i])
                writeValue(i, types[i], values[i]);
    }

    /// Writes a value into the message in the type chosen for it (a text's UTF-8 in scratchText).
    void writeValue(size_t i, const ParamType& t, const DbValue& value)
    {
        unsigned char* data = inBuf.data() + inOffset[i];
        auto* nullFlag = reinterpret_cast<short*>(inBuf.data() + inNullOffset[i]);
        *nullFlag = 0;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    *nullFlag = -1;
                else if constexpr (std::is_same_v<T, bool>)
                    *data = x ? 1 : 0;
                else if constexpr (std::is_same_v<T, int64_t>)
                    putInteger(data, t.type, x);
                else if constexpr (std::is_same_v<T, double>)
                    std::memcpy(data, &x, 8);
                else if constexpr (std::is_same_v<T, Decimal>)
                    putInteger(data, t.type, x.units);
                else if constexpr (std::is_same_v<T, QString>) {
                    const QByteArray& u = scratchText[i];
                    if (t.type == SQL_BLOB) {
                        const ISC_QUAD id = writeBlob(u, true);
                        std::memcpy(data, &id, sizeof id);
                    } else if (t.type == SQL_TEXT) { // chosen only when the text fits
                        std::memcpy(data, u.constData(), size_t(u.size()));
                        std::memset(data + u.size(), ' ', t.length - unsigned(u.size()));
                    } else {
                        const unsigned short len = static_cast<unsigned short>(std::min<qsizetype>(u.size(), t.length));
                        std::memcpy(data, &len, 2);
                        std::memcpy(data + 2, u.constData(), len);
                    }
                } else if constexpr (std::is_same_v<T, QDate>) {
                    const ISC_DATE d = toIscDate(x);
                    std::memcpy(data, &d, 4);
                } else if constexpr (std::is_same_v<T, QTime>) {
                    const ISC_TIME tm = toIscTime(x);
                    std::memcpy(data, &tm, 4);
                } else if constexpr (std::is_same_v<T, QDateTime>) {
                    ISC_TIMESTAMP ts{toIscDate(x.date()), toIscTime(x.time())};
                    std::memcpy(data, &ts, sizeof ts);
                } else { // QByteArray
                    if (t.type == SQL_BLOB) {
                        const ISC_QUAD id = writeBlob(x, t.subType == 1);
                        std::memcpy(data, &id, sizeof id);
                    } else {
                        const unsigned short len = static_cast<unsigned short>(x.size());
                        std::memcpy(data, &len, 2);
                        std::memcpy(data + 2, x.constData(), len);
                    }
                }
            },
            value);
    }

    QByteArray readBlob(const ISC_QUAD& id)
    {
        QByteArray out;
        guarded([&] {
            Status st;
            IBlob* blob = ci().attachment->openBlob(&st, ci().tra(), const_cast<ISC_QUAD*>(&id), 0, nullptr);
            char buf[16384];
            for (;;) {
                unsigned got = 0;
                const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
                if (rc == IStatus::RESULT_NO_DATA)
                    break;
                out.append(buf, got);
            }
            blob->close(&st);
        });
        return out;
    }

    DbValue column(int i)
    {
        if (!rowValid)
            throw DbError(QStringLiteral("Kein aktueller Datensatz: %1").arg(originalSql));
        if (i < 0 || i >= int(outType.size()))
            throw std::out_of_range("column index");
        const unsigned char* base = outBuf.data();
        if (*reinterpret_cast<const short*>(base + outNullOffset[i]))
            return {};
        const unsigned char* data = base + outOffset[i];
        const int scale = outScale[i];
        auto scaled = [&](int64_t v) -> DbValue {
            if (scale < 0)
                return Decimal{v, -scale};
            return v;
        };
        switch (outType[i]) {
        case SQL_TEXT: {
            if (outCharset[i] == kCharsetOctets)
                return QByteArray(reinterpret_cast<const char*>(data), int(outLength[i]));
            QByteArray raw(reinterpret_cast<const char*>(data), int(outLength[i]));
            int end = raw.size();
            while (end > 0 && raw[end - 1] == ' ')
                --end;
            return QString::fromUtf8(raw.constData(), end);
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, data, 2);
            if (outCharset[i] == kCharsetOctets)
                return QByteArray(reinterpret_cast<const char*>(data + 2), len);
            return QString::fromUtf8(reinterpret_cast<const char*>(data + 2), len);
        }
        case SQL_SHORT: {
            int16_t v;
            std::memcpy(&v, data, 2);
            return scaled(v);
        }
        case SQL_LONG: {
            int32_t v;
            std::memcpy(&v, data, 4);
            return scaled(v);
        }
        case SQL_INT64: {
            int64_t v;
            std::memcpy(&v, data, 8);
            return scaled(v);
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, data, 4);
            return double(v);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, data, 8);
            return v;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, data, 4);
            return fromIscDate(d);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, data, 4);
            return fromIscTime(t);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, data, sizeof ts);
            return QDateTime(fromIscDate(ts.timestamp_date), fromIscTime(ts.timestamp_time));
        }
        case SQL_BOOLEAN:
            return *data != 0;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            QByteArray bytes = readBlob(id);
            if (outSubType[i] == 1)
                return QString::fromUtf8(bytes);
            return bytes;
        }
        default:
            throw DbError(QStringLiteral("Nicht unterstützter Spaltentyp %1 in: %2").arg(outType[i]).arg(originalSql));
        }
    }
};

std::shared_ptr<const fb::ParsedSql> Connection::Impl::parse(const QString& sql)
{
    auto it = parsed.constFind(sql);
    if (it != parsed.constEnd())
        return *it;
    auto p = std::make_shared<fb::ParsedSql>();
    p->sql = rewriteNamedParameters(sql, &p->paramNames);
    for (int i = 0; i < p->paramNames.size(); ++i) {
        int u = int(p->uniqueNames.indexOf(p->paramNames[i]));
        if (u < 0) {
            u = int(p->uniqueNames.size());
            p->uniqueNames << p->paramNames[i];
            p->positions.emplace_back();
        }
        p->positions[size_t(u)].push_back(i);
    }
    for (const QString& name : p->uniqueNames) {
        const bool ascii = std::all_of(name.begin(), name.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        p->asciiNames.push_back(ascii ? name.toLatin1() : QByteArray());
    }
    parsed.insert(sql, p);
    return p;
}

Query::Query(Connection& conn, const QString& sql, Params params) : m_impl(std::make_unique<Impl>(conn))
{
    m_impl->originalSql = sql;
    if (params == Params::Named) {
        m_impl->parsed = conn.impl().parse(sql);
    } else {
        auto p = std::make_shared<fb::ParsedSql>();
        p->sql = sql;
        m_impl->parsed = std::move(p);
    }
    Impl& d = *m_impl;
    d.resizeValues(size_t(d.parsed->paramNames.size()));
    d.handleSlots.resize(d.parsed->positions.size());
    for (const auto& positions : d.parsed->positions)
        d.slotPlaceholder.push_back(positions.size() == 1 ? positions.front() : -1);
    d.uniqueOf.resize(size_t(d.parsed->paramNames.size()));
    for (size_t u = 0; u < d.parsed->positions.size(); ++u)
        for (int pos : d.parsed->positions[u])
            d.uniqueOf[size_t(pos)] = int(u);
    m_slots = d.handleSlots.data();
    m_id = ++g_lastQueryId;
}

Query::~Query()
{
    if (m_impl)
        m_impl->releaseStatement();
}

Query::Query(Query&& other) noexcept
    : m_impl(std::move(other.m_impl)), m_slots(std::exchange(other.m_slots, nullptr)),
      m_id(std::exchange(other.m_id, std::numeric_limits<uint64_t>::max())) // no handle has that number
{
}

char* Query::writeUtf8Rest(QStringView rest, char* out)
{
    // Umlauts and the rest of the basic plane by hand; from a surrogate on, the encoder.
    const qsizetype len = rest.size();
    for (qsizetype k = 0; k < len; ++k) {
        const char16_t c = rest[k].unicode();
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (c < 0xd800 || c > 0xdfff) {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            QStringEncoder utf8(QStringEncoder::Utf8);
            return utf8.appendToBuffer(out, rest.mid(k));
        }
    }
    return out;
}

/// The number of the unique parameter `name`; throws std::invalid_argument for an unknown name.
static int uniqueParam(const fb::ParsedSql& p, int& hint, QAnyStringView name)
{
    const int n = int(p.uniqueNames.size());
    int found = -1;
    // Exact spelling first, starting at the hint; wrapped by hand, as a division per bound value
    // costs more than the comparison.
    for (int k = 0, i = hint; k < n; ++k, i = i + 1 == n ? 0 : i + 1) {
        if (sameName(name, p, i)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        QString key = name.toString();
        if (key.startsWith(u':'))
            key.remove(0, 1);
        found = int(p.uniqueNames.indexOf(key.toUpper()));
        if (found < 0)
            throw std::invalid_argument("unknown parameter :" + key.toStdString());
    }
    hint = found + 1 == n ? 0 : found + 1;
    return found;
}

Query& Query::bind(QAnyStringView name, const DbValue& value)
{
    Impl& d = *m_impl;
    const int found = uniqueParam(*d.parsed, d.bindHint, name);
    for (int pos : d.parsed->positions[size_t(found)]) {
        d.values[size_t(pos)] = value;
        d.markDirect(size_t(pos), false);
    }
    return *this;
}

/// The unique parameter a handle (made for `given`) stands for in a query of text `own`.
static int handleIndex(const void* given, int index, const void* own)
{
    if (given != own || index < 0)
        throw std::invalid_argument("parameter handle of another statement");
    return index;
}

Query::Param Query::param(QAnyStringView name) const
{
    Impl& d = *m_impl;
    Param p;
    p.m_statement = d.parsed.get();
    p.m_index = uniqueParam(*d.parsed, d.bindHint, name);
    p.m_query = m_id;
    return p;
}

Query& Query::bind(const Param& param, const DbValue& value)
{
    Impl& d = *m_impl;
    for (int pos : d.parsed->positions[size_t(handleIndex(param.m_statement, param.m_index, d.parsed.get()))])
        d.setValue(size_t(pos), value);
    return *this;
}

// The common types bound through a handle are written straight into the message here, with no
// DbValue in between: these run once per value in the hottest loops.

Query& Query::bindInteger(const Param& param, int64_t value)
{
    Impl& d = *m_impl;
    d.bindThrough(handleIndex(param.m_statement, param.m_index, d.parsed.get()),
                  [&](size_t i) { return d.writeIntegerDirect(i, value, 0); }, value);
    return *this;
}

Query& Query::bindDecimal(const Param& param, const Decimal& value)
{
    Impl& d = *m_impl;
    d.bindThrough(handleIndex(param.m_statement, param.m_index, d.parsed.get()),
                  [&](size_t i) { return d.writeIntegerDirect(i, value.units, -value.scale); }, value);
    return *this;
}

Query& Query::bindText(const Param& param, const QString& value)
{
    Impl& d = *m_impl;
    d.bindThrough(handleIndex(param.m_statement, param.m_index, d.parsed.get()),
                  [&](size_t i) { return d.writeTextDirect(i, value); }, value);
    return *this;
}

Query& Query::bindDate(const Param& param, const QDate& value)
{
    Impl& d = *m_impl;
    d.bindThrough(handleIndex(param.m_statement, param.m_index, d.parsed.get()),
                  [&](size_t i) {
                      if (!(d.inTypes[i] == ParamType{SQL_TYPE_DATE, 0, 4, 0, 0}))
                          return false;
                      const ISC_DATE v = toIscDate(value);
                      std::memcpy(d.inBuf.data() + d.inOffset[i], &v, 4);
                      return true;
                  },
                  value);
    return *this;
}

Query& Query::bindDateTime(const Param& param, const QDateTime& value)
{
    Impl& d = *m_impl;
    d.bindThrough(handleIndex(param.m_statement, param.m_index, d.parsed.get()),
                  [&](size_t i) {
                      if (!(d.inTypes[i] == ParamType{SQL_TIMESTAMP, 0, 8, 0, 0}))
                          return false;
                      const ISC_TIMESTAMP v{toIscDate(value.date()), toIscTime(value.time())};
                      std::memcpy(d.inBuf.data() + d.inOffset[i], &v, sizeof v);
                      return true;
                  },
                  value);
    return *this;
}

Query& Query::bindAt(int index, const DbValue& value)
{
    if (index < 0)
        throw std::out_of_range("parameter index");
    if (size_t(index) >= m_impl->values.size())
        m_impl->resizeValues(size_t(index) + 1);
    m_impl->values[size_t(index)] = value;
    m_impl->markDirect(size_t(index), false);
    return *this;
}

bool Query::hasParam(const QString& name) const
{
    return m_impl->parsed->paramNames.contains(name.toUpper());
}

QStringList Query::paramNames() const
{
    return m_impl->parsed->uniqueNames;
}

void Query::clearBindings()
{
    for (auto& v : m_impl->values)
        v = DbValue();
    std::fill(m_impl->direct.begin(), m_impl->direct.end(), 0);
    m_impl->directCount = 0;
    m_impl->closeSlots();
}

Query& Query::exec()
{
    Impl& d = *m_impl;
    // The checks of the calls below made here: a statement run row after row needs none of them.
    if (d.cursor)
        d.closeCursor();
    d.rowValid = d.singleRowPending = false;
    if (!d.stmt)
        d.prepare();
    try {
        if (!d.inputReady())
            d.buildInput();
        guarded([&] {
            ThrowStatusWrapper* st = execStatus();
            Connection::Impl& c = d.ci();
            ITransaction* tra = c.transaction ? c.transaction : c.tra(); // started on the first exec
            if (d.select) {
                d.cursor = d.stmt->openCursor(st, tra, d.inMeta, d.inMeta ? d.inBuf.data() : nullptr, d.outMeta, 0);
                d.affected = 0;
            } else {
                const bool hasOut = d.outMeta && !d.outType.empty(); // counted at prepare
                d.stmt->execute(st, tra, d.inMeta, d.inMeta ? d.inBuf.data() : nullptr, hasOut ? d.outMeta : nullptr,
                                hasOut ? d.outBuf.data() : nullptr);
                d.affected = -1; // asked from the server only when someone wants it
                d.rowValid = hasOut; // EXECUTE PROCEDURE / RETURNING: one row of output
                d.singleRowPending = hasOut;
            }
        });
    } catch (const DbError& e) {
        if (e.hasGdsCode(kTransliterationFailed))
            throw DbError(QStringLiteral("Der Text enthält Zeichen, die in der Datenbank nicht gespeichert werden können "
                                         "(nur der westeuropäische Zeichensatz ist möglich).\n%1")
                              .arg(e.message()),
                          e.sqlCode(), e.gdsCodes());
        throw;
    }
    return *this;
}

bool Query::next()
{
    Impl& d = *m_impl;
    if (!d.cursor) {
        // A non-select with output (EXECUTE PROCEDURE) delivers its single row once.
        if (d.singleRowPending) {
            d.singleRowPending = false;
            return true;
        }
        d.rowValid = false;
        return false;
    }
    const int rc = guarded([&] {
        Status st;
        return d.cursor->fetchNext(&st, d.outBuf.data());
    });
    if (rc == IStatus::RESULT_OK) {
        d.rowValid = true;
        return true;
    }
    d.closeCursor();
    return false;
}

bool Query::execFirst()
{
    exec();
    return next();
}

void Query::close()
{
    m_impl->closeCursor();
}

bool Query::isSelect() const
{
    return m_impl->select;
}

int64_t Query::rowsAffected() const
{
    Impl& d = *m_impl;
    if (d.affected < 0 && d.stmt)
        d.affected = guarded([&] {
            Status st;
            return int64_t(d.stmt->getAffectedRecords(&st));
        });
    return std::max<int64_t>(d.affected, 0);
}

int Query::columnCount() const
{
    m_impl->prepare();
    return int(m_impl->outType.size());
}

QString Query::columnName(int i) const
{
    m_impl->prepare();
    return m_impl->columnNames.value(i);
}

int Query::columnIndex(const QString& name) const
{
    m_impl->prepare();
    return int(m_impl->columnNames.indexOf(name.toUpper()));
}

DbValue Query::value(int i) const
{
    return m_impl->column(i);
}

DbValue Query::value(const QString& column) const
{
    const int i = columnIndex(column);
    if (i < 0)
        throw DbError(QStringLiteral("Spalte %1 fehlt in: %2").arg(column, m_impl->originalSql));
    return m_impl->column(i);
}

bool Query::isNull(const QString& column) const
{
    return db::isNull(value(column));
}

int64_t Query::asInt(const QString& column, int64_t ifNull) const
{
    return toInt(value(column), ifNull);
}

double Query::asDouble(const QString& column, double ifNull) const
{
    return toDouble(value(column), ifNull);
}

Decimal Query::asDecimal(const QString& column) const
{
    return toDecimal(value(column));
}

QString Query::asString(const QString& column) const
{
    return toString(value(column));
}

QDate Query::asDate(const QString& column) const
{
    return toDate(value(column));
}

QDateTime Query::asDateTime(const QString& column) const
{
    const DbValue v = value(column);
    if (auto dt = std::get_if<QDateTime>(&v))
        return *dt;
    if (auto d = std::get_if<QDate>(&v))
        return QDateTime(*d, QTime(0, 0));
    return {};
}

QByteArray Query::asBytes(const QString& column) const
{
    const DbValue v = value(column);
    if (auto b = std::get_if<QByteArray>(&v))
        return *b;
    if (auto s = std::get_if<QString>(&v))
        return s->toUtf8();
    return {};
}

const QString& Query::sql() const
{
    return m_impl->originalSql;
}

int64_t toInt(const DbValue& v, int64_t ifNull)
{
    if (auto i = std::get_if<int64_t>(&v))
        return *i;
    if (auto d = std::get_if<Decimal>(&v))
        return d->rescaled(0).units;
    if (auto f = std::get_if<double>(&v))
        return int64_t(*f);
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (auto s = std::get_if<QString>(&v)) {
        bool ok = false;
        const qlonglong n = s->trimmed().toLongLong(&ok);
        return ok ? n : ifNull;
    }
    return ifNull;
}

double toDouble(const DbValue& v, double ifNull)
{
    if (auto f = std::get_if<double>(&v))
        return *f;
    if (auto d = std::get_if<Decimal>(&v))
        return d->toDouble();
    if (auto i = std::get_if<int64_t>(&v))
        return double(*i);
    return ifNull;
}

QDate toDate(const DbValue& v)
{
    if (const auto* d = std::get_if<QDate>(&v))
        return *d;
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return dt->date();
    return {};
}

QString toString(const DbValue& v)
{
    if (db::isNull(v))
        return {};
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto b = std::get_if<QByteArray>(&v))
        return QString::fromUtf8(*b);
    return debugText(v);
}

Decimal toDecimal(const DbValue& v)
{
    if (auto d = std::get_if<Decimal>(&v))
        return *d;
    if (auto i = std::get_if<int64_t>(&v))
        return Decimal{*i, 0};
    if (auto f = std::get_if<double>(&v))
        return Decimal::fromDouble(*f, 4);
    return Decimal{0, 0};
}

} // namespace kovaro::db
