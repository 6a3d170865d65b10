#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kovaro {

class IniFile;

/// The user's settings that the program's start reads from KOVA.INI [Voreinstellungen] and the exit
/// writes back (the main window's own keys, tabs, search boxes and lists, are read and written by the
/// window itself; the keys of the preferences dialog by VoreinstellungenIni).
struct StartupSettings
{
    bool terminfenster = false;  ///< start on the appointments view
    bool hauptfenstermax = true; ///< show the main window maximized
    int appStyle = 12;           ///< APPLICATIONSTYLE
    bool klassikStil = false;    ///< CLASSICSTYLE
    QDate exeIniDate;            ///< the program file's date seen at the previous start
    bool wasIstNeu = false;      ///< the what's-new window waits for the next program version
    bool kovahkNeuStd = false;
    QDate zuletztDatumVon, zuletztDatumBis; ///< the last period used

    /// The date ExeIniDate has before any start wrote it, and the one that makes the next start see
    /// a new program version.
    static const QDate NeverStarted;

    /// Every key with its default; the period defaults to `today`.
    [[nodiscard]] static StartupSettings read(const IniFile& kovaIni, const QDate& today = QDate::currentDate());
    /// The keys the exit writes: APPLICATIONSTYLE, KovahkNeuStd, CLASSICSTYLE, ZuletztDatumVon,
    /// ZuletztDatumBis, Hauptfenstermax.
    void writeAtExit(IniFile& kovaIni) const;

    /// True when the program file is later than the date seen at the previous start.
    [[nodiscard]] static bool programNewer(const QDate& programDate, const QDate& exeIniDate);
    static void writeExeIniDate(IniFile& kovaIni, const QDate& programDate);
    static void writeWasIstNeu(IniFile& kovaIni, bool value);
    /// On a normal start the what's-new window is shown when the user has not switched it off or
    /// when the program is newer than at the previous start.
    [[nodiscard]] static bool showWasIstNeu(bool normalStart, bool wasIstNeu, bool programNewer)
    {
        return normalStart && (!wasIstNeu || programNewer);
    }

    /// The documents folder: NACHWEISPFAD when it exists; otherwise UserBaseDir + "nachweise/"
    /// (created), which is written back. A stored folder that is unreachable gives the two messages
    /// the user is shown; an empty setting none.
    struct Nachweis
    {
        QString path;
        QStringList messages;
    };
    [[nodiscard]] static Nachweis resolveNachweisPfad(IniFile& kovaIni, const QString& userBaseDir);
    /// The portal folder of the documents folder: NachweisPfad + "internetportal/" + id + "/"; empty
    /// without a portal account id.
    [[nodiscard]] static QString portalPfad(const QString& nachweisPfad, const QString& portalKontoId);

    /// A date as the INI files keep it, "dd.mm.yyyy".
    [[nodiscard]] static QDate readDate(const IniFile& ini, const QString& section, const QString& key,
                                        const QDate& defaultValue);
    static void writeDate(IniFile& ini, const QString& section, const QString& key, const QDate& value);
};

} // namespace kovaro
