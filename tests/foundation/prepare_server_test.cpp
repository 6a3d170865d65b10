// The server set-up script: the password it gives the server's SYSDBA and keeps in kovaro.conf, and
// the address it tells. The system's tools (package manager, service manager, the engine's SQL tool)
// are stand-ins that record what they are given; the settings file and the server configuration
// are real files in a temporary folder.

#include "foundation/installation.h"
#include "foundation/password_hash.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace kovaro;

namespace {

// ASSERT_TRUE returns from the function on failure, which is why this one is void. The body
// becomes a shell script that its owner alone may run.
void writeExecutable(const QString& path, const QByteArray& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + '\n');
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the real script once per case in a fresh folder and then reads back three things: the
// settings file, the SQL handed to the engine's tool and the server configuration. The same
// password has to turn up in the first two and must not appear in the output.
TEST(PrepareServer, TheServerNeverKeepsTheBuiltInPasswordAndTellsWhereItListens)
{
    struct Case
    {
        const char* name;
        // The first case starts with the built-in password and expects another one; the second
        // starts with its own and expects it unchanged.
        QString passwordBefore;  ///< the installation's administrator password before
        QString address;         ///< KOVARO_SERVER_ADRESSE; empty: every address
        bool newPassword;
    };
    const Case cases[] = {
        {"the built-in password", InstallationSettings::DefaultAdminPassword, {}, true},
        {"an own password, one address", QStringLiteral("Mein-eigenes-Kennwort"), QStringLiteral("10.1.2.3"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString prog = dir.path() + QStringLiteral("/prog/");
        const QString tools = dir.path() + QStringLiteral("/bin");
        QDir().mkpath(Installation::dataDir(prog));
        QDir().mkpath(tools);
        QFile db(Installation::mainDatabasePath(prog));
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
        db.close();
        InstallationSettings settings;
        settings.adminPassword = c.passwordBefore;
        // Set only to show that the script, which rewrites the settings, carries over what it has
        // no business with.
        settings.masterPassword = QStringLiteral("Eigenes");
        Installation::saveSettings(prog, settings);
        const QString fbConf = dir.path() + QStringLiteral("/firebird.conf");
        QFile conf(fbConf);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // Both values differ from what the checks below want, so they show that the script
        // replaces or removes existing lines and does not merely add new ones.
        conf.write("ServerMode = Super\nRemoteBindAddress = localhost\nDefaultDbCachePages = 2048\n");
        conf.close();

        const QString isqlLog = dir.path() + QStringLiteral("/isql.log");
        writeExecutable(tools + QStringLiteral("/dpkg-query"), "echo 'install ok installed'");
        // Runs its arguments as the current user, so the test needs no root rights.
        writeExecutable(tools + QStringLiteral("/sudo"), "exec \"$@\"");
        writeExecutable(tools + QStringLiteral("/systemctl"), "exit 0");
        writeExecutable(tools + QStringLiteral("/chgrp"), "exit 0");
        // This address has to come back in the script's output when the server listens everywhere.
        writeExecutable(tools + QStringLiteral("/hostname"), "echo 192.0.2.7");
        // Appends its standard input, so a second call or an extra statement would also end up in
        // the log and break the exact comparison below.
        writeExecutable(tools + QStringLiteral("/isql-fb"), "cat >> '" + isqlLog.toUtf8() + "'");
        // The folders above the installation stay as they are.
        writeExecutable(tools + QStringLiteral("/chmod"), "case \"$*\" in *o+x*) exit 0;; esac\nexec /bin/chmod \"$@\"");

        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The folder stands first in PATH, so its tools are found before the system's own of the
        // same name.
        env.insert(QStringLiteral("PATH"), tools + u':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("KOVARO_FIREBIRD_SERVER_CONF"), fbConf);
        env.insert(QStringLiteral("KOVARO_FIREBIRD_SECURITY_DB"), dir.path() + QStringLiteral("/security3.fdb"));
        // For an empty address the variable is not inserted at all, which leaves the script to its
        // default.
        if (!c.address.isEmpty())
            env.insert(QStringLiteral("KOVARO_SERVER_ADRESSE"), c.address);
        script.setProcessEnvironment(env);
        // Error output is merged in, so the check that the password is never shown covers both
        // channels.
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), {kovaro::test::testDataPath(QStringLiteral("../scripts/prepare-server.sh")), prog});
        // This is also false when bash could not be started, not just after a minute without an
        // end.
        ASSERT_TRUE(script.waitForFinished(60000));
        const QString output = QString::fromUtf8(script.readAll());
        ASSERT_EQ(script.exitCode(), 0) << output.toStdString();

        const InstallationSettings after = Installation::loadSettings(prog);
        EXPECT_TRUE(after.serverMode);
        EXPECT_EQ(after.masterPassword, QStringLiteral("Eigenes")) << "the master password stays a setting";
        if (c.newPassword) {
            EXPECT_NE(after.adminPassword, InstallationSettings::DefaultAdminPassword);
            EXPECT_GE(after.adminPassword.size(), 20);
        } else {
            EXPECT_EQ(after.adminPassword, c.passwordBefore);
        }
        // Compared as a whole, with the password read back from the settings: a different password
        // on either side, or a missing COMMIT, fails here.
        EXPECT_EQ(QString::fromUtf8(readAll(isqlLog)),
                  QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1';\nCOMMIT;\n").arg(after.adminPassword))
            << "the server's SYSDBA gets the password the installation keeps";
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::WriteOther | QFile::ExeOther;
        EXPECT_FALSE(QFile::permissions(Installation::settingsFile(prog)) & others) << "kovaro.conf is the owner's only";
        EXPECT_FALSE(output.contains(after.adminPassword)) << "the password is never shown";

        const QString serverConf = QString::fromUtf8(readAll(fbConf));
        // Counted and not just searched for: the old line with 2048 must be gone, not followed by
        // a second one.
        EXPECT_EQ(serverConf.count(QStringLiteral("DefaultDbCachePages")), 1) << serverConf.toStdString();
        EXPECT_TRUE(serverConf.contains(QStringLiteral("\nDefaultDbCachePages = 8192\n"))) << "the page cache the lists need";
        if (c.address.isEmpty()) {
            // Listening on every address is expressed by having no such line, so the localhost
            // line from the start must have been removed.
            EXPECT_FALSE(serverConf.contains(QStringLiteral("RemoteBindAddress"))) << serverConf.toStdString();
            EXPECT_TRUE(output.contains(QStringLiteral("auf allen Adressen dieses PCs an (Port 3050): 192.0.2.7")))
                << output.toStdString();
        } else {
            EXPECT_TRUE(serverConf.contains(QStringLiteral("\nRemoteBindAddress = 10.1.2.3\n"))) << serverConf.toStdString();
            EXPECT_TRUE(output.contains(QStringLiteral("nur auf 10.1.2.3 an (Port 3050)"))) << output.toStdString();
        }
    }
}

// Tells three states of the settings file apart: no master password entry, one with a value, and
// one left empty on purpose. Only the first gets a random password from recordAdminPassword; the
// other two stay as they are.
TEST(MasterPassword, NoneIsBuiltInAndAnInstallationWithoutOneGetsARandomOneOwnerOnly)
{
    EXPECT_FALSE(matchesMasterPassword(QStringLiteral("MORVANTI"), InstallationSettings().masterPassword))
        << "the former built-in password opens no login";
    // An unset master password does not match an empty entry either, so leaving the field blank
    // opens nothing.
    EXPECT_FALSE(matchesMasterPassword(QString(), InstallationSettings().masterPassword));

    struct Case
    {
        const char* name;
        const char* confLogin; ///< the [Anmeldung] section as it stands; nullptr: none
        // No value means that a random password is expected. An empty string is a value of its own
        // and stands for a master password that was switched off.
        std::optional<QString> kept;
    };
    const Case cases[] = {
        {"made while a master password was built in", nullptr, std::nullopt},
        {"an own master password", "[Anmeldung]\nMasterkennwort=Hausmeister\n", QStringLiteral("Hausmeister")},
        {"switched off", "[Anmeldung]\nMasterkennwort=\n", QString()},
    };
    QStringList zufaellige;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString prog = dir.path() + u'/';
        QDir().mkpath(Installation::dataDir(prog));
        QFile conf(Installation::settingsFile(prog));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[Datenbank]\nServer=0\nAdministrator=SYSDBA\nAdministratorkennwort=geheim\n");
        if (c.confLogin)
            conf.write(c.confLogin);
        conf.close();
        // Made readable for others first, so the check further down shows that writing the
        // password took that right away.
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

        Installation::recordAdminPassword(prog);
        const InstallationSettings s = Installation::loadSettings(prog);
        EXPECT_EQ(s.adminPassword, QStringLiteral("geheim"));
        // Asks whether the optional holds something, not whether the string is empty, so the
        // switched-off case is compared here too.
        if (c.kept) {
            EXPECT_EQ(s.masterPassword, *c.kept);
        } else {
            EXPECT_EQ(s.masterPassword.size(), 20);
            EXPECT_FALSE(matchesMasterPassword(QStringLiteral("MORVANTI"), s.masterPassword));
            EXPECT_FALSE(QFile::permissions(Installation::settingsFile(prog)) & (QFile::ReadOther | QFile::ReadGroup))
                << "kovaro.conf is the owner's only";
            zufaellige << s.masterPassword;
            // The next start keeps it.
            Installation::recordAdminPassword(prog);
            EXPECT_EQ(Installation::loadSettings(prog).masterPassword, s.masterPassword);
        }
    }
    // Only the first case added an entry to the list, so index 0 is the installation's password
    // and index 1 this fresh one. Equal values would mean that the password is a constant.
    zufaellige << Installation::randomMasterPassword();
    EXPECT_NE(zufaellige[0], zufaellige[1]);
}

} // namespace
