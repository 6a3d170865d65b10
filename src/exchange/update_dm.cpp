/*
 * Brings the database of an earlier program version to the present structure and converts its
 * data. UpdateStructure drives the run: UpdateStructureA, then UpdateStructureB, then
 * DatenbankAngleichen, the choice of the current manager and the listed SQL scripts. The structure
 * steps ask the Firebird system tables what is there and take their definitions from the database
 * script through ddl(), often with a fallback type given in the call. Work is committed as it
 * goes, so a failure leaves the finished steps in place and the same checks pass over them in
 * another run. Errors travel as exceptions up to UpdateStructure, except where a step catches them
 * itself.
 */
#include "exchange/update_dm.h"

#include "exchange/ddl_auszug.h"
#include "foundation/datenbank_angleichen.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/password_hash.h"
#include "foundation/progress.h"
#include "foundation/schema_migrations.h"
#include "foundation/text_files.h"
#include "foundation/wait_cursor.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QVariant>

#include <cstdlib>
#include <exception>
#include <vector>
#include <utility>

namespace kovaro {

// A path that begins with ":/" lies in the Qt resources built into the program. UpdateScriptNames
// and RunUpdateScripts accept another folder instead.
const QString TUpdate_DM::UpdateScriptFolder = QStringLiteral(":/data/exchange/updateskripte/");
const QString TUpdate_DM::UpdateScriptList = QStringLiteral("updateskripte.lst");

namespace {

// Both numbers equal the StepProgress calls made in UpdateStructureA and UpdateStructureB, with
// loops counted once per pass. A step added there without a change here makes the bar reach its
// end too early.
constexpr int kSchritteA = 25;
constexpr int kSchritteB = 38;

/// The server routines the update installs, in the order they are installed.
const QStringList& serverRoutinenFolge()
{
    static const QStringList namen{
        QStringLiteral("GET_HAUSLIST"),         QStringLiteral("GET_HAUSLIST_TYP"),
        QStringLiteral("LIEFERAN_AI"),          QStringLiteral("LIEFERAN_AU"),
        QStringLiteral("GET_LASTSCHRIFTEN"),    QStringLiteral("OFFENE_SOLLSTELLUNGEN_KONTO"),
        QStringLiteral("ONL_OFFENE_SOLLSTELLUNGEN"), QStringLiteral("ZAHLUNGSUEBERSICHT"),
        QStringLiteral("STAFFMIETERH"),         QStringLiteral("OFFENE_POSTEN_LISTE"),
        QStringLiteral("GET_LAST_BUCHUNG_BNR"), QStringLiteral("JOURNAL_EINAUS_K"),
        QStringLiteral("KONTOSALDO_UST"),       QStringLiteral("GET_LAST_BUCHUNG")};
    return namen;
}

/// The notes a resolution's former status becomes (index = status).
const QStringList& beschlussStatusTexte()
{
    // The stored status number is the position in this list, so 2 reads "Angefochten" and the 14
    // texts cover 0 to 13. A text put in between would shift the meaning of all later numbers.
    static const QStringList texte{
        QStringLiteral("Bestandskräftig"), QStringLiteral("Änderung"), QStringLiteral("Angefochten"),
        QStringLiteral("Aufgehoben"), QStringLiteral("Gelöscht"), QStringLiteral("Keine Bedeutung"),
        QStringLiteral("Ungültig"), QStringLiteral("Zurückgestellt"), QStringLiteral("Mehrheitlich angenommen"),
        QStringLiteral("Allstimmig angenommen"), QStringLiteral("Mit qualifizierter Mehrheit angenommen"),
        QStringLiteral("Rechtskräftig"), QStringLiteral("Abgelehnt"), QStringLiteral("Ausgeführt")};
    return texte;
}

// Both ends are included: "ZAEHLNR%1" from 13 to 16 gives ZAEHLNR13, ZAEHLNR14, ZAEHLNR15 and
// ZAEHLNR16. If von is greater than bis, the list is empty.
QStringList nummeriert(const QString& muster, int von, int bis)
{
    QStringList out;
    for (int n = von; n <= bis; ++n)
        out << muster.arg(n);
    return out;
}

// A file that cannot be opened gives an empty string, not an error. UpdateScriptNames then finds
// no names, and RunUpdateScripts skips the script.
QString lesen(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return decodeUtf8OrWindows1252(f.readAll());
}

} // namespace

// main is held by reference and must outlive this object, since every database access goes through
// its connection. progress may be null; the places that use it check for that.
TUpdate_DM::TUpdate_DM(TMain_DM& main, QString databaseName, ProgressReporter* progress)
    : m_main(main), m_databaseName(std::move(databaseName)), m_progress(progress)
{
}

TUpdate_DM::~TUpdate_DM() = default;

int TUpdate_DM::Schrittzahl()
{
    // 25 + 38 + 2 = 65. The extra two are the steps UpdateStructure makes after
    // DatenbankAngleichen and after the scripts; the number of scripts is added there.
    return kSchritteA + kSchritteB + 2;
}

db::Connection& TUpdate_DM::c()
{
    return m_main.IBDatabase1;
}

const DdlAuszug& TUpdate_DM::ddl()
{
    // The extract of the database script is built at the first use and kept for the life of this
    // object, so the many column lookups share one instance.
    if (!m_ddl)
        m_ddl = std::make_unique<DdlAuszug>(Schema::Database::Main);
    return *m_ddl;
}

void TUpdate_DM::StepProgress()
{
    if (m_progress)
        m_progress->StepIt();
    // The update runs in the calling thread, so the window is repainted only when events are
    // handled here. This happens without a progress reporter too.
    QCoreApplication::processEvents();
}

// --- Helpers -----------------------------------------------------------------------------------------

void TUpdate_DM::ddlAusfuehren(const QString& sql)
{
    c().clearStatementCache(); // a prepared statement on a table keeps the server from changing it
    c().executeImmediate(sql);
    // Firebird puts a structure change into effect at commit. An update on a column that was just
    // added, as when alleSetzen follows spaltenHinzu, depends on this commit. It also means that a
    // later failure cannot take this statement back.
    c().commitRetaining();
}

void TUpdate_DM::dmlAusfuehren(const QString& sql)
{
    c().executeImmediate(sql);
    c().commitRetaining();
}

bool TUpdate_DM::tabelleFehlt(const QString& table)
{
    return !m_main.TableExists(table);
}

bool TUpdate_DM::tabelleLeer(const QString& table)
{
    // Asking for the first row is enough to tell empty from filled and spares counting a large
    // table.
    db::Query q(c(), QStringLiteral("select first 1 1 from %1").arg(db::quoteIdentifier(table)));
    const bool leer = !q.execFirst();
    q.close();
    return leer;
}

bool TUpdate_DM::spalteFehlt(const QString& table, const QString& column)
{
    return !m_main.FieldExists(table, column);
}

TUpdate_DM::SpaltenArt TUpdate_DM::spaltenArt(const QString& table, const QString& column)
{
    // Firebird describes a column's type in the domain named by its field source, hence the join
    // to rdb$fields. The length is in characters where the server records one and in bytes
    // otherwise, so comparisons such as "less than 200" hold for multi-byte character sets as
    // well.
    db::Query q(c(), QStringLiteral("select fs.rdb$field_type as typ, coalesce(fs.rdb$character_length, "
                                    "fs.rdb$field_length) as laenge, fs.rdb$field_scale as skala from "
                                    "rdb$relation_fields f left join rdb$fields fs on fs.rdb$field_name = "
                                    "f.rdb$field_source where f.rdb$relation_name = :T and f.rdb$field_name = :F"));
    // The names are compared exactly as given, and Firebird stores unquoted names in capitals, so
    // pass both in capitals.
    q.bind("T", table).bind("F", column);
    SpaltenArt art;
    if (q.execFirst()) {
        art.typ = std::abs(q.asInt("TYP"));
        art.laenge = std::abs(q.asInt("LAENGE"));
        // Firebird stores the scale as a negative power of ten: NUMERIC(15,4) has -4, which
        // becomes 4 here. Callers compare with the positive number.
        art.skala = std::abs(q.asInt("SKALA"));
    }
    q.close();
    return art;
}

void TUpdate_DM::spaltenHinzu(const QString& table, const QStringList& columns, const QString& ersatz)
{
    for (const QString& col : columns) {
        // Each column is checked on its own, so a list may hold columns that exist already, and a
        // repeated call changes nothing.
        if (!spalteFehlt(table, col))
            continue;
        // The definition in the database script wins, so an updated table matches that of a new
        // database. ersatz is a bare type that serves only when the script does not know the
        // column: SEVKNR with INTEGER gives "ALTER TABLE KONTEN ADD SEVKNR INTEGER".
        QString def = ddl().spalte(table, col);
        if (def.isEmpty())
            def = col + u' ' + ersatz;
        ddlAusfuehren(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, def));
    }
}

void TUpdate_DM::alleSetzen(const QString& table, const QString& column, const db::DbValue& wert)
{
    // Table and column names cannot be bound as parameters and are put into the text, so they must
    // come from the code; only the value is bound. There is no condition: every row is
    // overwritten, which is why callers run this only along with adding the column.
    db::Query q(c(), QStringLiteral("update %1 set %2 = :W").arg(table, column));
    q.bind("W", wert).exec();
    q.close();
    c().commitRetaining();
}

void TUpdate_DM::umtypen(const QString& table, const QString& column, const QString& ersatz)
{
    // As in spaltenHinzu, the type in the database script goes before ersatz. The values stay in
    // the column, so the server must be able to convert them; gleitkommaNachNumeric takes another
    // way where it cannot.
    QString typ = ddl().spaltenTyp(table, column);
    if (typ.isEmpty())
        typ = ersatz;
    ddlAusfuehren(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, typ));
}

bool TUpdate_DM::verbindungsSchritt(const QString& name)
{
    // Looks up a migration by its exact name and runs it only if it reports a need. True means
    // that the name is known, even when there was nothing to do; on false the caller has to change
    // the column itself.
    for (const SchemaMigration& m : schemaMigrations(Schema::Database::Main)) {
        if (m.name != name)
            continue;
        if (m.needed(c()))
            m.run(c());
        return true;
    }
    return false;
}

void TUpdate_DM::tabelleAnlegen(const QString& table, const QStringList& generators, bool rows)
{
    const QStringList statements = ddl().tabelle(table, generators, rows);
    // A table without any statement in the script would otherwise pass as created, and the
    // following steps would fail on it with a less clear error.
    if (statements.isEmpty())
        throw db::DbError(QStringLiteral("Die Tabelle %1 fehlt im Datenbankskript.").arg(table));
    // The statements run in the order the extract gives them, each with its own commit.
    for (const QString& sql : statements)
        ddlAusfuehren(sql);
}

// --- UpdateStructureA ------------------------------------------------------------------------------

bool TUpdate_DM::UpdateStructureA()
{
    const auto S = [](const char* s) { return QString::fromLatin1(s); };
    // A1: the VAT rates of the settings with four places.
    if (spaltenArt(S("STATUS"), S("MWSTSATZ1")).skala != 4)
        for (const QString& col : nummeriert(S("MWSTSATZ%1"), 1, 10))
            if (!spalteFehlt(S("STATUS"), col))
                umtypen(S("STATUS"), col, S("NUMERIC(15,4)"));
    StepProgress();
    // A2, A3: the document paths of the archive and the appointments.
    for (const QString& table : {S("NACHWEIS"), S("TERMINE")}) {
        const SpaltenArt art = spaltenArt(table, S("DOKUMENT"));
        // Type 0 means that no type was found, and such a column is left alone. The shared
        // migration, named for example "NACHWEIS.DOKUMENT 255", goes first; the direct change is
        // for a name it does not know.
        if (art.typ != 0 && art.laenge < 200 && !verbindungsSchritt(table + S(".DOKUMENT 255")))
            umtypen(table, S("DOKUMENT"), S("VARCHAR(255)"));
        StepProgress();
    }
    // A4..A6: the letting accounts.
    if (spalteFehlt(S("KONTEN"), S("SEVKNR")))
        spaltenHinzu(S("KONTEN"), {S("SEVKNR")}, S("INTEGER"));
    StepProgress();
    if (spalteFehlt(S("STAMMKTO"), S("SEVKNR")))
        spaltenHinzu(S("STAMMKTO"), {S("SEVKNR")}, S("INTEGER"));
    StepProgress();
    if (spalteFehlt(S("BUCHUNG"), S("SEVKNR")))
        spaltenHinzu(S("BUCHUNG"), {S("SEVKNR"), S("SEVJAHRMONAT")}, S("INTEGER"));
    StepProgress();
    // A7: settings columns, each on its own.
    spaltenHinzu(S("STATUS"), {S("SERVICENEU")}, S("BLOB SUB_TYPE 1 SEGMENT SIZE 1"));
    spaltenHinzu(S("STATUS"), {S("ALLEOBJEKTEZEIGEN"), S("ISTBUCHHALTUNG"), S("ABRNACHKOMMASTELLEN")}, S("SMALLINT"));
    spaltenHinzu(S("STATUS"), {S("HD_TAETIGKEIT"), S("HD_DIENSTLEISTUNG"), S("HD_EINLTEXT"), S("HD_ABSCHLTEXT")},
                 S("BLOB SUB_TYPE 1 SEGMENT SIZE 1"));
    StepProgress();
    // A8: the VAT rates of the prepayments.
    if (spalteFehlt(S("VORAUSZ"), S("MWSTSATZ_G"))) {
        spaltenHinzu(S("VORAUSZ"), {S("MWSTSATZ_G"), S("MWSTSATZ_P")}, S("NUMERIC(15,4)"));
        alleSetzen(S("VORAUSZ"), S("MWSTSATZ_G"), db::Decimal{2, 1});
        // Class 12 gets the same rate as MWSTSATZ_G, all other classes get the second value. A row
        // whose KKLASSE is null matches neither this condition nor the one below.
        db::Query q(c(), S("update VORAUSZ set MWSTSATZ_P = :P where KKLASSE <> :K"));
        q.bind("P", db::Decimal{1, 1}).bind("K", 12).exec();
        db::Query r(c(), S("update VORAUSZ set MWSTSATZ_P = :P where KKLASSE = :K"));
        r.bind("P", db::Decimal{2, 1}).bind("K", 12).exec();
        c().commitRetaining();
    }
    StepProgress();
    // A9..A11: household services.
    if (tabelleFehlt(S("HDBUCHUNG")))
        tabelleAnlegen(S("HDBUCHUNG"));
    StepProgress();
    // The rows of HDBUCH come from HDBUCHUNG in one transaction after the table was created. A run
    // that ended in between left the table empty beside the old rows; this run fills it.
    const bool hdBuchNeu = tabelleFehlt(S("HDBUCH"));
    if (hdBuchNeu)
        tabelleAnlegen(S("HDBUCH"), {S("HDBUCH_NR_GEN")});
    // The check for BETRAG_GES belongs to the refill of an existing table: AddHdBuch names that
    // column in its insert, and a table without it first has to go through betragsAufteilung.
    if (!tabelleFehlt(S("HDBUCHUNG")) && (hdBuchNeu || (tabelleLeer(S("HDBUCH")) && !spalteFehlt(S("HDBUCH"), S("BETRAG_GES")))))
        haushaltsnaheDienste();
    StepProgress();
    if (spalteFehlt(S("HDBUCH"), S("BETRAG_GES")) || spalteFehlt(S("HDBUCH"), S("BETRAG_MATERIAL")))
        betragsAufteilung();
    StepProgress();
    // A12..A15: statement tables of household services and the last posting per house.
    if (tabelleFehlt(S("HDBESCH")))
        tabelleAnlegen(S("HDBESCH"));
    StepProgress();
    if (tabelleFehlt(S("HDDETAIL")))
        tabelleAnlegen(S("HDDETAIL"), {S("HDDETAIL_NR_GEN")});
    StepProgress();
    // BETRAG_GES stands for the whole group here. The three amounts are set to zero in the
    // existing rows, while USCHL_BEZ may stay null.
    if (spalteFehlt(S("HDDETAIL"), S("BETRAG_GES"))) {
        for (const QString& col : {S("BETRAG_GES"), S("BETRAG_MATERIAL"), S("BETRAGHD_GES")}) {
            spaltenHinzu(S("HDDETAIL"), {col}, S("NUMERIC(15,2) DEFAULT 0 NOT NULL"));
            alleSetzen(S("HDDETAIL"), col, db::Decimal{0, 2});
        }
        spaltenHinzu(S("HDDETAIL"), {S("USCHL_BEZ")}, S("VARCHAR(50)"));
    }
    StepProgress();
    if (tabelleFehlt(S("BUCHLETZT")))
        tabelleAnlegen(S("BUCHLETZT"));
    StepProgress();
    // A16..A22: resolutions.
    if (tabelleFehlt(S("BESCHLUSS")))
        tabelleAnlegen(S("BESCHLUSS"));
    StepProgress();
    beschlussAnhaenge();
    StepProgress();
    // Renaming keeps the dates already entered under BESCHLUSS_DATUM. Only a table that has
    // neither column gets a new one, which starts without values.
    if (spalteFehlt(S("BESCHLUSS"), S("DATUM_BEARBEITET"))) {
        if (!spalteFehlt(S("BESCHLUSS"), S("BESCHLUSS_DATUM")))
            ddlAusfuehren(S("ALTER TABLE BESCHLUSS ALTER COLUMN BESCHLUSS_DATUM TO DATUM_BEARBEITET"));
        else
            spaltenHinzu(S("BESCHLUSS"), {S("DATUM_BEARBEITET")}, S("DATE"));
    }
    StepProgress();
    spaltenHinzu(S("HDDETAIL"), {S("KBEW")}, S("CHAR(1)"));
    StepProgress();
    spaltenHinzu(S("VERSAMMLUNG"), {S("USCHL")}, S("SMALLINT"));
    StepProgress();
    if (spaltenArt(S("BESCHLUSS"), S("ORT")).laenge < 90)
        umtypen(S("BESCHLUSS"), S("ORT"), S("VARCHAR(90)"));
    StepProgress();
    if (spalteFehlt(S("BESCHLUSS"), S("VERMERK")))
        beschlussVermerke();
    StepProgress();
    // A23, A24: DATEV numbers of the chart templates, names of the meeting results.
    if (spaltenArt(S("STAMMKTO"), S("DATEVKNR")).typ != 8)
        umtypen(S("STAMMKTO"), S("DATEVKNR"), S("INTEGER"));
    StepProgress();
    // Only a shorter column is widened. A longer one stays, since Firebird refuses to shorten a
    // character column.
    if (spaltenArt(S("VERERG"), S("NAME")).laenge < 120)
        umtypen(S("VERERG"), S("NAME"), S("VARCHAR(120)"));
    StepProgress();
    // A25: the letting tables.
    if (tabelleFehlt(S("SEVERTRAG")))
        sevTabellen();
    StepProgress();
    return true;
}

void TUpdate_DM::haushaltsnaheDienste()
{
    WaitCursor wait;
    int64_t liefknr = 0;
    {
        // An aggregate without grouping returns one row even for an empty table. The lowest number
        // found serves as the contact of the service rows that AddHdBuch writes.
        db::Query q(c(), QStringLiteral("select min(liefknr) as liefknr from lieferan"));
        if (q.execFirst())
            liefknr = q.asInt("LIEFKNR");
    }
    struct Zeile
    {
        Money betrag[4];
        int bnr = 0;
        QDate datum;
    };
    // All rows are read into memory and the query is closed by its block before the first insert,
    // so no open cursor is affected by the savepoints in AddHdBuch.
    std::vector<Zeile> zeilen;
    {
        // The join leaves out rows whose posting no longer exists, as they would have no date.
        db::Query q(c(), QStringLiteral("select betrag1, betrag2, betrag3, betrag4, hdbuchung.bnr, datum from hdbuchung, "
                                        "buchung where hdbuchung.bnr=buchung.bnr order by hdbuchung.bnr"));
        for (q.exec(); q.next();) {
            Zeile z;
            for (int k = 0; k < 4; ++k)
                z.betrag[k] = Money::fromDecimal(q.asDecimal(QStringLiteral("BETRAG%1").arg(k + 1)));
            z.bnr = int(q.asInt("BNR"));
            z.datum = q.asDate("DATUM");
            zeilen.push_back(z);
        }
    }
    // AddHdBuch reads this field for kinds 3 and 4, so it must be set before the loop.
    m_lowestContact = liefknr;
    // One old row becomes up to four new ones, and the column number becomes the kind. Amounts of
    // 50, 0, 0 and 20 give two rows: kind 1 with 50 and kind 4 with 20.
    for (const Zeile& z : zeilen)
        for (int k = 0; k < 4; ++k)
            if (!z.betrag[k].isZero())
                AddHdBuch(k + 1, z.bnr, z.datum, z.betrag[k]);
    // The only commit for all the rows: a run that ends before it leaves HDBUCH empty, which is
    // the state UpdateStructureA looks for.
    c().commitRetaining();
}

void TUpdate_DM::AddHdBuch(int art, int bnr, const QDate& datum, const Money& betrag)
{
    const QString savepoint = QStringLiteral("HDBUCH_ZEILE");
    // The savepoint limits a failure to this one row. Rolling back the transaction instead would
    // take along the rows inserted before it.
    c().savepoint(savepoint);
    try {
        db::Query q(c(), QStringLiteral("insert into HDBUCH (NR, BNR, BETRAG, TEXT, VON, BIS, LIEFKNR, ART, BETRAG_GES, "
                                        "BETRAG_MATERIAL) values (:NR, :BNR, :BETRAG, :TEXT, :VON, :BIS, :LIEFKNR, :ART, 0, 0)"));
        q.bind("NR", m_main.NextGeneratorId(QStringLiteral("HDBUCH_NR_GEN"), 1)).bind("BNR", bnr).bind("BETRAG", betrag.toDecimal()).bind("ART", art);
        if (art == 1 || art == 2) {
            // Kinds 1 and 2 cover the calendar month of the posting: for 15.02.2024 the period
            // runs from 01.02.2024 to 29.02.2024. Stepping one month on and one day back takes
            // care of the differing month lengths.
            const QDate erster(datum.year(), datum.month(), 1);
            q.bind("VON", erster).bind("BIS", erster.addMonths(1).addDays(-1)).bind("TEXT", QStringLiteral("Art der Tätigkeit"));
            q.bindNull("LIEFKNR");
        } else {
            // Kinds 3 and 4 have no period and name a contact instead. Each branch binds the same
            // four parameters, so none is left open.
            q.bindNull("VON").bindNull("BIS").bind("TEXT", QStringLiteral("Art der Leistung")).bind("LIEFKNR", m_lowestContact);
        }
        q.exec();
        q.close();
        c().releaseSavepoint(savepoint);
    } catch (const db::DbError&) {
        // The row is dropped; the migration goes on with the next.
        c().rollbackToSavepoint(savepoint);
    }
}

void TUpdate_DM::betragsAufteilung()
{
    // Both columns are set to zero again even if only one was missing, so a run that ended between
    // the two starts over with equal values.
    for (const QString& col : {QStringLiteral("BETRAG_GES"), QStringLiteral("BETRAG_MATERIAL")}) {
        spaltenHinzu(QStringLiteral("HDBUCH"), {col}, QStringLiteral("NUMERIC(15,2) DEFAULT 0 NOT NULL"));
        alleSetzen(QStringLiteral("HDBUCH"), col, db::Decimal{0, 2});
    }
    struct Zeile
    {
        int64_t nr;
        Money betrag, buchung;
    };
    std::vector<Zeile> zeilen;
    {
        // Only kinds 3 and 4 are split; rows of other kinds keep the zeros set above. The amounts
        // are read in full before the updates begin.
        db::Query q(c(), QStringLiteral("select h.NR, h.BETRAG, b.BETRAG as BBETRAG from HDBUCH h join BUCHUNG b on b.BNR = h.BNR "
                                        "where h.ART in (3, 4) order by h.NR"));
        for (q.exec(); q.next();)
            zeilen.push_back({q.asInt("NR"), Money::fromDecimal(q.asDecimal("BETRAG")), Money::fromDecimal(q.asDecimal("BBETRAG"))});
    }
    db::Query u(c(), QStringLiteral("update hdbuch set Betrag_GES=:BG, Betrag_Material=:BM where NR=:NR"));
    for (const Zeile& z : zeilen) {
        // The larger amount is the total and the rest of the posting is material. A service of 80
        // in a posting of 100 gives a total of 100 and 20 for material; 120 in a posting of 100
        // gives 120 and 0. The material share therefore never becomes negative.
        const bool mehr = z.betrag > z.buchung;
        u.bind("BG", (mehr ? z.betrag : z.buchung).toDecimal())
            .bind("BM", (mehr ? Money() : z.buchung - z.betrag).toDecimal())
            .bind("NR", z.nr)
            .exec();
    }
    u.close();
    // The certificate texts stay as they are: empty ones get the texts of a new installation when
    // the settings are next read, and an edited one is kept.
    c().commitRetaining();
}

void TUpdate_DM::beschlussAnhaenge()
{
    const QString table = QStringLiteral("BESCHLUSS_ANH");
    if (!tabelleFehlt(table)) {
        try {
            // RDB$REF_CONSTRAINTS lists foreign keys only, so a count of 0 means that the table
            // was made without them. They are then added from the database script; a table with at
            // least one is left as it is.
            db::Query q(c(), QStringLiteral("select count(*) as N from RDB$REF_CONSTRAINTS rc join RDB$RELATION_CONSTRAINTS r "
                                            "on r.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME where r.RDB$RELATION_NAME = :T"));
            q.bind("T", table);
            const bool keiner = q.execFirst() && q.asInt("N") == 0;
            q.close();
            if (keiner)
                for (const QString& fk : ddl().fremdschluessel(table))
                    ddlAusfuehren(QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, fk));
        } catch (const db::DbError&) {
            // Adding a key fails, for instance, when an attachment refers to no existing
            // resolution. The rollback clears the transaction for the following steps, and its own
            // failure is caught so that it does not end the update.
            try {
                c().rollbackRetaining();
            } catch (const db::DbError&) {
            }
        }
        return;
    }
    // Attachments are optional for the update: if the table cannot be made, even because the
    // script lacks it, the remaining steps still run.
    try {
        tabelleAnlegen(table, {QStringLiteral("BESCHLUSS_ANH_NR_GEN")});
    } catch (const db::DbError&) {
        try {
            c().rollbackRetaining();
        } catch (const db::DbError&) {
        }
    }
}

void TUpdate_DM::beschlussVermerke()
{
    // The caller takes this column as the sign that the notes were converted. It is added and
    // filled in one go, so notes edited later are not overwritten.
    spaltenHinzu(QStringLiteral("BESCHLUSS"), {QStringLiteral("VERMERK")}, QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 1"));
    struct Zeile
    {
        int64_t onr, lfdnr;
        QString vermerk;
    };
    std::vector<Zeile> zeilen;
    {
        db::Query q(c(), QStringLiteral("select ONR, LFDNR, STATUS, STATUS_TEXT from BESCHLUSS"));
        for (q.exec(); q.next();) {
            QString vermerk;
            const int64_t status = q.asInt("STATUS", -1);
            // A null or unknown status gives no text, and the range check keeps the index within
            // the list.
            if (!q.isNull("STATUS") && status >= 0 && status < beschlussStatusTexte().size())
                vermerk = beschlussStatusTexte().at(int(status));
            const QString text = q.asString("STATUS_TEXT");
            // The free text follows the status name after a carriage return: status 2 with the
            // text "Klage" becomes "Angefochten", a line break and "Klage". Resolutions with
            // neither are not updated.
            if (!text.isEmpty())
                vermerk += u'\r' + text;
            if (!vermerk.isEmpty())
                zeilen.push_back({q.asInt("ONR"), q.asInt("LFDNR"), vermerk});
        }
    }
    db::Query u(c(), QStringLiteral("update BESCHLUSS set VERMERK = :V where ONR = :O and LFDNR = :L"));
    for (const Zeile& z : zeilen)
        u.bind("V", z.vermerk).bind("O", z.onr).bind("L", z.lfdnr).exec();
    u.close();
    c().commitRetaining();
    if (tabelleFehlt(QStringLiteral("BESCHLUSS_V")))
        tabelleAnlegen(QStringLiteral("BESCHLUSS_V"), {QStringLiteral("BESCHLUSS_V_GEN")});
}

void TUpdate_DM::sevTabellen()
{
    // Silent: what fails here is made by the connect's routine that follows the update.
    try {
        // Each table is checked separately, so a set that is partly there is completed. The first
        // failure ends the loop, but tables made before it stay, since tabelleAnlegen has
        // committed them.
        for (const QString& table : {QStringLiteral("SEVERTRAG"), QStringLiteral("SEVERTRAG_STD"), QStringLiteral("SEVSOLLGEST"),
                                     QStringLiteral("SEVMIETEN")})
            if (tabelleFehlt(table))
                tabelleAnlegen(table, {QStringLiteral("SEVMIETEN_BNR_GEN")});
    } catch (const std::exception&) {
        try {
            c().rollbackRetaining();
        } catch (const db::DbError&) {
        }
    }
}

// --- UpdateStructureB ------------------------------------------------------------------------------

bool TUpdate_DM::UpdateStructureB()
{
    const auto S = [](const char* s) { return QString::fromLatin1(s); };
    const QString yesNo = S("CHAR(1) DEFAULT 'N'");
    // B1: the shares of the statement details as exact numbers.
    if (spaltenArt(S("NKDETAIL"), S("SGESAMT")).typ == 10) {
        gleitkommaNachNumeric(S("NKDETAIL"), S("SGESAMT"));
        gleitkommaNachNumeric(S("NKDETAIL"), S("SANTEIL"));
    }
    StepProgress();
    if (spalteFehlt(S("NKMASTER"), S("EMAIL"))) {
        spaltenHinzu(S("NKMASTER"), {S("FAX")}, S("VARCHAR(20)"));
        spaltenHinzu(S("NKMASTER"), {S("EMAIL")}, S("VARCHAR(80)"));
    }
    StepProgress();
    // B3, B4: mail and fax consent of residents and owners.
    for (const QString& table : {S("BEWOHNER"), S("EIGADR")}) {
        if (spalteFehlt(table, S("EMAIL_JA"))) {
            // With the fallback type, the default serves only rows inserted later. Existing rows
            // would hold null, neither yes nor no, so they are set to "N" below.
            spaltenHinzu(table, {S("EMAIL_JA"), S("FAX_JA")}, yesNo);
            alleSetzen(table, S("EMAIL_JA"), QStringLiteral("N"));
            alleSetzen(table, S("FAX_JA"), QStringLiteral("N"));
        }
        StepProgress();
    }
    if (tabelleFehlt(S("DASI_HISTORY")))
        tabelleAnlegen(S("DASI_HISTORY"));
    StepProgress();
    // B6, B7: the archive's folders from its categories.
    if (tabelleFehlt(S("ARCHIV_TREE")))
        archivOrdner();
    StepProgress();
    if (spalteFehlt(S("NACHWEIS"), S("ARCHIV_TREE_NR"))) {
        // Appointments get the same columns, but only the documents in NACHWEIS are assigned to
        // folders.
        for (const QString& table : {S("NACHWEIS"), S("TERMINE")}) {
            spaltenHinzu(table, {S("ARCHIV_TREE_NR")}, S("INTEGER"));
            spaltenHinzu(table, {S("DATEI")}, S("BLOB SUB_TYPE 1 SEGMENT SIZE 1"));
            spaltenHinzu(table, {S("BLOBFILE_TYPE")}, S("SMALLINT"));
        }
        archivZuordnen();
    }
    StepProgress();
    // B8, B9: document and mail templates.
    if (tabelleFehlt(S("DOKUMENTVORLAGEN"))) {
        tabelleAnlegen(S("DOKUMENTVORLAGEN"), {S("DOKUMENTVORLAGEN_GEN")});
        if (tabelleFehlt(S("DOKUMENT_TREE")))
            tabelleAnlegen(S("DOKUMENT_TREE"));
    }
    StepProgress();
    if (tabelleFehlt(S("EMAILVORLAGEN")))
        tabelleAnlegen(S("EMAILVORLAGEN"), {S("EMAILVORLAGEN_NR_GEN")});
    StepProgress();
    // B10..B13: the managers' mail, portal and fax settings.
    if (spalteFehlt(S("VERWALTER"), S("MAILSERVER"))) {
        spaltenHinzu(S("VERWALTER"), {S("MAILOUTLOOK"), S("MAILLOGIN")}, yesNo);
        spaltenHinzu(S("VERWALTER"), {S("MAILSERVER"), S("MAILPASSWORT")}, S("VARCHAR(64)"));
        spaltenHinzu(S("VERWALTER"), {S("MAILBENUTZER")}, S("VARCHAR(120)"));
        spaltenHinzu(S("VERWALTER"), {S("MAILPORT"), S("IAKTOBJ"), S("IAKTEINH")}, S("INTEGER"));
    }
    StepProgress();
    // A database that already has MAILSERVER skipped the block above, so these two columns are
    // asked for again. Where they exist, nothing happens.
    spaltenHinzu(S("VERWALTER"), {S("IAKTOBJ"), S("IAKTEINH")}, S("INTEGER"));
    StepProgress();
    // loginNamen and portalKennwort write to these columns further down in the same run, so this
    // step must stay ahead of them.
    if (spalteFehlt(S("VERWALTER"), S("WBZPW"))) {
        spaltenHinzu(S("VERWALTER"), {S("WBZPW")}, S("VARCHAR(128)"));
        spaltenHinzu(S("VERWALTER"), {S("LOGINNAME")}, S("VARCHAR(8)"));
    }
    StepProgress();
    spaltenHinzu(S("VERWALTER"), {S("FAXSERVER")}, S("VARCHAR(128)"));
    StepProgress();
    // B14..B17: owners' meetings and owners.
    if (spalteFehlt(S("VERTHEMEN"), S("BESCHLID"))) {
        spaltenHinzu(S("VERTHEMEN"), {S("BESCHLID")}, S("INTEGER"));
        // -1 marks a topic without a resolution number.
        alleSetzen(S("VERTHEMEN"), S("BESCHLID"), int64_t(-1));
    }
    StepProgress();
    if (spalteFehlt(S("VERTHEMEN"), S("IMPBESCHL"))) {
        spaltenHinzu(S("VERTHEMEN"), {S("IMPBESCHL")}, S("CHAR(1)"));
        alleSetzen(S("VERTHEMEN"), S("IMPBESCHL"), QStringLiteral("N"));
    }
    StepProgress();
    if (spalteFehlt(S("EIGENTUEMER"), S("EIGENNUTZER"))) {
        spaltenHinzu(S("EIGENTUEMER"), {S("EIGENNUTZER")}, yesNo);
        alleSetzen(S("EIGENTUEMER"), S("EIGENNUTZER"), QStringLiteral("N"));
        spaltenHinzu(S("EIGENTUEMER"), nummeriert(S("EIGNR%1"), 2, 5), S("INTEGER"));
    }
    StepProgress();
    spaltenHinzu(S("VERSAMMLUNG"), {S("VERART")}, S("VARCHAR(50)"));
    StepProgress();
    // B18..B20: meters 13 to 16.
    if (spalteFehlt(S("OBJEKTE"), S("ZAEHLNAM13")))
        for (int n = 13; n <= 16; ++n) {
            spaltenHinzu(S("OBJEKTE"), {S("ZAEHLNAM%1").arg(n)}, S("VARCHAR(30)"));
            spaltenHinzu(S("OBJEKTE"), {S("ZAEHLEINH%1").arg(n)}, S("VARCHAR(5)"));
            spaltenHinzu(S("OBJEKTE"), {S("ZAEHLBK%1").arg(n)}, S("CHAR(1)"));
        }
    StepProgress();
    if (spalteFehlt(S("WOHNUNG"), S("ZAEHLNR13")))
        spaltenHinzu(S("WOHNUNG"), nummeriert(S("ZAEHLNR%1"), 13, 16), S("VARCHAR(12)"));
    StepProgress();
    // ZANF13 in WZAEHLER decides for both tables. Each gets up to 32 columns: 16 for the readings
    // and dates of meters 13 to 16, and ZUMRECH1 to ZUMRECH16, which run over all sixteen meters.
    if (spalteFehlt(S("WZAEHLER"), S("ZANF13"))) {
        for (int n = 13; n <= 16; ++n) {
            spaltenHinzu(S("WZAEHLER"), {S("ZANF%1").arg(n), S("ZENDE%1").arg(n)}, S("NUMERIC(15,4) DEFAULT 0 NOT NULL"));
            spaltenHinzu(S("WZAEHLER"), {S("ZDANF%1").arg(n), S("ZDENDE%1").arg(n)}, S("DATE"));
        }
        spaltenHinzu(S("WZAEHLER"), nummeriert(S("ZUMRECH%1"), 1, 16), S("NUMERIC(15,4) DEFAULT 1 NOT NULL"));
        spaltenHinzu(S("WZAEHLBA"), nummeriert(S("ZANF%1"), 13, 16) + nummeriert(S("ZENDE%1"), 13, 16), S("NUMERIC(15,4) DEFAULT 0"));
        spaltenHinzu(S("WZAEHLBA"), nummeriert(S("ZDANF%1"), 13, 16) + nummeriert(S("ZDENDE%1"), 13, 16), S("DATE"));
        spaltenHinzu(S("WZAEHLBA"), nummeriert(S("ZUMRECH%1"), 1, 16), S("NUMERIC(15,4) DEFAULT 1"));
        // The readings start at 0 and the ZUMRECH columns at 1. The updates matter above all for
        // WZAEHLBA, whose fallback types allow null, so that a default alone would not reach its
        // existing rows.
        for (const QString& table : {S("WZAEHLER"), S("WZAEHLBA")}) {
            for (const QString& col : nummeriert(S("ZANF%1"), 13, 16) + nummeriert(S("ZENDE%1"), 13, 16))
                alleSetzen(table, col, db::Decimal{0, 4});
            for (const QString& col : nummeriert(S("ZUMRECH%1"), 1, 16))
                alleSetzen(table, col, db::Decimal{1, 0});
        }
    }
    StepProgress();
    spaltenHinzu(S("ZTERMIN"), {S("SPLITNR")}, S("INTEGER"));
    StepProgress();
    if (spalteFehlt(S("NKDETAIL"), S("MWST1")))
        for (int n = 1; n <= 6; ++n) {
            spaltenHinzu(S("NKDETAIL"), {S("MWST%1").arg(n)}, S("NUMERIC(18,4) DEFAULT 0"));
            spaltenHinzu(S("NKDETAIL"), {S("NETTO%1").arg(n)}, S("NUMERIC(18,2) DEFAULT 0"));
        }
    StepProgress();
    if (tabelleFehlt(S("USTSAETZE"))) {
        tabelleAnlegen(S("USTSAETZE"));
        // The script may bring the row with the table. Counting first avoids a second row with
        // number 1.
        db::Query q(c(), S("select count(*) as N from USTSAETZE where NR = 1"));
        const bool leer = q.execFirst() && q.asInt("N") == 0;
        q.close();
        if (leer)
            dmlAusfuehren(S("insert into USTSAETZE (NR) VALUES (1)"));
    }
    StepProgress();
    if (spalteFehlt(S("MUSTERKR"), S("ZAEHLNAM13"))) {
        spaltenHinzu(S("MUSTERKR"), nummeriert(S("ZAEHLNAM%1"), 13, 16), S("VARCHAR(30)"));
        spaltenHinzu(S("MUSTERKR"), nummeriert(S("ZAEHLEINH%1"), 13, 16), S("VARCHAR(5)"));
        spaltenHinzu(S("MUSTERKR"), nummeriert(S("ZAEHLBK%1"), 13, 16), S("CHAR(1)"));
    }
    StepProgress();
    // The type in BUSCHLU decides for EUSCHLU too, so the two columns are meant to be changed
    // together.
    if (spaltenArt(S("BUSCHLU"), S("ZSUMME")).typ != 8) {
        umtypen(S("BUSCHLU"), S("ZSUMME"), S("INTEGER"));
        umtypen(S("EUSCHLU"), S("ZSUMME"), S("INTEGER"));
    }
    StepProgress();
    // B26..B28: the placeholder owner address.
    {
        // The address numbered -1 must exist before the two updates below point houses and owners
        // without an address to it. All three statements find nothing to do in a second run.
        db::Query q(c(), S("select count(*) as N from EIGADR where EIGNR = -1"));
        const bool fehlt = q.execFirst() && q.asInt("N") == 0;
        q.close();
        if (fehlt)
            dmlAusfuehren(S("insert into EIGADR (EIGNR) values (-1)"));
    }
    StepProgress();
    dmlAusfuehren(S("update objekte set eignr=-1 where eignr is null"));
    StepProgress();
    dmlAusfuehren(S("update eigentuemer set eignr=-1 where eignr is null"));
    StepProgress();
    // B29: subjects of archive records and appointments.
    if (spaltenArt(S("NACHWEIS"), S("BETREFF")).laenge != 80)
        for (const QString& table : {S("NACHWEIS"), S("TERMINE")})
            if (!verbindungsSchritt(table + S(".BETREFF 80")))
                umtypen(table, S("BETREFF"), S("VARCHAR(80)"));
    StepProgress();
    if (spalteFehlt(S("OBJEKTE"), S("VBR_NAME"))) {
        spaltenHinzu(S("OBJEKTE"), {S("VBR_NAME"), S("VBR_FIRMA"), S("VBR_STR"), S("VBR_ORT")}, S("VARCHAR(35)"));
        spaltenHinzu(S("OBJEKTE"), {S("VBR_TEL"), S("VBR_TEL2"), S("VBR_HANDY"), S("VBR_FAX")}, S("VARCHAR(20)"));
        spaltenHinzu(S("OBJEKTE"), {S("VBR_EMAIL")}, S("T_EMAIL"));
    }
    StepProgress();
    // B31, B32: the heating-cost exchange (its tables belong to every database).
    spaltenHinzu(S("HK_KOSTEN"), {S("HDART")}, S("SMALLINT"));
    spaltenHinzu(S("HK_KOSTEN"), {S("HDBETRAG")}, S("NUMERIC(17,2)"));
    StepProgress();
    if (spalteFehlt(S("SET_B"), S("ID"))) {
        // The old form of this table is replaced, not converted, so its rows are gone afterwards.
        ddlAusfuehren(S("DROP TABLE SET_B"));
        tabelleAnlegen(S("SET_B"), {S("SET_B_ID_GEN")});
    }
    StepProgress();
    // B33..B35: always.
    loginNamen();
    StepProgress();
    portalKennwort();
    StepProgress();
    serverRoutinen();
    StepProgress();
    if (tabelleFehlt(S("TAPITEL")))
        tabelleAnlegen(S("TAPITEL"), {S("TAPITEL_TID_GEN")});
    StepProgress();
    if (spalteFehlt(S("VERTHEMEN"), S("DOPPQUAL"))) {
        spaltenHinzu(S("VERTHEMEN"), {S("DOPPQUAL")}, S("CHAR(1)"));
        alleSetzen(S("VERTHEMEN"), S("DOPPQUAL"), QStringLiteral("N"));
    }
    StepProgress();
    if (spalteFehlt(S("VERERG"), S("SNOTAVA"))) {
        spaltenHinzu(S("VERERG"), {S("SNOTAVA")}, S("T_YESNO"));
        alleSetzen(S("VERERG"), S("SNOTAVA"), QStringLiteral("N"));
    }
    StepProgress();
    return true;
}

void TUpdate_DM::gleitkommaNachNumeric(const QString& table, const QString& column)
{
    // A floating-point column cannot be retyped: a new one takes its values and its name.
    const QString temp = column + QStringLiteral("_1");
    QString typ = ddl().spaltenTyp(table, column);
    if (typ.isEmpty())
        typ = QStringLiteral("NUMERIC(18,4)");
    // The example of SGESAMT: SGESAMT_1 is added, filled, and takes the old name at the end. The
    // check lets a run go on that ended after the column was added.
    if (spalteFehlt(table, temp))
        ddlAusfuehren(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, temp, typ));
    // The copy is committed before the old column is dropped, since the drop cannot be undone.
    // With the fallback type, values are rounded to four places.
    dmlAusfuehren(QStringLiteral("update %1 set %2 = %3").arg(table, temp, column));
    ddlAusfuehren(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column));
    ddlAusfuehren(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(table, temp, column));
}

void TUpdate_DM::archivOrdner()
{
    // The table is made without its default rows, because the folders below use numbers of their
    // own and must not meet existing ones.
    tabelleAnlegen(QStringLiteral("ARCHIV_TREE"), {}, false);
    QList<QVariant> kategorien; // null stays null
    {
        db::Query q(c(), QStringLiteral("select distinct kategorie from nachweis order by kategorie"));
        for (q.exec(); q.next();)
            kategorien << (q.isNull("KATEGORIE") ? QVariant() : QVariant(q.asString("KATEGORIE").trimmed()));
    }
    // A single null entry is different from an empty list: here there are documents, but none has
    // a category.
    if (kategorien.size() == 1 && kategorien.first().isNull()) {
        // Documents exist, none with a category: the default folders of a new database.
        for (const QString& sql : ddl().zeilen(QStringLiteral("ARCHIV_TREE")))
            dmlAusfuehren(sql);
        return;
    }
    db::Query ins(c(), QStringLiteral("insert into ARCHIV_TREE (NR, BEZ, ICON) values (:NR, :BEZ, :ICON)"));
    ins.bind("NR", 10000).bind("BEZ", QStringLiteral("Ordner")).bindNull("ICON").exec();
    // Without any document there is no category either, so one folder is made under the number of
    // the first. The loop below then does nothing.
    if (kategorien.isEmpty())
        ins.bind("NR", 10001).bind("BEZ", QStringLiteral("Allgemein")).bind("ICON", 1).exec();
    // The number follows from the position in the sorted list: "Briefe" and "Rechnungen" become
    // 10001 and 10002. archivZuordnen works out the same numbers from the same query, so query,
    // order and start value must be changed in both places.
    for (int i = 0; i < kategorien.size(); ++i)
        ins.bind("NR", 10001 + i).bind("BEZ", kategorien[i].toString()).bind("ICON", 1).exec();
    ins.close();
    c().commitRetaining();
}

void TUpdate_DM::archivZuordnen()
{
    QList<QVariant> kategorien;
    {
        db::Query q(c(), QStringLiteral("select distinct kategorie from nachweis order by kategorie"));
        for (q.exec(); q.next();)
            kategorien << (q.isNull("KATEGORIE") ? QVariant() : QVariant(q.asString("KATEGORIE").trimmed()));
    }
    // In this case archivOrdner took the default folders, whose numbers have nothing to do with
    // categories.
    if (kategorien.size() == 1 && kategorien.first().isNull())
        return;
    // A null category matches no row, so its documents stay without a folder.
    db::Query u(c(), QStringLiteral("update NACHWEIS set ARCHIV_TREE_NR=:ATN where KATEGORIE=:KAT"));
    for (int i = 0; i < kategorien.size(); ++i) {
        if (kategorien[i].isNull())
            continue;
        // i also counts a null category, although that entry is skipped. Leaving it out of the
        // list would move the later categories to a neighbouring folder.
        u.bind("ATN", 10001 + i).bind("KAT", kategorien[i].toString()).exec();
    }
    u.close();
    c().commitRetaining();
}

void TUpdate_DM::loginNamen()
{
    std::vector<int64_t> nummern;
    {
        db::Query q(c(), QStringLiteral("select NR from VERWALTER order by NR"));
        for (q.exec(); q.next();)
            nummern.push_back(q.asInt("NR"));
    }
    db::Query u(c(), QStringLiteral("update VERWALTER set LOGINNAME = :L where NR = :NR"));
    for (size_t i = 0; i < nummern.size(); ++i)
        u.bind("L", QStringLiteral("%1").arg(int(i + 1), 2, 10, QLatin1Char('0'))).bind("NR", nummern[i]).exec();
    u.close();
    c().commitRetaining();
}

void TUpdate_DM::portalKennwort()
{
    QString kennwort;
    {
        db::Query q(c(), QStringLiteral("select WBZPW from STATUS order by NR"));
        if (q.execFirst())
            kennwort = q.asString("WBZPW").trimmed();
    }
    // Stored as a hash, never in clear; an empty one would open every manager's login, so the
    // managers keep theirs.
    if (kennwort.isEmpty())
        return;
    // All managers who have a password get the same hash, made from the first row of STATUS. Those
    // with null stay without one.
    db::Query u(c(), QStringLiteral("update VERWALTER set WBZPW = :PW where WBZPW is not null"));
    u.bind("PW", hashPassword(kennwort)).exec();
    u.close();
    c().commitRetaining();
}

bool TUpdate_DM::routineDa(const QString& name)
{
    // Procedures, functions and triggers are kept in separate system tables, so one name is looked
    // up in all three. One hit is enough.
    db::Query q(c(), QStringLiteral("select 1 from rdb$procedures where rdb$procedure_name = :N union all "
                                    "select 1 from rdb$functions where rdb$function_name = :N union all "
                                    "select 1 from rdb$triggers where rdb$trigger_name = :N"));
    q.bind("N", name);
    const bool da = q.execFirst();
    q.close();
    return da;
}

void TUpdate_DM::routineInstallieren(const QString& name, QStringList& unterwegs)
{
    const QString sql = ddl().routine(name);
    // A missing routine stops the whole update, as the exception is not caught before
    // UpdateStructure.
    if (sql.isEmpty())
        throw db::DbError(QStringLiteral("Die Routine %1 fehlt im Datenbankskript.").arg(name));
    // The routines it calls that the previous version did not have come first.
    for (const QString& gerufen : ddl().aufgerufeneRoutinen(sql)) {
        // unterwegs holds the names already begun, so routines that call each other do not recurse
        // without end. A called routine that exists is left as it is.
        if (unterwegs.contains(gerufen) || routineDa(gerufen))
            continue;
        unterwegs << gerufen;
        // Called routines are created depth first: if A needs B and B needs C, the order is C, B,
        // A. The server checks the names in a body when it compiles it.
        routineInstallieren(gerufen, unterwegs);
    }
    ddlAusfuehren(sql);
}

void TUpdate_DM::serverRoutinen()
{
    // From the same scripts a new database is made from; a routine the database lacks is created.
    for (const QString& name : serverRoutinenFolge()) {
        // A fresh list for each routine is enough, because whatever was created for an earlier one
        // is now found by routineDa.
        QStringList unterwegs{name};
        routineInstallieren(name, unterwegs);
    }
}

// --- Update scripts ----------------------------------------------------------------------------------

namespace {

QString skriptOrdner(const QString& folder)
{
    // An empty folder means the built-in one. The closing slash is added so that callers can
    // simply append a file name.
    QString dir = folder.isEmpty() ? TUpdate_DM::UpdateScriptFolder : folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

} // namespace

QStringList TUpdate_DM::UpdateScriptNames(const QString& folder)
{
    static const QRegularExpression zeilen(QStringLiteral("\r\n|\r|\n"));
    QStringList namen;
    // The list holds one script name per line, without the ending ".sql", and its order is the
    // order of execution. Blank lines are dropped, and a list that cannot be read gives no names.
    for (const QString& zeile : lesen(skriptOrdner(folder) + UpdateScriptList).split(zeilen))
        if (!zeile.trimmed().isEmpty())
            namen << zeile.trimmed();
    return namen;
}

bool TUpdate_DM::RunUpdateScripts(const QString& folder)
{
    const QString dir = skriptOrdner(folder);
    static const QRegularExpression zeilen(QStringLiteral("\r\n|\r|\n"));
    for (const QString& name : UpdateScriptNames(folder)) {
        if (m_progress)
            m_progress->setText(QStringLiteral("Aktualisiere: ") + name);
        QString skript = lesen(dir + name + QStringLiteral(".sql"));
        if (skript.isEmpty())
            continue;
        // A procedure's script alters it; one the database lacks is created instead.
        if (skript.startsWith(QStringLiteral("ALTER PROCEDURE")) && !m_main.ProcedureExists(name.toUpper())) {
            // The whole first line is replaced: "ALTER PROCEDURE X (" becomes "CREATE PROCEDURE X
            // (". Such a script must therefore open its parameter list at the end of the first
            // line and put the parameters on the following ones.
            const qsizetype ende = skript.indexOf(zeilen);
            skript.replace(0, ende < 0 ? skript.size() : ende, QStringLiteral("CREATE PROCEDURE ") + name + QStringLiteral(" ("));
        }
        // A procedure's script is that one statement; any other may hold several. Each script is
        // one unit: all of it or nothing.
        std::vector<QString> statements;
        if (skript.startsWith(QStringLiteral("CREATE PROCEDURE ")) || skript.startsWith(QStringLiteral("ALTER PROCEDURE"))) {
            // Cuts semicolons, carets and white space from the end, so "END^" with a line break
            // becomes "END". These are terminators of script tools, not part of the statement. The
            // semicolons inside the body stay.
            static const QRegularExpression ende(QStringLiteral("[;^\\s]*$"));
            statements.push_back(skript.remove(ende));
        } else {
            for (const db::ScriptStatement& st : db::splitScript(skript))
                statements.push_back(st.sql);
        }
        try {
            // Closes earlier work first, so that the rollback below takes back this script alone.
            c().commitRetaining();
            c().clearStatementCache();
            for (const QString& sql : statements)
                c().executeImmediate(sql);
            c().commitRetaining();
        } catch (const db::DbError&) {
            try {
                // A script that fails is undone and passed over, and the next one runs. Its error
                // does not reach the caller.
                c().rollbackRetaining();
            } catch (const db::DbError&) {
            }
        }
        StepProgress();
    }
    return true;
}

// --- UpdateStructure -----------------------------------------------------------------------------

void TUpdate_DM::verwalterMitDenMeistenHaeusern(int* gruppen)
{
    // Row 0 holds the default letter texts and is no house.
    db::Query q(c(), QStringLiteral("select count(verwnr) as anz, verwnr from objekte where onr > 0 group by verwnr order by anz desc"));
    *gruppen = 0;
    for (q.exec(); q.next();) {
        if (*gruppen == 0)
            m_aktVerwalter = int(q.asInt("VERWNR", -1));
        ++*gruppen;
    }
    q.close();
    // Without houses there is no first row: the current manager stays as it was and the callback
    // is not called.
    if (*gruppen > 0 && aktVerwalterSetzen)
        aktVerwalterSetzen(m_aktVerwalter);
}

bool TUpdate_DM::UpdateStructure()
{
    QString fehler;
    bool ok = false;
    try {
        // The bar runs to 100 over 65 fixed steps and one per script; 15 scripts give 100 / 80 =
        // 1.25 for each step.
        if (m_progress)
            m_progress->setStep(100.0 / double(Schrittzahl() + UpdateScriptNames().size()));
        // The order matters: the scripts come last because they may rely on tables and columns
        // made by the steps before them.
        if (UpdateStructureA() && UpdateStructureB()) {
            // What the program added after the previous version: its own structure and
            // migrations, start passwords hashed, mail passwords to the secret store, statistics.
            DatenbankAngleichen(c(), m_databaseName);
            StepProgress();
            int gruppen = 0;
            verwalterMitDenMeistenHaeusern(&gruppen);
            RunUpdateScripts();
            StepProgress();
            if (m_progress)
                m_progress->setText(QStringLiteral("Daten importiert."));
            // More than one group means that the houses belong to different managers, so the user
            // is told how to choose between them.
            if (gruppen > 1)
                MsgDlg(QStringLiteral(
                           "Der Datenimport wurde erfolgreich beendet.\n\nWichtiger Hinweis!\n\nEs sind mehrere Verwalter "
                           "angelegt. Beim nächsten Start von Kovaro können Sie einen Verwalter zur Anmeldung auswählen.\n\n"
                           "Unter Einstellungen-Optionen-Anzeige Objekt können Sie einstellen, dass nur die dem angemeldeten "
                           "Verwalter zugeordneten Objekte angezeigt werden.\n\nUm den angemeldeten Verwalter zu wechseln, "
                           "klicken Sie auf das Verwaltersymbol unten in der Statusleiste.\n\nUm die Zuordnung der Objekte "
                           "zu einem Verwalter zu ändern, gehen Sie in Register Verwaltung, Schalter Haus-Daten, Register "
                           "Verwalter und wählen Sie den gewünschten Verwalter aus."),
                       mtInformation, 0, mbOK);
            ok = true;
        }
    } catch (const db::DbError& e) {
        fehler = e.message();
    } catch (const std::exception& e) {
        // The text of a standard exception comes as bytes in the local encoding, while a DbError
        // brings its message ready for display.
        fehler = QString::fromLocal8Bit(e.what());
    }
    // Steps committed before the error remain in the database; only the return value tells the
    // caller that the update is incomplete.
    if (!ok)
        MsgDlg(QStringLiteral("Ein Fehler ist aufgetreten. Die Daten aus der früheren Version konnten nicht übernommen "
                              "werden.\n\nFehler: %1\n\nBitte wenden Sie sich an den technischen Support.")
                   .arg(fehler),
               mtError, 0, mbOK);
    return ok;
}

} // namespace kovaro
