/*
 * Shows the appointments that match a set of filters in a grid and runs the commands on them:
 * edit, create, delete, resubmit, copy to the records, send, preview, print and export. Execute
 * sets up the filter boxes and the period, then opens either the list or just the dialog for one
 * new appointment. The boxes feed filter(), RefreshListe reads m_zeilen with it, and fuelleListe
 * hands that vector to the model, which keeps a pointer to it and no copy. m_filterBereit holds
 * back the reading while code fills the boxes. Commands reach the current row through aktuell(),
 * whose pointer lasts until the next RefreshListe.
 */
#include "documents/ui/termin_liste_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/datum_edit.h"
#include "documents/dokument_vorlagen.h"
#include "documents/nachweis_satz.h"
#include "documents/ordner_baum.h"
#include "documents/ui/doc_preview.h"
#include "documents/ui/nachweis_wahl_boxen.h"
#include "documents/ui/nw_dlg.h"
#include "documents/ui/termin_befehle.h"
#include "documents/ui/termin_dlg.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/contact_target.h"
#include "foundation/csv_export.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/result_table_model.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/ui/satz_halten.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace kovaro {

namespace {

const QString kTerminListeForm = QStringLiteral("TTerminListeDlg");
const QString kTerminListeSektion = QStringLiteral("TERMINLISTE");
const QString kTerminZeitListe = QStringLiteral("1");
// Doubles as a marker: sucheAktiv() compares the field's text with it, so the prompt standing in
// the field counts as no search. Showing and testing must use this same constant.
const QString kTerminSuchPrompt = QStringLiteral("Suche starten... (Hier klicken oder F4)");
const QString kTerminLeer = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
// Registry key of the print dataset. DruckDatenOeffnen adds m_druckDaten under it and the
// destructor removes it again, so both must use the same name.
const QString kTerminDruckDaten = QStringLiteral("NWIBDataSet");
const QString kTerminVerschoben =
    QStringLiteral("Das Dokument wurde verschoben oder entfernt. Wählen Sie ein neues Dokument aus.");
// Positions in ZeitCBox. buildFilter appends "Heute" and "Morgen" behind
// TVars::ZeitraumArtenListe(), so 9 is right for "Heute" as long as that list has nine entries (0
// to 8). "Morgen" has no constant and is addressed as kZeitHeute + 1.
constexpr int kZeitHeute = 9;
constexpr int kZeitEingegeben = 7;
constexpr int kZeitGesamt = 8;

// Refills a filter box and selects the entry whose number is `nr`. Signals are blocked, so neither
// the clearing nor the selection starts a refresh. A number of 0 or less, or one that is not in
// the list, falls back to the first entry.
void terminListeFuellen(QComboBox* box, const QList<NachweisWahl>& liste, int nr)
{
    const QSignalBlocker sperre(box);
    box->clear();
    for (const NachweisWahl& w : liste)
        box->addItem(w.text, w.nr);
    const int i = nr <= 0 ? -1 : box->findData(nr);
    box->setCurrentIndex(i < 0 ? 0 : i);
}

// Column positions of the list model. The order must match kTerminSpalten: data() switches on
// these values while headerData() indexes the table with the same section number, so a column
// added to one has to go to the same place in the other.
enum TerminSpalte {
    kTlNr,
    kTlDatum,
    kTlZeit,
    kTlWotag,
    kTlBetreff,
    kTlObjekt,
    kTlKnr,
    kTlEig,
    kTlLief,
    kTlBearbeiter,
    kTlBemerkung,
    kTlDokument
};

struct TerminSpaltenKopf
{
    // `feld` is the name by which the grid finds the column (layout widths, sort keys, grouping,
    // locate), `titel` the text in its header. Changing a `feld` also means changing the names
    // used in the constructor and in fuelleListe.
    const char* feld;
    const char* titel;
};

// Captions are UTF-8 ("Eigentümer").
constexpr std::array<TerminSpaltenKopf, 12> kTerminSpalten{{
    {"NR", ""},
    {"DATUM", "Datum"},
    {"ZEIT", "Zeit"},
    {"WOTAG", ""},
    {"BETREFF", "Betreff"},
    {"OBJEKT", "Haus"},
    {"KNR", "B/E"},
    {"EIG", "Eigentümer"},
    {"LIEF", "Kontakt"},
    {"BEARBEITER", "Bearbeiter"},
    {"BEMERKUNG", "Bemerkung"},
    {"DOKUMENT", "Dokument"},
}};

// An unset number becomes a null variant instead of 0, so that sorting and grouping can tell
// "none" from a real zero.
QVariant terminZahl(const std::optional<int>& v)
{
    return v ? QVariant(qlonglong(*v)) : QVariant();
}

QString terminZahlText(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QString();
}

/// The rows for the shared grid: `NR` (no caption, kept hidden), `DATUM`, `ZEIT`, `WOTAG` (blank
/// caption), `BETREFF`, `OBJEKT` ("Haus"), `KNR` ("B/E", as account text), `EIG`, `LIEF`,
/// `BEARBEITER`, `BEMERKUNG` (on one line) and `DOKUMENT` (its file name). The raw values
/// (Qt::EditRole) sort and group; a source row is the index into the list's rows.
class TerminListenModel : public QAbstractTableModel
{
public:
    explicit TerminListenModel(QObject* parent = nullptr);

    // The model keeps the pointer, so the vector must outlive its use and stay at the same
    // address. Call it again after the vector's content has changed: the reset makes the views
    // drop their old indexes. Null gives an empty list.
    void setZeilen(const std::vector<NachweisZeile>* zeilen);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<NachweisZeile>* m_zeilen = nullptr;
};

TerminListenModel::TerminListenModel(QObject* parent) : QAbstractTableModel(parent) {}

void TerminListenModel::setZeilen(const std::vector<NachweisZeile>* zeilen)
{
    beginResetModel();
    m_zeilen = zeilen;
    endResetModel();
}

// The table is flat: below a valid parent there are no children, hence 0 rows and, in columnCount,
// 0 columns. Grouping is done by the grid, not here.
int TerminListenModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_zeilen ? 0 : int(m_zeilen->size());
}

int TerminListenModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kTerminSpalten.size());
}

QVariant TerminListenModel::data(const QModelIndex& index, int role) const
{
    // The upper bound is tested against the vector as it is now, because an index may come from a
    // moment when the list was longer.
    if (!index.isValid() || !m_zeilen || index.row() >= int(m_zeilen->size()))
        return {};
    const NachweisZeile& z = (*m_zeilen)[size_t(index.row())];
    // Raw values for the columns whose text would sort wrongly: as text "10" comes before "9", as
    // a number after it. Missing dates, times and numbers give a null variant. The other columns
    // break out of this switch and use their display text for both roles.
    if (role == Qt::EditRole) {
        switch (index.column()) {
        case kTlNr: return qlonglong(z.nr);
        case kTlDatum: return z.datum.isValid() ? QVariant(z.datum) : QVariant();
        case kTlZeit: return z.zeit.isValid() ? QVariant(z.zeit) : QVariant();
        case kTlObjekt: return terminZahl(z.objekt);
        case kTlKnr: return terminZahl(z.knr);
        case kTlEig: return terminZahl(z.eig);
        case kTlLief: return terminZahl(z.lief);
        default: break;
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case kTlNr: return QString::number(z.nr);
    case kTlDatum: return NachweisDatumText(z.datum);
    case kTlZeit: return NachweisZeitText(z.zeit);
    case kTlWotag: return z.wotag;
    case kTlBetreff: return z.betreff;
    case kTlObjekt: return terminZahlText(z.objekt);
    // Account 0 is a set value and goes through KontoNrToText; an unset account gives a blank
    // cell.
    case kTlKnr: return z.knr ? TVars::KontoNrToText(*z.knr) : QString();
    case kTlEig: return terminZahlText(z.eig);
    case kTlLief: return terminZahlText(z.lief);
    case kTlBearbeiter: return z.bearbeiter;
    // simplified() turns line breaks and runs of blanks into one space, which keeps a note of
    // several lines in one grid row.
    case kTlBemerkung: return z.bemerkung.simplified();
    case kTlDokument: return z.dokument.isEmpty() ? QString() : QFileInfo(z.dokument).fileName();
    default: return {};
    }
}

QVariant TerminListenModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections outside the table go to the base class; kTerminSpalten is indexed
    // only behind this check.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(kTerminSpalten.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole: return QString::fromUtf8(kTerminSpalten[size_t(section)].titel);
    // Gives the grid the field name behind a column, so layouts and locate() do not depend on its
    // caption or position.
    case ColumnNameRole: return QString::fromLatin1(kTerminSpalten[size_t(section)].feld);
    // NR alone reports no caption. WOTAG counts as captioned although its header text is blank, so
    // a blank title must not be used as the test here.
    case CaptionedRole: return section != kTlNr;
    default: return {};
    }
}

} // namespace

// --- Folder choice ----------------------------------------------------------------------------------

TTree_AuswahlDlg::TTree_AuswahlDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TTree_AuswahlDlg"));
    setWindowTitle(QStringLiteral("Termin als Nachweis speichern"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Sie möchten folgenden Termin als Nachweis speichern:"), this));
    BetreffLabel = new QLabel(this);
    QFont fett = BetreffLabel->font();
    fett.setBold(true);
    BetreffLabel->setFont(fett);
    l->addWidget(BetreffLabel);
    l->addSpacing(8);
    l->addWidget(new QLabel(QStringLiteral("Bitte wählen Sie einen Nachweis-Ordner aus:"), this));
    auto* form = new QFormLayout;
    OrdnerCBox = new QComboBox(this);
    OrdnerCBox->setObjectName(QStringLiteral("OrdnerCBox"));
    form->addRow(QStringLiteral("Ordner:"), OrdnerCBox);
    l->addLayout(form);
    LoeschenCheck = new QCheckBox(QStringLiteral("Termin nach dem Kopieren löschen"), this);
    l->addWidget(LoeschenCheck);
    l->addStretch();
    auto* knoepfe = new QHBoxLayout;
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(499); });
    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setObjectName(QStringLiteral("SpeichernBtn"));
    speichern->setDefault(true);
    auto* abbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    connect(speichern, &QPushButton::clicked, this, &TTree_AuswahlDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    knoepfe->addWidget(hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbruch);
    l->addLayout(knoepfe);
    // The box entries and m_nummern are filled in step, so a box index is also the index of the
    // folder number. Entry 0 is the prompt to choose; SpeichernClick turns it down before its
    // number is looked up.
    for (const OrdnerWahl& o : OrdnerAuswahlListe(MainConnection(), QStringLiteral("< bitte auswählen>"))) {
        OrdnerCBox->addItem(o.bez);
        m_nummern << o.nr;
    }
    setMinimumWidth(460);
    ApplyLookAndFeel(this);
}

// Call it before every exec(): the dialog is created once and used again, so without this the
// subject and folder of the last appointment would still show. The delete check box is not touched
// and stays as it was last set.
void TTree_AuswahlDlg::setBetreff(const QString& betreff)
{
    BetreffLabel->setText(betreff);
    OrdnerCBox->setCurrentIndex(0);
}

// Accepts only with a real folder, so ordner() is meaningful after an accepted dialog. Index 0 is
// the prompt and -1 means nothing is selected; both show the message and leave the dialog open.
void TTree_AuswahlDlg::SpeichernClick()
{
    if (OrdnerCBox->currentIndex() <= 0) {
        MsgDlg(QStringLiteral("Bitte einen Ordner auswählen."), mtInformation, 0, mbOK);
        return;
    }
    m_ordner = m_nummern.value(OrdnerCBox->currentIndex(), -1);
    accept();
}

// --- The list ---------------------------------------------------------------------------------------

TTerminListeDlg::TTerminListeDlg(QWidget* parent)
    : QDialog(parent), m_druckDaten(MainConnection()), m_designer(reports::dataModuleDatasets())
{
    setObjectName(kTerminListeForm);
    setWindowTitle(QStringLiteral("Terminliste"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    Ribbon = new RibbonBar(this);
    root->addWidget(Ribbon);
    // Ribbon must exist before this call, since buildRibbon adds its tab and groups to it. The
    // commands capture `this` and touch the grid and the filter boxes when triggered, not now, so
    // those may be created later.
    buildRibbon();

    auto* mitte = new QWidget(this);
    auto* ml = new QVBoxLayout(mitte);
    ml->setContentsMargins(6, 6, 6, 6);
    ml->addWidget(buildFilter(mitte));
    Liste = new DataGrid(mitte);
    Liste->setObjectName(QStringLiteral("TerminDBGrid"));
    m_model = new TerminListenModel(this);
    Liste->setModel(m_model);
    {
        // The designed layout; a stored one in CXGRIDS.INI goes on top of it.
        GridLayout entwurf;
        // NR is left out because it is no visible column. The names must match the `feld` entries
        // of kTerminSpalten.
        const std::pair<const char*, int> breiten[] = {
            {"DATUM", 110},      {"ZEIT", 60},       {"WOTAG", 30}, {"BETREFF", 240}, {"OBJEKT", 50}, {"KNR", 80},
            {"EIG", 95},         {"LIEF", 70},       {"BEARBEITER", 100},
            {"BEMERKUNG", 180},  {"DOKUMENT", 150}};
        for (const auto& [feld, breite] : breiten)
            entwurf.columns.push_back({QString::fromLatin1(feld), -1, breite, true});
        // In these keys true means descending: the newest date comes first and, within a day, the
        // latest time. The day view uses false for both.
        entwurf.sortKeys = {{QStringLiteral("DATUM"), true}, {QStringLiteral("ZEIT"), true}};
        Liste->applyLayout(entwurf);
    }
    // The commands work on one current row, see aktuell(); a multiple selection would have no
    // meaning for them.
    Liste->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The row passed by the signal is ignored. BearbeitenClick asks aktuell() itself and so also
    // handles activation of a row that is no appointment.
    connect(Liste, &DataGrid::rowActivated, this, [this](int) { BearbeitenClick(); });
    Liste->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Liste->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ShowGridSetupPopup(Liste, Liste->view()->viewport()->mapToGlobal(pos));
    });
    ml->addWidget(Liste, 1);
    root->addWidget(mitte, 1);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(6, 2, 6, 4);
    AnzahlLabel = new QLabel(QStringLiteral("Termine: 0"), this);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    HeuteBtn = new QPushButton(QStringLiteral("Heute"), this);
    HeuteBtn->setToolTip(QStringLiteral("Ansicht gruppiert in Heute und die nächsten 30 Tage"));
    ListeBtn = new QPushButton(QStringLiteral("Liste"), this);
    ListeBtn->setToolTip(QStringLiteral("Listenansicht"));
    for (QPushButton* b : {HeuteBtn, ListeBtn})
        b->setCheckable(true);
    connect(HeuteBtn, &QPushButton::clicked, this, &TTerminListeDlg::HeuteClick);
    connect(ListeBtn, &QPushButton::clicked, this, &TTerminListeDlg::ListeClick);
    ListenEinstellungen = CreateGridSetupButton(Liste, this);
    ListenEinstellungen->setToolTip(QStringLiteral("Listeneinstellungen (auch rechte Maustaste auf Liste)"));
    status->addWidget(ListenEinstellungen);
    status->addWidget(AnzahlLabel);
    status->addStretch();
    status->addWidget(HeuteBtn);
    status->addWidget(ListeBtn);
    root->addLayout(status);

    setMinimumSize(1003, 700);
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
    RestoreFormBounds(kTerminListeForm, this);
    // Has to follow applyLayout above, otherwise the designed widths and sort order would
    // overwrite what the user stored.
    RestoreGridLayout(Liste);
    {
        IniFile ini(iniPath(ini::KovaIni));
        m_gruppiert = ini.ReadBool(kTerminListeSektion, QStringLiteral("ANSICHTHEUTE"), true);
        // The signal is blocked because setting the index would call RefreshListe. The value comes
        // from a file that can hold any number, so it is limited to the three entries: 5 becomes
        // 2, -1 becomes 0.
        const QSignalBlocker sperre(ErledigtCBox);
        ErledigtCBox->setCurrentIndex(
            std::clamp(ini.ReadInteger(kTerminListeSektion, QStringLiteral("ERLUNERL"), 0), 0, 2));
    }

    // Creates an empty HTML page in the settings folder if there is none yet. If it cannot be
    // written, the constructor goes on without a message.
    const QString leer = SettingsDir + QStringLiteral("leer.html");
    if (!QFile::exists(leer)) {
        QFile f(leer);
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write("<html>\n</html>\n");
    }
    {
        // Entry 0 of this box stands for "no restriction": filter() passes a processor on from
        // index 1 upwards.
        const QStringList bearb = NachweisBearbeiter(Vars ? Vars->ReadStatusList(QStringLiteral("TERMBEAR")) : QStringList());
        const QSignalBlocker sperre(BearbCBox);
        BearbCBox->addItems(bearb);
        BearbCBox->setCurrentIndex(0);
    }
    m_ordnerDlg = new TTree_AuswahlDlg(this);

    // The captions are read from the filter boxes when the callback runs, so they show the choice
    // of that moment. It captures `this` and is therefore tied to the lifetime of the dialog.
    // There is no category among the filters, so that caption is blanked.
    reports::SetUpReportComponent(m_designer, [this](reports::ReportLayout& layout) {
        layout.setCaption(QStringLiteral("Nachweisliste"), NachweisListeTitel(VonEdit->date(), BisEdit->date(), true));
        layout.setCaption(QStringLiteral("Bewohner"), EinheitCBox->currentText());
        layout.setCaption(QStringLiteral("Objekt"), HausCBox->currentText());
        layout.setCaption(QStringLiteral("Bearbeiter"), BearbCBox->currentText());
        layout.setCaption(QStringLiteral("Kontakt"), KontaktCBox->currentText());
        layout.setCaption(QStringLiteral("Eigentuemer"), EigCBox->currentText());
        layout.setCaption(QStringLiteral("Kategorie"), QString());
    });
    zeigeSuchHinweis();
}

// Gives the grid back the sort order that fuelleListe put aside on entering the day view. The
// reset marks it as given back: a second call does nothing and cannot undo a sort order the user
// has chosen since.
void TTerminListeDlg::listenSortierungZurueck()
{
    if (m_listenSortierung) {
        Liste->setSortKeys(*m_listenSortierung);
        m_listenSortierung.reset();
    }
}

TTerminListeDlg::~TTerminListeDlg()
{
    // The registry holds a pointer to the member m_druckDaten, so the entry has to go before the
    // member is destroyed. This runs whether or not anything was printed.
    dataModuleDatasets().remove(kTerminDruckDaten);
    // The stored layout keeps the list's order, not the day view's.
    listenSortierungZurueck();
    SaveGridLayout(Liste);
    SaveFormBounds(kTerminListeForm, this);
    IniFile ini(iniPath(ini::KovaIni));
    ini.WriteBool(kTerminListeSektion, QStringLiteral("ANSICHTHEUTE"), HeuteBtn->isChecked());
    ini.WriteInteger(kTerminListeSektion, QStringLiteral("ERLUNERL"), ErledigtCBox->currentIndex());
}

// Finds a ribbon command by object name, for example "NeuClick". The answer is null when no child
// action has that name.
QAction* TTerminListeDlg::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TTerminListeDlg::buildRibbon()
{
    const int tab = Ribbon->addTab(QStringLiteral("Termine"));
    const auto befehl = [this](RibbonGroup* g, const QString& name, const QString& caption, const QString& icon,
                               const QKeySequence& key, std::function<void()> tun) {
        QAction* a = RibbonBefehl(this, name, caption, icon, key);
        // `tun` is captured by value: the parameter ends with this helper, while the connection
        // lives as long as the action.
        connect(a, &QAction::triggered, this, [tun] { tun(); });
        g->addLargeButton(a);
        return a;
    };
    RibbonGroup* auswahl = Ribbon->addGroup(tab, QStringLiteral("Auswahl"));
    // Closes through done(), so the preview is hidden and the settings are saved just as when the
    // window is closed otherwise.
    befehl(auswahl, QStringLiteral("ZurueckClick"), QStringLiteral("&Zurück"), QStringLiteral("go-previous"),
           QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { done(mrOk); });
    befehl(auswahl, QStringLiteral("DruckenClick"), QStringLiteral("&Drucken"), QStringLiteral("document-print"),
           QKeySequence(Qt::CTRL | Qt::Key_D), [this] { DruckenClick(); });

    RibbonGroup* termin = Ribbon->addGroup(tab, QStringLiteral("Termin"));
    befehl(termin, QStringLiteral("BearbeitenClick"), QStringLiteral("&Bearbeiten"), QStringLiteral("document-edit"),
           QKeySequence(Qt::CTRL | Qt::Key_B), [this] { BearbeitenClick(); });
    befehl(termin, QStringLiteral("NeuClick"), QStringLiteral("&Neu"), QStringLiteral("appointment-new"),
           QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NeuClick(); });
    auto* loeschMenu = new QMenu(this);
    loeschMenu->addAction(QStringLiteral("Markierter Eintrag"), this, [this] { LoeschenClick(); });
    loeschMenu->addAction(QStringLiteral("Alle in der Liste"), this, [this] { AlleLoeschenClick(); });
    // Built without the helper because its button also takes the menu with the two ways of
    // deleting. The action itself, and so Ctrl+L, deletes the current entry.
    QAction* loeschen = RibbonBefehl(this, QStringLiteral("LoeschenClick"), QStringLiteral("&Löschen"),
                                     QStringLiteral("edit-delete"), QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(loeschen, &QAction::triggered, this, [this] { LoeschenClick(); });
    termin->addLargeButton(loeschen, loeschMenu, true);
    QAction* wv = befehl(termin, QStringLiteral("WiedervorlageClick"), QStringLiteral("&Wiedervorlage"),
                         QStringLiteral("view-refresh"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { WiedervorlageClick(); });
    wv->setToolTip(QStringLiteral("Kopie des Nachweises mit aktuellem Datum erstellen"));
    QAction* nw = befehl(termin, QStringLiteral("InNachweisClick"), QStringLiteral("In die Nachweisliste"),
                         QStringLiteral("document-save"), {}, [this] { InNachweisClick(); });
    nw->setToolTip(QStringLiteral("Markierten Termin in die Nachweisliste speichern"));

    RibbonGroup* senden = Ribbon->addGroup(tab, QStringLiteral("Senden"));
    // The number passed here and for fax goes through SendenClick unchanged to DokumentSenden,
    // where it selects the way of sending.
    befehl(senden, QStringLiteral("EMailClick"), QStringLiteral("&E-Mail"), QStringLiteral("mail-send"),
           QKeySequence(Qt::CTRL | Qt::Key_E), [this] { SendenClick(18); });
    befehl(senden, QStringLiteral("FaxClick"), QStringLiteral("&Fax"), QStringLiteral("printer"),
           QKeySequence(Qt::CTRL | Qt::Key_F), [this] { SendenClick(44); });

    RibbonGroup* dokument = Ribbon->addGroup(tab, QStringLiteral("Dokument"));
    befehl(dokument, QStringLiteral("VorschauClick"), QStringLiteral("&Vorschau"), QStringLiteral("document-preview"),
           QKeySequence(Qt::CTRL | Qt::Key_V), [this] { VorschauClick(); });
    befehl(dokument, QStringLiteral("DokumentBearbeitenClick"), QStringLiteral("Be&arbeiten"),
           QStringLiteral("document-open"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { DokumentBearbeitenClick(); });

    RibbonGroup* liste = Ribbon->addGroup(tab, QStringLiteral("Liste"));
    QAction* ex = befehl(liste, QStringLiteral("ExportClick"), QStringLiteral("Datene&xport"),
                         QStringLiteral("document-export"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { ExportClick(); });
    ex->setToolTip(QStringLiteral("Datenexport der Liste in das CSV-Format (kann z.B. nach Outlook oder Excel importiert "
                                  "werden)"));

    RibbonGroup* hilfe = Ribbon->addGroup(tab, QStringLiteral("Hilfe"));
    befehl(hilfe, QStringLiteral("HilfeClick"), QStringLiteral("&Hilfe"), QStringLiteral("help-contents"),
           QKeySequence(Qt::Key_F1), [] { showHelpTopic(9); });
    Ribbon->setCurrentTab(tab);
}

QWidget* TTerminListeDlg::buildFilter(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);

    ZeitCBox = new QComboBox(box);
    ZeitCBox->setObjectName(QStringLiteral("ZeitCBox"));
    ZeitCBox->addItems(TVars::ZeitraumArtenListe());
    // Must stay directly behind the period kinds: kZeitHeute counts on this position.
    ZeitCBox->addItems({QStringLiteral("Heute"), QStringLiteral("Morgen")});
    VonEdit = new TDatumEdit(box);
    BisEdit = new TDatumEdit(box);
    for (QDateEdit* e : {VonEdit, BisEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setMinimumWidth(110);
        // A date typed by hand turns the period kind into "entered". The box is changed with its
        // signal blocked, because zeitraumGewaehlt would otherwise run and could replace the dates
        // just typed. Qt also emits this signal when the field loses focus, so the handler can run
        // without a changed date.
        connect(e, &QDateEdit::editingFinished, this, [this] {
            if (!m_filterBereit)
                return;
            const QSignalBlocker sperre(ZeitCBox);
            ZeitCBox->setCurrentIndex(kZeitEingegeben);
            try {
                RefreshListe();
            } catch (const std::exception&) {
                // A failing refresh after a typed date keeps the previous rows.
            }
        });
    }
    BisLabel = new QLabel(QStringLiteral("bis"), box);
    auto* zeit = new QHBoxLayout;
    zeit->addWidget(ZeitCBox);
    zeit->addWidget(VonEdit);
    zeit->addWidget(BisLabel);
    zeit->addWidget(BisEdit);
    zeit->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Zeitraum:"), box), 0, 0);
    grid->addLayout(zeit, 0, 1);
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this] { zeitraumGewaehlt(); });

    AuswahlCBox = new QComboBox(box);
    AuswahlCBox->setObjectName(QStringLiteral("ComboBoxHauptZuordnung"));
    AuswahlCBox->addItems({QStringLiteral("Objekt/Einheit"), QStringLiteral("Eigentümer"), QStringLiteral("Kontakt")});
    // `activated` reports choices of the user and not setCurrentIndex. InitFilters can therefore
    // select a view without ansichtGewaehlt overwriting the defaults it has just read.
    connect(AuswahlCBox, &QComboBox::activated, this, [this] { ansichtGewaehlt(); });
    grid->addWidget(new QLabel(QStringLiteral("Auswahl:"), box), 1, 0);
    auto* auswahl = new QHBoxLayout;
    auswahl->addWidget(AuswahlCBox);

    AuswahlSeiten = new QStackedWidget(box);
    auto* objektSeite = new QWidget(AuswahlSeiten);
    auto* os = new QHBoxLayout(objektSeite);
    os->setContentsMargins(0, 0, 0, 0);
    HausCBox = new QComboBox(objektSeite);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausAuswBtn = new QPushButton(objektSeite);
    HausAuswBtn->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    HausAuswBtn->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    HausAuswBtn->setFixedWidth(32);
    EinheitCBox = new QComboBox(objektSeite);
    EinheitCBox->setObjectName(QStringLiteral("EinheitCBox"));
    os->addWidget(HausCBox, 3);
    os->addWidget(HausAuswBtn);
    os->addWidget(new QLabel(QStringLiteral("Einheit:"), objektSeite));
    os->addWidget(EinheitCBox, 2);
    EigCBox = new QComboBox(AuswahlSeiten);
    EigCBox->setObjectName(QStringLiteral("EigCBox"));
    KontaktCBox = new QComboBox(AuswahlSeiten);
    KontaktCBox->setObjectName(QStringLiteral("KontaktCBox"));
    // The page order has to match the entries of AuswahlCBox: 0 house and unit, 1 owner, 2
    // contact. The same index is interpreted in ansichtGewaehlt, InitFilters and filter().
    AuswahlSeiten->addWidget(objektSeite);
    AuswahlSeiten->addWidget(EigCBox);
    AuswahlSeiten->addWidget(KontaktCBox);
    // Keeps long names from setting the width of the boxes and with it that of the window.
    for (QComboBox* b : {HausCBox, EinheitCBox, EigCBox, KontaktCBox})
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auswahl->addWidget(AuswahlSeiten, 1);
    grid->addLayout(auswahl, 1, 1);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] { hausGewaehlt(); });
    // Picking another house changes the index of HausCBox, which in turn runs hausGewaehlt;
    // nothing more is needed here.
    connect(HausAuswBtn, &QPushButton::clicked, this, [this] { PickHausForCombo(HausCBox); });
    for (QComboBox* b : {EinheitCBox, EigCBox})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { RefreshListe(); });
    // A new contact ends a running search. The prompt has to be restored first, otherwise the
    // refresh would still filter by the old search text.
    connect(KontaktCBox, &QComboBox::currentIndexChanged, this, [this] {
        zeigeSuchHinweis();
        RefreshListe();
    });

    auto* zeile = new QHBoxLayout;
    BearbCBox = new QComboBox(box);
    BearbCBox->setObjectName(QStringLiteral("BearbCBox"));
    connect(BearbCBox, &QComboBox::currentIndexChanged, this, [this] { RefreshListe(); });
    ErledigtCBox = new QComboBox(box);
    ErledigtCBox->setObjectName(QStringLiteral("ErledigtCBox"));
    ErledigtCBox->addItems({QStringLiteral("<alle>"), QStringLiteral("Unerledigte"), QStringLiteral("Erledigte")});
    connect(ErledigtCBox, &QComboBox::currentIndexChanged, this, [this] { RefreshListe(); });
    NurDokumentCheck = new QCheckBox(QStringLiteral("Nur mit zug. Dokument"), box);
    connect(NurDokumentCheck, &QCheckBox::toggled, this, [this] { RefreshListe(); });
    zeile->addWidget(BearbCBox, 1);
    zeile->addSpacing(12);
    zeile->addWidget(new QLabel(QStringLiteral("Status:"), box));
    zeile->addWidget(ErledigtCBox);
    zeile->addSpacing(12);
    zeile->addWidget(NurDokumentCheck);
    grid->addWidget(new QLabel(QStringLiteral("Bearbeiter:"), box), 2, 0);
    grid->addLayout(zeile, 2, 1);

    auto* suche = new QHBoxLayout;
    SuchEdit = new QLineEdit(box);
    SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
    SuchEdit->installEventFilter(this);
    connect(SuchEdit, &QLineEdit::returnPressed, this, [this] { RefreshListe(); });
    SucheStarten = new QToolButton(box);
    SucheStarten->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    SucheStarten->setToolTip(QStringLiteral("Suche starten"));
    // Without a search text the button only moves the focus to the field, where eventFilter clears
    // the prompt and the user can type. With a text it searches.
    connect(SucheStarten, &QToolButton::clicked, this, [this] {
        if (!sucheAktiv()) {
            SuchEdit->setFocus();
            return;
        }
        SucheBeenden->show();
        RefreshListe();
    });
    SucheBeenden = new QPushButton(QStringLiteral("Suche beenden, alle anzeigen"), box);
    connect(SucheBeenden, &QPushButton::clicked, this, &TTerminListeDlg::SucheBeendenClick);
    suche->addWidget(SuchEdit, 1);
    suche->addWidget(SucheStarten);
    suche->addWidget(SucheBeenden);
    grid->addWidget(new QLabel(QStringLiteral("Suche:"), box), 3, 0);
    grid->addLayout(suche, 3, 1);
    auto* f4 = new QAction(this);
    f4->setShortcut(QKeySequence(Qt::Key_F4));
    connect(f4, &QAction::triggered, this, [this] {
        SuchEdit->setFocus();
        SuchEdit->selectAll();
    });
    // The shortcut works only once the action belongs to a widget of the window; creating it with
    // a parent is not enough.
    addAction(f4);
    return box;
}

// Swaps the search field between prompt and input. On entering, the prompt is cleared unless a
// search text stands there; on leaving, an empty field gets the prompt back and the list is read
// again, even if the text did not change. Opening a message or dialog takes the focus too, so such
// a refresh can happen in the middle of a command. The event is passed on, as the field still
// needs it.
bool TTerminListeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SuchEdit) {
        if (event->type() == QEvent::FocusIn && !sucheAktiv()) {
            SuchEdit->clear();
            SuchEdit->setStyleSheet({});
            SucheBeenden->show();
        } else if (event->type() == QEvent::FocusOut) {
            if (SuchEdit->text().isEmpty())
                zeigeSuchHinweis();
            RefreshListe();
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TTerminListeDlg::sucheAktiv() const
{
    return !SuchEdit->text().isEmpty() && SuchEdit->text() != kTerminSuchPrompt;
}

// Puts the field into its "no search" state: prompt in grey, end button hidden. It does not
// refresh the list; callers do that when they need it.
void TTerminListeDlg::zeigeSuchHinweis()
{
    const QSignalBlocker sperre(SuchEdit);
    SuchEdit->setText(kTerminSuchPrompt);
    SuchEdit->setStyleSheet(QStringLiteral("color: grey;"));
    SucheBeenden->hide();
}

void TTerminListeDlg::SucheBeendenClick()
{
    zeigeSuchHinweis();
    RefreshListe();
}

// --- Filters ----------------------------------------------------------------------------------------

void TTerminListeDlg::InitFilters()
{
    // Filling the boxes fires their change signals. With the flag off, RefreshListe and
    // hausGewaehlt return at once. The former value is restored at the end, so the call does not
    // switch the filters on by itself.
    const bool bereit = m_filterBereit;
    m_filterBereit = false;
    setWindowTitle(QStringLiteral("Terminliste"));
    db::Connection& conn = MainConnection();
    // The number -1 stands for all houses. Without DM_2 this stays the only entry.
    m_haeuser = {{QStringLiteral("<alle>"), -1}};
    if (DM_2) {
        QStringList zeilen;
        QList<int> nummern;
        int akt = VorgabeHaus;
        DM_2->FillHausList(zeilen, akt, -1, &nummern);
        // Stops at the shorter of the two lists, so each name is paired with a number that exists.
        for (int i = 0; i < zeilen.size() && i < nummern.size(); ++i)
            m_haeuser.append({zeilen[i], nummern[i]});
    }
    terminListeFuellen(HausCBox, m_haeuser, VorgabeHaus);
    // Contacts and units depend on the house number, so both are read after HausCBox has its
    // selection.
    m_kontakte = NachweisKontakte(conn, NachweisWahlNummer(HausCBox));
    terminListeFuellen(KontaktCBox, m_kontakte, VorgabeKontakt);
    m_eigentuemer = NachweisEigentuemer(conn);
    terminListeFuellen(EigCBox, m_eigentuemer, VorgabeEigentuemer);
    QList<int> konten;
    TNWDlg::FillEinheiten(EinheitCBox, NachweisWahlNummer(HausCBox), konten);
    m_einheiten = NachweisWahlAusBox(EinheitCBox);
    {
        const QSignalBlocker sperre(EinheitCBox);
        // Differs from terminListeFuellen: here only a negative number means "no default", and
        // account 0 is looked up like any other. An account the house does not have falls back to
        // entry 0.
        const int i = VorgabeKonto < 0 ? -1 : EinheitCBox->findData(VorgabeKonto);
        EinheitCBox->setCurrentIndex(i < 0 ? 0 : i);
    }
    // In these defaults -1 means "not this view", and 0 means the view without a particular entry.
    // The owner wins over the contact: owner 0 gives 1; owner -1 and contact 0 give 2; both -1
    // give 0.
    const int ansicht = VorgabeEigentuemer != -1 ? 1 : VorgabeKontakt == -1 ? 0 : 2;
    AuswahlCBox->setCurrentIndex(ansicht);
    AuswahlSeiten->setCurrentIndex(ansicht);
    m_filterBereit = bereit;
}

// Turns the chosen period kind into the two dates and reads the list. Execute also calls it with
// m_filterBereit off to set the dates without a query.
void TTerminListeDlg::zeitraumGewaehlt()
{
    const int art = ZeitCBox->currentIndex();
    ShowZeitraumEdits(art, VonEdit, nullptr, BisLabel, BisEdit);
    const int onr = Vars ? Vars->AktObjekt : -1;
    {
        // Both dates are set before the single refresh at the end; the edits' signals stay blocked
        // meanwhile.
        const QSignalBlocker s1(VonEdit), s2(BisEdit);
        if (art == kZeitHeute || art == kZeitHeute + 1) {
            // "Heute" is 9 - 9 = 0 days from now, "Morgen" 10 - 9 = 1 day; both ends of the period
            // are that day.
            const QDate tag = QDate::currentDate().addDays(art - kZeitHeute);
            VonEdit->setDate(tag);
            BisEdit->setDate(tag);
        } else if (Vars) {
            QString von, bis;
            try {
                SetZeitraumDateEdit(*Vars, art, von, kZeitGesamt, BisEdit, VonEdit, onr, bis);
            } catch (const std::exception&) {
                // If the dates cannot be worked out, the widest period is taken, so the list shows
                // too much rather than stale dates.
                VonEdit->setDate(QDate(1900, 1, 1));
                BisEdit->setDate(QDate(9999, 12, 31));
            }
        }
        if (art == kZeitGesamt) {
            VonEdit->setDate(QDate(1900, 1, 1));
            BisEdit->setDate(QDate(9999, 12, 31));
        }
    }
    RefreshListe();
}

void TTerminListeDlg::ansichtGewaehlt()
{
    const int ansicht = AuswahlCBox->currentIndex();
    // Stores the view in the defaults, so that InitFilters opens the same one next time. A default
    // for a particular owner or contact is replaced by 0 or -1 here.
    VorgabeEigentuemer = ansicht == 1 ? 0 : -1;
    VorgabeKontakt = ansicht == 2 ? 0 : -1;
    AuswahlSeiten->setCurrentIndex(ansicht);
    RefreshListe();
}

void TTerminListeDlg::hausGewaehlt()
{
    if (!m_filterBereit)
        return;
    // Refilling the units changes EinheitCBox, whose signal would read the list in between. With
    // the flag off there is one refresh, after the units match the house. Setting it to true is
    // correct because the check above has let only that state through.
    m_filterBereit = false;
    QList<int> konten;
    TNWDlg::FillEinheiten(EinheitCBox, NachweisWahlNummer(HausCBox), konten);
    m_einheiten = NachweisWahlAusBox(EinheitCBox);
    m_filterBereit = true;
    RefreshListe();
}

// Collects the current state of the boxes; list, print and export all use it and so work on the
// same conditions. The numbers for house, unit, owner and contact are filled in whichever page is
// shown, and `modus` says which view was chosen.
TerminFilter TTerminListeDlg::filter() const
{
    TerminFilter f;
    f.von = VonEdit->date();
    f.bis = BisEdit->date();
    const int ansicht = AuswahlCBox->currentIndex();
    f.modus = ansicht == 1 ? NachweisZuordnung::Eigentuemer
              : ansicht == 2 ? NachweisZuordnung::Kontakt
                             : NachweisZuordnung::ObjektEinheit;
    f.onr = NachweisWahlNummer(HausCBox);
    // An account belongs to a house, so with all houses chosen the unit is ignored, whatever its
    // box shows.
    f.knr = f.onr < 0 ? -1 : NachweisWahlNummer(EinheitCBox);
    f.eig = NachweisWahlNummer(EigCBox);
    f.lief = NachweisWahlNummer(KontaktCBox);
    f.bearbeiter = BearbCBox->currentIndex() > 0 ? BearbCBox->currentText() : QString();
    // The order of the box entries has to match TerminErledigt. The clamp turns an index of -1
    // (nothing selected) into 0, "<alle>".
    f.erledigt = TerminErledigt(std::clamp(ErledigtCBox->currentIndex(), 0, 2));
    f.suchText = sucheAktiv() ? SuchEdit->text() : QString();
    // `gnr` is left at its initial value outside device mode.
    if (GeraeteModus)
        f.gnr = GeraetNr;
    f.nurMitDokument = NurDokumentCheck->isChecked();
    return f;
}

NwAuswahlListen TTerminListeDlg::auswahlListen() const
{
    return NachweisAuswahlListen(HausCBox, EinheitCBox, KontaktCBox, EigCBox, BearbCBox, filter().modus);
}

// --- Showing ----------------------------------------------------------------------------------------

int TTerminListeDlg::Execute()
{
    // Runs before the period is set and before the flag is switched on, so all boxes are complete
    // when the first query reads them.
    InitFilters();
    // A period set by the caller wins over the one remembered from the last use. The clamp below
    // guards against a remembered index the box does not have: with 11 entries, 12 becomes 10.
    const int art = VorgabeZeitraum >= 0 ? VorgabeZeitraum : (Vars ? Vars->ReadZeitraumArt(kTerminZeitListe) : 0);
    {
        const QSignalBlocker sperre(ZeitCBox);
        ZeitCBox->setCurrentIndex(std::clamp(art, 0, ZeitCBox->count() - 1));
    }
    m_filterBereit = false;
    zeitraumGewaehlt();
    // Called just to enter an appointment: the list is read but exec() does not run. done() is not
    // reached on this path, so the settings are saved here. NeueTerminNr holds the new number, or
    // 0 after a cancel, and decides the result.
    if (NeuEintrag) {
        m_filterBereit = true;
        RefreshListe();
        NeueTerminNr = 0;
        if (terminDialog(std::nullopt, true))
            NeueTerminNr = m_letzteNr;
        einstellungenSpeichern();
        return NeueTerminNr > 0 ? mrOk : mrCancel;
    }
    if (m_gruppiert) {
        HeuteBtn->setChecked(true);
        ListeBtn->setChecked(false);
        // Today and the next 30 days are no period kind of their own: the choice names them as
        // the entered dates they are, not as "Heute", which "Heute" narrows to afterwards.
        const QSignalBlocker sperre(ZeitCBox);
        ZeitCBox->setCurrentIndex(kZeitEingegeben);
        ShowZeitraumEdits(kZeitEingegeben, VonEdit, nullptr, BisLabel, BisEdit);
        // Replaces the dates zeitraumGewaehlt has set above. Both ends count, so today plus 30
        // covers 31 days.
        const QSignalBlocker s1(VonEdit), s2(BisEdit);
        VonEdit->setDate(QDate::currentDate());
        BisEdit->setDate(QDate::currentDate().addDays(30));
    } else {
        HeuteBtn->setChecked(false);
        ListeBtn->setChecked(true);
    }
    // From here on the boxes act on the list. The refresh is needed because the calls above set
    // the filters without reading.
    m_filterBereit = true;
    RefreshListe();
    return exec();
}

void TTerminListeDlg::HeuteClick()
{
    m_gruppiert = true;
    // Both buttons are checkable on their own, and a click on the pressed one would release it.
    // Setting both states keeps exactly one of them down.
    HeuteBtn->setChecked(true);
    ListeBtn->setChecked(false);
    {
        const QSignalBlocker sperre(ZeitCBox);
        ZeitCBox->setCurrentIndex(kZeitHeute);
        ShowZeitraumEdits(kZeitHeute, VonEdit, nullptr, BisLabel, BisEdit);
        const QSignalBlocker s1(VonEdit), s2(BisEdit);
        VonEdit->setDate(QDate::currentDate());
        BisEdit->setDate(QDate::currentDate());
    }
    RefreshListe();
}

void TTerminListeDlg::ListeClick()
{
    m_gruppiert = false;
    HeuteBtn->setChecked(false);
    ListeBtn->setChecked(true);
    // Switching the view needs no query: m_zeilen stays and is only arranged anew. The current
    // appointment is remembered by number, since its row changes with grouping and sorting. The
    // period set by "Heute" stays as well.
    const NachweisZeile* z = aktuell();
    fuelleListe(z ? z->nr : -1);
}

// Reads the list again and selects appointment `nr`, or the first row if it is not given or no
// longer matches the filters. With the flag off it does nothing. An invalid period is reported and
// the old rows stay.
void TTerminListeDlg::RefreshListe(int nr)
{
    if (!m_filterBereit)
        return;
    const QString fehler = NachweisZeitraumFehler(VonEdit->date(), BisEdit->date());
    if (!fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        return;
    }
    // Replaces the whole vector: pointers and references from aktuell() are invalid afterwards.
    // Callers therefore take the number or a copy of the row first.
    m_zeilen = TerminListeLesen(MainConnection(), filter());
    fuelleListe(nr);
}

void TTerminListeDlg::fuelleListe(int nr)
{
    const QSignalBlocker sperre(Liste);
    static_cast<TerminListenModel*>(m_model)->setZeilen(&m_zeilen);
    // "Heute" groups by day, the coming days in date order from today on; "Liste" drops the
    // grouping and gives back the list's own order, other settings of the grid stay.
    if (m_gruppiert) {
        // The list's own order is saved only on the way into the day view. Without this check the
        // next refresh would save the day order in its place, and "Liste" could not bring back the
        // former one.
        if (!m_listenSortierung) {
            m_listenSortierung = Liste->sortKeys();
            Liste->setSortKeys({{QStringLiteral("DATUM"), false}, {QStringLiteral("ZEIT"), false}});
        }
        if (!Liste->groupColumns().contains(QStringLiteral("DATUM"), Qt::CaseInsensitive))
            Liste->groupBy(QStringLiteral("DATUM"));
    } else {
        if (!Liste->groupColumns().isEmpty())
            Liste->ungroupAll();
        listenSortierungZurueck();
    }
    if (nr <= 0 || !waehle(nr))
        Liste->goToFirstRow();
    // No appointment is current although the grid has rows: view row 0 is then the group row and
    // row 1 the first appointment below it. An empty list has no second row and is left alone.
    if (Liste->currentSourceRow() < 0 && Liste->view()->model()->rowCount() > 1) {
        // Grouped, the first row is a group row: its first appointment becomes current.
        Liste->view()->setCurrentIndex(Liste->view()->model()->index(1, Liste->columnIndex(QStringLiteral("BETREFF"))));
    }
    // Counted from the rows read, so group rows are not included.
    AnzahlLabel->setText(QStringLiteral("Termine: %1").arg(m_zeilen.size()));
}

// Null when the list is empty or the current row is a group row. The pointer leads into m_zeilen
// and ends with the next RefreshListe.
const NachweisZeile* TTerminListeDlg::aktuell() const
{
    const int zeile = Liste->currentSourceRow();
    return zeile >= 0 && zeile < int(m_zeilen.size()) ? &m_zeilen[size_t(zeile)] : nullptr;
}

bool TTerminListeDlg::waehle(int nr)
{
    // The number is passed as qlonglong, the type the model delivers for NR. False when the
    // appointment is not in the list.
    return nr > 0 && Liste->locate(QStringLiteral("NR"), qlonglong(nr));
}

// First check of the commands on a row. True means the message was shown and the command must
// stop; after false, aktuell() may be dereferenced. It also refuses when a group row is current.
bool TTerminListeDlg::leerAbgelehnt()
{
    if (aktuell())
        return false;
    MsgDlg(kTerminLeer, mtInformation, 0, mbOK);
    return true;
}

// --- Commands ---------------------------------------------------------------------------------------

bool TTerminListeDlg::terminDialog(std::optional<TerminSatz> satz, bool neu, db::UnitOfWork* einheit)
{
    // Common path for new, existing and copied appointments. `neu` takes precedence over `satz`.
    // Inside the unit of work of `einheit`, this method commits after saving, and the caller has
    // to roll back when it returns false.
    TTerminDlg dlg(auswahlListen(), GeraeteModus ? std::optional<int>(GeraetNr) : std::nullopt, this);
    if (neu)
        dlg.InitNewTermin();
    else if (satz)
        dlg.LoadSatz(*satz);
    // Lets the owner of the hook work on the prepared dialog before it is shown.
    if (vorDialog)
        vorDialog(dlg);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // The commit comes before the refresh and the counter update, so both see the saved
    // appointment.
    if (ok && einheit)
        einheit->commit();
    const int nr = dlg.nr();
    // Execute takes the number of a new appointment from here; 0 stands for a cancel.
    m_letzteNr = ok ? nr : 0;
    if (ok) {
        RefreshListe(nr);
        TerminZaehlerGeaendert();
    }
    return ok;
}

bool TTerminListeDlg::TerminBearbeiten(int nr)
{
    // Held while it is edited here: another window of this or another workstation is kept out.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("TERMINE"), QString::number(nr), QStringLiteral("Der Termin konnte nicht gelesen werden."));
    if (!sperre)
        return false;
    // Loaded after the lock was obtained, so changes saved by its previous holder are included. An
    // appointment deleted meanwhile comes back empty and ends the command.
    TerminSatz satz = TerminSatz::laden(MainConnection(), nr);
    if (satz.leer())
        return false;
    return terminDialog(satz, false);
}

void TTerminListeDlg::BearbeitenClick()
{
    if (leerAbgelehnt())
        return;
    TerminBearbeiten(aktuell()->nr);
}

void TTerminListeDlg::NeuClick()
{
    terminDialog(std::nullopt, true);
}

void TTerminListeDlg::LoeschenClick()
{
    if (leerAbgelehnt())
        return;
    // A copy and not a reference: the question below takes the focus from the search field, which
    // can refresh the list and replace m_zeilen.
    const NachweisZeile z = *aktuell();
    if (MsgDlg(QStringLiteral("Möchten Sie den Eintrag ") + z.betreff + QStringLiteral(" wirklich löschen?"), mtConfirmation,
               0, mbYesNo) != mrYes)
        return;
    db::Connection& conn = MainConnection();
    // An appointment another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(conn, QStringLiteral("TERMINE"), QString::number(z.nr), QStringLiteral("Der Termin konnte nicht gelesen werden."));
    if (!sperre)
        return;
    try {
        db::UnitOfWork einheit(conn);
        TermineLoeschen(conn, {z.nr});
        einheit.commit();
    } catch (const db::DbError& e) {
        // Nothing was deleted: the list below shows the rows as they are.
        RefreshListe();
        Vars->ShowDbError(QStringLiteral("Der Termin konnte nicht gelöscht werden."), e);
        return;
    }
    RefreshListe();
    TerminZaehlerGeaendert();
}

void TTerminListeDlg::AlleLoeschenClick()
{
    if (leerAbgelehnt())
        return;
    if (MsgDlg(QStringLiteral("Sind Sie sicher, daß Sie alle angezeigten Einträge wirklich löschen wollen?"),
               mtConfirmation, 0, mbOKCancel) != mrOk)
        return;
    db::Connection& conn = MainConnection();
    // Each appointment is held while it is deleted: one that another window of this or another
    // workstation edits stays, and is named afterwards.
    QList<int> nrs;
    QStringList gehalten;
    std::vector<std::unique_ptr<db::Zeilensperre>> sperren;
    try {
        // Works on the rows read by the current filter, not on the selection. Of five rows with
        // two being edited elsewhere, three are deleted and two named.
        for (const NachweisZeile& z : m_zeilen) {
            if (std::unique_ptr<db::Zeilensperre> sperre = db::Zeilensperre::nehmen(conn, QStringLiteral("TERMINE"), QString::number(z.nr))) {
                // The locks are collected so that they last until the delete has been committed.
                sperren.push_back(std::move(sperre));
                nrs << z.nr;
            } else {
                gehalten << z.betreff;
            }
        }
        db::UnitOfWork einheit(conn);
        TermineLoeschen(conn, nrs);
        einheit.commit();
    } catch (const db::DbError& e) {
        // Nothing was deleted: the list below shows the rows as they are.
        sperren.clear();
        RefreshListe();
        Vars->ShowDbError(QStringLiteral("Die Termine konnten nicht gelöscht werden."), e);
        return;
    }
    // Released before the message, so that no appointment stays locked while it waits for an
    // answer.
    sperren.clear();
    RefreshListe();
    TerminZaehlerGeaendert();
    if (!gehalten.isEmpty())
        MsgDlg(Vars->MsgInBearbeitung + QStringLiteral("\n\nNicht gelöscht: ") + gehalten.join(QStringLiteral(", ")), mtInformation, 0, mbOK);
}

void TTerminListeDlg::WiedervorlageClick()
{
    if (leerAbgelehnt())
        return;
    if (MsgDlg(QStringLiteral("Sie erzeugen eine Kopie des ausgewählten Termins zur Wiedervorlage. Geben Sie "
                              "anschließend das neue Datum/die neue Uhrzeit ein. Fortfahren?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    const int quelle = aktuell()->nr;
    // The copy is written only when the dialog saves it: a cancel leaves no new row.
    db::UnitOfWork einheit(MainConnection());
    // The copy is already a row of the open unit of work, which is why the dialog gets it as an
    // existing record and not as a new entry. terminDialog commits on saving; otherwise the
    // rollback removes the copy and the source is selected again.
    const int kopie = TerminWiedervorlage(MainConnection(), quelle);
    TerminSatz satz = TerminSatz::laden(MainConnection(), kopie);
    if (!terminDialog(satz, false, &einheit)) {
        einheit.rollback();
        RefreshListe(quelle);
    }
}

void TTerminListeDlg::InNachweisClick()
{
    if (leerAbgelehnt())
        return;
    // Copied because the folder dialog can trigger a refresh through the search field's loss of
    // focus.
    const NachweisZeile z = *aktuell();
    m_ordnerDlg->setBetreff(z.betreff);
    if (vorOrdnerDialog)
        vorOrdnerDialog(*m_ordnerDlg);
    if (m_ordnerDlg->exec() != QDialog::Accepted)
        return;
    const bool loeschen = m_ordnerDlg->LoeschenCheck->isChecked();
    db::UnitOfWork einheit(MainConnection());
    // Copying and the optional deletion run in one unit of work, so the appointment does not
    // disappear without its record having been written.
    TerminInNachweis(MainConnection(), z.nr, m_ordnerDlg->ordner(), loeschen);
    einheit.commit();
    // Without deletion the appointments are unchanged and neither list nor counter needs an
    // update.
    if (loeschen) {
        RefreshListe();
        TerminZaehlerGeaendert();
    }
}

void TTerminListeDlg::SendenClick(int ausgabe)
{
    if (leerAbgelehnt())
        return;
    const NachweisZeile& z = *aktuell();
    // The row supplies the assignment, while view and house come from the filter boxes.
    // DokumentVersandZielBestimmen works out the recipient from both.
    DokumentVersandEingabe e;
    e.modus = filter().modus;
    e.objekt = z.objekt;
    e.knr = z.knr;
    e.eig = z.eig;
    e.lief = z.lief;
    e.listenHaus = NachweisWahlNummer(HausCBox);
    e.aktEinheit = Vars ? Vars->AktEinheit : 0;
    // Without an account the house's kind names the group, as in the archive list.
    if (e.objekt && Vars)
        e.hausArt = Vars->GetHausArt(*e.objekt);
    DokumentSenden(this, DokumentVersandZielBestimmen(e), z.dokument, ausgabe);
}

// Returns the path of the current row's document, or an empty string after telling the user why
// there is none; callers then just return. `ohneDokument` is the text for a row without a
// document. A folder or a missing file counts as moved.
QString TTerminListeDlg::dokumentDerZeile(const QString& ohneDokument)
{
    const NachweisZeile* z = aktuell();
    if (!z || z->dokument.isEmpty()) {
        MsgDlg(ohneDokument, mtInformation, 0, mbOK);
        return {};
    }
    if (!QFileInfo(z->dokument).isFile()) {
        MsgDlg(kTerminVerschoben, mtInformation, 0, mbOK);
        return {};
    }
    return z->dokument;
}

void TTerminListeDlg::VorschauClick()
{
    const QString dokument = dokumentDerZeile(QStringLiteral("Kein Dokument zugeordnet. Vorschau nicht möglich."));
    if (dokument.isEmpty())
        return;
    // Created at first use and then kept; as a child of the dialog it ends with it.
    if (!m_vorschau)
        m_vorschau = new TDocPreview(iniPath(ini::KovaIni), this);
    // The position is remembered only while the preview is hidden. With it open the list already
    // stands at x = 10, and that would be taken for its home position.
    if (!m_vorschau->isVisible()) {
        // As beside the appointment dialog: the list moves to the left edge while the preview
        // shows, and returns to its place when the preview closes.
        m_linke = x();
        move(10, y());
    }
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int breite = s ? s->geometry().width() : 1024;
    m_vorschau->Datei = dokument;
    // The preview gets the rest of the screen beside the list, at least 300: on a 1920 screen with
    // a list 1003 wide that is 1920 - 1003 - 10 = 907; on 1280 the rest is 267 and 300 is used.
    m_vorschau->Breite = std::max(300, breite - width() - 10);
    m_vorschau->ShowNextTo(this, m_linke, y());
}

void TTerminListeDlg::DokumentBearbeitenClick()
{
    const QString dokument = dokumentDerZeile(QStringLiteral("Kein Dokument zugeordnet. Bearbeiten nicht möglich."));
    if (dokument.isEmpty())
        return;
    // Upper case makes "docx" and "DOCX" the same for the comparison below.
    const QString endung = QFileInfo(dokument).suffix().toUpper();
    if (QStringList{QStringLiteral("TXM"), QStringLiteral("DOC"), QStringLiteral("DOCX"), QStringLiteral("RTF"),
                    QStringLiteral("TXT")}
            .contains(endung) &&
        Main_DM) {
        // These text formats open in the built-in editor. Without Main_DM they take the way of
        // other files and go to an outside program.
        TDokumentVorlagen vorlagen(*Main_DM);
        TtxTvDlg editor(vorlagen, this);
        editor.EditFile(dokument);
        return;
    }
    if (!isOpenableDocument(dokument)) {
        MsgDlg(QStringLiteral("Das Dokument ") + dokument + QStringLiteral(" kann nicht mit einem Programm geöffnet werden."),
               mtInformation, 0, mbOK);
        return;
    }
    // A set DateiOeffnen takes the place of the normal opening through Vars->OpenUrl.
    if (DateiOeffnen)
        DateiOeffnen(dokument);
    else if (Vars && Vars->OpenUrl)
        Vars->OpenUrl(QUrl::fromLocalFile(dokument));
}

// Loads the print data afresh with the current filter and registers it, so that report layouts can
// find it by name. The entry stays until the destructor.
void TTerminListeDlg::DruckDatenOeffnen()
{
    TerminDatasetSetzen(m_druckDaten, filter());
    m_druckDaten.open();
    dataModuleDatasets().add(kTerminDruckDaten, &m_druckDaten);
}

void TTerminListeDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    // The data must be open and registered before the report runs. The name passed to RunBericht
    // is the report's own key and separate from kTerminListeForm, under which the window bounds
    // are stored.
    DruckDatenOeffnen();
    reports::BerichtKopf kopf;
    kopf.titel = NachweisListeTitel(VonEdit->date(), BisEdit->date(), true);
    try {
        QRDPrWasDlg()->RunBericht(QStringLiteral("TTerminListDlg"), &m_designer, kopf);
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

void TTerminListeDlg::ExportClick()
{
    // Reads the data again with the current filter, so the columns, sorting and grouping of the
    // grid have no effect on the file.
    TerminDatasetSetzen(m_druckDaten, filter());
    m_druckDaten.open();
    DatasetTableModel model;
    QStringList felder;
    const auto exportFelder = NachweisExportFelder();
    for (const auto& [feld, titel] : exportFelder)
        felder << feld;
    // Fields are set before loading and in the order of NachweisExportFelder; the captions follow
    // once the model is loaded.
    model.setFields(felder);
    model.load(m_druckDaten);
    for (const auto& [feld, titel] : exportFelder)
        model.setCaption(feld, titel);
    try {
        // An existing path in Vars decides the target folder, else the current directory is used.
        // Errors while writing reach the user as a message.
        ExportCsv(model, Vars ? Vars->ProgDir : QDir::currentPath() + QLatin1Char('/'), QStringLiteral("TERMINE.CSV"));
    } catch (const std::exception& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

// --- Closing ----------------------------------------------------------------------------------------

void TTerminListeDlg::einstellungenSpeichern()
{
    if (Vars)
        Vars->WriteZeitraumArt(kTerminZeitListe, ZeitCBox->currentIndex());
    // Both switches hold for one Execute: a caller has to set them anew each time, otherwise the
    // next call opens the normal list.
    NeuEintrag = false;
    GeraeteModus = false;
}

// Closing the window, Escape and the back command end here. The new-entry path of Execute does not
// and saves the settings itself.
void TTerminListeDlg::done(int r)
{
    if (m_vorschau)
        m_vorschau->hide();
    einstellungenSpeichern();
    QDialog::done(r);
}

} // namespace kovaro
