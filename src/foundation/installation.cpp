#include "foundation/installation.h"

#include "foundation/db/connection.h"
#include "foundation/db/database_shutdown.h"
#include "foundation/db/firebird_env.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/schema.h"
#include "foundation/settings.h"
#include "foundation/shipped_updates.h"

#include "foundation/progress.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace kovaro {

// The default of the administrator password setting (what every installation has always used).
const QString InstallationSettings::DefaultAdminPassword = QStringLiteral("vaultbird");
// No master password is built in: one known to everyone would open every manager's login. Each
// installation gets a random one of its own in its settings file.
const QString InstallationSettings::DefaultMasterPassword;

namespace {
const QString kDatenbankSection = QStringLiteral("Datenbank");
const QString kLoginSection = QStringLiteral("Anmeldung");
const QString kServiceSection = QStringLiteral("Service");
const QString kFingerprintFile = QStringLiteral("inhalt.txt");
/// Lies in the data folder while a new installation is made: its files are not yet an installation's.
const QString kMakingFile = QStringLiteral("einrichtung.laeuft");

QString g_templateFolder;
Installation::ContentLoader g_contentLoader;
Installation::SampleLoader* g_sampleLoader = nullptr;

/// A database file fit for the engine: the owner (and the server's group) reads and writes.
void setDatabasePermissions(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

/// Waits until the file's content is on the disk (a new database was written without waiting).
void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

/// Builds one database with its whole schema and shipped content at `path`; nothing is left behind
/// when it fails.
void buildDatabase(const QString& path, Schema::Database which, const InstallationSettings& settings,
                   const QString& shippedFolder)
{
    db::ConnectParams p(path);
    p.user = settings.adminUser;
    p.password = settings.adminPassword;
    db::Connection c;
    // Built in one go without waiting for the disk on every page; forced writes are switched on
    // once it is complete, before anyone works in it.
    c.create(p, 8192, db::WriteMode::Buffered);
    try {
        Schema::install(c, which);
        // A new database starts where an upgraded one ends: the shipped service scripts are
        // run and recorded, the shipped layouts stored.
        if (which == Schema::Database::Main) {
            (void)ShippedUpdates::runServiceScripts(c, shippedFolder, true);
            if (g_contentLoader)
                g_contentLoader(c);
        } else
            (void)ShippedUpdates::loadReportLayouts(c, shippedFolder);
        c.commit();
        if (which == Schema::Database::Main && g_sampleLoader) {
            // The loader works through the program's global objects with a connection of its own.
            c.detach();
            g_sampleLoader->load(p);
        }
        c.detach();
        db::setForcedWrites(p, true);
        syncFile(path);
    } catch (...) {
        if (!c.isConnected()) {
            try {
                c.attach(p);
            } catch (...) {
                QFile::remove(path);
                throw;
            }
        }
        c.dropDatabase();
        throw;
    }
}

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

QString Installation::webPage(const QString& progDir, const QString& key)
{
    if (progDir.isEmpty())
        return {};
    const QString adresse = IniFile(settingsFile(progDir)).ReadString(QStringLiteral("Verweise"), key, QString()).trimmed();
    // Only web pages: anything else would be handed to whatever program opens it.
    return adresse.startsWith(QLatin1String("https://")) || adresse.startsWith(QLatin1String("http://")) ? adresse : QString();
}

bool Installation::exists(const QString& progDir)
{
    return QFile::exists(mainDatabasePath(progDir));
}

bool Installation::madeBefore(const QString& progDir)
{
    if (exists(progDir))
        return true;
    if (QFile::exists(dataDir(progDir) + kMakingFile))
        return false;
    return (QFile::exists(settingsFile(progDir)) && QFileInfo(dataDir(progDir)).isDir()) || QFile::exists(reportDatabasePath(progDir));
}

QStringList Installation::restoreSources(const QString& progDir)
{
    QStringList found;
    // A restore that ended between its complete file and the swap left "_wiederhergestellt"; the
    // database a restore replaced stays as "vor_restore".
    for (const char* name : {"kovaro2009.fdb_wiederhergestellt", "kovaro2009_alt.fdb", "kovaro2009.fdbvor_restore", "kovaro2009.fdg",
                             "kovaro2009_alt.fdg"}) {
        const QString path = dataDir(progDir) + QLatin1String(name);
        if (QFileInfo(path).isFile())
            found << path;
    }
    return found;
}

void Installation::restoreMainDatabase(const QString& progDir, const QString& source)
{
    const QString target = mainDatabasePath(progDir);
    if (exists(progDir))
        throw std::runtime_error("Im Ordner " + progDir.toStdString() + " gibt es bereits eine Kovaro-Datenbank.");
    const QString building = target + QStringLiteral(".neu");
    QFile::remove(building);
    const InstallationSettings settings = loadSettings(progDir);
    db::ConnectParams p(building);
    p.user = settings.adminUser;
    p.password = settings.adminPassword;
    auto refuse = [&](const QString& why) {
        QFile::remove(building);
        throw std::runtime_error(QStringLiteral("Die Datenbank kann nicht aus %1 wiederhergestellt werden: %2")
                                     .arg(QFileInfo(source).fileName(), why)
                                     .toStdString());
    };
    if (source.endsWith(QStringLiteral(".fdg"), Qt::CaseInsensitive)) {
        QProcess gbak;
        db::prepareGbakProcess(gbak, settings.adminUser, settings.adminPassword);
        const QString program = db::gbakProgram();
        if (program.isEmpty())
            refuse(QStringLiteral("das Datenbanksicherungsprogramm gbak fehlt."));
        gbak.start(program, {QStringLiteral("-c"), source, building});
        if (!gbak.waitForFinished(-1) || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
            refuse(QString::fromLocal8Bit(gbak.readAll()).trimmed());
    } else {
        if (!QFile::copy(source, building))
            refuse(QStringLiteral("die Datei kann nicht kopiert werden."));
        setDatabasePermissions(building);
        // A database left closed by a reorganisation that ended on the way opens for everyone.
        try {
            db::bringOnline(p);
        } catch (const std::exception&) {
        }
    }
    try {
        db::Connection c;
        c.attach(p);
        c.detach();
    } catch (const std::exception& e) {
        refuse(QString::fromUtf8(e.what()));
    }
    syncFile(building);
    // Linked, not renamed: a main database that appeared meanwhile is never replaced.
    if (::link(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0)
        refuse(QStringLiteral("%1 kann nicht angelegt werden.").arg(target));
    QFile::remove(building);
}

InstallationSettings Installation::loadSettings(const QString& progDir)
{
    InstallationSettings s;
    IniFile f(settingsFile(progDir));
    s.serverMode = f.ReadBool(kDatenbankSection, QStringLiteral("Server"), false);
    s.adminUser = f.ReadString(kDatenbankSection, QStringLiteral("Administrator"), s.adminUser);
    s.adminPassword = f.ReadString(kDatenbankSection, QStringLiteral("Administratorkennwort"), s.adminPassword);
    s.masterPassword = f.ReadString(kLoginSection, QStringLiteral("Masterkennwort"), s.masterPassword);
    s.serviceAddress = f.ReadString(kServiceSection, QStringLiteral("Adresse"), s.serviceAddress);
    return s;
}

void Installation::saveSettings(const QString& progDir, const InstallationSettings& settings)
{
    // The passwords go in with one write of a file that only its owner can read from its creation on.
    IniFile f(settingsFile(progDir), FileAccess::OwnerOnly);
    f.WriteEntries({
        {kDatenbankSection, QStringLiteral("Server"), settings.serverMode ? QStringLiteral("1") : QStringLiteral("0")},
        {kDatenbankSection, QStringLiteral("Administrator"), settings.adminUser},
        // Written also when it is the default: the server's set-up script reads the value in use here.
        {kDatenbankSection, QStringLiteral("Administratorkennwort"), settings.adminPassword},
        // Always written, empty too: an empty value switches the master password off, a missing one
        // is given a random value at the next start.
        {kLoginSection, QStringLiteral("Masterkennwort"), settings.masterPassword},
        {kServiceSection, QStringLiteral("Adresse"),
         settings.serviceAddress.isEmpty() ? std::nullopt : std::optional<QString>(settings.serviceAddress)},
    });
}

void Installation::recordAdminPassword(const QString& progDir)
{
    if (!QFile::exists(dataDir(progDir)))
        return;
    const IniFile f(settingsFile(progDir));
    const bool ohneAdministrator = f.ReadString(kDatenbankSection, QStringLiteral("Administratorkennwort"), QString()).isEmpty();
    // An installation made while a master password was built in gets one of its own; one the user
    // set (or switched off) stays.
    const bool ohneMaster = !f.ValueExists(kLoginSection, QStringLiteral("Masterkennwort"));
    if (!ohneAdministrator && !ohneMaster)
        return;
    InstallationSettings s = loadSettings(progDir);
    if (ohneMaster)
        s.masterPassword = randomMasterPassword();
    saveSettings(progDir, s);
}

void Installation::saveAdminPassword(const QString& progDir, const QString& password)
{
    IniFile f(settingsFile(progDir), FileAccess::OwnerOnly);
    f.WriteEntries({{kDatenbankSection, QStringLiteral("Administratorkennwort"), password}});
}

QString Installation::randomMasterPassword()
{
    // Upper case and digits without look-alikes: the login compares without regard to case, and
    // an administrator may have to read it out of the settings file and type it.
    static const QString kZeichen = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString kennwort;
    for (int i = 0; i < 20; ++i)
        kennwort += kZeichen[int(QRandomGenerator::system()->bounded(quint32(kZeichen.size())))];
    return kennwort;
}

bool Installation::prepareEngine(const QString& progDir, QString* error)
{
    return db::prepareFirebirdEnvironment(firebirdConfigDir(progDir), error);
}

void Installation::create(const QString& progDir, const InstallationSettings& settings, const QString& shippedFolder,
                          ProgressReporter* progress)
{
    if (exists(progDir))
        throw std::runtime_error("Im Ordner " + progDir.toStdString() + " gibt es bereits eine Kovaro-Datenbank.");
    // The files of an installation made before are the user's: its settings and report layouts.
    if (madeBefore(progDir))
        throw std::runtime_error("Der Ordner " + progDir.toStdString() +
                                 " gehört zu einer bestehenden Kovaro-Installation; es wird keine neue angelegt.");
    if (!QDir().mkpath(dataDir(progDir)))
        throw std::runtime_error("Der Ordner " + dataDir(progDir).toStdString() + " kann nicht angelegt werden.");
    // Until the main database is in place the folder is a new installation being made, which a
    // start after an interruption makes again.
    const QString making = dataDir(progDir) + kMakingFile;
    {
        QFile note(making);
        if (!note.open(QIODevice::WriteOnly))
            throw std::runtime_error("Der Ordner " + dataDir(progDir).toStdString() + " ist nicht beschreibbar.");
    }
    InstallationSettings eigene = settings;
    if (eigene.masterPassword.isEmpty())
        eigene.masterPassword = randomMasterPassword();
    saveSettings(progDir, eigene);

    struct Target
    {
        QString path;
        Schema::Database which;
        QString text;
    };
    const Target targets[] = {
        {reportDatabasePath(progDir), Schema::Database::Reports, QStringLiteral("Die Berichtsdatenbank wird angelegt...")},
        {mainDatabasePath(progDir), Schema::Database::Main, QStringLiteral("Die Datenbank wird angelegt...")}};
    const QString templates = templateFolder();
    const bool copy = shippedFolder.isEmpty() && templatesUsable(templates);
    if (progress)
        progress->setStep(50);
    for (const Target& t : targets) {
        if (progress)
            progress->setText(t.text);
        // Made aside and renamed, so a half-made database never looks like an installation.
        const QString building = t.path + QStringLiteral(".neu");
        QFile::remove(building);
        if (copy) {
            if (!QFile::copy(templates + QFileInfo(t.path).fileName(), building)) {
                QFile::remove(building);
                throw std::runtime_error("Die Datenbank " + t.path.toStdString() + " kann nicht angelegt werden.");
            }
            setDatabasePermissions(building);
        } else {
            buildDatabase(building, t.which, settings, shippedFolder);
        }
        QFile::remove(t.path);
        if (!QFile::rename(building, t.path))
            throw std::runtime_error("Die Datenbank " + t.path.toStdString() + " kann nicht angelegt werden.");
        if (progress)
            progress->StepIt();
    }
    QFile::remove(making);
}

void Installation::setContentLoader(ContentLoader loader)
{
    g_contentLoader = std::move(loader);
}

void Installation::setSampleLoader(SampleLoader* loader)
{
    g_sampleLoader = loader;
}

QString Installation::templateFolder()
{
    if (!g_templateFolder.isEmpty())
        return g_templateFolder;
    return withTrailingSlash(QCoreApplication::applicationDirPath()) + QStringLiteral("vorlage/");
}

void Installation::setTemplateFolder(const QString& folder)
{
    g_templateFolder = folder.isEmpty() ? QString() : withTrailingSlash(folder);
}

QString Installation::contentFingerprint()
{
    QStringList files;
    for (const QString& root : {QStringLiteral(":/ddl"), QStringLiteral(":/data")}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : std::as_const(files)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        hash.addData(path.toUtf8());
        hash.addData(QByteArray(1, '\0'));
        hash.addData(f.readAll());
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool Installation::templatesUsable(const QString& folder)
{
    const QString dir = withTrailingSlash(folder);
    QFile f(dir + kFingerprintFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLatin1(f.readAll()).trimmed() == contentFingerprint() &&
           QFile::exists(dir + TMain_DM::MainDatabaseFile) && QFile::exists(dir + TMain_DM::ReportDatabaseFile);
}

void Installation::makeTemplates(const QString& folder)
{
    const QString dir = withTrailingSlash(folder);
    if (!QDir().mkpath(dir))
        throw std::runtime_error("Der Ordner " + dir.toStdString() + " kann nicht angelegt werden.");
    // The fingerprint goes first and comes back last, so a broken run never leaves usable templates.
    QFile::remove(dir + kFingerprintFile);
    const InstallationSettings settings;
    for (const auto& [name, which] : {std::pair{TMain_DM::ReportDatabaseFile, Schema::Database::Reports},
                                      std::pair{TMain_DM::MainDatabaseFile, Schema::Database::Main}}) {
        const QString path = dir + name;
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".neu"));
        buildDatabase(path + QStringLiteral(".neu"), which, settings, QString());
        if (!QFile::rename(path + QStringLiteral(".neu"), path))
            throw std::runtime_error("Die Datenbank " + path.toStdString() + " kann nicht angelegt werden.");
    }
    QFile f(dir + kFingerprintFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(contentFingerprint().toLatin1() + '\n') < 0)
        throw std::runtime_error("Die Datei " + QString(dir + kFingerprintFile).toStdString() + " kann nicht geschrieben werden.");
}

QString Installation::localServerPrefix(const InstallationSettings& settings)
{
    return settings.serverMode ? QStringLiteral("localhost:") : QString();
}

} // namespace kovaro
