#include "foundation/ui/fenster_groesse.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kovaro {

void ListenfensterGroesse(QWidget* window, QSize groesse)
{
    const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (s) {
        // Only a screen smaller than the size makes it smaller, and then with room for the frame.
        const QSize frei = s->availableGeometry().size();
        if (frei.width() < groesse.width())
            groesse.setWidth(frei.width() - 40);
        if (frei.height() < groesse.height())
            groesse.setHeight(frei.height() - 60);
    }
    window->setMinimumSize(groesse);
    window->setMaximumSize(2048, 2048);
}

} // namespace kovaro
