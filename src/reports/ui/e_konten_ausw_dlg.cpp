/*
 * Lets the user pick accounts by moving them from a source list to a target list. The full set of
 * entries comes from the hidden ComboBox2, which has to be filled before the dialog is shown,
 * because showing it copies them into the source list and applies the current filter. Each later
 * change of the filter recomputes both lists from the full set and their present contents. Weiter
 * accepts only a non-empty target list, which Ausgewaehlt then returns.
 */
#include "reports/ui/e_konten_ausw_dlg.h"

#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "reports/bu_suche.h"
#include "reports/ui/auswahl_listen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TEKontenAuswDlg::TEKontenAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EKontenAuswDlg"));
    ApplyLookAndFeel(this);
    auto* root = new QVBoxLayout(this);
    // Serves purely as storage for the full set of entries; the user sees them through the source
    // list.
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->hide();

    auto* top = new QHBoxLayout;
    AuswahlLabel = new QLabel(QStringLiteral("Auswahl:"), this);
    AuswahlLabel->hide();
    cbAuswahl = new QComboBox(this);
    cbAuswahl->setObjectName(QStringLiteral("cbAuswahl"));
    cbAuswahl->addItems({QStringLiteral("Alle"), QStringLiteral("Wohnhaft im Zeitraum"), QStringLiteral("Aktuelle Bewohner"),
                         QStringLiteral("Ausgezogene Bewohner")});
    cbAuswahl->setMinimumWidth(200);
    InstallEnterToNextControl(cbAuswahl);
    AuswahlLabel->setBuddy(cbAuswahl);
    top->addWidget(AuswahlLabel);
    top->addWidget(cbAuswahl);
    top->addStretch(1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(Label1);
    root->addLayout(top);

    auto* grid = new QGridLayout;
    auto* quelle = new QListWidget(this);
    quelle->setObjectName(QStringLiteral("SrcList"));
    auto* ziel = new QListWidget(this);
    ziel->setObjectName(QStringLiteral("DstList"));
    for (QListWidget* l : {quelle, ziel})
        l->setMinimumSize(300, 300);
    m_listen = new AuswahlListen(quelle, ziel, this);
    grid->addWidget(new QLabel(QStringLiteral("Konten:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ausgewählte Konten:"), this), 0, 2);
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
    AddHelpButton(this, row, 427);
    root->addLayout(row);
    connect(WeiterBtn, &QPushButton::clicked, this, &TEKontenAuswDlg::weiter);
    connect(cbAuswahl, &QComboBox::currentIndexChanged, this, [this] { AuswahlAnwenden(); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Clearing and refilling the combo box emits index changes. Bereit is false meanwhile, so
// AuswahlAnwenden returns at once, and the old value is restored afterwards: a dialog not yet
// shown stays inactive until showEvent.
void TEKontenAuswDlg::SetAuswahlEintraege(const QStringList& eintraege)
{
    const bool war = Bereit;
    Bereit = false;
    cbAuswahl->clear();
    cbAuswahl->addItems(eintraege);
    cbAuswahl->setCurrentIndex(0);
    AuswahlLabel->show();
    Bereit = war;
}

void TEKontenAuswDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Bereit = true;
    QStringList alle;
    for (int i = 0; i < ComboBox2->count(); ++i)
        alle << ComboBox2->itemText(i);
    // The lists must be reset before the filter runs, since AuswahlAnwenden reads them as the
    // previous state. Bereit must already be true, or that call would do nothing.
    m_listen->setzen(alle, {});
    AuswahlAnwenden();
}

void TEKontenAuswDlg::AuswahlAnwenden()
{
    if (!Bereit)
        return;
    QStringList alle;
    for (int i = 0; i < ComboBox2->count(); ++i)
        alle << ComboBox2->itemText(i);
    const KontenListen bisher{AuswahlListen::eintraege(m_listen->quelle()), AuswahlListen::eintraege(m_listen->ziel())};
    try {
        // The filter is passed by position, not by text, so replacement entries must keep the
        // order that KontenAuswahlAnwenden expects.
        const KontenListen neu = KontenAuswahlAnwenden(cbAuswahl->currentIndex(), alle, bisher, Bewohner, Haus,
                                                       Vars->ZeitraumVon.date(), Vars->ZeitraumBis.date(), MainConnection());
        m_listen->setzen(neu.quelle, neu.ziel);
    } catch (const std::exception& ex) {
        // An exception in the computation skips setzen, so both lists keep their previous contents
        // although the combo box already shows the new choice.
        Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht ausgewählt werden."), ex);
    }
}

QStringList TEKontenAuswDlg::Ausgewaehlt() const
{
    return AuswahlListen::eintraege(m_listen->ziel());
}

void TEKontenAuswDlg::weiter()
{
    // With an empty target list the dialog stays open after the warning.
    if (m_listen->ziel()->count() == 0) {
        MsgDlg(QStringLiteral("Bitte zuerst Konten auswählen."), mtWarning, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro
