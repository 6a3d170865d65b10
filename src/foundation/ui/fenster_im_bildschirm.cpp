#include "foundation/ui/fenster_im_bildschirm.h"

#include "foundation/window_fit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace kovaro {

namespace {

/// The property of a shown window whose frame is not known yet: the frame position its code gave
/// it, or false when the window manager places it.
constexpr char kNachDemRahmen[] = "kovaroFensterNachDemRahmen";

bool gerahmt(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return window->isVisible() && handle && handle->isExposed();
}

/// Windows with a frame of their own that a user moves; not menus, tool tips or splash screens.
bool betroffen(const QWidget* window)
{
    const Qt::WindowType typ = window->windowType();
    return window->isWindow() && (typ == Qt::Window || typ == Qt::Dialog) && !window->testAttribute(Qt::WA_DontShowOnScreen) &&
           !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QRect verfuegbar(const QWidget* window, QPoint mitte)
{
    const QScreen* screen = QGuiApplication::screenAt(mitte);
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

/// The room the window's client area has inside `frei` with its frame; its least size lowered to
/// that room where it is larger.
QSize raumSetzen(QWidget* window, const QMargins& rahmen, const QRect& frei)
{
    const QSize raum = frei.size().shrunkBy(rahmen);
    const QSize kleinste = window->minimumSize();
    if (kleinste.width() > raum.width() || kleinste.height() > raum.height())
        window->setMinimumSize(kleinste.boundedTo(raum));
    return raum;
}

/// The frame of another shown window with a frame: what this one will get; none when there is none.
QMargins rahmenAndererFenster(const QWidget* window)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && betroffen(w) && gerahmt(w) && !(w->windowFlags() & Qt::FramelessWindowHint))
            if (const QMargins m = w->windowHandle()->frameMargins(); !m.isNull())
                return m;
    return {};
}

QWidget* widgetVon(const QWindow* handle)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == handle)
            return w;
    return nullptr;
}

/// Shrinks a window that is about to appear where it is larger than the screen. Its position waits
/// for the window manager: until the frame is known, a position may be taken for the frame's or the
/// client area's, so only the size is sure.
void vorDemZeigen(QWidget* window)
{
    const QMargins rahmen = FensterRahmen(window);
    const QRect frei = verfuegbar(window, window->geometry().center());
    if (frei.isEmpty())
        return;
    const QSize raum = raumSetzen(window, rahmen, frei);
    if (window->width() > raum.width() || window->height() > raum.height())
        window->resize(window->size().boundedTo(raum));
}

/// Where the window's frame belongs: where it is, or where its code put it before it was shown.
void platzieren(QWidget* window, std::optional<QPoint> gewollt)
{
    const QMargins rahmen = FensterRahmen(window);
    const QRect jetzt = gerahmt(window) ? FensterRahmenLage(window) : QRect(window->pos(), window->size().grownBy(rahmen));
    const QRect frei = verfuegbar(window, jetzt.center());
    if (frei.isEmpty())
        return;
    raumSetzen(window, rahmen, frei);
    QRect ziel = jetzt;
    if (gewollt)
        ziel.moveTopLeft(*gewollt);
    ziel = FrameInsideScreen(ziel, frei, window->minimumSize().grownBy(rahmen));
    if (ziel.size() != jetzt.size())
        window->resize(ziel.size().shrunkBy(rahmen));
    if (ziel.topLeft() == jetzt.topLeft())
        return;
    // A framed window goes by its frame as the window manager has it: the widget's own idea of its
    // frame can be a title bar's height off when the frame came after the widget last moved.
    if (gerahmt(window))
        window->windowHandle()->setPosition(ziel.topLeft() + QPoint(rahmen.left(), rahmen.top()));
    else
        window->move(ziel.topLeft());
}

/// Places a framed window once the window manager has told its frame: until it has, the frame
/// looks like none, and a frame at the top of the screen would be taken for the client area and
/// left with its title bar above the screen. Other framed windows show that a frame will come; it is
/// waited for a little, then the window is placed with what is known.
void platzierenWennGerahmt(QPointer<QWidget> window, std::optional<QPoint> gewollt, int versuche)
{
    if (!window || !betroffen(window) || !gerahmt(window))
        return;
    const bool rahmenFehlt = !(window->windowFlags() & Qt::FramelessWindowHint) &&
                             window->windowHandle()->frameMargins().isNull() && !rahmenAndererFenster(window).isNull();
    if (rahmenFehlt && versuche > 0) {
        QTimer::singleShot(20, window, [window, gewollt, versuche] { platzierenWennGerahmt(window, gewollt, versuche - 1); });
        return;
    }
    platzieren(window, gewollt);
}

class FensterPlatz : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // The window's own show handler has placed and sized it by now (a dialog centres itself
            // over its parent); the native window is not mapped yet.
            if (auto* handle = qobject_cast<QWindow*>(watched))
                if (QWidget* window = widgetVon(handle); window && betroffen(window)) {
                    vorDemZeigen(window);
                    // A position the code gave (a dialog's centre, saved bounds) is the frame's, as
                    // the window's position always is; a window without one is placed by the window
                    // manager.
                    const bool gesetzt = window->testAttribute(Qt::WA_Moved) || qobject_cast<QDialog*>(window);
                    handle->setProperty(kNachDemRahmen, gesetzt ? QVariant(window->pos()) : QVariant(false));
                }
        } else if (event->type() == QEvent::Expose) {
            auto* handle = qobject_cast<QWindow*>(watched);
            if (handle && handle->isExposed() && handle->property(kNachDemRahmen).isValid()) {
                const QVariant gewollt = handle->property(kNachDemRahmen);
                handle->setProperty(kNachDemRahmen, QVariant());
                // Until it is mapped a window's position may be taken for its client area's, so the
                // frame can come out a title bar's height off: once framed, it goes where it was put.
                if (QPointer<QWidget> window = widgetVon(handle))
                    QTimer::singleShot(0, window, [window, gewollt] {
                        platzierenWennGerahmt(window,
                                              gewollt.typeId() == QMetaType::QPoint ? std::optional(gewollt.toPoint()) : std::nullopt,
                                              25);
                    });
            }
        }
        return false;
    }
};

} // namespace

QMargins FensterRahmen(const QWidget* window)
{
    if (window && (window->windowFlags() & Qt::FramelessWindowHint))
        return {};
    if (window && gerahmt(window))
        return window->windowHandle()->frameMargins();
    return rahmenAndererFenster(window);
}

QRect FensterRahmenLage(const QWidget* window)
{
    if (!window)
        return {};
    if (gerahmt(window))
        return window->windowHandle()->frameGeometry();
    return window->frameGeometry();
}

void FensterImBildschirm(QWidget* window)
{
    if (!window || !betroffen(window))
        return;
    // Made but not mapped: where its position would put the frame is not known yet.
    if (window->windowHandle() && !gerahmt(window))
        vorDemZeigen(window);
    else
        platzieren(window, std::nullopt);
}

void InstallWindowPlacement(QApplication& app)
{
    static QPointer<FensterPlatz> platz;
    if (!platz) {
        platz = new FensterPlatz(&app);
        app.installEventFilter(platz);
    }
}

} // namespace kovaro
