/*
 * Computes the balances of a reserve position from the postings of a period, stores them, and
 * prepares the SQL, letter columns, file names and formulas for the printouts. RueckLBerechnen
 * replaces the stored figures of the position and its bank accounts. Later changes to the ticks
 * need no postings: RueckLPostenZaehlt stores a tick, and RueckLEndstandSchreiben then derives the
 * end balance again from the stored row. The position's key, settled by RueckLSchluessel, selects
 * the share columns that RueckLEigentuemerSql reads for the owners.
 */
#include "association/rueck_abrechnung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/safe_file_name.h"
#include "foundation/share_columns.h"
#include "statements/anschrift.h"
#include "statements/ruecklage_check.h"

#include <QDir>

#include <stdexcept>

namespace kovaro {

using db::Query;

namespace {

const QString kAbrechnungsText = QStringLiteral("Einzel-Rücklagenabrechnung");

// Falls back to `vorgabe` for an empty text, another format or an impossible date such as
// 31.02.2024, so a damaged setting never yields an invalid date unless the default is one.
QDate iniDatum(const QString& text, const QDate& vorgabe)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d : vorgabe;
}

Money geld(const Query& q, const QString& spalte)
{
    return Money::fromDecimal(q.asDecimal(spalte));
}

/// The posting date column the period applies to; one of two constants.
QString datumSpalte(bool wDatum)
{
    // A column name cannot be a bound parameter, so callers splice this text into their SQL.
    return wDatum ? QStringLiteral("WDATUM") : QStringLiteral("DATUM");
}

/// Σ of the plain postings (no split kind) of house `onr` from `soll` to `haben` in the period.
Money summe(db::Connection& conn, int onr, int soll, int haben, const QDate& von, const QDate& bis, bool wDatum)
{
    // Counts one direction only; callers subtract the opposite direction to get a net amount. The
    // ARTOP condition leaves out the split interest postings, which RueckLBerechnen adds up from
    // BUCHZAHL. Both period ends are included.
    Query q(conn, QStringLiteral("select sum(BETRAG) as BETRAG from BUCHUNG where ONRSOLL=:ONR and ONRHABEN=:ONR2 "
                                 "and KSOLL=:KSOLL and KHABEN=:KHABEN and ARTOP is null and %1 between :VON and :BIS")
                      .arg(datumSpalte(wDatum)));
    q.bind("ONR", onr).bind("ONR2", onr).bind("KSOLL", soll).bind("KHABEN", haben).bind("VON", von).bind("BIS", bis);
    const Money m = q.execFirst() ? geld(q, QStringLiteral("BETRAG")) : Money();
    q.close();
    return m;
}

// Column stems for items 1..6, so item 1 is at index 0. The setters below append CHECK or NAME to
// them.
const char* const kPosSpalten[6] = {"POS1", "POS2", "POS3", "POS4", "POS5", "POS6"};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Settings

QString RueckLEinstellungen::Abschnitt(int onr)
{
    return QStringLiteral("Ruecklagen ") + QString::number(onr);
}

RueckLEinstellungen RueckLEinstellungen::Lesen(const IniFile& ini, int onr)
{
    const QString s = Abschnitt(onr);
    RueckLEinstellungen e;
    e.zeitraum = ini.ReadInteger(s, QStringLiteral("Zeitraum"), 4);
    // A stored kind outside 0..8, say 9, is treated like a missing one.
    if (e.zeitraum < 0 || e.zeitraum > 8)
        e.zeitraum = 4;
    // The current member values serve as defaults, so a missing or unreadable date leaves the
    // period from the struct's initialisers.
    e.von = iniDatum(ini.ReadString(s, QStringLiteral("Von"), QString()), e.von);
    e.bis = iniDatum(ini.ReadString(s, QStringLiteral("Bis"), QString()), e.bis);
    e.einzelnNull = ini.ReadBool(s, QStringLiteral("EinzelnNull"), false);
    e.wDatum = ini.ReadBool(s, QStringLiteral("RLWDatum"), false);
    e.nullWert = ini.ReadBool(s, QStringLiteral("RLNullWert"), false);
    // The default is an invalid date on purpose: RueckLAbrechnungsdatum turns it into the period
    // end.
    e.abrDatum = iniDatum(ini.ReadString(s, QStringLiteral("RLAbrDatum"), QString()), QDate());
    return e;
}

void RueckLEinstellungen::Schreiben(IniFile& ini, int onr) const
{
    const QString s = Abschnitt(onr);
    const QString format = QStringLiteral("dd.MM.yyyy");
    ini.WriteInteger(s, QStringLiteral("Zeitraum"), zeitraum);
    ini.WriteString(s, QStringLiteral("Von"), von.toString(format));
    ini.WriteString(s, QStringLiteral("Bis"), bis.toString(format));
    ini.WriteBool(s, QStringLiteral("EinzelnNull"), einzelnNull);
    ini.WriteBool(s, QStringLiteral("RLWDatum"), wDatum);
    ini.WriteBool(s, QStringLiteral("RLNullWert"), nullWert);
    // An invalid date is written as an empty text, which Lesen reads back as invalid, so "no date"
    // survives the round trip.
    ini.WriteString(s, QStringLiteral("RLAbrDatum"), abrDatum.toString(format));
}

// For the period 01.01.2024 to 31.12.2024, a stored 15.03.2025 stays, as there is no upper limit,
// while 10.02.2023 becomes 31.12.2024.
QDate RueckLAbrechnungsdatum(const QDate& gespeichert, const QDate& von, const QDate& bis)
{
    if (!gespeichert.isValid() || gespeichert < von)
        return bis;
    return gespeichert;
}

// ---------------------------------------------------------------------------------------------------
// Balances

std::optional<RueckLPosition> RueckLPosition::Lesen(db::Connection& conn, int nr)
{
    Query q(conn, RueckLPositionSql());
    q.bind("INR", nr);
    if (!q.execFirst())
        return std::nullopt;
    RueckLPosition p;
    p.nr = nr;
    p.onr = int(q.asInt(QStringLiteral("ONR"), 0));
    p.name = q.asString(QStringLiteral("NAME")).trimmed();
    p.kzuf = int(q.asInt(QStringLiteral("KZUF"), 0));
    p.kentn = int(q.asInt(QStringLiteral("KENTN"), 0));
    p.knrp = int(q.asInt(QStringLiteral("KNRP"), 0));
    p.uschl = int(q.asInt(QStringLiteral("USCHL"), 0));
    p.anfstand = geld(q, QStringLiteral("ANFSTAND"));
    p.zuf = geld(q, QStringLiteral("ZUF"));
    p.entn = geld(q, QStringLiteral("ENTN"));
    // The columns count from 1, the arrays from 0: POS1, POS1NAME and POS1CHECK go to index 0.
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        p.pos[size_t(i)] = geld(q, QStringLiteral("POS") + n);
        p.posName[size_t(i)] = q.asString(QStringLiteral("POS%1NAME").arg(n));
        // Only "J" is a tick; any other content counts as not ticked.
        p.posCheck[size_t(i)] = q.asString(QStringLiteral("POS%1CHECK").arg(n)).trimmed() == QStringLiteral("J");
    }
    p.endstand = geld(q, QStringLiteral("ENDSTAND"));
    p.dtVon = q.asDate(QStringLiteral("DTVON"));
    p.dtBis = q.asDate(QStringLiteral("DTBIS"));
    q.close();
    return p;
}

Money RueckLPosition::Endstand() const
{
    // Withdrawals already carry a negative sign and are added. An opening balance of 1000,
    // additions of 500, withdrawals of -200 and a ticked item of 12.50 give 1312.50; an unticked
    // item of -3 changes nothing.
    Money e = anfstand + zuf + entn;
    for (size_t i = 0; i < 6; ++i)
        if (posCheck[i])
            e += pos[i];
    return e;
}

RueckLPosition RueckLBerechnen(db::Connection& conn, TDM_2& dm2, int nr, const QDate& von, const QDate& bis, bool wDatum)
{
    // The row supplies the account numbers, names and ticks. Its old figures are all replaced
    // below.
    std::optional<RueckLPosition> gelesen = RueckLPosition::Lesen(conn, nr);
    if (!gelesen)
        throw std::invalid_argument("Rücklagenposition fehlt");
    RueckLPosition p = *gelesen;
    const int onr = p.onr;

    // Without a reserve account (`knrp` 0) the opening balance, additions, withdrawals and
    // interest items are zero, but the bank accounts below still get their own balances.
    p.anfstand = p.knrp ? dm2.GetKontoVortrag(onr, p.knrp, von, 27, wDatum) : Money();
    p.zuf = Money();
    p.entn = Money();
    if (p.knrp) {
        // Postings in the opposite direction are taken off: 1200 added and 100 reversed give 1100.
        if (p.kzuf)
            p.zuf = summe(conn, onr, p.kzuf, p.knrp, von, bis, wDatum) - summe(conn, onr, p.knrp, p.kzuf, von, bis, wDatum);
        // Same orientation as the additions, so 300 posted from the reserve account to the
        // withdrawal account gives -300, the sign Endstand() expects.
        if (p.kentn)
            p.entn = summe(conn, onr, p.kentn, p.knrp, von, bis, wDatum) - summe(conn, onr, p.knrp, p.kentn, von, bis, wDatum);
    }

    // The reserve bank accounts: interest and tax items from the split rows of their interest
    // postings, the rest from their plain postings; the opening-balance postings (98000) stay out,
    // they are in the opening balance.
    std::vector<std::pair<int, int>> konten; // NR, KNR
    {
        // The accounts are collected first, so this query is finished before the loop updates the
        // same table. Accounts without a KNR are skipped and keep their stored figures.
        Query k(conn, QStringLiteral("select NR, KNR from RUECKBKT where ONR=:PONR and RUECKPOS=:PRUECK and KNR is not null"));
        k.bind("PONR", onr).bind("PRUECK", nr);
        for (k.exec(); k.next();)
            konten.emplace_back(int(k.asInt(QStringLiteral("NR"))), int(k.asInt(QStringLiteral("KNR"))));
    }
    const QString spalte = datumSpalte(wDatum);
    // Lesen filled the items with the previous computation. They must start at zero because each
    // bank account adds its share below.
    p.pos.fill(Money());
    for (const auto& [bktNr, knr] : konten) {
        std::array<Money, 6> posten{};
        Money s;
        if (p.knrp) {
            // Accounts and period are matched on the posting, and the split rows follow through
            // their BNR. All parts of a posting therefore fall into the same period.
            Query z(conn, QStringLiteral("select sum(Z.BETRAG) as BETRAG, Z.ARTOP from BUCHZAHL Z where Z.BNR in "
                                         "(select BNR from BUCHUNG where ONRSOLL=:ONR and KSOLL=:K and KHABEN=:KNRP "
                                         "and %1 between :VON and :BIS) group by Z.ARTOP")
                              .arg(spalte));
            z.bind("ONR", onr).bind("K", knr).bind("KNRP", p.knrp).bind("VON", von).bind("BIS", bis);
            for (z.exec(); z.next();) {
                const int art = int(z.asInt(QStringLiteral("ARTOP"), 0));
                const Money b = geld(z, QStringLiteral("BETRAG"));
                // Kind 3 goes to index 2; an empty kind or one outside 1..6 goes to the first
                // item. Several groups can meet there, hence the addition. No amount is lost, so
                // `s` always equals the sum of the six items.
                posten[size_t(art >= 1 && art <= 6 ? art - 1 : 0)] += b;
                s += b;
            }
        }
        const Money anf = dm2.GetKontoVortrag(onr, knr, von, 24, wDatum);
        // One pass gives both sides: the where clause admits a posting that touches the account on
        // either side, and the two case expressions sort its amount into additions or withdrawals.
        // Postings with ARTOP set are left out because their split rows were counted above.
        Query b(conn, QStringLiteral("select "
                                     "sum(case when ONRSOLL=:ONR1 and KSOLL=:K1 then BETRAG else 0 end) as ZUF, "
                                     "sum(case when ONRHABEN=:ONR2 and KHABEN=:K2 then BETRAG else 0 end) as ENTN "
                                     "from BUCHUNG where ((ONRSOLL=:ONR3 and KSOLL=:K3) or (ONRHABEN=:ONR4 and KHABEN=:K4)) "
                                     "and KSOLL<>98000 and KHABEN<>98000 and ARTOP is null and %1 between :VON and :BIS")
                          .arg(spalte));
        b.bind("ONR1", onr).bind("K1", knr).bind("ONR2", onr).bind("K2", knr).bind("ONR3", onr).bind("K3", knr);
        b.bind("ONR4", onr).bind("K4", knr).bind("VON", von).bind("BIS", bis);
        Money zuf, entn;
        if (b.execFirst()) {
            zuf = geld(b, QStringLiteral("ZUF"));
            // The sum is positive, so the sign is turned to store withdrawals as a negative
            // amount, as for the position.
            entn = Money() - geld(b, QStringLiteral("ENTN"));
        }
        b.close();
        Query u(conn, QStringLiteral("update RUECKBKT set ANFSTAND=:ANF, ZUF=:ZUF, ENTN=:ENTN, POS1=:P1, POS2=:P2, POS3=:P3, "
                                     "POS4=:P4, POS5=:P5, POS6=:P6, ENDSTAND=:END where NR=:NR"));
        u.bind("ANF", anf.toDecimal()).bind("ZUF", zuf.toDecimal()).bind("ENTN", entn.toDecimal());
        for (int i = 0; i < 6; ++i)
            u.bind(QStringLiteral("P%1").arg(i + 1), posten[size_t(i)].toDecimal());
        // The bank account's end balance includes every split amount, ticked or not, whereas the
        // position's counts only ticked items. The two can therefore differ: 5000 + 300 - 100 + 20
        // gives 5220 here even if the 20 is unticked in the position.
        u.bind("END", (anf + zuf + entn + s).toDecimal()).bind("NR", bktNr).exec();
        // The position's items are the totals over all its bank accounts.
        for (size_t i = 0; i < 6; ++i)
            p.pos[i] += posten[i];
    }

    p.dtVon = von;
    p.dtBis = bis;
    // This has to follow the loop, since the items are complete only then.
    p.endstand = p.Endstand();
    Query u(conn, QStringLiteral("update RUECKPOS set ANFSTAND=:ANF, ZUF=:ZUF, ENTN=:ENTN, POS1=:P1, POS2=:P2, POS3=:P3, "
                                 "POS4=:P4, POS5=:P5, POS6=:P6, ENDSTAND=:END, DTVON=:DTVON, DTBIS=:DTBIS where NR=:NR"));
    u.bind("ANF", p.anfstand.toDecimal()).bind("ZUF", p.zuf.toDecimal()).bind("ENTN", p.entn.toDecimal());
    for (int i = 0; i < 6; ++i)
        u.bind(QStringLiteral("P%1").arg(i + 1), p.pos[size_t(i)].toDecimal());
    u.bind("END", p.endstand.toDecimal()).bind("DTVON", von).bind("DTBIS", bis).bind("NR", nr).exec();
    return p;
}

// Reads no postings, so it fits after a tick has changed. For a missing position it writes nothing
// and returns zero.
Money RueckLEndstandSchreiben(db::Connection& conn, int nr)
{
    const std::optional<RueckLPosition> p = RueckLPosition::Lesen(conn, nr);
    if (!p)
        return {};
    const Money e = p->Endstand();
    Query(conn, QStringLiteral("update RUECKPOS set ENDSTAND=:END where NR=:NR")).bind("END", e.toDecimal()).bind("NR", nr).exec();
    return e;
}

void RueckLSchluesselSchreiben(db::Connection& conn, int nr, int uschl)
{
    Query(conn, QStringLiteral("update RUECKPOS set USCHL=:USCHL where NR=:NR")).bind("USCHL", uschl).bind("NR", nr).exec();
}

// Each candidate is used only if it lies in 50..99. With no stored key, an addition account key of
// 12 is rejected and a shown key of 55 is taken; if the shown key were 30, the result would be 52.
int RueckLSchluessel(db::Connection& conn, const RueckLPosition& p, int gezeigt)
{
    const auto eigentuemerSchluessel = [](int k) { return k >= 50 && k <= 99; };
    if (eigentuemerSchluessel(p.uschl))
        return p.uschl;
    if (p.kzuf) {
        const int k = RLZufuehrungsSchluessel(conn, p.onr, p.kzuf);
        if (eigentuemerSchluessel(k))
            return k;
    }
    return eigentuemerSchluessel(gezeigt) ? gezeigt : 52;
}

void RueckLSchluesselVorgeben(db::Connection& conn, int onr)
{
    std::vector<int> ohne;
    {
        // The join with KONTEN drops positions whose addition account is empty or does not exist
        // in the house. Since each position found gets a key, a second run finds only positions
        // that have lost theirs or are new.
        Query q(conn, QStringLiteral("select RUECKPOS.NR from RUECKPOS, KONTEN where RUECKPOS.ONR=:IONR and RUECKPOS.USCHL is null "
                                     "and KONTEN.ONR=RUECKPOS.ONR and KONTEN.KNR=RUECKPOS.KZUF order by RUECKPOS.NR"));
        for (q.bind("IONR", onr).exec(); q.next();)
            ohne.push_back(int(q.asInt(QStringLiteral("NR"))));
    }
    // Reading and updating start only after the list is complete, so no query on RUECKPOS is open
    // while its rows change.
    for (const int nr : ohne)
        if (const std::optional<RueckLPosition> p = RueckLPosition::Lesen(conn, nr))
            RueckLSchluesselSchreiben(conn, nr, RueckLSchluessel(conn, *p, 52));
}

void RueckLPostenZaehlt(db::Connection& conn, int nr, int item, bool zaehlt)
{
    // Guards the index into the column table; the item number also decides which column name
    // enters the SQL.
    if (item < 1 || item > 6)
        throw std::invalid_argument("Posten außerhalb 1..6");
    // Only the tick changes. The stored ENDSTAND keeps its old value until RueckLEndstandSchreiben
    // or a new computation runs.
    Query(conn, QStringLiteral("update RUECKPOS set %1CHECK=:C where NR=:NR").arg(QString::fromLatin1(kPosSpalten[item - 1])))
        .bind("C", zaehlt ? QStringLiteral("J") : QStringLiteral("N"))
        .bind("NR", nr)
        .exec();
}

void RueckLPostenUmbenennen(db::Connection& conn, int nr, int item, const QString& name)
{
    if (item < 1 || item > 6)
        throw std::invalid_argument("Posten außerhalb 1..6");
    const QString wert = name.isEmpty() ? QStringLiteral("     ") : name.left(30);
    Query(conn, QStringLiteral("update RUECKPOS set %1NAME=:N where NR=:NR").arg(QString::fromLatin1(kPosSpalten[item - 1])))
        .bind("N", wert)
        .bind("NR", nr)
        .exec();
}

void RueckLZeitraumLoeschen(db::Connection& conn, int nr)
{
    // DTBIS and the figures stay in the row; an empty start date alone marks the period as gone.
    Query(conn, QStringLiteral("update RUECKPOS set DTVON=null where NR=:NR")).bind("NR", nr).exec();
}

QStringList RueckLBestandskontenTexte(db::Connection& conn, int onr, int nr)
{
    // Unlike the computation, this does not filter on KNR, so a bank account without a ledger
    // account is listed as well.
    Query q(conn, QStringLiteral("select R.KNR, R.BEZ from RUECKBKT R where R.ONR=:PONR and R.RUECKPOS=:PRUECK order by R.KNR"));
    q.bind("PONR", onr).bind("PRUECK", nr);
    QStringList r;
    for (q.exec(); q.next();)
        r << QStringLiteral("lt. Kontoauszug ") + q.asString(QStringLiteral("KNR")) + u' ' + q.asString(QStringLiteral("BEZ")).trimmed();
    return r;
}

QString RueckLPositionSql()
{
    // Shared by Lesen and the printout, so both see the same row. Lesen relies on the column names
    // and on the parameter being called INR.
    return QStringLiteral("select * from RUECKPOS where NR=:INR");
}

QString RueckLBuchungenSql()
{
    return QStringLiteral("select * from GET_RUECKL_BUCHUNGEN(:IONR, :IKNR, :DVON, :DBIS, :ISWDATUM)");
}

// ---------------------------------------------------------------------------------------------------
// Owner rows

QString RueckLEigentuemerSql(const RueckLEigentuemerWahl& w)
{
    // Column names cannot be bound, so the key has to pass through festeSpalte; a null pointer for
    // either column stops the statement from being built.
    const QString* s = festeSpalte("S", w.schluessel);
    const QString* ga = festeSpalte("GA", w.schluessel);
    if (!s || !ga)
        throw std::invalid_argument("Umlageschlüssel außerhalb 1..99");
    // The account's number text and name come along for the printouts and the evidence files, and
    // the key the shares are of, named as the statements name it ("52 - Einheiten (Stk)").
    const QString schluesselText =
        QStringLiteral("coalesce((select first 1 '%1' || coalesce(' - ' || nullif(trim(u.BEZ), ''), '') || "
                       "coalesce(' (' || nullif(trim(u.EINHEIT), '') || ')', '') from %2 u where u.ONR = eigentuemer.onr "
                       "and u.NR = %1), '%1') as SCHLUESSEL, ")
            .arg(w.schluessel)
            .arg(w.schluessel < 50 ? QStringLiteral("BUSCHLU") : QStringLiteral("EUSCHLU"));
    // The left join keeps owners without an address book entry, whom anschriftBerechnen then
    // addresses by their account. The other tables are listed with commas and are tied together
    // only by the conditions appended further down; without those, each owner would be combined
    // with every row of them.
    QString sql = QStringLiteral("select eigentuemer.onr, eigentuemer.knr, eigentuemer.enr, eigentuemer.eignr, anteile.%1 as Anteil, "
                                 "objekte.%2 as GesAnteil, %3OBEZ, OStrasse, OPLZOrt, verwalter.VerwName, verwalter.VerwFirma, "
                                 "verwalter.VerwStr, verwalter.VerwOrt, verwalter.VerwTel, EBez, EZBeginn, EZEnde, IST_RL_POS, "
                                 "SOLL_RL_POS, konten.KABRECHNEN, konten.IHRABRVON, konten.IHRABRBIS, konten.KNRSTR, konten.KBEZ, "
                                 "eigadr.ENAME, eigadr.EVNAME, eigadr.ETITEL, eigadr.EANREDE, eigadr.EBRIEFAN, eigadr.ENAME2, "
                                 "eigadr.EVNAME2, eigadr.ETITEL2, eigadr.EANREDE2, eigadr.EBRIEFAN2, eigadr.ESTR, eigadr.EPLZORT "
                                 "from eigentuemer left join eigadr on eigadr.eignr=eigentuemer.eignr, "
                                 "anteile, objekte, wohnung, verwalter, konten "
                                 "where eigentuemer.onr=:IONR and verwalter.nr=objekte.verwnr")
                      .arg(*s, *ga, schluesselText);
    if (!w.konten.isEmpty()) {
        QStringList nummern;
        for (int k : w.konten)
            nummern << QString::number(k);
        sql += QStringLiteral(" and eigentuemer.knr in (") + nummern.join(u',') + u')';
    }
    // Unit 3 passes only with account 200300 (200000 + 100*3); 200301 of the same unit is left
    // out.
    if (w.nurAktuelle)
        sql += QStringLiteral(" and eigentuemer.knr-(200000 + 100*eigentuemer.enr) = 0");
    sql += QStringLiteral(" and eigentuemer.onr=anteile.onr and eigentuemer.knr=anteile.knr"
                          " and eigentuemer.onr=objekte.onr"
                          " and eigentuemer.onr=wohnung.onr and eigentuemer.enr=wohnung.enr"
                          " and eigentuemer.onr=konten.onr and eigentuemer.knr=konten.knr");
    // Either option has this effect, and it applies on top of an explicit account list, so a
    // chosen account that is not marked is still dropped.
    if (w.markiert || w.nachweis)
        sql += QStringLiteral(" and KABRECHNEN>0");
    if (w.nurMitAnteil)
        sql += QStringLiteral(" and anteile.%1>0").arg(*s);
    sql += QStringLiteral(" order by eigentuemer.onr, eigentuemer.knr");
    return sql;
}

namespace {

// The order must match `werte` in anschriftBerechnen, which fills these fields by index.
const char* const kAnschriftFelder[] = {"ADR_1", "ADR_2", "STRASSE", "PLZ_ORT", "BRIEF_ANREDE", "BEZUG"};

// Keeps the order of the texts that remain, so joining them leaves no stray separators and address
// lines close up.
QStringList ohneLeere(std::initializer_list<QString> teile)
{
    QStringList gefuellt;
    for (const QString& teil : teile)
        if (!teil.isEmpty())
            gefuellt << teil;
    return gefuellt;
}

// Computes the six letter columns of a row from its other columns; RueckLAnschriftEinrichten
// installs it as the dataset's callback.
void anschriftBerechnen(QueryDataset& ds)
{
    // Trimming makes a field of blanks count as empty in the tests below.
    const auto t = [&ds](const char* feld) { return db::toString(ds.fieldValue(QString::fromLatin1(feld))).trimmed(); };
    NkMasterAnschrift a;
    // All four fields must be empty for the fallback. An entry with nothing but a town still goes
    // through BuildAnschrift.
    if (t("ENAME").isEmpty() && t("ENAME2").isEmpty() && t("ESTR").isEmpty() && t("EPLZORT").isEmpty()) {
        // No address book entry: the account at the house, as far as it is known.
        a.ADR_2 = t("KBEZ");
        a.STRASSE = t("OSTRASSE");
        a.PLZ_ORT = t("OPLZORT");
    } else {
        BuildAnschrift({t("ENAME"), t("EVNAME"), t("ETITEL"), t("EANREDE"), t("EBRIEFAN"), t("ENAME2"), t("EVNAME2"),
                        t("ETITEL2"), t("EANREDE2"), t("EBRIEFAN2"), t("ESTR"), t("EPLZORT")},
                       a);
    }
    // Joined from the parts that exist, so a missing street does not leave a leading comma.
    const QString haus = ohneLeere({t("OSTRASSE"), t("OPLZORT")}).join(QStringLiteral(", "));
    const QString bezug =
        ohneLeere({t("KNRSTR").isEmpty() ? QString() : QStringLiteral("Konto ") + t("KNRSTR"), t("EBEZ"), haus})
            .join(QStringLiteral(" · "));
    // The block starts at its first line: a name without salutation line, or an account's name in
    // place of an entry, moves up with the lines below it.
    const QStringList block = ohneLeere({a.ADR_1, a.ADR_2, a.STRASSE, a.PLZ_ORT});
    // value() returns an empty string past the end of the list. If only a name, street and town
    // exist, they land in ADR_1, ADR_2 and STRASSE, and PLZ_ORT is empty; the field names then no
    // longer describe their content.
    const QString werte[] = {block.value(0), block.value(1), block.value(2), block.value(3), a.BRIEF_ANREDE, bezug};
    for (size_t i = 0; i < std::size(werte); ++i)
        ds.setValue(QString::fromLatin1(kAnschriftFelder[i]), db::DbValue(werte[i]));
}

} // namespace

void RueckLAnschriftEinrichten(QueryDataset& eigentuemer)
{
    for (const char* feld : kAnschriftFelder)
        eigentuemer.addCalculatedField(QString::fromLatin1(feld), FieldType::Text);
    // The fields are added first, because the callback writes to them by name.
    eigentuemer.onCalcFields = anschriftBerechnen;
}

void RueckLAnschriftAbbauen(QueryDataset& eigentuemer)
{
    eigentuemer.clearCalculatedFields();
}

// ---------------------------------------------------------------------------------------------------
// Files and formulas

QString RueckLDateinamenTeil(const QString& text)
{
    static const QString weg = QStringLiteral(" \"*./:<>?\\|");
    QString r;
    // "E 001/00" becomes "E00100". Umlauts stay, and a text made up solely of removed characters
    // gives an empty part.
    for (const QChar c : text)
        if (c.unicode() >= 32 && !weg.contains(c))
            r += c;
    return r;
}

QString RueckLNachweisDatei(const QString& ordner, const QString& knrStr, const QString& kbez, const QDateTime& jetzt)
{
    // Account number and name are cleaned one by one, so the underscores between the parts are
    // kept. The time is exact to the minute; a second file for the same owner within that minute
    // gets the same name, which UniqueFilePath then resolves.
    const QString name = kAbrechnungsText + u'_' + RueckLDateinamenTeil(knrStr) + u'_' + RueckLDateinamenTeil(kbez) +
                         QStringLiteral("__erstellt_am_") + jetzt.date().toString(QStringLiteral("yy-MM-dd")) + u'_' +
                         jetzt.time().toString(QStringLiteral("hhmm")) + QStringLiteral(".pdf");
    return UniqueFilePath(QDir(ordner).filePath(name));
}

RueckLFormeln RueckLBescheinigungFormeln(const std::array<bool, 6>& posCheck)
{
    QString teile;
    bool erstes = true;
    for (size_t i = 0; i < 6; ++i) {
        if (!posCheck[i])
            continue;
        // The plus sign goes before every item but the first. With items 1 and 3 ticked the text
        // is "RueckPosIBDataSet.POS1 + RueckPosIBDataSet.POS3 ".
        teile += (erstes ? QString() : QStringLiteral("+ ")) + QStringLiteral("RueckPosIBDataSet.POS") + QString::number(i + 1) + u' ';
        erstes = false;
    }
    // `erstes` is still true only when nothing was ticked; returning here avoids a formula with
    // empty parentheses.
    if (erstes)
        return {};
    // The parentheses make the owner's share apply to the whole sum, not just to the last item.
    // ANTEIL and GesAnteil are the column aliases set in RueckLEigentuemerSql, so renaming them
    // there breaks this formula.
    return {u'(' + teile + u')', u'(' + teile + QStringLiteral(") * ListenIBQuery.ANTEIL / ListenIBQuery.GesAnteil")};
}

} // namespace kovaro
