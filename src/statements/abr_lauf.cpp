// The run context of a statement computation and the VAT slots of the owners' statement.
#include "statements/abr_lauf.h"

#include "foundation/db/query.h"

namespace kovaro {

// Carries the VAT rates in an array whose indices 1 to 6 match SATZ1 to SATZ6, so index 0 holds no
// rate and stays 0. Loading starts from the free table and overwrites it only when the row is
// found; storing writes all six slots as they stand, -1 included. The remaining code derives a
// run's fixed values from its mode, period and country and parses a VAT percent from text.
UstSlots LeereUstSlots()
{
    UstSlots s;
    s.fill(-1);
    s[0] = 0;
    return s;
}

UstSlots LoadUstSaetze(db::Connection& conn)
{
    UstSlots s = LeereUstSlots();
    db::Query q(conn, QStringLiteral("select SATZ1, SATZ2, SATZ3, SATZ4, SATZ5, SATZ6 from USTSAETZE where NR=1"));
    if (q.execFirst())
        for (int n = 1; n <= 6; ++n)
            s[size_t(n)] = q.asDouble(QStringLiteral("SATZ%1").arg(n), -1);
    return s;
}

void StoreUstSaetze(db::Connection& conn, const UstSlots& saetze)
{
    db::Query q(conn, QStringLiteral("update or insert into USTSAETZE (NR, SATZ1, SATZ2, SATZ3, SATZ4, SATZ5, SATZ6) "
                                     "values (1, :S1, :S2, :S3, :S4, :S5, :S6) matching (NR)"));
    for (int n = 1; n <= 6; ++n)
        q.bind(QStringLiteral("S%1").arg(n), saetze[size_t(n)]);
    q.exec();
}

void AbrLauf::Beginne(int abrModus, const QDate& von, const QDate& bis, int landNr)
{
    modus = abrModus;
    abrVon = von;
    abrBis = bis;
    // daysTo leaves out the first day: 1 January to 31 December 2023 gives 364, plus 1 makes 365.
    zeitraumTage = int(von.daysTo(bis)) + 1;
    wiplLauf = modus == 4 || modus == 5;
    abrNrLauf = 1;
    land = landNr;
    if (land == 2) {
        UstAT1 = 0.20;
        UstAT2 = 0.20;
        UstAT3 = 0.10;
        UstAT4 = 0.20;
    }
}

std::optional<double> HeizUstSatzLesen(const QString& text)
{
    bool ok = false;
    const double v = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double HeizUstSatzAusText(const QString& text)
{
    return HeizUstSatzLesen(text).value_or(0.0);
}

} // namespace kovaro
