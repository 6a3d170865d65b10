/*
 * Asks for a new password twice and hands it over in NewPassword once both entries agree. The
 * fields are emptied at every showing, while NewPassword changes only on a successful save. After
 * a cancel it still holds its earlier value, so the caller has to look at the dialog's result
 * first.
 */
#include "foundation/ui/new_password_dlg.h"

#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
constexpr int kHelpTopic = 245;

QLineEdit* passwordEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Caps the length at input, which is why SpeichernClick checks only the lower limit.
    edit->setMaxLength(8);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

TNewPasswordDlg::TNewPasswordDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kennwort-Dialog"));
    m_first = passwordEdit(this);
    m_second = passwordEdit(this);
    connect(m_first, &QLineEdit::returnPressed, m_second, qOverload<>(&QWidget::setFocus));
    connect(m_second, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    auto* speichern = makeDialogButton(this, QStringLiteral("&Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(Qt::CTRL | Qt::Key_A));
    auto* hilfe = makeHelpButton(this, kHelpTopic, QStringLiteral(" &Hilfe"));
    connect(speichern, &QPushButton::clicked, this, &TNewPasswordDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Neues Kennwort eingeben:"), m_first);
    form->addRow(QStringLiteral("Eingabe wiederholen:"), m_second);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Der Start von Kovaro wird durch das nachfolgende Kennwort geschützt:"), this));
    layout->addLayout(form);
    layout->addLayout(buttonRow({speichern, abbruch, hilfe}));
}

void TNewPasswordDlg::showEvent(QShowEvent* event)
{
    // A dialog object shown a second time must not offer the previous entries.
    m_first->clear();
    m_second->clear();
    m_first->setFocus();
    QDialog::showEvent(event);
}

void TNewPasswordDlg::SpeichernClick()
{
    // Length comes before equality, so two matching entries of 3 characters are refused as too
    // short. This case keeps both texts for correction.
    if (m_first->text().size() < 4) {
        MsgDlg(QStringLiteral("Bitte ein Kennwort von mindestens 4 Zeichen eingeben."), mtInformation, 0, mbOK);
        m_first->setFocus();
        return;
    }
    if (m_first->text() != m_second->text()) {
        MsgDlg(QStringLiteral("Eingaben stimmen nicht überein. Bitte beide Eingaben wiederholen."), mtInformation, 0,
               mbOK);
        // The masked fields don't show which entry is mistyped, so both are cleared.
        m_first->clear();
        m_second->clear();
        m_first->setFocus();
        return;
    }
    // Set before accept(), so the value is ready when exec() returns.
    NewPassword = m_first->text();
    accept();
}

} // namespace kovaro
