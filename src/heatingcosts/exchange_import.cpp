/*
 * Checks the records a billing firm sends back and writes them to staging tables: A records to
 * TMP_A, D to SET_D, W to SET_W. LeseRueckSaetze drives the sequence: compare the fields with the
 * column sizes, check the records, show a protocol, stage, commit. Check and staging both take
 * their column positions from layoutOf, so a record is read the same way in both passes. The check
 * only queries the database, while the Read functions empty their table and refill it. One error
 * stops a D or W file, but for A records the user may go on with the valid ones. Staging looks up
 * house, unit and user again and skips a record whose data is not found.
 */
#include "heatingcosts/exchange_import.h"

#include <algorithm>

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/messages.h"
#include "foundation/progress.h"

#include <limits>
#include <optional>

namespace kovaro::heating {

namespace {

struct Span
{
    // Columns count from 1 and both ends belong to the field, so {7, 16} is ten characters wide.
    int first = 0;
    int last = 0; ///< 0: the field does not exist in this layout
    [[nodiscard]] bool exists() const { return last > 0; }
    [[nodiscard]] QString of(const QString& line) const { return ColumnText(line, first, last); }
};

/// Where the fields of one kind and version lie.
struct Layout
{
    // Only the 3.0 D layout raises this; a 3.0 A record is held to the same 128 characters as a
    // 2.1 record.
    int minLength = kRecordLength21;
    // For D and W an empty text also tells the check and the staging that the currency is one
    // letter rather than "EUR".
    QString version;          ///< the required version field (columns 2–6), empty: none
    Span kunde, ordnung, nutzer, objekt, einheit;
    Span abrechnungsart;      ///< A 2.1
    Span datum;               ///< end of the occupancy, D and W
    // A D record carries either the net amount (3.0) or the VAT (2.1), never both; staging works
    // out the VAT from whichever span exists.
    Span brutto, netto, mwst; ///< D and W
    Span verbrauch;           ///< W
    Span waehrung;
};

// The one place that knows column positions. A span left unset keeps last = 0, and callers must
// ask exists() before reading a field that not each layout has, namely abrechnungsart, netto, mwst
// and verbrauch.
Layout layoutOf(RueckSatz art, ExchangeVersion v)
{
    Layout l;
    const bool neu = v == ExchangeVersion::V30;
    switch (art) {
    case RueckSatz::A:
        if (neu) {
            l.version = QStringLiteral("03.01");
            // House and unit overlap the user number on purpose. In a 3.0 A record they are the
            // last six of its twenty characters (46–51), while in the 2.1 layout below they are
            // the first six (22–27).
            l.kunde = {7, 16}, l.ordnung = {19, 31}, l.nutzer = {32, 51}, l.objekt = {46, 48}, l.einheit = {49, 51};
        } else {
            l.kunde = {2, 8}, l.ordnung = {9, 21}, l.nutzer = {22, 41}, l.objekt = {22, 24}, l.einheit = {25, 27};
            l.abrechnungsart = {42, 42};
        }
        break;
    case RueckSatz::D:
        if (neu) {
            l.minLength = kRecordLengthD30;
            l.version = QStringLiteral("03.00");
            // Here the user number starts with house and unit: for "997001.01" columns 32–34 give
            // 997, 35–37 give 001, and nutzerId takes all nine characters from 32 to 40.
            l.kunde = {7, 16}, l.ordnung = {19, 31}, l.nutzer = {32, 51}, l.objekt = {32, 34}, l.einheit = {35, 37};
            l.datum = {52, 57}, l.brutto = {58, 67}, l.netto = {68, 77}, l.waehrung = {201, 203};
        } else {
            l.kunde = {2, 8}, l.ordnung = {9, 21}, l.nutzer = {28, 47}, l.objekt = {28, 30}, l.einheit = {31, 33};
            l.datum = {22, 27}, l.brutto = {48, 56}, l.mwst = {117, 125}, l.waehrung = {126, 126};
        }
        break;
    case RueckSatz::W:
        // W records have a single layout, so the version argument has no effect in this branch.
        l.kunde = {2, 8}, l.ordnung = {12, 24}, l.datum = {25, 30}, l.nutzer = {31, 50}, l.objekt = {31, 33};
        l.einheit = {34, 36}, l.brutto = {51, 61}, l.mwst = {98, 104}, l.verbrauch = {105, 113};
        l.waehrung = {125, 125};
        break;
    }
    return l;
}

/// The user id the export gave the firm: the first nine characters of the user number.
QString nutzerId(const Layout& l, const QString& line) { return ColumnText(line, l.nutzer.first, l.nutzer.first + 8); }

/// A house or unit number of the record; nullopt when the field is no number.
std::optional<int> feldNummer(const Span& s, const QString& line)
{
    // ColumnText returns less than the full width when the line ends early. Without the length
    // test a cut-off "99" would pass as house 99 instead of being refused; a complete "001" gives
    // 1.
    const QString t = s.of(line);
    if (t.size() != s.last - s.first + 1 || !isWholeNumber(t))
        return std::nullopt;
    return t.toInt();
}

/// The customer number: ten digits in version 3.0, staged in BIGINT columns.
std::optional<qint64> kundennummer(const QString& field)
{
    // isWholeNumber also tests the 64-bit range, so the conversion below cannot overflow. A plain
    // int would be too small: ten digits such as 3000000000 exceed 2147483647.
    if (!isWholeNumber(field))
        return std::nullopt;
    return field.toLongLong();
}

// Only inserts the dots, without reading the field as a date, so a warning can quote an impossible
// date as it was sent: "311223" becomes "31.12.23" and "993399" becomes "99.33.99".
QString ddmmyyText(const QString& field)
{
    return field.left(2) + u'.' + field.mid(2, 2) + u'.' + field.mid(4, 2);
}

bool objektExistiert(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("SELECT ONR FROM OBJEKTE WHERE ONR = :ONR"));
    q.bind("ONR", onr);
    const bool found = q.execFirst();
    q.close();
    return found;
}

// The unit number is looked up together with its house; a unit of the same number in another house
// does not count.
bool einheitExistiert(db::Connection& conn, int onr, int enr)
{
    db::Query q(conn, QStringLiteral("SELECT ENR FROM WOHNUNG WHERE ONR = :ONR AND ENR = :ENR"));
    q.bind("ONR", onr).bind("ENR", enr);
    const bool found = q.execFirst();
    q.close();
    return found;
}

/// The user's occupancy end in HK_WOHN; nullopt when the user id is unknown.
std::optional<QDate> wohnBis(db::Connection& conn, const QString& id)
{
    db::Query q(conn, QStringLiteral("SELECT WOHNBIS FROM HK_WOHN WHERE ABRFIRMA_ID = :ID"));
    q.bind("ID", id);
    std::optional<QDate> bis;
    if (q.execFirst())
        bis = q.asDate(QStringLiteral("WOHNBIS"));
    q.close();
    // A row without a valid end date is treated like an unknown id, so the check reports the
    // record as a user number error, not as a date warning.
    if (bis && !bis->isValid())
        return std::nullopt;
    return bis;
}

// Sets the share of the gauge for one record, in percent: 4 records give 25.0 per StepIt. An empty
// list gets 100.0, which avoids the division by zero. A null reporter is allowed.
void schritte(ProgressReporter* progress, qsizetype anzahl)
{
    if (progress)
        progress->setStep(anzahl == 0 ? 100.0 : 100.0 / double(anzahl));
}

/// The check fills the first half of the gauge, the staging the second.
class HalbeStrecke : public ProgressReporter
{
public:
    // The target is not owned; it must not be null and must outlive this object. With 200 records
    // a step of 0.5 is passed on as 0.25, so one pass over the records ends at 50 and the second
    // at 100.
    explicit HalbeStrecke(ProgressReporter* ziel) : m_ziel(ziel) {}
    void setText(const QString& text) override { m_ziel->setText(text); }
    void setStep(double schritt) override { m_ziel->setStep(schritt / 2); }
    void StepIt() override { m_ziel->StepIt(); }

private:
    ProgressReporter* m_ziel;
};

// Checks records of one kind and version against a layout fixed at construction. It changes
// nothing in the database and keeps no findings itself; they go into the Pruefung that run
// returns. The connection is held by reference and must outlive the object.
class Pruefer
{
public:
    Pruefer(db::Connection& conn, RueckSatz art, ExchangeVersion v) : m_conn(conn), m_art(art), m_layout(layoutOf(art, v)) {}

    Pruefung run(const QStringList& lines, ProgressReporter* progress)
    {
        Pruefung p;
        schritte(progress, lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            // A record is valid when the error list did not grow while it was checked; warnings
            // leave it valid. One flag is added per line, so gueltig has the same indexes as
            // lines, which ReadASaetze relies on to pick out the valid records.
            const int vorher = int(p.fehler.size());
            pruefe(p, i, lines[i]);
            p.gueltig.push_back(p.fehler.size() == vorher);
            if (progress)
                progress->StepIt();
        }
        return p;
    }

private:
    // Does not stop at the first finding: a record that is too short and has a wrong letter gives
    // two protocol lines with the same number, so the user sees its faults in one run.
    void pruefe(Pruefung& p, int i, const QString& line)
    {
        const Layout& l = m_layout;
        const auto fehler = [&](const QString& text) { p.fehler << protokollZeile(i, text, false); };
        if (line.size() < l.minLength)
            fehler(QStringLiteral("Falsche Satzlänge: ") + QString::number(line.size()));
        const QChar art = satzartBuchstabe(m_art);
        if (line.left(1) != QString(art))
            fehler(QStringLiteral("Falsche Satzart: ") + line.left(1));
        if (!l.version.isEmpty() && ColumnText(line, 2, 6) != l.version) {
            if (m_art == RueckSatz::A)
                fehler(QStringLiteral("Ungültige DTA-Version: ") + ColumnText(line, 2, 6) +
                       QStringLiteral("; Schnittstellen-Version in Kovaro: 03.01"));
            else
                fehler(QStringLiteral("Falsche DTA-Version: ") + ColumnText(line, 2, 6) +
                       QStringLiteral(" (Schnittstellen-Version in Kovaro = 03.00)"));
        }
        if (!kundennummer(l.kunde.of(line)))
            fehler(QStringLiteral("Keine gültige Kundennummer: ") + l.kunde.of(line));
        if (!isWholeNumber(l.ordnung.of(line)))
            fehler(QStringLiteral("Kein gültiger Ordnungsbegriff: ") + l.ordnung.of(line));

        const QString nutzerFehler = QStringLiteral("Keine gültige Nutzernummer: ") + l.nutzer.of(line) + u'.';
        if (m_art == RueckSatz::A) {
            const auto onr = feldNummer(l.objekt, line);
            const auto enr = feldNummer(l.einheit, line);
            // The order matters: onr and enr are dereferenced only after both are known to hold a
            // number, and the database is asked only then. Whichever part fails, the user sees one
            // message quoting the whole user number.
            if (!onr || !enr || !objektExistiert(m_conn, *onr) || !einheitExistiert(m_conn, *onr, *enr))
                fehler(nutzerFehler);
            // Only the 2.1 layout has this field, so a 3.0 A record is not tested for it.
            if (l.abrechnungsart.exists()) {
                const QString a = l.abrechnungsart.of(line);
                if (a != QStringLiteral("0") && a != QStringLiteral("1"))
                    fehler(QStringLiteral("Falsche Abrechnungsart: ") + a);
            }
            // The A layouts define no date, amount or currency, so the tests below would read
            // fields that do not exist.
            return;
        }

        const QString id = nutzerId(l, line);
        // D and W records are matched by the nine-character id in HK_WOHN, not by house and unit,
        // because several users can follow one another in the same unit.
        if (const auto bis = wohnBis(m_conn, id); !bis) {
            fehler(nutzerFehler);
        } else {
            const QString datum = l.datum.of(line);
            // Compares an optional with a date: a field that is no date is unequal too and gives
            // the same warning. A different date does not make the record invalid.
            if (dateFromDdmmyy(datum) != *bis)
                p.warnungen << protokollZeile(i, QStringLiteral("Kein korrektes Wohnzeitraumende: ") + ddmmyyText(datum) +
                                                     QStringLiteral(" für den Nutzer: ") + id,
                                              true);
        }
        // Testing exists() lets the four calls below serve each D and W layout: 2.1 D checks gross
        // and VAT, 3.0 D gross and net, W gross, VAT and consumption. The net amount shares its
        // message with the gross amount.
        const auto betrag = [&](const Span& s, const QString& text) {
            if (s.exists() && !isWholeNumber(s.of(line)))
                fehler(text + s.of(line));
        };
        betrag(l.brutto, QStringLiteral("Keine gültigen Gesamtkosten: "));
        betrag(l.netto, QStringLiteral("Keine gültigen Gesamtkosten: "));
        betrag(l.mwst, QStringLiteral("Keine gültige MwSt: "));
        betrag(l.verbrauch, QStringLiteral("Kein gültiger Verbrauch: "));
        const QString w = l.waehrung.of(line);
        // Without a required version the field is one letter, E or D; with one it must be exactly
        // "EUR". The comparison is case-sensitive, so "e" is refused.
        const bool waehrungOk = l.version.isEmpty() ? (w == QStringLiteral("E") || w == QStringLiteral("D"))
                                                    : w == QStringLiteral("EUR");
        if (!waehrungOk)
            fehler(QStringLiteral("Keine gültige Währung: ") + w);
    }

    db::Connection& m_conn;
    RueckSatz m_art;
    Layout m_layout;
};

} // namespace

QChar satzartBuchstabe(RueckSatz art)
{
    switch (art) {
    case RueckSatz::A: return u'A';
    case RueckSatz::D: return u'D';
    case RueckSatz::W: return u'W';
    }
    // Reached only by a value outside the enumeration.
    return u'?';
}

// Counts the records without an error; those with only a warning are included.
int Pruefung::gueltige() const
{
    int n = 0;
    for (const bool g : gueltig)
        n += g ? 1 : 0;
    return n;
}

// Shared by the check and by the staging, so both protocols number records alike. The index counts
// from 0 and the printed number from 1, with at least two digits: index 0 prints "01", index 122
// prints "123". The number refers to the list of lines passed in, so empty lines that recordLines
// removed are not counted.
QString protokollZeile(int satzIndex, const QString& text, bool warnung)
{
    return QStringLiteral("Satznr.:  ") + QStringLiteral("%1").arg(satzIndex + 1, 2, 10, QChar(u'0')) +
           (warnung ? QStringLiteral("    -    Warnung:      ") : QStringLiteral("    -    Fehlerbeschreibung:      ")) +
           text;
}

Pruefung CheckASaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion v, ProgressReporter* progress)
{
    return Pruefer(conn, RueckSatz::A, v).run(lines, progress);
}

Pruefung CheckDSaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion v, ProgressReporter* progress)
{
    return Pruefer(conn, RueckSatz::D, v).run(lines, progress);
}

// The version is fixed because the W layout does not depend on it.
Pruefung CheckWSaetze(db::Connection& conn, const QStringList& lines, ProgressReporter* progress)
{
    return Pruefer(conn, RueckSatz::W, ExchangeVersion::V21).run(lines, progress);
}

// The value 2 for art builds the warning protocol from the date warnings; any other value builds
// the error protocol. Only the requested list is copied, so a caller wanting both has to call
// twice.
ProtokollBericht PrepareProtokoll(int art, RueckSatz satz, const Pruefung& pruefung)
{
    ProtokollBericht b;
    const QString buchstabe(satzartBuchstabe(satz));
    if (art == 2) {
        b.titel = QStringLiteral("Warnmeldung %1-Satz : ").arg(buchstabe);
        b.zeilen = pruefung.warnungen;
        b.einleitung = {QString(),
                        QStringLiteral("      In dem von Ihrer Abrechnungsfirma gelieferten Datensatz stimmt das Feld Wohnzeitraum-"),
                        QStringLiteral("      Enddatum nicht mit dem Kovaro Auszugsdatum des Bewohners/Eigentümers überein *."),
                        QStringLiteral("      Da das eingelesene Datum keinen Einfluß auf die eigentliche Berechnung hat, können die"),
                        QStringLiteral("      Daten ohne Probleme eingelesen werden."),
                        QStringLiteral(" ")};
        b.legende = {QStringLiteral("* Manche Abrechnungsfirmen geben standardmäßig das Datum des Abrechnungszeitraum-Endes an."),
                     QStringLiteral("  Wenn Sie das korrekte Datum des Nutzers anzeigen wollen, wenden Sie sich bitte an Ihre "
                                    "Abrechnungsfirma.")};
        b.legendeGerahmt = false;
        return b;
    }
    b.titel = QStringLiteral("Fehlerprotokoll %1-Satz : ").arg(buchstabe);
    b.zeilen = pruefung.fehler;
    b.einleitung = {QString(),
                    QStringLiteral("      In dem von Ihrer Abrechnungsfirma gelieferten Datensatz sind Fehler vorhanden, wodurch ein"),
                    QStringLiteral("      Einlesen der Daten in Kovaro unmöglich ist."),
                    QString(),
                    QStringLiteral("      Folgende Fehler wurden erkannt:"),
                    QString()};
    b.legende = {
        QString(), QStringLiteral("  Fehlerlegende:"),
        QStringLiteral("  - Falsche Satzlänge bedeutet, dass diese nicht dem ARGE-Standard von 128 Zeichen entspricht."),
        QStringLiteral("  - Falsche Satzart bedeutet, dass es sich um die falsche Satzart für die gerade durchzuführende "
                       "Operation handelt."),
        QStringLiteral("    ( A = Einlesen des A-Satzes / D = Einlesen der Heizkosten / W = Einlesen der Kaltwasserkosten )"),
        QStringLiteral("  - Keine gültige Kundennummer bedeutet, dass diese kein numerischer Wert ist, wie im ARGE-Standard "
                       "definiert."),
        QStringLiteral("  - Kein gültiger Ordnungsbegriff bedeutet, dass dieser kein numerischer Wert ist, wie im ARGE-Standard "
                       "definiert."),
        QStringLiteral("  - Keine gültige Nutzernummer bedeutet, dass diese nicht mit der Nutzernummer in Kovaro übereinstimmt.")};
    // Takes UTF-8 text because the field names contain umlauts, and builds the legend line shared
    // by the numeric fields.
    const auto kein = [](const char* was) {
        return QStringLiteral("  - %1 bedeutet, dass dies kein numerischer Wert ist, wie im ARGE-Standard definiert.")
            .arg(QString::fromUtf8(was));
    };
    // The expected user number differs by kind, as the check does: an A record is matched by house
    // and unit alone (997001), D and W by the whole id with its change number (997001.01).
    if (satz == RueckSatz::A) {
        b.legende << QStringLiteral("    Das gültige Format besteht aus der 3-stelligen Objektnr. und der 3-stelligen "
                                    "Einheitennr. ( z.B. 997001 )")
                  << QStringLiteral("  - Falsche Abrechnungsart bedeutet, dass diese nicht den Wert 0(Heizung/Warm und "
                                    "Kaltwasser) enthält nur diese")
                  << QStringLiteral("    kann von Kovaro verarbeitet werden.");
    } else {
        b.legende << QStringLiteral("    Das gültige Format besteht aus der 3-stelligen Objektnr./der 3-stelligen "
                                    "Einheitennr./Wechselnr. (z.B. 997001.01)")
                  << (satz == RueckSatz::D ? QStringLiteral("    Überprüfen Sie, ob es für dieses Objekt/Einheit den "
                                                            "entsprechenden Bewohner/Eigentümer in Kovaro gibt.")
                                           : QStringLiteral("    Überprüfen Sie ob es für dieses Objekt/Einheit den "
                                                            "entsprechenden Bewohner/Eigentümer in Kovaro gibt."))
                  << kein("Keine gültigen Gesamtkosten") << kein("Keine gültige MwSt");
        if (satz == RueckSatz::W)
            b.legende << kein("Kein gültiger Verbrauch");
        b.legende << QStringLiteral("  - Keine gültige Währung bedeutet, dass dieses Feld weder E(UR) noch D(M) enthält, "
                                    "wie im ARGE-Standard definiert.");
    }
    b.legende << QString();
    return b;
}

// Returns an empty text when the name is accepted, otherwise the message for the user. The word
// may stand anywhere in the name and in any case, so "dttecd_alt.dat" passes as a D file. For A
// records of version 3.0 any name is accepted.
QString dateinameFehler(RueckSatz art, ExchangeVersion v, const QString& fileName)
{
    QStringList woerter;
    switch (art) {
    case RueckSatz::A:
        if (v == ExchangeVersion::V30)
            return {};
        woerter << QStringLiteral("DTTECA");
        break;
    case RueckSatz::D: woerter << QStringLiteral("DTD300") << QStringLiteral("DTTECD"); break;
    case RueckSatz::W: woerter << QStringLiteral("DTTECW"); break;
    }
    const QString gross = fileName.toUpper();
    for (const QString& w : woerter)
        if (gross.contains(w))
            return {};
    // A D file is accepted under either word whatever the version; the version decides only which
    // word the message recommends.
    const QString wort = art == RueckSatz::D ? (v == ExchangeVersion::V30 ? woerter[0] : woerter[1]) : woerter[0];
    return fileName + QStringLiteral(" ist keine gültige ") + wort + QStringLiteral(" Datei. Wählen Sie eine Datei vom Typ ") +
           wort + QStringLiteral(" aus.");
}

QString pruefHinweis()
{
    // One sentence: the message box wraps it to its width.
    return QStringLiteral("Da es vorkommen kann, dass die von Ihrer Abrechnungsfirma gelieferten Daten nicht dem "
                          "ARGE-Standard entsprechen, wird KOVAHK zunächst eine Überprüfung durchführen und "
                          "gegebenenfalls ein Fehlerprotokoll liefern.");
}

namespace {

/// The house's texts for the staging rows; the name is cut to its staging column, street and town
/// fit whole.
struct Haus
{
    // Marks that no house has been read yet; record fields consist of digits only, so no house
    // number read from one can equal it.
    int onr = -1;
    bool gefunden = false;
    QString obez, ostrasse, oplzort;
};

// Keeps the last house read, so a run of records for one house costs a single query. A house that
// was not found is remembered as well, with gefunden false. The caller must therefore test
// gefunden, as the texts alone do not tell.
void leseHaus(db::Connection& conn, int onr, Haus& haus)
{
    if (haus.onr == onr)
        return;
    haus = Haus{};
    haus.onr = onr;
    db::Query q(conn, QStringLiteral("SELECT OBEZ, OSTRASSE, OPLZORT FROM OBJEKTE WHERE ONR = :ONR"));
    q.bind("ONR", onr);
    if (q.execFirst()) {
        haus.gefunden = true;
        haus.obez = q.asString(QStringLiteral("OBEZ")).left(27);
        haus.ostrasse = q.asString(QStringLiteral("OSTRASSE"));
        haus.oplzort = q.asString(QStringLiteral("OPLZORT"));
    }
    q.close();
}

const QString kNichtUebernommen = QStringLiteral(" konnten in Kovaro keine Daten gefunden werden.");

/// A record skipped while staging, as a line of the one protocol shown after the reading.
void uebersprungen(QStringList* liste, int satzIndex, const QString& text)
{
    // A null list means that the caller does not want the skipped records reported; they are
    // skipped all the same.
    if (liste)
        *liste << protokollZeile(satzIndex, text, true);
}

/// The staging columns are DOUBLE PRECISION: the nearest double to the exact amount.
db::DbValue betragWert(Money m) { return m.toDouble(); }

// A field that is no date is stored as null. This can happen to a record that passed the check,
// since a wrong date is only a warning there.
db::DbValue datumWert(const QString& field)
{
    const auto d = dateFromDdmmyy(field);
    return d ? db::DbValue(*d) : db::DbValue();
}

/// The user as the review stored it, looked up by the id the firm sends back.
struct Nutzer
{
    // ABRFIRMA_ID finds the user, but KOVARO_ID is the key under which the result is staged.
    QString ebez, kovaroId;
    db::DbValue name, vname; ///< null stays null
    QDate wohnVon;
};

// Returns nullopt only when no row matches; the names are taken as raw values so that a null in
// HK_WOHN reaches the staging table as null and not as an empty text.
std::optional<Nutzer> leseNutzer(db::Connection& conn, const QString& id)
{
    db::Query q(conn, QStringLiteral("SELECT EBEZ, NAME, VNAME, ENR, KOVARO_ID, ABRFIRMA_ID, WOHNVON FROM HK_WOHN "
                                     "WHERE ABRFIRMA_ID = :ID"));
    q.bind("ID", id);
    std::optional<Nutzer> n;
    if (q.execFirst())
        n = Nutzer{q.asString(QStringLiteral("EBEZ")), q.asString(QStringLiteral("KOVARO_ID")),
                   q.value(QStringLiteral("NAME")), q.value(QStringLiteral("VNAME")), q.asDate(QStringLiteral("WOHNVON"))};
    q.close();
    return n;
}

/// D and W: one row per user; a second record of the same user adds its costs (D also its VAT).
int leseErgebnisse(db::Connection& conn, const QStringList& lines, RueckSatz art, ExchangeVersion v, QStringList* skipped,
                   ProgressReporter* progress)
{
    const Layout l = layoutOf(art, v);
    const bool wasser = art == RueckSatz::W;
    const QString tabelle = wasser ? QStringLiteral("SET_W") : QStringLiteral("SET_D");
    // Earlier results are removed before the first record is read. The duplicate test below
    // depends on it: a leftover row would be taken for a first record of the same user and its
    // costs added in.
    db::Query(conn, QStringLiteral("DELETE FROM %1").arg(tabelle)).exec();
    db::Query vorhanden(conn, QStringLiteral("SELECT GESAMTKOSTEN, MWST FROM %1 WHERE KOVARO_ID = :ID").arg(tabelle));
    // KOSTEN stands twice but is bound once, which keeps GESAMTKOSTENSALDO equal to GESAMTKOSTEN.
    // The other columns keep what the user's first record wrote.
    db::Query addiere(conn, QStringLiteral("UPDATE %1 SET GESAMTKOSTEN = :KOSTEN, GESAMTKOSTENSALDO = :KOSTEN, "
                                           "MWST = :MWST WHERE KOVARO_ID = :ID")
                                .arg(tabelle));
    // The statement is shared by both tables; %2 and %3 add the consumption column and its
    // parameter only for SET_W, so VERBRAUCH may be bound only when wasser is true.
    db::Query neu(conn, QStringLiteral("INSERT INTO %1 (KOVARO_ID, ABRFIRMA_ID, ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, OBEZ, "
                                       "OSTRASSE, OPLZORT, EBEZ, NAME, VNAME, ABRVON, LE_TAG_WOHN, GESAMTKOSTEN, "
                                       "GESAMTKOSTENSALDO, MWST, WAEHRUNG%2) VALUES (:KOVARO_ID, :ABRFIRMA_ID, "
                                       ":ORDNUNGSBEGRIFF, :KUNDENNR, :ONR, :ENR, :OBEZ, :OSTRASSE, :OPLZORT, :EBEZ, :NAME, "
                                       ":VNAME, :ABRVON, :LE_TAG_WOHN, :KOSTEN, :KOSTEN, :MWST, :WAEHRUNG%3)")
                            .arg(tabelle, wasser ? QStringLiteral(", VERBRAUCH") : QString(),
                                 wasser ? QStringLiteral(", :VERBRAUCH") : QString()));
    Haus haus;
    int zeilen = 0;
    schritte(progress, lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (progress)
            progress->StepIt();
        const QString& line = lines[i];
        const QString objektText = l.objekt.of(line);
        const QString einheitText = l.einheit.of(line);
        const auto onr = feldNummer(l.objekt, line);
        const auto enr = feldNummer(l.einheit, line);
        if (onr)
            leseHaus(conn, *onr, haus);
        // onr is tested before haus: when the house field is unreadable, leseHaus was not called
        // and haus still describes the house of an earlier record.
        if (!onr || !enr || !haus.gefunden) {
            uebersprungen(skipped, i,
                          QStringLiteral("Für das Objekt : ") + objektText +
                              (wasser ? QString() : QStringLiteral(" Einheit: ") + einheitText) + kNichtUebernommen);
            continue;
        }
        const QString id = nutzerId(l, line);
        const auto nutzer = leseNutzer(conn, id);
        // A user without a KOVARO_ID is skipped as well, since rows are found and added up by that
        // id; blank ids would merge the costs of different users.
        if (!nutzer || nutzer->kovaroId.isEmpty()) {
            uebersprungen(skipped, i,
                          QStringLiteral("Für das Objekt : ") + objektText + QStringLiteral(" , Wohneinheit : ") + einheitText +
                              kNichtUebernommen);
            continue;
        }
        // A field that is no whole number counts as zero. Coming from LeseRueckSaetze this does
        // not occur, because one such field already stops a D or W file at the check.
        const Money brutto = impliedAmount(l.brutto.of(line)).value_or(Money());
        // Without a VAT field the VAT is gross minus net: "0000011900" and "0000010000" are 119.00
        // and 100.00 and give 19.00. Otherwise the VAT field is taken as it is.
        const Money mwst = l.netto.exists() ? brutto - impliedAmount(l.netto.of(line)).value_or(Money())
                                            : impliedAmount(l.mwst.of(line)).value_or(Money());

        vorhanden.bind("ID", nutzer->kovaroId);
        if (vorhanden.execFirst()) {
            // The stored double is turned back into Money before adding, so no rounding error
            // builds up over several records: 120.00 in the table and a second record of 30.50
            // give 150.50.
            const Money kosten = Money::fromDouble(vorhanden.asDouble(QStringLiteral("GESAMTKOSTEN"))) + brutto;
            Money summeMwst = Money::fromDouble(vorhanden.asDouble(QStringLiteral("MWST")));
            // For water the stored VAT is written back unchanged, because the shared UPDATE sets
            // MWST in either case.
            if (!wasser)
                summeMwst += mwst;
            // The query is closed on both paths, here and after the if, because it is bound and
            // run again for the next record.
            vorhanden.close();
            addiere.bind("KOSTEN", betragWert(kosten)).bind("MWST", betragWert(summeMwst)).bind("ID", nutzer->kovaroId);
            addiere.exec();
            continue;
        }
        vorhanden.close();

        const QString w = l.waehrung.of(line);
        neu.bind("KOVARO_ID", nutzer->kovaroId)
            .bind("ABRFIRMA_ID", id)
            .bind("ORDNUNGSBEGRIFF", l.ordnung.of(line))
            .bind("KUNDENNR", kundennummer(l.kunde.of(line)).value_or(0LL))
            .bind("ONR", *onr)
            .bind("ENR", *enr)
            .bind("OBEZ", haus.obez)
            .bind("OSTRASSE", haus.ostrasse)
            .bind("OPLZORT", haus.oplzort)
            .bind("EBEZ", nutzer->ebez)
            .bind("NAME", nutzer->name)
            .bind("VNAME", nutzer->vname)
            .bind("ABRVON", nutzer->wohnVon.isValid() ? db::DbValue(nutzer->wohnVon) : db::DbValue())
            .bind("LE_TAG_WOHN", datumWert(l.datum.of(line)))
            .bind("KOSTEN", betragWert(brutto))
            .bind("MWST", betragWert(mwst))
            .bind("WAEHRUNG", l.version.isEmpty() ? (w == QStringLiteral("E") ? QStringLiteral("EUR") : QStringLiteral("DM"))
                                                  : w);
        if (wasser) {
            // The field has three implied decimals: "000012345" is stored as 12.345. Text that is
            // no number gives 0.
            const QString verbrauch = l.verbrauch.of(line);
            neu.bind("VERBRAUCH", (isWholeNumber(verbrauch) ? double(verbrauch.toLongLong()) : 0.0) / 1000.0);
        }
        neu.exec();
        // Counts inserted rows, that is users, not records: two records of one user add 1 to the
        // result.
        ++zeilen;
    }
    return zeilen;
}

} // namespace

// Fills TMP_A with one row per record whose house and unit are both found. Unlike D and W it does
// not combine records that name the same unit. A null nurGueltige means that all lines are read.
AErgebnis ReadASaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion v, const std::vector<bool>* nurGueltige,
                      QStringList* skipped, ProgressReporter* progress)
{
    const Layout l = layoutOf(RueckSatz::A, v);
    db::Query(conn, QStringLiteral("DELETE FROM TMP_A")).exec();
    db::Query einheit(conn, QStringLiteral("SELECT ENR, EBEZ FROM WOHNUNG WHERE ONR = :ONR AND ENR = :ENR"));
    db::Query neu(conn, QStringLiteral("INSERT INTO TMP_A (ORDNUNGSBEGRIFF, ONR, OBEZ, OSTRASSE, OPLZORT, ENR, EBEZ, "
                                       "KUNDENNR, ABRECHNUNGSART) VALUES (:ORDNUNGSBEGRIFF, :ONR, :OBEZ, :OSTRASSE, "
                                       ":OPLZORT, :ENR, :EBEZ, :KUNDENNR, 0)"));
    AErgebnis ergebnis;
    Haus haus;
    schritte(progress, lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (progress)
            progress->StepIt();
        // The flags are matched to the lines by index, so both must come from the same list. A
        // line beyond the end of the flags is left out. StepIt has already been called, so the
        // gauge still reaches its end.
        if (nurGueltige && (size_t(i) >= nurGueltige->size() || !(*nurGueltige)[size_t(i)]))
            continue;
        const QString& line = lines[i];
        // Set before the lookup, so a record that is then skipped also counts; after the loop the
        // number is that of the last record not excluded by nurGueltige. It is the field's text,
        // leading zeros included.
        ergebnis.kundennr = l.kunde.of(line);
        const auto onr = feldNummer(l.objekt, line);
        const auto enr = feldNummer(l.einheit, line);
        bool gefunden = false;
        QString ebez;
        if (onr && enr) {
            leseHaus(conn, *onr, haus);
            einheit.bind("ONR", *onr).bind("ENR", *enr);
            if (einheit.execFirst()) {
                // The unit row alone is not enough: without the house row the address columns
                // would stay empty, so the record is treated as not found.
                gefunden = haus.gefunden;
                ebez = einheit.asString(QStringLiteral("EBEZ")).left(27);
            }
            einheit.close();
        }
        if (!gefunden) {
            uebersprungen(skipped, i,
                          QStringLiteral("Für das Objekt : ") + l.objekt.of(line) + QStringLiteral(" Einheit: ") + l.einheit.of(line) +
                              kNichtUebernommen);
            continue;
        }
        neu.bind("ORDNUNGSBEGRIFF", l.ordnung.of(line))
            .bind("ONR", *onr)
            .bind("OBEZ", haus.obez)
            .bind("OSTRASSE", haus.ostrasse)
            .bind("OPLZORT", haus.oplzort)
            .bind("ENR", *enr)
            .bind("EBEZ", ebez)
            .bind("KUNDENNR", kundennummer(l.kunde.of(line)).value_or(0LL));
        neu.exec();
        ++ergebnis.zeilen;
    }
    return ergebnis;
}

int ReadDSaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion v, QStringList* skipped,
                ProgressReporter* progress)
{
    return leseErgebnisse(conn, lines, RueckSatz::D, v, skipped, progress);
}

int ReadWSaetze(db::Connection& conn, const QStringList& lines, QStringList* skipped, ProgressReporter* progress)
{
    return leseErgebnisse(conn, lines, RueckSatz::W, ExchangeVersion::V21, skipped, progress);
}

// Wraps the lines collected by uebersprungen; it follows a reading that succeeded, so the text
// says that the other records were taken over.
ProtokollBericht UebersprungenProtokoll(RueckSatz satz, const QString& dateiname, const QStringList& zeilen)
{
    ProtokollBericht b;
    b.titel = QStringLiteral("Nicht übernommene %1-Sätze : ").arg(satzartBuchstabe(satz));
    b.einleitung = {QString(),
                    QStringLiteral("      Für folgende Sätze der Datei %1 wurden in Kovaro keine Daten gefunden").arg(dateiname),
                    QStringLiteral("      (das Haus, die Einheit oder der Nutzer wurde seit der Ausgabe entfernt). Diese Sätze"),
                    QStringLiteral("      wurden nicht übernommen, alle übrigen wurden eingelesen."),
                    QString()};
    b.legendeGerahmt = false;
    b.zeilen = zeilen;
    return b;
}

namespace {

/// What a staging column holds, as the catalogue declares it: characters of a text column, the
/// largest value of an integer column.
struct Spaltenraum
{
    // Only one of the two is set for a column, depending on its type; the other stays 0. A field's
    // zahl flag decides which one is compared.
    int zeichen = 0;
    qint64 groessterWert = 0;
};

// Reads the declared size from the Firebird system tables, so the limits follow the database in
// use rather than constants here. Unquoted names are stored there in upper case and must be passed
// that way. An unknown column gives nullopt.
std::optional<Spaltenraum> leseSpaltenraum(db::Connection& conn, const QString& tabelle, const QString& spalte)
{
    db::Query q(conn, QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_SCALE FROM "
                                     "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                     "WHERE R.RDB$RELATION_NAME = :TABELLE AND R.RDB$FIELD_NAME = :SPALTE"));
    q.bind("TABELLE", tabelle).bind("SPALTE", spalte);
    std::optional<Spaltenraum> raum;
    if (q.execFirst()) {
        Spaltenraum r;
        switch (q.asInt("RDB$FIELD_TYPE")) {
        case 7: r.groessterWert = std::numeric_limits<qint16>::max(); break;
        case 8: r.groessterWert = std::numeric_limits<qint32>::max(); break;
        case 16:
            // A scaled column holds a decimal number in 64 bits, so the plain integer limit would
            // not fit; its limit stays 0.
            if (q.asInt("RDB$FIELD_SCALE") == 0)
                r.groessterWert = std::numeric_limits<qint64>::max();
            break;
        default: r.zeichen = int(q.asInt("RDB$CHARACTER_LENGTH")); break;
        }
        raum = r;
    }
    q.close();
    return raum;
}

/// One field of a record as it would be staged, and the column it goes into.
struct StagingFeld
{
    QString name;   ///< as the message names it
    QString spalte;
    bool zahl = false;
    // Returns the text exactly as staging would store or convert it, without trimming, so blanks
    // count towards the length.
    std::function<QString(const QString& line)> wert;
};

// Lists the fields that come straight from the record and could outgrow their column. The
// functions capture the layout by value, so they do not depend on the caller's object.
std::vector<StagingFeld> stagingFelder(RueckSatz art, const Layout& l)
{
    std::vector<StagingFeld> felder{
        {QStringLiteral("Kundennummer"), QStringLiteral("KUNDENNR"), true, [l](const QString& line) { return l.kunde.of(line); }},
        {QStringLiteral("Ordnungsbegriff"), QStringLiteral("ORDNUNGSBEGRIFF"), false,
         [l](const QString& line) { return l.ordnung.of(line); }}};
    // TMP_A has no user id and no currency among the columns that ReadASaetze fills, so these two
    // fields are enough for A.
    if (art == RueckSatz::A)
        return felder;
    felder.push_back({QStringLiteral("Nutzernummer"), QStringLiteral("ABRFIRMA_ID"), false,
                      [l](const QString& line) { return nutzerId(l, line); }});
    felder.push_back({QStringLiteral("Währung"), QStringLiteral("WAEHRUNG"), false, [l](const QString& line) {
                          // 2.1 stores its one letter as "EUR" or "DM".
                          return l.version.isEmpty() ? QStringLiteral("EUR") : l.waehrung.of(line);
                      }});
    return felder;
}

} // namespace

// Looks for the first value that does not fit its staging column and returns the message for it,
// or an empty text when each one fits. It has to run before anything is staged, since a single hit
// refuses the whole file.
QString feldBreitenFehler(db::Connection& conn, RueckSatz art, const QString& dateiname, const QStringList& lines,
                          ExchangeVersion v)
{
    const Layout l = layoutOf(art, v);
    const QString tabelle = art == RueckSatz::A   ? QStringLiteral("TMP_A")
                            : art == RueckSatz::D ? QStringLiteral("SET_D")
                                                  : QStringLiteral("SET_W");
    const std::vector<StagingFeld> felder = stagingFelder(art, l);
    // Same order and length as felder, so index n means the same field in both. The catalogue is
    // asked once per column, not once per line.
    std::vector<std::optional<Spaltenraum>> raum;
    for (const StagingFeld& f : felder)
        raum.push_back(leseSpaltenraum(conn, tabelle, f.spalte));

    const QString kopf = QStringLiteral("Die Datei %1 wird nicht eingelesen:\rZeile %2, Feld %3: \"%4\" ");
    const QString schluss = QStringLiteral("\rEs wird nichts aus der Datei übernommen.");
    for (int i = 0; i < lines.size(); ++i) {
        for (size_t n = 0; n < felder.size(); ++n) {
            // A column the catalogue does not know cannot be measured; its field is passed over.
            if (!raum[n])
                continue;
            const StagingFeld& f = felder[n];
            const QString wert = f.wert(lines[i]);
            const QString spalte = tabelle + u'.' + f.spalte;
            const QString anfang = kopf.arg(dateiname).arg(i + 1).arg(f.name, wert);
            // The value is compared as a number, not by its digits: "0000000123" fits an INTEGER
            // column, while "3000000000" is above its limit of 2147483647 and is refused.
            if (f.zahl) {
                // A field that is no number is the check's to report.
                if (isWholeNumber(wert) && wert.toLongLong() > raum[n]->groessterWert)
                    return anfang + QStringLiteral("ist zu groß für die Spalte %1.").arg(spalte) + schluss;
            } else if (wert.size() > raum[n]->zeichen) {
                // The placeholders are filled in this last piece before it is joined to anfang, so
                // a percent sign inside the quoted record value is not taken for a placeholder.
                return anfang + QStringLiteral("ist länger als die %1 Zeichen der Spalte %2.").arg(raum[n]->zeichen).arg(spalte) +
                       schluss;
            }
        }
    }
    return {};
}

// The whole reading for one file. gelesen becomes true only after the commit; on the early returns
// e is handed back as it was created and the staging table keeps its former content. An empty
// zeigeProtokoll is allowed: the check's protocols are then not shown, and skipped records are
// reported by a message box.
Einlesen LeseRueckSaetze(db::Connection& conn, RueckSatz art, const QString& dateiname, const QStringList& lines,
                         ExchangeVersion v, const ZeigeProtokoll& zeigeProtokoll, ProgressReporter* progress)
{
    Einlesen e;
    // Also true for an empty list, so a file without any line ends here with the same message as
    // one holding only blanks.
    if (std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); })) {
        MsgDlg(QStringLiteral("Die Datei %1 enthält keine Datensätze.\rEs wird nichts eingelesen.").arg(dateiname), mtInformation, 0,
               mbOK);
        return e;
    }
    // Lives outside the try block because progress points into it until the end of the function.
    // It is built from the caller's reporter before progress is redirected to it, and setText and
    // StepIt still reach that reporter.
    std::optional<HalbeStrecke> halbe;
    if (progress) {
        halbe.emplace(progress);
        progress = &*halbe;
    }
    try {
        // Comes first because a value too large for its column would otherwise fail only at the
        // INSERT, where the user would get the general error message without line and field.
        if (const QString zuLang = feldBreitenFehler(conn, art, dateiname, lines, v); !zuLang.isEmpty()) {
            MsgDlg(zuLang, mtInformation, 0, mbOK);
            return e;
        }
        if (progress)
            progress->setText(QStringLiteral("Datensätze werden geprüft . . ."));
        const Pruefung p = art == RueckSatz::A   ? CheckASaetze(conn, lines, v, progress)
                           : art == RueckSatz::D ? CheckDSaetze(conn, lines, v, progress)
                                                 : CheckWSaetze(conn, lines, progress);
        const auto zeige = [&](int protokoll) {
            if (zeigeProtokoll)
                zeigeProtokoll(PrepareProtokoll(protokoll, art, p));
        };
        const std::vector<bool>* nurGueltige = nullptr;
        // D and W stop at any error, because leaving out records would stage incomplete costs. A
        // records can be read one by one, so the user is asked, provided at least one is valid.
        // Warnings are shown only when there are no errors.
        if (p.hatFehler()) {
            zeige(1);
            if (art != RueckSatz::A || p.gueltige() == 0)
                return e;
            const int antwort =
                MsgDlg(QStringLiteral("Sollen die gültigen A-Sätze (Anzahl: %1) trotzdem eingelesen werden?").arg(p.gueltige()),
                       mtConfirmation, 0, mbYesNo);
            if (antwort != mrYes)
                return e;
            // Points into p, which lives until the end of the try block and so outlasts the
            // staging below.
            nurGueltige = &p.gueltig;
        } else if (!p.warnungen.isEmpty()) {
            zeige(2);
        }
        // Opened only after the check and the question to the user, so it covers nothing but the
        // emptying and refilling of the staging table.
        db::SavepointScope scope(conn, QStringLiteral("HK_EINLESEN"));
        QStringList skipped;
        if (progress)
            progress->setText(QStringLiteral("Datensätze werden eingelesen . . ."));
        if (art == RueckSatz::A) {
            const AErgebnis a = ReadASaetze(conn, lines, v, nurGueltige, &skipped, progress);
            e.zeilen = a.zeilen;
            e.kundennr = a.kundennr;
        } else {
            e.zeilen = art == RueckSatz::D ? ReadDSaetze(conn, lines, v, &skipped, progress)
                                           : ReadWSaetze(conn, lines, &skipped, progress);
        }
        // The savepoint is released before the commit, and gelesen is set after it, so a failing
        // commit is not reported as a completed reading. commitRetaining commits the whole
        // transaction, including changes made in it before this call.
        scope.release();
        conn.commitRetaining();
        e.gelesen = true;
        // Skipped records are no failure: the rest is already committed, and this only tells the
        // user which ones are absent.
        if (!skipped.isEmpty()) {
            if (zeigeProtokoll)
                zeigeProtokoll(UebersprungenProtokoll(art, dateiname, skipped));
            else
                MsgDlg(QStringLiteral("%1 Sätze der Datei %2 wurden nicht übernommen, weil in Kovaro keine Daten zu ihnen gefunden "
                                      "wurden.")
                           .arg(skipped.size())
                           .arg(dateiname),
                       mtInformation, 0, mbOK);
        }
    } catch (const std::exception&) {
        // Undoes the DELETE together with the rows inserted so far, so the earlier staging content
        // returns. Other uncommitted work in the same transaction is undone with it.
        conn.rollbackRetaining();
        MsgDlg(QStringLiteral("Error 0028 : Fehler MainForm : Einlesen"), mtInformation, 0, mbOK);
        // Drops a row count or customer number that may already have been set before the
        // exception.
        e = Einlesen{};
    }
    return e;
}

// Reads the setting once per call and passes the result down, so width test, check and staging
// work with one layout even if the setting changes while a message box is open.
Einlesen LeseRueckSaetze(db::Connection& conn, RueckSatz art, const QString& dateiname, const QStringList& lines,
                         const ZeigeProtokoll& zeigeProtokoll, ProgressReporter* progress)
{
    return LeseRueckSaetze(conn, art, dateiname, lines, currentExchangeVersion(), zeigeProtokoll, progress);
}

} // namespace kovaro::heating
