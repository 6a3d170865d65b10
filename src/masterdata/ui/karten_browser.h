#pragma once

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace kovaro {

/// The embedded browser of the map. It lives in a library of its own (with Qt WebEngine behind
/// it) that is loaded the first time a map is shown, so that the program's start and everything
/// that never shows a map do without the browser engine.
class KartenBrowser
{
public:
    virtual ~KartenBrowser() = default;

    /// The browser's widget, a child of the parent it was made on.
    [[nodiscard]] virtual QWidget* widget() const = 0;
    virtual void laden(const QUrl& url) = 0;

    std::function<void(int prozent)> Fortschritt;    ///< while the page loads
    std::function<void(const QString& url)> Verweis; ///< the link under the mouse
    std::function<void(bool ok)> Fertig;             ///< the page is complete (or failed)
};

/// The entry point of the map's library (`kKartenBrowserFabrik`): a browser on `parent`, owned
/// by the caller.
using KartenBrowserFabrik = KartenBrowser* (*)(QWidget* parent);
inline constexpr char kKartenBrowserFabrik[] = "kovaroKartenBrowser";
/// The map's library, beside the window library.
inline constexpr char kKartenBrowserBibliothek[] = "kovaro_karte";

} // namespace kovaro
