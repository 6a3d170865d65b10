/*
 * Asks for the ledger account of a bank or cash box that is being linked to a house. The caller
 * sets IsKasse and Belegt before showing the dialog, because showEvent fills the proposals from
 * them through Vorbereiten. SpeichernClick checks the entry and writes Konto just before
 * accepting, so after a cancel Konto still holds its earlier value.
 */
#include "masterdata/ui/bank_knr_input_dlg.h"

#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "masterdata/haus_banken.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

TBankKNRInputDlg::TBankKNRInputDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Eingeben"));
    auto* root = new QVBoxLayout(this);
    BankLabel = new QLabel(this);
    BankLabel->setObjectName(QStringLiteral("BankLabel"));
    root->addWidget(BankLabel);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(QStringLiteral("Buchungskonto in der Buchhaltung:"), this));
    KNRCBox = new QComboBox(this);
    KNRCBox->setObjectName(QStringLiteral("KNRCBox"));
    KNRCBox->setEditable(true);
    KNRCBox->setMinimumContentsLength(6);
    InstallEnterToNextControl(KNRCBox);
    zeile->addWidget(KNRCBox);
    zeile->addStretch();
    root->addLayout(zeile);
    root->addWidget(new QLabel(QStringLiteral("Hinweis:  1200  bis 1299  für Banken"), this));
    auto* kassen = new QLabel(QStringLiteral("1000  bis 1099  für Kassen"), this);
    // The indent is the width of "Hinweis:  ", so the second range lines up under the first.
    kassen->setIndent(fontMetrics().horizontalAdvance(QStringLiteral("Hinweis:  ")));
    root->addWidget(kassen);
    QPushButton* speichern = AddSaveCancelRow(this, root);
    connect(speichern, &QPushButton::clicked, this, &TBankKNRInputDlg::SpeichernClick);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);
}

void TBankKNRInputDlg::Vorbereiten()
{
    KNRCBox->clear();
    KNRCBox->addItems(BankKontoVorschlaege(IsKasse, Belegt));
    // With no proposals the index is -1 and the user has to type a number; the combo is editable
    // for that.
    KNRCBox->setCurrentIndex(KNRCBox->count() > 0 ? 0 : -1);
}

void TBankKNRInputDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; refilling then would discard the number already typed.
    if (!event->spontaneous()) {
        Vorbereiten();
        KNRCBox->setFocus();
    }
    QDialog::showEvent(event);
}

void TBankKNRInputDlg::SpeichernClick()
{
    int konto = 0;
    // A returned text is the reason for refusal and keeps the dialog open; without one, konto
    // holds the number.
    if (const auto fehler = PruefeBankKonto(KNRCBox->currentText(), IsKasse, Belegt, konto)) {
        MsgDlg(*fehler, mtInformation, 0, mbOK);
        KNRCBox->setFocus();
        return;
    }
    Konto = konto;
    accept();
}

} // namespace kovaro
