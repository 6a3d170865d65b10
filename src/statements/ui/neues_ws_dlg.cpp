/*
 * Asks for the next statement and heating periods of one house and has them written. Vorbereiten()
 * fills the fields, OKBtnClick() lets the dialog close only with usable input, and Ausfuehren()
 * turns the fields into periods and options for the write. The dates stay text in four fields, in
 * the fixed order statement from, statement to, heating from, heating to; the suggestion, the
 * error index and the parsing all rely on it. The user's consent to overwrite a snapshot passes
 * from the OK check to the write in a member.
 */
#include "statements/ui/neues_ws_dlg.h"

#include "foundation/anteile_snapshot.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/wait_cursor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// ANTBACK.BEZ holds 25 characters, the house prefix included.
constexpr int kNeuesWjBezLaenge = 25;

// All four date fields are made here so that their limit and width agree. Ten characters hold a
// date such as 31.12.2024.
QLineEdit* neuesWjDatumsfeld(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(10);
    e->setFixedWidth(110);
    InstallEnterToNextControl(e);
    return e;
}

} // namespace

// Builds the controls without any house data; Vorbereiten() has to run before the dialog is used.
TNeuesWSDLG::TNeuesWSDLG(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNeuesWSDLG"));
    setWindowTitle(QStringLiteral("Neues Wirtschaftsjahr einstellen"));
    auto* root = new QVBoxLayout(this);
    HausLabel = new QLabel(this);
    HausLabel->setObjectName(QStringLiteral("HausLabel"));
    QFont f = HausLabel->font();
    f.setBold(true);
    HausLabel->setFont(f);
    LabelONR = new QLabel(this);
    LabelONR->setObjectName(QStringLiteral("LabelONR"));
    root->addWidget(HausLabel);
    root->addWidget(LabelONR);

    auto* bk = new QGroupBox(this);
    auto* bg = new QGridLayout(bk);
    UeberschriftLabel = new QLabel(bk);
    UeberschriftLabel->setObjectName(QStringLiteral("UeberschriftLabel"));
    UeberschriftLabel->setFont(f);
    DTBKVonEdit = neuesWjDatumsfeld(bk, "DTBKVonEdit");
    DTBKBisEdit = neuesWjDatumsfeld(bk, "DTBKBisEdit");
    LabelBKAktuell = new QLabel(bk);
    bg->addWidget(UeberschriftLabel, 0, 0, 1, 5);
    bg->addWidget(new QLabel(QStringLiteral("von"), bk), 1, 0);
    bg->addWidget(DTBKVonEdit, 1, 1);
    bg->addWidget(new QLabel(QStringLiteral("bis"), bk), 1, 2);
    bg->addWidget(DTBKBisEdit, 1, 3);
    bg->addWidget(LabelBKAktuell, 1, 4);
    bg->setColumnStretch(4, 1);
    root->addWidget(bk);

    HeizPanel = new QGroupBox(QStringLiteral("Neuer Heizkosten-Abrechnungszeitraum:"), this);
    HeizPanel->setObjectName(QStringLiteral("HeizPanel"));
    auto* hg = new QGridLayout(HeizPanel);
    DTHKVonEdit = neuesWjDatumsfeld(HeizPanel, "DTHKVonEdit");
    DTHKBisEdit = neuesWjDatumsfeld(HeizPanel, "DTHKBisEdit");
    LabelHKAktuell = new QLabel(HeizPanel);
    hg->addWidget(new QLabel(QStringLiteral("von"), HeizPanel), 0, 0);
    hg->addWidget(DTHKVonEdit, 0, 1);
    hg->addWidget(new QLabel(QStringLiteral("bis"), HeizPanel), 0, 2);
    hg->addWidget(DTHKBisEdit, 0, 3);
    hg->addWidget(LabelHKAktuell, 0, 4);
    hg->setColumnStretch(4, 1);
    root->addWidget(HeizPanel);

    auto* opt = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* og = new QGridLayout(opt);
    SpeichernCheck = new QCheckBox(QStringLiteral("Anteile und Zählerstände für das alte Wirtschaftsjahr speichern"), opt);
    // Set only here, so a reused dialog keeps the user's last choice, while Vorbereiten() sets the
    // carry-over box anew.
    SpeichernCheck->setChecked(true);
    NameEdit = new QLineEdit(opt);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    VortragenCheck = new QCheckBox(QStringLiteral("Zählerstände vortragen"), opt);
    VortragenCheck->setChecked(true);
    og->addWidget(SpeichernCheck, 0, 0, 1, 2);
    og->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), opt), 1, 0);
    og->addWidget(NameEdit, 1, 1);
    og->addWidget(VortragenCheck, 2, 0, 1, 2);
    og->addWidget(new QLabel(QStringLiteral("Zähler-Endstand als Zähler-Anfangsstand für alle Bewohner/Eigentümer setzen"), opt), 3,
                  0, 1, 2);
    og->setColumnStretch(1, 1);
    root->addWidget(opt);
    // Connected after the box was checked, so no signal runs yet; the name field starts enabled,
    // which matches the checked box.
    connect(SpeichernCheck, &QCheckBox::toggled, NameEdit, &QWidget::setEnabled);

    auto* zeile = new QHBoxLayout;
    AddHelpButton(this, zeile, 446);
    zeile->addStretch(1);
    OKBtn = AddDialogButton(this, zeile, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+S")));
    CancelBtn = AddCancelButton(this, zeile);
    root->addLayout(zeile);
    // The button leads to the checks and not straight to accept(), so invalid input keeps the
    // dialog open.
    connect(OKBtn, &QPushButton::clicked, this, &TNeuesWSDLG::OKBtnClick);
    ApplyLookAndFeel(this);
    // The window follows the layout's size hint, so it shrinks when the heating panel is hidden
    // and cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Stores the house number and kind that the check, the result and the write read later, so it must
// come before them. It can run again for another house, as it sets the fields and labels anew.
void TNeuesWSDLG::Vorbereiten(int onr, int hausArt, const neueswj::Perioden& a)
{
    m_onr = onr;
    m_hausArt = hausArt;
    HausLabel->setText(Vars->AktHausText);
    LabelONR->setText(QStringLiteral("Haus ") + QString::number(onr));
    LabelBKAktuell->setText(QStringLiteral("(Aktuell: ") + DateToText(a.bkVon) + QStringLiteral(" bis ") + DateToText(a.bkBis) + u')');
    LabelHKAktuell->setText(QStringLiteral("(Aktuell: ") + DateToText(a.hkVon) + QStringLiteral(" bis ") + DateToText(a.hkBis) + u')');
    const std::array<QString, 4> v = neueswj::Vorschlag(a);
    DTBKVonEdit->setText(v[0]);
    DTBKBisEdit->setText(v[1]);
    DTHKVonEdit->setText(v[2]);
    DTHKBisEdit->setText(v[3]);
    // The stored name is house prefix plus entered text and must fit the column. The name built
    // from an empty text gives the prefix length: with 6 characters, 25 - 6 = 19 remain for the
    // user. At least 1 is kept if the prefix fills the column. The limit is set before the text,
    // so a longer suggestion is cut to it.
    NameEdit->setMaxLength(std::max(1, kNeuesWjBezLaenge - int(AnteileSnapshotName(onr, QString()).size())));
    NameEdit->setText(neueswj::SnapshotVorschlag(a));
    // Kind 1 has no heating period to enter. The hidden fields still hold the suggestion and are
    // passed on, together with the kind, to the check and the calculation.
    const bool weg = hausArt == 1;
    UeberschriftLabel->setText(weg ? QStringLiteral("Neuer WEG-Abrechnungszeitraum:")
                                   : QStringLiteral("Neuer Betriebskosten-Abrechnungszeitraum:"));
    HeizPanel->setVisible(!weg);
    // The carry-over works on the current house only.
    const bool aktuell = onr == Vars->AktObjekt;
    // Set in both directions, so a dialog last used for another house offers the carry-over again
    // for the current one.
    VortragenCheck->setChecked(aktuell);
    VortragenCheck->setEnabled(aktuell);
    VortragenCheck->setToolTip(aktuell ? QString() : QStringLiteral("Nur für das aktuelle Haus möglich"));
}

// Calculated from the fields at the time of the call and not stored, so it matches the written
// periods only while the fields stay unchanged.
neueswj::Perioden TNeuesWSDLG::Ergebnis() const
{
    return neueswj::NeuePerioden(texte(), m_hausArt);
}

// False means either cancelled or failed; the caller cannot tell them apart, but a failure has
// already been shown.
bool TNeuesWSDLG::ShowNeuesWirtschaftsjahr(int onr, int hausArt, const neueswj::Perioden& aktuell)
{
    Vorbereiten(onr, hausArt, aktuell);
    if (exec() != QDialog::Accepted)
        return false;
    return Ausfuehren();
}

std::array<QString, 4> TNeuesWSDLG::texte() const
{
    return {DTBKVonEdit->text(), DTBKBisEdit->text(), DTHKVonEdit->text(), DTHKBisEdit->text()};
}

// Checks dates, then the snapshot name, then whether that name is taken. A failed step returns
// without accept() and puts the focus on the field to correct, except after a read error.
void TNeuesWSDLG::OKBtnClick()
{
    if (const std::optional<int> fehler = neueswj::ErsterFehler(texte(), m_hausArt)) {
        MsgDlg(QStringLiteral("Bitte ein gültiges Datum eingeben."), mtWarning, 0, mbOK);
        // Same order as texte(), because the error is an index into it: 1 leads to the end of the
        // statement period.
        QLineEdit* felder[] = {DTBKVonEdit, DTBKBisEdit, DTHKVonEdit, DTHKBisEdit};
        felder[*fehler]->setFocus();
        return;
    }
    // Consent to overwrite holds for one pass only; without the reset it could carry over to
    // another name or a later opening.
    m_ersetzen = false;
    if (SpeichernCheck->isChecked()) {
        // Blanks alone count as empty. The lookup below and the write trim in the same way, so
        // both mean the same snapshot.
        if (NameEdit->text().trimmed().isEmpty()) {
            MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtWarning, 0, mbOK);
            NameEdit->setFocus();
            return;
        }
        bool vorhanden = false;
        try {
            vorhanden = AnteileSnapshotVorhanden(MainConnection(), m_onr, AnteileSnapshotName(m_onr, NameEdit->text().trimmed()));
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Sicherungen können nicht gelesen werden."), e);
            // Without an answer from the database it is unknown whether a snapshot would be
            // overwritten, so the dialog stays open.
            return;
        }
        if (vorhanden) {
            if (TaskDialog(QStringLiteral("Sicherung überschreiben?"),
                           QStringLiteral("Eine Sicherung mit dieser Bezeichnung ist bereits vorhanden."), QString(), tkConfirmation,
                           mbYesNo) != mrYes) {
                NameEdit->setFocus();
                return;
            }
            m_ersetzen = true;
        }
    }
    accept();
}

// Reads the controls again after the dialog has closed, and relies on OKBtnClick() having checked
// them.
bool TNeuesWSDLG::Ausfuehren()
{
    neueswj::Optionen o;
    o.snapshot = SpeichernCheck->isChecked();
    o.snapshotName = AnteileSnapshotName(m_onr, NameEdit->text().trimmed());
    o.ersetzen = m_ersetzen;
    // The house is compared again at the time of the write, so the tick alone does not start a
    // carry-over for a house that is not current.
    o.vortragen = VortragenCheck->isChecked() && m_onr == Vars->AktObjekt;
    try {
        // Lives inside the try block, so the wait cursor object is gone before the error or
        // success message appears.
        WaitCursor warten;
        neueswj::Ausfuehren(*Main_DM, m_onr, neueswj::NeuePerioden(texte(), m_hausArt), o);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das neue Wirtschaftsjahr konnte nicht gespeichert werden."), e);
        return false;
    }
    MsgDlg(QStringLiteral("Daten erfolgreich gespeichert."), mtInformation, 0, mbOK);
    return true;
}

} // namespace kovaro
