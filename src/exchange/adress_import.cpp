/*
 * Imports addresses from a delimited file into the owner or contact table and supports the wizard
 * steps around it. ImportZielFuer describes the target table, ImportPaarung lets the user join its
 * fields to file columns, and AdressenImportieren turns that assignment into one insert per
 * record. What ties them together is position: entry i of the assignment belongs to entry i of the
 * target's Felder and holds a file column or -1. The import neither commits nor rolls back, so
 * ImportTransaktion::NeuerImport comes before it and Uebernehmen or Verwerfen after it.
 * ImportierteZeilen reads the new rows back by the keys the import returned.
 */
#include "exchange/adress_import.h"

#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>

namespace kovaro {

namespace {

const QString kAdressImportSavepoint = QStringLiteral("KOVARO_ADRESSIMPORT");

// The order of the table is the order of the target list and of the assignment, so an entry moved
// here changes what an assignment index means. fromUtf8 is needed for captions such as "Straße".
ImportZiel adressImportEigentuemer()
{
    ImportZiel z;
    z.Eigentuemer = true;
    z.Tabelle = QStringLiteral("EIGADR");
    z.Schluessel = QStringLiteral("EIGNR");
    z.Generator = QStringLiteral("EIGADR_EIGNR_GEN");
    const char* const felder[][2] = {
        {"ENAME", "Name"}, {"EVNAME", "Vorname"}, {"ESTR", "Straße"}, {"ELAND", "Land"}, {"EPLZORT", "PLZ Ort"},
        {"ENAME2", "Name 2"}, {"EVNAME2", "Vorname 2"}, {"ETEL1", "Telefon"}, {"ETEL2", "Telefon 2"},
        {"EHANDY", "Handy"}, {"EFAX", "Fax"}, {"EEMAIL", "EMail"}, {"INTERNET", "Internet"}, {"EZUSATZ", "Zusatz"},
        {"EZUSATZ2", "Zusatz (2)"}, {"EBANK", "Bank"}, {"EBLZ", "BLZ"}, {"EKONTO", "Konto"},
        {"EKONTOINH", "Kontoinhaber"}, {"EANREDE", "Anrede"}, {"ETITEL", "Titel"}, {"EBRIEFAN", "Briefanrede"},
        {"EANREDE2", "Anrede 2"}, {"ETITEL2", "Titel 2"}, {"EBRIEFAN2", "Briefanrede 2"}, {"ENOTIZ", "Notiz"},
        {"LFALTNR", "LFALTNR"}, {"EMAIL_JA", "EMAIL_JA"}, {"FAX_JA", "FAX_JA"}};
    for (const auto& f : felder)
        z.Felder.push_back({QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
    return z;
}

// Two entries share the caption "Kategorie": BRANCHE, which is filled from the file, and
// KATEGORIE, which AdressenImportieren skips in favour of the category chosen for the whole
// import. A field can therefore not be identified by its caption.
ImportZiel adressImportKontakte()
{
    ImportZiel z;
    z.Tabelle = QStringLiteral("LIEFERAN");
    z.Schluessel = QStringLiteral("KNR");
    z.Generator = QStringLiteral("LIEFERAN_KNR_GEN");
    const char* const felder[][2] = {
        {"LIEFKNR", "Konto-Nr."}, {"ONR", "Haus"}, {"NAME", "Name"}, {"VORNAME", "Vorname"}, {"ZUSATZ", "Zusatz"},
        {"ANSPRECH", "Ansprechpartner"}, {"BRANCHE", "Kategorie"}, {"TEL1", "Tel. (p)"}, {"TEL2", "Tel. (d)"},
        {"FAX", "Fax"}, {"STRASSE", "Strasse"}, {"PLZ", "PLZ"}, {"ORT", "Ort"}, {"BANK", "Bank"}, {"KONTO", "Konto"},
        {"KONTOINH", "Kontoinhaber"}, {"BLZ", "BLZ"}, {"ANREDE", "Anrede"}, {"EMAIL", "EMail"}, {"MOBIL", "Handy"},
        {"INTERNET", "Internet"}, {"KATEGORIE", "Kategorie"}, {"BRIEFAN", "Briefanrede"}, {"TITEL", "Titel"},
        {"NOTIZ", "Notiz"}, {"VZWECK1", "VZWECK1"}, {"VZWECK2", "VZWECK2"}, {"LAND", "LAND"}};
    for (const auto& f : felder)
        z.Felder.push_back({QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
    return z;
}

/// What the database says of a column: a whole number, or text of a width (0: no limit).
struct AdressImportSpalte
{
    bool Zahl = false;
    int Breite = 0;
};

// Asks Firebird's system tables, so the limits follow the actual database and not a list kept
// here. The result is keyed by column name; a name not found there yields the default entry when
// looked up with value().
QHash<QString, AdressImportSpalte> adressImportSpalten(db::Connection& conn, const QString& tabelle)
{
    db::Query q(conn, QStringLiteral("select trim(rf.rdb$field_name) as NAME, f.rdb$field_type as TYP, "
                                     "f.rdb$character_length as LAENGE, coalesce(f.rdb$field_scale, 0) as SKALA "
                                     "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                     "where rf.rdb$relation_name = :TABELLE"));
    q.bind("TABELLE", tabelle);
    QHash<QString, AdressImportSpalte> spalten;
    for (q.exec(); q.next();) {
        const int typ = int(q.asInt(QStringLiteral("TYP")));
        AdressImportSpalte s;
        // Firebird keeps NUMERIC and DECIMAL in the same integer types with a negative scale, so
        // the scale has to be 0 for a whole number.
        s.Zahl = (typ == 7 || typ == 8 || typ == 16) && q.asInt(QStringLiteral("SKALA")) == 0;
        // The length is taken over for CHAR and VARCHAR; other types keep width 0, and their
        // values are not shortened.
        if (typ == 14 || typ == 37)
            s.Breite = int(q.asInt(QStringLiteral("LAENGE")));
        spalten.insert(q.asString(QStringLiteral("NAME")).trimmed(), s);
    }
    return spalten;
}

} // namespace

// Both descriptions are built at the first call and live until the program ends, so the reference
// may be kept. A target other than 1 means contacts.
const ImportZiel& ImportZielFuer(int target)
{
    static const ImportZiel eigentuemer = adressImportEigentuemer();
    static const ImportZiel kontakte = adressImportKontakte();
    return target == 1 ? eigentuemer : kontakte;
}

// --- Pairing ---------------------------------------------------------------------------------------------

void ImportPaarung::Fuellen(const QStringList& zielLabels, const QStringList& quellNamen)
{
    m_zielLabels = m_ziele = zielLabels;
    m_quellNamen = m_quellen = quellNamen;
    m_paare.clear();
    m_paarQuelle.clear();
    m_paarZiel.clear();
    m_zuordnung = QList<int>(zielLabels.size(), -1);
}

// Joins one free field to one free column; a column can serve a single field. Pairing field 2 with
// column 5 sets m_zuordnung[2] to 5 and blanks both display entries. A wrong or used index gives a
// message and changes nothing.
bool ImportPaarung::Hinzufuegen(int ziel, int quelle)
{
    // The range tests have to come first, since m_zuordnung is indexed with ziel in the same
    // condition.
    if (ziel < 0 || ziel >= m_ziele.size() || quelle < 0 || quelle >= m_quellen.size() || m_zuordnung[ziel] >= 0
        || m_paarQuelle.contains(quelle)) {
        showInformation(QStringLiteral("Bitte wählen Sie jeweils ein Feld aus, das Sie kombinieren möchten."));
        return false;
    }
    // m_paare, m_paarZiel and m_paarQuelle run in parallel and must grow and shrink together,
    // because Entfernen finds field and column by the line's position.
    m_paare << m_zielLabels[ziel] + u'\t' + m_quellNamen[quelle];
    m_paarZiel << ziel;
    m_paarQuelle << quelle;
    m_zuordnung[ziel] = quelle;
    m_ziele[ziel].clear();
    m_quellen[quelle].clear();
    return true;
}

bool ImportPaarung::Entfernen(int paar)
{
    if (paar < 0 || paar >= m_paare.size()) {
        showInformation(QStringLiteral("Bitte wählen Sie ein Paar zum Entfernen aus."));
        return false;
    }
    // Each line remembers its own field and column: two fields of the same caption stay apart.
    const int ziel = m_paarZiel.takeAt(paar);
    const int quelle = m_paarQuelle.takeAt(paar);
    m_paare.removeAt(paar);
    m_ziele[ziel] = m_zielLabels[ziel];
    m_quellen[quelle] = m_quellNamen[quelle];
    m_zuordnung[ziel] = -1;
    return true;
}

// --- Import ---------------------------------------------------------------------------------------------

ImportErgebnis AdressenImportieren(db::Connection& conn, const ImportZiel& ziel, QByteArrayView daten,
                                   const ImportFormat& format, const QList<int>& zuordnung, const QString& kategorie)
{
    const QHash<QString, AdressImportSpalte> spalten = adressImportSpalten(conn, ziel.Tabelle);
    struct Belegung
    {
        int quelle;
        QString spalte;
        QString label;
        AdressImportSpalte art;
    };
    std::vector<Belegung> belegt;
    // KATEGORIE is appended separately for contacts; taking it here as well would name the column
    // twice in the insert.
    for (qsizetype i = 0; i < ziel.Felder.size() && i < zuordnung.size(); ++i) {
        // A contact's category is the one chosen for the whole import.
        if (zuordnung[i] < 0 || (!ziel.Eigentuemer && ziel.Felder[i].Spalte == u"KATEGORIE"))
            continue;
        belegt.push_back({zuordnung[i], ziel.Felder[i].Spalte, ziel.Felder[i].Label, spalten.value(ziel.Felder[i].Spalte)});
    }
    // The column names are the program's own; only the values are bound.
    QStringList namen{ziel.Schluessel}, parameter{QStringLiteral(":P0")};
    for (size_t i = 0; i < belegt.size(); ++i) {
        namen << belegt[i].spalte;
        parameter << QStringLiteral(":P%1").arg(i + 1);
    }
    if (!ziel.Eigentuemer) {
        namen << QStringLiteral("KATEGORIE");
        parameter << QStringLiteral(":KATEGORIE");
    }
    db::Query insert(conn, QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(ziel.Tabelle, namen.join(QStringLiteral(", ")), parameter.join(QStringLiteral(", "))));
    const int kategorieBreite = spalten.value(QStringLiteral("KATEGORIE")).Breite;

    ImportErgebnis ergebnis;
    int zeile = 0;
    // The callback returns true to go on and false to end the reading. zeile counts the header
    // too, so the first address is record 2, both in the message and against kImportMaxSaetze.
    ImportSaetzeLesen(daten, format, kImportMaxSatzBytes, [&](const QList<QByteArrayView>& felder) {
        ++zeile;
        if (zeile == 1)
            return true; // the column names
        for (size_t i = 0; i < belegt.size(); ++i) {
            const Belegung& b = belegt[i];
            // A record may have fewer fields than the header; a missing one counts as empty and is
            // stored as NULL.
            const QString wert = b.quelle < felder.size() ? ImportWert(felder[b.quelle], format.Zeichensatz) : QString();
            const QString name = QStringLiteral("P%1").arg(i + 1);
            if (wert.isEmpty()) {
                insert.bindNull(name);
            } else if (b.art.Zahl) {
                bool ok = false;
                const qlonglong zahl = wert.trimmed().toLongLong(&ok);
                // Text such as "12,5" or "abc" fails the conversion, and 3000000000 lies beyond
                // the 32-bit range; either ends the import.
                if (!ok || zahl < INT32_MIN || zahl > INT32_MAX) {
                    // The value and the caption go into one arg call, so a "%3" inside the file's
                    // text is not taken for a placeholder.
                    showInformation(QStringLiteral("Zeile %1: \"%2\" ist keine gültige Zahl für das Feld \"%3\". "
                                                   "Der Import wird abgebrochen.")
                                        .arg(zeile)
                                        .arg(wert, b.label));
                    ergebnis.Ok = false;
                    return false;
                }
                insert.bind(name, int64_t(zahl));
            } else {
                // Text is cut to the column's width, since Firebird would reject a longer value:
                // with width 30, a text of 40 characters keeps its first 30.
                insert.bind(name, b.art.Breite > 0 ? wert.left(b.art.Breite) : wert);
            }
        }
        // The key is drawn after the values have been checked, so a rejected record uses up no
        // number.
        const int64_t schluessel = conn.nextGeneratorValue(ziel.Generator, 1);
        insert.bind("P0", schluessel);
        if (!ziel.Eigentuemer)
            insert.bind("KATEGORIE", kategorieBreite > 0 ? kategorie.left(kategorieBreite) : kategorie);
        insert.exec();
        ergebnis.Schluessel << schluessel;
        return zeile < kImportMaxSaetze;
    });
    return ergebnis;
}

ImportErgebnis AdressDateiImportieren(db::Connection& conn, const ImportZiel& ziel, const QString& pfad,
                                      const ImportFormat& format, const QList<int>& zuordnung, const QString& kategorie)
{
    QFile datei(pfad);
    QByteArray daten;
    bool gelesen = datei.open(QIODevice::ReadOnly);
    if (gelesen) {
        // No import reads more than its most records of the longest length with their line ends.
        daten = datei.read(qint64(kImportMaxSaetze) * (kImportMaxSatzBytes + 2));
        // read() returns whatever it got even after a failure, so the error state decides whether
        // the data may be used.
        gelesen = datei.error() == QFileDevice::NoError;
    }
    if (!gelesen) {
        showInformation(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden. Der Import wird abgebrochen.").arg(pfad));
        ImportErgebnis e;
        e.Ok = false;
        return e;
    }
    return AdressenImportieren(conn, ziel, daten, format, zuordnung, kategorie);
}

// Reads just the first kImportVorschauBytes bytes. An unreadable file gives an empty preview
// without a message.
ImportVorschau ImportDateiVorschau(const QString& pfad, const ImportFormat& format)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    return ImportVorschauBauen(datei.read(kImportVorschauBytes), format);
}

// Fetches the span from the smallest to the largest key and drops the rows in between that are not
// in the list. For the keys 101, 102 and 105, rows 103 and 104 may come from elsewhere and are
// skipped.
std::unique_ptr<MemoryDataset> ImportierteZeilen(db::Connection& conn, const ImportZiel& ziel, const QList<int64_t>& schluessel)
{
    auto ds = std::make_unique<MemoryDataset>();
    // Without keys the span is 0 to -1, which matches no row; the query still runs, so the result
    // has its columns.
    const auto [min, max] = schluessel.isEmpty() ? std::pair<int64_t, int64_t>(0, -1)
                                                  : std::pair(*std::min_element(schluessel.begin(), schluessel.end()),
                                                              *std::max_element(schluessel.begin(), schluessel.end()));
    db::Query q(conn, QStringLiteral("select * from %1 where %2 between :VON and :BIS order by %2").arg(ziel.Tabelle, ziel.Schluessel));
    q.bind("VON", min).bind("BIS", max);
    const QSet<int64_t> menge(schluessel.begin(), schluessel.end());
    q.exec();
    for (int i = 0; i < q.columnCount(); ++i)
        ds->addField(q.columnName(i));
    while (q.next()) {
        if (!menge.contains(q.asInt(ziel.Schluessel)))
            continue;
        MemoryDataset::Row row(size_t(q.columnCount()));
        for (int i = 0; i < q.columnCount(); ++i)
            row[size_t(i)] = q.value(i);
        ds->appendRow(std::move(row));
    }
    return ds;
}

// --- The wizard's transaction ---------------------------------------------------------------------------

void ImportTransaktion::NeuerImport()
{
    if (m_gesetzt)
        m_conn.rollbackToSavepoint(kAdressImportSavepoint);
    m_conn.savepoint(kAdressImportSavepoint);
    m_gesetzt = true;
}

void ImportTransaktion::Uebernehmen()
{
    m_conn.commitRetaining();
    // The commit ends the savepoint; with the flag still set, the next NeuerImport would roll back
    // to one that is gone.
    m_gesetzt = false;
}

void ImportTransaktion::Verwerfen()
{
    // Takes back the whole open transaction, including work done on this connection before the
    // savepoint.
    m_conn.rollbackRetaining();
    m_gesetzt = false;
}

} // namespace kovaro
