/*
 * Asks for a start and an end date and accepts them only after an order check and a confirmation.
 * OK goes to OkClick instead of straight to accept(), so a refused or unconfirmed period leaves
 * the dialog open with its entries. Nothing is stored here: the caller runs the dialog and reads
 * von() and bis() once it was accepted.
 */
#include "heatingcosts/ui/hxv_hk_zeit_form.h"

#include "foundation/messages.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro::heating {

THXVHKZeitForm::THXVHKZeitForm(const QString& hausZeile, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Heizkostenzeitraum"));
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QLabel(hausZeile + QStringLiteral("\n\nFür dieses Objekt ist kein Abrechnungszeitraum "
                                                       "eingetragen. Bitte geben Sie ihn an:"),
                            this);
    kopf->setWordWrap(true);
    root->addWidget(kopf);
    auto* form = new QFormLayout;
    edVon = NeuesDatumsfeld(this, QStringLiteral("edVon"));
    edBis = NeuesDatumsfeld(this, QStringLiteral("edBis"));
    // Tomorrow is preset as the end: opened on 9 March, the field shows 10 March.
    edBis->setDate(QDate::currentDate().addDays(1));
    form->addRow(QStringLiteral("Abrechnungszeit-Anfang:"), edVon);
    form->addRow(QStringLiteral("Abrechnungszeit-Ende:"), edBis);
    root->addLayout(form);
    auto* knoepfe = new QDialogButtonBox(this);
    auto* ok = knoepfe->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* abbruch = knoepfe->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    abbruch->setObjectName(QStringLiteral("btnAbbruch"));
    // Cuts every link from the button box to the dialog, so the box cannot close it around the
    // checks in OkClick.
    disconnect(knoepfe, nullptr, this, nullptr);
    connect(ok, &QPushButton::clicked, this, &THXVHKZeitForm::OkClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    root->addWidget(knoepfe);
    ApplyLookAndFeel(this);
    setMinimumWidth(420);
    // The wrapped note needs more lines at the least width than at the width the layout assumed.
    KeepLayoutMinimum(this);
}

QDate THXVHKZeitForm::von() const { return edVon->date(); }
QDate THXVHKZeitForm::bis() const { return edBis->date(); }

void THXVHKZeitForm::OkClick()
{
    // Only an end before the start is refused; the same day in both fields passes.
    if (bis() < von()) {
        MsgDlg(QStringLiteral("Der Abrechnungszeit-Anfang muß vor dem Abrechnungszeit-Ende liegen."), mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Wollen Sie die Daten in Kovaro übernehmen ?"), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    accept();
}

} // namespace kovaro::heating
