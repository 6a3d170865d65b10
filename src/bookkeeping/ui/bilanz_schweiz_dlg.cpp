/*
 * Lists account balances at a key date in a grid and leads from there to the account editor and
 * the report selection. The rows live in the shared U1_DM->BilanzIBQuery; the grid's model is
 * loaded from it, and grid row and dataset row carry the same index. Showing the window fills the
 * house combo and then calls Laden, which also runs after a change of house or date and after a
 * committed edit. Laden takes its criteria from the controls, so the combo has to be filled first.
 */
#include "bookkeeping/ui/bilanz_schweiz_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "bookkeeping/konto_auswahl.h"
#include "bookkeeping/ui/kto_ed_form.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_search.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Stands at index 0 of the house combo; Laden turns that index into house number 0.
const QString kBilanzSchweizAlle = QStringLiteral("<Alle Häuser>");

/// A column of a row of the list (the grid shows the dataset's rows in its order).
int bilanzZeilenWert(int row, const char* field)
{
    QueryDataset& rows = U1_DM->BilanzIBQuery;
    if (row < 0 || row >= rows.rowCount())
        return -1;
    // Reading a value moves the dataset's cursor, so callers that need a certain current row must
    // set it again afterwards.
    rows.setCurrentRow(row);
    return int(db::toInt(rows.fieldValue(QString::fromLatin1(field)), -1));
}

/// The list's columns with the numbers set to the right.
class BilanzModell : public DatasetTableModel
{
public:
    using DatasetTableModel::DatasetTableModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Columns 0 and 5 are KNR and STAND in the field order set by the constructor; a change of
        // that order must be followed here.
        if (role == Qt::TextAlignmentRole && (index.column() == 0 || index.column() == 5))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return DatasetTableModel::data(index, role);
    }
};

} // namespace

TBilanzSchweizDlg::TBilanzSchweizDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BilanzSchweizDlg"));
    setWindowTitle(QStringLiteral("Bilanz"));
    auto* root = new QVBoxLayout(this);

    auto* leiste = new QHBoxLayout;
    DruckenBtn = AddDialogButton(this, leiste, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_D));
    BearbeitenBtn = AddDialogButton(this, leiste, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"),
                                    QKeySequence(Qt::CTRL | Qt::Key_B));
    ZurueckBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z));
    leiste->addStretch(1);
    root->addLayout(leiste);

    auto* auswahl = new QHBoxLayout;
    HausListCBox = new QComboBox(this);
    HausListCBox->setObjectName(QStringLiteral("HausListCBox"));
    HausListCBox->setMinimumWidth(420);
    InstallEnterToNextControl(HausListCBox);
    auto* hausLabel = new QLabel(QStringLiteral("&Haus:"), this);
    hausLabel->setBuddy(HausListCBox);
    HausPickerBtn = new QToolButton(this);
    HausPickerBtn->setObjectName(QStringLiteral("HausAuswahlBtn"));
    HausPickerBtn->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    HausPickerBtn->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    DatumMEdit = new TDatumEdit(this);
    DatumMEdit->setObjectName(QStringLiteral("DatumMEdit"));
    DatumMEdit->setCalendarPopup(true);
    DatumMEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumMEdit->setMinimumDate(QDate(1753, 1, 1));
    DatumMEdit->setMinimumWidth(120);
    InstallEnterToNextControl(DatumMEdit);
    auto* datumLabel = new QLabel(QStringLiteral("&Stichtag:"), this);
    datumLabel->setBuddy(DatumMEdit);
    auswahl->addWidget(hausLabel);
    auswahl->addWidget(HausListCBox, 1);
    auswahl->addWidget(HausPickerBtn);
    auswahl->addSpacing(16);
    auswahl->addWidget(datumLabel);
    auswahl->addWidget(DatumMEdit);
    root->addLayout(auswahl);

    m_model = new BilanzModell(this);
    // The order fixes the column numbers used elsewhere: BilanzModell aligns 0 and 5, Laden
    // stretches 1 (BEZEICHNUNG) and 4 (BEMERKUNG).
    m_model->setFields({QStringLiteral("KNR"), QStringLiteral("BEZEICHNUNG"), QStringLiteral("KLASSE"),
                        QStringLiteral("ART"), QStringLiteral("BEMERKUNG"), QStringLiteral("STAND")});
    const char* captions[][2] = {{"KNR", "Konto"},  {"BEZEICHNUNG", "Bezeichnung"}, {"KLASSE", "Klasse"},
                                 {"ART", "Art"},    {"BEMERKUNG", "Bemerkung"},     {"STAND", "Stand"}};
    for (const auto& c : captions)
        m_model->setCaption(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("BilanzGrid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(false);
    root->addWidget(Grid, 1);

    StatusLabel = new QLabel(BilanzStatusLeer(Vars ? Vars->GeldSymbol : QString()), this);
    StatusLabel->setObjectName(QStringLiteral("StatusBar"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(DruckenBtn, &QPushButton::clicked, this, &TBilanzSchweizDlg::DruckenClick);
    connect(BearbeitenBtn, &QPushButton::clicked, this, &TBilanzSchweizDlg::BearbeitenClick);
    connect(Grid, &QTableView::doubleClicked, this, &TBilanzSchweizDlg::BearbeitenClick);
    // m_intern keeps fuelleHaeuser from starting a load with each step of filling the combo. A new
    // house passes false and starts on the first row, while a new date below passes true and stays
    // on the account.
    connect(HausListCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_intern)
            Laden(false);
    });
    // No load is called here: when the picker changes the combo's index, the handler above does
    // it.
    connect(HausPickerBtn, &QToolButton::clicked, this, [this] { PickHausForCombo(HausListCBox); });
    connect(DatumMEdit, &QDateEdit::dateChanged, this, [this] {
        if (!m_intern)
            Laden(true);
    });
    if (U1_DM)
        U1_DM->BilanzIBQuery.setDisplayFormat(QStringLiteral("STAND"), QStringLiteral("#,##0.00"));
    resize(900, 600);
    // Freezes the size just set by resize, so the user cannot change it.
    setFixedSize(size());
    ApplyLookAndFeel(this);
}

// The dataset belongs to U1_DM and outlives the window, so its rows are released here.
TBilanzSchweizDlg::~TBilanzSchweizDlg()
{
    if (U1_DM)
        U1_DM->BilanzIBQuery.close();
}

// Rebuilds the combo and selects the current house. If the houses cannot be read, the entry for
// all of them remains as the only choice and the window still works.
void TBilanzSchweizDlg::fuelleHaeuser()
{
    m_intern = true;
    HausListCBox->clear();
    HausListCBox->addItem(kBilanzSchweizAlle);
    if (DM_2 && Vars) {
        try {
            QStringList items;
            // A local copy, so whatever FillHausList does with its argument leaves Vars->AktObjekt
            // as it was.
            int akt = Vars->AktObjekt;
            const int index = DM_2->FillHausList(items, akt, -1);
            HausListCBox->addItems(items);
            // Shifted by one for the entry placed in front: position 2 in items is combo index 3,
            // and -1 would select the entry for all houses.
            HausListCBox->setCurrentIndex(items.isEmpty() ? 0 : index + 1);
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Häuser konnten nicht gelesen werden."), e);
        }
    }
    m_intern = false;
}

void TBilanzSchweizDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Reloading then would throw away the chosen house and row.
    if (event->spontaneous())
        return;
    fuelleHaeuser();
    Laden(false);
}

int TBilanzSchweizDlg::aktuelleZeile() const
{
    const QModelIndex i = Grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Moves grid and dataset together, so that both point to the same account. A row outside the model
// is ignored, which also covers row 0 of an empty list.
void TBilanzSchweizDlg::setAktuelleZeile(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    Grid->setCurrentIndex(m_model->index(row, 0));
    Grid->selectRow(row);
    if (U1_DM)
        U1_DM->BilanzIBQuery.setCurrentRow(row);
}

// Notes the current account if asked to, reads the rows anew, hands them to the model and then
// looks the account up again. Row numbers cannot be kept across the read because another date may
// yield a different set of rows.
void TBilanzSchweizDlg::Laden(bool kontoHalten)
{
    if (!U1_DM)
        return;
    // House 0 stands for all houses: index 0, an empty combo (-1) and a negative number from the
    // item text all end there.
    ONR = HausListCBox->currentIndex() <= 0 ? 0 : std::max(0, HausNrOfItem(HausListCBox->currentText()));
    int altOnr = -1;
    int altKnr = -1;
    // Must happen before LadeBilanz, which replaces the rows these values are read from. Without a
    // current row both stay -1 and the search below is skipped.
    if (const int z = aktuelleZeile(); kontoHalten && z >= 0) {
        altOnr = bilanzZeilenWert(z, "ONR");
        altKnr = bilanzZeilenWert(z, "KNR");
    }
    QueryDataset& rows = U1_DM->BilanzIBQuery;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_summen = LadeBilanz(rows, ONR, DatumMEdit->date());
    } catch (const std::exception& e) {
        // The wait cursor is removed before the message so that the user can answer it with a
        // normal one. Override cursors are stacked, so each path out of here needs exactly one
        // restore. The model, m_summen and the status text keep their earlier contents.
        QApplication::restoreOverrideCursor();
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Die Bilanz konnte nicht gelesen werden."), e);
        return;
    }
    m_model->load(rows);
    // The same account again after a date change; with every house listed, in the same house.
    int ziel = 0;
    // If the account is no longer listed, ziel stays 0 and the first row becomes current. For
    // account 1000 of house 5, a row with account 1000 of house 7 does not match.
    if (altKnr >= 0) {
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.setCurrentRow(i);
            if (db::toInt(rows.fieldValue(QStringLiteral("KNR"))) == altKnr &&
                db::toInt(rows.fieldValue(QStringLiteral("ONR"))) == altOnr) {
                ziel = i;
                break;
            }
        }
    }
    // Also brings the dataset's cursor back from wherever the search left it.
    setAktuelleZeile(ziel);
    Grid->resizeColumnsToContents();
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    Grid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    QApplication::restoreOverrideCursor();
    StatusLabel->setText(BilanzStatusText(m_summen, Vars ? Vars->GeldSymbol : QString()));
}

// Opens the row's account in DM_2's account dataset, lets the editor work on it inside a unit of
// work and commits only when the editor reports OK. The list is read again after that commit,
// since the edit may have changed what it shows.
void TBilanzSchweizDlg::BearbeitenClick()
{
    const int z = aktuelleZeile();
    if (z < 0 || !DM_2 || !U1_DM)
        return;
    // The row's own house: with every house listed, the account of the house the row belongs to.
    const int onr = bilanzZeilenWert(z, "ONR");
    const int knr = bilanzZeilenWert(z, "KNR");
    QueryDataset& konten = DM_2->KontenIBDataSet;
    try {
        // The dataset is DM_2's and not private to this window, so it is reset before its
        // parameters are set and it is opened for this one account.
        KontoAuswahl::EinzelkontoZuruecksetzen(konten);
        konten.setParam(QStringLiteral("IONR"), int64_t(onr));
        konten.setParam(QStringLiteral("IKNR"), int64_t(knr));
        konten.open();
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelesen werden."), e);
        return;
    }
    // The account can be gone since the list was read; then there is nothing to edit.
    if (konten.rowCount() == 0)
        return;
    konten.first();
    TKtoEdForm editor(this);
    editor.BilanzModus = true;
    editor.Haus = onr;
    editor.Klasse = int(db::toInt(konten.fieldValue(QStringLiteral("KKLASSE"))));
    // The editor writes, this window decides: what it wrote is committed when it closes with OK.
    db::UnitOfWork einheit(MainConnection());
    // With EditorZeigen set, the comma expression first prepares the editor and then takes the
    // callback's answer; otherwise EditKonto supplies the result.
    const bool ok = EditorZeigen ? (editor.Vorbereiten(false), EditorZeigen(editor)) : editor.EditKonto();
    // The dataset stays open while the editor runs and is closed here for OK and cancel alike.
    konten.close();
    if (!ok) {
        // A cancelled editor decides nothing: allocation keys changed from it wait for the next commit.
        einheit.offenLassen();
        return;
    }
    try {
        einheit.commit();
    } catch (const std::exception& e) {
        if (Vars)
            Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gespeichert werden."), e);
        // Leaves without a reload, so the list still shows what was read before the edit.
        return;
    }
    // Keeps the edited account current, even if its row number has changed.
    Laden(true);
}

void TBilanzSchweizDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    // The heading takes the house and the totals as the window shows them, so the totals are those
    // of the last successful load.
    reports::BerichtKopf kopf;
    kopf.haus = HausListCBox->currentText();
    kopf.erg[0] = StatusLabel->text();
    QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("BilanzSchwDlg"), kopf);
    QRDPrWasDlg()->ShowModal();
}

} // namespace kovaro
