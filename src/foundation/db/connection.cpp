#include "foundation/db/connection.h"

#include "foundation/db/fb_internal.h"
#include "foundation/db/maintenance_note.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"

#include <ibase.h>

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>

#include <optional>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

using namespace Firebird;

namespace kovaro::db::fb {

IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

IStatus* threadStatus()
{
    thread_local IStatus* s = master()->getStatus();
    return s;
}

IUtil* util()
{
    static IUtil* u = master()->getUtilInterface();
    return u;
}

void throwStatus(IStatus* status)
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, status);
    const ISC_STATUS* errors = status->getErrors();
    std::vector<long> codes;
    for (const ISC_STATUS* p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds)
            codes.push_back(long(*p));
        if (kind == isc_arg_cstring)
            ++p; // length, then pointer
        ++p;
    }
    const int sqlCode = int(isc_sqlcode(errors));
    QString message = QString::fromUtf8(buf).trimmed();
    DbError error(message, sqlCode, std::move(codes));
    // A broken connection says so in German, whichever window meets it.
    if (error.isConnectionLost())
        throw DbError(verbindungUnterbrochenText(), sqlCode, error.gdsCodes());
    throw error;
}

void rethrow(const FbException& e)
{
    throwStatus(e.getStatus());
}

} // namespace kovaro::db::fb

namespace kovaro::db {

using fb::guarded;
using fb::Status;

namespace {

/// Ends a transaction without keeping its work; one whose attachment is gone is only released.
void verwerfen(ITransaction*& t) noexcept
{
    try {
        Status st;
        t->rollback(&st);
    } catch (const FbException&) {
        t->release();
    }
    t = nullptr;
}

/// How long a write on a file of this PC waits for a row another program holds; past it the write
/// fails as a conflict. Above DeadlockTimeout, so the wait looks once whether the holder lives.
constexpr int kLockTimeoutSeconds = 2;

/// "host:/path" (the server PC's own "localhost:" included) rather than a plain file path.
bool isServerConnection(const QString& database)
{
    if (database.startsWith(u'/'))
        return false;
    const qsizetype colon = database.indexOf(u':');
    return colon > 0;
}

/// `forcedWrites`: -1 leaves the database's setting alone, 0 and 1 set it.
IXpbBuilder* makeDpb(Status& st, const ConnectParams& p, bool forCreate, int pageSize, int forcedWrites = -1)
{
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (!p.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    if (forCreate) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    if (forcedWrites >= 0)
        dpb->insertInt(&st, isc_dpb_force_write, forcedWrites);
    return dpb;
}

} // namespace

void fb::attachOnceWith(const ConnectParams& params, const std::function<void(Status&, IXpbBuilder*)>& more)
{
    IAttachment* attachment = nullptr;
    guarded([&] {
        Status st;
        IXpbBuilder* dpb = makeDpb(st, params, false, 0);
        IProvider* prov = fb::master()->getDispatcher();
        const QByteArray name = params.database.toUtf8();
        try {
            more(st, dpb);
            attachment = prov->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        } catch (...) {
            dpb->dispose();
            prov->release();
            throw;
        }
        dpb->dispose();
        prov->release();
        attachment->detach(&st);
        attachment = nullptr;
    });
    if (attachment)
        attachment->release();
}

ITransaction* Connection::Impl::tra()
{
    if (!attachment)
        throw DbError(QStringLiteral("Keine Verbindung zur Datenbank."));
    if (!transaction)
        transaction = startOwnTransaction(false);
    return transaction;
}

ITransaction* Connection::Impl::startOwnTransaction(bool readOnly)
{
    return guarded([&] {
        Status st;
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        // On a file of this PC a short wait rather than none: while it waits, the lock manager looks
        // whether the holder of a row still lives (firebird_env.cpp: DeadlockTimeout), so the row of
        // another program killed inside its transaction is free within a second; without a wait it
        // stays taken until something attaches anew. A holder that lives ends the wait as a
        // conflict (one of this program at once). Through the server a workstation that dies loses
        // its attachment with its network connection, so there a conflict is told at once.
        if (isServerConnection(params.database)) {
            tpb->insertTag(&st, isc_tpb_nowait);
        } else {
            tpb->insertTag(&st, isc_tpb_wait);
            tpb->insertInt(&st, isc_tpb_lock_timeout, kLockTimeoutSeconds);
        }
        ITransaction* t = attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        return t;
    });
}

IStatement* Connection::Impl::acquire(const QString& sql, bool* owned)
{
    auto it = cache.find(sql);
    if (it != cache.end() && !it->inUse) {
        it->inUse = true;
        *owned = false;
        return it->statement;
    }
    IStatement* st = guarded([&] {
        Status s;
        const QByteArray text = sql.toUtf8();
        return attachment->prepare(&s, tra(), text.size(), text.constData(), SQL_DIALECT_V6,
                                   IStatement::PREPARE_PREFETCH_METADATA);
    });
    if (it == cache.end()) {
        cache.insert(sql, fb::CachedStatement{st, true});
        *owned = false;
    } else {
        *owned = true;
    }
    return st;
}

void Connection::Impl::release(const QString& sql, IStatement* st, bool owned)
{
    if (owned) {
        try {
            Status s;
            st->free(&s);
        } catch (const FbException&) {
            st->release();
        }
        return;
    }
    auto it = cache.find(sql);
    if (it != cache.end() && it->statement == st)
        it->inUse = false;
}

Connection::Connection() : m_impl(std::make_unique<Impl>()) {}

namespace {
void (*g_afterAttach)() = nullptr;
} // namespace

void setAfterAttachHook(void (*hook)())
{
    g_afterAttach = hook;
}

void setForcedWrites(const ConnectParams& params, bool on)
{
    fb::attachOnceWith(params, [on](Status& st, IXpbBuilder* dpb) { dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0); });
}

Connection::~Connection()
{
    detach();
}

namespace {

const QString kReorganisationUnderWay = QStringLiteral(
    "Die Datenbank wird gerade reorganisiert. Bitte warten Sie, bis die Reorganisation beendet ist, und versuchen Sie es "
    "dann erneut.");

/// The file a database of this PC stands for right now (device and inode); nullopt for a server's
/// database or a name that is no file.
std::optional<std::pair<dev_t, ino_t>> fileAtName(const QString& database)
{
    struct stat st = {};
    if (!database.startsWith(u'/') || ::stat(QFile::encodeName(database).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

/// How often an attachment is made again because the file changed under it.
constexpr int kAttachesAcrossASwap = 3;

} // namespace

void Connection::attach(const ConnectParams& params)
{
    for (int attempt = 1;; ++attempt) {
        // A reorganisation puts its rebuilt file in the database's place while the engine may still
        // be opening the old one: it keeps an attachment waiting while the run holds the database, and
        // lets it go on in the old file once the run has let go. Work done there would be in a file
        // nobody reads any more, so such an attachment is made again. The file at the name is read
        // before and after; the run swaps before it gives up its note, so a look at the note that
        // lets this attachment through comes after the swap.
        const auto before = fileAtName(params.database);
        attachOnce(params);
        if (before == fileAtName(params.database))
            break;
        detach();
        if (attempt == kAttachesAcrossASwap)
            throw DbError(kReorganisationUnderWay);
    }
    m_impl->params = params;
    if (g_afterAttach)
        g_afterAttach();
}

void Connection::attachOnce(const ConnectParams& params)
{
    detach();
    guarded([&] {
        Status st;
        IXpbBuilder* dpb = makeDpb(st, params, false, 0);
        IProvider* prov = fb::master()->getDispatcher();
        const QByteArray name = params.database.toUtf8();
        m_impl->attachment = prov->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        prov->release();
    });
    // Looked at only once attached: a run that takes the note after this look finds this attachment
    // among the database's users and stops, and one that took it before is seen here. The embedded
    // engine lets a second process in despite the run's shutdown, so the note is what keeps it out.
    if (!MaintenanceNotePass::active() && maintenanceUnderWay(params.database)) {
        detach();
        throw DbError(kReorganisationUnderWay);
    }
}

void Connection::create(const ConnectParams& params, int pageSize, WriteMode mode)
{
    detach();
    guarded([&] {
        Status st;
        IXpbBuilder* dpb = makeDpb(st, params, true, pageSize, mode == WriteMode::Forced ? 1 : 0);
        IProvider* prov = fb::master()->getDispatcher();
        const QByteArray name = params.database.toUtf8();
        m_impl->attachment = prov->createDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        prov->release();
    });
    m_impl->params = params;
    if (g_afterAttach)
        g_afterAttach();
}

void Connection::clearStatementCache()
{
    for (auto& c : m_impl->cache) {
        if (c.inUse)
            continue; // a live Query still holds it; it is freed with the attachment
        try {
            Status st;
            c.statement->free(&st);
        } catch (const FbException&) {
            c.statement->release();
        }
    }
    m_impl->cache.clear();
}

void Connection::Impl::endeNebenTransaktionen() noexcept
{
    for (ITransaction** t : std::as_const(nebenTransaktionen)) {
        if (!*t)
            continue;
        verwerfen(*t);
    }
    nebenTransaktionen.clear();
}

void Connection::detach() noexcept
{
    if (!m_impl->attachment)
        return;
    m_impl->endeNebenTransaktionen();
    clearStatementCache();
    m_impl->parsed.clear();
    if (m_impl->transaction)
        verwerfen(m_impl->transaction);
    try {
        Status st;
        m_impl->attachment->detach(&st);
    } catch (const FbException&) {
        m_impl->attachment->release();
    }
    m_impl->attachment = nullptr;
}

void Connection::takeOver(Connection& other) noexcept
{
    if (&other == this)
        return;
    detach();
    std::swap(m_impl, other.m_impl);
}

void Connection::dropDatabase()
{
    if (!m_impl->attachment)
        return;
    m_impl->endeNebenTransaktionen();
    clearStatementCache();
    m_impl->parsed.clear();
    if (m_impl->transaction) {
        rollback();
    }
    guarded([&] {
        Status st;
        m_impl->attachment->dropDatabase(&st);
    });
    m_impl->attachment = nullptr;
}

bool Connection::isConnected() const
{
    return m_impl->attachment != nullptr;
}

const ConnectParams& Connection::params() const
{
    return m_impl->params;
}

void Connection::startTransaction()
{
    (void)m_impl->tra();
}

bool Connection::inTransaction() const
{
    return m_impl->transaction != nullptr;
}

void Connection::commit()
{
    if (!m_impl->transaction)
        return;
    guarded([&] {
        Status st;
        m_impl->transaction->commit(&st);
    });
    m_impl->transaction = nullptr;
}

void Connection::commitRetaining()
{
    if (!m_impl->transaction)
        return;
    guarded([&] {
        Status st;
        m_impl->transaction->commitRetaining(&st);
    });
}

void Connection::rollback()
{
    if (!m_impl->transaction)
        return;
    guarded([&] {
        Status st;
        m_impl->transaction->rollback(&st);
    });
    m_impl->transaction = nullptr;
}

void Connection::rollbackRetaining()
{
    if (!m_impl->transaction)
        return;
    guarded([&] {
        Status st;
        m_impl->transaction->rollbackRetaining(&st);
    });
}

void Connection::savepoint(const QString& name)
{
    executeImmediate(QStringLiteral("SAVEPOINT ") + quoteIdentifier(name));
}

void Connection::releaseSavepoint(const QString& name)
{
    executeImmediate(QStringLiteral("RELEASE SAVEPOINT ") + quoteIdentifier(name));
}

void Connection::rollbackToSavepoint(const QString& name)
{
    executeImmediate(QStringLiteral("ROLLBACK TO SAVEPOINT ") + quoteIdentifier(name));
}

void Connection::executeImmediate(const QString& sql)
{
    guarded([&] {
        Status st;
        const QByteArray text = sql.toUtf8();
        m_impl->attachment->execute(&st, m_impl->tra(), text.size(), text.constData(), SQL_DIALECT_V6, nullptr,
                                    nullptr, nullptr, nullptr);
    });
}

int64_t Connection::nextGeneratorValue(const QString& generator, int64_t step)
{
    Query q(*this, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                       .arg(quoteIdentifier(generator))
                       .arg(step));
    q.execFirst();
    return toInt(q.value(0));
}

int Connection::attachmentCount()
{
    ITransaction* own = m_impl->startOwnTransaction(true);
    int count = 0;
    try {
        guarded([&] {
            Status st;
            const char* sql = "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0";
            IStatement* stmt = m_impl->attachment->prepare(&st, own, 0, sql, SQL_DIALECT_V6, 0);
            IMessageMetadata* meta = stmt->getOutputMetadata(&st);
            std::vector<unsigned char> buf(meta->getMessageLength(&st));
            stmt->execute(&st, own, nullptr, nullptr, meta, buf.data());
            const unsigned off = meta->getOffset(&st, 0);
            const unsigned type = meta->getType(&st, 0) & ~1u;
            count = type == SQL_INT64 ? int(*reinterpret_cast<int64_t*>(&buf[off]))
                                      : int(*reinterpret_cast<int32_t*>(&buf[off]));
            meta->release();
            stmt->free(&st);
            own->commit(&st);
        });
    } catch (...) {
        try {
            Status st;
            own->rollback(&st);
        } catch (...) {
        }
        throw;
    }
    return count;
}

QString quoteIdentifier(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!valid.match(name).hasMatch())
        throw std::invalid_argument("invalid identifier: " + name.toStdString());
    return u'"' + name.toUpper() + u'"';
}

SavepointScope::SavepointScope(Connection& conn, QString name) : m_conn(conn), m_name(std::move(name))
{
    m_conn.savepoint(m_name);
}

SavepointScope::~SavepointScope()
{
    if (m_done)
        return;
    try {
        m_conn.rollbackToSavepoint(m_name);
        m_conn.releaseSavepoint(m_name);
    } catch (...) {
        // The transaction itself is gone; nothing left to undo here.
    }
}

void SavepointScope::release()
{
    m_conn.releaseSavepoint(m_name);
    m_done = true;
}

// --- Zeilensperre: a row lock on a transaction of the attachment's own, beside the shared one ------

namespace {

/// "Table unknown": a database that still waits for its structure update (others worked in it).
constexpr long kTabelleUnbekannt = 335544580;

/// Runs `arbeit` with the connection's statements on `t` instead of the shared transaction.
void inTransaktion(Connection::Impl& i, Firebird::ITransaction* t, const std::function<void()>& arbeit)
{
    Firebird::ITransaction* geteilt = i.transaction;
    i.transaction = t;
    try {
        arbeit();
    } catch (...) {
        i.transaction = geteilt;
        throw;
    }
    i.transaction = geteilt;
}

} // namespace

void inEigenerTransaktion(Connection& conn, const std::function<void()>& arbeit)
{
    Connection::Impl& i = conn.impl();
    if (!i.attachment)
        throw DbError(QStringLiteral("Keine Verbindung zur Datenbank."));
    Firebird::ITransaction* eigene = i.startOwnTransaction(false);
    // Detaching meanwhile rolls it back and forgets it here.
    i.nebenTransaktionen.append(&eigene);
    try {
        inTransaktion(i, eigene, arbeit);
        guarded([&] {
            fb::Status st;
            eigene->commit(&st);
        });
        eigene = nullptr;
    } catch (...) {
        if (eigene)
            verwerfen(eigene);
        i.nebenTransaktionen.removeAll(&eigene);
        throw;
    }
    i.nebenTransaktionen.removeAll(&eigene);
}

Zeilensperre::Zeilensperre(Connection& conn) : m_conn(conn) {}

std::unique_ptr<Zeilensperre> Zeilensperre::nehmen(Connection& conn, const QString& tabelle, const QString& schluessel,
                                                    const std::function<void()>& zeileSperren)
{
    std::unique_ptr<Zeilensperre> s(new Zeilensperre(conn));
    Connection::Impl& i = conn.impl();
    if (!i.attachment)
        throw DbError(QStringLiteral("Keine Verbindung zur Datenbank."));
    s->m_transaktion = i.startOwnTransaction(false);
    // Detaching rolls it back and forgets it here, so a lock never keeps a connection attached.
    i.nebenTransaktionen.append(&s->m_transaktion);
    try {
        inTransaktion(i, s->m_transaktion, [&] {
            Query(conn, QStringLiteral("INSERT INTO SATZSPERRE (TABELLE, SCHLUESSEL) VALUES (:TABELLE, :SCHLUESSEL)"))
                .bind("TABELLE", tabelle)
                .bind("SCHLUESSEL", schluessel)
                .exec();
        });
    } catch (const DbError& e) {
        if (!e.hasGdsCode(kTabelleUnbekannt)) {
            s->freigeben();
            if (e.isLockConflict() || e.isUniqueViolation())
                return nullptr;
            throw;
        }
        // Until the structure update reaches the database, windows edit as they did before it.
        qWarning("Zeilensperre: SATZSPERRE fehlt, %s %s wird ohne Sperre bearbeitet", qPrintable(tabelle), qPrintable(schluessel));
        s->freigeben();
        s->m_ohneTabelle = true;
    }
    if (zeileSperren) {
        static unsigned naechste = 0;
        s->m_savepoint = QStringLiteral("KOVARO_SPERRE_%1").arg(++naechste);
        conn.savepoint(s->m_savepoint);
        try {
            zeileSperren();
        } catch (const DbError& e) {
            s->freigeben();
            if (e.isLockConflict())
                return nullptr;
            throw;
        }
    }
    return s;
}

Zeilensperre::~Zeilensperre()
{
    freigeben();
}

bool Zeilensperre::gehalten() const
{
    return m_transaktion != nullptr || m_ohneTabelle;
}

void Zeilensperre::freigeben() noexcept
{
    m_ohneTabelle = false;
    if (m_transaktion) {
        Connection::Impl& i = m_conn.impl();
        i.nebenTransaktionen.removeAll(&m_transaktion);
        verwerfen(m_transaktion);
    }
    if (!m_savepoint.isEmpty()) {
        try {
            m_conn.rollbackToSavepoint(m_savepoint);
            m_conn.releaseSavepoint(m_savepoint);
        } catch (...) {
            // A commit since the lock ended the row's part and took the savepoint along (or the
            // connection is gone).
        }
        m_savepoint.clear();
    }
}

} // namespace kovaro::db
