/*
 * Builds a new database from the SQL scripts compiled into the program. install() runs them in the
 * order scripts() gives, commits, then records the structure as current; a missing or failing
 * script throws before that record is made.
 */
#include "foundation/schema.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/script.h"
#include "foundation/strukturabgleich.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kovaro {

QStringList Schema::scripts(Database which)
{
    const QString root = which == Database::Main ? QStringLiteral(":/ddl/main") : QStringLiteral(":/ddl/reports");
    QStringList files;
    const QStringList names = QDir(root).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& n : names)
        files << root + u'/' + n;
    // Compares the paths as plain text, so order numbers need equal width: "10" would run before
    // "2".
    std::sort(files.begin(), files.end());
    return files;
}

void Schema::install(db::Connection& conn, Database which)
{
    for (const QString& path : scripts(which)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("Das Datenbankskript %1 fehlt.").arg(path));
        // Stops at the first error, since later statements may build on the failed one.
        const auto result = db::ScriptRunner::run(conn, QString::fromUtf8(f.readAll()), db::ScriptRunner::OnError::Stop);
        if (!result.ok())
            throw db::DbError(QStringLiteral("%1, %2").arg(QFileInfo(path).fileName(), result.errors.first()));
    }
    conn.commitRetaining();
    Strukturabgleich::markCurrent(conn, which);
}

} // namespace kovaro
