#pragma once
// Internal to foundation/db: the Firebird objects behind Connection and Query.

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kovaro::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

/// Converts a Firebird exception (or a raw status) into our DbError with message, SQLCODE, GDS codes.
[[noreturn]] void rethrow(const Firebird::FbException& e);
[[noreturn]] void throwStatus(Firebird::IStatus* status);

/// The status object of this thread, made once: a new one per call would cost an allocation.
Firebird::IStatus* threadStatus();

/// A status wrapper that throws on error; one per call site, cheap. Nested wrappers share the
/// thread's status object: a wrapper reads it only after a call through that wrapper wrote to it,
/// and clears it before its next call, so what an earlier failure left there never shows.
class Status : public Firebird::ThrowStatusWrapper
{
public:
    Status() : Firebird::ThrowStatusWrapper(threadStatus()) {}
};

/// Runs `f`, converting Firebird's exception into DbError.
template <typename F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        rethrow(e);
    }
}

/// Attaches to `params.database` with the program's DPB plus what `more` adds, and detaches at
/// once: the engine changes the database header (forced writes, shutdown, online) while it attaches.
void attachOnceWith(const ConnectParams& params, const std::function<void(Status&, Firebird::IXpbBuilder*)>& more);

/// A statement text with its named parameters rewritten to "?": made once per text and connection,
/// shared by every Query of that text.
struct ParsedSql
{
    QString sql; ///< as sent to the server
    QStringList paramNames; ///< per placeholder, upper-cased
    QStringList uniqueNames; ///< upper-cased, in order of first use
    /// The unique names as bytes where they are plain ASCII (empty otherwise): a name the caller
    /// spells as a literal is found by comparing bytes, with no decoding per bind.
    std::vector<QByteArray> asciiNames;
    std::vector<std::vector<int>> positions; ///< placeholders of each unique name
};

struct CachedStatement
{
    Firebird::IStatement* statement = nullptr;
    bool inUse = false;
};

} // namespace kovaro::db::fb

namespace kovaro::db {

struct Connection::Impl
{
    ConnectParams params;
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* transaction = nullptr;
    QHash<QString, fb::CachedStatement> cache;
    QHash<QString, std::shared_ptr<const fb::ParsedSql>> parsed;
    /// Transactions beside the shared one (the row locks'), by where their holders keep them:
    /// detaching rolls them back and clears the holders' pointers.
    QList<Firebird::ITransaction**> nebenTransaktionen;

    /// The parsed form of a statement text with named parameters, made on first use.
    std::shared_ptr<const fb::ParsedSql> parse(const QString& sql);

    Firebird::ITransaction* tra(); ///< the shared transaction, started on demand
    Firebird::ITransaction* startOwnTransaction(bool readOnly);
    /// Rolls back the transactions beside the shared one (before the attachment goes).
    void endeNebenTransaktionen() noexcept;

    /// A prepared statement for `sql` from the cache, marked in use; a second user of the same text
    /// while the first is busy gets a private statement (`owned` = true) that it must release.
    Firebird::IStatement* acquire(const QString& sql, bool* owned);
    void release(const QString& sql, Firebird::IStatement* st, bool owned);
};

} // namespace kovaro::db
