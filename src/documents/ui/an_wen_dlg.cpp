/*
 * Lets the user choose who receives a serial letter, mail, fax or reminder, and hands that choice
 * to a TSerienBrForm grid. Execute runs Prepare, which fills the house combo and the two lists,
 * and then opens the dialog unless there is nothing left to choose. Recipients move between the
 * left list (available) and the right list (chosen); OKBtnClick passes the right one to the grid
 * before accepting. Two flags tie this together: m_ready mutes the widget signals while code sets
 * the controls, and m_listenGeaendert records that the grid no longer matches the right list.
 * Werte, ObjektNr and the mode flags have to be set before Prepare, because it reads them to
 * decide what to load.
 */
#include "documents/ui/an_wen_dlg.h"

#include "bookkeeping/dm_2.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "foundation/db/connection.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/ui/search_box.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

const QString kAnWenSection = QStringLiteral("TAnWenDlg");

// Reads SettingsDir on each call, so the path follows a directory that is set after program start.
// The path is joined without a separator, so SettingsDir has to end with one.
QString anWenIni()
{
    return SettingsDir + QStringLiteral("KOVA.INI");
}

// Gathers what a grid of the dialog's own needs. Without Vars the fields keep the defaults of
// SerienbriefEinstellungen and only settingsDir is filled.
SerienbriefEinstellungen anWenEinstellungen()
{
    SerienbriefEinstellungen e;
    if (Vars) {
        e.geldSymbol = Vars->GeldSymbol;
        e.mwstSatz = Vars->MwstSatz;
        e.land = Vars->Land;
        e.mahnGeb1 = Money::fromDouble(Vars->MahnGeb1);
        e.mahnGeb2 = Money::fromDouble(Vars->MahnGeb2);
        e.mahnGeb3 = Money::fromDouble(Vars->MahnGeb3);
    }
    e.settingsDir = SettingsDir;
    return e;
}

// The caption above the left list; callers put "Ausgewählte " in front of it for the right one.
// Groups 2 and 5 share a caption, and an unknown group gives an empty text.
QString anWenGruppenText(int gruppe)
{
    switch (gruppe) {
    case 1:
        return QStringLiteral("Bewohner:");
    case 2:
    case 5:
        return QStringLiteral("Eigentümer:");
    case 3:
        return QStringLiteral("Kontakte:");
    case 4:
        return QStringLiteral("Lieferanten:");
    default:
        return QString();
    }
}

} // namespace

// A grid passed in stays the caller's and must outlive the dialog, since the destructor still
// writes to it. With a null grid the dialog builds one and owns it through m_eigenerGrid; DM_2 is
// dereferenced for that, so it must exist by then.
TAnWenDlg::TAnWenDlg(TSerienBrForm* grid, QWidget* parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("TAnWenDlg"));
    setWindowTitle(QStringLiteral("Empfänger"));
    if (!m_grid) {
        m_eigenerGrid = std::make_unique<TSerienBrForm>(MainConnection(), *DM_2, anWenEinstellungen());
        m_grid = m_eigenerGrid.get();
    }
    if (Vars && Vars->AktObjekt >= 0)
        Werte.AktHausArt = Vars->GetHausArt(Vars->AktObjekt);
    buildUi();
    ApplyLookAndFeel(this);
    IniFile ini(anWenIni());
    // The stored index is held to the entries that exist: with seven entries a stored 9 becomes 6
    // and a stored -2 becomes 0. This has to come after buildUi, which creates the combo.
    MahnTageCBox->setCurrentIndex(std::clamp(ini.ReadInteger(QStringLiteral("TEXTV"), QStringLiteral("MAHNCBOX"), 0), 0,
                                             MahnTageCBox->count() - 1));
    NichtBewUmlage = ini.ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTBEWUMLAGE"), false);
    NichtEigUmlage = ini.ReadBool(QStringLiteral("RLMAHNGEBUEHR"), QStringLiteral("NICHTEIGUMLAGE"), false);
    // An empty house combo is the sign by which Prepare knows that the houses have not been loaded
    // yet.
    HausCBox->clear();
    // The window keeps the size its layout asks for.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The child widgets still exist here, because QWidget deletes them only after this body, so the
// combo can still be read. The choice is stored on cancel as well as on OK.
TAnWenDlg::~TAnWenDlg()
{
    SaveFormBounds(kAnWenSection, this);
    if (m_grid) {
        // Both flags are reset on the grid even when it belongs to the caller, so a later dialog
        // on the same grid starts with them cleared.
        m_grid->KontakteGeoeffnet = false;
        m_grid->EigAdrGeoeffnet = false;
    }
    IniFile ini(anWenIni());
    ini.WriteInteger(QStringLiteral("TEXTV"), QStringLiteral("MAHNCBOX"), MahnTageCBox->currentIndex());
}

// Gives the box the ribbon group keeps for an item. showEvent hides this box instead of the bare
// combo.
QWidget* TAnWenDlg::barItem(QWidget* item) const
{
    return RibbonGroup::itemBox(item);
}

void TAnWenDlg::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    m_ribbon = new RibbonBar(this);
    // There is just one tab, so the tab strip and the application button would offer nothing to
    // choose.
    m_ribbon->tabBar()->hide();
    m_ribbon->applicationButton()->hide();
    root->addWidget(m_ribbon);
    const int tab = m_ribbon->addTab(QStringLiteral("Empfänger"));

    RibbonGroup* aktion = m_ribbon->addGroup(tab, QStringLiteral("Aktion"));
    OKBtn = RibbonBefehl(this, QStringLiteral("OKBtn"), QStringLiteral("&Drucken"), QStringLiteral("document-print"));
    aktion->addLargeButton(OKBtn);
    CancelBtn = RibbonBefehl(this, QStringLiteral("CancelBtn"), QStringLiteral("&Abbruch"), QStringLiteral("process-stop"),
                             QKeySequence(Qt::Key_Escape));
    aktion->addLargeButton(CancelBtn);
    connect(OKBtn, &QAction::triggered, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QAction::triggered, this, [this] { reject(); });

    RibbonGroup* auswahl = m_ribbon->addGroup(tab, QStringLiteral("Auswahl"));
    dxBarComboEmpfaender = new QComboBox;
    dxBarComboEmpfaender->addItems({QStringLiteral("Bewohner"), QStringLiteral("Eigentümer")});
    auswahl->addItem(dxBarComboEmpfaender, QStringLiteral("Empfänger: "));
    cbBEAktuell = new QComboBox;
    // The order is fixed: LoadEmpfaenger casts the row to AnWenPersonen, and Prepare selects a row
    // by the value of AnWenPersonen::Erhoehung. A new entry needs the same place in the enum.
    cbBEAktuell->addItems({QStringLiteral("Aktuelle"), QStringLiteral("Frühere"), QStringLiteral("Alle"), QStringLiteral("Erhöhung")});
    auswahl->addItem(cbBEAktuell, QStringLiteral("Personen: "));
    cbSort = new QComboBox;
    // Row 1 is what LoadEmpfaenger reads as sorting by name; the other row leaves nachName false.
    cbSort->addItems({QStringLiteral("Nr."), QStringLiteral("Name")});
    auswahl->addItem(cbSort, QStringLiteral("Sortieren:"));

    RibbonGroup* haus = m_ribbon->addGroup(tab, QStringLiteral("Haus"));
    HausCBox = new QComboBox;
    // The width follows a fixed 28 characters instead of the longest house text, which would
    // otherwise widen the whole fixed-size window.
    HausCBox->setMinimumContentsLength(28);
    HausCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    haus->addItem(HausCBox, QStringLiteral("Haus:"));
    dxBarLargeButtonHausAuswahl = RibbonBefehl(this, QStringLiteral("dxBarLargeButtonHausAuswahl"), QStringLiteral("Haus wählen"),
                                               QStringLiteral("go-home"), {}, QStringLiteral("Haus aus einer Liste auswählen"));
    haus->addLargeButton(dxBarLargeButtonHausAuswahl);
    connect(dxBarLargeButtonHausAuswahl, &QAction::triggered, this, [this] { HausAuswahlClick(); });

    RibbonGroup* hilfe = m_ribbon->addGroup(tab, QStringLiteral("Hilfe"));
    QAction* help = RibbonBefehl(this, QStringLiteral("HelpBtn"), QStringLiteral(" &Hilfe"), QStringLiteral("help-contents"),
                                 QKeySequence(Qt::Key_F1));
    hilfe->addLargeButton(help);
    connect(help, &QAction::triggered, this, [this] { showHelpTopic(HelpContext); });

    for (QComboBox* c : {dxBarComboEmpfaender, cbBEAktuell, cbSort, HausCBox})
        EnterGehtWeiter(c);
    // Filling the combo and setting its row from code also emit this signal; without the m_ready
    // test each such step would query the recipients again.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_ready)
            HausCBoxChange();
    });
    for (QComboBox* c : {dxBarComboEmpfaender, cbBEAktuell, cbSort})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (m_ready)
                empfaengerArtChanged();
        });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 0);
    root->addLayout(body);

    LabelWEGPro = new QLabel;
    LabelWEGPro->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    LabelWEGPro->hide();
    body->addWidget(LabelWEGPro);

    auto* panels = new QHBoxLayout;
    body->addLayout(panels);
    PanelMahnen = new QWidget;
    auto* mahnen = new QGridLayout(PanelMahnen);
    mahnen->setContentsMargins(0, 0, 0, 0);
    Mahn1RButton = new QRadioButton(QStringLiteral("&1. Mahnung"));
    Mahn2RButton = new QRadioButton(QStringLiteral("&2. Mahnung"));
    Mahn3RButton = new QRadioButton(QStringLiteral("&Letzte Mahnung"));
    mahnen->addWidget(Mahn1RButton, 0, 0);
    mahnen->addWidget(Mahn2RButton, 0, 1);
    mahnen->addWidget(Mahn3RButton, 0, 2);
    KauszugCheckBox = new QCheckBox(QStringLiteral("Mit Zahlungsübersicht"));
    MahnTageCBox = new QComboBox;
    MahnTageCBox->addItems({QStringLiteral("Seit Saldo negativ"), QStringLiteral("Letzten 30 Tage"), QStringLiteral("Letzten 60 Tage"),
                            QStringLiteral("Letzten 90 Tage"), QStringLiteral("Letzten 180 Tage"), QStringLiteral("Letzten 365 Tage"),
                            QString()});
    mahnen->addWidget(KauszugCheckBox, 1, 0, 1, 2);
    mahnen->addWidget(MahnTageCBox, 1, 2);
    // Switching from one radio button to another emits toggled twice, once for the button going
    // off and once for the one going on. Reacting only to "on" gives one reload per switch.
    for (QRadioButton* r : {Mahn1RButton, Mahn2RButton, Mahn3RButton})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && m_ready)
                empfaengerArtChanged();
        });
    panels->addWidget(PanelMahnen);

    PanelNachweis = new QWidget;
    auto* nachweis = new QHBoxLayout(PanelNachweis);
    nachweis->setContentsMargins(0, 0, 0, 0);
    CheckBoxNachweis = new QCheckBox(QStringLiteral("Nachweis erzeugen"));
    nachweis->addWidget(CheckBoxNachweis);
    panels->addWidget(PanelNachweis);

    PanelEMailFax = new QWidget;
    auto* emailFax = new QHBoxLayout(PanelEMailFax);
    emailFax->setContentsMargins(0, 0, 0, 0);
    CheckBoxEmailFaxErlaubnis = new QCheckBox(QStringLiteral("Zeige Empfänger ohne"));
    cxComboBoxEmailFaxErlaubt = new QComboBox;
    // LoadEmpfaenger casts the row to AnWenOhne, so the order of these entries must match that
    // enum.
    cxComboBoxEmailFaxErlaubt->addItems({QStringLiteral("EMail"), QStringLiteral("Fax"), QStringLiteral("EMail & Fax")});
    cxComboBoxEmailFaxErlaubt->setCurrentIndex(2);
    emailFax->addWidget(CheckBoxEmailFaxErlaubnis);
    emailFax->addWidget(cxComboBoxEmailFaxErlaubt);
    emailFax->addWidget(new QLabel(QStringLiteral("Erlaubnis")));
    panels->addWidget(PanelEMailFax);
    // isVisibleTo asks whether the panel would show if the dialog did, so a panel hidden by
    // showEvent never causes a reload, whatever the state of the dialog itself.
    auto reloadEMailFax = [this] {
        if (m_ready && PanelEMailFax->isVisibleTo(this))
            LoadEmpfaenger();
    };
    connect(CheckBoxEmailFaxErlaubnis, &QCheckBox::toggled, this, reloadEMailFax);
    connect(cxComboBoxEmailFaxErlaubt, &QComboBox::currentIndexChanged, this, reloadEMailFax);

    LabelEmpfAusw = new QLabel(QStringLiteral("Empfänger auswählen:"));
    panels->addWidget(LabelEmpfAusw);
    panels->addStretch(1);

    auto* suche = new QHBoxLayout;
    body->addLayout(suche);
    SuchF4Edit = new SearchBox;
    SuchF4Edit->setObjectName(QStringLiteral("SuchF4Edit"));
    SuchF4Edit->setMinimumWidth(260);
    ImageNebenSuchEdit = new QToolButton;
    ImageNebenSuchEdit->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    ImageNebenSuchEdit->setToolTip(QStringLiteral("Suche starten"));
    AlleBitBtn = new QPushButton(QStringLiteral("Alle"));
    AlleBitBtn->setToolTip(QStringLiteral("Suche beenden, alle anzeigen"));
    AlleBitBtn->hide();
    LabelSuchInfo = new QLabel(QStringLiteral("Bitte Suchbegriff eingeben. Gefundene Empfänger werden markiert und in die "
                                              "rechte Auswahlliste verschoben."));
    LabelSuchInfo->setWordWrap(true);
    LabelSuchInfo->hide();
    suche->addWidget(SuchF4Edit);
    suche->addWidget(ImageNebenSuchEdit);
    suche->addWidget(AlleBitBtn);
    suche->addWidget(LabelSuchInfo, 1);
    // Entering the field only switches the search mode on; the search itself runs on
    // searchRequested or on the button beside the field.
    connect(SuchF4Edit, &SearchBox::entered, this, [this] { SucheStarten(); });
    connect(SuchF4Edit, &SearchBox::searchRequested, this, [this] { SearchEmpfaenger(); });
    connect(ImageNebenSuchEdit, &QToolButton::clicked, this, [this] {
        if (SuchF4Edit->searchText().isEmpty())
            SuchF4Edit->setFocus();
        else
            SearchEmpfaenger();
    });
    connect(AlleBitBtn, &QPushButton::clicked, this, [this] { SucheBeenden(); });

    auto* listen = new QGridLayout;
    body->addLayout(listen);
    SrcLabel = new QLabel(QStringLiteral("Bewohner:"));
    DstLabel = new QLabel(QStringLiteral("Ausgewählte Bewohner:"));
    BSrcList = new QListWidget;
    BDstList = new QListWidget;
    // Extended selection lets several rows be picked with Shift and Ctrl, which is why
    // MoveSelected walks the whole list instead of taking the current row.
    for (QListWidget* l : {BSrcList, BDstList}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setMinimumSize(380, 380);
    }
    BSrcList->setObjectName(QStringLiteral("BSrcList"));
    BDstList->setObjectName(QStringLiteral("BDstList"));
    listen->addWidget(SrcLabel, 0, 0);
    listen->addWidget(DstLabel, 0, 2);
    listen->addWidget(BSrcList, 1, 0);
    listen->addWidget(BDstList, 1, 2);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addStretch(1);
    BIncludeBtn = new QPushButton(QStringLiteral(">"));
    BIncAllBtn = new QPushButton(QStringLiteral(">>"));
    BExcludeBtn = new QPushButton(QStringLiteral("<"));
    BExcAllBtn = new QPushButton(QStringLiteral("<<"));
    for (QPushButton* b : {BIncludeBtn, BIncAllBtn, BExcludeBtn, BExcAllBtn}) {
        b->setFixedWidth(40);
        // Push buttons in a QDialog are auto-default, so Enter could press one of them and move
        // recipients unasked.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch(1);
    listen->addLayout(knoepfe, 1, 1);
    connect(BIncludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(BSrcList, BDstList); });
    connect(BIncAllBtn, &QPushButton::clicked, this, [this] { MoveSelected(BSrcList, BDstList, true); });
    connect(BExcludeBtn, &QPushButton::clicked, this, [this] { MoveSelected(BDstList, BSrcList); });
    connect(BExcAllBtn, &QPushButton::clicked, this, [this] { MoveSelected(BDstList, BSrcList, true); });
    connect(BSrcList, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(BSrcList, BDstList); });
    connect(BDstList, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(BDstList, BSrcList); });
}

// --- Lists ------------------------------------------------------------------------------------------

QStringList TAnWenDlg::Ausgewaehlt() const
{
    // The items hold nothing but their text, so this text is all the grid receives to identify a
    // recipient. The entries keep the row order, and SearchEmpfaenger relies on entry i being row
    // i.
    QStringList out;
    for (int i = 0; i < BDstList->count(); ++i)
        out << BDstList->item(i)->text();
    return out;
}

QStringList TAnWenDlg::Verfuegbar() const
{
    // The same row-for-entry order as in Ausgewaehlt, needed because hits in this list are used as
    // rows of BSrcList.
    QStringList out;
    for (int i = 0; i < BSrcList->count(); ++i)
        out << BSrcList->item(i)->text();
    return out;
}

// Replaces both lists without touching m_listenGeaendert or the buttons; each caller decides
// whether the grid is now out of date and calls BSetButtons itself.
void TAnWenDlg::setzeListen(const QStringList& links, const QStringList& rechts)
{
    BSrcList->clear();
    BDstList->clear();
    BSrcList->addItems(links);
    BDstList->addItems(rechts);
}

// The topmost selected row, or -1 when none is selected. MoveSelected remembers it to place the
// selection afterwards.
int TAnWenDlg::GetFirstSelection(const QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

// Selects one row and drops any other selection. The index is held to the list: if rows 3 and 4 of
// five are moved away, the wanted row 3 becomes 2, the last one left. An empty list is left alone,
// as the clamp would get an upper bound of -1.
void TAnWenDlg::SetItem(QListWidget* list, int index)
{
    if (list->count() == 0)
        return;
    index = std::clamp(index, 0, list->count() - 1);
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

// Moves the selected rows, or all of them with alle, to the end of the target in their present
// order. The row just above the gap's former content is not tracked; the selection lands on the
// first moved position, or on row 0 when nothing was selected or everything moves.
void TAnWenDlg::MoveSelected(QListWidget* list, QListWidget* target, bool alle)
{
    const int erste = alle ? -1 : GetFirstSelection(list);
    for (int i = 0; i < list->count();) {
        if (alle || list->item(i)->isSelected()) {
            // takeItem hands the item over and the next one slides into row i, so i advances only
            // when a row stays. With rows 1 and 2 of four selected, both are taken at i = 1.
            // addItem then gives the item to the target list.
            QListWidgetItem* item = list->takeItem(i);
            item->setSelected(false);
            target->addItem(item);
        } else {
            ++i;
        }
    }
    SetItem(list, std::max(erste, 0));
    list->setFocus();
    // From here on the grid has to be filled again from the right list; OKBtnClick checks this.
    m_listenGeaendert = true;
    BSetButtons();
}

// The buttons depend on whether a list has rows, not on whether any are selected. Every change to
// the lists must be followed by this call.
void TAnWenDlg::BSetButtons()
{
    const bool links = BSrcList->count() > 0;
    const bool rechts = BDstList->count() > 0;
    BIncludeBtn->setEnabled(links);
    BIncAllBtn->setEnabled(links);
    BExcludeBtn->setEnabled(rechts);
    BExcAllBtn->setEnabled(rechts);
}

// --- Preparing and loading ------------------------------------------------------------------------------

SerienEmpfaenger TAnWenDlg::serienEmpfaenger() const
{
    // A snapshot of the dialog's settings for the grid. The two lists in it are not filled here;
    // Prepare reads them back after the grid's FillEmpfaenger has run.
    const Korrespondenz& k = Werte;
    SerienEmpfaenger e;
    e.onr = ObjektNr;
    e.enr = EinheitNr;
    e.bewKnr = BewohnerKnr;
    e.eigKnr = EigentuemerKnr;
    e.eigNr = EigNr;
    e.kontaktKnr = KontaktKnr;
    e.gruppe = k.EmpfaengerGruppe;
    e.berichtAusgabe = k.BerichtAusgabe;
    e.mahnModus = MahnModus;
    e.einzelEigAdr = EinzelEigAdresse;
    e.einzelEmpfaenger = k.EinzelEmpfaenger;
    e.kontakte = Kontakte;
    e.eigAdressen = EigAdressen;
    return e;
}

// Returns whether the dialog still needs to be shown. It can be called again: the recipients are
// loaded only the first time or when BerichtAusgabe has changed since, so a selection made earlier
// survives a repeated call.
bool TAnWenDlg::Prepare()
{
    const Korrespondenz& k = Werte;
    PanelMahnen->setVisible(MahnModus);
    if (k.EmpfaengerGruppe == 1 || k.EmpfaengerGruppe == 2) {
        if (HausCBox->count() == 0 || k.BerichtAusgabe != m_vorbereiteteAusgabe) {
            // Setting the combos and radio buttons below would otherwise start a load per control,
            // some of them with half-set options. One load follows at the end.
            m_ready = false;
            dxBarComboEmpfaender->setCurrentIndex(k.EmpfaengerGruppe == 2 ? 1 : 0);
            SrcLabel->setText(anWenGruppenText(k.EmpfaengerGruppe));
            DstLabel->setText(QStringLiteral("Ausgewählte ") + SrcLabel->text());
            if (ErhoehungModus)
                cbBEAktuell->setCurrentIndex(int(AnWenPersonen::Erhoehung));
            if (MahnModus) {
                Mahn1RButton->setChecked(Mahnstufe == 1);
                Mahn2RButton->setChecked(Mahnstufe == 2);
                Mahn3RButton->setChecked(Mahnstufe == 3);
            }
            m_vorbereiteteAusgabe = k.BerichtAusgabe;
            if (HausCBox->count() == 0) {
                QStringList zeilen;
                QList<int> nummern;
                // A caller that names no house (0) gets the current house, not the manager's first.
                int akt = AlleHaeuser ? -1 : ObjektNr == 0 && Vars && Vars->AktObjekt > 0 ? Vars->AktObjekt : ObjektNr;
                DM_2->FillHausList(zeilen, akt, -1, &nummern);
                // "<alle>" first, as every filtering choice has it.
                HausCBox->addItem(QStringLiteral("<alle>"));
                // m_hausNummern runs parallel to the combo rows, with -1 for "<alle>" in row 0.
                // Houses 3 and 7 give {-1, 3, 7}, so house 7 is row 2. Anything inserted into the
                // combo needs its number at the same place here.
                m_hausNummern = {-1};
                HausCBox->addItems(zeilen);
                m_hausNummern += nummern;
                // Both a number that is not in the list (-1) and the "<alle>" row (0) fail the
                // test below and end with all houses selected and ObjektNr set to -1.
                const int index = akt == -1 ? -1 : int(m_hausNummern.indexOf(akt));
                if (index > 0) {
                    HausCBox->setCurrentIndex(index);
                    ObjektNr = akt;
                } else {
                    HausCBox->setCurrentIndex(0);
                    ObjektNr = -1;
                }
            }
            // This must precede the load, because LoadEmpfaenger returns at once while m_ready is
            // false. Lists supplied by the caller are left as they are.
            m_ready = true;
            if (!ListenVorgegeben)
                LoadEmpfaenger();
        }
    } else if (k.BerichtAusgabe != m_vorbereiteteAusgabe) {
        // The other groups have no house or person filter: the grid itself finds the recipients
        // and returns them in the lists of e.
        m_vorbereiteteAusgabe = k.BerichtAusgabe;
        SerienEmpfaenger e = serienEmpfaenger();
        m_grid->FillEmpfaenger(e, TSerienbrSplashForm::starter(this));
        setzeListen(e.BSrcList, e.BDstList);
        BSetButtons();
    }
    if (!k.EinzelEmpfaenger)
        return true;
    // With a single recipient in both lists together there is nothing to choose. If it is still on
    // the left it is moved over, and it has to be selected first because MoveSelected takes only
    // selected rows.
    if (BSrcList->count() + BDstList->count() == 1) {
        if (BSrcList->count() == 1) {
            BSrcList->item(0)->setSelected(true);
            MoveSelected(BSrcList, BDstList);
        }
        return false;
    }
    return true;
}

// A false from Prepare counts as accepted without showing anything. OKBtnClick has not run in that
// case, so the grid still has to be filled through FillEmpfaenger where the caller needs it.
bool TAnWenDlg::Execute()
{
    if (!Prepare())
        return true;
    return exec() == QDialog::Accepted;
}

// Fills the grid without the dialog being confirmed: from the right list if the caller supplied
// one, otherwise from the current settings.
void TAnWenDlg::FillEmpfaenger()
{
    SerienEmpfaenger e = serienEmpfaenger();
    if (ListenVorgegeben && BDstList->count() > 0) {
        // The caller chose the recipients: the grid holds exactly them.
        m_grid->FillAusListe(Ausgewaehlt(), e, TSerienbrSplashForm::starter(this));
        // The grid now matches the right list, so a following OKBtnClick need not fill it again.
        m_listenGeaendert = false;
        return;
    }
    m_grid->FillEmpfaenger(e, TSerienbrSplashForm::starter(this));
}

// Takes over lists from outside. They are marked as changed so that OKBtnClick passes them to the
// grid. ListenVorgegeben is not set here, and without it Prepare replaces these lists when it
// loads.
void TAnWenDlg::SetListen(const QStringList& links, const QStringList& rechts)
{
    setzeListen(links, rechts);
    m_listenGeaendert = true;
    BSetButtons();
}

void TAnWenDlg::LoadEmpfaenger()
{
    if (!m_ready)
        return;
    const Korrespondenz& k = Werte;
    // Also guards against a nested load from signals raised while this one runs.
    m_ready = false;
    AnWenLadeOptionen o;
    o.bewohner = k.EmpfaengerGruppe == 1;
    o.onr = ObjektNr;
    o.berichtAusgabe = k.BerichtAusgabe;
    o.nachName = cbSort->currentIndex() == 1;
    // currentIndex is -1 when a combo has no selection; max turns that into the first entry
    // instead of an invalid enum value.
    o.personen = AnWenPersonen(std::max(0, cbBEAktuell->currentIndex()));
    o.mahnModus = PanelMahnen->isVisibleTo(this);
    // No button checked gives level 0.
    o.mahnstufe = Mahn1RButton->isChecked() ? 1 : Mahn2RButton->isChecked() ? 2 : Mahn3RButton->isChecked() ? 3 : 0;
    o.mahnenAb = Money::fromDouble(Vars ? Vars->MahnenAb : 0.0);
    o.ohneErlaubnis = PanelEMailFax->isVisibleTo(this) && CheckBoxEmailFaxErlaubnis->isChecked();
    o.ohne = AnWenOhne(std::max(0, cxComboBoxEmailFaxErlaubt->currentIndex()));
    o.ersteAnzeige = m_ersteAnzeige;
    o.eigentuemerKnr = EigentuemerKnr;
    BSrcList->clear();
    BDstList->clear();
    // Both lists are already empty at this point, so a failed query leaves no recipients of the
    // former choice behind. m_ready is set again before the exception goes on; otherwise the
    // dialog would ignore every later change.
    try {
        const AnWenListen l = LadeEmpfaenger(MainConnection(), o);
        setzeListen(l.links, l.rechts);
        m_mahnStaende = l.mahnStaende;
    } catch (...) {
        m_ready = true;
        throw;
    }
    m_ready = true;
    // The hint speaks of the house whose recipients are listed, which a caller may have chosen
    // apart from the current house.
    if (ObjektNr >= 0 && Vars)
        Werte.AktHausArt = Vars->GetHausArt(ObjektNr);
    // k refers to Werte, so the test below already sees the house type set just above. For all
    // houses (ObjektNr -1) the type from before remains in force.
    const bool eigentuemer = dxBarComboEmpfaender->currentIndex() == 1;
    if (k.AktHausArt == 0 && eigentuemer) {
        LabelWEGPro->setText(QStringLiteral("Miethaus, bitte Empfänger: Bewohner einstellen"));
        LabelWEGPro->show();
    } else if (k.AktHausArt == 1 && !eigentuemer) {
        LabelWEGPro->setText(QStringLiteral("WEG-Haus, bitte Empfänger: Eigentümer einstellen"));
        LabelWEGPro->show();
    } else {
        LabelWEGPro->hide();
    }
    BSetButtons();
}

// Serves the recipient kind, person filter, sorting and reminder level alike. The group goes into
// Werte before the load because LoadEmpfaenger reads it from there and not from the combo.
void TAnWenDlg::empfaengerArtChanged()
{
    const bool eigentuemer = dxBarComboEmpfaender->currentIndex() == 1;
    Werte.EmpfaengerGruppe = eigentuemer ? 2 : 1;
    SrcLabel->setText(eigentuemer ? QStringLiteral("Eigentümer:") : QStringLiteral("Bewohner:"));
    DstLabel->setText(QStringLiteral("Ausgewählte ") + SrcLabel->text());
    LoadEmpfaenger();
}

void TAnWenDlg::HausCBoxChange()
{
    const int index = HausCBox->currentIndex();
    // Translates the row into a house number; a row outside m_hausNummern counts as "<alle>", the
    // same -1 as row 0.
    const int onr = index >= 0 && index < m_hausNummern.size() ? m_hausNummern[index] : -1;
    ObjektNr = onr;
    if (onr != -1 && Vars)
        Werte.AktHausArt = Vars->GetHausArt(onr);
    // The grid may still hold the recipients of the former house, so it has to be filled again on
    // OK.
    m_listenGeaendert = true;
    LoadEmpfaenger();
}

// The picker sets the row of the combo, which would already trigger a load. Muting it and calling
// the handler by hand gives exactly one load, even if the chosen house was selected before, and
// none on cancel.
void TAnWenDlg::HausAuswahlClick()
{
    m_ready = false;
    const bool gewaehlt = PickHausForCombo(HausCBox);
    m_ready = true;
    if (gewaehlt)
        HausCBoxChange();
}

// --- Search -------------------------------------------------------------------------------------------

void TAnWenDlg::SucheStarten()
{
    // SearchEmpfaenger only moves recipients while this flag is set.
    m_sucheAktiv = true;
    AlleBitBtn->show();
    LabelSuchInfo->show();
}

// The flag is cleared before the last call, so SearchEmpfaenger merely removes the selections.
// Recipients that the search moved to the right stay there.
void TAnWenDlg::SucheBeenden()
{
    SuchF4Edit->showPlaceholder();
    m_sucheAktiv = false;
    AlleBitBtn->hide();
    LabelSuchInfo->hide();
    SearchEmpfaenger();
}

// Moves the hits from the left list to the right and then marks every hit there, both those just
// moved and those chosen earlier.
void TAnWenDlg::SearchEmpfaenger()
{
    BSrcList->clearSelection();
    BDstList->clearSelection();
    if (!m_sucheAktiv)
        return;
    const QString text = SuchF4Edit->searchText();
    // The rows are all determined and selected before anything moves, since each removal would
    // shift the rows after it.
    const QList<int> links = EmpfaengerTreffer(Verfuegbar(), text);
    if (!links.isEmpty()) {
        for (int i : links)
            BSrcList->item(i)->setSelected(true);
        MoveSelected(BSrcList, BDstList);
    }
    // The hits are looked up again because the right list has grown. MoveSelected also left a row
    // selected on the left, which is cleared at the end so that only hits remain marked.
    BDstList->clearSelection();
    for (int i : EmpfaengerTreffer(Ausgewaehlt(), text))
        BDstList->item(i)->setSelected(true);
    BSrcList->clearSelection();
}

// --- Showing and confirming ---------------------------------------------------------------------

void TAnWenDlg::showEvent(QShowEvent* event)
{
    const Korrespondenz& k = Werte;
    const int ausgabe = k.BerichtAusgabe;
    PanelNachweis->hide();
    const bool emailFax = ausgabe == kBerichtDruck && !NurAuswahl;
    // The panels and combos are set to the current mode without loading; the recipients were
    // already loaded by Prepare.
    m_ready = false;
    PanelEMailFax->setVisible(emailFax);
    if (!emailFax)
        CheckBoxEmailFaxErlaubnis->setChecked(false);
    // Mail and fax come before NurAuswahl, so the button names the way of sending even when only a
    // selection was asked for.
    if (ausgabe == kBerichtEMail) {
        OKBtn->setText(QStringLiteral("&Mailen"));
        OKBtn->setIcon(ThemeIcon(QStringLiteral("mail-send"), QStyle::SP_DialogOkButton));
    } else if (ausgabe == kBerichtFax) {
        OKBtn->setText(QStringLiteral("&Faxen"));
        OKBtn->setIcon(ThemeIcon(QStringLiteral("printer"), QStyle::SP_DialogOkButton));
    } else if (NurAuswahl) {
        OKBtn->setText(QStringLiteral("&Auswahl"));
        OKBtn->setIcon(ThemeIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton));
        // Without Vars intern stays true and the panel stays hidden.
        bool intern = true;
        QString pfad;
        if (Vars)
            Vars->ReadTextverarbeitung(intern, pfad);
        PanelNachweis->setVisible(!intern);
        CheckBoxNachweis->setChecked(false);
    } else {
        OKBtn->setText(QStringLiteral("&Drucken"));
        OKBtn->setIcon(ThemeIcon(QStringLiteral("document-print"), QStyle::SP_DialogOkButton));
        PanelNachweis->show();
    }
    const bool personen = k.EmpfaengerGruppe == 1 || k.EmpfaengerGruppe == 2;
    for (QWidget* w : {static_cast<QWidget*>(dxBarComboEmpfaender), static_cast<QWidget*>(HausCBox), static_cast<QWidget*>(cbSort)})
        barItem(w)->setVisible(personen);
    dxBarLargeButtonHausAuswahl->setVisible(personen);
    // With reminders the person filter gives way to the panel with the reminder levels.
    barItem(cbBEAktuell)->setVisible(personen && !MahnModus);
    PanelMahnen->setVisible(personen && MahnModus);
    if (personen)
        dxBarComboEmpfaender->setCurrentIndex(k.EmpfaengerGruppe == 2 ? 1 : 0);
    SrcLabel->setText(anWenGruppenText(k.EmpfaengerGruppe));
    DstLabel->setText(QStringLiteral("Ausgewählte ") + SrcLabel->text());
    const bool kauszug = MahnModus && ausgabe == kBerichtDruck;
    KauszugCheckBox->setVisible(kauszug);
    MahnTageCBox->setVisible(kauszug);
    // Unchecked while hidden, so an option the user cannot see has no effect.
    if (!kauszug)
        KauszugCheckBox->setChecked(false);
    // The caption only fills the row when none of the three panels takes it, so it must be decided
    // after all of them have been set.
    LabelEmpfAusw->setVisible(!PanelMahnen->isVisibleTo(this) && !PanelNachweis->isVisibleTo(this) &&
                              !PanelEMailFax->isVisibleTo(this));
    m_ready = true;
    BSetButtons();
    RestoreFormBounds(kAnWenSection, this);
    QDialog::showEvent(event);
}

void TAnWenDlg::keyPressEvent(QKeyEvent* event)
{
    // F4 leads to the search field from anywhere in the dialog and is not passed on.
    if (event->key() == Qt::Key_F4) {
        SuchF4Edit->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Fixes the reminder level, passes the right list to the grid if needed and closes the dialog.
// With an empty right list it only reports this and stays open.
void TAnWenDlg::OKBtnClick()
{
    const int ausgabe = Werte.BerichtAusgabe;
    if (MahnModus) {
        if (Mahn1RButton->isChecked())
            Mahnstufe = 1;
        else if (Mahn2RButton->isChecked())
            Mahnstufe = 2;
        else if (Mahn3RButton->isChecked())
            Mahnstufe = 3;
        // With no button checked the level set before is kept. Outside reminders both values
        // become 0, so no level from an earlier run carries over.
        MahnstufeLauf = Mahnstufe;
    } else {
        Mahnstufe = MahnstufeLauf = 0;
    }
    if (BDstList->count() == 0) {
        MsgDlg(QStringLiteral("Funktion nicht möglich. Es sind keine Empfänger in der rechten Auswahlliste vorhanden."),
               mtInformation, 0, mbOK);
        if (BSrcList->count() == 0)
            MsgDlg(ausgabe == kBerichtEMail
                       ? QStringLiteral("Prüfen Sie bitte die Stammdaten der Empfänger, ob eine gültige EMail Adresse eingegeben ist.")
                       : QStringLiteral("Prüfen Sie bitte die Stammdaten der Empfänger, ob eine Fax-Nr. eingegeben ist."),
                   mtInformation, 0, mbOK);
        return;
    }
    // Filling the grid is skipped when it already matches the list. This comes before the question
    // about the Nachweis, so the grid is filled even if that is declined.
    if (m_listenGeaendert) {
        SerienEmpfaenger e = serienEmpfaenger();
        m_grid->FillAusListe(Ausgewaehlt(), e, TSerienbrSplashForm::starter(this));
        m_listenGeaendert = false;
    }
    // Later loads tell LadeEmpfaenger that this is no longer the first display.
    m_ersteAnzeige = false;
    if (CheckBoxNachweis->isChecked() && PanelNachweis->isVisibleTo(this)) {
        bool ok = false;
        // A NachweisAbfrage set from outside answers in place of the dialog and gets the same
        // template texts and recipient count.
        if (NachweisAbfrage) {
            ok = NachweisAbfrage(VorlageName, VorlageZusatz, BDstList->count());
        } else {
            // Created on first need and then reused. The unique_ptr deletes it before the QObject
            // parent clears its children, so it is freed only once.
            if (!m_nachweis)
                m_nachweis = std::make_unique<TNachweisExpDlg>(MainConnection(), Vars ? Vars->ReadStatusList(QStringLiteral("TERMBEAR"))
                                                                                      : QStringList(),
                                                               anWenIni(), this);
            ok = m_nachweis->Execute(VorlageName, VorlageZusatz, BDstList->count());
        }
        // Declining here cancels the whole recipient dialog rather than returning to the lists.
        ok ? accept() : reject();
        return;
    }
    accept();
}

} // namespace kovaro
