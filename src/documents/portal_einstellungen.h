#pragma once

#include <QString>

#include <array>

namespace kovaro {

/// The portal's settings of the installation, read from its kovaro.conf: the web addresses in
/// [Verweise] (only http(s) counts; an empty address hides what would lead there) and, in [Portal],
/// the test access of the sample house and the key of the account-id scrambler. The built-in values
/// are only defaults, so an installation can change them.
struct PortalEinstellungen
{
    static const QString StandardKennwortEigentuemer;
    static const QString StandardKennwortBewohner;
    static const int StandardSchluessel;

    QString portalAdresse;              ///< [Verweise] Portal: the portal itself
    std::array<QString, 4> infoAdressen; ///< [Verweise] PortalInfo1..4: the four information topics
    QString vertragAdresse;             ///< [Verweise] Portalvertrag: the contract on the web server
    QString testbenutzerEigentuemer;    ///< [Portal] TestbenutzerEigentuemer
    QString testbenutzerBewohner;       ///< [Portal] TestbenutzerBewohner
    QString testkennwortEigentuemer = StandardKennwortEigentuemer; ///< [Portal] TestkennwortEigentuemer
    QString testkennwortBewohner = StandardKennwortBewohner;       ///< [Portal] TestkennwortBewohner
    int schluessel = StandardSchluessel; ///< [Portal] Schluessel: the scrambler's key

    /// The settings of the installation in `progDir` (the defaults without a settings file).
    [[nodiscard]] static PortalEinstellungen laden(const QString& progDir);
};

} // namespace kovaro
