/*
 * Lets the user pick one of several line names in a modal list and returns its index. Choose
 * builds the dialog on the stack, waits for it to end and reads the row that is then current.
 */
#include "telephony/ui/sel_line_dlg.h"

#include "foundation/ui/titel_breite.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace kovaro::telephony {

TSelLineDlg::TSelLineDlg(const QStringList& names, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Supported Lines"));
    auto* layout = new QVBoxLayout(this);
    LineList = new QListWidget(this);
    LineList->addItems(names);
    LineList->setCurrentRow(0);
    layout->addWidget(LineList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(LineList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    TitelRaumGeben(this);
}

int TSelLineDlg::Choose(QWidget* parent, const QStringList& names)
{
    TSelLineDlg dlg(names, parent);
    dlg.exec();
    // With an empty list there is no current row and currentRow() is -1; the caller then gets 0,
    // so it must check the number of names itself.
    return qMax(0, dlg.LineList->currentRow());
}

} // namespace kovaro::telephony
