#pragma once
// Shared pieces of the telephony tests: a recording component, a simulated provider installed for
// one test, and a wait for the event loop.

#include "telephony/simulated_provider.h"
#include "telephony/telefonie_host.h"
#include "telephony/tapi_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kovaro::telephony::test {

/// The ring tone of the incoming-call window, kept quiet in the tests.
class SilentSound : public RingOutSound
{
public:
    void play(const QString&) override {}
    void stop() override {}
};

/// What a component saw of one message.
struct Seen
{
    QString component;
    TTAPICallbackValues values;
    std::optional<TAsyncFunc> kind; ///< set for a routed reply
    bool onGuiThread = false;
};

/// A component that writes down every message it receives into a shared log.
class RecordingComponent : public TTAPIComponent
{
public:
    RecordingComponent(QObject* owner, const QString& name, std::vector<Seen>& log) : TTAPIComponent(owner), m_log(log)
    {
        setObjectName(name);
    }
    void HandleTAPIMessage(const TTAPIMessage& message) override
    {
        Seen s;
        s.component = objectName();
        s.values = message.values();
        if (message.WParam)
            s.kind = *message.WParam;
        s.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        m_log.push_back(s);
    }

private:
    std::vector<Seen>& m_log;
};

/// True when the GUI thread runs this.
inline bool onGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

/// Processes events until `done` holds (a failure after ten seconds, which only a hang reaches).
inline bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

/// Installs a simulated provider for the test and the null provider afterwards.
class SimulatedProviderTest : public ::testing::Test
{
protected:
    void install(SimulatedConfiguration configuration)
    {
        sim = std::make_shared<SimulatedTelephonyProvider>(std::move(configuration));
        SetTAPIProvider(sim);
    }
    void SetUp() override { install(SimulatedTelephonyProvider::demoConfiguration()); }
    void TearDown() override
    {
        form.reset(); // components shut their registrations down while the provider still lives
        QCoreApplication::processEvents();
        SetTAPIProvider(nullptr);
    }

    std::shared_ptr<SimulatedTelephonyProvider> sim;
    std::unique_ptr<QObject> form = std::make_unique<QObject>();
};

} // namespace kovaro::telephony::test
