/*
 * Asks for two currencies and closes as accepted only when both are filled in. The dialog stores
 * nothing itself; the entered texts stay in the two public edit fields for the caller to read.
 */
#include "foundation/ui/waehr_edit_form.h"

#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TWaehrEditForm::TWaehrEditForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Währung eingeben"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EnterEdit1 = new TEnterEdit(this);
    EnterEdit1->setObjectName(QStringLiteral("EnterEdit1"));
    EnterEdit2 = new TEnterEdit(this);
    EnterEdit2->setObjectName(QStringLiteral("EnterEdit2"));
    form->addRow(QStringLiteral("Neue Währung:"), EnterEdit1);
    form->addRow(QStringLiteral("Aktuelle Währung:"), EnterEdit2);
    root->addLayout(form);
    // Only the returned button is connected here, so saving runs through the checks in OKBtnClick.
    connect(AddSaveCancelRow(this, root), &QPushButton::clicked, this, &TWaehrEditForm::OKBtnClick);
    ApplyLookAndFeel(this);
}

void TWaehrEditForm::OKBtnClick()
{
    // Trimming serves the check alone: three spaces count as empty, but " EUR" is accepted and
    // stays in the field with its space.
    if (EnterEdit1->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Geben Sie bitte eine Währung ein."), mtInformation, 0, mbOK);
        EnterEdit1->setFocus();
        return;
    }
    if (EnterEdit2->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Geben Sie bitte eine frühere Währung ein."), mtInformation, 0, mbOK);
        EnterEdit2->setFocus();
        return;
    }
    accept();
}

} // namespace kovaro
