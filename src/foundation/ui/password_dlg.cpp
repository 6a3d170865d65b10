/*
 * Execute() prepares one round of asking and blocks in exec(); WeiterClick() tests each entry and
 * ends that loop through accept() or reject(). The expected hash and the wrong-entry counter carry
 * the state between them. Each round that is shown resets both, so one dialog object can be used
 * repeatedly.
 */
#include "foundation/ui/password_dlg.h"

#include "foundation/messages.h"
#include "foundation/password_hash.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kennwort-Dialog"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_prompt = new QLabel(this);
    m_password = new QLineEdit(this);
    // Typed and pasted input is cut at 8 characters, so a longer password could not be entered
    // here.
    m_password->setMaxLength(8);
    m_password->setEchoMode(QLineEdit::Password);
    auto* weiter = makeDialogButton(this, QStringLiteral("&Weiter"), QKeySequence(Qt::CTRL | Qt::Key_W));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(weiter, &QPushButton::clicked, this, &TPasswordDlg::WeiterClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the field moves on to the buttons.
    connect(m_password, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_password);
    layout->addLayout(buttonRow({weiter, abbruch}));
    // The dialog follows its size hint and cannot be resized by hand, so it adapts to the longer
    // prompt of the change mode.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TPasswordDlg::Execute(bool changeMode, const QString& expectedHash)
{
    m_prompt->setText(changeMode ? QStringLiteral("Bitte zuerst altes Kennwort eingeben:")
                                 : QStringLiteral("Bitte Kennwort eingeben:"));
    if (expectedHash.isEmpty())
        return true;
    m_wrong.reset();
    m_password->clear();
    m_expected = expectedHash;
    m_password->setFocus();
    return exec() == QDialog::Accepted;
}

void TPasswordDlg::WeiterClick()
{
    // Vars may be null, so it is tested before the master password is read.
    if (passwordAccepted(m_expected, m_password->text(), Vars ? Vars->MasterKennwort : QString())) {
        accept();
        return;
    }
    // The first two misses fall through to the retry below; the third closes the dialog and
    // Execute() returns false.
    if (m_wrong.countWrong()) {
        MsgDlg(QStringLiteral("Kennwort 3x falsch eingegeben."), mtInformation, 0, mbOK);
        reject();
        return;
    }
    MsgDlg(QStringLiteral("Falsches Kennwort eingegeben. Bitte wiederholen."), mtInformation, 0, mbOK);
    m_password->clear();
    m_password->setFocus();
}

} // namespace kovaro
