/*
 * Builds and drives the main window, which runs in one of two styles chosen by KlassikStil: a
 * ribbon that opens one page per tab, or a classic menu with two toolbars and picker rows. The
 * constructor creates the widgets of both styles, and ApplyOberflaeche brings the active one to
 * the front. The current house and unit live in Vars->Auswahl(); in ribbon style the lists of
 * U2_DM report changes to RibbonAuswahlChanged, while the classic pickers write them directly.
 * User actions run through m_commands, and windows of other subsystems are reached through
 * callSites, whose entries may be empty. The flags m_pickerGuard and m_zeitGuard must be true for
 * the combo and date handlers to react, so code that fills those controls sets them to false
 * first.
 */
#include "mainwindow/ui/main_form.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/program_terminator.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "foundation/wait_cursor.h"
#include "mainwindow/main_selection.h"
#include "mainwindow/u2_dm.h"
#include "foundation/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// A status-bar text that can be clicked.
class ClickLabel : public QLabel
{
public:
    // The callback may be empty; the label then shows its text and ignores clicks.
    ClickLabel(const QString& text, std::function<void()> onClick, QWidget* parent)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setMargin(2);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

/// Clicking the picker's text field opens or closes its drop-down.
class DropDownOnClick : public QObject
{
public:
    // The filter belongs to parent and only refers to the combo, so the combo has to live as long
    // as events can still reach the watched widget.
    DropDownOnClick(QComboBox* combo, QObject* parent) : QObject(parent), m_combo(combo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reacts to the release of any mouse button and swallows it, so the watched field does not
        // process that release itself.
        if (event->type() == QEvent::MouseButtonRelease) {
            if (m_combo->view()->isVisible())
                m_combo->hidePopup();
            else
                m_combo->showPopup();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_combo;
};

/// The window whose selection update the house and unit lists report to.
TMain* selectionOwner = nullptr;


// Relies on the item starting with a three-character house number: "012  Haus" gives 12. Text that
// is not a number gives 0.
int houseNumberOfItem(const QString& item)
{
    return item.left(3).trimmed().toInt();
}

/// The item whose first three characters are the house number; -1 when none.
int indexOfHouse(const QComboBox* combo, int onr)
{
    for (int i = 0; i < combo->count(); ++i)
        if (houseNumberOfItem(combo->itemText(i)) == onr)
            return i;
    // Passed on to setCurrentIndex, -1 leaves the combo without a selection.
    return -1;
}

} // namespace

// --- PickerComboBox -----------------------------------------------------------------------------------

void PickerComboBox::showPopup()
{
    // Emitted before the base call because the receivers fill the list here; QComboBox opens no
    // popup while it has no items.
    Q_EMIT initPopup();
    QComboBox::showPopup();
}

// closeUp follows every hiding of the popup, also one without a choice, so receivers must not take
// it as proof that an item was picked.
void PickerComboBox::hidePopup()
{
    QComboBox::hidePopup();
    Q_EMIT closeUp();
}

// --- TMain --------------------------------------------------------------------------------------------

TMain::TMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(programmTitel());
    resize(1024, 700);
    // Has to exist before buildRibbon, buildClassic, buildStatusBar and installHandlers, which all
    // use it or capture it for later clicks.
    m_commands = new MainCommands(this);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    buildRibbon();
    v->addWidget(m_ribbon);
    buildClassic();
    v->addWidget(m_classicPanel);

    m_pageHost = new QWidget(central);
    m_pageHost->setObjectName(QStringLiteral("PanelRibbonPage"));
    auto* hostLayout = new QVBoxLayout(m_pageHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // Unlike the pages created per tab, this one lives as long as the window; ShowRibbonPage only
    // shows or hides it.
    m_abrechnungPage = new QWidget(m_pageHost);
    m_abrechnungPage->setObjectName(QStringLiteral("AbrechnungPage"));
    m_abrechnungPage->hide();
    hostLayout->addWidget(m_abrechnungPage);
    m_startPage = new QLabel(QStringLiteral("Kovaro"), m_pageHost);
    m_startPage->setObjectName(QStringLiteral("StartPage"));
    static_cast<QLabel*>(m_startPage)->setAlignment(Qt::AlignCenter);
    m_startPage->hide();
    hostLayout->addWidget(m_startPage);
    // The stretch factor gives the page area all height that the ribbon or the classic panel does
    // not need.
    v->addWidget(m_pageHost, 1);
    setCentralWidget(central);

    buildStatusBar();
    buildBuchungsansicht();
    installHandlers();

    // Comes after the widgets are built, because a selection report writes into the caption labels
    // at once.
    AttachLists();
    m_classicPanel->setVisible(KlassikStil);
    // The keys and the mouse wheel are looked at before the focused control gets them.
    qApp->installEventFilter(this);
}

void TMain::AttachLists()
{
    // Without the data module nothing is attached, so the method has to be called again once U2_DM
    // exists.
    if (!U2_DM)
        return;
    // Remembers which window attached last, so that the destructor clears the callback only if it
    // is its own.
    selectionOwner = this;
    // The style is tested at each report, not when attaching. In classic style reports are
    // dropped, since the picker code writes its fields itself.
    U2_DM->AuswahlChanged = [this](bool houseLevel) {
        if (!KlassikStil)
            RibbonAuswahlChanged(houseLevel);
    };
}

void TMain::ShowWaehrung()
{
    // Before Vars exists the field stays empty; calling this again later fills in the symbol.
    m_statusWaehrung->setText(Vars ? Vars->GeldSymbol : QString());
}

TStammdatenForm* TMain::stammdatenForm() const
{
    // Set only by opening ribbon page 0 and deleted when that page is left, so callers must expect
    // null.
    return m_stammdaten;
}

TMain::~TMain()
{
    // Taken off first, so that no application event reaches a window that is already being torn
    // down.
    qApp->removeEventFilter(this);
    // Another window may have attached since; its callback must survive the end of this one.
    if (U2_DM && selectionOwner == this) {
        U2_DM->AuswahlChanged = nullptr;
        selectionOwner = nullptr;
    }
    // The lists page is held by a plain pointer and is deleted here, while the window's child
    // widgets still exist. The base class destroys those only after this body has run.
    delete m_listenPage;
    m_listenPage = nullptr;
}

// --- Building --------------------------------------------------------------------------------------

void TMain::buildRibbon()
{
    // Works in three steps: create the controls, hand them to the ribbon, connect their signals.
    // Connecting last matters, because filling an empty combo already changes its index and would
    // start handlers in a half-built window.
    m_ribbon = new RibbonBar(this);
    for (const QString& tab : RibbonTabNames())
        m_ribbon->addTab(tab);

    m_hausName = new QLabel(KeinHausText, this);
    m_hausName->setObjectName(QStringLiteral("cxBarHausName"));
    m_hausName->setMinimumWidth(150);
    m_whgName = new QLabel(KeineWohnungText, this);
    m_whgName->setObjectName(QStringLiteral("cxBarWhgName"));
    m_whgName->setMinimumWidth(150);

    // The object name set here is also the key under which the widget is handed to the ribbon
    // below.
    auto combo = [this](const char* name, int width) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(width);
        return c;
    };
    m_listenKlassen = combo("dxCBoxListenKontenklassen", 180);
    m_listenAnsicht = combo("dxCBoxListenAnsicht", 150);
    m_listenAnsicht->addItems({QStringLiteral("Einfache Buchführung"), QStringLiteral("Doppelte Buchführung")});
    m_kontoVon = combo("dxCBoxListenKontoVon", 180);
    m_kontoBis = combo("dxCBoxListenKontoBis", 180);
    m_listenBank = combo("dxCBoxListenBank", 180);
    m_zeitCBox = combo("ZeitCBox", 150);
    m_zeitCBox->addItems(TVars::ZeitraumArtenListe());
    auto dateItem = [this](const char* name) {
        auto* d = new TDatumEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumDate(QDate(1753, 1, 1));
        d->setMaximumDate(QDate(9999, 12, 31));
        // A start value only; opening the lists page sets both dates from the remembered period.
        d->setDate(QDate::currentDate());
        // The widest date with a little room: the date never scrolls inside its box.
        d->setMinimumWidth(d->sizeHint().width() + 6);
        return d;
    };
    m_dtVon = dateItem("cxBardtVon");
    m_dtBis = dateItem("cxBardtBis");
    m_listenHaus = combo("dxBarCBoxListenHausAuswahl", 200);
    m_listenAlle = new QCheckBox(this);
    m_listenAlle->setObjectName(QStringLiteral("cxBarCBoxListenAlleObjekte"));
    m_abrHaus = combo("dxComboHausBoxAbr", 260);

    // Keyed by each widget's own object name, so name and key cannot drift apart.
    const QHash<QString, QWidget*> widgets = {
        {m_hausName->objectName(), m_hausName}, {m_whgName->objectName(), m_whgName},
        {m_listenKlassen->objectName(), m_listenKlassen}, {m_listenAnsicht->objectName(), m_listenAnsicht},
        {m_kontoVon->objectName(), m_kontoVon},           {m_kontoBis->objectName(), m_kontoBis},
        {m_listenBank->objectName(), m_listenBank},       {m_zeitCBox->objectName(), m_zeitCBox},
        {m_dtVon->objectName(), m_dtVon},       {m_dtBis->objectName(), m_dtBis},
        {m_listenHaus->objectName(), m_listenHaus}, {m_listenAlle->objectName(), m_listenAlle},
        {m_abrHaus->objectName(), m_abrHaus},
    };
    m_commands->buildRibbon(*m_ribbon, widgets);
    // Must follow the placing of the widgets in the ribbon: ShowListenAnsicht hides the parent of
    // the combo, and the combo is created with this window as its parent.
    ShowListenAnsicht(false);

    // Without an open lists page, or while code fills the combos, the change is ignored. The same
    // test protects the account and bank combos below.
    connect(m_listenKlassen, &QComboBox::currentIndexChanged, this, [this] {
        if (m_listenPage && m_pickerGuard)
            m_listenPage->KontenklasseChanged();
    });
    connect(m_listenAnsicht, &QComboBox::currentIndexChanged, this, &TMain::dxCBoxListenAnsichtChange);
    for (QComboBox* c : {m_kontoVon, m_kontoBis, m_listenBank})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (m_listenPage && m_pickerGuard)
                m_listenPage->RefreshListe();
        });
    connect(m_zeitCBox, &QComboBox::currentIndexChanged, this, &TMain::ZeitCBoxChange);
    connect(m_dtVon, &QDateEdit::dateChanged, this, &TMain::cxBardtVonChanged);
    connect(m_dtBis, &QDateEdit::dateChanged, this, &TMain::cxBardtBisChanged);
    connect(m_listenHaus, &QComboBox::currentIndexChanged, this, &TMain::dxBarCBoxListenHausAuswahlChange);
    connect(m_listenAlle, &QCheckBox::toggled, this, &TMain::cxBarCBoxListenAlleObjekteChanged);
    connect(m_abrHaus, &QComboBox::currentIndexChanged, this, &TMain::dxComboHausBoxAbrChange);
    // Tab changes during startup open nothing; ApplyOberflaeche opens the page of the current tab
    // itself.
    connect(m_ribbon, &RibbonBar::tabChanging, this, [this](int newIndex, int oldIndex) {
        if (!m_startupComplete)
            return;
        // Indexes 0 to 5 have a page. Others, such as 6 or -1, become 255, which falls into the
        // default branch: the old page is still freed and no new one is created.
        ShowRibbonPage(newIndex >= 0 && newIndex <= 5 ? newIndex : 255, oldIndex);
    });
}

void TMain::buildClassic()
{
    m_classicPanel = new QWidget(this);
    m_classicPanel->setObjectName(QStringLiteral("PanelKlassik"));
    auto* v = new QVBoxLayout(m_classicPanel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_menuBar = new QMenuBar(m_classicPanel);
    m_menuBar->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the menu inside the classic panel on platforms that would otherwise move it to a
    // system-wide menu bar; hiding the panel then hides the menu too.
    m_menuBar->setNativeMenuBar(false);
    m_upperBar = new QToolBar(QStringLiteral("Symbolleiste 1"), m_classicPanel);
    m_lowerBar = new QToolBar(QStringLiteral("Symbolleiste 2"), m_classicPanel);
    for (QToolBar* bar : {m_upperBar, m_lowerBar}) {
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(24, 24));
    }
    m_commands->buildClassic(*m_menuBar, *m_upperBar, *m_lowerBar);
    v->addWidget(m_menuBar);
    v->addWidget(m_upperBar);
    v->addWidget(m_lowerBar);

    m_pickerPanel = new QWidget(m_classicPanel);
    auto* grid = new QGridLayout(m_pickerPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    // Builds one picker row and returns its widgets through the reference parameters. The command
    // names are kept as bare pointers in the click handlers, so they must be string literals or
    // live equally long.
    auto makeRow = [this, grid](int row, const QString& caption, const char* command, QLineEdit*& edit,
                                PickerComboBox*& box, QToolButton*& sortButton, QMenu*& sortMenu, const char* printCommand) {
        auto* b = new QPushButton(caption, m_pickerPanel);
        connect(b, &QPushButton::clicked, this, [this, command] { m_commands->trigger(QString::fromLatin1(command)); });
        grid->addWidget(b, row, 0);
        edit = new QLineEdit(m_pickerPanel);
        // The field only displays the choice; choosing happens in the drop-down list, which a
        // click on the field also opens.
        edit->setReadOnly(true);
        grid->addWidget(edit, row, 1);
        box = new PickerComboBox(m_pickerPanel);
        // The combo is reduced to its arrow, since the field beside it shows the text. The list
        // therefore needs a minimum width of its own to be readable.
        box->setFixedWidth(24);
        box->view()->setMinimumWidth(420);
        edit->installEventFilter(new DropDownOnClick(box, edit));
        grid->addWidget(box, row, 2);
        auto* search = new QToolButton(m_pickerPanel);
        search->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
        connect(search, &QToolButton::clicked, this, [this] { m_commands->trigger(QStringLiteral("NamenSuchenClick")); });
        grid->addWidget(search, row, 3);
        sortButton = new QToolButton(m_pickerPanel);
        sortButton->setText(QStringLiteral("A..Z"));
        sortMenu = new QMenu(sortButton);
        // The lambda copies both pointers, so button and menu must be assigned before this line.
        connect(sortButton, &QToolButton::clicked, this, [this, sortButton, sortMenu] { showSortMenu(sortButton, sortMenu); });
        grid->addWidget(sortButton, row, 4);
        auto* print = new QToolButton(m_pickerPanel);
        print->setIcon(ThemeIcon(QStringLiteral("document-print"), QStyle::SP_FileIcon));
        connect(print, &QToolButton::clicked, this, [this, printCommand] { m_commands->trigger(QString::fromLatin1(printCommand)); });
        grid->addWidget(print, row, 5);
    };
    makeRow(0, QStringLiteral("Objekt:"), "HStammdatenClick", m_hausMainEdit, m_hausCPBox, m_hausSortButton, m_hausSortMenu,
            "SpeedButton15Click");
    makeRow(1, QStringLiteral("Wohnung:"), "WStammdatenClick", m_whgMainEdit, m_einhCPBox, m_einhSortButton, m_einhSortMenu,
            "SpeedButton16Click");
    m_hausMainEdit->setObjectName(QStringLiteral("HausMainEdit"));
    m_whgMainEdit->setObjectName(QStringLiteral("WhgMainEdit"));
    m_hausCPBox->setObjectName(QStringLiteral("HausCPBox"));
    m_einhCPBox->setObjectName(QStringLiteral("EinhCPBox"));
    v->addWidget(m_pickerPanel);

    const QStringList hausOrders = {QStringLiteral("Sortiere nach Objektnummer"), QStringLiteral("Sortiere nach Bezeichnung"),
                                    QStringLiteral("Sortiere nach Strasse"), QStringLiteral("Sortiere nach PLZ")};
    // The position in the list is the sort order itself: it is stored in the ini file, passed to
    // the list query and compared for the tick. Reordering the texts would change the meaning of
    // saved settings.
    for (int i = 0; i < hausOrders.size(); ++i) {
        QAction* a = m_hausSortMenu->addAction(hausOrders[i], this, [this, i] { SetHausSortierung(i); });
        a->setCheckable(true);
    }
    const QStringList einhOrders = {QStringLiteral("Sortiere nach Wohnungsnummer"), QStringLiteral("Sortiere nach Bezeichnung"),
                                    QStringLiteral("Sortiere nach Name")};
    // As with the houses, the position 0 to 2 is the stored order.
    for (int i = 0; i < einhOrders.size(); ++i) {
        QAction* a = m_einhSortMenu->addAction(einhOrders[i], this, [this, i] { SetEinheitSortierung(i); });
        a->setCheckable(true);
    }
    // The extra entry has to stay behind the three orders, because updateSortTicks treats the
    // first three actions as orders.
    m_einhSortMenu->addSeparator();
    m_einhSortMenu->addAction(QStringLiteral("Aktualisieren"), this, [] {
        if (Vars)
            Vars->RepairEigentuemerNull();
    });
    updateSortTicks();

    // The choice is taken from activated, which fires only on user action, so refilling the list
    // does not count as a new selection.
    connect(m_hausCPBox, &PickerComboBox::initPopup, this, &TMain::HausCPBoxInitPopup);
    connect(m_hausCPBox, &PickerComboBox::closeUp, this, &TMain::HausCPBoxCloseUp);
    connect(m_hausCPBox, &QComboBox::activated, this, &TMain::HausCPBoxEditValueChanged);
    connect(m_einhCPBox, &PickerComboBox::initPopup, this, &TMain::EinhCPBoxInitPopup);
    connect(m_einhCPBox, &PickerComboBox::closeUp, this, &TMain::EinhCPBoxCloseUp);
    connect(m_einhCPBox, &QComboBox::activated, this, &TMain::EinhCPBoxEditValueChanged);
}

void TMain::buildStatusBar()
{
    // The texts are starting values until RefreshStatusZaehler and CountHaeuser have counted.
    m_statusTermine = new ClickLabel(QStringLiteral("Keine Termine heute"), [this] { TermLabelClick(); }, this);
    m_statusTermine->setObjectName(QStringLiteral("TermLabel"));
    m_statusZahlungen = new ClickLabel(QStringLiteral("Keine fällige Zahlung"),
                                       [this] { m_commands->trigger(QStringLiteral("ZahlLabelClick")); }, this);
    m_statusZahlungen->setObjectName(QStringLiteral("ZahlLabel"));
    m_statusEinheiten = new QLabel(QStringLiteral("Einheiten: 0"), this);
    m_statusWaehrung = new QLabel(Vars ? Vars->GeldSymbol : QString(), this);
    statusBar()->addWidget(m_statusTermine);
    statusBar()->addWidget(m_statusZahlungen);
    // Permanent widgets sit at the right edge and are not covered by temporary status messages.
    statusBar()->addPermanentWidget(m_statusEinheiten);
    statusBar()->addPermanentWidget(m_statusWaehrung);
}

void TMain::installHandlers()
{
    MainCommands& c = *m_commands;
    // Every entry of the command table gets the same handler, which differs only by the data of
    // its entry.
    for (const ListenBefehl& b : ListenBefehle()) {
        // A copy is captured, so the handler does not depend on the loop's reference after
        // installHandlers has ended.
        const ListenBefehl cmd = b;
        c.setHandler(QString::fromLatin1(cmd.id), [this, cmd] {
            // Inside a go-to command the list opens on the request's account (the bank overview
            // on its bank); from a menu without a preset.
            const bool bank = qstrcmp(cmd.id, "BankkontoListClick") == 0;
            // -1 means no preset. With GotoKNR at 1200, a command that takes an account opens on
            // 1200 inside a go-to, but with -1 from a menu.
            const int konto = cmd.konto && m_gotoAktiv ? Vars->GotoKNR : -1;
            const int bankNr = bank && m_gotoAktiv ? Vars->GotoKNR : -1;
            // Group 4: the open items grouped by account.
            ShowListenDialog(cmd.opNachKonten ? 4 : cmd.gruppe, cmd.index, Vars->AktObjekt, konto, bankNr);
        });
        // Evaluated whenever availability is asked for, because the call sites are filled after
        // this window has been constructed.
        c.setAvailability(QString::fromLatin1(cmd.id), [this] { return bool(callSites.ShowListenDialog); });
    }
    c.setHandler(QStringLiteral("dxBarButtonWeitereFunktionenClick"), [] {});
    c.setHandler(QStringLiteral("ZahlLabelClick"), [this] { ShowZahlungsplaner(11); });
    c.setHandler(QStringLiteral("Zahlungstermine1Click"), [this] { ShowZahlungsplaner(-1); });
    for (const char* id : {"ZahlLabelClick", "Zahlungstermine1Click"})
        c.setAvailability(QString::fromLatin1(id), [this] { return bool(callSites.ShowZahlungsplaner); });
    c.setHandler(QStringLiteral("dxBarButtonHausAuswClick"), [this] { dxBarButtonHausAuswClick(); });
    c.setHandler(QStringLiteral("dxBarButtonListenAuswahlClick"), [this] { dxBarButtonListenAuswahlClick(); });
    c.setHandler(QStringLiteral("dxBarButtonAbrHausWechselnClick"), [this] { dxBarButtonAbrHausWechselnClick(); });
    // Closing goes through closeEvent, so CloseQuery can still refuse it.
    c.setHandler(QStringLiteral("Beenden1Click"), [this] { close(); });
    // Built once and reused by each click; it opens at the mouse position.
    QMenu* listenPopup = m_commands->buildMenu(QStringLiteral("ListenDruckPopup"), CommandPlace::Classic, this);
    c.setHandler(QStringLiteral("SpeedButton16Click"), [listenPopup] { listenPopup->popup(QCursor::pos()); });
    // The ribbon has a page for this and only switches to tab 4; the classic style passes on to
    // another command.
    c.setHandler(QStringLiteral("dxBarButtonDatensicherungClick"), [this] {
        if (!KlassikStil)
            SetRibbonTab(4);
        else
            m_commands->trigger(QStringLiteral("Datensicherung1Click"));
    });
    // Follows the same split as the handler, so the command is offered only if the path it would
    // take in the current style exists.
    c.setAvailability(QStringLiteral("dxBarButtonDatensicherungClick"), [this] {
        return KlassikStil ? m_commands->isAvailable(QStringLiteral("Datensicherung1Click"))
                           : bool(callSites.CreateSonstigesPage);
    });
}

// --- Current house, unit and period -----------------------------------------------------------------

void TMain::SelectHaus(int onr, bool force, int /*enr*/)
{
    // The style decides the way. force only matters in classic style, as the ribbon way always
    // reads everything again; the third parameter is ignored.
    if (KlassikStil)
        selectHausKlassik(onr, force);
    else
        selectHausRibbon(onr);
}

// Writes the classic fields directly and picks the unit with the smallest number as the current
// one.
void TMain::selectHausKlassik(int onr, bool force)
{
    if (Vars->AnzObjekte < 1) {
        m_hausMainEdit->setText(KeinHausText);
        m_whgMainEdit->setText(KeineWohnungText);
        return;
    }
    // Choosing the current house again costs nothing unless force asks for a reload, for instance
    // when the fields are still empty.
    if (onr == Vars->AktObjekt && !force)
        return;
    // If the list has no row for the house, its bare number serves as text.
    const std::optional<HausListZeile> haus = U2_DM->HausListZeileVon(onr);
    const QString text = haus ? haus->langText() : Nr3(onr);
    m_hausMainEdit->setText(text);
    // Gathers the changes made until the end of the method, so followers hear of one finished
    // choice and not of a house still paired with the old unit.
    HausAuswahl::Sammlung sammlung(Vars->Auswahl());
    // Must come before LoadAktHaus and the unit count, which both work on the house set in Vars.
    Vars->Auswahl().Aendern({.objekt = onr, .hausText = text});
    LoadAktHaus();

    const EinheitenAnzahl einheiten = ZaehleEinheiten(MainConnection(), Vars->AktObjekt);
    if (einheiten.anzahl > 0) {
        // With 12 units, the lowest numbered 3, the selection becomes unit 3 with a count of 12.
        // It is set first because the next line reads AktEinheit back.
        Vars->Auswahl().Aendern({.einheit = einheiten.kleinsteEnr, .anzEinheiten = einheiten.anzahl});
        m_whgMainEdit->setText(ShowWohnungText(Vars->AktObjekt, Vars->AktEinheit));
    } else {
        Vars->Auswahl().Aendern({.einheit = 0, .anzEinheiten = 0});
        m_whgMainEdit->setText(KeineWohnungText);
    }
}

// Chooses the house and reopens the lists around it. The captions are not written here; that is
// the task of RibbonAuswahlChanged when the lists report.
void TMain::selectHausRibbon(int onr)
{
    // The lists are read anew, so the pages that follow the selection hear of it even when the
    // house stays the same; once, when the whole choice is made.
    // The house is read anew even when it stays current: its row may have changed meanwhile.
    HausAuswahl::Sammlung sammlung(Vars->Auswahl(), true);
    Vars->Auswahl().Waehlen(MainConnection(), onr);
    U2_DM->CloseLists();
    // Showing all houses opens the administrator range 0 to 100000; otherwise both ends are the
    // same number, so administrator 5 gives 5 to 5.
    const int verwVon = Vars->AlleObjekteZeigen ? 0 : Vars->AktVerwalter;
    const int verwBis = Vars->AlleObjekteZeigen ? 100000 : Vars->AktVerwalter;
    // The house is read back from Vars instead of using onr, so the lists open on whatever Waehlen
    // has settled on.
    U2_DM->OpenLists(verwVon, verwBis, Vars->AktObjekt);

    // Only these two pages need extra work: page 1 gets the long house text, page 3 the house data
    // and a refresh of its content.
    if (m_pageIndex == 1 && m_embeddedPage) {
        if (const std::optional<HausListZeile> haus = U2_DM->HausListZeileVon(Vars->AktObjekt))
            Vars->Auswahl().Aendern({.hausText = haus->langText()});
    } else if (m_pageIndex == 3) {
        LoadAktHaus();
        refreshAbrechnung();
    }
}

// Zeroes house, unit and count together, so no unit stays selected without a house.
void TMain::showNoHouse()
{
    m_hausName->setText(KeinHausText);
    m_whgName->setText(KeineWohnungText);
    Vars->Auswahl().Aendern({.objekt = 0, .einheit = 0, .anzEinheiten = 0});
}

// Loads the data of the house already set in Vars, then adapts the menus, because their state
// depends on the kind of house. The selection must therefore be changed before the call.
void TMain::LoadAktHaus()
{
    LoadAktHausDaten(*Vars);
    relabelMenus();
}

void TMain::LoadHausVerwalter(int verwNr)
{
    // The namespace is needed: inside the class the plain name would find this method instead of
    // the free function.
    kovaro::LoadHausVerwalter(*Vars, verwNr);
}

void TMain::relabelMenus()
{
    const int hausArt = Vars->Auswahl().Kontext().hausArt();
    // Both command places are updated whatever the style, so the hidden one is never left in the
    // state of an earlier house.
    m_commands->applyStates(KlassikMenuZustand(hausArt), CommandPlace::Classic);
    m_commands->applyStates(RibbonMenuZustand(hausArt), CommandPlace::Ribbon);
}

// Receives the reports of the U2_DM lists and carries the new row into captions and selection. A
// house report also sets a unit; a unit report leaves the house alone.
void TMain::RibbonAuswahlChanged(bool houseLevel)
{
    if (houseLevel) {
        const ObjektZeile* haus = U2_DM->AktObjektZeile();
        if (!haus) {
            showNoHouse();
            return;
        }
        m_hausName->setText(Nr3(haus->onr) + u'-' + haus->ostrasse);
        // Holds back the notifications until the unit has been settled as well.
        HausAuswahl::Sammlung sammlung(Vars->Auswahl());
        Vars->Auswahl().Aendern({.objekt = haus->onr});
        LoadAktHaus();
        // Unit 0 makes ShowWohnungText look for the first unit and select it.
        m_whgName->setText(ShowWohnungText(Vars->AktObjekt, 0));
        return;
    }
    const EinheitZeile* einheit = U2_DM->AktEinheitZeile();
    // The "no unit" text needs both conditions: no unit row for the current house and a unit count
    // below 1.
    if ((!einheit || einheit->onr != Vars->AktObjekt) && Vars->AnzEinheiten < 1) {
        m_whgName->setText(KeineWohnungText);
        Vars->Auswahl().Aendern({.einheit = 0});
        return;
    }
    // No row although the house has units: caption and selection stay as they are.
    if (!einheit)
        return;
    QString text = Nr3(einheit->enr) + u'-' + einheit->ebez;
    if (!einheit->bname.isEmpty())
        text += u' ' + einheit->bname;
    // The slash appears only between two names: "Meier" and "Schulz" give "Meier / Schulz", while
    // an empty or blank first name gives just "Schulz" after a space.
    if (!einheit->ename.isEmpty())
        text += (einheit->bname.trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral(" / ")) + einheit->ename;
    m_whgName->setText(text);
    Vars->Auswahl().Aendern({.einheit = einheit->enr});
}

// Returns the caption but may also change the selection: a unit number below 1 is replaced by the
// first one found, and a unit without a list row resets unit and count. The search uses
// Vars->AktObjekt, so onr should be the current house.
QString TMain::ShowWohnungText(int onr, int enr)
{
    if (enr < 1) {
        // Searching from number 0 yields the first unit. A result below 1 means there is none and
        // is stored as 0.
        enr = FindNachbarNr(0, false);
        Vars->Auswahl().Aendern({.einheit = enr < 1 ? 0 : enr});
    }
    const std::optional<WhgListZeile> whg = enr < 1 ? std::nullopt : U2_DM->WhgListZeileVon(onr, enr);
    if (!whg) {
        Vars->Auswahl().Aendern({.einheit = 0, .anzEinheiten = 0});
        return KeineWohnungText;
    }
    return whg->bezeichnung() + QStringLiteral(", ") + whg->name();
}

// Searches houses or units depending on forHouse; for units the current house of Vars sets the
// limits.
int TMain::FindNachbarNr(int nr, bool forHouse)
{
    return kovaro::FindNachbarNr(MainConnection(), nr, forHouse, Vars->AktObjekt);
}

// Counts the houses visible under the current administrator setting and keeps the selection
// consistent with the result.
int TMain::CountHaeuser()
{
    db::Connection& c = MainConnection();
    Vars->AnzObjekte = ZaehleHaeuser(c, Vars->AlleObjekteZeigen, Vars->AktVerwalter);
    // No houses means no selected house. If there are houses but none is selected, number 1 is
    // entered as the start value; a valid selection is not touched.
    if (Vars->AnzObjekte == 0)
        Vars->Auswahl().Aendern({.objekt = 0});
    else if (Vars->AktObjekt < 1)
        Vars->Auswahl().Aendern({.objekt = 1});

    // The status bar counts the units of the real houses.
    const int anz = ZaehleEinheitenGesamt(c);
    // This total takes no administrator filter, unlike the house count above, so it does not
    // shrink when fewer houses are shown.
    m_statusEinheiten->setText(QStringLiteral("Einheiten: ") + QString::number(anz));
    return Vars->AnzObjekte;
}

// --- Lists -----------------------------------------------------------------------------------------

void TMain::ReloadListen(int enr)
{
    // A negative number stands for "keep the current unit".
    const int einheit = enr < 0 ? Vars->AktEinheit : enr;
    // In ribbon style the reopened list reports the unit itself, so nothing is written here. The
    // lines below serve the classic style and closed lists.
    if (!KlassikStil && U2_DM->ListsOpen()) {
        // The unit list was read anew: the tree follows even when the unit stays the same.
        HausAuswahl::Sammlung sammlung(Vars->Auswahl(), true);
        U2_DM->ReopenEinheiten(einheit);
        return;
    }
    m_whgMainEdit->setText(ShowWohnungText(Vars->AktObjekt, einheit));
    Vars->Auswahl().Aendern({.einheit = einheit});
}

// Each flag runs only its own count, so a caller pays just for what may have changed. Due payments
// follow the administrator setting; today's appointments are counted without it.
void TMain::RefreshStatusZaehler(bool termine, bool zahlungen)
{
    db::Connection& c = MainConnection();
    const QDate heute = QDate::currentDate();
    if (termine) {
        const int n = ZaehleTermineHeute(c, heute);
        m_statusTermine->setText(n > 0 ? QStringLiteral("Termine heute: ") + QString::number(n)
                                       : QStringLiteral("Keine Termine heute"));
    }
    if (zahlungen) {
        const int n = ZaehleFaelligeZahlungen(c, heute, Vars->AlleObjekteZeigen, Vars->AktVerwalter);
        m_statusZahlungen->setText(n > 0 ? QStringLiteral("Fällige Zahlungen: ") + QString::number(n)
                                         : QStringLiteral("Keine fällige Zahlung"));
    }
}

void TMain::ShowListenDialog(int gruppe, int listIndex, int haus, int kontoNr, int bankNr)
{
    // Every list needs a house, so without one the user gets a message instead of an empty window.
    if (!Vars || Vars->AnzObjekte < 1) {
        MsgDlg(KeinHausText, mtInformation, 0, mbOK);
        return;
    }
    if (!callSites.ShowListenDialog) {
        m_commands->Unhandled(QStringLiteral("ShowListenDialog"));
        return;
    }
    // The window's own period items follow the lists page while it is open.
    const bool zeitGuard = m_zeitGuard;
    // Switched on for the duration of the call so the period controls react, then set back to the
    // earlier value, since the call may come while they were muted.
    m_zeitGuard = true;
    callSites.ShowListenDialog(gruppe, listIndex, haus, kontoNr, bankNr);
    m_zeitGuard = zeitGuard;
    // Entries may have changed while the list was open, so the booking view is read again.
    RefreshBuchungsansicht();
}

void TMain::ShowZahlungsplaner(int zeitArt)
{
    if (!callSites.ShowZahlungsplaner) {
        m_commands->Unhandled(QStringLiteral("ShowZahlungsplaner"));
        return;
    }
    // The planner returns which of the two status counters need a new count, and the pair goes
    // straight on to RefreshStatusZaehler.
    const auto [termine, zahlungen] = callSites.ShowZahlungsplaner(zeitArt);
    RefreshStatusZaehler(termine, zahlungen);
}

void TMain::ShowTerminliste(int zeitArt)
{
    if (callSites.ShowTerminliste)
        callSites.ShowTerminliste(zeitArt);
    else
        m_commands->Unhandled(QStringLiteral("ShowTerminliste"));
}

void TMain::TermLabelClick()
{
    ShowTerminliste(9);
}

void TMain::RunCommand(const QString& id)
{
    m_commands->trigger(id);
}

QString TMain::HausCaption() const
{
    // Gives the text of the ribbon label, not that of the classic input field.
    return m_hausName->text();
}

QString TMain::WhgCaption() const
{
    return m_whgName->text();
}

// --- Pages and interface style ---------------------------------------------------------------------

void TMain::ShowRibbonPage(int newIndex, int oldIndex)
{
    // Replaces the page of oldIndex with that of newIndex. The page host may end up empty if the
    // call site that creates the page is not set.
    m_pageHost->show();
    // Must happen before the new page is created: tabs 1, 4 and 5 share m_embeddedPage, and
    // assigning it first would make this call delete the new page. It also stores the period kind
    // that page 2 reads back.
    FreeRibbonPage(oldIndex);
    m_pageIndex = newIndex;
    m_startPage->hide();
    m_abrechnungPage->setVisible(newIndex == 3);
    QWidget* page = nullptr;
    switch (newIndex) {
    case 0:
        m_stammdaten = new TStammdatenForm(*this, m_pageHost);
        page = m_stammdaten;
        break;
    case 1:
        if (callSites.CreateBuchhaltungPage)
            page = m_embeddedPage = callSites.CreateBuchhaltungPage(m_pageHost);
        break;
    case 2:
        {
            // The period bar shows the remembered period before the page fills its first list.
            m_zeitGuard = false;
            // FreeRibbonPage saves the kind under the same key "1"; "1" must match in both places.
            const int art = Vars->ReadZeitraumArt(QStringLiteral("1"));
            m_zeitCBox->setCurrentIndex(art);
            ShowZeitraumBarEdits(art, m_dtVon, m_dtBis);
            SetZeitraumBarEdit(*Vars, art, Vars->AktObjekt, 8, m_dtBis, m_dtVon);
            if (callSites.CreateListenPage)
                m_listenPage = callSites.CreateListenPage(m_pageHost);
            if (m_listenPage) {
                page = m_listenPage->widget();
                // Entry 8 of the period combo stands for the whole period, here and in
                // ZeitCBoxChange.
                m_listenPage->SetGesamterZeitraum(art == 8);
                fillHausCombo(m_listenHaus, m_listenPage->Haus());
            }
        }
        // Only now may the period controls react; earlier, setting combo and dates would have
        // triggered list refreshes.
        m_zeitGuard = true;
        break;
    case 3: {
        // Filling the combo must not look like a choice by the user, which would run SelectHaus.
        m_pickerGuard = false;
        fillHausCombo(m_abrHaus, Vars->AktObjekt);
        // The group is shown only for houses whose kind is above 0. If the ribbon has no such
        // group, nothing happens.
        if (RibbonGroup* weg = m_ribbon->group(3, QStringLiteral("WEG")))
            weg->setVisible(Vars->Auswahl().Kontext().hausArt() > 0);
        m_pickerGuard = true;
        refreshAbrechnung();
        break;
    }
    case 4:
        if (callSites.CreateSonstigesPage)
            page = m_embeddedPage = callSites.CreateSonstigesPage(m_pageHost);
        break;
    case 5:
        if (callSites.CreateHilfePage)
            page = m_embeddedPage = callSites.CreateHilfePage(m_pageHost);
        break;
    default:
        break;
    }
    // Stays null for page 3, whose widget sits in the layout permanently, for unknown indexes and
    // for unset call sites.
    if (page) {
        // A page created with another parent is moved here, so that the host shows and owns it.
        if (page->parentWidget() != m_pageHost)
            page->setParent(m_pageHost);
        m_pageHost->layout()->addWidget(page);
        page->show();
    }
}

// Undoes what ShowRibbonPage created for this index. Index 3 and values such as -1 or 255 have
// nothing to free.
void TMain::FreeRibbonPage(int index)
{
    switch (index) {
    case 0:
        delete m_stammdaten.data();
        break;
    case 2:
        if (m_listenPage) {
            // Must be read before the page goes; the next opening of the lists starts with this
            // kind of period.
            Vars->WriteZeitraumArt(QStringLiteral("1"), m_zeitCBox->currentIndex());
            // Mutes the period controls, which remain in the ribbon, while the page is being
            // deleted.
            m_zeitGuard = false;
            delete m_listenPage;
            // Handlers test this plain pointer to see whether the lists page is open, so it has to
            // be cleared by hand.
            m_listenPage = nullptr;
        }
        break;
    case 1:
    case 4:
    case 5:
        delete m_embeddedPage.data();
        break;
    default:
        break;
    }
}

// Normally the page follows from the ribbon's tabChanging signal. If the tab is already current
// but its page is not the open one, the page is opened directly.
void TMain::SetRibbonTab(int index)
{
    if (m_ribbon->currentTab() == index && m_pageIndex != index)
        ShowRibbonPage(index, m_pageIndex);
    else
        m_ribbon->setCurrentTab(index);
}

// Brings the window into line with KlassikStil: visible panels, shortcuts, page and menu states.
void TMain::ApplyOberflaeche()
{
    m_ribbon->setVisible(!KlassikStil);
    m_classicPanel->setVisible(KlassikStil);
    m_commands->activateShortcuts(KlassikStil ? CommandPlace::Classic : CommandPlace::Ribbon);
    if (KlassikStil) {
        FreeRibbonPage(m_pageIndex);
        m_abrechnungPage->hide();
        m_pageIndex = -1;
        // Forced, because the house number has not changed and selectHausKlassik would otherwise
        // return before filling its fields.
        SelectHaus(Vars->AktObjekt, true);
        m_startPage->show();
    } else {
        m_startPage->hide();
        // -1 as the old index says that there is no page to free.
        ShowRibbonPage(m_ribbon->currentTab(), -1);
    }
    relabelMenus();
    m_commands->updateAvailability();
}

void TMain::SwitchOberflaeche()
{
    // Stores KlassikStil as it stands and does not toggle it, so the caller sets the new value
    // first. It is applied at the next start.
    kovaIni().WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("CLASSICSTYLE"), KlassikStil);
    MsgDlg(QStringLiteral("Um diese Einstellung anwenden zu können, wird Kovaro geschlossen. Bitte starten Sie Kovaro neu."),
           mtInformation, 0, mbOK);
    close();
}

// --- Settings ----------------------------------------------------------------------------------------

void TMain::RestoreWindowSettings(bool withBounds)
{
    if (withBounds)
        RestoreFormBounds(QStringLiteral("Main"), this);
    const IniFile ini = kovaIni();
    // Clamped to the existing menu entries: a stored 7 becomes 3, a stored -2 becomes 0. The same
    // holds for the units with 0 to 2.
    m_hausSort = std::clamp(ini.ReadInteger(QStringLiteral("SORTMAIN"), QStringLiteral("OSORT"), 0), 0, 3);
    m_einhSort = std::clamp(ini.ReadInteger(QStringLiteral("SORTMAIN"), QStringLiteral("ESORT"), 0), 0, 2);
    updateSortTicks();
}

void TMain::SaveWindowSettings(bool withBounds)
{
    if (withBounds)
        SaveFormBounds(QStringLiteral("Main"), this);
    // The page exists only while its tab is open. The sort orders are missing here because they
    // are written as soon as they change.
    if (m_stammdaten)
        m_stammdaten->SaveSettings();
}

// Saves at once, but does not touch the filled list; HausCPBoxInitPopup reads the order when the
// drop-down opens next.
void TMain::SetHausSortierung(int order)
{
    m_hausSort = order;
    kovaIni().WriteInteger(QStringLiteral("SORTMAIN"), QStringLiteral("OSORT"), order);
    updateSortTicks();
}

void TMain::SetEinheitSortierung(int order)
{
    m_einhSort = order;
    kovaIni().WriteInteger(QStringLiteral("SORTMAIN"), QStringLiteral("ESORT"), order);
    updateSortTicks();
}

void TMain::updateSortTicks()
{
    const QList<QAction*> haus = m_hausSortMenu->actions();
    for (int i = 0; i < haus.size(); ++i)
        haus[i]->setChecked(i == m_hausSort);
    const QList<QAction*> einh = m_einhSortMenu->actions();
    // Stops after the three orders, leaving out the separator and the "Aktualisieren" entry behind
    // them.
    for (int i = 0; i < 3 && i < einh.size(); ++i)
        einh[i]->setChecked(i == m_einhSort);
}

void TMain::showSortMenu(QToolButton* button, QMenu* menu)
{
    updateSortTicks();
    // Opens 22 pixels below the button's top edge, in screen coordinates as popup expects.
    menu->popup(button->mapToGlobal(QPoint(0, 22)));
}

void TMain::closeEvent(QCloseEvent* event)
{
    // Without a CloseQuery the window closes unasked; with one, false keeps it open.
    if (CloseQuery && !CloseQuery())
        event->ignore();
    else
        event->accept();
}

void TMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The windows connected from outside are known by now.
    m_commands->updateAvailability();
    // Runs each time the window is shown, not just the first time, so the receiver must cope with
    // repeated calls.
    if (Activated)
        Activated();
}

void TMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!m_startupComplete || !KlassikStil)
        return;
    // Scales the drop-downs with the window: at a height of 900 the house list shows 30 rows and
    // the unit list 25. At least one row always remains.
    m_hausCPBox->setMaxVisibleItems(std::max(1, height() / 30));
    m_einhCPBox->setMaxVisibleItems(std::max(1, height() / 35));
}

// --- Tab Listen -------------------------------------------------------------------------------------

void TMain::ZeitCBoxChange()
{
    if (!m_zeitGuard)
        return;
    const int art = m_zeitCBox->currentIndex();
    // Muted while the dates are set, since a dateChanged would otherwise jump the combo to
    // "Eingegebenes Datum".
    m_zeitGuard = false;
    ShowZeitraumBarEdits(art, m_dtVon, m_dtBis);
    // The period is computed for the house of the lists page, which may differ from the current
    // one; without a page the current house is used.
    SetZeitraumBarEdit(*Vars, art, m_listenPage ? m_listenPage->Haus() : Vars->AktObjekt, 8, m_dtBis, m_dtVon);
    m_zeitGuard = true;
    if (!m_listenPage)
        return;
    m_listenPage->SetGesamterZeitraum(art == 8);
    m_listenPage->RefreshListe();
}

void TMain::cxBardtVonChanged()
{
    periodDateChanged(m_dtVon, Vars->ZeitraumVon, Vars->FreiVon);
}

void TMain::cxBardtBisChanged()
{
    periodDateChanged(m_dtBis, Vars->ZeitraumBis, Vars->FreiBis);
}

// Common to both dates. The references select which end of the period is written, so the two
// callers differ only in their arguments.
void TMain::periodDateChanged(QDateEdit* edit, QDateTime& zeitraum, QDateTime& frei)
{
    if (!m_listenPage || !m_zeitGuard)
        return;
    m_zeitGuard = false;
    m_zeitCBox->setCurrentIndex(7); // "Eingegebenes Datum", without computing the period again
    m_zeitGuard = true;
    // Both variables take the entered day at midnight, so the period in use and the freely entered
    // date agree.
    zeitraum = frei = QDateTime(edit->date(), QTime(0, 0));
    m_listenPage->RefreshListe();
}

void TMain::ShowListenAnsicht(bool visible)
{
    // Hides the parent, not the combo alone, so everything placed together with it disappears as
    // well.
    m_listenAnsicht->parentWidget()->setVisible(visible);
}

void TMain::dxCBoxListenAnsichtChange()
{
    if (!m_listenPage || !m_pickerGuard)
        return;
    // Only this list changes its accounts with the view; for the others the refresh at the end is
    // enough.
    if (m_listenPage->Gruppe() == 0 && m_listenPage->ListIndex() == 5 && DM_2) {
        // The open-items list: simple bookkeeping lists the house's accounts, double bookkeeping
        // the accounts of house 0.
        const bool doppelt = m_listenAnsicht->currentIndex() == 1;
        QStringList items;
        DM_2->FillKontenListByFilter(doppelt ? 9 : 2, m_listenPage->KontoNr(), doppelt ? 0 : m_listenPage->Haus(), items);
        // Clearing and refilling changes the indexes several times, and each change would refresh
        // the list. Muted, there is a single refresh below.
        m_pickerGuard = false;
        m_kontoVon->clear();
        m_kontoVon->addItems(items);
        m_kontoBis->clear();
        m_kontoBis->addItems(items);
        // Selects the full range: with 40 accounts from 0 to 39. An empty list gives -1 for both.
        m_kontoBis->setCurrentIndex(int(items.size()) - 1);
        m_kontoVon->setCurrentIndex(items.isEmpty() ? -1 : 0);
        m_pickerGuard = true;
    }
    m_listenPage->RefreshListe();
}

void TMain::dxBarCBoxListenHausAuswahlChange()
{
    if (!m_listenPage || !m_pickerGuard || m_listenHaus->currentIndex() < 0)
        return;
    // The page must know the new house before HausChanged works with it.
    m_listenPage->SetHaus(houseNumberOfItem(m_listenHaus->currentText()));
    m_listenPage->HausChanged();
}

void TMain::cxBarCBoxListenAlleObjekteChanged()
{
    if (!m_listenPage || !m_pickerGuard)
        return;
    m_listenPage->SetAlleObjekte(m_listenAlle->isChecked());
    // Outside group 0 the switch needs the list set up again; in group 0 reading it again is
    // enough.
    if (m_listenPage->Gruppe() != 0)
        m_listenPage->SetupListe();
    else
        m_listenPage->RefreshListe();
}

void TMain::dxBarButtonHausAuswClick()
{
    if (!m_listenPage || !HausAuswDlg)
        return;
    // The dialog is preset with the page's house and hands back the choice in the same field.
    HausAuswDlg()->AktONR = m_listenPage->Haus();
    HausAuswDlg()->NurWEG = false;
    if (HausAuswDlg()->exec() != QDialog::Accepted)
        return;
    m_listenPage->SetHaus(HausAuswDlg()->AktONR);
    // The controls are changed silently, so the page is told the values explicitly and reloads
    // once through HausChanged instead of once per control.
    m_pickerGuard = false;
    m_listenAlle->setChecked(false);
    m_listenPage->SetAlleObjekte(false);
    // A house missing from the combo leaves it blank, while the page still uses the chosen house.
    m_listenHaus->setCurrentIndex(indexOfHouse(m_listenHaus, HausAuswDlg()->AktONR));
    m_pickerGuard = true;
    m_listenPage->HausChanged();
}

// What is chosen depends on the open list: a bank for list 0, an account for lists 1 and 7. Other
// lists ignore the command.
void TMain::dxBarButtonListenAuswahlClick()
{
    if (!m_listenPage)
        return;
    const int index = m_listenPage->ListIndex();
    if (index == 0) {
        QComboBox* bankCombo = m_listenBank;
        const QList<int> banks = m_listenPage->BankNummern();
        const int pos = bankCombo->currentIndex();
        // Combo entries and BankNummern run in parallel, so a position in one is valid in the
        // other. Out of range, the dialog opens without a preset.
        const int preset = pos >= 0 && pos < banks.size() ? banks[pos] : -1;
        if (!callSites.BankAuswaehlen) {
            m_commands->Unhandled(QStringLiteral("TBankListDlg"));
            return;
        }
        const std::optional<int> bank = callSites.BankAuswaehlen(preset);
        if (!bank)
            return;
        // Every entry of the bank combo is searched.
        const int found = int(banks.indexOf(*bank));
        // A bank that is not in the page's list has no combo position to select, so the old choice
        // stays.
        if (found < 0) {
            MsgDlg(QStringLiteral("Die ausgewählte Bank ist noch keinem Haus zugeordnet und kann nicht eingestellt werden."),
                   mtWarning, 0, mbOK);
            return;
        }
        m_pickerGuard = false;
        bankCombo->setCurrentIndex(found);
        m_pickerGuard = true;
        m_listenPage->RefreshListe();
    } else if (index == 1 || index == 7) {
        if (!callSites.KontoAuswaehlen) {
            m_commands->Unhandled(QStringLiteral("TKtoAuswDlg"));
            return;
        }
        // List 1 limits the accounts to the class selected in the combo; list 7 always uses the
        // same filter code.
        const int art = index == 1 ? TVars::KlassenFilterCode(m_listenKlassen->currentText()) : 9;
        const std::optional<int> konto = callSites.KontoAuswaehlen(m_listenPage->Haus(), m_listenPage->KontoNr(), art);
        if (!konto)
            return;
        // Set before the search, because the fallback through SetupListe needs the number as well.
        m_listenPage->SetKontoNr(*konto);
        // Padded to five digits like the combo entries: account 1200 is looked for as "01200".
        const QString prefix = QString::number(*konto).rightJustified(5, u'0');
        for (int i = 0; i < m_kontoVon->count(); ++i) {
            if (m_kontoVon->itemText(i).startsWith(prefix)) {
                m_pickerGuard = false;
                m_kontoVon->setCurrentIndex(i);
                m_pickerGuard = true;
                m_listenPage->RefreshListe();
                return;
            }
        }
        // Personal accounts show in their display form ("B.001.00"), which no number prefix
        // matches: the page fills its accounts again with the chosen one preselected.
        m_listenPage->SetupListe();
    }
}

// --- Tab Abrechnungen ---------------------------------------------------------------------------------

void TMain::fillHausCombo(QComboBox* combo, int onr)
{
    // The earlier state is restored at the end, so a caller that has already muted the pickers
    // stays muted.
    const bool guard = m_pickerGuard;
    m_pickerGuard = false;
    combo->clear();
    if (DM_2) {
        QStringList items;
        int akt = onr;
        const int index = DM_2->FillHausList(items, akt, -1);
        combo->addItems(items);
        combo->setCurrentIndex(index);
    }
    m_pickerGuard = guard;
}

void TMain::refreshAbrechnung()
{
    if (callSites.RefreshAbrechnungPage)
        callSites.RefreshAbrechnungPage();
}

void TMain::dxComboHausBoxAbrChange()
{
    if (!m_pickerGuard || m_abrHaus->currentIndex() < 0)
        return;
    // Goes through SelectHaus so that lists, house data and the open settlement page all follow.
    SelectHaus(houseNumberOfItem(m_abrHaus->currentText()), true);
}

void TMain::dxBarButtonAbrHausWechselnClick()
{
    if (!HausAuswDlg)
        return;
    HausAuswDlg()->AktONR = Vars->AktObjekt;
    HausAuswDlg()->NurWEG = false;
    if (HausAuswDlg()->exec() != QDialog::Accepted)
        return;
    // Muted, because setting the combo would already select the house; SelectHaus below does it
    // once, even if the combo lacks that house.
    m_pickerGuard = false;
    m_abrHaus->setCurrentIndex(indexOfHouse(m_abrHaus, HausAuswDlg()->AktONR));
    m_pickerGuard = true;
    SelectHaus(HausAuswDlg()->AktONR, true);
}

// --- Classic pickers ----------------------------------------------------------------------------------

void TMain::HausCPBoxInitPopup()
{
    // The list is built anew at each opening, so it shows the current houses in the current sort
    // order. Muting and restoring keeps the refill from counting as a choice.
    const bool guard = m_pickerGuard;
    m_pickerGuard = false;
    m_hausCPBox->clear();
    // The house number is stored with the item, so the choice need not be parsed from its text.
    for (const HausListZeile& z : U2_DM->HausListMainForm(Vars->AlleObjekteZeigen, Vars->AktVerwalter, m_hausSort))
        m_hausCPBox->addItem(Nr3(z.onr) + QStringLiteral("  ") + z.obez + QStringLiteral(", ") + z.ostrasse + QStringLiteral(", ") +
                                 z.oplzort,
                             z.onr);
    const int row = m_hausCPBox->findData(Vars->AktObjekt);
    m_hausCPBox->setCurrentIndex(row);
    m_pickerGuard = guard;
}

void TMain::HausCPBoxEditValueChanged()
{
    if (!m_pickerGuard || Vars->AnzObjekte < 1 || m_hausCPBox->currentIndex() < 0)
        return;
    const QString text = m_hausCPBox->currentText();
    Vars->Auswahl().Aendern({.objekt = m_hausCPBox->currentData().toInt(), .hausText = text});
    m_hausMainEdit->setText(text);
    // 0 asks for the first unit of the new house, as the old unit number means nothing there.
    m_whgMainEdit->setText(ShowWohnungText(Vars->AktObjekt, 0));
}

void TMain::HausCPBoxCloseUp()
{
    // The wait cursor lasts until the method ends, that is, during the loading.
    const WaitCursor wait;
    LoadAktHaus();
}

void TMain::EinhCPBoxInitPopup()
{
    const bool guard = m_pickerGuard;
    m_pickerGuard = false;
    m_einhCPBox->clear();
    // The units belong to the current house, whose kind is passed along to the query.
    for (const WhgListZeile& z : U2_DM->WhgListMainForm(Vars->AktObjekt, m_einhSort, Vars->Auswahl().Kontext().hausArt()))
        m_einhCPBox->addItem(z.bezeichnung() + QStringLiteral(", ") + z.name(), z.enr);
    m_einhCPBox->setCurrentIndex(m_einhCPBox->findData(Vars->AktEinheit));
    m_pickerGuard = guard;
}

void TMain::EinhCPBoxEditValueChanged()
{
    if (!m_pickerGuard || Vars->AnzObjekte < 1 || m_einhCPBox->currentIndex() < 0)
        return;
    // The number comes from the item data; a change of unit needs no reload of the house.
    Vars->Auswahl().Aendern({.einheit = m_einhCPBox->currentData().toInt()});
    m_whgMainEdit->setText(m_einhCPBox->currentText());
}

// Closing the unit list needs no work; the choice is taken over in EinhCPBoxEditValueChanged.
void TMain::EinhCPBoxCloseUp() {}

} // namespace kovaro
