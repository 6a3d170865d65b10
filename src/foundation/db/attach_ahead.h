#pragma once

#include "foundation/db/connection.h"

#include <QList>

#include <memory>
#include <thread>
#include <vector>

namespace kovaro::db {

/// Attaches databases on a thread of its own while the program does other work: the engine's first
/// attach in a process (loading its modules, looking for its Unicode library, opening the file) is
/// the slowest step of a start, and it needs nothing of the windows. Whoever needs one of the
/// databases later takes the waiting attachment over; an attach that failed, or one made with other
/// parameters, is simply not there, so the caller attaches itself and meets any error where it
/// always did. The thread stops at the first failure, as a caller attaching them in turn would.
class AttachAhead
{
public:
    explicit AttachAhead(QList<ConnectParams> databases);
    /// Waits for the thread and detaches what nobody took.
    ~AttachAhead();
    AttachAhead(const AttachAhead&) = delete;
    AttachAhead& operator=(const AttachAhead&) = delete;

    /// Waits for the thread, then hands the attachment made with exactly these parameters to `into`
    /// (whose own attachment is detached). False, with `into` untouched, when there is none.
    bool take(const ConnectParams& params, Connection& into);
    /// How many attachments were handed over so far.
    [[nodiscard]] int taken() const { return m_taken; }

private:
    void wait();

    QList<ConnectParams> m_databases;
    std::vector<std::unique_ptr<Connection>> m_connections; ///< one per database; detached when it failed
    std::thread m_thread;
    int m_taken = 0;
};

} // namespace kovaro::db
