/*
 * Builds the fax dialog from the blocks of its base class and adds the fax-specific checks.
 * Execute refreshes lists and counters before the modal loop starts. On OK the archive folder is
 * checked first, then the sender, and only after both pass are the recipient addresses and the
 * sender address filled and the dialog accepted. An empty sender combo is how the dialog remembers
 * that faxing is not possible.
 */
#include "documents/ui/fax_daten_dlg.h"

#include "documents/versand_daten.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/enter_weiter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The section name is spelt this way in the settings users already have.
const QString kFaxSection = QStringLiteral("Voreintellungen");

} // namespace

FaxAbsender FaxAbsenderAusVars()
{
    if (!Vars)
        return {};
    // The values fill the struct by position, and most are strings, so a changed field order in
    // FaxAbsender would still compile.
    return {Vars->FaxMoeglich, Vars->VerwName, Vars->VerwFirma, Vars->VerwMail, Vars->FaxServer, Vars->Land};
}

TFaxDatenDlg::TFaxDatenDlg(db::Connection& conn, const FaxAbsender& absender, const QString& ini, QWidget* parent)
    : TVersandDatenDlg(conn, QStringLiteral("TFaxDatenDlg"), ini, kFaxSection, QStringLiteral("FAXARCHIV"), parent),
      m_faxServer(absender.faxServer), m_land(absender.land)
{
    setWindowTitle(QStringLiteral("Fax"));
    auto* root = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Absender:"), this));
    CBoxAbsender = new QComboBox(this);
    CBoxAbsender->setObjectName(QStringLiteral("CBoxAbsender"));
    kopf->addWidget(CBoxAbsender, 1);
    root->addLayout(kopf);
    root->addWidget(nachweisPanel());
    root->addWidget(empfaengerBox(QStringLiteral("Fax an folgende Empfänger senden:"), QStringLiteral("ListBoxFaxe"), this), 1);
    // Same widget as the base's m_liste, so the counter in statusZeigen follows whatever the base
    // puts there.
    ListBoxFaxe = m_liste;
    root->addLayout(anhangZeile(QStringLiteral("Anhang"), true));
    root->addLayout(statusZeile());
    root->addLayout(knopfZeile(491));

    EnterGehtWeiter(CBoxAbsender);
    EnterGehtWeiter(cxComboBoxArchiv);
    EnterGehtWeiter(cxComboBoxAnhaenge);

    // Without fax capability no row is added, and OKBtnClick refuses on the empty combo.
    if (absender.faxMoeglich) {
        CBoxAbsender->addItem(FaxAbsenderZeile(absender.name, absender.firma, absender.mail, absender.faxServer));
        CBoxAbsender->setCurrentIndex(0);
    }
    // A remembered row may no longer exist: with three folders, 0 to 2 are taken, while -1 or 3
    // leave the selection alone.
    const int idx = archivAuswahl();
    if (idx >= 0 && idx < cxComboBoxArchiv->count())
        cxComboBoxArchiv->setCurrentIndex(idx);
    fertigstellen();
}

TFaxDatenDlg::~TFaxDatenDlg() = default;

void TFaxDatenDlg::Vorbereiten()
{
    empfaengerUebernehmen();
    anhaengeZeigen();
    // Comes last because it counts what the two calls before it have filled.
    statusZeigen();
}

bool TFaxDatenDlg::Execute()
{
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

void TFaxDatenDlg::statusZeigen()
{
    LabelEmpfaenger->setText(QStringLiteral(" %1 Empfänger").arg(ListBoxFaxe->count()));
    LabelAnhaenge->setText(QStringLiteral(" Anhänge: %1").arg(Anhaenge.size()));
}

void TFaxDatenDlg::AnhangEntfernen()
{
    if (Anhaenge.isEmpty()) {
        MsgDlg(QStringLiteral("Löschen des Anhangs nicht möglich, da keine Anhänge hinzugefügt."), mtInformation, 0, mbOK);
        return;
    }
    // A fax without a document would send an empty page at best.
    if (Anhaenge.size() == 1) {
        MsgDlg(QStringLiteral("Es muss mindestens ein Anhang vorhanden sein. Anhang kann nicht entfernt werden."),
               mtInformation, 0, mbOK);
        return;
    }
    // The combo row is used directly as index into Anhaenge, so both must keep the same order.
    const int i = cxComboBoxAnhaenge->currentIndex();
    if (i < 0 || i >= Anhaenge.size())
        return;
    Anhaenge.removeAt(i);
    anhaengeZeigen();
    statusZeigen();
}

void TFaxDatenDlg::OKBtnClick()
{
    if (!ordnerPruefen())
        return;
    if (CBoxAbsender->count() == 0) {
        MsgDlg(QStringLiteral("Senden nicht möglich. Bitte auf Abbruch klicken und in den Stammdaten des Verwalters den "
                              "Fax-Server zum Versenden von Faxen konfigurieren."),
               mtInformation, 0, mbOK);
        return;
    }
    // Cleared first so that a repeated OK does not append the recipients twice.
    Adressen.clear();
    for (const QString& z : Empfaenger())
        Adressen << FaxAdresseAusZeile(z, m_faxServer, m_land);
    AbsenderAdresse = EMailAdresseAusZeile(CBoxAbsender->currentText());
    annehmen();
}

} // namespace kovaro
