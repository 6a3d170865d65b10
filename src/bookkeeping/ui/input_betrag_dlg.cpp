/*
 * Asks for a single number in a modal dialog and hands it back through a reference. InputBetrag
 * prepares the edit, runs the dialog and reads the edit again; SpeichernClick decides whether it
 * may close with OK. The flag against negative values is set anew by Vorbereiten on each use.
 */
#include "bookkeeping/ui/input_betrag_dlg.h"

#include "bookkeeping/ui/number_commit.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/titel_breite.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TInputBetragDlg::TInputBetragDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBetragDlg"));
    setWindowTitle(QStringLiteral("Neuen Betrag eingeben"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    BetragLabel = new QLabel(QStringLiteral("Betrag:"), this);
    BetragEdit = new TNumberEdit(this);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->SetEntryRequired(floatingpointvalue);
    BetragEdit->SetDisplayFormat(QStringLiteral(",0.00"));
    form->addRow(BetragLabel, BetragEdit);
    root->addLayout(form);
    root->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SpeichernBtn = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                   QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(SpeichernBtn, &QPushButton::clicked, this, &TInputBetragDlg::SpeichernClick);
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
}

void TInputBetragDlg::Vorbereiten(double betrag, bool nichtNegativ)
{
    m_nichtNegativ = nichtNegativ;
    BetragEdit->SetValue(betrag);
    // Uses the edit's current display format, so a format the caller has changed beforehand also
    // applies here.
    BetragEdit->setText(FormatFloat(BetragEdit->DisplayFormat(), betrag));
}

bool TInputBetragDlg::InputBetrag(double& betrag, bool nichtNegativ)
{
    Vorbereiten(betrag, nichtNegativ);
    BetragEdit->setFocus();
    BetragEdit->selectAll();
    const bool ok = exec() == QDialog::Accepted;
    // The number is written back after a cancel as well, so the caller must look at the return
    // value before using betrag.
    betrag = TakeNumber(BetragEdit);
    return ok;
}

void TInputBetragDlg::SpeichernClick()
{
    if (m_nichtNegativ && TakeNumber(BetragEdit) < 0) {
        MsgDlg(QStringLiteral("Geben Sie bitte einen Betrag größer gleich Null ein."), mtInformation, 0, mbOK);
        BetragEdit->setFocus();
        return;
    }
    // Without the flag the test above stops before its TakeNumber, so this call takes the typed
    // number on that path.
    TakeNumber(BetragEdit);
    accept();
}

} // namespace kovaro
