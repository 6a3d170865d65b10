/*
 * Reads, edits, renumbers and deletes the agenda items of a meeting directly in VERTHEMEN, with
 * the vote rows in VERERG that hang on them. The tree is built from the ordered list of
 * Tagesordnung, and Verschiebbar works on that same list without touching the database. Adding
 * takes the next number after the highest, deleting closes the gap behind it, and moving swaps two
 * numbers, which together keep the numbering dense. The changes take several statements each in
 * places, so the caller should hold a transaction around them and commit.
 */
#include "association/tagesordnung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

using db::Query;

namespace {

QString tagesordnungFlag(bool an)
{
    return an ? QStringLiteral("J") : QStringLiteral("N");
}

// Returns the highest main point number of the meeting, which serves as the base for the next one.
// Sub-points carry the HTP of their main point, so they don't disturb the maximum.
int tagesordnungHoechsterHauptpunkt(db::Connection& conn, int onr, int vernr)
{
    Query q(conn, QStringLiteral("select max(HTP) as HTPMAX from VERTHEMEN where VERNR=:VERNR and ONR=:ONR"));
    q.bind("VERNR", vernr).bind("ONR", onr);
    const int h = q.execFirst() ? int(q.asInt(QStringLiteral("HTPMAX"))) : 0;
    q.close();
    return h;
}

// Inserts one item with its votes flags off. With mitDoppqual false the DOPPQUAL column is left
// out of the insert and gets whatever default the table gives it; LeseThema takes a value other
// than "J" as false.
void tagesordnungNeu(db::Connection& conn, int onr, int vernr, int htp, int utp, const QString& kurzbez, bool mitDoppqual)
{
    Query q(conn, mitDoppqual ? QStringLiteral("insert into VERTHEMEN (VERNR, ONR, HTP, UTP, KURZBEZ, ABSTIMMUNG, IMPBESCHL, DOPPQUAL) "
                                               "values (:VERNR, :ONR, :HTP, :UTP, :KURZBEZ, 'N', 'N', 'N')")
                              : QStringLiteral("insert into VERTHEMEN (VERNR, ONR, HTP, UTP, KURZBEZ, ABSTIMMUNG, IMPBESCHL) "
                                               "values (:VERNR, :ONR, :HTP, :UTP, :KURZBEZ, 'N', 'N')"));
    q.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).bind("UTP", utp).bind("KURZBEZ", kurzbez).exec();
}

} // namespace

QList<ThemaKnoten> Tagesordnung(db::Connection& conn, int onr, int vernr)
{
    // Since a main point has UTP 0, this order puts it directly before its own sub-points.
    // Verschiebbar relies on that when it looks at the following entry.
    Query q(conn, QStringLiteral("select ID, HTP, UTP, KURZBEZ from VERTHEMEN where VERNR=:VERNR and ONR=:ONR order by HTP, UTP, ID"));
    q.bind("VERNR", vernr).bind("ONR", onr);
    QList<ThemaKnoten> l;
    for (q.exec(); q.next();)
        l.append({int(q.asInt(QStringLiteral("ID"))), int(q.asInt(QStringLiteral("HTP"))), int(q.asInt(QStringLiteral("UTP"))),
                  q.asString(QStringLiteral("KURZBEZ"))});
    return l;
}

QString ThemaKnotenText(const ThemaKnoten& t)
{
    if (t.utp == 0)
        return QString::number(t.htp) + QStringLiteral(". ") + t.kurzbez;
    return QString::number(t.htp) + u'.' + QString::number(t.utp) + u' ' + t.kurzbez;
}

// Needs the list in the order Tagesordnung returns. For the items 1, 1.1, 1.2, 2 the entry 1.1 may
// go down because 1.2 follows, while 1.2 may not because the next entry belongs to main point 2.
// An index outside the list allows neither move.
ThemaVerschiebbar Verschiebbar(const QList<ThemaKnoten>& agenda, int index)
{
    ThemaVerschiebbar v;
    if (index < 0 || index >= agenda.size())
        return v;
    const ThemaKnoten& t = agenda[index];
    v.hoch = t.utp == 0 ? t.htp != 1 : t.utp != 1;
    if (t.utp != 0) {
        v.runter = index + 1 < agenda.size() && agenda[index + 1].htp == t.htp && agenda[index + 1].utp != 0;
    } else {
        // The entry after a main point is usually its own sub-point, so the neighbour tells
        // nothing here; the highest HTP in the list decides instead.
        int hoechster = 0;
        for (const ThemaKnoten& k : agenda)
            hoechster = std::max(hoechster, k.htp);
        v.runter = t.htp != hoechster;
    }
    return v;
}

// Returns nullopt when no row has this id, for example because the item was deleted meanwhile.
std::optional<Thema> LeseThema(db::Connection& conn, int id)
{
    Query q(conn, QStringLiteral("select * from VERTHEMEN where ID=:ID"));
    q.bind("ID", id);
    if (!q.execFirst())
        return std::nullopt;
    Thema t;
    t.id = int(q.asInt(QStringLiteral("ID")));
    t.vernr = int(q.asInt(QStringLiteral("VERNR")));
    t.onr = int(q.asInt(QStringLiteral("ONR")));
    t.htp = int(q.asInt(QStringLiteral("HTP")));
    t.utp = int(q.asInt(QStringLiteral("UTP")));
    t.kurzbez = q.asString(QStringLiteral("KURZBEZ"));
    t.text = q.asBytes(QStringLiteral("TEXT"));
    t.abstimmung = q.asString(QStringLiteral("ABSTIMMUNG")) == u"J";
    t.doppqual = q.asString(QStringLiteral("DOPPQUAL")) == u"J";
    t.impbeschl = q.asString(QStringLiteral("IMPBESCHL")) == u"J";
    q.close();
    return t;
}

// Finds the row by ID and leaves HTP and UTP alone, so saving an edited item can't undo a move or
// renumbering done since it was read.
void SchreibeThema(db::Connection& conn, const Thema& t)
{
    Query q(conn, QStringLiteral("update VERTHEMEN set KURZBEZ=:KURZBEZ, TEXT=:TEXT, ABSTIMMUNG=:ABSTIMMUNG, DOPPQUAL=:DOPPQUAL, "
                                 "IMPBESCHL=:IMPBESCHL where ID=:ID"));
    q.bind("KURZBEZ", t.kurzbez.left(120));
    // An empty description is bound as a default DbValue instead of as zero-length bytes.
    q.bind("TEXT", t.text.isEmpty() ? db::DbValue() : db::DbValue(t.text));
    // A double qualified majority only means something for an item put to the vote.
    q.bind("ABSTIMMUNG", tagesordnungFlag(t.abstimmung)).bind("DOPPQUAL", tagesordnungFlag(t.abstimmung && t.doppqual));
    q.bind("IMPBESCHL", tagesordnungFlag(t.impbeschl)).bind("ID", t.id).exec();
}

// Cuts to the same 120 characters as SchreibeThema, so that the copy in the vote rows equals the
// stored short description. SchreibeThema doesn't call this, so a changed short description needs
// both calls.
void StimmenNamenErneuern(db::Connection& conn, int id, const QString& kurzbez)
{
    Query q(conn, QStringLiteral("update VERERG set NAME=:NAME where THEMAID=:ID"));
    q.bind("NAME", kurzbez.left(120)).bind("ID", id).exec();
}

// With main points 1 to 3 present this inserts the rows (4, 0) and (4, 1) and returns 4.
int HauptpunktHinzufuegen(db::Connection& conn, int onr, int vernr)
{
    const int h = tagesordnungHoechsterHauptpunkt(conn, onr, vernr) + 1;
    tagesordnungNeu(conn, onr, vernr, h, 0, QStringLiteral("Neuer Tagesordnungspunkt"), true);
    tagesordnungNeu(conn, onr, vernr, h, 1, QStringLiteral("Neuer Tagesordnungsunterpunkt"), true);
    return h;
}

int UnterpunktHinzufuegen(db::Connection& conn, int onr, int vernr, int htp)
{
    // The main point's own row counts with UTP 0, so a main point without sub-points yields 1, and
    // one with 2.1 to 2.3 yields 4. The lower bound of 1 keeps a new sub-point from taking UTP 0,
    // which would make it a main point.
    Query q(conn, QStringLiteral("select max(UTP)+1 as UTPNEU from VERTHEMEN where HTP=:HTP and VERNR=:VERNR and ONR=:ONR"));
    q.bind("HTP", htp).bind("VERNR", vernr).bind("ONR", onr);
    const int u = q.execFirst() ? std::max<int>(1, int(q.asInt(QStringLiteral("UTPNEU"), 1))) : 1;
    q.close();
    tagesordnungNeu(conn, onr, vernr, htp, u, QStringLiteral("Neuer Tagesordnungsunterpunkt"), false);
    return u;
}

QString ThemaLoeschFrage(db::Connection& conn, int onr, int vernr, int htp, int utp, const QString& kurzbez)
{
    // A main point takes its sub-points and all their votes along.
    const QString welche = utp != 0 ? QStringLiteral("VERNR=:VERNR and ONR=:ONR and HTP=:HTP and UTP=:UTP")
                                    : QStringLiteral("VERNR=:VERNR and ONR=:ONR and HTP=:HTP");
    // UTP is bound just when the condition in welche contains that placeholder; both must test utp
    // the same way.
    const auto binden = [&](Query& q) {
        q.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp);
        if (utp != 0)
            q.bind("UTP", utp);
    };
    Query unter(conn, QStringLiteral("select count(*) as ANZ from VERTHEMEN where ") + welche + QStringLiteral(" and UTP<>0"));
    binden(unter);
    // For a sub-point the count query isn't run, since nothing lies below it.
    const int unterpunkte = utp == 0 && unter.execFirst() ? int(unter.asInt(QStringLiteral("ANZ"))) : 0;
    unter.close();
    Query stimmen(conn, QStringLiteral("select count(*) as ANZ from VERERG where THEMAID in (select ID from VERTHEMEN where ") +
                            welche + u')');
    binden(stimmen);
    const int ergebnisse = stimmen.execFirst() ? int(stimmen.asInt(QStringLiteral("ANZ"))) : 0;
    stimmen.close();

    // For main point 2 named Dach with three sub-points and one vote row the text reads: Thema 2.
    // "Dach" wirklich löschen? followed by: Mit ihm werden 3 Unterpunkte und 1 Abstimmungsergebnis
    // gelöscht. Without either the second sentence is dropped.
    QString text = QStringLiteral("Thema ") + QString::number(htp) + u'.' +
                   (utp != 0 ? QString::number(utp) : QString()) + QStringLiteral(" \"") + kurzbez.trimmed() +
                   QStringLiteral("\" wirklich löschen?");
    QStringList mit;
    if (unterpunkte > 0)
        mit << QString::number(unterpunkte) + (unterpunkte == 1 ? QStringLiteral(" Unterpunkt") : QStringLiteral(" Unterpunkte"));
    if (ergebnisse > 0)
        mit << QString::number(ergebnisse) +
                   (ergebnisse == 1 ? QStringLiteral(" Abstimmungsergebnis") : QStringLiteral(" Abstimmungsergebnisse"));
    if (!mit.isEmpty())
        text += QStringLiteral("\n\nMit ihm werden ") + mit.join(QStringLiteral(" und ")) + QStringLiteral(" gelöscht.");
    return text;
}

ThemaLoeschErgebnis ThemaLoeschen(db::Connection& conn, int onr, int vernr, int htp, int utp)
{
    if (utp != 0) {
        // The votes go first, because the subquery finds them through the agenda rows that the
        // next statement removes.
        Query stimmen(conn, QStringLiteral("delete from VERERG where THEMAID in (select ID from VERTHEMEN where VERNR=:VERNR and "
                                           "ONR=:ONR and HTP=:HTP and UTP=:UTP)"));
        stimmen.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).bind("UTP", utp).exec();
        Query weg(conn, QStringLiteral("delete from VERTHEMEN where VERNR=:VERNR and ONR=:ONR and HTP=:HTP and UTP=:UTP"));
        weg.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).bind("UTP", utp).exec();
        // Closes the gap: after 2.2 is deleted, 2.3 becomes 2.2 and 2.4 becomes 2.3. This must
        // follow the delete, or two rows would share a number.
        Query nach(conn, QStringLiteral("update VERTHEMEN set UTP=UTP-1 where VERNR=:VERNR and ONR=:ONR and HTP=:HTP and UTP>:UTP"));
        nach.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).bind("UTP", utp).exec();
        return ThemaLoeschErgebnis::Geloescht;
    }
    // Counted before the first delete, so a refusal leaves the meeting unchanged.
    Query zahl(conn, QStringLiteral("select count(*) as ANZ from VERTHEMEN where VERNR=:VERNR and ONR=:ONR and UTP=0"));
    zahl.bind("VERNR", vernr).bind("ONR", onr);
    const int hauptpunkte = zahl.execFirst() ? int(zahl.asInt(QStringLiteral("ANZ"))) : 0;
    zahl.close();
    if (hauptpunkte < 2)
        return ThemaLoeschErgebnis::LetzterHauptpunkt;
    Query stimmen(conn, QStringLiteral("delete from VERERG where THEMAID in (select ID from VERTHEMEN where VERNR=:VERNR and "
                                       "ONR=:ONR and HTP=:HTP)"));
    stimmen.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).exec();
    Query weg(conn, QStringLiteral("delete from VERTHEMEN where VERNR=:VERNR and ONR=:ONR and HTP=:HTP"));
    weg.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).exec();
    // The condition doesn't name UTP, so the sub-points of later main points move up with them: 3,
    // 3.1 and 3.2 become 2, 2.1 and 2.2.
    Query nach(conn, QStringLiteral("update VERTHEMEN set HTP=HTP-1 where VERNR=:VERNR and ONR=:ONR and HTP>:HTP"));
    nach.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).exec();
    return ThemaLoeschErgebnis::Geloescht;
}

void ThemaVerschieben(db::Connection& conn, int onr, int vernr, int htp, int utp, bool hoch)
{
    const int richtung = hoch ? -1 : 1;
    if (utp != 0) {
        const int andere = utp + richtung;
        // Both IDs are fetched before the first update, because after it the two rows have the
        // same UTP and could no longer be told apart by number. Verschiebbar should have allowed
        // the move: a missing neighbour leaves jene at 0, and this item then changes its number
        // alone.
        Query id(conn, QStringLiteral("select ID, UTP from VERTHEMEN where VERNR=:VERNR and ONR=:ONR and HTP=:HTP and UTP in (:U1, :U2)"));
        id.bind("VERNR", vernr).bind("ONR", onr).bind("HTP", htp).bind("U1", utp).bind("U2", andere);
        int diese = 0;
        int jene = 0;
        for (id.exec(); id.next();)
            (id.asInt(QStringLiteral("UTP")) == utp ? diese : jene) = int(id.asInt(QStringLiteral("ID")));
        Query setzen(conn, QStringLiteral("update VERTHEMEN set UTP=:UTP where ID=:ID"));
        if (diese != 0)
            setzen.bind("UTP", andere).bind("ID", diese).exec();
        if (jene != 0)
            setzen.bind("UTP", utp).bind("ID", jene).exec();
        return;
    }
    const int andere = htp + richtung;
    Query setzen(conn, QStringLiteral("update VERTHEMEN set HTP=:NEU where VERNR=:VERNR and ONR=:ONR and HTP=:ALT"));
    // Main points are swapped through the unused number -1, since a direct renumbering would merge
    // the two groups. Moving 2 up runs 1 to -1, then 2 to 1, then -1 to 2, and the sub-points
    // follow because they match on HTP too. The order of the three updates matters.
    setzen.bind("NEU", -1).bind("VERNR", vernr).bind("ONR", onr).bind("ALT", andere).exec();
    setzen.bind("NEU", andere).bind("VERNR", vernr).bind("ONR", onr).bind("ALT", htp).exec();
    setzen.bind("NEU", htp).bind("VERNR", vernr).bind("ONR", onr).bind("ALT", -1).exec();
}

} // namespace kovaro
