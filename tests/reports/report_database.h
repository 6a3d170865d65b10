#pragma once

// A suite with a connection to the fresh report database, and a shipped layout to copy.
#include "reports/report_layout.h"
#include "support/test_database.h"

namespace kovaro::reports::test {

class ReportDatabaseTest : public kovaro::test::DatabaseTest
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;

    static db::Connection& reports() { return *s_reports; }
    /// Writes a QRREPORT row as the shipped data or another workstation would, committed.
    static void insertReport(int nr, const QString& typ, const QString& name, const QByteArray& text);

private:
    static std::unique_ptr<db::Connection> s_reports;
};

/// The stored text of the shipped account list used by these tests (tests/reports/data).
QByteArray shippedKontenliste();

} // namespace kovaro::reports::test
