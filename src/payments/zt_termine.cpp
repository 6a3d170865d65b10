/*
 * Works out the due dates of a payment series and checks a typed date and amount. ZTGenTermine
 * walks through years and months and lets ZTFaelligkeit fit the wanted day into each month. No
 * state is kept, and today's date is passed in.
 */
#include "payments/zt_termine.h"

#include "foundation/date_routines.h"

#include <algorithm>

namespace kovaro {

int ZTIntervallMonate(int intervall)
{
    switch (intervall) {
    case ztQuartal: return 3;
    case ztHalbjahr: return 6;
    case ztZweiMonate: return 2;
    case ztJahr: return 12;
    default: return 1;
    }
}

QDate ZTFaelligkeit(int tag, int monat, int jahr)
{
    const QDate erster(jahr, monat, 1);
    if (!erster.isValid())
        return {};
    // Day 31 gives 30 in April, and day 29 gives 28 in February 2023. Day 30 needs no adjusting
    // outside February.
    if (tag >= 31 || (monat == 2 && tag >= 28))
        return QDate(jahr, monat, monat == 2 ? (IsLeapYearOf(jahr) ? 29 : 28) : erster.daysInMonth());
    return QDate(jahr, monat, std::max(tag, 1));
}

QList<QDate> ZTGenTermine(const ZTGenVorgabe& vorgabe, const QDate& heute, bool abHeute)
{
    QList<QDate> termine;
    const int laenge = vorgabe.Intervall == ztMonatlich ? 1 : ZTIntervallMonate(vorgabe.Intervall);
    // Brought into the interval: quarterly with Monat 2 gives months 2, 5, 8 and 11, while Monat 7
    // counts as 3. The lengths all divide 12, so each year starts in the same month.
    const int erster = vorgabe.Intervall == ztMonatlich ? 1 : std::clamp(vorgabe.Monat, 1, laenge);
    for (int jahr = heute.year(); jahr <= vorgabe.BisJahr; ++jahr) {
        for (int monat = erster; monat <= 12; monat += laenge) {
            const QDate d = ZTFaelligkeit(vorgabe.Tag, monat, jahr);
            // Today itself stays; only the first year's earlier dates go with "ab heute".
            if (abHeute && jahr == heute.year() && d < heute)
                continue;
            termine << d;
        }
    }
    return termine;
}

QString ZTGenAbHeuteFrage()
{
    return QStringLiteral("Zahlungstermine ab heute generieren?\n\nWenn Sie \"Nein\" klicken, werden die Zahlungstermine "
                          "rückwirkend ab dem Jahresanfang generiert.");
}

std::optional<ZTDatBetrFehler> ZTDatBetrPruefen(const QString& datumText, double betrag, QDate& datum)
{
    const std::optional<QDate> d = TextToDate(datumText);
    if (!d)
        return ZTDatBetrFehler{QStringLiteral("Das Datum ist ungültig. Bitte berichtigen."), ZTDatBetrFehler::Feld::Datum};
    // Set before the amount is checked, so the caller has the date even when the amount is
    // refused.
    datum = *d;
    if (betrag == 0)
        return ZTDatBetrFehler{QStringLiteral("Bitte geben Sie einen Betrag ungleich Null ein."), ZTDatBetrFehler::Feld::Betrag};
    return std::nullopt;
}

} // namespace kovaro
