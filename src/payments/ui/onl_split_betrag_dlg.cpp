/*
 * Asks for one part of a split amount and shows what is left of the total. The caller sets
 * OnlineBetrag and SplitSumme before showing; showEvent then runs Vorbereiten, leaving the field
 * updates the remainder, and OKClick stores the amount that Betrag returns. The dialog does not
 * add the new part to SplitSumme; that stays with the caller.
 */
#include "payments/ui/onl_split_betrag_dlg.h"

#include "bookkeeping/ui/number_commit.h"
#include "foundation/format_mask.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TOnlSplitBetragDlg::TOnlSplitBetragDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlSplitBetragDlg"));
    setWindowTitle(QStringLiteral("Teilbetrag der Splitbuchung eingeben"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    OnlineLabel = new QLabel(this);
    SummeLabel = new QLabel(this);
    VerbleibenLabel = new QLabel(this);
    for (QLabel* l : {OnlineLabel, SummeLabel, VerbleibenLabel})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Online Umsatz:"), OnlineLabel);
    form->addRow(QStringLiteral("Bereits eingegebene Splitbeträge:"), SummeLabel);
    form->addRow(QStringLiteral("Verbleiben:"), VerbleibenLabel);
    BetragEdit = new TNumberEdit(this);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->SetEntryRequired(floatingpointvalue);
    BetragEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    form->addRow(QStringLiteral("Betrag Splitbuchung:"), BetragEdit);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&OK"), QStringLiteral("OKBtn"), QKeySequence());
    AddCancelButton(this, buttons)->setText(QStringLiteral("&Abbruch"));
    root->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &TOnlSplitBetragDlg::OKClick);
    // Updates the remainder once the entry is finished, not with each key.
    connect(BetragEdit, &QLineEdit::editingFinished, this, &TOnlSplitBetragDlg::BetragVerlassen);
    ApplyLookAndFeel(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The mask ends in a blank, which separates the number from the symbol. The euro sign is used for
// Land 1 and 2 and when Vars is not set; other values of Land take GeldSymbol.
QString TOnlSplitBetragDlg::geld(double wert) const
{
    const QString symbol = Vars && !(Vars->Land == 1 || Vars->Land == 2) ? Vars->GeldSymbol : QStringLiteral("€");
    return FormatFloat(QStringLiteral("#,##0.00 "), wert) + symbol;
}

void TOnlSplitBetragDlg::Vorbereiten()
{
    OnlineLabel->setText(geld(OnlineBetrag));
    SummeLabel->setText(geld(SplitSumme));
    VerbleibenLabel->setText(geld(OnlineBetrag - SplitSumme));
    BetragEdit->SetValue(0);
    // Writes the zero in the field's own display format, so it looks like a formatted entry from
    // the start.
    BetragEdit->setText(FormatFloat(BetragEdit->DisplayFormat(), 0.0));
    BetragEdit->setFocus();
}

void TOnlSplitBetragDlg::showEvent(QShowEvent* event)
{
    // The base class goes first, so that the focus is set on a window already being shown.
    QDialog::showEvent(event);
    Vorbereiten();
}

void TOnlSplitBetragDlg::BetragVerlassen()
{
    // With a line of 100.00, earlier parts of 30.00 and an entry of 20.00 this shows 50.00. An
    // entry above the rest gives a negative remainder.
    VerbleibenLabel->setText(geld(OnlineBetrag - SplitSumme - TakeNumber(BetragEdit)));
}

void TOnlSplitBetragDlg::OKClick()
{
    // Reads the field itself and does not depend on BetragVerlassen having run before.
    const double betrag = TakeNumber(BetragEdit);
    // Zero is the one amount refused here; negative amounts pass, as parts may have either sign.
    if (betrag == 0) {
        showInformation(QStringLiteral("Bitte einen Betrag ungleich Null eingeben."));
        BetragEdit->setFocus();
        return;
    }
    m_betrag = betrag;
    accept();
}

} // namespace kovaro
