// QIF files of both kinds byte for byte, their names, their temporary writing and the program started
// after an export.
#include "payments_fixture.h"
#include "payments/qif_export.h"

#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "support/app_fixture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

// Compares generated QIF bytes with hand-written files and checks the names, the two-step writing
// and the program started afterwards. The temporary directory belongs to the fixture object, so
// files left by one test are not seen by the next. Writing relies on add() followed by commit():
// until then no file bears its final name. The settings tests write the INI section first and then
// ask QifStartProgram() or QifExportFolder().
class QifExportTest : public AppTest
{
protected:
    QTemporaryDir dir;
    // Hidden entries are listed too, so a temporary file with a leading dot would also show up as
    // a leftover.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(QifExportTest, BothKindsMatchTheHandWrittenFiles)
{
    const QDate date(2024, 3, 15);
    // Amounts enter as cents: 123456 is 1,234.56 and 5 is 0.05, the case without whole euros.
    EXPECT_EQ(QifFileBytes(QifKind::DirectDebits, date,
                           {{Money::fromCents(123456), QStringLiteral("Anna Müller"), QStringLiteral("O12W1 Miete März"), {}},
                            {Money::fromCents(5), QStringLiteral("Bernd Kraus"), QStringLiteral("Hausgeld"), {}}}),
              readBytes(paymentsData(QStringLiteral("qif_lastschriften.qif"))));
    EXPECT_EQ(QifFileBytes(QifKind::Transfers, date,
                           {{Money::fromCents(10000), QStringLiteral("Stadtwerke Leipzig"), QStringLiteral("Abschlag Strom"),
                             QStringLiteral("03/2024")},
                            {Money::fromCents(123456789), QStringLiteral("Grünweg Dach GmbH"), QStringLiteral("Rechnung 4711"),
                             QStringLiteral("Teilzahlung")}}),
              readBytes(paymentsData(QStringLiteral("qif_ueberweisungen.qif"))));
}

TEST_F(QifExportTest, FileNamesKeepOnlySafeCharactersOfStoredData)
{
    EXPECT_EQ(QifDirectDebitFileName(QStringLiteral("1234 567"), QDate(2024, 3, 5)), QStringLiteral("LOnl_Kto_1234567_vom_05_03_24.qif"));
    // Slashes and dots fall out while letters, digits, hyphen and underscore stay, so
    // "../../etc/x-1_2" becomes "etcx-1_2" and cannot turn the name into a path.
    EXPECT_EQ(QifDirectDebitFileName(QStringLiteral("../../etc/x-1_2"), QDate(2024, 3, 5)),
              QStringLiteral("LOnl_Kto_etcx-1_2_vom_05_03_24.qif"));
    EXPECT_EQ(QifTransferFileName(QStringLiteral("DE12/34"), QDateTime(QDate(2024, 3, 5), QTime(9, 7))),
              QStringLiteral("UOnl_Kto_DE1234_vom_050324_0907.qif"));
}

TEST_F(QifExportTest, FilesGetTheirNamesOnlyOnCommit)
{
    const QString a = dir.path() + QStringLiteral("/a.qif");
    const QString b = dir.path() + QStringLiteral("/b.qif");
    {
        // The inner block ends this object's life without commit(), so its destructor has to
        // remove what add() wrote.
        QifFiles export1;
        ASSERT_TRUE(export1.add(a, "eins"));
        ASSERT_TRUE(export1.add(b, "zwei"));
        EXPECT_FALSE(QFileInfo::exists(a));
    }
    EXPECT_EQ(files(), QStringList()) << "an export given up leaves nothing behind";

    QifFiles export2;
    ASSERT_TRUE(export2.add(a, "eins"));
    ASSERT_TRUE(export2.add(b, "zwei"));
    EXPECT_TRUE(export2.commit());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("a.qif"), QStringLiteral("b.qif")}));
    EXPECT_EQ(readBytes(b), "zwei");

    // /proc accepts no new files, even from root, so add() itself fails here.
    QifFiles export3;
    QString error;
    EXPECT_FALSE(export3.add(QStringLiteral("/proc/x.qif"), "drei", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/proc/x.qif"))) << error.toStdString();
}

TEST_F(QifExportTest, OnlyAnExistingExecutableIsStartedWithoutShellOrArguments)
{
    IniFile ini = kovaIni();
    ini.WriteString(kQifIniSection, QStringLiteral("Programm"), QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(QifStartProgram(), QString()) << "Start is off by default";
    ini.WriteBool(kQifIniSection, QStringLiteral("Start"), true);
    EXPECT_EQ(QifStartProgram(), QStringLiteral("/usr/bin/true"));

    QStringList launched;
    // Records the program instead of starting it; an entry in launched means StartQifProgram()
    // accepted the path.
    const auto launch = [&](const QString& program) {
        launched << program;
        return true;
    };
    const QString text = dir.path() + QStringLiteral("/banking.sh");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // Three refusals: a command line that names no file, a file without execute permission, and a
    // directory. Clearing the messages per round keeps an earlier message from satisfying the
    // check.
    for (const QString& program : {QStringLiteral("banking; rm -rf /"), text, dir.path()}) {
        messages->clear();
        EXPECT_FALSE(StartQifProgram(program, launch)) << program.toStdString();
        EXPECT_TRUE(messages->saw(QStringLiteral("Das Programm \"") + program + QStringLiteral("\" kann nicht gestartet werden")))
            << messages->texts().join(u'|').toStdString();
    }
    EXPECT_TRUE(launched.isEmpty());

    // The same file passes once it has the execute bit.
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    messages->clear();
    EXPECT_TRUE(StartQifProgram(text, launch));
    EXPECT_EQ(launched, QStringList{text});
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(QifExportTest, ExportFolderDefaultsToTheInstallationsExportFolder)
{
    IniFile ini = kovaIni();
    ini.WriteString(kQifIniSection, QStringLiteral("Ordner"), dir.path());
    EXPECT_EQ(QifExportFolder(), dir.path() + u'/');
    // An empty entry counts as not set and falls back to Export/ under ProgDir.
    ini.WriteString(kQifIniSection, QStringLiteral("Ordner"), QString());
    EXPECT_EQ(QifExportFolder(), withTrailingSlash(Vars->ProgDir) + QStringLiteral("Export/"));
}

} // namespace
} // namespace kovaro::test
