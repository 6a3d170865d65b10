/*
 * Writes and opens rows of the tables NACHWEIS and TERMINE and turns dates and times into display
 * text. Each insert ends in nachweisEinfuegen, which puts the column names into the SQL text and
 * binds the values as parameters. Maps handed in by callers therefore pass nachweisSpaltenPruefen
 * first, against NachweisSpalten or NachweisKurzSpalten, while NachweisAutomatischAnlegen fills
 * its map under fixed names. The row number comes from the table's generator and is returned to
 * the caller.
 */
#include "documents/nachweis_satz.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "masterdata/person_konto.h"

#include <QFileInfo>

namespace kovaro {

using db::DbValue;
using db::Query;

QString NachweisTabellenName(NachweisTabelle t)
{
    return t == NachweisTabelle::Nachweis ? QStringLiteral("NACHWEIS") : QStringLiteral("TERMINE");
}

QString DeutscherWochentag(const QDate& datum)
{
    static const char* const tage[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    if (!datum.isValid())
        return {};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Sunday takes tage[6]; an invalid date
    // gives 0 and would read before the array without the check above.
    return QString::fromLatin1(tage[datum.dayOfWeek() - 1]);
}

// These names are also the ones NachweisStore::anhaengen accepts: a table column that is missing
// here makes the append throw.
const QList<NachweisSpalte>& NachweisSpalten()
{
    static const QList<NachweisSpalte> spalten{
        {QStringLiteral("NR"), {}, false},
        {QStringLiteral("DATUM"), QStringLiteral("Datum")},
        {QStringLiteral("WOTAG"), QStringLiteral("Tag")},
        {QStringLiteral("ZEIT"), QStringLiteral("Zeit")},
        {QStringLiteral("BETREFF"), QStringLiteral("Betreff")},
        {QStringLiteral("KATEGORIE"), QStringLiteral("Kategorie")},
        {QStringLiteral("ERLEDIGT"), QStringLiteral("Erl.")},
        {QStringLiteral("OBJEKT"), QStringLiteral("Obj.")},
        {QStringLiteral("KNR"), QStringLiteral("Einh.")},
        {QStringLiteral("EIG"), QStringLiteral("Eig.")},
        {QStringLiteral("LIEF"), QStringLiteral("Lief.")},
        {QStringLiteral("DOKUMENT"), QStringLiteral("Dokument")},
        {QStringLiteral("BEARBEITER"), QStringLiteral("Bearbeiter")},
        {QStringLiteral("BEMERKUNG"), QStringLiteral("Bemerkung")},
        {QStringLiteral("GEAENDERT"), QStringLiteral("Geändert")},
        {QStringLiteral("GEAENDERTVON"), QStringLiteral("Geändert von")},
        {QStringLiteral("GNR"), {}, false},
        {QStringLiteral("ARCHIV_TREE_NR"), {}, false},
        {QStringLiteral("DATEI"), {}, false},
        {QStringLiteral("BLOBFILE_TYPE"), QStringLiteral("BLOBFILE_TYPE")},
        {QStringLiteral("BEWEIG"), QStringLiteral("BEWEIG")},
        {QStringLiteral("PORTALKATEGORIE"), QStringLiteral("PORTALKATEGORIE")},
        {QStringLiteral("PORTALDOKUMENT"), QStringLiteral("PORTALDOKUMENT")},
        {QStringLiteral("PORTALSTATUS"), QStringLiteral("PORTALSTATUS")},
        {QStringLiteral("IMWEB"), QStringLiteral("IMWEB")},
        {QStringLiteral("ENR"), QStringLiteral("ENR")},
        {QStringLiteral("BEWEIG_ID"), QStringLiteral("BEWEIG_ID")},
        {QStringLiteral("BEWEIG_ALT"), QStringLiteral("BEWEIG_ALT")},
        {QStringLiteral("PORTALKATEGORIE_ALT"), QStringLiteral("PORTALKATEGORIE_ALT")},
        {QStringLiteral("PORTALDOKUMENT_ALT"), QStringLiteral("PORTALDOKUMENT_ALT")},
        {QStringLiteral("ENR_ALT"), QStringLiteral("ENR_ALT")},
        {QStringLiteral("OBJEKT_ALT"), QStringLiteral("OBJEKT_ALT")},
        {QStringLiteral("KNR_ALT"), QStringLiteral("KNR_ALT")},
        {QStringLiteral("BEWEIG_ID_ALT"), QStringLiteral("BEWEIG_ID_ALT")},
        {QStringLiteral("DOKUMENT_ALT"), QStringLiteral("DOKUMENT_ALT")},
        {QStringLiteral("SYNC"), QStringLiteral("SYNC")},
        {QStringLiteral("PC_NAME"), QStringLiteral("PC_NAME")},
    };
    return spalten;
}

// The only columns nachweisAnhaengen accepts. All of them are in NachweisSpalten too, but the
// portal columns are left out, so a map with PORTALSTATUS is refused.
const QStringList& NachweisKurzSpalten()
{
    static const QStringList spalten{
        QStringLiteral("NR"),         QStringLiteral("DATUM"),        QStringLiteral("ZEIT"),
        QStringLiteral("BETREFF"),    QStringLiteral("WOTAG"),        QStringLiteral("KNR"),
        QStringLiteral("OBJEKT"),     QStringLiteral("LIEF"),         QStringLiteral("EIG"),
        QStringLiteral("BEARBEITER"), QStringLiteral("KATEGORIE"),    QStringLiteral("BEMERKUNG"),
        QStringLiteral("GEAENDERT"),  QStringLiteral("GEAENDERTVON"), QStringLiteral("DOKUMENT"),
        QStringLiteral("ERLEDIGT"),   QStringLiteral("GNR"),          QStringLiteral("ARCHIV_TREE_NR"),
        QStringLiteral("DATEI")};
    return spalten;
}

QString NachweisDatumText(const QDate& d)
{
    // The two-digit year drops the century, so this text is for display and cannot be turned back
    // into the date with certainty.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yy")) : QString();
}

QString NachweisZeitText(const QTime& t)
{
    // Seconds are cut off, not rounded: 14:07:59 becomes 14:07.
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

namespace {

DbValue nachweisOptional(const std::optional<int>& v)
{
    // A 0 is kept as a number; only a missing value becomes the empty DbValue.
    return v ? DbValue(int64_t(*v)) : DbValue();
}

DbValue nachweisZeitWert(const QTime& t)
{
    // Drops the milliseconds that QTime::currentTime brings along: 10:15:30.250 becomes 10:15:30.
    return DbValue(QTime(t.hour(), t.minute(), t.second()));
}

/// Inserts the named columns into a table of the archive's columns; the table and column names
/// are the program's own constants, every value a parameter.
int nachweisEinfuegen(db::Connection& conn, const QString& tabelle, QMap<QString, DbValue> werte,
                      const QString& generator)
{
    const int nr = int(conn.nextGeneratorValue(generator, 1));
    // Replaces any NR already in the map, so the generator alone decides the number. werte is a
    // copy, and the caller's map stays as it was.
    werte.insert(QStringLiteral("NR"), DbValue(int64_t(nr)));
    QStringList namen, params;
    // Names and placeholders come from the same pass over the map and so stay paired: DATUM and NR
    // give (DATUM,NR) values (:DATUM,:NR).
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        namen << it.key();
        params << QLatin1Char(':') + it.key();
    }
    Query ins(conn, QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(tabelle, namen.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        ins.bind(it.key(), it.value());
    ins.exec();
    return nr;
}

// Has to run before nachweisEinfuegen, where the keys become part of the SQL text and cannot be
// bound. The comparison is case-sensitive, so "datum" is refused, and a refused map draws no
// number from the generator.
void nachweisSpaltenPruefen(const QMap<QString, DbValue>& werte, const QStringList& erlaubt)
{
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        if (!erlaubt.contains(it.key()))
            throw std::invalid_argument("unknown archive column " + it.key().toStdString());
}

QStringList nachweisAlleSpalten()
{
    QStringList namen;
    for (const NachweisSpalte& s : NachweisSpalten())
        namen << s.name;
    return namen;
}

} // namespace

int NachweisAutomatischAnlegen(db::Connection& conn, const AutoNachweis& satz)
{
    QMap<QString, DbValue> w;
    // DATUM and WOTAG both come from this one value, so the weekday fits the date even when today
    // stands in for an invalid one.
    const QDate datum = satz.datum.isValid() ? satz.datum : QDate::currentDate();
    w.insert(QStringLiteral("DATUM"), DbValue(datum));
    w.insert(QStringLiteral("WOTAG"), DbValue(DeutscherWochentag(datum)));
    w.insert(QStringLiteral("ZEIT"), nachweisZeitWert(satz.zeit.isValid() ? satz.zeit : QTime::currentTime()));
    w.insert(QStringLiteral("BETREFF"), DbValue(satz.betreff.left(80)));
    w.insert(QStringLiteral("BEMERKUNG"), satz.bemerkung.isEmpty() ? DbValue() : DbValue(satz.bemerkung));
    w.insert(QStringLiteral("DOKUMENT"), satz.dokument.isEmpty() ? DbValue() : DbValue(satz.dokument));
    w.insert(QStringLiteral("ARCHIV_TREE_NR"), nachweisOptional(satz.ordner));
    w.insert(QStringLiteral("OBJEKT"), nachweisOptional(satz.objekt));
    w.insert(QStringLiteral("KNR"), nachweisOptional(satz.knr));
    w.insert(QStringLiteral("LIEF"), nachweisOptional(satz.lief));
    w.insert(QStringLiteral("EIG"), nachweisOptional(satz.eig));
    // The columns below join the insert only for a portal record; otherwise the statement does not
    // name them and the database applies their defaults.
    if (satz.portal) {
        const int knr = satz.knr.value_or(0);
        // A missing knr counts as 0 and gives 1, as does 199999; from 200000 on the value is 2.
        w.insert(QStringLiteral("BEWEIG"), DbValue(int64_t(knr >= 200000 ? 2 : 1)));
        w.insert(QStringLiteral("PORTALKATEGORIE"), DbValue(satz.portalKategorie.left(30)));
        // Without a portal name of its own the document goes by its file name: "briefe/mai.pdf"
        // becomes "mai.pdf".
        w.insert(QStringLiteral("PORTALDOKUMENT"),
                 DbValue(satz.portalDokument.isEmpty() ? QFileInfo(satz.dokument).fileName() : satz.portalDokument));
        w.insert(QStringLiteral("PORTALSTATUS"), DbValue(int64_t(kPortalFreigegeben)));
        w.insert(QStringLiteral("SYNC"), DbValue(int64_t(1)));
        // The lookup needs both objekt and knr. A negative result is stored as no value, while 0
        // counts as a real id.
        const int id = satz.objekt && satz.knr ? PersonIdZuKonto(conn, *satz.objekt, *satz.knr) : -1;
        w.insert(QStringLiteral("BEWEIG_ID"), id >= 0 ? DbValue(int64_t(id)) : DbValue());
    }
    return nachweisEinfuegen(conn, QStringLiteral("NACHWEIS"), w, QStringLiteral("NACHWEIS_NR_GEN"));
}

// The table chosen here holds for every later oeffnen and anhaengen of this store;
// nachweisAnhaengen ignores it and writes to NACHWEIS.
NachweisStore::NachweisStore(db::Connection& conn, NachweisTabelle tabelle)
    : m_conn(conn), m_tabelle(tabelle)
{
}

RecordDataset& NachweisStore::oeffnen(int nr)
{
    const QString t = NachweisTabellenName(m_tabelle);
    // The store owns the one open dataset. The next oeffnen destroys it, so a reference returned
    // by an earlier call must not be used after that.
    m_satz = std::make_unique<RecordDataset>(m_conn, t, QStringLiteral("select * from %1 where NR=:INR").arg(t),
                                             QList<QPair<QString, QString>>{{QStringLiteral("NR"), QStringLiteral("INR")}});
    m_satz->open({nr});
    return *m_satz;
}

int NachweisStore::anhaengen(const QMap<QString, DbValue>& werte)
{
    nachweisSpaltenPruefen(werte, nachweisAlleSpalten());
    // Table and generator have to be chosen together, or rows would get numbers from the other
    // table's series.
    return nachweisEinfuegen(m_conn, NachweisTabellenName(m_tabelle), werte,
                             m_tabelle == NachweisTabelle::Nachweis ? QStringLiteral("NACHWEIS_NR_GEN")
                                                                    : QStringLiteral("TERMINE_NR_GEN"));
}

int NachweisStore::nachweisAnhaengen(db::Connection& conn, const QMap<QString, DbValue>& werte)
{
    nachweisSpaltenPruefen(werte, NachweisKurzSpalten());
    return nachweisEinfuegen(conn, QStringLiteral("NACHWEIS"), werte, QStringLiteral("NACHWEIS_NR_GEN"));
}

} // namespace kovaro
