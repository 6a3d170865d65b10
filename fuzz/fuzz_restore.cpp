// A restore of any one-volume archive into a temporary folder: whatever the archive holds,
// nothing is written outside that folder.
#include "exchange/backup_support.h"
#include "exchange/ubackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

int countEntries(const QString& folder)
{
    int n = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_restore";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Stored names are often relative: the current folder is an empty one beside the target.
    static QTemporaryDir root;
    static const QString cwd = [] {
        QDir(root.path()).mkdir(QStringLiteral("cwd"));
        QDir::setCurrent(root.path() + QStringLiteral("/cwd"));
        return root.path() + QStringLiteral("/cwd");
    }();
    const QString in = root.path() + QStringLiteral("/in/");
    const QString out = root.path() + QStringLiteral("/out/");
    QDir(out).removeRecursively();
    QDir().mkpath(in);
    {
        QFile f(in + QStringLiteral("UBACK.001"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    // The size picks the mode, so every input keeps its bytes.
    kovaro::TUBackup backup;
    backup.setBackupOn(in);
    backup.setRestoreTo(out);
    backup.setRedirectRestore(size % 2 == 1);
    backup.setOverwrite(size % 3 == 1);
    try {
        (void)backup.Restore();
    } catch (const kovaro::BackupIoError&) {
    }

    // Outside the target: only the archive itself.
    const int inTarget = QDir(out).exists() ? 1 + countEntries(out) : 0;
    if (countEntries(cwd) != 0 || countEntries(in) != 1 || countEntries(root.path()) != 3 + inTarget)
        __builtin_trap();
    return 0;
}
