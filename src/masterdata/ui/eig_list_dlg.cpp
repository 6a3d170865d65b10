/*
 * Shows the owner addresses in a searchable, filterable grid and serves both to pick an owner and
 * to manage the list. Filter changes, searches and accepted edits lead to LoadList, which turns
 * the controls into a query, reopens m_dataset and loads the result into m_model for the grid. The
 * commands find their address through the current grid row with aktEigNr and feld. m_bereit holds
 * back reloads until showEvent has done the first one. The functions at the end set EigNr and the
 * mode before they run the dialog; after a choice EigNr carries the result back.
 */
#include "masterdata/ui/eig_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/such_bedingung.h"
#include "foundation/text_files.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"
#include "foundation/ui/search_box.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/form_karte.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kEigListSection = QStringLiteral("TEigListDlg");
const QString kEigListAuswahl = QStringLiteral("&Auswahl");
const QString kEigListNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

// One grid column: database column, caption and initial width. The captions contain umlauts and ß
// and are converted from UTF-8, while the column names are plain ASCII.
struct Spalte
{
    const char* feld;
    const char* titel;
    // The entries of kWeitere carry 0 here, which is not used: the constructor gives those columns
    // a width of 120.
    int breite;
};
// The columns the grid shows at first; the others can be shown through the column chooser.
constexpr Spalte kEigListSpalten[] = {
    {"ENAME", "Name", 140},   {"EVNAME", "Vorname", 100}, {"ESTR", "Straße", 150}, {"EPLZORT", "PLZ Ort", 140},
    {"ETEL1", "Telefon", 110}, {"EEMAIL", "EMail", 180},   {"EZUSATZ", "Zusatz", 100},
};
// Captions of the columns the grid hides at first.
constexpr Spalte kWeitere[] = {
    {"ENAME2", "Name 2", 0},      {"EVNAME2", "Vorname 2", 0}, {"ETEL2", "Telefon 2", 0},     {"EHANDY", "Handy", 0},
    {"EFAX", "Fax", 0},           {"INTERNET", "Internet", 0}, {"EZUSATZ2", "Zusatz (2)", 0}, {"EBANK", "Bank", 0},
    {"EBLZ", "BLZ", 0},           {"EKONTO", "Konto", 0},      {"EKONTOINH", "Kontoinhaber", 0}, {"EANREDE", "Anrede ", 0},
    {"ETITEL", "Titel", 0},       {"EBRIEFAN", "Briefanrede", 0}, {"EANREDE2", "Anrede 2", 0}, {"ETITEL2", "Titel 2", 0},
    {"EBRIEFAN2", "Briefanrede 2", 0}, {"ENOTIZ", "Notiz", 0},
};

} // namespace

TEigListDlg::TEigListDlg(QWidget* parent) : QDialog(parent), m_dataset(MainConnection(), kEigAdrEinzeln)
{
    setObjectName(QStringLiteral("TEigListDlg"));
    setWindowTitle(QStringLiteral("Eigentümerverwaltung"));
    setMinimumSize(770, 540);
    setMaximumSize(2048, 2048);
    // Captions are set for the hidden columns as well, so that a column shown later through the
    // chooser has a proper title.
    for (const Spalte& s : kEigListSpalten)
        m_model.setCaption(QString::fromLatin1(s.feld), QString::fromUtf8(s.titel));
    for (const Spalte& s : kWeitere)
        m_model.setCaption(QString::fromLatin1(s.feld), QString::fromUtf8(s.titel));

    auto* root = new QVBoxLayout(this);
    root->addLayout(buildLeiste());
    root->addLayout(buildFilter());

    auto* such = new QHBoxLayout;
    SuchEdit = new SearchBox(this);
    SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
    SuchEdit->setMaxLength(kMaxSuchText);
    AlleBitBtn = makeDialogButton(this, QStringLiteral("Alle anzeigen"), QKeySequence());
    AlleBitBtn->setObjectName(QStringLiteral("AlleBitBtn"));
    AlleBitBtn->setToolTip(QStringLiteral("Suche beenden, alle anzeigen"));
    // Hidden until the search box is entered, and hidden again by SucheBeenden, so the button is
    // offered while there is a search to end.
    AlleBitBtn->hide();
    such->addWidget(SuchEdit, 1);
    such->addWidget(AlleBitBtn);
    root->addLayout(such);
    m_info = new QLabel(QStringLiteral("Bitte Suchbegriff eingeben. Suche mit <Eingabe> oder <Tab> starten."), this);
    // The hint contains <Eingabe> and <Tab>; as rich text they would be taken for tags and
    // disappear.
    m_info->setTextFormat(Qt::PlainText);
    m_info->hide();
    root->addWidget(m_info);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridEigListe"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    // The position runs on across both loops: the seven visible columns take 0 to 6 and the
    // eighteen hidden ones 7 to 24, so the two groups do not collide.
    int pos = 0;
    for (const Spalte& s : kEigListSpalten)
        layout.columns.push_back({QString::fromLatin1(s.feld), pos++, s.breite, true});
    for (const Spalte& s : kWeitere)
        layout.columns.push_back({QString::fromLatin1(s.feld), pos++, 120, false});
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    m_anzahl = panels[0];
    m_anzahl->setText(QStringLiteral(" Anzahl:"));

    // One edit dialog serves the whole life of the list and keeps its flags between uses, so
    // NeuClick and BearbeitenClick both set Neu before they show it.
    m_edit = new TEigEditDlg(this);
    // Opening the editor goes through this function so that it can be exchanged; by default the
    // address is edited modally, starting on the first tab.
    EditZeigen = [](TEigEditDlg& dlg, EigAdresse& a) { return dlg.Bearbeiten(a); };

    // Activating a row does what the mode suggests: it picks the owner in selection mode and opens
    // it for editing otherwise.
    connect(m_grid, &DataGrid::rowActivated, this, [this] {
        if (auswahlModus())
            AuswahlClick();
        else
            BearbeitenClick();
    });
    connect(SuchEdit, &SearchBox::entered, this, [this] {
        AlleBitBtn->show();
        m_info->show();
    });
    // A search request can also arise before the first load or while the window is closing; the
    // two tests keep it from reading the list then.
    connect(SuchEdit, &SearchBox::searchRequested, this, [this] {
        if (m_bereit && isVisible())
            LoadList();
    });
    connect(AlleBitBtn, &QPushButton::clicked, this, &TEigListDlg::SucheBeenden);

    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    // The saved bounds and the saved grid layout come after the defaults set above, so that the
    // user's own arrangement has the last word.
    RestoreFormBounds(kEigListSection, this);
    RestoreGridLayout(m_grid);
    setAuswahlModus(true);
}

TEigListDlg::~TEigListDlg()
{
    // The child widgets are deleted by the base class, after the members of this class are gone. A
    // signal from the search box at that time would run the lambdas above on destroyed members, so
    // it is cut off first.
    SuchEdit->disconnect(this);
    // Must happen here, while grid and model still exist.
    SaveGridLayout(m_grid);
    // DruckenClick registers a pointer to the member m_dataset; it has to leave the registry
    // before that member is destroyed.
    dataModuleDatasets().remove(QStringLiteral("EigAdrIBDataSet"));
}

QLayout* TEigListDlg::buildLeiste()
{
    auto* leiste = new QHBoxLayout;
    // The caption is more than a label: auswahlModus compares it with this same constant to learn
    // the mode.
    OKBtn = AddDialogButton(this, leiste, kEigListAuswahl, QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_A));
    CancelBtn = AddDialogButton(this, leiste, QStringLiteral("A&bbruch"), QStringLiteral("CancelBtn"));
    QPushButton* drucken = AddDialogButton(this, leiste, QStringLiteral("&Drucken"), QStringLiteral("PrintBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_D));
    leiste->addSpacing(12);
    QPushButton* neu = AddDialogButton(this, leiste, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QKeySequence(Qt::CTRL | Qt::Key_N));
    neu->setToolTip(QStringLiteral("Eigentümer Neu anlegen"));
    QPushButton* bearbeiten = AddDialogButton(this, leiste, QStringLiteral("&Bearbeiten"), QStringLiteral("EditBtn"),
                                              QKeySequence(Qt::CTRL | Qt::Key_B));
    DelBtn = AddDialogButton(this, leiste, QStringLiteral("&Löschen"), QStringLiteral("DelBtn"), QKeySequence(Qt::CTRL | Qt::Key_L));
    leiste->addSpacing(12);
    m_brief = AddDialogButton(this, leiste, QStringLiteral("Brie&f"), QStringLiteral("BriefBtn"), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Judged once, while the window is being built. A subsystem that connects itself later shows
    // up when the list is opened the next time.
    const bool brief = bool(EigCallSites::instance().Brief);
    m_brief->setEnabled(brief);
    m_brief->setToolTip(brief ? QStringLiteral("Starten der Textverarbeitung und Serienbriefe an mehrere Eigentümer drucken")
                              : kEigListNichtVerfuegbar);
    TelBtn = new QToolButton(this);
    TelBtn->setObjectName(QStringLiteral("TelBtn"));
    TelBtn->setText(QStringLiteral("Tel./eMail"));
    TelBtn->setPopupMode(QToolButton::InstantPopup);
    auto* menue = new QMenu(TelBtn);
    for (const char* f : {"ETEL1", "ETEL2", "EHANDY", "EEMAIL", "INTERNET"}) {
        QAction* a = menue->addAction(QString());
        a->setData(QString::fromLatin1(f));
        connect(a, &QAction::triggered, this, [this, f = QString::fromLatin1(f)] {
            // The menu can be opened on an empty list, where no row is current; the action then
            // does nothing.
            if (aktEigNr() && Vars)
                Vars->ContactAction(feld(f), feld(QStringLiteral("ENAME")));
        });
    }
    connect(menue, &QMenu::aboutToShow, this, &TEigListDlg::kontaktMenue);
    TelBtn->setMenu(menue);
    leiste->addWidget(TelBtn);
    leiste->addSpacing(12);
    QPushButton* export_ = AddDialogButton(this, leiste, QStringLiteral("E&xport"), QStringLiteral("ExportBtn"),
                                           QKeySequence(Qt::CTRL | Qt::Key_X));
    export_->setToolTip(QStringLiteral("Exportiert die Liste in das CSV-Format"));
    m_import = AddDialogButton(this, leiste, QStringLiteral("Im&port"), QStringLiteral("ImportBtn"), QKeySequence(Qt::CTRL | Qt::Key_P));
    const bool import = bool(EigCallSites::instance().Import);
    m_import->setEnabled(import);
    m_import->setToolTip(import ? QStringLiteral("Adressen aus einer externen Datei importieren") : kEigListNichtVerfuegbar);
    leiste->addStretch();
    AddHelpButton(this, leiste, 6);

    // In selection mode the button hands back the current owner and may refuse; in management mode
    // it reads "Zurück" and simply closes the window.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (auswahlModus())
            AuswahlClick();
        else
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &TEigListDlg::AbbruchClick);
    connect(drucken, &QPushButton::clicked, this, &TEigListDlg::DruckenClick);
    connect(neu, &QPushButton::clicked, this, &TEigListDlg::NeuClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TEigListDlg::BearbeitenClick);
    connect(DelBtn, &QPushButton::clicked, this, &TEigListDlg::LoeschenClick);
    // Passes the current owner together with the numbers in the list as filtered. The false tells
    // the receiver that the letter is meant for the list and not for this one address.
    connect(m_brief, &QPushButton::clicked, this, [this] {
        if (const auto nr = aktEigNr(); nr && EigCallSites::instance().Brief)
            EigCallSites::instance().Brief(this, *nr, false, eigNummern());
    });
    connect(export_, &QPushButton::clicked, this, &TEigListDlg::ExportClick);
    // The button was enabled because Import was connected, which is why the call is made without a
    // test. The list is read again afterwards to show the addresses that were added.
    connect(m_import, &QPushButton::clicked, this, [this] {
        EigCallSites::instance().Import(this);
        LoadList();
    });
    return leiste;
}

QLayout* TEigListDlg::buildFilter()
{
    auto* zeile = new QHBoxLayout;
    cxComboBoxAuswahl = new QComboBox(this);
    cxComboBoxAuswahl->setObjectName(QStringLiteral("cxComboBoxAuswahl"));
    // The order of the entries must match the values of EigFilter, because abfrage converts the
    // index directly. The same holds for the period combo below and EigZeitraum.
    cxComboBoxAuswahl->addItems({QStringLiteral("<Alle>"), QStringLiteral("<Objekt>"), QStringLiteral("<Keinem Objekt zugeordnet>")});
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(260);
    m_hausButton = new QPushButton(QStringLiteral("…"), this);
    m_hausButton->setObjectName(QStringLiteral("HausSpeedButton"));
    m_hausButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    m_hausButton->setFixedWidth(m_hausButton->fontMetrics().horizontalAdvance(QStringLiteral("……")) + 12);
    cxComboBoxAktFrueher = new QComboBox(this);
    cxComboBoxAktFrueher->setObjectName(QStringLiteral("cxComboBoxAktFrueher"));
    cxComboBoxAktFrueher->addItems({QStringLiteral("<Aktuelle>"), QStringLiteral("<Frühere>"), QStringLiteral("<Akt.+Frühere>")});
    auto* karte = new QPushButton(QStringLiteral("Karte"), this);
    karte->setObjectName(QStringLiteral("cxButtonKarte"));
    karte->setToolTip(QStringLiteral("Adresse in Karte anzeigen"));
    zeile->addWidget(new QLabel(QStringLiteral("Anzeigen:"), this));
    zeile->addWidget(cxComboBoxAuswahl);
    zeile->addWidget(HausCBox, 1);
    zeile->addWidget(m_hausButton);
    zeile->addWidget(cxComboBoxAktFrueher);
    zeile->addStretch();
    zeile->addWidget(karte);

    // Without the data modules or a connection the house list stays empty, and the dialog can
    // still be built.
    if (DM_2 && Main_DM && MainConnection().isConnected()) {
        QStringList haeuser;
        int akt = Vars ? Vars->AktObjekt : 0;
        QList<int> nummern;
        // Names and numbers are filled in parallel, the number at position i belonging to the name
        // at i. It is stored as item data, so the filter works with the number and not with the
        // position.
        DM_2->FillHausList(haeuser, akt, -1, &nummern);
        for (int i = 0; i < haeuser.size(); ++i)
            HausCBox->addItem(haeuser[i], nummern.value(i));
        // A current house that is not in the list yields -1, which is raised to 0 and selects the
        // first entry.
        const int index = HausCBox->findData(Vars ? Vars->AktObjekt : 0);
        HausCBox->setCurrentIndex(std::max(0, index));
    }
    // Set by hand, because the combo's signal is connected further down and the selection just
    // made reports nothing.
    FilterHaus = Vars ? Vars->AktObjekt : 0;

    const auto neuLesen = [this] {
        if (m_bereit)
            LoadList();
    };
    connect(cxComboBoxAuswahl, &QComboBox::currentIndexChanged, this, neuLesen);
    connect(cxComboBoxAktFrueher, &QComboBox::currentIndexChanged, this, neuLesen);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, &TEigListDlg::hausGewaehlt);
    connect(m_hausButton, &QPushButton::clicked, this, [this] {
        // The picker changes the combo's selection, which would already trigger hausGewaehlt
        // through the signal. Blocking it leaves the one explicit call below, and so a single
        // reload.
        const QSignalBlocker block(HausCBox);
        if (PickHausForCombo(HausCBox))
            hausGewaehlt();
    });
    connect(karte, &QPushButton::clicked, this, &TEigListDlg::KarteClick);
    return zeile;
}

void TEigListDlg::setAuswahlModus(bool auswahl)
{
    // The caption is where the mode is stored. Setting another text on this button elsewhere would
    // switch the dialog out of selection mode.
    OKBtn->setText(auswahl ? kEigListAuswahl : QStringLiteral("&Zurück"));
}

bool TEigListDlg::auswahlModus() const
{
    return OKBtn->text() == kEigListAuswahl;
}

void TEigListDlg::hausGewaehlt()
{
    // A combo without a selection reports -1; the previous house filter then stays in force.
    if (HausCBox->currentIndex() < 0)
        return;
    FilterHaus = HausCBox->currentData().toInt();
    if (m_bereit)
        LoadList();
}

void TEigListDlg::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // In management mode there is no choice to abandon, so "Zurück" is the one button for
        // leaving.
        CancelBtn->setVisible(auswahlModus());
        // Keeps the filter signals from starting further loads while the list is being prepared;
        // the flag is set once the right row is current.
        m_bereit = false;
        LoadList();
        // -1 stands for no preselected owner. A real number is remembered so that AbbruchClick can
        // return to it after the user has moved about in the list.
        if (EigNr != -1)
            StartEigNr = EigNr;
        // Has to follow LoadList, which leaves the grid on its first row. With -1 no row matches
        // and the first one stays current.
        LocateEigNr(EigNr);
        m_grid->setFocus();
        m_bereit = true;
    }
    QDialog::showEvent(event);
}

// Accepting, rejecting and closing the window all pass through here, so the window bounds are
// saved on whichever way the user leaves.
void TEigListDlg::done(int result)
{
    SaveFormBounds(kEigListSection, this);
    DelBtn->setVisible(true);
    // From here on changes of filter or search text no longer reload the list; the next showEvent
    // starts afresh.
    m_bereit = false;
    QDialog::done(result);
}

void TEigListDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        SuchEdit->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Escape inside the search box ends the search instead of closing the window. Elsewhere it
    // goes on to QDialog, which rejects.
    if (event->key() == Qt::Key_Escape && SuchEdit->hasFocus()) {
        SucheBeenden();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TEigListDlg::SucheBeenden()
{
    m_info->hide();
    AlleBitBtn->hide();
    // The box is reset before the load, because abfrage takes the search text from it.
    SuchEdit->showPlaceholder();
    LoadList();
}

EigListeAbfrage TEigListDlg::abfrage(bool mitSortierung) const
{
    // Turns the state of the controls into a query without touching the database result. LoadList
    // and DruckenClick share it, so the printout uses the same filter and search text as the grid.
    const bool objekt = cxComboBoxAuswahl->currentIndex() == int(EigFilter::Objekt);
    EigListeAbfrage a;
    // A combo without a selection gives -1; it is raised to 0, so the enumeration receives the
    // value of the first entry.
    a.filter = EigFilter(std::max(0, cxComboBoxAuswahl->currentIndex()));
    a.haus = FilterHaus;
    // The kind of house matters for the house filter alone and is not asked for otherwise; 0 also
    // hides the period choice in LoadList.
    a.hausArt = objekt && Vars ? Vars->GetHausArt(FilterHaus) : 0;
    a.zeitraum = EigZeitraum(std::max(0, cxComboBoxAktFrueher->currentIndex()));
    a.suchText = SuchEdit->searchText();
    // The grid's sort keys are added on request, in their order of precedence, for output that
    // must come sorted from the database.
    if (mitSortierung)
        for (const auto& k : m_grid->sortKeys())
            a.sortierung.append({k.column, k.descending});
    return a;
}

void TEigListDlg::LoadList()
{
    const EigListeAbfrage a = abfrage();
    const bool objekt = a.filter == EigFilter::Objekt;
    // The controls follow the query just built: the house choice appears with the filter <Objekt>,
    // and the period beside it when that house also has a kind other than 0.
    HausCBox->setVisible(objekt);
    m_hausButton->setVisible(objekt);
    cxComboBoxAktFrueher->setVisible(objekt && a.hausArt != 0);
    try {
        EigListeOeffnen(m_dataset, a);
        m_model.load(m_dataset);
    } catch (const std::exception& e) {
        // After a failed read the rows of the previous filter must not stay under the new one, so
        // the list is emptied and the count shows 0.
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Die Eigentümerliste konnte nicht gelesen werden."), e);
    }
    m_anzahl->setText(anzahlText());
    // The former row is not kept. A caller that wants a certain owner current calls LocateEigNr
    // after this method.
    m_grid->goToFirstRow();
}

QString TEigListDlg::anzahlText() const
{
    return QStringLiteral("Anzahl: ") + QString::number(m_model.rowCount());
}

void TEigListDlg::LocateEigNr(int eigNr)
{
    // The number is wrapped as a 64-bit integer, the type in which aktEigNr and eigNummern find it
    // in the model. An owner hidden by the current filter is not found, and the first row becomes
    // current.
    if (!m_grid->locate(QStringLiteral("EIGNR"), QVariant(qlonglong(eigNr))))
        m_grid->goToFirstRow();
}

std::optional<int> TEigListDlg::aktEigNr() const
{
    // The source row is needed because the grid can be sorted: the third line on screen need not
    // be row 2 of the model. Outside the model's range there is no current owner.
    const int row = m_grid->currentSourceRow();
    if (row < 0 || row >= m_model.rowCount())
        return std::nullopt;
    const db::DbValue v = m_model.value(row, QStringLiteral("EIGNR"));
    if (const auto* n = std::get_if<int64_t>(&v))
        return int(*n);
    return std::nullopt;
}

QString TEigListDlg::feld(const QString& name) const
{
    const int row = m_grid->currentSourceRow();
    const db::DbValue v = m_model.value(row, name);
    // A value that is not text, such as NULL, becomes an empty string, so the callers can build
    // captions and messages without testing it.
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    return {};
}

QList<int> TEigListDlg::eigNummern() const
{
    QList<int> r;
    // Walks the model and not the selection, so the list covers the owners that match filter and
    // search. Rows without an integer number are left out.
    for (int i = 0; i < m_model.rowCount(); ++i) {
        const db::DbValue v = m_model.value(i, QStringLiteral("EIGNR"));
        if (const auto* n = std::get_if<int64_t>(&v))
            r << int(*n);
    }
    return r;
}

// --- Commands --------------------------------------------------------------------------------------

void TEigListDlg::AuswahlClick()
{
    const auto nr = aktEigNr();
    if (!nr) {
        // An empty list has no address to hand back: 0 would reach owner and house rows.
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Number and text are taken before accept, so they are ready when exec returns to the caller.
    EigNr = *nr;
    AuswahlText = EigAuswahlText(feld(QStringLiteral("ENAME")), feld(QStringLiteral("EVNAME")));
    accept();
}

void TEigListDlg::AbbruchClick()
{
    // Marks the result as no choice. Going back to StartEigNr undoes the user's wandering in the
    // list, in case the same dialog object is shown again.
    EigNr = -1;
    if (StartEigNr != -1)
        LocateEigNr(StartEigNr);
    reject();
}

void TEigListDlg::NeuClick()
{
    // The number is drawn before the editor opens, so it is used up even if the user cancels, and
    // gaps in the numbering are normal.
    EigAdresse a = EigAdresse::Neu(int(Main_DM->NextGeneratorId(QStringLiteral("EIGADR_EIGNR_GEN"), 1)));
    m_edit->Neu = true;
    if (EditZeigen(*m_edit, a) == QDialog::Accepted) {
        LoadList();
        // The new address may sort anywhere, so it is looked up by its number after the reload; if
        // the current filter excludes it, the first row is shown.
        LocateEigNr(a.eigNr());
    }
}

void TEigListDlg::BearbeitenClick()
{
    const auto nr = aktEigNr();
    if (!nr) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    std::optional<EigAdresse> a;
    try {
        // The address is read from the database and not taken from the grid row, which may be
        // older. Bearbeiten reads it once more when it holds the lock.
        a = EigAdresse::Lesen(MainConnection(), *nr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht gelesen werden."), e);
        return;
    }
    // The row can have been deleted since the list was loaded; this is reported separately from a
    // failed read.
    if (!a) {
        MsgDlg(Vars->MsgNichtGefunden, mtInformation, 0, mbOK);
        return;
    }
    m_edit->Neu = false;
    if (EditZeigen(*m_edit, *a) == QDialog::Accepted) {
        LoadList();
        LocateEigNr(*nr);
    }
}

void TEigListDlg::LoeschenClick()
{
    const auto nr = aktEigNr();
    if (!nr) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The question comes before the lock, so no row is held while the user is still thinking about
    // it.
    if (MsgDlg(QStringLiteral("Möchten Sie den Eigentümer ") + feld(QStringLiteral("ENAME")) + QStringLiteral(" wirklich löschen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // An owner another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre =
        SatzHalten(MainConnection(), QStringLiteral("EIGADR"), QString::number(*nr), QStringLiteral("Die Adresse konnte nicht gelesen werden."));
    if (!sperre)
        return;
    // A refusal is no error: the owner cannot be deleted, the user is told so, and the list stays
    // as it is. The lock is held until the method returns, so it covers the deletion.
    if (!EigLoeschen(MainConnection(), *nr)) {
        MsgDlg(EigNichtLoeschbarMeldung(), mtInformation, 0, mbOK);
        return;
    }
    LoadList();
}

void TEigListDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Liste der Eigentümer");
    // The house appears in the title when it really restricts the list, for the combo keeps its
    // selection under the other filters too.
    if (cxComboBoxAuswahl->currentIndex() == int(EigFilter::Objekt))
        kopf.titel += QStringLiteral(" - ") + HausCBox->currentText();
    // The printout follows the grid's order.
    try {
        EigListeOeffnen(m_dataset, abfrage(true));
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Eigentümerliste konnte nicht gelesen werden."), e);
        return;
    }
    // The printout gets its rows through this name in the registry. The registry holds a pointer
    // to the member, which the destructor takes out again.
    dataModuleDatasets().add(QStringLiteral("EigAdrIBDataSet"), &m_dataset);
    // Report type and heading have to be set before the print dialog is shown.
    QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("TEigListDlg"), kopf);
    QRDPrWasDlg()->ShowModal();
}

void TEigListDlg::ExportClick()
{
    try {
        // Works on the dataset as it was opened last, so the file follows the filter and search in
        // use. A file that cannot be written is reported with the text of the exception.
        EigExportieren(m_dataset, Vars->ProgDir);
    } catch (const FileError& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

void TEigListDlg::KarteClick()
{
    if (!aktEigNr()) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    KarteZeigen(this, feld(QStringLiteral("ESTR")), feld(QStringLiteral("EPLZORT")), Vars->VerwStr, Vars->VerwOrt);
}

void TEigListDlg::kontaktMenue()
{
    static const QHash<QString, QString> titel = {
        {QStringLiteral("ETEL1"), QStringLiteral("Tel. : ")},   {QStringLiteral("ETEL2"), QStringLiteral("Tel. : ")},
        {QStringLiteral("EHANDY"), QStringLiteral("Mobil: ")},  {QStringLiteral("EEMAIL"), QStringLiteral("eMail: ")},
        {QStringLiteral("INTERNET"), QStringLiteral("Internet: ")},
    };
    // Fills the captions from the current row just before the menu opens. This menu has no
    // separator, so each action carries a column name and none has to be skipped.
    for (QAction* a : TelBtn->menu()->actions())
        a->setText(titel.value(a->data().toString()) + feld(a->data().toString()));
}

// --- Entry points ----------------------------------------------------------------------------------

std::optional<int> EigentuemerWaehlen(QWidget* parent, int eigNr)
{
    TEigListDlg dlg(parent);
    // Number and mode must stand before exec, because showEvent reads both to choose the row and
    // to show or hide "Abbruch".
    dlg.EigNr = eigNr;
    dlg.setAuswahlModus(true);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // In selection mode AuswahlClick is what accepts the dialog, and it has stored the chosen
    // number by then.
    return dlg.EigNr;
}

void EigentuemerVerwalten(QWidget* parent)
{
    TEigListDlg dlg(parent);
    // No owner is preselected, so the list opens on its first row. The result of exec is ignored,
    // because changes are written while the window is open.
    dlg.EigNr = -1;
    dlg.setAuswahlModus(false);
    dlg.exec();
}

} // namespace kovaro
