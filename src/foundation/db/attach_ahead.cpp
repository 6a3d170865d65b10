/*
 * Opens a list of databases on a background thread and hands the finished attachments out on
 * request. There is no lock: take() and the destructor join the thread before they touch the
 * connections.
 */
#include "foundation/db/attach_ahead.h"

namespace kovaro::db {

namespace {

bool sameParams(const ConnectParams& a, const ConnectParams& b)
{
    return a.database == b.database && a.user == b.user && a.password == b.password && a.role == b.role;
}

} // namespace

AttachAhead::AttachAhead(QList<ConnectParams> databases) : m_databases(std::move(databases))
{
    // All connections exist before the thread starts, so the vector does not grow while the thread
    // uses it.
    for (qsizetype i = 0; i < m_databases.size(); ++i)
        m_connections.push_back(std::make_unique<Connection>());
    m_thread = std::thread([this] {
        for (qsizetype i = 0; i < m_databases.size(); ++i) {
            try {
                m_connections[size_t(i)]->attach(m_databases.at(i));
            } catch (const std::exception&) {
                return; // the caller's own attach reports it
            }
        }
    });
}

AttachAhead::~AttachAhead()
{
    wait();
    // The connections detach themselves; nothing else uses them once the thread has ended.
}

void AttachAhead::wait()
{
    // After the first join the thread is no longer joinable, so repeated calls return at once.
    if (m_thread.joinable())
        m_thread.join();
}

bool AttachAhead::take(const ConnectParams& params, Connection& into)
{
    wait();
    for (qsizetype i = 0; i < m_databases.size(); ++i) {
        Connection& made = *m_connections[size_t(i)];
        if (!made.isConnected() || !sameParams(m_databases.at(i), params))
            continue;
        // takeOver swaps the two, leaving a detached connection in the list, so isConnected()
        // skips this entry next time.
        into.takeOver(made);
        ++m_taken;
        return true;
    }
    return false;
}

} // namespace kovaro::db
