/*
 * Cuts the leading number out of a fixed-width list line and turns it into the scheduler's house
 * and account filter.
 */
#include "payments/hk_auswahl.h"

namespace kovaro {

namespace {

int hkZahlAmAnfang(const QString& zeile, int stellen)
{
    bool ok = false;
    // Cutting precedes trimming: with three places " 12 Hof" gives 12, but "7 Hof" leaves "7 H"
    // and gives -1.
    const int n = zeile.left(stellen).trimmed().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

int HKHausAusZeile(const QString& hausZeile)
{
    return hkZahlAmAnfang(hausZeile, 3);
}

HKAuswahl HKAuswahlErgebnis(bool nurHaus, bool nurKonto, const QString& hausZeile, const QString& kontoZeile)
{
    HKAuswahl a;
    if (!nurHaus)
        return a;
    a.Haus = hkZahlAmAnfang(hausZeile, 3);
    if (nurKonto)
        a.Konto = hkZahlAmAnfang(kontoZeile, 5);
    if (a.Haus < 0 || (nurKonto && a.Konto < 0))
        return HKAuswahl{};
    return a;
}

} // namespace kovaro
