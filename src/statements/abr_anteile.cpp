// The key values of every account of a statement run.
#include "statements/abr_anteile.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"
#include "foundation/konto_nummer.h"
#include "masterdata/gesamt_anteile.h"
#include "statements/abr_schluessel.h"

#include <QStringList>

#include <vector>

namespace kovaro {

using db::Query;

namespace {

// Gives the column name of key n. The result of festeSpalte is dereferenced unchecked, so n must
// be a number it knows; the loops here use 1 to 99.
const QString& S(int n)
{
    return *festeSpalte("S", n);
}

/// ":E0, :E1, ..." for a list bound element by element.
QString platzhalter(size_t anzahl)
{
    QStringList p;
    for (size_t i = 0; i < anzahl; ++i)
        p << QStringLiteral(":E%1").arg(i);
    return p.join(QStringLiteral(", "));
}

// Collects the distinct unit numbers of the house's accounts that meet a condition. The condition
// goes into the SQL as text, so pass fixed literals only, as the callers here do. Accounts without
// a unit would show up as one null entry, which is dropped.
std::vector<int> einheitenMit(db::Connection& conn, int onr, const QString& bedingung)
{
    std::vector<int> e;
    Query q(conn, QStringLiteral("select distinct ENR from konten where konten.ONR=:IONR and %1").arg(bedingung));
    q.bind("IONR", onr);
    for (q.exec(); q.next();)
        if (!q.isNull(QStringLiteral("ENR")))
            e.push_back(int(q.asInt("ENR")));
    return e;
}

/// The former occupants of the run's units take the kind-1 shares of their unit's main account.
void ehemaligeAngleichen(db::Connection& conn, int onr, const AbrSchluessel& schluessel, int seite,
                         const std::vector<int>& einheiten)
{
    std::vector<int> art1;
    for (int n = 1; n <= 99; ++n)
        if (schluessel[size_t(n)].InUse && schluessel[size_t(n)].Art == 1)
            art1.push_back(n);
    // Without keys the update would have no assignments, and without units the IN list would be
    // empty; both are invalid SQL.
    if (art1.empty() || einheiten.empty())
        return;
    QStringList spalten, zuweisungen;
    for (int n : art1) {
        spalten << QStringLiteral("anteile.") + S(n);
        zuweisungen << S(n) + QStringLiteral("=:") + S(n);
    }
    QString sql = QStringLiteral("select konten.onr, konten.knr, %1 from konten, anteile where konten.ONR=:IONR and "
                                 "konten.ENR IN (%2)")
                      .arg(spalten.join(QStringLiteral(", ")), platzhalter(einheiten.size()));
    // Side 7 keeps accounts with kbew 'J' and side 8 those with 'N'; another value, such as 9,
    // adds no condition and takes both.
    if (seite == 7)
        sql += QStringLiteral(" and konten.kbew='J'");
    else if (seite == 8)
        sql += QStringLiteral(" and konten.kbew='N'");
    // The integer division leaves the last two digits, which must be 00 for a main account: 100300
    // gives 300 - 3 * 100 = 0 and stays, 100301 gives 1 and drops out.
    sql += QStringLiteral(" and konten.KNR - 100000 - ((konten.KNR - 100000) /100) * 100 = 0"
                          " and konten.onr=anteile.onr and konten.knr=anteile.knr");
    struct Haupt
    {
        int64_t knr;
        std::vector<db::DbValue> werte;
    };
    // The main accounts are read completely before the first update, because the updates change
    // the same table the query reads.
    std::vector<Haupt> haupt;
    {
        Query q(conn, sql);
        q.bind("IONR", onr);
        for (size_t i = 0; i < einheiten.size(); ++i)
            q.bind(QStringLiteral("E%1").arg(i), einheiten[i]);
        for (q.exec(); q.next();) {
            Haupt h{q.asInt("KNR"), {}};
            // Columns 0 and 1 are ONR and KNR, so the shares start at index 2, in the order of
            // art1.
            for (size_t i = 0; i < art1.size(); ++i)
                h.werte.push_back(q.value(int(i) + 2));
            haupt.push_back(std::move(h));
        }
    }
    Query u(conn, QStringLiteral("update anteile set %1 where ONR=:IONR and (KNR>=:IKNR1 and KNR<=:IKNR2)")
                      .arg(zuweisungen.join(QStringLiteral(", "))));
    for (const Haupt& h : haupt) {
        for (size_t i = 0; i < art1.size(); ++i)
            u.bind(S(art1[i]), h.werte[i]);
        // Main account 100300 passes its shares to 100301 up to 100399; it lies outside the range
        // itself.
        u.bind("IONR", onr).bind("IKNR1", h.knr + 1).bind("IKNR2", h.knr + 99).exec();
    }
    // With a unit of work open the commit is left to its owner, so that a rollback there still
    // undoes these updates.
    if (!db::UnitOfWork::offen(conn))
        conn.commitRetaining();
}

/// Budget plans: a unit's fixed amounts and meter consumption, summed over all its rows, go onto
/// its main owner and resident accounts.
void wirtschaftsplanSummen(db::Connection& conn, int onr, const AbrSchluessel& schluesselSlots)
{
    std::vector<int> schluessel;
    for (int n = 1; n <= 99; ++n) {
        const AllocationKeySlot& s = schluesselSlots[size_t(n)];
        if (s.InUse && (s.Art == 3 || s.Art == 4))
            schluessel.push_back(n);
    }
    if (schluessel.empty())
        return;
    QStringList summen, zuweisungen;
    for (int n : schluessel) {
        summen << QStringLiteral("Sum(%1)").arg(S(n));
        zuweisungen << S(n) + QStringLiteral("=:") + S(n);
    }
    // The sum has no condition on the run id. It covers this run alone because the runs in
    // abr_ausfuehrung.cpp delete the house's ABRANTEILE rows first.
    Query lesen(conn, QStringLiteral("select %1 from abranteile where ONR=:IONR and ENR=:IENR").arg(summen.join(QStringLiteral(", "))));
    Query schreiben(conn, QStringLiteral("update abranteile set %1 where ONR=:IONR and (KNR=:IKNE or KNR=:IKNRB)")
                              .arg(zuweisungen.join(QStringLiteral(", "))));
    for (int enr : einheitenMit(conn, onr, QStringLiteral("KABRECHNEN=3"))) {
        lesen.bind("IONR", onr).bind("IENR", enr);
        if (!lesen.execFirst())
            continue;
        std::vector<db::DbValue> werte;
        for (size_t i = 0; i < schluessel.size(); ++i)
            werte.push_back(lesen.value(int(i)));
        // The values are copied out above, so the reading query can be closed before the update
        // writes to the same table.
        lesen.close();
        for (size_t i = 0; i < schluessel.size(); ++i)
            schreiben.bind(S(schluessel[i]), werte[i]);
        // For unit 3 these are accounts 200300 and 100300; the unit's other rows keep their own
        // values. A second pass over the same rows would count the sums already written here
        // again.
        schreiben.bind("IONR", onr).bind("IKNE", 200000 + 100 * enr).bind("IKNRB", 100000 + 100 * enr).exec();
    }
    if (!db::UnitOfWork::offen(conn))
        conn.commitRetaining();
}

} // namespace

void WriteAbrAnteile(db::Connection& conn, const AbrUmgebung& u, const AbrSchluessel& schluessel, int runId, int seite,
                     const QDate& periodenEnde)
{
    const int onr = u.onr();
    // Has to run before the account query below, which reads the adjusted shares from ANTEILE.
    ehemaligeAngleichen(conn, onr, schluessel, seite, einheitenMit(conn, onr, QStringLiteral("KABRECHNEN>1")));

    // The columns of the account query: shares of kinds 1 to 3, then one consumption per meter key.
    QStringList spalten, zaehler;
    // These lists run parallel to the column lists and lead from a result position back to the key
    // number.
    std::vector<int> spaltenSchluessel, zaehlerSchluessel;
    for (int n = 1; n <= 99; ++n) {
        const AllocationKeySlot& s = schluessel[size_t(n)];
        if (!s.InUse)
            continue;
        if (s.Art >= 1 && s.Art <= 3) {
            spalten << QStringLiteral("anteile.") + S(n);
            spaltenSchluessel.push_back(n);
        } else if (s.Art == 4 && s.ZSumme != 0) {
            // A meter key whose ZSumme is 0 gets no column; its value stays at the 0 the row
            // starts with.
            zaehler << QStringLiteral("(%1)").arg(ZaehlerVerbrauchAusdruck(s.ZSumme, QStringLiteral("wzaehler")));
            zaehlerSchluessel.push_back(n);
        }
    }
    // Keeps the select list valid when no key of kinds 1 to 3 is used. The column is missing from
    // spaltenSchluessel, so its value is not read.
    if (spalten.isEmpty())
        spalten << QStringLiteral("anteile.S1");
    // The key columns are read by position after these six fixed ones; a column added here also
    // moves both start positions in the reading loop.
    QString sql = QStringLiteral("select konten.onr, konten.knr, IhrAbrVon, IhrAbrBis, anteile.Heizk, anteile.WiplHeizk, %1")
                      .arg(spalten.join(QStringLiteral(", ")));
    if (!zaehler.isEmpty())
        // Joined so that an account without a meter row keeps its row, with consumption 0.
        sql += QStringLiteral(", %1 from konten join anteile on konten.onr=anteile.onr and konten.knr=anteile.knr "
                              "left join wzaehler on konten.onr=wzaehler.onr and konten.knr=wzaehler.knr")
                   .arg(zaehler.join(QStringLiteral(", ")));
    else
        sql += QStringLiteral(" from konten join anteile on konten.onr=anteile.onr and konten.knr=anteile.knr");
    sql += QStringLiteral(" where konten.ONR=:IONR and KABRECHNEN>1");

    QStringList insSpalten{QStringLiteral("ID"), QStringLiteral("ONR"), QStringLiteral("KNR")};
    for (int n = 1; n <= 99; ++n)
        insSpalten << S(n);
    insSpalten << QStringLiteral("ENR") << QStringLiteral("HEIZK") << QStringLiteral("WIPLHEIZK");
    // The leading colon and the separator ", :" turn the column list into parameters of the same
    // names: "ID, ONR" becomes ":ID, :ONR".
    Query ins(conn, QStringLiteral("insert into ABRANTEILE (%1) values (:%2)")
                        .arg(insSpalten.join(QStringLiteral(", ")), insSpalten.join(QStringLiteral(", :"))));

    struct Zeile
    {
        int knr;
        QDate von, bis;
        db::DbValue heizk, wiplHeizk;
        std::array<double, 100> spalte{}; // share columns and consumption by key number
    };
    // All accounts are read before the first insert, so the query is finished when PersonDays and
    // the inserts use the connection.
    std::vector<Zeile> zeilen;
    {
        Query q(conn, sql);
        q.bind("IONR", onr);
        for (q.exec(); q.next();) {
            Zeile z{int(q.asInt("KNR")), q.asDate(QStringLiteral("IHRABRVON")), q.asDate(QStringLiteral("IHRABRBIS")),
                    q.value(QStringLiteral("HEIZK")), q.value(QStringLiteral("WIPLHEIZK")), {}};
            int i = 6;
            for (int n : spaltenSchluessel)
                z.spalte[size_t(n)] = db::toDouble(q.value(i++));
            // With two share columns the consumption starts at index 8, with the placeholder alone
            // at 7.
            i = 6 + int(spalten.size()); // after the placeholder column when no share is read
            for (int n : zaehlerSchluessel)
                z.spalte[size_t(n)] = db::toDouble(q.value(i++));
            zeilen.push_back(std::move(z));
        }
    }

    // A row per account with over a hundred values: the names are looked up once.
    const Query::Param pId = ins.param("ID"), pOnr = ins.param("ONR"), pKnr = ins.param("KNR"), pEnr = ins.param("ENR"),
                       pHeizk = ins.param("HEIZK"), pWiplHeizk = ins.param("WIPLHEIZK");
    // Indexed by key number like the share array, so element 0 stays unused.
    std::array<Query::Param, 100> pS;
    for (int n = 1; n <= 99; ++n)
        pS[size_t(n)] = ins.param(S(n));
    const int stellen = u.nachkommastellen;
    for (const Zeile& z : zeilen) {
        // Both end days count: from the 1st to the 31st of a month gives 30 + 1 = 31 days.
        const int tage = int(z.von.daysTo(z.bis)) + 1;
        ins.bind(pId, runId).bind(pOnr, onr).bind(pKnr, z.knr);
        for (int n = 1; n <= 99; ++n) {
            const AllocationKeySlot& s = schluessel[size_t(n)];
            double wert = 0;
            if (s.InUse) {
                switch (s.Art) {
                case 1:
                case 3: wert = z.spalte[size_t(n)]; break;
                // A key with a person type is counted by PersonDays. For the other kind-2 keys the
                // share is multiplied by the days: 2 over 31 days gives 62.
                case 2:
                    wert = PersonenTyp(n) != 0
                               ? PersonDays(conn, u.modus, onr, z.knr, PersonenTyp(n), z.von, z.bis, periodenEnde)
                               : z.spalte[size_t(n)] * tage;
                    break;
                case 4: {
                    // A budget plan for owners and residents gives each side's meters to that side only.
                    const bool andereSeite = u.modus == 5 && ((n <= 49) != (z.knr < 200000));
                    // In mode 5 account 100300 keeps the consumption of key 12 and gets 0 for key
                    // 60; for account 200300 it is the other way round. In other modes each
                    // account keeps its meters.
                    wert = andereSeite ? 0.0 : z.spalte[size_t(n)];
                    break;
                }
                default: break;
                }
            }
            // Most of the 99 columns hold no share: 0 needs no rounding.
            ins.bind(pS[size_t(n)], db::Decimal::fromDouble(wert == 0 ? 0.0 : double(RoundTo(stellen, wert)), 4));
        }
        bool unter = false;
        int enr = 0;
        KontoNrToEinheit(z.knr, unter, enr);
        // The two heating values go through as they were read; unlike the shares they are not
        // rounded here.
        ins.bind(pEnr, enr).bind(pHeizk, z.heizk).bind(pWiplHeizk, z.wiplHeizk).exec();
    }
    if (!db::UnitOfWork::offen(conn))
        conn.commitRetaining();

    // Comes after the inserts, since it sums the ABRANTEILE rows they have just written.
    if (u.wirtschaftsplan())
        wirtschaftsplanSummen(conn, onr, schluessel);
}

} // namespace kovaro
