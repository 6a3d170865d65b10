/*
 * Asks a question with two radio buttons and turns the answer into a `Wahl`. The constructor
 * builds both choices with the helper `wahl` and preselects the first. `Execute` runs the dialog
 * and reads the buttons after it has closed. Nothing is installed or stored here; acting on the
 * answer is the caller's part.
 */
#include "mainwindow/ui/rechner_wahl_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/titel_breite.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// A choice with its explanation indented below it.
QRadioButton* wahl(QVBoxLayout* root, const QString& titel, const QString& erklaerung)
{
    // Button and label are made without a parent. The layout already belongs to the dialog and
    // makes them its children, and as radio buttons under one parent they exclude each other.
    auto* knopf = new QRadioButton(titel);
    QFont f = knopf->font();
    f.setBold(true);
    knopf->setFont(f);
    root->addWidget(knopf);
    auto* text = new QLabel(erklaerung);
    text->setWordWrap(true);
    text->setContentsMargins(24, 0, 0, 8);
    root->addWidget(text);
    return knopf;
}

} // namespace

TRechnerWahlDlg::TRechnerWahlDlg(const QString& progDir, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TRechnerWahlDlg"));
    setWindowTitle(QStringLiteral("Kovaro einrichten"));
    auto* root = new QVBoxLayout(this);
    auto* frage = new QLabel(QStringLiteral("Auf diesem PC gibt es noch keine Kovaro-Installation und keine Verbindung zu einem "
                                            "Server-PC. Wie wird Kovaro auf diesem PC verwendet?"));
    frage->setWordWrap(true);
    frage->setContentsMargins(0, 0, 0, 8);
    root->addWidget(frage);
    m_einzelplatz = wahl(root, QStringLiteral("Einzelplatz oder Server-PC: Die Datenbank liegt auf diesem PC"),
                         QStringLiteral("Kovaro legt die Datenbank mit den Musterhäusern im Ordner %1 an. Sollen weitere PCs als "
                                        "Netzarbeitsplätze damit arbeiten, braucht dieser PC danach einmalig einen "
                                        "Datenbankserver (Firebird) mit eigenem Administratorkennwort, der im Büronetz "
                                        "erreichbar ist. Lassen Sie ihn von Ihrem IT-Betreuer einrichten; wie das geht, "
                                        "beschreibt die Datei README.md von Kovaro im Abschnitt \"Installation and network use\".")
                             .arg(progDir));
    m_arbeitsplatz = wahl(root, QStringLiteral("Netzarbeitsplatz: Die Datenbank liegt auf dem Server-PC des Büros"),
                          QStringLiteral("Auf diesem PC wird keine Datenbank angelegt. Im nächsten Schritt geben Sie die IP-Adresse "
                                         "des Server-PCs, den Installationsordner von Kovaro auf dem Server-PC und das "
                                         "Administratorkennwort der Datenbank ein (es steht auf dem Server-PC in der Datei "
                                         "kovaro.conf im Installationsordner)."));
    // With one button checked from the start and the two excluding each other, there is an answer
    // at any time, so "Weiter" needs no check for a missing choice.
    m_einzelplatz->setChecked(true);
    root->addStretch(1);

    auto* zeile = new QHBoxLayout;
    zeile->addStretch(1);
    auto* weiter = new QPushButton(QStringLiteral("&Weiter"));
    weiter->setObjectName(QStringLiteral("WeiterBtn"));
    // Enter accepts the answer currently checked.
    weiter->setDefault(true);
    zeile->addWidget(weiter);
    AddCancelButton(this, zeile);
    root->addLayout(zeile);
    connect(weiter, &QPushButton::clicked, this, &QDialog::accept);

    ApplyLookAndFeel(this);
    setMinimumWidth(560);
    TitelRaumGeben(this);
    // The height of the wrapped texts depends on font and width, so this comes after the look and
    // the minimum width have been set.
    KeepLayoutMinimum(this);
}

TRechnerWahlDlg::Wahl TRechnerWahlDlg::Execute()
{
    // Cancelling, Escape and closing by the frame all end here, whichever radio button is checked.
    if (exec() != QDialog::Accepted)
        return Wahl::Abbruch;
    // Testing one button is enough: if it is not checked, the other one is.
    return m_arbeitsplatz->isChecked() ? Wahl::Arbeitsplatz : Wahl::Einzelplatz;
}

} // namespace kovaro
