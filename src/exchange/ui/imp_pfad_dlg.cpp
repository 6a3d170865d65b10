/*
 * Asks for a folder, lets ImpPfad::Pruefen check it and closes as accepted just when the check
 * returns no error text. Callers run Execute() and read Ordner() and Version() once it has
 * returned true; both are written in WeiterClick right before accept(). With a rejected folder the
 * dialog stays open, so the user can correct the path or cancel.
 */
#include "exchange/ui/imp_pfad_dlg.h"

#include "exchange/imp_pfad.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {
constexpr int kHilfe = 67;
}

TImpPfadDlg::TImpPfadDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImpPfadDlg"));
    setWindowTitle(QStringLiteral("Datenimport aus früheren Kovaro Versionen"));
    auto* root = new QVBoxLayout(this);
    auto* einleitung = new QLabel(QStringLiteral("Sie können jetzt Daten aus einer früheren Version\nnach Kovaro 2009 importieren."), this);
    root->addWidget(einleitung);
    root->addSpacing(8);
    root->addWidget(new QLabel(QStringLiteral("Wählen Sie nun das Verzeichnis, in dem sich die Daten\nder früheren Version von Kovaro "
                                              "befinden:"),
                               this));
    auto* zeile = new QHBoxLayout;
    PfadEdit = new QLineEdit(this);
    PfadEdit->setObjectName(QStringLiteral("PfadEdit"));
    PfadEdit->setMinimumWidth(320);
    DurchsuchenBtn = new QPushButton(QStringLiteral("..."), this);
    DurchsuchenBtn->setObjectName(QStringLiteral("DurchsuchenBtn"));
    DurchsuchenBtn->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter in
    // the path field could open the folder choice.
    DurchsuchenBtn->setAutoDefault(false);
    zeile->addWidget(PfadEdit, 1);
    zeile->addWidget(DurchsuchenBtn);
    root->addLayout(zeile);
    root->addSpacing(8);
    auto* tipp = new QLabel(QStringLiteral("Tipp: Die frühere Version zeigt ihr Installationsverzeichnis in ihrem Fenster Hilfe-Info "
                                           "an. Die Daten liegen dort oder in seinem Unterverzeichnis DATEN."),
                            this);
    tipp->setWordWrap(true);
    root->addWidget(tipp);
    root->addStretch(1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    WeiterBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"));
    AddCancelButton(this, knoepfe);
    AddHelpButton(this, knoepfe, kHilfe);
    root->addLayout(knoepfe);

    connect(WeiterBtn, &QPushButton::clicked, this, &TImpPfadDlg::WeiterClick);
    connect(DurchsuchenBtn, &QPushButton::clicked, this, &TImpPfadDlg::DurchsuchenClick);
    ApplyLookAndFeel(this);
    // Comes after all widgets are in place and the look is applied, because sizeHint() depends on
    // both.
    setFixedSize(KleinsteGroesseSetzen(this, sizeHint()));
}

bool TImpPfadDlg::Execute()
{
    return exec() == QDialog::Accepted;
}

void TImpPfadDlg::DurchsuchenClick()
{
    QString ordner;
    // ordner is used only when BrowseFolder returns true; otherwise the typed path stays as it is.
    if (Vars && Vars->BrowseFolder(QStringLiteral("Verzeichnis auswählen"), PfadEdit->text(), true, ordner))
        PfadEdit->setText(ordner);
}

void TImpPfadDlg::WeiterClick()
{
    const ImpPfadErgebnis r = ImpPfad::Pruefen(PfadEdit->text());
    if (!r.fehler.isEmpty()) {
        MsgDlg(r.fehler, mtInformation, 0, mbOK);
        if (r.fokusEdit)
            PfadEdit->setFocus();
        return;
    }
    // Reached only with an empty fehler, so a failed attempt leaves the stored result alone;
    // Version() stays -1 until the first success.
    m_ordner = r.ordner;
    m_version = r.version;
    PfadEdit->setText(r.ordner);
    accept();
}

} // namespace kovaro
