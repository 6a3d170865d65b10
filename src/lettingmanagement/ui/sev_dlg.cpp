/*
 * Runs the main window of letting management: a list on the left drives a stack of five pages,
 * below a header that picks one house or all of them and which contracts are shown. Header changes
 * go through OpenVertragsliste, which reopens the data module's SEVIBDataSet and loads it into the
 * grid model, and then seiteAktualisieren for the visible page. Editing, printing and deleting a
 * contract start here and end with the list read anew. m_fuellen mutes handlers while the code
 * itself changes controls. Execute calls Vorbereiten for the house lists before it shows the
 * window.
 */
#include "lettingmanagement/ui/sev_dlg.h"

#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/grid_layout.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "lettingmanagement/ui/sev_abrechnung_seite.h"
#include "lettingmanagement/ui/sev_abstimm_seite.h"
#include "lettingmanagement/ui/sev_ausw_dlg.h"
#include "lettingmanagement/ui/sev_daten_dlg.h"
#include "lettingmanagement/ui/sev_kauszug_dlg.h"
#include "lettingmanagement/ui/sev_man_soll_dlg.h"
#include "lettingmanagement/ui/sev_mietueberschuss_seite.h"
#include "lettingmanagement/ui/sev_soll_bu_seite.h"
#include "lettingmanagement/ui/sev_soll_buchen_dlg.h"
#include "lettingmanagement/ui/sev_sollstellung_seite.h"
#include "lettingmanagement/ui/sev_ueb_last_seite.h"
#include "payments/ui/s_soll_state_dlg.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCloseEvent>
#include <QSignalBlocker>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Indexed by page number, parallel to kSevSeitenIcons and to the order in which the constructor
// fills Seiten. The loops and the range check in SeiteWaehlen use fixed bounds, so a further page
// needs both tables, those bounds and the index tests changed together.
const char* const kSevSeitenTitel[] = {"Stammdaten Verträge", "Monatliche Verarbeitung", "Mietüberschuß überweisen",
                                       "Abrechnung mit Eigentümer", "Abstimmliste Garantiemieten"};
// Captions by tab index 0 to 2. VerarbeitungsTabWaehlen keeps its own longer titles in the same
// order.
const char* const kSevVerarbeitungTabs[] = {"Automatische Sollstellung", "Überweisungen/Lastschriften (DTAUS)",
                                            "Sollstellungen buchen"};
const char* const kSevSeitenIcons[] = {"x-office-address-book", "view-calendar", "mail-send", "x-office-document",
                                       "view-list-details"};
const QString kSevNochNicht = QStringLiteral("Noch nicht verfügbar");

} // namespace

// The order of the steps counts: Seiten and VerarbeitungTabs must exist before pages are put into
// them, and m_sollState before the TSEVSollstellungSeite that takes a reference to it. Saved
// settings are read before the controls are preset from them, and SeiteWaehlen(0) comes after the
// real pages have replaced the placeholders.
TSEVDlg::TSEVDlg(QWidget* parent) : QDialog(parent), m_engine(dataModuleDatasets())
{
    setObjectName(QStringLiteral("SEVDlg"));
    setWindowTitle(QStringLiteral("SE-Verwaltung"));
    setMinimumSize(1003, 700);
    setMaximumSize(2048, 2048);
    resize(1003, 700);

    auto* root = new QHBoxLayout(this);
    root->addWidget(buildAuswahlListe());
    auto* rechts = new QVBoxLayout;
    LabelAuswahl = new QLabel(this);
    LabelAuswahl->setObjectName(QStringLiteral("LabelAuswahl"));
    QFont f = LabelAuswahl->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    LabelAuswahl->setFont(f);
    rechts->addWidget(LabelAuswahl);
    rechts->addWidget(buildKopf());
    Seiten = new QStackedWidget(this);
    Seiten->addWidget(buildVertragsSeite());
    Seiten->addWidget(buildVerarbeitungsSeite());
    // Pages 2 to 4 start as placeholders so that the stack has its final indices at once;
    // ersetzeSeite swaps the real widgets in further down.
    for (int i = 2; i < 5; ++i)
        Seiten->addWidget(buildPlatzhalter(QString::fromUtf8(kSevSeitenTitel[i])));
    rechts->addWidget(Seiten, 1);
    root->addLayout(rechts, 1);

    // The dialogs the window owns for its lifetime.
    m_sollState = new TSSollStateDlg(this);
    // One picker serves the whole window: Vorbereiten fills its house list, ShowKontoauszug runs
    // it and also hands it to the statement dialog.
    m_ausw = new TSEVAuswDlg(this);
    m_daten = new TSEVDatenDlg(this);
    m_sollBuchen = new TSEVSollBuchenDlg(this);
    m_daten->Drucken = [this](const sev::VertragsDruck& druck, const QString& titel) { DruckeVertragsdaten(druck, titel); };
    m_daten->Kontoauszug = [this](int onr, int sevKnr) { ShowKontoauszug(onr, sevKnr); };
    // Moves the grid selection along with the step, so the list stands on the contract the dialog
    // shows. With 5 rows and row 4 selected, +1 gives row 5, which is past the end, and nothing is
    // returned. A contract opened on its own (m_einzelVertrag) has no place in the list, so it
    // gets no neighbour either.
    m_daten->Nachbar = [this](int richtung) -> std::optional<std::pair<int, int>> {
        const int row = m_grid->currentSourceRow() + richtung;
        if (m_einzelVertrag || m_grid->currentSourceRow() < 0 || row < 0 || row >= m_model.rowCount())
            return std::nullopt;
        m_grid->setCurrentSourceRow(row);
        return std::pair{int(db::toInt(m_model.value(row, QStringLiteral("ONR")))),
                         int(db::toInt(m_model.value(row, QStringLiteral("SEVKNR"))))};
    };
    // Inserting at 0 pushes the two placeholder tabs from buildVerarbeitungsSeite to 1 and 2, the
    // positions where they are replaced below. A change signal raised here has no effect on the
    // title, because VerarbeitungsTabWaehlen stops early while page 1 is not the visible one.
    m_sollSeite = new TSEVSollstellungSeite(*this, *m_sollState, VerarbeitungTabs);
    VerarbeitungTabs->insertTab(0, m_sollSeite, QString::fromUtf8(kSevVerarbeitungTabs[0]));
    VerarbeitungTabs->setCurrentIndex(0);

    m_designer.verbinde(m_engine);
    // Key of the row SEVIBDataSet stands on, as house and contract number: house 12 with contract
    // 3 gives "12;3". It is read when the designer asks, so the dataset must be on the right
    // contract by then.
    m_designer.aktuellerVertrag = []() -> QString {
        if (!U1_DM)
            return QString();
        return db::toString(U1_DM->SEVIBDataSet.fieldValue(QStringLiteral("ONR"))) + u';' +
               db::toString(U1_DM->SEVIBDataSet.fieldValue(QStringLiteral("SEVKNR")));
    };
    // Looked up afresh from the current row of the transfer dataset at each call, so the result
    // follows that row; without a data module it is an empty value.
    m_designer.aktuellesGegenkonto = []() -> sev::Gegenkonto {
        if (!U1_DM)
            return {};
        const sev::UebLastZeile z = sev::uebLastZeile(U1_DM->SEVUebIBDataSet);
        return sev::GetGegenkonto(MainConnection(), z.onr, z.sevKnr, z.knr, z.liefKnr);
    };
    // A replaceable function: callers in this window go through it rather than to the print dialog
    // directly, and test it for empty first.
    BerichtDrucken = [this](const QString& typ, const reports::BerichtKopf& kopf) {
        if (QRDPrWasDlg)
            QRDPrWasDlg()->RunBericht(typ, &m_engine, kopf);
    };

    // Settings, presets and the list module's state, then the change events.
    try {
        m_einstellungen = sev::SevEinstellungen::lesen(kovaIni());
        m_textschluessel = kovaIni().ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("LASTSCHKEY"), 1);
        m_dtausTextschluessel = sev::dtausTextschluessel(m_textschluessel);
    } catch (const std::exception&) {
        // Unreadable settings leave the defaults.
    }
    // The combo has three entries, so a stored value outside 0 to 2 is pulled to the nearest one:
    // 7 selects "Alle", -1 selects the current contracts.
    VertraegeCBox->setCurrentIndex(std::clamp(m_einstellungen.vertraegeZeit, 0, 2));
    {
        // Swapping tabs changes the current index, and the blocker keeps those changes from
        // reaching VerarbeitungsTabWaehlen. removeTab does not delete the widget, hence the
        // explicit delete. The removed tab takes its disabled state and tooltip with it, so the
        // real tab starts enabled. One tab is swapped at a time to keep the index of the next one
        // valid.
        QSignalBlocker stumm(VerarbeitungTabs);
        QWidget* platzhalter = VerarbeitungTabs->widget(1);
        VerarbeitungTabs->removeTab(1);
        delete platzhalter;
        m_uebLastSeite = new TSEVUebLastSeite(*this, VerarbeitungTabs);
        VerarbeitungTabs->insertTab(1, m_uebLastSeite, QString::fromUtf8(kSevVerarbeitungTabs[1]));
        QWidget* platzhalter2 = VerarbeitungTabs->widget(2);
        VerarbeitungTabs->removeTab(2);
        delete platzhalter2;
        m_sollBuSeite = new TSEVSollBuSeite(*this, VerarbeitungTabs);
        VerarbeitungTabs->insertTab(2, m_sollBuSeite, QString::fromUtf8(kSevVerarbeitungTabs[2]));
        VerarbeitungTabs->setCurrentIndex(0);
    }
    // The member is assigned inside the argument, so it is set by the time the page goes into the
    // stack; seiteAktualisieren and SeiteWaehlen test these pointers before they use them.
    ersetzeSeite(2, m_muSeite = new TSEVMietueberschussSeite(*this, Seiten));
    ersetzeSeite(3, m_abrSeite = new TSEVAbrechnungSeite(*this, Seiten));
    ersetzeSeite(4, m_abstSeite = new TSEVAbstimmSeite(*this, Seiten));
    // A day of 0 is raised to 1 in Vars itself, so later readers see the same day that the page is
    // preset with.
    if (Vars && Vars->SollTag == 0)
        Vars->SollTag = 1;
    m_sollSeite->SollDatumVorbelegen(Vars ? Vars->SollTag : 1);
    if (U1_DM)
        U1_DM->MinUeberschuss = -1;
    ApplyLookAndFeel(this);
    SeiteWaehlen(0);
    // From here on, changes in the header combos reload the list.
    m_fuellen = false;
}

// The dataset belongs to the data module and outlives this window, so it is closed here rather
// than destroyed. The test covers a data module that is already gone.
TSEVDlg::~TSEVDlg()
{
    if (U1_DM)
        U1_DM->SEVIBDataSet.close();
}

// --- Building -----------------------------------------------------------------------------------------

QWidget* TSEVDlg::buildAuswahlListe()
{
    AuswahlListe = new QListWidget(this);
    AuswahlListe->setObjectName(QStringLiteral("AuswahlListe"));
    AuswahlListe->setViewMode(QListView::ListMode);
    AuswahlListe->setIconSize(QSize(32, 32));
    AuswahlListe->setSpacing(6);
    AuswahlListe->setFixedWidth(260);
    for (int i = 0; i < 5; ++i)
        AuswahlListe->addItem(new QListWidgetItem(ThemeIcon(QString::fromLatin1(kSevSeitenIcons[i]), QStyle::SP_FileDialogDetailedView),
                                                  QString::fromUtf8(kSevSeitenTitel[i])));
    // Row -1 means no selection and is ignored. SeiteWaehlen blocks this signal when it sets the
    // row itself, so the two do not call each other in a loop.
    connect(AuswahlListe, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            SeiteWaehlen(row);
    });
    return AuswahlListe;
}

QWidget* TSEVDlg::buildKopf()
{
    auto* kopf = new QFrame(this);
    kopf->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(kopf);
    NurHRButton = new QRadioButton(QStringLiteral(" &Objekt"), kopf);
    NurHRButton->setObjectName(QStringLiteral("NurHRButton"));
    NurHRButton->setChecked(true);
    AlleORButton = new QRadioButton(QStringLiteral("&Alle Objekte"), kopf);
    AlleORButton->setObjectName(QStringLiteral("AlleORButton"));
    HausCBox = new QComboBox(kopf);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(240);
    InstallEnterToNextControl(HausCBox);
    HausSpeedButton = new QPushButton(kopf);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    HausSpeedButton->setAutoDefault(false);
    AnzeigeLabel = new QLabel(QStringLiteral("Anzeige:"), kopf);
    VertraegeCBox = new QComboBox(kopf);
    VertraegeCBox->setObjectName(QStringLiteral("VertraegeCBox"));
    VertraegeCBox->addItems({QStringLiteral("Aktuelle Verträge"), QStringLiteral("Abgelaufene Verträge"), QStringLiteral("Alle")});
    InstallEnterToNextControl(VertraegeCBox);
    h->addWidget(NurHRButton);
    h->addWidget(HausCBox, 1);
    h->addWidget(HausSpeedButton);
    h->addWidget(AlleORButton);
    h->addSpacing(16);
    h->addWidget(AnzeigeLabel);
    h->addWidget(VertraegeCBox);

    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            hausGewaehlt();
    });
    // The picker changes the combo's index, which would reload the list through the handler above.
    // Muting that and calling hausGewaehlt afterwards gives one reload per choice, and none when
    // the picker is cancelled.
    connect(HausSpeedButton, &QPushButton::clicked, this, [this] {
        m_fuellen = true;
        const bool gewaehlt = PickHausForCombo(HausCBox);
        m_fuellen = false;
        if (gewaehlt)
            hausGewaehlt();
    });
    // clicked comes from the user and not from setChecked, so hausGewaehlt can check this button
    // itself without being called again.
    connect(NurHRButton, &QRadioButton::clicked, this, &TSEVDlg::hausGewaehlt);
    connect(AlleORButton, &QRadioButton::clicked, this, &TSEVDlg::modusGewaehlt);
    connect(VertraegeCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            modusGewaehlt();
    });
    return kopf;
}

QWidget* TSEVDlg::buildVertragsSeite()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->setContentsMargins(0, 0, 0, 0);
    // Besides being the columns shown, these names are how rows are read back: ONR and SEVKNR
    // together identify a contract for editing, deleting and the statement, and EIGKNR is passed
    // on when one is deleted.
    m_model.setFields({QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("EIGKNR"), QStringLiteral("DATUMVON"),
                       QStringLiteral("DATUMBIS"), QStringLiteral("LETZTJAHRMON")});
    m_model.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    m_model.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrags-Nr."));
    m_model.setCaption(QStringLiteral("EIGKNR"), QStringLiteral("Eigentümer"));
    m_model.setCaption(QStringLiteral("DATUMVON"), QStringLiteral("Vertragsbeginn"));
    m_model.setCaption(QStringLiteral("DATUMBIS"), QStringLiteral("Vertragsende"));
    m_model.setCaption(QStringLiteral("LETZTJAHRMON"), QStringLiteral("Zuletzt verarbeitet"));
    m_grid = new DataGrid(seite);
    m_grid->setObjectName(QStringLiteral("cxGridSEV"));
    m_grid->setModel(&m_model);
    GridLayout spalten;
    spalten.columns = {{QStringLiteral("ONR"), 0, 50, true},
                       {QStringLiteral("SEVKNR"), 1, 95, true},
                       {QStringLiteral("EIGKNR"), 2, 300, true},
                       {QStringLiteral("DATUMVON"), 3, 105, true},
                       {QStringLiteral("DATUMBIS"), 4, 105, true},
                       {QStringLiteral("LETZTJAHRMON"), 5, 130, true}};
    m_grid->applyLayout(spalten);
    v->addWidget(m_grid, 1);

    auto* suche = new QHBoxLayout;
    SuchEdit = new QLineEdit(seite);
    SuchEdit->setObjectName(QStringLiteral("SuchEdit"));
    SuchEdit->setMaxLength(255);
    auto* finde = new QPushButton(QStringLiteral("&Finde"), seite);
    auto* alle = new QPushButton(QStringLiteral("All&e"), seite);
    suche->addWidget(new QLabel(QStringLiteral("Suche:"), seite));
    suche->addWidget(SuchEdit, 1);
    suche->addWidget(finde);
    suche->addWidget(alle);
    v->addLayout(suche);

    auto* knoepfe = new QHBoxLayout;
    QPushButton* neu = AddDialogButton(this, knoepfe, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"));
    QPushButton* bearbeiten = AddDialogButton(this, knoepfe, QStringLiteral("&Bearbeiten"), QStringLiteral("BearbeitenBtn"));
    QPushButton* loeschen = AddDialogButton(this, knoepfe, QStringLiteral("&Löschen"), QStringLiteral("LoeschenBtn"));
    KontoauszugBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Kontoauszug"), QStringLiteral("BitBtnKontoauszug"));
    knoepfe->addStretch();
    QPushButton* zurueck = AddDialogButton(this, knoepfe, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, knoepfe, 473);
    v->addLayout(knoepfe);
    // Return in the search field already runs FindeClick through returnPressed; as auto-default
    // buttons of a dialog these two could be triggered by Return as well.
    for (QPushButton* b : {finde, alle})
        b->setAutoDefault(false);

    connect(neu, &QPushButton::clicked, this, &TSEVDlg::NeuClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TSEVDlg::BearbeitenClick);
    connect(m_grid, &DataGrid::rowActivated, this, &TSEVDlg::BearbeitenClick);
    connect(loeschen, &QPushButton::clicked, this, &TSEVDlg::LoeschenClick);
    // With no row selected, contract number 0 is passed, which makes ShowKontoauszug ask for the
    // contract, starting from the chosen house.
    connect(KontoauszugBtn, &QPushButton::clicked, this, [this] {
        const int row = m_grid->currentSourceRow();
        if (row < 0)
            ShowKontoauszug(m_haus, 0);
        else
            ShowKontoauszug(int(db::toInt(m_model.value(row, QStringLiteral("ONR")))),
                            int(db::toInt(m_model.value(row, QStringLiteral("SEVKNR")))));
    });
    connect(finde, &QPushButton::clicked, this, &TSEVDlg::FindeClick);
    connect(alle, &QPushButton::clicked, this, &TSEVDlg::AlleClick);
    connect(SuchEdit, &QLineEdit::returnPressed, this, &TSEVDlg::FindeClick);
    // accept ends in done, which writes the settings, and makes Execute return true.
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);
    return seite;
}

// Adds the tabs for captions 1 and 2, so they sit at positions 0 and 1 for now, which is why the
// calls use i - 1. The constructor later inserts the first tab in front of them.
QWidget* TSEVDlg::buildVerarbeitungsSeite()
{
    VerarbeitungTabs = new QTabWidget(this);
    for (int i = 1; i < 3; ++i) {
        VerarbeitungTabs->addTab(buildPlatzhalter(QString::fromUtf8(kSevVerarbeitungTabs[i])), QString::fromUtf8(kSevVerarbeitungTabs[i]));
        VerarbeitungTabs->setTabEnabled(i - 1, false);
        VerarbeitungTabs->setTabToolTip(i - 1, kSevNochNicht);
    }
    connect(VerarbeitungTabs, &QTabWidget::currentChanged, this, &TSEVDlg::VerarbeitungsTabWaehlen);
    return VerarbeitungTabs;
}

// removeWidget takes a page out of the stack without deleting it, so the old page is deleted here.
// Inserting at the same index keeps the page numbers that SeiteWaehlen and seiteAktualisieren test
// for.
void TSEVDlg::ersetzeSeite(int index, QWidget* seite)
{
    QWidget* platzhalter = Seiten->widget(index);
    Seiten->removeWidget(platzhalter);
    delete platzhalter;
    Seiten->insertWidget(index, seite);
}

QWidget* TSEVDlg::buildPlatzhalter(const QString& titel)
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* l = new QLabel(titel + QStringLiteral(": ") + kSevNochNicht, seite);
    l->setAlignment(Qt::AlignCenter);
    l->setEnabled(false);
    v->addWidget(l);
    return seite;
}

// --- Opening -----------------------------------------------------------------------------------------------

bool TSEVDlg::Vorbereiten()
{
    // Re-arms einstellungenSchreiben, which otherwise does nothing after its first run, for the
    // coming display of the window.
    m_geschrieben = false;
    QStringList haeuser;
    try {
        haeuser = sev::sevHaeuser(MainConnection(), Vars->AlleObjekteZeigen, Vars->AktVerwalter);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Objekte können nicht gelesen werden."), e);
        return false;
    }
    // An empty list stops before the window is shown, since the rest of the window needs a chosen
    // house.
    if (haeuser.isEmpty()) {
        MsgDlg(QStringLiteral("Keine Objekte bzw. nur WEG-Objekte vorhanden. Keine SE-Verwaltung möglich."), mtInformation, 0, mbOK);
        return false;
    }
    // clear and addItems change the combo's index, and each change would reload the contracts for
    // a half-filled list.
    m_fuellen = true;
    HausCBox->clear();
    HausCBox->addItems(haeuser);
    m_ausw->HausCBox->clear();
    m_ausw->HausCBox->addItems(haeuser);
    // Starts on the house last in use. With entries for houses 3, 7 and 12 and AktObjekt 7 the
    // index becomes 1; without a match it stays 0, the first entry.
    int index = 0;
    for (int i = 0; i < haeuser.size(); ++i)
        if (sev::hausNrAusEintrag(haeuser[i]) == Vars->AktObjekt)
            index = i;
    HausCBox->setCurrentIndex(index);
    // Set by hand because the muted handler did not run hausGewaehlt for the new index.
    m_haus = sev::hausNrAusEintrag(HausCBox->currentText());
    m_fuellen = false;
    OpenVertragsliste();
    seiteAktualisieren();
    return true;
}

// False when the houses cannot be read or there are none, and also when the window is closed other
// than by accept.
bool TSEVDlg::Execute()
{
    if (!Vorbereiten())
        return false;
    m_abstSeite->NeuGezeigt();
    return exec() == QDialog::Accepted;
}

bool TSEVDlg::NurObjekt() const
{
    return NurHRButton->isChecked();
}

// The house numbers the chosen mode covers: the one in m_haus, or those of the combo entries in
// their order. Pages can loop over the result without asking for the mode.
QList<int> TSEVDlg::Haeuser() const
{
    if (NurObjekt())
        return {m_haus};
    QList<int> alle;
    for (int i = 0; i < HausCBox->count(); ++i)
        alle << sev::hausNrAusEintrag(HausCBox->itemText(i));
    return alle;
}

// The one place that fills the contract grid. If the query fails, the message is shown and the
// model is not loaded again. On success the selection goes to the first row, so a caller that
// wants to keep its row must set it again afterwards.
void TSEVDlg::OpenVertragsliste()
{
    if (!U1_DM)
        return;
    // Stored ahead of RefilterSEV so that the current search text is in Vars when the filter is
    // renewed; the cut to 255 matches the length limit of the edit field.
    Vars->SEVSuchText = SuchEdit->text().left(255);
    U1_DM->RefilterSEV();
    const bool objekt = NurObjekt();
    try {
        // The combo index is cast straight to VertragsFilter, so the order of its entries must
        // match that enum. The house is passed as a range: house 12 gives 12 to 12, all houses
        // give 1 to 999.
        sev::oeffneVertragsliste(U1_DM->SEVIBDataSet, sev::VertragsFilter(VertraegeCBox->currentIndex()), objekt ? m_haus : 1,
                                 objekt ? m_haus : 999, QDate::currentDate());
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Verträge können nicht gelesen werden."), e);
        return;
    }
    m_model.load(U1_DM->SEVIBDataSet);
    m_grid->goToFirstRow();
}

// Uses data() and therefore the display text of the cells, not the raw numbers that value()
// returns.
QStringList TSEVDlg::VertragslisteZeilen() const
{
    QStringList zeilen;
    for (int r = 0; r < m_model.rowCount(); ++r) {
        QStringList spalten;
        for (int c = 0; c < m_model.columnCount(); ++c)
            spalten << m_model.data(m_model.index(r, c)).toString();
        zeilen << spalten.join(QStringLiteral(" | "));
    }
    return zeilen;
}

void TSEVDlg::setAktVertrag(int row)
{
    m_grid->setCurrentSourceRow(row);
}

// --- Header and pages ----------------------------------------------------------------------------------------

void TSEVDlg::hausGewaehlt()
{
    // Picking a house also leaves the "Alle Objekte" mode, so the list shown and m_haus agree
    // afterwards.
    m_fuellen = true;
    NurHRButton->setChecked(true);
    m_fuellen = false;
    m_haus = sev::hausNrAusEintrag(HausCBox->currentText());
    OpenVertragsliste();
    seiteAktualisieren();
}

// Serves the switch to all houses and the choice of contracts shown; m_haus is left alone, so it
// still names the house to return to.
void TSEVDlg::modusGewaehlt()
{
    OpenVertragsliste();
    seiteAktualisieren();
}

void TSEVDlg::seiteAktualisieren()
{
    // Stands before the m_fuellen test, so the month status is renewed even while handlers are
    // muted; the recalculations below are skipped then.
    if (Seiten->currentIndex() == 1 && VerarbeitungTabs->currentIndex() == 0)
        m_sollSeite->UpdateMonatsstatus();
    if (m_fuellen)
        return;
    if (Seiten->currentIndex() == 2 && m_muSeite)
        m_muSeite->BerechneUeberschuesse();
    if (Seiten->currentIndex() == 3 && m_abrSeite)
        m_abrSeite->FillAbrechnungsliste();
    if (Seiten->currentIndex() == 4 && m_abstSeite)
        m_abstSeite->OpenAbstimmliste();
}

// Switches the stack, the list row, the title and the header controls together; an index outside 0
// to 4 changes nothing. The previous page is kept in a local because the enter and leave calls
// depend on both ends of the change.
void TSEVDlg::SeiteWaehlen(int index)
{
    if (index < 0 || index > 4)
        return;
    // Needed when the call does not come from the list itself. The block prevents
    // currentRowChanged from calling this method a second time.
    if (AuswahlListe->currentRow() != index) {
        AuswahlListe->blockSignals(true);
        AuswahlListe->setCurrentRow(index);
        AuswahlListe->blockSignals(false);
    }
    const int vorher = m_seite;
    m_seite = index;
    Seiten->setCurrentIndex(index);
    LabelAuswahl->setText(QString::fromUtf8(kSevSeitenTitel[index]));
    // Enter and leave calls run on a real change only. Going from page 2 to page 3 calls Verlassen
    // on the surplus page and then Betreten on the settlement page; choosing page 2 again while it
    // is open calls neither.
    if (vorher == 2 && index != 2 && m_muSeite)
        m_muSeite->Verlassen();
    if (index == 2 && vorher != 2 && m_muSeite)
        m_muSeite->Betreten();
    if (index == 3 && vorher != 3 && m_abrSeite)
        m_abrSeite->Betreten();
    if (index == 4 && vorher != 4 && m_abstSeite)
        m_abstSeite->OpenAbstimmliste();
    // The choice of contracts shown is offered on the contract list and the surplus page and
    // hidden on the other three.
    AnzeigeLabel->setVisible(index == 0 || index == 2);
    VertraegeCBox->setVisible(index == 0 || index == 2);
    // Showing the page does not change the tab, so currentChanged stays silent; the call replaces
    // the general title with the tab's own and refreshes its content.
    if (index == 1)
        VerarbeitungsTabWaehlen(VerarbeitungTabs->currentIndex());
}

// Called by the tab widget's signal, by SeiteWaehlen and with a wanted tab. The tab widget reports
// -1 when no tab is current, and that is ignored.
void TSEVDlg::VerarbeitungsTabWaehlen(int index)
{
    if (index < 0)
        return;
    // This raises currentChanged and so re-enters the method; the nested call finds the index
    // already current and goes no deeper.
    if (VerarbeitungTabs->currentIndex() != index)
        VerarbeitungTabs->setCurrentIndex(index);
    // With another page visible the tab is merely preselected. Title and refresh follow when
    // SeiteWaehlen opens page 1, otherwise the title of the visible page would be overwritten.
    if (Seiten->currentIndex() != 1)
        return;
    const QStringList titel = {QStringLiteral("Monatliche Verarbeitung - Automatische Sollstellung"),
                               QStringLiteral("Monatliche Verarbeitung - Überweisungen/Lastschriften"),
                               QStringLiteral("Monatliche Verarbeitung - Sollstellungen buchen")};
    LabelAuswahl->setText(titel.value(index));
    if (index == 0 && !m_fuellen)
        m_sollSeite->UpdateMonatsstatus();
    if (index == 1 && !m_fuellen && m_uebLastSeite)
        m_uebLastSeite->Aktualisieren();
    if (index == 2 && !m_fuellen && m_sollBuSeite)
        m_sollBuSeite->Aktualisieren();
}

// Hands over the house entries exactly as the header holds them, so the index passed with them
// fits the copied list.
void TSEVDlg::ManuelleSollstellung()
{
    TSEVManSollDlg dlg(this);
    QStringList haeuser;
    for (int i = 0; i < HausCBox->count(); ++i)
        haeuser << HausCBox->itemText(i);
    dlg.Vorbereiten(haeuser, HausCBox->currentIndex(), m_haus);
    dlg.exec();
}

// --- Contract list ----------------------------------------------------------------------------------------------

void TSEVDlg::NeuClick()
{
    m_daten->KnotenWaehlen(sev::Knoten::Vertrag);
    // -1 stands for no preset house, used while all houses are shown. The list is read again
    // whatever the result, since the dialog also saves through its own commands.
    m_daten->NeuerVertrag(NurObjekt() ? m_haus : -1);
    OpenVertragsliste();
}

void TSEVDlg::BearbeitenClick()
{
    const int row = m_grid->currentSourceRow();
    if (m_model.rowCount() == 0 || row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    m_daten->KnotenWaehlen(sev::Knoten::Vertrag);
    m_daten->EditVertrag(int(db::toInt(m_model.value(row, QStringLiteral("ONR")))),
                         int(db::toInt(m_model.value(row, QStringLiteral("SEVKNR")))));
    // Read after the dialog has closed, because back and next move the selection through Nachbar.
    // Reopening the list jumps to the first row, so the row is set again, provided the list still
    // has that many rows.
    const int aktuell = m_grid->currentSourceRow();
    OpenVertragsliste();
    if (aktuell >= 0 && aktuell < m_model.rowCount())
        m_grid->setCurrentSourceRow(aktuell);
}

// Goes in fixed steps: refuse when hatSammler reports entries, ask, take the lock, delete. The
// keys are copied out of the model first, so the later steps do not depend on the grid's
// selection.
void TSEVDlg::LoeschenClick()
{
    const int row = m_grid->currentSourceRow();
    if (m_model.rowCount() == 0 || row < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const int onr = int(db::toInt(m_model.value(row, QStringLiteral("ONR"))));
    const int sevKnr = int(db::toInt(m_model.value(row, QStringLiteral("SEVKNR"))));
    const int eigKnr = int(db::toInt(m_model.value(row, QStringLiteral("EIGKNR"))));
    try {
        // Asked before the confirmation, so the user is not made to confirm a deletion that is
        // then refused. A failed query also ends here, without deleting.
        if (sev::hatSammler(MainConnection(), onr, sevKnr)) {
            MsgDlg(QStringLiteral("Wichtiger Hinweis: Es sind bereits Buchungen, Sammler und Sollstellungen für diesen SE-Vertrag vorhanden.\r"
                                  "Löschen Sie bitte zuerst alle Buchungen und Sollstellungen für diesen Vertrag im Kontoauszug\r"
                                  "bzw. offene Sollstellungen unter \"Mtl. Verarbeitung, Mietüberschuß überweisen\"."),
                   mtInformation, 0, mbOK);
            return;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der SE-Vertrag kann nicht gelöscht werden."), e);
        return;
    }
    // The question shows the cells as the grid does, via data(), while the numbers read above
    // through value() go into the deletion.
    const QString hausText = m_model.data(m_model.index(row, m_model.columnIndex(QStringLiteral("ONR")))).toString();
    const QString eigText = m_model.data(m_model.index(row, m_model.columnIndex(QStringLiteral("EIGKNR")))).toString();
    if (MsgDlg(QStringLiteral("Wichtiger Hinweis: SE-Vertrag und alle Buchungen (!) zu diesem SE-Vertrag werden gelöscht!\r\r"
                              "Wollen Sie den SE-Vertrag: \r\r") +
                   hausText + u'-' + eigText + QStringLiteral("\r\rwirklich löschen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // A contract another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre = TSEVDatenDlg::vertragHalten(onr, sevKnr);
    // vertragHalten has already shown its message when it returns null. Taking the lock after the
    // question means it is not held while the question waits. Otherwise it lives in this local
    // until the method ends, and so covers the deletion and the rereading of the list.
    if (!sperre)
        return;
    try {
        sev::loescheVertrag(MainConnection(), onr, sevKnr, eigKnr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der SE-Vertrag kann nicht gelöscht werden."), e);
    }
    // Runs after a failure too, so the grid shows what the database holds now.
    OpenVertragsliste();
}

void TSEVDlg::FindeClick()
{
    OpenVertragsliste();
}

// Clearing the field alone starts no search, since just Return and the buttons do, hence the
// explicit reload.
void TSEVDlg::AlleClick()
{
    SuchEdit->clear();
    OpenVertragsliste();
}

// A negative house number means the row selected in the grid. With no row selected both numbers
// become 0 and end in the message below, just as a caller passing 0 does.
void TSEVDlg::ShowVertragsdaten(int onr, int sevKnr)
{
    if (onr < 0) {
        const int row = m_grid->currentSourceRow();
        onr = row < 0 ? 0 : int(db::toInt(m_model.value(row, QStringLiteral("ONR"))));
        sevKnr = row < 0 ? 0 : int(db::toInt(m_model.value(row, QStringLiteral("SEVKNR"))));
    }
    if (onr == 0 || sevKnr == 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The dialog steps through the contract list from the contract shown; a contract the list does
    // not hold (another filter, another page's row) is read on its own and has no neighbours.
    QueryDataset& liste = U1_DM->SEVIBDataSet;
    // Remembered so that the dataset is left as it was found: reopened as the contract list if it
    // was open, closed if it was not.
    const bool warOffen = liste.isOpen();
    int zeile = -1;
    // The search ends at the first match, as zeile is no longer negative then. With the dataset
    // closed the model is not consulted, and the contract is read on its own.
    if (warOffen)
        for (int r = 0; r < m_model.rowCount() && zeile < 0; ++r)
            if (db::toInt(m_model.value(r, QStringLiteral("ONR"))) == onr && db::toInt(m_model.value(r, QStringLiteral("SEVKNR"))) == sevKnr)
                zeile = r;
    if (zeile >= 0) {
        // The same row number is used for the dataset and the model, which relies on both holding
        // the rows in the same order.
        liste.setCurrentRow(zeile);
        m_grid->setCurrentSourceRow(zeile);
    } else {
        // Set before the dialog opens, so that Nachbar offers no rows of a list this contract is
        // not in. It must be cleared on every way out, or stepping would stay off for later
        // contracts.
        m_einzelVertrag = true;
        try {
            // The filter of the list could hide the very contract asked for, so it is removed
            // first.
            liste.setFilter({});
            sev::oeffneEinenVertrag(liste, onr, sevKnr);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Vertragsdaten können im Moment nicht bearbeitet werden."), e);
        }
        // Covers both a failed read and a contract that does not exist. The second message depends
        // on the dataset being open, so a read error already reported is not followed by another
        // box.
        if (liste.rowCount() == 0) {
            if (liste.isOpen())
                MsgDlg(QStringLiteral("Vertragsdaten können im Moment nicht bearbeitet werden."), mtInformation, 0, mbOK);
            m_einzelVertrag = false;
            liste.close();
            if (warOffen)
                OpenVertragsliste();
            return;
        }
    }
    m_daten->KnotenWaehlen(sev::Knoten::Vertrag);
    m_daten->EditVertrag(onr, sevKnr);
    m_einzelVertrag = false;
    liste.close();
    if (!warOffen)
        return;
    // Sets the list's filter and rows up again after the edit. zeile is the row found before the
    // edit, so the selection returns to the contract asked for even if the user stepped on to
    // others.
    OpenVertragsliste();
    if (zeile >= 0 && zeile < m_model.rowCount())
        m_grid->setCurrentSourceRow(zeile);
}

// A contract number of 0 or less means it is still to be chosen. The picker then starts with the
// given house, or with the header's when none is given, and cancelling it ends the call without a
// statement.
void TSEVDlg::ShowKontoauszug(int onr, int sevKnr)
{
    if (sevKnr <= 0) {
        m_ausw->ONR = onr > 0 ? onr : m_haus;
        m_ausw->SEVKNR = 0;
        if (m_ausw->exec() != QDialog::Accepted)
            return;
        onr = m_ausw->ONR;
        sevKnr = m_ausw->SEVKNR;
    }
    TSEVKAuszugDlg dlg(m_ausw, this);
    dlg.BerichtDrucken = [this](const QString& typ, const reports::BerichtKopf& kopf, bool mitSaldovortrag) {
        // The designer is shared by the reports of this window, so the choice made for the
        // statement holds for this print and is set back to true afterwards.
        m_designer.mitSaldovortrag = mitSaldovortrag;
        if (BerichtDrucken)
            BerichtDrucken(typ, kopf);
        m_designer.mitSaldovortrag = true;
    };
    dlg.ONR = onr;
    dlg.SEVKNR = sevKnr;
    dlg.Vorbereiten();
    dlg.exec();
}

// Prints the sheet from two sources: the prepared values in druck, held by the designer for this
// one print, and the contract's row in SEVIBDataSet. As that dataset also carries the contract
// list, the list is reopened at the end, after a failure as well.
void TSEVDlg::DruckeVertragsdaten(const sev::VertragsDruck& druck, const QString& titel)
{
    reports::BerichtKopf kopf;
    kopf.titel = titel;
    m_designer.vertrag = druck;
    m_designer.zuruecksetzen();
    // The sheet reads the contract's own row.
    const int onr = m_daten->satzAusControls().onr();
    const int sevKnr = m_daten->satzAusControls().sevKnr();
    try {
        // Leaves the dataset holding this contract alone, which is also what the designer's
        // aktuellerVertrag reads its key from.
        sev::oeffneEinenVertrag(U1_DM->SEVIBDataSet, onr, sevKnr);
        if (BerichtDrucken)
            BerichtDrucken(QStringLiteral("SEVVertragsdaten"), kopf);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Vertragsdaten konnten nicht gedruckt werden."), e);
    }
    // Dropped after the print, so a later report does not find the values of this contract.
    m_designer.vertrag.reset();
    OpenVertragsliste();
}

// --- Closing ------------------------------------------------------------------------------------------------------

void TSEVDlg::einstellungenSchreiben()
{
    // Closing by the window frame arrives here twice, from closeEvent and again from done, which
    // QDialog reaches through reject. The flag makes the second call do nothing until Vorbereiten
    // clears it.
    if (m_geschrieben)
        return;
    m_geschrieben = true;
    m_einstellungen.vertraegeZeit = VertraegeCBox->currentIndex();
    try {
        IniFile ini = kovaIni();
        m_einstellungen.schreiben(ini);
    } catch (const std::exception&) {
        // A settings file that cannot be written keeps its old values.
    }
    // Inside the guarded part, so it happens once per showing, and also when the settings could
    // not be written.
    if (U1_DM)
        U1_DM->SEVIBDataSet.close();
}

void TSEVDlg::closeEvent(QCloseEvent* event)
{
    einstellungenSchreiben();
    QDialog::closeEvent(event);
}

// accept and reject both end here, so the settings are written whichever way the window is left.
void TSEVDlg::done(int result)
{
    einstellungenSchreiben();
    QDialog::done(result);
}

} // namespace kovaro
