/*
 * Builds the buttons and button rows of dialogs and stops a dialog from shrinking below its
 * contents. Every button made here comes from makeDialogButton; the other functions add an object
 * name, a place in a row or a click action. Buttons and labels belong to the parent passed in,
 * whereas a returned row has no parent until the caller adds it to a layout. KeepLayoutMinimum
 * measures the layout as it stands, so rows added later are not counted.
 */
#include "foundation/ui/dialog_buttons.h"

#include "foundation/help.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace kovaro {

QPushButton* makeDialogButton(QWidget* parent, const QString& caption, const QKeySequence& shortcut)
{
    auto* button = new QPushButton(caption, parent);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    if (!shortcut.isEmpty()) {
        auto* key = new QShortcut(shortcut, parent);
        QObject::connect(key, &QShortcut::activated, button, [button] {
            // click() does nothing on a disabled button but does work on a hidden one, so the
            // shortcut has to check visibility itself.
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
    }
    return button;
}

QPushButton* AddDialogButton(QWidget* dialog, QBoxLayout* row, const QString& caption, const QString& objectName,
                             const QKeySequence& shortcut)
{
    QPushButton* button = makeDialogButton(dialog, caption, shortcut);
    button->setObjectName(objectName);
    row->addWidget(button);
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

QPushButton* makeHelpButton(QWidget* parent, int topic, const QString& caption)
{
    auto* button = makeDialogButton(parent, caption, QKeySequence(Qt::Key_F1));
    QObject::connect(button, &QPushButton::clicked, button, [topic] { showHelpTopic(topic); });
    return button;
}

QPushButton* AddHelpButton(QWidget* dialog, QBoxLayout* row, int helpContext)
{
    QPushButton* help = makeHelpButton(dialog, helpContext);
    help->setObjectName(QStringLiteral("HelpBtn"));
    row->addWidget(help);
    return help;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes up the spare width, which pushes the buttons to the right.
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void KeepLayoutMinimum(QWidget* dialog)
{
    QLayout* layout = dialog->layout();
    if (!layout)
        return;
    // Takes the larger value for width and height separately: a least size of 400 x 300 and a
    // layout needing 450 x 250 give 450 x 300.
    QSize least = dialog->minimumSize().expandedTo(layout->totalMinimumSize());
    // Wrapped texts need more height the narrower the window: keep what they need at the least width.
    if (layout->hasHeightForWidth())
        least.setHeight(std::max(least.height(), layout->totalHeightForWidth(least.width())));
    dialog->setMinimumSize(least);
}

// `panels` must have room for `count` pointers; the labels belong to `parent`, and the caller
// places the row.
QHBoxLayout* statusPanels(QWidget* parent, QLabel** panels, int count)
{
    auto* row = new QHBoxLayout;
    for (int i = 0; i < count; ++i) {
        panels[i] = new QLabel(parent);
        panels[i]->setFrameShape(QFrame::StyledPanel);
        row->addWidget(panels[i]);
    }
    return row;
}

} // namespace kovaro
