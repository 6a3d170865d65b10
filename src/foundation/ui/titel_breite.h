#pragma once

class QWidget;

namespace kovaro {

/// The width a window needs to show its whole title in a window manager's title bar: the title in
/// bold beside the window's icon and three buttons. A long title that the window's controls do
/// not already make room for sets the window's least width with it.
[[nodiscard]] int TitelBreite(const QWidget* window);

/// Makes the window at least as wide as its title needs (within a small screen's width); called
/// once its title and layout are set.
void TitelRaumGeben(QWidget* window);

} // namespace kovaro
