#pragma once

#include <QMargins>
#include <QRect>

class QApplication;
class QWidget;

namespace kovaro {

/// The frame a window manager puts around a window (its title bar is the top margin): the window's
/// own once it is framed, before that the frame of another shown window, and none on a platform
/// without frames.
[[nodiscard]] QMargins FensterRahmen(const QWidget* window);

/// Where the window's frame stands on the screen: for a shown window as the window manager has
/// framed it (a widget keeps the frame it knew at its last move, which misses a frame drawn after
/// it), otherwise the widget's frame geometry.
[[nodiscard]] QRect FensterRahmenLage(const QWidget* window);

/// Moves a top-level window, and shrinks it where it is larger, so that its frame with the title
/// bar lies inside the available screen. A window that is smaller than its least size allows has
/// that least size lowered to the screen; a maximized or full-screen window is left alone.
void FensterImBildschirm(QWidget* window);

/// The program's rule for every top-level window (set up by the application object; later calls
/// change nothing): a window that would be larger than the available screen is shrunk before it
/// appears; once the window manager has framed it, its frame goes where the window's code put it
/// (a window's position is its frame's), or stays where the window manager placed it, and is moved
/// inside the screen where it reaches past it. So the title bar can always be seen and dragged.
void InstallWindowPlacement(QApplication& app);

} // namespace kovaro
