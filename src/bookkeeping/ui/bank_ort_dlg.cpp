/*
 * Shows the bank directory in a searchable grid and lets the user add, change, delete or pick an
 * entry. Showing the dialog and each search request run RefreshList, which reloads the model and
 * then goes back to the row named by Bank or BLZ. Editing and deleting open one unit of work
 * before the first write and share it until the dialog closes, when done() commits it or leaves it
 * open. BankOrtWaehlen wraps the dialog for callers that need a name and a sort code.
 */
#include "bookkeeping/ui/bank_ort_dlg.h"

#include "bookkeeping/banken.h"
#include "bookkeeping/ui/bank_ort_e_dlg.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_edit.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/search_box.h"
#include "foundation/such_bedingung.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

using db::Query;

TBankOrtDlg::TBankOrtDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BankOrtDlg"));
    resize(560, 460);
    m_model.setCaption(QStringLiteral("BANK"), QStringLiteral("Bezeichnung"));
    m_model.setCaption(QStringLiteral("BLZ"), QStringLiteral("BLZ"));
    auto* root = new QVBoxLayout(this);
    // Thousands of shipped bank codes: the directory is searched by name or sort code.
    m_suche = new SearchBox(this);
    m_suche->setObjectName(QStringLiteral("SuchEdit"));
    m_suche->setMaxLength(kMaxSuchText);
    root->addWidget(m_suche);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridBankOrt"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    // KURZBEZ and EIGEN are read back by column name in AuswahlClick and ausDerBlzDatei, so these
    // names must stay the same there.
    layout.columns = {{QStringLiteral("BANK"), 0, 300, true}, {QStringLiteral("BLZ"), 1, 120, true},
                      {QStringLiteral("KURZBEZ"), 2, 80, false}, {QStringLiteral("ART"), 3, 40, false},
                      {QStringLiteral("EIGEN"), 4, 40, false}};
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);
    auto* knoepfe = new QHBoxLayout;
    QPushButton* neu = AddDialogButton(this, knoepfe, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QKeySequence(QStringLiteral("Ctrl+N")));
    QPushButton* aendern = AddDialogButton(this, knoepfe, QStringLiteral("&Ändern"), QStringLiteral("AendernBtn"));
    QPushButton* loeschen = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    knoepfe->addStretch();
    QPushButton* auswahl = AddDialogButton(this, knoepfe, QStringLiteral("&Auswahl"), QStringLiteral("AuswahlBtn"));
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("A&bbruch"), QStringLiteral("CancelBtn"),
                                           QKeySequence(QStringLiteral("Ctrl+B")));
    root->addLayout(knoepfe);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    m_anzahl = panels[0];
    m_editor = new TBankOrtEDlg(this);
    EditorZeigen = [](TBankOrtEDlg& editor) { return editor.exec() == QDialog::Accepted; };

    connect(neu, &QPushButton::clicked, this, &TBankOrtDlg::NeuClick);
    connect(aendern, &QPushButton::clicked, this, &TBankOrtDlg::AendernClick);
    connect(loeschen, &QPushButton::clicked, this, &TBankOrtDlg::LoeschenClick);
    connect(auswahl, &QPushButton::clicked, this, &TBankOrtDlg::AuswahlClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row edits it; a choice is made only with the select button.
    connect(m_grid, &DataGrid::rowActivated, this, &TBankOrtDlg::AendernClick);
    // A search that arrives while the dialog is hidden is dropped, because showEvent reads the
    // list with the current search text anyway.
    connect(m_suche, &SearchBox::searchRequested, this, [this] {
        if (isVisible())
            RefreshList();
    });
    ApplyLookAndFeel(this);
    RestoreGridLayout(m_grid);
}

TBankOrtDlg::~TBankOrtDlg()
{
    // Destroyed while shown, the dialog hides in QDialog's destructor and the search box loses its
    // focus then: its search must not reach a list whose model is already gone.
    QObject::disconnect(m_suche, nullptr, this, nullptr);
    SaveGridLayout(m_grid);
    // Gone without being closed (with its parent): its changes wait in the transaction for the
    // next commit instead of being thrown away.
    if (m_einheit) {
        // A destructor is noexcept, so an exception leaving it would end the program.
        try {
            m_einheit->offenLassen();
        } catch (...) {
        }
    }
}

void TBankOrtDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Reloading then would move the user away from the current row.
    if (!event->spontaneous())
        RefreshList();
    QDialog::showEvent(event);
}

// Accepting and rejecting both end here, so the cancel button commits earlier edits just as the
// select button does; the result only tells the caller whether an entry was chosen. If commit
// throws, QDialog::done is not reached and m_einheit is already empty, so the next change starts a
// new unit.
void TBankOrtDlg::done(int result)
{
    // Taken out first: a failed commit ends the unit with its own writes rolled back.
    if (std::unique_ptr<db::UnitOfWork> einheit = std::move(m_einheit)) {
        if (OhneCommit)
            einheit->offenLassen();
        else
            einheit->commit();
    }
    QDialog::done(result);
}

// Repeated calls keep the existing unit: three edits in one session still end in a single commit.
void TBankOrtDlg::aenderungBeginnen()
{
    if (!m_einheit)
        m_einheit = std::make_unique<db::UnitOfWork>(MainConnection());
}

void TBankOrtDlg::RefreshList()
{
    setWindowTitle(Art == 0   ? QStringLiteral("Liste der Bankenbezeichnungen und BLZ")
                   : Art == 1 ? QStringLiteral("Liste der Kassen")
                              : QStringLiteral("Liste der Anlagekonten"));
    Query q = BankOrte::listQuery(MainConnection(), Art, m_suche->searchText());
    m_model.load(q);
    m_grid->setColumnVisible(QStringLiteral("BLZ"), Art != 1);
    m_anzahl->setText(QStringLiteral("Anzahl: %1").arg(m_model.rowCount()));
    // The name is tried first and the sort code only when the name is not listed and BLZ is not
    // blank. If the search text hides the wanted entry, both fail and the first row becomes
    // current.
    if (!m_grid->locate(QStringLiteral("BANK"), Bank) && (BLZ.trimmed().isEmpty() || !m_grid->locate(QStringLiteral("BLZ"), BLZ)))
        m_grid->goToFirstRow();
}

// toInt gives 0 for a null value too, so a row counts as an own entry only with a non-zero EIGEN.
bool TBankOrtDlg::ausDerBlzDatei() const
{
    return m_model.rowCount() > 0 && m_grid->currentValue(QStringLiteral("EIGEN")).toInt() == 0;
}

void TBankOrtDlg::bearbeiten(bool neu)
{
    // Declared outside the branches so that the hold on the record lasts through the editor and
    // the reload, up to the end of the method.
    std::unique_ptr<db::Zeilensperre> sperre;
    if (neu || ausDerBlzDatei()) {
        // A shipped bank code becomes an own entry of the directory when it is changed.
        const QString bank = neu ? QString() : m_grid->currentValue(QStringLiteral("BANK")).toString().trimmed();
        const QString blz = neu ? QString() : m_grid->currentValue(QStringLiteral("BLZ")).toString();
        // BeginNew empties the fields, so the name and sort code of a shipped entry can only be
        // filled in after it.
        m_editor->BeginNew(Art);
        if (!neu) {
            m_editor->Bank->setText(bank);
            m_editor->Blz->setText(blz);
        }
    } else {
        // An own entry is held while it is edited here, and read afresh once held.
        const QString bank = m_grid->currentValue(QStringLiteral("BANK")).toString();
        sperre = SatzHalten(MainConnection(), QStringLiteral("BANKORT"), bank.trimmed(), QStringLiteral("Die Bank konnte nicht gelesen werden."));
        if (!sperre)
            return;
        m_editor->BeginEdit(bank);
    }
    // The editor writes the row itself when it saves, so the unit must exist before it is shown.
    // After a cancelled editor the unit stays open without a write from it and is ended by done().
    aenderungBeginnen();
    if (!EditorZeigen(*m_editor))
        return;
    // The reload should land on the saved name. BLZ is cleared so that a sort code from before the
    // edit cannot pull the position to another row.
    Bank = m_editor->Bank->text().trimmed();
    BLZ = QString();
    RefreshList();
}

void TBankOrtDlg::NeuClick()
{
    // The directory may be empty; only a choice needs an entry.
    bearbeiten(true);
}

void TBankOrtDlg::AendernClick()
{
    if (!KeinEintrag(m_grid))
        bearbeiten(false);
}

void TBankOrtDlg::LoeschenClick()
{
    if (KeinEintrag(m_grid))
        return;
    if (ausDerBlzDatei()) {
        showInformation(QStringLiteral("Die Einträge der Bankleitzahlendatei können nicht gelöscht werden."));
        return;
    }
    const QString bank = m_grid->currentValue(QStringLiteral("BANK")).toString();
    if (MsgDlg(QStringLiteral("Möchten Sie den Eintrag ") + bank.trimmed() + QStringLiteral(" wirklich löschen?"), mtConfirmation, 0,
               mbYesNo) != mrYes)
        return;
    // Reached only after the user has confirmed, so a declined question opens no unit.
    aenderungBeginnen();
    BankOrte::remove(MainConnection(), bank);
    RefreshList();
}

void TBankOrtDlg::AuswahlClick()
{
    if (KeinEintrag(m_grid))
        return;
    // The fields are filled before accept() because the caller reads them as soon as exec()
    // returns.
    Bank = m_grid->currentValue(QStringLiteral("BANK")).toString().trimmed();
    BLZ = m_grid->currentValue(QStringLiteral("BLZ")).toString().trimmed();
    KurzBez = m_grid->currentValue(QStringLiteral("KURZBEZ")).toString().trimmed();
    accept();
}

// The presets must be set before exec(), since the first RefreshList positions on them. On cancel
// `bank` and `blz` keep their values, while edits made in the list are still kept.
bool BankOrtWaehlen(QWidget* parent, int art, QString& bank, QString& blz, bool ohneCommit)
{
    TBankOrtDlg dlg(parent);
    dlg.Art = art;
    dlg.Bank = bank;
    dlg.BLZ = blz;
    dlg.OhneCommit = ohneCommit;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    bank = dlg.Bank;
    blz = dlg.BLZ;
    return true;
}

} // namespace kovaro
