#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <vector>

namespace kovaro::db {

class Connection;

/// Tells the pages that show data of a house that a unit of work changed it (committed). Pages
/// connect to `HausGeaendert` instead of being refreshed by the window that wrote.
class DatenAenderungen : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static DatenAenderungen& instanz();

Q_SIGNALS:
    /// Data of house `onr` changed and were committed.
    void HausGeaendert(int onr);
};

/// One step a window takes on the shared transaction: `commit()` makes it durable with a retaining
/// commit; a unit that ends without commit (an error, an early return, an exception) returns to the
/// savepoint it started at, so that only its own writes go back, never what another open window has
/// written and not yet saved, and gives back whatever in-memory state registered with it (counters,
/// the posting dialog's payment state), newest first. After a commit every house named with
/// `hausGeaendert` is announced through `DatenAenderungen`.
///
/// Units nest: an inner unit's commit releases its savepoint and hands its undo steps and houses to
/// the outer unit, its rollback returns to its savepoint and undoes its own steps only. A unit is an
/// outer unit only while it is open: once it has ended (commit, rollback, `offenLassen`) a unit opened
/// afterwards is on its own, even while the ended one still lives.
class UnitOfWork
{
public:
    explicit UnitOfWork(Connection& conn);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    /// Commits (retaining) unless an outer unit is open; database errors reach the caller and leave
    /// the unit uncommitted.
    void commit();
    /// Ends the unit now as if it had not been committed.
    void rollback() noexcept;
    /// Ends the unit without a decision: what it wrote stays in the shared transaction for a later
    /// commit (a row a dialog keeps locked while it is open, a write its final save commits). An inner
    /// unit hands its undo steps and houses to the outer one; the outermost drops them.
    void offenLassen();
    /// Runs `undo` when the unit ends without commit (newest first).
    void beiRuecknahme(std::function<void()> undo);
    /// Announces house `onr` after the commit.
    void hausGeaendert(int onr);

    [[nodiscard]] bool committed() const { return m_committed; }
    [[nodiscard]] Connection& connection() const { return m_conn; }
    /// Whether a unit of work is open on `conn` (writers that commit on their own leave it to it).
    [[nodiscard]] static bool offen(const Connection& conn);

private:
    /// An inner unit's end without rollback: its savepoint goes, its undo steps and houses pass on.
    void anAeussereUebergeben();
    /// Leaves the connection's chain of open units at the unit's end (commit, rollback, left open).
    void abmelden();

    Connection& m_conn;
    UnitOfWork* m_aeussere = nullptr;
    QString m_savepoint; ///< where the unit started
    bool m_committed = false;
    bool m_beendet = false;
    std::vector<std::function<void()>> m_undo;
    std::set<int> m_haeuser;
};

} // namespace kovaro::db
