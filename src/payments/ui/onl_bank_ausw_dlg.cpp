/*
 * Lets the user pick one or more bank accounts and returns their numbers in the order they were
 * selected. Auswaehlen calls Vorbereiten to fill and preselect the grid, runs the dialog and hands
 * back what AuswahlClick stored. Rows come from laden, for one house or, with -1, for all, and a
 * change in the house box reloads them through HausWaehlen. The grid itself does not remember the
 * order of selection, so a selection handler records it in m_auswahlReihenfolge, which the other
 * methods must keep in step.
 */
#include "payments/ui/onl_bank_ausw_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// Uses the euro sign for Land 1 and 2 and when Vars is not set; another Land, such as 3, gets the
// configured symbol.
QString auswSymbol()
{
    return Vars && !(Vars->Land == 1 || Vars->Land == 2) ? Vars->GeldSymbol : QStringLiteral("€");
}

// -1 stands for no restriction. It is used when objects of all managers are to be shown and when
// Vars is not set.
int auswVerwalterFilter()
{
    return Vars && !Vars->AlleObjekteZeigen ? Vars->AktVerwalter : -1;
}

} // namespace

TOnlBankAuswDlg::TOnlBankAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OnlBankAuswDlg"));
    setWindowTitle(QStringLiteral("Ein oder mehrere Bankkonten auswählen"));
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Banken für:"), this));
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(380);
    kopf->addWidget(HausCBox, 1);
    PickBtn = new QToolButton(this);
    PickBtn->setText(QStringLiteral("…"));
    PickBtn->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    AlleBtn = new QToolButton(this);
    AlleBtn->setText(QStringLiteral("A"));
    AlleBtn->setToolTip(QStringLiteral("Banken für alle Häuser anzeigen"));
    kopf->addWidget(PickBtn);
    kopf->addWidget(AlleBtn);
    root->addLayout(kopf);

    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(7);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Bank"), QStringLiteral("Bezeichnung"), QStringLiteral("Konto"), QStringLiteral("BLZ"),
                                     QStringLiteral("Zuletzt abg."), QStringLiteral("Neu abgeh."), QStringLiteral("Onl.-Stand")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    for (auto [spalte, breite] : {std::pair{0, 80}, {1, 130}, {2, 90}, {3, 80}, {4, 95}, {5, 95}, {6, 95}})
        Grid->setColumnWidth(spalte, breite);
    Grid->horizontalHeader()->setStretchLastSection(false);
    // The second column absorbs the spare width, so its 130 from the list above gives way to the
    // stretching while the other columns keep theirs.
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    root->addWidget(Grid, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    AuswahlBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Auswahl"), QStringLiteral("AuswahlBtn"), QKeySequence());
    AddCancelButton(this, knoepfe)->setText(QStringLiteral("A&bbruch"));
    root->addLayout(knoepfe);
    StatusLabel = new QLabel(QStringLiteral(" Tipp: Strg-Click in die erste Spalte markiert mehrere Banken zum Buchen"), this);
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    connect(AuswahlBtn, &QPushButton::clicked, this, &TOnlBankAuswDlg::AuswahlClick);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { AuswahlClick(); });
    // currentIndexChanged also fires for changes made by code, which is what lets the two buttons
    // below work by setting the box alone. m_fuellen suppresses it during filling. Entry 0 means
    // all houses, so house numbers are shifted by one: index 3 reads m_hausNummern[2].
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fuellen && i >= 0)
            HausWaehlen(i == 0 ? -1 : m_hausNummern.value(i - 1, -1));
    });
    connect(AlleBtn, &QToolButton::clicked, this, [this] { HausCBox->setCurrentIndex(0); });
    connect(PickBtn, &QToolButton::clicked, this, [this] { (void)PickHausForCombo(HausCBox); });
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& neu, const QItemSelection& alt) {
                // A selected row reports an index for each of its columns, so just column 0 is
                // counted. Deselected banks are removed before new ones are appended; a bank that
                // is deselected and picked again therefore moves to the end.
                for (const QModelIndex& i : alt.indexes())
                    if (i.column() == 0)
                        m_auswahlReihenfolge.removeAll(Grid->item(i.row(), 0)->data(Qt::UserRole).toInt());
                for (const QModelIndex& i : neu.indexes())
                    if (i.column() == 0) {
                        const int nr = Grid->item(i.row(), 0)->data(Qt::UserRole).toInt();
                        if (!m_auswahlReihenfolge.contains(nr))
                            m_auswahlReihenfolge << nr;
                    }
            });

    ApplyLookAndFeel(this);
    const QSize bildschirm = screen() ? screen()->availableSize() : QSize(1024, 768);
    // The minimum shrinks on small screens: 1024 x 768 allows the full 688 x 531, while 640 x 480
    // gives 600 x 420.
    setMinimumSize(std::min(688, bildschirm.width() - 40), std::min(531, bildschirm.height() - 60));
    RestoreFormBounds(QStringLiteral("OnlBankAusw"), this);
}

TOnlBankAuswDlg::~TOnlBankAuswDlg()
{
    SaveFormBounds(QStringLiteral("OnlBankAusw"), this);
}

// The first call fills the house box and shows all banks; later calls keep the chosen house and
// reload its rows. Preselection comes last because it needs the rows in place.
void TOnlBankAuswDlg::Vorbereiten(const QList<int>& gezeigt, int aktBank)
{
    const QList<int> vorwahl = m_bestaetigt ? gezeigt : QList<int>{aktBank};
    if (m_ersteAnzeige) {
        m_ersteAnzeige = false;
        // Adding the first entry to an empty box already changes its index, so the flag has to be
        // set before filling and cleared after the final setCurrentIndex.
        m_fuellen = true;
        HausCBox->clear();
        HausCBox->addItem(QStringLiteral("< alle Häuser >"));
        m_hausNummern.clear();
        try {
            // Must run before the houses are read, since their list is derived from the bank
            // numbers in m_zeilen.
            laden(-1);
            QList<int> banken;
            for (const BankListenZeile& z : m_zeilen)
                banken << z.nr;
            for (const auto& [onr, text] : HaeuserDerBanken(MainConnection(), banken)) {
                m_hausNummern << onr;
                HausCBox->addItem(text);
            }
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht gelesen werden."), e);
        }
        HausCBox->setCurrentIndex(0);
        m_fuellen = false;
    } else {
        HausWaehlen(HausCBox->currentIndex() <= 0 ? -1 : m_hausNummern.value(HausCBox->currentIndex() - 1, -1));
    }
    // A working copy for the order of marking. With banks 5, 7, 9 and current bank 5 it becomes 7,
    // 9, 5, and row 5 ends up current.
    QList<int> markiert = vorwahl;
    // The current bank is focused: it goes last, so that it ends as the current row.
    if (markiert.removeAll(aktBank) > 0)
        markiert << aktBank;
    Markieren(markiert);
    // Marking has just recorded the rearranged order 7, 9, 5. This restores 5, 7, 9, so confirming
    // without changes returns the banks in the order they were passed in.
    m_auswahlReihenfolge = vorwahl;
}

void TOnlBankAuswDlg::laden(int onr)
{
    m_zeilen = BankenListeLesen(MainConnection(), onr, auswVerwalterFilter(), auswSymbol());
    // Clears the selection while the old items still exist, because the selection handler looks up
    // the bank number in them.
    Grid->clearSelection();
    Grid->setRowCount(int(m_zeilen.size()));
    for (int r = 0; r < m_zeilen.size(); ++r) {
        const BankListenZeile& z = m_zeilen[r];
        const QStringList texte{z.kurzbez, z.bezeichnung, z.konto, z.blz, z.zuletzt, z.neuAbgeholt, z.onlStand};
        for (int c = 0; c < texte.size(); ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            // The bank number is stored in the first column alone; the lookups by bank in this
            // class therefore read column 0.
            if (c == 0)
                item->setData(Qt::UserRole, z.nr);
            if (c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        }
    }
}

void TOnlBankAuswDlg::HausWaehlen(int onr)
{
    // Remembered before the rows are rebuilt, so that the same bank can be marked again. If the
    // new house does not have it, Markieren finds no row and nothing is selected.
    const int vorher = aktuelleBank();
    try {
        laden(onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht gelesen werden."), e);
        // When reading throws, laden has not yet touched m_zeilen or the grid, so the previous
        // rows remain.
        return;
    }
    AlleBtn->setEnabled(onr > 0);
    m_auswahlReihenfolge.clear();
    if (vorher >= 0)
        Markieren({vorher});
}

// Returns -1 without a current row. The current row is independent of the selection and can be set
// while no row is selected.
int TOnlBankAuswDlg::aktuelleBank() const
{
    const int r = Grid->currentRow();
    return r >= 0 && Grid->item(r, 0) ? Grid->item(r, 0)->data(Qt::UserRole).toInt() : -1;
}

// Select adds each row to the selection instead of replacing it, and the last bank found becomes
// current. Numbers without a row are skipped. The selection handler records the order anew as the
// rows are marked.
void TOnlBankAuswDlg::Markieren(const QList<int>& banken)
{
    Grid->clearSelection();
    m_auswahlReihenfolge.clear();
    for (int nr : banken)
        for (int r = 0; r < Grid->rowCount(); ++r)
            if (Grid->item(r, 0)->data(Qt::UserRole).toInt() == nr)
                Grid->setCurrentCell(r, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TOnlBankAuswDlg::AuswahlClick()
{
    QList<int> markiert;
    for (int nr : m_auswahlReihenfolge)
        for (int r = 0; r < Grid->rowCount(); ++r)
            if (Grid->item(r, 0)->data(Qt::UserRole).toInt() == nr && Grid->item(r, 0)->isSelected())
                markiert << nr;
    // With fewer than two marked rows the current row decides, not the marked one: if 7 is marked
    // but 3 is current, the result is 3.
    if (markiert.size() < 2) {
        const int akt = aktuelleBank();
        if (Grid->rowCount() == 0 || akt < 0) {
            showInformation(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."));
            return;
        }
        markiert = {akt};
    }
    m_gewaehlt = markiert;
    // From now on Vorbereiten preselects the whole list it is given instead of the current bank
    // alone.
    m_bestaetigt = true;
    accept();
}

// A replacement in Anzeigen must return QDialog::Accepted to count as a choice. After a cancel the
// result is empty, although Gewaehlt still holds the last confirmed banks.
std::optional<QList<int>> TOnlBankAuswDlg::Auswaehlen(const QList<int>& gezeigt, int aktBank)
{
    Vorbereiten(gezeigt, aktBank);
    const int r = Anzeigen ? Anzeigen(*this) : exec();
    if (r != QDialog::Accepted)
        return std::nullopt;
    return m_gewaehlt;
}

} // namespace kovaro
