#pragma once

#include "bookkeeping/books_fixture.h"

#include "foundation/main_dm.h"

#include <memory>

namespace kovaro::test {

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
    static std::unique_ptr<TMain_DM> anotherWorkstation()
    {
        auto dm = std::make_unique<TMain_DM>();
        const db::ConnectParams p = database().params();
        dm->AdminPassword = p.password;
        dm->Connect(p.database);
        return dm;
    }
};

} // namespace kovaro::test
