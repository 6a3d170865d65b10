/*
 * Builds and opens the owner address list, formats and checks address data, and loads, stores,
 * deletes and exports rows of EIGADR. EigListeSql turns a query description into a statement, and
 * EigListeOeffnen supplies exactly the parameters that statement contains. EigAdresse carries one
 * row between database and dialog, with Felder() as the column list for reading, checking, writing
 * and sorting. Speichern leaves the commit to the caller, while EigLoeschen ends the transaction
 * step itself.
 */
#include "masterdata/eig_adressen.h"

#include "foundation/csv_export.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/such_bedingung.h"

namespace kovaro {

namespace {

// The owner row's account KNR = 200000 + unit * 100 + n: n = 0 is the current owner, the
// following numbers are former owners of the unit.
const QString kAktuell = QStringLiteral(" and (KNR-200000) - ((KNR-200000) /100 *100) =0");
// Integer division drops the last two digits, so the difference is n. KNR 200503 gives 503 - 5 *
// 100 = 3, a former owner; 200500 gives 0, the current one.
const QString kFrueher = QStringLiteral(" and (KNR-200000) - ((KNR-200000) /100 *100) <>0");

} // namespace

// Each branch ends inside a where clause, so the search condition can simply be appended with
// "and".
QString EigListeSql(const EigListeAbfrage& a)
{
    QString sql;
    switch (a.filter) {
    case EigFilter::Alle:
        sql = QStringLiteral("select * from eigadr where EIGNR<>-1");
        break;
    case EigFilter::Objekt:
        if (a.hausArt == 0) {
            sql = QStringLiteral("select * from eigadr where EIGNR in (select EIGNR from objekte where ONR=:HAUS) "
                                 "and EIGNR<>-1");
        } else {
            // The placeholder stays in: it shows units of the house whose owner is not known yet.
            sql = QStringLiteral("select * from eigadr where eignr in (select eignr from eigentuemer where onr=:HAUS");
            // EigZeitraum::Beide adds no condition and so lists current and former owners
            // together.
            if (a.zeitraum == EigZeitraum::Aktuelle)
                sql += kAktuell;
            else if (a.zeitraum == EigZeitraum::Fruehere)
                sql += kFrueher;
            sql += u')';
        }
        break;
    case EigFilter::KeinemObjekt:
        // The "is not null" is essential: a single NULL in the subquery would make "not in" true
        // for no row, and the list would be empty.
        sql = QStringLiteral("select * from eigadr where eignr not in (select eignr from eigentuemer where eignr is "
                             "not null) and EIGNR<>-1");
        break;
    }
    // The five columns share the one parameter :SUCH. The parentheses keep the "or" chain
    // together, since "and" binds tighter and the filter would otherwise apply to the first column
    // only.
    if (!a.suchText.isEmpty()) {
        QStringList teile;
        for (const char* spalte : {"ENAME", "EVNAME", "ENAME2", "EVNAME2", "EPLZORT"})
            teile << TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(%1)").arg(QLatin1String(spalte)));
        sql += QStringLiteral(" and (") + teile.join(QStringLiteral(" or ")) + u')';
    }
    QStringList ordnung;
    for (const auto& [spalte, absteigend] : a.sortierung) {
        const QString name = spalte.toUpper();
        // Only the table's own column names reach the statement.
        if (EigAdresse::Felder().contains(name) && name != QLatin1String("ENOTIZ"))
            ordnung << name + (absteigend ? QStringLiteral(" desc") : QString());
    }
    // Comes last to give rows with equal sort values a fixed order, and is the whole order when no
    // sorting was asked for.
    ordnung << QStringLiteral("EIGNR");
    return sql + QStringLiteral(" order by ") + ordnung.join(QStringLiteral(", "));
}

// The conditions for HAUS and SUCH must match those in EigListeSql. Old parameters are cleared
// first because the previous statement may have had others. The search text is cut to kMaxSuchText
// characters before it is bound.
void EigListeOeffnen(QueryDataset& dataset, const EigListeAbfrage& a)
{
    dataset.close();
    dataset.clearParams();
    dataset.setSql(EigListeSql(a));
    if (a.filter == EigFilter::Objekt)
        dataset.setParam(QStringLiteral("HAUS"), db::DbValue(int64_t(a.haus)));
    if (!a.suchText.isEmpty())
        dataset.setParam(QStringLiteral("SUCH"), db::DbValue(a.suchText.left(kMaxSuchText)));
    dataset.open();
}

QString EigAuswahlText(const QString& name, const QString& vname)
{
    QString text = name;
    if (!vname.isEmpty())
        text += QStringLiteral(", ") + vname;
    return text.isEmpty() ? QStringLiteral("Unbelegt") : text;
}

// Leaves out the blank when there is no first name, so the proposal has no trailing space.
QString KontoinhaberVorschlag(const QString& name, const QString& vname)
{
    return vname.isEmpty() ? name : name + u' ' + vname;
}

// Tells a missing value from an empty one, which is what EigAdresse::optional delivers; text()
// would merge the two.
QString EigUeberschrift(const QString& name, const QString& vname, const std::optional<QString>& str,
                        const std::optional<QString>& plzOrt)
{
    QString text = name + u' ' + vname;
    if (str)
        text += QStringLiteral(", ") + *str;
    if (plzOrt)
        text += QStringLiteral(", ") + *plzOrt;
    return text;
}

// An empty part keeps its line, so the street always follows the third CR, with or without an
// addition.
QString EigZwischenablageText(const QString& anrede, const QString& titel, const QString& vname, const QString& name,
                              const QString& zusatz, const QString& str, const QString& plzOrt)
{
    const QChar cr(13);
    return anrede + u' ' + titel + cr + vname + u' ' + name + cr + zusatz + cr + str + cr + plzOrt;
}

// Positions 3 and 7 are the blanks of the mask and are not looked at. "123 456 78" is complete;
// "123 456 7" lacks position 9 and is incomplete, and so is "12345678" without the mask's blanks,
// because position 8 does not exist.
BlzPruefung PruefeBlz(const QString& text, int land)
{
    if (land != 1)
        return BlzPruefung::Frei;
    if (text.trimmed().isEmpty())
        return BlzPruefung::Leer;
    if (text.size() < 8)
        return BlzPruefung::Unvollstaendig;
    for (int pos : {0, 1, 2, 4, 5, 6, 8, 9})
        if (pos >= text.size() || !text.at(pos).isDigit())
            return BlzPruefung::Unvollstaendig;
    return BlzPruefung::Vollstaendig;
}

// The fax is checked first, so when both entries fail only the missing fax is reported. The e-mail
// merely has to contain an "@"; an entry whose permission is off is not examined.
FaxEMailPruefung PruefeFaxEMail(bool faxErlaubt, const QString& fax, bool emailErlaubt, const QString& email)
{
    if (faxErlaubt && fax.trimmed().isEmpty())
        return FaxEMailPruefung::FaxFehlt;
    if (emailErlaubt && (email.trimmed().isEmpty() || !email.contains(u'@')))
        return FaxEMailPruefung::EMailUngueltig;
    return FaxEMailPruefung::Ok;
}

QString FaxEMailMeldung(FaxEMailPruefung pruefung)
{
    switch (pruefung) {
    case FaxEMailPruefung::FaxFehlt:
        return QStringLiteral("Fax senden erlaubt. Geben Sie bitte eine Fax-Nr. ein.");
    case FaxEMailPruefung::EMailUngueltig:
        return QStringLiteral("E-Mail senden erlaubt. Geben Sie bitte eine gültige E-Mail (z.B. "
                              "max.mustermann@beispiel.de) ein.");
    case FaxEMailPruefung::Ok:
        break;
    }
    return {};
}

// --- EigAdresse ------------------------------------------------------------------------------------

const QStringList& EigAdresse::Felder()
{
    // Speichern writes these names into its statement and uses them as parameter names too, so
    // each must be a real column of EIGADR. The upper-case spelling is what the accessors and the
    // sort check in EigListeSql compare with.
    static const QStringList felder = {
        QStringLiteral("ENAME"),    QStringLiteral("EVNAME"),    QStringLiteral("EZUSATZ"),  QStringLiteral("EANREDE"),
        QStringLiteral("ETITEL"),   QStringLiteral("EBRIEFAN"),  QStringLiteral("ENAME2"),   QStringLiteral("EVNAME2"),
        QStringLiteral("EZUSATZ2"), QStringLiteral("EANREDE2"),  QStringLiteral("ETITEL2"),  QStringLiteral("EBRIEFAN2"),
        QStringLiteral("ESTR"),     QStringLiteral("EPLZORT"),   QStringLiteral("ETEL1"),    QStringLiteral("ETEL2"),
        QStringLiteral("EHANDY"),   QStringLiteral("EFAX"),      QStringLiteral("EEMAIL"),   QStringLiteral("INTERNET"),
        QStringLiteral("EBANK"),    QStringLiteral("EBLZ"),      QStringLiteral("EKONTO"),   QStringLiteral("EKONTOINH"),
        QStringLiteral("ENOTIZ"),   QStringLiteral("EMAIL_JA"),  QStringLiteral("FAX_JA"),
    };
    return felder;
}

// Sets both permissions to an explicit "N", so they are not stored as NULL; all other columns
// start as null.
EigAdresse EigAdresse::Neu(int eigNr)
{
    EigAdresse a;
    a.m_eigNr = eigNr;
    a.setFlag(QStringLiteral("FAX_JA"), false);
    a.setFlag(QStringLiteral("EMAIL_JA"), false);
    return a;
}

// The number comes from the argument because Felder() does not contain EIGNR.
std::optional<EigAdresse> EigAdresse::Lesen(db::Connection& conn, int eigNr)
{
    db::Query q(conn, kEigAdrEinzeln);
    q.bind("IEIGNR", eigNr);
    if (!q.execFirst())
        return std::nullopt;
    EigAdresse a;
    a.m_eigNr = eigNr;
    for (const QString& f : Felder())
        a.m_werte.insert(f, q.value(f));
    q.close();
    return a;
}

// Null and values that are not text both come back as an empty string.
QString EigAdresse::text(const QString& feld) const
{
    const db::DbValue v = m_werte.value(feld.toUpper());
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

bool EigAdresse::isNull(const QString& feld) const
{
    return db::isNull(m_werte.value(feld.toUpper()));
}

std::optional<QString> EigAdresse::optional(const QString& feld) const
{
    if (isNull(feld))
        return std::nullopt;
    return text(feld);
}

// Throws for a column outside Felder(), which Speichern would otherwise skip without notice.
// setFlag passes through here as well.
void EigAdresse::setText(const QString& feld, const QString& wert)
{
    const QString f = feld.toUpper();
    if (!Felder().contains(f))
        throw std::invalid_argument("EigAdresse: unknown column " + f.toStdString());
    m_werte.insert(f, wert.isEmpty() ? db::DbValue() : db::DbValue(wert));
}

// Writes all columns of Felder(), changed or not, with null for those without a value. An update
// should therefore start from an address read by Lesen, or unset columns lose their stored
// content.
void EigAdresse::Speichern(db::Connection& conn, bool neu) const
{
    QStringList spalten, werte;
    for (const QString& f : Felder()) {
        spalten << f;
        werte << u':' + f;
    }
    QString sql;
    if (neu) {
        sql = QStringLiteral("insert into EIGADR (EIGNR, %1) values (:EIGNR, %2)")
                  .arg(spalten.join(QStringLiteral(", ")), werte.join(QStringLiteral(", ")));
    } else {
        QStringList zuweisungen;
        // Gives assignments such as "ENAME = :ENAME". As the insert uses the same parameter names,
        // one bind loop serves both statements.
        for (const QString& f : Felder())
            zuweisungen << f + QStringLiteral(" = :") + f;
        sql = QStringLiteral("update EIGADR set %1 where EIGNR = :EIGNR").arg(zuweisungen.join(QStringLiteral(", ")));
    }
    db::Query q(conn, sql);
    q.bind("EIGNR", m_eigNr);
    for (const QString& f : Felder())
        q.bind(f, m_werte.value(f));
    q.exec();
}

// One hit is enough to answer the question, so the query stops at the first row.
bool EigDuplikatVorhanden(db::Connection& conn, const QString& name, const QString& vname)
{
    db::Query q(conn, QStringLiteral("select first 1 EIGNR from EIGADR where ENAME = :NAME and EVNAME = :VNAME"));
    q.bind("NAME", name);
    q.bind("VNAME", vname);
    const bool gefunden = q.execFirst();
    q.close();
    return gefunden;
}

// The first name fills the first placeholder, hence the swapped arguments. Passing both in one
// arg() call keeps a percent sequence inside a name from being replaced.
QString EigDuplikatFrage(const QString& name, const QString& vname)
{
    return QStringLiteral("Ein Eigentümer mit dem Vornamen \"%1\" und dem Namen \"%2\" ist bereits vorhanden! "
                          "Trotzdem neu anlegen?")
        .arg(vname, name);
}

// Commit and rollback act on the connection's transaction, so other uncommitted work on it is kept
// or discarded along with the deletion. A DbError from the delete or from the commit leads to the
// rollback; a number without a row deletes nothing and still returns true.
bool EigLoeschen(db::Connection& conn, int eigNr)
{
    try {
        db::Query q(conn, QStringLiteral("delete from EIGADR where EIGNR = :EIGNR"));
        q.bind("EIGNR", eigNr);
        q.exec();
        conn.commitRetaining();
        return true;
    } catch (const db::DbError&) {
        conn.rollbackRetaining();
        return false;
    }
}

QString EigNichtLoeschbarMeldung()
{
    return QStringLiteral("Eigentümer kann nicht gelöscht werden, da er mindestens noch einem Haus oder einer "
                          "Wohnung zugeordnet ist.");
}

// Pairs of column and header. The order is that of the export and differs from Felder(), but the
// set of columns is the same, so EIGNR is not exported.
const QList<QPair<QString, QString>>& EigExportSpalten()
{
    static const QList<QPair<QString, QString>> spalten = {
        {"ENAME", "Name"},          {"EVNAME", "Vorname"},      {"ESTR", "Straße"},         {"EPLZORT", "PLZ Ort"},
        {"ENAME2", "Name 2"},       {"EVNAME2", "Vorname 2"},   {"ETEL1", "Telefon"},       {"ETEL2", "Telefon 2"},
        {"EHANDY", "Handy"},        {"EFAX", "Fax"},            {"EEMAIL", "EMail"},        {"INTERNET", "Internet"},
        {"EZUSATZ", "Zusatz"},      {"EZUSATZ2", "Zusatz (2)"}, {"EBANK", "Bank"},          {"EBLZ", "BLZ"},
        {"EKONTO", "Konto"},        {"EKONTOINH", "Kontoinhaber"}, {"EANREDE", "Anrede "},  {"ETITEL", "Titel"},
        {"EBRIEFAN", "Briefanrede"}, {"EANREDE2", "Anrede 2"},  {"ETITEL2", "Titel 2"},     {"EBRIEFAN2", "Briefanrede 2"},
        {"ENOTIZ", "Notiz"},        {"EMAIL_JA", "EMAIL_JA"},   {"FAX_JA", "FAX_JA"},
    };
    return spalten;
}

// Exports what the dataset currently selects, so the list's filter and search carry over to the
// file. The temporary model restricts the "select *" result to the listed columns and puts them in
// order.
void EigExportieren(QueryDataset& dataset, const QString& ordner)
{
    DatasetTableModel model;
    QStringList felder;
    for (const auto& [feld, titel] : EigExportSpalten()) {
        felder << feld;
        model.setCaption(feld, titel);
    }
    model.setFields(felder);
    model.load(dataset);
    ExportCsv(model, ordner, QStringLiteral("EIGENTUEMER.CSV"));
}

} // namespace kovaro
