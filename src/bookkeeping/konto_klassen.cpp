/*
 * Turns an account class into the short code shown beside an account; a class outside the listed
 * ones, such as 21 or 61, yields its number as text.
 */
#include "bookkeeping/konto_klassen.h"

namespace kovaro::KontoKlasse {

QString Buchstabe(int klasse)
{
    if (klasse == 1)
        return QStringLiteral("K");
    if (klasse >= 10 && klasse <= 19)
        return QStringLiteral("E");
    if (klasse == 20 || klasse == 22 || klasse == 24 || klasse == 30 || klasse == 60 || klasse == 62 || klasse == 64)
        return QStringLiteral("A");
    if (klasse == 27 || klasse == 71)
        return QStringLiteral("P");
    return QString::number(klasse);
}

} // namespace kovaro::KontoKlasse
