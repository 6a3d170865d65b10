/*
 * Decides at program exit whether a web check or a backup reminder is due, and supplies the
 * settings, page addresses and German texts around it. The INI values are read into a WebSuche,
 * whose faellig() turns the stored interval code into days through tage() and compares them with
 * the date of the last check. Nothing here opens a window or a browser; callers get values and
 * texts to act on.
 */
#include "mainwindow/service_pruefung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/messages.h"
#include "mainwindow/startup_settings.h"

namespace kovaro {

namespace {

const QString kVerweise = QStringLiteral("Verweise");
const QString kVoreinstellungen = QStringLiteral("VOREINSTELLUNGEN");
// Ends in a question, so it can stand alone or be appended to the text announcing a newer file.
const QString kDefaultText = QStringLiteral(
    "Die Kovaro Download-Seite wird nun in Ihrem Browser aufgerufen und Sie können hier die aktuellste Servicedatei laden.\n"
    "Hier sind auch die aktuellsten Änderungen dokumentiert.\n\nDazu wird Kovaro nun geschlossen. Fortfahren?");

} // namespace

ServiceSeiten ServiceSeiten::laden(const QString& progDir)
{
    ServiceSeiten s;
    // Without a program folder there is no settings file to look up, so all three addresses stay
    // empty.
    if (progDir.isEmpty())
        return s;
    const IniFile f(Installation::settingsFile(progDir));
    auto seite = [&f](const char* key) {
        const QString adresse = f.ReadString(kVerweise, QString::fromLatin1(key), QString()).trimmed();
        // Only web pages: anything else would be handed to whatever program opens it.
        return adresse.startsWith(QLatin1String("https://")) || adresse.startsWith(QLatin1String("http://")) ? adresse : QString();
    };
    s.download = seite("Downloadseite");
    s.video = seite("Videoseite");
    s.web = seite("Startseite");
    return s;
}

WebSuche WebSuche::lesen(const IniFile& ini)
{
    WebSuche w;
    w.an = ini.ReadBool(kVoreinstellungen, QStringLiteral("WEBSUCHE"), true);
    w.wieOft = ini.ReadInteger(kVoreinstellungen, QStringLiteral("WEBSUCHE_WIEOFT"), 1);
    // With no stored date the year 2010 stands in, so an installation that has not checked yet is
    // soon due.
    w.zuletzt = StartupSettings::readDate(ini, kVoreinstellungen, QStringLiteral("WEBSUCHE_Zuletzt"), QDate(2010, 1, 1));
    return w;
}

void WebSuche::schreibeEinstellungen(IniFile& ini) const
{
    // The date of the last check is left alone; schreibeZuletzt() stores it separately.
    ini.WriteBool(kVoreinstellungen, QStringLiteral("WEBSUCHE"), an);
    ini.WriteInteger(kVoreinstellungen, QStringLiteral("WEBSUCHE_WIEOFT"), wieOft);
}

void WebSuche::schreibeZuletzt(IniFile& ini, const QDate& datum)
{
    StartupSettings::writeDate(ini, kVoreinstellungen, QStringLiteral("WEBSUCHE_Zuletzt"), datum);
}

int WebSuche::tage(int wieOft)
{
    switch (wieOft) {
    case 0:
        return 1;
    case 1:
        return 7;
    case 2:
        return 14;
    case 3:
        return 30;
    // Codes 0 to 3 are taken, so 3 means 30 days, while 5 means 5 days.
    default:
        return wieOft;
    }
}

bool WebSuche::faellig(const QDate& heute) const
{
    // The comparison is strict: with code 1 and a last check on 1 March, 8 March (7 days) is not
    // due, 9 March (8 days) is. A last date in the future gives a negative count.
    return an && zuletzt.daysTo(heute) > tage(wieOft);
}

bool BackupFaellig(const QDate& letzteSicherung, const QDate& heute, int backupTage)
{
    // An unset date gives a distance of 0, so no reminder appears for any interval of 0 or more.
    const QDate letzte = letzteSicherung.isValid() ? letzteSicherung : heute;
    return backupTage < letzte.daysTo(heute);
}

int BackupTage(const IniFile& ini)
{
    return ini.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("BackupTage"), 30);
}

void ServiceNeuAnfordern(db::Connection& conn, IniFile& ini)
{
    // Has no WHERE clause, so every row of STATUS is reset. An exception here or in the commit
    // leaves the INI date unchanged.
    db::Query(conn, QStringLiteral("update status set SERVICENEU=null")).exec();
    conn.commitRetaining();
    StartupSettings::writeExeIniDate(ini, StartupSettings::NeverStarted);
}

QString NeustartText()
{
    const QString titel = programmTitel();
    return QStringLiteral("Ein Neustart von ") + titel + QStringLiteral(" ist erforderlich. ") + titel + QStringLiteral(" wird deshalb ") +
           QStringLiteral("jetzt beendet. Bitte starten Sie ") + titel + QStringLiteral(" anschließend neu.");
}

QString ServicePruefungText(int ergebnis, const QDate& webDatum)
{
    if (ergebnis == 0)
        return QStringLiteral("Ihre Programmversion ist aktuell. Es gibt keine neuere Servicedatei im Internet.\n\n"
                              "Wollen Sie trotzdem Kovaro schließen und die Kovaro Download-Seite mit der Dokumentation der "
                              "Neuerungen in Ihrem Browser aufrufen?");
    if (ergebnis == 1)
        return QStringLiteral("Es gibt eine neuere Servicedatei vom \n\n") + webDatum.toString(QStringLiteral("dd.MM.yyyy")) +
               QStringLiteral("\n\nSie finden sie auf der Download-Seite von Kovaro im Internet.\n\n") + kDefaultText;
    return kDefaultText;
}

} // namespace kovaro
