/*
 * Shows the first steps and lets the user switch the notice off. The constructor only builds the
 * page and keeps the settings folder; `WeiterClick` uses that folder if the box is ticked, then
 * accepts.
 */
#include "heatingcosts/ui/hxv_willk_form.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "heatingcosts/hxv_zustand.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro::heating {

// The folder is moved into the member, so code in the body must read `m_settingsDir`, not the
// parameter, whose content is unspecified after the move.
THXVWillkForm::THXVWillkForm(QString settingsDir, QWidget* parent) : QDialog(parent), m_settingsDir(std::move(settingsDir))
{
    setWindowTitle(QStringLiteral("Willkommen"));
    auto* root = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("<b>Erste Schritte</b><ol>"
                       "<li>Stellen Sie jedes Objekt, dessen Heizkosten eine Abrechnungsfirma abrechnet, auf die "
                       "Heizkostenabrechnung über Fremdabrechner um.</li>"
                       "<li>Geben Sie jedem Konto, das Daten für die Abrechnungsfirma enthält, eine Kostenart für die "
                       "externe Heizkostenabrechnung.</li>"
                       "<li>Erstellen Sie das Datenblatt für den A-Satz und vereinbaren Sie mit der Abrechnungsfirma die "
                       "Anmeldung der Objekte.</li>"
                       "<li>Lesen Sie die A-Sätze ein, die Ihnen die Abrechnungsfirma zurückschickt.</li></ol>"),
        this);
    text->setWordWrap(true);
    root->addWidget(text);
    // Starts unticked, so going on without touching it leaves the stored state as it was.
    cbGelesen = new QCheckBox(QStringLiteral("Erste Schritte gelesen, nicht mehr anzeigen."), this);
    cbGelesen->setObjectName(QStringLiteral("cbGelesen"));
    root->addWidget(cbGelesen);
    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    auto* weiter = new QPushButton(QStringLiteral("&Weiter"), this);
    weiter->setObjectName(QStringLiteral("btnWeiter"));
    zeile->addWidget(weiter);
    root->addLayout(zeile);
    connect(weiter, &QPushButton::clicked, this, &THXVWillkForm::WeiterClick);
    ApplyLookAndFeel(this);
    setMinimumWidth(520);
    // The wrapped steps need more lines at the least width than at the width the layout assumed.
    KeepLayoutMinimum(this);
}

// The tick is evaluated here and nowhere else. Closing the window or pressing Esc goes through
// reject() and drops it, even if the box was ticked.
void THXVWillkForm::WeiterClick()
{
    if (cbGelesen->isChecked())
        initstat::alt(m_settingsDir);
    // Accepts with or without the tick; the result does not tell the caller which it was.
    accept();
}

} // namespace kovaro::heating
