#pragma once
// The telephone connection the user chose in the telephony settings: which provider drives the
// telephony layer and, for a SIP line, the account and the way to the SIP user agent (baresip).
// Everything but the password lives in KOVA.INI; the password is one of the desktop user's secrets
// (DesktopSecrets, under `sipPasswortKey`).

#include <QString>

namespace kovaro {

class IniFile;

/// KOVA.INI [Voreinstellungen] TAPIAnbieter: "Keiner" (the default), "SIP" (a SIP account through
/// baresip) or, for developers, "Simulation".
inline const QString TapiProviderKey = QStringLiteral("TAPIAnbieter");
inline const QString TapiProviderKeiner = QStringLiteral("Keiner");
inline const QString TapiProviderSip = QStringLiteral("SIP");
inline const QString TapiProviderSimulation = QStringLiteral("Simulation");

/// The provider KOVA.INI names ("Keiner" when none or an unknown one is set).
[[nodiscard]] QString tapiAnbieter(const IniFile& kovaIni);
void setTapiAnbieter(IniFile& kovaIni, const QString& anbieter);

/// The developers' switch: the environment variable KOVARO_TELEFONIE_DEMO (set and not "0") or the
/// command-line option --telefonie-demo. Only with it do the simulated line and the demo exist.
[[nodiscard]] bool TelephonyDeveloperSwitch();

/// The KOVA.INI section of the SIP account.
inline const QString SipSection = QStringLiteral("SIP-Telefon");

/// The SIP account and the way to its user agent.
struct SipKonto
{
    QString adresse;   ///< the account's SIP address, "sip:620@192.168.178.1"
    QString benutzer;  ///< the user name for the registration, empty: the address' user part
    QString passwort;  ///< not in KOVA.INI
    QString registrar; ///< "sip:192.168.178.1"; empty: no registration (direct SIP addresses)
    bool eigenerAgent = true; ///< start a baresip of our own, else connect to `steuerung`
    QString steuerung = QStringLiteral("127.0.0.1:4444"); ///< host:port of a running agent's ctrl_tcp
    // For developers and tests only (KOVA.INI, no field in the window):
    QString sipListen;  ///< the own agent's SIP listen address; empty: the agent's default
    QString audio = QStringLiteral("alsa,default"); ///< player and source; ALSA's default is the desktop's sound server
    QString programm = QStringLiteral("baresip");
    QString ordner;     ///< the own agent's configuration folder; empty: a private one in the runtime folder
    int wiederholenMs = 2000; ///< the pause between attempts to reach the agent

    [[nodiscard]] static SipKonto laden(const IniFile& kovaIni);
    /// Writes the fields of the settings window (not the password, not the developers' keys).
    void speichern(IniFile& kovaIni) const;
};

/// The key of the SIP password in the secret store.
[[nodiscard]] QString sipPasswortKey(const QString& adresse);

} // namespace kovaro
