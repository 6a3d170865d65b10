#pragma once

#include "foundation/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace kovaro::heating {

/// The two record versions of the exchange with the billing firms. Which one applies is the user's
/// setting `TVars::KovahkNeuStd`, read each time a file is written or read.
enum class ExchangeVersion { V21, V30 };

/// The version the setting chooses now.
[[nodiscard]] ExchangeVersion currentExchangeVersion();

/// Every 2.1 record and every record the firm sends back is at least this long.
constexpr int kRecordLength21 = 128;
constexpr int kRecordLengthB30 = 1328;
constexpr int kRecordLengthK30 = 1023;
constexpr int kRecordLengthM30 = 2048;
constexpr int kRecordLengthL30 = 2048;
/// A version 3.0 D record is read only from this length on.
constexpr int kRecordLengthD30 = 1024;

/// The file names proposed by the export: "DTK300_yyyymmddhhnn.DAT" / "DTTECK" for the B/K file,
/// "DTM300_…" / "DTTECE" for the M/L file. The stamp is the time the save dialog is prepared.
[[nodiscard]] QString exportFileName(bool firstFile, ExchangeVersion version, const QDateTime& stamp);

/// A value that does not fit its field of a record: the export stops, since a longer value would
/// shift every later column.
class FieldTooLong : public std::runtime_error
{
public:
    FieldTooLong(QString field, QString value, int width);
    [[nodiscard]] const QString& field() const { return m_field; }
    [[nodiscard]] const QString& value() const { return m_value; }
    [[nodiscard]] int width() const { return m_width; }

private:
    QString m_field;
    QString m_value;
    int m_width;
};

// --- Field encodings ------------------------------------------------------------------------------
// Each returns exactly `width` characters or throws FieldTooLong naming `field`.

/// Right-aligned, zero-filled; the text as it is.
[[nodiscard]] QString zeroFilled(const QString& text, int width, const QString& field);
/// Left-aligned, blank-filled; `cut` cuts a longer text to the width instead of refusing it.
[[nodiscard]] QString textField(const QString& text, int width, const QString& field, bool cut);
/// "ddmmyy"; six blanks for no date.
[[nodiscard]] QString ddmmyy(const QDate& date);
/// Two implied decimals, zero-filled; a negative value is "-" and width − 1 digits.
[[nodiscard]] QString amountField(Money value, int width, const QString& field);
/// The absolute value with two implied decimals, zero-filled.
[[nodiscard]] QString unsignedAmountField(Money value, int width, const QString& field);
/// Three implied decimals, zero-filled (quantities, 11 characters in every record).
[[nodiscard]] QString quantityField(double value, int width, const QString& field);
/// Square metres with two implied decimals, zero-filled.
[[nodiscard]] QString areaField(double value, int width, const QString& field);

// --- Fuel kinds and cost kinds --------------------------------------------------------------------

/// The text of a fuel code ("Öl in Liter"); empty for an unknown code.
[[nodiscard]] QString BrennstoffText(int code);
/// The unit of a fuel code ("Liter"); empty for none or an unknown code.
[[nodiscard]] QString BrennstoffEinheit(int code);
/// Fuels delivered by the pipe (gas, district heat, electricity, wood, earth heat, and the stored
/// codes 197 and 200) have no stock; every other code carries start and end stock.
[[nodiscard]] bool BrennstoffOhneBestand(int code);

/// What an account's `IHEIZEXT` (10..50) means for the K record.
struct CostKind
{
    int iheizext = 0;
    int kostenschluessel = 0; ///< 19, 29, 39, 49
    QChar kennzeichen;        ///< blank, 'W', 'K', 'H'
};
/// nullopt for a value outside 10, 20, 30, 40, 50.
[[nodiscard]] std::optional<CostKind> costKindOf(int iheizext);

// --- Reading --------------------------------------------------------------------------------------

/// The file's records: Windows-1252 text split at CR LF (or a lone CR or LF), empty lines removed.
[[nodiscard]] QStringList recordLines(const QByteArray& fileContent);
/// The lines of a written file, each ended by CR LF, in Windows-1252.
[[nodiscard]] QByteArray fileContent(const QStringList& records);

/// The characters of columns first..last (counted from 1); shorter when the line ends before.
[[nodiscard]] QString ColumnText(const QString& line, int first, int last);
/// The same without leading zeros, "0" when nothing else is left.
[[nodiscard]] QString ColumnNumber(const QString& line, int first, int last);
/// Whether the field, unchanged, is a whole number: digits only (the firm's fields carry no sign),
/// within the 64-bit range.
[[nodiscard]] bool isWholeNumber(const QString& field);
/// An amount field with two implied decimals, exactly; nullopt when it is no whole number.
[[nodiscard]] std::optional<Money> impliedAmount(const QString& field);
/// "ddmmyy" read as a date (two-digit years by the foundation's century rule); nullopt when it is
/// none.
[[nodiscard]] std::optional<QDate> dateFromDdmmyy(const QString& field);

} // namespace kovaro::heating
