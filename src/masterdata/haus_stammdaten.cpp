// The house row as the house dialog edits it, the dialog's save checks and the defaults of a new house.
#include "masterdata/haus_stammdaten.h"

#include "foundation/db/zeilensperre.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <cmath>
#include <stdexcept>

namespace kovaro {

using db::DbValue;
using db::Query;

// --- The row ---------------------------------------------------------------------------------------

std::optional<HausSatz> HausSatz::Lesen(db::Connection& conn, int onr)
{
    // Selecting all columns lets the row describe itself: the names found here decide which
    // columns has() knows and set() accepts later.
    Query q(conn, QStringLiteral("select * from OBJEKTE where ONR=:IONR"));
    q.bind("IONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    HausSatz s;
    s.m_onr = onr;
    // The keys are stored trimmed and in upper case, and the accessors convert their argument to
    // upper case too, so callers may write a column name in either case.
    for (int i = 0; i < q.columnCount(); ++i)
        s.m_values.insert(q.columnName(i).trimmed().toUpper(), q.value(i));
    q.close();
    // This copy is what Cancel returns to, so it is taken before anyone can change a value.
    s.m_original = s.m_values;
    return s;
}

// A column the row does not have yields a default-constructed value, the same one setDate stores
// for null. A misspelt name therefore goes unnoticed when reading, while set() throws for it.
DbValue HausSatz::value(const QString& column) const
{
    return m_values.value(column.toUpper());
}

QString HausSatz::text(const QString& column) const
{
    return db::toString(value(column));
}

int64_t HausSatz::integer(const QString& column, int64_t ifNull) const
{
    return db::toInt(value(column), ifNull);
}

double HausSatz::number(const QString& column, double ifNull) const
{
    return db::toDouble(value(column), ifNull);
}

QDate HausSatz::date(const QString& column) const
{
    const DbValue v = value(column);
    // The type is tested first because std::get would throw on a value that is not a date. Null
    // and values of other types both come back as an invalid date.
    return std::holds_alternative<QDate>(v) ? std::get<QDate>(v) : QDate();
}

bool HausSatz::isNull(const QString& column) const
{
    return db::isNull(value(column));
}

// The column counts as changed even when the new value equals the old one, so Post writes it all
// the same.
void HausSatz::set(const QString& column, const DbValue& value)
{
    const QString key = column.toUpper();
    // Checked before the assignment, because operator[] would otherwise create the entry and Post
    // would later put the unknown name into its UPDATE.
    if (!m_values.contains(key))
        throw std::invalid_argument("unknown house column " + key.toStdString());
    m_values[key] = value;
    m_changed.insert(key);
}

// An invalid date is stored as null, the counterpart of date(), which reads null as an invalid
// date.
void HausSatz::setDate(const QString& column, const QDate& d)
{
    set(column, d.isValid() ? DbValue(d) : DbValue());
}

QStringList HausSatz::changedColumns() const
{
    QStringList list(m_changed.begin(), m_changed.end());
    // A QSet has no stable order; sorting gives the same list, and so the same UPDATE text, for
    // the same set of changes.
    list.sort();
    return list;
}

// Builds an UPDATE from the changed columns alone, so columns this dialog left untouched keep what
// others wrote to them meanwhile. If the statement throws, the changes stay marked and Post can be
// called again.
void HausSatz::Post(db::Connection& conn)
{
    // Without this an unchanged row would produce an UPDATE with an empty SET list, which is not
    // valid SQL.
    if (m_changed.isEmpty())
        return;
    const QStringList spalten = changedColumns();
    QStringList zuweisungen;
    // The index in the list names the parameter: with BELNR and HUWERT changed, BELNR gets P0 and
    // HUWERT P1. The bind loop below must walk the same list in the same order.
    for (qsizetype i = 0; i < spalten.size(); ++i)
        zuweisungen << db::quoteIdentifier(spalten[i]) + QStringLiteral("=:P%1").arg(i);
    // The column names are those the table itself reported when the row was read.
    Query q(conn, QStringLiteral("update OBJEKTE set %1 where ONR=:IONR").arg(zuweisungen.join(u',')));
    for (qsizetype i = 0; i < spalten.size(); ++i)
        q.bind(QStringLiteral("P%1").arg(i), m_values.value(spalten[i]));
    q.bind("IONR", m_onr).exec();
    // Moves the point Cancel returns to, and only after the statement has succeeded. A rollback by
    // the caller does not move it back.
    m_original = m_values;
    m_changed.clear();
}

// Returns to the state of the last Lesen or Post, whichever came later.
void HausSatz::Cancel()
{
    m_values = m_original;
    m_changed.clear();
}

// --- Save checks -----------------------------------------------------------------------------------

std::optional<HausPruefFehler> PruefeHaus(const HausEingaben& e)
{
    using F = HausPruefFehler::Fokus;
    // One message covers all three fields, and the focus goes to the name even when the street or
    // the town is the empty one.
    if (e.obez.isEmpty() || e.ostrasse.isEmpty() || e.oplzort.isEmpty())
        return HausPruefFehler{QStringLiteral("Bitte Hausbezeichnung, Straße und Ort eingeben."), 0, F::Bezeichnung};
    if (e.lastschriftBank < 0)
        return HausPruefFehler{QStringLiteral("Bitte eine Bankverbindung für Lastschriften auswählen bzw. mindestens eine "
                                              "Bank dem Objekt hinzufügen."),
                               1, F::LastschriftBank};
    // Only the mixed kind has a second direct-debit bank; for the other kinds the value is
    // ignored, even at -1.
    if (e.hausArt == hausMietUndWeg && e.lastschriftBank2 < 0)
        return HausPruefFehler{QStringLiteral("Bitte eine Bankverbindung für Lastschriften (Eigentümer) auswählen bzw. "
                                              "mindestens eine Bank dem Objekt hinzufügen."),
                               1, F::LastschriftBank2};
    // For a kind-1 house the entered heating dates are ignored altogether, so leaving them empty
    // does not block saving.
    const bool weg = e.hausArt == hausWeg;
    const QDate hkVon = weg ? e.bkVon : e.hkVon;
    const QDate hkBis = weg ? e.bkBis : e.hkBis;
    // Completeness comes before order, so the comparison below only ever sees valid dates.
    if (!e.bkBis.isValid() || !e.bkVon.isValid() || !hkBis.isValid() || !hkVon.isValid())
        return HausPruefFehler{QStringLiteral("Bitte Betriebs- und Heizkosten-Abrechnungszeiträume vollständig eingeben."), 0,
                               F::Zeitraum};
    // Equal dates pass: a period may begin and end on the same day.
    if (e.bkVon > e.bkBis || hkVon > hkBis)
        return HausPruefFehler{QStringLiteral("Ungültiger Zeitraum eingegeben (\"Vom:\" größer als \"Bis zum:\")."), 0,
                               F::Zeitraum};
    // Whole percent, halves to the even neighbour: 100.5 still passes, 100.6 does not.
    const double gerundet = std::nearbyint(e.huwert);
    // The condition is written as a negated "in range" so that NaN, which fails every comparison,
    // is refused too. At the lower end -0.5 rounds to zero and passes, while -0.6 becomes -1 and
    // fails.
    if (!(gerundet >= 0 && gerundet <= 100))
        return HausPruefFehler{QStringLiteral("Bitte Wert für \"Gewerblichen Anteil\" zwischen 0 und 100% eingeben."), 0,
                               F::Huwert};
    // Tests whether a manager number is present, not what its value is.
    if (!e.verwNr)
        return HausPruefFehler{QStringLiteral("Bitte den Verwalter des Objekts auswählen."), 4, F::Verwalter};
    return std::nullopt;
}

// Works on the caller's strings in place and writes nothing to the database; the return value
// tells the caller whether they now differ from what was passed in.
bool MusterhausZuruecksetzen(int onr, QString& obez, QString& ostrasse, QString& oplzort)
{
    struct Muster
    {
        int onr;
        const char16_t* name;
        const char16_t* strasse;
        const char16_t* ort;
    };
    static const Muster muster[] = {
        {997, u"Muster-Mietshaus", u"Veilchenstr. 10", u"80200 München"},
        {998, u"Muster-WEG Haus", u"Lilienallee 21", u"80020 München"},
        {999, u"Muster-Miet/WEG Haus", u"Schloßallee 21", u"80100 München"},
    };
    bool zurueck = false;
    // Assigns only on a difference, so the result stays false when all three texts are already as
    // they should be. One differing field is enough to make it true.
    const auto setze = [&zurueck](QString& feld, const char16_t* wert) {
        const QString soll = QString::fromUtf16(wert);
        if (feld != soll) {
            feld = soll;
            zurueck = true;
        }
    };
    for (const Muster& m : muster) {
        if (m.onr != onr)
            continue;
        setze(obez, m.name);
        setze(ostrasse, m.strasse);
        setze(oplzort, m.ort);
    }
    return zurueck;
}

// --- Texts -----------------------------------------------------------------------------------------

QString HausKurzText(int onr, const QString& obez)
{
    // Three digits are a minimum width: 7 becomes "007", while 1234 stays "1234". The name is
    // filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1  %2").arg(onr, 3, 10, QLatin1Char('0')).arg(obez);
}

QString HausLangText(const QString& obez, const QString& ostrasse, const QString& oplzort)
{
    return obez + QStringLiteral(", ") + ostrasse + QStringLiteral(", ") + oplzort;
}

QString AktHausTextFuer(int onr, const QString& obez, const QString& ostrasse)
{
    return HausKurzText(onr, obez) + QStringLiteral(", ") + ostrasse;
}

// Built once on the first call and then handed out by reference. The position in the list matters
// as well as the code: ExtHeizArtIndex returns positions, and its fallback needs code 11 to stay
// first.
const std::vector<std::pair<int, QString>>& ExtHeizArten()
{
    static const std::vector<std::pair<int, QString>> arten = {
        {11, QStringLiteral("Öl in Liter")},
        {12, QStringLiteral("Öl in KG")},
        {19, QStringLiteral("Öl laut Uhr")},
        {22, QStringLiteral("Koks in KG")},
        {33, QStringLiteral("Leichtes Erdgas in m³")},
        {34, QStringLiteral("Leichtes Erdgas in kWh")},
        {35, QStringLiteral("Leichtes Erdgas in MWh")},
        {36, QStringLiteral("Leichtes Erdgas in GJ")},
        {44, QStringLiteral("Fernwärme in kWh")},
        {45, QStringLiteral("Fernwärme in MWh")},
        {46, QStringLiteral("Fernwärme in GJ")},
        {47, QStringLiteral("Fernwärme in Tonnen")},
        {51, QStringLiteral("Flüssiggas in Liter")},
        {52, QStringLiteral("Flüssiggas in KG")},
        {53, QStringLiteral("Flüssiggas in m³")},
        {64, QStringLiteral("Strom in kWh")},
        {65, QStringLiteral("Strom in MWh")},
        {73, QStringLiteral("Kokereigas in m³")},
        {74, QStringLiteral("Kokereigas in kWh")},
        {75, QStringLiteral("Kokereigas in MWh")},
        {76, QStringLiteral("Kokereigas in GJ")},
        {83, QStringLiteral("Stadtgas in m³")},
        {84, QStringLiteral("Stadtgas in kWh")},
        {85, QStringLiteral("Stadtgas in MWh")},
        {86, QStringLiteral("Stadtgas in GJ")},
        {93, QStringLiteral("Schweres Erdgas in m³")},
        {94, QStringLiteral("Schweres Erdgas in kWh")},
        {95, QStringLiteral("Schweres Erdgas in MWh")},
        {96, QStringLiteral("Schweres Erdgas in GJ")},
        {23, QStringLiteral("Pellets in kg")},
        {24, QStringLiteral("Pellets in Tonnen")},
        {97, QStringLiteral("Holz in Ster")},
        {100, QStringLiteral("Erdwärme")},
    };
    return arten;
}

int ExtHeizArtIndex(const DbValue& code)
{
    const int64_t c = db::toInt(code, 0);
    const auto& arten = ExtHeizArten();
    // A linear search, because the codes are not in ascending order: 23, 24, 97 and 100 follow 96.
    // Code 22 gives position 3, code 23 position 29.
    for (size_t i = 0; i < arten.size(); ++i)
        if (arten[i].first == c)
            return int(i);
    return 0;
}

// The position is the stored value, "Heizöl" being 0 and "Pellets" 5, so a new fuel belongs at the
// end; inserting one earlier would change the meaning of saved houses.
QStringList Brennstoffarten()
{
    return {QStringLiteral("Heizöl"),    QStringLiteral("Stadtgas"), QStringLiteral("Erdgas L"),  QStringLiteral("Erdgas H"),
            QStringLiteral("Brechkoks"), QStringLiteral("Pellets"),  QStringLiteral("Strom"),     QStringLiteral("Propangas"),
            QStringLiteral("Flüssiggas"), QStringLiteral("Hackschnitzel")};
}

QStringList Heizeinheiten()
{
    return {QStringLiteral("Liter"), QStringLiteral("cbm"), QStringLiteral("kg"), QStringLiteral("kWh"), QStringLiteral("MWh")};
}

// --- Database ----------------------------------------------------------------------------------------

int VorschlagHausNr(db::Connection& conn)
{
    // Row 0 holds the default letter texts and is no house, hence ONR>0. Gaps are not filled:
    // houses 1, 2 and 5 give 6. The number is not reserved, so another workstation can take it
    // before the insert.
    Query q(conn, QStringLiteral("select max(ONR) as ONR from objekte where ONR>0"));
    // max() over no rows returns one row with NULL, so the null test is what recognises an empty
    // table.
    if (!q.execFirst() || q.isNull(QStringLiteral("ONR")))
        return 1;
    return int(q.asInt(QStringLiteral("ONR"))) + 1;
}

QString EigentuemerZeile(db::Connection& conn, const DbValue& eigNr)
{
    // Null becomes -1, so null, 0 and negative numbers all skip the query. A number without an
    // address row also falls through to the hint at the end.
    const int64_t nr = db::toInt(eigNr, -1);
    if (nr > 0) {
        Query q(conn, QStringLiteral("select EName, EVName, EName2, EVName2, ETel1, EPLZOrt from eigadr where EIGNR=:IEIGNR"));
        q.bind("IEIGNR", int64_t(nr));
        if (q.execFirst()) {
            const auto t = [&q](const char* c) { return q.asString(QString::fromLatin1(c)).trimmed(); };
            QString zeile = QStringLiteral("Eigentümer: ") + t("ENAME") + u' ' + t("EVNAME");
            // The second owner, town and telephone are each added with their own separator only
            // when filled, so an empty field leaves no stray comma. A second first name without a
            // second surname is not shown.
            if (!t("ENAME2").isEmpty())
                zeile += QStringLiteral(", ") + t("ENAME2") + u' ' + t("EVNAME2");
            if (!t("EPLZORT").isEmpty())
                zeile += QStringLiteral(", ") + t("EPLZORT");
            if (!t("ETEL1").isEmpty())
                zeile += QStringLiteral(", Tel. ") + t("ETEL1");
            q.close();
            return zeile;
        }
    }
    return QStringLiteral("Eigentümer: <noch nicht ausgewählt, Schalter \"E\" klicken>");
}

// The keys are column names of the house row, so the pairs suit HausSatz::setText. Empty address
// fields are included as empty strings, so applying the whole map also clears what an earlier
// entry left there.
QMap<QString, QString> BeiratAusEigentuemer(db::Connection& conn, int eigNr)
{
    QMap<QString, QString> felder;
    Query q(conn, QStringLiteral("select * from eigadr where eignr=:eignr"));
    q.bind("EIGNR", eigNr);
    if (!q.execFirst())
        return felder;
    const auto t = [&q](const char* c) { return q.asString(QString::fromLatin1(c)).trimmed(); };
    // The joined name is trimmed once more, since the blank between the parts would remain if one
    // of them is empty.
    felder.insert(QStringLiteral("VBR_NAME"), QString(t("ENAME") + u' ' + t("EVNAME")).trimmed());
    felder.insert(QStringLiteral("VBR_FIRMA"), t("EZUSATZ"));
    felder.insert(QStringLiteral("VBR_STR"), t("ESTR"));
    felder.insert(QStringLiteral("VBR_ORT"), t("EPLZORT"));
    felder.insert(QStringLiteral("VBR_TEL"), t("ETEL1"));
    felder.insert(QStringLiteral("VBR_TEL2"), t("ETEL2"));
    felder.insert(QStringLiteral("VBR_HANDY"), t("EHANDY"));
    felder.insert(QStringLiteral("VBR_FAX"), t("EFAX"));
    felder.insert(QStringLiteral("VBR_EMAIL"), t("EEMAIL"));
    q.close();
    return felder;
}

// Reads the default letters first, then builds one INSERT from two parallel lists. It adds up to
// 141 columns: 10 fixed ones, 24 captions, 99 GA columns and 8 letters.
void NeuesHausEinfuegen(db::Connection& conn, int onr, int verwNr)
{
    // The statement letters start from the default texts kept in row 0.
    static const char* const briefTexte[] = {"ABRNKEINLTEXT",  "ABRNKABSCHLTEXTGUTH",  "ABRNKABSCHLTEXTNACHZ",
                                             "ABRWEGEINLTEXT", "ABRWEGABSCHLTEXTGUTH", "ABRWEGABSCHLTEXTNACHZ",
                                             "WIPLEINLTEXT",   "WIPLABSCHLTEXT"};
    // The entries start as default values and stay so when row 0 does not exist; the new house is
    // then inserted without default letters instead of failing.
    std::vector<DbValue> texte(std::size(briefTexte));
    {
        Query q(conn, QStringLiteral("select ABRNKEINLTEXT, ABRNKABSCHLTEXTGUTH, ABRNKABSCHLTEXTNACHZ,ABRWEGEINLTEXT,"
                                     "ABRWEGABSCHLTEXTGUTH,ABRWEGABSCHLTEXTNACHZ,WIPLEINLTEXT, WIPLABSCHLTEXT from objekte "
                                     "where ONR=0"));
        if (q.execFirst())
            for (size_t i = 0; i < texte.size(); ++i)
                texte[i] = q.value(QString::fromLatin1(briefTexte[i]));
        q.close();
    }

    // Entry i here receives entry i of werte, so both lists must be extended together and in the
    // same place. A lone addition would shift the values or make the INSERT fail.
    QStringList spalten{QStringLiteral("ONR"),         QStringLiteral("HUWERT"),      QStringLiteral("BELNR"),
                        QStringLiteral("BUSCHLPROZ1"), QStringLiteral("BUSCHLPROZ2"), QStringLiteral("WUSCHLPROZ1"),
                        QStringLiteral("WUSCHLPROZ2"), QStringLiteral("HEIZEXTERN"),  QStringLiteral("ART"),
                        QStringLiteral("VERWNR")};
    QStringList werte{QStringLiteral(":ONR"), QStringLiteral("0"),  QStringLiteral("1"),   QStringLiteral("30"),
                      QStringLiteral("70"),   QStringLiteral("30"), QStringLiteral("70"), QStringLiteral("'J'"),
                      QStringLiteral(":ART"), QStringLiteral(":VERWNR")};
    for (int n = 1; n <= 12; ++n) {
        // HFREI and WFREI of the same number share one parameter, so the 12 binds further down
        // fill 24 columns.
        spalten << QStringLiteral("HFREI%1").arg(n) << QStringLiteral("WFREI%1").arg(n);
        werte << QStringLiteral(":FREI%1").arg(n) << QStringLiteral(":FREI%1").arg(n);
    }
    for (int n = 1; n <= 99; ++n) {
        spalten << QStringLiteral("GA%1").arg(n);
        werte << QStringLiteral("0");
    }
    for (size_t i = 0; i < texte.size(); ++i) {
        // Reuses the name list that read the texts, so text i returns to the column it came from,
        // through the parameters T0 to T7.
        spalten << QString::fromLatin1(briefTexte[i]);
        werte << QStringLiteral(":T%1").arg(i);
    }
    // Both lists go into one arg() call, which replaces the two placeholders in a single pass.
    Query ins(conn, QStringLiteral("insert into OBJEKTE (%1) values (%2)").arg(spalten.join(u','), werte.join(u',')));
    ins.bind("ONR", onr).bind("ART", QStringLiteral("Haus")).bind("VERWNR", verwNr);
    for (int n = 1; n <= 12; ++n)
        ins.bind(QStringLiteral("FREI%1").arg(n), QStringLiteral("Frei %1").arg(n));
    for (size_t i = 0; i < texte.size(); ++i)
        ins.bind(QStringLiteral("T%1").arg(i), texte[i]);
    ins.exec();
}

// A number without a row deletes nothing and raises no error here.
void HausLoeschen(db::Connection& conn, int onr)
{
    Query q(conn, QStringLiteral("delete from OBJEKTE where ONR=:ONR"));
    q.bind("ONR", onr).exec();
}

QString HausNrAusgewichenMeldung(int gewaehlt, int genommen)
{
    return QStringLiteral("Die Haus-Nr. %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben. Das neue Haus "
                          "erhält die nächste freie Nr. %2.")
        .arg(gewaehlt)
        .arg(genommen);
}

// The key is the plain number, "7" and not the padded "007" of HausKurzText. Lockers of the same
// house must form it alike, or they would hold different records and not notice each other.
std::unique_ptr<db::Zeilensperre> HausSperren(db::Connection& conn, int onr)
{
    // The same record as HausHalten takes for the house settings of other subsystems' windows.
    return db::Zeilensperre::nehmen(conn, QStringLiteral("OBJEKTE"), QString::number(onr));
}

} // namespace kovaro
