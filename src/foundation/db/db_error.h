#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace kovaro::db {

/// What every window says when the connection to the database server broke off (`what()` of such
/// an error), in place of the engine's English network text.
[[nodiscard]] QString verbindungUnterbrochenText();

/// A database failure with Firebird's own message, its SQLCODE and its GDS codes.
/// `what()` carries the text (UTF-8), so a dialog can append it to its own message.
class DbError : public std::runtime_error
{
public:
    DbError(const QString& message, int sqlCode = 0, std::vector<long> gdsCodes = {});

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] int sqlCode() const { return m_sqlCode; }
    /// The first GDS code of the status vector (the most general one), 0 if none.
    [[nodiscard]] long gdsCode() const { return m_gdsCodes.empty() ? 0 : m_gdsCodes.front(); }
    [[nodiscard]] const std::vector<long>& gdsCodes() const { return m_gdsCodes; }
    [[nodiscard]] bool hasGdsCode(long code) const;

    /// A lock conflict with another transaction (nowait): "update conflicts with concurrent update".
    [[nodiscard]] bool isLockConflict() const;
    /// A unique or primary key violation.
    [[nodiscard]] bool isUniqueViolation() const;
    /// A foreign key (or trigger exception) that refused the change.
    [[nodiscard]] bool isForeignKeyViolation() const;
    /// The server refused the login: user name or password are not the ones it knows.
    [[nodiscard]] bool isLoginRefused() const;
    /// The attachment's connection to the database server broke off (the server ended or was
    /// restarted, the network went away): nothing more can be read or written through it.
    [[nodiscard]] bool isConnectionLost() const;
    /// No server answered at the address (none running there, the PC not reachable, a name that
    /// does not resolve).
    [[nodiscard]] bool isServerUnreachable() const;

private:
    QString m_message;
    int m_sqlCode;
    std::vector<long> m_gdsCodes;
};

} // namespace kovaro::db
