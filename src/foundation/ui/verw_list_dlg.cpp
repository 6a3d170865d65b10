/*
 * Lists the managers in a grid and lets the user create, edit, delete or switch to one, or choose
 * one for a house. Execute fills the model from the database, places the grid and runs the modal
 * loop. The button handlers then work on the manager of the current row, and creating or editing
 * reloads the list. Editing another manager, or choosing one in selection mode, can ask for that
 * manager's password first. Deleting and switching close the dialog with result codes of their
 * own, on which the caller has to act. The preset manager must be set before Execute, which copies
 * it.
 */
#include "foundation/ui/verw_list_dlg.h"

#include "foundation/db/connection.h"
#include "foundation/ui/fenster_groesse.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/manager_list_model.h"
#include "foundation/managers.h"
#include "foundation/messages.h"
#include "foundation/smtp_passwords.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/password_dlg.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/verw_daten_dlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The grid of the list. A plain table view for now; the program's shared grid (layouts saved per
/// user, the settings menu) takes its place here.
DataGrid* createManagerGrid(QWidget* parent, ManagerListModel* model)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QStringLiteral("VerwGrid"));
    grid->setModel(model);
    return grid;
}

} // namespace

TVerwListDlg::TVerwListDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Liste der Verwalter"));
    m_model = new ManagerListModel(this);
    m_grid = createManagerGrid(this, m_model);
    m_daten = new TVerwDatenDlg(this);

    auto* neu = makeDialogButton(this, QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N));
    auto* bearbeiten = makeDialogButton(this, QStringLiteral("&Bearbeiten"), QKeySequence(Qt::CTRL | Qt::Key_B));
    auto* loeschen = makeDialogButton(this, QStringLiteral("&Löschen"), QKeySequence(Qt::CTRL | Qt::Key_L));
    auto* anmelden = makeDialogButton(this, QStringLiteral("Anmelden"), QKeySequence());
    m_ok = makeDialogButton(this, QStringLiteral("&Zurück"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_abbruch = makeDialogButton(this, QStringLiteral("&Abbruch"), QKeySequence());
    auto* hilfe = makeHelpButton(this, 4);
    connect(neu, &QPushButton::clicked, this, &TVerwListDlg::NeuClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TVerwListDlg::BearbeitenClick);
    connect(loeschen, &QPushButton::clicked, this, &TVerwListDlg::LoeschenClick);
    connect(anmelden, &QPushButton::clicked, this, &TVerwListDlg::AnmeldenClick);
    connect(m_ok, &QPushButton::clicked, this, &TVerwListDlg::OkClick);
    connect(m_abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row does what the current mode is for: choosing the manager, including the
    // password check in OkClick, or editing him. The mode is read at the time of the activation,
    // so a later setSelectionMode takes effect here too.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (m_selection)
            OkClick();
        else
            BearbeitenClick();
    });

    auto* top = new QHBoxLayout;
    for (QPushButton* b : {neu, bearbeiten, loeschen, anmelden})
        top->addWidget(b);
    top->addStretch();
    for (QPushButton* b : {m_ok, m_abbruch, hilfe})
        top->addWidget(b);
    QHBoxLayout* status = statusPanels(this, m_status, 2);
    m_status[1]->setText(QStringLiteral(" Hinweis: Wenn Sie sich mit einem anderen Verwalter-Konto anmelden möchten, "
                                        "klicken Sie \"Anmelden\" oben"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);
    layout->addLayout(status);

    ListenfensterGroesse(this);
    // Starts in list mode. This has to come after m_ok and m_abbruch are created, because
    // setSelectionMode changes both.
    setSelectionMode(false);
}

TVerwListDlg::~TVerwListDlg() = default;

void TVerwListDlg::setSelectionMode(bool selection)
{
    m_selection = selection;
    m_ok->setText(selection ? QStringLiteral("&Auswahl") : QStringLiteral("&Zurück"));
    m_abbruch->setVisible(selection);
}

// `panel` is not checked and must be 0 (logged-in manager) or 1 (the hint), as there are two
// panels.
QString TVerwListDlg::statusText(int panel) const
{
    return m_status[panel]->text();
}

int TVerwListDlg::currentVerwalter() const
{
    // The row indexes the model's rows directly. The range check covers an empty grid as well as a
    // row the model no longer has, and both give -1, which the handlers test for as "nothing
    // selected".
    const int row = m_grid->currentSourceRow();
    return row >= 0 && row < int(m_model->rows().size()) ? m_model->rows()[row].nr : -1;
}

void TVerwListDlg::selectVerwalter(int nr)
{
    if (m_model->rowCount() == 0)
        return;
    // rowOf gives a negative row for an unknown number, which max turns into row 0. The empty list
    // has returned above, so row 0 exists.
    const int row = std::max(0, m_model->rowOf(nr));
    m_grid->setCurrentSourceRow(row);
}

// Positions by manager number, not by row, because the same manager can stand in a different row
// after the new read. A caller that passes currentVerwalter() has it evaluated before setRows
// replaces the rows.
void TVerwListDlg::reload(int positionOn)
{
    m_model->setRows(Managers::list(MainConnection()));
    selectVerwalter(positionOn);
}

// Prefers the name in the list, which follows the last reload. The names in Vars serve when the
// logged-in manager has no row there.
QString TVerwListDlg::loggedInName() const
{
    const int row = m_model->rowOf(Vars->AktVerwalter);
    return row >= 0 ? m_model->rows()[row].displayName() : managerDisplayName(Vars->VerwName, Vars->LoginName);
}

int TVerwListDlg::Execute()
{
    // m_start remembers the manager for whom OkClick needs no password. m_selected begins with the
    // same value, so a cancelled dialog still reports the preset manager.
    m_start = m_preset;
    m_selected = m_preset;
    reload(Vars->AktVerwalter);
    // Needs the reload above, since loggedInName looks in the model first.
    m_status[0]->setText(QStringLiteral(" Angemeldeter Verwalter: ") + loggedInName());
    m_grid->setFocus();
    return exec();
}

void TVerwListDlg::NeuClick()
{
    if (MsgDlg(QStringLiteral("Hinweis: Kovaro ist mandantenfähig. Jeder Verwalter verwaltet einen eigenen, getrennten "
                              "Objektstamm. Möchten Sie einen neuen Verwalter eingeben?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    ManagerRecord r;
    // The number is drawn before the data dialog opens, so the record has its key while it is
    // being edited. Nothing here gives the number back on cancel, so gaps in the numbering are
    // normal.
    r.nr = int(Main_DM->NextGeneratorId(QStringLiteral("VERWALTER_NR_GEN"), 1));
    if (m_daten->Edit(r, true) != QDialog::Accepted) {
        reload(currentVerwalter());
        return;
    }
    if (!Vars->AlleObjekteZeigen)
        MsgDlg(QStringLiteral("Aktuell ist der Verwalter:\n\n") + loggedInName() +
                   QStringLiteral("\n\nangemeldet. Um sich mit dem neuen Verwalter anzumelden, klicken Sie das "
                                  "Verwaltersymbol in der unteren Statusleiste des Kovaro Hauptfensters."),
               mtInformation, 0, mbOK);
    reload(r.nr);
}

void TVerwListDlg::BearbeitenClick()
{
    const int nr = currentVerwalter();
    if (nr < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    db::Connection& c = MainConnection();
    // The logged-in manager edits his own data without a prompt; for another one the password is
    // checked before his record is loaded.
    if (nr != Vars->AktVerwalter) {
        TPasswordDlg check(this);
        if (!check.Execute(false, Managers::passwordHash(c, nr)))
            return;
    }
    // Reads the record anew instead of relying on the list row, which may be outdated: a manager
    // deleted elsewhere since the last reload yields no record, and the reload then removes his
    // row.
    auto record = Managers::load(c, nr);
    if (!record) {
        MsgDlg(Vars->MsgNichtGefunden, mtInformation, 0, mbOK);
        reload(nr);
        return;
    }
    // Edit leaves the saved values in the record. For the logged-in manager they must also go into
    // Vars, otherwise the running program would keep working with his old name and mail settings.
    if (m_daten->Edit(*record, false) == QDialog::Accepted && nr == Vars->AktVerwalter)
        Vars->TakeVerwalterProfile(*record);
    reload(nr);
}

void TVerwListDlg::LoeschenClick()
{
    const int nr = currentVerwalter();
    if (nr < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // rowOf needs no check here, because nr was just taken from the same rows.
    const ManagerListRow& row = m_model->rows()[m_model->rowOf(nr)];
    // Only the logged-in manager gets past this point. That is why a successful deletion below
    // always ends the session.
    if (nr != Vars->AktVerwalter) {
        MsgDlg(QStringLiteral("Sie sind aktuell als Verwalter:\n\n") + loggedInName() +
                   QStringLiteral("\n\nangemeldet. Sie haben keine Zugriffsrechte auf den ausgewählten Verwalter ") +
                   row.displayName() +
                   QStringLiteral("\n\nStarten Sie Kovaro neu und melden Sie sich mit dem Verwalter-Konto ") +
                   row.displayName(),
               mtInformation, 0, mbOK);
        return;
    }
    if (m_model->rowCount() < 2) {
        MsgDlg(QStringLiteral("Verwalter kann nicht gelöscht werden. In Kovaro muss mindestens ein Verwalter angelegt "
                              "sein."),
               mtInformation, 0, mbOK);
        return;
    }
    if (MsgDlg(QStringLiteral("Möchten Sie den Verwalter %1 wirklich löschen?").arg(row.verwName), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    db::Connection& c = MainConnection();
    // A manager another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(c, QStringLiteral("VERWALTER"), QString::number(nr), QStringLiteral("Die Verwalterdaten konnten nicht gelesen werden."));
    // The lock lives until the method returns, so it covers the deletion, the commit and the
    // removal of the password. Without a lock nothing is deleted.
    if (!sperre)
        return;
    try {
        db::UnitOfWork einheit(c);
        Managers::remove(c, nr);
        // The commit stands inside the try, so a failure there ends in the message and the return
        // just as a failed delete does.
        einheit.commit();
    } catch (const std::exception&) {
        MsgDlg(QStringLiteral("Verwalter kann nicht gelöscht werden, da er mindestens noch einem Haus zugeordnet ist."),
               mtInformation, 0, mbOK);
        return;
    }
    // Comes after the commit, so that a manager who could not be deleted keeps his stored SMTP
    // password.
    SmtpPasswords::remove(nr);
    MsgDlg(QStringLiteral("Der aktuell angemeldete Verwalter wurde gelöscht. Kovaro wird beendet. Starten Sie neu, und "
                          "melden Sie sich mit einem anderen Verwalter an."),
           mtInformation, 0, mbOK);
    done(ResultBeendet);
}

void TVerwListDlg::AnmeldenClick()
{
    const int nr = currentVerwalter();
    if (nr < 0)
        return;
    if (m_model->rowCount() < 2) {
        MsgDlg(QStringLiteral("Es ist nur ein Verwalter angelegt. Anmelden eines anderen Verwalters nicht möglich!"),
               mtInformation, 0, mbOK);
        return;
    }
    if (nr == Vars->AktVerwalter) {
        MsgDlg(QStringLiteral("Der ausgewählte Verwalter ist bereits angemeldet!"), mtInformation, 0, mbOK);
        return;
    }
    // Set before the dialog closes, because the caller's login reads the chosen manager from Vars.
    // No password is asked here; that is left to the login.
    Vars->AktVerwalter = nr;
    done(ResultAnmelden);
}

void TVerwListDlg::OkClick()
{
    const int nr = currentVerwalter();
    // A password is needed only when the choice differs from the preset manager. With preset 3,
    // confirming 3 passes at once, while choosing 5 asks for the password of 5, unless 5 has none.
    if (m_selection && nr >= 0 && nr != m_start) {
        const QString hash = Managers::passwordHash(MainConnection(), nr);
        if (!hash.isEmpty()) {
            MsgDlg(QStringLiteral("Sie müssen das Kennwort des neu ausgewählten Verwalters eingeben, um das Objekt diesem "
                                  "Verwalter zuzuordnen."),
                   mtInformation, 0, mbOK);
            TPasswordDlg check(this);
            if (!check.Execute(false, hash)) {
                MsgDlg(QStringLiteral("Das Objekt kann dem ausgewählten Verwalter nicht zugeordnet werden. Kennwort nicht "
                                      "eingegeben."),
                       mtInformation, 0, mbOK);
                // The dialog stays open and m_selected keeps its old value, so the user can choose
                // again or cancel.
                return;
            }
        }
    }
    m_selected = nr;
    accept();
}

} // namespace kovaro
