#pragma once

#include <QString>
#include <QStringList>

namespace kovaro::db {
class Connection;
}

namespace kovaro {

/// The program's own DDL. Each subsystem keeps the scripts of the tables, triggers and procedures it
/// writes next to its code (a `ddl/` folder compiled in as resources under ":/ddl/main/" or
/// ":/ddl/reports/"); their file names start with an order number, and they run in that order.
class Schema
{
public:
    enum class Database { Main, Reports };

    /// Resource paths of the scripts for one database, in the order they run.
    [[nodiscard]] static QStringList scripts(Database which);

    /// Runs every script of `which` on a fresh, attached database and records that it has this
    /// structure (Strukturabgleich::markCurrent). Throws DbError naming the script and line of the
    /// first failure. An existing database is brought up to date by Strukturabgleich instead.
    static void install(db::Connection& conn, Database which);
};

} // namespace kovaro
