/*
 * Compares transmitted bank details with the stored ones and, if they differ, asks whether to take
 * them over. The caller sets Art, Onr, Knr, NeuKonto and NeuBlz and calls Execute, which reads the
 * stored row into m_satz, builds m_neu and shows both side by side. The buttons, Esc and closing
 * the window each end the dialog with a result code of their own meaning, and UebernehmenClick
 * alone writes.
 */
#include "payments/ui/onlb_kb_speichern_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/titel_breite.h"
#include "reports/u1_dm.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Builds one of the two boxes and hands its three value labels back through the reference
// parameters. The array holds the addresses of the caller's pointers, so the loop sets the
// dialog's members themselves; the box owns the labels.
QGroupBox* kbSpeichernBlock(QWidget* parent, const QString& titel, QLabel*& bank, QLabel*& konto, QLabel*& blz)
{
    auto* box = new QGroupBox(titel, parent);
    auto* g = new QGridLayout(box);
    const QString namen[] = {QStringLiteral("Bank:"), QStringLiteral("Konto:"), QStringLiteral("BLZ:")};
    QLabel** felder[] = {&bank, &konto, &blz};
    for (int i = 0; i < 3; ++i) {
        g->addWidget(new QLabel(namen[i], box), i, 0);
        *felder[i] = new QLabel(box);
        (*felder[i])->setMinimumWidth(260);
        g->addWidget(*felder[i], i, 1);
    }
    g->setColumnStretch(1, 1);
    return box;
}

} // namespace

TOnlbKBSpeichernDlg::TOnlbKBSpeichernDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlbKBSpeichernDlg"));
    setWindowTitle(QStringLiteral("Übermittelte Online-Bankverbindung in Stammdaten übernehmen"));
    // CustomizeWindowHint is needed before single title bar hints can be switched off. Without the
    // close button the user is led to one of the two answers.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint
                   & ~Qt::WindowContextHelpButtonHint);
    auto* root = new QVBoxLayout(this);
    UeberschriftLabel = new QLabel(this);
    QFont fett = UeberschriftLabel->font();
    fett.setBold(true);
    UeberschriftLabel->setFont(fett);
    NameLabel = new QLabel(this);
    root->addWidget(UeberschriftLabel);
    root->addWidget(NameLabel);
    root->addWidget(kbSpeichernBlock(this, QStringLiteral("Bisher gespeicherte Bankverbindung in den Stammdaten:"),
                                     AltBankLabel, AltKontoLabel, AltBlzLabel));
    root->addWidget(kbSpeichernBlock(this, QStringLiteral("Neu übermittelte Online-Bankverbindung:"), NeuBankLabel,
                                     NeuKontoLabel, NeuBlzLabel));
    auto* row = new QHBoxLayout;
    row->addStretch();
    UebernehmenBtn = new QPushButton(QStringLiteral("&Übernehmen"), this);
    UebernehmenBtn->setObjectName(QStringLiteral("UebernehmenBtn"));
    UebernehmenBtn->setDefault(true);
    NichtBtn = new QPushButton(QStringLiteral("&Nicht übernehmen"), this);
    NichtBtn->setObjectName(QStringLiteral("NichtBtn"));
    row->addWidget(UebernehmenBtn);
    row->addWidget(NichtBtn);
    AddHelpButton(this, row, 361)->setText(QStringLiteral("&Hilfe"));
    root->addLayout(row);
    connect(UebernehmenBtn, &QPushButton::clicked, this, &TOnlbKBSpeichernDlg::UebernehmenClick);
    connect(NichtBtn, &QPushButton::clicked, this, &TOnlbKBSpeichernDlg::NichtUebernehmenClick);
    Anzeigen = [](TOnlbKBSpeichernDlg& d) { return d.exec(); };
    ApplyLookAndFeel(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    TitelRaumGeben(this);
}

// The order matters: the row is read before the labels are filled, and the comparison comes before
// the window is shown. A caller that gets 1 or 7 cannot tell from it whether the window was ever
// visible.
int TOnlbKBSpeichernDlg::Execute()
{
    // Without the data module the name stays empty; account and bank code are offered all the
    // same.
    const QString bankName = U1_DM ? U1_DM->GetBankNameByBLZ(NeuBlz) : QString();
    try {
        m_satz = KBStammsatzLesen(MainConnection(), Art, Onr, Knr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Stammdaten konnten nicht gelesen werden."), e);
        return 7;
    }
    // Without its row there is nothing to offer, and no other row may receive the details.
    if (!m_satz)
        return 7;
    m_neu = KBNeuAusUmsatz(bankName, NeuKonto, NeuBlz);
    UeberschriftLabel->setText(m_satz->ueberschrift);
    NameLabel->setText(m_satz->namenszeile);
    AltBankLabel->setText(m_satz->bank);
    AltKontoLabel->setText(m_satz->konto);
    AltBlzLabel->setText(m_satz->blz);
    NeuBankLabel->setText(m_neu.bank);
    NeuKontoLabel->setText(m_neu.konto);
    NeuBlzLabel->setText(m_neu.blz);
    // The comparison uses m_neu and not the raw fields, so it judges exactly what UebernehmenClick
    // would write.
    if (KBGleich(*m_satz, m_neu))
        return 1;
    setResult(2);
    return Anzeigen(*this);
}

void TOnlbKBSpeichernDlg::UebernehmenClick()
{
    // m_satz is empty until Execute has found the row, so a click without it writes nothing.
    if (!m_satz)
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        KBUebernehmen(MainConnection(), *m_satz, m_neu);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bankverbindung konnte nicht übernommen werden."), e);
        // The window stays open after an error, so the user can try again or decline; code 6 is
        // returned only after the commit.
        return;
    }
    done(6);
}

void TOnlbKBSpeichernDlg::NichtUebernehmenClick()
{
    done(7);
}

void TOnlbKBSpeichernDlg::reject()
{
    // Esc answers "&Nicht übernehmen".
    done(7);
}

void TOnlbKBSpeichernDlg::closeEvent(QCloseEvent* event)
{
    // The base class handler is left out on purpose of the result: it would call reject and so end
    // with 7 instead of 2.
    event->accept();
    done(2);
}

} // namespace kovaro
