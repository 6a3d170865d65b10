#include "foundation/installation.h"

#include "foundation/db/connection.h"
#include "foundation/db/firebird_env.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/schema.h"
#include "foundation/settings.h"
#include "foundation/shipped_updates.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace kovaro {

// The default of the administrator password setting (what every installation has always used).
const QString InstallationSettings::DefaultAdminPassword = QStringLiteral("vaultbird");
// The default of the master password setting (what the login has always accepted).
const QString InstallationSettings::DefaultMasterPassword = QStringLiteral("MORVANTI");

namespace {
const QString kSection = QStringLiteral("Datenbank");
const QString kLoginSection = QStringLiteral("Anmeldung");
const QString kServiceSection = QStringLiteral("Service");
} // namespace

QString Installation::defaultProgDir()
{
    const QString env = qEnvironmentVariable("KOVARO_HOME");
    return withTrailingSlash(QDir::cleanPath(env.isEmpty() ? QDir::homePath() + QStringLiteral("/Kovaro") : env));
}

QString Installation::dataDir(const QString& progDir)
{
    return withTrailingSlash(progDir) + QStringLiteral("daten/");
}

QString Installation::mainDatabasePath(const QString& progDir)
{
    return dataDir(progDir) + TMain_DM::MainDatabaseFile;
}

QString Installation::reportDatabasePath(const QString& progDir)
{
    return dataDir(progDir) + TMain_DM::ReportDatabaseFile;
}

QString Installation::firebirdConfigDir(const QString& progDir)
{
    return withTrailingSlash(progDir) + QStringLiteral("firebird");
}

QString Installation::settingsFile(const QString& progDir)
{
    return withTrailingSlash(progDir) + QStringLiteral("kovaro.conf");
}

bool Installation::exists(const QString& progDir)
{
    return QFile::exists(mainDatabasePath(progDir));
}

InstallationSettings Installation::loadSettings(const QString& progDir)
{
    InstallationSettings s;
    IniFile f(settingsFile(progDir));
    s.serverMode = f.ReadBool(kSection, QStringLiteral("Server"), false);
    s.adminUser = f.ReadString(kSection, QStringLiteral("Administrator"), s.adminUser);
    s.adminPassword = f.ReadString(kSection, QStringLiteral("Administratorkennwort"), s.adminPassword);
    s.masterPassword = f.ReadString(kLoginSection, QStringLiteral("Masterkennwort"), s.masterPassword);
    s.serviceAddress = f.ReadString(kServiceSection, QStringLiteral("Adresse"), s.serviceAddress);
    return s;
}

void Installation::saveSettings(const QString& progDir, const InstallationSettings& settings)
{
    const QString path = settingsFile(progDir);
    IniFile f(path);
    f.WriteBool(kSection, QStringLiteral("Server"), settings.serverMode);
    f.WriteString(kSection, QStringLiteral("Administrator"), settings.adminUser);
    // Written also when it is the default: the server's set-up script reads the value in use here.
    f.WriteString(kSection, QStringLiteral("Administratorkennwort"), settings.adminPassword);
    if (settings.masterPassword != InstallationSettings::DefaultMasterPassword)
        f.WriteString(kLoginSection, QStringLiteral("Masterkennwort"), settings.masterPassword);
    else
        f.DeleteKey(kLoginSection, QStringLiteral("Masterkennwort"));
    if (!settings.serviceAddress.isEmpty())
        f.WriteString(kServiceSection, QStringLiteral("Adresse"), settings.serviceAddress);
    else
        f.DeleteKey(kServiceSection, QStringLiteral("Adresse"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void Installation::recordAdminPassword(const QString& progDir)
{
    if (!QFile::exists(dataDir(progDir)))
        return;
    IniFile f(settingsFile(progDir));
    if (f.ReadString(kSection, QStringLiteral("Administratorkennwort"), QString()).isEmpty())
        saveSettings(progDir, loadSettings(progDir));
}

bool Installation::prepareEngine(const QString& progDir, QString* error)
{
    return db::prepareFirebirdEnvironment(firebirdConfigDir(progDir), error);
}

void Installation::create(const QString& progDir, const InstallationSettings& settings, const QString& shippedFolder)
{
    if (exists(progDir))
        throw std::runtime_error("Im Ordner " + progDir.toStdString() + " gibt es bereits eine Kovaro-Datenbank.");
    if (!QDir().mkpath(dataDir(progDir)))
        throw std::runtime_error("Der Ordner " + dataDir(progDir).toStdString() + " kann nicht angelegt werden.");
    saveSettings(progDir, settings);

    struct Target
    {
        QString path;
        Schema::Database which;
    };
    for (const Target& t : {Target{reportDatabasePath(progDir), Schema::Database::Reports},
                            Target{mainDatabasePath(progDir), Schema::Database::Main}}) {
        // Built aside and renamed, so a half-made database never looks like an installation.
        const QString building = t.path + QStringLiteral(".neu");
        QFile::remove(building);
        {
            db::ConnectParams p(building);
            p.user = settings.adminUser;
            p.password = settings.adminPassword;
            db::Connection c;
            c.create(p);
            try {
                Schema::install(c, t.which);
                // A new database starts where an upgraded one ends: the shipped service scripts are
                // run and recorded, the shipped layouts stored.
                if (t.which == Schema::Database::Main)
                    (void)ShippedUpdates::runServiceScripts(c, shippedFolder, true);
                else
                    (void)ShippedUpdates::loadReportLayouts(c, shippedFolder);
                c.commit();
            } catch (...) {
                c.dropDatabase();
                throw;
            }
        }
        QFile::remove(t.path);
        if (!QFile::rename(building, t.path))
            throw std::runtime_error("Die Datenbank " + t.path.toStdString() + " kann nicht angelegt werden.");
    }
}

QString Installation::localServerPrefix(const InstallationSettings& settings)
{
    return settings.serverMode ? QStringLiteral("localhost:") : QString();
}

} // namespace kovaro
