#include "support/modal_driver.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace kovaro::test {

namespace {
constexpr int kStuckMs = 20000;

void closeDialog(QWidget* w)
{
    if (auto* d = qobject_cast<QDialog*>(w))
        d->done(QDialog::Rejected);
    else
        w->close();
}
} // namespace

ModalDriver::ModalDriver()
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
    m_since.start();
}

ModalDriver::~ModalDriver()
{
    m_timer.stop();
    for (const Step& s : m_steps)
        ADD_FAILURE() << "the dialog " << s.className << " was never shown";
}

void ModalDriver::poll()
{
    m_handled.removeIf([](const QPointer<QWidget>& h) { return !h || !h->isVisible(); });
    QWidget* w = QApplication::activeModalWidget();
    if (w != m_lastActive) {
        m_lastActive = w;
        m_since.restart();
    }
    if (!w || !w->isVisible())
        return;
    if (m_handled.contains(w)) {
        if (m_since.elapsed() > kStuckMs) {
            ADD_FAILURE() << w->metaObject()->className() << " stayed open after its step";
            m_handled.removeAll(w);
            closeDialog(w);
        }
        return;
    }
    const bool stepFor = !m_steps.empty() && m_steps.front().matches(w);
    // A progress window that lets the user stop a run is modal while the run goes; it closes
    // with its run, so without a step of its own it is left alone.
    if (!stepFor && w->inherits("kovaro::TLaufBForm"))
        return;
    m_handled.append(w);
    if (stepFor) {
        const Step step = m_steps.front();
        m_steps.pop_front();
        // Run outside this timer's call: a dialog the step opens runs a nested event loop, in which
        // Qt does not fire the timer whose call is still running.
        QTimer::singleShot(0, w, [this, run = step.run, dialog = QPointer<QWidget>(w)] {
            if (dialog)
                run(dialog);
            // A dialog its step closed is done with: a shared instance shown again at once, before
            // the next poll, is a new step, not one left open.
            if (dialog && !dialog->isVisible())
                m_handled.removeAll(dialog);
            m_since.restart();
        });
        return;
    }
    m_unexpected << QString::fromLatin1(w->metaObject()->className());
    closeDialog(w);
}

} // namespace kovaro::test
