/*
 * Cuts the DDL scripts into statements once, in the constructor, and then answers each question by
 * a pass over that list in script order. Each statement is held twice: the patterns run on the
 * copy without comments, since they are anchored to the first word, while whole statements are
 * handed out from the copy as written. Pieces of a table, such as columns and constraints, are cut
 * from the copy without comments. Names are compared in upper case, so the spelling in the scripts
 * does not matter.
 */
#include "exchange/ddl_auszug.h"

#include "foundation/db/db_error.h"
#include "foundation/db/script.h"

#include <QFile>
#include <QRegularExpression>

namespace kovaro {

namespace {

// The dot also matches line breaks here, so one pattern can span a statement of many lines, while
// ^ and $ still mean the start and end of the whole text and not of a line.
QRegularExpression re(const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption |
                                                                 QRegularExpression::DotMatchesEverythingOption);
}



// The leading word of a definition in upper case: "Nr INTEGER NOT NULL" gives "NR". Text that
// starts with anything else, a quote for example, gives an empty string.
QString ersterName(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^([\\w$]+)"));
    return name.match(text.trimmed()).captured(1).toUpper();
}

QString createOrAlter(const QString& sql)
{
    // A comment before the head stays where it is.
    static const QRegularExpression head =
        re("^((?:\\s|/\\*.*?\\*/)*)(?:CREATE\\s+OR\\s+ALTER|CREATE|RECREATE)\\s+(PROCEDURE|TRIGGER|FUNCTION|VIEW)\\b");
    QString out = sql;
    const auto m = head.match(out);
    // Only the span behind group 1 up to the end of the object keyword is exchanged, so "recreate
    // view V" becomes "CREATE OR ALTER VIEW V" and the rest keeps its form. A statement of another
    // kind comes back unchanged.
    if (m.hasMatch())
        out.replace(m.capturedEnd(1), m.capturedEnd(0) - m.capturedEnd(1), QStringLiteral("CREATE OR ALTER ") + m.captured(2).toUpper());
    return out;
}

const QRegularExpression& createTable()
{
    // Group 2 runs to the last parenthesis of the statement, so the one closing NUMERIC(15,2) does
    // not end the column list early. spalte() and fremdschluessel() split that group into
    // definitions.
    static const QRegularExpression r = re("^CREATE\\s+TABLE\\s+([\\w$]+)\\s*\\((.*)\\)\\s*$");
    return r;
}

const QRegularExpression& alterTable()
{
    static const QRegularExpression r = re("^ALTER\\s+TABLE\\s+([\\w$]+)\\s+(.*)$");
    return r;
}

/// The table a trigger is defined for ("FOR T" or "... ON T" before its body).
QString triggerTabelle(const QString& text)
{
    // The lazy group stops at the first AS, so a FOR SELECT or the ON of a join in the trigger
    // body is not taken for the table.
    static const QRegularExpression head = re("^(?:CREATE\\s+OR\\s+ALTER|CREATE|RECREATE)\\s+TRIGGER\\s+[\\w$]+\\s+(.*?)\\bAS\\b");
    static const QRegularExpression forTable = re("(?:\\bFOR|\\bON)\\s+([\\w$]+)");
    const auto m = head.match(text);
    if (!m.hasMatch())
        return {};
    return forTable.match(m.captured(1)).captured(1).toUpper();
}

} // namespace

DdlAuszug::DdlAuszug(Schema::Database which)
{
    for (const QString& path : Schema::scripts(which)) {
        QFile f(path);
        // A script that cannot be opened ends the construction, so no object exists that knows
        // only part of the DDL.
        if (!f.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("Das Datenbankskript %1 fehlt.").arg(path));
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll())))
            m_statements.push_back({st.sql, db::withoutComments(st.sql)});
    }
}

QStringList DdlAuszug::tabelle(const QString& table, const QStringList& generators, bool rows) const
{
    static const QRegularExpression index =
        re("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+[\\w$]+\\s+ON\\s+([\\w$]+)");
    static const QRegularExpression generator = re("^(?:CREATE\\s+(?:GENERATOR|SEQUENCE)|SET\\s+GENERATOR|ALTER\\s+(?:SEQUENCE|GENERATOR))\\s+([\\w$]+)");
    static const QRegularExpression insert = re("^(?:INSERT\\s+INTO|UPDATE\\s+OR\\s+INSERT\\s+INTO)\\s+([\\w$]+)");
    const QString name = table.toUpper();
    QStringList out;
    bool found = false;
    for (const Eintrag& e : m_statements) {
        if (const auto m = createTable().match(e.text); m.hasMatch()) {
            if (m.captured(1).toUpper() == name) {
                found = true;
                out << e.sql;
            }
        } else if (const auto m = alterTable().match(e.text); m.hasMatch()) {
            if (m.captured(1).toUpper() == name)
                out << e.sql;
        } else if (const auto m = index.match(e.text); m.hasMatch()) {
            if (m.captured(1).toUpper() == name)
                out << e.sql;
        } else if (const auto m = generator.match(e.text); m.hasMatch()) {
            // The name from the script is upper-cased and then compared exactly, so the caller has
            // to pass the generator names in upper case.
            if (generators.contains(m.captured(1).toUpper()))
                out << e.sql;
        } else if (const auto m = insert.match(e.text); m.hasMatch()) {
            if (rows && m.captured(1).toUpper() == name)
                out << e.sql;
        } else if (triggerTabelle(e.text) == name) {
            out << createOrAlter(e.sql);
        }
    }
    // Indexes, rows or generators found without the CREATE TABLE would have no table to work on,
    // so they are dropped.
    return found ? out : QStringList();
}

QStringList DdlAuszug::zeilen(const QString& table) const
{
    static const QRegularExpression insert = re("^(?:INSERT\\s+INTO|UPDATE\\s+OR\\s+INSERT\\s+INTO)\\s+([\\w$]+)");
    QStringList out;
    for (const Eintrag& e : m_statements)
        if (const auto m = insert.match(e.text); m.hasMatch() && m.captured(1).toUpper() == table.toUpper())
            out << e.sql;
    return out;
}

// Returns at the first definition whose leading word is the column, so the earliest declaration in
// the scripts wins. Of an ALTER TABLE only the ADD clauses are looked at.
QString DdlAuszug::spalte(const QString& table, const QString& column) const
{
    static const QRegularExpression add = re("^ADD\\s+(?:COLUMN\\s+)?(.*)$");
    const QString name = table.toUpper();
    const QString col = column.toUpper();
    for (const Eintrag& e : m_statements) {
        QStringList defs;
        if (const auto m = createTable().match(e.text); m.hasMatch() && m.captured(1).toUpper() == name) {
            defs = db::splitTopLevel(m.captured(2));
        } else if (const auto a = alterTable().match(e.text); a.hasMatch() && a.captured(1).toUpper() == name) {
            for (const QString& clause : db::splitTopLevel(a.captured(2)))
                if (const auto c = add.match(clause); c.hasMatch())
                    defs << c.captured(1).trimmed();
        }
        for (const QString& def : defs)
            if (ersterName(def) == col)
                return def.simplified();
    }
    return {};
}

QString DdlAuszug::spaltenTyp(const QString& table, const QString& column) const
{
    static const QRegularExpression rest = re("\\s+(?:DEFAULT|NOT\\s+NULL|COLLATE|CHECK|PRIMARY\\s+KEY|UNIQUE|REFERENCES)\\b.*$");
    QString def = spalte(table, column);
    if (def.isEmpty())
        return {};
    // spalte() leaves a single space behind the name, so the type starts after the first one:
    // "BETRAG NUMERIC(15,2) DEFAULT 0 NOT NULL" becomes "NUMERIC(15,2) DEFAULT 0 NOT NULL" and,
    // cut at the first option keyword, "NUMERIC(15,2)".
    def = def.mid(def.indexOf(u' ') + 1);
    return def.remove(rest).trimmed();
}

// Looks both into the CREATE TABLE and into later ADD clauses. A foreign key without a name, or a
// REFERENCES on a column, does not begin with CONSTRAINT and is left out.
QStringList DdlAuszug::fremdschluessel(const QString& table) const
{
    static const QRegularExpression foreign = re("^CONSTRAINT\\s+[\\w$]+\\s+FOREIGN\\s+KEY\\b");
    static const QRegularExpression add = re("^ADD\\s+(.*)$");
    QStringList out;
    for (const Eintrag& e : m_statements) {
        QStringList defs;
        if (const auto m = createTable().match(e.text); m.hasMatch() && m.captured(1).toUpper() == table.toUpper()) {
            defs = db::splitTopLevel(m.captured(2));
        } else if (const auto a = alterTable().match(e.text); a.hasMatch() && a.captured(1).toUpper() == table.toUpper()) {
            for (const QString& clause : db::splitTopLevel(a.captured(2)))
                if (const auto c = add.match(clause); c.hasMatch())
                    defs << c.captured(1).trimmed();
        }
        for (const QString& def : defs)
            if (foreign.match(def).hasMatch())
                out << def.simplified();
    }
    return out;
}

QString DdlAuszug::routine(const QString& name) const
{
    static const QRegularExpression head = re("^(?:CREATE\\s+OR\\s+ALTER|CREATE|RECREATE)\\s+(?:PROCEDURE|FUNCTION|TRIGGER)\\s+([\\w$]+)");
    for (const Eintrag& e : m_statements)
        if (const auto m = head.match(e.text); m.hasMatch() && m.captured(1).toUpper() == name.toUpper())
            return createOrAlter(e.sql);
    return {};
}

// Looks for each routine name of the DDL as a whole word in `sql`, so only direct uses are found;
// what those routines call in turn needs a further call with their own text. The routine's own
// name is skipped, so recursion does not list it.
QStringList DdlAuszug::aufgerufeneRoutinen(const QString& sql) const
{
    static const QRegularExpression head = re("^(?:CREATE\\s+OR\\s+ALTER|CREATE|RECREATE)\\s+(?:PROCEDURE|FUNCTION)\\s+([\\w$]+)");
    const QString text = db::withoutComments(sql);
    const QString self = head.match(text).captured(1).toUpper();
    QStringList out;
    for (const Eintrag& e : m_statements) {
        const auto m = head.match(e.text);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1).toUpper();
        if (name == self || out.contains(name))
            continue;
        const QRegularExpression use(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)), QRegularExpression::CaseInsensitiveOption);
        if (use.match(text, text.indexOf(u' ')).hasMatch())
            out << name;
    }
    return out;
}

} // namespace kovaro
