#include "documents/ui/fax_daten_dlg.h"

#include "documents/versand_daten.h"
#include "foundation/contact_target.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The section name is spelt this way in the settings users already have.
const QString kFaxSection = QStringLiteral("Voreintellungen");

} // namespace

TFaxDatenDlg::TFaxDatenDlg(db::Connection& conn, const FaxAbsender& absender, const QString& ini, QWidget* parent)
    : QDialog(parent), m_ini(ini), m_faxServer(absender.faxServer), m_land(absender.land)
{
    setObjectName(QStringLiteral("TFaxDatenDlg"));
    setWindowTitle(QStringLiteral("Fax"));
    setMinimumSize(873, 658);
    setMaximumSize(2048, 2048);
    auto* root = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Absender:"), this));
    CBoxAbsender = new QComboBox(this);
    CBoxAbsender->setObjectName(QStringLiteral("CBoxAbsender"));
    kopf->addWidget(CBoxAbsender, 1);
    root->addLayout(kopf);

    PanelNachweisErzeugen = new QWidget(this);
    PanelNachweisErzeugen->setObjectName(QStringLiteral("PanelNachweisErzeugen"));
    auto* nw = new QHBoxLayout(PanelNachweisErzeugen);
    nw->setContentsMargins(0, 0, 0, 0);
    cxCheckBoxNachweis = new QCheckBox(QStringLiteral(" Nachweis automatisch erzeugen"), PanelNachweisErzeugen);
    cxCheckBoxNachweis->setObjectName(QStringLiteral("cxCheckBoxNachweis"));
    nw->addWidget(cxCheckBoxNachweis);
    nw->addSpacing(16);
    nw->addWidget(new QLabel(QStringLiteral("In Archiv:"), PanelNachweisErzeugen));
    cxComboBoxArchiv = new QComboBox(PanelNachweisErzeugen);
    cxComboBoxArchiv->setObjectName(QStringLiteral("cxComboBoxArchiv"));
    cxComboBoxArchiv->setMinimumWidth(260);
    nw->addWidget(cxComboBoxArchiv);
    nw->addStretch();
    PanelNachweisErzeugen->hide();
    root->addWidget(PanelNachweisErzeugen);

    auto* box = new QGroupBox(QStringLiteral("Fax an folgende Empfänger senden:"), this);
    auto* boxLayout = new QVBoxLayout(box);
    ListBoxFaxe = new QListWidget(box);
    ListBoxFaxe->setObjectName(QStringLiteral("ListBoxFaxe"));
    boxLayout->addWidget(ListBoxFaxe);
    root->addWidget(box, 1);

    auto* anhang = new QHBoxLayout;
    auto* vorschau = new QPushButton(QStringLiteral("Anhang"), this);
    vorschau->setObjectName(QStringLiteral("AnhangVorschauBtn"));
    vorschau->setToolTip(QStringLiteral("Anhang ansehen"));
    anhang->addWidget(vorschau);
    cxComboBoxAnhaenge = new QComboBox(this);
    cxComboBoxAnhaenge->setObjectName(QStringLiteral("cxComboBoxAnhaenge"));
    anhang->addWidget(cxComboBoxAnhaenge, 1);
    auto* hinzu = new QPushButton(QStringLiteral("Hinzufügen..."), this);
    hinzu->setObjectName(QStringLiteral("AnhangHinzuBtn"));
    anhang->addWidget(hinzu);
    auto* weg = new QPushButton(QStringLiteral("Entfernen"), this);
    weg->setObjectName(QStringLiteral("AnhangEntfernenBtn"));
    anhang->addWidget(weg);
    root->addLayout(anhang);

    auto* status = new QHBoxLayout;
    LabelEmpfaenger = new QLabel(this);
    LabelAnhaenge = new QLabel(this);
    status->addWidget(LabelEmpfaenger);
    status->addSpacing(24);
    status->addWidget(LabelAnhaenge);
    status->addStretch();
    root->addLayout(status);

    auto* buttons = new QHBoxLayout;
    AddHelpButton(this, buttons, 491);
    buttons->addStretch();
    QPushButton* ok = AddDialogButton(this, buttons, QStringLiteral("&Senden"), QStringLiteral("dxOKBtn"),
                                      QKeySequence(QStringLiteral("Ctrl+S")));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TFaxDatenDlg::OKBtnClick);
    connect(vorschau, &QPushButton::clicked, this, &TFaxDatenDlg::AnhangVorschau);
    connect(weg, &QPushButton::clicked, this, &TFaxDatenDlg::AnhangEntfernen);
    connect(hinzu, &QPushButton::clicked, this, [this] {
        const QString pfad = QFileDialog::getOpenFileName(this, QStringLiteral("Anhang"), QString(),
                                                          QStringLiteral("Alle Dateien (*)"));
        if (!pfad.isEmpty())
            AnhangHinzufuegen(pfad);
    });
    connect(ListBoxFaxe, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < Anhaenge.size())
            cxComboBoxAnhaenge->setCurrentIndex(row);
    });
    EnterGehtWeiter(CBoxAbsender);
    EnterGehtWeiter(cxComboBoxArchiv);
    EnterGehtWeiter(cxComboBoxAnhaenge);

    if (absender.faxMoeglich) {
        CBoxAbsender->addItem(FaxAbsenderZeile(absender.name, absender.firma, absender.mail, absender.faxServer));
        CBoxAbsender->setCurrentIndex(0);
    }
    m_ordner = OrdnerAuswahlListe(conn, QStringLiteral("< bitte auswählen>"));
    for (const OrdnerWahl& o : m_ordner)
        cxComboBoxArchiv->addItem(o.bez, o.nr);
    const int idx = IniFile(m_ini).ReadInteger(kFaxSection, QStringLiteral("FAXARCHIV"), 0);
    if (idx >= 0 && idx < cxComboBoxArchiv->count())
        cxComboBoxArchiv->setCurrentIndex(idx);
    resize(873, 658);
    ApplyLookAndFeel(this);
}

TFaxDatenDlg::~TFaxDatenDlg()
{
    IniFile(m_ini).WriteInteger(kFaxSection, QStringLiteral("FAXARCHIV"), cxComboBoxArchiv->currentIndex());
}

void TFaxDatenDlg::setEmpfaenger(const QStringList& zeilen)
{
    m_neueEmpfaenger = zeilen;
}

void TFaxDatenDlg::setNachweisSichtbar(bool on)
{
    PanelNachweisErzeugen->setVisible(on);
}

QStringList TFaxDatenDlg::Empfaenger() const
{
    QStringList zeilen;
    for (int i = 0; i < ListBoxFaxe->count(); ++i)
        zeilen << ListBoxFaxe->item(i)->text();
    return zeilen;
}

bool TFaxDatenDlg::NachweisErzeugen() const
{
    return !PanelNachweisErzeugen->isHidden() && cxCheckBoxNachweis->isChecked();
}

void TFaxDatenDlg::Vorbereiten()
{
    if (!(EmpfaengerBehalten && m_empfaengerGefuellt)) {
        ListBoxFaxe->clear();
        ListBoxFaxe->addItems(m_neueEmpfaenger);
        m_empfaengerGefuellt = true;
    }
    anhaengeZeigen();
    statusZeigen();
}

bool TFaxDatenDlg::Execute()
{
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

void TFaxDatenDlg::anhaengeZeigen()
{
    cxComboBoxAnhaenge->clear();
    if (Anhaenge.isEmpty())
        cxComboBoxAnhaenge->addItem(QStringLiteral("< kein Anhang >"));
    for (const QString& a : Anhaenge)
        cxComboBoxAnhaenge->addItem(QFileInfo(a).fileName());
    cxComboBoxAnhaenge->setCurrentIndex(0);
}

void TFaxDatenDlg::statusZeigen()
{
    LabelEmpfaenger->setText(QStringLiteral(" %1 Empfänger").arg(ListBoxFaxe->count()));
    LabelAnhaenge->setText(QStringLiteral(" Anhänge: %1").arg(Anhaenge.size()));
}

void TFaxDatenDlg::AnhangHinzufuegen(const QString& pfad)
{
    if (Anhaenge.contains(pfad)) {
        MsgDlg(pfad + QStringLiteral(" wurde bereits angefügt."), mtInformation, 0, mbOK);
        return;
    }
    Anhaenge << pfad;
    anhaengeZeigen();
    cxComboBoxAnhaenge->setCurrentIndex(int(Anhaenge.size()) - 1);
    statusZeigen();
}

void TFaxDatenDlg::AnhangEntfernen()
{
    if (Anhaenge.isEmpty()) {
        MsgDlg(QStringLiteral("Löschen des Anhangs nicht möglich, da keine Anhänge hinzugefügt."), mtInformation, 0, mbOK);
        return;
    }
    if (Anhaenge.size() == 1) {
        MsgDlg(QStringLiteral("Es muss mindestens ein Anhang vorhanden sein. Anhang kann nicht entfernt werden."),
               mtInformation, 0, mbOK);
        return;
    }
    const int i = cxComboBoxAnhaenge->currentIndex();
    if (i < 0 || i >= Anhaenge.size())
        return;
    Anhaenge.removeAt(i);
    anhaengeZeigen();
    statusZeigen();
}

void TFaxDatenDlg::AnhangVorschau()
{
    const int i = cxComboBoxAnhaenge->currentIndex();
    if (Anhaenge.isEmpty() || i < 0 || i >= Anhaenge.size()) {
        MsgDlg(QStringLiteral("Vorschau nicht möglich, da noch keine Anhänge angefügt."), mtInformation, 0, mbOK);
        return;
    }
    if (!isOpenableDocument(Anhaenge[i])) {
        MsgDlg(QStringLiteral("Das Dokument ") + Anhaenge[i] + QStringLiteral(" kann nicht mit einem Programm geöffnet werden."),
               mtInformation, 0, mbOK);
        return;
    }
    if (Vars && Vars->OpenUrl)
        Vars->OpenUrl(QUrl::fromLocalFile(Anhaenge[i]));
}

void TFaxDatenDlg::OKBtnClick()
{
    // The first entry stands for no folder, so a checked box needs a real one.
    if (!PanelNachweisErzeugen->isHidden() && cxCheckBoxNachweis->isChecked() && cxComboBoxArchiv->currentIndex() <= 0) {
        MsgDlg(QStringLiteral("Sie haben \"Nachweis automatisch erzeugen\" angeklickt. Bitte einen Ordner auswählen."),
               mtInformation, 0, mbOK);
        cxComboBoxArchiv->setFocus();
        return;
    }
    if (CBoxAbsender->count() == 0) {
        MsgDlg(QStringLiteral("Senden nicht möglich. Bitte auf Abbruch klicken und in den Stammdaten des Verwalters den "
                              "Fax-Server zum Versenden von Faxen konfigurieren."),
               mtInformation, 0, mbOK);
        return;
    }
    Adressen.clear();
    for (const QString& z : Empfaenger())
        Adressen << FaxAdresseAusZeile(z, m_faxServer, m_land);
    AbsenderAdresse = EMailAdresseAusZeile(CBoxAbsender->currentText());
    OrdnerNr = NachweisErzeugen() ? m_ordner.value(cxComboBoxArchiv->currentIndex()).nr : 0;
    accept();
}

} // namespace kovaro
