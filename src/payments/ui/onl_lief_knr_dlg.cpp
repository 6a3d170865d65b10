/*
 * Lets the user pick one of several accounts. The caller passes the data with Setzen, showing the
 * dialog fills the list through Vorbereiten, and AuswahlClick stores the choice in Auswahl and
 * closes with accept. Auswahl is not cleared on cancel, so it counts only after an accepted
 * result.
 */
#include "payments/ui/onl_lief_knr_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "payments/onl_zuordnung.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TOnlLiefKNRDlg::TOnlLiefKNRDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlLiefKNRDlg"));
    setWindowTitle(QStringLiteral("Bereits Zugeordnetes Konto auswählen"));
    auto* root = new QVBoxLayout(this);
    LieferantLabel = new QLabel(QStringLiteral("Lieferant:"), this);
    LieferantLabel->setWordWrap(true);
    root->addWidget(LieferantLabel);
    Liste = new QListWidget(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setMinimumSize(420, 160);
    root->addWidget(Liste);
    AuswahlBtn = makeDialogButton(this, QStringLiteral("&Auswahl"), QKeySequence(Qt::CTRL | Qt::Key_A));
    AuswahlBtn->setObjectName(QStringLiteral("AuswahlBtn"));
    AbbruchBtn = makeDialogButton(this, QStringLiteral("A&bbruch"), QKeySequence(Qt::CTRL | Qt::Key_B));
    AbbruchBtn->setObjectName(QStringLiteral("AbbruchBtn"));
    root->addLayout(buttonRow({AuswahlBtn, AbbruchBtn}));
    connect(AuswahlBtn, &QPushButton::clicked, this, &TOnlLiefKNRDlg::AuswahlClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &TOnlLiefKNRDlg::AuswahlClick);
    ApplyLookAndFeel(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
}

// Just stores the house and the accounts; the list itself is read when the dialog is shown, so
// this call has to come first.
void TOnlLiefKNRDlg::Setzen(const QString& kontakt, int onr, const QList<int>& konten)
{
    LieferantLabel->setText(kontakt);
    m_onr = onr;
    m_konten = konten;
}

void TOnlLiefKNRDlg::Vorbereiten()
{
    Liste->clear();
    try {
        Liste->addItems(LiefKontoEintraege(MainConnection(), m_onr, m_konten));
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht gelesen werden."), e);
    }
    // With the first entry preselected, the button works at once. After a read error the list is
    // empty and nothing is selected.
    if (Liste->count() > 0)
        Liste->setCurrentRow(0);
}

void TOnlLiefKNRDlg::showEvent(QShowEvent* event)
{
    Vorbereiten();
    QDialog::showEvent(event);
}

void TOnlLiefKNRDlg::AuswahlClick()
{
    // Reached with an empty list as well, where no current item exists.
    if (!Liste->currentItem()) {
        showInformation(QStringLiteral("Bitte einen Eintrag auswählen."));
        return;
    }
    // Relies on the entry text beginning with the five-digit account: an entry that starts with
    // 70012 gives "70012", whatever follows.
    Auswahl = Liste->currentItem()->text().left(5);
    accept();
}

} // namespace kovaro
