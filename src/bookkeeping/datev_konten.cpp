#include "bookkeeping/datev_konten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro::DatevKonten {

using db::Query;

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
    return QStringLiteral("Ein anderes Konto mit der eingegebenen Kontonummer ist bereits vorhanden.\n\n%1 %2 (%3)\n\n"
                          "Bitte Kontonummer ändern.")
        .arg(vorhanden.knr)
        .arg(vorhanden.konto, vorhanden.art);
}

void Schreiben(db::Connection& conn, bool neu, int knr, const QString& konto, const QString& art, bool finanz, bool stexp)
{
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
    Query q(conn, QStringLiteral("update KONTEN set DATEVKNR=:DATEV where ONR=:ONR and KNR=:KNR"));
    q.bind("DATEV", datevKnr ? db::DbValue(int64_t(*datevKnr)) : db::DbValue()).bind("ONR", onr).bind("KNR", knr).exec();
}

int AllenZuordnen(db::Connection& conn, int onr, bool bewohner, std::optional<int> datevKnr)
{
    Query q(conn, QStringLiteral("update KONTEN set DATEVKNR=:DATEV where ONR=:ONR and KKLASSE=:KLASSE"));
    q.bind("DATEV", datevKnr ? db::DbValue(int64_t(*datevKnr)) : db::DbValue()).bind("ONR", onr).bind("KLASSE", bewohner ? 60 : 62);
    q.exec();
    return int(q.rowsAffected());
}

} // namespace kovaro::DatevKonten
