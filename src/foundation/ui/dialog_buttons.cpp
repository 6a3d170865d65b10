#include "foundation/ui/dialog_buttons.h"

#include <QPushButton>
#include <QShortcut>

namespace kovaro {

QPushButton* makeDialogButton(QWidget* parent, const QString& caption, const QKeySequence& shortcut)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    if (!shortcut.isEmpty()) {
        auto* key = new QShortcut(shortcut, parent);
        QObject::connect(key, &QShortcut::activated, button, [button] {
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
    }
    return button;
}

} // namespace kovaro
