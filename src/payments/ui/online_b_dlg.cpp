/*
 * Takes bank lines from MT940 files to finished postings on two pages. Execute prepares the first
 * page, where ticked files are scanned; WeiterClick imports them, and bankenOeffnen locks and
 * searches the chosen bank. On the second page BuchenNachStatus picks the path for a line, and
 * UmsatzVerbuchen posts it through the shared TBuchenDlg. DM_2->MT940IBDataSet holds the waiting
 * lines, and its current row decides which one is handled; the grid shows a copy. Locks are listed
 * in m_gesperrt and given back by ZurueckClick or Schliessen, which also saves the settings.
 */
#include "payments/ui/online_b_dlg.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/online_umsatz.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/anzeige_texte.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/fenster_groesse.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/look.h"
#include "foundation/ui/nach_der_eingabe.h"
#include "foundation/wait_cursor.h"
#include "payments/onl_zuordnung.h"
#include "payments/ui/onl_bank_ausw_dlg.h"
#include "payments/ui/onl_bank_kasse_dlg.h"
#include "payments/ui/onl_bonrknr_zu_dlg.h"
#include "payments/ui/onl_lern_list_dlg.h"
#include "payments/umsatz_buchen.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>

#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The help page of the banking module, the same the help menu's "Banking Modul" opens.
constexpr int kHilfeBankingModul = 364;

const QString kOnlBKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
// The name under which BerichtDrucken registers its dataset and removes it again; both calls have
// to use the same one.
const QString kOnlBGebuchtDataset = QStringLiteral("MT940GebuchtIBQuery");

const QStringList kOnlBUmsatzSpalten{QStringLiteral("STATUS"), QStringLiteral("DATUM"),     QStringLiteral("BETRAG"),
                                 QStringLiteral("SH"),     QStringLiteral("NAMEKUNDE"), QStringLiteral("VERWKONTO"),
                                 QStringLiteral("BETRAGOPC"), QStringLiteral("KBEZ"),   QStringLiteral("ONR"),
                                 QStringLiteral("KNRSTR"), QStringLiteral("BKONTOSTRC"), QStringLiteral("UMSINFO"),
                                 QStringLiteral("VZWECK1")};

// Common setup of both tables on the second page. One row at a time can be selected because the
// handlers work on a single line, and editing is off because changes go through the database and a
// fresh read.
QTableView* onlTabelle(QWidget* parent, const QString& name)
{
    auto* v = new QTableView(parent);
    v->setObjectName(name);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    v->setWordWrap(false);
    return v;
}

/// Column widths by field; fields not named are hidden.
void onlSpalten(QTableView* view, const QAbstractItemModel& model, const std::function<int(const QString&)>& spalte,
                std::initializer_list<std::pair<const char*, int>> breiten)
{
    // First hides everything, so that a column left visible by an earlier call cannot remain.
    for (int c = 0; c < model.columnCount(); ++c)
        view->setColumnHidden(c, true);
    for (const auto& [feld, breite] : breiten) {
        const int c = spalte(QString::fromLatin1(feld));
        // A field the model does not have gives a negative index and is passed over.
        if (c < 0)
            continue;
        view->setColumnHidden(c, false);
        view->setColumnWidth(c, breite);
    }
}

} // namespace

// The widgets have to exist before the models are attached to the grids, and the helper dialogs
// before installiereKasse can use them. Nothing is read from the files or the list of banks here;
// that waits for Vorbereiten.
TOnlineBDlg::TOnlineBDlg(TBuchenDlg& buchen, QWidget* parent)
    : QDialog(parent), m_buchen(buchen), m_sperre(MainConnection())
{
    setObjectName(QStringLiteral("OnlineBDlg"));
    setWindowTitle(QStringLiteral("Banking Modul"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildLeiste());
    Seiten = new QStackedWidget(this);
    // Other methods compare currentIndex with SeiteAuswahl and SeiteVerbuchen, so the order in
    // which the pages are added must match those constants.
    Seiten->addWidget(buildAuswahl());
    Seiten->addWidget(buildVerbuchen());
    root->addWidget(Seiten, 1);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    root->addWidget(StatusLabel);

    m_umsaetze.setFields(kOnlBUmsatzSpalten);
    for (const auto& [feld, text] :
         {std::pair{"STATUS", "St."}, {"DATUM", "Datum"}, {"BETRAG", "Betrag"}, {"SH", "S/H"}, {"NAMEKUNDE", "Name"},
          {"VERWKONTO", "Konto/BLZ Verw."}, {"BETRAGOPC", "Betrag OP"}, {"KBEZ", "Konto-Bez."}, {"ONR", "Haus"},
          {"KNRSTR", "Konto"}, {"BKONTOSTRC", "Bank"}, {"UMSINFO", "Umsatz (GVC)"}, {"VZWECK1", "Verwendungszweck"}})
        m_umsaetze.setCaption(QString::fromLatin1(feld), QString::fromUtf8(text));
    // The grid shows this model in between and not m_umsaetze directly. BuchenClick uses the
    // grid's row number as the dataset's row, so row order must be the same in all three.
    m_umsaetzeBilder.setSourceModel(&m_umsaetze);
    UmsatzGrid->setModel(&m_umsaetzeBilder);
    for (const auto& [feld, text] :
         {std::pair{"STATUS", "St."}, {"DATUM", "Datum"}, {"ONR", "Haus"}, {"KNRSTR", "Konto"}, {"BETRAG", "Betrag"},
          {"SH", "S/H"}, {"MWST", "MwSt."}, {"BELNR", "Beleg"}, {"UMSINFO", "Umsatz (GVC)"}, {"TEXT", "Buchungstext"}})
        m_gebucht.setCaption(QString::fromLatin1(feld), QString::fromUtf8(text));
    m_gebuchtBilder.setSourceModel(&m_gebucht);
    GebuchtGrid->setModel(&m_gebuchtBilder);

    m_bankAusw = std::make_unique<TOnlBankAuswDlg>(this);
    m_kasse = std::make_unique<TOnlBankKasseDlg>(this);
    m_kasse->BuchenDialog = &m_buchen;
    m_zuordnung = std::make_unique<TOnlBONRKNRZuDlg>(this);
    // The dialog gets a pointer to the member, not a copy. LerndateiLoeschenClick therefore
    // assigns a new value to m_suchlauf and leaves its address valid.
    m_zuordnung->Suchlauf = &m_suchlauf;
    installiereKasse();
    OnlineLernenEinrichten(m_buchen, &m_suchlauf);

    // These function members stand between the logic and its windows: replacing one runs the same
    // code without opening the dialog.
    Anzeigen = [](TOnlineBDlg& d) { return d.exec(); };
    LernListeZeigen = [this] {
        TOnlLernListDlg d(this);
        (void)d.exec();
    };
    BerichtDrucken = [this](const QString& typ, const reports::BerichtKopf& kopf) {
        if (!QRDPrWasDlg)
            return;
        // The dataset is local, so it is registered just while the report dialog runs and has to
        // be removed before it goes out of scope; otherwise the registry would keep a pointer to a
        // dead object.
        QueryDataset liste(MainConnection(), GebuchteSql(m_gezeigt));
        try {
            liste.open();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die gebuchten Umsätze konnten nicht gelesen werden."), e);
            return;
        }
        dataModuleDatasets().add(kOnlBGebuchtDataset, &liste);
        QRDPrWasDlg()->SetBerichtTyp(typ, kopf);
        QRDPrWasDlg()->ShowModal();
        dataModuleDatasets().remove(kOnlBGebuchtDataset);
    };
    OrdnerWaehlen = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Verzeichnis auswählen"), start);
    };

    ApplyLookAndFeel(this);
    ListenfensterGroesse(this);
    // Comes after the default size, so that stored bounds replace it. The destructor saves under
    // the same name.
    RestoreFormBounds(QStringLiteral("TOnlineBDlg"), this);
    UpdateButtons();
}

TOnlineBDlg::~TOnlineBDlg()
{
    // Covers a dialog that is destroyed without having been closed through done; if it was,
    // m_geschlossen turns this call into nothing.
    Schliessen();
    SaveFormBounds(QStringLiteral("TOnlineBDlg"), this);
}

// Euro for Land 1 and 2 and without Vars, otherwise the configured symbol.
QString TOnlineBDlg::symbol() const
{
    return Vars && !(Vars->Land == 1 || Vars->Land == 2) ? Vars->GeldSymbol : QStringLiteral("€");
}

QString TOnlineBDlg::geld(const Money& betrag) const
{
    return FormatFloat(QStringLiteral("#,##0.00 "), betrag.toDecimal()) + symbol();
}

// Gives the current Verwalter when the view is restricted to it, and -1 when AlleObjekteZeigen is
// set or Vars is missing, which means no restriction.
int TOnlineBDlg::verwalterFilter() const
{
    return Vars && !Vars->AlleObjekteZeigen ? Vars->AktVerwalter : -1;
}

// Collected anew for each search, so a changed setting in the INI file takes effect with the next
// bank searched.
SuchlaufEinstellungen TOnlineBDlg::suchlaufEinstellungen() const
{
    SuchlaufEinstellungen e;
    e.verwalterFilter = verwalterFilter();
    e.barEinAus = IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("CheckBoxBarEinAus"), false);
    e.land = Vars ? Vars->Land : 1;
    return e;
}

QWidget* TOnlineBDlg::buildLeiste()
{
    auto* w = new QWidget(this);
    auto* r = new QHBoxLayout(w);
    r->setContentsMargins(0, 0, 0, 0);
    ZurueckBtn = AddDialogButton(this, r, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    WeiterBtn = AddDialogButton(this, r, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"), QKeySequence(Qt::CTRL | Qt::Key_W));
    DruckenBtn = AddDialogButton(this, r, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(Qt::CTRL | Qt::Key_D));
    LernBtn = AddDialogButton(this, r, QStringLiteral("&Lerndatei bearbeiten"), QStringLiteral("LernBtn"),
                              QKeySequence(Qt::CTRL | Qt::Key_L));
    BankWechselBtn = AddDialogButton(this, r, QStringLiteral("Bankkonto wechseln"), QStringLiteral("BankWechselBtn"), QKeySequence());
    r->addStretch(1);
    BeendenBtn = AddDialogButton(this, r, QStringLiteral("Beenden"), QStringLiteral("BeendenBtn"), QKeySequence(Qt::CTRL | Qt::Key_X));
    BeendenBtn->setToolTip(QStringLiteral("Banking-Modul schliessen"));
    AddHelpButton(this, r, kHilfeBankingModul)->setText(QStringLiteral("&Hilfe"));
    connect(ZurueckBtn, &QPushButton::clicked, this, &TOnlineBDlg::ZurueckClick);
    connect(WeiterBtn, &QPushButton::clicked, this, &TOnlineBDlg::WeiterClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TOnlineBDlg::DruckenClick);
    connect(LernBtn, &QPushButton::clicked, this, &TOnlineBDlg::LerndateiClick);
    connect(BankWechselBtn, &QPushButton::clicked, this, &TOnlineBDlg::BankWechselClick);
    // accept leads to done, and done runs Schliessen, so this button needs no clean-up of its own.
    connect(BeendenBtn, &QPushButton::clicked, this, &QDialog::accept);
    return w;
}

QWidget* TOnlineBDlg::buildAuswahl()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    AuswahlCaption = new QLabel(QStringLiteral("1. MT940 Kontoauszugsdatei(en) einlesen"), seite);
    AuswahlCaption->setObjectName(QStringLiteral("AuswahlCaption"));
    QFont f = AuswahlCaption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    AuswahlCaption->setFont(f);
    // Labels have no double-click signal, so eventFilter watches for it and reveals the two
    // maintenance buttons hidden below.
    AuswahlCaption->installEventFilter(this);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(AuswahlCaption, 1);
    LeerenBtn = new QPushButton(QStringLiteral("leeren"), seite);
    LeerenBtn->setObjectName(QStringLiteral("LeerenBtn"));
    LerndateiLoeschenBtn = new QPushButton(QStringLiteral("Lerndatei löschen"), seite);
    LerndateiLoeschenBtn->setObjectName(QStringLiteral("LerndateiLoeschenBtn"));
    LeerenBtn->hide();
    LerndateiLoeschenBtn->hide();
    kopf->addWidget(LeerenBtn);
    kopf->addWidget(LerndateiLoeschenBtn);
    v->addLayout(kopf);

    auto* ordner = new QHBoxLayout;
    ordner->addWidget(new QLabel(QStringLiteral("Verzeichnis:"), seite));
    OrdnerLabel = new QLabel(seite);
    OrdnerLabel->setObjectName(QStringLiteral("OrdnerLabel"));
    OrdnerLabel->setFrameShape(QFrame::StyledPanel);
    ordner->addWidget(OrdnerLabel, 1);
    OrdnerBtn = new QPushButton(QStringLiteral("..."), seite);
    OrdnerBtn->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    ordner->addWidget(OrdnerBtn);
    ordner->addWidget(new QLabel(QStringLiteral("Dateiendung:"), seite));
    ExtCBox = new QComboBox(seite);
    ExtCBox->setObjectName(QStringLiteral("ExtCBox"));
    ExtCBox->setEditable(true);
    ExtCBox->addItems(Mt940Erweiterungen());
    ordner->addWidget(ExtCBox);
    v->addLayout(ordner);
    MtDelCheck = new QCheckBox(QStringLiteral("MT940-Dateien nach dem Einlesen automatisch löschen"), seite);
    MtDelCheck->setObjectName(QStringLiteral("MtDelCheck"));
    v->addWidget(MtDelCheck);

    auto* listen = new QHBoxLayout;
    auto* dateien = new QVBoxLayout;
    dateien->addWidget(new QLabel(QStringLiteral("MT940-Dateien:"), seite));
    DateiListe = new QListWidget(seite);
    DateiListe->setObjectName(QStringLiteral("DateiListe"));
    DateiListe->setMaximumWidth(220);
    dateien->addWidget(DateiListe, 1);
    auto* dk = new QHBoxLayout;
    AlleBtn = new QPushButton(QStringLiteral("A"), seite);
    AlleBtn->setToolTip(QStringLiteral("Alle Dateien markieren"));
    KeineBtn = new QPushButton(QStringLiteral("K"), seite);
    KeineBtn->setToolTip(QStringLiteral("Keine Datei markieren"));
    LoeschenBtn = new QPushButton(QStringLiteral("L"), seite);
    LoeschenBtn->setToolTip(QStringLiteral("Markierte Dateien löschen"));
    AktualisierenBtn = new QPushButton(QStringLiteral("Aktualisieren"), seite);
    for (QPushButton* b : {AlleBtn, KeineBtn, LoeschenBtn, AktualisierenBtn})
        dk->addWidget(b);
    dk->addStretch();
    dateien->addLayout(dk);
    listen->addLayout(dateien, 1);

    auto* banken = new QVBoxLayout;
    banken->addWidget(new QLabel(QStringLiteral("Bankkonten mit neuen Umsätzen:"), seite));
    BankGrid = new QTableWidget(seite);
    BankGrid->setObjectName(QStringLiteral("BankGrid"));
    BankGrid->setColumnCount(8);
    BankGrid->setHorizontalHeaderLabels({QStringLiteral("Neu"), QStringLiteral("Bank"), QStringLiteral("Bezeichnung"), QStringLiteral("Konto"),
                                         QStringLiteral("BLZ"), QStringLiteral("Zuletzt abg."), QStringLiteral("Neu abgeh."),
                                         QStringLiteral("Onl.-Stand")});
    BankGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    BankGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BankGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BankGrid->verticalHeader()->hide();
    BankGrid->horizontalHeader()->setStretchLastSection(true);
    for (auto [spalte, breite] : {std::pair{0, 30}, {1, 66}, {2, 120}, {3, 76}, {4, 72}, {5, 92}, {6, 92}, {7, 88}})
        BankGrid->setColumnWidth(spalte, breite);
    // The name takes what is left, so that the balances stay in sight.
    BankGrid->horizontalHeader()->setStretchLastSection(false);
    BankGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Account numbers and sort codes are read whole, however long the bank's account number is.
    for (int spalte : {3, 4})
        BankGrid->horizontalHeader()->setSectionResizeMode(spalte, QHeaderView::ResizeToContents);
    banken->addWidget(BankGrid, 1);
    listen->addLayout(banken, 3);
    v->addLayout(listen, 1);

    connect(OrdnerBtn, &QPushButton::clicked, this, [this] {
        const QString neu = OrdnerWaehlen ? OrdnerWaehlen(OrdnerLabel->text()) : QString();
        // A cancelled folder choice comes back empty and keeps the present folder and list.
        if (!neu.isEmpty()) {
            OrdnerLabel->setText(neu);
            ListMT940Files();
        }
    });
    connect(ExtCBox->lineEdit(), &QLineEdit::editingFinished, this, &TOnlineBDlg::ListMT940Files);
    // A tick changes the list's data: the scan (and what it may have to say) runs after that change.
    connect(DateiListe, &QListWidget::itemChanged, this, [this] {
        // Several ticks in a row lead to one scan: the first sets the flag and queues the scan,
        // the others return here. The flag is cleared before ScanBanken runs, so a tick made
        // during the scan queues another one.
        if (m_scanVorgemerkt)
            return;
        m_scanVorgemerkt = true;
        NachDerEingabe(this, [this] {
            m_scanVorgemerkt = false;
            ScanBanken();
        });
    });
    connect(AlleBtn, &QPushButton::clicked, this, [this] { DateienMarkieren(true); });
    connect(KeineBtn, &QPushButton::clicked, this, [this] { DateienMarkieren(false); });
    connect(LoeschenBtn, &QPushButton::clicked, this, &TOnlineBDlg::DateienLoeschenClick);
    connect(AktualisierenBtn, &QPushButton::clicked, this, &TOnlineBDlg::AktualisierenClick);
    connect(BankGrid, &QTableWidget::cellDoubleClicked, this, [this] { WeiterClick(); });
    connect(LeerenBtn, &QPushButton::clicked, this, &TOnlineBDlg::LeerenClick);
    connect(LerndateiLoeschenBtn, &QPushButton::clicked, this, &TOnlineBDlg::LerndateiLoeschenClick);
    return seite;
}

QWidget* TOnlineBDlg::buildVerbuchen()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    auto* caption = new QLabel(QStringLiteral("2. Kontoauszugsdaten verbuchen"), seite);
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    caption->setFont(f);
    v->addWidget(caption);
    auto* kopf = new QHBoxLayout;
    BankCaptionLabel = new QLabel(seite);
    BankCaptionLabel->setObjectName(QStringLiteral("BankCaptionLabel"));
    kopf->addWidget(BankCaptionLabel, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Kontostand Kovaro:"), seite));
    KovaroStandLabel = new QLabel(seite);
    KovaroStandLabel->setObjectName(QStringLiteral("KovaroStandLabel"));
    KovaroStandLabel->setMinimumWidth(110);
    KovaroStandLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kopf->addWidget(KovaroStandLabel);
    kopf->addSpacing(12);
    kopf->addWidget(new QLabel(QStringLiteral("Kontostand online:"), seite));
    OnlineStandLabel = new QLabel(seite);
    OnlineStandLabel->setObjectName(QStringLiteral("OnlineStandLabel"));
    OnlineStandLabel->setMinimumWidth(110);
    OnlineStandLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kopf->addWidget(OnlineStandLabel);
    v->addLayout(kopf);

    auto* splitter = new QSplitter(Qt::Vertical, seite);
    auto* oben = new QWidget(splitter);
    auto* ov = new QVBoxLayout(oben);
    ov->setContentsMargins(0, 0, 0, 0);
    UmsatzGrid = onlTabelle(oben, QStringLiteral("UmsatzGrid"));
    UmsatzGrid->setItemDelegate(new ZweiZeilenDelegate(UmsatzGrid));
    // Room for two text lines, each with 4 pixels extra: a font height of 16 gives 2 * 20 = 40
    // pixels per row.
    UmsatzGrid->verticalHeader()->setDefaultSectionSize(2 * (UmsatzGrid->fontMetrics().height() + 4));
    ov->addWidget(UmsatzGrid, 1);
    auto* knoepfe = new QHBoxLayout;
    BuchenBtn = new QPushButton(QStringLiteral("Buchen"), oben);
    BuchenBtn->setObjectName(QStringLiteral("BuchenBtn"));
    StapelBtn = new QPushButton(QStringLiteral("Stapel buchen"), oben);
    StapelBtn->setObjectName(QStringLiteral("StapelBtn"));
    SpaeterBtn = new QPushButton(QStringLiteral("Später manuell buchen"), oben);
    SpaeterBtn->setObjectName(QStringLiteral("SpaeterBtn"));
    UmsatzLoeschenBtn = new QPushButton(QStringLiteral("Löschen"), oben);
    UmsatzLoeschenBtn->setObjectName(QStringLiteral("UmsatzLoeschenBtn"));
    UmsatzLoeschenBtn->setToolTip(QStringLiteral("Umsatz aus Liste oben löschen"));
    for (QPushButton* b : {BuchenBtn, StapelBtn, SpaeterBtn, UmsatzLoeschenBtn})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    AnzahlLabel = new QLabel(oben);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    knoepfe->addWidget(AnzahlLabel);
    ov->addLayout(knoepfe);
    auto* unten = new QWidget(splitter);
    unten->setMinimumHeight(100);
    auto* uv = new QVBoxLayout(unten);
    uv->setContentsMargins(0, 0, 0, 0);
    auto* uk = new QHBoxLayout;
    uk->addWidget(new QLabel(QStringLiteral("Seit dem letzten Einlesen gebuchte Umsätze:"), unten));
    uk->addStretch();
    AendernBtn = new QPushButton(QStringLiteral("Buchung ändern"), unten);
    AendernBtn->setObjectName(QStringLiteral("AendernBtn"));
    uk->addWidget(AendernBtn);
    uv->addLayout(uk);
    GebuchtGrid = onlTabelle(unten, QStringLiteral("GebuchtGrid"));
    uv->addWidget(GebuchtGrid, 1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    v->addWidget(splitter, 1);

    connect(BuchenBtn, &QPushButton::clicked, this, &TOnlineBDlg::BuchenClick);
    connect(StapelBtn, &QPushButton::clicked, this, &TOnlineBDlg::StapelBuchenClick);
    connect(SpaeterBtn, &QPushButton::clicked, this, &TOnlineBDlg::SpaeterClick);
    connect(UmsatzLoeschenBtn, &QPushButton::clicked, this, &TOnlineBDlg::UmsatzLoeschenClick);
    // The lambda drops the bool that clicked carries. Passed on, it would arrive as nr 0 and be
    // taken for a line number instead of leaving the default.
    connect(AendernBtn, &QPushButton::clicked, this, [this] { BuchungAendernClick(); });
    connect(UmsatzGrid, &QTableView::doubleClicked, this, [this] { BuchenClick(); });
    connect(GebuchtGrid, &QTableView::doubleClicked, this, [this] { BuchungAendernClick(); });
    connect(UmsatzGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Buchen"), this, &TOnlineBDlg::BuchenClick);
        m.addAction(QStringLiteral("Später in Kovaro manuell buchen "), this, &TOnlineBDlg::SpaeterClick);
        m.exec(UmsatzGrid->viewport()->mapToGlobal(p));
    });
    connect(GebuchtGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Buchung ändern"), this, [this] { BuchungAendernClick(); });
        m.exec(GebuchtGrid->viewport()->mapToGlobal(p));
    });
    return seite;
}

// Installs the function the posting dialog calls for a transfer between bank and cash. It copies
// the current line and what this dialog knows about the bank into m_kasse, runs it and passes the
// result back.
void TOnlineBDlg::installiereKasse()
{
    m_buchen.KassenUmbuchung = [this](TBuchenDlg& b, bool direct, bool abhebung, int onr) {
        const OnlineUmsatzZeile& z = b.OnlineZeile();
        TOnlBankKasseDlg& k = *m_kasse;
        k.Abhebung = abhebung;
        k.Zeile = z.Nr;
        k.Haus = onr;
        k.BankNr = z.BKontoC;
        k.BankName = m_kurz.value(z.BKontoC);
        k.Saldo = m_programm.value(z.BKontoC);
        k.Datum = z.Datum;
        k.Betrag = z.Betrag;
        k.SH = z.SH;
        k.BuchungsText = z.VZweck1.trimmed();
        // A transfer that was not made returns here, before the posting dialog's fields are
        // touched.
        if (!k.BookCashTransfer(direct))
            return false;
        // These fields carry the result: UmsatzVerbuchen reads number, text and house from the
        // posting dialog when it marks a line as posted.
        b.LetzteBnr = k.GebuchteBnr();
        b.OnlineText = k.GebuchterText();
        b.OnlineHaus = k.GewaehltesHaus();
        return true;
    };
}

TOnlBankAuswDlg& TOnlineBDlg::BankAuswahl()
{
    return *m_bankAusw;
}

TOnlBankKasseDlg& TOnlineBDlg::Kasse()
{
    return *m_kasse;
}

TOnlBONRKNRZuDlg& TOnlineBDlg::Zuordnung()
{
    return *m_zuordnung;
}

int TOnlineBDlg::seite() const
{
    return Seiten->currentIndex();
}

// A closed dataset counts as zero lines, so the labels can be filled at any time.
int TOnlineBDlg::Anzahl() const
{
    return DM_2->MT940IBDataSet.isOpen() ? DM_2->MT940IBDataSet.rowCount() : 0;
}

// --- Opening and closing ---------------------------------------------------------------------------------

bool TOnlineBDlg::CheckDuplicateBankAccounts()
{
    // Duplicates and a failed read both give false, and Execute then does not open the module. In
    // either case the user has been told why.
    QStringList paare;
    try {
        paare = DoppelteBankkonten(MainConnection(), Vars ? Vars->AktVerwalter : -1);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht gelesen werden."), e);
        return false;
    }
    if (paare.isEmpty())
        return true;
    showInformation(DoppelteBankkontenText(paare));
    return false;
}

bool TOnlineBDlg::Execute()
{
    if (!CheckDuplicateBankAccounts())
        return false;
    Vorbereiten();
    return Anzeigen(*this) == QDialog::Accepted;
}

// Puts the dialog into its starting state: postings' high-water mark, search data, settings,
// balances per bank, and last the file list, which triggers the first scan. The lookup must be
// loaded before ListMT940Files, because ScanBanken uses it. A failed read is reported and the rest
// still runs.
void TOnlineBDlg::Vorbereiten()
{
    WaitCursor cursor;
    // A value of -1 means that no collective receipt number is waiting; UmsatzVerbuchen sets it
    // back to this after use.
    m_buchen.OnlineSammelBelegNr = -1;
    try {
        // Taken before anything is posted here, since Schliessen passes it on to UpdateLetzte20 as
        // the starting point of this session.
        m_hoechste = HoechsteGebuchteBnr(MainConnection());
        m_suchlauf.LoadBankverbindungen(MainConnection(), Vars ? Vars->Land : 1);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des Banking-Moduls konnten nicht gelesen werden."), e);
    }
    Seiten->setCurrentIndex(SeiteAuswahl);
    UpdateButtons();
    m_einst = Mt940Einstellungen::Lesen(IniFile(iniPath(ini::KovaIni)), Vars ? Vars->ProgDir : QString());
    ExtCBox->setCurrentText(m_einst.ext);
    MtDelCheck->setChecked(m_einst.mtDel);
    OrdnerLabel->setText(m_einst.verzeichnis);
    try {
        m_lookup = Mt940BankLookup::Laden(MainConnection(), verwalterFilter(), Vars ? Vars->Land : 1);
        for (const Mt940Bank& b : m_lookup.banken()) {
            const BankStand s = BankStandLesen(MainConnection(), b.nr, symbol());
            // m_programm is read here once and then carried forward by UmsatzVerbuchen with each
            // posting, while m_online is read again after each scan. The keys of m_caption also
            // serve as the set of known banks, which OpenBank and ShowBankStatus test.
            m_programm[b.nr] = s.programm;
            m_online[b.nr] = s.online;
            m_caption[b.nr] = b.text;
            m_kurz[b.nr] = b.kurzbez;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht gelesen werden."), e);
    }
    ListMT940Files();
}

// QDialog sends accept and reject through done as well, so locks and settings are handled for each
// of these ways out before the window closes.
void TOnlineBDlg::done(int result)
{
    Schliessen();
    QDialog::done(result);
}

void TOnlineBDlg::Schliessen()
{
    if (m_geschlossen)
        return;
    // Set before the work starts, so a second call from done or the destructor does nothing.
    // Nothing here resets it, so one object serves one showing.
    m_geschlossen = true;
    m_buchen.SaveBelegNr(m_buchen.Haus());
    // The dataset belongs to the shared data module and would stay open beyond this dialog.
    DM_2->MT940IBDataSet.close();
    m_umsaetze.clear();
    UnlockBanken(m_gesperrt);
    // The widgets hold the current values and m_einst still those read in Vorbereiten, so they are
    // copied back before writing. The extension goes through Mt940Erweiterung, as it does for
    // listing files, because the box accepts free text.
    m_einst.verzeichnis = OrdnerLabel->text();
    m_einst.mtDel = MtDelCheck->isChecked();
    m_einst.ext = Mt940Erweiterung(ExtCBox->currentText());
    IniFile ini(iniPath(ini::KovaIni));
    m_einst.Schreiben(ini);
    try {
        UpdateLetzte20(MainConnection(), m_hoechste, iniPath(ini::Letzte20Ini));
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die zuletzt gebuchten Buchungen konnten nicht gespeichert werden."), e);
    }
}

// Depends on the visible page alone, so it has to be called after each page change.
void TOnlineBDlg::UpdateButtons()
{
    const bool auswahl = Seiten->currentIndex() == SeiteAuswahl;
    ZurueckBtn->setEnabled(!auswahl);
    WeiterBtn->setEnabled(auswahl);
    DruckenBtn->setVisible(!auswahl);
    LernBtn->setVisible(!auswahl);
    BankWechselBtn->setVisible(!auswahl);
    StatusLabel->setText(auswahl ? QStringLiteral("  Neue Umsätze aus einer MT-940 Datei einlesen")
                                 : QStringLiteral("  Umsätze aus einer MT-940 Datei buchen"));
}

bool TOnlineBDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The event is watched and not consumed: it still goes on to the base class.
    if (watched == AuswahlCaption && event->type() == QEvent::MouseButtonDblClick)
        WartungZeigen();
    return QDialog::eventFilter(watched, event);
}

// --- Page "Auswahl" -------------------------------------------------------------------------------------

void TOnlineBDlg::ListMT940Files()
{
    // Reads folder and extension from the widgets, shows any messages, rebuilds the list with all
    // files ticked and scans them. Ticks the user had removed are therefore lost on each call.
    QString ordner = OrdnerLabel->text();
    // The qualified name is needed, because the member of the same name hides the free function.
    const Mt940Dateiliste liste = ::kovaro::ListMT940Files(ordner, Mt940Erweiterung(ExtCBox->currentText()));
    for (const QString& m : liste.meldungen)
        showInformation(m);
    // m_dateien keeps the paths in the same order as the list widget, which shows bare file names.
    // MarkierteDateien relies on this match by index.
    m_dateien = liste.dateien;
    {
        // Adding and ticking items would raise itemChanged and queue a scan; the one wanted scan
        // is started below.
        QSignalBlocker b(DateiListe);
        DateiListe->clear();
        for (const QString& d : m_dateien) {
            auto* item = new QListWidgetItem(QFileInfo(d).fileName(), DateiListe);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    ScanBanken();
}

QStringList TOnlineBDlg::MarkierteDateien() const
{
    QStringList markiert;
    // Row i of the widget stands for m_dateien[i]. The second condition keeps the index valid if
    // the two ever differ in length.
    for (int i = 0; i < DateiListe->count() && i < m_dateien.size(); ++i)
        if (DateiListe->item(i)->checkState() == Qt::Checked)
            markiert << m_dateien[i];
    return markiert;
}

// Evaluates the ticked files, refreshes the online balances and rebuilds the bank list. A database
// error leaves the result empty, but the list is still shown. The scan's own message comes last,
// so the user reads it with the new list behind it.
void TOnlineBDlg::ScanBanken()
{
    Mt940ScanErgebnis e;
    try {
        e = ::kovaro::ScanBanken(MainConnection(), MarkierteDateien(), m_lookup, Vars ? Vars->Land : 1, QDate::currentDate());
    } catch (const db::DbError& ex) {
        Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht aktualisiert werden."), ex);
    }
    // The online balances come from the ticked files.
    try {
        // Takes over just the online balance; the program's balance in m_programm already includes
        // the postings made here and is left alone.
        for (const Mt940Bank& b : m_lookup.banken())
            m_online[b.nr] = BankStandLesen(MainConnection(), b.nr, symbol()).online;
    } catch (const db::DbError& ex) {
        Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht gelesen werden."), ex);
    }
    bankListeZeigen();
    if (!e.Meldung().isEmpty())
        showInformation(e.Meldung());
}

void TOnlineBDlg::bankListeZeigen()
{
    // Remembers the bank by number, because its row can change: a bank in row 0 may be in row 2
    // after the read. It has to happen before m_bankZeilen is replaced, since BankListeAktuell
    // looks the number up there.
    const int vorher = BankListeAktuell();
    try {
        m_bankZeilen = BankenListeLesen(MainConnection(), -1, verwalterFilter(), symbol());
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bankkonten konnten nicht gelesen werden."), e);
        // An empty list is better than rows that no longer match the grid: BankListeAktuell then
        // gives -1.
        m_bankZeilen.clear();
    }
    BankGrid->setRowCount(int(m_bankZeilen.size()));
    for (int r = 0; r < m_bankZeilen.size(); ++r) {
        const BankListenZeile& z = m_bankZeilen[r];
        const QStringList texte{z.neu ? QStringLiteral("●") : QString(), z.kurzbez, z.bezeichnung, z.konto, z.blz, z.zuletzt,
                                z.neuAbgeholt, z.onlStand};
        for (int c = 0; c < texte.size(); ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            if (c == 0)
                item->setTextAlignment(Qt::AlignCenter);
            if (c == 7)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            BankGrid->setItem(r, c, item);
        }
    }
    if (vorher >= 0)
        BankListeWaehlen(vorher);
    // Column 1 is made current, as in BankListeWaehlen. This step applies when no bank was
    // selected before or the grid has lost its current row.
    if (BankGrid->currentRow() < 0 && BankGrid->rowCount() > 0)
        BankGrid->setCurrentCell(0, 1);
}

// Gives -1 without a current row, or when the grid has more rows than m_bankZeilen.
int TOnlineBDlg::BankListeAktuell() const
{
    const int r = BankGrid->currentRow();
    return r >= 0 && r < m_bankZeilen.size() ? m_bankZeilen[r].nr : -1;
}

// A number that is not in the list leaves the current row where it is.
void TOnlineBDlg::BankListeWaehlen(int bank)
{
    for (int r = 0; r < m_bankZeilen.size(); ++r)
        if (m_bankZeilen[r].nr == bank)
            BankGrid->setCurrentCell(r, 1);
}

void TOnlineBDlg::DateienMarkieren(bool alle)
{
    {
        // Without this, each changed tick would raise itemChanged; so one scan follows for the
        // whole list.
        QSignalBlocker b(DateiListe);
        for (int i = 0; i < DateiListe->count(); ++i)
            DateiListe->item(i)->setCheckState(alle ? Qt::Checked : Qt::Unchecked);
    }
    ScanBanken();
}

void TOnlineBDlg::DateienLoeschenClick()
{
    if (m_dateien.isEmpty()) {
        showInformation(QStringLiteral("Keine MT940-Kontoauszugsdateien vorhanden."));
        return;
    }
    // Having no files and having ticked none get different messages, so the user knows what to do
    // next.
    const QStringList markiert = MarkierteDateien();
    if (markiert.isEmpty()) {
        showInformation(QStringLiteral("Keine MT940-Kontoauszugsdateien angeklickt."));
        return;
    }
    if (MsgDlg(QStringLiteral("Wollen Sie die markierten MT940-Kontoauszugsdateien wirklich löschen?"), mtConfirmation, 0, mbYesNo)
        != mrYes)
        return;
    for (const QString& m : DeleteMT940Files(markiert))
        showInformation(m);
    // Reads the folder again even if some files could not be deleted; those then appear in the
    // list once more.
    ListMT940Files();
}

void TOnlineBDlg::AktualisierenClick()
{
    // OpenBank searches just banks that do not count as searched yet, so forgetting them brings a
    // new search the next time a bank is opened.
    m_suchlauf.Vergessen();
    ListMT940Files();
}

// Works in two ways. With ticked files it imports them, refreshes the lists and opens a bank;
// without any it opens the bank selected in the list, to go on with lines imported earlier.
// Failure at any step leaves the user on the first page.
void TOnlineBDlg::WeiterClick()
{
    if (Seiten->currentIndex() != SeiteAuswahl)
        return;
    const QStringList markiert = MarkierteDateien();
    if (!markiert.isEmpty()) {
        Mt940ImportErgebnis e;
        {
            // The inner block ends the wait cursor before the messages below are shown.
            WaitCursor cursor;
            try {
                e = ImportMT940(MainConnection(), markiert, m_lookup, Vars ? Vars->Land : 1, QDate::currentDate());
            } catch (const db::DbError& ex) {
                Vars->ShowDbError(QStringLiteral("Die Kontoauszugsdateien konnten nicht eingelesen werden."), ex);
                return;
            }
        }
        // Notices are shown whether or not the import succeeded; the errors below decide if it
        // goes on.
        for (const QString& m : e.meldungen)
            showInformation(m);
        if (!e.ok()) {
            for (const QString& f : e.fehler)
                showInformation(f);
            return;
        }
        // Deletes the files reported as read, not the ticked ones, so a file the import did not
        // read stays on disk.
        if (MtDelCheck->isChecked())
            for (const QString& m : DeleteMT940Files(e.gelesen))
                showInformation(m);
        // The imported banks are searched again.
        m_suchlauf.Vergessen();
        // Read before the refresh, which can move the selection. The bank to open is the one
        // selected before, else the one the new list makes current, else the first bank of the
        // import.
        const int vorher = BankListeAktuell();
        ListMT940Files();
        int bank = vorher >= 0 ? vorher : BankListeAktuell();
        if (bank < 0 && !e.banken.isEmpty())
            bank = e.banken.first();
        // No bank can be opened, but the import itself is done, so its closing message is still
        // shown.
        if (bank < 0) {
            showInformation(e.Abschluss());
            return;
        }
        BankListeWaehlen(bank);
        if (!bankenOeffnen({bank}))
            return;
        showInformation(e.Abschluss());
        seiteVerbuchen();
        return;
    }
    if (m_bankZeilen.isEmpty() || BankListeAktuell() < 0) {
        showInformation(QStringLiteral("Es sind keine Umsätzen zum Buchen vorhanden. Wählen Sie zuerst gültige MT940-Dateien aus."));
        return;
    }
    // Opening includes the lock; if another user holds the bank, the page does not change.
    if (!bankenOeffnen({BankListeAktuell()}))
        return;
    seiteVerbuchen();
}

// Returns true only when the lock call succeeded for the whole list. A refusal and a database
// error get separate messages, since waiting helps with the first alone.
bool TOnlineBDlg::LockBanken(const QList<int>& banken)
{
    bool ok = false;
    try {
        ok = m_sperre.SperrenAlle(banken);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Bankkonto konnte nicht gesperrt werden."), e);
        return false;
    }
    if (!ok) {
        showInformation(QStringLiteral("Ein anderer Benutzer bucht gerade das von Ihnen ausgewählten Bankkonto. Wechseln Sie das "
                                       "Bankkonto oder warten Sie, bis der andere Benutzer fertig gebucht hat."));
        return false;
    }
    for (int b : banken)
        if (!m_gesperrt.contains(b))
            m_gesperrt << b;
    return true;
}

void TOnlineBDlg::UnlockBanken(const QList<int>& banken)
{
    if (banken.isEmpty())
        return;
    // The copy is necessary: callers pass m_gesperrt itself, and the loop below removes entries
    // from it while walking through the list.
    const QList<int> liste = banken;
    try {
        m_sperre.FreigebenAlle(liste);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Bankkonto konnte nicht freigegeben werden."), e);
    }
    // The entries are dropped even after an error, so the same release is not tried again on
    // closing.
    for (int b : liste)
        m_gesperrt.removeAll(b);
}

// Switches the second page to the given banks: lock, search, read lines, show. The list must not
// be empty, as its first entry becomes the current bank.
bool TOnlineBDlg::bankenOeffnen(const QList<int>& banken)
{
    QList<int> frei;
    for (int b : m_gesperrt)
        if (!banken.contains(b))
            frei << b;
    // New banks are locked before old ones are released, so a refusal leaves the user with what he
    // had. With 3 and 5 locked and 5 and 8 wanted, 5 and 8 are locked first and then 3 is
    // released.
    if (!LockBanken(banken))
        return false;
    UnlockBanken(frei);
    m_gezeigt = banken;
    m_aktBank = banken.first();
    for (int b : banken) {
        // OpenBank ends with ShowBankStatus, which shows m_aktBank, so this has to point to the
        // bank being searched.
        m_aktBank = b;
        OpenBank(b);
    }
    // Back to the first bank as the starting value; if there are lines, ShowBankStatus takes the
    // bank of the current line instead.
    m_aktBank = banken.first();
    umsaetzeOeffnen();
    gebuchteOeffnen();
    ShowBankStatus();
    return true;
}

void TOnlineBDlg::seiteVerbuchen()
{
    m_zurueck = -1;
    // Also renews m_zurueckgestellt, which the balance shown below includes.
    gebuchteOeffnen();
    Seiten->setCurrentIndex(SeiteVerbuchen);
    UpdateButtons();
    ShowBankStatus();
    ShowUmsatzCount();
}

void TOnlineBDlg::ZurueckClick()
{
    if (Seiten->currentIndex() != SeiteVerbuchen)
        return;
    // On the first page no bank is being posted to, so other users may have them. WeiterClick
    // locks again.
    UnlockBanken(m_gesperrt);
    BankListeWaehlen(m_aktBank);
    Seiten->setCurrentIndex(SeiteAuswahl);
    UpdateButtons();
    // Postings may have changed the list, so it is read anew; the bank chosen above is kept by its
    // number.
    bankListeZeigen();
}

void TOnlineBDlg::WartungZeigen()
{
    LeerenBtn->show();
    LerndateiLoeschenBtn->show();
}

namespace {

/// The maintenance runs delete what every workstation relies on: only with no other user attached,
/// and only after the question that says what goes.
bool WartungBestaetigt(const QString& gesperrt, const QString& frage)
{
    try {
        // The text in gesperrt is the beginning of a sentence, such as "Die Lerndatei kann", and
        // is completed by the part that follows.
        if (AndereBenutzerAngemeldet(MainConnection())) {
            showInformation(QStringLiteral("Andere Benutzer sind angemeldet. ") + gesperrt
                            + QStringLiteral(" erst gelöscht werden, wenn alle anderen Benutzer das Programm beendet haben."));
            return false;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die angemeldeten Benutzer konnten nicht gelesen werden."), e);
        // If it cannot be found out whether others are working, the answer is no.
        return false;
    }
    return MsgDlg(frage, mtConfirmation, 0, mbYesNo) == mrYes;
}

} // namespace

void TOnlineBDlg::LeerenClick()
{
    if (!WartungBestaetigt(QStringLiteral("Die Umsätze können"),
                           QStringLiteral("Wollen Sie alle eingelesenen Umsätze aller Bankkonten wirklich löschen? Damit geht auch "
                                          "die Erkennung bereits eingelesener Umsätze verloren.")))
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        UmsaetzeLeeren(MainConnection());
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Umsätze konnten nicht gelöscht werden."), e);
    }
    // The list and the balances depend on the lines just deleted, so the ticked files are scanned
    // again, also after an error.
    ScanBanken();
}

void TOnlineBDlg::LerndateiLoeschenClick()
{
    if (!WartungBestaetigt(QStringLiteral("Die Lerndatei kann"),
                           QStringLiteral("Wollen Sie alle gelernten Verwendungszwecke sowie die gemerkten Gebührenkonten und "
                                          "Kassen der Bankkonten wirklich löschen?")))
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        LerndateiLoeschen(MainConnection());
        einheit.commit();
        // Drops everything the search has in memory, which would otherwise still match by deleted
        // texts. It comes after the commit, so a failed deletion keeps the old state, and the bank
        // connections are loaded again because the new object starts without them.
        m_suchlauf = OnlineSuchlauf();
        m_suchlauf.LoadBankverbindungen(MainConnection(), Vars ? Vars->Land : 1);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Lerndatei konnte nicht gelöscht werden."), e);
    }
}

// --- Page "Verbuchen" -------------------------------------------------------------------------------------

void TOnlineBDlg::umsaetzeOeffnen(int nr)
{
    // Reads the waiting lines of the banks in m_gezeigt into the shared dataset, copies them to
    // the display model and makes the line nr current in both. Callers use it after each change to
    // the lines, because the posting code reads from this dataset.
    QueryDataset& ds = DM_2->MT940IBDataSet;
    ds.setSql(UmsaetzeSql(m_gezeigt));
    try {
        ds.open();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Umsätze konnten nicht gelesen werden."), e);
        // Clears the display as well, so the grid shows no lines that the dataset cannot provide.
        m_umsaetze.clear();
        return;
    }
    // A negative nr leaves the position given by opening; a line that has left the list leads to
    // the first one.
    if (nr >= 0 && !ds.locate(QStringLiteral("NR"), db::DbValue(int64_t(nr))))
        ds.first();
    // Noted before load, so the selection does not depend on where copying leaves the dataset.
    const int row = ds.currentRow();
    m_umsaetze.load(ds);
    umsatzSpalten();
    // This selection is made by the program, so the selection model sends no signals for it; the
    // heading is updated directly below.
    QSignalBlocker b(UmsatzGrid->selectionModel());
    if (row >= 0 && row < m_umsaetze.rowCount())
        UmsatzGrid->selectRow(row);
    ShowBankAccountInfo();
}

void TOnlineBDlg::umsatzSpalten()
{
    // Two rows per line as the module lays them out: the matched values stand below the line's own,
    // so every column fits a 1024 pixel wide window and the purpose takes the rest of the width.
    onlSpalten(UmsatzGrid, m_umsaetze, [this](const QString& f) { return m_umsaetze.columnIndex(f); },
               {{"STATUS", 30}, {"DATUM", 0}, {"BETRAG", 0}, {"SH", 0}, {"NAMEKUNDE", 0}, {"VERWKONTO", 0}, {"UMSINFO", 0},
                {"VZWECK1", 0}});
    // The zero widths above just make the columns visible. Their real widths are worked out here,
    // except for VZWECK1, which is the last column and stretches.
    const QFontMetrics fm = UmsatzGrid->fontMetrics();
    // Space on both sides of the text: with a style margin of 2 this is 2 * 3 + 2 = 8 pixels.
    const int rand = 2 * (UmsatzGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, UmsatzGrid) + 1) + 2;
    // As wide as the longer of the two captions and the texts, the long ones up to a limit.
    for (const auto& [feld, hoechstens] : {std::pair{"DATUM", 0}, {"BETRAG", 0}, {"SH", 0}, {"NAMEKUNDE", 260},
                                           {"VERWKONTO", 170}, {"UMSINFO", 150}}) {
        const int c = m_umsaetze.columnIndex(QString::fromLatin1(feld));
        if (c < 0)
            continue;
        int breite = UmsatzGrid->horizontalHeader()->sectionSizeHint(c);
        // Measures through the model the grid shows, with the delegate's own function, so the
        // result fits both text rows of a cell.
        for (int r = 0; r < m_umsaetzeBilder.rowCount(); ++r)
            breite = std::max(breite, ZweiZeilenDelegate::Breite(fm, m_umsaetzeBilder.index(r, c)) + rand);
        // A limit of 0 means none. A name that needs 310 pixels gets 260, while one that needs 180
        // keeps 180.
        UmsatzGrid->setColumnWidth(c, hoechstens > 0 ? std::min(breite, hoechstens) : breite);
    }
}

// Moves the dataset and the grid together. False means that the line is not waiting, or that no
// list is open; the selection then stays.
bool TOnlineBDlg::ZeileWaehlen(int nr)
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    if (!ds.isOpen() || !ds.locate(QStringLiteral("NR"), db::DbValue(int64_t(nr))))
        return false;
    UmsatzGrid->selectRow(ds.currentRow());
    ShowBankAccountInfo();
    return true;
}

// Reads the posted lines of the shown banks and selects the line nr, or the last one if nr is
// negative or not found. An empty list gives row -1 and selects nothing. After a read error the
// earlier content and sum stay.
void TOnlineBDlg::gebuchteOeffnen(int nr)
{
    try {
        GebuchteLaden(MainConnection(), m_gezeigt, m_gebucht);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die gebuchten Umsätze konnten nicht gelesen werden."), e);
        return;
    }
    onlSpalten(GebuchtGrid, m_gebucht, [this](const QString& f) { return m_gebucht.columnIndex(f); },
               {{"STATUS", 45}, {"DATUM", 78}, {"ONR", 45}, {"KNRSTR", 75}, {"BETRAG", 80}, {"SH", 35}, {"MWST", 60},
                {"BELNR", 55}, {"UMSINFO", 130}, {"TEXT", 300}});
    // This sum is part of the balance shown in the heading, so callers follow up with
    // ShowUmsatzCount or ShowBankStatus.
    m_zurueckgestellt = GebuchteSummenBilden(m_gebucht).zurueckgestellt;
    int zeile = m_gebucht.rowCount() - 1;
    for (int r = 0; r < m_gebucht.rowCount() && nr >= 0; ++r)
        if (db::toInt(m_gebucht.value(r, QStringLiteral("NR"))) == nr)
            zeile = r;
    if (zeile >= 0)
        GebuchtGrid->selectRow(zeile);
}

bool TOnlineBDlg::OpenBank(int bank)
{
    // Searches a bank once, and just if it is one of the banks read in Vorbereiten. A failed
    // search is reported and the method still returns true, so the lines can be shown without it.
    if (m_caption.contains(bank) && !m_suchlauf.Durchsucht(bank)) {
        WaitCursor cursor;
        try {
            // A bank without lines is not searched and so does not count as searched; the search
            // follows when lines arrive.
            if (UmsatzZahl(MainConnection(), bank) > 0) {
                if (!m_suchlauf.Geladen())
                    m_suchlauf.LoadBankverbindungen(MainConnection(), Vars ? Vars->Land : 1);
                m_suchlauf.Suchlauf(MainConnection(), bank, suchlaufEinstellungen());
            }
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Der Suchlauf konnte nicht durchgeführt werden."), e);
        }
    }
    ShowBankStatus();
    return true;
}

void TOnlineBDlg::ShowBankStatus()
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    AnzahlLabel->setText(UmsatzAnzahlText(Anzahl()));
    // With several banks in one list the heading follows the current line. Without lines m_aktBank
    // keeps its value.
    if (ds.isOpen() && ds.rowCount() > 0)
        m_aktBank = int(db::toInt(ds.fieldValue(QStringLiteral("BKONTOC"))));
    if (!m_caption.contains(m_aktBank)) {
        BankCaptionLabel->setText(QStringLiteral("Bankkonto keinem Objekt zugeordnet. Umsätze können nicht verbucht werden."));
        KovaroStandLabel->clear();
        OnlineStandLabel->clear();
        return;
    }
    BankCaptionLabel->setText(m_caption.value(m_aktBank));
    // The lines put back for later are added to the program's balance: 1000.00 and a put-back sum
    // of 50.00 show 1050.00. The online balance is a finished text and is shown as it is.
    KovaroStandLabel->setText(geld(m_programm.value(m_aktBank) + m_zurueckgestellt));
    OnlineStandLabel->setText(m_online.value(m_aktBank));
}

void TOnlineBDlg::ShowBankAccountInfo()
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    if (Seiten->currentIndex() != SeiteVerbuchen || !ds.isOpen() || ds.rowCount() == 0)
        return;
    const int bank = int(db::toInt(ds.fieldValue(QStringLiteral("BKONTOC"))));
    // The labels are rewritten just when the current line belongs to another bank than the one
    // shown.
    if (bank != m_aktBank)
        ShowBankStatus();
}

// The short form after a posting: count and program balance change, while bank and online balance
// stay.
void TOnlineBDlg::ShowUmsatzCount()
{
    AnzahlLabel->setText(UmsatzAnzahlText(Anzahl()));
    if (m_caption.contains(m_aktBank))
        KovaroStandLabel->setText(geld(m_programm.value(m_aktBank) + m_zurueckgestellt));
}

void TOnlineBDlg::BuchenClick()
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    if (!ds.isOpen() || ds.rowCount() == 0) {
        showInformation(kOnlBKeinEintrag);
        return;
    }
    const QModelIndex i = UmsatzGrid->currentIndex();
    // Clicking in the grid does not move the dataset by itself, and the posting reads the
    // dataset's current row. Without this step another line could be posted than the one selected.
    if (i.isValid())
        ds.setCurrentRow(i.row());
    m_fehler = false;
    BuchenNachStatus(false);
}

// Chooses the path for the current line from its status. The flag direct is set by the batch run
// and handed down to the posting. The result tells whether the line was posted; the paths that
// just inform or search return false.
bool TOnlineBDlg::BuchenNachStatus(bool direct)
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    if (!ds.isOpen() || ds.rowCount() == 0)
        return false;
    // A copy of the line, which stays valid when the dataset is opened again further down.
    const OnlineUmsatzZeile z = OnlineUmsatzZeile::FromDataset(ds);
    // Cleared for each line; mehrereKandidaten and manuelleZuordnung set it when the user's choice
    // is worth remembering.
    m_lernAnfrage = false;
    switch (ZeilenAktionFuer(z.Status)) {
    case ZeilenAktion::Suchlauf:
        showInformation(QStringLiteral("Für diesen Umsatz wurde noch kein Suchlauf durchgeführt. Suchlauf wird jetzt durchgeführt. "
                                       "Klicken Sie anschliessend erneut auf \"Buchen\"."));
        // Forgetting first is needed, as OpenBank would skip a bank already searched. The line is
        // not posted in this call, because its status may be a different one afterwards.
        m_suchlauf.Vergessen();
        OpenBank(z.BKontoC);
        umsaetzeOeffnen(z.Nr);
        return false;
    case ZeilenAktion::OffenePosten:
        return UmsatzVerbuchen(true, direct);
    case ZeilenAktion::SammlerWahl: {
        TOnlBONRKNRZuDlg& zu = *m_zuordnung;
        zu.Umsatz = z;
        zu.BankNr = z.BKontoC;
        if (zu.Sammler() != QDialog::Accepted)
            return false;
        try {
            db::UnitOfWork einheit(MainConnection());
            SetzeUmsatzOpBnr(MainConnection(), z.Nr, zu.ergebnis().lbnr);
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht zugeordnet werden."), e);
            return false;
        }
        // UmsatzVerbuchen builds its line from the dataset again, so the stored number is also
        // entered there; this saves a new read of the list.
        ds.setValue(QStringLiteral("OPBNR"), db::DbValue(int64_t(zu.ergebnis().lbnr)));
        return UmsatzVerbuchen(true, direct);
    }
    case ZeilenAktion::Kasse:
    case ZeilenAktion::Eintrag:
        return UmsatzVerbuchen(false, direct);
    case ZeilenAktion::Mehrere:
        return mehrereKandidaten(direct);
    case ZeilenAktion::SlevAbgelehnt:
        showInformation(QStringLiteral(
            "Dieser Umsatz ist eine Sammellastschrift (SLEV) und kann nicht gebucht werden, da keine SLEV mit Kovaro erzeugt wurde. "
            "Erstellen Sie zuerst im Register Buchhaltung-Lastschriften erstellen eine SLEV (DTA-Diskette oder QIF-Format). Wenn Sie "
            "die SLEV schon verbucht haben, klicken Sie auf \"Später manuell buchen\" damit der Umsatz als gebucht markiert wird."));
        return false;
    case ZeilenAktion::Manuell:
        return manuelleZuordnung(direct);
    case ZeilenAktion::Nichts:
        break;
    }
    return false;
}

// For lines with more than one possible account. The user picks one, the choice is stored on the
// line, the list is read again and the line is posted. If the posting is not made, the assignment
// may have to be taken back.
bool TOnlineBDlg::mehrereKandidaten(bool direct)
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    const OnlineUmsatzZeile z = OnlineUmsatzZeile::FromDataset(ds);
    TOnlBONRKNRZuDlg& zu = *m_zuordnung;
    zu.Umsatz = z;
    zu.BankNr = z.BKontoC;
    // False means that there are no candidates to offer; then the general assignment dialog opens
    // instead, and its choice can be learned.
    const bool kandidaten = zu.PrepareMehrere();
    const TOnlBONRKNRZuDlg::Ergebnis& erg = zu.ergebnis();
    // Several units of one owner are offered like any other candidates: the payment is not the
    // last unit's alone, and the user chooses the unit whose open items it pays (the payment
    // dialog can take the owner's other units too).
    const bool ersteSeite = !kandidaten;
    const int r = kandidaten ? zu.Anzeigen(zu) : zu.Zuordnen();
    if (r != QDialog::Accepted)
        return false;
    UmsatzZuordnung a;
    a.onr = erg.onr;
    a.knr = erg.knr;
    a.art = erg.klasse;
    a.knrStr = erg.knrStr;
    a.kbez = erg.kbez;
    // A negative value means that no such account was chosen, and the field stays unset.
    if (erg.rueckBkt >= 0)
        a.rueckBkto = erg.rueckBkt;
    a.status = StatusNachKandidat(z.Status, z.Gvc, erg.knr);
    try {
        db::UnitOfWork einheit(MainConnection());
        UmsatzZuordnen(MainConnection(), z.Nr, a);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht zugeordnet werden."), e);
        return false;
    }
    // UmsatzVerbuchen takes the line from the dataset, so the stored assignment has to be read
    // into it first.
    umsaetzeOeffnen(z.Nr);
    m_lernAnfrage = ersteSeite;
    const bool op = OPModusNachKandidat(a.status, z.Gvc);
    const bool gebucht = UmsatzVerbuchen(op, direct);
    // Without open item mode a cancelled posting takes the assignment back, so the line can be
    // decided anew. In open item mode the assignment stays on the line.
    if (!gebucht && !op) {
        try {
            db::UnitOfWork einheit(MainConnection());
            UmsatzZuordnungLoeschen(MainConnection(), z.Nr, std::nullopt);
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht zurückgesetzt werden."), e);
        }
        umsaetzeOeffnen(z.Nr);
    }
    return gebucht;
}

// For lines without a match: the user names the account. The choice may be turned into a supplier
// account with open items before it is stored; then the line is posted, and if that does not
// happen, the assignment is removed.
bool TOnlineBDlg::manuelleZuordnung(bool direct)
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    const OnlineUmsatzZeile z = OnlineUmsatzZeile::FromDataset(ds);
    TOnlBONRKNRZuDlg& zu = *m_zuordnung;
    zu.Umsatz = z;
    zu.BankNr = z.BKontoC;
    // Read before the dialog runs, so the open items below are counted for the house that was
    // current when the user started.
    const int vorgabeHaus = Vars ? Vars->AktObjekt : 0;
    if (zu.Zuordnen() != QDialog::Accepted)
        return false;
    const TOnlBONRKNRZuDlg::Ergebnis& erg = zu.ergebnis();
    UmsatzZuordnung a;
    a.onr = erg.onr;
    a.knr = erg.knr;
    a.art = erg.klasse;
    a.knrStr = erg.knrStr;
    a.kbez = erg.kbez;
    try {
        // Open items matter in two cases: a general ledger account with the contact box ticked, or
        // an account of class 71 chosen directly.
        if (zu.SachRadio->isChecked() && (zu.ZuordnenCheck->isChecked() || erg.klasse == 71)) {
            int kreditor = erg.knr;
            if (erg.klasse != 71) {
                // The box holds display texts, so the contact is found again by its text. Without
                // a match the account from the dialog is kept.
                for (const KontaktEintrag& k : KontakteMitKreditor(MainConnection()))
                    if (k.text == zu.KontaktCBox->currentText())
                        kreditor = k.liefKnr;
            }
            const int haus = erg.klasse == 71 ? 0 : vorgabeHaus;
            if (OffenePostenZahl(MainConnection(), haus, kreditor, z.Soll(), z.BKontoC) > 0) {
                // With open items the line goes to the supplier account instead of the chosen one:
                // a contact with account 70012 gives knr 70012, class 71 and the text "70012". A
                // ledger account without open items stays as chosen, whereas class 71 is refused
                // below.
                a.knr = kreditor;
                a.art = 71;
                a.knrStr = QString::number(kreditor);
            } else if (erg.klasse == 71) {
                showInformation(QStringLiteral("Für das Lieferantenkonto ") + QString::number(erg.knr) + QStringLiteral(" gibt es keine OP.\n")
                                + QStringLiteral("Zahlung kann deshalb nicht gebucht werden. Bitte wählen Sie ein anderes Konto aus bzw. "
                                                 "erstellen Sie zuerst einen OP."));
                return false;
            }
        }
        if (erg.rueckBkt >= 0)
            a.rueckBkto = erg.rueckBkt;
        // Works with a.knr and a.art, which may have been replaced above, and not with the
        // dialog's values.
        a.status = StatusNachZuordnung(z.Status, z.Gvc, a.knr, a.art, erg.rueckBkt >= 0);
        db::UnitOfWork einheit(MainConnection());
        UmsatzZuordnen(MainConnection(), z.Nr, a);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht zugeordnet werden."), e);
        return false;
    }
    umsaetzeOeffnen(z.Nr);
    m_lernAnfrage = erg.lernAngebot;
    const bool gebucht = UmsatzVerbuchen(OPModusNachZuordnung(a.status), direct);
    // Unlike mehrereKandidaten, this takes the assignment back in either mode, as it came from the
    // user alone.
    if (!gebucht) {
        try {
            db::UnitOfWork einheit(MainConnection());
            UmsatzZuordnungLoeschen(MainConnection(), z.Nr, 8888);
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Zuordnung konnte nicht zurückgesetzt werden."), e);
        }
        umsaetzeOeffnen(z.Nr);
    }
    return gebucht;
}

// Posts the current line and keeps everything that depends on it in step: the mark on the line,
// the receipt number, the balance in memory, what is to be learned and both lists. With direct
// set, questions and list updates are left out, and StapelBuchenClick reads the lists itself.
bool TOnlineBDlg::UmsatzVerbuchen(bool opModus, bool direct)
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    const OnlineUmsatzZeile z = OnlineUmsatzZeile::FromDataset(ds);
    const int bank = z.BKontoC;
    // BookOnlineUmsatz gets its bank through these fields, so they have to be filled before the
    // call.
    m_buchen.OnlineBankNr = bank;
    m_buchen.OnlineBankText = m_caption.value(bank);
    m_buchen.OnlineBankName = m_kurz.value(bank);
    m_buchen.OnlineBankStand = m_programm.value(bank);
    m_buchen.OPModus = opModus;
    db::Connection& c = MainConnection();
    bool gebucht = false;
    // A cash transfer is excluded from the marking below; the rest of the method treats it like
    // other postings.
    const bool kasse = ZeilenAktionFuer(z.Status) == ZeilenAktion::Kasse;
    {
        // The posting and the flag on its line are one unit: a line is never posted twice, nor
        // flagged without its posting.
        db::UnitOfWork einheit(c);
        try {
            m_buchen.OnlineBankKnr = DM_2->GetBankKontoNr(z.Onr, bank);
            gebucht = m_buchen.BookOnlineUmsatz(direct, z.Status);
            if (gebucht && !kasse) {
                const bool autoBeleg =
                    IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("Buch-Auto-BEL"), true);
                GebuchtVermerk v;
                v.text = m_buchen.OnlineText;
                // Kept in a variable because the field is reset two lines on and the value decides
                // about the next receipt number.
                const int uebergeben = m_buchen.OnlineSammelBelegNr;
                v.belNr = VermerkBelegNr(z.Status, uebergeben, m_buchen.Beleg().wert());
                m_buchen.OnlineSammelBelegNr = -1;
                // The next number is drawn after belNr has been set, so the mark carries the
                // number used. It is not advanced if a collective number was handed over, if the
                // setting is off, or for status 3 and 333.
                if (uebergeben < 0 && autoBeleg && z.Status != 3 && z.Status != 333)
                    m_buchen.Beleg().weiter();
                // Zero means that the posting dialog gave no account, and the same holds for the
                // house below; the field is then left unset.
                if (m_buchen.OnlineGegenkonto != 0)
                    v.knr = m_buchen.OnlineGegenkonto;
                if (m_buchen.OnlineHaus != 0)
                    v.onr = m_buchen.OnlineHaus;
                v.bankKurz = m_kurz.value(bank);
                v.bank = bank;
                v.bnr = m_buchen.LetzteBnr;
                v.mwst = m_buchen.OnlineMwst;
                UmsatzGebuchtVermerken(c, z.Nr, v);
            }
            einheit.commit();
        } catch (const db::DbError& e) {
            // Rolled back before the message appears, so the transaction does not stay open while
            // the user reads it.
            einheit.rollback();
            // Tells StapelBuchenClick to stop; a plain false would also mean a line that was
            // merely not posted.
            m_fehler = true;
            Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht gebucht werden."), e);
            umsaetzeOeffnen(z.Nr);
            return false;
        }
    }
    if (gebucht) {
        // Carries the balance forward without reading it: 1000.00 becomes 974.50 after a debit of
        // 25.50. It stands after the commit, so a failed posting does not change it.
        m_programm[bank] += z.Soll() ? -z.Betrag : z.Betrag;
        // Questions are asked after the posting is stored, so an error or a "No" here does not
        // undo it.
        if (m_lernAnfrage && !direct) {
            // For this status the account is remembered per bank as the one for charges; other
            // lines go to the learning step of the assignment dialog.
            if (z.Status == 6666) {
                const QString frage = QStringLiteral("Soll das Konto ") + QString::number(m_buchen.OnlineGegenkonto)
                                      + QStringLiteral(" zukünftig immer zum Buchen von Kontoführungsgebühren verwendet werden?");
                if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) == mrYes) {
                    try {
                        db::UnitOfWork einheit(c);
                        GebuehrenKontoMerken(c, bank, m_buchen.OnlineHaus, m_buchen.OnlineGegenkonto);
                        einheit.commit();
                    } catch (const db::DbError& e) {
                        Vars->ShowDbError(QStringLiteral("Das Gebührenkonto konnte nicht gespeichert werden."), e);
                    }
                }
            } else {
                m_zuordnung->Umsatz = z;
                m_zuordnung->BankNr = bank;
                (void)m_zuordnung->Lernen(m_buchen.OnlineHaus, m_buchen.OnlineGegenkonto);
            }
        }
        m_zurueck = z.Nr;
    }
    if (!direct) {
        // The next line becomes current after a posting.
        int naechste = -1;
        // The dataset still holds the posted line, so its neighbour can be found here. Of five
        // lines, posting row 1 leads to row 2 and posting the last, row 4, to row 3; a single line
        // leaves -1.
        if (gebucht && ds.isOpen()) {
            const int row = ds.currentRow();
            if (row + 1 < ds.rowCount()) {
                ds.setCurrentRow(row + 1);
                naechste = int(db::toInt(ds.fieldValue(QStringLiteral("NR"))));
            } else if (row > 0) {
                ds.setCurrentRow(row - 1);
                naechste = int(db::toInt(ds.fieldValue(QStringLiteral("NR"))));
            }
        }
        // A line that was not posted stays current, so the user can try it again.
        umsaetzeOeffnen(gebucht ? naechste : z.Nr);
        gebuchteOeffnen(z.Nr);
        ShowUmsatzCount();
    }
    return gebucht;
}

// Posts the lines whose status allows it, one after the other. Each has its own transaction, so
// lines posted before an error stay posted.
void TOnlineBDlg::StapelBuchenClick()
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    // Another workstation or the last run may have changed the lines since they were shown.
    if (ds.isOpen() && ds.rowCount() > 0)
        umsaetzeOeffnen(int(db::toInt(ds.fieldValue(QStringLiteral("NR")))));
    // Collects numbers and not rows, because rows shift as soon as a posted line leaves the list.
    QList<int> zeilen;
    if (ds.isOpen())
        for (int r = 0; r < ds.rowCount(); ++r) {
            ds.setCurrentRow(r);
            if (IstStapelStatus(int(db::toInt(ds.fieldValue(QStringLiteral("STATUS"))))))
                zeilen << int(db::toInt(ds.fieldValue(QStringLiteral("NR"))));
        }
    if (zeilen.isEmpty()) {
        showInformation(QStringLiteral("Es gibt keine grün markierten Umsätze die im Stapel gebucht werden können."));
        return;
    }
    if (MsgDlg(QStringLiteral("Wollen Sie alle grün markierten Umsätze im Stapel automatisch verbuchen?"), mtConfirmation, 0, mbYesNo)
        != mrYes)
        return;
    int anzahl = 0;
    Money summe;
    m_fehler = false;
    TLaufBForm lauf(this);
    lauf.setText(QStringLiteral("Buche: "));
    lauf.Position = 0;
    // The progress runs to 100: 40 lines give steps of 2.5.
    lauf.setStep(100.0 / double(zeilen.size()));
    lauf.show();
    for (int nr : zeilen) {
        // A line that is no longer waiting is passed over and not counted.
        if (!ds.locate(QStringLiteral("NR"), db::DbValue(int64_t(nr))))
            continue;
        const OnlineUmsatzZeile z = OnlineUmsatzZeile::FromDataset(ds);
        lauf.setText(QStringLiteral("Buche: ") + z.UmsInfo + u' ' + geld(z.Betrag) + u' ' + z.SH);
        lauf.StepIt();
        if (BuchenNachStatus(true)) {
            ++anzahl;
            // Debits are subtracted, so the closing message gives the net amount: a credit of
            // 100.00 and a debit of 30.00 make 70.00.
            summe += z.Soll() ? -z.Betrag : z.Betrag;
        }
        // Ends the run at the first database error, which has already been reported; lines that
        // were just not posted do not stop it.
        if (m_fehler)
            break;
        // The posting changed the statuses of the waiting lines; the list is read again.
        umsaetzeOeffnen(nr);
    }
    lauf.hide();
    UpdateButtons();
    // UmsatzVerbuchen leaves the display alone in direct mode, so both lists and the labels are
    // brought up to date here.
    umsaetzeOeffnen();
    gebuchteOeffnen();
    ShowUmsatzCount();
    if (m_fehler)
        return;
    showInformation(QStringLiteral("Es wurden insgesamt\n\n") + AnzahlText(anzahl, QStringLiteral("Umsatz"), QStringLiteral("Umsätze")) + QStringLiteral(" ( ") + geld(summe)
                    + QStringLiteral(")\n\nim Stapel gebucht."));
}

// Marks the current line for posting by hand elsewhere. It moves from the upper list to the lower
// one, and its amount enters the balance through m_zurueckgestellt.
void TOnlineBDlg::SpaeterClick()
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    if (!ds.isOpen() || ds.rowCount() == 0) {
        showInformation(kOnlBKeinEintrag);
        return;
    }
    const QModelIndex i = UmsatzGrid->currentIndex();
    if (i.isValid())
        ds.setCurrentRow(i.row());
    const OnlineUmsatzZeile z = OnlineUmsatzZeile::FromDataset(ds);
    // Found before the change, while the line still has its place; after the last line it stays -1
    // and the new list keeps its own position.
    int naechste = -1;
    if (ds.currentRow() + 1 < ds.rowCount()) {
        ds.setCurrentRow(ds.currentRow() + 1);
        naechste = int(db::toInt(ds.fieldValue(QStringLiteral("NR"))));
    }
    try {
        db::UnitOfWork einheit(MainConnection());
        UmsatzZurueckstellen(MainConnection(), z.Nr, m_aktBank >= 0 ? m_aktBank : z.BKontoC);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht zurückgestellt werden."), e);
        return;
    }
    umsaetzeOeffnen(naechste);
    // Selects the line in the lower list and renews the sum that ShowUmsatzCount adds to the
    // balance.
    gebuchteOeffnen(z.Nr);
    ShowUmsatzCount();
}

// Opens the posting of a line for editing, or lifts the mark of a line put back. Lines whose
// posting cannot be changed from here are turned away first, each with a hint where to go instead.
// A given nr is used before the selected row, and without a selection the last row counts.
void TOnlineBDlg::BuchungAendernClick(int nr)
{
    if (m_gebucht.rowCount() == 0) {
        showInformation(kOnlBKeinEintrag);
        return;
    }
    int r = GebuchtGrid->currentIndex().isValid() ? GebuchtGrid->currentIndex().row() : m_gebucht.rowCount() - 1;
    if (nr >= 0)
        for (int i = 0; i < m_gebucht.rowCount(); ++i)
            if (db::toInt(m_gebucht.value(i, QStringLiteral("NR"))) == nr)
                r = i;
    const int zeile = int(db::toInt(m_gebucht.value(r, QStringLiteral("NR"))));
    const int status = int(db::toInt(m_gebucht.value(r, QStringLiteral("STATUS"))));
    // Such a line has no posting to edit, so this check comes before the others; what can be done
    // is to return it to the upper list.
    if (status >= kZurueckgestellt) {
        if (MsgDlg(QStringLiteral("Dieser Umsatz wurde als \"Später manuell buchen\" markiert. Status zurücksetzen?"), mtConfirmation, 0,
                   mbYesNo)
            != mrYes)
            return;
        try {
            db::UnitOfWork einheit(MainConnection());
            (void)ZurueckstellungAufheben(MainConnection(), zeile);
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Der Status konnte nicht zurückgesetzt werden."), e);
            return;
        }
        // The line is waiting again and becomes current in the upper list; reading the lower list
        // takes its amount out of the sum.
        umsaetzeOeffnen(zeile);
        gebuchteOeffnen();
        ShowUmsatzCount();
        return;
    }
    const int gvc = int(db::toInt(m_gebucht.value(r, QStringLiteral("GVC"))));
    if (gvc == 9) {
        showInformation(QStringLiteral("Gebuchte Retoure kann hier nicht geändert werden. Änderungen können in Register Listen -> "
                                       "Bereich Buchhaltung -> Kontoauszug durchgeführt werden."));
        return;
    }
    const int onr = int(db::toInt(m_gebucht.value(r, QStringLiteral("ONR"))));
    const int knr = int(db::toInt(m_gebucht.value(r, QStringLiteral("KNR"))));
    // Without a house or an account the line stands for several postings at once. The value of GVC
    // decides just which explanation is shown.
    if (onr == 0 || knr == 0) {
        showInformation(gvc == 20
                            ? QStringLiteral("Diese Buchung ist eine Sammel-Überweisung und kann nicht geändert werden. Unter Register "
                                             "Listen -> Bereich Buchhaltung -> Journal können die erstellten Buchungen aufgrund der "
                                             "einzelnen Überweisungsaufträge bearbeitet werden.")
                            : QStringLiteral("Diese Buchung ist Teil einer Sammel-Lastschrift (DTA) und kann nicht geändert werden. Wenn "
                                             "eine Lastschrift storniert wurde, geben Sie bitte eine Rücklastschrift ein (Register "
                                             "Buchhaltung -> Gruppe Buchen -> Schalter Buchen -> Rücklastschrift)."));
        return;
    }
    if (db::toString(m_gebucht.value(r, QStringLiteral("KNRSTR"))).trimmed() == QLatin1String("Splitb.")) {
        showInformation(QStringLiteral("Diese Buchung ist eine Splitbuchung und kann hier nicht geändert werden. Unter Register Listen "
                                       "-> Bereich Buchhaltung -> Journal können die einzelnen Splitbuchungen bearbeitet werden."));
        return;
    }
    // Remembered before editing, so the posting dialog can be returned to the same view at the
    // end, whether or not something was changed.
    const int ansicht = m_buchen.Ansicht();
    const int bnr = m_buchen.EditBuchung(int(db::toInt(m_gebucht.value(r, QStringLiteral("BNR")))));
    // A result of -1 means that there is no changed posting to take over. Otherwise the line gets
    // the number returned and the current receipt number.
    if (bnr != -1) {
        try {
            db::UnitOfWork einheit(MainConnection());
            UmsatzNachGeaenderterBuchung(MainConnection(), zeile, bnr, m_buchen.Beleg().wert());
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht aktualisiert werden."), e);
        }
        gebuchteOeffnen(zeile);
    }
    m_buchen.ResetToNewBuchung(ansicht);
}

// Removes a line that has not been posted. The question shows amount and purpose, so the user can
// check that it is the right one; the balance in m_programm is not affected.
void TOnlineBDlg::UmsatzLoeschenClick()
{
    QueryDataset& ds = DM_2->MT940IBDataSet;
    if (!ds.isOpen() || ds.rowCount() == 0) {
        showInformation(QStringLiteral("Keine Umsätze in der Liste oben vorhanden."));
        return;
    }
    const QModelIndex i = UmsatzGrid->currentIndex();
    if (i.isValid())
        ds.setCurrentRow(i.row());
    const OnlineUmsatzZeile z = OnlineUmsatzZeile::FromDataset(ds);
    const QString frage = QStringLiteral("Wollen Sie den noch nicht gebuchten Umsatz\n\n") + geld(z.Betrag) + QStringLiteral("\n\n")
                          + z.VZweck1 + QStringLiteral("\n\nwirklich löschen?");
    if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    try {
        db::UnitOfWork einheit(MainConnection());
        (void)UmsatzLoeschen(MainConnection(), z.Nr);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Umsatz konnte nicht gelöscht werden."), e);
        return;
    }
    umsaetzeOeffnen();
    ShowUmsatzCount();
}

void TOnlineBDlg::BankWechselClick()
{
    const std::optional<QList<int>> wahl = m_bankAusw->Auswaehlen(m_gezeigt, m_aktBank);
    // No choice or the same banks again: locks, search and lists stay as they are.
    if (!wahl || *wahl == m_gezeigt)
        return;
    // If the new banks cannot be locked, the old ones are still locked and shown.
    if (!bankenOeffnen(*wahl))
        return;
    gebuchteOeffnen();
    ShowUmsatzCount();
}

void TOnlineBDlg::DruckenClick()
{
    if (m_gebucht.rowCount() == 0) {
        showInformation(QStringLiteral("Noch keine Umsätze gebucht. Ausdruck kann nicht gestartet werden"));
        return;
    }
    // The sums come from the list as shown. The second figure is worked out like the balance in
    // the heading, so print and screen agree.
    const GebuchteSummen s = GebuchteSummenBilden(m_gebucht);
    reports::BerichtKopf kopf;
    kopf.haus = m_caption.value(m_aktBank);
    kopf.erg[0] = geld(s.gebucht);
    kopf.erg[1] = geld(m_programm.value(m_aktBank) + m_zurueckgestellt);
    if (BerichtDrucken)
        BerichtDrucken(QStringLiteral("TOnlBDlg"), kopf);
}

void TOnlineBDlg::LerndateiClick()
{
    if (LernListeZeigen)
        LernListeZeigen();
}

} // namespace kovaro
