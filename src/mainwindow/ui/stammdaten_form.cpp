/*
 * Shows the houses with their units as a tree and, on a second page, the day's payments,
 * appointments and reminders. `ReloadTree` makes the house rows from `U2_DM`; the model adds unit
 * rows when they are wanted. Selecting a row moves `U2_DM`, and a choice made elsewhere comes back
 * through `Vars->Auswahl()` and rebuilds the tree. Three flags keep this from going in circles:
 * `m_loading` mutes handlers while code fills the widgets, `m_eigeneAuswahl` marks the tree's own
 * choice, and `m_loaded` holds the combo boxes' handlers back until the page is first shown.
 */
#include "mainwindow/ui/stammdaten_form.h"

#include "foundation/format_mask.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/haus_aenderungen.h"
#include "foundation/ui/look.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/today_dates.h"
#include "mainwindow/u2_dm.h"
#include "mainwindow/ui/stammdaten_host.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>

namespace kovaro {

namespace {

const QString kStammdatenSection = QStringLiteral("VOREINSTELLUNEN"); // spelled so in every KOVA.INI
// The tree's columns name what the current row shows: a house or a unit.
const QStringList kHausSpalten = {QStringLiteral("Obj."),    QStringLiteral("Bezeichnung"), QStringLiteral("Straße"),
                                  QStringLiteral("PLZ Ort"), QStringLiteral("Art"),         QStringLiteral("Hausmeister"),
                                  QStringLiteral("Tel. Hausmeister")};
// Runs parallel to `kHausSpalten`: both caption sets label the same seven columns, and the cell
// texts are listed in the same order where the rows are made. A new column has to be added in all
// of these places.
const QStringList kEinheitSpalten = {QStringLiteral("Whg.Nr."),         QStringLiteral("Bezeichnung"),
                                     QStringLiteral("Name Bewohner"),   QStringLiteral("Name Eigentümer"),
                                     QStringLiteral("Art"),             QStringLiteral("Tel. Bewohner"),
                                     QStringLiteral("Tel. Eigentümer")};
// The keys are stored on a row's first item only. Code that starts from another column must go to
// column 0 first.
constexpr int kOnrRole = Qt::UserRole + 1;
constexpr int kEnrRole = Qt::UserRole + 2; ///< 0 on a house row

/// Rows as high as their font needs. The style gives a row no more than the text's ascent and
/// descent and cuts each cell at its row, so the dots of a capital umlaut were lost ("Ölmann" read
/// "Olmann"); like the program's grids, a row keeps three pixels above and below its text.
class SchriftZeilen : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // This only ever raises the height. With a font 16 pixels high a row gets at least 22, and
        // a style that already asks for 25 keeps its 25.
        s.setHeight(std::max(s.height(), option.fontMetrics.height() + 6));
        return s;
    }
};

} // namespace

/// The houses at once, a house's units when its row is first expanded or shown: with 2,000 units
/// reading every unit and making its 14,000 cells cost the start most of its time, and most of the
/// tree is never looked at. A house whose units are not read yet still shows its expander.
class StammdatenBaumModel : public QStandardItemModel
{
public:
    using Laden = std::function<std::vector<EinheitZeile>(int onr)>;
    // `laden` is called once at most for each house announced by `einheitenSpaeter`, since making
    // the rows takes the house off the pending list.
    StammdatenBaumModel(Laden laden, QObject* parent) : QStandardItemModel(parent), m_laden(std::move(laden)) {}

    /// Forgets the houses whose units are not read yet (before the rows are removed).
    void vergessen() { m_ausstehend.clear(); }
    /// House `onr` (of kind `hausArt`) has units, read when they are first wanted.
    void einheitenSpaeter(int onr, int hausArt) { m_ausstehend[onr] = hausArt; }
    /// Reads and makes the unit rows of `house` if they are still missing.
    void einheitenMachen(QStandardItem* house)
    {
        // The parent test matters: unit rows carry their house's number too, so a unit item could
        // otherwise pass for a pending house.
        if (house && !house->parent() && m_ausstehend.contains(house->data(kOnrRole).toInt()))
            einfuegen(house, m_laden(house->data(kOnrRole).toInt()));
    }
    /// Makes every house's missing unit rows from `einheiten`, read in one go.
    void alleEinheitenMachen(const std::map<int, std::vector<EinheitZeile>>& einheiten)
    {
        const std::vector<EinheitZeile> keine;
        // Stops as soon as no house is pending, so a tree that is mostly read costs little.
        for (int r = 0; r < rowCount() && !m_ausstehend.empty(); ++r) {
            QStandardItem* house = item(r);
            if (!m_ausstehend.contains(house->data(kOnrRole).toInt()))
                continue;
            const auto eigene = einheiten.find(house->data(kOnrRole).toInt());
            // A pending house missing from the map is filled with an empty list. It leaves the
            // pending list that way, and its expander goes.
            einfuegen(house, eigene == einheiten.end() ? keine : eigene->second);
        }
    }
    [[nodiscard]] bool hatAusstehende() const { return !m_ausstehend.empty(); }

    bool hasChildren(const QModelIndex& parent) const override
    {
        // Claims children for a house whose rows do not exist yet. This is what makes the view
        // draw the expander and ask for more when it is opened.
        return ausstehend(parent) || QStandardItemModel::hasChildren(parent);
    }
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return ausstehend(parent) || QStandardItemModel::canFetchMore(parent);
    }
    void fetchMore(const QModelIndex& parent) override
    {
        // The view calls this when it lays out a branch being opened; the rows exist when the call
        // returns.
        if (ausstehend(parent))
            einheitenMachen(itemFromIndex(parent));
    }

private:
    void einfuegen(QStandardItem* house, const std::vector<EinheitZeile>& einheiten)
    {
        const int onr = house->data(kOnrRole).toInt();
        // Precondition: the house is pending. The callers have checked it, and the iterator is
        // used here without another test.
        const auto it = m_ausstehend.find(onr);
        const int hausArt = it->second;
        // Taken off the list before rows are added. `appendRow` notifies the view, which may query
        // the model again at once and must not find the house still pending, or the units could be
        // added twice.
        m_ausstehend.erase(it);
        for (const EinheitZeile& e : einheiten) {
            QList<QStandardItem*> unit;
            // The order follows `kEinheitSpalten`. The names and telephone numbers also depend on
            // the kind of house, which is why the kind is remembered with the pending house.
            for (const QString& text : QStringList{Nr3(e.enr), e.ebez, e.bnameText(hausArt), e.enameText(hausArt), e.art,
                                                   e.btelText(hausArt), e.etelText(hausArt)})
                unit << new QStandardItem(text);
            // A unit row carries its house's number, so the selection handler needs no look at the
            // parent.
            unit.first()->setData(onr, kOnrRole);
            unit.first()->setData(e.enr, kEnrRole);
            house->appendRow(unit);
        }
    }
    [[nodiscard]] bool ausstehend(const QModelIndex& parent) const
    {
        // Only column 0 of a top-level row can be pending, as rows hang below the first column in
        // a tree model.
        return parent.isValid() && parent.column() == 0 && !parent.parent().isValid() &&
               m_ausstehend.contains(parent.data(kOnrRole).toInt());
    }

    Laden m_laden;
    std::unordered_map<int, int> m_ausstehend; ///< house number -> kind of house
};

namespace {


/// Every column as wide as its texts (of the rows shown) and the wider of its two captions (house
/// or unit row); the last one takes the rest.
void fitTreeColumns(QTreeView* tree)
{
    const QHeaderView* header = tree->header();
    const QFontMetrics fm = header->fontMetrics();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    // Leaves out the last column, which stretches over the remaining width.
    for (int c = 0; c + 1 < header->count(); ++c) {
        tree->resizeColumnToContents(c);
        // Both captions count, because selecting a row switches the header between house and unit
        // without fitting the columns again. Texts 120 wide with captions of 60 and 90 and a
        // margin of 16 give max(126, 106), so 126.
        const int caption = std::max(fm.horizontalAdvance(kHausSpalten.value(c)), fm.horizontalAdvance(kEinheitSpalten.value(c)));
        // A little more than the texts need, so that no style's item margin cuts them.
        const int width = std::max(tree->columnWidth(c) + 6, caption + margin);
        tree->setColumnWidth(c, width);
    }
}

// Makes a list whose top-level rows are group headings. Without decoration and expandable items
// the user cannot fold a group; the captions are hidden but say what the columns hold.
QTreeWidget* makeDateList(const QStringList& columns, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setItemDelegate(new SchriftZeilen(list));
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

/// Adds the rows in their date groups, ordered by the groups' sort values and always expanded.
template <typename Row, typename GroupOf, typename Columns>
void fillGrouped(QTreeWidget* list, const std::vector<Row>& rows, GroupOf groupOf, Columns columns, const QString& emptyText)
{
    list->clear();
    if (rows.empty()) {
        // Across the whole row: in the first column alone the text is cut to "Keine Zahlun…".
        auto* leer = new QTreeWidgetItem(QStringList{emptyText});
        list->addTopLevelItem(leer);
        leer->setFirstColumnSpanned(true);
        return;
    }
    // The map is ordered by the sort value, so the groups come out ascending whatever order the
    // rows arrive in. Within a group the rows keep their given order.
    std::map<int, QTreeWidgetItem*> groups;
    for (const Row& row : rows) {
        // A row for which `groupOf` names no group is left out of the list.
        const std::optional<DatumsGruppe> g = groupOf(row);
        if (!g)
            continue;
        // The first access to a sort value inserts a null pointer. `group` refers to that slot, so
        // the assignment below stores the new heading in the map.
        QTreeWidgetItem*& group = groups[GruppenSortierung(*g)];
        if (!group) {
            group = new QTreeWidgetItem(QStringList{GruppenText(*g)});
            QFont f = group->font(0);
            f.setBold(true);
            group->setFont(0, f);
            group->setFirstColumnSpanned(true);
        }
        group->addChild(new QTreeWidgetItem(columns(row)));
    }
    for (auto& [sort, group] : groups) {
        list->addTopLevelItem(group);
        // Spanning and expansion are states of the view and take effect only once the item belongs
        // to the list.
        group->setFirstColumnSpanned(true);
        group->setExpanded(true);
    }
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
}

} // namespace

TStammdatenForm::TStammdatenForm(StammdatenHost& main, QWidget* host) : QWidget(host), m_main(main)
{
    setObjectName(QStringLiteral("StammdatenForm"));
    setWindowTitle(QStringLiteral("Stammdaten"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("Notebook1"));
    // `ShowPage` uses the page number directly as the index in this stack, so pages must be added
    // in the order of the page constants.
    m_notebook->addWidget(buildTreePage());
    m_notebook->addWidget(buildHeutePage());
    auto* ende = new QLabel(QStringLiteral("Kovaro wird beendet..."), m_notebook);
    ende->setAlignment(Qt::AlignCenter);
    m_notebook->addWidget(ende);
    v->addWidget(m_notebook);
    ApplyLookAndFeel(this);
    // Read before the first `ReloadTree`, which ends by folding or unfolding the tree according to
    // this value.
    m_expanded = kovaIni().ReadBool(kStammdatenSection, QStringLiteral("OEXPANDED"), false);
    // Another tab may have made another house current meanwhile.
    if (U2_DM && U2_DM->ListsOpen() && Vars && U2_DM->AktObjektZeile() && U2_DM->AktObjektZeile()->onr != Vars->AktObjekt) {
        const int row = U2_DM->FindObjekt(Vars->AktObjekt);
        // A house that is not in the list leaves the current row as it is.
        if (row >= 0)
            U2_DM->SetObjektRow(row);
    }
    ReloadTree();
    // The tree is rebuilt only for choices made elsewhere. During its own selection or while it is
    // being filled, a rebuild would remove the very rows in use; with `KlassikStil` set nothing is
    // reloaded either.
    if (Vars)
        connect(&Vars->Auswahl(), &HausAuswahl::Geaendert, this, [this] {
            if (!m_eigeneAuswahl && !m_loading && !KlassikStil)
                ReloadTree();
        });
    // Today's page lists the payments of every house: any committed change may concern it.
    m_heuteAenderungen = new HausAenderungen(
        this, [this](int) { return PageIndex() == Heute; },
        [this] { LoadHeute(m_heute.isValid() ? m_heute : QDate::currentDate()); });
}

QStandardItemModel* TStammdatenForm::treeModel() const
{
    return m_model;
}

TStammdatenForm::~TStammdatenForm()
{
    // Destructors are `noexcept` by default, so an exception getting out of this one would end the
    // program.
    try {
        SaveSettings();
    } catch (...) {
        // An unwritable settings file must not stop the page from closing.
    }
}

QWidget* TStammdatenForm::buildTreePage()
{
    auto* page = new QWidget(m_notebook);
    auto* v = new QVBoxLayout(page);
    m_topBar = new QWidget(page);
    auto* bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Objekte und Wohnungen"), m_topBar);
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    heading->setFont(f);
    bar->addWidget(heading);
    bar->addStretch(1);
    // Makes one button of the top bar. The slot is connected with the form as context, so it is
    // dropped together with the form.
    auto button = [this, bar](const QString& text, const QString& icon, const QString& hint, auto slot) {
        auto* b = new QToolButton(m_topBar);
        b->setText(text);
        b->setIcon(ThemeIcon(icon, QStyle::SP_FileIcon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Alle aufklappen"), QStringLiteral("expand-all"), QString(), [this] { ExpandAll(true); });
    button(QStringLiteral("Alle zusammenklappen"), QStringLiteral("collapse-all"), QString(), [this] { ExpandAll(false); });
    button(QStringLiteral("[Termine]"), QStringLiteral("view-calendar"), QStringLiteral("Zahlungstermine und Termine anzeigen"),
           [this] { TermineClick(); });
    button(QStringLiteral("Drucken"), QStringLiteral("document-print"), QStringLiteral("Objektliste drucken"),
           [this] { m_main.RunCommand(QStringLiteral("SpeedButton15Click")); });
    button(QStringLiteral("Sortieren"), QStringLiteral("view-sort-ascending"), QString(), [] {
        MsgDlg(QStringLiteral("Klicken Sie einfach auf die Spaltenüberschrift, um die Liste nach dieser Spalte zu sortieren."),
               mtInformation, 0, mbOK);
    });
    button(QStringLiteral("Filtern"), QStringLiteral("view-filter"), QString(), [] {
        MsgDlg(QStringLiteral("Klicken Sie einfach auf den Pfeil in der Spaltenüberschrift. Sie können dann\r"
                              "nur die Daten anklicken, die Sie in der Liste sehen wollen."),
               mtInformation, 0, mbOK);
    });
    v->addWidget(m_topBar);

    // The loader looks at `U2_DM` when units are wanted, not when the model is made, and gives no
    // units while there is no data module.
    m_model = new StammdatenBaumModel([](int onr) { return U2_DM ? U2_DM->EinheitenVon(onr) : std::vector<EinheitZeile>(); },
                                      this);
    m_model->setHorizontalHeaderLabels(kHausSpalten);
    m_tree = new QTreeView(page);
    m_tree->setObjectName(QStringLiteral("cxGridObjekte"));
    m_tree->setModel(m_model);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAlternatingRowColors(true);
    // The view then measures one row and takes its height for all, which saves time in a long
    // tree. It requires that no row needs a height of its own.
    m_tree->setUniformRowHeights(true);
    m_tree->setItemDelegate(new SchriftZeilen(m_tree));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->header()->setStretchLastSection(true);
    // `setModel` gives the view a new selection model, so this connection has to come after it and
    // would be lost if another model were set.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { onCurrentChanged(); });
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { onDoubleClick(); });
    // Opening a house may just have created its unit rows, whose texts can be wider than the
    // columns.
    connect(m_tree, &QTreeView::expanded, this, [this] { fitTreeColumns(m_tree); });
    connect(m_tree, &QTreeView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Built anew for each request, as the captions name the current house and unit.
        // `WA_DeleteOnClose` removes it afterwards; otherwise the menus would pile up as children
        // of the form.
        QMenu* menu = BuildContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    v->addWidget(m_tree, 1);
    return page;
}

QWidget* TStammdatenForm::buildHeutePage()
{
    auto* page = new QWidget(m_notebook);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* zurueck = new QPushButton(QStringLiteral("&Zurück"), page);
    connect(zurueck, &QPushButton::clicked, this, [this] { ShowPage(ObjekteUndWohnungen); });
    top->addWidget(zurueck);
    top->addStretch(1);
    v->addLayout(top);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Zahlungstermine"), page));
    m_zahlungen = makeDateList({QStringLiteral("Fällig"), QStringLiteral("Konto"), QStringLiteral("Text"), QStringLiteral("Haus"),
                                QStringLiteral("Betrag")},
                               page);
    m_zahlungen->setObjectName(QStringLiteral("ZahlungenList"));
    m_zahlungen->setToolTip(QStringLiteral("<Keine Zahlungstermine heute und dieser Woche>"));
    left->addWidget(m_zahlungen, 1);
    auto* zahlBtn = new QPushButton(QStringLiteral("Zahlungstermine bearbeiten/sollstellen"), page);
    // Shared by the button and the double click. After the planner returns, the page is loaded
    // again for the day it already shows, and the main window's counters are refreshed.
    auto editZahlungen = [this] {
        m_main.ShowZahlungsplaner(0);
        LoadHeute(m_heute.isValid() ? m_heute : QDate::currentDate());
        m_main.RefreshStatusZaehler(true, true);
    };
    connect(zahlBtn, &QPushButton::clicked, this, editZahlungen);
    connect(m_zahlungen, &QTreeWidget::itemDoubleClicked, this, editZahlungen);
    left->addWidget(zahlBtn);
    lists->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* termHead = new QHBoxLayout;
    termHead->addWidget(new QLabel(QStringLiteral("Termine"), page));
    termHead->addStretch(1);
    termHead->addWidget(new QLabel(QStringLiteral("Anzeige für Bearbeiter:"), page));
    m_bearbeiter = new QComboBox(page);
    m_bearbeiter->setObjectName(QStringLiteral("BearbeiterCBox"));
    InstallEnterToNextControl(m_bearbeiter);
    termHead->addWidget(m_bearbeiter);
    right->addLayout(termHead);
    m_termine = makeDateList({QStringLiteral("Tag"), QStringLiteral("Datum"), QStringLiteral("Zeit"), QStringLiteral("Betreff")}, page);
    m_termine->setObjectName(QStringLiteral("TermineList"));
    right->addWidget(m_termine, 1);
    auto* termBtn = new QPushButton(QStringLiteral("Termine bearbeiten"), page);
    auto editTermine = [this] {
        m_main.TermLabelClick();
        LoadHeute(m_heute.isValid() ? m_heute : QDate::currentDate());
        m_main.RefreshStatusZaehler(true, true);
    };
    connect(termBtn, &QPushButton::clicked, this, editTermine);
    connect(m_termine, &QTreeWidget::itemDoubleClicked, this, editTermine);
    right->addWidget(termBtn);
    lists->addLayout(right, 1);
    v->addLayout(lists, 1);

    // Reminders.
    auto* reminders = new QGridLayout;
    // Builds one reminder row. The combo box and label are passed as references to the member
    // pointers, which are set here; the button comes back so that the caller can give it a menu or
    // a click handler.
    auto reminderRow = [this, page, reminders](int row, const QString& caption, QComboBox*& days, QLabel*& label) {
        reminders->addWidget(new QLabel(caption, page), row, 0);
        reminders->addWidget(new QLabel(QStringLiteral("In den nächsten:"), page), row, 1);
        days = new QComboBox(page);
        days->addItems(ErinnerungTageListe());
        reminders->addWidget(days, row, 2);
        reminders->addWidget(new QLabel(QStringLiteral("Tag(en)"), page), row, 3);
        label = new QLabel(page);
        reminders->addWidget(label, row, 4);
        auto* lens = new QToolButton(page);
        lens->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
        lens->setPopupMode(QToolButton::InstantPopup);
        reminders->addWidget(lens, row, 5);
        return lens;
    };
    QToolButton* auszugLens = reminderRow(0, QStringLiteral("Fällig:"), m_auszugTage, m_auszugLabel);
    // Still empty here: `ComputeReminders` fills it, because its captions contain the counts.
    m_auszugMenu = new QMenu(auszugLens);
    auszugLens->setMenu(m_auszugMenu);
    QToolButton* staffelLens = reminderRow(1, QStringLiteral("Fällig:"), m_staffelTage, m_staffelLabel);
    // The number of days is read at the click, so this button needs no update when the combo box
    // changes.
    connect(staffelLens, &QToolButton::clicked, this, [this] { openReminderList(1, 8, m_staffelTage->currentText().toInt()); });
    reminders->setColumnStretch(6, 1);
    v->addLayout(reminders);

    const IniFile ini = kovaIni();
    // The settings hold the position in `ErinnerungTageListe()`, not a number of days. Reordering
    // that list would change the meaning of stored values. The positions are restored before the
    // handlers are connected, so that loading does not write them back.
    m_auszugTage->setCurrentIndex(ini.ReadInteger(kStammdatenSection, QStringLiteral("ERINNERUNGAUSZUGTAGE"), 0));
    m_staffelTage->setCurrentIndex(ini.ReadInteger(kStammdatenSection, QStringLiteral("ERINNERUNGAUSZUGSTAFFEL"), 0));
    connect(m_auszugTage, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Until the first show event a change neither writes the settings nor counts anything.
        if (!m_loaded)
            return;
        kovaIni().WriteInteger(kStammdatenSection, QStringLiteral("ERINNERUNGAUSZUGTAGE"), index);
        ComputeReminders(m_heute.isValid() ? m_heute : QDate::currentDate());
    });
    connect(m_staffelTage, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loaded)
            return;
        kovaIni().WriteInteger(kStammdatenSection, QStringLiteral("ERINNERUNGAUSZUGSTAFFEL"), index);
        ComputeReminders(m_heute.isValid() ? m_heute : QDate::currentDate());
    });
    connect(m_bearbeiter, &QComboBox::currentIndexChanged, this, [this] {
        // `LoadHeute` empties and refills this box. Without the `m_loading` test each of those
        // index changes would load the appointments again.
        if (m_loaded && !m_loading)
            BearbeiterChanged();
    });
    return page;
}

void TStammdatenForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_loaded = true;
}

// --- Pages -----------------------------------------------------------------------------------------

int TStammdatenForm::PageIndex() const
{
    return m_notebook->currentIndex();
}

void TStammdatenForm::ShowPage(int page)
{
    const int old = m_notebook->currentIndex();
    // Asking for the page already shown does nothing; in particular, today's page is not loaded
    // again that way.
    if (old == page)
        return;
    // The lists are emptied on leaving and loaded on entering, so coming back to today's page
    // shows fresh rows.
    if (old == Heute) {
        m_zahlungen->clear();
        m_termine->clear();
    }
    m_notebook->setCurrentIndex(page);
    if (page == Heute)
        LoadHeute();
}

void TStammdatenForm::TermineClick()
{
    // While a search is open the page stays where it is, and the user gets a message instead.
    if (m_main.SucheOffen()) {
        MsgDlg(QStringLiteral("Bitte zuerst die Suche beenden."), mtInformation, 0, mbOK);
        return;
    }
    ShowPage(Heute);
}

// --- Tree ------------------------------------------------------------------------------------------

void TStammdatenForm::ReloadTree()
{
    // Removing and adding rows moves the view's current row. Without this flag `onCurrentChanged`
    // would pass those moves on to `U2_DM` as if the user had chosen them.
    m_loading = true;
    // Houses that are gone from the new list would otherwise stay pending for good, and
    // `hatAusstehende` would never become false.
    m_model->vergessen();
    m_model->removeRows(0, m_model->rowCount());
    QModelIndex current;
    if (U2_DM && U2_DM->ListsOpen()) {
        const auto& houses = U2_DM->Objekte();
        // Tells which houses get an expander without reading any units.
        const std::set<int> mitEinheiten = U2_DM->HaeuserMitEinheiten();
        for (size_t i = 0; i < houses.size(); ++i) {
            const ObjektZeile& h = houses[i];
            // The keys go on the first column only: with 2,000 units the tree has 14,000 cells.
            QList<QStandardItem*> row;
            for (const QString& text : QStringList{Nr3(h.onr) + u' ', h.obez, h.ostrasse, h.oplzort, h.art, h.hmname, h.hmtel})
                row << new QStandardItem(text);
            row.first()->setData(h.onr, kOnrRole);
            row.first()->setData(0, kEnrRole);
            m_model->appendRow(row);
            if (mitEinheiten.contains(h.onr))
                m_model->einheitenSpaeter(h.onr, h.bsonst);
            if (int(i) == U2_DM->ObjektRow()) {
                // The current house is shown expanded.
                m_model->einheitenMachen(row.first());
                current = row.first()->index();
                // The unit rows were made just above because the current unit can only be selected
                // if its row exists. Without a current unit, or if it is not among the rows, the
                // house itself stays the target.
                if (const EinheitZeile* e = U2_DM->AktEinheitZeile()) {
                    for (int u = 0; u < row.first()->rowCount(); ++u)
                        if (row.first()->child(u)->data(kEnrRole).toInt() == e->enr)
                            current = row.first()->child(u)->index();
                }
            }
        }
    }
    // The placeholder carries no keys. `onCurrentChanged` and `onDoubleClick` check for a valid
    // house number and so ignore it.
    if (m_model->rowCount() == 0) {
        auto* empty = new QStandardItem(QStringLiteral("< Keine Daten >"));
        empty->setEnabled(false);
        m_model->appendRow(empty);
        m_tree->setFirstColumnSpanned(0, QModelIndex(), true);
    }
    // Comes before the current row is set: folding everything would hide that row again. If the
    // tree is to be unfolded, the units still missing are read here.
    ExpandAll(m_expanded);
    // The header is set by hand because `onCurrentChanged`, which does this otherwise, is muted by
    // `m_loading`.
    m_model->setHorizontalHeaderLabels(current.parent().isValid() ? kEinheitSpalten : kHausSpalten);
    fitTreeColumns(m_tree);
    if (current.isValid()) {
        // For a unit its house is expanded, for a house the house itself, so the current house is
        // open even in a folded tree.
        m_tree->expand(current.parent().isValid() ? current.parent() : current);
        m_tree->setCurrentIndex(current);
        m_tree->scrollTo(current);
    }
    // Cleared only after `setCurrentIndex`, so that selecting the row does not set the house and
    // unit again that were just read from `U2_DM`.
    m_loading = false;
}

void TStammdatenForm::ExpandAll(bool expand)
{
    // Remembered for the next `ReloadTree` and written to the settings by `SaveSettings`. Opening
    // or closing single houses does not change it.
    m_expanded = expand;
    if (expand) {
        // One read for every house instead of one per house.
        if (m_model->hatAusstehende() && U2_DM)
            m_model->alleEinheitenMachen(U2_DM->EinheitenAllerHaeuser());
        m_tree->expandAll();
    } else {
        m_tree->collapseAll();
    }
    fitTreeColumns(m_tree);
}

void TStammdatenForm::SaveSettings()
{
    kovaIni().WriteBool(kStammdatenSection, QStringLiteral("OEXPANDED"), m_expanded);
}

void TStammdatenForm::onCurrentChanged()
{
    if (m_loading || !U2_DM)
        return;
    // The current cell may be in any column, but the keys are in the first.
    const QModelIndex index = m_tree->currentIndex().siblingAtColumn(0);
    if (!index.isValid() || !index.data(kOnrRole).isValid())
        return;
    const int onr = index.data(kOnrRole).toInt();
    const int enr = index.data(kEnrRole).toInt();
    m_model->setHorizontalHeaderLabels(enr > 0 ? kEinheitSpalten : kHausSpalten);
    // The tree shows this choice already; it must not be rebuilt under the click.
    const bool vorher = m_eigeneAuswahl;
    // A change signal arriving during the calls below finds this set and does not rebuild the
    // tree. The former value is put back at the end instead of false, so a nested call does not
    // clear the flag for the outer one.
    m_eigeneAuswahl = true;
    // The house goes first: `FindEinheit` is given only a unit number, so the right house must be
    // current by then.
    U2_DM->SetObjektRow(U2_DM->FindObjekt(onr));
    if (enr > 0)
        U2_DM->SetEinheitRow(U2_DM->FindEinheit(enr));
    m_eigeneAuswahl = vorher;
}

void TStammdatenForm::onDoubleClick()
{
    const QModelIndex index = m_tree->currentIndex().siblingAtColumn(0);
    if (!index.isValid() || !index.data(kOnrRole).isValid())
        return;
    // A unit number above 0 means a unit row and opens the unit's master data; a house row has 0
    // and opens the house's.
    m_main.RunCommand(index.data(kEnrRole).toInt() > 0 ? QStringLiteral("WStammdatenClick")
                                                               : QStringLiteral("HStammdatenClick"));
}

QMenu* TStammdatenForm::BuildContextMenu()
{
    // The entries describe the current house and unit of `U2_DM`, not the point clicked. The menu
    // belongs to the form until the caller arranges its deletion.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Stammdaten Objekt ") + m_main.HausCaption(), this,
                    [this] { m_main.RunCommand(QStringLiteral("HStammdatenClick")); });
    menu->addAction(QStringLiteral("Stammdaten Wohnung ") + m_main.WhgCaption(), this,
                    [this] { m_main.RunCommand(QStringLiteral("WStammdatenClick")); });
    menu->addSeparator();

    const ObjektZeile* haus = U2_DM ? U2_DM->AktObjektZeile() : nullptr;
    const EinheitZeile* einheit = U2_DM ? U2_DM->AktEinheitZeile() : nullptr;
    const int art = haus ? haus->bsonst : 0;
    const int enr = einheit ? einheit->enr : 0;
    // The account number follows from the unit number: unit 12 has 101200 as the resident's
    // account and 201200 as the owner's.
    const int bewKonto = 100000 + 100 * enr;
    const int eigKonto = 200000 + 100 * enr;
    // Kind 1 turns the resident's entries off and kind 0 the owner's; any other kind offers both.
    // Without a current unit both are off, so the numbers computed from unit 0 cannot be reached
    // through the menu.
    const bool bew = art != 1 && einheit;
    const bool eig = art != 0 && einheit;
    // The account is fixed when the menu is built, while the house number is read from `Vars` at
    // the click.
    auto list = [this](int listIndex, int konto) { m_main.ShowListenDialog(0, listIndex, Vars->AktObjekt, konto, -1); };
    const QString bewText = TVars::KontoNrToText(bewKonto) + u' ' + (einheit ? einheit->bname : QString());
    const QString eigText = TVars::KontoNrToText(eigKonto) + u' ' + (einheit ? einheit->ename : QString());
    // A disabled entry keeps a general caption, as there is no account to name.
    QAction* a = menu->addAction(bew ? QStringLiteral("Kontoauszug ") + bewText : QStringLiteral("Kontoauszug Bewohner"), this,
                                 [list, bewKonto] { list(1, bewKonto); });
    a->setEnabled(bew);
    a = menu->addAction(bew ? QStringLiteral("Zahlungsübersicht ") + bewText : QStringLiteral("Zahlungsübersicht Bewohner"), this,
                        [list, bewKonto] { list(7, bewKonto); });
    a->setEnabled(bew);
    a = menu->addAction(eig ? QStringLiteral("Kontoauszug ") + eigText : QStringLiteral("Kontoauszug Eigentümer"), this,
                        [list, eigKonto] { list(1, eigKonto); });
    a->setEnabled(eig);
    a = menu->addAction(eig ? QStringLiteral("Zahlungsübersicht ") + eigText : QStringLiteral("Zahlungsübersicht Eigentümer"),
                        this, [list, eigKonto] { list(7, eigKonto); });
    a->setEnabled(eig);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Offene Posten"), this, [this] { m_main.ShowListenDialog(0, 5, Vars->AktObjekt, -1, -1); });
    menu->addAction(QStringLiteral("Mahnliste"), this, [this] { m_main.RunCommand(QStringLiteral("Mahnliste1Click")); });
    menu->addAction(QStringLiteral("Übersicht Bankkonto"), this,
                    [this] { m_main.ShowListenDialog(0, 0, Vars->AktObjekt, -1, -1); });
    return menu;
}

// --- Today's page ------------------------------------------------------------------------------------

void TStammdatenForm::LoadHeute(const QDate& heute)
{
    if (m_heuteAenderungen)
        m_heuteAenderungen->erledigt();
    // Kept so that later reloads, the editor filter and the reminders refer to the day loaded
    // here, even if the page stays open past midnight.
    m_heute = heute;
    // Mutes the handler of the editor box, which is emptied and refilled below.
    m_loading = true;
    db::Connection& c = MainConnection();

    const QString geld = QStringLiteral("#,##0.00 ") + Vars->GeldSymbol;
    fillGrouped(
        m_zahlungen, LadeZahlungstermine(c, heute, Vars->AlleObjekteZeigen, Vars->AktVerwalter),
        [heute](const ZahlungsZeile& z) { return ZahlungsGruppe(z.faellig, heute); },
        [geld](const ZahlungsZeile& z) {
            return QStringList{z.faellig.toString(QStringLiteral("dd.MM.yyyy")), z.gkontoStr, z.text,
                               FormatFloat(QStringLiteral("Haus ,0;-,0"), int64_t(z.haus)), FormatFloat(geld, z.betrag)};
        },
        QStringLiteral("Keine Zahlungen"));

    // The chosen editor is remembered by name, because positions may shift when the list is read
    // again. If the name is gone, `findText` gives -1 and `max` turns it into 0, the entry
    // "<alle>".
    const QString aktuell = m_bearbeiter->currentText();
    m_bearbeiter->clear();
    m_bearbeiter->addItem(QStringLiteral("<alle>"));
    m_bearbeiter->addItems(Vars->ReadStatusList(QStringLiteral("TERMBEAR")));
    m_bearbeiter->setCurrentIndex(std::max(0, m_bearbeiter->findText(aktuell)));
    // Filled after the editor box has its selection back, since `fillTermine` reads the filter
    // from it.
    fillTermine(heute, TermineEndeBeimLaden(heute));
    m_loading = false;
    ComputeReminders(heute);
}

void TStammdatenForm::fillTermine(const QDate& heute, const QDate& ende)
{
    // Position 0 is "<alle>" and is passed on as an empty name.
    const QString bearbeiter = m_bearbeiter->currentIndex() > 0 ? m_bearbeiter->currentText() : QString();
    fillGrouped(
        m_termine, LadeTermine(MainConnection(), heute, ende, bearbeiter),
        [heute](const TerminZeile& t) { return TerminGruppe(t.datum, heute); },
        [](const TerminZeile& t) {
            // The weekday is cut to two letters and the subject to 80 characters. An appointment
            // without a valid time gets an empty cell there.
            return QStringList{t.wotag.left(2), t.datum.toString(QStringLiteral("dd.MM.")),
                               t.zeit.isValid() ? t.zeit.toString(QStringLiteral("hh:mm")) : QString(), t.betreff.left(80)};
        },
        QStringLiteral("Keine Termine"));
}

void TStammdatenForm::BearbeiterChanged()
{
    const QDate heute = m_heute.isValid() ? m_heute : QDate::currentDate();
    // The end date comes from a different function than in `LoadHeute`, so the list may cover
    // another span after the editor has been changed.
    fillTermine(heute, TermineEndeNachBearbeiterwahl(heute));
}

void TStammdatenForm::ComputeReminders(const QDate& heute)
{
    db::Connection& c = MainConnection();
    // The entry's text is the number of days: with "7" the period ends seven days after `heute`. A
    // text that is not a number counts as 0.
    const QDate bisAuszug = heute.addDays(m_auszugTage->currentText().toInt());
    // Residents and owners are counted separately, as the label shows their sum while the menu
    // names each count.
    const int bewohner = ZaehleWohnungswechsel(c, heute, bisAuszug, true);
    const int eigentuemer = ZaehleWohnungswechsel(c, heute, bisAuszug, false);
    m_auszugLabel->setText(QString::number(bewohner + eigentuemer) + QStringLiteral(" Wohnungswechsel"));
    m_auszugMenu->clear();
    const int tage = m_auszugTage->currentText().toInt();
    // The action keeps the days its count was made with, so the list it opens covers the period
    // announced in the caption.
    m_auszugMenu->addAction(QStringLiteral("Ein- Auszugsliste für Bewohner ( ") + QString::number(bewohner) +
                                QStringLiteral(" Wechsel)"),
                            this, [this, tage] { openReminderList(1, 9, tage); });
    m_auszugMenu->addAction(QStringLiteral("Ein- Auszugsliste für Eigentümer (") + QString::number(eigentuemer) +
                                QStringLiteral(" Wechsel)"),
                            this, [this, tage] { openReminderList(2, 7, tage); });

    const int staffel = ZaehleStaffelmieterhoehungen(c, heute, heute.addDays(m_staffelTage->currentText().toInt()));
    m_staffelLabel->setText(QString::number(staffel) + QStringLiteral(" Staffelmieterhöhungen"));
}

void TStammdatenForm::openReminderList(int gruppe, int listIndex, int days)
{
    const QDate heute = m_heute.isValid() ? m_heute : QDate::currentDate();
    // The period travels through `Vars`, not through parameters, so it must be set before the
    // dialog is opened. It stays there afterwards.
    Vars->ErinnerungVon = heute;
    Vars->ErinnerungBis = heute.addDays(days);
    // Set only for the duration of the call: lists opened later by other ways must not find it
    // still true.
    Vars->ListenAusStammdaten = true;
    m_main.ShowListenDialog(gruppe, listIndex, Vars->AktObjekt, -1, -1);
    Vars->ListenAusStammdaten = false;
}

} // namespace kovaro
