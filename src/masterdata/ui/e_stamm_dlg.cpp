/*
 * Edits one unit of a house together with its resident, its owner and their shares in a tabbed
 * dialog. Widgets are registered under a side letter and a column name; loading copies the shared
 * Main_DM datasets into them, and saving copies changed values back, checks them and posts. A new
 * unit is created inside one unit of work that spans the dialog, while an existing unit is held by
 * a row lock and its steps commit one by one. Lists and rows are loaded on first show, so house
 * kind, unit and account numbers must be set before exec. Shares are posted while they are typed;
 * the house totals kept in Vars reach the house row as the dialog closes, ahead of the final
 * commit.
 */
#include "masterdata/ui/e_stamm_dlg.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_auswahl.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/tvars.h"
#include "foundation/free_numbers.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/nach_der_eingabe.h"
#include "foundation/ui/num_aus_dlg.h"
#include "foundation/ui/satz_halten.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/bew_eig_aus_dlg.h"
#include "masterdata/ui/erh_status_dlg.h"
#include "masterdata/ui/staffel_miet_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The kind decides how ladeFelder formats a column and how speichereFelder parses it. Text and
// memo share the default branch of both, and for flags the check box type of the widget decides,
// not this value.
enum Art { artText, artGeld, artDatum, artFlag, artZahl, artMemo };
const QString kEStammNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");
const QColor kCreme(255, 251, 240);

// Blank text counts as zero, unreadable text gives nullopt. The difference matters to callers:
// speichereFelder leaves the column alone on nullopt, while the sums turn it into zero with
// value_or.
std::optional<Money> geldLesen(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    try {
        return Money::parse(text);
    } catch (...) {
        return std::nullopt;
    }
}

QString geldAnzeige(Money m)
{
    return m.toString() + u' ' + Vars->GeldSymbol;
}

// Gathers the stepped-rent columns into the form GetStaffelMiete takes. The arrays are filled from
// index 1 to match the column names, so miete[3] holds MIETE3, and index 0 is not filled.
StaffelMietRow staffelZeile(const RecordDataset& ds)
{
    StaffelMietRow r;
    r.staffel = ds.flag(QStringLiteral("STAFFEL"));
    r.z1 = ds.decimal(QStringLiteral("Z1"));
    for (int n = 1; n <= 10; ++n) {
        r.miete[size_t(n)] = ds.decimal(QStringLiteral("MIETE%1").arg(n));
        r.mietDatum[size_t(n)] = ds.date(QStringLiteral("MIETDATUM%1").arg(n));
    }
    return r;
}

QLabel* rechtsBuendig(QLabel* l)
{
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Ties a widget to a column of one side: 'B' for the resident row, 'E' for the owner row, 'W' for
// the unit row. The column name is stored in upper case, and the widget pointer is not owned,
// since the widget belongs to the dialog's object tree.
struct TEStammDlg::Bindung
{
    char seite;
    QString spalte;
    QWidget* w;
    int art;
};

// One table for the whole program, created on first use. The button builders test its entries
// while a dialog is constructed, so an entry filled later leaves the buttons of an already built
// dialog disabled.
EStammCallSites& TEStammDlg::callSites()
{
    static EStammCallSites sites;
    return sites;
}

TEStammDlg::TEStammDlg(int onr, const QString& hausText, QWidget* parent)
    : QDialog(parent)
    , Objekt(onr)
    , HausText(hausText)
{
    setWindowTitle(QStringLiteral("Stammdaten Wohnung"));
    auto* layout = new QVBoxLayout(this);
    // Has to run before the navigation row is laid out, because it also creates NavigationGroup,
    // which is placed below the header.
    layout->addWidget(buildKnoepfe());
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(buildKopf(), 1);
    layout->addLayout(kopf);
    auto* nav = new QHBoxLayout;
    nav->addStretch();
    nav->addWidget(NavigationGroup);
    layout->addLayout(nav);
    PageControlStammDlg = new QTabWidget;
    PageControlStammDlg->setTabPosition(QTabWidget::South);
    // The order of these calls fixes the page numbers used throughout: 0 resident, 1 owner, 2
    // unit. The owner's page must also be built after the resident's, because it connects its
    // meter fields with those of the resident's page.
    PageControlStammDlg->addTab(buildBewohnerSeite(), QStringLiteral("&Bewohner"));
    PageControlStammDlg->addTab(buildEigentuemerSeite(), QStringLiteral("&Eigentümer"));
    PageControlStammDlg->addTab(buildWohnungSeite(), QStringLiteral("Wohnung"));
    layout->addWidget(PageControlStammDlg, 1);
    buildAktionsSeiten();
    connect(PageControlStammDlg, &QTabWidget::currentChanged, this, [this](int i) {
        // Documents, dates, occupant counts and meter readings belong to the resident or owner
        // side, so their buttons disappear on the unit page, index 2.
        for (QPushButton* b : m_anteilKnoepfe)
            b->setVisible(i != 2);
    });
    // The first code applies on the resident's page, the second on the other pages; GotoCommand
    // chooses. {2, 8} therefore sends 2 or 8, while {12, 12} sends 12 from any page.
    for (auto [code, text] : std::initializer_list<std::pair<std::pair<int, int>, const char*>>{
             {{1, 7}, "&Manuelle Sollstellung"},
             {{2, 8}, "&Kontoauszug"},
             {{3, 9}, "K&ontenblatt"},
             {{4, 10}, "M&iet-/Hausgeldeinnahmen"},
             {{5, 11}, "M&ahnliste"},
             {{12, 12}, "&Brief"},
             {{17, 17}, "&Übersicht Bankkonto"}}) {
        auto* a = new QAction(QString::fromUtf8(text), PageControlStammDlg);
        const auto c = code;
        connect(a, &QAction::triggered, this, [this, c] { GotoCommand(c.first, c.second); });
        PageControlStammDlg->addAction(a);
    }
    auto* namen = new QAction(QStringLiteral("&Namen suchen"), PageControlStammDlg);
    connect(namen, &QAction::triggered, this, &TEStammDlg::NamenSuchenClick);
    PageControlStammDlg->addAction(namen);
    // Qt builds the context menu from the widget's own action list. NewWohnung empties that list,
    // which leaves no menu for a unit still being created.
    PageControlStammDlg->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Keeps the minimum size within the screen. With 1024 x 768 available the width stays min(934,
    // 984) = 934 and the height becomes min(720, 708) = 708.
    const QSize bildschirm = screen() ? screen()->availableSize() : QSize(1024, 768);
    setMinimumSize(std::min(934, bildschirm.width() - 40), std::min(720, bildschirm.height() - 60));
    KeepLayoutMinimum(this);

    // The stepped-rent dialog is handed the shared resident dataset itself, so
    // StaffelMieteBtnClick writes the fields into that dataset beforehand and reads the rent back
    // from it afterwards.
    m_staffelDlg = new TStaffelMietDlg(Main_DM->BewohnerIBDataSet, this);
    personenDetailsVerbinden();
}

TEStammDlg::~TEStammDlg()
{
    // The bindings are plain structs without a Qt parent and would leak without this; their
    // widgets are deleted by Qt along with the dialog.
    qDeleteAll(m_bindungen);
}

// --- Building --------------------------------------------------------------------------------------

QWidget* TEStammDlg::buildKnoepfe()
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    // Routes a click through ausfuehren, so that a database error ends in a message instead of
    // leaving the slot as an exception. A button without its call site stays visible but disabled,
    // with a tooltip.
    auto knopf = [&](const QString& text, auto handler, bool verfuegbar = true) {
        auto* b = new QPushButton(text);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] { ausfuehren(handler); });
        if (!verfuegbar) {
            b->setEnabled(false);
            b->setToolTip(kEStammNichtVerfuegbar);
        }
        return b;
    };
    const EStammCallSites& cs = callSites();
    m_okBtn = knopf(QStringLiteral("&Speichern"), [this] { OKBtnClick(); });
    knopf(QStringLiteral("&Abbruch"), [this] { AbbruchBtnClick(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] { ausfuehren([this] { OKBtnClick(); }); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this, [this] { AbbruchBtnClick(); });
    knopf(QStringLiteral("&Drucken"), [this] { DruckenClick(); });
    // The test here only decides whether the button is enabled; the callback itself is looked up
    // again in callSites() at the click.
    knopf(QStringLiteral("&Brief"), [this] { callSites().Brief(*this); }, bool(cs.Brief));
    kontaktMenue(knopf(QStringLiteral("Kontaktieren"), [] {}));
    m_anteilKnoepfe << knopf(QStringLiteral("&Dokumente/Nachw."), [this] { callSites().Dokumente(*this); }, bool(cs.Dokumente));
    m_anteilKnoepfe << knopf(QStringLiteral("&Termine"), [this] { callSites().Termine(*this); }, bool(cs.Termine));
    m_anteilKnoepfe << knopf(QStringLiteral("&Personenzahl"), [this] { PersBtnClick(); }, bool(cs.Personenzahl));
    m_anteilKnoepfe << knopf(QStringLiteral("&Zählerstände"), [this] { ZaehlerBtnClick(); }, bool(cs.Zaehlerstaende));
    knopf(QStringLiteral("Hilfe"), [] { showHelpTopic(226); });
    row->addStretch();
    NavigationGroup = new QWidget;
    auto* nav = new QHBoxLayout(NavigationGroup);
    nav->setContentsMargins(0, 0, 0, 0);
    auto navKnopf = [&](const QString& text, std::function<void()> handler) {
        auto* b = new QPushButton(text);
        nav->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] { ausfuehren(handler); });
    };
    navKnopf(QStringLiteral("Vorige Wohnung (Tastatur F5)"), [this] { MoveWohnung(-1); });
    navKnopf(QStringLiteral("Nächste Wohnung (Tastatur F6)"), [this] { MoveWohnung(1); });
    navKnopf(QStringLiteral("Wohnung auswählen"), [this] { GeheZuBtnClick(); });
    // navKnopf returns nothing, so the button just added is fetched from the last place in the
    // layout to receive its object name. Another navigation button added before this line would
    // take the name instead.
    nav->itemAt(nav->count() - 1)->widget()->setObjectName(QStringLiteral("GeheZuBtn"));
    return w;
}

QWidget* TEStammDlg::buildKopf()
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    EinheitLabel = new QLabel(QStringLiteral("Einheit:"));
    EinheitNrLabel = new QLabel;
    EinheitNrLabel->setMinimumWidth(40);
    row->addWidget(EinheitLabel);
    row->addWidget(EinheitNrLabel);
    row->addWidget(new QLabel(QStringLiteral("Bezeichnung:")));
    EBezEdit = new QLineEdit;
    EBezEdit->setMaxLength(25);
    EBezEdit->setMinimumWidth(180);
    bind('W', QStringLiteral("EBEZ"), EBezEdit, artText);
    row->addWidget(EBezEdit, 1);
    row->addWidget(new QLabel(QStringLiteral("Art:")));
    ArtCBox = new QComboBox;
    // Editable, so that a stored kind missing from the list is still shown and written back
    // unchanged.
    ArtCBox->setEditable(true);
    ArtCBox->setMinimumWidth(120);
    bind('W', QStringLiteral("ART"), ArtCBox, artText);
    row->addWidget(ArtCBox);
    return w;
}

// Upper-casing here lets feld compare names in one spelling. A column may be bound more than once:
// the meter numbers have a field on both the resident's and the owner's page, and both are loaded
// and saved.
void TEStammDlg::bind(char seite, const QString& spalte, QWidget* w, int art)
{
    m_bindungen << new Bindung{seite, spalte.toUpper(), w, art};
}

// Returns the first match in order of binding, which for a meter number is the field on the
// resident's page. An unknown column gives nullptr, so the result has to be tested before use.
QWidget* TEStammDlg::feld(char seite, const QString& spalte) const
{
    for (const Bindung* b : m_bindungen)
        if (b->seite == seite && b->spalte == spalte.toUpper())
            return b->w;
    return nullptr;
}

// Letters other than 'B' and 'E' mean the unit row. The reference leads to the program-wide
// dataset, not to a copy, and schliessen closes it.
RecordDataset& TEStammDlg::dataset(char seite) const
{
    switch (seite) {
    case 'B': return Main_DM->BewohnerIBDataSet;
    case 'E': return Main_DM->EigentuemerIBDataSet;
    default: return Main_DM->WohnungIBDataSet;
    }
}

QWidget* TEStammDlg::buildBewohnerSeite()
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    m_bKontoLabel = new QLabel;
    layout->addWidget(buildKontoZeile(m_bKontoLabel, false));
    // The tab positions are used as numbers: index 6 just below for the shares, and innereSeite in
    // CheckAndSave to bring up the tab with a rejected field. Inserting a tab in between shifts
    // both.
    BewNotebook = new QTabWidget;
    BewNotebook->addTab(buildBewohnerPerson(), QStringLiteral("Bewohner"));
    BewNotebook->addTab(buildZahlungen(true), QStringLiteral("Zahlungen"));
    BewNotebook->addTab(buildBank(), QStringLiteral("Bank"));
    BewNotebook->addTab(buildVertrag(), QStringLiteral("Vertrag"));
    BewNotebook->addTab(buildKaution(), QStringLiteral("Kaution"));
    BewNotebook->addTab(buildZaehlernummern(true), QStringLiteral("Zählernummern"));
    BewNotebook->addTab(buildAnteile(true), QStringLiteral("Anteile"));
    connect(BewNotebook, &QTabWidget::currentChanged, this, [this](int i) {
        // Puts the cursor into column 2, the one column of the share grid that can be edited, so
        // typing can start at once.
        if (i == 6 && BAnteileStringGrid->rowCount() > 0)
            BAnteileStringGrid->setCurrentCell(0, 2);
    });
    layout->addWidget(BewNotebook, 1);
    return w;
}

QWidget* TEStammDlg::buildBewohnerPerson()
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    auto edit = [&](const QString& spalte, int len) {
        auto* e = new QLineEdit;
        e->setMaxLength(len);
        bind('B', spalte, e, artText);
        return e;
    };
    auto combo = [&](const QString& spalte) {
        auto* c = new QComboBox;
        c->setEditable(true);
        bind('B', spalte, c, artText);
        return c;
    };
    const QStringList kopf{QStringLiteral("Anrede:"), QStringLiteral("Titel:"), QStringLiteral("Vorname:"), QStringLiteral("Name:"),
                           QStringLiteral("Zusatz:"), QStringLiteral("Briefanrede:")};
    grid->addWidget(new QLabel(QStringLiteral("Bewohner")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mitbewohner")), 0, 2);
    // The first pass builds the resident, the second the co-resident, whose columns carry the
    // suffix 2: BVNAME and BVNAME2. The row captions are added in the first pass only.
    for (int p = 0; p < 2; ++p) {
        const QString s = p == 0 ? QString() : QStringLiteral("2");
        const QList<QWidget*> felder{combo(QStringLiteral("BANREDE") + s), combo(QStringLiteral("BTITEL") + s),
                                     edit(QStringLiteral("BVNAME") + s, 30), edit(QStringLiteral("BNAME") + s, 30),
                                     edit(QStringLiteral("BZUSATZ") + s, 30), combo(QStringLiteral("BBRIEFAN") + s)};
        for (int r = 0; r < felder.size(); ++r) {
            if (p == 0)
                grid->addWidget(new QLabel(kopf[r]), r + 1, 0);
            grid->addWidget(felder[r], r + 1, p + 1);
        }
    }
    const QList<std::pair<QString, QWidget*>> adresse{
        {QStringLiteral("Straße:"), edit(QStringLiteral("BSTR"), 30)},
        {QStringLiteral("PLZ Ort:"), edit(QStringLiteral("BPLZORT"), 30)},
        {QStringLiteral("Tel. (p):"), edit(QStringLiteral("BTEL"), 20)},
        {QStringLiteral("Tel. (d):"), edit(QStringLiteral("BTEL2"), 20)},
        {QStringLiteral("Handy:"), edit(QStringLiteral("BHANDY"), 30)},
        {QStringLiteral("Fax:"), edit(QStringLiteral("BFAX"), 20)},
        {QStringLiteral("E-Mail:"), edit(QStringLiteral("BEMAIL"), 80)},
        {QStringLiteral("Internet:"), edit(QStringLiteral("BINTERNET"), 40)}};
    // Rows 0 to 6 hold the headings and the six name lines. The eight address lines take rows 7 to
    // 14, which puts fax in row 12 and e-mail in row 13, level with their permission boxes in
    // column 3.
    int r = 7;
    for (const auto& [text, f] : adresse) {
        grid->addWidget(new QLabel(text), r, 0);
        grid->addWidget(f, r++, 1, 1, 2);
    }
    auto* faxJa = new QCheckBox(QStringLiteral("Fax erlaubt"));
    bind('B', QStringLiteral("FAX_JA"), faxJa, artFlag);
    grid->addWidget(faxJa, 12, 3);
    auto* mailJa = new QCheckBox(QStringLiteral("E-Mail erlaubt"));
    bind('B', QStringLiteral("EMAIL_JA"), mailJa, artFlag);
    grid->addWidget(mailJa, 13, 3);

    auto* status = new QGroupBox(QStringLiteral("Status"));
    auto* sl = new QVBoxLayout(status);
    // Not bound to a column: LoadWohnung sets the position and CheckAndSave writes it to
    // BEWSTATUS. The list position is the stored value, 0 for Vermietet and 1 for Leerstand, so
    // the entries must keep their order.
    StatusCBox = new QComboBox;
    StatusCBox->addItems({QStringLiteral("Vermietet"), QStringLiteral("Leerstand")});
    sl->addWidget(StatusCBox);
    // Not bound either, because this setting has its own read and write functions. The state last
    // loaded is kept in m_wagnisGeladen to detect a change.
    WagnisCBox = new QCheckBox(QStringLiteral("Umlageausfallwagnis"));
    sl->addWidget(WagnisCBox);
    m_wartePanel = new QLabel;
    sl->addWidget(m_wartePanel);
    sl->addWidget(buildKontostand(true));
    // The side column reaches down beside the address rows: stacked beside the name rows alone it
    // would stretch them and make the dialog taller than a small screen.
    grid->addWidget(status, 1, 3, 6, 1);

    auto* auszug = new QGroupBox(QStringLiteral("Bei Auszug:"));
    auto* al = new QVBoxLayout(auszug);
    NeuMieterBtn = new QPushButton(QStringLiteral("Bewohn&erwechsel"));
    al->addWidget(NeuMieterBtn);
    al->addWidget(buildFruehererPanel(true));
    connect(NeuMieterBtn, &QPushButton::clicked, this, [this] { ausfuehren([this] { NeuMieterBtnClick(); }); });
    // Covers rows 7 to 11 of the side column and so ends just above the two permission boxes in
    // rows 12 and 13.
    grid->addWidget(auszug, 7, 3, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(buildAdressKnoepfe(false), 15, 0, 1, 3);
    grid->setRowStretch(16, 1);
    return w;
}

// Builds the payments page for either side; the references choose which member arrays are filled.
// They are used from index 1 to 8 to match the columns Z1 to Z8, and index 0 stays unused.
QWidget* TEStammDlg::buildZahlungen(bool bewohner)
{
    const char seite = bewohner ? 'B' : 'E';
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    auto* grid = new QGridLayout;
    auto& caption = bewohner ? BZahlCaption : EZahlCaption;
    auto& intervall = bewohner ? BZahlIntervall : EZahlIntervall;
    auto& edits = bewohner ? BZahlEdit : EZahlEdit;
    for (int n = 1; n <= 8; ++n) {
        caption[size_t(n)] = new QLabel;
        edits[size_t(n)] = new QLineEdit;
        edits[size_t(n)]->setAlignment(Qt::AlignRight);
        edits[size_t(n)]->setMaximumWidth(130);
        intervall[size_t(n)] = new QLabel;
        bind(seite, QStringLiteral("Z%1").arg(n), edits[size_t(n)], artGeld);
        grid->addWidget(caption[size_t(n)], n, 0);
        grid->addWidget(edits[size_t(n)], n, 1);
        grid->addWidget(intervall[size_t(n)], n, 2);
        // Comes after Enter or when the field loses focus, not with every key. Setting the text
        // from code does not emit it, which is why the methods that change an amount call both
        // display functions themselves.
        connect(edits[size_t(n)], &QLineEdit::editingFinished, this, [this, bewohner] {
            if (bewohner) {
                ShowMonatssumme();
                ShowMwstAufteilung();
            }
        });
    }
    int r = 9;
    if (bewohner) {
        StaffelCBox = new QCheckBox(QStringLiteral("Staffelmiete"));
        bind('B', QStringLiteral("STAFFEL"), StaffelCBox, artFlag);
        StaffelMieteBtn = new QPushButton(QStringLiteral("&M"));
        StaffelMieteBtn->setMaximumWidth(40);
        StaffelMieteBtn->hide();
        grid->addWidget(StaffelCBox, 1, 3);
        grid->addWidget(StaffelMieteBtn, 1, 4);
        // m_guard is set while LoadWohnung fills the widgets. Without the test, ticking the box
        // from the stored row would count as a change by the user and overwrite the basic rent.
        connect(StaffelCBox, &QCheckBox::toggled, this, [this] {
            if (!m_guard)
                StaffelGeaendert();
        });
        connect(StaffelMieteBtn, &QPushButton::clicked, this, [this] { ausfuehren([this] { StaffelMieteBtnClick(); }); });
        grid->addWidget(new QLabel(QStringLiteral("Monatlich:")), r, 0);
        ZSummeLabel = rechtsBuendig(new QLabel);
        grid->addWidget(ZSummeLabel, r++, 1);
    }
    auto* erh = new QPushButton(bewohner ? QStringLiteral("Letzte Mi&eterhöhung") : QStringLiteral("Letzte Erhöhung"));
    connect(erh, &QPushButton::clicked, this, [this, bewohner] { ausfuehren([this, bewohner] { MietErhBtnClick(bewohner); }); });
    grid->addWidget(erh, r++, 0, 1, 2);
    grid->setRowStretch(r, 1);
    layout->addLayout(grid);

    auto* rechtsBox = new QVBoxLayout;
    auto* form = new QFormLayout;
    // The rate box has no binding, because the row stores the position plus one and not the text.
    // LoadWohnung and CheckAndSave convert in both directions.
    QComboBox*& mwst = bewohner ? BMwstCBox : EMwstCBox;
    mwst = new QComboBox;
    mwst->setMaximumWidth(120);
    if (bewohner) {
        GewerbeCBox = new QCheckBox(QStringLiteral("Gewerbliche Einheit"));
        bind('B', QStringLiteral("BMWSTAUSW"), GewerbeCBox, artFlag);
        form->addRow(GewerbeCBox);
        connect(GewerbeCBox, &QCheckBox::toggled, this, [this] {
            if (!m_guard)
                ShowMwstAufteilung();
        });
        connect(mwst, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_guard)
                ShowMwstAufteilung();
        });
    } else {
        auto* gew = new QCheckBox(QStringLiteral("Gewerblicher Eigentümer"));
        bind('E', QStringLiteral("EMWSTAUSW"), gew, artFlag);
        form->addRow(gew);
    }
    auto* mwstLabel = new QLabel(QStringLiteral("Mwst.:"));
    form->addRow(mwstLabel, mwst);
    // The box is hidden, not left out: LoadWohnung still sets it and CheckAndSave still reads it,
    // so a stored rate number from 1 to 8 survives a save.
    if (Vars->Land == 2) {
        mwst->hide();
        mwstLabel->hide();
        form->addRow(new QLabel(QStringLiteral("MwSt. lt. Register Verwaltung - Haus - Zahlungen")));
    }
    if (!bewohner) {
        auto datum = [&](const QString& spalte) {
            auto* e = new QLineEdit;
            e->setMaximumWidth(110);
            bind('E', spalte, e, artDatum);
            return e;
        };
        form->addRow(QStringLiteral("Kauf:"), datum(QStringLiteral("EZBEGINN")));
        form->addRow(QStringLiteral("Verkauf:"), datum(QStringLiteral("EZENDE")));
        m_eLastCBox = new QCheckBox(Vars->Land == 3 ? QStringLiteral("Zahlschein") : QStringLiteral("Lastschrifteinzugsermächtigung"));
        bind('E', QStringLiteral("ELASTJA"), m_eLastCBox, artFlag);
        form->addRow(m_eLastCBox);
        auto* ust = new QLineEdit;
        bind('E', QStringLiteral("USTID"), ust, artText);
        form->addRow(QStringLiteral("USt-IdNr.:"), ust);
        auto* rech = new QLineEdit;
        bind('E', QStringLiteral("RECHNRSTR"), rech, artText);
        form->addRow(QStringLiteral("Rechnungsnr.:"), rech);
        auto* lfd = new QLineEdit;
        bind('E', QStringLiteral("RECHNR"), lfd, artZahl);
        form->addRow(QStringLiteral("+ lfd. Nr.:"), lfd);
    }
    rechtsBox->addLayout(form);
    if (bewohner) {
        // Three rows for the payment classes and one for the total, each with net, tax and gross.
        // ShowMwstAufteilung fills the cells and shows the panel only while the commercial box is
        // ticked.
        MwstPanel = new QGroupBox;
        auto* g = new QGridLayout(MwstPanel);
        const QStringList spalten{QStringLiteral("Netto"), QStringLiteral("MwSt."), QStringLiteral("Brutto")};
        const QStringList zeilen{QStringLiteral("Miete:"), QStringLiteral("Betriebskosten:"), QStringLiteral("Heizkosten:"),
                                 QStringLiteral("Gesamt:")};
        for (int c = 0; c < 3; ++c)
            g->addWidget(rechtsBuendig(new QLabel(spalten[c])), 0, c + 1);
        for (int z = 0; z < 4; ++z) {
            g->addWidget(new QLabel(zeilen[z]), z + 1, 0);
            for (int c = 0; c < 3; ++c) {
                MwstTabelle[size_t(z)][size_t(c)] = rechtsBuendig(new QLabel);
                MwstTabelle[size_t(z)][size_t(c)]->setMinimumWidth(90);
                g->addWidget(MwstTabelle[size_t(z)][size_t(c)], z + 1, c + 1);
            }
        }
        MwstPanel->hide();
        rechtsBox->addWidget(MwstPanel);
    }
    rechtsBox->addStretch();
    layout->addLayout(rechtsBox, 1);
    return w;
}

QWidget* TEStammDlg::buildBank()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    const QList<std::pair<QString, QString>> felder{{QStringLiteral("Bank:"), QStringLiteral("BBANK")},
                                                    {QStringLiteral("BLZ:"), QStringLiteral("BBLZ")},
                                                    {QStringLiteral("Konto:"), QStringLiteral("BKONTO")},
                                                    {QStringLiteral("Kontoinhaber:"), QStringLiteral("BKONTOINH")}};
    for (const auto& [text, spalte] : felder) {
        auto* e = new QLineEdit;
        bind('B', spalte, e, artText);
        form->addRow(text, e);
    }
    // The caption is provisional: vorbereiten sets it again according to Vars->Land.
    m_bLastCBox = new QCheckBox(QStringLiteral("Lastschrifteinzugsermächtigung"));
    bind('B', QStringLiteral("BLASTJA"), m_bLastCBox, artFlag);
    form->addRow(m_bLastCBox);
    auto* sperre = new QCheckBox(QStringLiteral("Mahnsperre"));
    bind('B', QStringLiteral("BMAHNSPERRE"), sperre, artFlag);
    form->addRow(sperre);
    form->addRow(buildBankKnoepfe());
    return w;
}

QWidget* TEStammDlg::buildVertrag()
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    auto* form = new QFormLayout;
    auto add = [&](const QString& text, const QString& spalte, int art) {
        QWidget* f = nullptr;
        if (art == artMemo)
            f = new QPlainTextEdit;
        else
            f = new QLineEdit;
        bind('B', spalte, f, art);
        form->addRow(text, f);
    };
    add(QStringLiteral("Vertrag vom:"), QStringLiteral("VABSCHLUS"), artDatum);
    add(QStringLiteral("Mieter:"), QStringLiteral("VNAMEMIETER"), artText);
    add(QStringLiteral("Vermieter:"), QStringLiteral("VNAMEVERMIETER"), artText);
    add(QStringLiteral("Einzug:"), QStringLiteral("VBEGINN"), artDatum);
    add(QStringLiteral("Auszug:"), QStringLiteral("VENDE"), artDatum);
    add(QStringLiteral("Gekündigt am:"), QStringLiteral("GEKDATUM"), artDatum);
    add(QStringLiteral("Kündigungsfrist (Monate):"), QStringLiteral("VKFRIST"), artZahl);
    auto* kuend = new QWidget;
    auto* kl = new QHBoxLayout(kuend);
    kl->setContentsMargins(0, 0, 0, 0);
    // The two buttons stand for the one flag VZUMJAHRESENDE and are not bound. Radio buttons with
    // the same parent exclude each other in Qt, so checking one of them on loading is enough.
    JahresendeRBtn = new QRadioButton(QStringLiteral("Jahresende"));
    VertragsendeRBtn = new QRadioButton(QStringLiteral("Vertragsende"));
    kl->addWidget(JahresendeRBtn);
    kl->addWidget(VertragsendeRBtn);
    form->addRow(QStringLiteral("Kündigung zum:"), kuend);
    form->addRow(buildWartePanel());
    layout->addLayout(form, 1);
    auto* rechtsBox = new QVBoxLayout;
    rechtsBox->addWidget(new QLabel(QStringLiteral("Notizen zum Vertrag:")));
    auto* notiz = new QPlainTextEdit;
    bind('B', QStringLiteral("VNOTIZ"), notiz, artMemo);
    rechtsBox->addWidget(notiz, 1);
    auto* druck = new QPushButton(QStringLiteral("Miet&vertrag drucken"));
    connect(druck, &QPushButton::clicked, this, [this] { ausfuehren([this] { GotoCommand(22, 22); }); });
    rechtsBox->addWidget(druck);
    layout->addLayout(rechtsBox, 1);
    return w;
}

QWidget* TEStammDlg::buildKaution()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    auto* vereinbart = new QLineEdit;
    vereinbart->setMaximumWidth(130);
    bind('B', QStringLiteral("KAUT_VEREINBART"), vereinbart, artGeld);
    form->addRow(QStringLiteral("Vereinbarte Kaution:"), vereinbart);
    auto* notiz = new QPlainTextEdit;
    bind('B', QStringLiteral("BKAUTIONMEMO"), notiz, artMemo);
    form->addRow(QStringLiteral("Notizen:"), notiz);
    form->addRow(buildKautionKnopf());
    return w;
}

// The numbers belong to the unit row, so both pages bind the same sixteen ZAEHLNR columns.
// buildEigentuemerSeite keeps the two sets of fields equal while typing.
QWidget* TEStammDlg::buildZaehlernummern(bool bewohner)
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    auto& nummern = bewohner ? m_bZaehlNr : m_eZaehlNr;
    auto& namen = bewohner ? m_bZaehlName : m_eZaehlName;
    for (int n = 1; n <= 16; ++n) {
        namen[size_t(n)] = new QLabel(QStringLiteral("%1. ").arg(n));
        nummern[size_t(n)] = new QLineEdit;
        nummern[size_t(n)]->setMaxLength(12);
        bind('W', QStringLiteral("ZAEHLNR%1").arg(n), nummern[size_t(n)], artText);
        // Two blocks of eight, each a label column and a field column: number 8 lands in row 7,
        // columns 0 and 1, and number 9 in row 0, columns 2 and 3.
        const int r = (n - 1) % 8, c = (n - 1) / 8 * 2;
        grid->addWidget(namen[size_t(n)], r, c);
        grid->addWidget(nummern[size_t(n)], r, c + 1);
    }
    grid->setRowStretch(8, 1);
    auto* namenBtn = new QPushButton(bewohner ? QStringLiteral("Zähler&namen") : QStringLiteral("&Zählernamen"));
    if (!callSites().ZaehlerNamen) {
        namenBtn->setEnabled(false);
        namenBtn->setToolTip(kEStammNichtVerfuegbar);
    }
    connect(namenBtn, &QPushButton::clicked, this, [this] {
        ausfuehren([this] {
            // A true result means the names are to be read from the house row again; they appear
            // on the pages of both sides.
            if (callSites().ZaehlerNamen(this, Objekt))
                ShowZaehlerNamen();
        });
    });
    grid->addWidget(namenBtn, 9, 0, 1, 2);
    return w;
}

QTableWidget* TEStammDlg::anteilGrid(bool zaehler)
{
    auto* g = new QTableWidget(0, 6);
    g->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Schlüssel"), QStringLiteral("Einheit"), QStringLiteral("Haus"),
                                  QStringLiteral("Einh."), zaehler ? QStringLiteral("Zähler") : QStringLiteral("Vert.")});
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->setColumnWidth(0, 40);
    g->setColumnWidth(2, 110);
    g->setColumnWidth(3, 110);
    g->setColumnWidth(4, 60);
    g->setColumnWidth(5, 90);
    // Meter shares are computed from readings in ShowAnteilZeile, so their grid opens no editor.
    // In the other grid the item flags narrow editing down to column 2.
    g->setEditTriggers(zaehler ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    return g;
}

QWidget* TEStammDlg::buildAnteile(bool bewohner)
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    // References to the member pointers, so that the assignments below set the grid members of the
    // chosen side.
    QTableWidget*& oben = bewohner ? BAnteileStringGrid : EAnteileStringGrid;
    QTableWidget*& unten = bewohner ? BFestAntStringGrid : EFestAntStringGrid;
    oben = anteilGrid(false);
    unten = anteilGrid(true);
    layout->addWidget(oben, 3);
    layout->addWidget(unten, 2);
    QTableWidget* g = oben;
    connect(g, &QTableWidget::itemChanged, this, [this, bewohner](QTableWidgetItem* item) {
        // itemChanged also fires when code fills or corrects a cell. The guard keeps such changes
        // from being stored as input, and other columns hold no input.
        if (m_guard || item->column() != 2)
            return;
        // The share is written while the cell's editor commits it: what went wrong is said once the
        // editor has closed.
        try {
            AnteilEingabe(bewohner, item->row(), item->text());
        } catch (const std::exception&) {
            FehlerNachDerEingabe(this, QStringLiteral("Fehler:"), std::current_exception());
        }
    });
    if (bewohner)
        connect(unten, &QTableWidget::cellDoubleClicked, this, [this](int row) {
            // Column 5 shows the meter text written by ShowAnteilZeile. A row with such a text
            // leads to the readings, one without it to the occupant count.
            const QTableWidgetItem* z = BFestAntStringGrid->item(row, 5);
            ausfuehren([this, z] {
                if (z && !z->text().isEmpty())
                    ZaehlerBtnClick();
                else
                    PersBtnClick();
            });
        });
    auto* row = new QHBoxLayout;
    auto* info = new QPushButton(bewohner ? QStringLiteral("Info Schlüssel hinzufügen") : QStringLiteral("&Info: Schlüssel hinzufügen"));
    if (!callSites().InfoSchluessel) {
        info->setEnabled(false);
        info->setToolTip(kEStammNichtVerfuegbar);
    }
    connect(info, &QPushButton::clicked, this, [this] { callSites().InfoSchluessel(this); });
    row->addWidget(info);
    row->addStretch();
    layout->addLayout(row);
    return w;
}

// Relies on buildBewohnerSeite having created the resident's meter fields, as both sets are
// connected at the end.
QWidget* TEStammDlg::buildEigentuemerSeite()
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    m_eKontoLabel = new QLabel;
    layout->addWidget(buildKontoZeile(m_eKontoLabel, true));
    EigNotebook = new QTabWidget;
    EigNotebook->addTab(buildEigentuemerPerson(), QStringLiteral("Eigentümer"));
    EigNotebook->addTab(buildZahlungen(false), QStringLiteral("Zahlungen"));
    EigNotebook->addTab(buildZaehlernummern(false), QStringLiteral("Zählernummern"));
    EigNotebook->addTab(buildAnteile(false), QStringLiteral("Anteile"));
    connect(EigNotebook, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 3 && EAnteileStringGrid->rowCount() > 0)
            EAnteileStringGrid->setCurrentCell(0, 2);
    });
    layout->addWidget(EigNotebook, 1);
    // Both sides edit the one unit row's meter numbers.
    for (int n = 1; n <= 16; ++n) {
        QLineEdit* a = m_bZaehlNr[size_t(n)];
        QLineEdit* b = m_eZaehlNr[size_t(n)];
        // textEdited is emitted for typing but not for setText, so the two opposite connections do
        // not call each other in a loop.
        connect(a, &QLineEdit::textEdited, b, &QLineEdit::setText);
        connect(b, &QLineEdit::textEdited, a, &QLineEdit::setText);
    }
    return w;
}

QWidget* TEStammDlg::buildEigentuemerPerson()
{
    auto* w = new QWidget;
    auto* layout = new QGridLayout(w);
    // A label, not input fields: the owner row holds just the number EIGNR of an address entry,
    // and EigAdresseZeigen shows the name found for it.
    EigAdresseLabel = new QLabel;
    EigAdresseLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    EigAdresseLabel->setMinimumWidth(300);
    layout->addWidget(new QLabel(QStringLiteral("Eigentümer:")), 0, 0, Qt::AlignTop);
    layout->addWidget(EigAdresseLabel, 0, 1, 3, 1);
    auto* auswaehlen = new QPushButton(QStringLiteral("Auswählen"));
    // CheckAndSave finds the button by this name to put the focus on it when the check points at
    // the owner selection.
    auswaehlen->setObjectName(QStringLiteral("EigAuswaehlenBtn"));
    connect(auswaehlen, &QPushButton::clicked, this, [this] { ausfuehren([this] { EListBtnClick(); }); });
    layout->addWidget(auswaehlen, 0, 2);
    EigennutzerCBox = new QCheckBox(QStringLiteral("Eigennutzer"));
    bind('E', QStringLiteral("EIGENNUTZER"), EigennutzerCBox, artFlag);
    layout->addWidget(EigennutzerCBox, 1, 2);
    auto* verkauf = new QGroupBox(QStringLiteral("Bei Verkauf:"));
    auto* vl = new QVBoxLayout(verkauf);
    EigWechselBtn = new QPushButton(QStringLiteral("Eigentümerwechsel"));
    connect(EigWechselBtn, &QPushButton::clicked, this, [this] { ausfuehren([this] { EigWechselBtnClick(); }); });
    vl->addWidget(EigWechselBtn);
    vl->addWidget(buildFruehererPanel(false));
    layout->addWidget(verkauf, 2, 2);
    layout->addWidget(buildKontostand(false), 3, 2);
    layout->addWidget(buildAdressKnoepfe(true), 5, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);
    return w;
}

QWidget* TEStammDlg::buildWohnungSeite()
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    WohnungNotebook = new QTabWidget;
    auto* notiz = new QPlainTextEdit;
    bind('W', QStringLiteral("WNOTIZ"), notiz, artMemo);
    WohnungNotebook->addTab(notiz, QStringLiteral("Notizen"));
    auto* frei = new QWidget;
    auto* grid = new QGridLayout(frei);
    for (int n = 1; n <= 12; ++n) {
        FreiCaptionEdit[size_t(n)] = new QLineEdit;
        FreiCaptionEdit[size_t(n)]->setFrame(false);
        FreiCaptionEdit[size_t(n)]->setMaximumWidth(160);
        // textEdited leaves out the texts set by vorbereiten, so the flag means typing by the
        // user. The captions belong to the house, not to the unit, and are written by schliessen;
        // the contents beside them are bound to the unit row.
        connect(FreiCaptionEdit[size_t(n)], &QLineEdit::textEdited, this, [this] { m_freiGeaendert = true; });
        FreiEdit[size_t(n)] = new QLineEdit;
        FreiEdit[size_t(n)]->setMaxLength(30);
        bind('W', QStringLiteral("FRINH%1").arg(n), FreiEdit[size_t(n)], artText);
        grid->addWidget(FreiCaptionEdit[size_t(n)], n, 0);
        grid->addWidget(FreiEdit[size_t(n)], n, 1);
    }
    grid->setRowStretch(13, 1);
    WohnungNotebook->addTab(frei, QStringLiteral("Sonstige Daten"));
    layout->addWidget(WohnungNotebook);
    return w;
}

// --- Fields and rows -------------------------------------------------------------------------------

void TEStammDlg::ladeFelder(char seite)
{
    // The dataset must already stand on the wanted row. An empty amount or number is shown as a
    // blank field and not as 0, which lets speichereFelder keep the column null when nothing was
    // typed.
    const RecordDataset& ds = dataset(seite);
    for (const Bindung* b : m_bindungen) {
        if (b->seite != seite)
            continue;
        QString text;
        switch (b->art) {
        case artGeld: text = ds.isNull(b->spalte) ? QString() : Money::fromDecimal(ds.decimal(b->spalte)).toString(); break;
        case artDatum: text = DateToText(ds.date(b->spalte)); break;
        case artZahl: text = ds.isNull(b->spalte) ? QString() : QString::number(ds.integer(b->spalte)); break;
        default: text = ds.text(b->spalte); break;
        }
        if (auto* e = qobject_cast<QLineEdit*>(b->w))
            e->setText(text);
        else if (auto* c = qobject_cast<QComboBox*>(b->w))
            c->setCurrentText(text);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(b->w))
            m->setPlainText(text);
        else if (auto* x = qobject_cast<QCheckBox*>(b->w))
            x->setChecked(ds.flag(b->spalte));
    }
}

void TEStammDlg::speichereFelder(char seite)
{
    // Carries changed values from the widgets into the open row without posting; CheckAndSave
    // posts once its checks have passed. Values equal to the stored ones are not set, and columns
    // the dataset does not have are skipped.
    RecordDataset& ds = dataset(seite);
    if (ds.isEmpty())
        return;
    for (const Bindung* b : m_bindungen) {
        if (b->seite != seite || !ds.has(b->spalte))
            continue;
        if (auto* x = qobject_cast<QCheckBox*>(b->w)) {
            if (x->isChecked() != ds.flag(b->spalte))
                ds.setFlag(b->spalte, x->isChecked());
            continue;
        }
        QString text;
        if (auto* e = qobject_cast<QLineEdit*>(b->w)) {
            text = e->text();
            // A masked field left empty still shows its separators.
            if (!e->inputMask().isEmpty() && text.trimmed().isEmpty())
                text.clear();
        } else if (auto* c = qobject_cast<QComboBox*>(b->w))
            text = c->currentText();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(b->w))
            text = m->toPlainText();
        switch (b->art) {
        // Unreadable text leaves the old amount. A field emptied over 50,00 stores zero, not null.
        // A blank field over a null column keeps the null, while a 0 typed there is stored thanks
        // to the isNull test.
        case artGeld: {
            const auto m = geldLesen(text);
            const Money alt = Money::fromDecimal(ds.decimal(b->spalte));
            if (m && (*m != alt || (ds.isNull(b->spalte) && !text.trimmed().isEmpty())))
                ds.set(b->spalte, m->toDecimal());
            break;
        }
        // An emptied field gives an invalid date and is passed on to clear the column. Text such
        // as 31.02.2024 is neither a valid date nor blank, so the stored date stays.
        case artDatum: {
            const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (d != ds.date(b->spalte) && (d.isValid() || text.trimmed().isEmpty()))
                ds.setDate(b->spalte, d);
            break;
        }
        // An emptied field becomes null. Text that is no whole number fails the conversion and
        // leaves the column as it is.
        case artZahl: {
            bool ok = false;
            const qint64 v = text.trimmed().toLongLong(&ok);
            if (text.trimmed().isEmpty() && !ds.isNull(b->spalte))
                ds.set(b->spalte, db::DbValue());
            else if (ok && (ds.isNull(b->spalte) || v != ds.integer(b->spalte)))
                ds.setInt(b->spalte, v);
            break;
        }
        default:
            if (text != ds.text(b->spalte))
                ds.setText(b->spalte, text);
        }
    }
}

// The outer edge for work started by buttons, keys, showing and closing: a std::exception becomes
// a message and the dialog goes on. Steps that must undo something have to do so before the
// exception gets here.
void TEStammDlg::ausfuehren(const std::function<void()>& schritt)
{
    try {
        schritt();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Fehler:"), e);
    }
}

// --- Opening ---------------------------------------------------------------------------------------

namespace {

/// The house totals and free-field captions from the house row.
void hausLesen(TEStammDlg& dlg)
{
    const auto haus = HausSatz::Lesen(MainConnection(), dlg.Objekt);
    dlg.Freifelder.clear();
    for (int n = 1; n <= 12; ++n)
        dlg.Freifelder << (haus ? haus->text(QStringLiteral("WFREI%1").arg(n)) : QString());
    // These totals are shared through Vars, and schliessen writes them back into the GA columns of
    // this house. They therefore have to be loaded for it before the first share changes. Without
    // a house row they become zero.
    for (int n = 1; n <= 99; ++n)
        Vars->GesamtAnteil[size_t(n)] = haus ? haus->number(QStringLiteral("GA%1").arg(n)) : 0.0;
}

} // namespace

// Takes a proposed number in nummer and returns the number actually used through it. The result is
// true only after the commit; with every earlier return following the insert, the unit of work
// goes out of scope uncommitted and the new unit with it.
bool TEStammDlg::NewWohnung(int& nummer)
{
    NavigationGroup->hide();
    m_wartePanel->hide();
    StaffelMieteBtn->hide();
    // Hiding is not enough: StaffelGeaendert shows the button again when stepped rent is ticked,
    // unless the button is disabled.
    StaffelMieteBtn->setEnabled(false);
    for (QAction* a : PageControlStammDlg->actions())
        PageControlStammDlg->removeAction(a);
    // The buttons are recognised by their captions, so a caption changed in a builder must be
    // changed here too. "Letzte" catches the increase buttons of both sides, "wechsel" those for a
    // change of resident or owner.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Brief") || b->text() == QStringLiteral("&Dokumente/Nachw.") || b->text() == QStringLiteral("&Termine")
            || b->text().startsWith(QStringLiteral("Letzte")) || b->text().endsWith(QStringLiteral("wechsel")))
            b->hide();
    m_anteilKnoepfe.removeAll(nullptr);
    // Makes the check ask for the occupant count when the new unit is saved. PersBtnClick clears
    // it once a count has been entered.
    PersonenzahlErinnerung = true;
    hausLesen(*this);
    NeueEinheit = true;

    bool ok = false;
    {
        TNumAusDlg num(this);
        num.Execute(false, nummer, ok);
    }
    if (!ok)
        return false;
    db::Connection& conn = MainConnection();
    m_altAnzEinheiten = Vars->AnzEinheiten;
    m_altAktEinheit = Vars->AktEinheit;
    // The new unit is one step: saved when the dialog is confirmed, otherwise gone with the selection
    // that pointed at it. Only a unit of the current house becomes the current unit.
    const bool aktuellesHaus = Objekt == Vars->AktObjekt;
    db::UnitOfWork einheit(conn);
    // The number chosen is free as far as this workstation sees; another may have taken it meanwhile
    // (its new unit not yet committed): the next free one is taken and the user told.
    const int gewaehlt = nummer;
    try {
        nummer = NummerNehmen(conn, nummer, MaxWohnungNr, [&](int nr) { NeueEinheitEinfuegen(conn, Objekt, nr); });
    } catch (const std::exception& e) {
        MsgDlg(QStringLiteral("Die Einheit konnte nicht angelegt werden.\n") + QString::fromUtf8(e.what()), mtError, 0, mbOK);
        return false;
    }
    if (nummer != gewaehlt)
        MsgDlg(EinheitNrAusgewichenMeldung(gewaehlt, nummer), mtInformation, 0, mbOK);
    if (aktuellesHaus) {
        // Registered before the selection is changed, so that a rollback finds the way back to the
        // remembered unit and unit count.
        einheit.beiRuecknahme([this] { Vars->Auswahl().Aendern({.einheit = m_altAktEinheit, .anzEinheiten = m_altAnzEinheiten}); });
        Vars->Auswahl().Aendern({.einheit = nummer, .anzEinheiten = Vars->AnzEinheiten + 1});
    }
    setWindowTitle(QStringLiteral("Neue Einheit Nr. %1 im Haus %2").arg(nummer).arg(HausText));
    EinheitNr = nummer;
    // LoadWohnung opens the resident and owner rows by these account numbers during exec, so they
    // have to be set by then.
    BewKNR = BewohnerKonto(nummer);
    EigKNR = EigentuemerKonto(nummer);
    const auto haus = HausSatz::Lesen(conn, Objekt);
    RecordDataset& b = Main_DM->BewohnerIBDataSet;
    b.open({Objekt, BewKNR});
    // The resident starts with the address of the house. Posted here, it is already in the row
    // when LoadWohnung opens it again and fills the fields.
    b.setText(QStringLiteral("BSTR"), haus ? haus->text(QStringLiteral("OSTRASSE")) : QString());
    b.setText(QStringLiteral("BPLZORT"), haus ? haus->text(QStringLiteral("OPLZORT")) : QString());
    b.setFlag(QStringLiteral("BEWWARTE"), false);
    b.post();
    RecordDataset& e = Main_DM->EigentuemerIBDataSet;
    e.open({Objekt, EigKNR});
    // Stands for an owner not chosen yet: CheckAndSave looks up an address for bank details and
    // telephone only when the number is above 0.
    e.setInt(QStringLiteral("EIGNR"), -1);
    e.post();
    if (exec() != QDialog::Accepted)
        return false;
    // exec has returned, so done has already run schliessen, and house totals and captions belong
    // to this commit. The save itself opened no further unit of work, because m_bearbeiten is not
    // set on this path.
    einheit.hausGeaendert(Objekt);
    einheit.commit();
    return true;
}

// Makes enr the locked unit. The new lock is taken before the assignment releases the old one, so
// after a refusal the unit still shown remains locked. A unit already held is not locked a second
// time.
bool TEStammDlg::einheitHalten(int enr)
{
    if (m_sperre && m_gehalteneEinheit == enr)
        return true;
    std::unique_ptr<db::Zeilensperre> sperre = SatzHalten([&] { return EinheitSperren(MainConnection(), Objekt, enr); },
                                                          QStringLiteral("Die Einheit konnte nicht gelesen werden."));
    if (!sperre)
        return false;
    m_sperre = std::move(sperre);
    m_gehalteneEinheit = enr;
    return true;
}

// Works on the unit and accounts the caller has set. True means the dialog was confirmed, or a
// person change took place, and the closing commit went through; an error is reported here and
// gives false.
bool TEStammDlg::EditWohnung(const QString& hausCaption)
{
    Q_UNUSED(hausCaption);
    PersonenzahlErinnerung = false;
    db::Connection& conn = MainConnection();
    bool ergebnis = false;
    // Given back however the dialog ends.
    const auto loslassen = qScopeGuard([this] {
        m_sperre.reset();
        m_gehalteneEinheit = -1;
    });
    try {
        // Another window here or on another PC that edits the unit keeps this one out: two saves
        // would overwrite each other.
        if (!einheitHalten(EinheitNr))
            return false;
        hausLesen(*this);
        NeueEinheit = false;
        if (HausArt != 1)
            WagnisCBox->setChecked(m_wagnisGeladen = UmlageausfallwagnisLesen(conn, Objekt, BewKNR));
        if (Ehemalig)
            m_wartePanel->hide();
        // No unit of work spans the dialog: walking, the meters and the person changes commit their
        // own steps at once. A save that closes it opens `m_abschluss`, which closing writes into too.
        m_bearbeiten = true;
        // A person change counts as a result even if the window was then cancelled. While
        // m_bearbeiten is set, abschlussSpeichern opens the closing unit of work and walking moves
        // the row lock along.
        ergebnis = exec() == QDialog::Accepted || Gewechselt;
        m_bearbeiten = false;
        if (ergebnis) {
            // Closed without a save after a person change: what the change left pending is saved now.
            if (!m_abschluss)
                m_abschluss = std::make_unique<db::UnitOfWork>(conn);
            m_abschluss->hausGeaendert(Objekt);
            m_abschluss->commit();
            m_abschluss.reset();
        }
        // Has no effect after the commit above, since m_abschluss is empty by then.
        abschlussOffenLassen();
        if (!ergebnis && (m_anteileGeaendert || m_freiGeaendert)) {
            // Cancelled: "Abbruch" takes back what is still being typed, but shares are posted as
            // they are typed and the house totals are written as the window closes. Saved now, they
            // neither hold the house's row against every other workstation nor wait for whatever
            // this program commits next.
            db::UnitOfWork einheit(conn);
            einheit.hausGeaendert(Objekt);
            einheit.commit();
        }
    } catch (const std::exception& e) {
        // The closing save goes back to where it started: what the dialog committed before and what
        // other windows have pending stay as they are.
        m_bearbeiten = false;
        m_abschluss.reset();
        MsgDlg(QStringLiteral("Während der Verarbeitung ist ein Fehler aufgetreten. Der Vorgang wird aufgrund folgenden Fehlers "
                              "abgebrochen:\n\n")
                   + QString::fromUtf8(e.what()),
               mtInformation, 0, mbOK);
        ergebnis = false;
    }
    return ergebnis;
}

// Qt sends a show event each time the window appears, but loading happens once. vorbereiten sets
// m_geladen as its first step, so a failed load is not repeated on the next show.
void TEStammDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_geladen)
        ausfuehren([this] { vorbereiten(); });
}

// Fills lists, captions and keys first and loads the unit last: clearing a combo box afterwards
// would drop the loaded text, and a rate position can be set only once the entries exist.
void TEStammDlg::vorbereiten()
{
    m_geladen = true;
    m_guard = true;
    for (int n = 1; n <= 12; ++n)
        FreiCaptionEdit[size_t(n)]->setText(Freifelder.value(n - 1));
    Gewechselt = false;
    // A rental house has no owners' page, an owners' association no residents' page: the page is
    // left out of the tabs (the pages keep their places).
    switch (HausArt) {
    case 0:
        PageControlStammDlg->setTabVisible(1, false);
        PageControlStammDlg->setCurrentIndex(0);
        break;
    case 1:
        PageControlStammDlg->setTabVisible(0, false);
        PageControlStammDlg->setCurrentIndex(1);
        break;
    default:
        // EStammSeite holds the side last shown, as noted by schliessen, so a house with both
        // sides opens where the user left off.
        PageControlStammDlg->setCurrentIndex(Vars->EStammSeite == 1 ? 1 : 0);
        break;
    }
    if (HausArt != 1 && Vars->Land == 1)
        SetEditMask(qobject_cast<QLineEdit*>(feld('B', QStringLiteral("BBLZ"))), QStringLiteral("000 000 00;_"));
    // Fills the box of the resident and that of the co-resident from the same list. A missing list
    // leaves both boxes as they are.
    auto fuellen = [this](const QString& prefix, const QStringList* liste) {
        for (const QString& s : {QString(), QStringLiteral("2")})
            if (auto* c = qobject_cast<QComboBox*>(feld('B', prefix + s)); c && liste) {
                c->clear();
                c->addItems(*liste);
            }
    };
    fuellen(QStringLiteral("BANREDE"), Vars->Anreden.get());
    fuellen(QStringLiteral("BBRIEFAN"), Vars->BriefAnreden.get());
    fuellen(QStringLiteral("BTITEL"), Vars->Titel.get());
    // Clears requests left by an earlier dialog. GotoCommand and NamenSuchenClick set them again
    // when the user leaves this one through them.
    Vars->GotoBefehl = -1;
    Vars->NamenSucheNachDialog = false;
    ShowZaehlerNamen();
    for (QComboBox* c : {BMwstCBox, EMwstCBox}) {
        c->clear();
        // Rate n stands at position n - 1, which explains the + 1 and - 1 wherever the box is read
        // or set. The rates are fractions: 0.19 appears as 19,00.
        for (int n = 1; n <= 8; ++n)
            c->addItem(QString::number(Vars->MwstSatz[size_t(n)] * 100, 'f', 2).replace(u'.', u','));
    }
    ArtCBox->clear();
    if (Vars->EinheitArten)
        ArtCBox->addItems(*Vars->EinheitArten);
    // The payment kinds and keys as stored now: another window may have changed them since the
    // house was chosen. The current house's context is read anew for every window, another house's
    // for this dialog alone.
    const HausKontext haus = Objekt == Vars->AktObjekt ? Vars->Auswahl().NeuLaden(MainConnection())
                                                       : HausKontext::laden(MainConnection(), Objekt).value_or(HausKontext{});
    m_vzArtenBew = haus.vzArtenBew();
    m_vzArtenEig = haus.vzArtenEig();
    // Has to come before LoadWohnung, because the monthly sum and the tax table take the interval
    // text and the hidden state of the payment lines as input.
    if (HausArt != 1)
        ShowZahlarten(true);
    if (HausArt != 0)
        ShowZahlarten(false);
    m_schluessel = haus.schluessel();
    // Works on the dialog's own copy of the keys. ShowAnteile lists only the keys marked in use,
    // so this decides which rows appear.
    MarkiereBenutzteUmlageschluessel(MainConnection(), Objekt, m_schluessel);
    // For a former account the keys of Art 1 are switched off in this copy, which keeps them out
    // of the share grids.
    if (Ehemalig)
        for (AllocationKeySlot& s : m_schluessel)
            if (s.Art == 1)
                s.InUse = false;
    m_bLastCBox->setText(Vars->Land == 3 ? QStringLiteral("Zahlschein") : QStringLiteral("Lastschrifteinzugsermächtigung"));
    m_guard = false;
    LoadWohnung();
}

// Shows the unit given by EinheitNr, BewKNR and EigKNR; callers set all three beforehand. It also
// remembers designation and resident name as loaded, the baseline from which KontoNamenSchreiben
// detects a renaming. The guard keeps the filling from being taken for input.
void TEStammDlg::LoadWohnung()
{
    m_guard = true;
    const int onr = Objekt;
    RecordDataset& w = Main_DM->WohnungIBDataSet;
    w.open({onr, EinheitNr});
    ladeFelder('W');
    m_ebezGeladen = w.text(QStringLiteral("EBEZ"));
    const QString art = w.text(QStringLiteral("ART"));
    EinheitLabel->setText(art.isEmpty() ? QStringLiteral("Einheit:") : art + u':');
    // Padded to three digits, so unit 7 reads 007.
    EinheitNrLabel->setText(QStringLiteral("%1").arg(EinheitNr, 3, 10, QLatin1Char('0')));
    // A new unit keeps the title set by NewWohnung.
    if (!NeueEinheit)
        setWindowTitle(QStringLiteral("Stammdaten %1 Nr. %2 %3 im Haus %4").arg(art).arg(EinheitNr).arg(m_ebezGeladen, HausText));

    if (HausArt != 1) {
        WagnisCBox->setChecked(m_wagnisGeladen = UmlageausfallwagnisLesen(MainConnection(), onr, BewKNR));
        RecordDataset& b = Main_DM->BewohnerIBDataSet;
        b.open({onr, BewKNR});
        m_bewNameGeladen = b.text(QStringLiteral("BNAME")) + u'\n' + b.text(QStringLiteral("BVNAME"));
        // An empty account holder is proposed from the resident's name. It is set in the dataset
        // before the fields are loaded, so it shows on the bank page and is stored with the next
        // save.
        if (b.text(QStringLiteral("BKONTOINH")).isEmpty())
            b.setText(QStringLiteral("BKONTOINH"), b.text(QStringLiteral("BNAME")) + u' ' + b.text(QStringLiteral("BVNAME")));
        ladeFelder('B');
        // Stored rates 1 to 8 become positions 0 to 7. Null is read as 0 and gives -1, which Qt
        // shows as nothing selected.
        BMwstCBox->setCurrentIndex(int(b.integer(QStringLiteral("BMWSTSATZ"), 0)) - 1);
        (b.flag(QStringLiteral("VZUMJAHRESENDE")) ? JahresendeRBtn : VertragsendeRBtn)->setChecked(true);
        m_bKontoLabel->setText(QStringLiteral("Konto: %1 %2 %3")
                                   .arg(TVars::KontoNrToText(BewKNR), b.text(QStringLiteral("BVNAME")), b.text(QStringLiteral("BNAME"))));
        const bool staffel = b.flag(QStringLiteral("STAFFEL"));
        // Under stepped rent the basic rent comes from the steps, so its field is locked and
        // tinted; the button beside it opens the steps.
        BZahlEdit[1]->setEnabled(!staffel);
        BZahlEdit[1]->setStyleSheet(staffel ? QStringLiteral("background-color: %1").arg(kCreme.name()) : QString());
        StaffelMieteBtn->setVisible(staffel && !NeueEinheit);
        // Any stored value other than 1, null included, is shown as Vermietet.
        StatusCBox->setCurrentIndex(int(b.integer(QStringLiteral("BEWSTATUS"), 0)) == 1 ? 1 : 0);
        m_wartePanel->setVisible(!Ehemalig && !NeueEinheit && b.flag(QStringLiteral("BEWWARTE")));
        m_wartePanel->setText(QStringLiteral("Wartestellung"));
        // Both read the amounts from the widgets, not from the row, so they have to follow
        // ladeFelder.
        ShowMonatssumme();
        ShowMwstAufteilung();
        ShowAnteileBew();
    }
    if (HausArt != 0) {
        RecordDataset& e = Main_DM->EigentuemerIBDataSet;
        e.open({onr, EigKNR});
        ladeFelder('E');
        EMwstCBox->setCurrentIndex(int(e.integer(QStringLiteral("EMWSTSATZ"), 0)) - 1);
        EigAdresseZeigen();
        ShowAnteileEig();
    }
    personenDetailsLaden();
    m_guard = false;
    fotoSeiteLaden();
}

// An owner row without EIGNR gives an empty address, which clears the name of the owner shown
// before. Trimming removes the joining blank when one part of the name is missing.
void TEStammDlg::EigAdresseZeigen()
{
    const RecordDataset& e = Main_DM->EigentuemerIBDataSet;
    const EigentuemerAdresse a = e.isNull(QStringLiteral("EIGNR")) ? EigentuemerAdresse{}
                                                                    : EigentuemerAdresseLesen(MainConnection(), int(e.integer(QStringLiteral("EIGNR"))));
    EigAdresseLabel->setText(QString(a.vname + u' ' + a.name).trimmed());
    m_eKontoLabel->setText(QStringLiteral("Konto: %1 %2 %3").arg(TVars::KontoNrToText(EigKNR), a.vname, a.name));
}

// The names are stored once for the house and label the meters on both pages. A meter 3 named Gas
// reads "3. Gas"; without a house row the number remains alone.
void TEStammDlg::ShowZaehlerNamen()
{
    const auto haus = HausSatz::Lesen(MainConnection(), Objekt);
    for (int n = 1; n <= 16; ++n) {
        const QString text = QStringLiteral("%1. %2").arg(n).arg(haus ? haus->text(QStringLiteral("ZAEHLNAM%1").arg(n)) : QString());
        m_bZaehlName[size_t(n)]->setText(text);
        m_eZaehlName[size_t(n)]->setText(text);
    }
}

void TEStammDlg::ShowZahlarten(bool bewohner)
{
    const VZArten_Typ& arten = bewohner ? m_vzArtenBew : m_vzArtenEig;
    auto& caption = bewohner ? BZahlCaption : EZahlCaption;
    auto& intervall = bewohner ? BZahlIntervall : EZahlIntervall;
    auto& edits = bewohner ? BZahlEdit : EZahlEdit;
    for (size_t n = 1; n <= 8; ++n) {
        // A payment kind appears if it is in use or at least named. Hiding a line also takes it
        // out of the sums, which test the hidden state.
        const bool da = arten.InUse[n] || !arten.Bez[n].isEmpty();
        caption[n]->setText(arten.Bez[n]);
        intervall[n]->setText(ZahlIntervallText(arten.Soll[n]));
        for (QWidget* x : std::initializer_list<QWidget*>{caption[n], intervall[n], edits[n]})
            x->setVisible(da);
    }
}

// --- Payments ---------------------------------------------------------------------------------------

void TEStammDlg::ShowMonatssumme()
{
    if (!ZSummeLabel)
        return;
    std::array<Money, 9> betraege{};
    std::array<int, 9> soll{};
    for (size_t n = 1; n <= 8; ++n) {
        betraege[n] = geldLesen(BZahlEdit[n]->text()).value_or(Money());
        // A payment counts as monthly when its line is shown and its interval reads exactly 12x.
        // isHidden asks for the line's own state; isVisible would also be false while another tab
        // is in front and would lose the payment.
        soll[n] = !BZahlIntervall[n]->isHidden() && BZahlIntervall[n]->text() == QStringLiteral("12x") ? 1 : 0;
    }
    ZSummeLabel->setText(geldAnzeige(Monatssumme(betraege, soll)));
}

void TEStammDlg::ShowMwstAufteilung()
{
    const bool zeigen = GewerbeCBox->isChecked();
    MwstPanel->setVisible(zeigen);
    if (!zeigen)
        return;
    // The three classes match the first three table rows in this order, rent, running costs and
    // heating; index 3 collects the total.
    const std::array<int, 3> klassen{10, 11, 12};
    std::array<Money, 4> netto{}, mwst{}, brutto{};
    for (size_t g = 0; g < 3; ++g) {
        Money summe;
        // Payments of one class are added before the split: 500,00 and 100,00 of class 10 are
        // split as 600,00. Hidden lines are left out and unreadable amounts count as zero.
        for (size_t n = 1; n <= 8; ++n)
            if (m_vzArtenBew.KKLASSE[n] == klassen[g] && !BZahlEdit[n]->isHidden())
                summe += geldLesen(BZahlEdit[n]->text()).value_or(Money());
        // For Land 2 the rate comes from the house for each class. Otherwise the one selected rate
        // applies to all three: position 0 means MwstSatz[1], and no selection gives a rate of
        // zero.
        const int idx = BMwstCBox->currentIndex();
        const double satz = Vars->Land == 2 ? MwstSatzDerKlasse(MainConnection(), Objekt, klassen[g])
                                            : (idx >= 0 ? Vars->MwstSatz[size_t(idx + 1)] : 0.0);
        const MwstTeile t = MwstAufteilen(summe, satz);
        netto[g] = t.netto;
        mwst[g] = t.mwst;
        brutto[g] = t.brutto;
        // The total row is added up from the class rows and not split again, so each column agrees
        // with the figures above it.
        netto[3] += t.netto;
        mwst[3] += t.mwst;
        brutto[3] += t.brutto;
    }
    for (size_t z = 0; z < 4; ++z) {
        MwstTabelle[z][0]->setText(geldAnzeige(netto[z]));
        MwstTabelle[z][1]->setText(geldAnzeige(mwst[z]));
        MwstTabelle[z][2]->setText(geldAnzeige(brutto[z]));
    }
}

// Answers a tick by the user. Switching on puts today's step into the basic rent and locks the
// field; switching off unlocks it and leaves the amount standing.
void TEStammDlg::StaffelGeaendert()
{
    const bool an = StaffelCBox->isChecked();
    BZahlEdit[1]->setEnabled(!an);
    BZahlEdit[1]->setStyleSheet(an ? QStringLiteral("background-color: %1").arg(kCreme.name()) : QString());
    StaffelMieteBtn->setVisible(an && StaffelMieteBtn->isEnabled());
    RecordDataset& b = Main_DM->BewohnerIBDataSet;
    if (an && !b.isEmpty()) {
        StaffelMietRow row = staffelZeile(b);
        // The row in the dataset may still carry the old flag, because the check box is written
        // only on saving, so the flag is set by hand for the calculation.
        row.staffel = true;
        const Money z1 = Money::fromDouble(TMain_DM::GetStaffelMiete(row, QDate::currentDate()));
        // Dataset and field receive the same amount, so they agree before the sums are drawn from
        // the field.
        b.set(QStringLiteral("Z1"), z1.toDecimal());
        BZahlEdit[1]->setText(z1.toString());
    }
    ShowMonatssumme();
    ShowMwstAufteilung();
}

void TEStammDlg::StaffelMieteBtnClick()
{
    RecordDataset& b = Main_DM->BewohnerIBDataSet;
    // The stepped-rent dialog works on the same dataset, so what was typed here has to be in it
    // first.
    speichereFelder('B');
    m_staffelDlg->BewohnerText = QStringLiteral("%1 %2 Einheit %3 %4")
                                     .arg(b.text(QStringLiteral("BNAME")), b.text(QStringLiteral("BVNAME")), EinheitNrLabel->text(),
                                          EBezEdit->text());
    if (m_staffelDlg->exec() != QDialog::Accepted)
        return;
    // The rent may have changed in the dataset while the field still shows the old amount, and the
    // sums below read the field.
    BZahlEdit[1]->setText(Money::fromDecimal(b.decimal(QStringLiteral("Z1"))).toString());
    BZahlEdit[1]->setEnabled(false);
    ShowMonatssumme();
    ShowMwstAufteilung();
}

void TEStammDlg::MietErhBtnClick(bool bewohner)
{
    RecordDataset& ds = bewohner ? Main_DM->BewohnerIBDataSet : Main_DM->EigentuemerIBDataSet;
    // The increase dialog gets the dataset, not the widgets, so typed amounts are handed over
    // first; after confirmation the fields are loaded again.
    speichereFelder(bewohner ? 'B' : 'E');
    TErhStatusDlg dlg(ds, this);
    for (int n = 1; n <= 8; ++n) {
        const auto& cap = bewohner ? BZahlCaption : EZahlCaption;
        // Decides which positions are offered: for an owner just the first, for a resident the
        // payment kinds shown, without the first while stepped rent sets it.
        bool sichtbar = !cap[size_t(n)]->isHidden();
        if (!bewohner)
            sichtbar = n == 1;
        else if (n == 1 && StaffelCBox->isChecked())
            sichtbar = false;
        dlg.setPosition(n, cap[size_t(n)]->text(), sichtbar);
    }
    if (dlg.exec() == QDialog::Accepted)
        ladeFelder(bewohner ? 'B' : 'E');
}

// --- Shares -----------------------------------------------------------------------------------------

void TEStammDlg::SyncAnteileKonto(bool bewohner)
{
    // One share dataset serves both sides. In a house with both, LoadWohnung leaves it on the
    // owner's account, so every access to a resident's share must come through here first. The key
    // comparison avoids opening the same row again.
    RecordDataset& a = Main_DM->AnteileIBDataSet;
    const int knr = bewohner ? BewKNR : EigKNR;
    if (!a.isOpen() || a.key(0) != Objekt || a.key(1) != knr)
        a.open({Objekt, knr});
}

void TEStammDlg::ShowAnteileBew()
{
    ShowAnteile(true);
}

void TEStammDlg::ShowAnteileEig()
{
    ShowAnteile(false);
}

void TEStammDlg::ShowAnteile(bool bewohner)
{
    // The old state is restored instead of cleared, because LoadWohnung calls this with the guard
    // already set and still needs it afterwards.
    const bool guard = m_guard;
    m_guard = true;
    SyncAnteileKonto(bewohner);
    QTableWidget* oben = bewohner ? BAnteileStringGrid : EAnteileStringGrid;
    QTableWidget* unten = bewohner ? BFestAntStringGrid : EFestAntStringGrid;
    oben->setRowCount(0);
    unten->setRowCount(0);
    // The number range tells the sides apart: keys 1 to 49 belong to the resident, 50 to 99 to the
    // owner.
    const int von = bewohner ? 1 : 50, bis = bewohner ? 49 : 99;
    for (int n = von; n <= bis; ++n) {
        const AllocationKeySlot& s = m_schluessel[size_t(n)];
        if (s.Nr == 0 || !s.InUse)
            continue;
        if (s.Art == 2 && (n == 2 || n == 48 || n == 49 || n == 51 || n == 98 || n == 99))
            continue;
        // Keys of Art 4, whose value comes from meters, go to the lower grid, the others to the
        // upper one. The row limits are 29 and 49, and keys beyond them are not listed.
        QTableWidget* g = s.Art == 4 ? unten : oben;
        if (g->rowCount() >= (s.Art == 4 ? 29 : 49))
            continue;
        const int zeile = g->rowCount();
        g->setRowCount(zeile + 1);
        ShowAnteilZeile(g, zeile, n, bewohner);
    }
    m_guard = guard;
}

// Does more than display: for a meter key the consumption is computed anew, and if it differs from
// the stored share, it is posted and the house total adjusted.
void TEStammDlg::ShowAnteilZeile(QTableWidget* grid, int zeile, int n, bool bewohner)
{
    const AllocationKeySlot& s = m_schluessel[size_t(n)];
    RecordDataset& a = Main_DM->AnteileIBDataSet;
    SyncAnteileKonto(bewohner);
    const QString spalte = QStringLiteral("S%1").arg(n);
    double wert = a.number(spalte);
    QString vert;
    if (s.Art == 4) {
        TVars::ZaehlerMaskText(s.ZSumme, false, vert, QStringLiteral("Z"));
        const int knr = n > 49 ? EigKNR : BewKNR;
        const double verbrauch = ZaehlerVerbrauch(MainConnection(), Objekt, knr, s.ZSumme);
        // With a total of 100, a stored share of 10 and a consumption of 12.5 the new total is 100
        // - 10 + 12.5 = 102.5. Without a share row there is nothing to write into, and the
        // consumption is only shown.
        if (verbrauch != wert && !a.isEmpty()) {
            const db::Decimal neu = db::Decimal::fromDouble(verbrauch, 4);
            // The house total follows the recomputed share, as it follows a typed one.
            Vars->GesamtAnteil[size_t(n)] = Vars->GesamtAnteil[size_t(n)] - wert + neu.toDouble();
            a.set(spalte, neu);
            a.post();
            // Tells schliessen to write the house totals and EditWohnung to commit them even when
            // the dialog is cancelled.
            m_anteileGeaendert = true;
        }
        wert = verbrauch;
    } else {
        vert = s.Art == 1 ? QStringLiteral("Ant.") : s.Art == 2 ? QStringLiteral("xTage") : s.Art == 3 ? QStringLiteral("Festb") : QString();
    }
    const QStringList texte{QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), s.Bez, AnteilText(wert),
                            AnteilText(Vars->GesamtAnteil[size_t(n)]), s.Einheit, vert};
    for (int c = 0; c < 6; ++c) {
        auto* item = new QTableWidgetItem(texte[c]);
        if (c == 2 || c == 3)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The key number travels with the row. Other methods take it from here, since the row
        // position differs from it as soon as a key is left out.
        if (c == 0)
            item->setData(Qt::UserRole, n);
        const bool editierbar = c == 2 && s.Art != 4;
        if (!editierbar)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setBackground(editierbar ? QBrush(Qt::white) : palette().button());
        grid->setItem(zeile, c, item);
    }
}

// Stores a typed share at once and carries the difference into the house total. If storing fails,
// cell and dataset return to the old share and the exception goes on to the caller, which reports
// it.
void TEStammDlg::AnteilEingabe(bool bewohner, int zeile, const QString& text)
{
    QTableWidget* g = bewohner ? BAnteileStringGrid : EAnteileStringGrid;
    if (zeile < 0 || zeile >= g->rowCount() || !g->item(zeile, 0))
        return;
    const int n = g->item(zeile, 0)->data(Qt::UserRole).toInt();
    std::optional<double> wert = AnteilLesen(text);
    if (!wert) {
        // The message waits until the cell editor has closed. The input itself is not rejected: it
        // is stored as 0, as the next line shows.
        NachDerEingabe(this, [text] { MsgDlg(KeineGueltigeZahl(text), mtError, 0, mbOK); });
        wert = 0.0;
    }
    const bool guard = m_guard;
    // Correcting the cells below fires itemChanged again; without the guard each correction would
    // come back here as new input.
    m_guard = true;
    SyncAnteileKonto(bewohner);
    RecordDataset& a = Main_DM->AnteileIBDataSet;
    const QString spalte = QStringLiteral("S%1").arg(n);
    const double alt = a.number(spalte);
    const db::Decimal neu = db::Decimal::fromDouble(*wert, 4);
    try {
        a.set(spalte, neu);
        a.post();
    } catch (...) {
        // The refused share goes back into the cell and the dataset; the grid stays usable.
        a.cancel();
        g->item(zeile, 2)->setText(AnteilText(alt));
        m_guard = guard;
        throw;
    }
    g->item(zeile, 2)->setText(AnteilText(*wert));
    // Replaces the old share in the total by the stored value with four decimals, not by the typed
    // one, so the total follows the database. A share going from 80 to 75.5 turns a total of 1000
    // into 995.5.
    Vars->GesamtAnteil[size_t(n)] = Vars->GesamtAnteil[size_t(n)] - alt + neu.toDouble();
    g->item(zeile, 3)->setText(AnteilText(Vars->GesamtAnteil[size_t(n)]));
    m_anteileGeaendert = true;
    m_guard = guard;
}

// --- Meters and occupant counts --------------------------------------------------------------------

bool TEStammDlg::eigentuemerSeiteGezeigt() const
{
    // Every page but the first counts as the owner's side, the unit page included. Callers
    // therefore add HausArt != 0, since a house without owners can show the unit page too.
    return PageControlStammDlg->currentIndex() != 0;
}

void TEStammDlg::ZaehlerBtnClick()
{
    if (!callSites().Zaehlerstaende)
        return;
    const bool eigentuemer = eigentuemerSeiteGezeigt() && HausArt != 0;
    // Filled on demand with the unit numbers of the house. For a former account the list is left
    // alone, because MoveWohnung looks there for account numbers.
    if (Navigationsliste.isEmpty() && !Ehemalig)
        for (int enr : EinheitNummern(MainConnection(), Objekt))
            Navigationsliste << QString::number(enr);
    QTableWidget* unten = eigentuemer ? EFestAntStringGrid : BFestAntStringGrid;
    QList<int> schluessel;
    // The call site gets sixteen entries, one per row of the meter grid, with -1 where there is no
    // row: three meter keys give three numbers and thirteen times -1.
    for (int r = 0; r < 16; ++r)
        schluessel << (r < unten->rowCount() && unten->item(r, 0) ? unten->item(r, 0)->data(Qt::UserRole).toInt() : -1);
    const int knr = eigentuemer ? EigKNR : BewKNR;
    SyncAnteileKonto(!eigentuemer);
    // After a change the rows are drawn again, and ShowAnteilZeile posts the new consumption. That
    // must come before the commit below, which saves the shares along with the readings.
    if (callSites().Zaehlerstaende(*this, knr, schluessel))
        for (int r = 0; r < unten->rowCount(); ++r) {
            const bool guard = m_guard;
            m_guard = true;
            ShowAnteilZeile(unten, r, unten->item(r, 0)->data(Qt::UserRole).toInt(), !eigentuemer);
            m_guard = guard;
        }
    // The meter dialog's steps run in the shared transaction; they are saved here together.
    db::UnitOfWork einheit(MainConnection());
    einheit.hausGeaendert(Objekt);
    einheit.commit();
    m_anteileGeaendert = true;
}

void TEStammDlg::PersBtnClick()
{
    if (!callSites().Personenzahl)
        return;
    const bool eigentuemer = eigentuemerSeiteGezeigt() && HausArt != 0;
    QString name;
    if (eigentuemer) {
        const RecordDataset& e = Main_DM->EigentuemerIBDataSet;
        // A missing owner number is passed as -1.
        const EigentuemerAdresse a = EigentuemerAdresseLesen(MainConnection(), int(e.integer(QStringLiteral("EIGNR"), -1)));
        name = a.name + u' ' + a.vname;
    } else {
        const RecordDataset& b = Main_DM->BewohnerIBDataSet;
        name = b.text(QStringLiteral("BNAME")) + u' ' + b.text(QStringLiteral("BVNAME"));
    }
    // An entered count settles the reminder, so the next save no longer asks for it.
    if (callSites().Personenzahl(*this, EinheitNr, name, !eigentuemer, eigentuemer ? EigKNR : BewKNR))
        PersonenzahlErinnerung = false;
}

// --- Checking and saving ---------------------------------------------------------------------------

void TEStammDlg::fokus(QWidget* w)
{
    // Accepts nullptr, so results of feld and findChild can be passed without a test.
    if (w)
        w->setFocus();
}

// Moves all fields into the datasets, checks them, adds the controls without a binding and posts
// the rows. It commits nothing; the unit of work belongs to the caller. False means refused, with
// the messages already shown. With seitenWechsel false the dialog does not jump to the rejected
// field.
bool TEStammDlg::CheckAndSave(bool seitenWechsel)
{
    db::Connection& conn = MainConnection();
    if (HausArt != 1)
        speichereFelder('B');
    if (HausArt != 0)
        speichereFelder('E');
    speichereFelder('W');
    const RecordDataset& b = Main_DM->BewohnerIBDataSet;
    const RecordDataset& e = Main_DM->EigentuemerIBDataSet;

    EinheitEingaben ein;
    ein.hausArt = HausArt;
    ein.ebez = EBezEdit->text();
    if (HausArt != 1) {
        ein.faxErlaubt = b.flag(QStringLiteral("FAX_JA"));
        ein.fax = b.text(QStringLiteral("BFAX"));
        ein.emailErlaubt = b.flag(QStringLiteral("EMAIL_JA"));
        ein.email = b.text(QStringLiteral("BEMAIL"));
        ein.bLastschrift = b.flag(QStringLiteral("BLASTJA"));
        ein.bbank = b.text(QStringLiteral("BBANK"));
        ein.bblz = b.text(QStringLiteral("BBLZ"));
        ein.bkonto = b.text(QStringLiteral("BKONTO"));
        ein.gewerblich = GewerbeCBox->isChecked();
        ein.mwstIndex = BMwstCBox->currentIndex();
    }
    if (HausArt != 0) {
        // Left unset for a null column, so the check can tell a missing owner number from a stored
        // one.
        if (!e.isNull(QStringLiteral("EIGNR")))
            ein.eignr = int(e.integer(QStringLiteral("EIGNR")));
        ein.eLastschrift = e.flag(QStringLiteral("ELASTJA"));
        if (ein.eignr && *ein.eignr > 0) {
            const EigentuemerAdresse a = EigentuemerAdresseLesen(conn, *ein.eignr);
            // The owner's bank details come from the address entry and count as complete only with
            // both bank code and account number.
            ein.eigentuemerBankVollstaendig = !a.blz.trimmed().isEmpty() && !a.konto.trimmed().isEmpty();
        }
    }
    ein.personenzahlErinnerung = NeueEinheit && PersonenzahlErinnerung;
    ein.land = Vars->Land;

    // Passes telephone numbers to the caller lookup if telephony is on. It runs on each way out of
    // the method, whether the check passed or not.
    auto telefon = [&] {
        if (!Vars->TapiTelefonie)
            return;
        if (HausArt != 1)
            Vars->SaveTapiTel(int(b.integer(QStringLiteral("ID"))), QStringLiteral("BID"), b.text(QStringLiteral("BHANDY")),
                              b.text(QStringLiteral("BTEL2")), b.text(QStringLiteral("BTEL")));
        // The owner is known to the caller lookup by his entry in the address book.
        if (HausArt != 0 && ein.eignr && *ein.eignr > 0) {
            const EigentuemerAdresse a = EigentuemerAdresseLesen(conn, *ein.eignr);
            if (a.gefunden)
                Vars->SaveTapiTel(*ein.eignr, QStringLiteral("EID"), a.handy, a.tel2, a.tel1);
        }
    };

    std::optional<EinheitPruefFehler> f = PruefeEinheit(ein);
    if (f && f->frage) {
        // Yes opens the occupant dialog on the right page and stops this save, so the user has to
        // save again. No drops the reminder for this check and repeats it, so the other rules
        // still apply.
        if (MsgDlg(f->meldungen.value(0), mtConfirmation, 0, mbYes | mbNo) == mrYes) {
            const bool eig = f->seite == EinheitPruefFehler::Seite::Eigentuemer;
            PageControlStammDlg->setCurrentIndex(eig ? 1 : 0);
            (eig ? EigNotebook : BewNotebook)->setCurrentIndex(f->innereSeite);
            PersBtnClick();
            telefon();
            return false;
        }
        ein.personenzahlErinnerung = false;
        f = PruefeEinheit(ein);
    }
    if (f) {
        for (const QString& m : f->meldungen)
            MsgDlg(m, f->typ, 0, mbOK);
        if (seitenWechsel) {
            using F = EinheitPruefFehler::Fokus;
            const bool eig = f->seite == EinheitPruefFehler::Seite::Eigentuemer;
            PageControlStammDlg->setCurrentIndex(eig ? 1 : 0);
            (eig ? EigNotebook : BewNotebook)->setCurrentIndex(f->innereSeite);
            switch (f->fokus) {
            case F::Bezeichnung: fokus(EBezEdit); break;
            case F::Fax: fokus(feld('B', QStringLiteral("BFAX"))); break;
            case F::EMail: fokus(feld('B', QStringLiteral("BEMAIL"))); break;
            case F::Auswaehlen: fokus(findChild<QPushButton*>(QStringLiteral("EigAuswaehlenBtn"))); break;
            case F::Eigentuemer: fokus(m_eLastCBox); break;
            case F::Bank: fokus(feld('B', QStringLiteral("BBANK"))); break;
            case F::Blz: fokus(feld('B', QStringLiteral("BBLZ"))); break;
            case F::Konto: fokus(feld('B', QStringLiteral("BKONTO"))); break;
            case F::Mwst: fokus(BMwstCBox); break;
            case F::Personenzahl: break;
            }
        }
        telefon();
        return false;
    }

    RecordDataset& bw = Main_DM->BewohnerIBDataSet;
    RecordDataset& ew = Main_DM->EigentuemerIBDataSet;
    if (HausArt != 1) {
        const int satz = BMwstCBox->currentIndex() + 1;
        // Position 1 is stored as 2, and no selection as null. The null test keeps an empty column
        // untouched when nothing is selected.
        if (bw.isNull(QStringLiteral("BMWSTSATZ")) ? satz != 0 : bw.integer(QStringLiteral("BMWSTSATZ")) != satz)
            bw.set(QStringLiteral("BMWSTSATZ"), satz > 0 ? db::DbValue(int64_t(satz)) : db::DbValue());
        // A null flag reads like an unset one, so without the second test the choice Vertragsende
        // would not be stored in a row that had no value yet.
        if (bw.flag(QStringLiteral("VZUMJAHRESENDE")) != JahresendeRBtn->isChecked() || bw.isNull(QStringLiteral("VZUMJAHRESENDE")))
            bw.setFlag(QStringLiteral("VZUMJAHRESENDE"), JahresendeRBtn->isChecked());
        if (bw.integer(QStringLiteral("BEWSTATUS"), -1) != StatusCBox->currentIndex())
            bw.setInt(QStringLiteral("BEWSTATUS"), StatusCBox->currentIndex());
        if (WagnisCBox->isChecked() != m_wagnisGeladen) {
            UmlageausfallwagnisSchreiben(conn, Objekt, BewKNR, WagnisCBox->isChecked());
            // Moves the comparison value along, so a later save from the same dialog writes only a
            // new change.
            m_wagnisGeladen = WagnisCBox->isChecked();
        }
    }
    if (HausArt != 0) {
        const int satz = EMwstCBox->currentIndex() + 1;
        // Unlike on the resident's side, an empty selection leaves the stored rate as it is.
        if (satz > 0 && ew.integer(QStringLiteral("EMWSTSATZ"), 0) != satz)
            ew.setInt(QStringLiteral("EMWSTSATZ"), satz);
    }
    const QString ebez = EBezEdit->text();
    // Prepared for KontoNamenSchreiben, which runs after this method. The text of a side the house
    // does not have stays empty and is skipped there.
    BewKontoText = HausArt == 1 ? QString()
                                : KontoNameText(bw.text(QStringLiteral("BNAME")), bw.text(QStringLiteral("BVNAME")), ebez);
    if (HausArt == 0) {
        EigKontoText.clear();
    } else {
        const EigentuemerAdresse a = ew.isNull(QStringLiteral("EIGNR")) ? EigentuemerAdresse{}
                                                                        : EigentuemerAdresseLesen(conn, int(ew.integer(QStringLiteral("EIGNR"))));
        EigKontoText = KontoNameText(a.name, a.vname, ebez);
    }
    if (HausArt != 0)
        ew.post();
    if (HausArt != 1)
        bw.post();
    Main_DM->WohnungIBDataSet.post();
    telefon();
    return true;
}

// The save for the ways that close the dialog. On success m_abschluss stays open on purpose:
// schliessen writes the house row into it and EditWohnung commits the whole. For a new unit none
// is opened, as NewWohnung already has one around the dialog.
bool TEStammDlg::abschlussSpeichern(bool kontoNamen)
{
    if (m_bearbeiten && !m_abschluss)
        m_abschluss = std::make_unique<db::UnitOfWork>(MainConnection());
    bool gespeichert = false;
    try {
        gespeichert = CheckAndSave();
        if (gespeichert && kontoNamen)
            KontoNamenSchreiben();
    } catch (...) {
        // The dialog stays open: what was posted stays for the next try, as when walking.
        abschlussOffenLassen();
        throw;
    }
    if (!gespeichert)
        abschlussOffenLassen(); // refused: what was posted stays for the next try
    return gespeichert;
}

void TEStammDlg::abschlussOffenLassen()
{
    if (!m_abschluss)
        return;
    // Ends the unit of work without commit or rollback. It has to come before the reset, so that
    // destroying the object does not undo what was posted.
    m_abschluss->offenLassen();
    m_abschluss.reset();
}

void TEStammDlg::OKBtnClick()
{
    // Takes the focus out of the current field, so a cell editor still open hands over its input
    // before the values are read. The keyboard shortcut needs this, since it does not move the
    // focus by itself.
    focusNextChild();
    if (abschlussSpeichern(true))
        accept();
}

// Needs the texts from CheckAndSave and the loaded values from LoadWohnung, so it belongs between
// a successful save and the switch to another unit. Accounts are renamed after a person change or
// a new designation, the resident's also after a changed name.
void TEStammDlg::KontoNamenSchreiben()
{
    db::Connection& conn = MainConnection();
    const bool umbenannt = Gewechselt || (!NeueEinheit && EBezEdit->text() != m_ebezGeladen);
    // A resident typed into the unit (a vacant one or a new one) names the account at once.
    const RecordDataset& b = Main_DM->BewohnerIBDataSet;
    // Joined exactly as LoadWohnung joins the loaded name; the two expressions have to stay alike,
    // or every save would look like a new resident.
    const bool bewohnerNeu = HausArt != 1 && b.text(QStringLiteral("BNAME")) + u'\n' + b.text(QStringLiteral("BVNAME")) != m_bewNameGeladen;
    // A side the house does not have keeps its account name.
    if (!BewKontoText.isEmpty() && (umbenannt || bewohnerNeu))
        KontoBezSetzen(conn, Objekt, BewohnerKonto(EinheitNr), BewKontoText);
    if (!EigKontoText.isEmpty() && umbenannt)
        KontoBezSetzen(conn, Objekt, EigentuemerKonto(EinheitNr), EigKontoText);
}

// Drops the changes not posted yet on the sides the house has. Shares already posted are not taken
// back by this.
void TEStammDlg::AbbruchBtnClick()
{
    if (HausArt != 1) {
        Main_DM->AnteileIBDataSet.cancel();
        Main_DM->BewohnerIBDataSet.cancel();
    }
    if (HausArt != 0)
        Main_DM->EigentuemerIBDataSet.cancel();
    Main_DM->WohnungIBDataSet.cancel();
    reject();
}

void TEStammDlg::done(int r)
{
    // Accepting, cancelling and closing the window all end here in Qt. The closing work runs once
    // and before exec returns, so the caller's commit includes it. An error in it is shown, and
    // the dialog still closes.
    if (!m_geschlossen) {
        m_geschlossen = true;
        ausfuehren([this] { schliessen(); });
    }
    QDialog::done(r);
}

void TEStammDlg::schliessen()
{
    db::Connection& conn = MainConnection();
    if (m_anteileGeaendert || m_freiGeaendert) {
        // The row is read afresh, so apart from totals and captions it is written back as it
        // stands in the database now, not as it was when the dialog opened.
        auto haus = HausSatz::Lesen(conn, Objekt);
        if (haus) {
            if (m_anteileGeaendert)
                for (int n = 1; n <= 99; ++n)
                    haus->set(QStringLiteral("GA%1").arg(n), db::Decimal::fromDouble(Vars->GesamtAnteil[size_t(n)], 4));
            if (m_freiGeaendert) {
                // The list is renewed as well, so it matches the captions just stored.
                Freifelder.clear();
                for (int n = 1; n <= 12; ++n) {
                    Freifelder << FreiCaptionEdit[size_t(n)]->text();
                    haus->setText(QStringLiteral("WFREI%1").arg(n), FreiCaptionEdit[size_t(n)]->text());
                }
            }
            haus->Post(conn);
        }
    }
    // The unit page counts as the resident's side here. vorbereiten uses the value for the next
    // house that has both sides.
    Vars->EStammSeite = PageControlStammDlg->currentIndex() == 1 ? 1 : 0;
    for (RecordDataset* ds : {&Main_DM->BewohnerIBDataSet, &Main_DM->AnteileIBDataSet, &Main_DM->EigentuemerIBDataSet,
                              &Main_DM->WohnungIBDataSet})
        ds->close();
}

// --- Walking and go-to -----------------------------------------------------------------------------

void TEStammDlg::setNavigationVisible(bool visible)
{
    NavigationGroup->setVisible(visible);
}

// Derives the partner account by the fixed distance of 100000: 200012 gives the owner 200012 and
// the resident 100012, and 100012 gives the same pair.
void TEStammDlg::kontenSetzen(int konto)
{
    if (konto > 199999) {
        EigKNR = konto;
        BewKNR = konto - 100000;
    } else {
        BewKNR = konto;
        EigKNR = konto + 100000;
    }
}

void TEStammDlg::MoveWohnung(int schritt)
{
    if (!Ehemalig && Navigationsliste.isEmpty())
        for (int enr : EinheitNummern(MainConnection(), Objekt))
            Navigationsliste << QString::number(enr);
    // For a former account the list holds account numbers, so the account of the side shown is
    // looked up; otherwise it is the unit number.
    const int aktuell = Ehemalig ? (eigentuemerSeiteGezeigt() && HausArt != 0 ? EigKNR : BewKNR) : EinheitNr;
    // An entry not in the list gives -1: forward then starts at the first entry, backward reports
    // the beginning, and an empty list reports the end.
    const int i = int(Navigationsliste.indexOf(QString::number(aktuell)));
    if (schritt > 0 && i >= Navigationsliste.size() - 1) {
        MsgDlg(QStringLiteral("Letzter Datensatz wird angezeigt."), mtInformation, 0, mbOK);
        return;
    }
    if (schritt < 0 && i <= 0) {
        MsgDlg(QStringLiteral("Erster Datensatz wird angezeigt."), mtInformation, 0, mbOK);
        return;
    }
    const int eintrag = Navigationsliste.value(i + schritt).toInt();
    db::UnitOfWork einheit(MainConnection());
    if (!CheckAndSave(false)) {
        // Refused: what was posted stays for the next try.
        einheit.offenLassen();
        return;
    }
    // Must run while EinheitNr and the loaded names still describe the unit being left.
    KontoNamenSchreiben();
    einheit.hausGeaendert(Objekt);
    einheit.commit();
    // Saved; a unit another window edits is not shown here.
    bool sub = false;
    int enr = eintrag;
    // Entries above 999 are account numbers and are broken down into the unit and the mark for a
    // former account; smaller ones are the unit number itself.
    if (eintrag > 999)
        TVars::KontoNrToEinheit(eintrag, sub, enr);
    // The lock comes before any member changes. If it is refused, the dialog keeps showing the old
    // unit, which is saved and still held.
    if (m_bearbeiten && !einheitHalten(enr))
        return;
    if (eintrag > 999) {
        Ehemalig = sub;
        EinheitNr = enr;
        kontenSetzen(eintrag);
    } else {
        EinheitNr = eintrag;
        BewKNR = BewohnerKonto(eintrag);
        EigKNR = EigentuemerKonto(eintrag);
    }
    LoadWohnung();
}

void TEStammDlg::GeheZuBtnClick()
{
    TBewEigAusDlg dlg(this);
    dlg.setGeometry(geometry());
    dlg.Haus = Objekt;
    dlg.HausText = HausText;
    const bool eig = eigentuemerSeiteGezeigt() && HausArt != 0;
    // Preselects the account now shown; the second argument stands in when the row has no KNR.
    dlg.Konto = int((eig ? Main_DM->EigentuemerIBDataSet : Main_DM->BewohnerIBDataSet).integer(QStringLiteral("KNR"), eig ? EigKNR : BewKNR));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Saving starts only after a choice was confirmed, so leaving the selection dialog does not
    // touch the unit.
    db::UnitOfWork einheit(MainConnection());
    if (!CheckAndSave(false)) {
        // Refused: what was posted stays for the next try.
        einheit.offenLassen();
        return;
    }
    einheit.hausGeaendert(Objekt);
    einheit.commit();
    bool sub = false;
    int enr = 0;
    TVars::KontoNrToEinheit(dlg.Konto, sub, enr);
    if (m_bearbeiten && !einheitHalten(enr))
        return;
    Ehemalig = sub;
    EinheitNr = enr;
    kontenSetzen(dlg.Konto);
    LoadWohnung();
}

void TEStammDlg::GotoCommand(int codeBewohner, int codeEigentuemer)
{
    const int code = PageControlStammDlg->currentIndex() == 0 ? codeBewohner : codeEigentuemer;
    // Chooses the account for the target. Code 2 from the resident's page goes to BewKNR, code 8
    // from the owner's page to EigKNR; in a house of kind 0 it is BewKNR for every code.
    const bool bewohnerKonto = (code >= 1 && code <= 6) || code == 20 || code == 22 || HausArt == 0;
    // The request is left in Vars for after the dialog has closed. A refused save takes it back,
    // because the dialog then stays open.
    Vars->GotoBefehl = code;
    Vars->GotoKNR = bewohnerKonto ? BewKNR : EigKNR;
    if (abschlussSpeichern(false))
        accept();
    else
        Vars->GotoBefehl = -1;
}

void TEStammDlg::NamenSuchenClick()
{
    // Works like GotoCommand: the wish is noted before saving and withdrawn if the save is
    // refused.
    Vars->NamenSucheNachDialog = true;
    if (abschlussSpeichern(false))
        accept();
    else
        Vars->NamenSucheNachDialog = false;
}

void TEStammDlg::keyPressEvent(QKeyEvent* event)
{
    // Both keys are consumed here even when walking is not possible, so they do not reach the
    // dialog's own key handling.
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_F6) {
        // Walking would commit a unit that is still being created.
        if (!NeueEinheit && !NavigationGroup->isHidden())
            ausfuehren([this, event] { MoveWohnung(event->key() == Qt::Key_F5 ? -1 : 1); });
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kovaro
