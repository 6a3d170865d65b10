#pragma once

// Records of the German banks' data-carrier exchange (DTAUS): fixed-length records of raw bytes, always
// in the euro variant (the DM amount fields hold zeros, the currency flags "1"). Texts are passed as
// Windows-1252 bytes and come out upper-cased and mapped to the bank's character set.

#include "foundation/money.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace kovaro {

inline constexpr int kDtausShortRecord = 128; ///< A and E records
inline constexpr int kDtausLongRecord = 256;  ///< C records
/// The characters of a name or a purpose line in a C record.
inline constexpr int kDtausTextField = 27;
/// What limits a purpose line, as the windows that take one name it.
inline const QString kDtausZweckZeile = QStringLiteral("Eine Zeile des Verwendungszwecks in der Bankdatei (DTAUS)");

/// Text keys of the C record.
inline const QByteArray kDtausTextKeyTransfer = QByteArrayLiteral("51000");
inline const QByteArray kDtausTextKeyDebitOrder = QByteArrayLiteral("04000");     ///< Abbuchungsauftrag
inline const QByteArray kDtausTextKeyDebitMandate = QByteArrayLiteral("05000");   ///< Einzugsermächtigung

/// An amount the record has no room for: below 0.01 (the field has no sign) or above 999,999,999.99
/// (eleven digits). The message is German and names the payment.
class DtausAmountError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The running sums of one logical file. Kept exact: the amounts in cents, the bank codes and account
/// numbers as the integers they stand for in the records.
struct DtausSums
{
    int count = 0;
    Money amountSum;
    int64_t blzSum = 0;
    int64_t kontoSum = 0;
};

/// The one filling rule of all fields: a longer field keeps its first `width` bytes; mode 1 appends
/// `padChar` (text fields), any other mode puts it in front (number fields); finally every blank inside
/// the field becomes `padChar`, so a number written with blanks gets zeros in their place.
void DtausPadField(int mode, char padChar, QByteArray& field, int width);

/// The bank's character set, in place over the whole record: accented vowels lose their accent,
/// umlauts and ß get the bytes of the DOS code page; every other byte stays.
void DtausMapCharset(QByteArray& record);

/// What the producers apply to names and purpose texts before cutting them: umlauts become two
/// letters (Ä -> AE), ß becomes "ss", accents are dropped and the middle dot becomes a blank.
[[nodiscard]] QByteArray DtausTransliterate(const QByteArray& text);

/// A producer's text as the builders take it: Windows-1252, transliterated, cut to `width` bytes.
[[nodiscard]] QByteArray DtausText(const QString& text, int width);

/// The header of a logical file: "GK" for credit transfers, "LK" for direct debits.
[[nodiscard]] QByteArray DtausBuildARecord(bool isCredit, const QByteArray& blz, const QByteArray& name,
                                           const QByteArray& dateDDMMYY, const QByteArray& konto);

/// One payment. Payee means the counterparty (the payee of a transfer, the debtor of a direct debit);
/// only its bank code and account number are reduced to their digits. Adds the payment to `sums`
/// (count included) and throws DtausAmountError, leaving `sums` unchanged, when the amount does not fit.
[[nodiscard]] QByteArray DtausBuildCRecord(const QByteArray& payeeBlz, const QByteArray& payeeKonto,
                                           const QByteArray& textKey, const QByteArray& orderBlz,
                                           const QByteArray& orderKonto, const QByteArray& payeeName,
                                           const QByteArray& orderName, const QByteArray& purpose1,
                                           const QByteArray& purpose2, Money amount, DtausSums& sums);

/// The trailer of a logical file with its count and sums (the account-number sum before the bank-code
/// sum). Throws DtausAmountError when a sum outgrows its field.
[[nodiscard]] QByteArray DtausBuildERecord(const DtausSums& sums);

/// The digits of a counterparty's bank code or account number, the first `maxDigits` of them.
[[nodiscard]] QByteArray DtausDigits(const QByteArray& text, int maxDigits);

} // namespace kovaro
