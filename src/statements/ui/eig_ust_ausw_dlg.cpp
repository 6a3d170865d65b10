/*
 * Lets the user pick one commercial owner of a house, or all of them, and turns the choice into an
 * account number. The constructor reads the owners once for the given house and fills the combo
 * box and the count below it. OKBtnClick() translates the radio buttons and the combo text into
 * m_konto, which the caller reads through Konto() after the dialog was accepted.
 */
#include "statements/ui/eig_ust_ausw_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "statements/kontroll_listen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

TEigUstAuswDlg::TEigUstAuswDlg(int onr, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEigUstAuswDlg"));
    setWindowTitle(QStringLiteral("Ust.-Ausweis für gewerbliche Eigentümer"));
    auto* root = new QVBoxLayout(this);
    auto* wahl = new QGroupBox(QStringLiteral("Ausweis drucken"), this);
    auto* w = new QVBoxLayout(wahl);
    EinerRadio = new QRadioButton(QStringLiteral("Ausweis für den unten ausgewählten Eigentümer drucken"), wahl);
    AlleRadio = new QRadioButton(QStringLiteral("Ausweis für alle gewerblichen Eigentümer drucken"), wahl);
    // Both radios are children of the same group box, so Qt keeps exactly one of them checked.
    EinerRadio->setChecked(true);
    w->addWidget(EinerRadio);
    w->addWidget(AlleRadio);
    root->addWidget(wahl);
    root->addWidget(new QLabel(QStringLiteral("Gewerblicher Eigentümer:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    root->addWidget(ComboBox1);
    AnzahlLabel = new QLabel(this);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    root->addWidget(AnzahlLabel);
    root->addStretch(1);
    auto* zeile = new QHBoxLayout;
    zeile->addStretch(1);
    OKBtn = AddDialogButton(this, zeile, QStringLiteral("&Weiter"), QStringLiteral("OKBtn"));
    CancelBtn = AddCancelButton(this, zeile);
    root->addLayout(zeile);
    connect(OKBtn, &QPushButton::clicked, this, &TEigUstAuswDlg::OKBtnClick);
    InstallEnterToNextControl(ComboBox1);

    QStringList eintraege;
    try {
        // A read error is reported and leaves the list empty. The dialog then still opens with "0
        // Eigentümer", and OKBtnClick() refuses to go on.
        eintraege = kontrolle::GewerblicheEigentuemer(MainConnection(), onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnung konnte nicht gelesen werden."), e);
    }
    ComboBox1->addItems(eintraege);
    AnzahlLabel->setText(QString::number(eintraege.size()) + QStringLiteral(" Eigentümer"));
    if (!eintraege.isEmpty())
        ComboBox1->setCurrentIndex(0);

    ApplyLookAndFeel(this);
    KleinsteGroesseSetzen(this, QSize(488, 322));
    setMaximumSize(2048, 2048);
}

void TEigUstAuswDlg::OKBtnClick()
{
    // Without an entry there is nothing to print for all owners either, so this test comes before
    // the radio buttons are looked at.
    if (ComboBox1->count() == 0 || ComboBox1->currentText().isEmpty()) {
        MsgDlg(QStringLiteral("Es wurde noch keine Abrechnung für gewerbliche Eigentümer durchgeführt. Bitte zuerst "
                              "WEG-Abrechnung erstellen mit der Option \"Ust. Ausweisen\" in Abrechnungsdaten."),
               mtInformation, 0, mbOK);
        return;
    }
    if (AlleRadio->isChecked()) {
        m_konto = -1;
    } else {
        bool ok = false;
        // The account stands in the first eight characters of the entry, so this cut and the text
        // built by GewerblicheEigentuemer() must change together.
        m_konto = TVars::KontoTextToNr(ComboBox1->currentText().left(8)).toInt(&ok);
        if (!ok)
            m_konto = -1;
    }
    accept();
}

} // namespace kovaro
