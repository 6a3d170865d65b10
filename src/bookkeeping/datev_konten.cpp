/*
 * Maintains the chart table DATEVS04 and the link DATEVKNR from ledger accounts in KONTEN to it.
 * FuerKlasse turns a ledger class into the filter and the defaults of the chart list, while
 * Vorhanden, Lesen and DuplikatMeldung let a caller detect a taken number before Schreiben
 * inserts. The link is set for one account, for a whole debtor class, or by StandardZuordnen,
 * which looks up the names from StandardKontoName in the chart. No state is kept and nothing here
 * commits, so several calls can form one unit of work.
 */
#include "bookkeeping/datev_konten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QSet>

#include <map>
#include <vector>

namespace kovaro::DatevKonten {

using db::Query;

// The class ranges do not overlap, so the order of the tests has no effect. Classes 20 and 24 both
// create an "Aktivkonto" and differ in the finanz flag: the list for 20 filters by finanz = 'J'
// whatever the kind, the list for 24 by kind and finanz = 'N'. An unlisted class such as 40 gets a
// statement without a where clause, so code that extends the statement must not assume one.
KlassenListe FuerKlasse(int klasse)
{
    const QString basis = QStringLiteral("select * from datevs04");
    if (klasse == 1)
        return {basis + QStringLiteral(" where Art = 'Kostenkonto'"), QStringLiteral("(Kostenkonten)"), QStringLiteral("Kostenkonto"), false};
    if (klasse >= 10 && klasse <= 19)
        return {basis + QStringLiteral(" where Art = 'Erlöskonto'"), QStringLiteral("(Erlöskonten)"), QStringLiteral("Erlöskonto"), false};
    if (klasse == 20 || klasse == 22)
        return {basis + QStringLiteral(" where finanz = 'J'"), QStringLiteral("(Finanzkonten)"), QStringLiteral("Aktivkonto"), true};
    if (klasse == 24 || klasse == 30)
        return {basis + QStringLiteral(" where Art = 'Aktivkonto' and finanz = 'N'"), QStringLiteral("(Aktivkonten)"),
                QStringLiteral("Aktivkonto"), false};
    if (klasse == 27)
        return {basis + QStringLiteral(" where Art = 'Passivkonto'"), QStringLiteral("(Passivkonten)"), QStringLiteral("Passivkonto"), false};
    if (klasse == 60 || klasse == 62 || klasse == 64)
        return {basis + QStringLiteral(" where Art = 'Debitoren'"), QStringLiteral("(Debitoren)"), QStringLiteral("Debitoren"), false};
    if (klasse == 71)
        return {basis + QStringLiteral(" where Art = 'Kreditoren'"), QStringLiteral("(Kreditoren)"), QStringLiteral("Kreditoren"), false};
    return {basis, QString(), QString(), false};
}

bool Vorhanden(db::Connection& conn, int knr)
{
    Query q(conn, QStringLiteral("select KNR from datevs04 where KNR = :KNR"));
    q.bind("KNR", knr);
    return q.execFirst();
}

std::optional<Konto> Lesen(db::Connection& conn, int knr)
{
    Query q(conn, QStringLiteral("select KNR, KONTO, ART from DATEVS04 where KNR=:KNR"));
    q.bind("KNR", knr);
    if (!q.execFirst())
        return std::nullopt;
    return Konto{int(q.asInt(QStringLiteral("KNR"))), q.asString(QStringLiteral("KONTO")).trimmed(), q.asString(QStringLiteral("ART")).trimmed()};
}

QString DuplikatMeldung(const Konto& vorhanden)
{
    // Name and kind are filled in by one two-argument call, so a "%3" inside an account name is
    // not taken for a placeholder.
    return QStringLiteral("Ein anderes Konto mit der eingegebenen Kontonummer ist bereits vorhanden.\n\n%1 %2 (%3)\n\n"
                          "Bitte Kontonummer ändern.")
        .arg(vorhanden.knr)
        .arg(vorhanden.konto, vorhanden.art);
}

void Schreiben(db::Connection& conn, bool neu, int knr, const QString& konto, const QString& art, bool finanz, bool stexp)
{
    // Both statements use the same five parameter names, so one set of bindings serves either. In
    // the update KNR is only the key; an account cannot be renumbered this way.
    Query q(conn, neu ? QStringLiteral("insert into DATEVS04 (KNR, KONTO, ART, FINANZ, STEXP) values (:KNR, :KONTO, :ART, :FINANZ, :STEXP)")
                      : QStringLiteral("update DATEVS04 set KONTO=:KONTO, ART=:ART, FINANZ=:FINANZ, STEXP=:STEXP where KNR=:KNR"));
    q.bind("KNR", knr).bind("KONTO", konto).bind("ART", art);
    q.bind("FINANZ", finanz ? QStringLiteral("J") : QStringLiteral("N")).bind("STEXP", stexp ? QStringLiteral("J") : QStringLiteral("N"));
    q.exec();
}

void Loeschen(db::Connection& conn, int knr)
{
    Query q(conn, QStringLiteral("delete from DATEVS04 where KNR=:KNR"));
    q.bind("KNR", knr).exec();
}

int KontoNummer(db::Connection& conn, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("select DATEVKNR from KONTEN where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("DATEVKNR"), -1)) : -1;
}

void KontoZuordnen(db::Connection& conn, int onr, int knr, std::optional<int> datevKnr)
{
    // An empty optional binds NULL, which clears the link and makes the account a candidate for
    // StandardZuordnen again, since that reads only accounts without one.
    Query q(conn, QStringLiteral("update KONTEN set DATEVKNR=:DATEV where ONR=:ONR and KNR=:KNR"));
    q.bind("DATEV", datevKnr ? db::DbValue(int64_t(*datevKnr)) : db::DbValue()).bind("ONR", onr).bind("KNR", knr).exec();
}

int AllenZuordnen(db::Connection& conn, int onr, bool bewohner, std::optional<int> datevKnr)
{
    // The condition does not look at DATEVKNR, so existing links are overwritten too, and the
    // returned count includes accounts that already had this number.
    Query q(conn, QStringLiteral("update KONTEN set DATEVKNR=:DATEV where ONR=:ONR and KKLASSE=:KLASSE"));
    q.bind("DATEV", datevKnr ? db::DbValue(int64_t(*datevKnr)) : db::DbValue()).bind("ONR", onr).bind("KLASSE", bewohner ? 60 : 62);
    q.exec();
    return int(q.rowsAffected());
}

// StandardZuordnen compares these names exactly with the trimmed KONTO texts of the chart, so a
// changed spelling or umlaut here silently ends the match.
QString StandardKontoName(int klasse)
{
    switch (klasse) {
    case 10: return QStringLiteral("Mieterträge Wohnraum");
    case 11: return QStringLiteral("Umlagen Betriebskosten");
    case 12: return QStringLiteral("Umlagen Heizkosten");
    case 13: return QStringLiteral("Grundstückserträge");
    // Reserve payments are part of the owners' house money.
    case 15:
    case 16:
    case 18: return QStringLiteral("Hausgeld");
    case 20: return QStringLiteral("Bank");
    case 60:
    case 62: return QStringLiteral("Debitoren");
    case 71: return QStringLiteral("Kreditoren");
    default: return QString();
    }
}

int StandardZuordnen(db::Connection& conn, int onr, std::optional<int> knr)
{
    std::map<QString, int64_t> chart; // name -> lowest DATEV number of that name
    {
        // The descending order makes the lowest number win, because each assignment overwrites the
        // one before: with 1300 and 1200 both named "Bank", 1300 is stored first and 1200 replaces
        // it.
        Query q(conn, QStringLiteral("select KNR, KONTO from DATEVS04 order by KNR desc"));
        for (q.exec(); q.next();)
            chart[q.asString(QStringLiteral("KONTO")).trimmed()] = q.asInt(QStringLiteral("KNR"));
    }
    QSet<int64_t> vorhanden;
    for (const auto& [name, nr] : chart)
        vorhanden.insert(nr);

    struct Zuordnung
    {
        int knr;
        int64_t datev;
    };
    // Collected first and written after the reading query has ended, because the updates change
    // DATEVKNR, the very column that query filters on.
    std::vector<Zuordnung> neu;
    {
        // The join is limited to class 20, so for other classes BANKDATEV is NULL, reads as -1 and
        // fails the bank test below.
        Query q(conn, QStringLiteral("select K.KNR, K.KKLASSE, B.DATEVKNR as BANKDATEV from KONTEN K "
                                     "left join BANKEN B on B.NR = K.BANKNR and K.KKLASSE = 20 "
                                     "where K.ONR = :ONR and K.DATEVKNR is null")
                          + (knr ? QStringLiteral(" and K.KNR = :KNR") : QString()));
        q.bind("ONR", onr);
        if (knr)
            q.bind("KNR", *knr);
        for (q.exec(); q.next();) {
            const int64_t bank = q.asInt(QStringLiteral("BANKDATEV"), -1);
            if (bank > 0 && vorhanden.contains(bank)) {
                neu.push_back({int(q.asInt(QStringLiteral("KNR"))), bank});
                continue;
            }
            // A class without a standard name yields an empty string, which a chart row with a
            // blank name would match; the isEmpty test rules that out. Accounts without a match
            // stay NULL and are tried again by the next call.
            const auto it = chart.find(StandardKontoName(int(q.asInt(QStringLiteral("KKLASSE")))));
            if (it != chart.end() && !it->first.isEmpty())
                neu.push_back({int(q.asInt(QStringLiteral("KNR"))), it->second});
        }
    }
    for (const Zuordnung& z : neu)
        KontoZuordnen(conn, onr, z.knr, int(z.datev));
    return int(neu.size());
}

} // namespace kovaro::DatevKonten
