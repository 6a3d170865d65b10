/*
 * Shows the resolutions of one house in a grid with filters and leads from there to editing,
 * copying, printing and exporting. Filter() gathers the controls into a BeschlussFilter,
 * BeschlussSelect turns that into SQL with parameters, and both the grid and the report dataset
 * run the result, so a printout obeys the same conditions as the list. Vorbereiten must run before
 * the window is shown, since it fills the houses and the period and makes the first load. While it
 * works, m_filterAktiv holds back the reloads that the filter signals would start. After the
 * editing dialog closes, the list is read again and the row is found by its number.
 */
#include "association/ui/beschluss_list_dlg.h"

#include "association/ui/beschluss_dlg.h"
#include "bookkeeping/dm_2.h"
#include "documents/ui/doc_preview.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/query.h"
#include "foundation/haus_search.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/result_table_model.h"
#include "foundation/settings.h"
#include "foundation/such_bedingung.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/period_edits.h"
#include "reports/report_captions.h"
#include "reports/report_layout.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kSammlungSection = QStringLiteral("BeschlussListDlg");
const QString kSammlungAlle = QStringLiteral("<alle>");
const QString kSammlungKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
// Key of the remembered period kind; Vorbereiten reads with it and done() writes with it, so both
// must use the same one.
const QString kSammlungZeitraum = QStringLiteral("1");
// Position in ZeitCBox, not a free code: Filter() compares the current index with it to drop the
// date limits, so the order of the period list must not change without it.
constexpr int kSammlungGanzerZeitraum = 8;
// Position in ZeitCBox that datumGeaendert selects once the user has entered a date by hand.
constexpr int kSammlungEingegeben = 7;

/// The collection's grid shows a kind by its short text.
class BeschlussModel : public ResultTableModel
{
public:
    using ResultTableModel::ResultTableModel;
    // Only two roles of the ART column are handled here. The stored number stays reachable through
    // value(), and every other role or column goes on to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The column is found by name and without regard to case, so it still matches when the
        // grid shows the columns in another order.
        if (index.isValid() && columnName(index.column()).compare(u"ART", Qt::CaseInsensitive) == 0) {
            if (role == Qt::DisplayRole) {
                const db::DbValue& v = value(index.row(), index.column());
                // A null kind must be caught before toInt, so that it shows as an empty cell and
                // not as the text of some kind.
                return db::isNull(v) ? QString() : BeschlussArtKurz(int(db::toInt(v)));
            }
            // The cell shows text although the value beneath is a number, so the alignment is set
            // to left explicitly.
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        return ResultTableModel::data(index, role);
    }
};

} // namespace

// Builds the window once; what depends on the house or the last period waits for Vorbereiten.
// baueFilter has to run before the editor and keyword lists are filled further down, because it
// creates those boxes.
TBeschlussListDlg::TBeschlussListDlg(QWidget* parent)
    : QDialog(parent), m_model(std::make_unique<BeschlussModel>()), m_designer(reports::dataModuleDatasets())
{
    setObjectName(QStringLiteral("TBeschlussListDlg"));
    setWindowTitle(QStringLiteral("Beschlusssammlung: Beschlüsse und Regelungen"));
    setMaximumSize(2048, 2048);
    resize(KleinsteGroesseSetzen(this, QSize(1010, 702)));

    auto* root = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    ZurueckBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(QStringLiteral("Ctrl+Z")));
    PrintBtn = AddDialogButton(this, leiste, QStringLiteral("&Drucken"), QStringLiteral("PrintBtn"), QKeySequence(QStringLiteral("Ctrl+D")));
    EditBtn = AddDialogButton(this, leiste, QStringLiteral("&Bearbeiten"), QStringLiteral("EditBtn"), QKeySequence(QStringLiteral("Ctrl+B")));
    NeuBtn = AddDialogButton(this, leiste, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QKeySequence(QStringLiteral("Ctrl+N")));
    KopieBtn = AddDialogButton(this, leiste, QStringLiteral("&Kopieren"), QStringLiteral("KopieBtn"), QKeySequence(QStringLiteral("Ctrl+K")));
    ExportBtn = AddDialogButton(this, leiste, QStringLiteral("&Export"), QStringLiteral("ExportBtn"), QKeySequence(QStringLiteral("Ctrl+E")));
    AddHelpButton(this, leiste, 444);
    leiste->addStretch();
    root->addLayout(leiste);
    root->addWidget(baueFilter());

    m_model->setCaption(QStringLiteral("LFDNR"), QStringLiteral("Lfd. Nr."));
    m_model->setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_model->setCaption(QStringLiteral("THEMA"), QStringLiteral("Thema"));
    m_model->setCaption(QStringLiteral("THEMA_INDEX"), QStringLiteral("Stichwort"));
    m_model->setCaption(QStringLiteral("ART"), QStringLiteral("Art"));
    m_model->setCaption(QStringLiteral("VERMERK"), QStringLiteral("Vermerk"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridBeschluss"));
    m_grid->setToolTip(QStringLiteral("Listeneinstellungen (auch rechte Maustaste auf Liste)"));
    m_grid->setModel(m_model.get());
    // Default columns, applied first so that RestoreGridLayout at the end of the constructor can
    // put the user's stored layout over them.
    GridLayout layout;
    layout.columns = {{QStringLiteral("LFDNR"), 0, 60, true},       {QStringLiteral("DATUM"), 1, 90, true},
                      {QStringLiteral("THEMA"), 2, 290, true},      {QStringLiteral("THEMA_INDEX"), 3, 140, true},
                      {QStringLiteral("ART"), 4, 80, true},         {QStringLiteral("VERMERK"), 5, 190, true}};
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);

    auto* suche = new QHBoxLayout;
    suche->addWidget(new QLabel(QStringLiteral("Suchen:"), this));
    SuchEdit = new QLineEdit(this);
    SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
    SuchEdit->setMaxLength(kMaxSuchText);
    suche->addWidget(SuchEdit, 1);
    FindeBtn = AddDialogButton(this, suche, QStringLiteral("&Finde"), QStringLiteral("FindeBtn"));
    AlleBtn = AddDialogButton(this, suche, QStringLiteral("&Alle"), QStringLiteral("AlleBtn"));
    AlleBtn->setToolTip(QStringLiteral("Suche rückgängig machen"));
    root->addLayout(suche);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    StatusLabel = panels[0];

    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    // F4 moves to the search field. With Alt held nothing happens, so that Alt+F4 remains the key
    // for closing the window.
    connect(f4, &QShortcut::activated, this, [this] {
        if (!(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier))
            SuchEdit->setFocus();
    });
    connect(SuchEdit, &QLineEdit::returnPressed, this, &TBeschlussListDlg::FindeBtnClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(PrintBtn, &QPushButton::clicked, this, &TBeschlussListDlg::PrintBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TBeschlussListDlg::EditBtnClick);
    connect(NeuBtn, &QPushButton::clicked, this, &TBeschlussListDlg::NeuBtnClick);
    connect(KopieBtn, &QPushButton::clicked, this, &TBeschlussListDlg::KopieBtnClick);
    connect(ExportBtn, &QPushButton::clicked, this, &TBeschlussListDlg::ExportBtnClick);
    connect(FindeBtn, &QPushButton::clicked, this, &TBeschlussListDlg::FindeBtnClick);
    connect(AlleBtn, &QPushButton::clicked, this, &TBeschlussListDlg::AlleBtnClick);
    connect(m_grid, &DataGrid::rowActivated, this, &TBeschlussListDlg::EditBtnClick);

    // The editor and keyword filters start with every entry there is.
    BearbCBox->addItem(kSammlungAlle);
    // "<alle>" has to be entry 0 in both boxes: Filter() takes an index above 0 as a real choice,
    // and dialogVorbereiten starts copying at 1.
    StichwortCBox->addItem(kSammlungAlle);
    if (Vars) {
        // One try covers both lists. If the keywords fail, the editors already added stay; if the
        // editors fail, the keywords are not read either. "<alle>" is there in each case, so the
        // list remains usable.
        try {
            BearbCBox->addItems(Vars->ReadStatusList(QStringLiteral("TERMBEAR")));
            StichwortCBox->addItems(BeschlussStichworte(MainConnection()));
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Auswahllisten konnten nicht gelesen werden."), e);
        }
    }
    // The editing dialog is a child of this window and goes with it. The preview gets no parent,
    // so the destructor deletes it; the dialog merely borrows the pointer.
    m_dlg = new TBeschlussDlg(this);
    m_vorschau = new TDocPreview(iniPath(ini::KovaIni));
    m_dlg->Vorschau = m_vorschau;

    reports::SetUpReportComponent(m_designer, [this](reports::ReportLayout& layout) {
        // Called before BAND3 is printed, with the report dataset standing on the row being
        // printed. It only changes the look of the texts, since drucken is true on every path.
        layout.setBeforePrint(QStringLiteral("BAND3"), [](reports::ReportBand& band, bool& drucken) {
            drucken = true;
            if (!U1_DM)
                return;
            const reports::ReportDataset& ds = U1_DM->BeschlussIBDataSet;
            // Status and the "J" flag of the current row together decide the style; DruckStil
            // holds the rule, this callback only carries it over to the fonts.
            const BeschlussDruckStil stil = DruckStil(int(db::toInt(ds.fieldValue(QStringLiteral("STATUS")))),
                                                      db::toString(ds.fieldValue(QStringLiteral("OEFFNUNGSKLAUSEL"))) == u"J");
            if (reports::ReportElement* t = band.element(QStringLiteral("DBTEXT1"))) {
                // The font flags are assigned both ways, not just switched on. The element is
                // reused from row to row, so a struck-out topic would otherwise pass its line on
                // to the next resolution.
                t->font.strikeOut = stil.themaDurchgestrichen;
                t->font.bold = stil.themaHervorgehoben;
                t->font.underline = stil.themaHervorgehoben;
            }
            if (reports::ReportElement* t = band.element(QStringLiteral("DBTEXT2")))
                t->font.strikeOut = stil.textDurchgestrichen;
        });
    });
    // Kept as a replaceable function, so PrintBtnClick can run without this selection dialog; it
    // also copes with an empty one.
    Berichtsauswahl = [](reports::ReportEngine& designer) {
        if (QRDPrWasDlg)
            QRDPrWasDlg()->RunBericht(QStringLiteral("TBeschlussDlg"), &designer, designer.kopf);
    };
    ApplyLookAndFeel(this);
    RestoreGridLayout(m_grid);
    // A screen smaller than the usual least size must not squeeze the filter row below what it needs.
    KeepLayoutMinimum(this);
}

// The layout is saved in the destructor body, where the grid and m_model still exist; members and
// child widgets are destroyed only afterwards.
TBeschlussListDlg::~TBeschlussListDlg()
{
    SaveGridLayout(m_grid);
    delete m_vorschau;
}

// Creates the filter controls and connects them, but fills just the fixed lists (period and kind).
// The houses come in Vorbereiten, editors and keywords in the constructor. The returned box is
// owned by the window.
QWidget* TBeschlussListDlg::baueFilter()
{
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);

    g->addWidget(new QLabel(QStringLiteral("Objekt:"), box), 0, 0);
    auto* haus = new QHBoxLayout;
    HausCBox = new QComboBox(box);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(380);
    InstallEnterToNextControl(HausCBox);
    HausSpeedButton = new QToolButton(box);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    haus->addWidget(HausCBox, 1);
    haus->addWidget(HausSpeedButton);
    g->addLayout(haus, 0, 1);

    g->addWidget(new QLabel(QStringLiteral("Zeitraum:"), box), 1, 0);
    auto* zeit = new QHBoxLayout;
    ZeitCBox = new QComboBox(box);
    ZeitCBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ZeitCBox->setObjectName(QStringLiteral("ZeitCBox"));
    ZeitCBox->addItems(TVars::ZeitraumArtenListe());
    // Renames the entry in place and appends "Heute" and "Morgen" behind the shared list, so the
    // positions of the shared period kinds do not shift.
    ZeitCBox->setItemText(kSammlungGanzerZeitraum, QStringLiteral("Gesamter Zeitraum"));
    ZeitCBox->addItems({QStringLiteral("Heute"), QStringLiteral("Morgen")});
    InstallEnterToNextControl(ZeitCBox);
    VonEdit = NeuesDatumsfeld(box, QStringLiteral("VonEdit"));
    BisLabel = new QLabel(QStringLiteral("bis"), box);
    BisEdit = NeuesDatumsfeld(box, QStringLiteral("BisEdit"));
    zeit->addWidget(ZeitCBox);
    zeit->addWidget(VonEdit);
    zeit->addWidget(BisLabel);
    zeit->addWidget(BisEdit);
    zeit->addStretch();
    g->addLayout(zeit, 1, 1);

    g->addWidget(new QLabel(QStringLiteral("Art:"), box), 0, 2);
    ArtCBox = new QComboBox(box);
    ArtCBox->setObjectName(QStringLiteral("ArtCBox"));
    ArtCBox->addItem(kSammlungAlle);
    // The kinds follow "<alle>" in the order of BeschlussArtEintraege, which Filter() relies on
    // when it derives the kind from the index.
    ArtCBox->addItems(BeschlussArtEintraege());
    InstallEnterToNextControl(ArtCBox);
    g->addWidget(ArtCBox, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Bearbeiter:"), box), 1, 2);
    BearbCBox = new QComboBox(box);
    BearbCBox->setObjectName(QStringLiteral("BearbCBox"));
    InstallEnterToNextControl(BearbCBox);
    g->addWidget(BearbCBox, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Stichwort:"), box), 2, 2);
    StichwortCBox = new QComboBox(box);
    StichwortCBox->setObjectName(QStringLiteral("StichwortCBox"));
    InstallEnterToNextControl(StichwortCBox);
    g->addWidget(StichwortCBox, 2, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Clearing and refilling the house box also changes its index. Without the flag each such step
    // in Vorbereiten would start a query with half-set filters.
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filterAktiv)
            FillList();
    });
    connect(HausSpeedButton, &QToolButton::clicked, this, [this] { PickHausForCombo(HausCBox); });
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, &TBeschlussListDlg::zeitraumGewaehlt);
    for (QComboBox* c : {ArtCBox, BearbCBox, StichwortCBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (m_filterAktiv)
                FillList();
        });
    // editingFinished comes on Enter or on leaving the field, not with each keystroke, so a
    // half-typed date starts no query. Dates set by the code do not emit it, so computing a period
    // does not end up in datumGeaendert.
    for (QDateEdit* d : {VonEdit, BisEdit})
        connect(d, &QDateEdit::editingFinished, this, &TBeschlussListDlg::datumGeaendert);
    return box;
}

// House number of the chosen entry, taken from its text. With an empty box, for instance after the
// houses could not be read, the ONR set by the caller is used.
int TBeschlussListDlg::haus() const
{
    return HausCBox->count() == 0 ? ONR : HausNrOfItem(HausCBox->currentText());
}

int TBeschlussListDlg::Execute()
{
    Vorbereiten();
    return exec();
}

// Readies the window for each use. The kind, editor, keyword and search filters are not reset, so
// they carry over from the previous use of the same window.
void TBeschlussListDlg::Vorbereiten()
{
    RestoreFormBounds(kSammlungSection, this);
    // Must be false before the first change to a box and true only after FillList, so that opening
    // the window loads the list once.
    m_filterAktiv = false;
    HausCBox->clear();
    try {
        if (DM_2) {
            QStringList items;
            int akt = ONR;
            const int index = DM_2->FillHausList(items, akt, -1);
            HausCBox->addItems(items);
            HausCBox->setCurrentIndex(index);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Häuser konnten nicht gelesen werden."), e);
    }
    const int art = Vars ? Vars->ReadZeitraumArt(kSammlungZeitraum) : kSammlungGanzerZeitraum;
    // The stored index may not fit this list, so it is limited to the valid entries: -1 becomes 0,
    // and a number past the end becomes the last entry. The box is never empty here, since
    // baueFilter adds two entries of its own.
    ZeitCBox->setCurrentIndex(std::clamp(art, 0, ZeitCBox->count() - 1));
    ShowZeitraumEdits(ZeitCBox->currentIndex(), VonEdit, nullptr, BisLabel, BisEdit);
    if (Vars) {
        QString von, bis;
        try {
            // Needs the house box to be filled already, because haus() reads the current entry
            // from it.
            SetZeitraumDateEdit(*Vars, ZeitCBox->currentIndex(), von, kSammlungGanzerZeitraum, BisEdit, VonEdit, haus(), bis);
        } catch (const std::exception&) {
            // A period that cannot be computed (a house without statement period) keeps the dates shown.
        }
    }
    FillList();
    m_filterAktiv = true;
}

// accept, reject and closing the window all end here, so the period kind and window position are
// remembered whichever way the user leaves. Vorbereiten restores both.
void TBeschlussListDlg::done(int result)
{
    if (Vars)
        Vars->WriteZeitraumArt(kSammlungZeitraum, ZeitCBox->currentIndex());
    SaveFormBounds(kSammlungSection, this);
    QDialog::done(result);
}

// Reads the controls afresh on every call and keeps no state. The dates are filled in even for the
// whole period; callers must look at ganzerZeitraum before they judge them.
BeschlussFilter TBeschlussListDlg::Filter() const
{
    BeschlussFilter f;
    f.onr = haus();
    f.ganzerZeitraum = ZeitCBox->currentIndex() == kSammlungGanzerZeitraum;
    f.von = VonEdit->date();
    f.bis = BisEdit->date();
    if (BearbCBox->currentIndex() > 0)
        f.bearbeiter = BearbCBox->currentText();
    // Kind numbers start at 0, one below the box index: "<alle>" at index 0 gives -1 for no
    // restriction, index 1 gives kind 0, index 3 gives kind 2.
    f.art = ArtCBox->currentIndex() - 1;
    if (StichwortCBox->currentIndex() > 0)
        f.stichwort = StichwortCBox->currentText();
    f.suche = SuchEdit->text();
    return f;
}

// Reloads the grid and tries to keep the current row. A reversed date range leaves the old rows
// standing after the message; equal dates pass and mean a single day.
void TBeschlussListDlg::FillList()
{
    const BeschlussFilter f = Filter();
    if (!f.ganzerZeitraum && f.von > f.bis) {
        MsgDlg(QStringLiteral("\"Datum von\" ist größer als \"Datum bis\". Bitte Eingabe ändern."), mtInformation, 0, mbOK);
        return;
    }
    // Has to be read before the load, which replaces the rows this number comes from.
    const int behalten = aktuelleNr();
    try {
        const GebundeneAbfrage a = BeschlussSelect(f);
        db::Query q(MainConnection(), a.sql);
        a.binden(q);
        m_model->load(q);
    } catch (const std::exception& e) {
        // After a failed query the grid is emptied, so that rows of the earlier filter do not
        // appear to belong to the new one; the count then shows 0.
        m_model->clear();
        Vars->ShowDbError(QStringLiteral("Die Beschlüsse konnten nicht gelesen werden."), e);
    }
    // If resolution 12 was current and the new filter excludes it, locate fails and the first row
    // becomes current. A number of 0 means there was no row to keep, so the search is skipped.
    if (behalten <= 0 || !m_grid->locate(QStringLiteral("LFDNR"), behalten))
        m_grid->goToFirstRow();
    anzahlZeigen();
}

void TBeschlussListDlg::anzahlZeigen()
{
    StatusLabel->setText(QStringLiteral(" Anzahl: ") + QString::number(m_model->rowCount()));
}

// Number of the current row, or 0 for an empty list; callers treat 0 and below as "no entry". It
// can move the grid: if no row is current, the first one is selected, so the buttons always have a
// row to act on when the list has any.
int TBeschlussListDlg::aktuelleNr() const
{
    if (m_model->rowCount() == 0)
        return 0;
    if (m_grid->currentSourceRow() < 0)
        m_grid->goToFirstRow();
    return m_grid->currentValue(QStringLiteral("LFDNR")).toInt();
}

// The dates must be computed before FillList, because Filter() takes them from the two date fields
// and not from the period kind.
void TBeschlussListDlg::zeitraumGewaehlt()
{
    if (!m_filterAktiv)
        return;
    const int art = ZeitCBox->currentIndex();
    ShowZeitraumEdits(art, VonEdit, nullptr, BisLabel, BisEdit);
    if (Vars) {
        QString von, bis;
        try {
            SetZeitraumDateEdit(*Vars, art, von, kSammlungGanzerZeitraum, BisEdit, VonEdit, Vars->AktObjekt, bis);
        } catch (const std::exception&) {
            // The kind needs a statement period the house lacks: the dates stay as they were.
        }
    }
    FillList();
}

// A date entered by hand no longer matches a named period, so the box is switched to the entry for
// typed dates before the list is reloaded.
void TBeschlussListDlg::datumGeaendert()
{
    if (!m_filterAktiv)
        return;
    {
        // Without the blocker the index change would run zeitraumGewaehlt, which sets the date
        // fields anew and loads the list a second time. As that slot is skipped, the visibility of
        // the fields is updated here directly.
        const QSignalBlocker sperre(ZeitCBox);
        ZeitCBox->setCurrentIndex(kSammlungEingegeben);
    }
    ShowZeitraumEdits(kSammlungEingegeben, VonEdit, nullptr, BisLabel, BisEdit);
    if (Vars) {
        // The typed range is also passed to the shared Vars. Both ends are stored as midnight at
        // the start of their day, so ZeitraumBis does not reach to the end of the last day.
        Vars->ZeitraumVon = QDateTime(VonEdit->date(), QTime(0, 0));
        Vars->ZeitraumBis = QDateTime(BisEdit->date(), QTime(0, 0));
    }
    FillList();
}

void TBeschlussListDlg::FindeBtnClick()
{
    FillList();
}

// Takes back only the search text; house, period, kind, editor and keyword keep restricting the
// list.
void TBeschlussListDlg::AlleBtnClick()
{
    SuchEdit->clear();
    FillList();
}

// Hands the dialog its house and choice lists and has to run before every Execute call, since
// house and keywords may have changed since the last one. Both loops begin at 1 to leave out
// "<alle>": from "<alle>", "Dach", "Heizung" the dialog gets "Dach" and "Heizung".
void TBeschlussListDlg::dialogVorbereiten()
{
    m_dlg->ONR = haus();
    m_dlg->setWindowTitle(QStringLiteral("Beschluss oder Regelung für Objekt ") + HausCBox->currentText());
    QStringList stichworte;
    for (int i = 1; i < StichwortCBox->count(); ++i)
        stichworte << StichwortCBox->itemText(i);
    m_dlg->Stichworte = stichworte;
    m_dlg->Bearbeiterliste.clear();
    for (int i = 1; i < BearbCBox->count(); ++i)
        m_dlg->Bearbeiterliste << BearbCBox->itemText(i);
}

// Adds the keyword of a just edited resolution to the filter box, which is otherwise filled only
// in the constructor. The keyword is read back from the database, so only a stored one gets in. A
// failed read is passed over without a message, as only the filter entry is lost.
void TBeschlussListDlg::stichwortAufnehmen(int lfdnr)
{
    QString wort;
    try {
        const std::optional<Beschluss> b = LeseBeschluss(MainConnection(), haus(), lfdnr);
        wort = b ? b->themaIndex.trimmed() : QString();
    } catch (const std::exception&) {
        return;
    }
    // The comparison is exact, so "dach" is added beside an existing "Dach"; blank keywords are
    // left out.
    if (wort.isEmpty() || StichwortCBox->findText(wort, Qt::MatchExactly) >= 0)
        return;
    const QSignalBlocker sperre(StichwortCBox);
    StichwortCBox->addItem(wort);
}

// Reloads whether or not the dialog was left by saving, because notes are committed while it is
// open and can therefore have changed even after a cancel.
void TBeschlussListDlg::EditBtnClick()
{
    const int nr = aktuelleNr();
    if (nr <= 0) {
        MsgDlg(kSammlungKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    dialogVorbereiten();
    m_dlg->ExecuteEdit(nr);
    // The dialog may hold another number than the one it was opened with. If 12 became 15,
    // FillList looks for 12 and may fall back to the first row; the locate afterwards moves on to
    // 15. Without a number in the dialog the old one is used.
    const int jetzt = m_dlg->Daten().lfdnr > 0 ? m_dlg->Daten().lfdnr : nr;
    FillList();
    m_grid->locate(QStringLiteral("LFDNR"), jetzt);
    stichwortAufnehmen(jetzt);
}

void TBeschlussListDlg::NeuBtnClick()
{
    dialogVorbereiten();
    // The dialog stores a new row on opening and removes it when left without saving, so its
    // number is valid for locating only if ExecuteNew returned true.
    const bool gespeichert = m_dlg->ExecuteNew();
    FillList();
    if (gespeichert) {
        m_grid->locate(QStringLiteral("LFDNR"), m_dlg->Daten().lfdnr);
        stichwortAufnehmen(m_dlg->Daten().lfdnr);
    }
    anzahlZeigen();
}

void TBeschlussListDlg::KopieBtnClick()
{
    const int nr = aktuelleNr();
    if (nr <= 0) {
        MsgDlg(kSammlungKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Asked before the dialog opens, because ExecuteCopy stores the copy under its own number at
    // once.
    if (MsgDlg(QStringLiteral("Sie erzeugen einen neuen Beschluss mit den Daten des ausgewählten Beschlusses. Sie können "
                              "anschließend die Daten des neuen Beschlusses ändern. Fortfahren?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    dialogVorbereiten();
    const bool gespeichert = m_dlg->ExecuteCopy(nr);
    FillList();
    if (gespeichert) {
        m_grid->locate(QStringLiteral("LFDNR"), m_dlg->Daten().lfdnr);
        stichwortAufnehmen(m_dlg->Daten().lfdnr);
    }
}

// Runs the query again in the report's dataset instead of printing the grid's rows. The filters
// count as they stand now, so search text typed but not yet applied with "Finde" already limits
// the printout.
void TBeschlussListDlg::PrintBtnClick()
{
    if (!U1_DM)
        return;
    QueryDataset& ds = U1_DM->BeschlussIBDataSet;
    try {
        const BeschlussFilter f = Filter();
        if (!f.ganzerZeitraum && f.von > f.bis) {
            MsgDlg(QStringLiteral("\"Datum von\" ist größer als \"Datum bis\". Bitte Eingabe ändern."), mtInformation, 0, mbOK);
            return;
        }
        const GebundeneAbfrage a = BeschlussSelect(f);
        // Closed and cleared first, since the set of parameters depends on the filters: a
        // parameter left from an earlier print might not occur in the new SQL.
        ds.close();
        ds.clearParams();
        ds.setSql(a.sql);
        for (const auto& [name, wert] : a.parameter)
            ds.setParam(name, wert);
        ds.open();
        if (Vars)
            Vars->HausCaption(haus(), true, m_designer.kopf.haus);
        // The dataset has to stay open during this call, as the report and the BAND3 callback read
        // their rows from it.
        if (Berichtsauswahl)
            Berichtsauswahl(m_designer);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Beschlusssammlung konnte nicht gedruckt werden."), e);
    }
    // Reached after an exception too, so a failed print does not leave the dataset open. The early
    // return for a reversed range comes before the dataset is touched.
    ds.close();
}

// Has no export of its own: it explains the way through the preview window and, after "Yes",
// continues exactly like printing.
void TBeschlussListDlg::ExportBtnClick()
{
    const QString frage =
        QStringLiteral("Wählen Sie bitte im nachfolgenden Fenster einen Bericht und danach Schalter \"Vorschau\".\r"
                       "Im Vorschaufenster klicken Sie \"Exportieren\", um die Beschlusssammlung z.B. als PDF-Datei\r"
                       "abzuspeichern. Die PDF-Datei kann z.B. ins Internet zum download gestellt oder an Eigentümer per E-Mail\r"
                       "versendet werden. Fortfahren?");
    if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) == mrYes)
        PrintBtnClick();
}

} // namespace kovaro
