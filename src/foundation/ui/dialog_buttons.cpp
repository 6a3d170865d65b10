#include "foundation/ui/dialog_buttons.h"

#include "foundation/ui/look.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShortcut>

namespace kovaro {

QPushButton* AddDialogButton(QWidget* dialog, QBoxLayout* row, const QString& caption, const QString& objectName,
                             const QKeySequence& shortcut)
{
    auto* button = new QPushButton(caption, dialog);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    row->addWidget(button);
    if (!shortcut.isEmpty())
        QObject::connect(new QShortcut(shortcut, dialog), &QShortcut::activated, button, &QPushButton::click);
    return button;
}

QPushButton* AddHelpButton(QWidget* dialog, QBoxLayout* row, int helpContext)
{
    QPushButton* help = AddDialogButton(dialog, row, QStringLiteral("&Hilfe"), QStringLiteral("HelpBtn"),
                                        QKeySequence(Qt::Key_F1));
    QObject::connect(help, &QPushButton::clicked, dialog, [helpContext] { ShowHelp(helpContext); });
    return help;
}

} // namespace kovaro
