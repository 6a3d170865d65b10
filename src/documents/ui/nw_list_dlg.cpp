/*
 * Shows archive records as a filtered list between a folder tree and a document preview, and runs
 * the commands on the current record, such as edit, create, delete, move, print and export. The
 * filter widgets feed filter(), which Refresh hands to the list model; fuelleListe then picks a
 * row, aktuellMerken copies it to m_aktuell, and UpdatePreview fills the note and the preview from
 * that copy. Two flags steer this flow: m_filterBereit holds Refresh back while widgets are being
 * filled, and m_vorschauAn holds the preview back while a record dialog, text editor or print
 * runs. Vorbereiten and EditFromOutside switch m_filterBereit on, so one of them has to run before
 * the list can load. Leaving through done writes back the note, the settings and the window
 * bounds.
 */
#include "documents/ui/nw_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "documents/doc_vorschau.h"
#include "documents/dokument_vorlagen.h"
#include "documents/nachweis_liste_modell.h"
#include "documents/nachweis_satz.h"
#include "documents/vorlagen_archiv.h"
#include "documents/ui/doc_preview.h"
#include "documents/ui/nachweis_wahl_boxen.h"
#include "documents/ui/nw_dlg.h"
#include "documents/ui/ordner_befehle_ui.h"
#include "documents/ui/tree_dlgs.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/contact_target.h"
#include "foundation/csv_export.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/help.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/pfad_label.h"
#include "foundation/ui/period_edits.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/ui/satz_halten.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/ui/preview_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace kovaro {

namespace {

// Serves as object name and as the key for the window bounds; RestoreFormBounds and SaveFormBounds
// must get the same text or the position is lost.
const QString kNwListForm = QStringLiteral("TNwListDlg");
// Key under which Vars keeps the period choice; Vorbereiten reads it and speichereEinstellungen
// writes it.
const QString kNwListZeitListe = QStringLiteral("1");
// Stands in the search field as real text, not as a placeholder, so sucheAktiv has to compare
// against it.
const QString kNwListSuchPrompt = QStringLiteral("Suche starten... (Hier klicken oder F4)");
const QString kNwListLeer = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
const QString kNwListNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");
// Name under which the print dataset is registered; the destructor removes it by the same name.
const QString kNwListDruckDaten = QStringLiteral("NWIBDataSet");

// Fills a box without triggering its handlers and selects the entry whose data equals nr. If nr is
// negative or not in the list, row 0 is selected: with entries -1, 4 and 9, nr 9 gives row 2 and
// nr 7 gives row 0.
void nwListFuellen(QComboBox* box, const QList<NachweisWahl>& liste, int nr)
{
    // Without the blocker, clear and the first addItem would each change the current index and
    // start a Refresh or hausGewaehlt.
    const QSignalBlocker sperre(box);
    box->clear();
    for (const NachweisWahl& w : liste)
        box->addItem(w.text, w.nr);
    const int i = nr < 0 ? -1 : box->findData(nr);
    box->setCurrentIndex(i < 0 ? 0 : i);
}

// States 3 and 4 share one icon. A state not listed gives a null icon, which the model's
// portalSymbol hook turns into an empty QVariant so that the cell stays blank.
QIcon nwListPortalIcon(int status)
{
    switch (status) {
    case 1: return ThemeIcon(QStringLiteral("go-up"), QStyle::SP_ArrowUp);
    case 2: return ThemeIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload);
    case 3:
    case 4: return ThemeIcon(QStringLiteral("edit-delete"), QStyle::SP_TrashIcon);
    case 5: return ThemeIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogApplyButton);
    default: return {};
    }
}

} // namespace

// One shared set of callbacks, created on the first call. A callback may be empty, so it is tested
// before each use here.
NwListCallSites& NwListCallSites::instance()
{
    static NwListCallSites sites;
    return sites;
}

// Builds the widgets first and loads the settings and the tree last, because filling the tree
// selects a folder and so runs handlers that read the other widgets.
TNwListDlg::TNwListDlg(QWidget* parent)
    : QDialog(parent), m_druckDaten(MainConnection()), m_designer(reports::dataModuleDatasets())
{
    setObjectName(kNwListForm);
    setWindowTitle(QStringLiteral("Dokumenten- und Nachweismanagement"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Ribbon = new RibbonBar(this);
    root->addWidget(Ribbon);
    buildRibbon();

    Splitter = new QSplitter(Qt::Horizontal, this);
    root->addWidget(Splitter, 1);

    // Left: the folders.
    const ordner_befehle::OrdnerLeiste leiste = ordner_befehle::NeueOrdnerLeiste(Splitter, QStringLiteral("Ordner Alle"));
    OrdnerBox = leiste.box;
    OrdnerMenu = leiste.menu;
    Tree = leiste.tree;
    Tree->setObjectName(QStringLiteral("NwTree"));
    // Long folder names scroll sideways in the narrow pane rather than being cut short.
    Tree->header()->setStretchLastSection(false);
    Tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Wraps a folder command as a menu action. A command returns true when the tree has to be
    // reloaded; false leaves tree and list as they are.
    const auto ordnerBefehl = [this](const QString& text, std::function<bool()> befehl) {
        OrdnerMenu->addAction(text, this, [this, befehl] {
            // The number is read before the command runs, since baumLaden rebuilds all items. If
            // that folder no longer exists afterwards, waehleOrdner falls back to "<alle>".
            const int nr = ordnerNr();
            if (befehl()) {
                baumLaden(nr < 0 ? ordner_befehle::kAlle : nr);
                Refresh();
            }
        });
    };
    ordnerBefehl(QStringLiteral("Umbenennen"), [this] { return ordner_befehle::UmbenennenBefehl(MainConnection(), TreeArt::Archiv, Tree, this); });
    ordnerBefehl(QStringLiteral("Neuen Ordner in dieser Hauptgruppe anlegen"),
                 [this] { return ordner_befehle::NeuerOrdnerBefehl(MainConnection(), TreeArt::Archiv, Tree, this); });
    ordnerBefehl(QStringLiteral("Neue Hauptgruppe anlegen"),
                 [this] { return ordner_befehle::NeueHauptgruppeBefehl(MainConnection(), TreeArt::Archiv, Tree, this); });
    ordnerBefehl(QStringLiteral("Ordner löschen"), [this] {
        const int nr = ordnerNr();
        return ordner_befehle::OrdnerLoeschen(MainConnection(), TreeArt::Archiv, m_baum, nr < 0 ? ordner_befehle::kAlle : nr);
    });
    // Works from any folder of the group: HauptgruppeVon turns the selected folder's number into
    // that of its main group. "<alle>" belongs to no group and is refused before that lookup.
    ordnerBefehl(QStringLiteral("Hauptgruppe löschen"), [this] {
        const int nr = ordnerNr();
        if (nr < 0) {
            MsgDlg(QStringLiteral("<alle> kann nicht gelöscht werden."), mtInformation, 0, mbOK);
            return false;
        }
        return ordner_befehle::HauptgruppeLoeschen(MainConnection(), TreeArt::Archiv, m_baum, HauptgruppeVon(nr));
    });
    ordnerBefehl(QStringLiteral("Dokumente aus Ordner verschieben in..."),
                 [this] { return ordner_befehle::VerschiebenBefehl(MainConnection(), TreeArt::Archiv, Tree, this); });
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Tree->clear() in baumLaden reports a null item; there is no folder to show then.
        if (!item)
            return;
        const int nr = item->data(0, Qt::UserRole).toInt();
        // A main group with folders passes the selection on to its first folder. setCurrentItem
        // calls this handler again for the child, and that inner call does the Refresh, so
        // returning here avoids loading twice. A main group without folders stays selected itself.
        if (nr != ordner_befehle::kAlle && IstHauptgruppe(nr) && item->childCount() > 0) {
            Tree->setCurrentItem(item->child(0));
            return;
        }
        Refresh();
    });

    // Middle: the filters, the list, the note and the status lines.
    auto* mitte = new QWidget(Splitter);
    auto* ml = new QVBoxLayout(mitte);
    ml->setContentsMargins(4, 4, 4, 4);
    ml->addWidget(buildFilter(mitte));
    m_modell = new NachweisListeModell(MainConnection(), this);
    // The model leaves the choice of icon to the dialog through this hook.
    m_modell->portalSymbol = [](int status) -> QVariant {
        const QIcon symbol = nwListPortalIcon(status);
        return symbol.isNull() ? QVariant() : QVariant(symbol);
    };
    Liste = new QTreeView(mitte);
    Liste->setObjectName(QStringLiteral("NwListe"));
    Liste->setModel(m_modell);
    Liste->setColumnHidden(NachweisListeModell::SpKategorie, true);
    Liste->setColumnHidden(NachweisListeModell::SpErledigt, true);
    Liste->setRootIsDecorated(false);
    // Every row as high as the first: the view never asks a page it does not show.
    Liste->setUniformRowHeights(true);
    Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste->header()->resizeSection(0, 110);
    Liste->header()->resizeSection(1, 300);
    Liste->header()->setStretchLastSection(false);
    Liste->header()->resizeSection(4, 28);
    Liste->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The order matters: the editor still holds the note of the row being left, so it is saved
    // first. Then m_aktuell moves to the new row, and UpdatePreview overwrites the editor.
    connect(Liste->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // fuelleListe sets the current row itself and does the follow-up work once at its end.
        if (m_fuellen)
            return;
        bemerkungVerlassen();
        aktuellMerken();
        UpdatePreview();
    });
    connect(Liste, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // zeile gives null for an index that is not a record, so a double click there opens
        // nothing.
        if (m_modell->zeile(index))
            BearbeitenClick();
    });
    ml->addWidget(Liste, 1);
    BemerkungEdit = new QPlainTextEdit(mitte);
    BemerkungEdit->setObjectName(QStringLiteral("NwBemerkung"));
    BemerkungEdit->setMaximumHeight(90);
    BemerkungEdit->installEventFilter(this);
    // Marks the note as edited by the user. UpdatePreview blocks this signal when it loads a note,
    // so changing rows does not count as an edit.
    connect(BemerkungEdit, &QPlainTextEdit::textChanged, this, [this] { m_bemerkungGeaendert = true; });
    ml->addWidget(BemerkungEdit);
    ZuordnungLabel = new QLabel(QStringLiteral("Zugeordnet zu: "), mitte);
    ZuordnungLabel->setObjectName(QStringLiteral("ZuordnungLabel"));
    DokumentLabel = new PfadLabel(mitte);
    DokumentLabel->setPfad(QStringLiteral("Dokument: "));
    DokumentLabel->setObjectName(QStringLiteral("NwDokumentLabel"));
    for (QLabel* l : {ZuordnungLabel, static_cast<QLabel*>(DokumentLabel)}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A small fixed minimum keeps a long assignment text or path from forcing the middle pane
        // wider.
        l->setMinimumWidth(10);
        ml->addWidget(l);
    }

    // Right: the preview of "Documents" with its bar.
    VorschauPanel = new QWidget(Splitter);
    auto* vl = new QVBoxLayout(VorschauPanel);
    vl->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    VorschauBtn = new QPushButton(QStringLiteral("Vorschau"), VorschauPanel);
    StartenBtn = new QPushButton(QStringLiteral("Starten"), VorschauPanel);
    StartenBtn->setObjectName(QStringLiteral("StartenBtn"));
    auto* bearbeiten = new QPushButton(QStringLiteral("Bearbeiten"), VorschauPanel);
    bearbeiten->setObjectName(QStringLiteral("TextBearbeitenBtn"));
    AutoVorschauCheck = new QCheckBox(QStringLiteral("Autovorschau "), VorschauPanel);
    bar->addWidget(VorschauBtn);
    bar->addWidget(StartenBtn);
    bar->addWidget(bearbeiten);
    bar->addStretch();
    bar->addWidget(AutoVorschauCheck);
    vl->addLayout(bar);
    Vorschau = new TDocPreview(iniPath(ini::KovaIni), VorschauPanel);
    // Plain widget flags embed the preview in the pane; with window flags it would open as a
    // window of its own.
    Vorschau->setWindowFlags(Qt::Widget);
    vl->addWidget(Vorschau, 1);
    connect(VorschauBtn, &QPushButton::clicked, this, &TNwListDlg::VorschauClick);
    connect(StartenBtn, &QPushButton::clicked, this, &TNwListDlg::StartenClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TNwListDlg::TextBearbeitenClick);
    // Unlike the grouping switch this needs no Refresh: the rows stay the same and just the
    // preview is drawn again.
    connect(AutoVorschauCheck, &QCheckBox::toggled, this, [this](bool an) {
        m_einst.autoVorschau = an;
        UpdatePreview();
    });

    Splitter->setStretchFactor(1, 1);
    Splitter->setStretchFactor(2, 1);
    setMinimumSize(1003, 700);
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
    RestoreFormBounds(kNwListForm, this);

    // "leer.html", the empty page of the preview.
    const QString leer = SettingsDir + QStringLiteral("leer.html");
    // UpdatePreview loads this page when there is no row or no document. It is written once if
    // absent; if it cannot be opened for writing, the constructor simply goes on.
    if (!QFile::exists(leer)) {
        QFile f(leer);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write("<html>\n</html>\n");
    }

    // The print: captions of the list's own components.
    reports::SetUpReportComponent(m_designer, [this](reports::ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Nachweisliste"),
                          NachweisListeTitel(VonEdit->date(), BisEdit->date(), AppointmentMode));
        layout.setCaption(QStringLiteral("Bewohner"), EinheitCBox->currentText());
        layout.setCaption(QStringLiteral("Objekt"), HausCBox->currentText());
        layout.setCaption(QStringLiteral("Bearbeiter"), BearbCBox->currentText());
        layout.setCaption(QStringLiteral("Kontakt"), KontaktCBox->currentText());
        layout.setCaption(QStringLiteral("Eigentuemer"), EigCBox->currentText());
        layout.setCaption(QStringLiteral("Kategorie"), AppointmentMode ? QString() : ordnerName());
    });
    // Keeps the hook that is already set on the designer, so the replacement below can call it
    // first and extend it instead of dropping it.
    const auto berichtHaken = m_designer.afterReportCreated;
    m_designer.afterReportCreated = [berichtHaken](reports::Report& report) {
        if (berichtHaken)
            berichtHaken(report);
        // The list's preview offers no archive record for an exported file.
        const auto zeigen = report.onPreview;
        // The preview form is created inside zeigen and not handed back, so it is found by
        // comparing the widgets before and after the call. A TPreviewForm that was already open is
        // in vorher and keeps its setting.
        report.onPreview = [zeigen](std::shared_ptr<reports::PageSet> seiten) {
            const QList<QWidget*> vorher = QApplication::allWidgets();
            if (zeigen)
                zeigen(std::move(seiten));
            for (QWidget* w : QApplication::allWidgets())
                if (auto* form = qobject_cast<TPreviewForm*>(w); form && !vorher.contains(w))
                    form->OhneNachweis = true;
        };
    };

    zeigeSuchHinweis();
    // The settings must be in m_einst before InitFilters copies them into the widgets.
    m_einst = NwListEinstellungen::lesen(IniFile(iniPath(ini::KovaIni)));
    baumLaden(ordner_befehle::kAlle);
    setCallSiteAvailability();
}

// The registry holds a pointer to the member m_druckDaten, so the entry has to go before the
// dialog does.
TNwListDlg::~TNwListDlg()
{
    dataModuleDatasets().remove(kNwListDruckDaten);
}

// --- Ribbon ----------------------------------------------------------------------------------------------

QAction* TNwListDlg::addCommand(const QString& name, const QString& caption, const QString& icon, const QKeySequence& key)
{
    return RibbonBefehl(this, name, caption, icon, key);
}

// Looks an action up by the name given to addCommand, for example "EMailClick". Returns null for
// an unknown name, so renaming an action means changing its lookups as well.
QAction* TNwListDlg::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Creates the commands and their shortcuts. The handlers read the current record and the mode when
// they are triggered, so nothing here depends on data being loaded.
void TNwListDlg::buildRibbon()
{
    const int tab = Ribbon->addTab(QStringLiteral("Datensatz"));
    // Creates an action, connects its triggered signal and puts it on the group as a large button.
    // Commands that need a menu or a check mark call addCommand directly instead.
    const auto befehl = [this](RibbonGroup* g, const QString& name, const QString& caption, const QString& icon,
                               const QKeySequence& key, std::function<void()> tun) {
        QAction* a = addCommand(name, caption, icon, key);
        connect(a, &QAction::triggered, this, [tun] { tun(); });
        g->addLargeButton(a);
        return a;
    };
    RibbonGroup* auswahl = Ribbon->addGroup(tab, QStringLiteral("Auswahl"));
    // Leaves through done, so the note and the settings are saved on this way out too.
    befehl(auswahl, QStringLiteral("ZurueckClick"), QStringLiteral("&Zurück"), QStringLiteral("go-previous"),
           QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { done(mrOk); });
    befehl(auswahl, QStringLiteral("DruckenClick"), QStringLiteral("&Drucken"), QStringLiteral("document-print"),
           QKeySequence(Qt::CTRL | Qt::Key_D), [this] { DruckenClick(); });

    RibbonGroup* nachweis = Ribbon->addGroup(tab, QStringLiteral("Nachweis"));
    befehl(nachweis, QStringLiteral("BearbeitenClick"), QStringLiteral("&Bearbeiten"), QStringLiteral("document-edit"),
           QKeySequence(Qt::CTRL | Qt::Key_B), [this] { BearbeitenClick(); });
    befehl(nachweis, QStringLiteral("NeuClick"), QStringLiteral("&Neu"), QStringLiteral("document-new"),
           QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NeuClick(); });
    // The button itself deletes the marked record, as the first menu entry does; the other entries
    // widen the deletion to the whole list or narrow it to the portal copy.
    auto* loeschMenu = new QMenu(this);
    loeschMenu->addAction(QStringLiteral("Nachweis (markierter Eintrag)"), this, [this] { LoeschenClick(); });
    loeschMenu->addAction(QStringLiteral("Nachweise (alle in der Liste)"), this, [this] { AlleLoeschenClick(); });
    loeschMenu->addAction(QStringLiteral("Nur Dokument im Portal löschen (markierter Eintrag)"), this,
                          [this] { PortalLoeschenClick(false); });
    loeschMenu->addAction(QStringLiteral("Nur Dokumente im Portal löschen (alle in der Liste)"), this,
                          [this] { PortalLoeschenClick(true); });
    QAction* loeschen = addCommand(QStringLiteral("LoeschenClick"), QStringLiteral("&Löschen"), QStringLiteral("edit-delete"),
                                   QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(loeschen, &QAction::triggered, this, [this] { LoeschenClick(); });
    nachweis->addLargeButton(loeschen, loeschMenu, true);
    QAction* wv = befehl(nachweis, QStringLiteral("WiedervorlageClick"), QStringLiteral("Wiedervorlage"),
                         QStringLiteral("appointment-new"), {}, [this] {
                             // leerAbgelehnt has to come first: after it returns false, aktuell()
                             // is not null and may be dereferenced below.
                             if (leerAbgelehnt() || !NwListCallSites::instance().Wiedervorlage)
                                 return;
                             // With the document's text page shown the document is copied too.
                             const bool textSeite = !NachweisVorschauDatei(aktuell()->dokument, m_einst.autoVorschau).isEmpty() &&
                                                    Vorschau->art() == VorschauArt::Text;
                             // Copied before the callback runs, so it can still serve as the
                             // target of the Refresh if no row is current afterwards.
                             const int nr = aktuell()->nr;
                             if (NwListCallSites::instance().Wiedervorlage(this, nr, textSeite))
                                 Refresh(aktuell() ? aktuell()->nr : nr);
                         });
    (void)wv;
    befehl(nachweis, QStringLiteral("TerminlisteClick"), QStringLiteral("In die Terminliste"),
           QStringLiteral("x-office-calendar"), {}, [this] {
               if (!leerAbgelehnt() && NwListCallSites::instance().InTerminliste)
                   NwListCallSites::instance().InTerminliste(this, aktuell()->nr);
           });
    befehl(nachweis, QStringLiteral("VerschiebenClick"), QStringLiteral("In anderes Archiv"), QStringLiteral("go-jump"), {},
           [this] { VerschiebenClick(); });

    RibbonGroup* senden = Ribbon->addGroup(tab, QStringLiteral("Senden"));
    befehl(senden, QStringLiteral("EMailClick"), QStringLiteral("&E-Mail"), QStringLiteral("mail-send"),
           QKeySequence(Qt::CTRL | Qt::Key_M), [this] {
               // E-mail and fax share the callback Senden and differ in the number handed over, 18
               // here and 44 for fax.
               if (!leerAbgelehnt() && NwListCallSites::instance().Senden)
                   NwListCallSites::instance().Senden(this, aktuell()->nr, 18);
           });
    befehl(senden, QStringLiteral("FaxClick"), QStringLiteral("&Fax"), QStringLiteral("printer"),
           QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
               if (!leerAbgelehnt() && NwListCallSites::instance().Senden)
                   NwListCallSites::instance().Senden(this, aktuell()->nr, 44);
           });

    RibbonGroup* liste = Ribbon->addGroup(tab, QStringLiteral("Liste"));
    befehl(liste, QStringLiteral("ExportClick"), QStringLiteral("Datene&xport"), QStringLiteral("document-export"),
           QKeySequence(Qt::CTRL | Qt::Key_X), [this] { ExportClick(); });
    QAction* gruppe = addCommand(QStringLiteral("DatumGruppeClick"), QStringLiteral("Gruppiert nach Datum"),
                                 QStringLiteral("view-calendar"), {});
    gruppe->setCheckable(true);
    // Listens to toggled because the state is what counts. The current record's number goes to
    // Refresh, so the selection survives the regrouping; with no row, -1 leads to the first one.
    connect(gruppe, &QAction::toggled, this, [this](bool an) {
        m_einst.dateGroup = an;
        const NachweisZeile* z = aktuell();
        Refresh(z ? z->nr : -1);
    });
    liste->addLargeButton(gruppe);

    RibbonGroup* hilfe = Ribbon->addGroup(tab, QStringLiteral("Hilfe"));
    // The mode is read at the key press, so it may be set after the dialog was built.
    befehl(hilfe, QStringLiteral("HilfeClick"), QStringLiteral("&Hilfe"), QStringLiteral("help-contents"),
           QKeySequence(Qt::Key_F1), [this] { showHelpTopic(AppointmentMode ? 9 : 8); });
    Ribbon->setCurrentTab(tab);
}

// Disables the commands whose callback is empty and says so in their tooltip. The constructor
// calls this, so callbacks are best registered before the dialog is created; UpdatePreview later
// re-evaluates just "WiedervorlageClick".
void TNwListDlg::setCallSiteAvailability()
{
    const NwListCallSites& cs = NwListCallSites::instance();
    const auto setze = [this](const QString& name, bool verfuegbar) {
        if (QAction* a = action(name)) {
            a->setEnabled(verfuegbar);
            // The caption doubles as tooltip, without the ampersand that marks the shortcut
            // letter: "&Fax" becomes "Fax".
            a->setToolTip(verfuegbar ? QString(a->text()).remove(u'&') : kNwListNichtVerfuegbar);
            a->setStatusTip(verfuegbar ? QString() : kNwListNichtVerfuegbar);
        }
    };
    setze(QStringLiteral("WiedervorlageClick"), bool(cs.Wiedervorlage));
    setze(QStringLiteral("TerminlisteClick"), bool(cs.InTerminliste));
    setze(QStringLiteral("EMailClick"), bool(cs.Senden));
    setze(QStringLiteral("FaxClick"), bool(cs.Senden));
}

// --- Filters ------------------------------------------------------------------------------------------

QWidget* TNwListDlg::buildFilter(QWidget* parent)
{
    // The connections below are live at once. Filling the boxes later does no harm because Refresh
    // and hausGewaehlt return while m_filterBereit is false.
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    ZeitCBox = new QComboBox(box);
    ZeitCBox->setObjectName(QStringLiteral("ZeitCBox"));
    ZeitCBox->addItems(TVars::ZeitraumArtenListe());
    // The positions matter: zeitraumGewaehlt takes index 9 as today and 10 as tomorrow, so the
    // list added before must supply exactly nine entries, 0 to 8.
    ZeitCBox->addItems({QStringLiteral("Heute"), QStringLiteral("Morgen")});
    VonEdit = new TDatumEdit(box);
    BisEdit = new TDatumEdit(box);
    for (QDateEdit* e : {VonEdit, BisEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        connect(e, &QDateEdit::editingFinished, this, [this] {
            if (!m_filterBereit)
                return;
            // Typed dates switch the choice to entry 7. The signal is blocked because
            // zeitraumGewaehlt would otherwise compute dates for that entry and could overwrite
            // what was typed.
            const QSignalBlocker sperre(ZeitCBox);
            ZeitCBox->setCurrentIndex(7);
            try {
                Refresh();
            } catch (const std::exception&) {
                // An error of this refresh is not reported; the next change tries again.
            }
        });
    }
    BisLabel = new QLabel(QStringLiteral("bis"), box);
    // The period's dates below its choice: in one row they are wider than the middle pane of a window
    // on a small screen.
    auto* zeit = new QVBoxLayout;
    auto* wahl = new QHBoxLayout;
    wahl->addWidget(ZeitCBox);
    wahl->addStretch();
    auto* daten = new QHBoxLayout;
    daten->addWidget(VonEdit);
    daten->addWidget(BisLabel);
    daten->addWidget(BisEdit);
    daten->addStretch();
    zeit->addLayout(wahl);
    zeit->addLayout(daten);
    grid->addWidget(new QLabel(QStringLiteral("Zeitraum:"), box), 0, 0);
    grid->addLayout(zeit, 0, 1);
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this] { zeitraumGewaehlt(); });

    ObjektRadio = new QRadioButton(QStringLiteral("Objekt/Einheit"), box);
    EigentuemerRadio = new QRadioButton(QStringLiteral("Eigentümer"), box);
    KontaktRadio = new QRadioButton(QStringLiteral("Kontakt"), box);
    ObjektRadio->setChecked(true);
    auto* modi = new QHBoxLayout;
    for (QRadioButton* r : {ObjektRadio, EigentuemerRadio, KontaktRadio}) {
        modi->addWidget(r);
        // Uses clicked, not toggled: InitFilters checks a button from the presets, and toggled
        // would then run modusGewaehlt, which resets those very presets.
        connect(r, &QRadioButton::clicked, this, [this] { modusGewaehlt(); });
    }
    modi->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Auswahl:"), box), 1, 0);
    grid->addLayout(modi, 1, 1);

    AuswahlSeiten = new QStackedWidget(box);
    auto* objektSeite = new QWidget(AuswahlSeiten);
    auto* os = new QHBoxLayout(objektSeite);
    os->setContentsMargins(0, 0, 0, 0);
    HausCBox = new QComboBox(objektSeite);
    HausCBox->setObjectName(QStringLiteral("NwHausCBox"));
    HausAuswBtn = new QPushButton(QStringLiteral("..."), objektSeite);
    HausAuswBtn->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    HausAuswBtn->setFixedWidth(32);
    EinheitCBox = new QComboBox(objektSeite);
    EinheitCBox->setObjectName(QStringLiteral("NwEinheitCBox"));
    os->addWidget(HausCBox, 3);
    os->addWidget(HausAuswBtn);
    os->addWidget(new QLabel(QStringLiteral("Einheit:"), objektSeite));
    os->addWidget(EinheitCBox, 2);
    EigCBox = new QComboBox(AuswahlSeiten);
    EigCBox->setObjectName(QStringLiteral("NwEigCBox"));
    KontaktCBox = new QComboBox(AuswahlSeiten);
    KontaktCBox->setObjectName(QStringLiteral("NwKontaktCBox"));
    // The page order is fixed: 0 object and unit, 1 owner, 2 contact. InitFilters and
    // modusGewaehlt set these indexes as numbers.
    AuswahlSeiten->addWidget(objektSeite);
    AuswahlSeiten->addWidget(EigCBox);
    AuswahlSeiten->addWidget(KontaktCBox);
    // Sizes the boxes by a minimum length instead of their longest entry, so long names do not
    // widen the pane.
    for (QComboBox* b : {HausCBox, EinheitCBox, EigCBox, KontaktCBox})
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(AuswahlSeiten, 2, 1);
    // The house has a handler of its own because the units, and the contacts too, depend on it and
    // must be reloaded before the list.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] { hausGewaehlt(); });
    connect(HausAuswBtn, &QPushButton::clicked, this, [this] { PickHausForCombo(HausCBox); });
    for (QComboBox* b : {EinheitCBox, EigCBox, KontaktCBox})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });

    BearbCBox = new QComboBox(box);
    BearbCBox->setObjectName(QStringLiteral("NwBearbCBox"));
    connect(BearbCBox, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    grid->addWidget(new QLabel(QStringLiteral("Bearbeiter:"), box), 3, 0);
    auto* bearb = new QHBoxLayout;
    bearb->addWidget(BearbCBox, 1);
    NurDokumentCheck = new QCheckBox(QStringLiteral("Nur mit zugeordnetem Dokument"), box);
    PortalCheck = new QCheckBox(QStringLiteral("Für Internetportal"), box);
    PortalCheck->setVisible(false);
    bearb->addWidget(NurDokumentCheck);
    bearb->addWidget(PortalCheck);
    grid->addLayout(bearb, 3, 1);
    // The portal filter applies only together with the document filter. Switching the latter off
    // hides the box and clears it silently, so that one Refresh runs and no hidden filter stays
    // active.
    connect(NurDokumentCheck, &QCheckBox::toggled, this, [this](bool an) {
        PortalCheck->setVisible(an);
        if (!an) {
            const QSignalBlocker sperre(PortalCheck);
            PortalCheck->setChecked(false);
        }
        Refresh();
    });
    connect(PortalCheck, &QCheckBox::toggled, this, [this] { Refresh(); });

    auto* suche = new QHBoxLayout;
    SuchEdit = new QLineEdit(box);
    SuchEdit->setObjectName(QStringLiteral("NwSuchEdit"));
    // eventFilter swaps the prompt text in and out as the field gains and loses focus.
    SuchEdit->installEventFilter(this);
    connect(SuchEdit, &QLineEdit::returnPressed, this, [this] { Refresh(); });
    SucheStarten = new QToolButton(box);
    SucheStarten->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    SucheStarten->setToolTip(QStringLiteral("Suche starten"));
    connect(SucheStarten, &QToolButton::clicked, this, &TNwListDlg::SucheStartenClick);
    SucheBeenden = new QPushButton(QStringLiteral("Suche beenden, alle anzeigen"), box);
    connect(SucheBeenden, &QPushButton::clicked, this, &TNwListDlg::SucheBeendenClick);
    suche->addWidget(SuchEdit, 1);
    suche->addWidget(SucheStarten);
    suche->addWidget(SucheBeenden);
    grid->addWidget(new QLabel(QStringLiteral("Suche:"), box), 4, 0);
    grid->addLayout(suche, 4, 1);
    // Belongs to the dialog, not to a ribbon button. Taking the focus clears the prompt through
    // eventFilter; an existing search term is selected instead, ready to be overtyped.
    auto* f4 = new QAction(this);
    f4->setShortcut(QKeySequence(Qt::Key_F4));
    connect(f4, &QAction::triggered, this, [this] {
        SuchEdit->setFocus();
        SuchEdit->selectAll();
    });
    addAction(f4);
    return box;
}

// Rebuilds the tree from the database and selects folder nr. The list is not reloaded here;
// callers that need it call Refresh themselves.
void TNwListDlg::baumLaden(int nr)
{
    // The former state is restored at the end instead of being set to true: when the constructor
    // calls this, the filters are not filled yet and Refresh must stay off.
    const bool bereit = m_filterBereit;
    m_filterBereit = false;
    m_baum = LadeOrdnerBaum(MainConnection(), TreeArt::Archiv);
    Tree->clear();
    FillOrdnerTree(Tree, m_baum);
    auto* alle = new QTreeWidgetItem;
    alle->setText(0, QStringLiteral("<alle>"));
    alle->setData(0, Qt::UserRole, ordner_befehle::kAlle);
    // "<alle>" sits at position 0 and moves every real folder down by one; VerschiebenClick allows
    // for this when it exchanges positions with its dialog.
    Tree->insertTopLevelItem(0, alle);
    Tree->expandAll();
    waehleOrdner(nr);
    m_filterBereit = bereit;
}

// Walks the tree by position until OrdnerItemAt returns null. An unknown number, such as that of a
// folder just deleted, selects the first item, "<alle>".
void TNwListDlg::waehleOrdner(int nr)
{
    for (int pos = 0; QTreeWidgetItem* item = OrdnerItemAt(Tree, pos); ++pos)
        if (item->data(0, Qt::UserRole).toInt() == nr) {
            Tree->setCurrentItem(item);
            return;
        }
    Tree->setCurrentItem(Tree->topLevelItem(0));
}

// Gives -1 both for "<alle>" and for no selection, so callers need just one test, nr < 0, for "no
// particular folder".
int TNwListDlg::ordnerNr() const
{
    const QTreeWidgetItem* item = Tree->currentItem();
    const int nr = item ? item->data(0, Qt::UserRole).toInt() : ordner_befehle::kAlle;
    return nr == ordner_befehle::kAlle ? -1 : nr;
}

// Empty for "<alle>", so neither the print caption nor the box title takes that entry for a folder
// name.
QString TNwListDlg::ordnerName() const
{
    const QTreeWidgetItem* item = Tree->currentItem();
    return item && ordnerNr() >= 0 ? item->text(0) : QString();
}

// Brings the filters to their starting state and loads the list once. InitFilters has to come
// first because the period's dates can depend on the chosen house.
void TNwListDlg::Vorbereiten()
{
    InitFilters(false);
    {
        const QSignalBlocker sperre(ZeitCBox);
        // A stored index may not fit the box any more, so it is clamped: with 11 entries, 15
        // becomes 10 and -2 becomes 0. Without Vars entry 1 is used.
        ZeitCBox->setCurrentIndex(std::clamp(Vars ? Vars->ReadZeitraumArt(kNwListZeitListe) : 1, 0, ZeitCBox->count() - 1));
    }
    // zeitraumGewaehlt ends with a Refresh of its own; switching it off here leaves the one below
    // as the single load.
    m_filterBereit = false;
    zeitraumGewaehlt();
    m_filterBereit = true;
    Refresh();
}

int TNwListDlg::Execute()
{
    Vorbereiten();
    // Creates a record without showing the list. As done is not run on this path, the settings are
    // saved and the one-time flags reset by hand.
    if (NewEntry) {
        const bool ok = satzDialog(0, true, false);
        speichereEinstellungen();
        NewEntry = false;
        UseGNR = false;
        return ok ? mrOk : mrCancel;
    }
    return exec();
}

// Fills the filter boxes from the Preset values. With refreshOnly it reloads just what hangs on
// the house, namely contacts and units, and sets the mode again; otherwise settings, folder,
// houses, owners and staff are included. It does not reload the list.
void TNwListDlg::InitFilters(bool refreshOnly)
{
    const bool bereit = m_filterBereit;
    m_filterBereit = false;
    db::Connection& conn = MainConnection();
    if (!refreshOnly) {
        setWindowTitle(QStringLiteral("Dokumenten- und Nachweismanagement"));
        VorschauPanel->setVisible(!AppointmentMode);
        // The folder pane gets 180, the list at least 370 and the preview the rest, at least 300.
        // At width 1200 a stored 500 gives 180, 500 and 520; a stored 200 gives 180, 370 and 650.
        Splitter->setSizes({180, std::max(370, m_einst.splitter), std::max(300, width() - 180 - std::max(370, m_einst.splitter))});
        // Setting the check mark must not count as a click, which would write the setting back and
        // refresh.
        const QSignalBlocker sperre(action(QStringLiteral("DatumGruppeClick")));
        action(QStringLiteral("DatumGruppeClick"))->setChecked(m_einst.dateGroup);
        {
            const QSignalBlocker s2(AutoVorschauCheck);
            AutoVorschauCheck->setChecked(m_einst.autoVorschau);
        }
        Vorschau->setZoom(m_einst.zoom);
        // The folder is remembered as a position, not a number. If the tree has become shorter,
        // the first item is taken.
        QTreeWidgetItem* knoten = OrdnerItemAt(Tree, m_einst.treeIdx);
        Tree->setCurrentItem(knoten ? knoten : Tree->topLevelItem(0));
        // The houses of the current manager, "<alle>" first.
        m_haeuser = {{QStringLiteral("<alle>"), -1}};
        if (DM_2) {
            QStringList zeilen;
            QList<int> nummern;
            // A copy is handed over, so the call cannot change PresetONR.
            int akt = PresetONR;
            DM_2->FillHausList(zeilen, akt, -1, &nummern);
            // Names and numbers come in two parallel lists; stopping at the shorter one keeps each
            // name with its own number.
            for (int i = 0; i < zeilen.size() && i < nummern.size(); ++i)
                m_haeuser.append({zeilen[i], nummern[i]});
        }
        nwListFuellen(HausCBox, m_haeuser, PresetONR);
        // The preset house was not found and the box stands on "<alle>". The preset is dropped,
        // otherwise the contacts below would be fetched for a house that is not selected.
        if (PresetONR >= 0 && HausCBox->currentIndex() <= 0)
            PresetONR = -1;
        Liste->setFocus();
    }
    m_kontakte = NachweisKontakte(conn, PresetONR);
    nwListFuellen(KontaktCBox, m_kontakte, PresetLIEF);
    if (!refreshOnly) {
        m_eigentuemer = NachweisEigentuemer(conn);
        nwListFuellen(EigCBox, m_eigentuemer, PresetEIGNR);
        // Row 0 is selected here and filter() treats it as no restriction by staff member.
        const QStringList bearb = NachweisBearbeiter(Vars ? Vars->ReadStatusList(QStringLiteral("TERMBEAR")) : QStringList());
        const QSignalBlocker s3(BearbCBox);
        BearbCBox->clear();
        BearbCBox->addItems(bearb);
        BearbCBox->setCurrentIndex(0);
    }
    QList<int> konten;
    // Needs the house box already set, since the units are those of its current entry. They are
    // read back from the box into m_einheiten afterwards.
    TNWDlg::FillEinheiten(EinheitCBox, NachweisWahlNummer(HausCBox), konten);
    m_einheiten = NachweisWahlAusBox(EinheitCBox);
    {
        const QSignalBlocker sperre(EinheitCBox);
        // Selects the preset unit; if it is not set or does not belong to this house, row 0 is
        // taken.
        const int i = PresetKNR < 0 ? -1 : EinheitCBox->findData(PresetKNR);
        EinheitCBox->setCurrentIndex(i < 0 ? 0 : i);
    }
    // An owner preset wins over a contact preset, and objects are the default. The test is against
    // -1, so the 0 that modusGewaehlt sets also counts as that mode being chosen.
    QRadioButton* modus = PresetEIGNR != -1 ? EigentuemerRadio : PresetLIEF != -1 ? KontaktRadio : ObjektRadio;
    modus->setChecked(true);
    AuswahlSeiten->setCurrentIndex(modus == EigentuemerRadio ? 1 : modus == KontaktRadio ? 2 : 0);
    m_filterBereit = bereit;
}

// Turns the chosen period into the two dates, adapts the date fields and reloads the list.
void TNwListDlg::zeitraumGewaehlt()
{
    const int art = ZeitCBox->currentIndex();
    ShowZeitraumEdits(art, VonEdit, nullptr, BisLabel, BisEdit);
    // The selected house, else the current object of Vars, else -1; it is passed on to
    // SetZeitraumDateEdit.
    const int onr = NachweisWahlNummer(HausCBox) >= 0 ? NachweisWahlNummer(HausCBox) : (Vars ? Vars->AktObjekt : -1);
    const QSignalBlocker s1(VonEdit), s2(BisEdit);
    if (art == 9 || art == 10) {
        // Index 9 adds 0 days and index 10 adds 1, so start and end are both today or both
        // tomorrow.
        const QDate tag = QDate::currentDate().addDays(art - 9);
        VonEdit->setDate(tag);
        BisEdit->setDate(tag);
    } else if (Vars) {
        QString von, bis;
        try {
            SetZeitraumDateEdit(*Vars, art, von, 8, BisEdit, VonEdit, onr, bis);
        } catch (const std::exception&) {
            // If the period cannot be determined, the widest range is used, so that records are
            // not hidden by dates left over from the previous choice.
            VonEdit->setDate(QDate(1900, 1, 1));
            BisEdit->setDate(QDate(9999, 12, 31));
        }
        // Entry 8 sets the full range from 1900 to 9999 whatever SetZeitraumDateEdit has put into
        // the fields.
        if (art == 8) {
            VonEdit->setDate(QDate(1900, 1, 1));
            BisEdit->setDate(QDate(9999, 12, 31));
        }
    }
    Refresh();
}

// Runs when the user clicks a mode. It rewrites the presets to match, because InitFilters derives
// the mode from them again.
void TNwListDlg::modusGewaehlt()
{
    if (ObjektRadio->isChecked()) {
        PresetEIGNR = -1;
        PresetLIEF = -1;
        AuswahlSeiten->setCurrentIndex(0);
    } else if (EigentuemerRadio->isChecked()) {
        // 0 means owner mode with no particular owner, while -1 would mean that the mode is off.
        PresetEIGNR = 0;
        PresetLIEF = -1;
        PresetONR = -1;
        AuswahlSeiten->setCurrentIndex(1);
    } else {
        PresetLIEF = 0;
        PresetEIGNR = -1;
        PresetONR = -1;
        // The contact list may have been loaded for a single house; this mode has no house, so the
        // contacts are fetched again without one.
        m_kontakte = NachweisKontakte(MainConnection(), -1);
        nwListFuellen(KontaktCBox, m_kontakte, -1);
        AuswahlSeiten->setCurrentIndex(2);
    }
    Refresh();
}

// Makes the new house the preset and reloads the boxes that depend on it, then refreshes once.
void TNwListDlg::hausGewaehlt()
{
    if (!m_filterBereit)
        return;
    PresetONR = NachweisWahlNummer(HausCBox);
    // The preset unit belonged to the previous house and must not select a unit of the new one.
    PresetKNR = -1;
    m_filterBereit = false;
    InitFilters(true);
    m_filterBereit = true;
    Refresh();
}

// Collects the current widget state. List, print and export all take their filter from here, so
// they cover the same records; a new criterion added here reaches all three.
NachweisFilter TNwListDlg::filter() const
{
    NachweisFilter f;
    f.von = VonEdit->date();
    f.bis = BisEdit->date();
    f.modus = EigentuemerRadio->isChecked() ? NachweisZuordnung::Eigentuemer
              : KontaktRadio->isChecked()   ? NachweisZuordnung::Kontakt
                                            : NachweisZuordnung::ObjektEinheit;
    f.onr = NachweisWahlNummer(HausCBox);
    // Unit numbers mean nothing without their house, so with all houses the unit is ignored.
    f.knr = f.onr < 0 ? -1 : NachweisWahlNummer(EinheitCBox);
    f.eig = NachweisWahlNummer(EigCBox);
    f.lief = NachweisWahlNummer(KontaktCBox);
    f.alleObjekteZeigen = Vars ? Vars->AlleObjekteZeigen : true;
    f.verwalter = Vars ? Vars->AktVerwalter : -1;
    // Row 0 stands for everyone and becomes an empty text.
    f.bearbeiter = BearbCBox->currentIndex() > 0 ? BearbCBox->currentText() : QString();
    f.ordner = ordnerNr();
    // With the prompt in the field sucheAktiv is false, so the prompt is not searched for.
    f.suchText = sucheAktiv() ? SuchEdit->text() : QString();
    if (UseGNR)
        f.gnr = PresetGNR;
    f.nurMitDokument = NurDokumentCheck->isChecked();
    f.nurPortal = PortalCheck->isChecked();
    return f;
}

NwAuswahlListen TNwListDlg::auswahlListen() const
{
    return NachweisAuswahlListen(HausCBox, EinheitCBox, KontaktCBox, EigCBox, BearbCBox, filter().modus);
}

// --- The list ------------------------------------------------------------------------------------------

void TNwListDlg::Refresh(int nr)
{
    // Handlers call this freely, even while boxes are being filled; the flag turns those calls
    // into nothing, so callers that cleared it must refresh afterwards.
    if (!m_filterBereit)
        return;
    // With an invalid period the user gets a message and the list keeps its previous content.
    const QString fehler = NachweisZeitraumFehler(VonEdit->date(), BisEdit->date());
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        return;
    }
    OrdnerBox->setTitle(ordnerNr() < 0 ? QStringLiteral("Ordner Alle") : QStringLiteral("Ordner ") + ordnerName());
    m_modell->setzen(filter(), m_einst.dateGroup, QDate::currentDate());
    fuelleListe(nr);
}

// Selects record nr after the model was reset. If it is not in the list the first record is taken,
// and with an empty list the index stays invalid, so m_aktuell becomes empty and the preview
// blank.
void TNwListDlg::fuelleListe(int nr)
{
    // Keeps the currentChanged handler quiet: it would try to save the note and load the preview
    // in the middle of the rebuild.
    m_fuellen = true;
    Liste->setRootIsDecorated(false);
    if (m_modell->nachDatum())
        Liste->expandAll();
    QModelIndex ziel = m_modell->indexVon(nr);
    if (!ziel.isValid())
        ziel = m_modell->ersteZeile();
    Liste->setCurrentIndex(ziel);
    if (ziel.isValid())
        Liste->scrollTo(ziel);
    m_fuellen = false;
    aktuellMerken();
    m_bemerkungNr = 0;
    UpdatePreview();
}

// Takes a copy of the row, so the current record does not depend on how long the model keeps its
// rows.
void TNwListDlg::aktuellMerken()
{
    const NachweisZeile* z = m_modell->zeile(Liste->currentIndex());
    m_aktuell = z ? std::optional<NachweisZeile>(*z) : std::nullopt;
}

std::vector<NachweisZeile> TNwListDlg::zeilen() const
{
    return m_modell->anzahl() > 0 ? m_modell->alle() : std::vector<NachweisZeile>{};
}

int TNwListDlg::anzahl() const
{
    return m_modell->anzahl();
}

// Points into m_aktuell, so the next Refresh or change of row overwrites or empties what it points
// to. Copy the number first if it is needed after that.
const NachweisZeile* TNwListDlg::aktuell() const
{
    return m_aktuell ? &*m_aktuell : nullptr;
}

// An unknown number leaves the selection alone and returns false. On success the currentChanged
// handler saves the old note and updates the preview.
bool TNwListDlg::waehle(int nr)
{
    const QModelIndex index = m_modell->indexVon(nr);
    if (!index.isValid())
        return false;
    Liste->setCurrentIndex(index);
    return true;
}

// Shows the current record in two parts: the note, which is updated on each call, then assignment
// text and preview, which are skipped while m_vorschauAn is off or in AppointmentMode.
void TNwListDlg::UpdatePreview()
{
    const NachweisZeile* z = aktuell();
    {
        const QSignalBlocker sperre(BemerkungEdit);
        BemerkungEdit->setPlainText(z ? z->bemerkung : QString());
        BemerkungEdit->setEnabled(z != nullptr);
        m_bemerkungGeaendert = false;
        // Ties the editor's text to its record. bemerkungVerlassen saves under this number, and 0
        // means there is nothing to save to.
        m_bemerkungNr = z ? z->nr : 0;
    }
    if (!m_vorschauAn || AppointmentMode)
        return;
    if (!z) {
        ZuordnungLabel->setText(QStringLiteral("Zugeordnet zu: "));
        DokumentLabel->setPfad(QStringLiteral("Dokument: "));
        Vorschau->Datei = SettingsDir + QStringLiteral("leer.html");
        Vorschau->ladeDatei();
        return;
    }
    // Looks up the text for a number in a filter box. Testing i > 0 excludes both a missing entry
    // (-1) and row 0, so the general entry does not appear as an assignment.
    const auto eintrag = [](const QComboBox* box, int nr) {
        const int i = box->findData(nr);
        return i > 0 ? box->itemText(i) : QString();
    };
    QString kontoBez;
    const bool hausGewaehlt = NachweisWahlNummer(HausCBox) >= 0;
    // The account's text is fetched just when no house is selected. With one selected, the unit
    // box holds that house's units and supplies the text further down.
    if (z->objekt && z->knr && !hausGewaehlt && Vars)
        Vars->GetKontoBez(*z->objekt, *z->knr, kontoBez);
    QString hausText = z->objekt ? eintrag(HausCBox, *z->objekt) : QString();
    if (hausText.isEmpty() && z->objekt)
        hausText = QStringLiteral("%1").arg(*z->objekt, 3, 10, QLatin1Char('0'));
    ZuordnungLabel->setText(QStringLiteral("Zugeordnet zu: ") +
                            NachweisZuordnungsText(*z, hausText, hausGewaehlt && z->knr ? eintrag(EinheitCBox, *z->knr) : QString(),
                                                   kontoBez, z->eig ? eintrag(EigCBox, *z->eig) : QString(),
                                                   z->lief ? eintrag(KontaktCBox, *z->lief) : QString()));
    const QString datei = NachweisVorschauDatei(z->dokument, m_einst.autoVorschau);
    DokumentLabel->setPfad(QStringLiteral("Dokument: ") + (datei.isEmpty() ? QString() : TVars::ToNachweisPfad(datei)));
    // With the automatic preview off, the file is cleared and a notice shown; VorschauClick can
    // still load the document on demand.
    if (!m_einst.autoVorschau) {
        Vorschau->Datei.clear();
        Vorschau->ladeDatei();
        Vorschau->zeigeMeldung(QStringLiteral("Vorschau ausgeschaltet."));
    } else {
        Vorschau->Datei = datei.isEmpty() ? SettingsDir + QStringLiteral("leer.html") : datei;
        Vorschau->ladeDatei();
    }
    // Must come after ladeDatei, because art() describes the document that is loaded. A text page
    // hides the buttons "Vorschau" and "Starten".
    const bool textSeite = !datei.isEmpty() && Vorschau->art() == VorschauArt::Text;
    action(QStringLiteral("WiedervorlageClick"))->setEnabled(bool(NwListCallSites::instance().Wiedervorlage));
    if (QPushButton* b = findChild<QPushButton*>(QStringLiteral("TextBearbeitenBtn")))
        b->setEnabled(!datei.isEmpty());
    VorschauBtn->setVisible(!textSeite);
    StartenBtn->setVisible(!textSeite);
}

// Returns true, after telling the user, when there is no current record. Commands call it first
// and rely on aktuell() being non-null once it has returned false.
bool TNwListDlg::leerAbgelehnt()
{
    if (aktuell())
        return false;
    MsgDlg(kNwListLeer, mtInformation, 0, mbOK);
    return true;
}

// Saves an edited note to the record it was loaded for. It runs when the editor loses focus, when
// the row changes and on closing, so one edit may reach it several times.
void TNwListDlg::bemerkungVerlassen()
{
    if (!m_bemerkungGeaendert || m_bemerkungNr <= 0)
        return;
    // Cleared before saving, so a later call for the same edit does not write again.
    m_bemerkungGeaendert = false;
    nachweis_befehle::BemerkungSpeichern(MainConnection(), m_bemerkungNr, BemerkungEdit->toPlainText());
    // The model's row and the copy in m_aktuell are brought up to date too; otherwise the old note
    // would reappear at the next UpdatePreview, as no reload follows.
    m_modell->bemerkungUebernehmen(m_bemerkungNr, BemerkungEdit->toPlainText());
    if (m_aktuell && m_aktuell->nr == m_bemerkungNr)
        m_aktuell->bemerkung = BemerkungEdit->toPlainText();
}

// Reacts to focus changes of the note and the search field, then passes the event on, so the
// widgets still handle it themselves.
bool TNwListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == BemerkungEdit && event->type() == QEvent::FocusOut)
        bemerkungVerlassen();
    if (watched == SuchEdit) {
        // Just the prompt is removed on entering; a real search term stays for further editing.
        if (event->type() == QEvent::FocusIn && !sucheAktiv()) {
            SuchEdit->clear();
            SuchEdit->setStyleSheet({});
        } else if (event->type() == QEvent::FocusOut) {
            if (SuchEdit->text().isEmpty())
                zeigeSuchHinweis();
            else
                SucheBeenden->show();
            // Leaving the field applies the search even without Enter, and an emptied field brings
            // the full list back.
            Refresh();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True for a term typed by the user; an empty field and the prompt both mean no search.
bool TNwListDlg::sucheAktiv() const
{
    return !SuchEdit->text().isEmpty() && SuchEdit->text() != kNwListSuchPrompt;
}

// Also ends an active search, since the prompt replaces the term. The list follows at the caller's
// next Refresh.
void TNwListDlg::zeigeSuchHinweis()
{
    SuchEdit->setText(kNwListSuchPrompt);
    SuchEdit->setStyleSheet(QStringLiteral("color: grey;"));
    SucheBeenden->hide();
}

void TNwListDlg::SucheStartenClick()
{
    // Without a term the button just moves the cursor into the field.
    if (!sucheAktiv()) {
        SuchEdit->setFocus();
        return;
    }
    SucheBeenden->show();
    Refresh();
}

void TNwListDlg::SucheBeendenClick()
{
    zeigeSuchHinweis();
    Refresh();
}

// --- Record commands -----------------------------------------------------------------------------------

bool TNwListDlg::satzDialog(int nr, bool neu, bool listeSichtbar, const QString& dokument)
{
    // Shared by all ways to create or edit a record. No document is loaded into the preview until
    // the record dialog is closed; the flag must be on again before the final Refresh or
    // UpdatePreview.
    m_vorschauAn = false;
    TNWDlg dlg(auswahlListen(), listeSichtbar, this);
    dlg.PresetFolderNr = ordnerNr();
    if (UseGNR)
        dlg.PresetGNR = PresetGNR;
    bool bereit = true;
    // Lives until the function ends, so the record stays held during the dialog and the reload
    // that follows.
    std::unique_ptr<db::Zeilensperre> sperre;
    // Three cases: a new record for a given document, an empty new record, or the stored record
    // nr. In the first two nr is not used.
    if (!dokument.isEmpty()) {
        dlg.FromReportExport = true;
        dlg.PresetDokument = dokument;
        dlg.InitNewNachweis();
    } else if (neu) {
        dlg.InitNewNachweis();
    } else {
        // A stored record is held while it is edited here.
        sperre = SatzHalten(MainConnection(), QStringLiteral("NACHWEIS"), QString::number(nr),
                            QStringLiteral("Der Nachweis konnte nicht gelesen werden."));
        // Without the lock the record is not read, and if either step fails the dialog is not
        // opened and the result is false.
        bereit = sperre && dlg.EditNachweis(nr);
    }
    // Optional hook to adjust the dialog before it runs; it is called even when bereit is false.
    if (vorDialog)
        vorDialog(dlg);
    const bool ok = bereit && dlg.exec() == mrOk;
    m_vorschauAn = true;
    // After saving, the list reloads and moves to the record by the dialog's number, which for a
    // new one is not known earlier. After a cancel the rows are unchanged and a preview update is
    // enough.
    if (ok)
        Refresh(dlg.nr());
    else
        UpdatePreview();
    return ok;
}

void TNwListDlg::BearbeitenClick()
{
    if (leerAbgelehnt())
        return;
    const NachweisZeile* z = aktuell();
    // A record whose document still awaits its portal update is closed to editing until the
    // transfer has run.
    if (z->wartetAufPortal()) {
        MsgDlg(QStringLiteral("Das zugeordnete Dokument dieses Nachweises muss im Internetportal aktualisiert werden. "
                              "Bitte starten Sie die Portalanwendung und die Datenübertragung. Danach kann der Nachweis "
                              "wieder bearbeitet werden."),
               mtInformation, 0, mbOK);
        return;
    }
    satzDialog(z->nr, false, true);
}

void TNwListDlg::NeuClick()
{
    // The new record takes the selected folder as its preset, so "<alle>" cannot be accepted here.
    if (ordnerNr() < 0) {
        MsgDlg(QStringLiteral("Bitte zuerst den Ordner auswählen, in dem der neue Nachweis angelegt werden soll (nicht <alle>)."),
               mtInformation, 0, mbOK);
        return;
    }
    satzDialog(0, true, true);
}

// Edits one record without showing the list. The boxes are filled first because the record dialog
// receives them through auswahlListen; the flag is then set so that the reload after saving works.
int TNwListDlg::EditFromOutside(int nr)
{
    InitFilters(false);
    m_filterBereit = true;
    return satzDialog(nr, false, false) ? mrOk : mrCancel;
}

// Creates a record for an existing document; the path selects the first case in satzDialog.
bool TNwListDlg::NeuFuerDokument(const QString& pfad)
{
    return satzDialog(0, true, false, pfad);
}

void TNwListDlg::LoeschenClick()
{
    if (leerAbgelehnt())
        return;
    try {
        // A false result means nothing to reload. An error raised while deleting is shown as a
        // message and the list stays as it is.
        if (nachweis_befehle::Loeschen(MainConnection(), *aktuell()))
            Refresh();
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

void TNwListDlg::AlleLoeschenClick()
{
    if (leerAbgelehnt())
        return;
    try {
        // Covers every row the current filter yields, not just the marked one, so the filters
        // decide how much is deleted.
        if (nachweis_befehle::AlleLoeschen(MainConnection(), m_modell->alle()))
            Refresh();
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

// Removes documents from the portal, for the marked record or for the whole list. An empty list is
// passed over without a message.
void TNwListDlg::PortalLoeschenClick(bool alle)
{
    const NachweisZeile* z = aktuell();
    if (!z)
        return;
    // Kept by value because Refresh replaces the record z points to; the same row is selected
    // again afterwards.
    const int nr = z->nr;
    if (nachweis_befehle::NurPortalLoeschen(MainConnection(), alle ? m_modell->alle() : std::vector<NachweisZeile>{*z}))
        Refresh(nr);
}

void TNwListDlg::VerschiebenClick()
{
    if (leerAbgelehnt())
        return;
    // The folder's name is handed on as the source of the move, and "<alle>" has none.
    if (ordnerNr() < 0) {
        MsgDlg(QStringLiteral("Bitte einen Ordner auswählen (nicht <alle>)."), mtInformation, 0, mbOK);
        return;
    }
    TTree_VerschiebenDlg dlg(MainConnection(), TreeArt::Archiv, this);
    // The dialog's positions do not count "<alle>", the tree's do. Tree position 3 is thus
    // StartIndex 2, and a ZielIndex of 2 leads back to position 3 below.
    dlg.StartIndex = std::max(0, OrdnerItemPos(Tree, Tree->currentItem()) - 1);
    dlg.prepare();
    if (dlg.exec() != QDialog::Accepted)
        return;
    QTreeWidgetItem* ziel = OrdnerItemAt(Tree, dlg.ZielIndex() + 1);
    if (!ziel)
        return;
    nachweis_befehle::Verschieben(MainConnection(), aktuell()->nr, ordnerName(), ziel->data(0, Qt::UserRole).toInt(),
                                  ziel->text(0));
    Refresh();
}

// Prints the list with the current filters through the report selection, which may be absent; then
// nothing happens.
void TNwListDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    m_vorschauAn = false;
    // The dataset must be open and registered before the report runs, since the designer works on
    // the shared dataset registry.
    DruckDatenOeffnen();
    reports::BerichtKopf kopf;
    kopf.titel = NachweisListeTitel(VonEdit->date(), BisEdit->date(), AppointmentMode);
    try {
        QRDPrWasDlg()->RunBericht(AppointmentMode ? QStringLiteral("TTerminListDlg") : QStringLiteral("TNachwListDlg"),
                                &m_designer, kopf);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
    m_vorschauAn = true;
}

// Registers a pointer to the member, not a copy, so the dialog must outlive any report that uses
// it.
void TNwListDlg::DruckDatenOeffnen()
{
    NachweisDatasetSetzen(m_druckDaten, filter());
    m_druckDaten.open();
    dataModuleDatasets().add(kNwListDruckDaten, &m_druckDaten);
}

// Writes the filtered records as CSV. It uses the print dataset, but loads it into a table model
// limited to the export fields, in their given order.
void TNwListDlg::ExportClick()
{
    NachweisDatasetSetzen(m_druckDaten, filter());
    m_druckDaten.open();
    DatasetTableModel model;
    QStringList felder;
    const auto exportFelder = NachweisExportFelder();
    for (const auto& [feld, titel] : exportFelder)
        felder << feld;
    model.setFields(felder);
    model.load(m_druckDaten);
    for (const auto& [feld, titel] : exportFelder)
        model.setCaption(feld, titel);
    try {
        // The target folder is Vars->ProgDir, or the current directory with a slash appended when
        // there is no Vars.
        ExportCsv(model, Vars ? Vars->ProgDir : QDir::currentPath() + QLatin1Char('/'),
                  AppointmentMode ? QStringLiteral("TERMINE.CSV") : QStringLiteral("NACHWEISE.CSV"));
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

// Returns the current record if its document exists on disk, otherwise null after a message. The
// caller supplies the text for "no document"; a file that was moved or removed has its own text,
// with the path.
const NachweisZeile* TNwListDlg::dokumentDerZeile(const QString& ohneDokument)
{
    const NachweisZeile* z = aktuell();
    if (!z || z->dokument.isEmpty()) {
        MsgDlg(ohneDokument, mtInformation, 0, mbOK);
        return nullptr;
    }
    if (!QFileInfo(z->dokument).isFile()) {
        MsgDlg(QStringLiteral("Das Dokument wurde verschoben oder entfernt. Wählen Sie ein neues Dokument aus.\n\n") +
                   TVars::ToNachweisPfad(z->dokument),
               mtInformation, 0, mbOK);
        return nullptr;
    }
    return z;
}

void TNwListDlg::StartenClick()
{
    const NachweisZeile* z = dokumentDerZeile(QStringLiteral("Kein Dokument zugeordnet. Bearbeiten nicht möglich."));
    if (!z)
        return;
    // The file exists, but not every type can be handed to a program; this is checked before it is
    // opened.
    if (!isOpenableDocument(z->dokument)) {
        MsgDlg(QStringLiteral("Das Dokument ") + TVars::ToNachweisPfad(z->dokument) +
                   QStringLiteral(" kann nicht mit einem Programm geöffnet werden."),
               mtInformation, 0, mbOK);
        return;
    }
    if (Vars && Vars->OpenUrl)
        Vars->OpenUrl(QUrl::fromLocalFile(z->dokument));
}

// Loads the document directly and does not look at the automatic preview setting, so it works
// while that is off.
void TNwListDlg::VorschauClick()
{
    const NachweisZeile* z = dokumentDerZeile(QStringLiteral("Kein Dokument zugeordnet. Vorschau nicht möglich."));
    if (!z)
        return;
    Vorschau->Datei = z->dokument;
    Vorschau->ladeDatei();
}

// Opens the document in the built-in text editor or, failing that, in an external program.
void TNwListDlg::TextBearbeitenClick()
{
    const NachweisZeile* z = dokumentDerZeile(QStringLiteral("Kein Dokument zugeordnet. Bearbeiten nicht möglich."));
    if (!z)
        return;
    bool intern = true;
    QString pfad;
    if (Vars)
        Vars->ReadTextverarbeitung(intern, pfad);
    int typ = 0;
    // The built-in editor needs three things: the setting, which stays true without Vars, a
    // document of the text kind, and Main_DM. If one is missing, StartenClick takes over and
    // repeats the document check.
    if (intern && VorschauArtVon(z->dokument, &typ) == VorschauArt::Text && Main_DM) {
        m_vorschauAn = false;
        {
            // The inner block destroys the editor and its templates before the preview is loaded
            // again.
            TDokumentVorlagen vorlagen(*Main_DM);
            TtxTvDlg editor(vorlagen, this);
            editor.EditFile(z->dokument);
        }
        m_vorschauAn = true;
        Vorschau->Datei.clear();
        UpdatePreview();
        return;
    }
    StartenClick();
}

// --- Closing -------------------------------------------------------------------------------------------

void TNwListDlg::speichereEinstellungen()
{
    // Collects the view state into m_einst and writes it to the ini file; the period choice goes
    // to Vars instead.
    m_einst.zoom = Vorschau->zoom();
    // Just the middle pane's width is stored; InitFilters derives the other two from it.
    if (Splitter->sizes().size() == 3)
        m_einst.splitter = Splitter->sizes()[1];
    // Stored as a position in the tree, with a negative one saved as 0, which is "<alle>".
    m_einst.treeIdx = std::max(0, OrdnerItemPos(Tree, Tree->currentItem()));
    IniFile ini(iniPath(ini::KovaIni));
    m_einst.schreiben(ini);
    if (Vars)
        Vars->WriteZeitraumArt(kNwListZeitListe, ZeitCBox->currentIndex());
}

void TNwListDlg::closeEvent(QCloseEvent* event)
{
    // The base class rejects a visible dialog here, which leads to done, so closing by the window
    // button saves as well.
    QDialog::closeEvent(event);
}

// Accepting, rejecting and closing the window all come through here. The note is saved first,
// while m_bemerkungNr still names its record; the one-time flags are reset so that a later Execute
// on the same object starts as a normal list.
void TNwListDlg::done(int r)
{
    bemerkungVerlassen();
    speichereEinstellungen();
    SaveFormBounds(kNwListForm, this);
    NewEntry = false;
    UseGNR = false;
    QDialog::done(r);
}

} // namespace kovaro
