/*
 * Keeps folder trees for the archive and the templates in database tables, together with the
 * records filed under their numbers. The number alone carries the structure: a multiple of 10000
 * is a main group and the numbers up to the next multiple are its folders, so a group with its
 * contents is one number range. TreeArt selects the table and column names the SQL is built from.
 * The writing functions commit their own changes; the commands in ordner_befehle check the loaded
 * tree, ask the user and only then call them, so that tree is outdated after a successful command.
 */
#include "documents/ordner_baum.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

#include "foundation/messages.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace kovaro {

using db::Query;

// Table and column names cannot be bound as SQL parameters, so this and the next two functions
// supply fixed literals that are put into the statement text; values are bound separately.
QString OrdnerTabelle(TreeArt art)
{
    return art == TreeArt::Archiv ? QStringLiteral("ARCHIV_TREE") : QStringLiteral("DOKUMENT_TREE");
}

QString OrdnerSatzTabelle(TreeArt art)
{
    return art == TreeArt::Archiv ? QStringLiteral("NACHWEIS") : QStringLiteral("DOKUMENTVORLAGEN");
}

QString OrdnerSatzSpalte(TreeArt art)
{
    return art == TreeArt::Archiv ? QStringLiteral("ARCHIV_TREE_NR") : QStringLiteral("TREE_IDX");
}

namespace {

/// The template table's hidden row 1 is never part of a tree or a numbering.
QString ordnerBaumOhneVersteckte(TreeArt art)
{
    // The text starts with " and", so it only fits behind an existing condition; the callers write
    // "where 1=1" for that reason.
    return art == TreeArt::Vorlagen ? QStringLiteral(" and NR<>1") : QString();
}

void sortiereOrdnerEbene(QList<OrdnerKnoten>& knoten, const QCollator& collator)
{
    // The sort is stable, so names that compare equal keep the order they came in, which after
    // LadeOrdnerBaum is ascending by number.
    std::stable_sort(knoten.begin(), knoten.end(),
                     [&](const OrdnerKnoten& a, const OrdnerKnoten& b) { return collator.compare(a.bez, b.bez) < 0; });
    for (OrdnerKnoten& k : knoten)
        sortiereOrdnerEbene(k.kinder, collator);
}

// Writes a node before descending into its children, which gives the order of a fully expanded
// tree.
void flachAnhaengen(const QList<OrdnerKnoten>& knoten, QList<const OrdnerKnoten*>& out)
{
    for (const OrdnerKnoten& k : knoten) {
        out << &k;
        flachAnhaengen(k.kinder, out);
    }
}

/// Inserts one row; false when another workstation took the number (key collision or a pending
/// insert of the same key), so the caller tries the next one.
bool ordnerZeileEinfuegen(db::Connection& conn, TreeArt art, int nr, const QString& bez)
{
    try {
        Query ins(conn, QStringLiteral("INSERT INTO %1 (NR,BEZ,ICON) VALUES (:NR,:BEZ,NULL)").arg(OrdnerTabelle(art)));
        // The name is cut to the column's length here, so callers may pass longer text. The commit
        // is left to the caller, which may have a second row to add.
        ins.bind("NR", nr).bind("BEZ", bez.left(kOrdnerNameMax)).exec();
        return true;
    } catch (const db::DbError& e) {
        if (e.isUniqueViolation() || e.isLockConflict())
            return false;
        // Other database errors are passed on, because trying the next number would not cure them.
        throw;
    }
}

} // namespace

void SortiereOrdnerBaum(QList<OrdnerKnoten>& knoten)
{
    // One collator is built here and handed down through the recursion, so the levels share the
    // same German, case-insensitive order: "briefe" and "Briefe" count as equal.
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    sortiereOrdnerEbene(knoten, collator);
}

QList<OrdnerKnoten> LadeOrdnerBaum(db::Connection& conn, TreeArt art)
{
    QList<OrdnerKnoten> baum;
    // An index rather than a pointer to the group, since appending to the list can move its
    // elements.
    int aktuelleGruppe = -1;
    // The ascending order is what assigns folders to groups: 10000, 10001, 20000, 20001 puts 10001
    // under the first group and 20001 under the second. Without it a folder could land under the
    // wrong group.
    Query q(conn, QStringLiteral("select NR, BEZ from %1 where 1=1%2 order by NR")
                      .arg(OrdnerTabelle(art), ordnerBaumOhneVersteckte(art)));
    for (q.exec(); q.next();) {
        OrdnerKnoten k;
        k.nr = int(q.asInt(QStringLiteral("NR")));
        k.bez = q.asString(QStringLiteral("BEZ"));
        if (IstHauptgruppe(k.nr)) {
            baum << k;
            aktuelleGruppe = int(baum.size()) - 1;
        } else if (aktuelleGruppe < 0) {
            baum << k;
        } else {
            baum[aktuelleGruppe].kinder << k;
        }
    }
    // Sorting has to wait until the loop is done, because it moves the groups and would make
    // aktuelleGruppe point at another one.
    SortiereOrdnerBaum(baum);
    return baum;
}

// The result points into baum and owns nothing; it is valid only while that tree lives and is not
// changed.
QList<const OrdnerKnoten*> OrdnerFlach(const QList<OrdnerKnoten>& baum)
{
    QList<const OrdnerKnoten*> out;
    flachAnhaengen(baum, out);
    return out;
}

int NaechsteHauptgruppeNr(db::Connection& conn, TreeArt art)
{
    Query q(conn, QStringLiteral("select Max(NR) as NR from %1 where 1=1%2")
                      .arg(OrdnerTabelle(art), ordnerBaumOhneVersteckte(art)));
    const int m = q.execFirst() ? int(q.asInt(QStringLiteral("NR"), 0)) : 0;
    // The highest number is first rounded down to its group: 20003 gives 20000 and then 30000. An
    // empty table leaves m at 0 and gives 10000.
    return HauptgruppeVon(m) + 10000;
}

std::optional<int> NaechsteOrdnerNr(db::Connection& conn, TreeArt art, int gruppe)
{
    // Both bounds are exclusive, so neither the group's own row nor the next group is read. The
    // ascending order is needed for last() and for the gap search below.
    Query q(conn, QStringLiteral("select NR from %1 where (NR>:NRMIN and NR<:NRMAX) order by NR").arg(OrdnerTabelle(art)));
    q.bind("NRMIN", gruppe).bind("NRMAX", gruppe + 10000);
    QList<int> belegt;
    for (q.exec(); q.next();)
        belegt << int(q.asInt(QStringLiteral("NR")));
    if (belegt.isEmpty())
        return gruppe + 1;
    // As long as there is room at the end, gaps left by deleted folders stay unused: with 10001
    // and 10003 taken the result is 10004, not 10002.
    if (belegt.last() < gruppe + 9999)
        return belegt.last() + 1;
    // Counts up beside the sorted numbers; the first mismatch is the lowest gap. With 10001, 10003
    // and 19999 taken, frei is 10002 when 10003 is met, so 10002 is returned.
    int frei = gruppe + 1;
    for (int nr : belegt) {
        if (nr != frei)
            return frei;
        ++frei;
    }
    return std::nullopt;
}

QString OrdnerVollText()
{
    return QStringLiteral("Diese Hauptgruppe enthält bereits 9999 Ordner.");
}

OrdnerAnlage NeueHauptgruppeAnlegen(db::Connection& conn, TreeArt art, const QString& gruppe, const QString& ordner)
{
    OrdnerAnlage a;
    // A group number taken meanwhile by another workstation moves on to the next group.
    for (int versuch = 0; versuch < 100; ++versuch) {
        // The maximum is read again in each round, but a row another workstation has not committed
        // does not show in it. The growing offset gets past such a number: 30000, then 40000.
        const int g = NaechsteHauptgruppeNr(conn, art) + versuch * 10000;
        if (ordnerZeileEinfuegen(conn, art, g, gruppe)) {
            a.gruppe = g;
            break;
        }
    }
    // Group numbers start at 10000, so 0 can only mean that no attempt succeeded.
    if (a.gruppe == 0)
        throw db::DbError(QStringLiteral("Keine freie Nummer für eine neue Hauptgruppe."));
    a.ordner = a.gruppe + 1;
    if (!ordnerZeileEinfuegen(conn, art, a.ordner, ordner)) {
        // The first folder's number was taken, so the general search picks another one. Its commit
        // also covers the group row, which was inserted on the same connection.
        const OrdnerAnlage weiter = NeuenOrdnerAnlegen(conn, art, a.gruppe, ordner);
        a.ordner = weiter.ordner;
        a.fehler = weiter.fehler;
        return a;
    }
    conn.commitRetaining();
    return a;
}

OrdnerAnlage NeuenOrdnerAnlegen(db::Connection& conn, TreeArt art, int gruppe, const QString& ordner)
{
    OrdnerAnlage a;
    a.gruppe = gruppe;
    int ausgelassen = 0;
    // The loop ends by itself: a proposed number is at least gruppe + 1, so after 9999 failed
    // inserts the offset leads past the group and the full message is returned. If 10005 is
    // proposed but held elsewhere, the next attempt is 10006.
    while (true) {
        std::optional<int> nr = NaechsteOrdnerNr(conn, art, gruppe);
        // Numbers another workstation holds uncommitted are invisible here: step past them.
        if (nr && ausgelassen > 0)
            nr = *nr + ausgelassen <= gruppe + 9999 ? std::optional<int>(*nr + ausgelassen) : std::nullopt;
        if (!nr) {
            a.fehler = OrdnerVollText();
            return a;
        }
        if (ordnerZeileEinfuegen(conn, art, *nr, ordner)) {
            a.ordner = *nr;
            break;
        }
        ++ausgelassen;
    }
    conn.commitRetaining();
    return a;
}

void OrdnerUmbenennen(db::Connection& conn, TreeArt art, int nr, const QString& bez)
{
    Query q(conn, QStringLiteral("update %1 set BEZ=:BEZ where NR=:INR").arg(OrdnerTabelle(art)));
    // Cut to the same length as on insert, so a renamed folder obeys the same limit as a new one.
    q.bind("BEZ", bez.left(kOrdnerNameMax)).bind("INR", nr).exec();
    conn.commitRetaining();
}

int OrdnerSatzAnzahl(db::Connection& conn, TreeArt art, int nrVon, int nrBis)
{
    // Both bounds are inclusive: a single folder is counted with its number given twice, a whole
    // group with g and g + 9999. Placeholder %2 appears twice and arg() fills both places.
    Query q(conn, QStringLiteral("select Count(*) as ANZ from %1 where (%2>=:INRVON and %2<=:INRBIS)")
                      .arg(OrdnerSatzTabelle(art), OrdnerSatzSpalte(art)));
    q.bind("INRVON", nrVon).bind("INRBIS", nrBis);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

int OrdnerPortalAnzahl(db::Connection& conn, TreeArt art, int nrVon, int nrBis)
{
    // Only archive records are checked for the portal, so templates answer 0 and the commands skip
    // the portal question for them.
    if (art != TreeArt::Archiv)
        return 0;
    Query q(conn, QStringLiteral("select Count(*) as ANZ from NACHWEIS where IMWEB=1 and "
                                 "(ARCHIV_TREE_NR>=:INRVON and ARCHIV_TREE_NR<=:INRBIS)"));
    q.bind("INRVON", nrVon).bind("INRBIS", nrBis);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

void OrdnerBereichLoeschen(db::Connection& conn, TreeArt art, int nrVon, int nrBis)
{
    // Folder rows and records change together: release() is reached only when every statement
    // before it has run without an exception.
    db::SavepointScope scope(conn, QStringLiteral("ORDNER_LOESCHEN"));
    {
        Query q(conn, QStringLiteral("delete from %1 where (NR>=:INDEXVON and NR<=:INDEXBIS)").arg(OrdnerTabelle(art)));
        q.bind("INDEXVON", nrVon).bind("INDEXBIS", nrBis).exec();
    }
    if (art == TreeArt::Archiv) {
        // A marked record stays in the table with its old ARCHIV_TREE_NR, although the folder row
        // is gone by then.
        Query mark(conn, QStringLiteral("update NACHWEIS set PORTALSTATUS=4, SYNC=1 where IMWEB=1 and "
                                        "(ARCHIV_TREE_NR>=:INDEXVON and ARCHIV_TREE_NR<=:INDEXBIS)"));
        mark.bind("INDEXVON", nrVon).bind("INDEXBIS", nrBis).exec();
        // The null test is needed because in SQL a comparison with NULL is not true, so IMWEB<>1
        // alone would leave those records behind. Together with the update above, the two
        // conditions cover the whole range without overlap.
        Query del(conn, QStringLiteral("delete from NACHWEIS where (IMWEB is null or IMWEB<>1) and "
                                       "(ARCHIV_TREE_NR>=:INDEXVON and ARCHIV_TREE_NR<=:INDEXBIS)"));
        del.bind("INDEXVON", nrVon).bind("INDEXBIS", nrBis).exec();
    } else {
        Query del(conn, QStringLiteral("delete from DOKUMENTVORLAGEN where (TREE_IDX>=:INDEXVON and TREE_IDX<=:INDEXBIS)"));
        del.bind("INDEXVON", nrVon).bind("INDEXBIS", nrBis).exec();
    }
    scope.release();
    conn.commitRetaining();
}

void OrdnerSaetzeVerschieben(db::Connection& conn, TreeArt art, int von, int nach)
{
    // Only the folder number of the records changes; the folder rows stay, so the source folder
    // remains as an empty one.
    Query q(conn, QStringLiteral("update %1 set %2=:NEUNR where %2=:OLDNR").arg(OrdnerSatzTabelle(art), OrdnerSatzSpalte(art)));
    q.bind("NEUNR", nach).bind("OLDNR", von).exec();
    conn.commitRetaining();
}

QList<OrdnerWahl> OrdnerAuswahlListe(db::Connection& conn, const QString& erster)
{
    // Number 0 cannot clash with a folder, since it counts as a multiple of 10000 and such numbers
    // are filtered out below.
    QList<OrdnerWahl> liste{{erster, 0}};
    // The order of this list comes from the database's sorting of BEZ, not from the German
    // collator used for the tree.
    Query q(conn, QStringLiteral("select NR, BEZ from ARCHIV_TREE order by BEZ"));
    for (q.exec(); q.next();) {
        const int nr = int(q.asInt(QStringLiteral("NR")));
        if (!IstHauptgruppe(nr))
            liste << OrdnerWahl{q.asString(QStringLiteral("BEZ")), nr};
    }
    return liste;
}

int NachweisOrdnerAusKategorien(db::Connection& conn, const QString& gruppe, int gruppeIcon)
{
    // Folder numbers follow from the position in the sorted category list: with root 30000 the
    // first category becomes 30001, the second 30002. Both loops below rely on that same position.
    // Records without a category keep their folder.
    const int root = NaechsteHauptgruppeNr(conn, TreeArt::Archiv);
    QStringList kategorien;
    {
        Query q(conn, QStringLiteral("select distinct KATEGORIE from NACHWEIS where KATEGORIE is not null order by KATEGORIE"));
        for (q.exec(); q.next();)
            kategorien << q.asString(QStringLiteral("KATEGORIE"));
    }
    Query ins(conn, QStringLiteral("insert into ARCHIV_TREE (NR, BEZ, ICON) values (:NR, :BEZ, :ICON)"));
    ins.bind("NR", root).bind("BEZ", gruppe).bind("ICON", gruppeIcon).exec();
    for (int i = 0; i < kategorien.size(); ++i)
        ins.bind("NR", root + 1 + i).bind("BEZ", kategorien[i].trimmed()).bind("ICON", 1).exec();
    conn.commitRetaining();
    Query upd(conn, QStringLiteral("update NACHWEIS set ARCHIV_TREE_NR=:ATN where KATEGORIE=:KAT"));
    // Compares with the category as it was read, not the trimmed folder name, so that values with
    // surrounding spaces still find their records.
    for (int i = 0; i < kategorien.size(); ++i)
        upd.bind("ATN", root + 1 + i).bind("KAT", kategorien[i]).exec();
    conn.commitRetaining();
    return root;
}

namespace ordner_befehle {

namespace {

// Looks through the two levels a loaded tree has. For a root, eltern becomes null; when nothing is
// found it is left untouched, so callers set it to null beforehand.
const OrdnerKnoten* ordnerKnotenSuchen(const QList<OrdnerKnoten>& baum, int nr, const OrdnerKnoten** eltern)
{
    for (const OrdnerKnoten& g : baum) {
        if (g.nr == nr) {
            *eltern = nullptr;
            return &g;
        }
        for (const OrdnerKnoten& k : g.kinder)
            if (k.nr == nr) {
                *eltern = &g;
                return &k;
            }
    }
    return nullptr;
}

int ordnerAnzahlImBaum(const QList<OrdnerKnoten>& baum)
{
    int n = 0;
    // Goes through the flat list so that folders standing as roots without a group are counted
    // too.
    for (const OrdnerKnoten* k : OrdnerFlach(baum))
        n += IstHauptgruppe(k->nr) ? 0 : 1;
    return n;
}

/// Records whose document stands on the portal are marked for the upload program, not deleted:
/// the same question as the archive list's deletion; false when the user declines.
bool ordnerPortalFrage(db::Connection& conn, TreeArt art, int nrVon, int nrBis)
{
    const int n = OrdnerPortalAnzahl(conn, art, nrVon, nrBis);
    // With nothing on the portal there is nothing to ask, and the deletion may go on.
    if (n == 0)
        return true;
    return MsgDlg(QStringLiteral("Zugeordnete Dokument dieser Nachweise (Anz: %1) stehen noch im Internetportal und "
                                 "müssen auch gelöscht werden. Bitte starten Sie die Portalanwendung und die "
                                 "Datenübertragung. Danach werden diese Nachweise automatisch gelöscht. Fortfahren?")
                      .arg(n),
                  mtConfirmation, 0, mbYesNo)
        == mrYes;
}

} // namespace

bool OrdnerLoeschen(db::Connection& conn, TreeArt art, const QList<OrdnerKnoten>& baum, int nr)
{
    if (nr == kAlle) {
        MsgDlg(QStringLiteral("<alle> kann nicht gelöscht werden."), mtInformation, 0, mbOK);
        return false;
    }
    const OrdnerKnoten* eltern = nullptr;
    const OrdnerKnoten* knoten = ordnerKnotenSuchen(baum, nr, &eltern);
    if (!knoten)
        return false;
    if (IstHauptgruppe(nr)) {
        // A group that still has folders is refused here without a message; removing it with its
        // contents is the task of HauptgruppeLoeschen.
        if (!knoten->kinder.isEmpty())
            return false;
        OrdnerBereichLoeschen(conn, art, nr, nr);
        return true;
    }
    // This check comes before the questions, so the user is not asked to confirm a deletion that
    // would then be refused.
    if (ordnerAnzahlImBaum(baum) <= 1) {
        MsgDlg(QStringLiteral("Mindestens eine Hauptgruppe mit einem Ordner ist erforderlich. Löschen nicht möglich."),
               mtInformation, 0, mbOK);
        return false;
    }
    const int k = OrdnerSatzAnzahl(conn, art, nr, nr);
    if (k > 0) {
        const QString text = QStringLiteral("Es sind noch %1 Nachweise/Dokumente in %2 vorhanden\r\r"
                                            "Diese werden gelöscht. (Sie könnten vor dem Löschen in einen anderen "
                                            "Ordner verschoben werden).\r\rSind Sie sicher, dass Sie %2 löschen wollen?")
                                 .arg(k)
                                 .arg(knoten->bez);
        if (MsgDlg(text, mtConfirmation, 0, mbYesNo) != mrYes)
            return false;
        if (!ordnerPortalFrage(conn, art, nr, nr))
            return false;
    }
    // baum still shows the state before this deletion, so a child count of 1 in the next step
    // means the folder just removed was the group's last.
    OrdnerBereichLoeschen(conn, art, nr, nr);
    // A group left without folders goes with its last folder.
    if (eltern && eltern->kinder.size() == 1)
        OrdnerBereichLoeschen(conn, art, eltern->nr, eltern->nr);
    return true;
}

bool HauptgruppeLoeschen(db::Connection& conn, TreeArt art, const QList<OrdnerKnoten>& baum, int nr)
{
    int gruppen = 0;
    for (const OrdnerKnoten& g : baum)
        gruppen += IstHauptgruppe(g.nr) ? 1 : 0;
    if (gruppen < 2) {
        MsgDlg(QStringLiteral("Mindestens eine Hauptgruppe ist erforderlich. Löschen nicht möglich."), mtInformation, 0,
               mbOK);
        return false;
    }
    if (nr == kAlle) {
        MsgDlg(QStringLiteral("<alle> kann nicht gelöscht werden. Bitte anderen Ordner auswählen."), mtInformation, 0,
               mbOK);
        return false;
    }
    // The number may be that of the group or of a folder in it: 20003 leads to group 20000 and the
    // range 20000 to 29999.
    const int g = HauptgruppeVon(nr);
    const OrdnerKnoten* eltern = nullptr;
    const OrdnerKnoten* gruppe = ordnerKnotenSuchen(baum, g, &eltern);
    // Falls back to the number when the tree has no such group, so the question still names
    // something.
    const QString name = gruppe ? gruppe->bez : QString::number(g);
    const int k = OrdnerSatzAnzahl(conn, art, g, g + 9999);
    if (k >= 1) {
        const QString text = QStringLiteral("%1 Nachweise/Dokumente in %2 vorhanden\r\rDiese werden gelöscht!\r\r"
                                            "Sind Sie sicher, dass Sie %2 löschen wollen?")
                                 .arg(k)
                                 .arg(name);
        if (MsgDlg(text, mtConfirmation, 0, mbYesNo) != mrYes)
            return false;
        if (!ordnerPortalFrage(conn, art, g, g + 9999))
            return false;
    }
    OrdnerBereichLoeschen(conn, art, g, g + 9999);
    return true;
}

bool DokumenteVerschieben(db::Connection& conn, TreeArt art, int von, const QString& vonBez, int nach,
                          const QString& nachBez)
{
    // Checked before the update, so equal folders cause neither a write nor a success message.
    if (von == nach) {
        MsgDlg(QStringLiteral("\"Von Ordner\" und \"In Ordner\" sind gleich. Bitte im Baum links einen anderen "
                              "Zielordner anklicken."),
               mtInformation, 0, mbOK);
        return false;
    }
    OrdnerSaetzeVerschieben(conn, art, von, nach);
    MsgDlg((art == TreeArt::Archiv ? QStringLiteral("Die Dokumente/Nachweise aus Ordner ")
                                   : QStringLiteral("Die Dokumente aus Ordner "))
               + vonBez + QStringLiteral(" wurden in den Ordner ") + nachBez + QStringLiteral(" verschoben."),
           mtInformation, 0, mbOK);
    return true;
}

} // namespace ordner_befehle

} // namespace kovaro
