/*
 * Asks for one due date and one amount and keeps them in Datum and Betrag. Setzen presets fields
 * and results alike; SpeichernClick replaces the results and accepts once ZTDatBetrPruefen finds
 * no fault.
 */
#include "payments/ui/dat_betr_dlg.h"

#include "bookkeeping/ui/number_commit.h"
#include "foundation/ui/titel_breite.h"
#include "foundation/date_routines.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "payments/zt_termine.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TDatBetrDlg::TDatBetrDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatBetrDlg"));
    setWindowTitle(QStringLiteral("Fälligkeit & Betrag eingeben"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DatumEdit = new QLineEdit(this);
    DatumEdit->setObjectName(QStringLiteral("cxDateEdit"));
    DatumEdit->setMaxLength(10);
    DatumEdit->setFixedWidth(110);
    InstallEnterToNextControl(DatumEdit);
    NumberEdit1 = new TNumberEdit(this);
    NumberEdit1->setObjectName(QStringLiteral("NumberEdit1"));
    NumberEdit1->SetDisplayFormat(QStringLiteral(",0.00"));
    NumberEdit1->setFixedWidth(110);
    InstallEnterToNextControl(NumberEdit1);
    form->addRow(new QLabel(QStringLiteral("Datum der Fälligkeit:"), this), DatumEdit);
    form->addRow(new QLabel(QStringLiteral("Zu zahlender Betrag:"), this), NumberEdit1);
    root->addLayout(form);
    QPushButton* speichern = AddSaveCancelRow(this, root);
    connect(speichern, &QPushButton::clicked, this, &TDatBetrDlg::SpeichernClick);
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
    KeepLayoutMinimum(this);
    // Fixed last, because style and title width can change the size the dialog needs.
    setFixedSize(sizeHint().expandedTo(minimumSize()));
}

void TDatBetrDlg::Setzen(const QDate& datum, double betrag)
{
    // The results are preset too, so after a cancel they still hold the values passed in.
    Datum = datum;
    Betrag = betrag;
    DatumEdit->setText(DateToText(datum));
    NumberEdit1->SetValue(betrag);
}

void TDatBetrDlg::SpeichernClick()
{
    const double betrag = TakeNumber(NumberEdit1);
    // Date and amount stay in locals until the check has passed; a rejected input leaves Datum and
    // Betrag unchanged.
    QDate datum;
    if (const auto f = ZTDatBetrPruefen(DatumEdit->text(), betrag, datum)) {
        showInformation(f->Meldung);
        // The focus goes to the field the check names, and the dialog stays open for the
        // correction.
        if (f->Fokus == ZTDatBetrFehler::Feld::Datum)
            DatumEdit->setFocus();
        else
            NumberEdit1->setFocus();
        return;
    }
    Datum = datum;
    Betrag = betrag;
    accept();
}

} // namespace kovaro
