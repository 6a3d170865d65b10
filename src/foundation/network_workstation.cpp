/*
 * Joins a typed server address and folder into the connection strings of the main and backup
 * databases, and keeps these with the raw input in an INI file. Reading and writing do not rebuild
 * the strings, so after a change of address or folder BuildNetzDatabaseName has to run before
 * write.
 */
#include "foundation/network_workstation.h"

#include "foundation/ini_file.h"
#include "foundation/main_dm.h"

#include <QDir>

namespace kovaro {

namespace {
const QString kNetz = QStringLiteral("NETZ");
}

bool BuildNetzDatabaseName(const NetzVerbindung& v, QString* databaseName, QString* gbakName, QString* error)
{
    QString path = v.pfad.trimmed();
    // Input of the form "X:" must name a drive letter; other paths are this platform's own.
    if (path.size() >= 2 && path[1] == u':') {
        // A lower-case letter passes too, while "1:" or "Ä:" is refused. The outputs are still
        // untouched on this return.
        const QChar c = path[0].toUpper();
        if (c < u'A' || c > u'Z') {
            if (error)
                *error = QStringLiteral("Bitte den lokalen Pfad in der Form \"Laufwerksbuchstabe:\\Ordner\" eingeben.");
            return false;
        }
    }
    // A single backslash anywhere selects the Windows separator for everything appended: "C:\kova"
    // becomes "C:\kova\daten\" plus the file name.
    const bool windowsStyle = path.contains(u'\\');
    const QChar sep = windowsStyle ? u'\\' : u'/';
    if (!path.endsWith(sep))
        path += sep;
    QStringList parts;
    for (const QString& p : v.ip)
        parts << QString(p).remove(u' ');
    const QString base = parts.join(u'.') + u':' + path + QStringLiteral("daten") + sep;
    if (databaseName)
        *databaseName = base + TMain_DM::MainDatabaseFile;
    if (gbakName)
        *gbakName = base + TMain_DM::BackupDatabaseFile;
    return true;
}

WhPfad WhPfad::read(const QString& iniFile)
{
    IniFile f(iniFile);
    WhPfad w;
    for (int i = 0; i < 4; ++i)
        w.verbindung.ip[i] = f.ReadString(kNetz, QStringLiteral("IP%1").arg(i + 1), QString());
    w.databaseName = f.ReadString(kNetz, QStringLiteral("DATABASENAME"), QString());
    w.gbakName = f.ReadString(kNetz, QStringLiteral("DATABASEGBAKNAME"), QString());
    w.verbindung.pfad = f.ReadString(kNetz, QStringLiteral("DATAPFAD"), defaultPfad());
    return w;
}

void WhPfad::write(const QString& iniFile) const
{
    IniFile f(iniFile);
    // Indexes the list directly, so it must still hold four entries; the keys count from 1.
    for (int i = 0; i < 4; ++i)
        f.WriteString(kNetz, QStringLiteral("IP%1").arg(i + 1), verbindung.ip[i]);
    f.WriteString(kNetz, QStringLiteral("DATABASENAME"), databaseName);
    f.WriteString(kNetz, QStringLiteral("DATABASEGBAKNAME"), gbakName);
    f.WriteString(kNetz, QStringLiteral("DATAPFAD"), verbindung.pfad);
}

QString WhPfad::defaultPfad()
{
    return QDir::homePath() + QStringLiteral("/kova2009");
}

} // namespace kovaro
