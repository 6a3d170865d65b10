/*
 * Collects changes to an amount, a posting text and two purpose lines, and closes only when they
 * pass a check. `Vorbereiten` sets the amount and the mode, the user fills in the rest, and
 * `OKBtnClick` packs all of it into one `BetragVZweckEingabe` for `BetragVZweckPruefen`. The check
 * boxes and texts are not preset or reset here, so a dialog object used twice still shows the
 * earlier entries.
 */
#include "payments/ui/input_betrag_vzweck_dlg.h"

#include "bookkeeping/ui/number_commit.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/zeichen_zaehler.h"
#include "payments/betrag_vzweck.h"
#include "payments/dtaus.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TInputBetragVZweckDlg::TInputBetragVZweckDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBetragVZweckDlg"));
    setWindowTitle(QStringLiteral("Neuen Betrag eingeben"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    BetragCheckBox = new QCheckBox(QStringLiteral("Betrag ändern in"), this);
    BetragCheckBox->setObjectName(QStringLiteral("BetragCheckBox"));
    NumberEdit1 = new TNumberEdit(this);
    NumberEdit1->setObjectName(QStringLiteral("NumberEdit1"));
    NumberEdit1->SetDisplayFormat(QStringLiteral(",0.00"));
    NumberEdit1->setFixedWidth(120);
    BuTextCheckBox = new QCheckBox(QStringLiteral("Buchungstext ändern in"), this);
    BuTextCheckBox->setObjectName(QStringLiteral("BuTextCheckBox"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(70);
    cbVZweckEdit = new QCheckBox(QStringLiteral("Verwendungszweck ändern in"), this);
    cbVZweckEdit->setObjectName(QStringLiteral("cbVZweckEdit"));
    edVZweck1 = new QLineEdit(this);
    edVZweck1->setObjectName(QStringLiteral("edVZweck1"));
    edVZweck2 = new QLineEdit(this);
    edVZweck2->setObjectName(QStringLiteral("edVZweck2"));
    for (QWidget* w : std::initializer_list<QWidget*>{NumberEdit1, Edit1, edVZweck1, edVZweck2})
        InstallEnterToNextControl(w);
    grid->addWidget(BetragCheckBox, 0, 0);
    grid->addWidget(NumberEdit1, 0, 1, Qt::AlignLeft);
    grid->addWidget(BuTextCheckBox, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(cbVZweckEdit, 2, 0);
    grid->addWidget(edVZweck1, 2, 1);
    grid->addWidget(edVZweck2, 3, 1);
    // Typing stops at the purpose line's length, which the counter beside it shows; Backspace
    // always works.
    grid->addWidget(new ZeichenZaehler(edVZweck1, kVZweckLaenge, kDtausZweckZeile, this), 2, 2);
    grid->addWidget(new ZeichenZaehler(edVZweck2, kVZweckLaenge, kDtausZweckZeile, this), 3, 2);
    grid->setColumnMinimumWidth(1, 260);
    root->addLayout(grid);
    root->addStretch();
    QPushButton* speichern = AddSaveCancelRow(this, root);
    connect(speichern, &QPushButton::clicked, this, &TInputBetragVZweckDlg::OKBtnClick);
    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    // The larger value counts for width and height separately: a hint of 480x200 and a minimum of
    // 400x220 give 480x220. It comes last, when the layout holds all its rows.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

// The mode is only remembered here and takes effect in `OKBtnClick`. A dialog shown without this
// call is checked with mode 0.
void TInputBetragVZweckDlg::Vorbereiten(double betrag, int modus)
{
    m_modus = modus;
    NumberEdit1->SetValue(betrag);
}

double TInputBetragVZweckDlg::Betrag() const
{
    return NumberEdit1->Value();
}

bool TInputBetragVZweckDlg::Execute(double& betrag, int modus)
{
    Vorbereiten(betrag, modus);
    // Closing only hides the dialog, so the amount field can still be read afterwards. Only the
    // return value tells the caller whether the amount was confirmed.
    const bool ok = exec() == QDialog::Accepted;
    betrag = Betrag();
    return ok;
}

// Passes the fields on even when their boxes are unchecked, together with the box states, so the
// check can tell which parts matter.
void TInputBetragVZweckDlg::OKBtnClick()
{
    BetragVZweckEingabe e;
    e.BetragAendern = BetragCheckBox->isChecked();
    e.Betrag = TakeNumber(NumberEdit1);
    e.Modus = m_modus;
    e.TextAendern = BuTextCheckBox->isChecked();
    e.Text = Edit1->text();
    e.VZweckAendern = cbVZweckEdit->isChecked();
    e.VZweck1 = edVZweck1->text();
    e.VZweck2 = edVZweck2->text();
    // An empty result means there is nothing to object to. Otherwise it holds the message and the
    // field to correct, and the dialog stays open because `accept` is not reached.
    const auto f = BetragVZweckPruefen(e);
    if (!f) {
        accept();
        return;
    }
    showInformation(f->Meldung);
    // The focus moves after the message, so the user comes back to the field concerned; `Keins`
    // leaves it where it was.
    switch (f->Fokus) {
    case BetragVZweckFehler::Feld::Betrag: NumberEdit1->setFocus(); break;
    case BetragVZweckFehler::Feld::Text: Edit1->setFocus(); break;
    case BetragVZweckFehler::Feld::VZweck1: edVZweck1->setFocus(); break;
    case BetragVZweckFehler::Feld::Keins: break;
    }
}

} // namespace kovaro
