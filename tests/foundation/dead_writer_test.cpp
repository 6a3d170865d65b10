// Two programs on one database file through the embedded engine: when one of them ends in the middle
// of a transaction (killed, crashed), the other one's next write, and a change of the very row the
// dead one held, go through within seconds instead of waiting for the engine to notice the dead process.

#include "foundation/db/db_error.h"
#include "support/sql_helpers.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace kovaro::test {
namespace {

class DeadWriterTest : public SqlTest
{
};

TEST_F(DeadWriterTest, AWriterKilledInsideItsTransactionDoesNotHoldUpTheNextWrite)
{
    exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (71001, 'vorher', 1)"));
    conn().commit();

    // The other program: the engine's own SQL tool on the same file, drawing a number and changing
    // the row as a posting does, and staying in its transaction until it is killed.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty()) << "isql-fb (firebird3.0-utils) is needed for this test";
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database().path()});
    ASSERT_TRUE(writer.waitForStarted());
    writer.write("SET AUTODDL OFF;\nSELECT GEN_ID(VERWALTER_NR_GEN, 1) FROM RDB$DATABASE;\nUPDATE ARCHIV_TREE SET BEZ = 'Schreiber' WHERE NR = 71001;\n");
    ASSERT_TRUE(writer.waitForBytesWritten());

    // Until the writer holds the row, this program's write goes through; then it conflicts.
    bool held = false;
    for (int i = 0; i < 200 && !held; ++i) {
        try {
            exec(QStringLiteral("UPDATE ARCHIV_TREE SET BEZ = 'Probe' WHERE NR = 71001"));
            conn().rollback();
            QThread::msleep(50);
        } catch (const db::DbError& e) {
            conn().rollback();
            held = e.isLockConflict();
            ASSERT_TRUE(held) << e.what();
        }
    }
    ASSERT_TRUE(held) << "the writer never changed the row: " << writer.readAll().toStdString();
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished());

    // This program's next posting: a number from the same generator and a row of its own.
    QElapsedTimer timer;
    timer.start();
    const int64_t nr = num(QStringLiteral("SELECT GEN_ID(VERWALTER_NR_GEN, 1) FROM RDB$DATABASE"));
    exec(QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (71002, 'nachher', 1)"));
    conn().commit();
    // A generous bound: the engine's own detection of a dead process took about ten seconds.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_GT(nr, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ FROM ARCHIV_TREE WHERE NR = 71001")), QStringLiteral("vorher"))
        << "the killed writer's change is undone";

    // The row the killed writer had changed can be saved again within seconds.
    timer.restart();
    try {
        exec(QStringLiteral("UPDATE ARCHIV_TREE SET BEZ = 'gespeichert' WHERE NR = 71001"));
        conn().commit();
    } catch (const db::DbError& e) {
        conn().rollback();
        ADD_FAILURE() << "the killed writer still holds the row: " << e.what();
    }
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ FROM ARCHIV_TREE WHERE NR = 71001")), QStringLiteral("gespeichert"));
    exec(QStringLiteral("DELETE FROM ARCHIV_TREE WHERE NR IN (71001, 71002)"));
    conn().commit();
}

} // namespace
} // namespace kovaro::test
