#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace kovaro {

/// Lets a page follow what units of work commit: when a house the page shows is announced as
/// changed, the page is refreshed once, after the work that announced it has finished (several
/// announcements in one turn of the event loop give one refresh). A page that refreshed by other
/// means meanwhile calls `erledigt()` so that it is not refreshed twice.
class HausAenderungen : public QObject
{
public:
    /// `betrifft(onr)` tells whether the page shows house `onr` now; `neuLaden` refreshes it.
    HausAenderungen(QObject* seite, std::function<bool(int onr)> betrifft, std::function<void()> neuLaden);

    /// The page is up to date: a pending refresh is dropped.
    void erledigt();
    /// Whether a refresh is pending.
    [[nodiscard]] bool faellig() const { return m_faellig.isActive(); }

private:
    std::function<bool(int)> m_betrifft;
    std::function<void()> m_neuLaden;
    QTimer m_faellig;
};

} // namespace kovaro
