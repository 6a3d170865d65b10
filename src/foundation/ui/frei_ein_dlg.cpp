/*
 * Asks for one field name in a small dialog with a save and cancel row; saving only accepts, so
 * the caller reads the name from EnterEdit1.
 */
#include "foundation/ui/frei_ein_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/look.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TFreiEinDlg::TFreiEinDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Name des Feldes ändern"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EnterEdit1 = new TEnterEdit(this);
    EnterEdit1->setObjectName(QStringLiteral("EnterEdit1"));
    EnterEdit1->setMaxLength(18);
    form->addRow(QStringLiteral("Name:"), EnterEdit1);
    root->addLayout(form);
    connect(AddSaveCancelRow(this, root), &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
}

// The focus is set at each showing, so a dialog that is used again also opens with the cursor in
// the name.
void TFreiEinDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EnterEdit1->setFocus();
}

} // namespace kovaro
