/*
 * Loads, edits and stores the BETREUT row of one account, keyed by ONR and KNR, and supplies the
 * pick lists, contact lookup, person name and print statement that go with it. A record comes from
 * Neu or Lesen, keeps its values in a map under upper-case column names, and goes back through
 * Speichern, which leaves the commit to the caller. Felder() steers both reading and writing, so a
 * column missing there is neither loaded nor saved. The contact columns are a subset of it and
 * also shape the joins of BetreutDruckSql.
 */
#include "masterdata/betreut.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/satz_sql.h"

namespace kovaro {

// This list and the ones below are built on first use and live until the program ends, so callers
// may keep the reference. Moving another entry to the front changes the default the form stores.
const QStringList& BetreutFamilienstaende()
{
    static const QStringList l = {QStringLiteral("ledig"), QStringLiteral("verheiratet"), QStringLiteral("geschieden"),
                                  QStringLiteral("getrennt lebend"), QStringLiteral("verwitwet")};
    return l;
}

const QStringList& BetreutKonfessionen()
{
    static const QStringList l = {QStringLiteral("römisch katholisch"), QStringLiteral("evangelisch"),
                                  QStringLiteral("islamisch"),          QStringLiteral("moslemisch"),
                                  QStringLiteral("jüdisch"),            QStringLiteral("buddhistisch"),
                                  QStringLiteral("griechisch orthodox"), QStringLiteral("ohne Glaubensbekenntnis")};
    return l;
}

const QStringList& BetreutPflegestufen()
{
    static const QStringList l = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                  QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    return l;
}

// Each name here must also be in Felder(), or the contact set through setKontakt would never reach
// the table. The position gives the join alias in BetreutDruckSql.
const QStringList& BetreutKontaktFelder()
{
    static const QStringList l = {QStringLiteral("GESCHAEFTID"), QStringLiteral("TODID"),   QStringLiteral("HAUSAID"),
                                  QStringLiteral("FACHA1ID"),    QStringLiteral("FACHA2ID"), QStringLiteral("ANG1ID"),
                                  QStringLiteral("ANG2ID"),      QStringLiteral("ANG3ID")};
    return l;
}

// Lesen asks the result for each of these names and Speichern binds each one, so an entry must
// exist as a column of BETREUT. The upper-case spelling matters because the accessors upper-case
// the name they are given before the lookup.
const QStringList& BetreutSatz::Felder()
{
    static const QStringList l = {
        QStringLiteral("GEBURTSTAG"),    QStringLiteral("GEBURTSNAME"),     QStringLiteral("GEBURTSORT"),
        QStringLiteral("FAMILIENSTAND"), QStringLiteral("KONFESSION"),      QStringLiteral("INTERESSEN"),
        QStringLiteral("PROBLEME"),      QStringLiteral("PFLEGESTUFE"),     QStringLiteral("PFLEGEORGA"),
        QStringLiteral("PFLEGELEISTUNGEN"), QStringLiteral("VORKEHRUNGEN"), QStringLiteral("PVER"),
        QStringLiteral("BVER"),          QStringLiteral("VV"),              QStringLiteral("SONSTLEISTUNGEN"),
        QStringLiteral("ESSEN"),         QStringLiteral("GESCHAEFTID"),     QStringLiteral("TODID"),
        QStringLiteral("KRANKHEIT"),     QStringLiteral("DAUERMED"),        QStringLiteral("BEDARFMED"),
        QStringLiteral("HILFSMITTEL"),   QStringLiteral("HAUSAID"),         QStringLiteral("FACHA1ID"),
        QStringLiteral("FACHA2ID"),      QStringLiteral("VERSICHERUNG1"),   QStringLiteral("VERSICHERUNG2"),
        QStringLiteral("VNUMMER1"),      QStringLiteral("VNUMMER2"),        QStringLiteral("VSTRASSE1"),
        QStringLiteral("VSTRASSE2"),     QStringLiteral("VORT1"),           QStringLiteral("VORT2"),
        QStringLiteral("VTEL1"),         QStringLiteral("VTEL2"),           QStringLiteral("VFAX1"),
        QStringLiteral("VFAX2"),         QStringLiteral("VBEARBEITER1"),    QStringLiteral("VBEARBEITER2"),
        QStringLiteral("ANG1ID"),        QStringLiteral("ANG2ID"),          QStringLiteral("ANG3ID"),
    };
    return l;
}

// Columns not set here stay out of the map and read as null, so the first Speichern stores them as
// NULL.
BetreutSatz BetreutSatz::Neu(int onr, int knr)
{
    BetreutSatz s;
    s.m_onr = onr;
    s.m_knr = knr;
    for (const char* f : {"PVER", "BVER", "VV"})
        s.setText(QString::fromLatin1(f), QStringLiteral("N"));
    return s;
}

// The key is taken from the arguments, since Felder() leaves out ONR and KNR.
std::optional<BetreutSatz> BetreutSatz::Lesen(db::Connection& conn, int onr, int knr)
{
    db::Query q(conn, QStringLiteral("select * from BETREUT where ONR=:Param1 and KNR=:Param2"));
    q.bind("Param1", onr).bind("Param2", knr);
    if (!q.execFirst())
        return std::nullopt;
    BetreutSatz s;
    s.m_onr = onr;
    s.m_knr = knr;
    for (const QString& f : Felder()) {
        // Values delivered as bytes are decoded to a string here, because text() recognises only
        // the QString alternative and would otherwise return an empty text for them.
        db::DbValue v = q.value(f);
        if (const auto* b = std::get_if<QByteArray>(&v))
            v = QString::fromUtf8(*b);
        s.m_werte.insert(f, v);
    }
    q.close();
    return s;
}

// Gives an empty text both for null and for a value of another type, such as a date or a contact
// number; isNull tells an empty column from a filled one.
QString BetreutSatz::text(const QString& feld) const
{
    const db::DbValue v = m_werte.value(feld.toUpper());
    if (const auto* t = std::get_if<QString>(&v))
        return *t;
    return {};
}

bool BetreutSatz::isNull(const QString& feld) const
{
    return db::isNull(m_werte.value(feld.toUpper()));
}

// An unknown column throws instead of being kept in the map, where Speichern would silently pass
// it over.
void BetreutSatz::setText(const QString& feld, const QString& wert)
{
    const QString f = feld.toUpper();
    if (!Felder().contains(f))
        throw std::invalid_argument("BetreutSatz: unknown column " + f.toStdString());
    m_werte.insert(f, wert.isEmpty() ? db::DbValue() : db::DbValue(wert));
}

QDate BetreutSatz::datum(const QString& feld) const
{
    const db::DbValue v = m_werte.value(feld.toUpper());
    if (const auto* d = std::get_if<QDate>(&v))
        return *d;
    return {};
}

// An invalid date clears the column to null, and datum() then returns an invalid QDate again.
void BetreutSatz::setDatum(const QString& feld, const QDate& datum)
{
    m_werte.insert(feld.toUpper(), datum.isValid() ? db::DbValue(datum) : db::DbValue());
}

// Only the int64_t alternative counts as a number, which is why setKontakt widens its int before
// storing it.
int BetreutSatz::kontakt(const QString& feld) const
{
    const db::DbValue v = m_werte.value(feld.toUpper());
    if (const auto* n = std::get_if<int64_t>(&v))
        return int(*n);
    return 0;
}

// A 0 is stored as the number 0 and not as null: kontakt() returns 0 in both cases, but isNull()
// is false after setKontakt(feld, 0).
void BetreutSatz::setKontakt(const QString& feld, int knr)
{
    const QString f = feld.toUpper();
    if (!BetreutKontaktFelder().contains(f))
        throw std::invalid_argument("BetreutSatz: no contact column " + f.toStdString());
    m_werte.insert(f, db::DbValue(int64_t(knr)));
}

// Every column of Felder() is bound, with null for those the map lacks. An update therefore needs
// a record that came from Lesen, or columns nobody set would be emptied.
void BetreutSatz::Speichern(db::Connection& conn, bool neu) const
{
    const QString sql = db::SatzSpeichernSql(QStringLiteral("BETREUT"), {QStringLiteral("ONR"), QStringLiteral("KNR")}, Felder(), neu);
    db::Query q(conn, sql);
    q.bind("ONR", m_onr).bind("KNR", m_knr);
    for (const QString& f : Felder())
        q.bind(f, m_werte.value(f));
    q.exec();
}

// Account 0 means no contact and is answered without a query.
std::optional<BetreutKontakt> BetreutKontaktLesen(db::Connection& conn, int knr)
{
    if (knr == 0)
        return std::nullopt;
    db::Query q(conn, QStringLiteral("select Titel, Name, Vorname, PLZ, Ort, Strasse, Tel1, Tel2, Fax from Lieferan "
                                     "where KNR = :KNR"));
    q.bind("KNR", knr);
    if (!q.execFirst())
        return std::nullopt;
    BetreutKontakt k;
    k.name = q.asString(QStringLiteral("NAME")) + u' ' + q.asString(QStringLiteral("VORNAME"));
    k.adresse = q.asString(QStringLiteral("STRASSE")) + QStringLiteral(",  ") + q.asString(QStringLiteral("PLZ")) + u' ' +
                q.asString(QStringLiteral("ORT"));
    k.tel = q.asString(QStringLiteral("TEL2"));
    k.fax = q.asString(QStringLiteral("FAX"));
    q.close();
    return k;
}

// Both statements name their result columns NAME and VORNAME, so the code below serves owners and
// residents alike. An owner is reached through the EIGNR of the owner row; if no row matches, both
// texts are empty.
std::pair<QString, QString> BetreutPerson(db::Connection& conn, int onr, int knr, bool eigentuemer)
{
    db::Query q(conn, eigentuemer ? QStringLiteral("select a.ENAME as NAME, a.EVNAME as VORNAME from EIGENTUEMER e join "
                                                   "EIGADR a on a.EIGNR = e.EIGNR where e.ONR = :ONR and e.KNR = :KNR")
                                  : QStringLiteral("select BNAME as NAME, BVNAME as VORNAME from BEWOHNER where ONR = :ONR "
                                                   "and KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return {};
    std::pair<QString, QString> r{q.asString(QStringLiteral("NAME")), q.asString(QStringLiteral("VORNAME"))};
    q.close();
    return r;
}

// Adds one left join on LIEFERAN per contact column, so the care record still appears when a
// contact is not set. FACHA1ID, the fourth entry, gets the alias L4 and yields the columns
// FACHA1ID_NAME and FACHA1ID_TEL.
QString BetreutDruckSql()
{
    QString spalten, joins;
    int i = 0;
    for (const QString& f : BetreutKontaktFelder()) {
        const QString a = QStringLiteral("L%1").arg(++i);
        // Joining a text with NULL gives NULL in SQL, so COALESCE keeps the name when one half is
        // missing, and TRIM removes the blank left over.
        spalten += QStringLiteral(", TRIM(COALESCE(%1.NAME, '') || ' ' || COALESCE(%1.VORNAME, '')) as %2_NAME, "
                                  "COALESCE(%1.TEL2, '') as %2_TEL")
                       .arg(a, f);
        joins += QStringLiteral(" left join LIEFERAN %1 on %1.KNR = b.%2").arg(a, f);
    }
    return QStringLiteral("select b.*%1 from BETREUT b%2 where b.ONR=:Param1 and b.KNR=:Param2")
        .arg(spalten, joins);
}

} // namespace kovaro
