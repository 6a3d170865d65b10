/*
 * Reads, checks, inserts, changes and deletes the rows of RUECKBKT and finds the postings that
 * belong to them. A row to be saved goes through PruefeBestandskonto and then to
 * NeuesBestandskonto or BestandskontoSpeichern, neither of which repeats the check. These writes
 * leave the commit to the caller, whereas RueckZinsBuchungLoeschen commits its own unit. The two
 * functions that return a Query bind its parameters but do not execute it.
 */
#include "association/rueck_bestandskonten.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"

namespace kovaro {

using db::Query;

namespace {

// Empty text is stored as null; text made of blanks only is passed on as it is.
db::DbValue rueckBktText(const QString& text)
{
    return text.isEmpty() ? db::DbValue() : db::DbValue(text);
}

} // namespace

Query RueckKontIBDataSet(db::Connection& conn, int onr, int rueckpos)
{
    Query q(conn, QStringLiteral("select * from RUECKBKT where ONR=:PONR and RUECKPOS=:PRUECK order by NR"));
    q.bind("PONR", onr).bind("PRUECK", rueckpos);
    return q;
}

std::optional<RueckBestandskonto> RueckBestandskonto::Lesen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("select * from RUECKBKT where NR=:NR"));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    RueckBestandskonto s;
    s.nr = nr;
    s.onr = int(q.asInt(QStringLiteral("ONR")));
    s.rueckpos = int(q.asInt(QStringLiteral("RUECKPOS")));
    // A null KNR leaves knr without a value, so a missing account number is not mistaken for
    // account 0.
    if (!q.isNull(QStringLiteral("KNR")))
        s.knr = int(q.asInt(QStringLiteral("KNR")));
    s.bez = q.asString(QStringLiteral("BEZ"));
    s.bez2 = q.asString(QStringLiteral("BEZ2"));
    s.blz = q.asString(QStringLiteral("BLZ"));
    s.konto = q.asString(QStringLiteral("KONTO"));
    s.bank = q.asString(QStringLiteral("BANK"));
    s.anfstand = moneyOf(q, QStringLiteral("ANFSTAND"));
    s.zuf = moneyOf(q, QStringLiteral("ZUF"));
    s.entn = moneyOf(q, QStringLiteral("ENTN"));
    s.endstand = moneyOf(q, QStringLiteral("ENDSTAND"));
    return s;
}

std::optional<RueckBestandskontoFehler> PruefeBestandskonto(db::Connection& conn, const RueckBestandskonto& satz, bool neu)
{
    // The name is trimmed only for this test; the save functions write it as entered.
    if (satz.bez.trimmed().isEmpty())
        return RueckBestandskontoFehler{QStringLiteral("Geben Sie bitte eine Bezeichnung ein."), false};
    // An existing row needs no number check, because BestandskontoSpeichern does not write KNR.
    if (!neu)
        return std::nullopt;
    if (!satz.knr)
        return RueckBestandskontoFehler{QStringLiteral("Geben Sie bitte die Konto-Nr. des Bestandskontos in der Buchhaltung ein."), true};
    // Any account of the house counts, also one without a name: the new row brings an account of
    // that number.
    Query q(conn, QStringLiteral("select KNR from KONTEN where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", satz.onr).bind("KNR", *satz.knr);
    if (q.execFirst())
        return RueckBestandskontoFehler{QStringLiteral("Konto ") + QString::number(*satz.knr) +
                                            QStringLiteral(" ist bereits vorhanden. Bitte geben Sie eine neue Konto-Nr. ein."),
                                        true};
    return std::nullopt;
}

int NeuesBestandskonto(db::Connection& conn, const RueckBestandskonto& satz)
{
    // The number is drawn before the insert, so it can be returned without reading the row back.
    // The nr and the balances in satz are ignored.
    const int nr = int(conn.nextGeneratorValue(QStringLiteral("RUECKBKT_NR_GEN")));
    Query q(conn, QStringLiteral("insert into RUECKBKT (NR, ONR, RUECKPOS, KNR, BEZ, BEZ2, BLZ, KONTO, BANK, ANFSTAND, ENDSTAND, ZUF, ENTN) "
                                 "values (:NR, :ONR, :RUECKPOS, :KNR, :BEZ, :BEZ2, :BLZ, :KONTO, :BANK, 0, 0, 0, 0)"));
    q.bind("NR", nr).bind("ONR", satz.onr).bind("RUECKPOS", satz.rueckpos);
    q.bind("KNR", satz.knr ? db::DbValue(int64_t(*satz.knr)) : db::DbValue());
    q.bind("BEZ", rueckBktText(satz.bez)).bind("BEZ2", rueckBktText(satz.bez2)).bind("BLZ", rueckBktText(satz.blz));
    q.bind("KONTO", rueckBktText(satz.konto)).bind("BANK", rueckBktText(satz.bank)).exec();
    return nr;
}

void BestandskontoSpeichern(db::Connection& conn, const RueckBestandskonto& satz)
{
    Query q(conn, QStringLiteral("update RUECKBKT set BEZ=:BEZ, BEZ2=:BEZ2, BLZ=:BLZ, KONTO=:KONTO, BANK=:BANK where NR=:NR"));
    q.bind("BEZ", rueckBktText(satz.bez)).bind("BEZ2", rueckBktText(satz.bez2)).bind("BLZ", rueckBktText(satz.blz));
    q.bind("KONTO", rueckBktText(satz.konto)).bind("BANK", rueckBktText(satz.bank)).bind("NR", satz.nr).exec();
}

bool BestandskontoHatBuchungen(db::Connection& conn, int onr, int knr)
{
    // House and account must match on the same side: a posting with this house in debit and the
    // same account number in another house's credit does not count. Each side has its own
    // parameter names, so both values are bound twice.
    Query q(conn, QStringLiteral("select count(BNR) as ANZ from BUCHUNG where (ONRSOLL=:ONR and KSOLL=:KNR) or "
                                 "(ONRHABEN=:ONR1 and KHABEN=:KNR1)"));
    q.bind("ONR", onr).bind("KNR", knr).bind("ONR1", onr).bind("KNR1", knr);
    return q.execFirst() && q.asInt(QStringLiteral("ANZ")) > 0;
}

// Deletes without looking for postings; a caller that must spare accounts in use asks
// BestandskontoHatBuchungen first.
void BestandskontoLoeschen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("delete from RUECKBKT where NR=:NR"));
    q.bind("NR", nr).exec();
}

Query RueckZinsBuchungen(db::Connection& conn, int onr, int rla, int rlp, const QDate& von, const QDate& bis, bool wertDatum)
{
    // wertDatum switches the period filter and the sort column together, so the rows are ordered
    // by the date they were filtered on. Both ends of the period are included.
    Query q(conn, wertDatum ? QStringLiteral("select * from BUCHUNG where ONRSOLL=:IONR and KSOLL=:RLA and KHABEN=:RLP and "
                                             "WDATUM>=:DTVON and WDATUM<=:DTBIS and ARTOP is not null order by WDATUM, ARTOP")
                            : QStringLiteral("select * from BUCHUNG where ONRSOLL=:IONR and KSOLL=:RLA and KHABEN=:RLP and "
                                             "DATUM>=:DTVON and DATUM<=:DTBIS and ARTOP is not null order by DATUM, ARTOP"));
    q.bind("IONR", onr).bind("RLA", rla).bind("RLP", rlp).bind("DTVON", von).bind("DTBIS", bis);
    return q;
}

void RueckZinsBuchungLoeschen(db::Connection& conn, int bnr)
{
    db::UnitOfWork unit(conn);
    // The split rows go before the posting they refer to, and the commit is reached only after
    // both deletes have run.
    Query(conn, QStringLiteral("delete from BUCHZAHL where BNR=:BNR")).bind("BNR", bnr).exec();
    Query(conn, QStringLiteral("delete from BUCHUNG where BNR=:BNR")).bind("BNR", bnr).exec();
    unit.commit();
}

QString RueckBuchungenDruckSql()
{
    // The five parameters are still open; the caller binds them under these names.
    return QStringLiteral("select * from GET_RUECKL_BUCHUNGEN_RLA(:IONR,:DVON,:DBIS,:IRUECKPOS,:ISWDATUM)");
}

} // namespace kovaro
