/*
 * Shows the contact data of one billing firm and stores them on &Speichern. The constructor copies
 * a given firm into the edits and keeps it in m_alt, which later decides between changing that
 * record and adding a new one. SpeichernClick collects the edits into a fresh AbrFirma, has it
 * checked for completeness and writes it through MainConnection(). The dialog result tells the
 * caller whether the write went through.
 */
#include "heatingcosts/ui/abr_firma_bearb.h"

#include "foundation/help.h"
#include "foundation/messages.h"
#include "foundation/main_dm.h"
#include "foundation/ui/look.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro::heating {

TForm_AbrFirma_bearb::TForm_AbrFirma_bearb(std::optional<AbrFirma> firma, QWidget* parent)
    : QDialog(parent), m_alt(std::move(firma))
{
    setWindowTitle(QStringLiteral("Kontaktdaten der Abrechnungsfirma"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Takes the member pointer by reference, so one call creates the edit, stores it in the member
    // and adds its row. The length caps what can be typed, 40 characters for edFirma.
    auto feld = [&](QLineEdit*& e, const QString& label, const char* name, int laenge) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        form->addRow(label, e);
    };
    feld(edFirma, QStringLiteral("Firma:"), "edFirma", 40);
    feld(edStr, QStringLiteral("Strasse:"), "edStr", 35);
    feld(edOrt, QStringLiteral("PLZ Ort:"), "edOrt", 35);
    feld(edTel, QStringLiteral("Tel:"), "edTel", 20);
    feld(edFax, QStringLiteral("Fax:"), "edFax", 20);
    feld(edMail, QStringLiteral("E-Mail:"), "edMail", 80);
    feld(edKundennr, QStringLiteral("KundenNr:"), "edKundennr", 10);
    root->addLayout(form);
    auto* knoepfe = new QDialogButtonBox(this);
    auto* speichern = knoepfe->addButton(QStringLiteral("&Speichern"), QDialogButtonBox::AcceptRole);
    speichern->setObjectName(QStringLiteral("btnSpeichern"));
    auto* abbruch = knoepfe->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    abbruch->setObjectName(QStringLiteral("btnAbbruch"));
    auto* hilfe = knoepfe->addButton(QStringLiteral(" &Hilfe"), QDialogButtonBox::HelpRole);
    root->addWidget(knoepfe);
    // Drops whatever links the button box has to the dialog. Closing is left to the handlers
    // connected below, so a click on &Speichern cannot accept the dialog before the check.
    disconnect(knoepfe, nullptr, this, nullptr);
    connect(speichern, &QPushButton::clicked, this, &TForm_AbrFirma_bearb::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(395); });
    if (m_alt) {
        edFirma->setText(m_alt->firma);
        edStr->setText(m_alt->str);
        edOrt->setText(m_alt->ort);
        edTel->setText(m_alt->tel);
        edFax->setText(m_alt->fax);
        edMail->setText(m_alt->mail);
        edKundennr->setText(m_alt->kundennr);
    }
    edFirma->setFocus();
    ApplyLookAndFeel(this);
    setMinimumWidth(460);
}

void TForm_AbrFirma_bearb::SpeichernClick()
{
    AbrFirma f;
    f.firma = edFirma->text();
    f.str = edStr->text();
    f.ort = edOrt->text();
    f.tel = edTel->text();
    f.fax = edFax->text();
    f.mail = edMail->text();
    f.kundennr = edKundennr->text();
    // An incomplete firm leaves the dialog open with its entries, so the user can fill in the
    // rest.
    if (!abrFirmaVollstaendig(f)) {
        MsgDlg(abrFirmaAdressMeldung(), mtInformation, 0, mbOK);
        return;
    }
    // The id of m_alt goes along for an existing firm, std::nullopt for a new one.
    try {
        (void)AbrFirmaSpeichern(MainConnection(), m_alt ? std::optional(m_alt->id) : std::nullopt, f);
        accept();
    } catch (const std::exception&) {
        MsgDlg(QStringLiteral("Error 0002 : Fehler Form_AbrFirma_bearb : Speichern"), mtInformation, 0, mbOK);
        reject();
    }
}

} // namespace kovaro::heating
