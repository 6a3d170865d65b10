/*
 * Fills a database with the program's shipped master data from tab-separated files, one per table.
 * laden drives the whole run: lesen parses a file into a header and typed cells, schreiben turns
 * these into one parameterised statement executed per row, and zaehlerNachziehen then moves the
 * generators past the loaded keys. The order matters, because later steps copy from tables that
 * earlier ones filled. The data folder is shared state of the process and has to be set before
 * laden to take effect.
 */
#include "bookkeeping/auslieferung.h"

#include "bookkeeping/bankleitzahlen.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <QFile>
#include <QSet>

#include <stdexcept>

namespace kovaro::Auslieferung {

namespace {

// While this is empty, datenOrdner falls back to the files built into the program as resources.
QString g_auslieferungsOrdner;

/// One data file per table, loaded in this order (keys before what names them). The table names are
/// the program's own; a file's header may only name columns the table has.
struct Tabelle
{
    const char* name;
    const char* schluessel; ///< the key that makes a row of the file update a row the schema brought
};
// Tables with a null key are filled by plain inserts; their rows are not matched against existing
// ones. OBJEKTE stands before KONTEN, whose key contains the house number.
constexpr Tabelle kTabellen[] = {
    {"STATUS", "NR"},      {"VERWALTER", "NR"}, {"OBJEKTE", "ONR"}, {"KONTEN", "ONR,KNR"},
    {"MUSTERKR", "MKRNR"}, {"STAMMKTO", "ONR,KNR"}, {"BUSCHLU", nullptr}, {"EUSCHLU", nullptr},
    {"SKR03", "KNR"},      {"SKR04", "KNR"},    {"BANKORT", "BANK"},
};

/// Generators that must stand past the numbers the shipped rows took, so users' rows follow them.
struct Zaehler
{
    const char* generator;
    const char* tabelle;
    const char* spalte;
};
constexpr Zaehler kZaehler[] = {
    {"VERWALTER_NR_GEN", "VERWALTER", "NR"},
    {"MUSTERKR_MKRNR_GEN", "MUSTERKR", "MKRNR"},
};

QSet<QString> spaltenVon(db::Connection& conn, const QString& tabelle)
{
    QSet<QString> spalten;
    db::Query q(conn, QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T"));
    q.bind("T", tabelle);
    for (q.exec(); q.next();)
        spalten.insert(q.asString("RDB$FIELD_NAME").trimmed());
    // The system table pads names with blanks, so they are trimmed to compare equal. The
    // comparison is case-sensitive, and a file header must use the stored spelling.
    return spalten;
}

/// A cell of a data file: empty is NULL; "\n" stands for a line break of a pick list (CR LF, as the
/// lists are stored) and "\t" for a tab.
db::DbValue zelle(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString s;
    s.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both characters of an escape are consumed together, so a doubled backslash followed by n
        // yields a backslash and an n, not a line break. A backslash before any other character,
        // or at the end of the cell, is kept as it stands.
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == u'n') {
                s += QStringLiteral("\r\n");
                ++i;
                continue;
            }
            if (n == u't') {
                s += u'\t';
                ++i;
                continue;
            }
            if (n == u'\\') {
                s += u'\\';
                ++i;
                continue;
            }
        }
        s += text[i];
    }
    return db::DbValue(s);
}

[[noreturn]] void auslieferungsFehler(const QString& datei, int zeile, const QString& grund)
{
    throw std::runtime_error(QStringLiteral("Die ausgelieferte Datei %1 ist in Zeile %2 fehlerhaft: %3")
                                 .arg(datei)
                                 .arg(zeile)
                                 .arg(grund)
                                 .toStdString());
}

void ladeTabelle(db::Connection& conn, const Tabelle& t)
{
    const QString name = QString::fromLatin1(t.name);
    schreiben(conn, lesen(datenOrdner() + name + QStringLiteral(".tsv")), name,
              t.schluessel ? QString::fromLatin1(t.schluessel) : QString());
}

} // namespace

QString datenOrdner()
{
    return g_auslieferungsOrdner.isEmpty() ? QStringLiteral(":/data/bookkeeping/auslieferung/") : g_auslieferungsOrdner;
}

db::DbValue Datei::wert(qsizetype zeile, const QString& spalte) const
{
    const qsizetype k = kopf.indexOf(spalte);
    // An unknown column reads as NULL, just like an empty cell. The row index is not checked, so
    // it must lie within zeilen.
    return k < 0 ? db::DbValue() : zeilen[zeile][k];
}

Datei lesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Die ausgelieferte Datei %1 fehlt.").arg(pfad).toStdString());
    // A newline at the end of the file produces one last empty element, which the loop skips like
    // other empty lines.
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(u'\n');
    Datei d;
    d.pfad = pfad;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        QString z = zeilen[i];
        if (z.endsWith(u'\r'))
            z.chop(1);
        // The comment test sees the whole line, so the first cell of a data row must not begin
        // with '#'.
        if (z.isEmpty() || z.startsWith(u'#'))
            continue;
        const QStringList felder = z.split(u'\t');
        // The first line that is neither empty nor a comment is the header. Its number is kept
        // because schreiben reports unknown columns against it.
        if (d.kopf.isEmpty()) {
            d.kopf = felder;
            d.kopfZeile = int(i) + 1;
            continue;
        }
        // Empty cells count as fields, so a row ending in NULL values still needs all its tabs. A
        // shorter or longer row stops the load before its values could slip into the wrong
        // columns.
        if (felder.size() != d.kopf.size())
            auslieferungsFehler(pfad, int(i) + 1, QStringLiteral("%1 statt %2 Felder.").arg(felder.size()).arg(d.kopf.size()));
        QList<db::DbValue> werte;
        werte.reserve(felder.size());
        for (const QString& feld : felder)
            werte << zelle(feld);
        // Values and line numbers are appended together, so the same index in both lists belongs
        // to the same row.
        d.zeilen << werte;
        d.zeilenNr << int(i) + 1;
    }
    return d;
}

void schreiben(db::Connection& conn, const Datei& datei, const QString& tabelle, const QString& schluessel,
               const QStringList& auslassen)
{
    const QSet<QString> vorhanden = spaltenVon(conn, tabelle);
    QStringList spalten, platz;
    QList<qsizetype> index;
    for (qsizetype k = 0; k < datei.kopf.size(); ++k) {
        // Omitted columns are dropped before the check, so a file may carry a column the table
        // lacks as long as the caller leaves it out.
        if (auslassen.contains(datei.kopf[k]))
            continue;
        // Column names become part of the statement text and are therefore checked against the
        // schema and quoted, while cell values are only ever bound.
        if (!vorhanden.contains(datei.kopf[k]))
            auslieferungsFehler(datei.pfad, datei.kopfZeile, QStringLiteral("die Tabelle %1 hat keine Spalte %2.").arg(tabelle, datei.kopf[k]));
        spalten << db::quoteIdentifier(datei.kopf[k]);
        // Placeholders count the kept columns, and index remembers where each came from. With A, B
        // and C in the file and B omitted, P0 reads field 0 and P1 reads field 2.
        platz << QStringLiteral(":P%1").arg(index.size());
        index << k;
    }
    // A file with only a header still has its column names checked, but writes nothing.
    if (spalten.isEmpty() || datei.zeilen.isEmpty())
        return;
    QString sql = QStringLiteral("%1 into %2 (%3) values (%4)")
                      .arg(schluessel.isEmpty() ? QStringLiteral("insert") : QStringLiteral("update or insert"),
                           db::quoteIdentifier(tabelle), spalten.join(u','), platz.join(u','));
    if (!schluessel.isEmpty()) {
        // A combined key such as "ONR,KNR" is split so that each column is quoted by itself;
        // quoted as a whole it would name a single column.
        QStringList schluesselSpalten;
        for (const QString& s : schluessel.split(u','))
            schluesselSpalten << db::quoteIdentifier(s.trimmed());
        sql += QStringLiteral(" matching (%1)").arg(schluesselSpalten.join(u','));
    }
    // The statement is built once, and each row only binds new values to it.
    db::Query q(conn, sql);
    for (const QList<db::DbValue>& zeile : datei.zeilen) {
        for (qsizetype i = 0; i < index.size(); ++i)
            q.bind(QStringLiteral("P%1").arg(i), zeile[index[i]]);
        q.exec();
    }
}

void zaehlerNachziehen(db::Connection& conn, const QString& generator, const QString& tabelle, const QString& spalte)
{
    // A step of 0 reads the generator without moving it, and coalesce makes an empty table count
    // as 0.
    db::Query hoechste(conn, QStringLiteral("select coalesce(max(%1), 0) as H, gen_id(%2, 0) as G from %3")
                                 .arg(db::quoteIdentifier(spalte), db::quoteIdentifier(generator), db::quoteIdentifier(tabelle)));
    hoechste.execFirst();
    const int64_t schritt = hoechste.asInt("H") - hoechste.asInt("G");
    hoechste.close();
    // A generator that is already level or ahead is left alone, as moving it back would hand out
    // used numbers again. With a highest key of 40 and the generator at 12, the step is 28 and the
    // next new row gets 41.
    if (schritt <= 0)
        return;
    db::Query weiter(conn, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(db::quoteIdentifier(generator)).arg(schritt));
    weiter.execFirst();
    weiter.close();
}

void setDatenOrdner(const QString& ordner)
{
    // File names are appended directly to the folder, so it must end in a slash. An empty value
    // stays empty and brings back the built-in files.
    g_auslieferungsOrdner = ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

void laden(db::Connection& conn, const QString& blzDatei)
{
    // release is reached only after every step has succeeded; an exception leaves the scope
    // without it. The function itself issues no commit, which remains with the caller.
    db::SavepointScope scope(conn, QStringLiteral("KOVARO_AUSLIEFERUNG"));
    for (const Tabelle& t : kTabellen)
        ladeTabelle(conn, t);
    // The sample keys are those of the first template, the chart in use the one the settings name.
    db::Query(conn, QStringLiteral("insert into BUSCHLU (NR, ONR, MKRNR, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME, WEG, DEZ, "
                                   "VERWENDET) select NR, -1, null, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME, WEG, DEZ, "
                                   "VERWENDET from BUSCHLU where MKRNR = 1 order by NR"))
        .exec();
    db::Query(conn, QStringLiteral("insert into EUSCHLU (NR, ONR, MKRNR, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME, WEG, DEZ, "
                                   "VERWENDET) select NR, -1, null, BEZ, EINHEIT, ART, ZAEHLER, ZSUMME, WEG, DEZ, "
                                   "VERWENDET from EUSCHLU where MKRNR = 1 order by NR"))
        .exec();
    db::Query chart(conn, QStringLiteral("select VERWTEL2 from STATUS where NR = 1"));
    // Only a stored "3" selects SKR03. Any other value, or no STATUS row with number 1, leads to
    // SKR04.
    const bool skr03 = chart.execFirst() && chart.asString("VERWTEL2").trimmed() == u"3";
    chart.close();
    // Selecting all columns relies on DATEVS04 having the same columns in the same order as both
    // source tables.
    db::Query(conn, skr03 ? QStringLiteral("insert into DATEVS04 select * from SKR03")
                          : QStringLiteral("insert into DATEVS04 select * from SKR04"))
        .exec();
    // This runs after the tables are loaded, because the step is computed from their highest keys.
    // Generators are not subject to rollback, so a later failure leaves them advanced, which
    // merely skips numbers.
    for (const Zaehler& z : kZaehler)
        zaehlerNachziehen(conn, QString::fromLatin1(z.generator), QString::fromLatin1(z.tabelle), QString::fromLatin1(z.spalte));

    // A path given by the caller takes precedence over the newest file found; if neither exists,
    // the bank code import is left out and the load still completes.
    const QString blz = blzDatei.isEmpty() ? Bankleitzahlen::neuesteDatei() : blzDatei;
    if (!blz.isEmpty())
        (void)Bankleitzahlen::importieren(conn, blz);
    scope.release();
}

} // namespace kovaro::Auslieferung
