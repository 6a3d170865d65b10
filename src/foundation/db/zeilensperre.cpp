#include "foundation/db/zeilensperre.h"

#include "foundation/db/fb_internal.h"
#include "foundation/db/query.h"

#include <QtGlobal>

namespace kovaro::db {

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
        try {
            fb::Status st;
            m_transaktion->rollback(&st);
        } catch (const Firebird::FbException&) {
            m_transaktion->release();
        }
        m_transaktion = nullptr;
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
