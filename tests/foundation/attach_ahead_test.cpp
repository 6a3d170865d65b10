/*
 * Covers attachments that are opened in advance and later handed to a caller's own Connection.
 * AttachAhead gets a list of parameters; take hands over the matching attachment, or returns false
 * and leaves the caller to attach for itself. Besides the results, the tests count the attachments
 * on the server, which shows one that was left open or opened twice.
 */
#include "foundation/db/attach_ahead.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "support/test_database.h"

#include <QDir>

using namespace kovaro;
using kovaro::test::FreshDatabase;

namespace {

int64_t count(db::Connection& c, const QString& sql)
{
    db::Query q(c, sql);
    q.execFirst();
    return db::toInt(q.value(0));
}

db::ConnectParams reportsOf(const FreshDatabase& db)
{
    // Everything but the file name stays the same, because take compares parameters and a
    // different user alone makes it refuse.
    db::ConnectParams p = db.params();
    p.database = db.reportPath();
    return p;
}

TEST(AttachAhead, HandsEachAttachmentOverOnceAndOnlyForTheSameParameters)
{
    FreshDatabase db;
    db::AttachAhead ahead({db.params(), reportsOf(db)});

    db::Connection c;
    db::ConnectParams otherUser = db.params();
    otherUser.user = QStringLiteral("BUCHHALTUNG");
    EXPECT_FALSE(ahead.take(otherUser, c));
    EXPECT_FALSE(c.isConnected());

    ASSERT_TRUE(ahead.take(db.params(), c));
    EXPECT_EQ(c.params().database, db.path());
    // Used and written on this thread from now on.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE")), 1);
    db::Query(c, QStringLiteral("INSERT INTO OBJEKTE (ONR) VALUES (77)")).exec();
    c.commit();
    // Counts through a second attachment, which sees the row only if the commit above really took
    // effect.
    EXPECT_EQ(count(*db.connectAgain(), QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 77")), 1);
    EXPECT_FALSE(ahead.take(db.params(), c)) << "handed over once";

    db::Connection reports;
    ASSERT_TRUE(ahead.take(reportsOf(db), reports));
    EXPECT_EQ(count(reports, QStringLiteral("SELECT COUNT(*) FROM QRREPORT WHERE NR < 0")), 0);
    EXPECT_EQ(ahead.taken(), 2);
}

TEST(AttachAhead, WhatNobodyTookIsDetachedWhenItGoes)
{
    FreshDatabase db;
    auto other = db.connectAgain();
    {
        db::AttachAhead ahead({db.params()});
        db::Connection c;
        ASSERT_FALSE(ahead.take(reportsOf(db), c));
        // The observing attachment counts itself: one of its own plus the one waiting makes 2, and
        // 1 is left after the scope.
        EXPECT_EQ(other->attachmentCount(), 2);
    }
    EXPECT_EQ(other->attachmentCount(), 1);
}

TEST(AttachAhead, AFailedAttachLeavesTheErrorToTheCallersOwnAttach)
{
    FreshDatabase db;
    db::ConnectParams missing(db.folder() + QStringLiteral("/fehlt/kovaro2009.fdb"));
    // It stops at the first failure, as attaching them in turn would.
    db::AttachAhead ahead({missing, db.params()});
    db::Connection c;
    EXPECT_FALSE(ahead.take(missing, c));
    // The second database exists, yet it is not available, because the list was abandoned at the
    // missing one.
    EXPECT_FALSE(ahead.take(db.params(), c));
    EXPECT_THROW(c.attach(missing), db::DbError);
}

TEST(AttachAhead, ConnectDatabaseTakesOverBothDatabases)
{
    FreshDatabase db;
    TMain_DM dm;
    dm.AdminUser = db.params().user;
    dm.AdminPassword = db.params().password;
    db::ConnectParams main = db.params();
    db::ConnectParams reports = main;
    reports.database = TMain_DM::ReportDatabaseName(main.database);
    db::AttachAhead ahead({main, reports});
    ASSERT_EQ(ConnectDatabase(dm, db.path(), nullptr, nullptr, &ahead), 1);
    EXPECT_EQ(ahead.taken(), 2);
    EXPECT_TRUE(dm.IBDatabase1.isConnected());
    EXPECT_TRUE(dm.IBDatabaseBerichte.isConnected());
    // Exactly one shows that ConnectDatabase used the prepared attachment and did not open another
    // beside it.
    EXPECT_EQ(dm.IBDatabase1.attachmentCount(), 1);
}

} // namespace
