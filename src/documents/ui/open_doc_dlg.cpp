/*
 * Shows the document templates in folders, with a list and a preview, and lets the user open,
 * create, import, export, edit or delete one. Choosing a folder or running a search leads to
 * ListeFuellen, which queries the templates through the shared TxBearbeitung, rebuilds the list
 * and selects its first row; UpdatePreview then loads that row's document. Tree nodes and list
 * rows carry their number in Qt::UserRole, and the commands work on that number. The flag m_bereit
 * holds back list fills while the window or the tree is being built. Auswahl runs the dialog
 * modally and leaves the chosen template and folder in the TxBearbeitung, which must outlive the
 * dialog, as the destructor writes to it again.
 */
#include "documents/ui/open_doc_dlg.h"

#include "documents/doc_save_as.h"
#include "documents/tx_bearbeitung.h"
#include "documents/tx_file_dialog.h"
#include "documents/tx_insertions.h"
#include "documents/ui/doc_save_as_dlg.h"
#include "documents/ui/ordner_befehle_ui.h"
#include "documents/ui/tree_dlgs.h"
#include "documents/ui/tx_file_dialog_qt.h"
#include "documents/ui/tx_seiten_ansicht.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/zuletzt_dokumente.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kovaro {

namespace {

const QString kOpenDocSection = QStringLiteral("TOpenDocDlg");
/// The template list's view in CXGRIDS.INI and its columns by field.
const QString kOpenDocListe = QStringLiteral("TOpenDocDlg.OpenDocListe");
// One field name for each list column, in the order the columns are created. The first column
// shows just an icon, but its item data holds the template's number, hence NR.
const QStringList kOpenDocSpalten = {QStringLiteral("NR"), QStringLiteral("BEZEICHNUNG"), QStringLiteral("ZUSATZ"),
                                     QStringLiteral("DATUMZEIT")};
const QString kOpenDocLeer = QStringLiteral("Kein Dokument in der Liste. Vorschau nicht möglich.");

// Makes a node that is not yet in any tree, so the caller must insert it for the tree to own it.
// The number goes where knotenNr and baumLaden look for it.
QTreeWidgetItem* openDocKnoten(const QString& text, int nr)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, Qt::UserRole, nr);
    return item;
}

} // namespace

// The order of the steps matters: the ribbon comes first because the list borrows its properties
// command for the context menu, and the settings are applied only once the tree, list and search
// field they act on exist. The list is filled once, at the very end.
TOpenDocDlg::TOpenDocDlg(TxBearbeitung& bearbeitung, TDocSaveAsDlg& saveAs, QWidget* parent)
    : QDialog(parent), m_b(bearbeitung), m_saveAs(saveAs)
{
    setObjectName(QStringLiteral("TOpenDocDlg"));
    setWindowTitle(QStringLiteral("Dokumentvorlage öffnen"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ribbon = new RibbonBar(this);
    layout->addWidget(m_ribbon);
    buildRibbon();

    auto* koerper = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(koerper, 1);

    // Left: the folders.
    const ordner_befehle::OrdnerLeiste leiste = ordner_befehle::NeueOrdnerLeiste(koerper, QStringLiteral("Ordner"));
    OrdnerBox = leiste.box;
    OrdnerMenu = leiste.menu;
    Tree = leiste.tree;
    OrdnerMenu->addAction(QStringLiteral("Umbenennen"), this, [this] { UmbenennenClick(); });
    OrdnerMenu->addAction(QStringLiteral("Neuen Ordner in ausgewählter Hauptgruppe anlegen"), this,
                          [this] { NeuerOrdnerClick(); });
    OrdnerMenu->addAction(QStringLiteral("Neue Hauptgruppe anlegen"), this, [this] { NeueHauptgruppeClick(); });
    OrdnerMenu->addAction(QStringLiteral("Ordner löschen"), this, [this] { OrdnerLoeschenClick(); });
    OrdnerMenu->addAction(QStringLiteral("Dokumente aus Ordner verschieben in..."), this, [this] { VerschiebenClick(); });
    // Connected before the tree has any nodes. The selections made while loading therefore reach
    // knotenGewaehlt too, which redirects main groups but leaves the list alone until m_bereit is
    // set.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { knotenGewaehlt(item); });

    // Right: the list with the preview below, the search and the zoom at the bottom.
    auto* rechts = new QWidget(koerper);
    auto* rl = new QVBoxLayout(rechts);
    rl->addWidget(new QLabel(QStringLiteral("Liste der Dokumentvorlagen:"), rechts));
    Splitter = new QSplitter(Qt::Vertical, rechts);
    Liste = new QTreeWidget(Splitter);
    Liste->setObjectName(QStringLiteral("OpenDocListe"));
    Liste->setColumnCount(4);
    Liste->setHeaderLabels({QString(), QStringLiteral("Bezeichnung"), QStringLiteral("Zusatz"), QStringLiteral("Geändert am")});
    Liste->setRootIsDecorated(false);
    Liste->setUniformRowHeights(true);
    Liste->setStyleSheet(QStringLiteral("QTreeView::item { height: 24px; }"));
    Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Under Qt::ActionsContextMenu the list's own actions form its context menu, so a right click
    // offers the same command object as the ribbon.
    Liste->addAction(action(QStringLiteral("EigenschaftenClick")));
    // These widths are the defaults for a first start. They have to be set before
    // RestoreHeaderLayout, which would otherwise be overridden by them.
    Liste->header()->resizeSection(0, 28);
    Liste->header()->resizeSection(1, 280);
    Liste->header()->resizeSection(2, 220);
    // The user may widen and move the columns; the list opens again as it was left.
    Liste->header()->setSectionsMovable(true);
    Liste->header()->setSectionResizeMode(QHeaderView::Interactive);
    RestoreHeaderLayout(Liste->header(), kOpenDocListe, kOpenDocSpalten);
    connect(Liste, &QTreeWidget::currentItemChanged, this, [this] { UpdatePreview(); });
    // Date group headings carry the number 0, so a double click on one never reaches OeffnenClick
    // and its message about an empty folder.
    connect(Liste, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, Qt::UserRole).toInt() > 0)
            OeffnenClick();
    });
    Vorschau = new TxSeitenAnsicht(Splitter);
    Splitter->setStretchFactor(0, 1);
    rl->addWidget(Splitter, 1);

    auto* unten = new QHBoxLayout;
    Suche = new QLineEdit(rechts);
    Suche->setObjectName(QStringLiteral("Suche"));
    // The filter lets the dialog see focus changes of the field, which swap the grey hint for an
    // empty input and back.
    Suche->installEventFilter(this);
    connect(Suche, &QLineEdit::returnPressed, this, [this] { ListeFuellen(); });
    SucheStarten = new QToolButton(rechts);
    SucheStarten->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    SucheStarten->setToolTip(QStringLiteral("Suche starten"));
    connect(SucheStarten, &QToolButton::clicked, this, [this] { SucheStartenClick(); });
    SucheBeenden = new QPushButton(QStringLiteral("Suche beenden, alle anzeigen"), rechts);
    connect(SucheBeenden, &QPushButton::clicked, this, [this] { SucheBeendenClick(); });
    unten->addWidget(Suche, 1);
    unten->addWidget(SucheStarten);
    unten->addWidget(SucheBeenden);
    unten->addSpacing(16);
    auto* kleiner = new QToolButton(rechts);
    kleiner->setText(QStringLiteral("−"));
    kleiner->setToolTip(QStringLiteral("Vorschau verkleinern"));
    connect(kleiner, &QToolButton::clicked, this, [this] { ZoomKleinerClick(); });
    auto* groesser = new QToolButton(rechts);
    groesser->setText(QStringLiteral("+"));
    groesser->setToolTip(QStringLiteral("Vorschau vergrößern"));
    connect(groesser, &QToolButton::clicked, this, [this] { ZoomGroesserClick(); });
    unten->addWidget(kleiner);
    unten->addWidget(groesser);
    rl->addLayout(unten);
    koerper->setStretchFactor(1, 1);
    koerper->setSizes({240, 760});

    setMinimumSize(640, 480);
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
    RestoreFormBounds(kOpenDocSection, this);

    // Read once here and written back by the destructor. The two Mahn values are handed on to the
    // TxBearbeitung at once.
    m_einst = VorlagenArchivEinstellungen::lesen(IniFile(iniPath(ini::KovaIni)));
    m_b.MahnUmlageBew = m_einst.mahnUmlageBew;
    m_b.MahnUmlageEig = m_einst.mahnUmlageEig;
    // If this changes the check mark, the toggled handler runs and reads the current row, so the
    // list must already exist. With m_bereit still unset the handler stores the value without
    // filling the list.
    action(QStringLiteral("DatumGruppeClick"))->setChecked(m_einst.dateGroup);
    zeigeSuchHinweis();
    // Loads the nodes first, then moves to the stored position. Both selections happen with
    // m_bereit unset, so the database is not queried for a folder that is about to be left again.
    baumLaden(0);
    waehleKnoten(m_einst.treeIdx);
    m_bereit = true;
    ListeFuellen();
}

// The destructor's body runs before Qt deletes the child widgets, so the header, the tree and the
// splitter can still be read here.
TOpenDocDlg::~TOpenDocDlg()
{
    SaveFormBounds(kOpenDocSection, this);
    SaveHeaderLayout(Liste->header(), kOpenDocListe, kOpenDocSpalten);
    m_b.Ordner = knotenNr();
    speichereEinstellungen();
}

void TOpenDocDlg::speichereEinstellungen()
{
    // The folder is remembered by its position in the tree, not by its number, matching
    // waehleKnoten in the constructor. If folders are added or removed above it in between, the
    // same position means another folder.
    m_einst.treeIdx = knotenPos();
    if (Splitter->sizes().size() == 2 && Vorschau->isVisible())
        m_einst.splitter = Splitter->sizes()[1];
    IniFile ini(iniPath(ini::KovaIni));
    m_einst.schreiben(ini);
}

// --- Ribbon ------------------------------------------------------------------------------------------

QAction* TOpenDocDlg::addCommand(const QString& name, const QString& caption, const QString& icon,
                                 const QKeySequence& key, const QString& hint)
{
    return RibbonBefehl(this, name, caption, icon, key, hint);
}

// Looks the command up by its object name among the dialog's children and gives nullptr when none
// has it. The constructor uses the result unchecked, so the names used there must match those in
// buildRibbon.
QAction* TOpenDocDlg::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Runs before the tree, the list and the preview exist. The handlers may refer to them only
// because they fire later, so nothing in here may trigger one.
void TOpenDocDlg::buildRibbon()
{
    const int tab = m_ribbon->addTab(QStringLiteral("Start"));
    RibbonGroup* auswahl = m_ribbon->addGroup(tab, QStringLiteral("Auswahl"));
    QAction* oeffnen = addCommand(QStringLiteral("OeffnenClick"), QStringLiteral("&Öffnen"), QStringLiteral("document-open"),
                                  QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Ausgewählte Dokumentvorlage öffnen"));
    connect(oeffnen, &QAction::triggered, this, [this] { OeffnenClick(); });
    auswahl->addLargeButton(oeffnen);
    QAction* neu = addCommand(QStringLiteral("NeuClick"), QStringLiteral("&Neu"), QStringLiteral("document-new"),
                              QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("Neue Dokumentvorlage anlegen"));
    connect(neu, &QAction::triggered, this, [this] { NeuClick(); });
    auswahl->addLargeButton(neu);
    QAction* loeschen = addCommand(QStringLiteral("LoeschenClick"), QStringLiteral("&Löschen"), QStringLiteral("edit-delete"),
                                   QKeySequence(Qt::CTRL | Qt::Key_L), QStringLiteral("Dokumentvorlage löschen"));
    connect(loeschen, &QAction::triggered, this, [this] { LoeschenClick(); });
    auswahl->addLargeButton(loeschen);
    QAction* vorschau = addCommand(QStringLiteral("VorschauClick"), QStringLiteral("&Vorschau"),
                                   QStringLiteral("document-print-preview"), QKeySequence(Qt::CTRL | Qt::Key_V),
                                   QStringLiteral("Dokument Vorschau an/aus"));
    vorschau->setCheckable(true);
    // Checked before the handler is connected: the toggled signal would otherwise call setVisible
    // on a preview that has not been created yet.
    vorschau->setChecked(true);
    // The visibility is changed first because UpdatePreview does nothing for a hidden preview.
    // Switching it on thus loads the row that was selected while it was off.
    connect(vorschau, &QAction::toggled, this, [this](bool an) {
        Vorschau->setVisible(an);
        UpdatePreview();
    });
    auswahl->addLargeButton(vorschau);
    QAction* abbruch = addCommand(QStringLiteral("AbbruchClick"), QStringLiteral("&Abbruch"), QStringLiteral("process-stop"),
                                  QKeySequence(Qt::CTRL | Qt::Key_A), {});
    // Auswahl turns this result into 2, the same as closing the window.
    connect(abbruch, &QAction::triggered, this, [this] { done(mrCancel); });
    auswahl->addLargeButton(abbruch);

    RibbonGroup* dokument = m_ribbon->addGroup(tab, QStringLiteral("Dokument"));
    QAction* import = addCommand(QStringLiteral("ImportierenClick"), QStringLiteral("&Importieren"),
                                 QStringLiteral("document-import"), QKeySequence(Qt::CTRL | Qt::Key_I),
                                 QStringLiteral("Bestehendes externes Dokument (.doc) als neue Dokumentenvorlage importieren"));
    connect(import, &QAction::triggered, this, [this] { ImportierenClick(); });
    dokument->addLargeButton(import);
    QAction* export_ = addCommand(QStringLiteral("ExportierenClick"), QStringLiteral("E&xportieren"),
                                  QStringLiteral("document-export"), QKeySequence(Qt::CTRL | Qt::Key_X),
                                  QStringLiteral("Dokumentvorlage aus der Datenbank in externe Datei (.doc) exportieren"));
    connect(export_, &QAction::triggered, this, [this] { ExportierenClick(); });
    dokument->addLargeButton(export_);
    QAction* eigenschaften = addCommand(QStringLiteral("EigenschaftenClick"), QStringLiteral("&Eigenschaften"),
                                        QStringLiteral("document-properties"), QKeySequence(Qt::CTRL | Qt::Key_E),
                                        QStringLiteral("Eigenschaften wie z.B. Bezeichnung ändern"));
    connect(eigenschaften, &QAction::triggered, this, [this] { EigenschaftenClick(); });
    dokument->addLargeButton(eigenschaften);

    RibbonGroup* ansicht = m_ribbon->addGroup(tab, QStringLiteral("Ansicht"));
    QAction* gruppe = addCommand(QStringLiteral("DatumGruppeClick"), QStringLiteral("Gruppiert nach Datum"),
                                 QStringLiteral("view-calendar"), {}, QStringLiteral("Gruppiert nach Datum (relativ zu heute)"));
    gruppe->setCheckable(true);
    // Refilling selects the first row, so the current template's number is taken beforehand and
    // selected again afterwards.
    connect(gruppe, &QAction::toggled, this, [this](bool an) {
        const int nr = aktuelleNr();
        m_einst.dateGroup = an;
        if (m_bereit) {
            ListeFuellen();
            waehleVorlage(nr);
        }
    });
    ansicht->addLargeButton(gruppe);

    RibbonGroup* hilfe = m_ribbon->addGroup(tab, QStringLiteral("Hilfe"));
    QAction* h = addCommand(QStringLiteral("HilfeClick"), QStringLiteral("&Hilfe"), QStringLiteral("help-contents"),
                            QKeySequence(Qt::Key_F1), {});
    connect(h, &QAction::triggered, this, [] { showHelpTopic(475); });
    hilfe->addLargeButton(h);
    m_ribbon->setCurrentTab(tab);
}

// --- Tree ----------------------------------------------------------------------------------------------

void TOpenDocDlg::baumLaden(int nr)
{
    // The old state is kept and put back rather than simply set to true, because the constructor
    // also loads the tree before the dialog is ready.
    const bool bereit = m_bereit;
    // Clearing and refilling the tree can change its current node. Without this the list would be
    // queried for a half-built tree.
    m_bereit = false;
    m_baum = LadeOrdnerBaum(m_b.vorlagen().dm().IBDatabase1, TreeArt::Vorlagen);
    Tree->clear();
    FillOrdnerTree(Tree, m_baum);
    // Neither of these two nodes comes from the database; they frame the loaded folders. As
    // "<alle>" takes position 0, each loaded node stands one place later than it would without it.
    Tree->insertTopLevelItem(0, openDocKnoten(QStringLiteral("<alle>"), kVorlagenAlle));
    Tree->addTopLevelItem(openDocKnoten(QStringLiteral("<zuletzt verwendet>"), kVorlagenZuletzt));
    Tree->expandAll();
    // Restored before a node is selected, so that outside the constructor the selection below
    // fills the list for that node.
    m_bereit = bereit;
    // The node that was selected, else "<alle>".
    for (int pos = 0; QTreeWidgetItem* item = OrdnerItemAt(Tree, pos); ++pos)
        if (item->data(0, Qt::UserRole).toInt() == nr) {
            Tree->setCurrentItem(item);
            return;
        }
    Tree->setCurrentItem(Tree->topLevelItem(0));
}

int TOpenDocDlg::knotenNr() const
{
    // Without a current node the answer is the number of "<alle>", so callers get a usable folder
    // number even while the tree is empty.
    const QTreeWidgetItem* item = Tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : kVorlagenAlle;
}

int TOpenDocDlg::knotenPos() const
{
    // A negative position, as for a node that is not found, becomes 0, which is "<alle>".
    return std::max(0, OrdnerItemPos(Tree, Tree->currentItem()));
}

void TOpenDocDlg::waehleKnoten(int pos)
{
    // A stored position can lie past the end once folders have been deleted; the first node is
    // taken then.
    QTreeWidgetItem* item = OrdnerItemAt(Tree, pos);
    Tree->setCurrentItem(item ? item : Tree->topLevelItem(0));
}

void TOpenDocDlg::knotenGewaehlt(QTreeWidgetItem* item)
{
    // Qt reports a null item when the tree loses its current node, for instance while it is
    // cleared.
    if (!item)
        return;
    const int nr = item->data(0, Qt::UserRole).toInt();
    // A main group stands for its first folder.
    if (!IstVorlagenWurzel(nr) && IstHauptgruppe(nr) && item->childCount() > 0) {
        // Selecting the child calls this method again with the child, and that inner call fills
        // the list. The return keeps the outer call from filling it a second time. A main group
        // without folders is not redirected and stays selected.
        Tree->setCurrentItem(item->child(0));
        return;
    }
    if (m_bereit)
        ListeFuellen();
}

// --- List ------------------------------------------------------------------------------------------------

bool TOpenDocDlg::sucheAktiv() const
{
    // The grey hint is real text in the field, so it has to be ruled out by comparison. Typing
    // exactly the hint's wording therefore counts as no search.
    return !Suche->text().isEmpty() && Suche->text() != TDokumentVorlagen::VorlagenSuchPrompt;
}

void TOpenDocDlg::zeigeSuchHinweis()
{
    // Because sucheAktiv recognises the hint by its text, setting it also ends the search for the
    // next ListeFuellen. The list itself is not refilled here; the callers do that.
    Suche->setText(TDokumentVorlagen::VorlagenSuchPrompt);
    Suche->setStyleSheet(QStringLiteral("color: grey;"));
    SucheBeenden->hide();
    SucheStarten->show();
}

void TOpenDocDlg::ListeFuellen()
{
    // Gathers the folder, the search text and the recently used numbers into one selection. The
    // search text stays empty when only the hint is shown.
    const QTreeWidgetItem* item = Tree->currentItem();
    VorlagenAuswahl auswahl;
    auswahl.treeNr = knotenNr();
    auswahl.treeName = item ? item->text(0) : QString();
    auswahl.suchText = sucheAktiv() ? Suche->text() : QString();
    for (const ZuletztDokument& z : zuletztVerwendet().Eintraege())
        auswahl.zuletzt.push_back(z.id);
    // Opens the query and returns the caption for the folder box. It has to come before
    // VorlagenZeilen, which takes its rows from the same object.
    const QString titel = m_b.vorlagen().OpenVorlagenListe(auswahl);
    OrdnerBox->setTitle(titel);

    std::vector<DokumentVorlage> zeilen = VorlagenZeilen(m_b.vorlagen());
    // Newest first; the recently used ones in the order they were used.
    if (auswahl.treeNr != kVorlagenZuletzt || sucheAktiv())
        std::stable_sort(zeilen.begin(), zeilen.end(),
                         [](const DokumentVorlage& a, const DokumentVorlage& b) { return a.datumZeit > b.datumZeit; });
    else
        std::stable_sort(zeilen.begin(), zeilen.end(), [](const DokumentVorlage& a, const DokumentVorlage& b) {
            // Compares positions in the recently used list, so the template at index 0 comes
            // before the one at index 2, whatever their dates. An active search drops this order
            // and sorts by date.
            return zuletztVerwendet().IndexOf(a.nr) < zuletztVerwendet().IndexOf(b.nr);
        });

    Liste->clear();
    const QIcon icon = ThemeIcon(QStringLiteral("x-office-document"), QStyle::SP_FileIcon);
    const QDate heute = QDate::currentDate();
    // Keyed by the group's order number: the map hands the groups back in ascending order, however
    // the rows arrive. Inside a group the rows keep the order sorted above.
    std::map<int, QTreeWidgetItem*> gruppen;
    // The expand arrows are needed only when there are group headings to open and close.
    Liste->setRootIsDecorated(m_einst.dateGroup);
    for (const DokumentVorlage& v : zeilen) {
        auto* zeile = new QTreeWidgetItem;
        zeile->setIcon(0, icon);
        zeile->setData(0, Qt::UserRole, v.nr);
        zeile->setText(1, v.bezeichnung);
        zeile->setText(2, v.zusatz);
        zeile->setText(3, QLocale().toString(v.datumZeit, QStringLiteral("dd.MM.yyyy hh:mm")));
        if (!m_einst.dateGroup) {
            Liste->addTopLevelItem(zeile);
            continue;
        }
        const VorlagenDatumsGruppe g = VorlagenDatumsGruppeVon(v.datumZeit.date(), heute);
        // A reference into the map: the first row of a group finds a null pointer there and
        // creates the heading through it, and later rows find that same heading.
        QTreeWidgetItem*& gruppe = gruppen[g.ordnung];
        if (!gruppe) {
            gruppe = new QTreeWidgetItem;
            gruppe->setFirstColumnSpanned(false);
            gruppe->setText(1, QStringLiteral("Geändert am: ") + g.text);
            // The 0 marks the row as a heading. aktuelleNr returns it, and the commands and the
            // preview treat it as no template.
            gruppe->setData(0, Qt::UserRole, 0);
            QFont f = gruppe->font(1);
            f.setBold(true);
            gruppe->setFont(1, f);
        }
        gruppe->addChild(zeile);
    }
    for (const auto& [ordnung, gruppe] : gruppen) {
        (void)ordnung;
        // The heading must belong to the tree before setExpanded, which has no effect on an item
        // without a view.
        Liste->addTopLevelItem(gruppe);
        gruppe->setExpanded(true);
    }
    QTreeWidgetItem* erste = Liste->topLevelItem(0);
    // With grouping on, the first top-level row is a heading, so its first template is taken
    // instead. On an empty list the pointer stays null and no row is current.
    if (erste && erste->childCount() > 0)
        erste = erste->child(0);
    Liste->setCurrentItem(erste);
    // Needed for the empty list in particular: there the current item does not change, no signal
    // arrives, and the preview would go on showing the previous document.
    UpdatePreview();
}

int TOpenDocDlg::aktuelleNr() const
{
    const QTreeWidgetItem* item = Liste->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

bool TOpenDocDlg::waehleVorlage(int nr)
{
    // Walks headings and their children alike; the test for nr > 0 keeps a 0 from matching a
    // heading. When the number is not listed the selection stays as it was, so after a refill the
    // first row remains current.
    for (QTreeWidgetItemIterator it(Liste); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == nr && nr > 0) {
            Liste->setCurrentItem(*it);
            return true;
        }
    return false;
}

bool TOpenDocDlg::leereListe()
{
    // Also true when a date heading is current, so the commands that ask here first never work on
    // the number 0. The message is shown from here, and the caller just returns.
    if (aktuelleNr() > 0)
        return false;
    MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
    return true;
}

void TOpenDocDlg::UpdatePreview()
{
    // isVisibleTo asks whether the preview would show if the dialog did. This way it is already
    // filled by the constructor, before the window is on screen, yet costs no loading when
    // switched off.
    if (!Vorschau->isVisibleTo(this))
        return;
    const int nr = aktuelleNr();
    // While an import is being named and stored, m_import keeps the old selection's document from
    // being loaded.
    if (nr <= 0 || m_import) {
        Vorschau->zeigeText(kOpenDocLeer);
        return;
    }
    TxDocument doc;
    if (m_b.vorlagen().LoadVorlagenDokument(nr, doc))
        Vorschau->zeigeDokument(doc, m_einst.zoom);
    else
        Vorschau->zeigeText(kOpenDocLeer);
}

void TOpenDocDlg::ZoomGroesserClick()
{
    // Kept in the settings, so the zoom applies to the next template too and is saved when the
    // dialog is destroyed.
    m_einst.zoom = VorlagenZoomGroesser(m_einst.zoom);
    UpdatePreview();
}

void TOpenDocDlg::ZoomKleinerClick()
{
    m_einst.zoom = VorlagenZoomKleiner(m_einst.zoom);
    UpdatePreview();
}

// --- Search --------------------------------------------------------------------------------------------

bool TOpenDocDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Suche) {
        // Only the hint is cleared on entry; a search text already entered stays for editing. The
        // button that ends the search takes the place of the one that starts it.
        if (event->type() == QEvent::FocusIn && !sucheAktiv()) {
            Suche->clear();
            Suche->setStyleSheet({});
            SucheStarten->hide();
            SucheBeenden->show();
        } else if (event->type() == QEvent::FocusOut && m_bereit) {
            // Leaving the field runs the search, so a typed text takes effect without a click. An
            // emptied field gets its hint back first, and the refill then shows the whole folder.
            if (Suche->text().isEmpty())
                zeigeSuchHinweis();
            ListeFuellen();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOpenDocDlg::SucheStartenClick()
{
    if (!sucheAktiv())
        Suche->setFocus();
    else
        ListeFuellen();
}

void TOpenDocDlg::SucheBeendenClick()
{
    zeigeSuchHinweis();
    // The hint is cleared only when the field gains the focus. If the field kept it here, further
    // typing would be added to the hint's text.
    if (Suche->hasFocus())
        Liste->setFocus();
    ListeFuellen();
}

// --- Commands -------------------------------------------------------------------------------------------

int TOpenDocDlg::Auswahl()
{
    // Returns 1 when a template was chosen, 6 after "Neu" and 2 for anything else. The folder is
    // noted in each case, so a cancelled dialog still passes on the one last selected.
    const int r = exec();
    m_b.Ordner = knotenNr();
    if (r == mrOk)
        return 1;
    return r == mrYes ? 6 : 2;
}

void TOpenDocDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at the first showing only, since the splitter has its real height by then; later
    // showings keep what the user has set.
    if (!m_splitterGesetzt) {
        // The preview panel's stored height, where it leaves the list room.
        m_splitterGesetzt = true;
        const int gesamt = Splitter->height();
        // In a maximized window the screen's height is the measure instead of the splitter's own.
        const int hoehe = isMaximized() && screen() ? screen()->availableSize().height() : gesamt;
        // At least 100 pixels must remain besides the preview: with a height of 600 a stored 450
        // is used and leaves the list 150, while 500 is ignored. The lower bound of 40 matters
        // when maximized, where the stored height may exceed the splitter's present one.
        if (m_einst.splitter < hoehe - 100)
            Splitter->setSizes({std::max(40, gesamt - m_einst.splitter), m_einst.splitter});
    }
    UpdatePreview();
    // Puts the keyboard in the list, so that the hint in the search field stays until the user
    // goes there.
    Liste->setFocus();
}

void TOpenDocDlg::OeffnenClick()
{
    const int nr = aktuelleNr();
    if (nr <= 0) {
        MsgDlg(QStringLiteral("Noch kein Dokument in diesem Ordner angelegt. Ordner wechseln oder \"Neu\" klicken."),
               mtInformation, 0, mbOK);
        return;
    }
    // Set before done, because the caller reads the choice from the TxBearbeitung once Auswahl
    // returns.
    m_b.VorlageNr = nr;
    done(mrOk);
}

void TOpenDocDlg::NeuClick()
{
    m_b.Neu();
    done(mrYes);
}

void TOpenDocDlg::LoeschenClick()
{
    if (leereListe())
        return;
    // The record is read anew by its number instead of from the row's texts. If it no longer
    // exists, nothing happens.
    const std::optional<DokumentVorlage> v = m_b.vorlagen().Vorlage(aktuelleNr());
    if (!v || !VorlageLoeschen(m_b.vorlagen(), *v))
        return;
    ListeFuellen();
}

void TOpenDocDlg::EigenschaftenClick()
{
    if (leereListe())
        return;
    const std::optional<DokumentVorlage> v = m_b.vorlagen().Vorlage(aktuelleNr());
    if (!v)
        return;
    // The save dialog is shared and keeps its fields between uses, so the name, the addition and
    // the folder are all set before it is shown.
    m_saveAs.DocName = v->bezeichnung;
    m_saveAs.Zusatz->setText(v->zusatz);
    // The template's own folder: a template listed under "<alle>" keeps its folder.
    m_saveAs.Ordner = v->treeIdx;
    if (m_saveAs.exec() != QDialog::Accepted)
        return;
    VorlageEigenschaftenSpeichern(m_b.vorlagen(), v->nr, m_saveAs.Bezeichnung->text(), m_saveAs.Zusatz->text(),
                                  m_saveAs.Ordner);
    ListeFuellen();
    // The new date or folder may move the row. If the template has left the displayed folder, it
    // is not found and the first row stays selected.
    waehleVorlage(v->nr);
}

void TOpenDocDlg::ImportierenClick()
{
    // A dialog assigned beforehand is used as it is; otherwise one is created on first use and
    // kept. As it is reused, the filter, the extension and the file name are set again each time.
    if (!m_importDialog) {
        m_ownImport = std::make_unique<TxFileDialogQt>(TxFileDialogQt::Mode::Open, this);
        m_importDialog = m_ownImport.get();
    }
    m_importDialog->Filter = VorlageImportFilter();
    m_importDialog->FilterIndex = 1;
    m_importDialog->DefaultExt = kVorlageImportExt;
    m_importDialog->MustExist = true;
    m_importDialog->FileName.clear();
    if (!m_importDialog->Execute())
        return;
    const QString path = m_importDialog->FileName;
    const int typ = VorlageImportTyp(path);
    // Type 0 means the file cannot be imported, so it is refused before the user is asked for a
    // name.
    if (typ == 0) {
        MsgDlg(VorlageImportAbgelehntText(path), mtInformation, 0, mbOK);
        return;
    }
    m_import = true;
    int nr = 0;
    m_saveAs.DocName = QFileInfo(path).fileName();
    m_saveAs.Ordner = knotenNr();
    if (m_saveAs.exec() == QDialog::Accepted)
        nr = VorlageImportieren(m_b.vorlagen(), path, typ, m_saveAs.Bezeichnung->text(), m_saveAs.Zusatz->text(),
                                m_saveAs.Ordner);
    // Must be reset before the list is filled, or the preview would show the placeholder text for
    // the new template.
    m_import = false;
    if (nr > 0) {
        ListeFuellen();
        waehleVorlage(nr);
    }
    UpdatePreview();
}

void TOpenDocDlg::ExportierenClick()
{
    if (leereListe())
        return;
    if (!m_exportDialog) {
        m_ownExport = std::make_unique<TxFileDialogQt>(TxFileDialogQt::Mode::Save, this);
        m_exportDialog = m_ownExport.get();
    }
    const int nr = aktuelleNr();
    const std::optional<DokumentVorlage> v = m_b.vorlagen().Vorlage(nr);
    if (!v)
        return;
    TxDocument doc;
    // The document is passed as a loading function, so it is read from the database only when
    // ExportVorlage calls it. The number is captured by value and does not depend on the
    // selection.
    ExportVorlage(doc, v->bezeichnung, txDoc, false,
                  [this, nr](TxDocument& d) { return m_b.vorlagen().LoadVorlagenDokument(nr, d); }, *m_exportDialog);
}

// --- Folder commands ------------------------------------------------------------------------------------

void TOpenDocDlg::UmbenennenClick()
{
    if (IstVorlagenWurzel(knotenNr())) {
        MsgDlg(VorlagenUmbenennenAbgelehnt(), mtInformation, 0, mbOK);
        return;
    }
    // Taken before the command, because baumLaden throws away all nodes and finds the folder again
    // by this number alone.
    const int nr = knotenNr();
    if (ordner_befehle::UmbenennenBefehl(m_b.vorlagen().dm().IBDatabase1, TreeArt::Vorlagen, Tree, this))
        baumLaden(nr);
}

void TOpenDocDlg::NeuerOrdnerClick()
{
    if (IstVorlagenWurzel(knotenNr())) {
        MsgDlg(VorlagenNeuerOrdnerAbgelehnt(), mtInformation, 0, mbOK);
        return;
    }
    const int nr = knotenNr();
    if (ordner_befehle::NeuerOrdnerBefehl(m_b.vorlagen().dm().IBDatabase1, TreeArt::Vorlagen, Tree, this))
        baumLaden(nr);
}

void TOpenDocDlg::NeueHauptgruppeClick()
{
    TTree_NeuDlg dlg(this);
    dlg.TreeArt = int(TreeArt::Vorlagen);
    // One less than the position here, since "<alle>" stands first in this tree: position 3 gives
    // 2, and 0 stays 0.
    dlg.StartIndex = std::max(0, knotenPos() - 1);
    dlg.setModus(TTree_NeuDlg::Modus::Hauptgruppe);
    const int nr = knotenNr();
    if (dlg.exec() != mrYes) {
        baumLaden(nr);
        return;
    }
    const OrdnerAnlage a = NeueHauptgruppeAnlegen(m_b.vorlagen().dm().IBDatabase1, TreeArt::Vorlagen,
                                                  dlg.HauptgruppeEdit->text().trimmed(),
                                                  dlg.GruppenOrdnerEdit->text().trimmed());
    if (!a.ok())
        MsgDlg(a.fehler, mtInformation, 0, mbOK);
    // Goes to the newly created folder when there is one, otherwise back to the previous one, so a
    // failed creation keeps the user's place.
    baumLaden(a.ordner != 0 ? a.ordner : nr);
}

void TOpenDocDlg::OrdnerLoeschenClick()
{
    if (VorlagenOrdnerLoeschen(m_b.vorlagen().dm().IBDatabase1, m_baum, knotenNr())) {
        // The deleted folder's number can no longer be found, so the selection goes to "<alle>".
        baumLaden(kVorlagenAlle);
        ListeFuellen();
    }
}

void TOpenDocDlg::VerschiebenClick()
{
    if (IstVorlagenWurzel(knotenNr())) {
        MsgDlg(VorlagenVerschiebenAbgelehnt(), mtInformation, 0, mbOK);
        return;
    }
    if (ordner_befehle::VerschiebenBefehl(m_b.vorlagen().dm().IBDatabase1, TreeArt::Vorlagen, Tree, this))
        ListeFuellen();
}

} // namespace kovaro
