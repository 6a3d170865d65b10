/*
 * Lets the user choose a manager and enter the password, and reports the choice both as Execute's
 * return value and in Vars->AktVerwalter. Execute fills m_rows and the combo box in the same
 * order, so a combo index is also an index into m_rows, and the slots rely on this. A new
 * selection runs through managerChanged to showSelection, which adapts the password field, the
 * labels and the hint. Buttons, keys and closing the window end in accept() or reject(), which
 * lets exec() return inside Execute.
 */
#include "foundation/ui/log_in_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/program_terminator.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kHintPassword = QStringLiteral("Kennwort eingeben und Eingabe-Taste drücken ");
const QString kHintNoPassword = QStringLiteral("Eingabe-Taste drücken oder Anmelden klicken ");
} // namespace

TLogInDlg::TLogInDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(programmTitel());
    setWindowFlag(Qt::WindowStaysOnTopHint);

    m_combo = new QComboBox(this);
    m_combo->setEditable(false);
    m_combo->setPlaceholderText(QStringLiteral("Verwalter auswählen"));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Kennwort"));
    m_notProtected = new QLabel(QStringLiteral("Nicht kennwortgeschützt"), this);
    m_houses = new QLabel(this);

    auto* anmelden = makeDialogButton(this, QStringLiteral("&Anmelden"), QKeySequence());
    auto* cancel = makeDialogButton(this, QStringLiteral("Abbruch"), QKeySequence());
    cancel->setToolTip(QStringLiteral("Anmeldung abbrechen"));
    connect(anmelden, &QPushButton::clicked, this, &TLogInDlg::AnmeldenClick);
    connect(cancel, &QPushButton::clicked, this, &TLogInDlg::CancelClick);
    connect(m_combo, &QComboBox::currentIndexChanged, this, &TLogInDlg::managerChanged);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Verwalter:"), this), 0, 0);
    fields->addWidget(m_combo, 0, 1);
    fields->addWidget(m_houses, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Kennwort:"), this), 2, 0);
    fields->addWidget(m_password, 2, 1);
    // Shares the grid cell with the password field; showSelection shows at most one of the two.
    fields->addWidget(m_notProtected, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow({anmelden, cancel}));
    layout->addLayout(statusPanels(this, m_status, 2));
    // The dialog follows its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_combo->setMinimumWidth(280);
}

// panel must be 0 or 1, the labels created by statusPanels: 0 holds the number of managers, 1 the
// hint about Enter.
QString TLogInDlg::statusText(int panel) const
{
    return m_status[panel]->text();
}

int TLogInDlg::Execute(bool switching)
{
    m_switching = switching;
    db::Connection& c = MainConnection();
    if (!switching)
        Vars->AktVerwalter = Managers::rememberedManager(c);

    // Clearing the box and setting its index emit currentIndexChanged; with the flag off
    // managerChanged ignores them, and showSelection is called once by hand below.
    m_eventsOn = false; // the list is filled without reacting to it
    m_rows = Managers::list(c);
    m_combo->clear();
    // Stays -1 when AktVerwalter is not in the list; the box then shows its placeholder and
    // AnmeldenClick asks for a choice.
    int selected = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        m_combo->addItem(m_rows[i].displayName());
        if (m_rows[i].nr == Vars->AktVerwalter)
            selected = i;
    }
    m_combo->setCurrentIndex(selected);
    showSelection();
    m_status[0]->setText(QStringLiteral(" Anzahl Verwalter: %1").arg(m_rows.size()));
    m_wrong.reset();

    if (m_rows.isEmpty())
        return 0;
    if (m_rows.size() == 1 && !m_rows[0].hasPassword) {
        Vars->AktVerwalter = m_rows[0].nr;
        return m_rows[0].nr;
    }
    m_eventsOn = true;
    // isHidden() rather than isVisible(): before exec() shows the dialog, no child counts as
    // visible yet, while the explicit hiding by showSelection can already be read.
    if (!m_password->isHidden())
        m_password->setFocus();
    else
        m_combo->setFocus();
    if (exec() == QDialog::Accepted)
        return m_rows[m_combo->currentIndex()].nr;
    // Reached after each rejection, whether by cancel, by closing or after too many wrong
    // passwords.
    Vars->AktVerwalter = -1;
    return -1;
}

// Brings everything that depends on the selected row up to date. The password is cleared too, so
// text typed for one manager is not carried over to the next.
void TLogInDlg::showSelection()
{
    const int i = m_combo->currentIndex();
    // Without a selection there is nothing to show until the user picks a manager.
    const bool withPassword = i >= 0 && m_rows[i].hasPassword;
    m_password->clear();
    m_password->setVisible(withPassword);
    m_notProtected->setVisible(i >= 0 && !withPassword);
    m_status[1]->setText(withPassword ? kHintPassword : kHintNoPassword);
    m_houses->setText(i >= 0 ? QStringLiteral("%1 Objekt(e) zugeordnet")
                                   .arg(Managers::houseCount(MainConnection(), m_rows[i].nr))
                             : QString());
}

void TLogInDlg::managerChanged(int)
{
    if (!m_eventsOn)
        return;
    m_wrong.reset();
    showSelection();
    if (!m_password->isHidden())
        m_password->setFocus();
}

void TLogInDlg::AnmeldenClick()
{
    const int i = m_combo->currentIndex();
    if (i < 0) {
        MsgDlg(Vars->MsgBitteAuswaehlen, mtInformation, 0, mbOK);
        return;
    }
    const ManagerListRow& row = m_rows[i];
    if (!row.hasPassword ||
        Managers::checkPassword(MainConnection(), row.nr, m_password->text(), Vars->MasterKennwort)) {
        // Set before accept(), so the global is already right when exec() returns; rememberManager
        // stores the number that rememberedManager supplies at the next program start.
        Vars->AktVerwalter = row.nr;
        Managers::rememberManager(row.nr);
        accept();
        return;
    }
    // Unlike a cancel, this ends the program even when only switching managers.
    if (m_wrong.countWrong()) {
        MsgDlg(QStringLiteral("Sie haben das Kennwort 5x falsch eingegeben. Der Programmstart wird abgebrochen."),
               mtInformation, 0, mbOK);
        terminateProgram();
        reject();
        return;
    }
    MsgDlg(QStringLiteral("Falsches Kennwort eingegeben. Bitte wiederholen."), mtInformation, 0, mbOK);
    m_password->clear();
    m_password->setFocus();
}

void TLogInDlg::CancelClick()
{
    if (!m_switching)
        terminateProgram();
    reject();
}

void TLogInDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        AnmeldenClick();
        return;
    }
    // QDialog would answer Escape with a bare reject(); going through CancelClick also requests
    // termination at program start.
    if (event->key() == Qt::Key_Escape) {
        CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Termination is not requested again when the dialog is already hidden or the request has been
// made. The base class then rejects a dialog that is still visible, so Execute returns -1.
void TLogInDlg::closeEvent(QCloseEvent* event)
{
    // Closing the window is a cancel: at the program's start it ends the program.
    if (!m_switching && isVisible() && !programTerminationRequested())
        terminateProgram();
    QDialog::closeEvent(event);
}

} // namespace kovaro
