// The amounts of fixed-amount and meter keys asked for before a statement run.
#include "statements/abr_festbetraege.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/money.h"

namespace kovaro {

using db::Query;

namespace {

// Gathers the accounts whose distribution key has art 3 or 4, proposes an amount and VAT rate for
// each, and writes the resulting rows back to KONTEN. FestbetragZeilen runs the query built here
// once per side, for residents' keys in buschlu and owners' keys in euschlu, and adjusts each rate
// through FestbetragUstSatz. FestbetraegeSchreiben then stores the gross amount, the rate and the
// net amount derived from them.
QString festKontenSql(bool bewohner)
{
    const QString t = bewohner ? QStringLiteral("buschlu") : QStringLiteral("euschlu");
    return QStringLiteral("select konten.onr, konten.knr, konten.kbez, kuschlnr1, kuschlproz1, kuschlnr2, kuschlproz2, kklasse, "
                          "%1.nr, %1.art, %1.bez, %1.einheit, konten.opbetrag, konten.festbproz from konten, %1 "
                          "where konten.onr=:IONR and KBEW='%2' and KNR<100000 and konten.onr = %1.onr "
                          "and (konten.kuschlnr1 = %1.nr or konten.kuschlnr2 = %1.nr) and (%1.art=3 or %1.art=4)")
        .arg(t, bewohner ? QStringLiteral("J") : QStringLiteral("N"));
}

} // namespace

// Only 16 and 19 are exchanged, and only for Germany. A stored 19 becomes 16 for a period ending
// on 31 December 2006, and a stored 16 becomes 19 for one ending a day later; a rate of 7 stays.
double FestbetragUstSatz(double gespeichert, int land, const QDate& abrBis)
{
    if (land != 1)
        return gespeichert;
    const QDate wechsel(2006, 12, 31);
    if (abrBis <= wechsel && gespeichert == 19)
        return 16;
    if (abrBis > wechsel && gespeichert == 16)
        return 19;
    return gespeichert;
}

std::vector<FestbetragZeile> FestbetragZeilen(db::Connection& conn, TDM_2& dm2, const FestbetragAnfrage& a,
                                              const AbrSchluessel& schluessel)
{
    std::vector<FestbetragZeile> zeilen;
    auto saldo = [&](int knr) {
        Money netto;
        return dm2.GetKontoSaldo(a.onr, knr, a.abrVon, a.abrBis, true, netto).toDouble();
    };
    for (bool bewohner : {true, false}) {
        // Side 8 leaves out the residents' keys and side 7 the owners'; side 9 takes both,
        // residents first.
        if ((bewohner && a.seite == 8) || (!bewohner && a.seite == 7))
            continue;
        // The 9 sorts by the ninth selected column, the key number, so the column order in
        // festKontenSql matters.
        Query q(conn, festKontenSql(bewohner) + QStringLiteral(" order by konten.knr, 9"));
        q.bind("IONR", a.onr);
        for (q.exec(); q.next();) {
            const int n = int(q.asInt(QStringLiteral("NR"), -1));
            // The key number is the index into schluessel; a missing one reads as -1 and is
            // dropped here.
            if (n < 1 || n > 99)
                continue;
            const int knr = int(q.asInt(QStringLiteral("KNR")));
            const double summe = schluessel[size_t(n)].Summe;
            const QString einheit = q.asString(QStringLiteral("EINHEIT")).trimmed();
            double betrag = q.asDouble(QStringLiteral("OPBETRAG"));
            // A key measured in money takes its own total. Otherwise the stored amount counts,
            // then the account balance if that is 0, and finally the key total.
            if (einheit == a.geldSymbol || einheit == QStringLiteral("€") || einheit == QStringLiteral("EUR")) {
                betrag = summe;
            } else if (betrag == 0) {
                betrag = saldo(knr);
                if (betrag == 0)
                    betrag = summe;
            }
            FestbetragZeile z;
            z.knr = knr;
            z.kname = q.asString(QStringLiteral("KBEZ")).trimmed();
            z.sname = q.asString(QStringLiteral("BEZ")).trimmed();
            z.seinh = einheit;
            z.sgesamt = summe;
            // Art 4 shows the account balance regardless of the amount chosen above; art 3 uses
            // that amount.
            z.kgesamt = q.asInt(QStringLiteral("ART")) == 4 ? saldo(knr) : betrag;
            if (q.asInt(QStringLiteral("KKLASSE")) == 19)
                z.kgesamt = -z.kgesamt;
            z.festbProz = FestbetragUstSatz(q.asDouble(QStringLiteral("FESTBPROZ")), a.land, a.abrBis);
            zeilen.push_back(std::move(z));
        }
    }
    return zeilen;
}

// Residents are asked unless side 8 is set, owners unless side 7 is set; a single person with the
// flag 'J' is enough.
bool FestbetragUstZeigen(db::Connection& conn, int onr, int seite)
{
    auto gibt = [&](const QString& sql) {
        Query q(conn, sql);
        q.bind("IONR", onr);
        return q.execFirst();
    };
    if (seite != 8 && gibt(QStringLiteral("select first 1 bmwstausw from bewohner where ONR=:IONR and bmwstausw='J'")))
        return true;
    return seite != 7 && gibt(QStringLiteral("select first 1 emwstausw from eigentuemer where ONR=:IONR and emwstausw='J'"));
}

void FestbetraegeSchreiben(db::Connection& conn, int onr, const std::vector<FestbetragZeile>& zeilen)
{
    Query u(conn, QStringLiteral("update konten set OPBETRAG=:BETRAG, FESTBPROZ=:PROZ, MAW=:MAW where ONR=:IONR and KNR=:KNR"));
    // MAW is the net part of the gross amount: 119 at 19 percent gives 119 / 1.19 = 100, and a
    // rate of 0 leaves the amount unchanged.
    for (const FestbetragZeile& z : zeilen)
        u.bind("BETRAG", z.kgesamt).bind("PROZ", z.festbProz).bind("MAW", z.kgesamt / (z.festbProz / 100 + 1))
            .bind("IONR", onr).bind("KNR", z.knr).exec();
}

} // namespace kovaro
