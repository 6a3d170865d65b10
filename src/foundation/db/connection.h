#pragma once

#include "foundation/db/db_value.h"

#include <QString>

#include <functional>
#include <memory>

namespace kovaro::db {

/// How to reach a database: a plain file path opens it in-process through the embedded engine;
/// "host:/path" goes through a Firebird server ("localhost:/path" for the server PC itself).
struct ConnectParams
{
    ConnectParams() = default;
    explicit ConnectParams(QString db) : database(std::move(db)) {}

    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
};

class Query;

/// How a new database writes its pages: `Forced` waits for the disk on every page (what every
/// database in use needs), `Buffered` leaves it to the system (for building a database in one go,
/// which is then switched to forced writes, see setForcedWrites).
enum class WriteMode { Forced, Buffered };

/// Switches the forced writes of the database `params` names on or off (attaches briefly, as its
/// owner or SYSDBA). Throws DbError.
void setForcedWrites(const ConnectParams& params, bool on);

/// One attachment with the one shared transaction the whole program works on
/// (read_committed, rec_version, nowait). Writers end with commitRetaining(); the transaction is
/// started on demand. Prepared statements are cached by their SQL text and reused.
/// Called after every successful attach or create (not owned; nullptr for none). The program uses
/// it to take SIGTERM and SIGINT back from the database client, which claims them when its engine
/// starts and would otherwise shut every connection down before the program could save.
void setAfterAttachHook(void (*hook)());

class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Attaches to an existing database; throws DbError.
    void attach(const ConnectParams& params);
    /// Creates a new database (default character set WIN1252, dialect 3) and stays attached.
    void create(const ConnectParams& params, int pageSize = 8192, WriteMode mode = WriteMode::Forced);
    /// Rolls back what is open and detaches. Never throws.
    void detach() noexcept;
    /// Takes over the attachment of `other`, which is left detached; this one's own is detached
    /// first. For an attachment made on another thread: it must be idle there from then on.
    void takeOver(Connection& other) noexcept;
    /// Drops the attached database file (tests and failed creations).
    void dropDatabase();

    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] const ConnectParams& params() const;

    // The shared transaction.
    void startTransaction();
    [[nodiscard]] bool inTransaction() const;
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    void savepoint(const QString& name);
    void releaseSavepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);

    /// Runs one statement without parameters and without parameter rewriting (DDL, PSQL bodies).
    void executeImmediate(const QString& sql);

    /// The next value of a generator. `generator` must be one of the program's own names (or come
    /// from the catalogue); it is quoted as an identifier, never taken from input.
    [[nodiscard]] int64_t nextGeneratorValue(const QString& generator, int64_t step = 1);

    /// Attached users, the system's own attachments (garbage collector, cache writer) not counted.
    /// Read in a transaction of its own so that the monitoring snapshot is fresh.
    [[nodiscard]] int attachmentCount();

    /// Drops every cached prepared statement (before DDL on tables they use).
    void clearStatementCache();

    struct Impl;
    [[nodiscard]] Impl& impl() { return *m_impl; }

private:
    /// One attach by the engine and the look at a reorganisation's note; throws DbError.
    void attachOnce(const ConnectParams& params);

    std::unique_ptr<Impl> m_impl;
};

/// Quotes a program-defined identifier for splicing into SQL ("BUCHUNG_BNR_GEN" → "\"BUCHUNG_BNR_GEN\"").
/// Throws std::invalid_argument for anything that is not a plain identifier.
[[nodiscard]] QString quoteIdentifier(const QString& name);

/// Runs `arbeit` with the connection's statements in a short transaction of its own beside the
/// shared one, committed when `arbeit` returns (rolled back when it throws; the error propagates).
/// For a write that must be durable at once without taking along, or waiting for, what the
/// shared transaction has pending (the windows' unsaved work).
void inEigenerTransaktion(Connection& conn, const std::function<void()>& arbeit);

/// A savepoint on the shared transaction that is rolled back unless release() is called:
/// a writer that fails half-way leaves nothing behind.
class SavepointScope
{
public:
    explicit SavepointScope(Connection& conn, QString name = QStringLiteral("KOVARO_SP"));
    ~SavepointScope();
    SavepointScope(const SavepointScope&) = delete;
    SavepointScope& operator=(const SavepointScope&) = delete;
    void release();

private:
    Connection& m_conn;
    QString m_name;
    bool m_done = false;
};

} // namespace kovaro::db
