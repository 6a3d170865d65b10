/*
 * Lets the user enter the opening value of one account and hands it to TAnfangsbestand, which does
 * the reading and writing. The constructor loads the stored value into two text fields, and
 * BuchenClick turns the text back into an amount and a date before it calls Buchen.
 * AnfangsbestandAusAuswahl is the way in from the account picker: it takes the picker's current
 * row, runs the dialog modally and refreshes the picker's list only after OK.
 */
#include "bookkeeping/ui/anfangsb_dlg.h"

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kAnfangsbDatumFormat = QStringLiteral("dd.MM.yyyy");
}

TAnfangsbDlg::TAnfangsbDlg(int onr, int knr, int klasse, int bankNr, const QString& kontoText, QWidget* parent)
    : QDialog(parent), m_wert(MainConnection(), onr, knr, klasse, bankNr)
{
    setObjectName(QStringLiteral("AnfangsbDlg"));
    setWindowTitle(QStringLiteral("Anfangsbestand/Saldovortrag"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    KontoLabel = new QLabel(kontoText, this);
    BetragEdit = new QLineEdit(this);
    BetragEdit->setObjectName(QStringLiteral("BetragEdit"));
    BetragEdit->setAlignment(Qt::AlignRight);
    DatumEdit = new QLineEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    grid->addWidget(new QLabel(QStringLiteral("Konto:"), this), 0, 0);
    grid->addWidget(KontoLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Anfangsbestand:"), this), 1, 0);
    grid->addWidget(BetragEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum:"), this), 2, 0);
    grid->addWidget(DatumEdit, 2, 1);
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BuchenBtn = AddDialogButton(this, buttons, QStringLiteral("&Buchen"), QStringLiteral("BuchenBtn"), QKeySequence(Qt::CTRL | Qt::Key_B));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(BuchenBtn, &QPushButton::clicked, this, &TAnfangsbDlg::BuchenClick);

    // Laden has to run before Betrag and Datum are asked, because the fields are filled from what
    // it read.
    m_wert.Laden();
    BetragEdit->setText(m_wert.Betrag().toString());
    DatumEdit->setText(m_wert.Datum().toString(kAnfangsbDatumFormat));
    ApplyLookAndFeel(this);
}

// Both inputs are converted before either is judged, and the amount is reported first, so with two
// bad fields the user sees one message at a time.
void TAnfangsbDlg::BuchenClick()
{
    const QString text = BetragEdit->text().trimmed();
    Money betrag;
    bool ok = true;
    try {
        // Empty text skips the parser, which reports bad input by throwing, and passes a default
        // Money on to Buchen. Clearing the field is therefore accepted input and not an error.
        if (!text.isEmpty())
            betrag = Money::parse(text);
    } catch (const std::exception&) {
        ok = false;
    }
    const QDate datum = QDate::fromString(DatumEdit->text().trimmed(), kAnfangsbDatumFormat);
    if (!ok) {
        MsgDlg(QStringLiteral("Bitte geben Sie einen gültigen Betrag ein."), mtInformation, 0, mbOK);
        return;
    }
    if (!datum.isValid()) {
        MsgDlg(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), mtInformation, 0, mbOK);
        return;
    }
    // A false result from Buchen leaves the dialog open without a message. A thrown error also
    // leaves it open, with the typed values intact for another try.
    try {
        if (m_wert.Buchen(betrag, datum))
            accept();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Anfangsbestand wurde nicht gebucht."), e);
    }
}

void AnfangsbestandAusAuswahl(TKtoAuswDlg& dlg)
{
    TKtoAuswDlg::TErgebnis zeile;
    if (!dlg.AktuelleZeile(zeile))
        return;
    if (zeile.KontoNr == 98000) {
        MsgDlg(QStringLiteral("Die Anfangsbestand/Saldovorträge werden automatisch auf dieses Konto gebucht. Bitte ein anderes Konto "
                              "auswählen."),
               mtInformation, 0, mbOK);
        return;
    }
    // Set before the dialog opens, so the picker keeps this account number even when the user
    // cancels.
    dlg.KontoNr = zeile.KontoNr;
    TAnfangsbDlg eb(dlg.Haus, zeile.KontoNr, zeile.Klasse, zeile.BankNr, zeile.KontoText, &dlg);
    if (eb.exec() == QDialog::Accepted)
        dlg.RefreshKontenListe();
}

} // namespace kovaro
