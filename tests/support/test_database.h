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

/// The Firebird server that the server tests go through: the run's own (started by CTest's fixture
/// "FirebirdServer", or by the first server test run by hand), or an outside one named by
/// KOVARO_TEST_SERVER ("host[/port]:" with KOVARO_TEST_SERVER_PASSWORD; the test databases are
/// copied into KOVARO_TEST_SERVER_FOLDER, which that server must reach as the same path).
struct TestServer
{
    QString prefix;   ///< connection-string prefix, "127.0.0.1/port:"
    int port = 0;     ///< 0: the default port
    QString password; ///< SYSDBA's
    QString folder;   ///< where the test databases go; empty: their temporary folders
};

/// The server, started when it is not running yet. Throws std::runtime_error with the reason (the
/// server's own log) when there is none: server tests fail then, they are not skipped.
const TestServer& testServer();

/// A fresh copy of the prepared empty main database (whole current schema), in its own temporary
/// folder. The prepared file is made once per run (and per schema version) and copied, which is far
/// faster than running the DDL for every suite.
class FreshDatabase
{
public:
    /// `viaServer`: every connection to it goes through testServer(), as a workstation's does.
    explicit FreshDatabase(bool viaServer = false);
    ~FreshDatabase();
    [[nodiscard]] const QString& path() const { return m_path; }
    /// The report database BERICHTE.FDB beside it.
    [[nodiscard]] const QString& reportPath() const { return m_reportPath; }
    [[nodiscard]] const QString& folder() const { return m_folderPath; }
    /// How a program connects to it: the file path, or the server's connection string and login.
    [[nodiscard]] db::ConnectParams params() const;
    [[nodiscard]] bool viaServer() const { return m_viaServer; }
    /// A second attachment to the same file (another workstation).
    [[nodiscard]] std::unique_ptr<db::Connection> connectAgain() const;

private:
    QTemporaryDir m_dir;
    QString m_folderPath;
    QString m_path;
    QString m_reportPath;
    bool m_viaServer = false;
};

/// Fixture: each suite gets a fresh database and one connection on it.
class DatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    /// Suites of workstations set this before their set-up: the suite's database is then reached
    /// through testServer() only (reset by TearDownTestSuite).
    static bool s_viaServer;
    /// Rolls back what a test left uncommitted, so tests of a suite see each other's commits only.
    void TearDown() override;

    static db::Connection& conn() { return *s_conn; }
    static FreshDatabase& database() { return *s_db; }

    static std::unique_ptr<FreshDatabase> s_db;
    static std::unique_ptr<db::Connection> s_conn;
};

/// Path of a file under tests/ (fixtures in tests/<subsystem>/data/).
QString testDataPath(const QString& relative);


} // namespace kovaro::test
