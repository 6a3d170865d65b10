/*
 * Fills the settings in two steps: the web addresses come from Installation, then the [Portal]
 * entries of the settings file are laid over the member defaults. An empty program folder ends the
 * work after the first step, leaving the test users empty.
 */
#include "documents/portal_einstellungen.h"

#include "foundation/ini_file.h"
#include "foundation/installation.h"

namespace kovaro {

const QString PortalEinstellungen::StandardKennwortEigentuemer = QStringLiteral("tLHm83");
const QString PortalEinstellungen::StandardKennwortBewohner = QStringLiteral("pVxJob");
const int PortalEinstellungen::StandardSchluessel = 7394;

PortalEinstellungen PortalEinstellungen::laden(const QString& progDir)
{
    PortalEinstellungen e;
    e.portalAdresse = Installation::webPage(progDir, QStringLiteral("Portal"));
    // The index counts from 0 and the key names from 1: entry 0 reads PortalInfo1, entry 3
    // PortalInfo4.
    for (int i = 0; i < int(e.infoAdressen.size()); ++i)
        e.infoAdressen[size_t(i)] = Installation::webPage(progDir, QStringLiteral("PortalInfo%1").arg(i + 1));
    e.vertragAdresse = Installation::webPage(progDir, QStringLiteral("Portalvertrag"));
    if (progDir.isEmpty())
        return e;
    const IniFile f(Installation::settingsFile(progDir));
    const QString s = QStringLiteral("Portal");
    e.testbenutzerEigentuemer = f.ReadString(s, QStringLiteral("TestbenutzerEigentuemer"), QString()).trimmed();
    e.testbenutzerBewohner = f.ReadString(s, QStringLiteral("TestbenutzerBewohner"), QString()).trimmed();
    // The field's present value is the fallback, so a missing entry keeps the default.
    e.testkennwortEigentuemer = f.ReadString(s, QStringLiteral("TestkennwortEigentuemer"), e.testkennwortEigentuemer);
    e.testkennwortBewohner = f.ReadString(s, QStringLiteral("TestkennwortBewohner"), e.testkennwortBewohner);
    e.schluessel = f.ReadInteger(s, QStringLiteral("Schluessel"), e.schluessel);
    return e;
}

} // namespace kovaro
