/*
 * Moves the focus on Enter through an event filter that is a child of its field and is deleted
 * with it.
 */
#include "foundation/ui/enter_weiter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace kovaro {

namespace {

class EnterWeiterFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The cast holds because EnterGehtWeiter installs the filter on widgets only.
        if (QWidget* naechstes = static_cast<QWidget*>(watched)->nextInFocusChain())
            naechstes->setFocus();
        // Returning true ends the key press here, so neither the field nor its dialog receives it.
        return true;
    }
};

} // namespace

void EnterGehtWeiter(QWidget* feld)
{
    feld->installEventFilter(new EnterWeiterFilter(feld));
}

} // namespace kovaro
