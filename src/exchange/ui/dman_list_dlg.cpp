/*
 * Lists the DATEV clients and starts creating, editing, deleting and the journal with export for
 * the selected one. RefreshList reopens the shared dataset in DM_2, loads the grid and keeps the
 * client numbers in m_nummern, parallel to the rows. The button handlers get their client through
 * AktMandant, which maps the grid row to a number, and reload the list after a change. The dataset
 * stays open while the dialog is in use, because the journal step looks up its record there, and
 * done() closes it.
 */
#include "exchange/ui/dman_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "exchange/datev_journal.h"
#include "exchange/datev_mandanten.h"
#include "exchange/ui/datev_ex_dlg.h"
#include "exchange/ui/dman_ed_dlg.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// Text for an action without a client; the fixed wording serves when Vars is not set.
QString dmanKeinEintrag()
{
    return Vars ? Vars->MsgKeinEintrag : QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
}

} // namespace

// Sets up grid, buttons and status line; the clients are read later, in showEvent.
TDManListDlg::TDManListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DManListDlg"));
    setWindowTitle(QStringLiteral("DATEV - Liste der Mandanten"));
    m_model = new DatasetTableModel(this);
    m_model->setFields({QStringLiteral("NAME"), QStringLiteral("STR"), QStringLiteral("PLZORT"), QStringLiteral("TEL"),
                        QStringLiteral("BERATERNR"), QStringLiteral("MANDANTENNR"), QStringLiteral("SACHBEARB")});
    const char* const captions[][2] = {{"NAME", "Name"},           {"STR", "Straße"},
                                       {"PLZORT", "PLZ Ort"},       {"TEL", "Telefon"},
                                       {"BERATERNR", "Berater-Nr."}, {"MANDANTENNR", "Mandanten-Nr."},
                                       {"SACHBEARB", "Bearbeiter"}};
    for (const auto& c : captions)
        m_model->setCaption(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DManGrid"));
    m_grid->setModel(m_model);
    // Activating a row does the same as the edit button.
    connect(m_grid, &DataGrid::rowActivated, this, [this] { BearbeitenClick(); });

    auto* knoepfe = new QHBoxLayout;
    NeuBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QKeySequence(Qt::CTRL | Qt::Key_N));
    BearbeitenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"),
                                    QKeySequence(Qt::CTRL | Qt::Key_B));
    LoeschenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"),
                                  QKeySequence(Qt::CTRL | Qt::Key_L));
    knoepfe->addSpacing(12);
    PrimanotaBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Primanota und DATEV-Export"), QStringLiteral("PrimanotaBtn"),
                                   QKeySequence(Qt::CTRL | Qt::Key_P));
    knoepfe->addStretch();
    AddHelpButton(this, knoepfe, 310);
    ZurueckBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(NeuBtn, &QPushButton::clicked, this, &TDManListDlg::NeuClick);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TDManListDlg::BearbeitenClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TDManListDlg::LoeschenClick);
    connect(PrimanotaBtn, &QPushButton::clicked, this, &TDManListDlg::PrimanotaClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);

    // statusPanels fills the array with the labels it creates; the single one becomes StatusLabel.
    QLabel* panels[1] = {};
    QHBoxLayout* status = statusPanels(this, panels, 1);
    StatusLabel = panels[0];
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    auto* root = new QVBoxLayout(this);
    root->addLayout(knoepfe);
    root->addWidget(m_grid, 1);
    root->addLayout(status);

    QSize minimum(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize frei = screen->availableGeometry().size();
        // If either side is too small, both are derived from the screen. A free area of 1024 x 560
        // gives a minimum of 984 x 500, while 1366 x 728 keeps 800 x 600.
        if (frei.width() < minimum.width() || frei.height() < minimum.height())
            minimum = QSize(frei.width() - 40, frei.height() - 60);
    }
    setMinimumSize(minimum);
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
}

TDManListDlg::~TDManListDlg() = default;

void TDManListDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events, such as restoring a minimised window, do not reload, so the selected row
    // is kept.
    if (!event->spontaneous())
        RefreshList(-1);
}

// Reloads the clients and selects client `nr`; -1 selects the first row. If reading fails, a
// message appears and the selection and status line are not updated.
void TDManListDlg::RefreshList(int nr)
{
    if (!DM_2)
        return;
    try {
        // Closing first makes open() run the query again, so that saved or deleted clients show
        // up.
        DM_2->DatevManIBDataSet.close();
        DM_2->DatevManIBDataSet.open();
        QueryDataset& ds = DM_2->DatevManIBDataSet;
        m_model->load(ds);
        // Rebuilt in dataset order together with the model, since AktMandant uses the source row
        // as the index into it. Filling the one without the other would make the buttons act on
        // the wrong client.
        m_nummern.clear();
        const int feldNr = ds.fieldIndex(QStringLiteral("NR"));
        for (int i = 0; i < ds.rowCount(); ++i) {
            ds.setCurrentRow(i);
            m_nummern << int(db::toInt(ds.value(feldNr)));
        }
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Die DATEV-Mandanten konnten nicht gelesen werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return;
    }
    m_grid->fitColumnsToContents();
    StatusLabel->setText(QStringLiteral(" Anzahl: ") + QString::number(m_model->rowCount()));
    int zeile = 0;
    if (nr != -1)
        zeile = std::max(0, int(m_nummern.indexOf(nr)));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentSourceRow(zeile);
}

int TDManListDlg::Anzahl() const
{
    return m_model->rowCount();
}

// Number of the selected client. Without a valid row it falls back to the first client, so -1
// means that the list is empty.
int TDManListDlg::AktMandant() const
{
    const int zeile = m_grid->currentSourceRow();
    if (zeile < 0 || zeile >= m_nummern.size())
        return m_nummern.isEmpty() ? -1 : m_nummern.front();
    return m_nummern.at(zeile);
}

// The number of the new client comes back from the dialog, so the reloaded list can select it.
// After a cancel the list stays as it is.
void TDManListDlg::NeuClick()
{
    TDManEdDlg dlg(this);
    int nr = -1;
    if (dlg.ExecuteNew(nr))
        RefreshList(nr);
}

void TDManListDlg::BearbeitenClick()
{
    const int nr = AktMandant();
    if (nr < 0) {
        showInformation(dmanKeinEintrag());
        return;
    }
    TDManEdDlg dlg(this);
    // False after a cancel, and also when the client is locked or cannot be read; there is nothing
    // to reload then.
    if (dlg.ExecuteEdit(nr))
        RefreshList(nr);
}

// Deletes the selected client after a confirmation. The order is read, ask, lock, delete, so no
// lock is held while the question is open.
void TDManListDlg::LoeschenClick()
{
    const int nr = AktMandant();
    // Read from the database instead of the grid: a client that has meanwhile vanished is reported
    // as no entry, and the question shows the current name.
    const auto mandant = nr < 0 ? std::nullopt : DatevMandantLesen(MainConnection(), nr);
    if (!mandant) {
        showInformation(dmanKeinEintrag());
        return;
    }
    if (MsgDlg(QStringLiteral("Mandant \"%1\" wirklich löschen?").arg(mandant->Name), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // A client another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("DATEVMAN"), QString::number(nr), QStringLiteral("Der Mandant konnte nicht gelesen werden."));
    if (!sperre)
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        DatevMandantLoeschen(MainConnection(), nr);
        // The deletion takes effect with this commit; an exception before it leads to the message
        // below.
        einheit.commit();
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Der Mandant konnte nicht gelöscht werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    // Runs after a failure too, so the list shows what the database really holds.
    RefreshList(-1);
}

void TDManListDlg::PrimanotaClick()
{
    const int nr = AktMandant();
    // locate also makes the found record the current one, and DatevMandantAusDataset below reads
    // from there. The loop in RefreshList moves the dataset's current row, so it cannot be assumed
    // to match the grid.
    if (nr < 0 || !DM_2 || !DM_2->DatevManIBDataSet.locate(QStringLiteral("NR"), int64_t(nr))) {
        showInformation(dmanKeinEintrag());
        return;
    }
    const DatevMandant mandant = DatevMandantAusDataset(DM_2->DatevManIBDataSet);
    // Without houses there is nothing to build a journal from, so the export dialog is not opened.
    if (mandant.Objekte.trimmed().isEmpty()) {
        showInformation(QStringLiteral("DATEV-Export nicht möglich. Bearbeiten Sie den Mandanten und ordnen Sie ihm mindestens "
                                       "ein Objekt zu."));
        return;
    }
    TDatevExDlg dlg(mandant, this);
    // Replaces the general title from the dialog's constructor with one naming the client and the
    // adviser.
    dlg.setWindowTitle(QStringLiteral("Primanota und DATEV-Export Mandant ") + mandant.Name + QStringLiteral(" für Steuerberater ")
                       + mandant.Steuerberater);
    dlg.exec();
}

// Closes the shared dataset on accept and reject alike; the next showEvent opens it again through
// RefreshList.
void TDManListDlg::done(int result)
{
    if (DM_2)
        DM_2->DatevManIBDataSet.close();
    QDialog::done(result);
}

} // namespace kovaro
