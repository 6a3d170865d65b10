/*
 * Keeps one connection to the report database open for the whole suite and rolls back after each
 * test whatever was left uncommitted. Rows written by insertReport are committed at once, so that
 * rollback does not remove them.
 */
#include "report_database.h"

#include "foundation/db/query.h"

namespace kovaro::reports::test {

std::unique_ptr<db::Connection> ReportDatabaseTest::s_reports;

void ReportDatabaseTest::SetUpTestSuite()
{
    // The base class goes first because database() supplies the path to attach to; tear-down runs
    // the other way round.
    DatabaseTest::SetUpTestSuite();
    s_reports = std::make_unique<db::Connection>();
    s_reports->attach(db::ConnectParams{database().reportPath()});
}

void ReportDatabaseTest::TearDownTestSuite()
{
    s_reports.reset();
    DatabaseTest::TearDownTestSuite();
}

void ReportDatabaseTest::TearDown()
{
    if (s_reports && s_reports->isConnected())
        s_reports->rollback();
    DatabaseTest::TearDown();
}

void ReportDatabaseTest::insertReport(int nr, const QString& typ, const QString& name, const QByteArray& text)
{
    db::Query q(*s_reports,
                QStringLiteral("INSERT INTO QRREPORT (NR, TYP, NAME, REPORT) VALUES (:NR, :TYP, :NAME, :REPORT)"));
    q.bind("NR", nr).bind("TYP", typ).bind("NAME", name).bind("REPORT", QString::fromUtf8(text));
    q.exec();
    s_reports->commitRetaining();
}

QByteArray shippedKontenliste()
{
    QFile f(kovaro::test::testDataPath(QStringLiteral("reports/data/shipped_kontenliste.json")));
    // A file that cannot be opened gives an empty text, not an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace kovaro::reports::test
