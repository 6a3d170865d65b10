/*
 * Converts between the program's values and the fixed-width Windows-1252 records of the exchange
 * files. For writing, the field functions bring texts, dates and numbers to an exact width, and
 * fileContent encodes the finished records. For reading, recordLines splits the content,
 * ColumnText and ColumnNumber pick out columns, and the parsing functions answer nullopt for
 * unusable fields. Lookups for fuels, cost kinds and the file version complete it.
 */
#include "heatingcosts/exchange_format.h"

#include "foundation/date_routines.h"
#include "foundation/tvars.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdlib>
#include <limits>

namespace kovaro::heating {

// Falls back to V21 while Vars is not set.
ExchangeVersion currentExchangeVersion()
{
    return Vars && Vars->KovahkNeuStd ? ExchangeVersion::V30 : ExchangeVersion::V21;
}

// V21 names are fixed, so a new export has the same name as the last. V30 adds the time to the
// minute: 5 March 2024, 14:07 gives "DTK300_202403051407.DAT" for the first file.
QString exportFileName(bool firstFile, ExchangeVersion version, const QDateTime& stamp)
{
    if (version == ExchangeVersion::V21)
        return firstFile ? QStringLiteral("DTTECK") : QStringLiteral("DTTECE");
    return (firstFile ? QStringLiteral("DTK300_") : QStringLiteral("DTM300_")) +
           stamp.toString(QStringLiteral("yyyyMMddhhmm")) + QStringLiteral(".DAT");
}

// The base class is initialised before the members, so the message is built from `field` and
// `value` before they are moved from.
FieldTooLong::FieldTooLong(QString field, QString value, int width)
    : std::runtime_error(QStringLiteral("%1 \"%2\" ist länger als %3 Zeichen").arg(field, value).arg(width).toStdString()),
      m_field(std::move(field)), m_value(std::move(value)), m_width(width)
{
}

// "42" at width 5 becomes "00042". A longer text throws, because cutting digits would change the
// number.
QString zeroFilled(const QString& text, int width, const QString& field)
{
    if (text.size() > width)
        throw FieldTooLong(field, text, width);
    return text.rightJustified(width, u'0');
}

// Blanks fill the right side. With `cut`, a text that is too long loses its end instead of
// throwing.
QString textField(const QString& text, int width, const QString& field, bool cut)
{
    if (text.size() > width && !cut)
        throw FieldTooLong(field, text, width);
    return text.left(width).leftJustified(width, u' ');
}

// An invalid date gives six blanks, so the columns after it keep their position.
QString ddmmyy(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("ddMMyy")) : QString(6, u' ');
}

namespace {

/// The digits of |units| at the scale, zero-filled to `width`, with a leading "-" for a negative value.
QString scaledField(int64_t units, int width, const QString& field, bool withSign)
{
    // The sign takes one place of the width: -1250 at width 8 gives "-0001250". Without `withSign`
    // the same value gives "00001250".
    const bool negative = units < 0;
    const QString digits = QString::number(negative ? -units : units);
    if (negative && withSign) {
        if (digits.size() > width - 1)
            throw FieldTooLong(field, u'-' + digits, width);
        return u'-' + digits.rightJustified(width - 1, u'0');
    }
    return zeroFilled(digits, width, field);
}

} // namespace

QString amountField(Money value, int width, const QString& field)
{
    return scaledField(value.cents(), width, field, true);
}

// Drops the sign, so 12.50 and -12.50 produce the same field.
QString unsignedAmountField(Money value, int width, const QString& field)
{
    return scaledField(value.cents(), width, field, false);
}

// Three implied decimals: 1.5 is written as the digits 1500.
QString quantityField(double value, int width, const QString& field)
{
    return scaledField(db::Decimal::fromDouble(value, 3).units, width, field, true);
}

QString areaField(double value, int width, const QString& field)
{
    return scaledField(db::Decimal::fromDouble(value, 2).units, width, field, true);
}

namespace {

struct Fuel
{
    int code;
    const char* text;
    const char* unit;
};

const Fuel kFuels[] = {
    {11, "Öl in Liter", "Liter"},
    {12, "Öl in KG", "KG"},
    {19, "Öl laut Uhr", "laut Uhr"},
    {22, "Koks in KG", "KG"},
    {23, "Pellets in kg", "kg"},
    {24, "Pellets in Tonnen", "t"},
    {33, "Leichtes Erdgas in m³", "m³"},
    {34, "Leichtes Erdgas in kWh", "kWh"},
    {35, "Leichtes Erdgas in MWh", "MWh"},
    {36, "Leichtes Erdgas in GJ", "GJ"},
    {44, "Fernwärme in kWh", "kWh"},
    {45, "Fernwärme in MWh", "MWh"},
    {46, "Fernwärme in GJ", "GJ"},
    {51, "Flüssiggas in Liter", "Liter"},
    {52, "Flüssiggas in KG", "KG"},
    {53, "Flüssiggas in m³", "m³"},
    {64, "Strom in kWh", "kWh"},
    {65, "Strom in MWh", "MWh"},
    {73, "Kokereigas in m³", "m³"},
    {74, "Kokereigas in kWh", "kWh"},
    {75, "Kokereigas in MWh", "MWh"},
    {76, "Kokereigas in GJ", "GJ"},
    {83, "Stadtgas in m³", "m³"},
    {84, "Stadtgas in kWh", "kWh"},
    {85, "Stadtgas in MWh", "MWh"},
    {86, "Stadtgas in GJ", "GJ"},
    {93, "Schweres Erdgas in m³", "m³"},
    {94, "Schweres Erdgas in kWh", "kWh"},
    {95, "Schweres Erdgas in MWh", "MWh"},
    {96, "Schweres Erdgas in GJ", "GJ"},
    {97, "Holz in Ster", "Ster"},
    {100, "Erdwärme", ""},
};

// Null for a code not in the table; the two text functions then return an empty string.
const Fuel* fuelOf(int code)
{
    for (const Fuel& f : kFuels)
        if (f.code == code)
            return &f;
    return nullptr;
}

} // namespace

QString BrennstoffText(int code)
{
    const Fuel* f = fuelOf(code);
    return f ? QString::fromUtf8(f->text) : QString();
}

QString BrennstoffEinheit(int code)
{
    const Fuel* f = fuelOf(code);
    return f ? QString::fromUtf8(f->unit) : QString();
}

// Unknown codes give false. 197 and 200 give true although kFuels has no entry for them.
bool BrennstoffOhneBestand(int code)
{
    return (code >= 33 && code <= 36) || (code >= 44 && code <= 46) || code == 53 || code == 64 || code == 65 ||
           (code >= 73 && code <= 76) || (code >= 83 && code <= 86) || (code >= 93 && code <= 97) || code == 100 ||
           code == 197 || code == 200;
}

std::optional<CostKind> costKindOf(int iheizext)
{
    switch (iheizext) {
    case 10: return CostKind{10, 19, u' '};
    case 20: return CostKind{20, 29, u' '};
    case 30: return CostKind{30, 39, u'W'};
    case 40: return CostKind{40, 49, u'K'};
    case 50: return CostKind{50, 29, u'H'};
    default: return std::nullopt;
    }
}

QStringList recordLines(const QByteArray& content)
{
    QStringDecoder decoder("Windows-1252");
    QString text = decoder(content);
    // Pairs are replaced first; otherwise each "\r\n" would become two line breaks. Empty lines
    // are dropped, so a final line break adds no record, but list positions can differ from line
    // positions in the file.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    lines.removeAll(QString());
    return lines;
}

QByteArray fileContent(const QStringList& records)
{
    QStringEncoder encoder("Windows-1252");
    QByteArray out;
    for (const QString& r : records) {
        out += encoder(r);
        out += "\r\n";
    }
    // The encoder keeps its error state across calls, so one check after the loop covers every
    // record.
    if (encoder.hasError())
        throw std::runtime_error("Ein Text enthält Zeichen, die die Austauschdatei nicht aufnehmen kann.");
    return out;
}

// Columns count from 1 and `last` is included: 3 to 5 reads three characters from index 2. A line
// that is too short gives a shorter or empty text.
QString ColumnText(const QString& line, int first, int last)
{
    return line.mid(first - 1, last - first + 1);
}

// "00420" gives "420" and "0000" gives "0". Blanks are not removed, so isWholeNumber still rejects
// them.
QString ColumnNumber(const QString& line, int first, int last)
{
    QString t = ColumnText(line, first, last);
    int i = 0;
    while (i < t.size() && t[i] == u'0')
        ++i;
    t = t.mid(i);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

bool isWholeNumber(const QString& field)
{
    if (field.isEmpty())
        return false;
    // Only the ASCII digits pass, which excludes signs and blanks. The conversion below then
    // rejects numbers too large for 64 bits.
    for (const QChar c : field)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    field.toLongLong(&ok);
    return ok;
}

std::optional<Money> impliedAmount(const QString& field)
{
    // Two implied decimals: the digits are the cents.
    if (!isWholeNumber(field))
        return std::nullopt;
    return Money::fromCents(field.toLongLong());
}

// "050324" is read as day 05, month 03, short year 24. "310224" has valid digits but is no date
// and gives nullopt, as do the six blanks that ddmmyy writes.
std::optional<QDate> dateFromDdmmyy(const QString& field)
{
    if (field.size() != 6 || !isWholeNumber(field))
        return std::nullopt;
    const QString yy = field.mid(4, 2);
    const QDate d(CenturyOfShortYear(yy) + yy.toInt(), field.mid(2, 2).toInt(), field.left(2).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace kovaro::heating
