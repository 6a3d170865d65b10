/*
 * A line edit that offers each key press to EnterToNextControl and handles it itself only when
 * that returns false.
 */
#include "foundation/ui/enter_edit.h"

#include "foundation/ui/look.h"

#include <QKeyEvent>

namespace kovaro {

TEnterEdit::TEnterEdit(QWidget* parent) : QLineEdit(parent) {}

void TEnterEdit::keyPressEvent(QKeyEvent* event)
{
    if (!EnterToNextControl(this, event))
        QLineEdit::keyPressEvent(event);
}

} // namespace kovaro
