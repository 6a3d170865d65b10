#pragma once

#include "foundation/db/connection.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kovaro::test {

/// Points the embedded engine at the tests' own Firebird configuration. Called once by the test main.
void prepareTestEnvironment();

/// Folder for files a test run makes (below the build folder).
QString workDir();

/// A fresh copy of the prepared empty main database (whole current schema), in its own temporary
/// folder. The prepared file is made once per run (and per schema version) and copied, which is far
/// faster than running the DDL for every suite.
class FreshDatabase
{
public:
    FreshDatabase();
    ~FreshDatabase();
    [[nodiscard]] const QString& path() const { return m_path; }
    /// The report database BERICHTE.FDB beside it.
    [[nodiscard]] const QString& reportPath() const { return m_reportPath; }
    [[nodiscard]] const QString& folder() const { return m_folderPath; }
    [[nodiscard]] db::ConnectParams params() const;
    /// A second attachment to the same file (another workstation).
    [[nodiscard]] std::unique_ptr<db::Connection> connectAgain() const;

private:
    QTemporaryDir m_dir;
    QString m_folderPath;
    QString m_path;
    QString m_reportPath;
};

/// Fixture: each suite gets a fresh database and one connection on it.
class DatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    /// Rolls back what a test left uncommitted, so tests of a suite see each other's commits only.
    void TearDown() override;

    static db::Connection& conn() { return *s_conn; }
    static FreshDatabase& database() { return *s_db; }

    static std::unique_ptr<FreshDatabase> s_db;
    static std::unique_ptr<db::Connection> s_conn;
};

/// Path of a file under tests/ (fixtures in tests/<subsystem>/data/).
QString testDataPath(const QString& relative);

/// The address of a Firebird server for server tests ("host:/folder"), empty when none is
/// configured (KOVARO_TEST_SERVER); such tests skip themselves then.
QString serverAddress();

} // namespace kovaro::test
