/*
 * Reads, lists, stores, copies, deletes and exports the rows of LIEFERAN, which holds suppliers
 * and plain contacts in one table: a row with a LIEFKNR is a supplier, one without is a contact.
 * LiefFelder is the shared column table from which the visible columns, the merge file, the
 * export, LiefSatz and the copying statement are derived. LiefSatz carries one row between
 * database and dialog and leaves the commit to its caller, while adding or removing a single link,
 * deleting a row and copying commit themselves. A new creditor number starts as a proposal from
 * LiefKnrVorschlag, can be checked by CheckLiefKNR, and is settled when NeuSpeichern inserts the
 * row.
 */
#include "masterdata/lieferanten.h"

#include "foundation/csv_export.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/satz_sql.h"
#include "foundation/free_numbers.h"
#include "foundation/numbers.h"
#include "foundation/such_bedingung.h"
#include "foundation/text_files.h"

#include <algorithm>

namespace kovaro {

namespace {

// Turns a database value into display text. Byte arrays are read as UTF-8, and NULL or any type
// not handled here gives an empty text.
QString lieferantFeldText(const db::DbValue& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* n = std::get_if<int64_t>(&v))
        return QString::number(*n);
    if (const auto* b = std::get_if<QByteArray>(&v))
        return QString::fromUtf8(*b);
    return {};
}

} // namespace

// --- Creditor numbers -------------------------------------------------------------------------------

int LiefKnrNachfolger(int hoechste)
{
    if (hoechste <= 0)
        return kKreditorVon;
    // Integer division drops the last digit: 70003 gives 70010, and 70010 gives 70020. From 79990
    // on the result is 80000, outside the creditor range, so callers have to compare it with
    // kKreditorBis.
    return (hoechste / 10 + 1) * 10;
}

int LiefKnrVorschlag(db::Connection& conn)
{
    // An aggregate returns one row even for an empty table, so the result of execFirst needs no
    // check.
    db::Query q(conn, QStringLiteral("select max(LIEFKNR) as MAXKNR from lieferan"));
    q.execFirst();
    const int hoechste = int(q.asInt(QStringLiteral("MAXKNR")));
    q.close();
    return LiefKnrNachfolger(hoechste);
}

LiefKnrPruefung CheckLiefKNR(db::Connection& conn, int nummer, int& altLiefKnr)
{
    // The range is tested first, so even an unchanged number is refused when it lies outside 70000
    // to 79999.
    if (nummer < kKreditorVon || nummer > kKreditorBis)
        return LiefKnrPruefung::AusserhalbBereich;
    // The record's own number must pass before the query, because its account may already exist in
    // KONTEN and would be counted as taken.
    if (nummer == altLiefKnr)
        return LiefKnrPruefung::Ok;
    db::Query q(conn, QStringLiteral("select count(knr) as anz from konten where KNR=:IK1"));
    q.bind("IK1", nummer);
    q.execFirst();
    const int64_t anzahl = q.asInt(QStringLiteral("ANZ"));
    q.close();
    if (anzahl > 0)
        return LiefKnrPruefung::Vergeben;
    // Set only on acceptance: a refused number leaves the old one valid, and asking again for the
    // accepted one skips the query.
    altLiefKnr = nummer;
    return LiefKnrPruefung::Ok;
}

QString LiefKnrMeldung(LiefKnrPruefung pruefung, int nummer)
{
    switch (pruefung) {
    case LiefKnrPruefung::AusserhalbBereich:
        return QStringLiteral("Bitte geben Sie eine Konto-Nr. im Kreditoren-Kontenbereich 70000 bis 79999 ein.");
    case LiefKnrPruefung::Vergeben:
        return QStringLiteral("Die Konto-Nr. %1 ist bereits vergeben. Bitte geben Sie eine andere Konto-Nr. im "
                              "Kreditoren-Kontenbereich 70000 bis 79999 ein.")
            .arg(nummer);
    case LiefKnrPruefung::Ok:
        break;
    }
    return {};
}

QString LiefKnrAusgewichenMeldung(int vorschlag, int genommen)
{
    return QStringLiteral("Die Konto-Nr. %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben. Der Lieferant "
                          "wurde unter der nächsten freien Konto-Nr. %2 gespeichert.")
        .arg(vorschlag)
        .arg(genommen);
}

bool LiefKnrGebucht(db::Connection& conn, int liefKnr)
{
    // One posting is enough for the answer, so the statement stops at the first row and only its
    // existence counts.
    db::Query q(conn, QStringLiteral("select first 1 BNR from buchung where KSOLL=:K1 or KHABEN=:K2"));
    q.bind("K1", liefKnr).bind("K2", liefKnr);
    const bool gebucht = q.execFirst();
    q.close();
    return gebucht;
}

std::optional<int> LiefKnrZuKontakt(db::Connection& conn, int liefKnr)
{
    db::Query q(conn, QStringLiteral("select KNR from LIEFERAN where LIEFKNR=:LIEFKNR"));
    q.bind("LIEFKNR", liefKnr);
    if (!q.execFirst())
        return std::nullopt;
    const int knr = int(q.asInt(QStringLiteral("KNR")));
    q.close();
    return knr;
}

// --- Columns ------------------------------------------------------------------------------------------

const QList<LiefFeld>& LiefFelder()
{
    // The order here is the column order of the merge file and the export. BRANCHE is the column
    // shown as "Kategorie"; the column KATEGORIE has the same title but is hidden. 23 of the 29
    // are visible, and each mode drops one number, which leaves 22.
    static const QList<LiefFeld> felder = {
        {"KNR", "K.-Nr.", true},           {"LIEFKNR", "Konto-Nr.", true},     {"ONR", "Haus", false},
        {"NAME", "Name", true},            {"VORNAME", "Vorname", true},       {"ZUSATZ", "Zusatz", true},
        {"ANSPRECH", "Ansprechpartner", true}, {"BRANCHE", "Kategorie", true}, {"TEL1", "Tel. (p)", true},
        {"TEL2", "Tel. (d)", true},        {"FAX", "Fax", true},               {"STRASSE", "Strasse", true},
        {"PLZ", "PLZ", true},              {"ORT", "Ort", true},               {"BANK", "Bank", true},
        {"KONTO", "Konto", true},          {"KONTOINH", "Kontoinhaber", false}, {"BLZ", "BLZ", true},
        {"ANREDE", "Anrede", true},        {"EMAIL", "EMail", true},           {"MOBIL", "Handy", true},
        {"INTERNET", "Internet", true},    {"KATEGORIE", "Kategorie", false},  {"BRIEFAN", "Briefanrede", true},
        {"TITEL", "Titel", true},          {"NOTIZ", "Notiz", true},           {"VZWECK1", "VZWECK1", false},
        {"VZWECK2", "VZWECK2", false},     {"LAND", "LAND", false},
    };
    return felder;
}

QList<LiefFeld> LiefSichtbareFelder(bool lieferanten)
{
    QList<LiefFeld> r;
    for (const LiefFeld& f : LiefFelder()) {
        if (!f.sichtbar)
            continue;
        if (f.feld == QLatin1String(lieferanten ? "KNR" : "LIEFKNR"))
            continue;
        r << f;
    }
    return r;
}

// --- The list -----------------------------------------------------------------------------------------

QString LiefListeSql(const LiefListeAbfrage& a)
{
    // The list window's grid and cards, its contact menu and what its choice hands back.
    const QString spalten = a.mitNotiz ? QStringLiteral("*")
                                       : QStringLiteral("KNR, LIEFKNR, NAME, VORNAME, ZUSATZ, ANSPRECH, BRANCHE, TEL1, TEL2, FAX, STRASSE, "
                                                        "PLZ, ORT, MOBIL, EMAIL, INTERNET, BANK, BLZ, KONTO");
    // The test on LIEFKNR splits the table into suppliers and contacts. Every fragment ends in a
    // space so that the next condition or the order clause can follow directly.
    QString sql = QStringLiteral("select ") + spalten +
                  (a.lieferanten ? QStringLiteral(" from lieferan where LIEFKNR IS NOT NULL ") : QStringLiteral(" from lieferan where LIEFKNR IS NULL "));
    // The cast is kMaxSuchText characters wide, and LiefListeOeffnen cuts the value to the same
    // length; a longer one would not fit the cast. Upper case on both sides makes the comparison
    // ignore case.
    if (!a.kategorie.isEmpty())
        sql += QStringLiteral("and UPPER(BRANCHE) = UPPER(CAST(:KAT AS VARCHAR(%1) CHARACTER SET UTF8)) ").arg(kMaxSuchText);
    // A contact belongs to a house through its own ONR, whereas a supplier can serve several
    // houses and is found through its links. House 0 is a filter as well, since only a missing
    // value means all houses.
    if (a.haus) {
        sql += a.lieferanten ? QStringLiteral("and knr in (select lnr from liefonrknr where ONR = :HAUS) ")
                             : QStringLiteral("and ONR = :HAUS ");
    }
    if (!a.suchText.isEmpty()) {
        // All four columns compare with the same parameter SUCH, so it is set once. The brackets
        // around the "or" chain keep a hit from bypassing the category and house conditions.
        QStringList teile;
        for (const char* spalte : {"NAME", "ANSPRECH", "ZUSATZ", "ORT"})
            teile << TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(%1)").arg(QLatin1String(spalte)));
        sql += QStringLiteral("and (") + teile.join(QStringLiteral(" or ")) + QStringLiteral(") ");
    }
    // The number orders a name's rows alike in every reading (the notes are read in a second one).
    return sql + QStringLiteral("order by Name, KNR");
}

// The conditions for setting parameters must match those in LiefListeSql one by one, or the
// statement and its parameters no longer fit together. Old parameters are cleared first because a
// previous query may have used others.
void LiefListeOeffnen(QueryDataset& dataset, const LiefListeAbfrage& a)
{
    dataset.close();
    dataset.clearParams();
    dataset.setSql(LiefListeSql(a));
    if (!a.kategorie.isEmpty())
        dataset.setParam(QStringLiteral("KAT"), db::DbValue(a.kategorie.left(kMaxSuchText)));
    if (a.haus)
        dataset.setParam(QStringLiteral("HAUS"), db::DbValue(int64_t(*a.haus)));
    if (!a.suchText.isEmpty())
        dataset.setParam(QStringLiteral("SUCH"), db::DbValue(a.suchText.left(kMaxSuchText)));
    dataset.open();
}

// --- Merge data and export --------------------------------------------------------------------------

QString SerienbriefText(ReportDataset& dataset, const QList<int>& rows, bool lieferanten)
{
    // The last column is LAND, which is hidden. No shown column therefore matches it, and every
    // line, the header included, ends with a comma before CR LF. Making LAND visible would change
    // that line ending.
    const QString letztes = LiefFelder().last().feld;
    const QList<LiefFeld> felder = LiefSichtbareFelder(lieferanten);
    // Expects one value for each entry of felder, in the same order.
    const auto zeile = [&](const QStringList& werte) {
        QString z;
        for (int i = 0; i < felder.size(); ++i) {
            z += u'"';
            z += werte.at(i);
            z += u'"';
            // Only after the table's last column, when it is shown, the comma is left out.
            if (felder.at(i).feld != letztes)
                z += u',';
        }
        z += QStringLiteral("\r\n");
        return z;
    };
    QStringList kopf;
    for (const LiefFeld& f : felder)
        kopf << QStringLiteral("Kontakt_") + f.titel;
    QString text = zeile(kopf);
    // Reading moves the dataset's current row, so the old position is remembered and restored
    // below if it is still a valid index.
    const int alteZeile = dataset.currentRow();
    // The lines follow the order of `rows`. The dataset must contain every visible column: a list
    // opened with mitNotiz = false lacks ANREDE, BRIEFAN, TITEL and NOTIZ.
    for (int row : rows) {
        dataset.setCurrentRow(row);
        QStringList werte;
        for (const LiefFeld& f : felder)
            werte << CsvCleanText(lieferantFeldText(dataset.value(dataset.fieldIndex(f.feld))));
        text += zeile(werte);
    }
    if (alteZeile >= 0 && alteZeile < dataset.rowCount())
        dataset.setCurrentRow(alteZeile);
    return text;
}

void SerienbriefSchreiben(const QString& pfad, ReportDataset& dataset, const QList<int>& rows, bool lieferanten)
{
    writeFileReplacing(pfad, encodeWindows1252(SerienbriefText(dataset, rows, lieferanten)));
}

void LiefExportieren(ReportDataset& dataset, const QString& ordner, bool lieferanten)
{
    // Column choice and captions come from the same list as the merge file, so both outputs show
    // the same fields. Here, too, the dataset has to be opened with all columns.
    DatasetTableModel model;
    QStringList felder;
    for (const LiefFeld& f : LiefSichtbareFelder(lieferanten)) {
        felder << f.feld;
        model.setCaption(f.feld, f.titel);
    }
    model.setFields(felder);
    model.load(dataset);
    ExportCsv(model, ordner, QStringLiteral("KONTAKTE.CSV"));
}

// --- LiefSatz -----------------------------------------------------------------------------------------

const QStringList& LiefSatz::Felder()
{
    // Built once, on first use. KNR is left out because it is the key: LiefSatz keeps it in m_knr,
    // and a copy gets a new one.
    static const QStringList felder = [] {
        QStringList r;
        for (const LiefFeld& f : LiefFelder())
            if (f.feld != QLatin1String("KNR"))
                r << f.feld;
        return r;
    }();
    return felder;
}

LiefSatz LiefSatz::Neu(int knr)
{
    // No values are entered; columns that are never set are later stored as NULL.
    LiefSatz s;
    s.m_knr = knr;
    return s;
}

std::optional<LiefSatz> LiefSatz::Lesen(db::Connection& conn, int knr)
{
    db::Query q(conn, QStringLiteral("select * from LIEFERAN where KNR = :KNR"));
    q.bind("KNR", knr);
    if (!q.execFirst())
        return std::nullopt;
    LiefSatz s;
    s.m_knr = knr;
    for (const QString& f : Felder()) {
        // Byte arrays such as the notes are turned into text on reading, so a loaded value has the
        // same form as one entered through setText and is bound as text when saved.
        db::DbValue v = q.value(f);
        if (const auto* b = std::get_if<QByteArray>(&v))
            v = QString::fromUtf8(*b);
        s.m_werte.insert(f, v);
    }
    q.close();
    return s;
}

QString LiefSatz::text(const QString& feld) const
{
    // The keys are upper case, hence the conversion. An unknown column reads as empty text here,
    // while setText throws.
    return lieferantFeldText(m_werte.value(feld.toUpper()));
}

void LiefSatz::setText(const QString& feld, const QString& wert)
{
    const QString f = feld.toUpper();
    // Without this check a misspelt column would sit in the map and never be stored, as Speichern
    // only walks Felder(). KNR is refused too, being no part of that list.
    if (!Felder().contains(f))
        throw std::invalid_argument("LiefSatz: unknown column " + f.toStdString());
    m_werte.insert(f, wert.isEmpty() ? db::DbValue() : db::DbValue(wert));
}

std::optional<int> LiefSatz::zahl(const QString& feld) const
{
    const db::DbValue v = m_werte.value(feld.toUpper());
    // Only a value held as an integer counts; digits stored as text give nothing.
    if (const auto* n = std::get_if<int64_t>(&v))
        return int(*n);
    return std::nullopt;
}

void LiefSatz::setZahl(const QString& feld, std::optional<int> wert)
{
    const QString f = feld.toUpper();
    if (!Felder().contains(f))
        throw std::invalid_argument("LiefSatz: unknown column " + f.toStdString());
    m_werte.insert(f, wert ? db::DbValue(int64_t(*wert)) : db::DbValue());
}

void LiefSatz::Speichern(db::Connection& conn, bool neu) const
{
    const QString sql = db::SatzSpeichernSql(QStringLiteral("LIEFERAN"), {QStringLiteral("KNR")}, Felder(), neu);
    db::Query q(conn, sql);
    q.bind("KNR", m_knr);
    // Every column is bound, changed or not, and a missing one goes in as NULL. An update should
    // therefore start from a row obtained through Lesen, or it empties the columns that were not
    // set.
    for (const QString& f : Felder())
        q.bind(f, m_werte.value(f));
    q.exec();
}

void LiefSatz::NeuSpeichern(db::Connection& conn)
{
    const std::optional<int> vorschlag = zahl(QStringLiteral("LIEFKNR"));
    // A contact has no creditor number, so there is nothing to compete for and a plain insert is
    // enough.
    if (!vorschlag) {
        Speichern(conn, true);
        return;
    }
    // The upper limit is never below the starting number: 70010 may move up to 79999, while a
    // start of 80000 has 80000 as its limit. Each attempt first sets its number in this record, so
    // after success the record holds the number that was stored.
    NummerNehmen(conn, *vorschlag, std::max(*vorschlag, kKreditorBis), [&](int nr) {
        setZahl(QStringLiteral("LIEFKNR"), nr);
        Speichern(conn, true);
    });
}

QString LiefUeberschrift(const QString& name, const QString& vorname)
{
    return name + u' ' + vorname;
}

QString LiefZwischenablageText(const LiefSatz& s)
{
    // Gives six lines: salutation and title, first name and name, addition, street, a line with a
    // single space, postcode and town. Empty fields keep their line and their space, so the layout
    // is the same for every address.
    const QChar cr(13);
    return s.text(QStringLiteral("ANREDE")) + u' ' + s.text(QStringLiteral("TITEL")) + cr + s.text(QStringLiteral("VORNAME")) +
           u' ' + s.text(QStringLiteral("NAME")) + cr + s.text(QStringLiteral("ZUSATZ")) + cr +
           s.text(QStringLiteral("STRASSE")) + cr + u' ' + cr + s.text(QStringLiteral("PLZ")) + u' ' +
           s.text(QStringLiteral("ORT"));
}

// --- Links --------------------------------------------------------------------------------------------

QList<LiefZuordnung> LiefZuordnungen(db::Connection& conn, int lnr)
{
    // The inner join needs an account with the same house and number; a link whose account no
    // longer exists is not listed.
    db::Query q(conn, QStringLiteral("select liefonrknr.LNR, liefonrknr.ONR, liefonrknr.KNR, liefonrknr.LIEFKNR, "
                                     "konten.KBEZ from liefonrknr, konten where (liefonrknr.onr=konten.onr) and "
                                     "(liefonrknr.knr=konten.knr) and LNR=:INR order by liefonrknr.ONR, liefonrknr.KNR"));
    q.bind("INR", lnr);
    QList<LiefZuordnung> r;
    for (q.exec(); q.next();)
        r << LiefZuordnung{int(q.asInt(QStringLiteral("LNR"))), int(q.asInt(QStringLiteral("ONR"))),
                           int(q.asInt(QStringLiteral("KNR"))), int(q.asInt(QStringLiteral("LIEFKNR"))),
                           q.asString(QStringLiteral("KBEZ"))};
    return r;
}

bool LiefZuordnungHinzufuegen(db::Connection& conn, const LiefZuordnung& z)
{
    {
        // The block ends this query before the insert starts. An existing link is left as it is,
        // even if its LIEFKNR differs from the one passed in.
        db::Query q(conn, QStringLiteral("select LNR from liefonrknr where LNR=:ILNR and ONR=:IONR and KNR=:IKNR"));
        q.bind("ILNR", z.lnr).bind("IONR", z.onr).bind("IKNR", z.knr);
        // The key is LNR, ONR and KNR: a link made under an earlier creditor number is the same link.
        if (q.execFirst())
            return false;
    }
    db::Query ins(conn, QStringLiteral("insert into liefonrknr (LNR,ONR,KNR,LIEFKNR) values (:LNR, :ONR, :KNR, :LIEFKNR)"));
    ins.bind("LNR", z.lnr).bind("ONR", z.onr).bind("KNR", z.knr);
    // A creditor number of 0 or less means none and is stored as NULL.
    ins.bind("LIEFKNR", z.liefKnr > 0 ? db::DbValue(int64_t(z.liefKnr)) : db::DbValue());
    ins.exec();
    // The commit covers everything pending on this connection, not just the link, so callers
    // should not have half-finished changes open.
    conn.commitRetaining();
    return true;
}

void LiefZuordnungLoeschen(db::Connection& conn, int lnr, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("delete from liefonrknr where LNR=:ILNR and ONR=:IONR and KNR=:IKNR"));
    q.bind("ILNR", lnr).bind("IONR", onr).bind("IKNR", knr).exec();
    conn.commitRetaining();
}

void LiefZuordnungenLoeschen(db::Connection& conn, int lnr)
{
    // There is no commit here, so that LiefLoeschen can remove links and row in one transaction;
    // any other caller has to commit itself.
    db::Query q(conn, QStringLiteral("delete from liefonrknr where LNR=:ILNR"));
    q.bind("ILNR", lnr).exec();
}

// --- Deleting and copying -----------------------------------------------------------------------------

LiefLoeschErgebnis LiefLoeschen(db::Connection& conn, int knr)
{
    try {
        // The links go first, then the row, with a single commit for both. If the database refuses
        // the row, the rollback brings the links back, together with undoing any other uncommitted
        // change on the connection.
        LiefZuordnungenLoeschen(conn, knr);
        db::Query q(conn, QStringLiteral("delete from LIEFERAN where KNR=:KNR"));
        q.bind("KNR", knr).exec();
        conn.commitRetaining();
        return {true, {}};
    } catch (const db::DbError& e) {
        conn.rollbackRetaining();
        return {false, QString::fromUtf8(e.what())};
    }
}

QString LiefNichtLoeschbarMeldung()
{
    return QStringLiteral("Dieser Lieferant kann nicht gelöscht werden, da noch Buchungen oder OP für diesen Lieferant "
                          "vorhanden sind. Siehe Register Listen -> Bereich Buchhaltung -> Kontoauszug -> Auswahl "
                          "Lieferanten -> Option Sollstellungen (OP) anzeigen.");
}

namespace {

// `onr` nothing: the copy keeps the row's house.
void kopieren(db::Connection& conn, int knr, int neueKnr, const db::DbValue& liefKnr, const std::optional<db::DbValue>& onr)
{
    // The two lists run in parallel: the column at one position receives the expression at the
    // same position. LIEFKNR always comes from the parameter, because the copy must not take over
    // the original's creditor number.
    QStringList spalten, quelle;
    for (const QString& f : LiefSatz::Felder()) {
        spalten << f;
        if (f == QLatin1String("LIEFKNR"))
            quelle << QStringLiteral("CAST(:LIEFKNR AS INTEGER)");
        else if (f == QLatin1String("ONR") && onr)
            quelle << QStringLiteral("CAST(:ONR AS INTEGER)");
        else
            quelle << f;
    }
    // The database copies the row itself, so all other columns pass over unread. `knr` has to
    // exist: without a matching row the select is empty and nothing is inserted. The links in
    // LIEFONRKNR are not copied.
    db::Query q(conn, QStringLiteral("insert into LIEFERAN (KNR, %1) select :NEU, %2 from LIEFERAN where KNR = :ALT")
                          .arg(spalten.join(QStringLiteral(", ")), quelle.join(QStringLiteral(", "))));
    q.bind("NEU", neueKnr).bind("ALT", knr).bind("LIEFKNR", liefKnr);
    if (onr)
        q.bind("ONR", *onr);
    q.exec();
    conn.commitRetaining();
}

} // namespace

LiefKopie LiefAlsKontaktKopieren(db::Connection& conn, int knr, int neueKnr, std::optional<int> onr)
{
    // The last argument is always present, even when it holds NULL. A contact for all houses thus
    // gets an empty ONR instead of inheriting the house of the original.
    kopieren(conn, knr, neueKnr, db::DbValue(), onr ? db::DbValue(int64_t(*onr)) : db::DbValue());
    return {neueKnr, std::nullopt};
}

std::optional<LiefKopie> LiefAlsLieferantKopieren(db::Connection& conn, int knr, int neueKnr)
{
    // The proposal follows the highest number in use, and free numbers further down are not
    // searched. With 79990 taken it is 80000, and the function returns before anything is written.
    const int vorschlag = LiefKnrVorschlag(conn);
    if (vorschlag > kKreditorBis)
        return std::nullopt;
    // Passing nothing for the house keeps the ONR of the copied row.
    kopieren(conn, knr, neueKnr, db::DbValue(int64_t(vorschlag)), std::nullopt);
    return LiefKopie{neueKnr, vorschlag};
}

} // namespace kovaro
