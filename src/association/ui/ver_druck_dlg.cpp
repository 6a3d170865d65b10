/*
 * Shows a small menu from which one of three printouts for the wizard's current meeting is
 * started. The dialog prints nothing itself: each click handler calls back into the TVersStepDlg
 * it was given and hands over the state of the two check boxes where the call takes them. It keeps
 * only a reference, so the wizard dialog must outlive it.
 */
#include "association/ui/ver_druck_dlg.h"

#include "association/ui/vers_step_dlg.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TVerDruckDlg::TVerDruckDlg(TVersStepDlg& assistent, QWidget* parent) : QDialog(parent), m_assistent(assistent)
{
    setObjectName(QStringLiteral("TVerDruckDlg"));
    setWindowTitle(QStringLiteral("Berichte drucken"));
    resize(KleinsteGroesseSetzen(this, QSize(638, 445)));

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    ZurueckBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(QStringLiteral("Ctrl+Z")));
    leiste->addStretch();
    root->addLayout(leiste);

    // The title is read once here, so a meeting chosen in the wizard later does not change the
    // label of a dialog already built.
    TitelLabel = new QLabel(assistent.AktVersammlung().Titel, this);
    TitelLabel->setObjectName(QStringLiteral("TitelLabel"));
    TitelLabel->setWordWrap(true);
    QFont f = TitelLabel->font();
    f.setBold(true);
    TitelLabel->setFont(f);
    root->addWidget(TitelLabel);
    root->addSpacing(8);
    root->addWidget(new QLabel(QStringLiteral("Bitte wählen Sie den Bericht aus der gedruckt werden soll:"), this));
    auto* spalte = new QVBoxLayout;
    btnTagOrd = druck(spalte, 1, QStringLiteral("Ausdruck Tagesordnung"), &TVerDruckDlg::btnTagOrdClick);
    btnAnwLis = druck(spalte, 2, QStringLiteral("Ausdruck Anwesenheitsliste"), &TVerDruckDlg::btnAnwLisClick);
    btnStiZet = druck(spalte, 3, QStringLiteral("Ausdruck Stimmzettel"), &TVerDruckDlg::btnStiZetClick);
    root->addLayout(spalte);
    root->addSpacing(8);
    BeschreibungCheck = new QCheckBox(QStringLiteral("Beschreibungstext zu den Themen soll gedruckt werden"), this);
    BeschreibungCheck->setObjectName(QStringLiteral("BeschreibungCheck"));
    NurAbgestimmtCheck = new QCheckBox(QStringLiteral("Nur Themen drucken über die abgestimmt wird"), this);
    NurAbgestimmtCheck->setObjectName(QStringLiteral("NurAbgestimmtCheck"));
    root->addWidget(BeschreibungCheck);
    root->addWidget(NurAbgestimmtCheck);
    root->addStretch();
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    panels[0]->setText(QStringLiteral(" Auswertungen drucken"));

    // Going back counts as accept, so exec() returns Accepted for this button, while Esc still
    // gives Rejected.
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLookAndFeel(this);
}

// Builds one menu row from two buttons, the number and a flat one that looks like text, and
// connects both to the same handler. Only the number button is returned; for nr 2 it reads "2.".
QPushButton* TVerDruckDlg::druck(QLayout* spalte, int nr, const QString& text, void (TVerDruckDlg::*aktion)())
{
    auto* zeile = new QHBoxLayout;
    auto* knopf = new QPushButton(QString::number(nr) + u'.', this);
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter could start
    // a printout.
    knopf->setAutoDefault(false);
    knopf->setFixedWidth(48);
    auto* label = new QPushButton(text, this);
    label->setFlat(true);
    label->setAutoDefault(false);
    label->setStyleSheet(QStringLiteral("text-align: left;"));
    label->setCursor(Qt::PointingHandCursor);
    connect(knopf, &QPushButton::clicked, this, aktion);
    connect(label, &QPushButton::clicked, this, aktion);
    zeile->addWidget(knopf);
    zeile->addWidget(label);
    zeile->addStretch();
    // QLayout has no addLayout(), hence the cast. It is unchecked, so callers must pass a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(spalte)->addLayout(zeile);
    return knopf;
}

void TVerDruckDlg::btnTagOrdClick()
{
    // The boxes are read at the click, so they can be changed between two printouts.
    m_assistent.Drucken(DruckModus::Tagesordnung, NurAbgestimmtCheck->isChecked(), BeschreibungCheck->isChecked());
}

void TVerDruckDlg::btnAnwLisClick()
{
    m_assistent.AnwesenheitslisteDrucken();
}

void TVerDruckDlg::btnStiZetClick()
{
    m_assistent.Drucken(DruckModus::Stimmzettel, NurAbgestimmtCheck->isChecked(), BeschreibungCheck->isChecked());
}

} // namespace kovaro
