#include "support/test_database.h"

#include "foundation/db/db_error.h"
#include "foundation/db/firebird_env.h"
#include "foundation/installation.h"
#include "foundation/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace kovaro::test {

std::unique_ptr<FreshDatabase> DatabaseTest::s_db;
std::unique_ptr<db::Connection> DatabaseTest::s_conn;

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

QString serverAddress()
{
    return qEnvironmentVariable("KOVARO_TEST_SERVER");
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
    if (QFile::exists(path))
        return path;
    QLockFile lock(workDir() + QStringLiteral("/template.lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
        db::Connection c;
        c.create(db::ConnectParams{building});
        Schema::install(c, which);
        c.commit();
        c.detach();
    }
    QFile::rename(building, path);
    return path;
}

} // namespace

FreshDatabase::FreshDatabase()
{
    m_folderPath = m_dir.path();
    m_path = m_folderPath + QStringLiteral("/kovaro2009.fdb");
    m_reportPath = m_folderPath + QStringLiteral("/BERICHTE.FDB");
    if (!QFile::copy(templateDatabase(Schema::Database::Main), m_path) ||
        !QFile::copy(templateDatabase(Schema::Database::Reports), m_reportPath))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_reportPath, QFile::ReadOwner | QFile::WriteOwner);
}

FreshDatabase::~FreshDatabase() = default;

db::ConnectParams FreshDatabase::params() const
{
    return db::ConnectParams{m_path};
}

std::unique_ptr<db::Connection> FreshDatabase::connectAgain() const
{
    auto c = std::make_unique<db::Connection>();
    c->attach(params());
    return c;
}

void DatabaseTest::SetUpTestSuite()
{
    s_db = std::make_unique<FreshDatabase>();
    s_conn = std::make_unique<db::Connection>();
    s_conn->attach(s_db->params());
}

void DatabaseTest::TearDownTestSuite()
{
    s_conn.reset();
    s_db.reset();
}

void DatabaseTest::TearDown()
{
    if (s_conn && s_conn->isConnected())
        s_conn->rollback();
}

} // namespace kovaro::test
