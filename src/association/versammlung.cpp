/*
 * Reads, writes, copies and deletes owners' meetings in the database. House number and meeting
 * number together identify a meeting, and the tables VERTHEMEN, VEREIG and VERERG hold its agenda
 * items, participants and voting results under the same pair. For the participants,
 * KontenAusAuswahl turns list entries into account numbers, TeilnehmerAnteile turns these into
 * owners with summed shares, and TeilnehmerHinzufuegen stores them. The functions keep no state
 * between calls and catch no errors, so a failed statement reaches the caller.
 */
#include "association/versammlung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_kontext.h"
#include "foundation/share_columns.h"

#include <QMap>

#include <algorithm>
#include <stdexcept>
#include <variant>

namespace kovaro {

using db::Query;

namespace {

QString versammlungDatum(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The column may arrive as a plain time or as a timestamp, of which the time part is taken.
// Anything else, NULL included, gives an invalid QTime, which the text and write functions test
// with isValid().
QTime versammlungZeit(const Query& q, const QString& spalte)
{
    const db::DbValue v = q.value(spalte);
    if (const QTime* t = std::get_if<QTime>(&v))
        return *t;
    if (const QDateTime* dt = std::get_if<QDateTime>(&v))
        return dt->time();
    return {};
}

// An empty text is stored as NULL, so that the table does not hold two forms of "nothing entered".
db::DbValue versammlungTextWert(const QString& s)
{
    return s.isEmpty() ? db::DbValue() : db::DbValue(s);
}

} // namespace

// Returns the query bound but not yet run; the caller executes it. The time is cut to its first
// five characters as text, so "18:30:00.0000" becomes "18:30".
db::Query VersammlungenAbfrage(db::Connection& conn, int onr)
{
    // The time as the grid shows it, "hh:mm".
    Query q(conn, QStringLiteral("select VERNR, ONR, VERDAT, substring(cast(VERZEIT as varchar(13)) from 1 for 5) as VERZEIT, "
                                 "VERSTR, VERPLZORT, VLNAME, PFNAME, USCHL from VERSAMMLUNG where ONR=:IONR order by VERNR"));
    q.bind("IONR", onr);
    return q;
}

// Missing parts drop out together with their joining words. Meeting 3 with nothing but a time
// gives "3. Eigentümersammlung um 18:30 Uhr".
QString VersammlungStatusText(const VersammlungsDaten& v)
{
    QString s = QString::number(v.vernr) + QStringLiteral(". Eigentümersammlung");
    if (!v.verstr.isEmpty())
        s += QStringLiteral(", ") + v.verstr;
    if (!v.verplzort.isEmpty())
        s += QStringLiteral(" in ") + v.verplzort;
    if (v.verdat.isValid())
        s += QStringLiteral(", am ") + versammlungDatum(v.verdat);
    if (v.verzeit.isValid())
        s += QStringLiteral(" um ") + v.verzeit.toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
    return s;
}

// Differs from the status text in two places: the kind of meeting comes from the record instead of
// a fixed word, and the town follows a comma instead of "in".
QString VersammlungTitelText(const VersammlungsDaten& v)
{
    QString s = QString::number(v.vernr) + QStringLiteral(". ") + v.verart;
    if (!v.verstr.isEmpty())
        s += QStringLiteral(", ") + v.verstr;
    if (!v.verplzort.isEmpty())
        s += QStringLiteral(", ") + v.verplzort;
    if (v.verdat.isValid())
        s += QStringLiteral(", am ") + versammlungDatum(v.verdat);
    if (v.verzeit.isValid())
        s += QStringLiteral(" um ") + v.verzeit.toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
    return s;
}

// Both numbers are needed, because different houses can use the same meeting number. No matching
// row gives nullopt, which the caller must tell apart from a record with empty fields.
std::optional<VersammlungsDaten> LeseVersammlung(db::Connection& conn, int onr, int vernr)
{
    Query q(conn, QStringLiteral("select * from VERSAMMLUNG where VERNR=:IVERNR and ONR=:IONR"));
    q.bind("IVERNR", vernr).bind("IONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    VersammlungsDaten v;
    v.vernr = int(q.asInt(QStringLiteral("VERNR")));
    v.onr = int(q.asInt(QStringLiteral("ONR")));
    v.obez = q.asString(QStringLiteral("OBEZ"));
    v.ostr = q.asString(QStringLiteral("OSTR"));
    v.oplzort = q.asString(QStringLiteral("OPLZORT"));
    v.verbez = q.asString(QStringLiteral("VERBEZ"));
    v.verstr = q.asString(QStringLiteral("VERSTR"));
    v.verplzort = q.asString(QStringLiteral("VERPLZORT"));
    v.verdat = q.asDate(QStringLiteral("VERDAT"));
    v.verzeit = versammlungZeit(q, QStringLiteral("VERZEIT"));
    v.vlname = q.asString(QStringLiteral("VLNAME"));
    v.pfname = q.asString(QStringLiteral("PFNAME"));
    v.verteiler = q.asString(QStringLiteral("VERTEILER"));
    v.uschl = int(q.asInt(QStringLiteral("USCHL")));
    v.verart = q.asString(QStringLiteral("VERART"));
    q.close();
    return v;
}

// Insert and update use the same parameter names, so one block of bind calls serves both. A new
// column has to go into both statements and into VersammlungKopieren, or it is lost on one of the
// paths. For an update the two numbers select the row and are not changed themselves.
void SchreibeVersammlung(db::Connection& conn, const VersammlungsDaten& v, bool neu)
{
    Query q(conn, neu ? QStringLiteral("insert into VERSAMMLUNG (VERNR, ONR, OBEZ, OSTR, OPLZORT, VERBEZ, VERSTR, VERPLZORT, "
                                       "VERDAT, VERZEIT, VLNAME, PFNAME, VERTEILER, USCHL, VERART) values (:VERNR, :ONR, :OBEZ, "
                                       ":OSTR, :OPLZORT, :VERBEZ, :VERSTR, :VERPLZORT, :VERDAT, :VERZEIT, :VLNAME, :PFNAME, "
                                       ":VERTEILER, :USCHL, :VERART)")
                      : QStringLiteral("update VERSAMMLUNG set OBEZ=:OBEZ, OSTR=:OSTR, OPLZORT=:OPLZORT, VERBEZ=:VERBEZ, "
                                       "VERSTR=:VERSTR, VERPLZORT=:VERPLZORT, VERDAT=:VERDAT, VERZEIT=:VERZEIT, VLNAME=:VLNAME, "
                                       "PFNAME=:PFNAME, VERTEILER=:VERTEILER, USCHL=:USCHL, VERART=:VERART "
                                       "where VERNR=:VERNR and ONR=:ONR"));
    q.bind("VERNR", v.vernr).bind("ONR", v.onr);
    // The three texts copied from the house are cut to 40 characters; the meeting's own texts are
    // bound at full length.
    q.bind("OBEZ", versammlungTextWert(v.obez.left(40))).bind("OSTR", versammlungTextWert(v.ostr.left(40)));
    q.bind("OPLZORT", versammlungTextWert(v.oplzort.left(40))).bind("VERBEZ", versammlungTextWert(v.verbez));
    q.bind("VERSTR", versammlungTextWert(v.verstr)).bind("VERPLZORT", versammlungTextWert(v.verplzort));
    q.bind("VERDAT", v.verdat.isValid() ? db::DbValue(v.verdat) : db::DbValue());
    q.bind("VERZEIT", v.verzeit.isValid() ? db::DbValue(v.verzeit) : db::DbValue());
    q.bind("VLNAME", versammlungTextWert(v.vlname)).bind("PFNAME", versammlungTextWert(v.pfname));
    q.bind("VERTEILER", versammlungTextWert(v.verteiler));
    // Zero and negative keys mean that none is chosen and are stored as NULL.
    q.bind("USCHL", v.uschl > 0 ? db::DbValue(int64_t(v.uschl)) : db::DbValue());
    q.bind("VERART", versammlungTextWert(v.verart));
    q.exec();
}

// The lock key is house and meeting number joined by a slash, for example "12/3". Other code
// locking the same meeting must build the key in the same order. The caller owns the returned
// object.
std::unique_ptr<db::Zeilensperre> VersammlungSperren(db::Connection& conn, int onr, int vernr)
{
    return db::Zeilensperre::nehmen(conn, QStringLiteral("VERSAMMLUNG"), QStringLiteral("%1/%2").arg(onr).arg(vernr));
}

// Proposes the number after the highest one in the house, but at least ab. With 7 as the highest,
// ab 1 gives 8 and ab 20 gives 20; gaps below the highest are not filled. A house without meetings
// has a NULL maximum, read as 0, so ab 1 gives 1. Nothing is reserved by this call.
int NaechsteVersammlungsNummer(db::Connection& conn, int onr, int ab)
{
    Query q(conn, QStringLiteral("select max(VERNR) as VERNR from VERSAMMLUNG where ONR = :ONR"));
    q.bind("ONR", onr);
    const int hoechste = q.execFirst() ? int(q.asInt(QStringLiteral("VERNR"), 0)) : 0;
    q.close();
    return std::max(ab, hoechste + 1);
}

bool VersammlungsNummerVergeben(db::Connection& conn, int onr, int vernr)
{
    Query q(conn, QStringLiteral("select vernr,onr from versammlung where vernr=:vernr and onr=:onr"));
    q.bind("vernr", vernr).bind("onr", onr);
    const bool da = q.execFirst();
    q.close();
    return da;
}

// Empty input and "0" mean cancel and are tested before the conversion. " 12 " is valid after
// trimming, while "abc", "00" and "32768" are invalid, 32767 being the largest signed 16-bit
// number. nr is written only for a valid input, so the caller's value survives the other two
// results.
NummerEingabe PruefeNummerEingabe(const QString& eingabe, int& nr)
{
    const QString t = eingabe.trimmed();
    if (t.isEmpty() || t == u"0")
        return NummerEingabe::Abbruch;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 1 || n > 32767)
        return NummerEingabe::Ungueltig;
    nr = n;
    return NummerEingabe::Gueltig;
}

// Copies the header and the agenda under the new pair of numbers. Participants and voting results
// are not taken over.
void VersammlungKopieren(db::Connection& conn, int onr, int vernr, int zielOnr, int neueNr)
{
    Query kopf(conn, QStringLiteral("insert into VERSAMMLUNG (VERNR, ONR, OBEZ, OSTR, OPLZORT, VERBEZ, VERSTR, VERPLZORT, VERDAT, "
                                    "VERZEIT, VLNAME, PFNAME, VERTEILER, USCHL, VERART) "
                                    "select :NEUNR, :ZIELONR, OBEZ, OSTR, OPLZORT, VERBEZ, VERSTR, VERPLZORT, VERDAT, VERZEIT, "
                                    "VLNAME, PFNAME, VERTEILER, USCHL, VERART from VERSAMMLUNG where VERNR=:VERNR and ONR=:ONR"));
    // An insert from a select that finds no source row is no error but inserts nothing. The row
    // count is therefore what shows that the meeting has been deleted in the meantime, and it is
    // tested before any agenda item is copied.
    kopf.bind("NEUNR", neueNr).bind("ZIELONR", zielOnr).bind("VERNR", vernr).bind("ONR", onr).exec();
    if (kopf.rowsAffected() != 1)
        throw std::runtime_error("Die Versammlung ist nicht mehr vorhanden.");
    // Item by item in the order of their keys, so that the copies keep the source's order of rows.
    Query themen(conn, QStringLiteral("select HTP, UTP, KURZBEZ, TEXT, ABSTIMMUNG, DOPPQUAL from VERTHEMEN "
                                      "where VERNR=:VERNR and ONR=:ONR order by ID"));
    themen.bind("VERNR", vernr).bind("ONR", onr);
    Query neu(conn, QStringLiteral("insert into VERTHEMEN (VERNR, ONR, HTP, UTP, KURZBEZ, TEXT, ABSTIMMUNG, DOPPQUAL) "
                                   "values (:VERNR, :ONR, :HTP, :UTP, :KURZBEZ, :TEXT, :ABSTIMMUNG, :DOPPQUAL)"));
    // The source rows are collected first, so that no insert runs while the same table is still
    // being read. The six values keep the column order of the select, which the indexes z[0] to
    // z[5] below rely on.
    QList<QList<db::DbValue>> zeilen;
    for (themen.exec(); themen.next();)
        zeilen.append({themen.value(0), themen.value(1), themen.value(2), themen.value(3), themen.value(4), themen.value(5)});
    for (const auto& z : zeilen)
        neu.bind("VERNR", neueNr)
            .bind("ONR", zielOnr)
            .bind("HTP", z[0])
            .bind("UTP", z[1])
            .bind("KURZBEZ", z[2])
            .bind("TEXT", z[3])
            .bind("ABSTIMMUNG", z[4])
            .bind("DOPPQUAL", z[5])
            .exec();
}

// Only builds the question and deletes nothing. The counts are taken at the time of the call, so
// they can be out of date if the user answers late.
QString VersammlungLoeschFrage(db::Connection& conn, int onr, int vernr)
{
    // A table name cannot be a bound parameter, so it is put into the text; the callers below pass
    // fixed names.
    const auto anzahl = [&](const char* tabelle) {
        Query q(conn, QStringLiteral("select count(*) as ANZ from %1 where ONR=:ONR and VERNR=:VERNR").arg(QLatin1String(tabelle)));
        q.bind("ONR", onr).bind("VERNR", vernr);
        return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    };
    // Stays empty when the meeting is gone or has no date, and the question then reads
    // "Versammlung 3 wirklich löschen?".
    QString datum;
    {
        Query q(conn, QStringLiteral("select VERDAT from VERSAMMLUNG where ONR=:ONR and VERNR=:VERNR"));
        q.bind("ONR", onr).bind("VERNR", vernr);
        if (q.execFirst() && !q.isNull(QStringLiteral("VERDAT")))
            datum = QStringLiteral(" vom ") + q.asDate(QStringLiteral("VERDAT")).toString(QStringLiteral("dd.MM.yyyy"));
    }
    // Only 1 takes the singular, so zero gives "0 Tagesordnungspunkte".
    const auto teil = [](int n, const char* eins, const char* mehrere) -> QString {
        return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? eins : mehrere);
    };
    return QStringLiteral("Versammlung ") + QString::number(vernr) + datum + QStringLiteral(" wirklich löschen?\n\nMit ihr werden ") +
           teil(anzahl("VERTHEMEN"), "Tagesordnungspunkt", "Tagesordnungspunkte") + QStringLiteral(", ") +
           teil(anzahl("VEREIG"), "Teilnehmer", "Teilnehmer") + QStringLiteral(" und ") +
           teil(anzahl("VERERG"), "Abstimmungsergebnis", "Abstimmungsergebnisse") + QStringLiteral(" gelöscht.");
}

void VersammlungLoeschen(db::Connection& conn, int onr, int vernr)
{
    // Dependent rows go first: the voting results point to the participants, and both belong to
    // the meeting. The header goes last, so an error on the way stops the loop before the meeting
    // itself is removed.
    for (const char* sql : {"delete from VERERG where ONR=:ONR and VERNR=:VERNR", "delete from VEREIG where ONR=:ONR and VERNR=:VERNR",
                            "delete from VERTHEMEN where ONR=:ONR and VERNR=:VERNR",
                            "delete from VERSAMMLUNG where ONR=:ONR and VERNR=:VERNR"}) {
        Query q(conn, QString::fromLatin1(sql));
        q.bind("ONR", onr).bind("VERNR", vernr).exec();
    }
}

// An unknown house gives three empty texts, the same as a house without an address.
HausAngaben LeseHausAngaben(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("select OBEZ, OSTRASSE, OPLZORT from OBJEKTE where ONR=:ONR"));
    q.bind("ONR", onr);
    HausAngaben h;
    if (q.execFirst()) {
        h.obez = q.asString(QStringLiteral("OBEZ"));
        h.ostrasse = q.asString(QStringLiteral("OSTRASSE"));
        h.oplzort = q.asString(QStringLiteral("OPLZORT"));
    }
    q.close();
    return h;
}

// Offers the keys 50 to 99, the range that TeilnehmerAnteile accepts from below. The list has 50
// entries, with key 50 at index 0, so a list index plus 50 is the key number. Keys without a name
// are listed as well, which keeps this relation intact.
QStringList EigentuemerSchluesselListe(db::Connection& conn, int onr)
{
    const auto schluessel = LadeUmlageschluessel(conn, onr, false);
    QStringList l;
    for (int n = 50; n <= 99; ++n) {
        const AllocationKeySlot& s = schluessel[size_t(n)];
        l << QString::number(n).rightJustified(2, u' ') + QStringLiteral(" - ") + s.Bez + QStringLiteral(" (") + s.Einheit +
                 QStringLiteral(") ");
    }
    return l;
}

// Takes the account number behind the first underscore: "Whg_12" gives 12. Entries without an
// underscore, with nothing before it, or with something other than a number behind it are skipped.
// A repeated account is kept once, at its first place, so its share is not counted twice later.
QList<int> KontenAusAuswahl(const QStringList& auswahl)
{
    QList<int> knrs;
    for (const QString& e : auswahl) {
        const qsizetype strich = e.indexOf(u'_');
        bool ok = false;
        const int knr = e.mid(strich + 1).toInt(&ok);
        if (strich > 0 && ok && !knrs.contains(knr))
            knrs.append(knr);
    }
    return knrs;
}

// Returns one entry per owner, however many accounts the owner has in the selection: shares of 40
// and 35.5 become a single entry with 75.5. The order follows the first appearance in knrs. The
// inner joins drop an account that has no owner, address or share row.
QList<TeilnehmerAnteil> TeilnehmerAnteile(db::Connection& conn, int onr, const QList<int>& knrs, int schluessel)
{
    // The column name becomes part of the SQL text and therefore has to come from the fixed list.
    // A key without a column, or one below 50, is refused before a query is built.
    const QString* spalte = festeSpalte("S", schluessel);
    if (!spalte || schluessel < 50)
        throw std::invalid_argument("Kein Umlageschlüssel der Eigentümer");
    Query q(conn, QStringLiteral("select EIGENTUEMER.EIGNR, EIGADR.ENAME, EIGADR.EVNAME, ANTEILE.") + *spalte +
                      QStringLiteral(" as MEA from EIGENTUEMER join EIGADR on EIGADR.EIGNR=EIGENTUEMER.EIGNR "
                                     "join ANTEILE on ANTEILE.ONR=EIGENTUEMER.ONR and ANTEILE.KNR=EIGENTUEMER.KNR "
                                     "where EIGENTUEMER.ONR=:ONR and EIGENTUEMER.KNR=:KNR"));
    QList<TeilnehmerAnteil> liste;
    // Maps the owner number to a position in liste. A position stays valid when the list grows,
    // which a pointer to the entry would not.
    QMap<int, qsizetype> stelle;
    for (const int knr : knrs) {
        q.bind("ONR", onr).bind("KNR", knr);
        for (q.exec(); q.next();) {
            const int eignr = int(q.asInt(QStringLiteral("EIGNR")));
            const double mea = q.asDouble(QStringLiteral("MEA"));
            if (const auto it = stelle.constFind(eignr); it != stelle.constEnd()) {
                liste[*it].mea += mea;
                continue;
            }
            stelle.insert(eignr, liste.size());
            liste.append({eignr, q.asString(QStringLiteral("ENAME")), q.asString(QStringLiteral("EVNAME")), mea});
        }
    }
    return liste;
}

// Adds the owners not yet on the meeting's list and returns how many were new. Someone already
// listed keeps the stored share, even if t.mea differs; to take over new shares, the list has to
// be cleared first.
int TeilnehmerHinzufuegen(db::Connection& conn, int onr, int vernr, const QList<TeilnehmerAnteil>& owner)
{
    Query da(conn, QStringLiteral("select eignr from vereig where vernr=:ivernr and onr=:ionr and eignr=:ieignr"));
    Query neu(conn, QStringLiteral("insert into VEREIG (NR, ONR, VERNR, EIGNR, EIGANTEIL) values (:NR, :ONR, :VERNR, :EIGNR, :EIGANTEIL)"));
    int anzahl = 0;
    for (const TeilnehmerAnteil& t : owner) {
        da.bind("ivernr", vernr).bind("ionr", onr).bind("ieignr", t.eignr);
        const bool vorhanden = da.execFirst();
        // Closed on both paths, because the same query is bound again for the next owner.
        da.close();
        if (vorhanden)
            continue;
        // Fetched only for a row that will be inserted, so owners already present use up no
        // number. These numbers also set the order in which Teilnehmer lists the rows.
        const int64_t nr = conn.nextGeneratorValue(QStringLiteral("VEREIG_NR_GEN"));
        neu.bind("NR", nr).bind("ONR", onr).bind("VERNR", vernr).bind("EIGNR", t.eignr).bind("EIGANTEIL", t.mea).exec();
        ++anzahl;
    }
    return anzahl;
}

// Clears the participants and their votes but leaves the header and the agenda.
void TeilnehmerListeLoeschen(db::Connection& conn, int onr, int vernr)
{
    // The votes must go first: the subselect finds them through the participant rows and would
    // match nothing once those are deleted. The subselect has parameter names of its own, so house
    // and meeting are bound twice.
    Query stimmen(conn, QStringLiteral("delete from VERERG where ONR=:ONR and VERNR=:VERNR and EIGID in "
                                       "(select NR from VEREIG where ONR=:ONR1 and VERNR=:VERNR1)"));
    stimmen.bind("ONR", onr).bind("VERNR", vernr).bind("ONR1", onr).bind("VERNR1", vernr).exec();
    Query teilnehmer(conn, QStringLiteral("delete from VEREIG where ONR=:ONR and VERNR=:VERNR"));
    teilnehmer.bind("ONR", onr).bind("VERNR", vernr).exec();
}

// Gives the share stored with the meeting, not the present one from ANTEILE, so later changes to
// the units do not alter it. The left join keeps a participant whose address row has been removed.
QList<TeilnehmerAnteil> Teilnehmer(db::Connection& conn, int onr, int vernr)
{
    Query q(conn, QStringLiteral("select VEREIG.EIGNR, EIGADR.ENAME, EIGADR.EVNAME, VEREIG.EIGANTEIL from VEREIG "
                                 "left join EIGADR on EIGADR.EIGNR=VEREIG.EIGNR where VEREIG.ONR=:ONR and VEREIG.VERNR=:VERNR "
                                 "order by VEREIG.NR"));
    q.bind("ONR", onr).bind("VERNR", vernr);
    QList<TeilnehmerAnteil> l;
    for (q.exec(); q.next();)
        l.append({int(q.asInt(QStringLiteral("EIGNR"))), q.asString(QStringLiteral("ENAME")), q.asString(QStringLiteral("EVNAME")),
                  q.asDouble(QStringLiteral("EIGANTEIL"))});
    return l;
}

// Gives a meeting two agenda rows to start from, both with 'N' for ABSTIMMUNG and DOPPQUAL. It
// does not look for existing items, so a second call adds the pair again.
void StandardThemenAnlegen(db::Connection& conn, int onr, int vernr)
{
    Query q(conn, QStringLiteral("insert into VERTHEMEN (VERNR, ONR, HTP, UTP, KURZBEZ, ABSTIMMUNG, DOPPQUAL) "
                                 "values (:VERNR, :ONR, :HTP, :UTP, :KURZBEZ, 'N', 'N')"));
    // The main item has UTP 0 and its sub-item UTP 1, both under HTP 1. It is inserted first so
    // that it also comes first where rows are read in the order of their keys.
    q.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", 1).bind("UTP", 0).bind("KURZBEZ", QStringLiteral("Tagesordnungspunkt 1")).exec();
    q.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", 1).bind("UTP", 1).bind("KURZBEZ", QStringLiteral("Tagesordnungsunterpunkt 1")).exec();
}

} // namespace kovaro
