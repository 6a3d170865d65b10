/*
 * Asks whether a dunning run charges a fee and with which options. The constructor builds the
 * controls, fills them from the settings file and connects the signals last. From then on the
 * controls alone hold the choice: Wahl() reads it from them, both for the check behind "Weiter"
 * and for the destructor, which writes it back. Reading and writing use the same path, m_iniPfad,
 * which is fixed at construction.
 */
#include "payments/ui/mahn_geb_status_dlg.h"

#include "foundation/ini_file.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

TMahnGebStatusDlg::TMahnGebStatusDlg(QWidget* parent, const QString& iniPfad)
    : QDialog(parent), m_iniPfad(iniPfad.isEmpty() ? iniPath(ini::KovaIni) : iniPfad)
{
    setObjectName(QStringLiteral("MahnGebStatusDlg"));
    setWindowTitle(QStringLiteral("Mahngebühren"));
    auto* root = new QVBoxLayout(this);
    RadioButton1 = new QRadioButton(QStringLiteral("Keine Mahngebühren sollstellen"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Mahngebühren"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    root->addWidget(RadioButton1);
    root->addWidget(RadioButton2);
    auto* optionen = new QGridLayout;
    optionen->setContentsMargins(24, 0, 0, 0);
    SollCheckBox = new QCheckBox(QStringLiteral("Automatisch sollstellen"), this);
    SollCheckBox->setObjectName(QStringLiteral("SollCheckBox"));
    FestbCheckBox = new QCheckBox(QStringLiteral("Bewohner/Eigentümer mit der Mahngebühr als Festbetrag belasten"), this);
    FestbCheckBox->setObjectName(QStringLiteral("FestbCheckBox"));
    DatumLabel = new QLabel(QStringLiteral("Datum der Sollstellung:"), this);
    cxDateEdit1 = new TDatumEdit(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    cxDateEdit1->setCalendarPopup(true);
    HeuteBtn = new QPushButton(QStringLiteral("Heute"), this);
    HeuteBtn->setObjectName(QStringLiteral("HeuteBtn"));
    optionen->addWidget(SollCheckBox, 0, 0, 1, 3);
    optionen->addWidget(FestbCheckBox, 1, 0, 1, 3);
    optionen->addWidget(DatumLabel, 2, 0);
    optionen->addWidget(cxDateEdit1, 2, 1);
    optionen->addWidget(HeuteBtn, 2, 2, Qt::AlignLeft);
    root->addLayout(optionen);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+W")));
    CancelBtn = AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 87)->setText(QStringLiteral(" &Hilfe"));
    root->addLayout(buttons);
    // The dialog cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);

    const MahngebuehrWahl w = LeseMahngebuehrWahl(IniFile(m_iniPfad), QDate::currentDate());
    (w.keine ? RadioButton1 : RadioButton2)->setChecked(true);
    SollCheckBox->setChecked(w.sollstellen);
    FestbCheckBox->setChecked(w.festbetrag);
    cxDateEdit1->setDate(w.datum);
    // The signals are connected further down, so the setChecked calls above have not touched the
    // option controls. This call enables or disables them to match the loaded choice.
    RadioButtonClick();

    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // RadioButton1 toggles on every change between them.
    connect(RadioButton1, &QRadioButton::toggled, this, &TMahnGebStatusDlg::RadioButtonClick);
    connect(HeuteBtn, &QPushButton::clicked, this, [this] { cxDateEdit1->setDate(QDate::currentDate()); });
    connect(OKBtn, &QPushButton::clicked, this, &TMahnGebStatusDlg::OKBtnClick);
    InstallEnterToNextControl(cxDateEdit1);
    ApplyLookAndFeel(this);
}

// The child widgets still exist in this body, because the QWidget base deletes them only
// afterwards; that is why Wahl() can read them here. An exception leaving a destructor would end
// the program, hence the catch for everything.
TMahnGebStatusDlg::~TMahnGebStatusDlg()
{
    try {
        IniFile ini(m_iniPfad);
        SchreibeMahngebuehrWahl(ini, Wahl());
    } catch (...) {
        // A settings file that cannot be written keeps its old choice.
    }
}

MahngebuehrWahl TMahnGebStatusDlg::Wahl() const
{
    MahngebuehrWahl w;
    w.keine = RadioButton1->isChecked();
    w.sollstellen = SollCheckBox->isChecked();
    w.festbetrag = FestbCheckBox->isChecked();
    w.datum = cxDateEdit1->date();
    return w;
}

void TMahnGebStatusDlg::RadioButtonClick()
{
    const bool an = RadioButton2->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{SollCheckBox, FestbCheckBox, DatumLabel, cxDateEdit1, HeuteBtn})
        w->setEnabled(an);
}

void TMahnGebStatusDlg::OKBtnClick()
{
    // Returning without accept() keeps exec() running, so the user can complete the entries and
    // press the button again.
    if (!Wahl().vollstaendig()) {
        MsgDlg(MahngebuehrUnvollstaendigText(), mtInformation, 0, mbOK);
        return;
    }
    accept();
}

} // namespace kovaro
