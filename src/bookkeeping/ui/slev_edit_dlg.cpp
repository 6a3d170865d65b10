/*
 * Edits a date and a voucher number in a small dialog and hands both back through the public
 * fields Datum and BelegNr. Setzen gives fields and widgets the same start values, so the caller
 * can compare afterwards; SpeichernClick copies the widgets back and accepts. Nothing is stored
 * here: writing is the caller's job.
 */
#include "bookkeeping/ui/slev_edit_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/look.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kovaro {

TSLEVEditDlg::TSLEVEditDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SLEVEditDlg"));
    setWindowTitle(QStringLiteral("Sammler: Datum, Beleg-Nr. ändern"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DatumEdit = new TDatumEdit(this);
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setMaximumWidth(110);
    InstallEnterToNextControl(DatumEdit);
    BelNrEdit = new QSpinBox(this);
    BelNrEdit->setObjectName(QStringLiteral("BelNrEdit"));
    // The spin box clamps to this range: Setzen with -1 shows 0, and saving then returns 0, while
    // BelegNr keeps -1 until that moment.
    BelNrEdit->setRange(0, 999999999);
    BelNrEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    BelNrEdit->setMaximumWidth(110);
    InstallEnterToNextControl(BelNrEdit);
    form->addRow(new QLabel(QStringLiteral("Datum:"), this), DatumEdit);
    form->addRow(new QLabel(QStringLiteral("Beleg-Nr.:"), this), BelNrEdit);
    root->addLayout(form);
    root->addWidget(new QLabel(QStringLiteral("Hinweis: Wenn Sie den Sammler mit falschem Datum oder Beleg-Nr.\n"
                                              "gebucht haben, können Sie Datum und Beleg-Nr. berichtigen."),
                               this));
    root->addStretch(1);
    QPushButton* speichern = AddSaveCancelRow(this, root);
    connect(speichern, &QPushButton::clicked, this, &TSLEVEditDlg::SpeichernClick);
    ApplyLookAndFeel(this);
}

void TSLEVEditDlg::Setzen(const QDate& datum, int belegNr)
{
    Datum = datum;
    BelegNr = belegNr;
    DatumEdit->setDate(datum);
    BelNrEdit->setValue(belegNr);
}

void TSLEVEditDlg::SpeichernClick()
{
    // Commits text still being typed in either field, so that date() and value() below return what
    // the user sees.
    BelNrEdit->interpretText();
    DatumEdit->interpretText();
    Datum = DatumEdit->date();
    BelegNr = BelNrEdit->value();
    accept();
}

} // namespace kovaro
