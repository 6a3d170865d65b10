#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kovaro {

/// Where and how the SMTP transport delivers. Encryption is always required: implicit TLS
/// (`implizitesTls`, the rule for port 465) or STARTTLS; the server's certificate and name are checked.
struct SmtpEinstellungen
{
    QString server;
    int port = 0;
    bool implizitesTls = false;
    bool anmelden = false;
    QString benutzer;
    /// The password, asked for at the first login of a call; nullopt: none given, nothing is sent.
    std::function<std::optional<QString>()> passwort;
    QString caDatei; ///< a PEM file with the trusted certificates; empty: the system's store
    int verbindungsTimeout = 15; ///< seconds
};

/// Delivers messages to one SMTP server over one connection per object: the connection is made for
/// the first message and closed when the object goes. Failures go to `fehler` as German texts that
/// never hold the password; `status` hears the steps (for a progress label).
class SmtpVersand
{
public:
    SmtpVersand(SmtpEinstellungen einstellungen, std::function<void(const QString&)> fehler,
                std::function<void(const QString&)> status = {});
    ~SmtpVersand();
    SmtpVersand(const SmtpVersand&) = delete;
    SmtpVersand& operator=(const SmtpVersand&) = delete;

    /// Sends one message from `von` to the addresses `an` (already checked); true when the server
    /// accepted it for every address.
    bool senden(const QString& von, const QStringList& an, const QByteArray& nachricht);

private:
    struct Impl;
    Impl* d;
};

} // namespace kovaro
