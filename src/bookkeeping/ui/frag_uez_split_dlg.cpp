/*
 * Asks in a modal dialog where an overpayment is to be booked. The constructor builds the widgets
 * once; Frage refills them on each call, so one instance can serve several questions. Each combo
 * entry carries its slot as item data, and that slot, not the list position, is the answer.
 */
#include "bookkeeping/ui/frag_uez_split_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TFragUEZSplitDlg::TFragUEZSplitDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FragUEZSplitDlg"));
    setWindowTitle(QStringLiteral("Überzahlung"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    BetragLabel = new QLabel(this);
    BetragLabel->setObjectName(QStringLiteral("BetragLabel"));
    ZielCBox = new QComboBox(this);
    ZielCBox->setObjectName(QStringLiteral("ZielCBox"));
    ZielCBox->setMinimumWidth(240);
    grid->addWidget(new QLabel(QStringLiteral("Überzahlung:"), this), 0, 0);
    grid->addWidget(BetragLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Buchen auf:"), this), 1, 0);
    grid->addWidget(ZielCBox, 1, 1);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BuchenBtn = AddDialogButton(this, buttons, QStringLiteral("&Buchen"), QStringLiteral("BuchenBtn"));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(BuchenBtn, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
}

std::optional<int> TFragUEZSplitDlg::Frage(const QList<ZahlartWahl>& ziele, Money ueberzahlung)
{
    BetragLabel->setText(ueberzahlung.toString());
    ZielCBox->clear();
    for (const ZahlartWahl& z : ziele)
        ZielCBox->addItem(z.text, z.slot);
    // An empty list selects nothing, so accepting the dialog still yields no slot; the index test
    // after exec covers that case.
    ZielCBox->setCurrentIndex(ziele.isEmpty() ? -1 : 0);
    if (exec() != QDialog::Accepted || ZielCBox->currentIndex() < 0)
        return std::nullopt;
    // With slots 4 and 7 in the list, choosing the second entry returns 7, not 1.
    return ZielCBox->currentData().toInt();
}

} // namespace kovaro
