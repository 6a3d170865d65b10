#pragma once

#include "bookkeeping/books_fixture.h"

#include "foundation/main_dm.h"

#include <memory>

namespace kovaro::test {

/// Another workstation on `db`: a program's own data module with its connections through the server.
inline std::unique_ptr<TMain_DM> workstationOn(const FreshDatabase& db)
{
    auto dm = std::make_unique<TMain_DM>();
    const db::ConnectParams p = db.params();
    dm->AdminPassword = p.password;
    dm->Connect(p.database);
    return dm;
}

/// The books of BooksTest on a database that every connection reaches through the run's own
/// Firebird server, as network workstations reach the server PC's database. Every suite gets its
/// own database; tests commit what the other workstations must see.
class WorkstationTest : public BooksTest
{
protected:
    static void SetUpTestSuite()
    {
        s_viaServer = true;
        BooksTest::SetUpTestSuite();
    }

    /// The suite's data as BooksTest lays it out, committed.
    void SetUp() override
    {
        BooksTest::SetUp();
        mainConn().commitRetaining();
    }

    /// Another workstation: a program's own data module with its connections through the server.
    static std::unique_ptr<TMain_DM> anotherWorkstation() { return workstationOn(database()); }
};

} // namespace kovaro::test
