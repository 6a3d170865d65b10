#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kovaro::test {

/// The program's end as its main window's close runs it: a close of `fenster` asks `frage` (the
/// exit's FormCloseQuery) and is refused when that says no; when it says yes, the event loop that
/// `laufen` runs ends, as the program's does.
class ProgrammEnde : public QObject
{
public:
    ProgrammEnde(QWidget* fenster, std::function<bool()> frage) : m_fenster(fenster), m_frage(std::move(frage))
    {
        m_fenster->installEventFilter(this);
    }
    ~ProgrammEnde() override
    {
        if (m_fenster)
            m_fenster->removeEventFilter(this);
    }

    /// Runs the event loop with `ausloesen` queued as its first event: true when a close the exit
    /// allowed ended it within `ms` milliseconds.
    [[nodiscard]] bool laufen(const std::function<void()>& ausloesen, int ms = 30000)
    {
        bool beendet = true;
        QTimer::singleShot(0, this, ausloesen);
        QTimer::singleShot(ms, &m_loop, [&] {
            beendet = false;
            m_loop.quit();
        });
        m_loop.exec();
        return beendet;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Close)
            return false;
        if (!m_frage()) {
            e->ignore();
            return true;
        }
        m_loop.quit();
        return false;
    }

private:
    QPointer<QWidget> m_fenster;
    std::function<bool()> m_frage;
    QEventLoop m_loop;
};

} // namespace kovaro::test
