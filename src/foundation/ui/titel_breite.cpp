#include "foundation/ui/titel_breite.h"

#include <QFontMetrics>
#include <QWidget>

namespace kovaro {

int TitelBreite(const QWidget* window)
{
    QFont fett = window->font();
    fett.setBold(true);
    return QFontMetrics(fett).horizontalAdvance(window->windowTitle()) + 100;
}

} // namespace kovaro
