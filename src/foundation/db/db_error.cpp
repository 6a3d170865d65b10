#include "foundation/db/db_error.h"

#include <algorithm>

namespace kovaro::db {

namespace {
constexpr long kDeadlock = 335544336;
constexpr long kLockConflict = 335544345;
constexpr long kUpdateConflict = 335544451;
constexpr long kLockTimeout = 335544510;
constexpr long kUniqueKey = 335544665;
constexpr long kNoDup = 335544349;
constexpr long kForeignKey = 335544466;
constexpr long kTriggerException = 335544517;
constexpr long kLogin = 335544472;
// The engine's codes of a connection that broke off under an attachment.
constexpr long kConnLost = 335544648;         // isc_conn_lost
constexpr long kNetReadErr = 335544726;       // isc_net_read_err
constexpr long kNetWriteErr = 335544727;      // isc_net_write_err
constexpr long kLostDbConnection = 335544741; // isc_lost_db_connection
constexpr long kAttShutdown = 335544856;      // isc_att_shutdown
constexpr long kNetServerShutdown = 335544971; // isc_net_server_shutdown
// The engine's codes of an attach that found no server.
constexpr long kNetworkError = 335544721;  // isc_network_error
constexpr long kNetConnectErr = 335544722; // isc_net_connect_err
constexpr long kNetLookupErr = 335544704;  // isc_net_lookup_err
} // namespace

QString verbindungUnterbrochenText()
{
    return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen. Was zuletzt gespeichert wurde, bleibt "
                          "erhalten; Eingaben, die noch nicht gespeichert waren, sind verloren.\n\nBeenden Sie Kovaro und "
                          "starten Sie es neu, sobald der Server-PC wieder erreichbar ist.");
}

DbError::DbError(const QString& message, int sqlCode, std::vector<long> gdsCodes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCodes(std::move(gdsCodes))
{
}

bool DbError::hasGdsCode(long code) const
{
    return std::find(m_gdsCodes.begin(), m_gdsCodes.end(), code) != m_gdsCodes.end();
}

bool DbError::isLockConflict() const
{
    return hasGdsCode(kDeadlock) || hasGdsCode(kLockConflict) || hasGdsCode(kUpdateConflict) || hasGdsCode(kLockTimeout);
}

bool DbError::isUniqueViolation() const
{
    return hasGdsCode(kUniqueKey) || hasGdsCode(kNoDup);
}

bool DbError::isForeignKeyViolation() const
{
    return hasGdsCode(kForeignKey) || hasGdsCode(kTriggerException);
}

bool DbError::isLoginRefused() const
{
    return hasGdsCode(kLogin);
}

bool DbError::isConnectionLost() const
{
    for (const long code : {kConnLost, kNetReadErr, kNetWriteErr, kLostDbConnection, kAttShutdown, kNetServerShutdown})
        if (hasGdsCode(code))
            return true;
    return false;
}

bool DbError::isServerUnreachable() const
{
    return !isConnectionLost() && (hasGdsCode(kNetworkError) || hasGdsCode(kNetConnectErr) || hasGdsCode(kNetLookupErr));
}

} // namespace kovaro::db
