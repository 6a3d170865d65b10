/*
 * Asks for the name under which a snapshot of the current house is kept and hands it to the caller
 * after OK. The constructor fixes the house number, shows the house prefix as a label and proposes
 * a name. OKBtnClick() looks the full name up among the stored snapshots before it closes the
 * dialog; the caller then reads VollerName() and Ersetzen() and does the saving.
 */
#include "statements/ui/ant_save_dlg.h"

#include "foundation/anteile_snapshot.h"
#include "foundation/ui/titel_breite.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// ANTBACK.BEZ and WZAEHLBA.BEZ hold 25 characters.
constexpr int kBezLaenge = 25;

} // namespace

TAntSaveDlg::TAntSaveDlg(QWidget* parent) : QDialog(parent), m_onr(Vars->AktObjekt)
{
    setWindowTitle(QStringLiteral("Anteile und Zählerstände speichern"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Bezeichnung der Sicherung:")));
    auto* zeile = new QHBoxLayout;
    PrefixLabel = new QLabel(AnteileSnapshotName(m_onr, QString()));
    NameEdit = new QLineEdit;
    // The prefix counts against the 25 characters: with "12 - " (5) the user can type 20. One
    // character stays possible however long the prefix is.
    NameEdit->setMaxLength(std::max(1, kBezLaenge - int(PrefixLabel->text().size())));
    NameEdit->setMinimumWidth(220);
    zeile->addWidget(PrefixLabel);
    zeile->addWidget(NameEdit, 1);
    root->addLayout(zeile);
    auto* speichern = makeDialogButton(this, QStringLiteral("&Speichern"), QKeySequence(QStringLiteral("Ctrl+S")));
    auto* abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence(QStringLiteral("Ctrl+A")));
    root->addSpacing(8);
    root->addLayout(buttonRow({speichern, abbruch, makeHelpButton(this, 146)}));
    connect(speichern, &QPushButton::clicked, this, &TAntSaveDlg::OKBtnClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    try {
        // Set after the maximum length, so the line edit cuts a longer proposal. A read error is
        // reported and leaves the field empty; the dialog stays usable.
        NameEdit->setText(AnteileSnapshotVorschlag(MainConnection(), m_onr));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Das Haus kann nicht gelesen werden."), e);
    }
    NameEdit->setFocus();
    ApplyLookAndFeel(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    TitelRaumGeben(this);
}

QString TAntSaveDlg::Bezeichnung() const
{
    return NameEdit->text().trimmed();
}

QString TAntSaveDlg::VollerName() const
{
    return PrefixLabel->text() + Bezeichnung();
}

void TAntSaveDlg::OKBtnClick()
{
    if (Bezeichnung().isEmpty()) {
        TaskDialog(QStringLiteral("Bitte eine Bezeichnung eingeben."), QString(), QString(), tkWarning, mbOK);
        NameEdit->setFocus();
        return;
    }
    bool vorhanden = false;
    try {
        vorhanden = AnteileSnapshotVorhanden(MainConnection(), m_onr, VollerName());
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sicherungen können nicht gelesen werden."), e);
        return;
    }
    // Cleared before the question, so that after a refusal, or a new name in a later run of the
    // dialog, no earlier yes is left behind for Ersetzen().
    m_ersetzen = false;
    if (vorhanden) {
        if (TaskDialog(QStringLiteral("Sicherung überschreiben?"),
                       QStringLiteral("Eine Sicherung mit dieser Bezeichnung ist bereits vorhanden."), QString(), tkConfirmation,
                       mbYesNo) != mrYes)
            return;
        m_ersetzen = true;
    }
    accept();
}

} // namespace kovaro
