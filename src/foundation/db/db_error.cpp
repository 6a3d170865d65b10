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
} // namespace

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

} // namespace kovaro::db
