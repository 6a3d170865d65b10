/*
 * Reads, filters and changes the records of the NACHWEIS table for a document list. A filter
 * becomes SQL conditions with named parameters, and the finished query either fills plain row
 * structs or is handed to a dataset. The choice lists open with "<alle>" and -1, which the filter
 * takes as "no single one chosen". The commands that write do so as one unit that is committed
 * whole or rolled back. Records whose document is in the web portal are not deleted here but
 * marked for the portal transfer. The rest builds captions, keeps the dialog's settings and picks
 * the preview file.
 */
#include "documents/archiv_liste.h"

#include "documents/nachweis_satz.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/such_bedingung.h"

#include <QFileInfo>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

const QString kNwListSection = QStringLiteral("NWLISTDLG");
const QString kNwListVoreinst = QStringLiteral("Voreinstellungen");
// First entry of the choice lists and also the value that switches the BEARBEITER condition off,
// so both uses need the same text.
const QString kNwAlle = QStringLiteral("<alle>");

// Keeps NULL apart from the number 0; NachweisZuordnungsText picks its wording by which of these
// values exist.
std::optional<int> nwListOptional(const Query& q, const QString& spalte)
{
    if (q.isNull(spalte))
        return std::nullopt;
    return int(q.asInt(spalte));
}

DbValue nwListZahl(int v)
{
    return DbValue(int64_t(v));
}

/// Runs `sql` with the one parameter `NR` for every record of `nrs`.
void nwListJeSatz(db::Connection& conn, const QString& sql, const std::vector<int>& nrs)
{
    if (nrs.empty())
        return;
    // One query object serves all records, with its binding renewed on each round. Nothing is
    // committed here: if a record fails, the exception leaves the loop and nwListAlsEinheit takes
    // back the earlier ones too.
    Query q(conn, sql);
    for (int nr : nrs) {
        q.clearBindings();
        q.bind(u"NR", nr);
        q.exec();
    }
}

/// Runs `schreiben` and commits; a failure rolls back and is passed on.
template <typename F>
void nwListAlsEinheit(db::Connection& conn, F&& schreiben)
{
    try {
        schreiben();
        // The commit stands inside the try block so that a failing commit is rolled back like a
        // failing statement.
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

// Empties the portal columns and ENR but leaves the record and its DOKUMENT in place. IMWEB isn't
// reset, since only records where it is not 1 are sent through this statement.
const QString kNwPortalLeeren = QStringLiteral(
    "update NACHWEIS set PORTALSTATUS = null, BEWEIG = null, SYNC = null, PORTALKATEGORIE = null, "
    "PORTALDOKUMENT = null, ENR = null, BEWEIG_ID = null, PC_NAME = null where NR = :NR");

} // namespace

// Adds to `s` and `a` without clearing them, so callers can put further conditions behind. Each
// part starts with "and" and needs a where clause before it. A placeholder and its parameter are
// always added in the same branch, because a query with one but not the other can't run properly.
void ListenBedingungenAnhaengen(const ListenBedingungen& b, QStringList& s, NachweisAbfrage& a)
{
    s << QStringLiteral("and DATUM >= :VON") << QStringLiteral("and DATUM <= :BIS");
    // A missing date becomes a very wide limit, which lets both conditions stand in every query.
    // Records without a DATUM never match, as a comparison with NULL is not true.
    a.params.insert(QStringLiteral("VON"), DbValue(b.von.isValid() ? b.von : QDate(1900, 1, 1)));
    a.params.insert(QStringLiteral("BIS"), DbValue(b.bis.isValid() ? b.bis : QDate(9999, 12, 31)));
    switch (b.modus) {
    case NachweisZuordnung::Eigentuemer:
        // Number 0 counts as a chosen owner. A negative one lists all records that have some
        // owner, not all records; contacts below work alike.
        if (b.eig >= 0) {
            s << QStringLiteral("and EIG = :EIG");
            a.params.insert(QStringLiteral("EIG"), nwListZahl(b.eig));
        } else {
            s << QStringLiteral("and EIG IS NOT NULL");
        }
        break;
    case NachweisZuordnung::Kontakt:
        if (b.lief >= 0) {
            s << QStringLiteral("and LIEF = :LIEF");
            a.params.insert(QStringLiteral("LIEF"), nwListZahl(b.lief));
        } else {
            s << QStringLiteral("and LIEF IS NOT NULL");
        }
        break;
    case NachweisZuordnung::ObjektEinheit:
        // An account only narrows the list within a chosen house, so `knr` is ignored when `onr`
        // is negative. In that case nothing is added here, and NachweisListeBedingungen may limit
        // the houses instead.
        if (b.onr >= 0) {
            s << QStringLiteral("and OBJEKT = :ONR");
            a.params.insert(QStringLiteral("ONR"), nwListZahl(b.onr));
            if (b.knr >= 0) {
                s << QStringLiteral("and KNR = :KNR");
                a.params.insert(QStringLiteral("KNR"), nwListZahl(b.knr));
            }
        }
        break;
    }
    if (!b.bearbeiter.isEmpty() && b.bearbeiter != kNwAlle) {
        s << QStringLiteral("and BEARBEITER = :BEARBEITER");
        a.params.insert(QStringLiteral("BEARBEITER"), DbValue(b.bearbeiter));
    }
    if (!b.suchText.isEmpty()) {
        // The subject is compared through UPPER, the note as it is written. The same text is
        // needed under two names because each placeholder stands in its own expression. The CAST
        // gives the note's placeholder a fixed length.
        s << QStringLiteral("and (%1 or POSITION(CAST(:SUCHNOTIZ AS VARCHAR(%2) CHARACTER SET UTF8) IN BEMERKUNG) > 0)")
                 .arg(TextEnthalten(QStringLiteral("SUCHBETREFF"), QStringLiteral("UPPER(BETREFF)")))
                 .arg(kMaxSuchText);
        // Cut to the length named in the CAST, which a longer text would exceed.
        const QString text = b.suchText.left(kMaxSuchText);
        a.params.insert(QStringLiteral("SUCHBETREFF"), DbValue(text));
        a.params.insert(QStringLiteral("SUCHNOTIZ"), DbValue(text));
    }
    if (b.gnr) {
        s << QStringLiteral("and GNR = :GNR");
        a.params.insert(QStringLiteral("GNR"), nwListZahl(*b.gnr));
    }
}

// Returns conditions only, not a query that can run; NachweisListeAbfrage puts the select and the
// order around them.
NachweisAbfrage NachweisListeBedingungen(const NachweisFilter& f)
{
    NachweisAbfrage a;
    QStringList s;
    // The values are matched to the fields by position. House, account, owner and contact are all
    // plain numbers, so a changed order could still compile and filter by the wrong column.
    ListenBedingungenAnhaengen({f.von, f.bis, f.modus, f.onr, f.knr, f.eig, f.lief, f.bearbeiter, f.suchText, f.gnr}, s, a);
    // Without a chosen house the list is held to the houses of one VERWNR. Records without a house
    // drop out as well, because NULL is never found by IN; `alleObjekteZeigen` brings them back.
    if (f.modus == NachweisZuordnung::ObjektEinheit && f.onr < 0 && !f.alleObjekteZeigen) {
        s << QStringLiteral("and OBJEKT IN (select ONR from OBJEKTE where VERWNR = :VERWNR)");
        a.params.insert(QStringLiteral("VERWNR"), nwListZahl(f.verwalter));
    }
    if (f.ordner >= 0) {
        s << QStringLiteral("and ARCHIV_TREE_NR = :ORDNER");
        a.params.insert(QStringLiteral("ORDNER"), nwListZahl(f.ordner));
    }
    if (f.nurMitDokument) {
        s << QStringLiteral("and DOKUMENT IS NOT NULL");
        // The portal filter takes effect only together with `nurMitDokument`; set alone it changes
        // nothing.
        if (f.nurPortal)
            s << QStringLiteral("and BEWEIG > 0");
    }
    a.sql = s.join(QLatin1Char('\n'));
    return a;
}

// The constant "1 = 1" gives the conditions something to follow, so the text reads "where 1 = 1",
// "and DATUM >= :VON" and so on, whichever of them are present.
NachweisAbfrage NachweisListeAbfrage(const NachweisFilter& f)
{
    NachweisAbfrage a = NachweisListeBedingungen(f);
    // NR last: records of the same date and time keep one order, which a list read in pages needs.
    a.sql = QStringLiteral("select * from NACHWEIS where 1 = 1\n") + a.sql + QStringLiteral("\norder by DATUM, ZEIT, NR");
    return a;
}

// Binds whatever parameters the query brings, so any query with the basic columns can be read.
// With `archivSpalten` false the five archive columns are not asked for and a query may lack them;
// their fields then keep the defaults.
std::vector<NachweisZeile> ListenZeilenLesen(db::Connection& conn, const NachweisAbfrage& a, bool archivSpalten)
{
    Query q(conn, a.sql);
    for (auto it = a.params.cbegin(); it != a.params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    std::vector<NachweisZeile> zeilen;
    while (q.next()) {
        NachweisZeile z;
        z.nr = int(q.asInt(QStringLiteral("NR")));
        z.datum = q.asDate(QStringLiteral("DATUM"));
        z.wotag = q.asString(QStringLiteral("WOTAG"));
        // The value is a variant: if it holds no time, as with NULL, the pointer is null and the
        // row keeps its default time.
        const DbValue zeit = q.value(QStringLiteral("ZEIT"));
        if (const QTime* t = std::get_if<QTime>(&zeit))
            z.zeit = *t;
        z.betreff = q.asString(QStringLiteral("BETREFF"));
        z.kategorie = q.asString(QStringLiteral("KATEGORIE"));
        z.erledigt = q.asString(QStringLiteral("ERLEDIGT"));
        z.objekt = nwListOptional(q, QStringLiteral("OBJEKT"));
        z.knr = nwListOptional(q, QStringLiteral("KNR"));
        z.eig = nwListOptional(q, QStringLiteral("EIG"));
        z.lief = nwListOptional(q, QStringLiteral("LIEF"));
        z.dokument = q.asString(QStringLiteral("DOKUMENT"));
        z.bearbeiter = q.asString(QStringLiteral("BEARBEITER"));
        z.bemerkung = q.asString(QStringLiteral("BEMERKUNG"));
        if (archivSpalten) {
            z.ordner = nwListOptional(q, QStringLiteral("ARCHIV_TREE_NR"));
            z.portalStatus = int(q.asInt(QStringLiteral("PORTALSTATUS")));
            z.imWeb = int(q.asInt(QStringLiteral("IMWEB")));
            z.sync = int(q.asInt(QStringLiteral("SYNC")));
            z.beweig = int(q.asInt(QStringLiteral("BEWEIG")));
        }
        zeilen.push_back(std::move(z));
    }
    return zeilen;
}

std::vector<NachweisZeile> NachweisListeLesen(db::Connection& conn, const NachweisFilter& filter)
{
    return ListenZeilenLesen(conn, NachweisListeAbfrage(filter), true);
}

// Leaves the dataset closed with the new query in it; opening it is up to the caller. The old
// parameters are cleared because another filter uses other names, and an EIG left from an owner
// list would have no placeholder in a house list.
void NachweisDatasetSetzen(QueryDataset& dataset, const NachweisFilter& filter)
{
    const NachweisAbfrage a = NachweisListeAbfrage(filter);
    dataset.close();
    dataset.setSql(a.sql);
    dataset.clearParams();
    for (auto it = a.params.cbegin(); it != a.params.cend(); ++it)
        dataset.setParam(it.key(), it.value());
}

// Yields name and caption of the visible columns. A column whose caption equals its field name is
// taken as having none and is left out.
QList<std::pair<QString, QString>> NachweisExportFelder()
{
    QList<std::pair<QString, QString>> felder;
    for (const NachweisSpalte& s : NachweisSpalten())
        if (s.sichtbar && s.label != s.name)
            felder.append({s.name, s.label});
    return felder;
}

// An empty result means the period is fine. One day as both limits is allowed, and so is a missing
// date, which the query replaces with a wide limit.
QString NachweisZeitraumFehler(const QDate& von, const QDate& bis)
{
    if (von.isValid() && bis.isValid() && von > bis)
        return QStringLiteral("\"Datum von\" ist größer als \"Datum bis\". Bitte Eingabe ändern.");
    return {};
}

// Without a house one query lists all contacts. With a house, the contacts that belong to it or to
// no house come first, followed by those linked to it through LIEFONRKNR. Each part is sorted by
// name, but the two are not merged into one order.
QList<NachweisWahl> NachweisKontakte(db::Connection& conn, int onr)
{
    QList<NachweisWahl> liste{{kNwAlle, -1}};
    // Used for all three queries, which therefore have to return the same column names.
    const auto eintrag = [](const Query& q) -> QString {
        return q.asString(QStringLiteral("NAME")) + QStringLiteral(", ") + q.asString(QStringLiteral("BRANCHE")) +
               QLatin1Char(' ') + q.asString(QStringLiteral("ORT")) + QStringLiteral(", Tel. ") +
               q.asString(QStringLiteral("TEL2"));
    };
    if (onr < 0) {
        Query q(conn, QStringLiteral("select KNR, NAME, BRANCHE, ORT, TEL1, TEL2 from LIEFERAN order by NAME"));
        q.exec();
        while (q.next())
            liste.append({eintrag(q), int(q.asInt(QStringLiteral("KNR")))});
        return liste;
    }
    Query eigene(conn, QStringLiteral("select KNR, NAME, BRANCHE, ORT, TEL1, TEL2 from LIEFERAN "
                                      "where (ONR is null or ONR = :ONR) and LIEFKNR is null order by NAME"));
    eigene.bind(u"ONR", onr);
    eigene.exec();
    while (eigene.next())
        liste.append({eintrag(eigene), int(eigene.asInt(QStringLiteral("KNR")))});
    Query verknuepft(conn, QStringLiteral(
        "select LIEFERAN.KNR, LIEFERAN.NAME, LIEFERAN.BRANCHE, LIEFERAN.ORT, LIEFERAN.TEL1, LIEFERAN.TEL2 "
        "from LIEFONRKNR, LIEFERAN where LIEFONRKNR.ONR = :ONR and LIEFONRKNR.LNR = LIEFERAN.KNR "
        "group by LIEFONRKNR.LNR, LIEFONRKNR.LIEFKNR, LIEFERAN.KNR, LIEFERAN.NAME, LIEFERAN.BRANCHE, LIEFERAN.ORT, "
        "LIEFERAN.TEL1, LIEFERAN.TEL2 order by LIEFERAN.NAME"));
    verknuepft.bind(u"ONR", onr);
    verknuepft.exec();
    while (verknuepft.next())
        liste.append({eintrag(verknuepft), int(verknuepft.asInt(QStringLiteral("KNR")))});
    return liste;
}

QList<NachweisWahl> NachweisEigentuemer(db::Connection& conn)
{
    // The record numbered -1 is excluded below, as that number already means "<alle>" in this
    // list.
    QList<NachweisWahl> liste{{kNwAlle, -1}};
    Query q(conn, QStringLiteral("select EIGNR, ENAME, EVNAME, ESTR, ETEL1 from EIGADR where EIGNR <> -1 order by ENAME"));
    q.exec();
    while (q.next())
        liste.append({q.asString(QStringLiteral("ENAME")) + QLatin1Char(' ') + q.asString(QStringLiteral("EVNAME")) +
                          QStringLiteral(", ") + q.asString(QStringLiteral("ESTR")) + QStringLiteral(", Tel. ") +
                          q.asString(QStringLiteral("ETEL1")),
                      int(q.asInt(QStringLiteral("EIGNR")))});
    return liste;
}

// Offers accounts from 100000 up, cut by `hausArt`: 0 keeps 100000 to 199999, 1 keeps 200000 and
// above, any other value keeps both. So 100100 is listed for 0 and 200301 for 1. Without a house
// only "<alle>" is returned, since accounts belong to a house.
QList<NachweisWahl> NachweisEinheiten(db::Connection& conn, int onr, int hausArt)
{
    QList<NachweisWahl> liste{{kNwAlle, -1}};
    if (onr < 0)
        return liste;
    QString bereich = QStringLiteral("and KNR >= 100000");
    if (hausArt == 0)
        bereich = QStringLiteral("and KNR >= 100000 and KNR < 200000");
    else if (hausArt == 1)
        bereich = QStringLiteral("and KNR >= 200000");
    Query q(conn, QStringLiteral("select KNR, KNRSTR, KBEZ from KONTEN where ONR = :ONR %1 order by KNR").arg(bereich));
    q.bind(u"ONR", onr);
    q.exec();
    while (q.next())
        liste.append({q.asString(QStringLiteral("KNRSTR")) + QLatin1Char(' ') + q.asString(QStringLiteral("KBEZ")),
                      int(q.asInt(QStringLiteral("KNR")))});
    return liste;
}

// Blank names are skipped; the others are kept exactly as given, because the filter compares
// BEARBEITER for equality.
QStringList NachweisBearbeiter(const QStringList& termBear)
{
    QStringList liste{kNwAlle};
    for (const QString& name : termBear)
        if (!name.trimmed().isEmpty())
            liste << name;
    return liste;
}

namespace nachweis_befehle {

// Returns false only when the user declines. True doesn't mean that the record is gone: with a
// document in the portal it is merely marked and still found in the table.
bool Loeschen(db::Connection& conn, const NachweisZeile& zeile)
{
    if (MsgDlg(QStringLiteral("Möchten Sie den Eintrag ") + zeile.betreff + QStringLiteral(" wirklich löschen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return false;
    if (zeile.imWeb == 1) {
        if (MsgDlg(QStringLiteral("Das zugeordnete Dokument dieses Nachweises steht im Internetportal und muss auch "
                                  "gelöscht werden. Bitte starten Sie die Portalanwendung und die Datenübertragung. "
                                  "Danach wird dieser Nachweis automatisch gelöscht. Fortfahren?"),
                   mtWarning, 0, mbYesNo) != mrYes)
            return false;
        nwListAlsEinheit(conn, [&] {
            // The row has to survive for now, because the portal transfer finds its work through
            // these two columns.
            nwListJeSatz(conn, QStringLiteral("update NACHWEIS set PORTALSTATUS = 4, SYNC = 1 where NR = :NR"), {zeile.nr});
        });
        return true;
    }
    nwListAlsEinheit(conn, [&] { nwListJeSatz(conn, QStringLiteral("delete from NACHWEIS where NR = :NR"), {zeile.nr}); });
    return true;
}

// Sorts the rows by IMWEB before anything is written: 1 is marked for the portal, 0 is deleted at
// once, and any other value is left untouched. Rows with 1, 0 and 2 thus give one update, one
// delete and one unchanged record.
bool AlleLoeschen(db::Connection& conn, const std::vector<NachweisZeile>& zeilen)
{
    if (MsgDlg(QStringLiteral("Sind Sie sicher, daß Sie alle angezeigten Einträge wirklich löschen wollen?"),
               mtConfirmation, 0, mbOKCancel) != mrOk)
        return false;
    std::vector<int> imPortal, loeschen;
    for (const NachweisZeile& z : zeilen) {
        if (z.imWeb == 1)
            imPortal.push_back(z.nr);
        else if (z.imWeb == 0)
            loeschen.push_back(z.nr);
    }
    // Asked only when portal records are among the rows. Declining cancels everything, including
    // the deletes that don't concern the portal.
    if (!imPortal.empty() &&
        MsgDlg(QStringLiteral("Zugeordnete Dokumente dieser Nachweise (Anz: %1) stehen noch im Internetportal und "
                              "müssen auch gelöscht werden. Bitte starten Sie die Portalanwendung und die "
                              "Datenübertragung. Danach werden diese Nachweise automatisch gelöscht. Fortfahren?")
                   .arg(imPortal.size()),
               mtWarning, 0, mbYesNo) != mrYes)
        return false;
    // Both statements share one unit, so a failed delete also takes back the portal marks.
    nwListAlsEinheit(conn, [&] {
        nwListJeSatz(conn, QStringLiteral("update NACHWEIS set PORTALSTATUS = 4, SYNC = 1 where NR = :NR"), imPortal);
        nwListJeSatz(conn, QStringLiteral("delete from NACHWEIS where NR = :NR"), loeschen);
    });
    // False when no row fell into either group, so nothing was written.
    return !imPortal.empty() || !loeschen.empty();
}

// Takes documents out of the portal and keeps the records. Rows with `beweig` of 0 or less are
// passed over. Those with `imWeb` 1 get status 3, where deleting uses 4, and wait for the
// transfer; the others have their portal columns emptied right away. No question is asked here, so
// a caller that wants one must ask first.
bool NurPortalLoeschen(db::Connection& conn, const std::vector<NachweisZeile>& zeilen)
{
    std::vector<int> entfernen, leeren;
    for (const NachweisZeile& z : zeilen) {
        if (z.beweig <= 0)
            continue;
        (z.imWeb == 1 ? entfernen : leeren).push_back(z.nr);
    }
    if (entfernen.empty() && leeren.empty())
        return false;
    nwListAlsEinheit(conn, [&] {
        nwListJeSatz(conn, QStringLiteral("update NACHWEIS set SYNC = 1, PORTALSTATUS = 3 where NR = :NR"), entfernen);
        nwListJeSatz(conn, kNwPortalLeeren, leeren);
    });
    return true;
}

// The two folder names serve the message only; the move itself needs just the numbers.
void Verschieben(db::Connection& conn, int nr, const QString& vonBez, int nach, const QString& nachBez)
{
    nwListAlsEinheit(conn, [&] {
        Query q(conn, QStringLiteral("update NACHWEIS set ARCHIV_TREE_NR = :NACH where NR = :NR"));
        q.bind(u"NACH", nach).bind(u"NR", nr).exec();
    });
    // Stands after the commit: a failed write throws past it, so the move is never reported
    // without having been stored.
    MsgDlg(QStringLiteral("Der Nachweis aus Ordner ") + vonBez + QStringLiteral(" wurde in den Ordner ") + nachBez +
               QStringLiteral(" verschoben.\n\nHinweis: Rechtsklick in der Baumansicht und \"Ordner verschieben in...\" "
                              "wählen, um alle Dokumente eines Ordners zu verschieben."),
           mtInformation, 0, mbOK);
}

void BemerkungSpeichern(db::Connection& conn, int nr, const QString& bemerkung)
{
    nwListAlsEinheit(conn, [&] {
        Query q(conn, QStringLiteral("update NACHWEIS set BEMERKUNG = :BEMERKUNG where NR = :NR"));
        // An empty note is stored as NULL, not as empty text.
        q.bind(u"BEMERKUNG", bemerkung.isEmpty() ? DbValue() : DbValue(bemerkung)).bind(u"NR", nr).exec();
    });
}

} // namespace nachweis_befehle

// The first assignment found decides, in the order owner, contact, no house, house only, unit. A
// record with both an owner and a house therefore shows the owner's text. The tests ask whether a
// value exists, so a number 0 counts as assigned.
QString NachweisZuordnungsText(const NachweisZeile& z, const QString& hausText, const QString& einheitText,
                               const QString& kontoBez, const QString& eigText, const QString& liefText)
{
    if (z.eig)
        return eigText;
    if (z.lief)
        return liefText;
    if (!z.objekt)
        return QStringLiteral("Zugeordnet zu allen Objekten");
    if (!z.knr)
        return QStringLiteral("Objekt ") + hausText;
    // House 5 gives "005 - " followed by the unit's text, or by the account's name when the unit
    // has none.
    return QStringLiteral("%1 - ").arg(*z.objekt, 3, 10, QLatin1Char('0')) + (einheitText.isEmpty() ? kontoBez : einheitText);
}

// The dates are compared as printed, so a period of one day shows its date once and without "bis".
QString NachweisListeTitel(const QDate& von, const QDate& bis, bool terminModus)
{
    const QString vonText = von.isValid() ? von.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    const QString bisText = bis.isValid() ? bis.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    if (vonText != bisText)
        return (terminModus ? QStringLiteral("Terminliste ") : QStringLiteral("Dokumenten- und Nachweisliste ")) + vonText +
               QStringLiteral(" bis ") + bisText;
    return (terminModus ? QStringLiteral("Terminliste ") : QStringLiteral("Dokumenten und Nachweisliste ")) + vonText;
}

// Two sections are read: one for the dialog itself and one for general presets. Names and sections
// must match those in `schreiben`, or a saved value is not found again.
NwListEinstellungen NwListEinstellungen::lesen(const IniFile& ini)
{
    NwListEinstellungen e;
    e.splitter = ini.ReadInteger(kNwListSection, QStringLiteral("PREV_SPLITTER"), 370);
    e.zoom = ini.ReadInteger(kNwListSection, QStringLiteral("TXZOOM"), 100);
    // A zoom outside 10 to 400 returns to 100 instead of the nearest limit, so 500 becomes 100 and
    // not 400.
    if (e.zoom < 10 || e.zoom > 400)
        e.zoom = 100;
    e.autoVorschau = ini.ReadBool(kNwListSection, QStringLiteral("AUTOVORSCHAU"), true);
    e.dateGroup = ini.ReadBool(kNwListVoreinst, QStringLiteral("NWLIST_DATEGROUP"), false);
    // A negative index is raised to 0; there is no upper limit here, as the number of entries
    // isn't known at this point.
    e.treeIdx = std::max(0, ini.ReadInteger(kNwListVoreinst, QStringLiteral("DOKUMENT_TREE_IDX"), 0));
    return e;
}

// Writes the values as they stand; the limits for zoom and index are applied only on reading.
void NwListEinstellungen::schreiben(IniFile& ini) const
{
    ini.WriteInteger(kNwListSection, QStringLiteral("PREV_SPLITTER"), splitter);
    ini.WriteInteger(kNwListSection, QStringLiteral("TXZOOM"), zoom);
    ini.WriteBool(kNwListSection, QStringLiteral("AUTOVORSCHAU"), autoVorschau);
    ini.WriteBool(kNwListVoreinst, QStringLiteral("NWLIST_DATEGROUP"), dateGroup);
    ini.WriteInteger(kNwListVoreinst, QStringLiteral("DOKUMENT_TREE_IDX"), treeIdx);
}

// Empty text means "show no preview". The disk is only asked when the preview is on and a name is
// given, and a folder or a missing file is refused like an empty name.
QString NachweisVorschauDatei(const QString& dokument, bool autoVorschau)
{
    if (!autoVorschau || dokument.isEmpty() || !QFileInfo(dokument).isFile())
        return {};
    return dokument;
}

} // namespace kovaro
