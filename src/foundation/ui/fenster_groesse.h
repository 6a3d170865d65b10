#pragma once

#include <QSize>

class QWidget;

namespace kovaro {

/// The least size of a large list window: `groesse`, but at most the screen less 40 pixels of width
/// and 60 of height, so that it fits a small screen with room for the window's frame; at most
/// 2048 × 2048.
void ListenfensterGroesse(QWidget* window, QSize groesse = QSize(1003, 700));

} // namespace kovaro
