/*
 * Reads the start settings from one INI section into a struct, writes part of them back at exit,
 * and works out the folders for documents. Dates pass through readDate() and writeDate(), so the
 * stored format is fixed in one place. The program date and the what's-new flag have writers of
 * their own and can be saved at another moment than the exit. resolveNachweisPfad() may change
 * both the disk and the INI file, and the path it returns is the kind portalPfad() builds on.
 */
#include "mainwindow/startup_settings.h"

#include "foundation/colour_style.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"

#include <QDir>
#include <QFileInfo>

namespace kovaro {

namespace {
const QString kStartSection = QStringLiteral("Voreinstellungen");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
} // namespace

const QDate StartupSettings::NeverStarted(1995, 4, 27);

// Only the first ten characters count, so a time after the date is ignored. Both "27.04.1995" and
// "1995-04-27" are understood; anything else, including a missing key, gives the default.
QDate StartupSettings::readDate(const IniFile& ini, const QString& section, const QString& key,
                                const QDate& defaultValue)
{
    const QString text = ini.ReadString(section, key, QString()).trimmed();
    QDate d = QDate::fromString(text.left(10), kDateFormat);
    if (!d.isValid())
        d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d : defaultValue;
}

void StartupSettings::writeDate(IniFile& ini, const QString& section, const QString& key, const QDate& value)
{
    ini.WriteString(section, key, value.toString(kDateFormat));
}

StartupSettings StartupSettings::read(const IniFile& ini, const QDate& today)
{
    StartupSettings s;
    const auto b = [&](const char* key, bool def) { return ini.ReadBool(kStartSection, QString::fromLatin1(key), def); };
    const auto i = [&](const char* key, int def) { return ini.ReadInteger(kStartSection, QString::fromLatin1(key), def); };
    s.terminfenster = b("Terminfenster", false);
    s.hauptfenstermax = b("Hauptfenstermax", true);
    s.appStyle = i("APPLICATIONSTYLE", DefaultAppStyle);
    // The style must lie in 0 .. ColourStyleCount - 1; a number outside that range falls back to
    // the default instead of being passed on.
    if (s.appStyle < 0 || s.appStyle >= ColourStyleCount)
        s.appStyle = DefaultAppStyle;
    s.klassikStil = b("CLASSICSTYLE", false);
    s.exeIniDate = readDate(ini, kStartSection, QStringLiteral("ExeIniDate"), NeverStarted);
    s.wasIstNeu = b("WasIstNeu", false);
    s.kovahkNeuStd = b("KovahkNeuStd", false);
    s.zuletztDatumVon = readDate(ini, kStartSection, QStringLiteral("ZuletztDatumVon"), today);
    s.zuletztDatumBis = readDate(ini, kStartSection, QStringLiteral("ZuletztDatumBis"), today);
    return s;
}

// terminfenster, exeIniDate and wasIstNeu are left out, so changing them in the struct alone does
// not reach the file.
void StartupSettings::writeAtExit(IniFile& ini) const
{
    ini.WriteInteger(kStartSection, QStringLiteral("APPLICATIONSTYLE"), appStyle);
    ini.WriteBool(kStartSection, QStringLiteral("KovahkNeuStd"), kovahkNeuStd);
    ini.WriteBool(kStartSection, QStringLiteral("CLASSICSTYLE"), klassikStil);
    writeDate(ini, kStartSection, QStringLiteral("ZuletztDatumVon"), zuletztDatumVon);
    writeDate(ini, kStartSection, QStringLiteral("ZuletztDatumBis"), zuletztDatumBis);
    ini.WriteBool(kStartSection, QStringLiteral("Hauptfenstermax"), hauptfenstermax);
}

// An unknown program date never counts as newer, whereas an unknown stored date makes every valid
// program date newer. Equal dates are not newer.
bool StartupSettings::programNewer(const QDate& programDate, const QDate& exeIniDate)
{
    return programDate.isValid() && (!exeIniDate.isValid() || programDate > exeIniDate);
}

void StartupSettings::writeExeIniDate(IniFile& ini, const QDate& programDate)
{
    writeDate(ini, kStartSection, QStringLiteral("ExeIniDate"), programDate);
}

void StartupSettings::writeWasIstNeu(IniFile& ini, bool value)
{
    ini.WriteBool(kStartSection, QStringLiteral("WasIstNeu"), value);
}

StartupSettings::Nachweis StartupSettings::resolveNachweisPfad(IniFile& ini, const QString& userBaseDir)
{
    const QString key = QStringLiteral("NACHWEISPFAD");
    Nachweis n;
    QString stored = ini.ReadString(kStartSection, key, QString()).trimmed();
    // A stored folder that exists is used without rewriting the setting; only the returned path
    // gains the closing slash that later joins depend on.
    if (!stored.isEmpty() && QFileInfo(stored).isDir()) {
        n.path = withTrailingSlash(stored);
        return n;
    }
    // The parts are simply strung together, so userBaseDir has to end with a slash.
    n.path = userBaseDir + QStringLiteral("nachweise/");
    QDir().mkpath(n.path);
    if (!stored.isEmpty()) {
        n.messages << QStringLiteral("Auf den voreingestellten Ordner für Nachweisdokumente: \n\n") + stored +
                          QStringLiteral("\n\n") + QStringLiteral("ist kein Zugriff möglich.");
        n.messages << QStringLiteral("Der Ordner für Nachweisdokumente wurde geändert in: \n\n") + n.path +
                          QStringLiteral("\n\n") +
                          QStringLiteral("Sie können unter Verwaltung-Einstellungen-Nachweisdokumente einen anderen "
                                         "Ordner einstellen.");
    }
    // The replacement is stored, so a later start that finds this folder uses it and has no
    // message to show.
    ini.WriteString(kStartSection, key, n.path);
    return n;
}

// The folder is only named here, not created. "D:/nachweise/" with the id "4711" gives
// "D:/nachweise/internetportal/4711/"; nachweisPfad must already end with a slash.
QString StartupSettings::portalPfad(const QString& nachweisPfad, const QString& portalKontoId)
{
    if (portalKontoId.isEmpty())
        return {};
    return nachweisPfad + QStringLiteral("internetportal/") + portalKontoId + u'/';
}

} // namespace kovaro
