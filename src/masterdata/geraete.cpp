/*
 * Keeps a register of devices in LIEGEN, with technical data in TECHDATA and lists of photos and
 * documents that refer to files by path. A filter opens the list; a record is then read and
 * written back by its NR, while its technical data is found by that NR but saved by its own ID.
 * The writing functions commit themselves, and on an exception they roll back and rethrow, so a
 * call also settles whatever else was pending on the connection. New keys come from generators
 * through the global Main_DM, which must exist before anything is created. The role table links
 * positions in the contact array to columns for both reading and saving.
 */
#include "masterdata/geraete.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/such_bedingung.h"

namespace kovaro {

// The list is built on first use and lives until the program ends, so callers may keep the
// reference. The same holds for the other choice lists here.
const QStringList& GeraeteKategorien()
{
    static const QStringList k = {QStringLiteral("Medizintechnik"),   QStringLiteral("Haustechnik"),
                                  QStringLiteral("Produktionsanlage"), QStringLiteral("EDV"),
                                  QStringLiteral("Elektrotechnik"),    QStringLiteral("Medienversorgung"),
                                  QStringLiteral("Verteiler"),         QStringLiteral("Stromkreis")};
    return k;
}

const QStringList& GeraeteEigentum()
{
    static const QStringList k = {QStringLiteral("Eigentum"), QStringLiteral("Leasing"), QStringLiteral("Miete"),
                                  QStringLiteral("Privat"),   QStringLiteral("Geschenk"), QStringLiteral("Leihgabe")};
    return k;
}

const QStringList& GeraeteStatus()
{
    static const QStringList k = {QStringLiteral("Aktiv"), QStringLiteral("Inaktiv"), QStringLiteral("Ausgemustert")};
    return k;
}

// The position in this table is the index into GeraetSatz::kontakte. Lesen and Speichern both go
// through it, so a new role also needs its column in kLiegenSpalten and in the update statement.
const std::array<GeraetRolle, 5>& GeraeteRollen()
{
    // Both persons are looked up under one category, spelt as the contact categories have it.
    static const std::array<GeraetRolle, 5> r = {{
        {"HID", "Hersteller:", "Hersteller"},
        {"KID", "Kundendienst:", "Kundendienst"},
        {"LID", "Lieferant:", "Lieferant"},
        {"BID", "Beauftragter:", "Ansprechprtner"},
        {"VID", "Verantwortlicher:", "Ansprechprtner"},
    }};
    return r;
}

namespace Geraete {

namespace {

// Lesen fetches its fields by name from this list, so a column it reads must be named here.
const QString kLiegenSpalten = QStringLiteral(
    "NR, ONR, ENR, BEZEICHNUNG, NOTIZ, MODELL, SNR, KAUFDATUM, BAUJAHR, GERAETENAME, EIGENTUM, GERAETESTATUS, "
    "HID, KID, LID, BID, VID");

struct DateiTabelle
{
    QString tabelle;
    QString generator;
};

// Table names cannot be bound as parameters, so callers put them into the SQL text; they come only
// from the literals here. Each table has its own generator, so a photo and a document may carry
// the same ID, and `art` must always go along with it.
DateiTabelle dateiTabelle(DateiArt art)
{
    return art == DateiArt::Foto ? DateiTabelle{QStringLiteral("LFOTOS"), QStringLiteral("FOTOS_ID_GEN")}
                                 : DateiTabelle{QStringLiteral("LDOKUMENTE"), QStringLiteral("DOKUMENTE_ID_GEN")};
}

// Counterpart of leseOpt, which turns NULL into nullopt. 0 stays a real number and is not taken
// for "none".
db::DbValue optIntWert(const std::optional<int>& v)
{
    return v ? db::DbValue(int64_t(*v)) : db::DbValue();
}

// An invalid QDate stands for "no date" and is passed on as an empty value.
db::DbValue optDate(const QDate& d)
{
    return d.isValid() ? db::DbValue(d) : db::DbValue();
}

std::optional<int> leseOpt(const db::Query& q, const QString& spalte)
{
    return q.isNull(spalte) ? std::nullopt : std::optional<int>(int(q.asInt(spalte)));
}

} // namespace

// Conditions are added first and parameters set later by the same tests, so the two halves must be
// changed together. House 12 with no unit and no search text gives "where ONR = :ONR". A negative
// number means no restriction, and the unit counts only together with a house because unit numbers
// repeat from house to house.
void ListeOeffnen(QueryDataset& ds, const GeraeteFilter& f)
{
    QStringList bedingungen;
    const QString suche = f.suche.trimmed().left(kMaxSuchText);
    if (!suche.isEmpty())
        bedingungen << TextEnthalten(QStringLiteral("SUCHE"), QStringLiteral("UPPER(BEZEICHNUNG)"));
    if (f.onr >= 0) {
        bedingungen << QStringLiteral("ONR = :ONR");
        if (f.enr >= 0)
            bedingungen << QStringLiteral("ENR = :ENR");
    }
    // An empty category and kGeraeteAlle both mean that the category does not restrict the list.
    const bool kategorie = !f.kategorie.isEmpty() && f.kategorie != kGeraeteAlle;
    if (kategorie)
        bedingungen << QStringLiteral("GERAETENAME = :KATEGORIE");
    QString sql = QStringLiteral("select * from LIEGEN");
    if (!bedingungen.isEmpty())
        sql += QStringLiteral(" where ") + bedingungen.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by ONR, ENR, BEZEICHNUNG, NR");
    // The dataset is reused between filters: it is closed before its SQL changes, and the old
    // parameters are cleared so that none stays behind for a condition that is gone.
    ds.close();
    ds.setSql(sql);
    ds.clearParams();
    if (!suche.isEmpty())
        ds.setParam(QStringLiteral("SUCHE"), db::DbValue(suche));
    if (f.onr >= 0) {
        ds.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(f.onr)));
        if (f.enr >= 0)
            ds.setParam(QStringLiteral("ENR"), db::DbValue(int64_t(f.enr)));
    }
    if (kategorie)
        ds.setParam(QStringLiteral("KATEGORIE"), db::DbValue(f.kategorie));
    ds.open();
}

// Creates the device and its technical data as one unit and returns the new NR. The record is
// already committed on return, so a caller that lets the user cancel has to delete it again.
int Neu(db::Connection& conn)
{
    const int nr = int(Main_DM->NextGeneratorId(QStringLiteral("LIEGEN_ID_GEN"), 1));
    const int id = int(Main_DM->NextGeneratorId(QStringLiteral("TECHDATA_ID_GEN"), 1));
    try {
        db::Query q(conn, QStringLiteral("insert into LIEGEN (NR, GERAETENAME, GERAETESTATUS, EIGENTUM) "
                                         "values (:NR, :NAME, :STATUS, :EIGENTUM)"));
        // The category starts as kGeraeteAlle, so until another one is saved the device shows up
        // only in lists without a category filter.
        q.bind("NR", nr).bind("NAME", kGeraeteAlle).bind("STATUS", QStringLiteral("Aktiv"))
            .bind("EIGENTUM", QStringLiteral("Eigentum")).exec();
        TechDaten t;
        t.id = id;
        t.nr = nr;
        t.freitext.fill(QStringLiteral("Frei"));
        db::Query ins(conn, QStringLiteral("insert into TECHDATA (ID, NR) values (:ID, :NR)"));
        ins.bind("ID", id).bind("NR", nr).exec();
        // This must stay last: it updates the row inserted just above and its commit makes both
        // inserts permanent. If it fails it has rolled back already, and the rollback below finds
        // nothing left to undo.
        TechDatenSpeichern(conn, t);
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
    return nr;
}

std::optional<GeraetSatz> Lesen(db::Connection& conn, int nr)
{
    db::Query q(conn, QStringLiteral("select %1 from LIEGEN where NR = :NR").arg(kLiegenSpalten));
    q.bind("NR", nr);
    if (!q.execFirst())
        return std::nullopt;
    GeraetSatz s;
    s.nr = nr;
    s.onr = leseOpt(q, QStringLiteral("ONR"));
    s.enr = leseOpt(q, QStringLiteral("ENR"));
    s.bezeichnung = q.asString(QStringLiteral("BEZEICHNUNG"));
    s.notiz = q.asString(QStringLiteral("NOTIZ"));
    s.modell = q.asString(QStringLiteral("MODELL"));
    s.snr = q.asString(QStringLiteral("SNR"));
    s.kaufdatum = q.asDate(QStringLiteral("KAUFDATUM"));
    s.baujahr = q.asDate(QStringLiteral("BAUJAHR"));
    s.geraetename = q.asString(QStringLiteral("GERAETENAME"));
    s.eigentum = q.asString(QStringLiteral("EIGENTUM"));
    s.geraetestatus = q.asString(QStringLiteral("GERAETESTATUS"));
    // A NULL contact column becomes 0, which KontaktName treats as "no contact".
    for (size_t i = 0; i < s.kontakte.size(); ++i)
        s.kontakte[i] = int(q.asInt(QString::fromLatin1(GeraeteRollen()[i].spalte), 0));
    return s;
}

// Overwrites every editable column, so the record should come from Lesen with all its fields, not
// just the changed ones. Texts are cut without notice to the lengths given here, except for the
// note, which goes out in full.
void Speichern(db::Connection& conn, const GeraetSatz& s)
{
    try {
        db::Query q(conn, QStringLiteral(
            "update LIEGEN set ONR = :ONR, ENR = :ENR, BEZEICHNUNG = :BEZEICHNUNG, NOTIZ = :NOTIZ, MODELL = :MODELL, "
            "SNR = :SNR, KAUFDATUM = :KAUFDATUM, BAUJAHR = :BAUJAHR, GERAETENAME = :GERAETENAME, "
            "EIGENTUM = :EIGENTUM, GERAETESTATUS = :GERAETESTATUS, HID = :HID, KID = :KID, LID = :LID, "
            "BID = :BID, VID = :VID where NR = :NR"));
        q.bind("ONR", optIntWert(s.onr)).bind("ENR", optIntWert(s.enr)).bind("BEZEICHNUNG", s.bezeichnung.left(80))
            .bind("NOTIZ", s.notiz).bind("MODELL", s.modell.left(120)).bind("SNR", s.snr.left(80))
            .bind("KAUFDATUM", optDate(s.kaufdatum)).bind("BAUJAHR", optDate(s.baujahr))
            .bind("GERAETENAME", s.geraetename.left(80)).bind("EIGENTUM", s.eigentum.left(42))
            .bind("GERAETESTATUS", s.geraetestatus.left(42)).bind("NR", s.nr);
        // The parameter names equal the column names, which lets the role table serve as the list
        // of bindings. A contact that is not set is written as 0, not NULL.
        for (size_t i = 0; i < s.kontakte.size(); ++i)
            q.bind(QString::fromLatin1(GeraeteRollen()[i].spalte), s.kontakte[i]);
        q.exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

// The deletion is committed at once and cannot be taken back by a later rollback.
void Loeschen(db::Connection& conn, int nr)
{
    try {
        db::Query q(conn, QStringLiteral("delete from LIEGEN where NR = :NR"));
        q.bind("NR", nr).exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

// Reading can also write: a device without technical data gets a row here, and that row is
// committed. If there are several rows, the one with the lowest ID is used.
TechDaten TechDatenLesen(db::Connection& conn, int nr)
{
    TechDaten t;
    t.nr = nr;
    {
        // The enclosing block ends this query before the insert and commit further down.
        db::Query q(conn, QStringLiteral("select * from TECHDATA where NR = :NR order by ID"));
        q.bind("NR", nr);
        if (q.execFirst()) {
            t.id = int(q.asInt(QStringLiteral("ID")));
            // Columns count from 1 and arrays from 0: FREITEXT1 goes to freitext[0] and FREITEXT12
            // to freitext[11].
            for (int n = 1; n <= 12; ++n) {
                t.freitext[size_t(n - 1)] = q.asString(QStringLiteral("FREITEXT%1").arg(n));
                t.freiwert[size_t(n - 1)] = q.asString(QStringLiteral("FREIWERT%1").arg(n));
            }
            return t;
        }
    }
    // A record made outside the register: it gets its own row, so no other record's is edited.
    t.id = int(Main_DM->NextGeneratorId(QStringLiteral("TECHDATA_ID_GEN"), 1));
    t.freitext.fill(QStringLiteral("Frei"));
    try {
        db::Query ins(conn, QStringLiteral("insert into TECHDATA (ID, NR) values (:ID, :NR)"));
        ins.bind("ID", t.id).bind("NR", nr).exec();
        // Writes the labels and commits the insert along with them, so nothing may be moved behind
        // it that belongs to the same step.
        TechDatenSpeichern(conn, t);
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
    return t;
}

// Saves by `id`, not by `nr`, so the row must exist already; with an unknown ID the update changes
// nothing.
void TechDatenSpeichern(db::Connection& conn, const TechDaten& t)
{
    QStringList sets;
    // One arg call replaces every %1 in the pattern: n = 3 gives "FREITEXT3 = :T3, FREIWERT3 =
    // :W3".
    for (int n = 1; n <= 12; ++n)
        sets << QStringLiteral("FREITEXT%1 = :T%1, FREIWERT%1 = :W%1").arg(n);
    try {
        db::Query q(conn, QStringLiteral("update TECHDATA set %1 where ID = :ID").arg(sets.join(QStringLiteral(", "))));
        for (int n = 1; n <= 12; ++n) {
            // Label 8 and value 5 may be 82 characters long, the others 80; longer text is cut.
            const int laenge = n == 8 ? 82 : 80;
            q.bind(QStringLiteral("T%1").arg(n), t.freitext[size_t(n - 1)].left(laenge));
            q.bind(QStringLiteral("W%1").arg(n), t.freiwert[size_t(n - 1)].left(n == 5 ? 82 : 80));
        }
        q.bind("ID", t.id).exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

std::vector<GeraetDatei> Dateien(db::Connection& conn, DateiArt art, int liegnr)
{
    std::vector<GeraetDatei> r;
    // The parameter is named ID but carries the device number, not the ID of a file entry.
    db::Query q(conn, QStringLiteral("select ID, BESCHR, PFAD from %1 where LIEGNR = :ID order by ID").arg(dateiTabelle(art).tabelle));
    q.bind("ID", liegnr);
    for (q.exec(); q.next();)
        r.push_back({int(q.asInt(QStringLiteral("ID"))), q.asString(QStringLiteral("BESCHR")), q.asString(QStringLiteral("PFAD"))});
    return r;
}

// Stores the path and not the file's contents. The ID is returned only after the commit, so it
// always belongs to a saved entry.
int DateiNeu(db::Connection& conn, DateiArt art, int liegnr, const QString& beschr, const QString& pfad)
{
    const DateiTabelle t = dateiTabelle(art);
    const int id = int(Main_DM->NextGeneratorId(t.generator, 1));
    try {
        db::Query q(conn, QStringLiteral("insert into %1 (ID, LIEGNR, BESCHR, PFAD) values (:ID, :LIEGNR, :BESCHR, :PFAD)")
                              .arg(t.tabelle));
        q.bind("ID", id).bind("LIEGNR", liegnr).bind("BESCHR", beschr.left(512)).bind("PFAD", pfad.left(512)).exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
    return id;
}

namespace {

// `spalte` becomes part of the SQL text and must be a fixed column name; the two callers pass
// literals. The user's text is bound and cut to 512 characters, as in DateiNeu.
void dateiUpdate(db::Connection& conn, DateiArt art, int id, const QString& spalte, const QString& text)
{
    try {
        db::Query q(conn, QStringLiteral("update %1 set %2 = :WERT where ID = :ID").arg(dateiTabelle(art).tabelle, spalte));
        q.bind("WERT", text.left(512)).bind("ID", id).exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

} // namespace

void DateiBeschreibung(db::Connection& conn, DateiArt art, int id, const QString& beschr)
{
    dateiUpdate(conn, art, id, QStringLiteral("BESCHR"), beschr);
}

void DateiPfad(db::Connection& conn, DateiArt art, int id, const QString& pfad)
{
    dateiUpdate(conn, art, id, QStringLiteral("PFAD"), pfad);
}

// Removes the entry only; the file at its path is not touched here.
void DateiLoeschen(db::Connection& conn, DateiArt art, int id)
{
    try {
        db::Query q(conn, QStringLiteral("delete from %1 where ID = :ID").arg(dateiTabelle(art).tabelle));
        q.bind("ID", id).exec();
        conn.commitRetaining();
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

// An unset contact and one that no longer exists both give an empty text, so the caller cannot
// tell them apart. 0 is answered without a query.
QString KontaktName(db::Connection& conn, int knr)
{
    if (knr == 0)
        return {};
    db::Query q(conn, QStringLiteral("select NAME, VORNAME from LIEFERAN where KNR = :KNR"));
    q.bind("KNR", knr);
    if (!q.execFirst())
        return {};
    return q.asString(QStringLiteral("NAME")) + u' ' + q.asString(QStringLiteral("VORNAME"));
}

// Unit 7 named "EG links" becomes "007 EG links"; numbers of four digits are not cut. The name is
// inserted last, so a "%1" inside it is not taken for a placeholder.
QString EinheitText(int enr, const QString& ebez)
{
    return QStringLiteral("%1 %2").arg(enr, 3, 10, QLatin1Char('0')).arg(ebez);
}

// The number travels beside the text, so a selection need not be parsed back out of the label.
std::vector<std::pair<int, QString>> Einheiten(db::Connection& conn, int onr)
{
    std::vector<std::pair<int, QString>> r;
    db::Query q(conn, QStringLiteral("select ENR, EBEZ from WOHNUNG where ONR = :ONR order by ENR"));
    q.bind("ONR", onr);
    for (q.exec(); q.next();) {
        const int enr = int(q.asInt(QStringLiteral("ENR")));
        r.emplace_back(enr, EinheitText(enr, q.asString(QStringLiteral("EBEZ"))));
    }
    return r;
}

// The year is stored as 1 January: "1998" gives 1998-01-01. No century is added, so "98" means the
// year 98. Empty text, more than four characters, anything that is not an integer, and 0 or less
// all give nullopt; a caller that accepts an empty field must test for it first.
std::optional<QDate> BaujahrLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    bool ok = false;
    const int jahr = t.toInt(&ok);
    if (!ok || jahr <= 0)
        return std::nullopt;
    const QDate d(jahr, 1, 1);
    return d.isValid() ? std::optional(d) : std::nullopt;
}

} // namespace Geraete

} // namespace kovaro
