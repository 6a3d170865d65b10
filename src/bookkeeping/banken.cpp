/*
 * Keeps the asset accounts in BANKEN and the bank directory in BANKORT, with a lookup into the
 * shipped codes of ONLBBLZ. Loading fills a plain struct with trimmed texts, an editor changes it,
 * and save writes it back as an insert or an update. The list functions assemble their SQL from
 * the filter and hand back a bound query that the caller executes. The functions share no state
 * beyond the connection, and the writing ones leave the commit to the caller.
 */
#include "bookkeeping/banken.h"

#include "foundation/db/connection.h"
#include "foundation/haus_search.h"
#include "foundation/such_bedingung.h"

namespace kovaro {

namespace {

// Carries a missing statement number or sheet to the database as NULL, so that "none yet" stays
// distinct from 0. The overload below does the reverse when loading.
db::DbValue bankOptionalInt(const std::optional<int>& n)
{
    return n ? db::DbValue(int64_t(*n)) : db::DbValue();
}

std::optional<int> bankOptionalInt(const db::Query& q, const QString& column)
{
    return q.isNull(column) ? std::nullopt : std::optional<int>(int(q.asInt(column)));
}

} // namespace

namespace Banken {

std::optional<BankDaten> load(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("SELECT * FROM BANKEN WHERE NR = :NR"));
    if (!q.bind("NR", nr).execFirst())
        return std::nullopt;
    BankDaten b;
    b.nr = nr;
    b.art = int(q.asInt(QStringLiteral("ART")));
    b.kurzBez = q.asString(QStringLiteral("KURZBEZ")).trimmed();
    b.bezeichnung = q.asString(QStringLiteral("BEZEICHNUNG")).trimmed();
    b.blz = q.asString(QStringLiteral("BLZ")).trimmed();
    b.konto = q.asString(QStringLiteral("KONTO")).trimmed();
    b.inhaber = q.asString(QStringLiteral("INHABER")).trimmed();
    b.str = q.asString(QStringLiteral("STR")).trimmed();
    b.plzOrt = q.asString(QStringLiteral("PLZORT")).trimmed();
    b.kauszugNr = bankOptionalInt(q, QStringLiteral("KAUSZUGNR"));
    b.kauszugBlatt = bankOptionalInt(q, QStringLiteral("KAUSZUGBLATT"));
    q.close();
    return b;
}

// A negative `ausserNr` drops the NR condition from the SQL, so the parameter may only be bound
// under the same test. An account being edited passes its own number, otherwise it would collide
// with itself.
bool kurzBezVergeben(db::Connection& conn, const QString& kurzBez, int ausserNr)
{
    db::Query q(conn, ausserNr < 0 ? QStringLiteral("select NR from banken where KurzBez = :KB")
                                   : QStringLiteral("select NR from banken where KurzBez = :KB and NR <> :NR"));
    q.bind("KB", kurzBez);
    if (ausserNr >= 0)
        q.bind("NR", ausserNr);
    const bool vorhanden = q.execFirst();
    q.close();
    return vorhanden;
}

// The new number is written into the caller's `bank`, so saving the same object again takes the
// update branch.
void save(db::Connection& conn, BankDaten& bank)
{
    const bool neu = bank.nr < 0;
    if (neu)
        bank.nr = int(conn.nextGeneratorValue(QStringLiteral("BANKEN_NR_GEN")));
    db::Query q(conn,
                neu ? QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER, STR, PLZORT, "
                                     "KSTAND, KAUSZUGNR, KAUSZUGBLATT, DATEVKNR) VALUES (:NR, :ART, :KURZBEZ, :BEZ, :BLZ, "
                                     ":KONTO, :INHABER, :STR, :PLZORT, 0, :KAN, :KAB, :DATEVKNR)")
                    : QStringLiteral("UPDATE BANKEN SET KURZBEZ = :KURZBEZ, BEZEICHNUNG = :BEZ, BLZ = :BLZ, KONTO = :KONTO, "
                                     "INHABER = :INHABER, STR = :STR, PLZORT = :PLZORT, KAUSZUGNR = :KAN, KAUSZUGBLATT = :KAB "
                                     "WHERE NR = :NR"));
    // These two parameters exist only in the INSERT. An update therefore leaves kind, balance and
    // DATEV account as they are, even if `bank.art` was changed. On insert, kind 0 gets 1800 and
    // the other kinds get 1600.
    if (neu)
        q.bind("DATEVKNR", bank.art == 0 ? 1800 : 1600).bind("ART", bank.art);
    q.bind("NR", bank.nr).bind("KURZBEZ", bank.kurzBez).bind("BEZ", bank.bezeichnung).bind("BLZ", bank.blz);
    q.bind("KONTO", bank.konto).bind("INHABER", bank.inhaber).bind("STR", bank.str).bind("PLZORT", bank.plzOrt);
    q.bind("KAN", bankOptionalInt(bank.kauszugNr)).bind("KAB", bankOptionalInt(bank.kauszugBlatt)).exec();
}

// Each optional condition is added to the text here and bound further down under the same test;
// the two halves must change together, or a parameter is left without a value or a value without
// its parameter.
db::Query listQuery(db::Connection& conn, const BankListeFilter& filter)
{
    QString sql = QStringLiteral("select * from banken where ART = :iart");
    if (filter.blz)
        sql += QStringLiteral(" and BLZ = :BLZ");
    const bool suche = IsSuchText(filter.suchText);
    if (suche) {
        // The five comparisons share the one parameter SUCH, so a single bind serves them all. The
        // parentheses around the joined parts keep the "or" from overriding the kind and sort code
        // conditions.
        QStringList teile;
        for (const char* spalte : {"KURZBEZ", "BEZEICHNUNG", "BLZ", "KONTO", "INHABER"})
            teile << TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(%1)").arg(QLatin1String(spalte)));
        sql += QStringLiteral(" and (") + teile.join(QStringLiteral(" or ")) + u')';
    }
    // A house takes precedence: when both `onr` and `verwalter` are set, the manager is ignored.
    // The binds below repeat this order, since only one of the two parameters is in the text.
    if (filter.onr)
        sql += QStringLiteral(" and NR in (select banknr from objbanken where ONR=:ONR)");
    else if (filter.verwalter)
        // The manager's accounts and every account that no house uses.
        sql += QStringLiteral(" and ((NR in (select banknr from objbanken,objekte where objekte.verwnr=:VERW and "
                              "objbanken.onr=objekte.onr)) or (not exists (select 1 from objbanken where "
                              "objbanken.banknr=banken.nr)))");
    sql += QStringLiteral(" order by KURZBEZ");
    db::Query q(conn, sql);
    q.bind("iart", filter.art);
    if (filter.blz)
        q.bind("BLZ", *filter.blz);
    if (suche)
        q.bind("SUCH", filter.suchText);
    if (filter.onr)
        q.bind("ONR", *filter.onr);
    else if (filter.verwalter)
        q.bind("VERW", *filter.verwalter);
    return q;
}

// One matching row settles the question, hence "first 1".
bool hausZugeordnet(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("select first 1 BANKNR from objbanken where BANKNR=:BANKNR"));
    const bool verknuepft = q.bind("BANKNR", nr).execFirst();
    q.close();
    return verknuepft;
}

bool hatBuchungen(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("select first 1 BNR from BUCHUNG where BANKNRSOLL=:NR or BANKNRHABEN=:NR"));
    const bool gebucht = q.bind("NR", nr).execFirst();
    q.close();
    return gebucht;
}

// Checks nothing itself: the caller asks hausZugeordnet and hatBuchungen beforehand.
void remove(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("DELETE FROM BANKEN WHERE NR = :NR"));
    q.bind("NR", nr).exec();
}

} // namespace Banken

namespace BankOrte {

std::optional<BankOrtDaten> load(db::Connection& conn, const QString& bank)
{
    db::Query q(conn, QStringLiteral("SELECT * FROM BANKORT WHERE BANK = :BANK"));
    if (!q.bind("BANK", bank).execFirst())
        return std::nullopt;
    BankOrtDaten e;
    e.art = int(q.asInt(QStringLiteral("ART")));
    e.bank = q.asString(QStringLiteral("BANK")).trimmed();
    e.blz = q.asString(QStringLiteral("BLZ")).trimmed();
    e.kurzBez = q.asString(QStringLiteral("KURZBEZ")).trimmed();
    q.close();
    return e;
}

// Compares the code exactly as stored, blanks included: an entry "370 501 98" is not found by
// "37050198". bankZurBlz is the lookup that ignores blanks.
bool blzVorhanden(db::Connection& conn, const QString& blz)
{
    db::Query q(conn, QStringLiteral("Select BLZ from Bankort where BLZ =:sBLZ "));
    const bool vorhanden = q.bind("sBLZ", blz).execFirst();
    q.close();
    return vorhanden;
}

// The name is the key and may itself be changed, so the update finds its row by the old name in
// ALT while BANK receives the new one. The kind is set on insert only.
void save(db::Connection& conn, const BankOrtDaten& eintrag, const QString& alteBank)
{
    const bool neu = alteBank.isEmpty();
    db::Query q(conn, neu ? QStringLiteral("INSERT INTO BANKORT (BANK, BLZ, KURZBEZ, ART) VALUES (:BANK, :BLZ, :KURZBEZ, :ART)")
                          : QStringLiteral("UPDATE BANKORT SET BANK = :BANK, BLZ = :BLZ, KURZBEZ = :KURZBEZ WHERE BANK = :ALT"));
    q.bind("BANK", eintrag.bank).bind("BLZ", eintrag.blz).bind("KURZBEZ", eintrag.kurzBez);
    if (neu)
        q.bind("ART", eintrag.art);
    else
        q.bind("ALT", alteBank);
    q.exec();
}

// The outer select wraps the union so that search and sorting apply to own entries and shipped
// codes alike. lpad restores leading zeros before the code is cut into groups, so 37050198 becomes
// "370 501 98". The comparison with own entries removes blanks, so an entry hides its shipped twin
// however it was grouped.
db::Query listQuery(db::Connection& conn, int art, const QString& suchText)
{
    // The banks' directory also offers the shipped bank codes (ONLBBLZ) whose code no own entry
    // names, each code in the groups the entries are typed in ("370 501 98").
    QString sql = QStringLiteral("select BANK, BLZ, KURZBEZ, ART, EIGEN from ("
                                 "select BANK, BLZ, KURZBEZ, ART, 1 as EIGEN from BANKORT where ART = :iART "
                                 "union all "
                                 "select C.BANK, substring(C.NR from 1 for 3) || ' ' || substring(C.NR from 4 for 3) || ' ' || "
                                 "substring(C.NR from 7 for 2), cast(null as varchar(10)), 0, 0 "
                                 "from (select BANK, lpad(cast(BLZ as varchar(8)), 8, '0') as NR from ONLBBLZ) C "
                                 "where :iBANKEN = 0 and not exists "
                                 "(select 1 from BANKORT B where B.ART = 0 and replace(B.BLZ, ' ', '') = C.NR)) L");
    // The text is searched in the name as typed, but in the sort code without blanks: "370 501"
    // becomes "370501" and finds both "370 501 98" and "37050198". Letters are not removed, so a
    // name simply matches no code.
    const QString such = suchText.trimmed().left(kMaxSuchText);
    QString ziffern = such;
    ziffern.remove(u' ');
    if (!such.isEmpty()) {
        sql += QStringLiteral(" where ") + TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(L.BANK)"));
        if (!ziffern.isEmpty())
            sql += QStringLiteral(" or ") + TextEnthalten(QStringLiteral("ZIFFERN"), QStringLiteral("replace(coalesce(L.BLZ, ''), ' ', '')"));
    }
    sql += QStringLiteral(" order by 1");
    db::Query q(conn, sql);
    // Both parameters receive the kind: iART selects the own entries, while iBANKEN switches the
    // shipped half off for every kind but 0.
    q.bind("iART", art).bind("iBANKEN", art);
    if (!such.isEmpty()) {
        q.bind("SUCH", such);
        if (!ziffern.isEmpty())
            q.bind("ZIFFERN", ziffern);
    }
    return q;
}

// Keeps only the digits of the input, so any separators are allowed. Input without a digit gives
// an empty name without asking the database.
QString bankZurBlz(db::Connection& conn, const QString& blz)
{
    QString ziffern;
    for (const QChar c : blz)
        if (c.isDigit())
            ziffern += c;
    if (ziffern.isEmpty())
        return {};
    // Own entries are compared as text with blanks removed; the sorting makes the choice
    // repeatable when several banks share a code.
    db::Query eigen(conn, QStringLiteral("select first 1 BANK from BANKORT where ART = 0 and replace(BLZ, ' ', '') = :BLZ order by BANK"));
    if (eigen.bind("BLZ", ziffern).execFirst())
        return eigen.asString(QStringLiteral("BANK")).trimmed();
    bool ok = false;
    const qlonglong nummer = ziffern.toLongLong(&ok);
    // ONLBBLZ holds the code as a number, so the digits must convert and be no more than eight.
    // The own entries were already searched without this limit.
    if (!ok || ziffern.size() > 8)
        return {};
    db::Query geliefert(conn, QStringLiteral("select BANK from ONLBBLZ where BLZ = :BLZ"));
    return geliefert.bind("BLZ", nummer).execFirst() ? geliefert.asString(QStringLiteral("BANK")).trimmed() : QString();
}

// The name must match the stored one; if no entry has it, nothing is deleted and no error arises.
void remove(db::Connection& conn, const QString& bank)
{
    db::Query q(conn, QStringLiteral("DELETE FROM BANKORT WHERE BANK = :BANK"));
    q.bind("BANK", bank).exec();
}

} // namespace BankOrte

} // namespace kovaro
