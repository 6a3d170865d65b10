/*
 * Offers rental houses in a source list and accepts the dialog only once the target list holds at
 * least one. The constructor builds both lists and gives them to AuswahlListen, whose four buttons
 * stand between them. The houses are read when the dialog is shown, so the queries on the chosen
 * entries have a meaning only from then on.
 */
#include "reports/ui/haus_ext_ausw_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "reports/bu_suche.h"
#include "reports/ui/auswahl_listen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

THausExtAuswDlg::THausExtAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HausExtAuswDlg"));
    setWindowTitle(QStringLiteral("Objekte auswählen (Mietobjekte)"));
    ApplyLookAndFeel(this);
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* quelle = new QListWidget(this);
    quelle->setObjectName(QStringLiteral("SrcList"));
    auto* ziel = new QListWidget(this);
    ziel->setObjectName(QStringLiteral("DstList"));
    for (QListWidget* l : {quelle, ziel})
        l->setMinimumSize(300, 260);
    m_listen = new AuswahlListen(quelle, ziel, this);
    grid->addWidget(new QLabel(QStringLiteral("Objekte:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ausgewählte Objekte:"), this), 0, 2);
    grid->addWidget(quelle, 1, 0);
    auto* mitte = new QVBoxLayout;
    mitte->addStretch(1);
    for (int i = 0; i < 4; ++i)
        mitte->addWidget(m_listen->button(i));
    mitte->addStretch(1);
    grid->addLayout(mitte, 1, 1);
    grid->addWidget(ziel, 1, 2);
    root->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    WeiterBtn = AddDialogButton(this, row, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"),
                                QKeySequence(QStringLiteral("Ctrl+W")));
    AddCancelButton(this, row);
    root->addLayout(row);
    connect(WeiterBtn, &QPushButton::clicked, this, &THausExtAuswDlg::weiter);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Each show event reads the houses again and passes an empty second list, so an earlier choice is
// not kept. If reading fails the error is reported and setzen still runs with an empty list, which
// leaves no stale houses on offer.
void THausExtAuswDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QStringList haeuser;
    try {
        haeuser = HausExtEintraege(MainConnection(), Vars->AlleObjekteZeigen, Vars->AktVerwalter);
    } catch (const std::exception& ex) {
        Vars->ShowDbError(QStringLiteral("Die Objekte konnten nicht gelesen werden."), ex);
    }
    m_listen->setzen(haeuser, {});
}

QStringList THausExtAuswDlg::Ausgewaehlt() const
{
    return AuswahlListen::eintraege(m_listen->ziel());
}

// The second condition covers the case of no houses at all: with 0 entries on both sides nothing
// was chosen, and the answer is false.
bool THausExtAuswDlg::AlleGewaehlt() const
{
    return m_listen->quelle()->count() == 0 && m_listen->ziel()->count() > 0;
}

void THausExtAuswDlg::weiter()
{
    if (m_listen->ziel()->count() == 0) {
        MsgDlg(QStringLiteral("Bitte mindestens ein Objekt auswählen."), mtWarning, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro
