#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

namespace kovaro::db {

/// An exact scaled number as Firebird stores NUMERIC/DECIMAL: value = units / 10^scale.
/// Stored amounts travel as this type so that no binary floating point ever touches them.
struct Decimal
{
    int64_t units = 0;
    int scale = 0; ///< digits after the decimal point (0..18)

    [[nodiscard]] static Decimal fromString(const QString& text); ///< "1234.56", "-0.5"; throws std::invalid_argument
    [[nodiscard]] QString toString() const;                       ///< "1234.56" with exactly `scale` digits
    [[nodiscard]] double toDouble() const;
    /// The same number at another scale; going down rounds half away from zero.
    [[nodiscard]] Decimal rescaled(int newScale) const;
    [[nodiscard]] static Decimal fromDouble(double v, int scale); ///< rounds half away from zero

    friend bool operator==(const Decimal& a, const Decimal& b);
};

/// A value bound to or read from a statement. Null is std::monostate.
using DbValue = std::variant<std::monostate, bool, int64_t, double, Decimal, QString, QDate, QTime,
                             QDateTime, QByteArray>;

[[nodiscard]] inline bool isNull(const DbValue& v) { return std::holds_alternative<std::monostate>(v); }

/// Text for messages and tests ("<null>" for null).
[[nodiscard]] QString debugText(const DbValue& v);

/// The text of a J/N flag column: "J" for true, "N" for false.
[[nodiscard]] inline QString flagText(bool on) { return on ? QStringLiteral("J") : QStringLiteral("N"); }

} // namespace kovaro::db

Q_DECLARE_METATYPE(kovaro::db::Decimal)
