#include "foundation/ui/dialog_buttons.h"

#include "foundation/help.h"

#include <QHBoxLayout>
#include <QLabel>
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

QPushButton* makeHelpButton(QWidget* parent, int topic, const QString& caption)
{
    auto* button = makeDialogButton(parent, caption, QKeySequence(Qt::Key_F1));
    QObject::connect(button, &QPushButton::clicked, button, [topic] { showHelpTopic(topic); });
    return button;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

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
