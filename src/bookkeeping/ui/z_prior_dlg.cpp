/*
 * Asks for one payment amount in a small modal dialog and returns it as Money. The constructor
 * builds the controls and ties the two buttons straight to accept and reject. Frage then fills the
 * controls, runs the dialog and reads the number back, so one instance can be asked repeatedly.
 */
#include "bookkeeping/ui/z_prior_dlg.h"

#include "bookkeeping/ui/number_commit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TZPriorDlg::TZPriorDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZPriorDlg"));
    setWindowTitle(QStringLiteral("Abweichende Zahlung aufteilen"));
    auto* root = new QVBoxLayout(this);
    HausGroup = new QGroupBox(this);
    auto* grid = new QGridLayout(HausGroup);
    SollLabel = new QLabel(HausGroup);
    SollLabel->setObjectName(QStringLiteral("SollLabel"));
    SollLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZahlungEdit = new TNumberEdit(HausGroup);
    ZahlungEdit->setObjectName(QStringLiteral("ZahlungEdit"));
    ZahlungEdit->SetEntryRequired(floatingpointvalue);
    ZahlungEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    ZahlungEdit->setMaximumWidth(130);
    grid->addWidget(new QLabel(QStringLiteral("Soll:"), HausGroup), 0, 0);
    grid->addWidget(SollLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Abweichende Zahlung:"), HausGroup), 1, 0);
    grid->addWidget(ZahlungEdit, 1, 1);
    auto* hinweis = new QLabel(QStringLiteral("Hinweis: Die Priorität wird in Haus-Stammdaten-Zahlungen eingegeben"), HausGroup);
    grid->addWidget(hinweis, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    root->addWidget(HausGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AufteilenBtn = AddDialogButton(this, buttons, QStringLiteral("&Aufteilen"), QStringLiteral("AufteilenBtn"),
                                   QKeySequence(Qt::CTRL | Qt::Key_A));
    AbbruchBtn = AddDialogButton(this, buttons, QStringLiteral("A&bbruch"), QStringLiteral("AbbruchBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_B));
    AddHelpButton(this, buttons, 0);
    root->addLayout(buttons);
    // No check stands between the click and accept; whatever number the edit yields goes to the
    // caller.
    connect(AufteilenBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLookAndFeel(this);
}

std::optional<Money> TZPriorDlg::Frage(const QString& hausCaption, const QString& sollText, Money s)
{
    HausGroup->setTitle(hausCaption);
    SollLabel->setText(sollText);
    // The caption, the text and the amount are set anew per call, so nothing typed earlier carries
    // over. The preset is selected in full, so typing replaces it.
    ZahlungEdit->SetValue(s.toDouble());
    ZahlungEdit->setFocus();
    ZahlungEdit->selectAll();
    // Cancel gives nullopt, which callers must keep apart from an entered amount of 0.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The edit works in double, so the amount is converted on the way in and back to Money here.
    return Money::fromDouble(TakeNumber(ZahlungEdit));
}

} // namespace kovaro
