/*
 * Searches the letting data for a text and collects the hits as rows of SuchIBDataSet. GlobalSuche
 * picks the kinds to search and takes each kind's SQL from SuchStatement. It wraps that SQL in a
 * condition built from the column types in the system tables, so that the database returns only
 * candidate rows. SucheInQuery then compares the candidates as displayed text, builds a title for
 * each hit and appends it. The runs share SuchStop, which ends a search, and m_suchLauf, whose
 * change tells an older run that a newer one has replaced it.
 */
#include "reports/u1_dm.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/such_bedingung.h"
#include "foundation/tvars.h"

#include <QElapsedTimer>

#include <array>

namespace kovaro {

namespace {

constexpr int kMaxTreffer = 50; // the search stops after the 51st hit
constexpr int kTitelLaenge = 150;
// Least time between two SuchEreignisse calls. It is checked between rows only, so the callback
// does not run while a statement is being executed.
constexpr qint64 kEreignisAbstandMs = 20;

// The position is the kind: SuchArtText uses the Such constants as index, so the order must match
// them. The texts go through fromUtf8 because of the umlaut in "Eigentümer->".
const std::array<const char*, 10> kArtTexte = {"",          "Objekt->",   "Wohnung->", "Bewohner->", "Eigentümer->",
                                               "Kontakt->", "Termine->",  "Nachweis->", "Buchung->", "Lieferant->"};

// The statements without the manager condition, by kind (5 serves contacts and suppliers). Their
// column order is the order in which a row's columns are tried.
const QString kObjekte = QStringLiteral(
    "Select ONR, OBEZ, OSTRASSE, OPLZORT, objekte.BANK, NAME, KTO, objekte.BLZ, verwalter.VERWNAME, verwalter.VERWFIRMA, "
    "verwalter.VERWORT, verwalter.VERWTEL, verwalter.VERWFAX, verwalter.VERWSTR, FRINH1, FRINH2, FRINH3, FRINH4,FRINH5, FRINH6, "
    "FRINH7, FRINH8, FRINH9, FRINH10, FRINH11, FRINH12, verwalter.VERWTEL2, verwalter.VERWMOB as VERWHANDY, "
    "verwalter.VERWMAIL as VERWEMAIL, HMNAME, HMFIRMA, HMSTR, HMORT, HMTEL, HMTEL2, HMHANDY, HMFAX, HMEMAIL, NOTIZ, ZAEHLNAM1, "
    "ZAEHLNAM2, ZAEHLNAM3, ZAEHLNAM4, ZAEHLNAM5, ZAEHLNAM6, ZAEHLNAM7, ZAEHLNAM8, ZAEHLNAM9, ZAEHLNAM10, ZAEHLNAM11, ZAEHLNAM12, "
    "objekte.USTID, objekte.RECHNR, objekte.RECHNRSTR from OBJEKTE, VERWALTER where verwalter.nr=objekte.verwnr");
const QString kWohnungen = QStringLiteral(
    "Select wohnung.ONR, ENR, EBEZ, WNOTIZ, wohnung.FRINH1, wohnung.FRINH2, wohnung.FRINH3, wohnung.FRINH4, wohnung.FRINH5, "
    "wohnung.FRINH6,wohnung.FRINH7, wohnung.FRINH8, wohnung.FRINH9, wohnung.FRINH10, wohnung.FRINH11, wohnung.FRINH12, "
    "wohnung.ART,  ZAEHLNR1, ZAEHLNR2, ZAEHLNR3, ZAEHLNR4, ZAEHLNR5, ZAEHLNR6, ZAEHLNR7, ZAEHLNR8, ZAEHLNR9, ZAEHLNR10, "
    "ZAEHLNR11, ZAEHLNR12 from WOHNUNG, OBJEKTE where wohnung.onr=objekte.onr");
const QString kBewohner = QStringLiteral(
    "Select bewohner.ONR, KNR, BVNAME, BNAME,  BVNAME2, BNAME2, BAGEBER, BSTR, BPLZORT, BBANK, BTEL, BFAX, BTEL2, BBLZ,  "
    "BKONTO,  BKONTOINH, BKURZ, BZUSATZ, BZUSATZ2, BEMAIL, BHANDY, BINTERNET, VNOTIZ from bewohner,objekte where "
    "bewohner.onr=objekte.onr");
const QString kEigentuemer = QStringLiteral(
    "Select eigentuemer.eignr, eigentuemer.ONR, KNR, EBEMERKUNG, EVNAME, EVNAME2, ENAME, ENAME2, EZUSATZ, EZUSATZ2, ESTR, "
    "EPLZORT, ETEL1, ETEL2, EFAX, EEMAIL, EHANDY, ENOTIZ,  EKONTO, EKONTOINH, EBANK, INTERNET from EIGENTUEMER, EIGADR, "
    "OBJEKTE where eigentuemer.eignr>0 and eigentuemer.eignr=eigadr.eignr and eigentuemer.onr=objekte.onr");
// The one statement without a where part. Nothing that starts with " and " may be appended to it,
// and suchSpalten has to cope with the absent " where ".
const QString kKontakte = QStringLiteral(
    "Select KNR, NAME, BANK, KONTO,  STRASSE, PLZ, ORT, BRANCHE, KATEGORIE, VZWECK1, VZWECK2, EMAIL, MOBIL, TEL1, TEL2, FAX, "
    "ANSPRECH,  VORNAME, ZUSATZ,   KONTOINH, NOTIZ, INTERNET, LIEFKNR from LIEFERAN");
// Also the pattern for the Nachweis statement, which SuchStatement derives by replacing the table
// name. A column added here must therefore exist in both tables.
const QString kTermine = QStringLiteral(
    "Select NR as NO_NR, DATUM,  ZEIT,  BETREFF,  OBJEKT,  LIEF,  EIG,  BEARBEITER,  KATEGORIE,  BEMERKUNG,  GEAENDERTVON,  "
    "DOKUMENT from TERMINE, OBJEKTE where Datum>=:DTVON and termine.objekt=objekte.onr");
// The aliases steer the search: ONR and the NO_ names are left out of the comparison by
// suchDurchsuchen, yet remain readable in the row for the title and the keys.
const QString kBuchungen = QStringLiteral(
    "Select BNR as NO_BNR, ONRSOLL AS ONR, KSOLL AS NO_KONTO, DATUM, BELEGNR, BETRAG, TEXT, KAUSZUGNR, KAUSZUGBLATT from "
    "BUCHUNG,Objekte where Datum>=:DTVON and buchung.onrsoll=objekte.onr");

/// A column as the search sees it: the text a grid cell would show (German dates and numbers).
QString trefferFeldText(const db::DbValue& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    // suchVorauswahl rebuilds these formats in SQL. If a format changes here and not there, the
    // database can drop rows that would have been hits.
    if (const auto* d = std::get_if<QDate>(&v))
        return d->toString(QStringLiteral("dd.MM.yyyy"));
    if (const auto* t = std::get_if<QTime>(&v))
        return t->toString(QStringLiteral("hh:mm:ss"));
    if (const auto* dt = std::get_if<QDateTime>(&v))
        return dt->toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (const auto* i = std::get_if<int64_t>(&v))
        return QString::number(*i);
    if (const auto* dec = std::get_if<db::Decimal>(&v)) {
        // Plain number with a decimal comma and without trailing zeros ("1234,5").
        QString text = dec->toString();
        // Zeros may go only behind a decimal point, otherwise "1200" would shrink to "12". With a
        // point, "1234.50" becomes "1234.5", while "5.00" becomes "5." and then loses the point as
        // well.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // Fifteen significant digits keep binary rounding noise out of the text, so 0.1 reads "0,1".
    // Very large or small values come out with an exponent, which is why suchTextWieZahl accepts
    // "e", "E" and "+".
    if (const auto* f = std::get_if<double>(&v))
        return QString::number(*f, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    return db::toString(v);
}

QString nr3(int64_t n)
{
    // Three is a minimum width: 7 gives "007", while 1234 stays "1234".
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

/// The first occurrence decides: with whole words it must stand between blanks or the text's ends.
bool trifft(const QString& spalte, const QString& text, bool ganzeWoerter)
{
    const qsizetype pos = spalte.indexOf(text, 0, Qt::CaseInsensitive);
    if (pos < 0)
        return false;
    if (!ganzeWoerter)
        return true;
    const qsizetype ende = pos + text.size();
    // The position tests come first so that at() is not called outside the text. "Berg" in "Am
    // Berg 5" has pos 3 and ende 7, with blanks at 2 and 7, and matches. In "Bergweg Berg" the
    // first occurrence is followed by "w", so the result is false although the word stands alone
    // later.
    return (pos == 0 || spalte.at(pos - 1) == QLatin1Char(' ')) && (ende == spalte.size() || spalte.at(ende) == QLatin1Char(' '));
}

/// What a column's values look like to the search (as trefferFeldText writes them).
enum class SuchSpaltenArt { Text, Ganzzahl, Dezimal, Datum, Uhrzeit, Zeitpunkt, Andere };

SuchSpaltenArt suchSpaltenArt(int typ, int skala, int subTyp)
{
    switch (typ) {
    case 14: // CHAR
    case 37: // VARCHAR
        return SuchSpaltenArt::Text;
    case 261: // BLOB
        // Subtype 1 marks a text BLOB, which can be searched like a VARCHAR.
        return subTyp == 1 ? SuchSpaltenArt::Text : SuchSpaltenArt::Andere;
    case 7:  // SMALLINT
    case 8:  // INTEGER
    case 16: // BIGINT
        // Firebird stores NUMERIC and DECIMAL in integer types with a negative scale: two decimal
        // places are scale -2. Without this check, amounts would be compared without the decimal
        // comma.
        return skala < 0 ? SuchSpaltenArt::Dezimal : SuchSpaltenArt::Ganzzahl;
    case 12:
        return SuchSpaltenArt::Datum;
    case 13:
        return SuchSpaltenArt::Uhrzeit;
    case 35:
        return SuchSpaltenArt::Zeitpunkt;
    default:
        return SuchSpaltenArt::Andere;
    }
}

/// Only digits and the signs of dates, times and numbers: such a text can also stand in a column
/// that is not text.
bool suchTextWieZahl(const QString& text)
{
    // One character outside the set is enough for false: "12.03." passes, "12a" does not. An empty
    // text passes.
    for (const QChar c : text)
        if (!c.isDigit() && !QStringLiteral(".,:-+ eE").contains(c))
            return false;
    return true;
}

/// The columns of a search statement's select list ("[table.]COLUMN [as NAME]") with the tables
/// of its from list, as the engine describes them: the name the row carries and its kind.
QList<std::pair<QString, SuchSpaltenArt>> suchSpalten(db::Connection& conn, const QString& sql)
{
    // The statement is cut up as plain text, so it must start with "Select", have single blanks
    // around "from" and "where", and list only plain columns. A function call with a comma in the
    // select list would be split into two entries.
    const qsizetype von = sql.indexOf(QLatin1String(" from "), 0, Qt::CaseInsensitive);
    const QString liste = sql.mid(6, von - 6); // after "Select"
    const qsizetype wo = sql.indexOf(QLatin1String(" where "), von, Qt::CaseInsensitive);
    QStringList tabellen;
    // Without a where part wo is -1, and the negative length makes mid run to the end of the
    // statement. Upper case is needed because the system tables hold unquoted names that way.
    for (const QString& t : sql.mid(von + 6, wo - von - 6).split(QLatin1Char(',')))
        tabellen << t.trimmed().toUpper();

    QHash<QString, QHash<QString, SuchSpaltenArt>> arten; // table -> column -> kind
    // RDB$RELATION_FIELDS names the columns of a table and RDB$FIELDS holds their types. The names
    // are blank-padded, so without trim they would not equal the names cut from the statement.
    db::Query q(conn, QStringLiteral("select trim(rf.RDB$FIELD_NAME) as SPALTE, f.RDB$FIELD_TYPE as TYP, f.RDB$FIELD_SCALE as SKALA, "
                                     "f.RDB$FIELD_SUB_TYPE as SUBTYP from RDB$RELATION_FIELDS rf join RDB$FIELDS f on "
                                     "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = :TABELLE"));
    for (const QString& t : tabellen) {
        q.bind("TABELLE", t);
        for (q.exec(); q.next();)
            arten[t].insert(q.asString(QStringLiteral("SPALTE")),
                            suchSpaltenArt(int(q.asInt(QStringLiteral("TYP"))), int(q.asInt(QStringLiteral("SKALA"))),
                                           int(q.asInt(QStringLiteral("SUBTYP")))));
        // The same query serves the next table, so its result is closed before the parameter is
        // bound again.
        q.close();
    }

    QList<std::pair<QString, SuchSpaltenArt>> spalten;
    for (QString eintrag : liste.split(QLatin1Char(','))) {
        eintrag = eintrag.simplified().toUpper();
        // For "verwalter.VERWMOB as VERWHANDY" the table is VERWALTER, the field VERWMOB and the
        // name VERWHANDY. The field finds the type, while the name is what the row and the outer
        // condition use.
        const QString ausdruck = eintrag.section(QLatin1Char(' '), 0, 0);
        const QString tabelle = ausdruck.contains(QLatin1Char('.')) ? ausdruck.section(QLatin1Char('.'), 0, 0) : QString();
        const QString feld = ausdruck.section(QLatin1Char('.'), -1);
        const QString name = eintrag.contains(QLatin1String(" AS ")) ? eintrag.section(QLatin1Char(' '), -1) : feld;
        SuchSpaltenArt art = SuchSpaltenArt::Andere;
        for (const QString& t : tabellen) {
            // A column without a table prefix takes its type from the first table of the from list
            // that has it.
            if ((tabelle.isEmpty() || tabelle == t) && arten.value(t).contains(feld)) {
                art = arten.value(t).value(feld);
                break;
            }
        }
        // An entry is added even if no type was found, because suchVorauswahl matches this list
        // with the flags of suchDurchsuchen by index.
        spalten.push_back({name, art});
    }
    return spalten;
}

/// The condition on a search statement's rows that lets through every row with a column whose
/// text could hold the search text (:SUCH), so that the engine hands over candidates only and the
/// comparison in the program decides as before. Empty when no row can be a hit; null when the
/// engine cannot preselect (a column whose text it cannot write as the program does).
std::optional<QString> suchVorauswahl(const QList<std::pair<QString, SuchSpaltenArt>>& spalten, const std::vector<bool>& durchsuchen,
                                      const QString& text)
{
    const bool wieZahl = suchTextWieZahl(text);
    // The cast gives the parameter a fixed length and character set. Otherwise the database would
    // derive its type from the column it is compared with, and a text longer than a short column
    // could fail.
    const QString such = QStringLiteral("CAST(:SUCH AS VARCHAR(%1) CHARACTER SET UTF8)").arg(kMaxSuchText);
    QStringList teile;
    for (qsizetype i = 0; i < spalten.size(); ++i) {
        // A column that is not searched must not add a condition, nor may its type prevent the
        // preselection.
        if (!durchsuchen[size_t(i)])
            continue;
        const QString& n = spalten[i].first;
        const SuchSpaltenArt art = spalten[i].second;
        if (art == SuchSpaltenArt::Text) {
            // CONTAINING ignores case, as does the comparison in trifft. Whole words are not
            // considered here; that is left to SucheInQuery.
            teile << n + QStringLiteral(" CONTAINING ") + such;
            continue;
        }
        if (!wieZahl)
            continue; // a letter never stands in a number or a date
        switch (art) {
        case SuchSpaltenArt::Ganzzahl:
            teile << QStringLiteral("CAST(%1 AS VARCHAR(24)) CONTAINING %2").arg(n, such);
            break;
        case SuchSpaltenArt::Dezimal:
            // "1234.50" holds every piece of "1234,5".
            teile << QStringLiteral("REPLACE(CAST(%1 AS VARCHAR(40)), '.', ',') CONTAINING %2").arg(n, such);
            break;
        case SuchSpaltenArt::Datum:
        case SuchSpaltenArt::Zeitpunkt: {
            // Builds the same text as "dd.MM.yyyy": day 5 and month 3 are padded to "05" and "03",
            // so a search for "05.03." finds the row. The single arg call fills in each %1.
            QString tag = QStringLiteral("LPAD(EXTRACT(DAY FROM %1), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM %1), 2, '0') || '.' || "
                                         "LPAD(EXTRACT(YEAR FROM %1), 4, '0')").arg(n);
            if (art == SuchSpaltenArt::Zeitpunkt)
                tag += QStringLiteral(" || ' ' || CAST(CAST(%1 AS TIME) AS VARCHAR(20))").arg(n);
            teile << QStringLiteral("(%1) CONTAINING %2").arg(tag, such);
            break;
        }
        case SuchSpaltenArt::Uhrzeit:
            // "10:30:00.0000" holds every piece of "10:30:00".
            teile << QStringLiteral("CAST(%1 AS VARCHAR(20)) CONTAINING %2").arg(n, such);
            break;
        default:
            // One searched column of this sort gives up the preselection for the whole kind, as
            // leaving it out could lose hits. This happens only with a number-like text, since
            // other texts skip the column above.
            return std::nullopt;
        }
    }
    return teile.join(QStringLiteral(" or "));
}

/// Which columns of a kind's rows the search compares: none of the NO_ ones, the house number
/// in houses only.
std::vector<bool> suchDurchsuchen(const QStringList& namen, int art)
{
    std::vector<bool> durchsuchen;
    for (const QString& spalte : namen) {
        const QString name = spalte.toUpper();
        // Both the preselection and the row comparison use this rule. If they differed, the
        // database could filter out rows that the program would accept. Upper case makes the test
        // independent of how the query reports its names.
        durchsuchen.push_back(!name.startsWith(QLatin1String("NO_")) && (name != QLatin1String("ONR") || art == TU1_DM::SuchObjekt));
    }
    return durchsuchen;
}

} // namespace

QString TU1_DM::SuchArtText(int art)
{
    return art >= 1 && art < int(kArtTexte.size()) ? QString::fromUtf8(kArtTexte[size_t(art)]) : QString();
}

int TU1_DM::SuchArtVonText(const QString& text)
{
    // The comparison is exact, including case and the "->". Position 0 is left out because 0 is
    // the answer for an unknown text.
    for (int art = 1; art < int(kArtTexte.size()); ++art)
        if (text == QString::fromUtf8(kArtTexte[size_t(art)]))
            return art;
    return 0;
}

QString TU1_DM::SuchStatement(int art, bool proVerwalter)
{
    switch (art) {
    case SuchObjekt:
        // The condition can simply be appended because the statement already ends in a where part.
        // Whoever runs it with proVerwalter set must bind verwnr.
        return kObjekte + (proVerwalter ? QStringLiteral(" and objekte.verwnr=:verwnr") : QString());
    case SuchWohnung:
        return kWohnungen + (proVerwalter ? QStringLiteral(" and objekte.verwnr=:verwnr") : QString());
    case SuchBewohner:
        return kBewohner + (proVerwalter ? QStringLiteral(" and verwnr=:verwnr") : QString());
    case SuchEigentuemer:
        return kEigentuemer + (proVerwalter ? QStringLiteral(" and verwnr=:verwnr") : QString());
    case SuchKontakt:
    case SuchLieferant:
        return kKontakte; // contacts belong to every manager
    case SuchTermin:
        return kTermine + (proVerwalter ? QStringLiteral(" and verwnr=:verwnr") : QString());
    case SuchNachweis: {
        QString sql = kTermine;
        // replace is case-sensitive, so the upper-case table name and the lower-case qualifier
        // each need their own call. It works on a copy, and kTermine keeps its text.
        sql.replace(QStringLiteral("TERMINE"), QStringLiteral("NACHWEIS")).replace(QStringLiteral("termine.objekt"), QStringLiteral("nachweis.objekt"));
        return sql + (proVerwalter ? QStringLiteral(" and verwnr=:verwnr") : QString());
    }
    case SuchBuchung:
        return kBuchungen + (proVerwalter ? QStringLiteral(" and verwnr=:verwnr") : QString());
    default:
        return QString();
    }
}

bool TU1_DM::GlobalSuche(const QString& text, const SuchOptionen& optionen)
{
    // SuchEreignisse may start another search while this one is reading rows. That search resets
    // SuchStop to false, so only the changed number shows the older run that it has to end.
    const int lauf = ++m_suchLauf;
    SuchText = text;
    SuchStop = false;
    SuchFehler.clear();
    SuchIBDataSet.clearRows();
    if (ShowSuchStatus)
        ShowSuchStatus(QStringLiteral("Suche läuft. Bitte warten..."));

    // Without Vars there is no restriction to a manager, so Vars can be used unchecked wherever
    // proVerwalter is true.
    const bool proVerwalter = Vars && !Vars->AlleObjekteZeigen;
    const QDate heute = optionen.heute.isValid() ? optionen.heute : QDate::currentDate();
    // A month counts as 30 days: with monate 1 and 31.03.2024 the range starts on 01.03.2024. Only
    // appointments, Nachweis rows and bookings are limited by it.
    const QDate dtVon = heute.addDays(-30 * optionen.monate);
    std::vector<int> arten;
    if (optionen.objekte)
        arten.push_back(SuchObjekt);
    if (optionen.wohnungen) {
        arten.push_back(SuchWohnung);
        arten.push_back(SuchBewohner);
        arten.push_back(SuchEigentuemer);
    }
    if (optionen.kontakte) {
        arten.push_back(SuchKontakt);
        arten.push_back(SuchTermin);
        arten.push_back(SuchNachweis);
    }
    if (optionen.buchungen)
        arten.push_back(SuchBuchung);

    int treffer = 0;
    try {
        for (const int art : arten) {
            // A stopped search or one that a newer search replaced does no further work.
            if (SuchStop || lauf != m_suchLauf)
                break;
            QString sql = SuchStatement(art, proVerwalter);
            bool vorauswahl = false;
            if (!optionen.jedeZeileLesen) {
                const auto spalten = suchSpalten(m_mainDM.IBDatabase1, sql);
                QStringList namen;
                for (const auto& s : spalten)
                    namen << s.first;
                const std::optional<QString> bedingung = suchVorauswahl(spalten, suchDurchsuchen(namen, art), text);
                // An empty condition and a null one mean opposite things: empty skips the kind,
                // null runs the statement unfiltered and reads each row.
                if (bedingung && bedingung->isEmpty())
                    continue; // no column of this kind can hold the text
                if (bedingung) {
                    // The statement becomes a derived table, so the condition can use the aliases
                    // of the select list and need not repeat table names. select * keeps the
                    // column order, on which the choice of the hit column depends.
                    sql = QStringLiteral("select * from (") + sql + QStringLiteral(") SUCHZEILEN where ") + *bedingung;
                    vorauswahl = true;
                }
            }
            db::Query q(m_mainDM.IBDatabase1, sql);
            // One bind serves each place where :SUCH occurs. Cutting a longer text loses no hits,
            // because a column that holds the whole text also holds its beginning; the full text
            // is compared later.
            if (vorauswahl)
                q.bind("SUCH", text.left(kMaxSuchText));
            // The parameters bound must be those the statement contains, so this condition has to
            // follow SuchStatement, which leaves verwnr out for contacts.
            if (proVerwalter && art != SuchKontakt)
                q.bind("verwnr", Vars->AktVerwalter);
            if (art == SuchTermin || art == SuchNachweis || art == SuchBuchung)
                q.bind("DTVON", dtVon);
            q.exec();
            SucheInQuery(q, art, text, optionen.ganzeWoerter, treffer);
        }
    } catch (const std::exception& e) {
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        // Rows found before the error stay in SuchIBDataSet; the caller learns of the failure from
        // the return value and SuchFehler.
        SuchFehler = dbError ? dbError->message() : QString::fromUtf8(e.what());
        SuchStop = true;
        return false;
    }
    // Also reached when the search was stopped, replaced by a newer one or ended at the hit limit.
    // True means only that no error occurred.
    return true;
}

// Expects an executed query whose first row has not been fetched. treffer is passed by reference
// so that the limit applies to the whole search and not to each kind.
void TU1_DM::SucheInQuery(db::Query& q, int art, const QString& text, bool ganzeWoerter, int& treffer)
{
    const int lauf = m_suchLauf;
    QElapsedTimer uhr;
    uhr.start();
    const int spalten = q.columnCount();
    QStringList namen;
    for (int i = 0; i < spalten; ++i)
        namen << q.columnName(i);
    const std::vector<bool> durchsuchen = suchDurchsuchen(namen, art);

    while (q.next()) {
        // The check below must follow this call directly: the callback can stop the search or
        // start a new one, and a row appended after that would land in the new search's result.
        if (SuchEreignisse && uhr.elapsed() >= kEreignisAbstandMs) {
            SuchEreignisse();
            uhr.restart();
        }
        if (SuchStop || lauf != m_suchLauf)
            return;
        // Stays -1 if no column holds the text or if the first one that does fails the whole-word
        // test. "Berg" with whole words thus drops a row whose first match is "Bergweg", even if a
        // later column reads "Berg".
        int feld = -1;
        for (int i = 0; i < spalten && feld < 0; ++i) {
            if (!durchsuchen[size_t(i)])
                continue;
            const QString spalte = trefferFeldText(q.value(i));
            if (spalte.indexOf(text, 0, Qt::CaseInsensitive) < 0)
                continue;
            // The first column holding the text decides the row, whole word or not.
            if (!trifft(spalte, text, ganzeWoerter))
                break;
            feld = i;
        }
        if (feld < 0)
            continue;

        auto s = [&q](const char* column) { return trefferFeldText(q.value(QString::fromLatin1(column))); };
        auto n = [&q](const char* column) { return q.asInt(QString::fromLatin1(column)); };
        auto isNull = [&q](const char* column) { return q.isNull(QString::fromLatin1(column)); };
        // Keys that a kind does not fill keep their default value and go into the row like that.
        db::DbValue onr, enr, knr, nr;
        QString titel;
        int trefferArt = art;
        switch (art) {
        case SuchObjekt:
            // The continue leaves the switch and goes on to the next database row, so nothing is
            // appended or counted.
            if (n("ONR") < 1)
                continue; // house 0 holds the templates, never a hit
            titel = QStringLiteral("Haus ") + nr3(n("ONR")) + QLatin1Char(' ') + s("OBEZ") + QStringLiteral(", ") + s("OSTRASSE");
            onr = n("ONR");
            break;
        case SuchWohnung:
            titel = QStringLiteral("Haus ") + nr3(n("ONR")) + QStringLiteral(" Whg. ") + nr3(n("ENR")) + QLatin1Char(' ') + s("EBEZ") +
                    QStringLiteral(", ") + s("ART");
            onr = n("ONR");
            enr = n("ENR");
            break;
        case SuchBewohner:
        case SuchEigentuemer: {
            const bool bew = art == SuchBewohner;
            titel = QStringLiteral("Haus ") + nr3(n("ONR")) + QLatin1Char(' ') + TVars::KontoNrToText(n("KNR")) + QLatin1Char(' ') +
                    s(bew ? "BNAME" : "ENAME") + QLatin1Char(' ') + s(bew ? "BVNAME" : "EVNAME");
            onr = n("ONR");
            knr = n("KNR");
            bool unter = false;
            int einheit = -1;
            // The unit is not a column of these statements; it is derived from KNR. The result in
            // unter is not needed here.
            TVars::KontoNrToEinheit(n("KNR"), unter, einheit);
            enr = int64_t(einheit);
            break;
        }
        case SuchKontakt: {
            // Contacts and suppliers come from the same statement, and a filled LIEFKNR makes the
            // row a supplier. Only the title and the kind text change, as art stays SuchKontakt.
            const bool lieferant = !isNull("LIEFKNR");
            trefferArt = lieferant ? SuchLieferant : SuchKontakt;
            titel = (lieferant ? QStringLiteral("Lieferant: ") : QStringLiteral("Kontakt: ")) + s("NAME") + QLatin1Char(' ') + s("VORNAME") +
                    QLatin1Char(' ') + s("ZUSATZ") + QStringLiteral("Tel. ") + s("TEL1") + QStringLiteral(" Fax ") + s("FAX");
            nr = n("KNR");
            break;
        }
        case SuchTermin:
        case SuchNachweis:
            titel = (art == SuchTermin ? QStringLiteral("Termin: ") : QStringLiteral("Nachweis: ")) + s("DATUM") + QLatin1Char(' ') + s("ZEIT") +
                    QStringLiteral(" Uhr ") + s("BETREFF");
            nr = n("NO_NR");
            break;
        case SuchBuchung: {
            titel = QStringLiteral("Buchung: ") + s("DATUM") + QLatin1Char(' ') + s("TEXT") + QStringLiteral("   ") +
                    FormatFloat(QStringLiteral("#,##0.00 "), db::toDecimal(q.value(QStringLiteral("BETRAG")))) +
                    (Vars ? Vars->GeldSymbol : QString()) + QStringLiteral("  (Haus ") + nr3(n("ONR")) + QStringLiteral("  Kto. ") +
                    TVars::KontoNrToText(n("NO_KONTO")) + QLatin1Char(')');
            nr = n("NO_BNR");
            if (!isNull("ONR"))
                onr = n("ONR");
            if (!isNull("NO_KONTO")) {
                knr = n("NO_KONTO");
                // Only account numbers from 100001 up are resolved to a unit: 100000 sets knr but
                // leaves enr unfilled.
                if (n("NO_KONTO") >= 100001) {
                    bool unter = false;
                    int einheit = -1;
                    TVars::KontoNrToEinheit(n("NO_KONTO"), unter, einheit);
                    enr = int64_t(einheit);
                }
            }
            break;
        }
        default:
            continue;
        }

        // The values must stand in the order of the data set's columns. The title is cut to 150
        // characters and the column name to 50, while the text of the matching column goes in
        // whole.
        SuchIBDataSet.appendRow({int64_t(0), db::DbValue(), titel.left(kTitelLaenge), trefferFeldText(q.value(feld)), SuchArtText(trefferArt),
                                 q.columnName(feld).left(50), onr, enr, knr, nr});
        ++treffer;
        if (ShowSuchStatus)
            ShowSuchStatus(QStringLiteral("Treffer ") + QString::number(treffer));
        // The row is already appended and counted here, so the 51st hit is still in the result
        // when the message appears. SuchStop then keeps GlobalSuche from starting the remaining
        // kinds.
        if (treffer > kMaxTreffer) {
            MsgDlg(QStringLiteral("Die Suche nach '") + text +
                       QStringLiteral("' ergab mehr als 50 Treffer. Bitte einen eindeutigeren Suchbegriff eingeben."),
                   mtInformation, 0, mbOK);
            SuchStop = true;
            return;
        }
    }
}

} // namespace kovaro
