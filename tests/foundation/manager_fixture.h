#pragma once

#include "foundation/smtp_passwords.h"
#include "memory_secret_store.h"
#include "support/app_fixture.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

/// A suite on the managers: each test starts without managers and houses (but house 0), with the
/// SMTP passwords in a secret store in memory.
class ManagerFixture : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = NULL"));
        exec(QStringLiteral("DELETE FROM OBJEKTE WHERE ONR <> 0"));
        exec(QStringLiteral("DELETE FROM VERWALTER"));
        mainConn().commitRetaining();
        SmtpPasswords::setStore(&store);
        SmtpPasswords::resetSession();
    }
    void TearDown() override
    {
        SmtpPasswords::setStore(nullptr);
        AppTest::TearDown();
    }
    static void exec(const QString& sql) { execSql(mainConn(), sql); }
    static int64_t num(const QString& sql) { return queryInt(mainConn(), sql, -999); }

    MemorySecretStore store;
};

} // namespace kovaro::test
