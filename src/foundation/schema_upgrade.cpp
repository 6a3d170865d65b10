// The catalogue probes and schema upgrades of the main data module.
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/shipped_updates.h"
#include "foundation/strukturabgleich.h"
#include "foundation/wait_cursor.h"

#include <functional>
#include <utility>
#include <vector>

namespace kovaro {

namespace {

/// Whether a catalogue query for one name finds a row.
bool namedRowExists(db::Connection& c, const QString& sql, const char* parameter, const QString& name)
{
    // The name is bound, not spliced into the text, so quotes in it cannot change the statement.
    // The comparison is exact: Firebird stores unquoted identifiers in upper case, so the name
    // must be passed in that form.
    db::Query q(c, sql);
    q.bind(parameter, name);
    const bool found = q.execFirst();
    q.close();
    return found;
}

/// The first row of a catalogue query on one column of one table (bound by name); false when none.
bool catalogueRow(db::Connection& c, const QString& sql, const QString& table, const QString& field,
                  const std::function<void(const db::Query&)>& read)
{
    // `read` is called while the query is still open and sees just the first row. Without a row it
    // is not called, so whatever the caller preset stays as it was.
    db::Query q(c, sql);
    q.bind("TBLNAME", table).bind("FLDNAME", field);
    const bool found = q.execFirst();
    if (found)
        read(q);
    q.close();
    return found;
}

} // namespace

// --- Probes ---------------------------------------------------------------------------------------

bool TMain_DM::TableExists(const QString& tableName)
{
    // Names starting with RDB$ are excluded, so a system table counts as not existing.
    // RDB$RELATIONS lists views as well as tables, so a view of this name also gives true.
    return namedRowExists(IBDatabase1,
                          QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME not "
                                         "like 'RDB$%'and RDB$RELATION_NAME=:TBLNAME"),
                          "TBLNAME", tableName);
}

// Looks the name up in rdb$procedures through namedRowExists, so the same exact, case-sensitive
// match applies as for tables.
bool TMain_DM::ProcedureExists(const QString& name)
{
    return namedRowExists(IBDatabase1,
                          QStringLiteral("select pr.rdb$procedure_name from rdb$procedures pr where "
                                         "pr.rdb$procedure_name=:NAME"),
                          "NAME", name);
}

// Uses catalogueRow with a reader that does nothing, since only the presence of a row matters. An
// unknown table gives false, just like an unknown column.
bool TMain_DM::FieldExists(const QString& tableName, const QString& fieldName)
{
    return catalogueRow(IBDatabase1,
                        QStringLiteral("select f.rdb$field_name from rdb$relation_fields f left join rdb$fields fs on "
                                       "fs.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = :TBLNAME "
                                       "and f.rdb$field_name = :FLDNAME"),
                        tableName, fieldName, [](const db::Query&) {});
}

// The type code belongs to the column's underlying field definition, so the query goes from
// rdb$relation_fields through rdb$field_source to rdb$fields.
bool TMain_DM::FieldTypeIs(const QString& tableName, const QString& fieldName, int typeCode)
{
    // Stays 0 when the column is missing, and 0 is no Firebird type code. Asking whether a missing
    // column is a blob thus compares 0 with 261 and gives false.
    int64_t type = 0;
    catalogueRow(IBDatabase1,
                 QStringLiteral("select f.rdb$field_name, fs.rdb$field_type from rdb$relation_fields f left join "
                                "rdb$fields fs on fs.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = "
                                ":TBLNAME and f.rdb$field_name = :FLDNAME"),
                 tableName, fieldName, [&](const db::Query& q) { type = q.asInt("RDB$FIELD_TYPE"); });
    return type == typeCode;
}

// --- Statements -------------------------------------------------------------------------------------

void TMain_DM::execSql(const QString& sql)
{
    // Takes no parameters and does not commit: the caller must quote the names it splices in and
    // end the transaction itself, as DeleteNullKeyRows does.
    IBDatabase1.executeImmediate(sql);
}

// --- UpgradeSchemaA ---------------------------------------------------------------------------------

void TMain_DM::UpgradeSchemaA(ProgressReporter* progress)
{
    // Gathers the open items of both databases, so that the user gets one message at the end
    // instead of one for each database.
    QStringList waiting;
    for (auto [conn, which] : {std::pair{&IBDatabase1, Schema::Database::Main}, std::pair{&IBDatabaseBerichte, Schema::Database::Reports}}) {
        // A database that is not connected is passed over silently; the other one is still brought
        // up to date.
        if (!conn->isConnected())
            continue;
        QStringList pending;
        // `pending` is fresh for each database and is taken over only when the result is Waiting.
        if (Strukturabgleich::bringUpToDate(*conn, which, progress, &pending) == Strukturabgleich::Result::Waiting)
            waiting += pending;
    }
    if (!waiting.isEmpty())
        MsgDlg(Strukturabgleich::waitingMessage(waiting), mtInformation, 0, mbOK);
}

// --- UpgradeSchemaB ---------------------------------------------------------------------------------

void TMain_DM::UpgradeSchemaB(const QString& shippedFolder)
{
    // Resolved once here, so that the check for scripts and the run below look in the same folder.
    const QString folder = ShippedUpdates::folderOrDefault(shippedFolder);

    if (ShippedUpdates::hasScripts(folder)) {
        QStringList ran;
        {
            // The inner block ends the wait cursor before the message box below opens.
            WaitCursor wait;
            IniFile kova(iniPath(ini::KovaIni));
            // A missing AKTSERVICE entry reads as true, so a fresh KOVA.INI makes every listed
            // script run again whatever STATUS says.
            const bool rerunAll = kova.ReadBool(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("AKTSERVICE"), true);
            // Cleared before the scripts run, so the full rerun is asked for once: the next call
            // finds false and goes by the list in STATUS.
            if (rerunAll)
                kova.WriteBool(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("AKTSERVICE"), false);
            ran = ShippedUpdates::runServiceScripts(IBDatabase1, folder, rerunAll);
        }
        if (!ran.isEmpty()) {
            QString report = QStringLiteral("Folgende Listen wurden aktualisiert (aufgrund neuer Service-Datei oder "
                                            "Datenwiederherstellung):\n");
            for (const QString& name : ran)
                report += u'\n' + name;
            MsgDlg(report, mtInformation, 0, mbOK);
        }
    }

    // Starts from `shippedFolder`, not from `folder`, which is no longer empty here: an empty
    // argument has to reach the layouts' own default. A folder that is given serves both scripts
    // and layouts.
    const QString layoutFolder = ShippedUpdates::layoutFolderOrDefault(shippedFolder);
    if (ShippedUpdates::hasLayouts(layoutFolder)) {
        QStringList stored;
        {
            WaitCursor wait;
            stored = ShippedUpdates::loadReportLayouts(IBDatabaseBerichte, layoutFolder);
        }
        // An empty list means that no layout was new or newer, and the user is not disturbed.
        if (!stored.isEmpty()) {
            QString report = QStringLiteral("Folgende Berichte wurden aktualisiert (aufgrund neuer Service-Datei oder "
                                            "Datenwiederherstellung):\n\n");
            for (const QString& name : stored)
                report += name + QStringLiteral("  ");
            MsgDlg(report, mtInformation, 0, mbOK);
        }
    }
}

// --- Letting tables, null keys ------------------------------------------------------------------------

bool TMain_DM::CreateSevTables(bool silent)
{
    // Success is judged by the outcome: after the structure run the table SEVERTRAG must exist.
    // The result value of the run is dropped, so waiting items are not reported from here.
    bool ok = true;
    try {
        (void)Strukturabgleich::bringUpToDate(IBDatabase1, Schema::Database::Main);
        ok = TableExists(QStringLiteral("SEVERTRAG"));
    } catch (const std::exception&) {
        // Exceptions derived from std::exception end here as false, so the caller has to look at
        // the return value; with `silent` it is the only sign of failure.
        ok = false;
    }
    if (!ok && !silent)
        MsgDlg(QStringLiteral("Die Datenbank für die Sondereigentumsverwaltung konnte nicht aktualisiert werden. "
                              "Bitte kontaktieren Sie den technischen Support."),
               mtInformation, 0, mbOK);
    return ok;
}

// Deletes the rows that have a null in a primary key column. The columns are first collected from
// the catalogue, then each gets its own delete. A key over columns A and B gives two statements,
// so a row goes as soon as either one is null.
void TMain_DM::DeleteNullKeyRows()
{
    std::vector<std::pair<QString, QString>> keys; // table, column
    {
        // The block destroys the catalogue query before the deletes start; from then on only the
        // copied names are used.
        db::Query q(IBDatabase1,
                    QStringLiteral("select rc.rdb$relation_name,i.rdb$field_name,i.rdb$field_position from "
                                   "rdb$relation_constraints rc, rdb$index_segments i where (i.rdb$index_name = "
                                   "rc.rdb$index_name) and (rc.rdb$constraint_type = 'PRIMARY KEY') order by "
                                   "rc.rdb$relation_name, rc.rdb$constraint_name, i.rdb$field_position"));
        // The catalogue pads its names with blanks. Inside a quoted identifier these would be
        // unwelcome, so they are trimmed first.
        for (q.exec(); q.next();)
            keys.emplace_back(q.asString("RDB$RELATION_NAME").trimmed(), q.asString("RDB$FIELD_NAME").trimmed());
    }
    // The names come from the catalogue and are spliced only as quoted identifiers.
    for (const auto& [table, column] : keys)
        execSql(QStringLiteral("delete from %1 where %2 is null")
                    .arg(db::quoteIdentifier(table), db::quoteIdentifier(column)));
    // One commit covers the deletes of all tables; an exception from one of them leaves the method
    // before this point.
    IBDatabase1.commitRetaining();
}

} // namespace kovaro
