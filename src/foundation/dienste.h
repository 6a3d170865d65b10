#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace kovaro {

class TelephonyLayer;

/// The desktop as the program reaches it: opening an address, whether the PC is online, the folder
/// chooser and whether a mail client is installed. Each hook is empty until the windows library or a
/// test installs one; the routines below say what an empty hook means.
struct DesktopDienst
{
    /// Hands an address to the desktop; false when nothing took it.
    std::function<bool(const QUrl&)> OpenUrl;
    /// Whether the platform reports the PC online.
    std::function<bool()> PlatformOnline;
    /// The desktop's folder chooser: the folder, or "" on cancel.
    std::function<QString(const QString& title, const QString& startFolder)> ChooseFolder;
    /// Whether a desktop mail client is installed.
    std::function<bool()> MailClientVorhanden;

    /// Opens `url` through OpenUrl, without one through QDesktopServices.
    [[nodiscard]] bool oeffnen(const QUrl& url) const;
    /// The chosen folder as ChooseFolder gives it; "" without a chooser.
    [[nodiscard]] QString ordnerWaehlen(const QString& title, const QString& startFolder) const;
};

/// Sending mail, which the documents subsystem installs: one mail with the global mail settings, and
/// the status label of the serial-letter progress window while one runs.
struct MailVersandDienst
{
    std::function<bool(const QString& subject, const QString& body, int count, int index,
                       const QStringList& attachments, const QStringList& recipients)>
        MailSender;
    std::function<void(const QString&)> SerienbriefStatus;
};

/// The portal launcher, which the documents subsystem installs: starting the upload program (true when
/// it started) and opening the portal contract.
struct PortalDienst
{
    std::function<bool()> StartPortal;
    std::function<void()> OpenPortalVertrag;
};

/// The telephony layer the telephony subsystem installs; without one, the stand-in that cannot dial.
struct TelefonDienst
{
    TelephonyLayer* Telefonie = nullptr;

    /// The installed layer, else the stand-in.
    [[nodiscard]] TelephonyLayer& layer() const;
};

/// Calls into higher subsystems that they install while they live: the bookkeeping's recent-postings
/// list and chart templates, and the documents subsystem's portal id.
struct ModulRueckrufe
{
    /// Closes and reopens the recent-postings query and moves to a posting.
    std::function<void(int bnr)> ReopenLetzteBuchungen;
    /// Rebuilds the chart-template dataset for a country (1 Germany, 2 Austria, 3 Switzerland).
    std::function<void(int land)> SetMusterLand;
    /// Turns the stored, scrambled portal id into the id; may throw. Without it no id can be read.
    std::function<QString(const QString&)> DescramblePortalId;
};

/// The services of one run, made by the program's global objects (or by a test) and reached
/// through `TVars` under the hooks' names.
struct Dienste
{
    DesktopDienst desktop;
    MailVersandDienst mail;
    PortalDienst portal;
    TelefonDienst telefon;
    ModulRueckrufe module;
};

} // namespace kovaro
