/*
 * Reads and stores the few house and account values that posting input needs, and computes the
 * labour and material split of a household-services line. The lookups are parameterised SELECTs
 * keyed by house, or by house and account, and a missing row yields an empty optional or the
 * default result. The two calculations at the end touch no database: one derives a whole line from
 * an edited labour amount, the other checks the three amounts against each other. No state is kept
 * between calls, so the caller holds ZuletztGehandelt and passes it back as `zuletzt`.
 */
#include "bookkeeping/buchungs_eingaben.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/numbers.h"

#include <cmath>

namespace kovaro {

using db::Query;

std::optional<HausBelegNr> LeseBelegNr(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("SELECT BELNR, OBEZ FROM OBJEKTE WHERE ONR = :ONR"));
    if (!q.bind("ONR", onr).execFirst())
        return std::nullopt;
    HausBelegNr r{int(q.asInt(QStringLiteral("BELNR"))), q.asString(QStringLiteral("OBEZ")).trimmed()};
    q.close();
    return r;
}

void SchreibeBelegNr(db::Connection& conn, int onr, int belNr, bool commit)
{
    Query q(conn, QStringLiteral("UPDATE OBJEKTE SET BELNR = :IBELNR WHERE ONR = :ONR"));
    q.bind("IBELNR", belNr).bind("ONR", onr).exec();
    if (commit)
        conn.commitRetaining();
}

Abrechnungszeitraum LeseAbrechnungszeitraum(db::Connection& conn, int onr)
{
    Abrechnungszeitraum z;
    Query q(conn, QStringLiteral("SELECT BKVON, BKBIS FROM OBJEKTE WHERE ONR = :ONR"));
    if (q.bind("ONR", onr).execFirst()) {
        z.Von = q.asDate(QStringLiteral("BKVON"));
        z.Bis = q.asDate(QStringLiteral("BKBIS"));
    }
    q.close();
    return z;
}

HDKontoInfo LeseHDKontoInfo(db::Connection& conn, int onr, int knr, int hausArt)
{
    HDKontoInfo info;
    Query q(conn, QStringLiteral("SELECT KVERTEILUNG, KBEW, KKSTNR, KUSCHLNR1, BHEIZ, IHEIZK FROM KONTEN WHERE ONR = :ONR AND KNR = :KNR"));
    QString verteilung, bew, bheiz;
    // These defaults also serve when the account row is missing: cost type 0 fails the
    // not-allocable test and key -1 lies outside 1..99, so the result is the plain owners' line
    // without a unit.
    int kstnr = 0, schluessel = -1, iheizk = 0;
    if (q.bind("ONR", onr).bind("KNR", knr).execFirst()) {
        verteilung = q.asString(QStringLiteral("KVERTEILUNG")).trimmed();
        bew = q.asString(QStringLiteral("KBEW")).trimmed();
        bheiz = q.asString(QStringLiteral("BHEIZ")).trimmed();
        kstnr = int(q.asInt(QStringLiteral("KKSTNR")));
        schluessel = int(q.asInt(QStringLiteral("KUSCHLNR1"), -1));
        iheizk = int(q.asInt(QStringLiteral("IHEIZK")));
    }
    q.close();
    // KBEW = "J" decides for any house kind, KVERTEILUNG = "J" only for kind 1. With kind 2, KBEW
    // "N" and KVERTEILUNG "J" the line names the owners.
    const bool bewohner = bew == QLatin1String("J") || (hausArt == 1 && verteilung == QLatin1String("J"));
    info.Umlagezeile = bewohner ? QStringLiteral("Umlage auf Bewohner") : QStringLiteral("Umlage auf Eigentümer");
    // Umlagezeile is already set here and stays set without a unit, so NichtUmlagefaehig is what
    // tells the two kinds of result apart.
    if (kstnr == 3 && bheiz == QLatin1String("N") && iheizk < 0) {
        info.NichtUmlagefaehig = true;
        return info;
    }
    if (schluessel >= 1 && schluessel <= 99) {
        // The unit comes from the residents' keys only when the account is allocated to residents by
        // its own flag; every other account names the owners' key.
        Query e(conn, bew == QLatin1String("J") ? QStringLiteral("SELECT EINHEIT FROM BUSCHLU WHERE ONR = :ONR AND NR = :NR")
                                                : QStringLiteral("SELECT EINHEIT FROM EUSCHLU WHERE ONR = :ONR AND NR = :NR"));
        if (e.bind("ONR", onr).bind("NR", schluessel).execFirst())
            info.Umlagezeile += QStringLiteral(" (nach ") + e.asString(QStringLiteral("EINHEIT")).trimmed() + u')';
        e.close();
    }
    return info;
}

std::optional<HDArbeitsZeile> HDArbeitVerlassen(double arbeit, double zuletzt, bool netto, double satz, double buchungsBetrag)
{
    // Stops VAT from being added twice: 100 net at 0.19 becomes 119, and leaving the field again
    // with 119 against a `zuletzt` of 119 ends here.
    if (std::fabs(arbeit - zuletzt) <= 0.0001)
        return std::nullopt;
    HDArbeitsZeile z;
    z.Arbeit = netto ? RoundBetrag((1 + satz) * arbeit) : arbeit;
    z.Gesamt = buchungsBetrag;
    // With labour 119 and a posting of 200 the material becomes 81 and the total 200; with a
    // posting of 119 the material is 0. Labour above the posting gives negative material, 100 -
    // 119 = -19.
    if (RoundBetrag(buchungsBetrag) != RoundBetrag(z.Arbeit)) {
        z.Material = RoundBetrag(buchungsBetrag - z.Arbeit);
    } else {
        z.Material = 0;
        z.Gesamt = z.Arbeit;
    }
    z.ZuletztGehandelt = z.Arbeit;
    return z;
}

bool HDSummeZuGross(double arbeit, double material, double gesamt)
{
    // Rounding both sides keeps binary remainders from counting as an excess: as doubles, 0.1 +
    // 0.2 is slightly more than 0.3.
    return RoundBetrag(arbeit + material) > RoundBetrag(gesamt);
}

} // namespace kovaro
