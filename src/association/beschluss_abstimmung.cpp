/*
 * Prepares an owners' meeting for display, voting and printing, and carries its resolutions into
 * the collection. Agenda items live in VERTHEMEN, participants in VEREIG and votes in VERERG, one
 * row per item and participant. StimmenAbgleichen has to run before StimmenVon finds rows for
 * newly added items or participants; the rows it reads are changed in memory by StimmeSetzen and
 * written back by SchreibeStimme. The print functions only supply SQL text with open parameters
 * and decide per row which band appears. No function here calls commit itself.
 */
#include "association/beschluss_abstimmung.h"

#include "association/beschluss_sammlung.h"
#include "documents/rtf_format.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

namespace {

// The statement must name its result ANZ and contain both :ONR and :VERNR, since both are bound
// each time.
int abstimmungZahl(db::Connection& conn, const QString& sql, int onr, int vernr)
{
    Query q(conn, sql);
    q.bind("ONR", onr).bind("VERNR", vernr);
    const int n = q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
    q.close();
    return n;
}

} // namespace

// With both a venue name and a street, the third line joins them by a comma and leaves the town
// out; with just one of them the town follows after "in". An invalid date or time drops its part,
// so "Rathaus" and "Markt 1" on 5 March 2026 at 18:00 give "Rathaus, Markt 1 am 05.03.2026 um
// 18:00 Uhr".
VersammlungsAnzeige AnzeigeFuer(const VersammlungsDaten& v)
{
    VersammlungsAnzeige a;
    a.zeile1 = QString::number(v.vernr) + QStringLiteral(". ordentliche Eigentümerversammlung der WEG");
    a.titel = VersammlungTitelText(v);
    a.zeile2 = v.ostr + QStringLiteral(" in ") + v.oplzort;
    if (!v.verbez.isEmpty() && !v.verstr.isEmpty())
        a.zeile3 = v.verbez + QStringLiteral(", ") + v.verstr;
    else
        a.zeile3 = (v.verbez.isEmpty() ? v.verstr : v.verbez) + QStringLiteral(" in ") + v.verplzort;
    a.zeile3 += u' ';
    if (v.verdat.isValid())
        a.zeile3 += QStringLiteral("am ") + v.verdat.toString(QStringLiteral("dd.MM.yyyy")) + u' ';
    if (v.verzeit.isValid())
        a.zeile3 += QStringLiteral("um ") + v.verzeit.toString(QStringLiteral("HH:mm")) + QStringLiteral(" Uhr");
    return a;
}

int HoechsteVersammlung(db::Connection& conn, int onr)
{
    // max() over no rows still returns one row holding null, so for a house without meetings the
    // result comes from asInt, not from the 0 on this line's fallback.
    Query q(conn, QStringLiteral("select max(VERNR) as VERS from VERSAMMLUNG where ONR = :ONR"));
    q.bind("ONR", onr);
    const int n = q.execFirst() ? int(q.asInt(QStringLiteral("VERS"))) : 0;
    q.close();
    return n;
}

int AbstimmungsThemen(db::Connection& conn, int onr, int vernr)
{
    return abstimmungZahl(conn,
                          QStringLiteral("select count(*) as ANZ from VERTHEMEN where ONR = :ONR and VERNR = :VERNR and "
                                         "ABSTIMMUNG = 'J'"),
                          onr, vernr);
}

// Counts rows, not decisions: the default rows StimmenAbgleichen inserts are enough to make this
// true.
bool HatStimmen(db::Connection& conn, int onr, int vernr)
{
    return abstimmungZahl(conn, QStringLiteral("select count(*) as ANZ from VERERG where ONR = :ONR and VERNR = :VERNR"), onr,
                          vernr) > 0;
}

// The number returned with each name is VEREIG.NR, the value VERERG keeps as EIGID and StimmenVon
// expects. The join drops a participant whose EIGNR has no address row.
QList<AuswertungsTeilnehmer> AuswertungsTeilnehmerListe(db::Connection& conn, int onr, int vernr)
{
    Query q(conn, QStringLiteral("select VEREIG.NR, EIGADR.ENAME as EIGNAME, EIGADR.EVNAME as EIGVNAME from VEREIG, EIGADR "
                                 "where VEREIG.EIGNR = EIGADR.EIGNR and VEREIG.ONR = :ONR and VEREIG.VERNR = :VERNR "
                                 "order by EIGADR.ENAME, EIGADR.EVNAME, VEREIG.NR"));
    q.bind("ONR", onr).bind("VERNR", vernr);
    QList<AuswertungsTeilnehmer> l;
    for (q.exec(); q.next();) {
        const QString name = q.asString(QStringLiteral("EIGNAME")).trimmed();
        const QString vorname = q.asString(QStringLiteral("EIGVNAME")).trimmed();
        // "Meier" and "Eva" become "Meier, Eva"; if one part is blank the other stands alone
        // without a comma.
        QString text = name.isEmpty() ? vorname : vorname.isEmpty() ? name : name + QStringLiteral(", ") + vorname;
        l.append({int(q.asInt(QStringLiteral("NR"))), text});
    }
    return l;
}

// Can be run again at any time: existing rows of items still put to the vote are left as they are,
// so recorded votes survive. Only missing pairs are added, each starting as a yes vote. Two voting
// items and three participants give six rows.
void StimmenAbgleichen(db::Connection& conn, int onr, int vernr)
{
    // The null test is needed because a comparison with null is never true in SQL; without it,
    // votes on items with an unset ABSTIMMUNG would stay.
    Query weg(conn, QStringLiteral("delete from VERERG where ONR = :ONR and VERNR = :VERNR and THEMAID in "
                                   "(select ID from VERTHEMEN where ONR = :ONR and VERNR = :VERNR and "
                                   "(ABSTIMMUNG is null or ABSTIMMUNG <> 'J'))"));
    weg.bind("ONR", onr).bind("VERNR", vernr).exec();
    // Items in print order, participants by key: the rows are made, and shown, in that order.
    Query neu(conn, QStringLiteral("insert into VERERG (VERNR, ONR, THEMAID, EIGID, NAME, SJA, SNEIN, SENTHALTUNG, SNOTAVA) "
                                   "select :VERNR, :ONR, T.ID, P.NR, T.KURZBEZ, 'J', 'N', 'N', 'N' "
                                   "from VERTHEMEN T cross join VEREIG P "
                                   "where T.ONR = :ONR and T.VERNR = :VERNR and T.ABSTIMMUNG = 'J' "
                                   "and P.ONR = :ONR and P.VERNR = :VERNR "
                                   "and not exists (select 1 from VERERG E where E.THEMAID = T.ID and E.EIGID = P.NR) "
                                   "order by T.HTP, T.UTP, T.ID, P.NR"));
    neu.bind("ONR", onr).bind("VERNR", vernr).exec();
}

void StimmeSetzen(Stimme& s, StimmWahl wahl, bool an)
{
    // The choice's numeric value indexes this array, so its order must match the enum and the
    // value must lie between 0 and 3.
    bool* felder[] = {&s.ja, &s.nein, &s.enthaltung, &s.abwesend};
    bool* gewaehlt = felder[int(wahl)];
    if (an) {
        // Writing all four fields clears the earlier choice in the same pass, so exactly one ends
        // up true.
        for (bool* f : felder)
            *f = f == gewaehlt;
        return;
    }
    // One box is always checked: unchecking the checked one puts it back.
    *gewaehlt = true;
}

QList<Stimme> StimmenVon(db::Connection& conn, int onr, int vernr, int eigid)
{
    Query q(conn, QStringLiteral("select * from VERERG where VERNR = :IVERNR and ONR = :IONR and EIGID = :IEIGID order by ID"));
    q.bind("IVERNR", vernr).bind("IONR", onr).bind("IEIGID", eigid);
    QList<Stimme> l;
    for (q.exec(); q.next();) {
        Stimme s;
        s.id = int(q.asInt(QStringLiteral("ID")));
        // This is the agenda item's short title, copied when the row was inserted;
        // StimmenAbgleichen does not refresh it later.
        s.name = q.asString(QStringLiteral("NAME"));
        s.ja = q.asString(QStringLiteral("SJA")) == u"J";
        s.nein = q.asString(QStringLiteral("SNEIN")) == u"J";
        s.enthaltung = q.asString(QStringLiteral("SENTHALTUNG")) == u"J";
        s.abwesend = q.asString(QStringLiteral("SNOTAVA")) == u"J";
        l.append(s);
    }
    return l;
}

// Writes the four flags as they stand, without checking that just one is set; StimmeSetzen keeps
// that rule. If the row has been deleted meanwhile, the update matches nothing.
void SchreibeStimme(db::Connection& conn, const Stimme& s)
{
    Query q(conn, QStringLiteral("update VERERG set SJA = :SJA, SNEIN = :SNEIN, SENTHALTUNG = :SENTHALTUNG, SNOTAVA = :SNOTAVA "
                                 "where ID = :ID"));
    q.bind("SJA", db::flagText(s.ja)).bind("SNEIN", db::flagText(s.nein));
    q.bind("SENTHALTUNG", db::flagText(s.enthaltung)).bind("SNOTAVA", db::flagText(s.abwesend));
    q.bind("ID", s.id).exec();
}

// The caller binds :IONR and :IVERNR. The %1 placeholder takes the house number column with its
// comma, or nothing.
QString TagesordnungDruckSql(bool mitHaus)
{
    return QStringLiteral("select VERSAMMLUNG.VERNR, VERSAMMLUNG.VERART, %1VERSAMMLUNG.OBEZ, VERSAMMLUNG.OPLZORT, "
                          "VERSAMMLUNG.OSTR, VERSAMMLUNG.VERSTR, VERSAMMLUNG.VERBEZ, VERSAMMLUNG.VERPLZORT, "
                          "VERSAMMLUNG.VERDAT, VERSAMMLUNG.VERZEIT, VERTHEMEN.HTP, VERTHEMEN.UTP, VERTHEMEN.KURZBEZ, "
                          "VERTHEMEN.ID, VERTHEMEN.TEXT, VERTHEMEN.ABSTIMMUNG, VERTHEMEN.DOPPQUAL "
                          "from VERSAMMLUNG, VERTHEMEN "
                          "where VERSAMMLUNG.ONR = :IONR and VERTHEMEN.VERNR = :IVERNR and VERSAMMLUNG.VERNR = VERTHEMEN.VERNR "
                          "and VERSAMMLUNG.ONR = VERTHEMEN.ONR order by VERTHEMEN.HTP, VERTHEMEN.UTP")
        .arg(mitHaus ? QStringLiteral("VERSAMMLUNG.ONR, ") : QString());
}

QString AnwesenheitDruckSql()
{
    return QStringLiteral("select VERSAMMLUNG.*, EIGADR.ENAME as EIGNAME, EIGADR.EVNAME as EIGVNAME, VEREIG.NR, "
                          "VEREIG.EIGANTEIL from VERSAMMLUNG, VEREIG, EIGADR "
                          "where VERSAMMLUNG.VERNR = :IVERNR and VERSAMMLUNG.ONR = :IONR and VEREIG.VERNR = VERSAMMLUNG.VERNR "
                          "and VEREIG.ONR = VERSAMMLUNG.ONR and EIGADR.EIGNR = VEREIG.EIGNR "
                          "order by EIGADR.ENAME, EIGADR.EVNAME");
}

QString ErgebnisDruckSql()
{
    return QStringLiteral("select * from VERSAMMLUNG_ERG(:IONR, :IVERNR)");
}

bool BandDrucken(DruckModus modus, const QString& band, const DruckZeile& z, bool nurAbgestimmte, bool mitBeschreibung)
{
    const bool abgestimmt = z.abstimmung == u"J";
    // Without the restriction every row passes; with it, only items marked J.
    const bool auswahl = !nurAbgestimmte || abgestimmt;
    const QString b = band.toUpper();
    switch (modus) {
    case DruckModus::Tagesordnung:
    case DruckModus::Stimmzettel:
        if (b == u"BAND2")
            return z.utp == 0 && auswahl;
        if (b == u"BAND5")
            return z.utp != 0 && auswahl;
        // The ballot prints descriptions whatever mitBeschreibung says; the agenda obeys it.
        if (b == u"BAND6")
            return (modus == DruckModus::Stimmzettel || mitBeschreibung) && z.textDa && auswahl;
        return true;
    case DruckModus::Ergebnis:
        // A main item prints here even if it was not voted on, so a voted sub-item 3.1 keeps its
        // heading 3.
        if (b == u"BAND2")
            return z.utp == 0;
        if (b == u"BAND5")
            return z.utp != 0 && auswahl;
        if (b == u"BAND6")
            return z.textDa && auswahl;
        return true;
    case DruckModus::Keiner:
        break;
    }
    return true;
}

QList<UebernahmeThema> UebernahmeThemen(db::Connection& conn, int onr, int vernr)
{
    Query q(conn, QStringLiteral("select T.ID, T.BESCHLID, T.KURZBEZ, T.TEXT, V.OPLZORT, V.VERDAT "
                                 "from VERTHEMEN T join VERSAMMLUNG V on V.ONR = T.ONR and V.VERNR = T.VERNR "
                                 "where T.ONR = :ONR and T.VERNR = :VERNR and T.IMPBESCHL = 'J' order by T.HTP, T.UTP, T.ID"));
    q.bind("ONR", onr).bind("VERNR", vernr);
    QList<UebernahmeThema> l;
    for (q.exec(); q.next();) {
        UebernahmeThema t;
        t.id = int(q.asInt(QStringLiteral("ID")));
        // The fallback -1 fails the >= 1 test in ThemenUebernehmen, so an unlinked item gets a new
        // entry.
        t.beschlid = int(q.asInt(QStringLiteral("BESCHLID"), -1));
        t.kurzbez = q.asString(QStringLiteral("KURZBEZ"));
        t.text = q.asBytes(QStringLiteral("TEXT"));
        t.oplzort = q.asString(QStringLiteral("OPLZORT"));
        t.verdat = q.asDate(QStringLiteral("VERDAT"));
        l.append(t);
    }
    return l;
}

// Returns the number of new entries only: of three items with one already linked, the result is 2.
int ThemenUebernehmen(db::Connection& conn, int onr, const QList<UebernahmeThema>& themen)
{
    int neu = 0;
    for (const UebernahmeThema& t : themen) {
        const QString text = RtfToPlainText(t.text);
        // The topic may not stay empty in the collection.
        const QString thema = t.kurzbez.trimmed().isEmpty() ? QStringLiteral(" ") : t.kurzbez;
        // A stored number alone is not enough: if entry 7 is no longer in the collection, the item
        // is entered anew and its link replaced.
        if (t.beschlid >= 1 && LfdNrVergeben(conn, onr, t.beschlid)) {
            Query q(conn, QStringLiteral("update BESCHLUSS set THEMA = :THEMA, TEXT = :TEXT where ONR = :ONR and LFDNR = :LFDNR"));
            q.bind("THEMA", thema.left(255)).bind("TEXT", text.isEmpty() ? db::DbValue() : db::DbValue(text));
            q.bind("ONR", onr).bind("LFDNR", t.beschlid).exec();
            continue;
        }
        Beschluss b;
        b.onr = onr;
        b.datum = t.verdat;
        b.ort = t.oplzort;
        b.thema = thema;
        b.text = text;
        BeschlussAnlegen(conn, b);
        // The link makes a later transfer update this entry rather than add a second. It needs the
        // number from BeschlussAnlegen, so it comes after that call. The passed list keeps its old
        // numbers and must be read again before another transfer.
        Query q(conn, QStringLiteral("update VERTHEMEN set BESCHLID = :LFDNR where ID = :ID"));
        q.bind("LFDNR", b.lfdnr).bind("ID", t.id).exec();
        ++neu;
    }
    return neu;
}

} // namespace kovaro
