#pragma once

#include "telephony/tapi_provider.h"

#include <QThread>

#include <atomic>
#include <memory>

namespace kovaro::telephony {

/// The worker of the event-handle mode: it waits on the provider's event and, at each signal, has
/// one message fetched and routed on the GUI thread while it waits for that to finish.
class TTAPIThread : public QThread
{
public:
    TTAPIThread(quint32 appHandle, std::shared_ptr<TAPIEvent> event);
    ~TTAPIThread() override;

    /// Asks the thread to end and wakes it; it ends once it is back from the GUI thread.
    void Terminate();
    /// Terminates and waits for the end (before the thread object is freed).
    void TerminateAndWait();

protected:
    void run() override;
    /// Runs on the GUI thread: fetches one message (time-out 0) and hands it to the line callback;
    /// a failed fetch is ignored.
    virtual void ProcessMessage();

    quint32 m_appHandle;
    LINEMESSAGE m_message; ///< the six-word message buffer
    quint32 m_timeout = 0;

private:
    struct Shared;
    std::shared_ptr<TAPIEvent> m_event;
    std::shared_ptr<Shared> m_shared;
};

/// The phone service's worker: the same with the phone messages.
class TTAPIPhoneThread : public TTAPIThread
{
public:
    using TTAPIThread::TTAPIThread;

protected:
    void ProcessMessage() override;
};

} // namespace kovaro::telephony
