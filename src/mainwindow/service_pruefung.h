#pragma once

#include "foundation/zuletzt_dokumente.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kovaro {

class IniFile;

namespace db {
class Connection;
}

/// The pages of the program's service site, from the installation's kovaro.conf [Verweise]
/// (`Downloadseite`, `Videoseite`, `Startseite`; web addresses only). Each is empty by default; an
/// empty one hides the entries and buttons that would lead there.
struct ServiceSeiten
{
    QString download; ///< where the newest service file can be loaded
    QString video;    ///< the overview videos
    QString web;      ///< the program's web site
    [[nodiscard]] static ServiceSeiten laden(const QString& progDir);
};

/// The automatic web check for a newer service file at exit (KOVA.INI [VOREINSTELLUNGEN] WEBSUCHE,
/// WEBSUCHE_WIEOFT, WEBSUCHE_Zuletzt).
struct WebSuche
{
    bool an = true;
    int wieOft = 1; ///< 0 daily, 1 weekly, 2 every 14 days, 3 every 30 days, any other value: days
    QDate zuletzt = QDate(2010, 1, 1);

    [[nodiscard]] static WebSuche lesen(const IniFile& ini);
    /// WEBSUCHE and WEBSUCHE_WIEOFT (the help page's settings).
    void schreibeEinstellungen(IniFile& ini) const;
    static void schreibeZuletzt(IniFile& ini, const QDate& datum);
    /// The interval in days of an interval code.
    [[nodiscard]] static int tage(int wieOft);
    /// Whether the check is due today: more whole days since the last one than the interval.
    [[nodiscard]] bool faellig(const QDate& heute) const;
};

/// The backup reminder at exit: due when more days than `backupTage` have passed since the last
/// backup. A last backup that is not set counts as today.
[[nodiscard]] bool BackupFaellig(const QDate& letzteSicherung, const QDate& heute, int backupTage);
/// The reminder interval, KOVA.INI [Voreinstellungen] BackupTage (30 when absent).
[[nodiscard]] int BackupTage(const IniFile& ini);

/// "Service-Datei erneut aktualisieren": every service script runs again at the next start
/// (STATUS.SERVICENEU NULL, retaining commit) and the next start takes the program for a new
/// version (ExeIniDate 27.04.1995). Throws DbError; the INI is written only after the commit.
void ServiceNeuAnfordern(db::Connection& conn, IniFile& ini);
/// The notice that the program ends now and must be started again.
[[nodiscard]] QString NeustartText();

/// The question of the on-demand service check for a result of `TVars::CheckNewVersion` (0 none
/// newer, 1 newer from `webDatum`, anything else: the page was not read).
[[nodiscard]] QString ServicePruefungText(int ergebnis, const QDate& webDatum);

} // namespace kovaro
