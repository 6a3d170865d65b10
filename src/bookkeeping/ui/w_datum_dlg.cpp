/*
 * Asks the user for one value date and hands it back to the calling code. WertDatumFragen fills
 * the public fields of the shared dialog, or of a temporary one, and runs it modally. The show
 * event turns those fields into labels and edit text, so they must be set before the dialog
 * appears. Saving parses the text back into WDatum, and only an accepted dialog copies that to the
 * caller's variable.
 */
#include "bookkeeping/ui/w_datum_dlg.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "foundation/date_routines.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace kovaro {

TWDatumDlg* WDatumDlg = nullptr;

namespace {
const QString kWDatumDatumFormat = QStringLiteral("dd.MM.yyyy");
}

TWDatumDlg::TWDatumDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WDatumDlg"));
    setWindowTitle(QStringLiteral("Wertstellungsdatum eingeben"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    ZeitraumLabel = new QLabel(this);
    BuchungsDatumLabel = new QLabel(this);
    WDatumEdit = new QLineEdit(this);
    WDatumEdit->setObjectName(QStringLiteral("WDatumEdit"));
    WDatumEdit->setMaximumWidth(110);
    InstallEnterToNextControl(WDatumEdit);
    HeuteBtn = new QPushButton(QStringLiteral("Heute"), this);
    // Without this, Qt could treat the button as the dialog's default, and Enter would insert
    // today's date.
    HeuteBtn->setAutoDefault(false);
    connect(HeuteBtn, &QPushButton::clicked, this,
            [this] { WDatumEdit->setText(QDate::currentDate().toString(kWDatumDatumFormat)); });
    grid->addWidget(new QLabel(QStringLiteral("Abrechnungszeitraum:"), this), 0, 0);
    grid->addWidget(ZeitraumLabel, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Buchungsdatum:"), this), 1, 0);
    grid->addWidget(BuchungsDatumLabel, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Wertstellungsdatum:"), this), 2, 0);
    grid->addWidget(WDatumEdit, 2, 1);
    grid->addWidget(HeuteBtn, 2, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    root->addLayout(grid);
    for (const char* hinweis : {"Stellen Sie das Wertstellungsdatum in den Abrechnungszeitraum zurück.",
                                "(Nur erforderlich, wenn die Buchung außerhalb des NK-Abrechnungszeitraums",
                                "gebucht wird, jedoch im NK-Abrechnungszeitraum abgerechnet werden muss.)"})
        root->addWidget(new QLabel(QString::fromUtf8(hinweis), this));
    root->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* speichern = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"),
                                             QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 0)->setText(QStringLiteral(" &Hilfe"));
    root->addLayout(buttons);
    connect(speichern, &QPushButton::clicked, this, &TWDatumDlg::SpeichernClick);
    ApplyLookAndFeel(this);
}

void TWDatumDlg::Vorbereiten()
{
    // The period is read anew at each showing, because the one instance can serve different houses
    // in turn.
    const Abrechnungszeitraum z = LeseAbrechnungszeitraum(MainConnection(), Haus);
    ZeitraumLabel->setText(z.Von.toString(kWDatumDatumFormat) + QStringLiteral(" bis ") + z.Bis.toString(kWDatumDatumFormat));
    BuchungsDatumLabel->setText(BuchungsDatum);
    WDatumEdit->setText(WDatum.toString(kWDatumDatumFormat));
}

void TWDatumDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Reloading then would overwrite a date the user has typed but not saved.
    if (event->spontaneous())
        return;
    Vorbereiten();
    WDatumEdit->setFocus();
    WDatumEdit->selectAll();
}

void TWDatumDlg::SpeichernClick()
{
    const std::optional<QDate> datum = TextToDate(WDatumEdit->text());
    // WDatum is assigned only after this check, so a refused text leaves the old value in place,
    // and the focus goes back to the edit for another try.
    if (!datum || !datum->isValid()) {
        MsgDlg(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), mtInformation, 0, mbOK);
        WDatumEdit->setFocus();
        return;
    }
    WDatum = *datum;
    accept();
}

bool WertDatumFragen(QWidget* parent, int onr, const QDate& buchungsDatum, QDate& wdatum)
{
    // Owns the dialog only when no global instance exists; it is destroyed on return, while the
    // shared one is left alone.
    std::unique_ptr<TWDatumDlg> eigener;
    TWDatumDlg* dlg = WDatumDlg;
    if (!dlg) {
        eigener = std::make_unique<TWDatumDlg>(parent);
        dlg = eigener.get();
    }
    dlg->Haus = onr;
    dlg->BuchungsDatum = buchungsDatum.toString(QStringLiteral("dd.MM.yyyy"));
    dlg->WDatum = wdatum;
    // Cancel returns before the copy below, so the caller's date stays as it was.
    if (dlg->exec() != QDialog::Accepted)
        return false;
    wdatum = dlg->WDatum;
    return true;
}

} // namespace kovaro
