/*
 * Builds the fixed-length header, payment and trailer records of a DTAUS file as raw bytes.
 * Producers prepare their texts first, and the builders then pad or cut nearly every field to its
 * width, so that each later field starts at its fixed place. The payment builder also adds to the
 * caller's sums, which the trailer writes; one sums object therefore has to go through all
 * payments of a logical file before its trailer is built. Each finished record is upper-cased and
 * mapped to the bank's character set once, as its last step.
 */
#include "payments/dtaus.h"

#include "foundation/text_files.h"

#include <QStringDecoder>

namespace kovaro {

namespace {

constexpr int64_t kMaxAmountCents = 99999999999;      // eleven digits in the C record
constexpr int64_t kMaxAmountSumCents = 9999999999999; // thirteen digits in the E record
// Seven digits, the width of the count in the E record.
constexpr int kMaxCount = 9999999;

// Zeros go in front and also replace blanks inside: "12 34" at width 8 becomes "00012034". A
// number that is too long loses its last digits, not its first.
QByteArray numberField(const QByteArray& digits, int width)
{
    QByteArray field = digits;
    DtausPadField(0, '0', field, width);
    return field;
}

QByteArray dtausText(const QByteArray& text, int width)
{
    // Whoever fills a text field, a control character from a name or purpose never reaches the bank.
    QByteArray field = text;
    // The cast matters where char is signed: bytes from 0x80 up, such as umlauts, would be
    // negative there and turn into blanks. Each byte is replaced by one byte, so the text keeps
    // its length.
    for (char& c : field)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    DtausPadField(1, ' ', field, width);
    return field;
}

QByteArray blankField(int width)
{
    return QByteArray(width, ' ');
}

QByteArray zeroField(int width)
{
    return QByteArray(width, '0');
}

/// Upper-cases a-z only (no other byte is touched) and maps the rest to the bank's character set.
void finishRecord(QByteArray& record)
{
    for (char& c : record)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    DtausMapCharset(record);
}

// Turns a name's field bytes back into text for the error messages.
QString windows1252(const QByteArray& bytes)
{
    QStringDecoder decoder("Windows-1252");
    return decoder.decode(bytes);
}

} // namespace

void DtausPadField(int mode, char padChar, QByteArray& field, int width)
{
    if (field.size() > width)
        field.truncate(width);
    if (field.size() < width) {
        const QByteArray fill(width - field.size(), padChar);
        field = mode == 1 ? field + fill : fill + field;
    }
    field.replace(' ', padChar);
}

// Must run only once over a record: ß (0xDF) becomes 0xE1, and a second pass would take that byte
// for an accented a and write 'A'. One byte replaces one byte, so no field moves.
void DtausMapCharset(QByteArray& record)
{
    for (char& c : record) {
        switch (static_cast<unsigned char>(c)) {
        case 0xC0: case 0xC1: case 0xE0: case 0xE1: c = 'A'; break;
        case 0xC8: case 0xC9: case 0xE8: case 0xE9: c = 'E'; break;
        case 0xCC: case 0xCD: case 0xEC: case 0xED: c = 'I'; break;
        case 0xD2: case 0xD3: case 0xF2: case 0xF3: c = 'O'; break;
        case 0xD9: case 0xDA: case 0xF9: case 0xFA: c = 'U'; break;
        case 0xC4: case 0xE4: c = char(0x8E); break;
        case 0xD6: case 0xF6: c = char(0x99); break;
        case 0xDC: case 0xFC: c = char(0x9A); break;
        case 0xDF: c = char(0xE1); break;
        default: break;
        }
    }
}

// The result can be longer than the input, and upper and lower case are kept, as the builders
// raise the case later.
QByteArray DtausTransliterate(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0xB7: out += ' '; break;
        case 0xC0: case 0xC1: out += 'A'; break;
        case 0xC4: out += "AE"; break;
        case 0xC8: case 0xC9: out += 'E'; break;
        case 0xCC: case 0xCD: out += 'I'; break;
        case 0xD2: case 0xD3: out += 'O'; break;
        case 0xD6: out += "OE"; break;
        case 0xD9: case 0xDA: out += 'U'; break;
        case 0xDC: out += "UE"; break;
        case 0xDF: out += "ss"; break;
        case 0xE0: case 0xE1: out += 'a'; break;
        case 0xE4: out += "ae"; break;
        case 0xE8: case 0xE9: out += 'e'; break;
        case 0xEC: case 0xED: out += 'i'; break;
        case 0xF2: case 0xF3: out += 'o'; break;
        case 0xF6: out += "oe"; break;
        case 0xF9: case 0xFA: out += 'u'; break;
        case 0xFC: out += "ue"; break;
        default: out += c; break;
        }
    }
    return out;
}

QByteArray DtausText(const QString& text, int width)
{
    // Cut after the transliteration, because umlauts grow to two letters: "Müller" at width 3
    // gives "Mue".
    return DtausTransliterate(encodeWindows1252(text)).left(width);
}

QByteArray DtausDigits(const QByteArray& text, int maxDigits)
{
    QByteArray digits;
    // Other characters are skipped without counting towards the limit, so "370 400 44" keeps all
    // eight digits.
    for (const char c : text)
        if (c >= '0' && c <= '9' && digits.size() < maxDigits)
            digits += c;
    return digits;
}

QByteArray DtausBuildARecord(bool isCredit, const QByteArray& blz, const QByteArray& name,
                             const QByteArray& dateDDMMYY, const QByteArray& konto)
{
    // The field widths add up to 128 bytes, the length written in the first four; a changed width
    // has to be made up for in another field.
    QByteArray record;
    record.reserve(kDtausShortRecord);
    record += "0128";
    record += 'A';
    record += isCredit ? "GK" : "LK";
    record += numberField(blz, 8);
    record += zeroField(8);
    record += dtausText(name, 27);
    record += dtausText(dateDDMMYY, 6); // a date of another length would shift every later field
    record += blankField(4);
    record += numberField(konto, 10);
    record += zeroField(10);
    record += blankField(47);
    record += '1';
    finishRecord(record);
    return record;
}

QByteArray DtausBuildCRecord(const QByteArray& payeeBlz, const QByteArray& payeeKonto, const QByteArray& textKey,
                             const QByteArray& orderBlz, const QByteArray& orderKonto, const QByteArray& payeeName,
                             const QByteArray& orderName, const QByteArray& purpose1, const QByteArray& purpose2,
                             Money amount, DtausSums& sums)
{
    // Both checks stand before the first change to the sums, so a refused payment leaves them as
    // they were.
    if (amount.cents() < 1 || amount.cents() > kMaxAmountCents)
        throw DtausAmountError(
            QStringLiteral("Die Zahlung an \"%1\" über %2 kann nicht in die DTAUS-Datei geschrieben werden: "
                           "der Betrag muss zwischen 0,01 und 999.999.999,99 liegen. Es wurde keine Datei erstellt.")
                .arg(windows1252(payeeName).trimmed(), amount.toString())
                .toStdString());
    // The count is compared with >= because this payment still adds one to it.
    if (sums.count >= kMaxCount || sums.amountSum.cents() + amount.cents() > kMaxAmountSumCents)
        throw DtausAmountError(
            QStringLiteral("Die Zahlung an \"%1\" über %2 passt nicht mehr in die Summen der DTAUS-Datei. "
                           "Es wurde keine Datei erstellt.")
                .arg(windows1252(payeeName).trimmed(), amount.toString())
                .toStdString());

    // The same reduced digits go into the sums and into the record, so the trailer's check sums
    // match what the payments show. A text without digits counts as 0 and is written as zeros.
    const QByteArray blzDigits = DtausDigits(payeeBlz, 8);
    const QByteArray kontoDigits = DtausDigits(payeeKonto, 10);
    sums.amountSum += amount;
    sums.blzSum += blzDigits.isEmpty() ? 0 : blzDigits.toLongLong();
    sums.kontoSum += kontoDigits.isEmpty() ? 0 : kontoDigits.toLongLong();
    ++sums.count;

    QByteArray record;
    record.reserve(kDtausLongRecord);
    record += "0216";
    record += 'C';
    record += zeroField(8);
    record += numberField(blzDigits, 8);
    record += numberField(kontoDigits, 10);
    record += zeroField(13);
    // The only field passed in without padding or cutting: a text key has to be exactly five
    // bytes, as the header's constants are, or all later fields shift.
    record += textKey;
    record += ' ';
    record += zeroField(11);
    record += numberField(orderBlz, 8);
    record += numberField(orderKonto, 10);
    // Written in cents without a separator: 12.50 becomes "00000001250".
    record += numberField(QByteArray::number(qlonglong(amount.cents())), 11);
    record += blankField(3);
    record += dtausText(payeeName, 27);
    record += blankField(8);
    // second half
    record += dtausText(orderName, 27);
    record += dtausText(purpose1, 27);
    record += '1';
    record += blankField(2);
    record += "01";
    record += "02";
    record += dtausText(purpose2, 27);
    record += blankField(2);
    record += blankField(27);
    record += blankField(11);
    finishRecord(record);
    return record;
}

QByteArray DtausBuildERecord(const DtausSums& sums)
{
    // Here the sums are complete, so the limits themselves are still allowed. The account and bank
    // code sums need no check of their own: at most 9,999,999 payments of at most ten digits each
    // stay within 17 digits.
    if (sums.count > kMaxCount || sums.amountSum.cents() > kMaxAmountSumCents)
        throw DtausAmountError("Die Summen der DTAUS-Datei passen nicht in den Schlusssatz.");
    QByteArray record;
    record.reserve(kDtausShortRecord);
    record += "0128";
    record += 'E';
    record += blankField(5);
    record += numberField(QByteArray::number(sums.count), 7);
    record += zeroField(13);
    record += numberField(QByteArray::number(qlonglong(sums.kontoSum)), 17);
    record += numberField(QByteArray::number(qlonglong(sums.blzSum)), 17);
    record += numberField(QByteArray::number(qlonglong(sums.amountSum.cents())), 13);
    record += blankField(51);
    finishRecord(record);
    return record;
}

} // namespace kovaro
