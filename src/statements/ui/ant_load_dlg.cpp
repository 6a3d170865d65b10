/*
 * Lists the saved snapshots of shares and meter readings of one house and lets the user choose or
 * delete one. Loading is left to the caller: OKBtnClick only accepts the dialog, and the caller
 * then asks Auswahl for the name. Deleting happens here, in its own unit of work. The house number
 * is taken from Vars once, at construction, and used for both listing and deleting.
 */
#include "statements/ui/ant_load_dlg.h"

#include "foundation/anteile_snapshot.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TAntLoadDlg::TAntLoadDlg(QWidget* parent) : QDialog(parent), m_onr(Vars->AktObjekt)
{
    setWindowTitle(QStringLiteral("Anteile und Zählerstände laden"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Gespeicherte Anteile und Zählerstände:")));
    Liste = new QListWidget;
    root->addWidget(Liste, 1);
    auto* laden = makeDialogButton(this, QStringLiteral("&Laden"), QKeySequence(QStringLiteral("Ctrl+L")));
    auto* loeschen = makeDialogButton(this, QStringLiteral("Lö&schen"), QKeySequence());
    auto* schliessen = makeDialogButton(this, QStringLiteral("&Schließen"), QKeySequence());
    root->addLayout(buttonRow({laden, loeschen, schliessen, makeHelpButton(this, 147)}));
    connect(laden, &QPushButton::clicked, this, &TAntLoadDlg::OKBtnClick);
    connect(loeschen, &QPushButton::clicked, this, &TAntLoadDlg::BitBtnDelClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &TAntLoadDlg::OKBtnClick);
    // A read error is shown but does not stop construction; the dialog then opens with an empty
    // list and OKBtnClick refuses to load.
    try {
        Liste->addItems(AnteileSnapshotNamen(MainConnection(), m_onr));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sicherungen können nicht gelesen werden."), e);
    }
    // Preselects the first entry, so loading works without a click in the list.
    if (Liste->count() > 0)
        Liste->setCurrentRow(0);
    setFixedSize(420, 340);
    ApplyLookAndFeel(this);
}

// The current item can be deselected, for instance by Ctrl+click, and still remain current.
// Checking both makes the result empty in that case, as it is for an empty list.
QString TAntLoadDlg::Auswahl() const
{
    const QListWidgetItem* item = Liste->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Also reached by double-click. It accepts only with a selected entry, and tells an empty list
// apart from a missing selection in its message.
void TAntLoadDlg::OKBtnClick()
{
    if (Liste->count() == 0) {
        TaskDialog(QStringLiteral("Laden nicht möglich."),
                   QStringLiteral("Für dieses Haus wurden noch keine Anteile und Zählerstände gespeichert."), QString(), tkWarning,
                   mbOK);
        return;
    }
    if (Auswahl().isEmpty()) {
        TaskDialog(QStringLiteral("Laden nicht möglich."), QStringLiteral("Bitte wählen Sie einen Eintrag in der Liste aus."), QString(),
                   tkWarning, mbOK);
        return;
    }
    accept();
}

void TAntLoadDlg::BitBtnDelClick()
{
    const QString name = Auswahl();
    if (name.isEmpty()) {
        TaskDialog(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), QString(), QString(), tkWarning, mbOK);
        return;
    }
    if (TaskDialog(name + QStringLiteral(" wirklich löschen?"), QStringLiteral("Löscht die Anteile und Zählerstände der gewählten Sicherung."),
                   QString(), tkConfirmation, mbYesNo) != mrYes)
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        DeleteAnteileSnapshot(MainConnection(), m_onr, name);
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Sicherung kann nicht gelöscht werden."), e);
        return;
    }
    // Runs only after the commit has succeeded, so a failed deletion leaves the entry visible.
    // takeItem hands ownership to the caller, hence the delete.
    delete Liste->takeItem(Liste->currentRow());
}

} // namespace kovaro
