/*
 * Runs the steps that fit a database to the program in a fixed order on one connection and commits
 * at the end. An exception from a step leaves the function before that commit.
 */
#include "foundation/datenbank_angleichen.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/index_statistics.h"
#include "foundation/managers.h"
#include "foundation/smtp_passwords.h"
#include "foundation/strukturabgleich.h"

#include <stdexcept>

namespace kovaro {

namespace {

bool angleichenTabelleDa(db::Connection& conn, const QString& tabelle)
{
    db::Query q(conn, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"));
    // The name is compared as it stands, so it must be spelled as the system table holds it, in
    // capitals for ordinary names.
    q.bind("NAME", tabelle).exec();
    return q.next() && db::toInt(q.value(0)) > 0;
}

void angleichenStruktur(db::Connection& conn, ProgressReporter* progress)
{
    QStringList wartend;
    // Waiting is turned into an exception so that no later step runs on a structure that is not up
    // to date.
    if (Strukturabgleich::bringUpToDate(conn, Schema::Database::Main, progress, &wartend) == Strukturabgleich::Result::Waiting)
        throw std::runtime_error(Strukturabgleich::waitingMessage(wartend).toStdString());
}

} // namespace

void DatenbankAngleichen(db::Connection& conn, const QString& databaseName, ProgressReporter* progress)
{
    angleichenStruktur(conn, progress);
    // Has to come before moveFromDatabase, which files the mail passwords under the installation
    // named here.
    SmtpPasswords::setInstallation(databaseName);
    Managers::hashClearPasswords(conn);
    SmtpPasswords::moveFromDatabase(conn);
    // The letting tables come with the structure; a run that stopped short of them is repeated once.
    if (!angleichenTabelleDa(conn, QStringLiteral("SEVERTRAG")))
        angleichenStruktur(conn, progress);
    (void)IndexStatistik::aktualisieren(conn, progress, IndexStatistik::Umfang::Alle);
    conn.commit();
}

} // namespace kovaro
