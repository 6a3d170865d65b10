/*
 * Reads and updates the installation's start state in STATUS and prepares the database for the
 * rest of the start. The static methods hold no state: those that write work on the caller's
 * connection, while attachAhead() builds its own parameters from the program folder and needs no
 * open connection.
 */
#include "mainwindow/startup_database.h"

#include "bookkeeping/bank_sperre.h"

#include "foundation/db/attach_ahead.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"
#include "mainwindow/datenbank_reorg.h"

#include <QFile>

namespace kovaro {

StartupDatabase::StartKind StartupDatabase::startKindOf(const QString& first)
{
    // Exact, case-sensitive comparison; readStartKind() therefore trims the column value first.
    if (first == u"Z")
        return StartKind::Normal;
    if (first == u"I")
        return StartKind::PreparedInstall;
    return StartKind::FirstStart;
}

StartupDatabase::StartKind StartupDatabase::readStartKind(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT \"FIRST\" FROM STATUS WHERE NR = 1"));
    // A missing row gives an empty string, which startKindOf() treats as a first start.
    return startKindOf(q.execFirst() ? q.asString("FIRST").trimmed() : QString());
}

void StartupDatabase::markFirstStartDone(db::Connection& c)
{
    db::Query(c, QStringLiteral("UPDATE STATUS SET \"FIRST\" = 'Z', TOUR = 'J' WHERE NR = 1")).exec();
    c.commitRetaining();
}

bool StartupDatabase::ensurePlaceholderOwnerAddress(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT EIGNR FROM EIGADR WHERE EIGNR = :IEIGNR"));
    q.bind("IEIGNR", -1);
    // Looking first makes repeated calls harmless: an existing row -1 is neither duplicated nor
    // changed.
    if (q.execFirst())
        return false;
    db::Query(c, QStringLiteral("INSERT INTO EIGADR (EIGNR) VALUES (-1)")).exec();
    c.commitRetaining();
    return true;
}

bool StartupDatabase::clearStaleLocks(db::Connection& c)
{
    return BankSperre::VerwaisteLoeschen(c) > 0;
}

std::shared_ptr<db::AttachAhead> StartupDatabase::attachAhead(const QString& progDir)
{
    // An interrupted reorganisation may have left the database closed to all but one attachment.
    if (!Installation::exists(progDir) ||
        QFile::exists(DatenbankReorg::MerkerDatei(Installation::mainDatabasePath(progDir))))
        return nullptr;
    const InstallationSettings settings = Installation::loadSettings(progDir);
    db::ConnectParams main(Installation::localServerPrefix(settings) + Installation::mainDatabasePath(progDir));
    main.user = settings.adminUser;
    main.password = settings.adminPassword;
    // Copied only after user and password are set, so both attachments log in alike and differ in
    // the database name alone.
    db::ConnectParams reports = main;
    reports.database = TMain_DM::ReportDatabaseName(main.database);
    return std::make_shared<db::AttachAhead>(QList<db::ConnectParams>{main, reports});
}

} // namespace kovaro
