#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

namespace kovaro::test {

/// Drives modal dialogs headless: each step waits until a dialog of its type is the active modal
/// window (shown by exec() somewhere below the call under test) and then acts on it, typically
/// filling fields and pressing a button. A modal dialog that no step expects is closed and noted,
/// as is a dialog that stays the active one long after its step (the test fails instead of hanging).
/// A dialog counts as shown anew only after it was hidden. A modal progress window ("Bitte
/// warten...") is left to its run unless a step expects it.
class ModalDriver
{
public:
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    template <class T>
    ModalDriver& then(std::function<void(T&)> action)
    {
        m_steps.push_back({[](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                           [action](QWidget* w) { action(*qobject_cast<T*>(w)); }, T::staticMetaObject.className()});
        return *this;
    }

    /// Steps not yet run.
    [[nodiscard]] int pending() const { return int(m_steps.size()); }
    /// Class names of the modal dialogs that showed up without a step for them.
    [[nodiscard]] const QStringList& unexpected() const { return m_unexpected; }

private:
    struct Step
    {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> run;
        const char* className;
    };
    void poll();

    std::deque<Step> m_steps;
    QStringList m_unexpected;
    QList<QPointer<QWidget>> m_handled; ///< dialogs a step acted on that are still shown
    QPointer<QWidget> m_lastActive;
    QTimer m_timer;
    QElapsedTimer m_since;
};

} // namespace kovaro::test
