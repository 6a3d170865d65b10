// The lists page: construction of its areas. What happens on show, set-up, refresh and the
// option handlers lives in listen_form_ablauf.cpp.
#include "reports/ui/listen_form.h"
#include "foundation/ui/datum_edit.h"
#include "reports/ui/listen_aktionen.h"

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/settings.h"
#include "reports/buchungslisten2.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/haus_aenderungen.h"
#include "foundation/ui/look.h"
#include "reports/ui/listen_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

// One set of hooks for the whole program, created on the first call. It is handed out by
// reference, so what an installer writes here is what the page reads. The page tests
// CreateBuchenDlg, Stammdaten and Serienbrief while it is being built, so they have to be
// installed before a TListenForm is constructed.
ListenAufrufe& ListenCallSites()
{
    static ListenAufrufe aufrufe;
    return aufrufe;
}

namespace {

// The font has to be copied, changed and set again, because font() gives no access to the label's
// own font. Callers that measure or enlarge the text must do so after this call, as the bold font
// is wider.
QLabel* fett(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Right alignment together with a common minimum width keeps amounts below each other in line and
// stops the column from shrinking while a label is still empty.
QLabel* betragLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(Pixel96(l, 110));
    return l;
}

// Qt makes the first entry current when entries are added to an empty combo, so a combo built with
// items starts at index 0. Without items the index stays -1 until the combo is filled.
QComboBox* listenCombo(QWidget* parent, const char* name, const QStringList& items = {})
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

QCheckBox* box(const QString& text, QWidget* parent, const char* name)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

/// A ribbon item with its caption, as the stand-alone bar shows it.
QWidget* item(QWidget* bar, QWidget* control, const QString& caption)
{
    // The wrapper is created even for an empty caption, so each control placed through this
    // function has the same depth: group box, wrapper, control. The behaelter function of the own
    // ribbon counts on that.
    auto* w = new QWidget(bar);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    if (!caption.isEmpty()) {
        auto* l = new QLabel(caption, w);
        l->setBuddy(control);
        h->addWidget(l);
    }
    // The control was created as a child of the group box and now becomes a child of the wrapper.
    // Hiding the wrapper therefore hides control and caption together.
    control->setParent(w);
    h->addWidget(control, 1);
    return w;
}

} // namespace

// The stand-alone window. The flags must be set before init(), which reads Eingebettet to decide
// on margins, own ribbon and minimum size. m_items is still empty here and gets its controls from
// buildOwnRibbon(). init() does not call Anzeigen() in this mode, so the display stays deferred.
TListenForm::TListenForm(QWidget* owner) : QDialog(owner)
{
    Eingebettet = false;
    AnzeigeAufgeschoben = true;
    setWindowTitle(QStringLiteral("Listen"));
    setSizeGripEnabled(true);
    init();
}

// The page inside a host panel. It works on the controls the caller passes in, which are copied to
// m_items before init() runs, so no ribbon of its own is built. init() ends by calling Anzeigen(),
// which is why nothing is deferred here.
TListenForm::TListenForm(QWidget* hostPanel, const ListenBedienelemente& items)
    : QDialog(hostPanel), m_items(items), m_hostPanel(hostPanel)
{
    // A QDialog is a window of its own even when it has a parent. The plain widget flag turns it
    // into a child that can sit inside the panel.
    setWindowFlags(Qt::Widget);
    Eingebettet = true;
    AnzeigeAufgeschoben = false;
    init();
}

// The child widgets still exist while this body runs, since Qt deletes them only in the base class
// destructor. That is why the period combo can still be read here. Settings are written only when
// m_angezeigt is set, so a page that was built but never got that far leaves the stored choices
// alone.
TListenForm::~TListenForm()
{
    closeDatasets();
    if (m_angezeigt) {
        // A destructor must not let an exception out, as that would end the program. Both writes
        // share one block, so when the first one throws the period is not stored either.
        try {
            Einstellungen().Schreiben(iniPath(ini::KovaIni));
            // Only the stand-alone window stores the period from here, because only there the
            // combo belongs to the page. The stored value is the index in the list, not its text.
            if (!Eingebettet && m_items.zeit)
                Vars->WriteZeitraumArt(QStringLiteral("1"), m_items.zeit->currentIndex());
        } catch (const std::exception&) {
            // A settings file that cannot be written costs the user the remembered choices only.
        }
    }
    setEreignisse(false);
    // The dialog is deleted while the page is still whole, not later among the children in the
    // base class destructor. Deleting null does nothing, so a page that got no dialog needs no
    // test.
    delete m_buchenDlg.data();
}

// Shared construction of both modes. The order matters: the models come first because two of the
// pages attach them to their grids, then the controls in m_items, then the pages, and only then
// the connections and the first display, which need all of these.
void TListenForm::init()
{
    setObjectName(QStringLiteral("ListenForm"));
    m_model = std::make_unique<DatasetTableModel>();
    m_einzelModel = std::make_unique<DatasetTableModel>();
    // Without Vars the page can still be built; house 0 then stands for no current house.
    Haus = Vars ? Vars->AktObjekt : 0;
    ListIndex = 0;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Eingebettet ? 0 : 6, Eingebettet ? 0 : 6, Eingebettet ? 0 : 6, Eingebettet ? 0 : 6);
    // Only the stand-alone window needs a ribbon. It is built before everything that reads
    // m_items, since it is what fills that structure in this mode.
    if (!Eingebettet) {
        buildOwnRibbon();
        outer->addWidget(m_ownRibbon);
    }
    auto* split = new QHBoxLayout;
    outer->addLayout(split, 1);
    buildNavigation();
    split->addWidget(m_nav);
    auto* right = new QVBoxLayout;
    split->addLayout(right, 1);
    buildTop(right);

    // The index of a page is its place in this sequence, from 0 for Buchhaltung, 1 for BewEig and
    // 2 for JOURNAL_IST_BUCHH up to 9 for PxT. A new page put in the middle shifts the index of
    // all pages after it, so adding at the end disturbs least.
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("NotebookListenMain"));
    m_notebook->addWidget(buildBuchhaltungsSeite());
    // This page is left without content here but takes up index 1, so removing it would move the
    // eight pages behind it.
    auto* bewEig = new QWidget(m_notebook);
    bewEig->setObjectName(QStringLiteral("BewEig"));
    m_notebook->addWidget(bewEig);
    m_notebook->addWidget(buildJournalIstSeite());
    m_notebook->addWidget(buildKontenblattSeite());
    m_notebook->addWidget(buildEinnahmenSeite());
    m_notebook->addWidget(buildSaldenSeite());
    m_notebook->addWidget(buildEinzelSeite());
    m_notebook->addWidget(buildSchluesselSeite());
    m_notebook->addWidget(buildBESeite());
    m_notebook->addWidget(buildPxTSeite());
    right->addWidget(m_notebook, 1);

    // The posting dialog of the page's posting buttons lives as long as the page.
    if (ListenCallSites().CreateBuchenDlg)
        m_buchenDlg = ListenCallSites().CreateBuchenDlg(this);
    // Runs after the ribbon items and all pages exist. The default choices made while building,
    // such as preselected radio buttons, are thus already in place before this call makes its
    // connections.
    connectItems();
    // Enter in any of the page's combos moves on, in the main window's items as in its own.
    QList<QComboBox*> combos = findChildren<QComboBox*>();
    // In the embedded page these combos belong to the host and are not found among the page's own
    // children, so they are added by hand. In the stand-alone window they were found already, and
    // the test for containment keeps each from being handled twice. A host may leave an item null;
    // it is then skipped.
    for (QComboBox* c : {m_items.klassen, m_items.ansicht, m_items.kontoVon, m_items.kontoBis, m_items.bank, m_items.zeit,
                         m_items.haus})
        if (c && !combos.contains(c))
            combos << c;
    for (QComboBox* c : std::as_const(combos))
        InstallEnterToNextControl(c);
    // The stand-alone window was laid out at 96 dpi; a finer screen gets it larger.
    if (!Eingebettet)
        KleinsteGroesseSetzen(this, QSize(Pixel96(this, 948), Pixel96(this, 716)));
    // The first function decides whether a change to a house concerns this page, the second one
    // reacts to it. With Haus 5 and AlleObjekte off, a change to house 5 counts and one to house 7
    // does not; with AlleObjekte on, both count. While Bereit is false none counts, so a page that
    // is not ready is not refreshed.
    m_aenderungen = new HausAenderungen(
        this, [this](int onr) { return Bereit && (AlleObjekte || onr == Haus); },
        [this] {
            // In a list of postings the user is usually working at a certain row, so the refresh
            // keeps the position there. The other lists are simply built anew.
            if (postenListe())
                RefreshListeKeepPosition();
            else
                RefreshListe();
        });
    // Has to stay the last step, because displaying relies on all widgets, connections and the
    // change listener made above.
    if (Eingebettet)
        Anzeigen();
}

// Builds the controls that the main window otherwise supplies and stores them in the same m_items
// structure. The rest of the page can therefore work on m_items without asking which mode it is
// in; a control added to that structure has to be provided here as well.
void TListenForm::buildOwnRibbon()
{
    m_ownRibbon = new QWidget(this);
    m_ownRibbon->setObjectName(QStringLiteral("dxBarManager1"));
    auto* h = new QHBoxLayout(m_ownRibbon);
    h->setContentsMargins(0, 0, 0, 0);
    // Each group gets a grid layout, and the place function below depends on it.
    auto group = [this, h](const QString& caption) {
        auto* g = new QGroupBox(caption, m_ownRibbon);
        auto* grid = new QGridLayout(g);
        grid->setContentsMargins(6, 4, 6, 4);
        h->addWidget(g);
        return g;
    };
    // The cast is unchecked and holds only for boxes made by the group function, which gives them
    // a QGridLayout. A box with another layout must not be passed in.
    auto place = [](QGroupBox* g, QWidget* w, int row, int col) {
        static_cast<QGridLayout*>(g->layout())->addWidget(w, row, col);
    };

    QGroupBox* funktion = group(QStringLiteral("Funktion"));
    auto* zurueck = new QPushButton(QStringLiteral("Zurück"), funktion);
    zurueck->setObjectName(QStringLiteral("dxBarLargeButtonZurueck"));
    // Going back closes the window with the result Accepted, so a caller that runs it modally
    // cannot take this button for a cancel.
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);
    auto* drucken = new QPushButton(QStringLiteral("&Drucken"), funktion);
    drucken->setObjectName(QStringLiteral("dxBarLargeButtonListenDrucken"));
    connect(drucken, &QPushButton::clicked, this, &TListenForm::PrintListe);
    place(funktion, zurueck, 0, 0);
    place(funktion, drucken, 1, 0);

    auto* kontoBar = group(QStringLiteral("Kontenbereich auswählen"));
    kontoBar->setObjectName(QStringLiteral("dxBarManager1BarListen1"));
    m_items.kontoBar = kontoBar;
    // The caption is changed through a function so that the page need not know what kind of widget
    // carries it. The function holds the pointer to the group box and may be called only as long
    // as that box lives.
    m_items.setKontoBarCaption = [kontoBar](const QString& c) { kontoBar->setTitle(c); };
    m_items.klassen = listenCombo(kontoBar, "dxCBoxListenKontenklassen");
    m_items.klassen->setMaxVisibleItems(50);
    m_items.ansicht = listenCombo(kontoBar, "dxCBoxListenAnsicht",
                                  {QStringLiteral("Einfache Buchführung"), QStringLiteral("Doppelte Buchführung")});
    m_items.kontoVon = listenCombo(kontoBar, "dxCBoxListenKontoVon");
    m_items.kontoBis = listenCombo(kontoBar, "dxCBoxListenKontoBis");
    m_items.bank = listenCombo(kontoBar, "dxCBoxListenBanken");
    // The view combo is left out: its two entries are fixed and its size follows from them, while
    // these four are created empty and would start out too narrow.
    for (QComboBox* c : {m_items.klassen, m_items.kontoVon, m_items.kontoBis, m_items.bank})
        c->setMinimumWidth(Pixel96(c, 170));
    auto* auswaehlen = new QPushButton(QStringLiteral("Auswählen"), kontoBar);
    auswaehlen->setObjectName(QStringLiteral("dxBarButtonListenAuswahl"));
    auswaehlen->setToolTip(QStringLiteral("Aus neuem Fenster auswählen"));
    connect(auswaehlen, &QPushButton::clicked, this, &TListenForm::Auswaehlen);
    // The button goes into the group directly, without the wrapper of item(), because its text is
    // its caption. The behaelter function below has a case for this.
    m_items.auswaehlen = auswaehlen;
    place(kontoBar, item(kontoBar, m_items.klassen, QString()), 0, 0);
    place(kontoBar, item(kontoBar, m_items.ansicht, QStringLiteral("Ansicht:")), 1, 0);
    place(kontoBar, item(kontoBar, m_items.kontoVon, QString()), 0, 1);
    place(kontoBar, item(kontoBar, m_items.kontoBis, QStringLiteral("bis")), 1, 1);
    place(kontoBar, item(kontoBar, m_items.bank, QStringLiteral("Bank:")), 2, 0);
    place(kontoBar, auswaehlen, 2, 1);

    auto* zeitBar = group(QStringLiteral("Zeitraum der Auswertung"));
    zeitBar->setObjectName(QStringLiteral("dxBarZeitraum"));
    m_items.zeitBar = zeitBar;
    // The position in this list is what the destructor stores, so changing the order of the
    // entries would change the meaning of an index stored earlier.
    m_items.zeit = listenCombo(zeitBar, "ZeitCBox", TVars::ZeitraumArtenListe());
    m_items.zeit->setToolTip(QStringLiteral("Einen vordefinierten Zeitraum auswählen"));
    // Both date fields come from this function so that format, range and width are the same for
    // the start and the end of the period. Dates outside the range cannot be entered.
    auto date = [zeitBar](const char* name) {
        auto* d = new TDatumEdit(zeitBar);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setMinimumDate(QDate(1753, 1, 1));
        d->setMaximumDate(QDate(9999, 12, 31));
        // The size hint depends on the display format, the range and the popup button, so it is
        // asked for only after these are set. A few pixels are added as reserve.
        d->setMinimumWidth(d->sizeHint().width() + 6);
        return d;
    };
    m_items.dtVon = date("cxBardtVon");
    m_items.dtBis = date("cxBardtBis");
    place(zeitBar, item(zeitBar, m_items.zeit, QString()), 0, 0);
    place(zeitBar, item(zeitBar, m_items.dtVon, QStringLiteral("von")), 1, 0);
    place(zeitBar, item(zeitBar, m_items.dtBis, QStringLiteral("bis")), 2, 0);

    auto* hausBar = group(QStringLiteral("Objekt auswählen"));
    hausBar->setObjectName(QStringLiteral("dxBarListenHausAuswahl"));
    m_items.hausBar = hausBar;
    m_items.haus = listenCombo(hausBar, "dxBarCBoxListenHausAuswahl");
    m_items.haus->setMinimumWidth(Pixel96(m_items.haus, 200));
    // The box has no text of its own because item() puts the caption in front of it, in line with
    // the other entries of the ribbon.
    m_items.alle = box(QString(), hausBar, "cxBarCBoxListenAlleObjekte");
    m_items.alle->setToolTip(QStringLiteral("Alle Objekte auswählen"));
    place(hausBar, item(hausBar, m_items.haus, QString()), 0, 0);
    place(hausBar, item(hausBar, m_items.alle, QStringLiteral("Alle Objekte:")), 1, 0);
    h->addStretch(1);
    // An item with its caption sits in a box of its own inside its group.
    m_items.behaelter = [](QWidget* item) -> QWidget* {
        // Finds the widget to show or hide for a control. A group box stands for itself, and so
        // does the Auswählen button, whose parent is the group box. For the class combo the parent
        // is the wrapper from item(), so the wrapper is returned and the caption disappears with
        // the combo.
        if (qobject_cast<QGroupBox*>(item) || qobject_cast<QGroupBox*>(item->parentWidget()))
            return item;
        return item->parentWidget();
    };
}

// The navigation only reports what was clicked. Switching groups and lists is left to
// GruppeWaehlen and LinkWaehlen, so the state of the page changes in one place. The width is
// capped so that the lists get the remaining room.
void TListenForm::buildNavigation()
{
    m_nav = new ListenNavigation(this);
    m_nav->setMaximumWidth(Pixel96(m_nav, 210));
    connect(m_nav, &ListenNavigation::gruppeAngefragt, this, [this](int g) { GruppeWaehlen(g); });
    connect(m_nav, &ListenNavigation::linkGewaehlt, this, &TListenForm::LinkWaehlen);
}

// The header row above the notebook; it stands on top because init() calls this before it adds the
// notebook to the same layout. Name and negative-balance box belong to the row itself, while the
// old-balance controls share a panel and can be shown or hidden in one step.
void TListenForm::buildTop(QVBoxLayout* right)
{
    auto* top = new QHBoxLayout;
    m_listenName = fett(QString(), this);
    m_listenName->setObjectName(QStringLiteral("LabelListenName"));
    QFont f = m_listenName->font();
    // Enlarges the list name relative to the font in use instead of setting a fixed size, so it
    // follows the look of the application: 10 points become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    m_listenName->setFont(f);
    top->addWidget(m_listenName);
    m_negZeitraum = box(QStringLiteral("Zeitraum seit Saldo negativ"), this, "NegZeitraumCBox");
    top->addWidget(m_negZeitraum);
    top->addStretch(1);
    m_optionenTop = new QWidget(this);
    m_optionenTop->setObjectName(QStringLiteral("PanelOptionenTop"));
    auto* o = new QHBoxLayout(m_optionenTop);
    o->setContentsMargins(0, 0, 0, 0);
    m_saldoAltCBox = box(QStringLiteral("Saldo alt nicht auswerten"), m_optionenTop, "SaldoAltAuswertenCBox");
    m_labelSaldoAlt = new QLabel(QStringLiteral("Saldo alt"), m_optionenTop);
    m_labelSaldoAlt->setObjectName(QStringLiteral("LabelSaldoAlt"));
    m_saldoAltLabel = betragLabel(m_optionenTop, "SaldoAltLabel");
    o->addWidget(m_saldoAltCBox);
    o->addSpacing(12);
    o->addWidget(m_labelSaldoAlt);
    o->addWidget(m_saldoAltLabel);
    top->addWidget(m_optionenTop);
    right->addLayout(top);
}

// The page with the main grid, which several lists share. Below the grid stand the posting buttons
// and the option pages on the left and the totals on the right. Both books are stacks, so
// switching a list changes their page and leaves the grid where it is.
QWidget* TListenForm::buildBuchhaltungsSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Buchhaltung"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    m_grid = new DataGrid(page);
    m_grid->setObjectName(QStringLiteral("cxGridListen"));
    m_grid->setModel(m_model.get());
    // Activating a row opens the posting only in lists whose rows are postings. In the others a
    // row has nothing to edit, and the activation is ignored.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (postenListe())
            cxButtonBuchungBearbeitenClick();
    });
    // Qt views get a new selection model when a model is set, so this connection must follow the
    // setModel call above. Whoever sets another model later has to connect again, or selection
    // changes go unnoticed.
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TListenForm::finanzstatusAuswahlGeaendert);
    v->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    bottom->addLayout(links, 1);
    m_panelBuchung = new QWidget(page);
    m_panelBuchung->setObjectName(QStringLiteral("PanelBuchungBearbeiten"));
    auto* pb = new QHBoxLayout(m_panelBuchung);
    pb->setContentsMargins(0, 0, 0, 0);
    const char* captions[] = {"&Ändern", "&Löschen", "&Suchen"};
    // The index decides everything about a button: 0 edits, 1 deletes, 2 searches. Caption, object
    // name, enabling and click handler all depend on it, so a change of order has to be made in
    // all four places.
    for (int i = 0; i < 3; ++i) {
        // The captions contain umlauts and are stored as UTF-8 bytes. Reading them as Latin-1, as
        // is done for the plain object names, would show two wrong characters for each umlaut.
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), m_panelBuchung);
        b->setObjectName(QString::fromLatin1(i == 0 ? "cxButtonBuchungBearbeiten" : i == 1 ? "cxButtonBuchungLoeschen"
                                                                                           : "cxButtonBuchungSuchen"));
        const ListenAktionsAufrufe& a = ListenAktionsCallSites();
        // Searching needs no hook and is enabled at once. Editing and deleting depend on a call
        // into another subsystem and are enabled only if it is installed. The hooks are tested
        // once, during construction; installing one later does not enable the button of an
        // existing page.
        b->setEnabled(i == 2 || (i == 0 ? bool(a.EditBuchung) : bool(a.DeleteBuchung)));
        if (!b->isEnabled())
            b->setToolTip(QStringLiteral("Noch nicht verfügbar"));
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (i == 0)
                cxButtonBuchungBearbeitenClick();
            else if (i == 1)
                cxButtonBuchungLoeschenClick();
            else
                cxButtonBuchungSuchenClick();
        });
        m_buchungButtons[i] = b;
        pb->addWidget(b);
    }
    pb->addStretch(1);
    links->addWidget(m_panelBuchung);
    links->addWidget(buildOptionenSeiten());
    links->addStretch(1);
    bottom->addWidget(buildSaldoSeiten(), 0, Qt::AlignTop);
    v->addLayout(bottom);
    return page;
}

// Builds the option pages below the main grid. Their indexes follow the order of adding: 0 WDATUM,
// 1 ZUEBERSICHT, 2 OPLISTE, 3 FINANZSTATUS, 4 BELISTEN. Most controls are kept in members, as
// their state is needed when a list is set up.
QWidget* TListenForm::buildOptionenSeiten()
{
    m_optionenBook = new QStackedWidget(this);
    m_optionenBook->setObjectName(QStringLiteral("NotebookOptionen"));

    auto* wdatum = new QWidget(m_optionenBook);
    wdatum->setObjectName(QStringLiteral("WDATUM"));
    auto* w = new QVBoxLayout(wdatum);
    w->setContentsMargins(0, 0, 0, 0);
    // The date options and the expand buttons sit in two panels on the same page, so that either
    // can be hidden without the other.
    m_wDatumPanel = new QWidget(wdatum);
    m_wDatumPanel->setObjectName(QStringLiteral("PanelWDatum"));
    auto* wp = new QHBoxLayout(m_wDatumPanel);
    wp->setContentsMargins(0, 0, 0, 0);
    m_sollstAnzeigen = box(QStringLiteral(" &Sollstellungen (OP) anzeigen"), m_wDatumPanel, "SollstAnzeigenCBox");
    m_wDatum = box(QStringLiteral(" &W-Datum"), m_wDatumPanel, "WCheckBox");
    m_wbDatum = box(QStringLiteral(" W-Datum<>B-Datum"), m_wDatumPanel, "WBCheckBox");
    wp->addWidget(m_sollstAnzeigen);
    wp->addWidget(m_wDatum);
    wp->addWidget(m_wbDatum);
    wp->addStretch(1);
    w->addWidget(m_wDatumPanel);
    m_aufklappen = new QWidget(wdatum);
    auto* ab = new QHBoxLayout(m_aufklappen);
    ab->setContentsMargins(0, 0, 0, 0);
    auto* auf = new QPushButton(QStringLiteral("Alle aufklappen"), m_aufklappen);
    auto* zu = new QPushButton(QStringLiteral("Alle zuklappen"), m_aufklappen);
    // Both buttons act on the rows of the main grid, not on anything of this option page. They
    // look up m_grid at the click.
    connect(auf, &QPushButton::clicked, this, [this] { m_grid->rows()->setAllExpanded(true); });
    connect(zu, &QPushButton::clicked, this, [this] { m_grid->rows()->setAllExpanded(false); });
    ab->addWidget(auf);
    ab->addWidget(zu);
    ab->addStretch(1);
    w->addWidget(m_aufklappen);
    m_optionenBook->addWidget(wdatum);

    auto* zueb = new QWidget(m_optionenBook);
    zueb->setObjectName(QStringLiteral("ZUEBERSICHT"));
    auto* z = new QHBoxLayout(zueb);
    z->setContentsMargins(0, 0, 0, 0);
    m_zahlSoll = new QRadioButton(QStringLiteral("Datum Sollstellung"), zueb);
    m_zahlZahlung = new QRadioButton(QStringLiteral("Datum Zahlung"), zueb);
    // The two radio buttons share a parent, which makes them exclude each other without a button
    // group. One of them is preselected, so there is a sort order from the start.
    m_zahlSoll->setChecked(true);
    m_zahlMonate = box(QStringLiteral("Gruppiert nach Monaten"), zueb, "cxCheckBoxZUebersichtMonate");
    z->addWidget(new QLabel(QStringLiteral("Sortiert nach:"), zueb));
    z->addWidget(m_zahlSoll);
    z->addWidget(m_zahlZahlung);
    z->addWidget(m_zahlMonate);
    z->addStretch(1);
    m_optionenBook->addWidget(zueb);

    auto* op = new QWidget(m_optionenBook);
    op->setObjectName(QStringLiteral("OPLISTE"));
    auto* o = new QHBoxLayout(op);
    o->setContentsMargins(0, 0, 0, 0);
    m_opNachKonten = box(QStringLiteral("Gruppieren nach Konten"), op, "CheckBoxOPListeNachKonten");
    m_opKleiner = box(QStringLiteral("OPs kleiner"), op, "CheckBoxOPKLEINERALS");
    m_opKleinerBetrag = new QLineEdit(op);
    m_opKleinerBetrag->setObjectName(QStringLiteral("NumberEditOPKleinerAls"));
    m_opKleinerBetrag->setMaximumWidth(Pixel96(m_opKleinerBetrag, 90));
    o->addWidget(m_opNachKonten);
    o->addWidget(m_opKleiner);
    o->addWidget(m_opKleinerBetrag);
    o->addWidget(new QLabel(QStringLiteral("EUR ausblenden"), op));
    o->addStretch(1);
    m_optionenBook->addWidget(op);

    auto* fin = new QWidget(m_optionenBook);
    fin->setObjectName(QStringLiteral("FINANZSTATUS"));
    auto* fl = new QHBoxLayout(fin);
    fl->setContentsMargins(0, 0, 0, 0);
    // The entries are fixed, so the index can stand for the choice: 0 by house, 1 by bank code, 2
    // without groups.
    m_finGruppiert = listenCombo(fin, "cxComboBoxFinanzstatusGruppiert",
                                 {QStringLiteral("Objekt"), QStringLiteral("BLZ"), QStringLiteral("Ungruppiert")});
    m_finDatum = new TDatumEdit(fin);
    m_finDatum->setCalendarPopup(true);
    m_finDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* alle = new QPushButton(QStringLiteral("&A"), fin);
    alle->setToolTip(QStringLiteral("Alle markieren"));
    auto* keine = new QPushButton(QStringLiteral("&K"), fin);
    keine->setToolTip(QStringLiteral("Keine markieren"));
    // Marking or clearing all rows changes the selection of the main grid and so reaches
    // finanzstatusAuswahlGeaendert through the connection made with the grid. No extra call is
    // needed here.
    connect(alle, &QPushButton::clicked, this, [this] { m_grid->view()->selectAll(); });
    connect(keine, &QPushButton::clicked, this, [this] { m_grid->view()->clearSelection(); });
    fl->addWidget(new QLabel(QStringLiteral("Gruppiert:"), fin));
    fl->addWidget(m_finGruppiert);
    fl->addWidget(new QLabel(QStringLiteral("Datum:"), fin));
    fl->addWidget(m_finDatum);
    fl->addWidget(alle);
    fl->addWidget(keine);
    fl->addStretch(1);
    m_optionenBook->addWidget(fin);

    auto* be = new QWidget(m_optionenBook);
    be->setObjectName(QStringLiteral("BELISTEN"));
    auto* bl = new QHBoxLayout(be);
    bl->setContentsMargins(0, 0, 0, 0);
    m_beStammdaten = new QPushButton(QStringLiteral("Stammdaten"), be);
    m_beStammdaten->setObjectName(QStringLiteral("cxButtonBEStammdaten"));
    m_serienbrief = new QPushButton(QStringLiteral("Serienbrief"), be);
    m_serienbrief->setObjectName(QStringLiteral("cxButtonSerienbrief"));
    for (QPushButton* b : {m_beStammdaten, m_serienbrief}) {
        // The loop handles two buttons with different hooks, so the hook is picked by comparing
        // pointers. A third button added to the loop would be tied to Serienbrief unless this line
        // is extended.
        const bool da = b == m_beStammdaten ? bool(ListenCallSites().Stammdaten) : bool(ListenCallSites().Serienbrief);
        b->setEnabled(da);
        if (!da)
            b->setToolTip(QStringLiteral("Noch nicht verfügbar"));
    }
    connect(m_beStammdaten, &QPushButton::clicked, this, [this] {
        // The hook is tested again at the click because calling an empty std::function throws an
        // exception.
        if (ListenCallSites().Stammdaten)
            ListenCallSites().Stammdaten(*this);
    });
    connect(m_serienbrief, &QPushButton::clicked, this, [this] {
        if (ListenCallSites().Serienbrief)
            ListenCallSites().Serienbrief(*this);
    });
    m_einAuszug = listenCombo(be, "cbEinAuszug",
                              {QStringLiteral("Ein- und Auszug"), QStringLiteral("Einzug"), QStringLiteral("Auszug")});
    bl->addWidget(m_beStammdaten);
    bl->addWidget(m_serienbrief);
    bl->addWidget(m_einAuszug);
    bl->addStretch(1);
    m_optionenBook->addWidget(be);
    return m_optionenBook;
}

// Builds the totals beside the options. The pages get the indexes 0 bank account, 1 account
// statement, 2 journal and 3 open items. The labels are created with the form as parent, and
// adding them to a page's grid moves them to that page, so they are hidden with it.
QWidget* TListenForm::buildSaldoSeiten()
{
    m_saldoBook = new QStackedWidget(this);
    m_saldoBook->setObjectName(QStringLiteral("NotebookSaldo"));
    // Creates a page, adds it to the stack and returns its grid for filling. The order of the
    // calls below therefore sets the page indexes.
    auto pageWith = [this](const char* name) {
        auto* p = new QWidget(m_saldoBook);
        p->setObjectName(QString::fromLatin1(name));
        auto* g = new QGridLayout(p);
        g->setContentsMargins(0, 0, 0, 0);
        m_saldoBook->addWidget(p);
        return g;
    };
    QGridLayout* bank = pageWith("UebersichtBankkonto");
    m_labelUmsaetze = new QLabel(QStringLiteral("Umsätze:"), this);
    m_labelUmsaetze->setObjectName(QStringLiteral("LabelUmsaetze"));
    m_umsBetrag = betragLabel(this, "UmsBetragLabel");
    m_summeSaldoCaption = fett(QStringLiteral("Neuer Saldo:"), this);
    m_summeSaldoCaption->setObjectName(QStringLiteral("LabelNeuerSaldo"));
    // The width is measured for a longer caption than the one shown, so a change to that text does
    // not shift the amounts. The label already has its bold font here, which the measurement
    // needs, and 8 pixels are added as margin.
    m_summeSaldoCaption->setMinimumWidth(m_summeSaldoCaption->fontMetrics().horizontalAdvance(
                                             QStringLiteral("Neuer Kontostand:")) + 8);
    m_summeSaldo = betragLabel(this, "LabelSummeSaldo");
    bank->addWidget(m_labelUmsaetze, 0, 0);
    bank->addWidget(m_umsBetrag, 0, 1);
    bank->addWidget(m_summeSaldoCaption, 1, 0);
    bank->addWidget(m_summeSaldo, 1, 1);

    QGridLayout* zahl = pageWith("Kontoauszug");
    m_zahlSollSumme = betragLabel(this, "SummeSollLabel");
    m_zahlHabenSumme = betragLabel(this, "SummeZahlungLabel");
    m_zahlSaldo = betragLabel(this, "SaldoZahlungLabel");
    zahl->addWidget(new QLabel(QStringLiteral("Summe Soll:"), this), 0, 0);
    zahl->addWidget(m_zahlSollSumme, 0, 1);
    zahl->addWidget(new QLabel(QStringLiteral("Summe Zahlung:"), this), 1, 0);
    zahl->addWidget(m_zahlHabenSumme, 1, 1);
    zahl->addWidget(fett(QStringLiteral("Neuer Saldo:"), this), 2, 0);
    zahl->addWidget(m_zahlSaldo, 2, 1);

    QGridLayout* journal = pageWith("Journal");
    m_journalSoll = betragLabel(this, "JournalSollLabel");
    m_journalHaben = betragLabel(this, "JournalHabenLabel");
    m_journalSaldo = betragLabel(this, "JournalSaldoLabel");
    journal->addWidget(new QLabel(QStringLiteral("Summe (S)"), this), 0, 0);
    journal->addWidget(m_journalSoll, 0, 1);
    journal->addWidget(new QLabel(QStringLiteral("Summe (H)"), this), 1, 0);
    journal->addWidget(m_journalHaben, 1, 1);
    journal->addWidget(fett(QStringLiteral("Saldo"), this), 2, 0);
    journal->addWidget(m_journalSaldo, 2, 1);

    // An option page carries the same object name. A search by name for this page has to start at
    // m_saldoBook, since from the form it could find either one.
    QGridLayout* op = pageWith("OPLISTE");
    m_opGesamt = betragLabel(this, "SumOPLabel");
    m_opZahlung = betragLabel(this, "SumZahlungLabel");
    m_opOffen = betragLabel(this, "SumRestOPLabel");
    op->addWidget(new QLabel(QStringLiteral("OP Gesamtbetrag"), this), 0, 0);
    op->addWidget(m_opGesamt, 0, 1);
    op->addWidget(new QLabel(QStringLiteral("Zahlung"), this), 1, 0);
    op->addWidget(m_opZahlung, 1, 1);
    op->addWidget(fett(QStringLiteral("OP"), this), 2, 0);
    op->addWidget(m_opOffen, 2, 1);
    return m_saldoBook;
}

// Holds only the settings of the journal on a cash basis: account ranges for income and expenses,
// what to evaluate, the kind of list and its order. There is no grid on this page; a word-wrapped
// label below the box takes a status text.
QWidget* TListenForm::buildJournalIstSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("JOURNAL_IST_BUCHH"));
    auto* v = new QVBoxLayout(page);
    m_journalIstBox = new QGroupBox(page);
    m_journalIstBox->setObjectName(QStringLiteral("cxGroupBoxJournalISTBUCHH"));
    auto* form = new QFormLayout(m_journalIstBox);
    // Puts two combos and the word between them into one widget, because a form row takes a single
    // field. The combos change their parent from the group box to this widget when they are added
    // to its layout.
    auto pair = [this](QComboBox* a, QComboBox* b) {
        auto* w = new QWidget(m_journalIstBox);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a, 1);
        h->addWidget(new QLabel(QStringLiteral("bis"), w));
        h->addWidget(b, 1);
        return w;
    };
    m_eVon = listenCombo(m_journalIstBox, "EVonKontoCBox");
    m_eBis = listenCombo(m_journalIstBox, "EBisKontoCBox");
    m_aVon = listenCombo(m_journalIstBox, "AVonKontoCBox");
    m_aBis = listenCombo(m_journalIstBox, "ABisKontoCBox");
    form->addRow(QStringLiteral("Einnahmekonten von:"), pair(m_eVon, m_eBis));
    form->addRow(QStringLiteral("Ausgabekonten von:"), pair(m_aVon, m_aBis));
    auto* arten = new QWidget(m_journalIstBox);
    auto* ah = new QHBoxLayout(arten);
    ah->setContentsMargins(0, 0, 0, 0);
    m_einAusArt = new QButtonGroup(this);
    // The doubled ampersand is shown as a single one. A lone one would be taken as the mark of a
    // keyboard shortcut and vanish from the text.
    const char* artTexte[] = {"Einnahmen", "Ausgaben", "Einnahmen && Ausgaben"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(artTexte[i]), arten);
        // The ids are given explicitly so that the group's checked id equals the index in the
        // texts: 0 income, 1 expenses, 2 both. Without an id Qt would assign negative numbers.
        m_einAusArt->addButton(r, i);
        ah->addWidget(r);
    }
    m_einAusArt->button(2)->setChecked(true);
    ah->addStretch(1);
    form->addRow(QStringLiteral("Auswerten:"), arten);
    m_journalArt = listenCombo(m_journalIstBox, "cxComboBoxJournalEinAus",
                               {QStringLiteral("Journal"), QStringLiteral("Buchungsübersicht nach Konten")});
    form->addRow(QStringLiteral("Liste:"), m_journalArt);
    m_journalSort = listenCombo(m_journalIstBox, "cxComboBoxJournalSort",
                                {QStringLiteral("Datum"), QStringLiteral("Bel.-Nr."), QStringLiteral("Betrag")});
    // The label is made by hand and kept in a member, so that it can be hidden together with its
    // combo when the order does not apply.
    m_journalSortLabel = new QLabel(QStringLiteral("Sortiert nach:"), m_journalIstBox);
    form->addRow(m_journalSortLabel, m_journalSort);
    v->addWidget(m_journalIstBox);
    m_einAusStatus = new QLabel(page);
    m_einAusStatus->setObjectName(QStringLiteral("StatusJournalEinAus"));
    m_einAusStatus->setWordWrap(true);
    v->addWidget(m_einAusStatus);
    v->addStretch(1);
    return page;
}

// The account sheet shows one year of one account as a table of twelve months. The year, the step
// to the neighbouring account and the two options stand above it, and a label with the totals
// below.
QWidget* TListenForm::buildKontenblattSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("KONTENBLATT"));
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_kblattJahr = listenCombo(page, "cxComboBoxKBlattJahr");
    const int jahr = QDate::currentDate().year();
    // Offers 20 years on either side of the current one, 41 entries in all. In 2024 the list runs
    // from 2004 to 2044.
    for (int j = jahr - 20; j <= jahr + 20; ++j)
        m_kblattJahr->addItem(QString::number(j));
    // The first entry, 20 years back, became current while filling, so the current year has to be
    // chosen. It stands at index 20: 2004 + 20 = 2024. If the range above is changed, this index
    // must change with it.
    m_kblattJahr->setCurrentIndex(20);
    top->addWidget(new QLabel(QStringLiteral("Jahr:"), page));
    top->addWidget(m_kblattJahr);
    auto* vorig = new QPushButton(QStringLiteral("Voriges Konto"), page);
    vorig->setObjectName(QStringLiteral("cxButtonVorigesKonto"));
    auto* naechst = new QPushButton(QStringLiteral("Nächstes Konto"), page);
    naechst->setObjectName(QStringLiteral("cxButtonNaechstesKonto"));
    // Both buttons use the same method and differ only in the direction, -1 for the previous and 1
    // for the next account.
    connect(vorig, &QPushButton::clicked, this, [this] { KontoSchrittKlick(-1); });
    connect(naechst, &QPushButton::clicked, this, [this] { KontoSchrittKlick(1); });
    top->addWidget(vorig);
    top->addWidget(naechst);
    m_kblattKeinSaldo = box(QStringLiteral("&Kein Saldo"), page, "cbKBlattKeinSaldo");
    m_kblattWDatum = box(QStringLiteral("W-Datum"), page, "cbKBlattWDatum");
    top->addWidget(m_kblattKeinSaldo);
    top->addWidget(m_kblattWDatum);
    top->addStretch(1);
    v->addLayout(top);
    // The table has a fixed size with one row for each month, so the row is the month number minus
    // one: March is row 2.
    m_kblatt = new QTableWidget(12, 4, page);
    m_kblatt->setObjectName(QStringLiteral("KontenblattGrid"));
    m_kblatt->setHorizontalHeaderLabels(
        {QStringLiteral("Monat"), QStringLiteral("Soll"), QStringLiteral("Bezahlt"), QStringLiteral("Saldo")});
    m_kblatt->verticalHeader()->hide();
    m_kblatt->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_kblatt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const char* monate[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                            "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // Only the month column gets items here. The cells for debit, paid and balance have none yet,
    // and item() returns null for them until one is set.
    for (int m = 0; m < 12; ++m)
        m_kblatt->setItem(m, 0, new QTableWidgetItem(QString::fromUtf8(monate[m])));
    v->addWidget(m_kblatt, 1);
    m_kblattSummen = new QLabel(page);
    m_kblattSummen->setObjectName(QStringLiteral("KontenblattSummen"));
    v->addWidget(m_kblattSummen);
    return page;
}

// Shows income as text on two tabs, one for residents and one for owners. Above them stand two
// independent choices: which units count with regard to VAT, and whether income is taken from the
// amounts due or from the payments.
QWidget* TListenForm::buildEinnahmenSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("EINNAHMEN"));
    auto* v = new QVBoxLayout(page);
    auto* opt = new QHBoxLayout;
    // Radio buttons with the same parent exclude each other unless they are in groups. All five on
    // this page share it, so each question gets its own group; otherwise choosing a VAT filter
    // would clear the kind of bookkeeping.
    m_mwst = new QButtonGroup(this);
    const char* mwst[] = {"Alle", "Gewerbliche (mit Mwst.)", "Nicht gewerbliche (ohne Mwst.)"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(mwst[i]), page);
        // The id equals the index in the texts: 0 all, 1 with VAT, 2 without VAT.
        m_mwst->addButton(r, i);
        opt->addWidget(r);
    }
    m_mwst->button(0)->setChecked(true);
    opt->addStretch(1);
    v->addLayout(opt);
    auto* art = new QVBoxLayout;
    // Only this button is kept in a member. As the two exclude each other, its being unchecked
    // means that the payments are evaluated.
    m_sollBuchhaltung = new QRadioButton(QStringLiteral("Soll-Buchhaltung (Einnahmen aufgrund der Sollstellungen)"), page);
    auto* ist = new QRadioButton(QStringLiteral("Ist-Buchhaltung (Einnahmen aufgrund der Zahlungen)"), page);
    m_sollBuchhaltung->setChecked(true);
    auto* artGruppe = new QButtonGroup(this);
    artGruppe->addButton(m_sollBuchhaltung);
    artGruppe->addButton(ist);
    art->addWidget(m_sollBuchhaltung);
    art->addWidget(ist);
    v->addLayout(art);
    m_einnahmenTabs = new QTabWidget(page);
    m_einnahmenTabs->setObjectName(QStringLiteral("cxPageControlEinnahmen"));
    m_einnahmenBew = new QLabel(m_einnahmenTabs);
    m_einnahmenEig = new QLabel(m_einnahmenTabs);
    // Each tab consists of one label that takes the whole text. Plain text is forced so that a
    // name containing characters such as < is shown as it is and not read as markup, and line
    // breaks are kept.
    for (QLabel* l : {m_einnahmenBew, m_einnahmenEig}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
        l->setMargin(8);
    }
    m_einnahmenTabs->addTab(m_einnahmenBew, QStringLiteral("Bewohner"));
    m_einnahmenTabs->addTab(m_einnahmenEig, QStringLiteral("Eigentümer"));
    v->addWidget(m_einnahmenTabs, 1);
    v->addWidget(new QLabel(QStringLiteral("F5: Einnahmen mehrerer Objekte"), page));
    return page;
}

// The page of the balance list. The options are spread over two rows so that they do not force a
// great width on the page. Of all controls only the Auswahl button is connected here; it leads to
// btnSaldenlisteAuswahlClick.
QWidget* TListenForm::buildSaldenSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("SALDENLISTE"));
    auto* v = new QVBoxLayout(page);
    auto* opt = new QHBoxLayout;
    m_saldenAnsicht = listenCombo(page, "ComboBoxSaldenlisteBewEig", {QStringLiteral("Bewohner"), QStringLiteral("Eigentümer")});
    opt->addWidget(new QLabel(QStringLiteral("Ansicht:"), page));
    opt->addWidget(m_saldenAnsicht);
    auto* auswahl = new QPushButton(QStringLiteral("Auswahl"), page);
    auswahl->setObjectName(QStringLiteral("cxButtonSaldenAuswahl"));
    connect(auswahl, &QPushButton::clicked, this, &TListenForm::btnSaldenlisteAuswahlClick);
    opt->addWidget(auswahl);
    m_keineSplits = box(QStringLiteral("Keine Splits"), page, "cbKeineSplits");
    m_keineNullwerte = box(QStringLiteral("Keine Nullwerte"), page, "cbKeineNullwerte");
    m_keinVortrag = box(QStringLiteral("Kein Vortrag"), page, "cbKeinVortrag");
    m_mieteNetto = box(QStringLiteral("Miete Netto drucken"), page, "cbMieteNetto");
    m_saldenWDatum = box(QStringLiteral("W-Datum auswerten"), page, "cbSaldenWDatum");
    opt->addWidget(m_keineSplits);
    opt->addWidget(m_keineNullwerte);
    opt->addWidget(m_keinVortrag);
    opt->addStretch(1);
    v->addLayout(opt);
    auto* opt2 = new QHBoxLayout;
    opt2->addWidget(m_mieteNetto);
    opt2->addWidget(m_saldenWDatum);
    opt2->addStretch(1);
    v->addLayout(opt2);
    // This list has its own widget instead of the main grid and takes all the height the option
    // rows leave.
    m_salden = new SaldenPanelListe(page);
    v->addWidget(m_salden, 1);
    return page;
}

// The single account statement has a grid and a model of its own, so loading it leaves the content
// and position of the main grid untouched. Row activation and selection are not connected here,
// unlike in the main grid.
QWidget* TListenForm::buildEinzelSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("EINZELKONTOAUSZUG"));
    auto* v = new QVBoxLayout(page);
    auto* opt = new QHBoxLayout;
    m_einzelBewEig = listenCombo(page, "cxComboBoxBewEigEinzelkontoauszug",
                                 {QStringLiteral("Bewohner"), QStringLiteral("Eigentümer")});
    m_einzelKeinVortrag = box(QStringLiteral("Kein Vortrag"), page, "cbEinzelKeinVortrag");
    m_einzelWDatum = box(QStringLiteral("W-Datum"), page, "cbEinzelWDatum");
    m_keineSollstellungen = box(QStringLiteral("Keine Sollstellungen"), page, "cbKeineSollstellungen");
    opt->addWidget(m_einzelBewEig);
    opt->addWidget(m_einzelKeinVortrag);
    opt->addWidget(m_einzelWDatum);
    opt->addWidget(m_keineSollstellungen);
    opt->addStretch(1);
    v->addLayout(opt);
    m_einzelGrid = new DataGrid(page);
    m_einzelGrid->setObjectName(QStringLiteral("cxGridEinzelkontoauszug"));
    // The model is owned by the form and only lent to the grid. It exists already because init()
    // creates both models before any page.
    m_einzelGrid->setModel(m_einzelModel.get());
    v->addWidget(m_einzelGrid, 1);
    m_einzelSummen = new QLabel(page);
    m_einzelSummen->setObjectName(QStringLiteral("EinzelkontoauszugSummen"));
    m_einzelSummen->setTextFormat(Qt::PlainText);
    v->addWidget(m_einzelSummen);
    return page;
}

// One page serves lists that need a key, a restriction to current persons or a choice of
// prepayments. The hint label is created empty and takes the explanation for the list in question;
// the combo likewise gets no entries here.
QWidget* TListenForm::buildSchluesselSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("EURQMLISTE"));
    auto* v = new QVBoxLayout(page);
    m_uschlHint = new QLabel(page);
    m_uschlHint->setWordWrap(true);
    v->addWidget(m_uschlHint);
    m_uschl = listenCombo(page, "USchlCBox");
    m_uschl->setMinimumWidth(Pixel96(m_uschl, 300));
    auto* row = new QHBoxLayout;
    row->addWidget(m_uschl);
    row->addStretch(1);
    v->addLayout(row);
    m_altPers = box(QStringLiteral("nur aktuelle Bewohner/Eigentümer anzeigen"), page, "cbAltPers");
    m_vzAlle = box(QStringLiteral("alle Vorauszahlungen (Miete + BK + HK)"), page, "cbVZAlle");
    v->addWidget(m_altPers);
    v->addWidget(m_vzAlle);
    // Sorting and print date share one widget, so they can be hidden together for a list that uses
    // neither.
    m_uschlSort = new QWidget(page);
    auto* s = new QHBoxLayout(m_uschlSort);
    s->setContentsMargins(0, 0, 0, 0);
    auto* sortLabel = new QLabel(QStringLiteral("Sortiert nach:"), m_uschlSort);
    sortLabel->setObjectName(QStringLiteral("LabelSortNach"));
    // Only the button for the name is kept in a member; when it is unchecked, the order is by flat
    // number. The two exclude each other through their common parent.
    m_uschlNachName = new QRadioButton(QStringLiteral("&Name"), m_uschlSort);
    auto* nachWhg = new QRadioButton(QStringLiteral("W&ohnungs-Nr."), m_uschlSort);
    m_uschlNachName->setChecked(true);
    m_datumUschl = box(QStringLiteral("Ausdruckdatum anzeigen"), m_uschlSort, "cbDatumUschl");
    m_meDatum = new TDatumEdit(m_uschlSort);
    m_meDatum->setObjectName(QStringLiteral("meDatum"));
    m_meDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    s->addWidget(sortLabel);
    s->addWidget(m_uschlNachName);
    s->addWidget(nachWhg);
    s->addSpacing(20);
    s->addWidget(m_datumUschl);
    s->addWidget(m_meDatum);
    s->addStretch(1);
    v->addWidget(m_uschlSort);
    v->addStretch(1);
    return page;
}

// The user decides here which residents or owners are printed by moving entries between two lists.
// Sorting and selection stand above and are created empty. The captions of both lists are kept in
// members, so they can be changed or hidden along with the lists.
QWidget* TListenForm::buildBESeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("BELISTE"));
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_beSort = listenCombo(page, "SortBECBox");
    m_beAuswahl = listenCombo(page, "AuswCBox");
    auto* sl = new QLabel(QStringLiteral("&Sortiere:"), page);
    sl->setObjectName(QStringLiteral("SortLabel"));
    // The ampersand in a label's text works as a shortcut only with a buddy: Alt+S then moves the
    // focus to the sort combo and Alt+U to the selection.
    sl->setBuddy(m_beSort);
    auto* al = new QLabel(QStringLiteral("A&uswahl:"), page);
    al->setBuddy(m_beAuswahl);
    top->addWidget(sl);
    top->addWidget(m_beSort);
    top->addSpacing(12);
    top->addWidget(al);
    top->addWidget(m_beAuswahl);
    m_lblZeitraum = new QLabel(page);
    m_lblZeitraum->setObjectName(QStringLiteral("lblZeitraum"));
    top->addWidget(m_lblZeitraum);
    m_mitBewohner = box(QStringLiteral("mit Bewohner"), page, "cbMitBewohner");
    top->addWidget(m_mitBewohner);
    top->addStretch(1);
    v->addLayout(top);
    auto* lists = new QGridLayout;
    m_srcLabel = new QLabel(QStringLiteral("Diese Einträge nicht drucken:"), page);
    m_srcLabel->setObjectName(QStringLiteral("SrcLabel"));
    m_dstLabel = new QLabel(QStringLiteral("Diese Einträge drucken:"), page);
    m_dstLabel->setObjectName(QStringLiteral("DstLabel"));
    m_beQuelle = new QListWidget(page);
    m_beQuelle->setObjectName(QStringLiteral("BSrcList"));
    m_beDruck = new QListWidget(page);
    m_beDruck->setObjectName(QStringLiteral("BDstList"));
    // Extended selection lets the user mark several entries with Shift or Ctrl and move them in
    // one go.
    for (QListWidget* l : {m_beQuelle, m_beDruck})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_moveButtons = new QWidget(page);
    auto* mb = new QVBoxLayout(m_moveButtons);
    mb->addStretch(1);
    const char* moves[] = {">", ">>", "<", "<<"};
    for (int i = 0; i < 4; ++i) {
        m_move[i] = new QPushButton(QString::fromLatin1(moves[i]), m_moveButtons);
        m_move[i]->setFixedWidth(Pixel96(m_move[i], 44));
        mb->addWidget(m_move[i]);
        // The index is turned into two flags: the first is true for the double arrows, the second
        // for those pointing to the print list. So > gives false and true, >> true and true, <
        // false and false, << true and false.
        connect(m_move[i], &QPushButton::clicked, this, [this, i] { moveBE(i == 1 || i == 3, i < 2); });
    }
    mb->addStretch(1);
    lists->addWidget(m_srcLabel, 0, 0);
    lists->addWidget(m_dstLabel, 0, 2);
    lists->addWidget(m_beQuelle, 1, 0);
    lists->addWidget(m_moveButtons, 1, 1);
    lists->addWidget(m_beDruck, 1, 2);
    // Only the two lists share the extra width, in equal parts. The column with the buttons keeps
    // its own size.
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);
    v->addLayout(lists, 1);
    return page;
}

// This page holds just the choice of a period and a key. Both combos start empty, and the minimum
// width keeps them readable until they are filled and leaves room for long entries.
QWidget* TListenForm::buildPxTSeite()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("PxT"));
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_pxtZeitraum = listenCombo(page, "cbPxTZeitraum");
    m_pxtSchluessel = listenCombo(page, "cbPxTSchluessel");
    m_pxtZeitraum->setMinimumWidth(Pixel96(m_pxtZeitraum, 300));
    m_pxtSchluessel->setMinimumWidth(Pixel96(m_pxtSchluessel, 300));
    form->addRow(QStringLiteral("Zeitraum:"), m_pxtZeitraum);
    form->addRow(QStringLiteral("Schlüssel:"), m_pxtSchluessel);
    v->addLayout(form);
    v->addStretch(1);
    return page;
}

} // namespace kovaro
