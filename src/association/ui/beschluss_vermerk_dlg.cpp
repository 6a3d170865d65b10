/*
 * Builds the form in which a note on a resolution is typed together with its editor and date, and
 * lets it close as accepted once there is text. The constructor creates the widgets as public
 * members, so the caller presets and reads them directly. Setting a resolution fills the two
 * heading labels, opening the window loads the editors' names from Bearbeiterliste, and the save
 * button checks the text before accept(). Nothing is written to a database here; storing the note
 * is left to the caller.
 */
#include "association/ui/beschluss_vermerk_dlg.h"

#include "foundation/messages.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

TBeschlussVermerkDlg::TBeschlussVermerkDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TBeschlussVermerkDlg"));
    setWindowTitle(QStringLiteral("Vermerk"));
    resize(KleinsteGroesseSetzen(this, QSize(551, 358)));

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+S")));
    CancelBtn = AddCancelButton(this, leiste);
    AddHelpButton(this, leiste, 490);
    leiste->addStretch();
    root->addLayout(leiste);

    auto* felder = new QGridLayout;
    felder->addWidget(new QLabel(QStringLiteral("Zu Lfd. Nr.:"), this), 0, 0);
    auto* zu = new QHBoxLayout;
    LfdNrLabel = new QLabel(this);
    LfdNrLabel->setObjectName(QStringLiteral("LfdNrLabel"));
    ThemaLabel = new QLabel(this);
    ThemaLabel->setObjectName(QStringLiteral("ThemaLabel"));
    ThemaLabel->setWordWrap(true);
    zu->addWidget(LfdNrLabel);
    zu->addWidget(ThemaLabel, 1);
    felder->addLayout(zu, 0, 1);
    felder->addWidget(new QLabel(QStringLiteral("Vermerk:"), this), 1, 0, Qt::AlignTop);
    VermerkEdit = new QPlainTextEdit(this);
    VermerkEdit->setObjectName(QStringLiteral("VermerkEdit"));
    felder->addWidget(VermerkEdit, 1, 1);
    felder->setRowStretch(1, 1);
    root->addLayout(felder, 1);

    auto* von = new QGroupBox(QStringLiteral("Eingetragen von:"), this);
    auto* vz = new QHBoxLayout(von);
    vz->addWidget(new QLabel(QStringLiteral("Verwalter/Bearbeiter:"), von));
    BearbeiterCBox = new QComboBox(von);
    BearbeiterCBox->setObjectName(QStringLiteral("BearbeiterCBox"));
    BearbeiterCBox->setEditable(true);
    BearbeiterCBox->setMinimumWidth(180);
    vz->addWidget(BearbeiterCBox, 1);
    vz->addWidget(new QLabel(QStringLiteral("am"), von));
    DatumEdit = NeuesDatumsfeld(von, QStringLiteral("DatumEdit"));
    vz->addWidget(DatumEdit);
    root->addWidget(von);

    connect(OKBtn, &QPushButton::clicked, this, &TBeschlussVermerkDlg::OKBtnClick);
    ApplyLookAndFeel(this);
}

void TBeschlussVermerkDlg::setBeschluss(int lfdnr, const QString& thema)
{
    LfdNrLabel->setText(QString::number(lfdnr));
    ThemaLabel->setText(thema);
}

void TBeschlussVermerkDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Refilling then would pull the focus away from the field the user was in.
    if (!event->spontaneous()) {
        // Clearing and refilling the combo would lose the name the caller preset, so it is saved
        // and put back. The combo is editable, which lets it keep a name that is missing from the
        // list.
        const QString bearbeiter = BearbeiterCBox->currentText();
        BearbeiterCBox->clear();
        BearbeiterCBox->addItems(Bearbeiterliste);
        BearbeiterCBox->setCurrentText(bearbeiter);
        VermerkEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void TBeschlussVermerkDlg::OKBtnClick()
{
    // Ctrl+S leaves the focus in the field being typed in. Moving it on first lets that field,
    // such as the date, finish its input before the caller reads it.
    focusNextChild();
    // Blanks and line breaks alone count as no text; the window then stays open.
    if (VermerkEdit->toPlainText().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte einen Text eingeben."), mtInformation, 0, mbOK);
        VermerkEdit->setFocus();
        return;
    }
    accept();
}

} // namespace kovaro
