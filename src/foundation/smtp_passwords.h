#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

class SecretStore;

namespace db {
class Connection;
}

/// Other secrets of the desktop user (the SIP password) under their own keys, kept the way the SMTP
/// passwords are: in the secret store SmtpPasswords::setStore names, else for the running session.
class DesktopSecrets
{
public:
    [[nodiscard]] static std::optional<QString> read(const QString& key);
    /// True when it went into the store, false when it is kept for this session only.
    static bool write(const QString& key, const QString& value);
    static void remove(const QString& key);
};

/// The one accessor of the managers' SMTP passwords (`VERWALTER.MAILPASSWORT` of old). A password
/// lives in the desktop user's secret store under a key made of the installation (the main
/// database's connection string) and the manager number; it is never logged, shown or written to
/// the database. Where no secret store answers (a headless machine), a password is kept for the
/// running session only, and the sender asks for it when it has none.
class SmtpPasswords
{
public:
    /// The store to use (not owned); nullptr: none, passwords last for the session only.
    static void setStore(SecretStore* store);
    /// The installation part of the keys; set when the program connects.
    static void setInstallation(const QString& databaseName);

    /// The manager's password: the secret store's, else this session's; nullopt when none is known.
    [[nodiscard]] static std::optional<QString> read(int verwNr);
    /// Keeps the password: in the secret store, or for this session when the store is not available.
    /// Returns true when it went into the store.
    static bool write(int verwNr, const QString& password);
    /// Forgets the manager's password in the store and in the session.
    static void remove(int verwNr);

    /// The password for sending mail as the manager: a known one, else what `ask` returns (asked when
    /// sending), which is then kept for the session. nullopt when the user gave none.
    [[nodiscard]] static std::optional<QString> forSending(int verwNr,
                                                            const std::function<std::optional<QString>()>& ask);

    /// Moves SMTP passwords found in the table into the store (or, without one, into the session)
    /// and clears the column; retaining commit when any was moved. Rows another workstation holds
    /// locked wait for the next connect. Returns the number moved.
    static int moveFromDatabase(db::Connection& c);

    /// The key of a manager's password in the store.
    [[nodiscard]] static QString key(int verwNr);
    /// Forgets what this session keeps and whether the store was found unavailable (tests).
    static void resetSession();
};

} // namespace kovaro
