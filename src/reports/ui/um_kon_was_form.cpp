/*
 * Lets the user choose between all positions and a single one from a combo box, and keeps that
 * choice in the INI file between showings. Execute fills the combo before exec(), because
 * showEvent restores the saved index and checks it against the number of entries. done() runs for
 * accept and reject alike, so the state of a cancelled showing is saved too.
 */
#include "reports/ui/um_kon_was_form.h"

#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

namespace {
const QString kUmKonWasSection = QStringLiteral("UMKONWAS");
}

TUmKonWasForm::TUmKonWasForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UmKonWasForm"));
    setWindowTitle(QStringLiteral("Umlagepositionen in der Umlagekontroll-Liste"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    auto* v = new QVBoxLayout(box);
    AlleRadio = new QRadioButton(QStringLiteral("Alle &Umlagepositionen drucken"), box);
    AlleRadio->setObjectName(QStringLiteral("RadioButton1"));
    NurRadio = new QRadioButton(QStringLiteral("&Nur die unten ausgewählte Umlageposition drucken"), box);
    NurRadio->setObjectName(QStringLiteral("RadioButton2"));
    PositionCombo = new QComboBox(box);
    PositionCombo->setObjectName(QStringLiteral("ComboBox1"));
    AlleRadio->setChecked(true);
    v->addWidget(AlleRadio);
    v->addWidget(NurRadio);
    v->addWidget(PositionCombo);
    v->addStretch(1);
    root->addWidget(box, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    WeiterBtn = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"),
                                QKeySequence(Qt::CTRL | Qt::Key_W));
    AbbruchBtn = AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(WeiterBtn, &QPushButton::clicked, this, &QDialog::accept);

    // On a small screen the form keeps inside it.
    QSize minimum(488, 322);
    // An available area of 480 x 320 lowers the minimum to 440 x 260; on 1920 x 1040 it stays 488
    // x 322.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->availableSize();
        minimum = minimum.boundedTo(QSize(s.width() - 40, s.height() - 60));
    }
    setMinimumSize(minimum);
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
}

void TUmKonWasForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would overwrite what the user has changed since opening.
    if (event->spontaneous())
        return;
    const IniFile ini = kovaIni();
    if (ini.ReadBool(kUmKonWasSection, QStringLiteral("ALLE"), true)) {
        AlleRadio->setChecked(true);
    } else {
        NurRadio->setChecked(true);
        const int nr = ini.ReadInteger(kUmKonWasSection, QStringLiteral("NR"), 0);
        // The index is stored, not the text, so another list may have a different position at that
        // place. An index outside the list, such as 5 with three entries or the -1 of an empty
        // combo, leaves the combo as it is.
        if (nr >= 0 && nr < PositionCombo->count())
            PositionCombo->setCurrentIndex(nr);
    }
}

void TUmKonWasForm::done(int result)
{
    // A failed write is reported but must not keep the form open, so the base call that ends
    // exec() stays outside the try block.
    try {
        IniFile ini = kovaIni();
        ini.WriteBool(kUmKonWasSection, QStringLiteral("ALLE"), AlleRadio->isChecked());
        ini.WriteInteger(kUmKonWasSection, QStringLiteral("NR"), PositionCombo->currentIndex());
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    QDialog::done(result);
}

bool TUmKonWasForm::Execute(const QStringList& positionen, bool& alle, QString& position, QWidget* parent)
{
    TUmKonWasForm form(parent);
    form.PositionCombo->addItems(positionen);
    if (form.exec() != QDialog::Accepted)
        return false;
    alle = form.AlleRadio->isChecked();
    // With an empty list currentText() is empty as well, so only `alle` tells the two cases apart.
    position = alle ? QString() : form.PositionCombo->currentText();
    return true;
}

} // namespace kovaro
