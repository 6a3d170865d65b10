#pragma once

#include <QSize>

class QWidget;

namespace kovaro {

/// The least size of a large list window: `groesse`; on a screen smaller than that, the screen less
/// 40 pixels of width or 60 of height, with room for the window's frame. At most 2048 × 2048.
void ListenfensterGroesse(QWidget* window, QSize groesse = QSize(1003, 700));

} // namespace kovaro
