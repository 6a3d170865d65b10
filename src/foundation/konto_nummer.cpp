// Account numbers and their display texts.
#include "foundation/konto_nummer.h"

namespace kovaro {

QString KontoNrToText(int64_t knr)
{
    QString text = QString::number(knr);
    if (knr > 99999) {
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
        enr = -1;
        return;
    }
    // Residents 100000, owners 200000, letting contracts 300000: + 100 * unit + person.
    const int64_t r = knr < 200000 ? knr - 100000 : knr < 300000 ? knr - 200000 : knr - 300000;
    isSubKonto = r % 100 != 0;
    enr = int(r / 100);
}

} // namespace kovaro
