/*
 * Maintains the rows of `RUECKPOS` and derives `KONTEN.RLPOS` from them. A new position is
 * inserted at once with only its number and house, so it can be edited through the data set by
 * that number and must be discarded again if the user cancels. Nothing here commits; the caller
 * owns the transaction and decides whether a group of these steps stays.
 */
#include "association/rueck_positionen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

// Clearing comes first because the later update only sets numbers: an account that a position no
// longer uses would otherwise keep its old one.
void RuecklagenKontenZuordnen(db::Connection& conn, int onr)
{
    if (onr == -1) {
        Query(conn, QStringLiteral("update KONTEN set RLPOS=null where RLPOS is not null")).exec();
    } else {
        Query leeren(conn, QStringLiteral("update KONTEN set RLPOS=null where ONR=:ONR and RLPOS is not null"));
        leeren.bind("ONR", onr).exec();
    }
    // For `onr` -1 the first half of the bracket is true and every house passes; otherwise only
    // the given house does. Ordering by number also settles overlaps, since an account named by
    // two positions ends up with the higher number.
    Query q(conn, QStringLiteral("select RUECKPOS.ONR, RUECKPOS.NR from RUECKPOS, OBJEKTE where RUECKPOS.ONR=OBJEKTE.ONR and "
                                 "OBJEKTE.BSONST>0 and (:ONR=-1 or RUECKPOS.ONR=:ONR1) order by RUECKPOS.ONR, RUECKPOS.NR"));
    q.bind("ONR", onr).bind("ONR1", onr);
    QList<std::pair<int, int>> positionen;
    for (q.exec(); q.next();)
        positionen.append({int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("NR")))});
    // The positions are held in the list by now, so the cursor is closed before the updates run.
    q.close();
    // An account column that is still null does no harm in this union, because `IN` finds no match
    // with a null. The house condition is needed since account numbers are looked up per house.
    Query upd(conn, QStringLiteral("update KONTEN set RLPOS=:NR where ONR=:ONR and KNR in "
                                   "(select KZUF as KONTO from RUECKPOS where NR=:NR1 union "
                                   "select KENTN as KONTO from RUECKPOS where NR=:NR2 union "
                                   "select KNRP as KONTO from RUECKPOS where NR=:NR3 union "
                                   "select KNR as KONTO from RUECKBKT where RUECKPOS=:NR4 and ONR=:ONR1)"));
    for (const auto& [haus, nr] : positionen)
        upd.bind("NR", nr).bind("ONR", haus).bind("NR1", nr).bind("NR2", nr).bind("NR3", nr).bind("NR4", nr).bind("ONR1", haus).exec();
}

RecordDataset RueckPosIBDataSet(db::Connection& conn)
{
    return RecordDataset(conn, QStringLiteral("RUECKPOS"), QStringLiteral("select * from RUECKPOS where NR=:INR"),
                         {{QStringLiteral("NR"), QStringLiteral("INR")}});
}

QList<RueckPosEintrag> RuecklagenPositionen(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select NAME, NR from RUECKPOS where ONR=:ONR order by NR"));
    q.bind("ONR", onr);
    QList<RueckPosEintrag> liste;
    for (q.exec(); q.next();)
        liste.append({int(q.asInt(QStringLiteral("NR"))), q.asString(QStringLiteral("NAME"))});
    return liste;
}

int NeueRuecklagenPosition(db::Connection& conn, int onr)
{
    // Generator values are not returned by a rollback, so a cancelled position leaves a gap in the
    // numbering.
    const int nr = int(conn.nextGeneratorValue(QStringLiteral("RUECKPOS_NR_GEN")));
    Query q(conn, QStringLiteral("insert into RUECKPOS (NR, ONR) values (:NR, :ONR)"));
    q.bind("NR", nr).bind("ONR", onr).exec();
    return nr;
}

void RuecklagenPositionVerwerfen(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("delete from RUECKPOS where NR=:NR"));
    q.bind("NR", nr).exec();
}

// The position's own accounts stay in the list because both subqueries leave out `nr`; without
// that, reopening a position would hide its current choice.
QList<RueckKontoEintrag> RuecklagenKontenAuswahl(db::Connection& conn, int onr, int nr, int klasse)
{
    // A position whose accounts are not chosen yet holds nulls there; only chosen accounts are
    // taken by another position (NOT IN over a null would exclude every account).
    Query q(conn, QStringLiteral("select KNR, KBEZ, KKLASSE from KONTEN where ONR=:ONR and KKLASSE=:KKLASSE "
                                 "and KNR not in (select distinct KZUF from RUECKPOS where NR<>:NR and ONR=:ONR1 and KZUF is not null) "
                                 "and KNR not in (select distinct KENTN from RUECKPOS where NR<>:NR1 and ONR=:ONR2 and KENTN is not null) "
                                 "order by KNR"));
    q.bind("ONR", onr).bind("KKLASSE", klasse).bind("NR", nr).bind("ONR1", onr).bind("NR1", nr).bind("ONR2", onr);
    QList<RueckKontoEintrag> liste;
    for (q.exec(); q.next();) {
        const int knr = int(q.asInt(QStringLiteral("KNR")));
        // Account 412 becomes `00412` plus a blank and the name. The fixed width is what
        // `RueckKontoAusEintrag` relies on, so both must change together, and it holds for numbers
        // of up to five digits.
        liste.append({knr, QString::number(knr).rightJustified(5, u'0') + u' ' + q.asString(QStringLiteral("KBEZ"))});
    }
    return liste;
}

std::optional<int> RueckKontoAusEintrag(const QString& eintrag)
{
    bool ok = false;
    // `00412 Name` gives 412, as the conversion is decimal despite the leading zeros; empty text
    // or text without a leading number gives nothing.
    const int knr = eintrag.left(5).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return knr;
}

Money RuecklagenKontostand(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select KBRUTTO from KONTEN where ONR=:ONR and KNR=:KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return {};
    return moneyOf(q, QStringLiteral("KBRUTTO"));
}

std::optional<int> RuecklagenPassivkonto(db::Connection& conn, int nr)
{
    Query q(conn, QStringLiteral("select KNRP from RUECKPOS where NR=:NR"));
    q.bind("NR", nr);
    // The null test keeps a position without a liability account apart from one with a real
    // number.
    if (!q.execFirst() || q.isNull(QStringLiteral("KNRP")))
        return std::nullopt;
    return int(q.asInt(QStringLiteral("KNRP")));
}

bool HatRuecklagenBestandskonto(db::Connection& conn, int onr, int nr)
{
    Query q(conn, QStringLiteral("select first 1 NR from RUECKBKT where ONR=:ONR and RUECKPOS=:NR"));
    q.bind("ONR", onr).bind("NR", nr);
    return q.execFirst();
}

bool RuecklagenPositionHatBuchungen(db::Connection& conn, int onr, int nr)
{
    Query pos(conn, QStringLiteral("select KZUF, KENTN, KNRP from RUECKPOS where NR=:NR"));
    pos.bind("NR", nr);
    if (!pos.execFirst())
        return false;
    // The values are kept as `DbValue` so that an account not chosen yet stays null; compared with
    // null, no posting matches it.
    const db::DbValue k1 = pos.value(QStringLiteral("KZUF"));
    const db::DbValue k2 = pos.value(QStringLiteral("KENTN"));
    const db::DbValue k3 = pos.value(QStringLiteral("KNRP"));
    pos.close();
    // Each side with its own house: a posting between two houses touches this house's accounts only
    // on the side that belongs to it.
    Query q(conn, QStringLiteral("select count(BNR) as ANZ from BUCHUNG where (ONRSOLL=:ONR1 and (KSOLL=:K1 or KSOLL=:K2 or "
                                 "KSOLL=:K3)) or (ONRHABEN=:ONR2 and (KHABEN=:K4 or KHABEN=:K5 or KHABEN=:K6))"));
    q.bind("ONR1", onr).bind("ONR2", onr).bind("K1", k1).bind("K2", k2).bind("K3", k3).bind("K4", k1).bind("K5", k2).bind("K6", k3);
    return q.execFirst() && q.asInt(QStringLiteral("ANZ")) > 0;
}

// The row must go before the accounts are reassigned, or the position would be found again and its
// number written back. Accounts linked through `RUECKBKT` lose the number too, because the
// reassignment starts from the positions that still exist.
void RuecklagenPositionLoeschen(db::Connection& conn, int onr, int nr)
{
    Query q(conn, QStringLiteral("delete from RUECKPOS where NR=:NR"));
    q.bind("NR", nr).exec();
    RuecklagenKontenZuordnen(conn, onr);
}

} // namespace kovaro
