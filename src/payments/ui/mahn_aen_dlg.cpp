/*
 * Asks for a new reminder level from 1 to 3. Vorbereiten sets the label and the preselection
 * before the dialog is shown, and NeueStufe gives the choice afterwards; the dialog itself stores
 * nothing.
 */
#include "payments/ui/mahn_aen_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/titel_breite.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TMahnAenDlg::TMahnAenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MahnAenDlg"));
    setWindowTitle(QStringLiteral("Mahnstufe ändern"));
    auto* root = new QVBoxLayout(this);
    AktuellLabel = new QLabel(this);
    AktuellLabel->setObjectName(QStringLiteral("AktuellLabel"));
    root->addWidget(AktuellLabel);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Neue Mahnstufe:"), this));
    StufeCBox = new QComboBox(this);
    StufeCBox->setObjectName(QStringLiteral("StufeCBox"));
    // The order is fixed: Vorbereiten and NeueStufe both rely on level = index + 1.
    StufeCBox->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    zeile->addWidget(StufeCBox);
    zeile->addStretch();
    root->addLayout(zeile);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AusfuehrenBtn = AddDialogButton(this, buttons, QStringLiteral("Ausführen"), QStringLiteral("AusfuehrenBtn"));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    // The window follows the layout's size hint, so it fits the label text and cannot be resized
    // by the user.
    root->setSizeConstraint(QLayout::SetFixedSize);
    connect(AusfuehrenBtn, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
}

// A negative aktuell stands for all levels together. The suggestion is limited to 1 to 3: 0
// selects "1" (index 0), 5 selects "3" (index 2).
void TMahnAenDlg::Vorbereiten(int aktuell, int vorschlag)
{
    AktuellLabel->setText(aktuell < 0 ? QStringLiteral("Alle Mahnstufen")
                                      : QStringLiteral("Aktuelle Mahnstufe ist: ") + QString::number(aktuell));
    StufeCBox->setCurrentIndex(qBound(1, vorschlag, 3) - 1);
}

// Gives a level after a cancel too, so the dialog result has to be checked first.
int TMahnAenDlg::NeueStufe() const
{
    return StufeCBox->currentIndex() + 1;
}

} // namespace kovaro
