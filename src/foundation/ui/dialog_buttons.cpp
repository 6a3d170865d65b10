#include "foundation/ui/dialog_buttons.h"

#include "foundation/ui/look.h"

#include <QBoxLayout>
#include <QDialog>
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

QPushButton* AddCancelButton(QDialog* dialog, QBoxLayout* row)
{
    QPushButton* cancel = AddDialogButton(dialog, row, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"),
                                          QKeySequence(QStringLiteral("Ctrl+A")));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return cancel;
}

QPushButton* AddSaveCancelRow(QDialog* dialog, QBoxLayout* root)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* save = AddDialogButton(dialog, row, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"),
                                        QKeySequence(QStringLiteral("Ctrl+S")));
    AddCancelButton(dialog, row);
    root->addLayout(row);
    return save;
}

QPushButton* AddHelpButton(QWidget* dialog, QBoxLayout* row, int helpContext)
{
    QPushButton* help = AddDialogButton(dialog, row, QStringLiteral("&Hilfe"), QStringLiteral("HelpBtn"),
                                        QKeySequence(Qt::Key_F1));
    QObject::connect(help, &QPushButton::clicked, dialog, [helpContext] { ShowHelp(helpContext); });
    return help;
}

} // namespace kovaro
