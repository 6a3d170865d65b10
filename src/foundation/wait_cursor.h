#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace kovaro {

/// The hourglass for the life of a scope, only where there is a screen to show it and while no
/// other cursor is set (so an outer hourglass stays the one that is restored).
class WaitCursor
{
public:
    WaitCursor()
        : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
               !QGuiApplication::overrideCursor())
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_on;
};

} // namespace kovaro
