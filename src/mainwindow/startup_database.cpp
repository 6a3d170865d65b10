#include "mainwindow/startup_database.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"

namespace kovaro {

StartupDatabase::StartKind StartupDatabase::startKindOf(const QString& first)
{
    if (first == u"Z")
        return StartKind::Normal;
    if (first == u"I")
        return StartKind::PreparedInstall;
    return StartKind::FirstStart;
}

StartupDatabase::StartKind StartupDatabase::readStartKind(db::Connection& c)
{
    db::Query q(c, QStringLiteral("SELECT \"FIRST\" FROM STATUS WHERE NR = 1"));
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
    if (q.execFirst())
        return false;
    db::Query(c, QStringLiteral("INSERT INTO EIGADR (EIGNR) VALUES (-1)")).exec();
    c.commitRetaining();
    return true;
}

bool StartupDatabase::clearStaleLocks(db::Connection& c)
{
    if (c.attachmentCount() != 1)
        return false;
    db::Query count(c, QStringLiteral("SELECT COUNT(SATZ) AS ANZ FROM KOVALOCK"));
    if (!count.execFirst() || count.asInt("ANZ") == 0)
        return false;
    count.close();
    db::Query(c, QStringLiteral("DELETE FROM KOVALOCK")).exec();
    c.commitRetaining();
    return true;
}

} // namespace kovaro
