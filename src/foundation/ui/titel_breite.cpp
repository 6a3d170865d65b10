/*
 * Measures a window's title in bold and widens the window to it, through the layout where that
 * fixes the size and otherwise through the minimum width.
 */
#include "foundation/ui/titel_breite.h"

#include <QFontMetrics>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace kovaro {

int TitelBreite(const QWidget* window)
{
    QFont fett = window->font();
    fett.setBold(true);
    return QFontMetrics(fett).horizontalAdvance(window->windowTitle()) + 100;
}

void TitelRaumGeben(QWidget* window)
{
    const int breite = std::min(TitelBreite(window), 980);
    QLayout* l = window->layout();
    if (l && l->sizeConstraint() == QLayout::SetFixedSize) {
        // A fixed-size layout sets the window's width itself: the room goes into the layout.
        const QMargins rand = l->contentsMargins();
        // The margins lie outside the spacer and are taken off: 600 with margins of 11 on both
        // sides gives 578.
        l->addItem(new QSpacerItem(breite - rand.left() - rand.right(), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    } else {
        window->setMinimumWidth(std::max(window->minimumWidth(), breite));
    }
}

} // namespace kovaro
