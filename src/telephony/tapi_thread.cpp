#include "telephony/tapi_thread.h"

#include "telephony/tapi_system.h"

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>

namespace kovaro::telephony {

// What the worker and the GUI thread share; a hand-over still queued when the thread ends finds
// `terminated` set and does nothing, so it never touches a freed thread object.
struct TTAPIThread::Shared
{
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<bool> terminated{false};
};

TTAPIThread::TTAPIThread(quint32 appHandle, std::shared_ptr<TAPIEvent> event)
    : m_appHandle(appHandle), m_event(std::move(event)), m_shared(std::make_shared<Shared>())
{
}

TTAPIThread::~TTAPIThread()
{
    TerminateAndWait();
}

void TTAPIThread::Terminate()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->terminated = true;
    }
    m_shared->cv.notify_all();
    if (m_event)
        m_event->wakeAll();
}

void TTAPIThread::TerminateAndWait()
{
    Terminate();
    wait();
}

void TTAPIThread::run()
{
    const std::shared_ptr<Shared> shared = m_shared;
    while (!shared->terminated) {
        if (!m_event || !m_event->wait(shared->terminated))
            break;
        // The message is fetched and routed on the GUI thread; this thread waits until that is done
        // or until it is told to end (the GUI thread may end it from inside a handler).
        auto done = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, shared, done] {
                if (shared->terminated)
                    return;
                ProcessMessage();
                {
                    std::lock_guard lock(shared->mutex);
                    *done = true;
                }
                shared->cv.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(shared->mutex);
        shared->cv.wait(lock, [&] { return *done || shared->terminated; });
    }
}

void TTAPIThread::ProcessMessage()
{
    if (TAPIProvider().lineGetMessage(m_appHandle, m_message, m_timeout) != 0)
        return;
    const LINEMESSAGE m = m_message; // a handler may end this thread and free the object
    LineCallback(m.hDevice, m.dwMessageID, m.dwCallbackInstance, m.dwParam1, m.dwParam2, m.dwParam3);
}

void TTAPIPhoneThread::ProcessMessage()
{
    if (TAPIProvider().phoneGetMessage(m_appHandle, m_message, m_timeout) != 0)
        return;
    const PHONEMESSAGE m = m_message;
    PhoneCallback(m.hDevice, m.dwMessageID, m.dwCallbackInstance, m.dwParam1, m.dwParam2, m.dwParam3);
}

} // namespace kovaro::telephony
