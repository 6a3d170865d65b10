/*
 * Builds a small modal dialog with two radio buttons and reports which one was confirmed. The
 * constructor lays out the widgets and wires the confirm button to accept. Execute creates the
 * dialog on the stack, presets one button from the caller's flag, runs it and writes the flag back
 * only after acceptance.
 */
#include "reports/ui/two_opt_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

TTwoOptDlg::TTwoOptDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TwoOptDlg"));
    setWindowTitle(QStringLiteral("Wie möchten Sie drucken?"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    OhneNachfrageRadio = new QRadioButton(QStringLiteral("A&lle Abrechnungen ohne Nachfrage mit "), box);
    OhneNachfrageRadio->setObjectName(QStringLiteral("RadioButton1"));
    BerichtLabel = new QLabel(QStringLiteral("voreingestelltem Bericht drucken"), box);
    NachfragenRadio = new QRadioButton(QStringLiteral("&Erst Nachfragen und dann drucken"), box);
    NachfragenRadio->setObjectName(QStringLiteral("RadioButton2"));
    // Both radio buttons have the box as parent, so Qt unchecks one as soon as the other is
    // checked. Execute relies on this: it checks one button and later reads just one of them.
    OhneNachfrageRadio->setChecked(true);
    grid->addWidget(OhneNachfrageRadio, 0, 0);
    // The label continues the first choice's caption on the next line, under its text.
    grid->addWidget(BerichtLabel, 1, 0);
    BerichtLabel->setContentsMargins(22, 0, 0, 0);
    grid->addWidget(NachfragenRadio, 2, 0);
    root->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    WeiterBtn = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"),
                                QKeySequence(Qt::CTRL | Qt::Key_W));
    AbbruchBtn = AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(WeiterBtn, &QPushButton::clicked, this, &QDialog::accept);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);
}

bool TTwoOptDlg::Execute(bool& erstNachfragen, QWidget* parent)
{
    TTwoOptDlg dlg(parent);
    (erstNachfragen ? dlg.NachfragenRadio : dlg.OhneNachfrageRadio)->setChecked(true);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    erstNachfragen = dlg.NachfragenRadio->isChecked();
    return true;
}

} // namespace kovaro
