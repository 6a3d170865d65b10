/*
 * Moves the telephony settings between KOVA.INI and memory. The provider choice and the SIP
 * account sit in separate sections, and reader and writer spell the keys separately, so a key
 * renamed in one must be renamed in the other. The password takes no part in loading or saving;
 * sipPasswortKey only derives the name it is kept under.
 */
#include "foundation/sip_konto.h"

#include "foundation/ini_file.h"

#include <QCoreApplication>

namespace kovaro {

QString tapiAnbieter(const IniFile& ini)
{
    const QString kind = ini.ReadString(QStringLiteral("Voreinstellungen"), TapiProviderKey, TapiProviderKeiner).trimmed();
    // Returning the constant instead of the text read gives callers one spelling to compare with:
    // " sip " in the file comes back as "SIP".
    for (const QString& known : {TapiProviderSip, TapiProviderSimulation}) {
        if (kind.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    }
    return TapiProviderKeiner;
}

void setTapiAnbieter(IniFile& ini, const QString& anbieter)
{
    ini.WriteString(QStringLiteral("Voreinstellungen"), TapiProviderKey, anbieter);
}

bool TelephonyDeveloperSwitch()
{
    // A value of "0" does not veto the switch; the command-line option can still turn it on.
    const QByteArray env = qgetenv("KOVARO_TELEFONIE_DEMO");
    if (!env.isEmpty() && env != "0")
        return true;
    // QCoreApplication::arguments() needs an application object, so before one exists only the
    // environment variable counts.
    return QCoreApplication::instance() && QCoreApplication::arguments().contains(QStringLiteral("--telefonie-demo"));
}

SipKonto SipKonto::laden(const IniFile& ini)
{
    SipKonto k;
    k.adresse = ini.ReadString(SipSection, QStringLiteral("Adresse"), QString());
    k.benutzer = ini.ReadString(SipSection, QStringLiteral("Benutzer"), QString());
    k.registrar = ini.ReadString(SipSection, QStringLiteral("Registrar"), QString());
    k.eigenerAgent = ini.ReadBool(SipSection, QStringLiteral("EigenerAgent"), true);
    // The member's own initial value is the fallback, which keeps this default in the struct
    // alone.
    k.steuerung = ini.ReadString(SipSection, QStringLiteral("Steuerung"), k.steuerung);
    k.sipListen = ini.ReadString(SipSection, QStringLiteral("SipListen"), QString());
    k.audio = ini.ReadString(SipSection, QStringLiteral("Audio"), k.audio);
    k.programm = ini.ReadString(SipSection, QStringLiteral("Programm"), k.programm);
    return k;
}

void SipKonto::speichern(IniFile& ini) const
{
    ini.WriteString(SipSection, QStringLiteral("Adresse"), adresse.trimmed());
    ini.WriteString(SipSection, QStringLiteral("Benutzer"), benutzer.trimmed());
    ini.WriteString(SipSection, QStringLiteral("Registrar"), registrar.trimmed());
    ini.WriteBool(SipSection, QStringLiteral("EigenerAgent"), eigenerAgent);
    ini.WriteString(SipSection, QStringLiteral("Steuerung"), steuerung.trimmed());
}

QString sipPasswortKey(const QString& adresse)
{
    QString a = adresse.trimmed();
    // "620@host" and "sip:620@host" must lead to the same secret: both give "SIP sip:620@host".
    if (!a.isEmpty() && !a.startsWith(QLatin1String("sip"), Qt::CaseInsensitive))
        a.prepend(QStringLiteral("sip:"));
    return QStringLiteral("SIP %1").arg(a);
}

} // namespace kovaro
