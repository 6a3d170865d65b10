/*
 * Offers the free numbers for a house or a unit in a combo box and returns the chosen one as an
 * integer. Execute first calls Prepare, which sets caption, title, help topic and list for the
 * requested kind, so one dialog object can serve both in turn. An empty list leaves nothing
 * selected, and OKBtnClick then refuses to close.
 */
#include "foundation/help.h"
#include "foundation/ui/num_aus_dlg.h"

#include "foundation/free_numbers.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/titel_breite.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TNumAusDlg::TNumAusDlg(QWidget* parent) : QDialog(parent)
{
    auto* root = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    root->addWidget(m_caption);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("NumComboBox"));
    m_combo->setMaxVisibleItems(20);
    InstallEnterToNextControl(m_combo);
    root->addWidget(m_combo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddDialogButton(this, buttons, QStringLiteral("&OK"), QStringLiteral("OKBtn"));
    ok->setDefault(true);
    AddCancelButton(this, buttons);
    QPushButton* help = AddDialogButton(this, buttons, QStringLiteral("&Hilfe"), QStringLiteral("HelpBtn"),
                                        QKeySequence(Qt::Key_F1));
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TNumAusDlg::OKBtnClick);
    // Reads the topic at the click, so the value set by the latest Prepare counts.
    connect(help, &QPushButton::clicked, this, [this] { showHelpTopic(m_helpContext); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLookAndFeel(this);
}

void TNumAusDlg::Prepare(bool haeuser, int vorschlag)
{
    QStringList free;
    if (haeuser) {
        m_caption->setText(QStringLiteral("Eine neue Hausnummer auswählen"));
        setWindowTitle(QStringLiteral("Neues Haus für Verwalter %1 <%2>")
                           .arg(Vars ? Vars->VerwName : QString(), Vars ? Vars->LoginName : QString()));
        // The window is as wide as its contents; the manager's name in the title may need more.
        const QMargins rand = layout()->contentsMargins();
        // The title must be set before it is measured. The margins are taken off because the label
        // lies inside them: 400 pixels with margins of 9 each leave 382.
        m_caption->setMinimumWidth(TitelBreite(this) - rand.left() - rand.right());
        m_helpContext = 14;
        if (Main_DM)
            free = FreeHausNummern(MainConnection());
    } else {
        m_caption->setText(QStringLiteral("Eine neue Wohnungs-Nr. auswählen"));
        setWindowTitle(QStringLiteral("Neue Wohnung anlegen"));
        // Undoes the width an earlier house call may have set.
        m_caption->setMinimumWidth(0);
        m_helpContext = 24;
        if (Main_DM && Vars)
            free = FreeWohnungNummern(MainConnection(), Vars->AktObjekt);
    }
    m_combo->clear();
    m_combo->addItems(free);
    // The list holds three-digit texts, so 7 is looked up as "007". If it isn't found, the first
    // entry is taken, or -1 when the list is empty.
    const int preset = m_combo->findText(QStringLiteral("%1").arg(vorschlag, 3, 10, QChar(u'0')));
    m_combo->setCurrentIndex(preset >= 0 ? preset : (free.isEmpty() ? -1 : 0));
}

void TNumAusDlg::Execute(bool haeuser, int& nummer, bool& ok)
{
    Prepare(haeuser, nummer);
    ok = exec() == QDialog::Accepted;
    // "007" becomes 7 again; on cancel `nummer` keeps the caller's value.
    if (ok)
        nummer = m_combo->currentText().toInt();
}

void TNumAusDlg::OKBtnClick()
{
    if (m_combo->currentIndex() < 0) {
        MsgDlg(QStringLiteral("Es ist keine freie Nummer mehr vorhanden."), mtInformation, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro
