/*
 * Narrows a set of payments to one house, one account of that house, or everything. `Haus` and
 * `Konto` carry the filter in and out: the first show turns them into radio buttons and list rows
 * through `Vorbereiten`, and `OKBtnClick` turns the widgets back into the two numbers. The account
 * list depends on the house field, so a change of house has to be followed by `FillKonten`. Cancel
 * leaves both fields as the caller set them.
 */
#include "payments/ui/hk_ausw_form.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "payments/hk_auswahl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

THKAuswForm::THKAuswForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HKAuswForm"));
    setWindowTitle(QStringLiteral("Zahlungen für Haus und Konto auswählen"));
    auto* root = new QVBoxLayout(this);

    auto* haeuser = new QGroupBox(QStringLiteral("Haus"), this);
    auto* hg = new QGridLayout(haeuser);
    RadioButton1 = new QRadioButton(QStringLiteral("Alle Häu&ser auswählen"), haeuser);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("&Nur Haus"), haeuser);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    HausCBox = new QComboBox(haeuser);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(300);
    btnHausAusw = new QToolButton(haeuser);
    btnHausAusw->setObjectName(QStringLiteral("btnHausAusw"));
    btnHausAusw->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    btnHausAusw->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    auto* hausGruppe = new QButtonGroup(this);
    hausGruppe->addButton(RadioButton1);
    hausGruppe->addButton(RadioButton2);
    hg->addWidget(RadioButton1, 0, 0, 1, 3);
    hg->addWidget(RadioButton2, 1, 0);
    hg->addWidget(HausCBox, 1, 1);
    hg->addWidget(btnHausAusw, 1, 2);
    hg->setColumnStretch(1, 1);
    root->addWidget(haeuser);

    auto* konten = new QGroupBox(QStringLiteral("Konto"), this);
    auto* kg = new QGridLayout(konten);
    RadioButton3 = new QRadioButton(QStringLiteral("Alle &Konten auswählen"), konten);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton4 = new QRadioButton(QStringLiteral("N&ur Konto"), konten);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    KtoLabel = new QLabel(QStringLiteral("Konto:"), konten);
    KtoCBox = new QComboBox(konten);
    KtoCBox->setObjectName(QStringLiteral("KtoCBox"));
    auto* kontoGruppe = new QButtonGroup(this);
    kontoGruppe->addButton(RadioButton3);
    kontoGruppe->addButton(RadioButton4);
    kg->addWidget(RadioButton3, 0, 0, 1, 3);
    kg->addWidget(RadioButton4, 1, 0);
    kg->addWidget(KtoLabel, 1, 1);
    kg->addWidget(KtoCBox, 1, 2);
    kg->setColumnStretch(2, 1);
    root->addWidget(konten);
    root->addStretch();

    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton1, RadioButton2, HausCBox, RadioButton3, RadioButton4, KtoCBox})
        InstallEnterToNextControl(w);

    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    QPushButton* auswahl = AddDialogButton(this, zeile, QStringLiteral("&Auswahl"), QStringLiteral("OKBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_A));
    QPushButton* abbruch = AddDialogButton(this, zeile, QStringLiteral("A&bbruch"), QStringLiteral("CancelBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_B));
    root->addLayout(zeile);

    connect(auswahl, &QPushButton::clicked, this, &THKAuswForm::OKBtnClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // `toggled` fires when the button is switched on and when it is switched off, so this one
    // connection both locks and frees the account part.
    connect(RadioButton1, &QRadioButton::toggled, this, &THKAuswForm::kontoTeilFreigeben);
    // `activated` reports only a choice made by the user. Filling the list in `Vorbereiten`
    // therefore does not switch the form to a single house.
    connect(HausCBox, &QComboBox::activated, this, &THKAuswForm::HausGewaehlt);
    connect(btnHausAusw, &QToolButton::clicked, this, &THKAuswForm::HausAuswClick);
    connect(KtoCBox, &QComboBox::activated, this, [this] { RadioButton4->setChecked(true); });

    ApplyLookAndFeel(this);
    setMinimumSize(490, 307);
    setMaximumSize(2048, 2048);
    KeepLayoutMinimum(this);
    resize(minimumSize());
}

void THKAuswForm::showEvent(QShowEvent* event)
{
    // Runs once per object: showing the same form again keeps the user's choices, and `Haus` or
    // `Konto` set after the first show no longer reach the widgets.
    if (!m_bereit)
        Vorbereiten();
    QDialog::showEvent(event);
}

void THKAuswForm::Vorbereiten()
{
    m_bereit = true;
    QStringList liste;
    // A copy is passed on, so the call cannot change `Haus`, which is still tested below.
    int haus = Haus;
    int index = DM_2 ? DM_2->FillHausList(liste, haus, -1) : 0;
    if (Haus < 0)
        index = 0;
    HausCBox->clear();
    HausCBox->addItems(liste);
    HausCBox->setCurrentIndex(liste.isEmpty() ? -1 : index);
    (Haus < 0 ? RadioButton1 : RadioButton2)->setChecked(true);
    (Konto < 0 ? RadioButton3 : RadioButton4)->setChecked(true);
    // Needs the house row set above, because the accounts are looked up from the text of the house
    // field.
    FillKonten();
    // Called directly because neither house button is checked on a new form: checking
    // `RadioButton2` then leaves `RadioButton1` unchanged, and its `toggled` signal does not come.
    kontoTeilFreigeben();
}

// Rebuilds the account list from the number in the house text. A list line gives only its part
// after the first blank, and the number is put in front anew: account 1200 with the line "1200
// Wasser" is shown as "01200 Wasser". Without a house or without `DM_2` the list stays empty.
void THKAuswForm::FillKonten()
{
    KtoCBox->clear();
    const int onr = HKHausAusZeile(HausCBox->currentText());
    if (onr < 0 || !DM_2)
        return;
    QStringList liste;
    QList<int> knrs;
    const int index = DM_2->FillKontenListByFilter(19, Konto, onr, liste, &knrs);
    // The picker's lines show the number in five digits, a blank and the name.
    for (qsizetype i = 0; i < liste.size(); ++i)
        KtoCBox->addItem(QStringLiteral("%1 %2").arg(QString::number(knrs.value(i)).rightJustified(5, u'0'),
                                                     liste[i].mid(liste[i].indexOf(u' ')).trimmed()));
    // A negative index, meaning no match for `Konto`, falls back to the first account; an empty
    // list gets no selection.
    KtoCBox->setCurrentIndex(liste.isEmpty() ? -1 : std::max(index, 0));
}

// Disabling keeps the check marks, so `RadioButton4` can still be checked while all houses are
// chosen.
void THKAuswForm::kontoTeilFreigeben()
{
    const bool frei = !RadioButton1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RadioButton3, RadioButton4, KtoCBox, KtoLabel})
        w->setEnabled(frei);
}

void THKAuswForm::HausGewaehlt()
{
    // The button group unchecks `RadioButton1` in turn, and its signal frees the account part.
    RadioButton2->setChecked(true);
    FillKonten();
}

void THKAuswForm::HausAuswClick()
{
    // A row set by the picker does not raise `activated`, so the follow-up steps are called here.
    if (PickHausForCombo(HausCBox))
        HausGewaehlt();
}

// Hands over the raw button states and field texts, including the account part while it is
// disabled; `HKAuswahlErgebnis` decides what counts. The results are stored before `accept`, so
// they are in place when the caller's modal call returns.
void THKAuswForm::OKBtnClick()
{
    const HKAuswahl a = HKAuswahlErgebnis(RadioButton2->isChecked(), RadioButton4->isChecked(), HausCBox->currentText(),
                                          KtoCBox->currentText());
    Haus = a.Haus;
    Konto = a.Konto;
    accept();
}

} // namespace kovaro
