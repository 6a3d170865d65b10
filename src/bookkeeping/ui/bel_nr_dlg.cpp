/*
 * Lets the user replace the running voucher number of one house. ShowBelNr first has Vorbereiten
 * read the stored number into the edit, then runs the dialog modally. SpeichernClick writes the
 * new number under the house remembered in m_haus, so a load must come before a save.
 */
#include "bookkeeping/ui/bel_nr_dlg.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/ui/number_commit.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TBelNrDlg::TBelNrDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BelNrDlg"));
    setWindowTitle(QStringLiteral("Neue laufende Beleg-Nr."));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    BelNrEdit = new TNumberEdit(this);
    BelNrEdit->setObjectName(QStringLiteral("BelNrEdit"));
    // Typed fractions are accepted and rounded when saved.
    BelNrEdit->SetEntryRequired(floatingpointvalue);
    BelNrEdit->SetDisplayFormat(QStringLiteral(",0;-,0"));
    form->addRow(new QLabel(QStringLiteral("Neue Beleg-Nr.:"), this), BelNrEdit);
    root->addLayout(form);
    root->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* speichern = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                             QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 0)->setText(QStringLiteral(" &Hilfe"));
    root->addLayout(buttons);
    connect(speichern, &QPushButton::clicked, this, &TBelNrDlg::SpeichernClick);

    // statusPanels hands back its labels through this array; the single one is kept as StatusLabel
    // for Vorbereiten to fill.
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    StatusLabel = panels[0];
    ApplyLookAndFeel(this);
}

bool TBelNrDlg::Vorbereiten(int haus)
{
    m_haus = haus;
    const std::optional<HausBelegNr> nr = LeseBelegNr(MainConnection(), haus);
    // Without a number for the house the controls stay untouched, and ShowBelNr returns false
    // before exec.
    if (!nr)
        return false;
    StatusLabel->setText(QStringLiteral(" Für Haus ") + QString::number(haus) + QStringLiteral("-> ") + nr->Obez);
    BelNrEdit->setText(QString());
    BelNrEdit->SetValue(nr->BelNr);
    BelNrEdit->setText(FormatFloat(QStringLiteral(",0;-,0"), nr->BelNr));
    return true;
}

bool TBelNrDlg::ShowBelNr(int haus)
{
    if (!Vorbereiten(haus))
        return false;
    BelNrEdit->setFocus();
    BelNrEdit->selectAll();
    return exec() == QDialog::Accepted;
}

void TBelNrDlg::SpeichernClick()
{
    // An entry of 12.6 is stored as 13; the cast to int comes after the rounding, so it does not
    // cut the fraction off.
    const int nr = int(RoundToInteger(TakeNumber(BelNrEdit)));
    db::UnitOfWork einheit(MainConnection());
    SchreibeBelegNr(MainConnection(), m_haus, nr, false);
    // BelNr is set after the commit, so a caller never finds a number there whose write failed.
    einheit.commit();
    BelNr = nr;
    accept();
}

} // namespace kovaro
