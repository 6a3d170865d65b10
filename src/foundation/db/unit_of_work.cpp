#include "foundation/db/unit_of_work.h"

#include "foundation/db/connection.h"

#include <QHash>
#include <QtGlobal>

namespace kovaro::db {

namespace {

/// The innermost open unit of each connection (everything runs on the GUI thread).
QHash<const Connection*, UnitOfWork*>& offeneEinheiten()
{
    static QHash<const Connection*, UnitOfWork*> einheiten;
    return einheiten;
}

} // namespace

DatenAenderungen& DatenAenderungen::instanz()
{
    static DatenAenderungen instanz;
    return instanz;
}

UnitOfWork::UnitOfWork(Connection& conn) : m_conn(conn)
{
    m_aeussere = offeneEinheiten().value(&conn, nullptr);
    // Every unit, the outermost too, starts at a savepoint of its own: a unit that fails takes back
    // its own writes only, never what another open window has written on the shared transaction.
    // A name of its own, so that a unit never reuses (and so releases) an open unit's savepoint,
    // not even after units ended out of order.
    static unsigned naechste = 0;
    m_savepoint = QStringLiteral("KOVARO_UOW_%1").arg(++naechste);
    m_conn.savepoint(m_savepoint);
    offeneEinheiten().insert(&conn, this);
}

UnitOfWork::~UnitOfWork()
{
    if (!m_beendet)
        rollback();
}

void UnitOfWork::abmelden()
{
    // An ended unit is nobody's outer unit, however long it lives on: a unit opened after it decides
    // on its own, and `offen` no longer counts it.
    UnitOfWork* innerste = offeneEinheiten().value(&m_conn, nullptr);
    if (innerste != this) {
        // A unit opened later is still open (a window closed before the one it opened): it gets
        // this unit's outer unit, so that it never hands its work to a unit that has ended.
        qWarning("UnitOfWork: a unit ends before a unit opened inside it");
        for (UnitOfWork* u = innerste; u; u = u->m_aeussere) {
            if (u->m_aeussere == this) {
                u->m_aeussere = m_aeussere;
                break;
            }
        }
        return;
    }
    if (m_aeussere)
        offeneEinheiten().insert(&m_conn, m_aeussere);
    else
        offeneEinheiten().remove(&m_conn);
}

bool UnitOfWork::offen(const Connection& conn)
{
    return offeneEinheiten().contains(&conn);
}

void UnitOfWork::commit()
{
    if (m_beendet)
        return;
    if (m_aeussere) {
        // The outer unit decides; what must be undone if it does not commit goes to it.
        anAeussereUebergeben();
        m_committed = m_beendet = true;
        abmelden();
        return;
    }
    m_conn.commitRetaining();
    m_committed = m_beendet = true;
    abmelden();
    m_undo.clear();
    for (const int onr : m_haeuser)
        Q_EMIT DatenAenderungen::instanz().HausGeaendert(onr);
}

void UnitOfWork::anAeussereUebergeben()
{
    m_conn.releaseSavepoint(m_savepoint);
    for (auto& undo : m_undo)
        m_aeussere->m_undo.push_back(std::move(undo));
    m_aeussere->m_haeuser.insert(m_haeuser.begin(), m_haeuser.end());
    m_undo.clear();
    m_haeuser.clear();
}

void UnitOfWork::offenLassen()
{
    if (m_beendet)
        return;
    if (m_aeussere) {
        anAeussereUebergeben();
    } else {
        try {
            m_conn.releaseSavepoint(m_savepoint);
        } catch (...) {
            // A routine inside the unit committed: the savepoint went with it, the work stays.
        }
    }
    m_beendet = true;
    abmelden();
    m_undo.clear();
    m_haeuser.clear();
}

void UnitOfWork::rollback() noexcept
{
    if (m_beendet)
        return;
    m_beendet = true;
    abmelden();
    try {
        m_conn.rollbackToSavepoint(m_savepoint);
        if (!m_aeussere)
            m_conn.releaseSavepoint(m_savepoint);
    } catch (...) {
        // The savepoint is gone only when a routine inside the outermost unit committed on its own
        // (which committed whatever else was pending, too): what it wrote after that goes back with
        // the transaction's own rollback. A lost connection has lost its writes anyway.
        if (!m_aeussere) {
            try {
                if (m_conn.inTransaction())
                    m_conn.rollbackRetaining();
            } catch (...) {
            }
        }
    }
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        (*it)();
    m_undo.clear();
}

void UnitOfWork::beiRuecknahme(std::function<void()> undo)
{
    m_undo.push_back(std::move(undo));
}

void UnitOfWork::hausGeaendert(int onr)
{
    m_haeuser.insert(onr);
}

} // namespace kovaro::db
