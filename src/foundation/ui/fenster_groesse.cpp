#include "foundation/ui/fenster_groesse.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kovaro {

void ListenfensterGroesse(QWidget* window, QSize groesse)
{
    const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (s) {
        const QRect frei = s->availableGeometry();
        groesse = groesse.boundedTo(QSize(frei.width() - 40, frei.height() - 60));
    }
    window->setMinimumSize(groesse);
    window->setMaximumSize(2048, 2048);
}

} // namespace kovaro
