#pragma once

#include <QString>
#include <QStringList>

namespace kovaro {

/// The connection data of a network workstation: the server's IP address in four fields and the
/// installation folder on the server, as typed.
struct NetzVerbindung
{
    QStringList ip = {QString(), QString(), QString(), QString()}; ///< "IP1".."IP4"
    QString pfad; ///< "DATAPFAD"
};

/// Builds the main and backup connection strings from the typed data:
/// "192.168.2.10:" + path + "/daten/kovaro2009.fdb". Returns false with the German message when the
/// path has the form "X:..." with something other than a letter before the colon.
bool BuildNetzDatabaseName(const NetzVerbindung& v, QString* databaseName, QString* gbakName, QString* error);

/// WHPFAD.INI [NETZ]: what the network dialog shows and writes back on every close.
struct WhPfad
{
    NetzVerbindung verbindung;
    QString databaseName;
    QString gbakName;

    static WhPfad read(const QString& iniFile);
    void write(const QString& iniFile) const;
    /// The default server folder: the home folder + "/kova2009".
    static QString defaultPfad();
};

} // namespace kovaro
