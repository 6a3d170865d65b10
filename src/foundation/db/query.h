#pragma once

#include "foundation/db/db_value.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <memory>

namespace kovaro::db {

class Connection;

/// A prepared statement on the connection's shared transaction. Named parameters (":ONR") are
/// bound by name, never spliced; the statement is prepared once and reused from the connection's
/// cache. For a SELECT (or a selectable procedure) exec() opens the cursor and next() walks it.
///
///     Query q(conn, "SELECT KNR, KBRUTTO FROM KONTEN WHERE ONR = :ONR");
///     q.bind("ONR", 7);
///     for (q.exec(); q.next();) total += q.decimal("KBRUTTO");
class Query
{
public:
    enum class Params { Named, None };

    Query(Connection& conn, const QString& sql, Params params = Params::Named);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&&) noexcept;

    /// Binds every occurrence of :name; throws std::invalid_argument for an unknown name.
    Query& bind(QAnyStringView name, const DbValue& value);
    Query& bind(QAnyStringView name, int value) { return bind(name, DbValue(int64_t(value))); }
    Query& bind(QAnyStringView name, long value) { return bind(name, DbValue(int64_t(value))); }
    Query& bind(QAnyStringView name, long long value) { return bind(name, DbValue(int64_t(value))); }
    Query& bind(QAnyStringView name, const char* value) { return bind(name, DbValue(QString::fromUtf8(value))); }
    Query& bind(QAnyStringView name, const QString& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const QByteArray& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, double value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, bool value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const Decimal& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const QDate& value) { return bind(name, DbValue(value)); }
    Query& bind(QAnyStringView name, const QDateTime& value) { return bind(name, DbValue(value)); }
    Query& bindNull(QAnyStringView name) { return bind(name, DbValue()); }
    /// A named parameter looked up once. A caller that runs one statement row after row resolves
    /// its names before the loop and binds through these: no name is compared per row, and a value
    /// of the type the statement's message already has goes straight into the message.
    ///
    ///     const Query::Param bnr = ins.param("BNR");
    ///     for (...) ins.bind(bnr, next).exec();
    class Param
    {
    public:
        Param() = default;

    private:
        friend class Query;
        const void* m_statement = nullptr; ///< the parsed text it belongs to
        int m_index = -1;                  ///< its unique name's number there
        uint64_t m_query = 0;              ///< the query that made it, whose slot it may write to
    };
    /// Throws std::invalid_argument for an unknown name, as bind() does.
    [[nodiscard]] Param param(QAnyStringView name) const;
    /// Binds every occurrence of the parameter; throws std::invalid_argument for a handle of
    /// another statement text. A value that fits the message as it stands is written here, inline;
    /// anything else takes the long way through the layer.
    Query& bind(const Param& param, const DbValue& value);
    Query& bind(const Param& param, int value) { return storeInteger(param, value, 0) ? *this : bindInteger(param, value); }
    Query& bind(const Param& param, long value) { return storeInteger(param, value, 0) ? *this : bindInteger(param, value); }
    Query& bind(const Param& param, long long value) { return storeInteger(param, value, 0) ? *this : bindInteger(param, value); }
    Query& bind(const Param& param, const char* value) { return bind(param, DbValue(QString::fromUtf8(value))); }
    Query& bind(const Param& param, const QString& value)
    {
        if (param.m_query != m_id)
            return bindText(param, value);
        const Slot* s = m_slots + param.m_index;
        if (s->key - Slot::Varying > Slot::Text - Slot::Varying || value.size() > s->chars)
            return bindText(param, value);
        char* start = reinterpret_cast<char*>(s->data);
        if (s->key == Slot::Varying) {
            const auto len = static_cast<unsigned short>(writeUtf8(value, start + 2) - (start + 2));
            std::memcpy(start, &len, 2);
        } else {
            const char* end = writeUtf8(value, start);
            std::memset(start + (end - start), ' ', s->bytes - size_t(end - start)); // CHAR: padded
        }
        return *this;
    }
    Query& bind(const Param& param, const QByteArray& value) { return bind(param, DbValue(value)); }
    Query& bind(const Param& param, double value) { return bind(param, DbValue(value)); }
    Query& bind(const Param& param, bool value) { return bind(param, DbValue(value)); }
    Query& bind(const Param& param, const Decimal& value)
    {
        return storeInteger(param, value.units, -value.scale) ? *this : bindDecimal(param, value);
    }
    Query& bind(const Param& param, const QDate& value)
    {
        const Slot* s = param.m_query == m_id ? m_slots + param.m_index : nullptr;
        if (!s || s->key != Slot::Date)
            return bindDate(param, value);
        const auto days = int32_t(value.toJulianDay() - kDateEpoch);
        std::memcpy(s->data, &days, 4);
        return *this;
    }
    Query& bind(const Param& param, const QDateTime& value)
    {
        const Slot* s = param.m_query == m_id ? m_slots + param.m_index : nullptr;
        if (!s || s->key != Slot::Timestamp)
            return bindDateTime(param, value);
        const auto days = int32_t(value.date().toJulianDay() - kDateEpoch);
        const uint32_t tenthsOfMs = uint32_t(value.time().msecsSinceStartOfDay()) * 10;
        std::memcpy(s->data, &days, 4);
        std::memcpy(s->data + 4, &tenthsOfMs, 4);
        return *this;
    }
    Query& bindNull(const Param& param) { return bind(param, DbValue()); }
    /// Positional binding (0-based) for statements without names.
    Query& bindAt(int index, const DbValue& value);
    [[nodiscard]] bool hasParam(const QString& name) const;
    [[nodiscard]] QStringList paramNames() const;
    void clearBindings();

    /// Executes the statement; a SELECT opens its cursor. Throws DbError.
    Query& exec();
    /// Fetches the next row of an open cursor; false at the end (the cursor is closed then).
    bool next();
    void close();
    /// exec() and next(): true when there is a first row.
    bool execFirst();

    [[nodiscard]] bool isSelect() const;
    [[nodiscard]] int64_t rowsAffected() const;

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QString columnName(int i) const; ///< alias or field name, as the server reports it
    [[nodiscard]] int columnIndex(const QString& name) const; ///< case-insensitive; -1 if missing

    [[nodiscard]] DbValue value(int i) const;
    [[nodiscard]] DbValue value(const QString& column) const;
    [[nodiscard]] bool isNull(const QString& column) const;
    [[nodiscard]] int64_t asInt(const QString& column, int64_t ifNull = 0) const;
    [[nodiscard]] double asDouble(const QString& column, double ifNull = 0) const;
    [[nodiscard]] Decimal asDecimal(const QString& column) const; ///< null reads as 0
    [[nodiscard]] QString asString(const QString& column) const; ///< null reads as ""
    [[nodiscard]] QDate asDate(const QString& column) const;
    [[nodiscard]] QDateTime asDateTime(const QString& column) const;
    [[nodiscard]] QByteArray asBytes(const QString& column) const;

    [[nodiscard]] const QString& sql() const;

    struct Impl;

    /// Where a handle's value goes in the message while the message keeps that parameter's type,
    /// and which values fit there as they are. The layer opens a slot when a value of a handle
    /// went straight into the message (its null flag cleared), and closes it when the message
    /// changes, the parameter is set null or its value must wait for exec(); a closed slot sends
    /// every bind the long way. Public for the inline binds.
    struct Slot
    {
        enum Kind : uint32_t { Closed, Short, Long, Int64, Date, Timestamp, Varying, Text };
        unsigned char* data = nullptr;
        uint32_t key = Closed;    ///< the kind, with a whole number's scale above its lowest byte
        unsigned short chars = 0; ///< the texts' characters that fit whatever they encode to
        unsigned short bytes = 0; ///< the texts' room in the message
        /// The key of a whole number of `kind` at `scale` (negative, as the engine counts it).
        static constexpr uint32_t numberKey(Kind kind, int scale) { return kind | (uint32_t(scale) << 8); }
    };

private:
    /// Days from the engine's first date to Julian day 0.
    static constexpr int64_t kDateEpoch = 2400001;

    /// A whole number (scaled by `scale`) into its slot when the message has the width the number
    /// would get there anyway; false sends it the long way.
    bool storeInteger(const Param& p, int64_t units, int scale)
    {
        if (p.m_query != m_id)
            return false;
        const Slot& s = m_slots[p.m_index];
        if (s.key == Slot::numberKey(Slot::Long, scale)) {
            if (units != int32_t(units))
                return false;
            const auto n = int32_t(units);
            std::memcpy(s.data, &n, 4);
        } else if (s.key == Slot::numberKey(Slot::Int64, scale)) {
            std::memcpy(s.data, &units, 8);
        } else if (s.key == Slot::numberKey(Slot::Short, scale)) {
            if (units != int16_t(units))
                return false;
            const auto n = int16_t(units);
            std::memcpy(s.data, &n, 2);
        } else {
            return false;
        }
        return true;
    }

    /// Writes the UTF-8 of `s` to `out` (room for three bytes per character); returns its end.
    /// Mostly plain ASCII, taken four characters at a time while it lasts; from a character
    /// beyond the two-byte range on, writeUtf8Rest().
    static char* writeUtf8(const QString& s, char* out)
    {
        const QChar* in = s.constData(); // utf16() would copy a literal to end it with a null
        const qsizetype len = s.size();
        qsizetype k = 0;
        for (; k + 4 <= len; k += 4) {
            uint64_t four;
            std::memcpy(&four, in + k, 8);
            if (four & 0xff80ff80ff80ff80ULL)
                break;
            out[k] = char(four);
            out[k + 1] = char(four >> 16);
            out[k + 2] = char(four >> 32);
            out[k + 3] = char(four >> 48);
        }
        char* o = out + k;
        for (; k < len; ++k) {
            const char16_t c = in[k].unicode();
            if (c < 0x80) {
                *o++ = char(c);
            } else if (c < 0x800) { // umlauts and the like
                *o++ = char(0xc0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3f));
            } else {
                return writeUtf8Rest(QStringView(in + k, len - k), o);
            }
        }
        return o;
    }
    static char* writeUtf8Rest(QStringView rest, char* out);

    Query& bindInteger(const Param& param, int64_t value);
    Query& bindDecimal(const Param& param, const Decimal& value);
    Query& bindText(const Param& param, const QString& value);
    Query& bindDate(const Param& param, const QDate& value);
    Query& bindDateTime(const Param& param, const QDateTime& value);

    std::unique_ptr<Impl> m_impl;
    Slot* m_slots = nullptr; ///< one per unique parameter name, owned by m_impl
    uint64_t m_id = 0;       ///< this query's number, given to its handles
};

/// Rewrites named parameters to "?" outside strings, quoted identifiers and comments.
/// `names` gets one entry (upper-cased) per placeholder, in order.
[[nodiscard]] QString rewriteNamedParameters(const QString& sql, QStringList* names);

/// Converts any DbValue to the obvious C++ value (for callers that read a QVariant-like value).
[[nodiscard]] int64_t toInt(const DbValue& v, int64_t ifNull = 0);
[[nodiscard]] double toDouble(const DbValue& v, double ifNull = 0);
[[nodiscard]] QString toString(const DbValue& v);
[[nodiscard]] Decimal toDecimal(const DbValue& v);

} // namespace kovaro::db
