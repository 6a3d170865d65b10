/*
 * Converts account numbers between their numeric form, the dotted text with a leading letter, and
 * the unit they belong to. Numbers from 100000 up carry the account group in the first digit, the
 * unit in the next three and the person in the last two. KontoNummer's methods build on the free
 * functions, which do the actual conversion.
 */
#include "foundation/konto_nummer.h"

namespace kovaro {

QString KontoNrToText(int64_t knr)
{
    QString text = QString::number(knr);
    if (knr > 99999) {
        // 100203 becomes B00203, then B.00203, then B.002.03; the second index already counts the
        // first dot.
        text[0] = knr >= 300000 ? u'S' : knr < 200000 ? u'B' : u'E';
        text.insert(1, u'.');
        text.insert(5, u'.');
    }
    return text;
}

QString KontoTextToNr(const QString& text)
{
    QString digits = text;
    digits.replace(u'B', u'1').replace(u'E', u'2').replace(u'S', u'3');
    digits.remove(u' ').remove(u'\'').remove(u'.');
    return digits;
}

void KontoNrToEinheit(int64_t knr, bool& isSubKonto, int& enr)
{
    if (knr < 100000) {
        // isSubKonto is left untouched here, so callers set it beforehand.
        enr = -1;
        return;
    }
    // Residents 100000, owners 200000, letting contracts 300000: + 100 * unit + person.
    const int64_t r = knr < 200000 ? knr - 100000 : knr < 300000 ? knr - 200000 : knr - 300000;
    // 200203 gives r = 203: unit 2, person 3, hence a sub-account; 200200 is the unit's own
    // account.
    isSubKonto = r % 100 != 0;
    enr = int(r / 100);
}

int ParseKontoItem(const QString& itemText, QString& kontoText, QString& name)
{
    if (itemText.isEmpty())
        return -1;
    bool ok = false;
    const QChar first = itemText.at(0);
    if (first == u'B' || first == u'E') {
        QString item = itemText;
        item[0] = first == u'B' ? u'1' : u'2';
        name = item.mid(9);
        // The text handed back starts with the digit, not the letter: "B.002.03 Name" yields
        // "1.002.03".
        kontoText = item.left(8);
        QString digits = kontoText;
        // The later dot goes first, so that removing it does not shift the earlier one.
        if (digits.size() >= 6 && digits.at(5) == u'.')
            digits.remove(5, 1);
        if (digits.size() >= 2 && digits.at(1) == u'.')
            digits.remove(1, 1);
        const int knr = digits.toInt(&ok);
        return ok ? knr : -1;
    }
    if (!first.isDigit())
        return -1; // letting-contract items ("S...") and anything else
    const qsizetype blank = itemText.indexOf(u' ');
    kontoText = blank < 0 ? itemText : itemText.left(blank);
    name = blank < 0 ? QString() : itemText.mid(blank + 1);
    const int knr = kontoText.toInt(&ok);
    return ok ? knr : -1;
}

std::optional<KontoNummer> KontoNummer::ausText(const QString& text)
{
    bool ok = false;
    // Empty text or leftover letters fail the conversion and give no number.
    const qlonglong wert = KontoTextToNr(text.trimmed()).toLongLong(&ok);
    return ok && wert >= 0 ? std::optional<KontoNummer>(KontoNummer(wert)) : std::nullopt;
}

int KontoNummer::einheit() const
{
    bool unterkonto = false;
    int enr = -1;
    KontoNrToEinheit(m_wert, unterkonto, enr);
    return enr;
}

bool KontoNummer::istUnterkonto() const
{
    bool unterkonto = false;
    int enr = -1;
    KontoNrToEinheit(m_wert, unterkonto, enr);
    return unterkonto;
}

} // namespace kovaro
