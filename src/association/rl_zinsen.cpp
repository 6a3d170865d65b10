/*
 * Reads, checks and saves interest postings whose amount is split by kind. The posting itself is
 * one `buchung` row, and its parts are `buchzahl` rows that carry the kind in ARTOP. Reading
 * merges both into one RLZinsBuchung. Saving takes the sign of `bnr` to choose between inserting
 * and updating, and writes the posting's BETRAG as the sum of the parts held in memory. The save
 * does not run the check itself, so a caller that wants text and total checked calls
 * RLZinsBuchungPruefen first.
 */
#include "association/rl_zinsen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"

#include <map>

namespace kovaro {

using db::Query;

namespace {

/// The split rows of kinds 1..6 of a posting: kind -> (NR, BETRAG).
std::map<int, std::pair<int, Money>> rlZinsTeile(db::Connection& conn, int bnr)
{
    Query q(conn, QStringLiteral("select NR, ARTOP, BETRAG from buchzahl where BNR=:BNR order by ARTOP"));
    q.bind("BNR", bnr);
    std::map<int, std::pair<int, Money>> teile;
    for (q.exec(); q.next();) {
        if (q.isNull(QStringLiteral("ARTOP")))
            continue;
        const int art = int(q.asInt(QStringLiteral("ARTOP")));
        // The range test makes each key a valid index into `betrag`, which the reader uses without
        // testing again.
        if (art >= 1 && art <= kRLZinsArten)
            teile[art] = {int(q.asInt(QStringLiteral("NR"))), Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG")))};
    }
    return teile;
}

void rlZinsTeilEinfuegen(db::Connection& conn, const RLZinsBuchung& b, int bnr, int art)
{
    // BNR is passed in separately because `b.bnr` is still negative while a new posting is being
    // written.
    Query q(conn, QStringLiteral("insert into buchzahl (NR, BNR, KNR, BETRAG, OPNR, ARTOP, MWSTOP) "
                                 "values (:NR, :BNR, :KNR, :BETRAG, :OPNR, :ARTOP, NULL)"));
    q.bind("NR", conn.nextGeneratorValue(QStringLiteral("BUCHZAHL_NR_GEN")))
        .bind("BNR", bnr)
        .bind("KNR", b.rla)
        .bind("BETRAG", b.betrag[size_t(art)].toDecimal())
        .bind("OPNR", b.onr)
        .bind("ARTOP", art);
    q.exec();
}

} // namespace

Money RLZinsBuchung::summe() const
{
    Money s;
    // Taxes carry a negative sign, so a plain sum is enough: parts of 100.00, -25.00 and -1.38
    // give 73.62.
    for (int i = 1; i <= kRLZinsArten; ++i)
        s += betrag[size_t(i)];
    return s;
}

std::array<QString, kRLZinsArten + 1> RLZinsArtNamen(db::Connection& conn, int rueckpos)
{
    std::array<QString, kRLZinsArten + 1> namen{};
    Query q(conn, QStringLiteral("select POS1NAME, POS2NAME, POS3NAME, POS4NAME, POS5NAME, POS6NAME from rueckpos where NR=:NR"));
    q.bind("NR", rueckpos);
    // Without such a position the names stay empty strings; the array keeps its full size either
    // way.
    if (q.execFirst())
        for (int i = 1; i <= kRLZinsArten; ++i)
            namen[size_t(i)] = q.asString(QStringLiteral("POS%1NAME").arg(i)).trimmed();
    return namen;
}

std::optional<RLZinsBuchung> RLZinsBuchungLesen(db::Connection& conn, int bnr)
{
    Query q(conn, QStringLiteral("select BNR, ONRSOLL, KSOLL, KHABEN, DATUM, WDATUM, TEXT, BETRAG from buchung where BNR=:BNR"));
    q.bind("BNR", bnr);
    if (!q.execFirst())
        return std::nullopt;
    RLZinsBuchung b;
    b.bnr = bnr;
    b.onr = int(q.asInt(QStringLiteral("ONRSOLL")));
    b.rla = int(q.asInt(QStringLiteral("KSOLL")));
    b.rlp = int(q.asInt(QStringLiteral("KHABEN")));
    b.datum = q.asDate(QStringLiteral("DATUM"));
    b.wdatum = q.asDate(QStringLiteral("WDATUM"));
    b.text = q.asString(QStringLiteral("TEXT"));
    // The posting's query is finished here, before rlZinsTeile runs its own query on the same
    // connection.
    q.close();
    for (const auto& [art, teil] : rlZinsTeile(conn, bnr))
        b.betrag[size_t(art)] = teil.second;
    return b;
}

std::optional<RLZinsFehler> RLZinsBuchungPruefen(const RLZinsBuchung& b)
{
    if (b.text.trimmed().isEmpty())
        return RLZinsFehler::KeinText;
    // The total is tested, not the parts: 25.00 and -25.00 are refused although neither part is 0.
    if (b.summe().isZero())
        return RLZinsFehler::KeinBetrag;
    return std::nullopt;
}

int RLZinsBuchungSpeichern(db::Connection& conn, const RLZinsBuchung& b)
{
    db::UnitOfWork unit(conn);
    // Any negative number means a new posting, not just the default -1.
    const bool neu = b.bnr < 0;
    const int bnr = neu ? int(conn.nextGeneratorValue(QStringLiteral("BUCHUNG_BNR_GEN"))) : b.bnr;
    if (neu) {
        Query q(conn, QStringLiteral("insert into buchung (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, ARTSOLL, ARTHABEN, ARTOP, KNROP, "
                                     "MWSTOP, DATUM, WDATUM, BETRAG, TEXT) values (:BNR, :ONR, :ONR, :KSOLL, :KHABEN, 22, 27, 0, 0, 0, "
                                     ":DATUM, :WDATUM, :BETRAG, :TEXT)"));
        q.bind("BNR", bnr).bind("ONR", b.onr).bind("KSOLL", b.rla).bind("KHABEN", b.rlp);
        q.bind("DATUM", b.datum).bind("WDATUM", b.wdatum).bind("BETRAG", b.summe().toDecimal()).bind("TEXT", b.text.left(70));
        q.exec();
        for (int art = 1; art <= kRLZinsArten; ++art)
            if (!b.betrag[size_t(art)].isZero())
                rlZinsTeilEinfuegen(conn, b, bnr, art);
    } else {
        // House and accounts are not updated here, while a split row added below takes them from
        // `b`. For an existing posting, `onr`, `rla` and `rlp` must therefore still be the values
        // that were read.
        Query q(conn, QStringLiteral("update buchung set DATUM=:DATUM, WDATUM=:WDATUM, BETRAG=:BETRAG, TEXT=:TEXT where BNR=:BNR"));
        q.bind("BNR", bnr).bind("DATUM", b.datum).bind("WDATUM", b.wdatum).bind("BETRAG", b.summe().toDecimal()).bind("TEXT", b.text.left(70));
        q.exec();
        // The stored rows decide what happens per kind. With kinds 1 and 2 stored and new amounts
        // of 120 for kind 1, 0 for kind 2 and -30 for kind 3, row 1 is updated, row 2 deleted and
        // row 3 inserted.
        const auto teile = rlZinsTeile(conn, bnr);
        for (int art = 1; art <= kRLZinsArten; ++art) {
            const Money betrag = b.betrag[size_t(art)];
            const auto it = teile.find(art);
            if (it == teile.end()) {
                if (!betrag.isZero())
                    rlZinsTeilEinfuegen(conn, b, bnr, art);
            } else if (betrag.isZero()) {
                Query(conn, QStringLiteral("delete from buchzahl where NR=:NR")).bind("NR", it->second.first).exec();
            } else {
                Query(conn, QStringLiteral("update buchzahl set BETRAG=:BETRAG where NR=:NR"))
                    .bind("NR", it->second.first)
                    .bind("BETRAG", betrag.toDecimal())
                    .exec();
            }
        }
    }
    unit.hausGeaendert(b.onr);
    unit.commit();
    return bnr;
}

} // namespace kovaro
