#include "foundation/strukturabgleich.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "foundation/progress.h"
#include "foundation/schema_migrations.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <optional>

namespace kovaro {

namespace {

const QString kStateRow = QStringLiteral("STRUKTUR");
/// STAND of a migration that was found due and has not finished yet: it runs again, whatever its
/// check says now (the structure it waited for may already be in place, its data not).
const QString kMigrationOpen = QStringLiteral("offen");

/// What a DDL statement defines.
enum class Kind { Table, AlterTable, Index, Generator, GeneratorValue, Domain, Exception, Routine, Rows, Other };

/// One statement of the DDL with the object it defines (names upper-cased as the catalogue keeps them).
struct Statement
{
    QString sql;
    QString where; ///< "script.sql, Zeile N" for errors
    Kind kind = Kind::Other;
    QString name;    ///< the object; for a routine "PROCEDURE X", "TRIGGER X" ...
    QString table;   ///< the table a statement works on
    QString rest;    ///< ALTER TABLE: what follows the table name; CREATE TABLE: the column list
};

QRegularExpression re(const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption |
                                                                 QRegularExpression::DotMatchesEverythingOption);
}

QString identifier(const QString& name)
{
    if (name.startsWith(u'"'))
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

/// The statement without its comments, for telling what it defines.

Statement classify(const QString& sql, const QString& where)
{
    static const QRegularExpression table = re("^CREATE\\s+TABLE\\s+(\"[^\"]+\"|[\\w$]+)\\s*\\((.*)\\)\\s*$");
    static const QRegularExpression routine =
        re("^(?:CREATE\\s+OR\\s+ALTER|CREATE|RECREATE)\\s+(PROCEDURE|TRIGGER|FUNCTION|VIEW)\\s+(\"[^\"]+\"|[\\w$]+)");
    static const QRegularExpression index =
        re("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+([\\w$]+)\\s+ON\\s+([\\w$]+)");
    static const QRegularExpression generator = re("^CREATE\\s+(?:GENERATOR|SEQUENCE)\\s+([\\w$]+)");
    static const QRegularExpression generatorValue = re("^(?:SET\\s+GENERATOR|ALTER\\s+(?:SEQUENCE|GENERATOR))\\s+([\\w$]+)");
    static const QRegularExpression domain = re("^CREATE\\s+DOMAIN\\s+([\\w$]+)");
    static const QRegularExpression exception = re("^CREATE\\s+EXCEPTION\\s+([\\w$]+)");
    static const QRegularExpression alter = re("^ALTER\\s+TABLE\\s+([\\w$]+)\\s+(.*)$");
    static const QRegularExpression rows = re("^(?:INSERT\\s+INTO|UPDATE\\s+OR\\s+INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+([\\w$]+)");

    Statement s;
    s.sql = sql;
    s.where = where;
    const QString text = db::withoutComments(sql);
    if (const auto m = table.match(text); m.hasMatch()) {
        s.kind = Kind::Table;
        s.name = s.table = identifier(m.captured(1));
        s.rest = m.captured(2);
    } else if (const auto m = routine.match(text); m.hasMatch()) {
        s.kind = Kind::Routine;
        s.name = m.captured(1).toUpper() + u' ' + identifier(m.captured(2));
    } else if (const auto m = index.match(text); m.hasMatch()) {
        s.kind = Kind::Index;
        s.name = identifier(m.captured(1));
        s.table = identifier(m.captured(2));
    } else if (const auto m = generator.match(text); m.hasMatch()) {
        s.kind = Kind::Generator;
        s.name = identifier(m.captured(1));
    } else if (const auto m = generatorValue.match(text); m.hasMatch()) {
        s.kind = Kind::GeneratorValue;
        s.name = identifier(m.captured(1));
    } else if (const auto m = domain.match(text); m.hasMatch()) {
        s.kind = Kind::Domain;
        s.name = identifier(m.captured(1));
    } else if (const auto m = exception.match(text); m.hasMatch()) {
        s.kind = Kind::Exception;
        s.name = identifier(m.captured(1));
    } else if (const auto m = alter.match(text); m.hasMatch()) {
        s.kind = Kind::AlterTable;
        s.table = identifier(m.captured(1));
        s.rest = m.captured(2);
    } else if (const auto m = rows.match(text); m.hasMatch()) {
        s.kind = Kind::Rows;
        s.table = identifier(m.captured(1));
    }
    return s;
}


/// The first word of a column definition or clause, as the catalogue keeps it.
QString firstName(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^(\"[^\"]+\"|[\\w$]+)"));
    return identifier(name.match(text.trimmed()).captured(1));
}

std::vector<Statement> ddlStatements(Schema::Database which)
{
    std::vector<Statement> out;
    for (const QString& path : Schema::scripts(which)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("Das Datenbankskript %1 fehlt.").arg(path));
        const QString file = QFileInfo(path).fileName();
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll())))
            out.push_back(classify(st.sql, QStringLiteral("%1, Zeile %2").arg(file).arg(st.line)));
    }
    return out;
}

/// What a database holds of the objects the DDL defines.
struct Catalogue
{
    QSet<QString> tables, columns, indices, generators, constraints, domains, exceptions;
    QHash<QString, QString> routines; ///< "PROCEDURE X" → its source with its signature
};

QStringList column(db::Connection& c, const QString& sql)
{
    QStringList out;
    db::Query q(c, sql);
    for (q.exec(); q.next();)
        out << db::toString(q.value(0)).trimmed();
    return out;
}

void readRoutines(db::Connection& c, const QString& kind, const QString& sql, QHash<QString, QString>& into)
{
    db::Query q(c, sql);
    for (q.exec(); q.next();) {
        QString text;
        for (int i = 1; i < q.columnCount(); ++i)
            text += db::toString(q.value(i)) + u'\x1f';
        QString& entry = into[kind + u' ' + db::toString(q.value(0)).trimmed()];
        entry += text + u'\n';
    }
}

Catalogue readCatalogue(db::Connection& c)
{
    Catalogue cat;
    auto set = [&](const QString& sql) {
        const QStringList names = column(c, sql);
        return QSet<QString>(names.begin(), names.end());
    };
    cat.tables = set(QStringLiteral("select rdb$relation_name from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                                    "and rdb$view_blr is null"));
    cat.columns = set(QStringLiteral("select trim(rdb$relation_name) || '.' || trim(rdb$field_name) from "
                                     "rdb$relation_fields where coalesce(rdb$system_flag, 0) = 0"));
    cat.indices = set(QStringLiteral("select rdb$index_name from rdb$indices"));
    cat.generators = set(QStringLiteral("select rdb$generator_name from rdb$generators"));
    cat.constraints = set(QStringLiteral("select rdb$constraint_name from rdb$relation_constraints"));
    cat.domains = set(QStringLiteral("select rdb$field_name from rdb$fields where coalesce(rdb$system_flag, 0) = 0"));
    cat.exceptions = set(QStringLiteral("select rdb$exception_name from rdb$exceptions"));
    // A routine's text and its signature: a changed parameter re-creates it even when the body stayed.
    readRoutines(c, QStringLiteral("PROCEDURE"),
                 QStringLiteral("select rdb$procedure_name, rdb$procedure_source from rdb$procedures where "
                                "coalesce(rdb$system_flag, 0) = 0"),
                 cat.routines);
    readRoutines(c, QStringLiteral("PROCEDURE"),
                 QStringLiteral("select p.rdb$procedure_name, p.rdb$parameter_type, p.rdb$parameter_number, "
                                "p.rdb$parameter_name, f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_length, "
                                "f.rdb$field_scale, f.rdb$character_set_id from rdb$procedure_parameters p join "
                                "rdb$fields f on f.rdb$field_name = p.rdb$field_source where "
                                "coalesce(p.rdb$system_flag, 0) = 0 order by 1, 2, 3"),
                 cat.routines);
    readRoutines(c, QStringLiteral("FUNCTION"),
                 QStringLiteral("select rdb$function_name, rdb$function_source from rdb$functions where "
                                "coalesce(rdb$system_flag, 0) = 0"),
                 cat.routines);
    readRoutines(c, QStringLiteral("TRIGGER"),
                 QStringLiteral("select rdb$trigger_name, rdb$trigger_source, rdb$relation_name, rdb$trigger_type, "
                                "rdb$trigger_sequence, coalesce(rdb$trigger_inactive, 0) from rdb$triggers where "
                                "coalesce(rdb$system_flag, 0) = 0"),
                 cat.routines);
    readRoutines(c, QStringLiteral("VIEW"),
                 QStringLiteral("select rdb$relation_name, rdb$view_source from rdb$relations where "
                                "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is not null"),
                 cat.routines);
    return cat;
}

/// The catalogue of a database built from today's DDL: the installation template when it was made
/// from this DDL, else a database built for the purpose in a temporary folder. Read once per run.
const Catalogue& referenceCatalogue(Schema::Database which)
{
    static std::map<Schema::Database, Catalogue> cache;
    if (const auto it = cache.find(which); it != cache.end())
        return it->second;
    QTemporaryDir dir;
    if (!dir.isValid())
        throw db::DbError(QStringLiteral("Für den Abgleich der Datenbankstruktur fehlt ein temporärer Ordner."));
    const QString file = which == Schema::Database::Main ? TMain_DM::MainDatabaseFile : TMain_DM::ReportDatabaseFile;
    const QString path = dir.path() + u'/' + file;
    db::Connection ref;
    const QString templates = Installation::templateFolder();
    if (Installation::templatesUsable(templates) && QFile::copy(templates + file, path)) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ref.attach(db::ConnectParams(path));
    } else {
        ref.create(db::ConnectParams(path), 8192, db::WriteMode::Buffered);
        Schema::install(ref, which);
    }
    Catalogue cat = readCatalogue(ref);
    ref.detach();
    return cache.emplace(which, std::move(cat)).first->second;
}

/// One change the run makes.
struct Action
{
    QString text; ///< German, for the waiting message and errors
    QString sql;
    QString where;
    QString routine; ///< "PROCEDURE X" when it (re-)creates a routine
    bool changed = false; ///< it replaces a routine the database has
    /// A constraint added to a table with rows: rows that break it keep the database from getting
    /// it, but not from opening (the next version of the DDL tries again).
    bool tolerated = false;
};

QString createOrAlter(const QString& sql)
{
    static const QRegularExpression head = re("^\\s*(?:CREATE\\s+OR\\s+ALTER|CREATE|RECREATE)\\s+(PROCEDURE|TRIGGER|FUNCTION|VIEW)\\b");
    QString out = sql;
    const auto m = head.match(out);
    if (m.hasMatch())
        out.replace(0, m.capturedEnd(0), QStringLiteral("CREATE OR ALTER ") + m.captured(1).toUpper());
    return out;
}

QString kindText(const QString& routine)
{
    static const QHash<QString, QString> names{{QStringLiteral("PROCEDURE"), QStringLiteral("Prozedur")},
                                               {QStringLiteral("TRIGGER"), QStringLiteral("Trigger")},
                                               {QStringLiteral("FUNCTION"), QStringLiteral("Funktion")},
                                               {QStringLiteral("VIEW"), QStringLiteral("Sicht")}};
    const int blank = routine.indexOf(u' ');
    return names.value(routine.left(blank)) + routine.mid(blank);
}

struct Plan
{
    std::vector<Action> actions;
    QHash<QString, QString> routineSql; ///< every routine of the DDL, as CREATE OR ALTER
};

Plan makePlan(db::Connection& conn, Schema::Database which)
{
    static const QRegularExpression tableConstraint = re("^(CONSTRAINT|PRIMARY\\s+KEY|UNIQUE|FOREIGN\\s+KEY|CHECK)\\b");
    static const QRegularExpression namedConstraint = re("^CONSTRAINT\\s+(\"[^\"]+\"|[\\w$]+)");
    static const QRegularExpression addClause = re("^ADD\\s+(.*)$");

    const Catalogue have = readCatalogue(conn);
    Plan plan;
    QSet<QString> newTables, newGenerators;
    auto add = [&](const QString& text, const QString& sql, const Statement& s, const QString& routine = QString(),
                   bool changed = false) {
        plan.actions.push_back({text, sql, s.where, routine, changed});
    };
    // A column or constraint an existing table lacks, from the definition the DDL gives it.
    auto addToTable = [&](const QString& table, const QString& def, const Statement& s) {
        if (const auto m = namedConstraint.match(def); m.hasMatch()) {
            const QString name = identifier(m.captured(1));
            if (!have.constraints.contains(name)) {
                add(QStringLiteral("Bedingung %1 von %2").arg(name, table), QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, def), s);
                plan.actions.back().tolerated = true;
            }
            return;
        }
        if (tableConstraint.match(def).hasMatch())
            return; // unnamed: came with the table
        const QString col = firstName(def);
        if (!col.isEmpty() && !have.columns.contains(table + u'.' + col))
            add(QStringLiteral("Spalte %1.%2").arg(table, col), QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, def), s);
    };

    const std::vector<Statement> statements = ddlStatements(which);
    const Catalogue* reference = nullptr;
    for (const Statement& s : statements) {
        switch (s.kind) {
        case Kind::Table:
            if (!have.tables.contains(s.name)) {
                newTables.insert(s.name);
                add(QStringLiteral("Tabelle %1").arg(s.name), s.sql, s);
            } else {
                for (const QString& def : db::splitTopLevel(db::withoutComments(s.rest)))
                    addToTable(s.table, def, s);
            }
            break;
        case Kind::AlterTable:
            if (newTables.contains(s.table)) {
                add(QStringLiteral("Tabelle %1").arg(s.table), s.sql, s);
            } else if (have.tables.contains(s.table)) {
                // Only additions: a changed column is the business of a named migration.
                for (const QString& clause : db::splitTopLevel(db::withoutComments(s.rest))) {
                    if (const auto m = addClause.match(clause); m.hasMatch())
                        addToTable(s.table, m.captured(1).trimmed(), s);
                }
            }
            break;
        case Kind::Index:
            if (!have.indices.contains(s.name))
                add(QStringLiteral("Index %1").arg(s.name), s.sql, s);
            break;
        case Kind::Generator:
            if (!have.generators.contains(s.name)) {
                newGenerators.insert(s.name);
                add(QStringLiteral("Generator %1").arg(s.name), s.sql, s);
            }
            break;
        case Kind::GeneratorValue:
            if (newGenerators.contains(s.name))
                add(QStringLiteral("Generator %1").arg(s.name), s.sql, s);
            break;
        case Kind::Domain:
            if (!have.domains.contains(s.name))
                add(QStringLiteral("Domäne %1").arg(s.name), s.sql, s);
            break;
        case Kind::Exception:
            if (!have.exceptions.contains(s.name))
                add(QStringLiteral("Ausnahme %1").arg(s.name), s.sql, s);
            break;
        case Kind::Routine: {
            const QString sql = createOrAlter(s.sql);
            plan.routineSql.insert(s.name, sql);
            const auto it = have.routines.constFind(s.name);
            if (it == have.routines.constEnd()) {
                add(kindText(s.name) + QStringLiteral(" (neu)"), sql, s, s.name);
                break;
            }
            if (!reference)
                reference = &referenceCatalogue(which);
            if (reference->routines.value(s.name) != *it)
                add(kindText(s.name) + QStringLiteral(" (geändert)"), sql, s, s.name, true);
            break;
        }
        case Kind::Rows:
            // The rows a new table brings; an existing table keeps the ones it has.
            if (newTables.contains(s.table))
                add(QStringLiteral("Zeilen von %1").arg(s.table), s.sql, s);
            break;
        case Kind::Other:
            break;
        }
    }
    return plan;
}

void execute(db::Connection& conn, const QString& sql)
{
    conn.clearStatementCache(); // a prepared statement on a table keeps the server from changing it
    conn.executeImmediate(sql);
    conn.commitRetaining();
}

/// The routines of `conn` that use `routine` (procedures, functions, triggers).
QStringList dependents(db::Connection& conn, const QString& routine)
{
    QStringList out;
    db::Query q(conn, QStringLiteral("select distinct rdb$dependent_name, rdb$dependent_type from rdb$dependencies "
                                     "where rdb$depended_on_name = :NAME and rdb$dependent_type in (2, 5, 15)"));
    q.bind("NAME", routine.mid(routine.indexOf(u' ') + 1));
    for (q.exec(); q.next();) {
        const int64_t type = q.asInt("RDB$DEPENDENT_TYPE");
        const QString kind = type == 2 ? QStringLiteral("TRIGGER") : type == 5 ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION");
        const QString name = kind + u' ' + q.asString("RDB$DEPENDENT_NAME").trimmed();
        if (name != routine)
            out << name;
    }
    return out;
}

/// Runs one action; a tolerated one (a constraint that existing rows break) only warns.
/// Firebird accepts a routine's new signature while others still use the old one, so the users
/// are compiled again afterwards (see bringUpToDate) rather than emptied first.
void run(db::Connection& conn, const Action& a)
{
    try {
        execute(conn, a.sql);
    } catch (const db::DbError& e) {
        try {
            conn.rollbackRetaining();
        } catch (const db::DbError&) {
        }
        if (!a.tolerated)
            throw db::DbError(QStringLiteral("%1 (%2): %3").arg(a.text, a.where, e.message()), e.sqlCode(), e.gdsCodes());
        qWarning("%s (%s): %s", qPrintable(a.text), qPrintable(a.where), qPrintable(e.message()));
    }
}

/// What STRUKTURSTAND records; empty when the table is missing (a database older than it).
QHash<QString, QString> readState(db::Connection& conn, bool all)
{
    QHash<QString, QString> state;
    try {
        db::Query q(conn, all ? QStringLiteral("SELECT NAME, STAND FROM STRUKTURSTAND")
                              : QStringLiteral("SELECT NAME, STAND FROM STRUKTURSTAND WHERE NAME = :NAME"));
        if (!all)
            q.bind("NAME", kStateRow);
        for (q.exec(); q.next();)
            state.insert(q.asString("NAME").trimmed(), q.asString("STAND"));
    } catch (const db::DbError&) {
        // No such table: a database older than the record (a failed prepare leaves the transaction alone).
    }
    return state;
}

void record(db::Connection& conn, const QString& name, const QString& stand)
{
    db::Query q(conn, QStringLiteral("UPDATE OR INSERT INTO STRUKTURSTAND (NAME, STAND, AUSGEFUEHRT) VALUES (:NAME, :STAND, "
                                     "CURRENT_TIMESTAMP) MATCHING (NAME)"));
    q.bind("NAME", name);
    if (stand.isEmpty())
        q.bindNull("STAND");
    else
        q.bind("STAND", stand);
    q.exec();
    q.close();
    conn.commitRetaining();
}

QString migrationText(const SchemaMigration& m)
{
    return QStringLiteral("Datenumstellung %1").arg(m.name);
}

} // namespace

QString Strukturabgleich::fingerprint()
{
    static const QString value = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(Installation::contentFingerprint().toLatin1());
        for (const auto which : {Schema::Database::Main, Schema::Database::Reports})
            for (const SchemaMigration& m : schemaMigrations(which))
                hash.addData(QByteArray(m.name.toUtf8() + '\0'));
        return QString::fromLatin1(hash.result().toHex());
    }();
    return value;
}

QStringList Strukturabgleich::pendingChanges(db::Connection& conn, Schema::Database which)
{
    QStringList out;
    for (const Action& a : makePlan(conn, which).actions)
        if (!out.contains(a.text))
            out << a.text;
    const QHash<QString, QString> state = readState(conn, true);
    for (const SchemaMigration& m : schemaMigrations(which))
        if (state.value(m.name) == kMigrationOpen || (!state.contains(m.name) && m.needed(conn)))
            out << migrationText(m);
    return out;
}

Strukturabgleich::Result Strukturabgleich::bringUpToDate(db::Connection& conn, Schema::Database which,
                                                         ProgressReporter* progress, QStringList* waiting)
{
    if (readState(conn, false).value(kStateRow) == fingerprint())
        return Result::UpToDate;

    Plan plan = makePlan(conn, which);
    const QHash<QString, QString> state = readState(conn, true);
    std::vector<const SchemaMigration*> due, idle;
    for (const SchemaMigration& m : schemaMigrations(which)) {
        if (state.value(m.name) == kMigrationOpen)
            due.push_back(&m);
        else if (!state.contains(m.name))
            (m.needed(conn) ? due : idle).push_back(&m);
    }
    if ((!plan.actions.empty() || !due.empty()) && conn.attachmentCount() > 1) {
        if (waiting) {
            waiting->clear();
            for (const Action& a : plan.actions)
                if (!waiting->contains(a.text))
                    *waiting << a.text;
            for (const SchemaMigration* m : due)
                *waiting << migrationText(*m);
        }
        return Result::Waiting;
    }

    if (progress && !plan.actions.empty()) {
        progress->setText(QStringLiteral("Die Datenbankstruktur wird aktualisiert..."));
        progress->setStep(100.0 / double(plan.actions.size() + due.size()));
    }
    auto migrate = [&](const SchemaMigration* m) {
        try {
            m->run(conn);
        } catch (const db::DbError& e) {
            try {
                conn.rollbackRetaining();
            } catch (const db::DbError&) {
            }
            throw db::DbError(QStringLiteral("%1: %2").arg(migrationText(*m), e.message()), e.sqlCode(), e.gdsCodes());
        }
        if (progress)
            progress->StepIt();
    };
    // A step's check looks at the old shape (a table missing), which the structure changes before
    // the step fills it. So every due step is noted as open before anything changes, and recorded as
    // done only after its work committed: a run that ends in between repeats the step next time.
    if (!due.empty()) {
        const QString stateTable = QStringLiteral("Tabelle STRUKTURSTAND");
        bool madeState = false;
        for (const Action& a : plan.actions) {
            if (a.text == stateTable) {
                run(conn, a);
                madeState = true;
            }
        }
        if (madeState)
            plan = makePlan(conn, which);
        for (const SchemaMigration* m : due)
            record(conn, m->name, kMigrationOpen);
    }
    // The steps before the structure find nothing left to do when a broken-off run repeats them.
    bool changedBefore = false;
    for (const SchemaMigration* m : due) {
        if (m->beforeStructure) {
            migrate(m);
            record(conn, m->name, QString());
            changedBefore = true;
        }
    }
    if (changedBefore)
        plan = makePlan(conn, which);
    // The routines that use a replaced one are compiled anew once everything else is in place, so
    // none keeps what it read of an earlier signature.
    QStringList users;
    for (const Action& a : plan.actions) {
        if (a.changed)
            for (const QString& d : dependents(conn, a.routine))
                if (plan.routineSql.contains(d) && !users.contains(d))
                    users << d;
        run(conn, a);
        if (progress)
            progress->StepIt();
    }
    for (const QString& d : std::as_const(users)) {
        const Action again{kindText(d) + QStringLiteral(" (neu übersetzt)"), plan.routineSql.value(d), QString(), d, true};
        run(conn, again);
    }
    for (const SchemaMigration* m : due) {
        if (!m->beforeStructure) {
            migrate(m);
            record(conn, m->name, QString());
        }
    }
    for (const SchemaMigration* m : idle)
        record(conn, m->name, QString());
    record(conn, kStateRow, fingerprint());
    return Result::Changed;
}

void Strukturabgleich::markCurrent(db::Connection& conn, Schema::Database which)
{
    for (const SchemaMigration& m : schemaMigrations(which))
        record(conn, m.name, QString());
    record(conn, kStateRow, fingerprint());
}

QString Strukturabgleich::waitingMessage(const QStringList& pending)
{
    constexpr int shown = 12;
    QString text = QStringLiteral("Die Datenbank wird von anderen Arbeitsplätzen benutzt. Die Änderung der "
                                  "Datenbankstruktur wartet, bis ein Arbeitsplatz die Datenbank allein öffnet:\n");
    for (int i = 0; i < pending.size() && i < shown; ++i)
        text += u'\n' + pending[i];
    if (pending.size() > shown)
        text += QStringLiteral("\n... und %1 weitere").arg(pending.size() - shown);
    return text;
}

} // namespace kovaro
