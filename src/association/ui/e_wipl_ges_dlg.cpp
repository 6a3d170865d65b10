/*
 * Shows the cost accounts of the current house in two grids, owners and residents, where the user
 * types the new plan amounts or raises them by a percentage. The grids hold no copy of the
 * amounts: their model reads and writes a KontenSet directly. Vorbereiten opens and prefills both
 * sets in a unit of work that is committed at once, then starts m_einheit, which spans the user's
 * entries until done() calls schliessen(). The caller must set the business years first. Painting
 * and editing both move a set's current row, so no code may rely on where it stands.
 */
#include "association/ui/e_wipl_ges_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/nach_der_eingabe.h"
#include "foundation/ui/number_edit.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Doubles as a marker: tabsEinrichten writes this text on the residents' tab, and the
// currentChanged handler recognises the tab by comparing against it. An ordinary caption must
// therefore never equal it.
const QString kEWiplVerborgenerTab = QString(17, u' ');

/// The grid of one account set: number, name, the old plan, last year's cost and the new plan,
/// of which only the last is edited; an edit is written at once.
class EWiplGesModel : public QAbstractTableModel
{
public:
    // Keeps a reference to the set, not its rows, so each cell shows what the set holds at the
    // moment it is asked.
    EWiplGesModel(wipl::KontenSet& set, QObject* parent) : QAbstractTableModel(parent), m_set(set) {}

    // To be called after the set was opened or changed as a whole. The reset makes the view drop
    // its selection and current cell, which is why RaiseByPercent remembers the row beforehand.
    void neu()
    {
        beginResetModel();
        endResetModel();
    }
    // A closed set counts as empty, so the grid can exist before Vorbereiten opens the set and
    // after schliessen closes it.
    int rowCount(const QModelIndex& = {}) const override { return m_set.isOpen() ? m_set.rowCount() : 0; }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char* const titel[] = {"Konto", "Bezeichnung", "WIPL (alt)", "Kosten Vorjahr", "WIPL (neu)"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
            return QString::fromLatin1(titel[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.column() == 4)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row is checked against the set as it is now, because an index may have been made
        // while the set had more rows.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        // The order must match the captions in headerData: column 3, for example, is RFREI1 under
        // "Kosten Vorjahr". Inserting a column also shifts the fixed number 4 used in flags, data
        // and setData.
        static const char* const felder[] = {"KNRSTR", "KBEZ", "KWBRUTTOALT", "RFREI1", "KWBRUTTO"};
        // Reading a cell moves the set's current row, although this method is const. Whoever
        // writes to the set has to position it again first, as setData does.
        m_set.setCurrentRow(index.row());
        const QString feld = QString::fromLatin1(felder[index.column()]);
        const db::DbValue v = m_set.fieldValue(feld);
        if (role == Qt::TextAlignmentRole && index.column() >= 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The editor starts with the bare amount, without the display mask or the currency symbol
        // appended below; a null amount opens as an empty field.
        if (role == Qt::EditRole && index.column() == 4)
            return db::isNull(v) ? QString() : FormatBetrag(moneyOfValue(v).toDouble());
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() < 2)
            return db::toString(v).trimmed();
        if (db::isNull(v))
            return QString();
        const double wert = moneyOfValue(v).toDouble();
        const QString name = wipl::KontenSet::Name(m_set.seite());
        // A mask registered for this set and field wins. Otherwise the amount is followed by the
        // currency symbol, and trimmed() removes the blank that would be left over when there is
        // none.
        if (Main_DM && !Main_DM->displayFormats.mask(name, feld).isEmpty())
            return Main_DM->displayFormats.format(name, feld, wert);
        return QString(FormatBetrag(wert) + u' ' + (Vars ? Vars->GeldSymbol : QString())).trimmed();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || index.column() != 4)
            return false;
        // Parsing comes before the row is positioned, so a text that makes it throw leaves the set
        // untouched. Such a text ends in the second handler and is refused without a message,
        // while a database error is reported.
        try {
            const Money betrag = Money::parse(value.toString());
            m_set.setCurrentRow(index.row());
            m_set.setKwbrutto(betrag);
        } catch (const db::DbError&) {
            // The set keeps the stored amount, which the cell shows again; the message waits until
            // the cell's editor has closed.
            FehlerNachDerEingabe(this, QStringLiteral("Der Betrag konnte nicht gespeichert werden."), std::current_exception());
            return false;
        } catch (const std::exception&) {
            return false;
        }
        // Reached only after the set took the amount; the view then repaints this one cell.
        Q_EMIT dataChanged(index, index);
        return true;
    }

private:
    wipl::KontenSet& m_set;
};

/// Reads a set again after a step that failed was taken back, so that its grid shows the amounts
/// as they are in the database again and not those of the rows the step got through.
void neuLesen(wipl::KontenSet& set) noexcept
{
    try {
        // A set that is not open is left alone, for instance when the prefill failed before the
        // second side was opened.
        if (set.isOpen())
            set.open();
    } catch (const std::exception&) {
        // The grid keeps what it showed; the step's own message has said what failed.
    }
}

} // namespace

// Builds the complete window, but the accounts are not read until Vorbereiten opens the two sets.
// Until then both grids are empty.
TEWiplGesDlg::TEWiplGesDlg(QWidget* parent)
    : QDialog(parent),
      m_eig(std::make_unique<wipl::KontenSet>(MainConnection(), wipl::Seite::Eigentuemer)),
      m_bew(std::make_unique<wipl::KontenSet>(MainConnection(), wipl::Seite::Bewohner))
{
    setObjectName(QStringLiteral("TEWiplGesDlg"));
    // Layouts and grids find the two sets by their data-module names while the window is open.
    for (wipl::KontenSet* set : {m_eig.get(), m_bew.get()})
        dataModuleDatasets().add(wipl::KontenSet::Name(set->seite()), set);
    auto* root = new QVBoxLayout(this);
    HausLabel = new QLabel(this);
    HausLabel->setObjectName(QStringLiteral("HausLabel"));
    QFont f = HausLabel->font();
    f.setBold(true);
    HausLabel->setFont(f);
    root->addWidget(HausLabel);

    cxPageControl = new QTabWidget(this);
    cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
    cxPageControl->addTab(baueSeite(*m_eig, EigGrid, EigProzentEdit, EigMarkiertRadio, EigAlleRadio, EigErhBitBtn,
                                    QStringLiteral("Klicken Sie in die Spalte \"WIPL (neu)\" und geben Sie die neuen geplanten "
                                                   "Beträge ein:"),
                                    "Eig"),
                          QStringLiteral("Eigentümer"));
    cxPageControl->addTab(baueSeite(*m_bew, BewGrid, BProzentEdit, BMarkiertRadio, BAlleRadio, BErhBitBtn,
                                    QStringLiteral("Klicken Sie in die Spalte \"WIPL neu\" und geben Sie die neuen geplanten "
                                                   "Beträge ein:"),
                                    "B"),
                          QStringLiteral("Bewohner"));
    root->addWidget(cxPageControl, 1);
    // baueSeite assigns the button members through its reference parameters, so these connections
    // have to follow both calls.
    connect(EigErhBitBtn, &QPushButton::clicked, this, &TEWiplGesDlg::EigErhBitBtnClick);
    connect(BErhBitBtn, &QPushButton::clicked, this, &TEWiplGesDlg::BErhBitBtnClick);
    connect(cxPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // The residents' tab of an owners-only plan cannot be chosen.
        if (cxPageControl->tabText(index) == kEWiplVerborgenerTab)
            cxPageControl->setCurrentIndex(0);
    });

    auto* buttons = new QHBoxLayout;
    AddHelpButton(this, buttons, 198);
    buttons->addStretch();
    OKBtn = AddDialogButton(this, buttons, QStringLiteral("&Fertig"), QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(OKBtn, &QPushButton::clicked, this, &TEWiplGesDlg::OKBtnClick);
    root->addLayout(buttons);
    StatusLabel = new QLabel(QStringLiteral("Geplante Gesamtkosten für das neue Wirtschaftsjahr eingeben."), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(2048, 2048);
    setMinimumSize(std::min(731, screen.width() - 40), std::min(546, screen.height() - 60));
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
}

TEWiplGesDlg::~TEWiplGesDlg()
{
    // Each name is removed only while it still points to this window's own set, since a later
    // window may have registered another under the same name. This body runs before the members
    // are destroyed, so the registry keeps no pointer to a freed set.
    for (wipl::KontenSet* set : {m_eig.get(), m_bew.get()})
        if (dataModuleDatasets().find(wipl::KontenSet::Name(set->seite())) == set)
            dataModuleDatasets().remove(wipl::KontenSet::Name(set->seite()));
}

// Builds one tab and hands its widgets back through the reference parameters, so owners and
// residents share one layout and differ in set, hint text and object name prefix.
QWidget* TEWiplGesDlg::baueSeite(wipl::KontenSet& set, QTableView*& grid, TNumberEdit*& prozent, QRadioButton*& markiert,
                                 QRadioButton*& alle, QPushButton*& erhoehen, const QString& hinweis, const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->addWidget(new QLabel(hinweis, w));
    grid = new QTableView(w);
    grid->setObjectName(p + QStringLiteral("Grid"));
    // The grid owns its model. neuLaden casts the grid's model to this class without a check, so
    // no other model or proxy may be put in between.
    grid->setModel(new EWiplGesModel(set, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 80);
    for (int c = 2; c < 5; ++c)
        grid->setColumnWidth(c, 120);
    // Lets eventFilter see the keys pressed in the grid before the table view handles them.
    grid->installEventFilter(this);
    v->addWidget(grid, 1);

    auto* unten = new QHBoxLayout;
    unten->addWidget(new QLabel(QStringLiteral("Erhöhen um:"), w));
    prozent = new TNumberEdit(w);
    prozent->setObjectName(p + QStringLiteral("ProzentEdit"));
    prozent->SetDisplayFormat(QStringLiteral(",0.00"));
    prozent->SetValue(3.0);
    prozent->setMaximumWidth(80);
    unten->addWidget(prozent);
    unten->addWidget(new QLabel(QStringLiteral("%"), w));
    markiert = new QRadioButton(QStringLiteral("Markierte Posten"), w);
    markiert->setObjectName(p + QStringLiteral("MarkiertRadio"));
    // Starting with the marked rows means that a click on the button does not touch every account
    // unless the user switches over.
    markiert->setChecked(true);
    alle = new QRadioButton(QStringLiteral("Alle Posten"), w);
    alle->setObjectName(p + QStringLiteral("AlleRadio"));
    unten->addSpacing(12);
    unten->addWidget(markiert);
    unten->addWidget(alle);
    erhoehen = makeDialogButton(w, QStringLiteral("&Erhöhen"), QKeySequence());
    erhoehen->setObjectName(p + QStringLiteral("ErhBitBtn"));
    unten->addSpacing(12);
    unten->addWidget(erhoehen);
    unten->addStretch();
    v->addLayout(unten);
    return w;
}

// Decides whether the residents' side is offered. House kind 1 or AbrModus 4 makes the plan
// owners-only: the second tab then loses its caption and is disabled, and the first tab is brought
// to the front.
void TEWiplGesDlg::tabsEinrichten()
{
    const int hausArt = Vars ? Vars->GetHausArt(Vars->AktObjekt) : 0;
    const bool nurEigentuemer = hausArt == 1 || (Vars && Vars->AbrModus == 4);
    cxPageControl->setTabText(1, nurEigentuemer ? kEWiplVerborgenerTab : QStringLiteral("Bewohner"));
    cxPageControl->setTabEnabled(1, !nurEigentuemer);
    cxPageControl->setCurrentIndex(0);
}

// Must run after the caller has set NeuVon, NeuBis, AltVon, AltBis and NachWDatum, because the
// caption and the balances use them. Without Vars it returns early and the sets stay closed.
void TEWiplGesDlg::Vorbereiten()
{
    if (!Vars)
        return;
    RestoreFormBounds(QStringLiteral("TEWiplGesDlg"), this);
    setWindowTitle(QStringLiteral("Geplante Ausgaben für das neue Wirtschaftsjahr ") + NeuVon + QStringLiteral(" bis ") + NeuBis);
    HausLabel->setText(Vars->AktHausText);
    tabsEinrichten();
    const int onr = Vars->AktObjekt;
    db::Connection& conn = MainConnection();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Supplies the prefill with an account's balance over the old business year. GetKontoSaldo
        // also needs a place for the net amount, which is not used here; without DM_2 every
        // balance is zero.
        const auto saldo = [this, onr](int knr) {
            Money netto;
            return DM_2 ? DM_2->GetKontoSaldo(onr, knr, AltVon, AltBis, NachWDatum, netto) : Money();
        };
        db::UnitOfWork schritt(conn);
        // Registered before the first write, so that an error in either side rereads both sets and
        // the grids do not show half a prefill.
        schritt.beiRuecknahme([this] {
            neuLesen(*m_bew);
            neuLesen(*m_eig);
        });
        for (wipl::KontenSet* set : {m_bew.get(), m_eig.get()}) {
            set->oeffnen(onr);
            wipl::Vorbelegen(*set, saldo);
        }
        // The prefill is committed at once: the opened window holds no account row against
        // another workstation; only what the user types waits for the window's close.
        schritt.commit();
    } catch (const db::DbError& e) {
        // The unit of work was already destroyed when the try block was left, so its rollback is
        // over before the message appears. The wait cursor goes first, or it would lie over the
        // message box.
        QApplication::restoreOverrideCursor();
        Vars->ShowDbError(QStringLiteral("Die geplanten Beträge konnten nicht vorbereitet werden."), e);
        neuLaden(EigGrid);
        neuLaden(BewGrid);
        // The window stays usable after a failed prefill, so the user's entries need their unit of
        // work here as well. One that is already running is kept.
        if (!m_einheit)
            m_einheit = std::make_unique<db::UnitOfWork>(conn);
        return;
    }
    // Started only after the prefill was committed, so it covers just what the user enters from
    // now on.
    if (!m_einheit)
        m_einheit = std::make_unique<db::UnitOfWork>(conn);
    QApplication::restoreOverrideCursor();
    neuLaden(EigGrid);
    neuLaden(BewGrid);
}

// The result tells how the window was closed, not whether amounts were saved: schliessen commits
// in either case.
bool TEWiplGesDlg::Execute()
{
    Vorbereiten();
    return exec() == QDialog::Accepted;
}

void TEWiplGesDlg::neuLaden(QTableView* grid)
{
    static_cast<EWiplGesModel*>(grid->model())->neu();
}

void TEWiplGesDlg::RaiseByPercent(wipl::KontenSet& set, QTableView* grid, bool alle, double prozent)
{
    std::vector<int> zeilen;
    if (alle) {
        // Raising all rows asks first, as it would overwrite every planned amount; marked rows are
        // raised without a question.
        if (MsgDlg(wipl::ErhoehenFrage(prozent), mtConfirmation, 0, mbYesNo) != mrYes)
            return;
        for (int r = 0; r < set.rowCount(); ++r)
            zeilen.push_back(r);
    } else {
        if (set.rowCount() == 0)
            return;
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            zeilen.push_back(i.row());
    }
    // The account number is kept rather than the row, because the reload below clears the current
    // cell.
    const int vorher = grid->currentIndex().row();
    const QString knrStr = vorher >= 0 ? grid->model()->index(vorher, 0).data().toString() : QString();
    try {
        // One click is one step: all chosen rows are raised, or an error leaves the block before
        // commit, the step is taken back and the set is read again.
        db::UnitOfWork schritt(MainConnection());
        schritt.beiRuecknahme([&set] { neuLesen(set); });
        wipl::ErhoehenZeilen(set, zeilen, prozent);
        schritt.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Beträge konnten nicht erhöht werden."), e);
    }
    neuLaden(grid);
    // After raising all rows the view goes to the top. With no rows the index is invalid and no
    // cell becomes current.
    if (alle) {
        grid->setCurrentIndex(grid->model()->index(0, 0));
        return;
    }
    // Back to the row that was current, found by its account number.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == knrStr) {
            grid->setCurrentIndex(grid->model()->index(r, 0));
            break;
        }
}

void TEWiplGesDlg::EigErhBitBtnClick()
{
    RaiseByPercent(*m_eig, EigGrid, EigAlleRadio->isChecked(), EigProzentEdit->Value());
}

void TEWiplGesDlg::BErhBitBtnClick()
{
    RaiseByPercent(*m_bew, BewGrid, BAlleRadio->isChecked(), BProzentEdit->Value());
}

void TEWiplGesDlg::OKBtnClick()
{
    // A cell still being edited is posted first: its editor commits when it loses the focus.
    OKBtn->setFocus();
    accept();
}

bool TEWiplGesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == EigGrid || watched == BewGrid) && event->type() == QEvent::KeyPress) {
        auto* grid = static_cast<QTableView*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            // The Insert key goes to the set's own handler and is consumed, so the table view does
            // not see it.
            wipl::KontenSet::Einfuegen();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grid->currentIndex().isValid()) {
            // Enter moves on to the next cell, at the end of a row to the next row.
            const QModelIndex i = grid->currentIndex();
            // With five columns, column 3 leads to column 4 of the same row, while column 4 leads
            // to column 0 of the next. In the last row that index is invalid and the current cell
            // stays.
            const bool zeilenEnde = i.column() + 1 >= grid->model()->columnCount();
            const QModelIndex n = grid->model()->index(zeilenEnde ? i.row() + 1 : i.row(), zeilenEnde ? 0 : i.column() + 1);
            if (n.isValid())
                grid->setCurrentIndex(n);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Commits the user's entries and closes both sets. It runs for every result of the dialog, so
// leaving the window with Escape keeps the posted amounts too.
void TEWiplGesDlg::schliessen()
{
    // Makes commit and close happen once. The flag is not reset anywhere, so each run needs a new
    // dialog object.
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    if (m_einheit) {
        try {
            m_einheit->commit();
        } catch (const db::DbError& e) {
            if (Vars)
                Vars->ShowDbError(QStringLiteral("Die geplanten Beträge konnten nicht gespeichert werden."), e);
        }
        // The unit is released after a failed commit as well, and before the sets are closed, so
        // nothing stays pending beyond the window.
        m_einheit.reset();
    }
    m_eig->close();
    m_bew->close();
}

void TEWiplGesDlg::done(int result)
{
    SaveFormBounds(QStringLiteral("TEWiplGesDlg"), this);
    // Runs before the base class ends exec(), so the amounts are already committed when Execute
    // returns to its caller.
    schliessen();
    QDialog::done(result);
}

} // namespace kovaro
