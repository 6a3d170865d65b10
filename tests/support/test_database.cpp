/*
 * Supplies tests with throwaway Firebird databases, reached through the embedded engine or a
 * server. A suite's set-up creates a FreshDatabase, which copies either the shipped templates or
 * empty ones built on demand, and attaches one connection to it. The choices of server and of
 * shipped data are process-wide flags that must be set before that set-up and are reset at
 * tear-down. The server is looked up on first use and then kept for the whole process.
 */
#include "support/test_database.h"
#include "support/shipped_database.h"

#include "foundation/db/db_error.h"
#include "foundation/db/firebird_env.h"
#include "foundation/installation.h"
#include "foundation/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QCoreApplication>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>

#include <optional>
#include <stdexcept>

namespace kovaro::test {

std::unique_ptr<FreshDatabase> DatabaseTest::s_db;
std::unique_ptr<db::Connection> DatabaseTest::s_conn;
bool DatabaseTest::s_viaServer = false;

namespace {
bool g_shipped = false;
}

void setShippedDatabase(bool shipped)
{
    g_shipped = shipped;
}

QString workDir()
{
    const QString dir = QStringLiteral(KOVARO_TEST_WORK_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString testDataPath(const QString& relative)
{
    return QStringLiteral(KOVARO_TEST_DATA_DIR) + u'/' + relative;
}

namespace {

// A file that cannot be opened reads as empty text, which the callers use to notice missing server
// details.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

TestServer findTestServer()
{
    TestServer s;
    const QString outside = qEnvironmentVariable("KOVARO_TEST_SERVER");
    if (!outside.isEmpty()) {
        s.prefix = outside.endsWith(u':') ? outside : outside + u':';
        s.password = qEnvironmentVariable("KOVARO_TEST_SERVER_PASSWORD", InstallationSettings::DefaultAdminPassword);
        s.folder = qEnvironmentVariable("KOVARO_TEST_SERVER_FOLDER");
        // The port is taken from the prefix: "host/3051:" gives 3051, while "host:" has none and
        // gives 0.
        const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("/(\\d+):$")).match(s.prefix);
        s.port = port.hasMatch() ? port.captured(1).toInt() : 0;
        return s;
    }
    // The run's own server: CTest's fixture has started it; run by hand, the first server test
    // starts it, and it ends with this process.
    const QString dir = workDir() + QStringLiteral("/server");
    QProcess script;
    script.start(QStringLiteral("bash"), {testDataPath(QStringLiteral("support/firebird_server.sh")), QStringLiteral("start"), dir,
                                          QString::number(QCoreApplication::applicationPid())});
    // A script that does not finish within 60 seconds, crashes or returns a non-zero code ends in
    // an exception carrying its error output and the server log.
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("Der Firebird-Testserver läuft nicht: " +
                                 QString(QString::fromUtf8(script.readAllStandardError()) + readText(dir + QStringLiteral("/conf/firebird.log")))
                                     .toStdString());
    s.prefix = readText(dir + QStringLiteral("/address")) + u':';
    s.port = readText(dir + QStringLiteral("/port")).toInt();
    s.password = readText(dir + QStringLiteral("/password"));
    if (s.port == 0 || s.password.isEmpty())
        throw std::runtime_error("Der Firebird-Testserver hat keine Adresse hinterlassen (" + dir.toStdString() + ").");
    return s;
}

} // namespace

const TestServer& testServer()
{
    // When the lookup throws, this stays empty and the next call tries again.
    static std::optional<TestServer> server;
    if (!server) {
        server = findTestServer();
        // A connection string without a port (the network dialog's) reaches this server too. The
        // client reads its configuration once, at its first use: server suites ask for the server
        // before anything else touches a database.
        if (server->port != 0) {
            QString error;
            if (!db::prepareFirebirdEnvironment(workDir() + QStringLiteral("/firebird-server-client"), &error,
                                                QByteArray("RemoteServicePort = ") + QByteArray::number(server->port) + '\n'))
                throw std::runtime_error(error.toStdString());
        }
    }
    return *server;
}

void prepareTestEnvironment()
{
    QString error;
    if (!db::prepareFirebirdEnvironment(workDir() + QStringLiteral("/firebird"), &error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    Installation::setTemplateFolder(QStringLiteral(KOVARO_TEMPLATE_DIR));
}

namespace {

/// The prepared empty database for the current schema; made by the first test process that needs it.
QString templateDatabase(Schema::Database which)
{
    // The hash covers path and content of each script, so a changed schema gets a new file name
    // and an old template is not picked up again.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& path : Schema::scripts(which)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            hash.addData(path.toUtf8());
            hash.addData(f.readAll());
        }
    }
    const QString name = QStringLiteral("template-%1-%2.fdb")
                             .arg(which == Schema::Database::Main ? QStringLiteral("main") : QStringLiteral("reports"),
                                  QString::fromLatin1(hash.result().toHex().left(12)));
    const QString path = workDir() + u'/' + name;
    // Once the template exists, no lock is needed, because the file gets this name only when it is
    // complete.
    if (QFile::exists(path))
        return path;
    QLockFile lock(workDir() + QStringLiteral("/template.lock"));
    // With 0 the lock does not go stale by age, so a slow build in one process is not interrupted
    // by another that waits.
    lock.setStaleLockTime(0);
    lock.lock();
    // Another process may have built the template while this one waited for the lock.
    if (QFile::exists(path))
        return path;
    // The build happens under a temporary name; a leftover from an aborted run is removed first.
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
        // The block ends the connection before the file is renamed.
        db::Connection c;
        // The tests copy it and throw the copies away: nothing needs to wait for the disk.
        c.create(db::ConnectParams{building}, 8192, db::WriteMode::Buffered);
        Schema::install(c, which);
        c.commit();
        c.detach();
    }
    QFile::rename(building, path);
    return path;
}

} // namespace

FreshDatabase::FreshDatabase(bool viaServer) : m_viaServer(viaServer)
{
    m_folderPath = m_dir.path();
    if (viaServer && !testServer().folder.isEmpty()) {
        // The temporary folder's unique name is reused below the server's folder, so databases of
        // parallel runs do not collide.
        m_folderPath = testServer().folder + u'/' + QFileInfo(m_dir.path()).fileName();
        QDir().mkpath(m_folderPath);
    }
    m_path = m_folderPath + QStringLiteral("/kovaro2009.fdb");
    m_reportPath = m_folderPath + QStringLiteral("/BERICHTE.FDB");
    const QString shippedFolder = QStringLiteral(KOVARO_TEMPLATE_DIR) + u'/';
    const bool shipped = g_shipped;
    if (shipped && !Installation::templatesUsable(shippedFolder))
        throw std::runtime_error("the build's installation templates are missing or out of date");
    const QString mainSource = shipped ? shippedFolder + QStringLiteral("kovaro2009.fdb") : templateDatabase(Schema::Database::Main);
    const QString reportSource =
        shipped ? shippedFolder + QStringLiteral("BERICHTE.FDB") : templateDatabase(Schema::Database::Reports);
    if (!QFile::copy(mainSource, m_path) || !QFile::copy(reportSource, m_reportPath))
        throw std::runtime_error("cannot copy the template database");
    // QFile::copy takes over the source's permissions, and a read-only template would give a
    // database that cannot be written.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_reportPath, QFile::ReadOwner | QFile::WriteOwner);
}

FreshDatabase::~FreshDatabase()
{
    // QTemporaryDir removes its own folder; only a folder made on the server's side has to be
    // deleted here.
    if (m_folderPath != m_dir.path())
        QDir(m_folderPath).removeRecursively();
}

db::ConnectParams FreshDatabase::params() const
{
    if (!m_viaServer)
        return db::ConnectParams{m_path};
    db::ConnectParams p(testServer().prefix + m_path);
    p.password = testServer().password;
    return p;
}

std::unique_ptr<db::Connection> FreshDatabase::connectAgain() const
{
    auto c = std::make_unique<db::Connection>();
    c->attach(params());
    return c;
}

void DatabaseTest::SetUpTestSuite()
{
    s_db = std::make_unique<FreshDatabase>(s_viaServer);
    s_conn = std::make_unique<db::Connection>();
    s_conn->attach(s_db->params());
}

void DatabaseTest::TearDownTestSuite()
{
    // The connection goes first, because destroying the database object deletes the files it is
    // attached to.
    s_conn.reset();
    s_db.reset();
    // Later suites in the same process share these flags and would otherwise inherit this suite's
    // choice.
    s_viaServer = false;
    g_shipped = false;
}

void DatabaseTest::TearDown()
{
    // A test may have disconnected the shared connection itself, and then there is nothing to roll
    // back.
    if (s_conn && s_conn->isConnected())
        s_conn->rollback();
}

} // namespace kovaro::test
