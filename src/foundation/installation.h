#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {

class ProgressReporter;
namespace db {
class Connection;
struct ConnectParams;
}

/// The settings of one installation (not of a user): whether it serves workstations, and the
/// database administrator login. Kept in "kovaro.conf" in the installation folder, readable by the
/// owner only; a value not written there is the default.
struct InstallationSettings
{
    /// The administrator password the system has always used; a setting, so it can be changed.
    static const QString DefaultAdminPassword;
    /// No master password: a new installation gets a random one in its settings file
    /// (`Installation::create`), which can be changed there, or switched off by an empty value.
    static const QString DefaultMasterPassword;

    bool serverMode = false; ///< the database is served to workstations by a Firebird server
    QString adminUser = QStringLiteral("SYSDBA");
    QString adminPassword = DefaultAdminPassword;
    QString masterPassword = DefaultMasterPassword;
    /// The HTTPS address of the page the version check reads; empty: no check (there is no page yet).
    QString serviceAddress;
};

/// The installation folder (`TVars.ProgDir`) with its "daten/" folder, the main database
/// kovaro2009.fdb and the report database BERICHTE.FDB, and the program's own Firebird configuration.
class Installation
{
public:
    /// $KOVARO_HOME, else "~/Kovaro/"; always with a trailing "/".
    [[nodiscard]] static QString defaultProgDir();
    [[nodiscard]] static QString dataDir(const QString& progDir);
    [[nodiscard]] static QString mainDatabasePath(const QString& progDir);
    [[nodiscard]] static QString reportDatabasePath(const QString& progDir);
    [[nodiscard]] static QString firebirdConfigDir(const QString& progDir);
    [[nodiscard]] static QString settingsFile(const QString& progDir);
    /// A web page of the settings file's [Verweise] by its key; only an http(s) address counts, any
    /// other value (or none) gives the empty text, and what would lead there is not offered.
    [[nodiscard]] static QString webPage(const QString& progDir, const QString& key);

    /// True when this folder holds a main database (a single PC or the server PC).
    [[nodiscard]] static bool exists(const QString& progDir);
    /// True when this folder belongs to an installation that was made, with or without its main
    /// database: it holds the report database, or kovaro.conf beside its data folder (a network
    /// workstation keeps its settings file without one), and no making of it was cut short. Such
    /// a folder never gets a new installation over its files.
    [[nodiscard]] static bool madeBefore(const QString& progDir);
    /// The files of the data folder a missing main database can be brought back from, the most
    /// recent kind first: the database the last reorganisation replaced, then the backups.
    [[nodiscard]] static QStringList restoreSources(const QString& progDir);
    /// Brings the main database back from `source` (one of restoreSources): a database file is
    /// copied, a backup restored with gbak. Refuses (throws std::runtime_error) when a main
    /// database exists; `source` itself is left as it is.
    static void restoreMainDatabase(const QString& progDir, const QString& source);

    [[nodiscard]] static InstallationSettings loadSettings(const QString& progDir);
    static void saveSettings(const QString& progDir, const InstallationSettings& settings);

    /// Writes the administrator password in use into the settings file of an installation made
    /// before it was always written there (the server's set-up script reads it from there), and
    /// gives an installation without a master password setting a random one.
    static void recordAdminPassword(const QString& progDir);
    /// Stores the database administrator password a network workstation connected with (the
    /// server's) in this PC's settings file, readable by its owner only; its other settings stay.
    static void saveAdminPassword(const QString& progDir, const QString& password);
    /// A new random master password (20 upper-case letters and digits).
    [[nodiscard]] static QString randomMasterPassword();

    /// Points the embedded engine at the installation's Firebird configuration. Before any database call.
    static bool prepareEngine(const QString& progDir, QString* error = nullptr);

    /// Lays out a new installation: folders, both databases with the whole current schema and the
    /// shipped rows, the shipped service scripts run and recorded and the shipped report layouts
    /// stored (from `shippedFolder`, the compiled-in data when empty), so a first start finds the
    /// database as up to date as an upgraded one. Refuses (throws std::runtime_error) when a main
    /// database exists already or the folder was made before (madeBefore).
    /// With the compiled-in data, the empty databases of the template folder are copied when they
    /// were made from this program's own DDL and data; that takes a fraction of building them.
    /// `progress` (may be null) hears of each database.
    static void create(const QString& progDir, const InstallationSettings& settings = {},
                       const QString& shippedFolder = QString(), ProgressReporter* progress = nullptr);

    /// The rows a new main database brings besides its schema (settings, first manager, chart
    /// templates, bank codes ...), written by a later subsystem: the program block and the template
    /// maker install it. Run on the new database before its first commit; without it the database
    /// holds its schema and the service scripts' rows only.
    using ContentLoader = std::function<void(db::Connection&)>;
    static void setContentLoader(ContentLoader loader);

    /// What a new main database brings that only the program's own routines can make (the sample
    /// houses with their books): run once the schema and the shipped rows are committed, on the
    /// closed new file, which it opens itself with `params`, fills, commits and closes again. The
    /// program block and the template maker install it; without it the database has no such rows.
    /// An error drops the new database as any other failure of building it.
    class SampleLoader
    {
    public:
        virtual ~SampleLoader() = default;
        virtual void load(const db::ConnectParams& params) = 0;
    };
    /// Not owned; null removes it.
    static void setSampleLoader(SampleLoader* loader);

    /// The folder of the empty databases made when the program was built: "vorlage/" beside the
    /// program file unless set otherwise.
    [[nodiscard]] static QString templateFolder();
    static void setTemplateFolder(const QString& folder);
    /// A digest of the DDL and the shipped data compiled into the program: the templates are used
    /// only when it is the one they were made with.
    [[nodiscard]] static QString contentFingerprint();
    /// Makes the two empty databases (whole schema, service scripts run, shipped layouts stored)
    /// into `folder` with the fingerprint beside them, replacing what is there.
    static void makeTemplates(const QString& folder);
    /// True when `folder` holds templates made with this program's fingerprint.
    [[nodiscard]] static bool templatesUsable(const QString& folder);

    /// The prefix of the program's own connection string: "" for a single PC (embedded engine),
    /// "localhost:" for an installation that serves workstations through the server.
    [[nodiscard]] static QString localServerPrefix(const InstallationSettings& settings);
};

} // namespace kovaro
