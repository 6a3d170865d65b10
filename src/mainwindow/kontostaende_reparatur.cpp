/*
 * Repairs accounting data with a fixed series of SQL steps, then recomputes the stored balances
 * and refreshes the index statistics. Ausfuehren sets the order: plain statements go through
 * schritt, while repairs that need values per row have their own function. Those row-wise repairs
 * read the affected keys into a list, close the select, update row by row through one
 * parameterised statement and then commit. The steps share no state but the connection, so a step
 * sees the results of earlier ones through the tables. Several steps rely on that order, for
 * example where nulls are replaced before a later step compares or reads the column.
 */
#include "mainwindow/kontostaende_reparatur.h"

#include "association/rueck_positionen.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/anzeige_texte.h"
#include "foundation/index_statistics.h"

#include <QList>

namespace kovaro {

using db::Query;

namespace {

// Does not commit; the caller has to. The text is read as Latin-1, so statements passed here must
// stay within that character set.
void ausfuehren(db::Connection& conn, const char* sql)
{
    Query(conn, QString::fromLatin1(sql)).exec();
}

/// Statements of one step, then its commit.
void schritt(db::Connection& conn, std::initializer_list<const char*> statements)
{
    // The statements run in list order and share the one commit below, so a database error in any
    // of them leaves this function before the commit.
    for (const char* sql : statements)
        ausfuehren(conn, sql);
    conn.commitRetaining();
}

// Two integer columns of a result row. Their meaning is set by the function that fills them: a is
// the posting, house or allocation number, b is an account number.
struct Zeile2
{
    int a = 0;
    int b = 0;
};

/// Bank postings whose account is not the ledger account of their house's bank get it.
void bankKontenDerBuchungen(db::Connection& conn, bool soll)
{
    // The side completes the column names: "soll" turns BANKNR%1 into BANKNRsoll and K%1 into
    // Ksoll. Unquoted SQL names ignore case, so this matches the upper-case columns.
    const QString seite = soll ? QStringLiteral("soll") : QStringLiteral("haben");
    // The bank is matched by number and house together, because the ledger account in OBJBANKEN
    // belongs to that pair. A posting whose K column is null is not selected, since a comparison
    // with null is not true.
    Query q(conn, QStringLiteral("select BNR, OBJBANKEN.KNR as BANKKNR from BUCHUNG, OBJBANKEN where BANKNR%1 is not null and "
                                 "(BUCHUNG.BANKNR%1=OBJBANKEN.BANKNR and BUCHUNG.ONR%1=OBJBANKEN.ONR) and BUCHUNG.K%1<>OBJBANKEN.KNR")
                      .arg(seite));
    QList<Zeile2> zeilen;
    // The rows are collected before the first update, because the update changes K%1, the column
    // this select filters by.
    for (q.exec(); q.next();)
        zeilen.append({int(q.asInt(QStringLiteral("BNR"))), int(q.asInt(QStringLiteral("BANKKNR")))});
    q.close();
    Query upd(conn, QStringLiteral("update BUCHUNG set K%1=:KNR where BNR=:BNR").arg(seite));
    for (const Zeile2& z : zeilen)
        upd.bind("KNR", z.b).bind("BNR", z.a).exec();
    conn.commitRetaining();
}

/// Heating accounts of houses whose heating costs are settled outside lose their flag.
void heizkontenExtern(db::Connection& conn)
{
    // The flag is tested in the select, so accounts already at 'N' are not written again.
    Query q(conn, QStringLiteral("select OBJEKTE.ONR, KONTEN.KNR from OBJEKTE, KONTEN where OBJEKTE.ONR=KONTEN.ONR and "
                                 "OBJEKTE.HEIZEXTERN='J' and KONTEN.BHEIZ='J'"));
    QList<Zeile2> zeilen;
    for (q.exec(); q.next();)
        zeilen.append({int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR")))});
    q.close();
    Query upd(conn, QStringLiteral("update KONTEN set BHEIZ='N' where ONR=:ONR and KNR=:KNR"));
    for (const Zeile2& z : zeilen)
        upd.bind("ONR", z.a).bind("KNR", z.b).exec();
    conn.commitRetaining();
}

/// The account names of the residents' and owners' accounts follow the persons' names.
void kontoNamen(db::Connection& conn)
{
    {
        // Residents are read, renamed and committed before the owners are read. The naming itself
        // is done by the stored procedure, which gets one call per row.
        Query q(conn, QStringLiteral("select ONR, KNR, ENR, BNAME, BVNAME from BEWOHNER order by ONR, KNR"));
        Query p(conn, QStringLiteral("execute procedure CHECK_SET_KONTOBEZ_BE_NAME(:ONR, :KNR, :ENR, :BNAME, :BVNAME)"));
        // The columns stay DbValue instead of int or QString, so that they can be bound again as
        // they were read, without a conversion.
        struct Z { db::DbValue onr, knr, enr, name, vname; };
        QList<Z> zeilen;
        for (q.exec(); q.next();)
            zeilen.append({q.value(QStringLiteral("ONR")), q.value(QStringLiteral("KNR")), q.value(QStringLiteral("ENR")),
                           q.value(QStringLiteral("BNAME")), q.value(QStringLiteral("BVNAME"))});
        q.close();
        for (const Z& z : zeilen)
            p.bind("ONR", z.onr).bind("KNR", z.knr).bind("ENR", z.enr).bind("BNAME", z.name).bind("BVNAME", z.vname).exec();
        conn.commitRetaining();
    }
    // Unlike the residents' call, this one passes the owner number EIGNR and no name.
    Query q(conn, QStringLiteral("select ONR, KNR, ENR, EIGNR from EIGENTUEMER order by ONR, KNR"));
    Query p(conn, QStringLiteral("execute procedure CHECK_SET_KONTOBEZ_EIG_NAME(:ONR, :KNR, :ENR, :EIGNR)"));
    struct Z { db::DbValue onr, knr, enr, eignr; };
    QList<Z> zeilen;
    for (q.exec(); q.next();)
        zeilen.append({q.value(QStringLiteral("ONR")), q.value(QStringLiteral("KNR")), q.value(QStringLiteral("ENR")),
                       q.value(QStringLiteral("EIGNR"))});
    q.close();
    for (const Z& z : zeilen)
        p.bind("ONR", z.onr).bind("KNR", z.knr).bind("ENR", z.enr).bind("EIGNR", z.eignr).exec();
    conn.commitRetaining();
}

} // namespace

// Works payment by payment: finds the OPNR of the posting, lists the items under that number and
// pairs them by position with the payment's allocations. A payment without an OPNR or without such
// items is skipped and keeps its allocations with KNR 0.
void KontostaendeReparatur::ZahlungsZuordnungen(db::Connection& conn)
{
    // distinct, because a payment can have several allocations with KNR 0 and must be handled
    // once.
    Query zahlungen(conn, QStringLiteral("select distinct BNR from BUCHZAHL where KNR=0"));
    QList<int> bnrs;
    for (zahlungen.exec(); zahlungen.next();)
        bnrs << int(zahlungen.asInt(QStringLiteral("BNR")));
    zahlungen.close();

    struct Posten { db::DbValue khaben, bnr, arthaben, mwst; };
    // The four statements are created once and bound again for each payment; the selects are
    // closed after reading, before their next use.
    Query op(conn, QStringLiteral("select OPNR from BUCHUNG where BNR=:BNR"));
    Query zuordnungen(conn, QStringLiteral("select NR, KNR from BUCHZAHL where BNR=:BNR order by NR"));
    Query posten(conn, QStringLiteral("select BNR, KHABEN, ARTHABEN, MWST from BUCHUNG where OPNR=:OPNR and OPBETRAG is not null "
                                      "order by BNR"));
    Query upd(conn, QStringLiteral("update BUCHZAHL set KNR=:KNR, OPNR=:OPNR, ARTOP=:ARTOP, MWSTOP=:MWSTOP where NR=:NR"));
    for (int bnr : bnrs) {
        op.bind("BNR", bnr);
        // Covers both a missing posting and one whose OPNR is null.
        const bool hatOp = op.execFirst() && !op.isNull(QStringLiteral("OPNR"));
        const int opnr = hatOp ? int(op.asInt(QStringLiteral("OPNR"))) : 0;
        op.close();
        if (!hatOp)
            continue;
        QList<Posten> offen;
        posten.bind("OPNR", opnr);
        for (posten.exec(); posten.next();)
            offen.append({posten.value(QStringLiteral("KHABEN")), posten.value(QStringLiteral("BNR")),
                          posten.value(QStringLiteral("ARTHABEN")), posten.value(QStringLiteral("MWST"))});
        posten.close();
        // Also protects the index below: with an empty list, offen.size() - 1 would be -1.
        if (offen.isEmpty())
            continue;
        // All allocations of the payment are read, including those that have an account, because
        // the position in this list decides which item belongs to a row.
        QList<Zeile2> zeilen; // NR, KNR
        zuordnungen.bind("BNR", bnr);
        for (zuordnungen.exec(); zuordnungen.next();)
            zeilen.append({int(zuordnungen.asInt(QStringLiteral("NR"))), int(zuordnungen.asInt(QStringLiteral("KNR")))});
        zuordnungen.close();
        // Allocations and items side by side; the last item takes the rest of the allocations.
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            // Skipped rows still use up their position. With accounts 60100 and 0 and two items,
            // the second allocation gets the second item, not the first.
            if (zeilen[i].b != 0)
                continue;
            // With three allocations and two items, i runs 0, 1, 2 and the index is 0, 1, 1, so
            // the third allocation also gets the second item.
            const Posten& p = offen[std::min(i, offen.size() - 1)];
            upd.bind("KNR", p.khaben).bind("OPNR", p.bnr).bind("ARTOP", p.arthaben).bind("MWSTOP", p.mwst);
            upd.bind("NR", zeilen[i].a).exec();
        }
    }
    conn.commitRetaining();
}

void KontostaendeReparatur::EinheitDerPersonenkonten(db::Connection& conn)
{
    // Numbers above 100000 have at least six digits, so the three characters cut out below exist.
    Query q(conn, QStringLiteral("select ONR, KNR from KONTEN where KNR>100000 and ENR is null order by ONR, KNR"));
    QList<Zeile2> zeilen;
    for (q.exec(); q.next();)
        zeilen.append({int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR")))});
    q.close();
    Query upd(conn, QStringLiteral("update KONTEN set ENR=:ENR where ONR=:ONR and KNR=:KNR"));
    for (const Zeile2& z : zeilen) {
        // Characters two to four of the number: 100301 is unit 3.
        bool ok = false;
        // mid counts from 0: "100301" gives "003" and so 3, "201200" gives "012" and so 12. The
        // leading digit is left out.
        const int enr = QString::number(z.b).mid(1, 3).toInt(&ok);
        if (ok)
            upd.bind("ENR", enr).bind("ONR", z.a).bind("KNR", z.b).exec();
    }
    conn.commitRetaining();
}

// The length test runs here and not in the SQL. A text of five or more characters is kept even if
// it differs from the number.
void KontostaendeReparatur::KontonummerTexte(db::Connection& conn)
{
    Query q(conn, QStringLiteral("select ONR, KNR, KNRSTR from KONTEN where KNR<10000 order by ONR, KNR"));
    QList<Zeile2> zeilen;
    for (q.exec(); q.next();)
        if (q.asString(QStringLiteral("KNRSTR")).length() < 5)
            zeilen.append({int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("KNR")))});
    q.close();
    Query upd(conn, QStringLiteral("update KONTEN set KNRSTR=:KNRSTR where ONR=:ONR and KNR=:KNR"));
    // Pads with zeros on the left: 1200 becomes "01200", 7 becomes "00007".
    for (const Zeile2& z : zeilen)
        upd.bind("KNRSTR", QString::number(z.b).rightJustified(5, u'0')).bind("ONR", z.a).bind("KNR", z.b).exec();
    conn.commitRetaining();
}

void KontostaendeReparatur::Grundordner(db::Connection& conn)
{
    Query q(conn, QStringLiteral("select count(NR) as ANZ from ARCHIV_TREE"));
    const int anz = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    // With two or more folders nothing is changed, whatever their numbers are.
    if (anz < 2) {
        // The single folder left may itself be number 10000 or 10001, so it is removed before both
        // are inserted.
        if (anz == 1)
            ausfuehren(conn, "delete from archiv_tree");
        ausfuehren(conn, "INSERT INTO ARCHIV_TREE (NR,BEZ,ICON) VALUES (10000,'Ordner',0)");
        // 10001 is also the folder number that Ausfuehren writes into NACHWEIS rows without one.
        ausfuehren(conn, "INSERT INTO ARCHIV_TREE (NR,BEZ,ICON) VALUES (10001,'Allgemein',1)");
    }
    conn.commitRetaining();
}

// The repairs cover the whole database whatever onr is; it matters only for the balances near the
// end.
void KontostaendeReparatur::Ausfuehren(db::Connection& conn, int onr)
{
    // Has to come before kontoNamen, which reads bname and bvname and hands them to its procedure.
    schritt(conn, {"update eigadr set evname='' where evname is null", "update eigadr set ename='' where ename is null",
                   "update eigadr set evname2='' where evname2 is null", "update eigadr set ename2='' where ename2 is null",
                   "update bewohner set bvname='' where bvname is null", "update bewohner set bname='' where bname is null",
                   "update bewohner set bvname2='' where bvname2 is null", "update bewohner set bname2='' where bname2 is null"});
    schritt(conn, {"update konten set ea=6 where kklasse=60 or kklasse=62 or kklasse=64"});
    schritt(conn, {"update konten set ea=2 where kklasse=19"});
    schritt(conn, {"update konten set KUSCHLNR1=-1,KUSCHLNR2=-1 where KKSTNR=3"});
    schritt(conn, {"update konten set kklasse=24 where kklasse=30 and onr<>0"});
    schritt(conn, {"update buschlu set Art=2 where (nr=2 or nr=48 or nr=49)", "update euschlu set Art=2 where (nr=51 or nr=98 or nr=99)"});
    // This step and the next are the same repair with debit and credit kinds swapped. Rows that
    // already have an artop are left as they are.
    schritt(conn, {"update buchung set artop=10, knrop=60000, mwstop=mwst where artsoll=60 and arthaben=20 and artop is null"});
    schritt(conn, {"update buchung set artop=10, knrop=60000, mwstop=mwst where artsoll=20 and arthaben=60 and artop is null"});
    // Follows the two steps above because they can set knrop on a posting that is its own open
    // item (bnr equal to opnr).
    schritt(conn, {"update buchung set knrop=null where bnr=opnr and knrop is not null"});
    ZahlungsZuordnungen(conn);                                                               // 10
    EinheitDerPersonenkonten(conn);                                                          // 11
    bankKontenDerBuchungen(conn, true);                                                      // 12
    bankKontenDerBuchungen(conn, false);
    // Runs after ZahlungsZuordnungen, which accepts items whose OPBETRAG is not null. Moved before
    // it, this step would take the items with amount 0 out of that pairing.
    schritt(conn, {"update buchung set opbetrag = null where artsoll=20 and opbetrag=0 and (arthaben>=60 and arthaben<=64)"});
    heizkontenExtern(conn);                                                                  // 14
    schritt(conn, {"update stammkto set datevknr=null where datevknr=0"});
    schritt(conn, {"delete from VORAUSZ where knr is null"});
    schritt(conn, {"update NACHWEIS set ARCHIV_TREE_NR=10001 where ARCHIV_TREE_NR is null"});
    schritt(conn, {"update objekte set eignr=-1 where eignr is null"});
    KontonummerTexte(conn);                                                                  // 19
    Grundordner(conn);                                                                       // 20
    schritt(conn, {"update konten set bheiz='N' where bheiz is null"});
    kontoNamen(conn);                                                                        // 22, 23
    // A pair of 10000 and 10000 becomes 10000 and 0; other combinations stay.
    schritt(conn, {"update konten set kuschlproz2=0 where kuschlproz1=10000 and kuschlproz2=10000"});
    // This step and the next turn null into -1 so that the kkstnr step after them can find these
    // accounts: its test for -1 is not true for null.
    schritt(conn, {"update konten set kuschlnr1=-1 where kuschlnr1 is null"});
    schritt(conn, {"update konten set kuschlnr2=-1 where kuschlnr2 is null"});
    schritt(conn, {"update konten set kkstnr=3 where kkstnr<>3 and kuschlnr1=-1 and kuschlnr2=-1 and knr<100000"});
    // Houses with bsonst 1 lose the two BKto entries, those with 0 the two EKto entries; a house
    // with 2 keeps all four.
    schritt(conn, {"update objekte set BKtoMahn=null,BKtoRueckLas=null where bsonst=1"});
    schritt(conn, {"update objekte set EKtoMahn=null,EKtoRueckLas=null where bsonst=0"});
    // The null test is needed beside 'N', because comparing null with 'N' does not select the row.
    schritt(conn, {"update konten set kverteilung='J' where kbew='J' and ((kverteilung='N') or (kverteilung is null)) and "
                   "(kklasse=1 or kklasse=19)"});
    RuecklagenKontenZuordnen(conn, -1);                                                      // 29
    // RuecklagenKontenZuordnen is called directly and not through schritt, so the commit of this
    // step stands here.
    conn.commitRetaining();
    schritt(conn, {"update stammkto set rlpos=null where rlpos is not null"});

    if (onr == -1) {
        ausfuehren(conn, "execute procedure KONTOSTAENDE_AKTUALISIEREN");
    } else {
        Query p(conn, QStringLiteral("execute procedure KONTOSTAENDE_AKTUALISIERENOBJ(:IONR)"));
        p.bind("IONR", onr).exec();
    }
    // Committed before the index statistics, so the new balances are stored even if that last part
    // fails.
    conn.commitRetaining();

    // A database that grew from empty keeps the selectivity of its first day; the plans of the
    // balance queries and of every list depend on it.
    (void)IndexStatistik::aktualisieren(conn, nullptr, IndexStatistik::Umfang::Alle);
}

// Uses the same meaning of -1 as Ausfuehren; pass both the same onr so that the message fits the
// run.
QString KontostaendeReparatur::Meldung(int onr)
{
    if (onr == -1)
        return QStringLiteral("Die Kontostände aller Häuser und Banken wurden aktualisiert");
    return QStringLiteral("Die Kontostände des Hauses \"%1\" und der zugeordneten Banken wurden aktualisiert").arg(HausNrText(onr));
}

} // namespace kovaro
