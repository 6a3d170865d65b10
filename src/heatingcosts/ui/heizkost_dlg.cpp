/*
 * Guides the user through the heating cost statement of the current house in five pages, then
 * runs, prints and stores it. FormShow loads the house into m_haus once, on the first show, and
 * fills the controls. After that an edit mostly takes one path: BerechneHeizkosten reads the
 * controls into m_haus, lets m_rechnung calculate and shows the results. The flag Angezeigt keeps
 * change handlers quiet while loading. Printing stores the house row first, because the run and
 * the reports work from the database, and closing the dialog stores the settings through
 * Speichern.
 */
#include "heatingcosts/ui/heizkost_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/format_mask.h"
#include "foundation/help.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/number_edit.h"
#include "heatingcosts/heizkosten_verteilung.h"
#include "heatingcosts/ui/hxv_main_form.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_optionen.h"
#include "statements/ui/abr_ausgabe_anschluss.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_umgebung_sitzung.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

using namespace heating;

namespace {

// Section of the ini file that holds the VAT text of each house, with the house number as the key.
const QString kHeizIni = QStringLiteral("INTHK");

QLabel* heizFett(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Creates a number edit with two decimals unless told otherwise. The unit price DBEdit3 asks for
// four, because a price per unit rounded to cents would be too coarse.
TNumberEdit* heizEdit(const char* name, QWidget* parent, const QString& format = QStringLiteral(",0.00"))
{
    auto* e = new TNumberEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDisplayFormat(format);
    e->setMaximumWidth(130);
    return e;
}

// Base for the cost tables that fuelleGrid fills, so the four columns must stay in the order it
// writes them. Sorting is off because rows are filled cell by cell by their index, and a sorting
// table would move them meanwhile.
QTableWidget* heizKostenGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(0, 4, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({QStringLiteral("Haus"), QStringLiteral("Konto"), QStringLiteral("Bezeichnung"),
                                  QStringLiteral("Kosten")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(false);
    g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    g->setSortingEnabled(false);
    return g;
}

// Works without the session object as well: if Vars is null, the euro sign stands in for the
// configured currency.
QString heizGeld(double v)
{
    return FormatBetrag(v) + u' ' + (Vars ? Vars->GeldSymbol : QStringLiteral("€"));
}

void heizMeldung(const QString& text)
{
    MsgDlg(text, mtInformation, 0, mbOK);
}

} // namespace

// Builds the controls and the default callbacks but reads no data; that waits for the first
// showEvent. The pages must exist before the loop over the combo boxes at the end, which finds
// them as children of the dialog.
THeizkostDlg::THeizkostDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("THeizkostDlg"));
    setWindowTitle(QStringLiteral("Heizkostenabrechnung"));
    auto* root = new QVBoxLayout(this);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    // The order of these calls fixes the page numbers 0 to 4 that zeigeSeite and navigation use.
    // PrintAnlage jumps to page 1 by number, so a page inserted before it would break that jump.
    Notebook->addWidget(buildSeite0());
    Notebook->addWidget(buildSeite1());
    Notebook->addWidget(buildSeite2());
    Notebook->addWidget(buildSeite3());
    Notebook->addWidget(buildSeite4());
    root->addWidget(Notebook, 1);
    buildLeiste(root);
    Notebook->setCurrentIndex(0);

    // The dialogs used for printing are held as replaceable functions, and the print methods test
    // each for being empty before the call. This one returns the id of the new run, or nullopt
    // when the front end reports false, which btnDruckHKAbrClick takes as a cancel.
    Abrechnungslauf = [this](const abrechnung::Lauf& lauf) -> std::optional<int> {
        TAbrAuswDlg front(this); // released on every way out
        front.HKVon = m_haus.hkVon;
        front.HKBis = m_haus.hkBis;
        if (!front.RunAbrechnung(lauf))
            return std::nullopt;
        return front.AbrID;
    };
    Versand = [this](const HeizkostenVersand& v) { ShowEMailFaxDrucken(this, v); };
    AnlageDrucken = [this](const QString& typ, HeizAnlageGeraet& geraet) {
        TQRDPrWasDlg auswahl(this);
        return auswahl.RunBericht(typ, &geraet.engine());
    };
    // The data sources are opened before the report selection starts. Number and name of the
    // chosen layout are handed back in wahl whatever the return code is, so the caller must look
    // at the code to know whether the choice counts.
    BerichtWaehlen = [this](const QString& typ, HeizBerichtGeraet& geraet, AbrLayoutWahl& wahl) {
        TQRDPrWasDlg auswahl(this);
        geraet.alleOeffnen();
        const int r = auswahl.ChooseBericht(typ, &geraet.engine(), 1);
        wahl.nr = int(auswahl.GewaehlteNr);
        wahl.name = auswahl.GewaehlterName;
        return r;
    };

    // Enter moves on from the lists and the fuel postings.
    for (QComboBox* c : findChildren<QComboBox*>())
        InstallEnterToNextControl(c);
    InstallEnterToNextControl(BrennstGrid);

    resize(1000, 700);
    setMinimumSize(900, 620);
    ApplyLookAndFeel(this);
}

THeizkostDlg::~THeizkostDlg() = default;

// --- Building the pages --------------------------------------------------------------------------

QWidget* THeizkostDlg::buildSeite0()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(heizFett(QStringLiteral("1. Abrechnungsart"), seite));

    HeizKOVARButton = new QRadioButton(
        QStringLiteral("Heizkostenabrechnung mit Kovaro durchführen (§9 Heizkostenverordnung oder prozentuale Verteilung)"), seite);
    HeizKOVARButton->setObjectName(QStringLiteral("HeizKOVARButton"));
    v->addWidget(HeizKOVARButton);

    auto* intern = new QGroupBox(seite);
    auto* g = new QGridLayout(intern);
    BrennstoffArtRButton = new QRadioButton(QStringLiteral("Brennstoffart:"), intern);
    BrennstoffArtRButton->setObjectName(QStringLiteral("BrennstoffArtRButton"));
    BrennstoffArt2RButton = new QRadioButton(QStringLiteral("Brennstoffart"), intern);
    BrennstoffArt2RButton->setObjectName(QStringLiteral("BrennstoffArt2RButton"));
    FernwaermeRButton = new QRadioButton(QStringLiteral("Fernwärme"), intern);
    FernwaermeRButton->setObjectName(QStringLiteral("FernwaermeRButton"));
    g->addWidget(BrennstoffArtRButton, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("(mit Tank: Anfangs- und Restbestand)"), intern), 0, 1);
    g->addWidget(BrennstoffArt2RButton, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("(ohne Tank, z.B. Gas)"), intern), 1, 1);
    g->addWidget(FernwaermeRButton, 2, 0);
    BrennstoffCBox = new QComboBox(intern);
    BrennstoffCBox->setObjectName(QStringLiteral("BrennstoffCBox"));
    BrennstoffCBox->addItems(Brennstoffe());
    g->addWidget(BrennstoffCBox, 0, 2);
    EinheitLabel = new QLabel(QStringLiteral("Einheit:"), intern);
    g->addWidget(EinheitLabel, 1, 2);
    FernWEinhCBox = new QComboBox(intern);
    FernWEinhCBox->setObjectName(QStringLiteral("FernWEinhCBox"));
    FernWEinhCBox->setEditable(true);
    g->addWidget(FernWEinhCBox, 2, 2);
    g->setColumnStretch(3, 1);
    v->addWidget(intern);

    // The three kinds of supply form a group of their own, apart from the choice between an own
    // and an external statement below. Picking a fuel kind therefore never clears HeizKOVARButton.
    auto* gruppe = new QButtonGroup(this);
    gruppe->addButton(BrennstoffArtRButton);
    gruppe->addButton(BrennstoffArt2RButton);
    gruppe->addButton(FernwaermeRButton);

    HeizExternRButton = new QRadioButton(QStringLiteral("Heizkostenabrechnung über Fremdabrechner (ISTA, Brunata, Techem...)"), seite);
    HeizExternRButton->setObjectName(QStringLiteral("HeizExternRButton"));
    v->addWidget(HeizExternRButton);
    auto* art = new QButtonGroup(this);
    art->addButton(HeizKOVARButton);
    art->addButton(HeizExternRButton);

    auto* extern_ = new QHBoxLayout;
    ExtBrennLabel = new QLabel(QStringLiteral("Brennstoffart:"), seite);
    extern_->addWidget(ExtBrennLabel);
    cbHeizExtBrenn = new QComboBox(seite);
    cbHeizExtBrenn->setObjectName(QStringLiteral("cbHeizExtBrenn"));
    for (const ExtBrennstoff& b : ExtBrennstoffe())
        cbHeizExtBrenn->addItem(QString::fromUtf8(b.text));
    extern_->addWidget(cbHeizExtBrenn);
    extern_->addStretch();
    v->addLayout(extern_);
    auto* modul = new QHBoxLayout;
    btnKOVAHK = new QPushButton(QStringLiteral("Kovaro Export/Import Modul starten"), seite);
    btnKOVAHK->setObjectName(QStringLiteral("btnKOVAHK"));
    btnInfo = new QPushButton(QStringLiteral(" Info"), seite);
    btnInfo->setObjectName(QStringLiteral("btnInfo"));
    modul->addWidget(btnKOVAHK);
    modul->addWidget(btnInfo);
    modul->addStretch();
    v->addLayout(modul);
    v->addStretch();

    // The radio buttons are connected through clicked, which setChecked does not emit. FormShow
    // can therefore set them freely, but has to call the matching click method itself where its
    // effect is wanted.
    connect(HeizKOVARButton, &QRadioButton::clicked, this, &THeizkostDlg::HeizKOVARButtonClick);
    connect(HeizExternRButton, &QRadioButton::clicked, this, &THeizkostDlg::HeizExternRButtonClick);
    for (QRadioButton* r : {BrennstoffArtRButton, BrennstoffArt2RButton, FernwaermeRButton})
        connect(r, &QRadioButton::clicked, this, &THeizkostDlg::VersorgungClick);
    // Unlike clicked, the combo box signals also fire when code changes the list or the selection.
    // Code that fills these boxes blocks their signals, and the handlers for fuel and unit test
    // Angezeigt as well.
    connect(BrennstoffCBox, &QComboBox::currentIndexChanged, this, &THeizkostDlg::BrennstoffCBoxChange);
    connect(FernWEinhCBox, &QComboBox::currentTextChanged, this, &THeizkostDlg::FernWEinhCBoxChange);
    connect(FernWEinhCBox->lineEdit(), &QLineEdit::editingFinished, this, &THeizkostDlg::FernWEinhCBoxExit);
    connect(btnKOVAHK, &QPushButton::clicked, this, &THeizkostDlg::btnKOVAHKClick);
    connect(btnInfo, &QPushButton::clicked, this, [] { showHelpTopic(323); });
    return seite;
}

QWidget* THeizkostDlg::buildSeite1()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    Seite1Kopf = heizFett(QStringLiteral("2. Gesamtheizkosten ("), seite);
    Seite1Kopf->setObjectName(QStringLiteral("Seite1Kopf"));
    v->addWidget(Seite1Kopf);
    KostenTabs = new QTabWidget(seite);

    auto* brenn = new QWidget(KostenTabs);
    auto* b = new QVBoxLayout(brenn);
    auto* konto = new QHBoxLayout;
    konto->addWidget(new QLabel(QStringLiteral("Brennstoffkostenkonto:"), brenn));
    KontenCBox = new QComboBox(brenn);
    KontenCBox->setObjectName(QStringLiteral("KontenCBox"));
    KontenCBox->setMinimumWidth(320);
    konto->addWidget(KontenCBox);
    konto->addStretch();
    konto->addWidget(new QLabel(QStringLiteral("enthaltene MWSt. in %:"), brenn));
    MwstCBox = new QComboBox(brenn);
    MwstCBox->setObjectName(QStringLiteral("MwstCBox"));
    MwstCBox->setEditable(true);
    konto->addWidget(MwstCBox);
    b->addLayout(konto);

    BrennstGrid = new QTableWidget(0, 6, brenn);
    BrennstGrid->setObjectName(QStringLiteral("BrennstGrid"));
    BrennstGrid->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Menge"), QStringLiteral("Betrag"),
                                            QStringLiteral("G-Konto"), QStringLiteral("Beleg"), QStringLiteral("Text")});
    BrennstGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BrennstGrid->verticalHeader()->hide();
    BrennstGrid->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    b->addWidget(BrennstGrid, 1);

    auto* werte = new QGridLayout;
    // The opening stock sits in a widget of its own, so that brennstoffartUpdate can hide the
    // whole row with one call for a supply without a tank. RestPanel does the same for the
    // remaining stock.
    AnfangPanel = new QWidget(brenn);
    auto* a = new QHBoxLayout(AnfangPanel);
    a->setContentsMargins(0, 0, 0, 0);
    a->addWidget(new QLabel(QStringLiteral("Anfangsbestand:"), AnfangPanel));
    DBEdit1 = heizEdit("DBEdit1", AnfangPanel);
    a->addWidget(DBEdit1);
    // The unit labels are collected in a list because the unit can change at run time;
    // einheitUebernehmen rewrites them together.
    EinheitLabels << new QLabel(AnfangPanel);
    a->addWidget(EinheitLabels.back());
    DBEdit2 = heizEdit("DBEdit2", AnfangPanel);
    a->addWidget(DBEdit2);
    // The order of the two price labels matters: einheitUebernehmen puts the plain currency into
    // the first, beside the amount, and currency per unit into the second, beside the unit price.
    PreisLabels << new QLabel(AnfangPanel);
    a->addWidget(PreisLabels.back());
    a->addWidget(new QLabel(QStringLiteral("Preis:"), AnfangPanel));
    DBEdit3 = heizEdit("DBEdit3", AnfangPanel, QStringLiteral(",0.0000"));
    a->addWidget(DBEdit3);
    PreisLabels << new QLabel(AnfangPanel);
    a->addWidget(PreisLabels.back());
    a->addStretch();
    werte->addWidget(AnfangPanel, 0, 0, 1, 4);

    werte->addWidget(new QLabel(QStringLiteral("Zwischensumme:"), brenn), 1, 0);
    ZwischenMengeLabel = new QLabel(brenn);
    ZwischenMengeLabel->setObjectName(QStringLiteral("ZwischenMengeLabel"));
    ZwischenBetragLabel = new QLabel(brenn);
    ZwischenBetragLabel->setObjectName(QStringLiteral("ZwischenBetragLabel"));
    werte->addWidget(ZwischenMengeLabel, 1, 1);
    werte->addWidget(ZwischenBetragLabel, 1, 2);

    RestPanel = new QWidget(brenn);
    auto* r = new QHBoxLayout(RestPanel);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(new QLabel(QStringLiteral("Restbestand:"), RestPanel));
    DBEdit4 = heizEdit("DBEdit4", RestPanel);
    r->addWidget(DBEdit4);
    EinheitLabels << new QLabel(RestPanel);
    r->addWidget(EinheitLabels.back());
    RestwertLabel = new QLabel(RestPanel);
    RestwertLabel->setObjectName(QStringLiteral("RestwertLabel"));
    r->addWidget(RestwertLabel);
    BewertungLabel = new QLabel(RestPanel);
    BewertungLabel->setObjectName(QStringLiteral("BewertungLabel"));
    r->addWidget(BewertungLabel);
    r->addStretch();
    werte->addWidget(RestPanel, 2, 0, 1, 4);

    werte->addWidget(new QLabel(QStringLiteral("Verbrauch:"), brenn), 3, 0);
    VerbrauchLabel = new QLabel(brenn);
    VerbrauchLabel->setObjectName(QStringLiteral("VerbrauchLabel"));
    werte->addWidget(VerbrauchLabel, 3, 1);
    BrennKostenLabel = new QLabel(brenn);
    BrennKostenLabel->setObjectName(QStringLiteral("BrennKostenLabel"));
    werte->addWidget(BrennKostenLabel, 3, 2);
    werte->setColumnStretch(3, 1);
    b->addLayout(werte);
    KostenTabs->addTab(brenn, QStringLiteral("Brennstoffkosten"));

    auto* nk = new QWidget(KostenTabs);
    auto* n = new QVBoxLayout(nk);
    HeizNkGrid = heizKostenGrid(nk, "HeizNkGrid");
    n->addWidget(HeizNkGrid, 1);
    HeizNkSummeLabel = new QLabel(nk);
    HeizNkSummeLabel->setObjectName(QStringLiteral("HeizNkSummeLabel"));
    n->addWidget(HeizNkSummeLabel);
    KostenTabs->addTab(nk, QStringLiteral("Heiznebenkosten"));
    v->addWidget(KostenTabs, 1);

    connect(KontenCBox, &QComboBox::currentIndexChanged, this, &THeizkostDlg::KontenCBoxChange);
    connect(MwstCBox, &QComboBox::currentTextChanged, this, &THeizkostDlg::MwstCBoxChange);
    // Quantity, amount and unit price of the opening stock depend on each other, so each has a
    // handler that adjusts another field before recalculating. The remaining stock has no such
    // partner and just recalculates.
    connect(DBEdit1, &QLineEdit::editingFinished, this, &THeizkostDlg::DBEdit1Exit);
    connect(DBEdit2, &QLineEdit::editingFinished, this, &THeizkostDlg::DBEdit2Exit);
    connect(DBEdit3, &QLineEdit::editingFinished, this, &THeizkostDlg::DBEdit3Exit);
    connect(DBEdit4, &QLineEdit::editingFinished, this, &THeizkostDlg::NeuBerechnenExit);
    return seite;
}

QWidget* THeizkostDlg::buildSeite2()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(heizFett(QStringLiteral("3. Warmwasserkosten (WW)"), seite));
    HeizPara9RButton = new QRadioButton(QStringLiteral("Kostenberechnung nach §9 der Heizkostenverordnung"), seite);
    HeizPara9RButton->setObjectName(QStringLiteral("HeizPara9RButton"));
    v->addWidget(HeizPara9RButton);

    auto* p9 = new QGridLayout;
    p9->setContentsMargins(24, 0, 0, 0);
    p9->addWidget(new QLabel(QStringLiteral("Warmwassertemperatur:"), seite), 0, 0);
    DBEdit7 = heizEdit("DBEdit7", seite);
    p9->addWidget(DBEdit7, 0, 1);
    p9->addWidget(new QLabel(QStringLiteral("°C"), seite), 0, 2);
    p9->addWidget(new QLabel(QStringLiteral("Warmwasserverbrauch:"), seite), 1, 0);
    DBEdit9 = heizEdit("DBEdit9", seite);
    p9->addWidget(DBEdit9, 1, 1);
    p9->addWidget(new QLabel(QStringLiteral("cbm"), seite), 1, 2);
    cxButtonWWHausBerechnen = new QPushButton(QStringLiteral("Berechnen"), seite);
    cxButtonWWHausBerechnen->setObjectName(QStringLiteral("cxButtonWWHausBerechnen"));
    cxButtonWWHausBerechnen->setToolTip(QStringLiteral("Verbrauch aus Summe Warmwasserzähler des Hauses berechnen"));
    p9->addWidget(cxButtonWWHausBerechnen, 1, 3);
    HeizwertLabel = new QLabel(QStringLiteral("Heizwert:"), seite);
    p9->addWidget(HeizwertLabel, 2, 0);
    DBEdit8 = heizEdit("DBEdit8", seite);
    p9->addWidget(DBEdit8, 2, 1);
    KwhLabel = new QLabel(QStringLiteral("kWh"), seite);
    p9->addWidget(KwhLabel, 2, 2);
    cbHeizwert = new QComboBox(seite);
    cbHeizwert->setObjectName(QStringLiteral("cbHeizwert"));
    // The entries have to stand in the same order as those of BrennstoffCBox, since
    // brennstoffartUpdate couples the two lists by index.
    cbHeizwert->addItems(HeizwertTexte());
    p9->addWidget(cbHeizwert, 2, 3);
    p9->addWidget(new QLabel(QStringLiteral("Verbrauchte Einheiten für Warmwasser:"), seite), 3, 0);
    WWEinheitenLabel = new QLabel(seite);
    WWEinheitenLabel->setObjectName(QStringLiteral("WWEinheitenLabel"));
    p9->addWidget(WWEinheitenLabel, 3, 1);
    p9->addWidget(new QLabel(QStringLiteral("Entspricht:"), seite), 4, 0);
    WWProzentLabel = new QLabel(seite);
    WWProzentLabel->setObjectName(QStringLiteral("WWProzentLabel"));
    p9->addWidget(WWProzentLabel, 4, 1);
    p9->addWidget(new QLabel(QStringLiteral("% der Brennstoffkosten (s. 2.)"), seite), 4, 2, 1, 2);
    p9->setColumnStretch(4, 1);
    v->addLayout(p9);

    HeizProzRButton = new QRadioButton(QStringLiteral("Prozentuale Aufteilung zwischen Warmwasser und Heizkosten"), seite);
    HeizProzRButton->setObjectName(QStringLiteral("HeizProzRButton"));
    v->addWidget(HeizProzRButton);
    auto* proz = new QHBoxLayout;
    proz->setContentsMargins(24, 0, 0, 0);
    proz->addWidget(new QLabel(QStringLiteral("Warmwasser:"), seite));
    DBEdit10 = heizEdit("DBEdit10", seite);
    proz->addWidget(DBEdit10);
    proz->addWidget(new QLabel(QStringLiteral("%   Heizung:"), seite));
    DBEdit11 = heizEdit("DBEdit11", seite);
    proz->addWidget(DBEdit11);
    proz->addWidget(new QLabel(QStringLiteral("%"), seite));
    proz->addStretch();
    v->addLayout(proz);

    rbEnergieWarmwasser = new QRadioButton(QStringLiteral("Abgelesener Energieverbrauch für Warmwasser:"), seite);
    rbEnergieWarmwasser->setObjectName(QStringLiteral("rbEnergieWarmwasser"));
    v->addWidget(rbEnergieWarmwasser);
    auto* en = new QGridLayout;
    en->setContentsMargins(24, 0, 0, 0);
    en->addWidget(new QLabel(QStringLiteral("Warmwasser:"), seite), 0, 0);
    edDBEnergWW = heizEdit("edDBEnergWW", seite);
    en->addWidget(edDBEnergWW, 0, 1);
    en->addWidget(new QLabel(QStringLiteral("kWh"), seite), 0, 2);
    en->addWidget(new QLabel(QStringLiteral("Heizung:"), seite), 1, 0);
    DBEdit27 = heizEdit("DBEdit27", seite);
    en->addWidget(DBEdit27, 1, 1);
    en->addWidget(new QLabel(QStringLiteral("kWh"), seite), 1, 2);
    cxButtonHeizHausBerech = new QPushButton(QStringLiteral("Berechnen"), seite);
    cxButtonHeizHausBerech->setObjectName(QStringLiteral("cxButtonHeizHausBerech"));
    en->addWidget(cxButtonHeizHausBerech, 1, 3);
    en->addWidget(new QLabel(QStringLiteral("Gesamtverbrauch:"), seite), 2, 0);
    GesamtverbrauchLabel = new QLabel(QStringLiteral("0"), seite);
    GesamtverbrauchLabel->setObjectName(QStringLiteral("GesamtverbrauchLabel"));
    en->addWidget(GesamtverbrauchLabel, 2, 1);
    en->setColumnStretch(4, 1);
    v->addLayout(en);

    auto* erg = new QGroupBox(QStringLiteral("Ergebnis"), seite);
    auto* e = new QFormLayout(erg);
    HeizAnteilLabel = new QLabel(erg);
    HeizAnteilLabel->setObjectName(QStringLiteral("HeizAnteilLabel"));
    WWAnteilLabel = new QLabel(erg);
    WWAnteilLabel->setObjectName(QStringLiteral("WWAnteilLabel"));
    e->addRow(QStringLiteral("Heizkosten:"), HeizAnteilLabel);
    e->addRow(QStringLiteral("Warmwasserkosten:"), WWAnteilLabel);
    v->addWidget(erg);
    v->addStretch();

    // One exclusive group for the three methods, so exactly one of them applies once a choice is
    // made. leseEingaben relies on this and treats "neither of the first two" as the energy
    // method.
    auto* methode = new QButtonGroup(this);
    for (QRadioButton* rb : {HeizPara9RButton, HeizProzRButton, rbEnergieWarmwasser}) {
        methode->addButton(rb);
        connect(rb, &QRadioButton::clicked, this, &THeizkostDlg::MethodeClick);
    }
    for (TNumberEdit* ed : {DBEdit7, DBEdit9, edDBEnergWW, DBEdit27, DBEdit8})
        connect(ed, &QLineEdit::editingFinished, this, &THeizkostDlg::NeuBerechnenExit);
    // The two percentages get handlers of their own because they must add up to 100; the fields
    // connected above only recalculate.
    connect(DBEdit10, &QLineEdit::editingFinished, this, &THeizkostDlg::DBEdit10Exit);
    connect(DBEdit11, &QLineEdit::editingFinished, this, &THeizkostDlg::DBEdit11Exit);
    connect(cbHeizwert, &QComboBox::currentIndexChanged, this, &THeizkostDlg::cbHeizwertChange);
    connect(cxButtonHeizHausBerech, &QPushButton::clicked, this, &THeizkostDlg::cxButtonHeizHausBerechClick);
    connect(cxButtonWWHausBerechnen, &QPushButton::clicked, this, &THeizkostDlg::cxButtonWWHausBerechnenClick);
    return seite;
}

QWidget* THeizkostDlg::buildSeite3()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(heizFett(QStringLiteral("4. Zusatzkosten für Heizung und Warmwasser"), seite));
    auto* tabs = new QTabWidget(seite);
    WWZusatzGrid = heizKostenGrid(tabs, "WWZusatzGrid");
    tabs->addTab(WWZusatzGrid, QStringLiteral("Zusatzkosten Warmwasser"));
    HeizZusatzGrid = heizKostenGrid(tabs, "HeizZusatzGrid");
    tabs->addTab(HeizZusatzGrid, QStringLiteral("Zusatzkosten Heizung"));
    auto* kw = new QWidget(tabs);
    auto* k = new QVBoxLayout(kw);
    KaltWasserGrid = heizKostenGrid(kw, "KaltWasserGrid");
    k->addWidget(KaltWasserGrid, 1);
    auto* kz = new QHBoxLayout;
    kz->addWidget(new QLabel(QStringLiteral("Kaltwasserkosten:"), kw));
    KaltWasserLabel = new QLabel(kw);
    KaltWasserLabel->setObjectName(QStringLiteral("KaltWasserLabel"));
    kz->addWidget(KaltWasserLabel);
    kz->addSpacing(24);
    kz->addWidget(new QLabel(QStringLiteral("Umlageschlüssel Kaltwasser:"), kw));
    KaltWasserCBox = new QComboBox(kw);
    KaltWasserCBox->setObjectName(QStringLiteral("KaltWasserCBox"));
    kz->addWidget(KaltWasserCBox, 1);
    k->addLayout(kz);
    tabs->addTab(kw, QStringLiteral("Kalt- und Abwasserkosten"));
    v->addWidget(tabs, 1);
    return seite;
}

QWidget* THeizkostDlg::buildSeite4()
{
    auto* seite = new QWidget(this);
    auto* v = new QVBoxLayout(seite);
    v->addWidget(heizFett(QStringLiteral("5. Ergebnis, Berechnung, Drucken"), seite));
    auto* g = new QGridLayout;
    int zeile = 0;
    // Builds the block for one kind of cost: a heading with its total and two rows of key,
    // percentage and step buttons. The control pointers come in by reference, so the call fills
    // the members themselves. nr is the slot of the first row, and zeile runs on between the
    // calls, so the second block lands below the first.
    auto schluesselZeile = [&](const QString& titel, QLabel*& summe, QComboBox*& k1, TNumberEdit*& p1, QComboBox*& k2,
                               TNumberEdit*& p2, int nr, const char* n1, const char* n2, const char* e1, const char* e2) {
        g->addWidget(heizFett(titel, seite), zeile, 0);
        summe = new QLabel(seite);
        g->addWidget(summe, zeile++, 1, 1, 3);
        for (int i = 0; i < 2; ++i) {
            QComboBox*& combo = i == 0 ? k1 : k2;
            TNumberEdit*& edit = i == 0 ? p1 : p2;
            g->addWidget(new QLabel(QStringLiteral("%1. Verteilerschlüssel:").arg(i + 1), seite), zeile, 0);
            combo = new QComboBox(seite);
            combo->setObjectName(QString::fromLatin1(i == 0 ? n1 : n2));
            combo->setMinimumWidth(300);
            g->addWidget(combo, zeile, 1);
            edit = heizEdit(i == 0 ? e1 : e2, seite);
            g->addWidget(edit, zeile, 2);
            auto* ud = new QHBoxLayout;
            // Slots number the four percentages across both blocks: 1 and 2 for heating, 3 and 4
            // for warm water. In the second block nr is 3, so its second row with i = 1 gets slot
            // 4, which prozentEdit maps to DBEdit15.
            const int slot = nr + i;
            // Runs from 1 to 0 so that the up button stands before the down button. The same
            // number is the second index of UpDown.
            for (int richtung = 1; richtung >= 0; --richtung) {
                auto* b = new QPushButton(richtung ? QStringLiteral("▲") : QStringLiteral("▼"), seite);
                b->setObjectName(QStringLiteral("UpDown%1%2").arg(slot).arg(richtung ? QStringLiteral("Hoch") : QStringLiteral("Runter")));
                b->setFixedWidth(28);
                UpDown[slot][richtung] = b;
                ud->addWidget(b);
                // Slot and direction are captured by value because the handler outlives this call;
                // references to the loop variables would dangle at the first click.
                connect(b, &QPushButton::clicked, this, [this, slot, richtung] { UpDownClick(slot, richtung == 1); });
            }
            ud->addWidget(new QLabel(QStringLiteral("%"), seite));
            g->addLayout(ud, zeile++, 3);
        }
    };
    schluesselZeile(QStringLiteral("Heizkosten"), GesHeizKLabel, BUSchlCBox, DBEdit12, BUschl2CBox, DBEdit13, 1, "BUSchlCBox",
                    "BUschl2CBox", "DBEdit12", "DBEdit13");
    schluesselZeile(QStringLiteral("Warmwasserkosten"), GesWWKLabel, WUschlCBox, DBEdit14, WUschl2CBox, DBEdit15, 3,
                    "WUschlCBox", "WUschl2CBox", "DBEdit14", "DBEdit15");
    g->addWidget(heizFett(QStringLiteral("Kaltwasserkosten"), seite), zeile, 0);
    KaltWasserErgLabel = new QLabel(seite);
    KaltWasserErgLabel->setObjectName(QStringLiteral("KaltWasserErgLabel"));
    g->addWidget(KaltWasserErgLabel, zeile++, 1);
    g->setColumnStretch(4, 1);
    v->addLayout(g);

    UstAnlagenCheck = new QCheckBox(QStringLiteral("Ust. in den Anlagen ausweisen"), seite);
    UstAnlagenCheck->setObjectName(QStringLiteral("UstAnlagenCheck"));
    v->addWidget(UstAnlagenCheck);
    auto* druck = new QHBoxLayout;
    btnDruckHKAbr = new QPushButton(QStringLiteral("Heizkostenabrechnung drucken"), seite);
    btnDruckHKAbr->setObjectName(QStringLiteral("btnDruckHKAbr"));
    btnDruckAnlHKAbr = new QPushButton(QStringLiteral("Anlage zur Heizkostenabrechnung drucken"), seite);
    btnDruckAnlHKAbr->setObjectName(QStringLiteral("btnDruckAnlHKAbr"));
    btnDruckAnlKWAbr = new QPushButton(QStringLiteral("Anlage zur Kaltwasserabrechnung drucken"), seite);
    btnDruckAnlKWAbr->setObjectName(QStringLiteral("btnDruckAnlKWAbr"));
    druck->addWidget(btnDruckHKAbr);
    druck->addWidget(btnDruckAnlHKAbr);
    druck->addWidget(btnDruckAnlKWAbr);
    druck->addStretch();
    v->addLayout(druck);
    v->addStretch();

    // Has to come after both schluesselZeile calls, because prozentEdit returns the edits they
    // create.
    for (int nr = 1; nr <= 4; ++nr)
        connect(prozentEdit(nr), &QLineEdit::editingFinished, this, [this, nr] { ProzentExit(nr); });
    connect(btnDruckHKAbr, &QPushButton::clicked, this, &THeizkostDlg::btnDruckHKAbrClick);
    connect(btnDruckAnlHKAbr, &QPushButton::clicked, this, &THeizkostDlg::btnDruckAnlHKAbrClick);
    connect(btnDruckAnlKWAbr, &QPushButton::clicked, this, &THeizkostDlg::btnDruckAnlKWAbrClick);
    return seite;
}

void THeizkostDlg::buildLeiste(QBoxLayout* root)
{
    auto* row = new QHBoxLayout;
    btnHilfe = makeHelpButton(this, 59, QStringLiteral(" &Hilfe"));
    btnHilfe->setObjectName(QStringLiteral("btnHilfe"));
    row->addWidget(btnHilfe);
    row->addStretch();
    btnZurueck = AddDialogButton(this, row, QStringLiteral("&Zurück"), QStringLiteral("btnZurueck"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    btnWeiter = AddDialogButton(this, row, QStringLiteral("&Weiter"), QStringLiteral("btnWeiter"), QKeySequence(Qt::CTRL | Qt::Key_W));
    btnSchliessen =
        AddDialogButton(this, row, QStringLiteral("&Schliessen"), QStringLiteral("btnSchliessen"), QKeySequence(Qt::CTRL | Qt::Key_S));
    root->addLayout(row);
    connect(btnZurueck, &QPushButton::clicked, this, &THeizkostDlg::ZurueckClick);
    connect(btnWeiter, &QPushButton::clicked, this, &THeizkostDlg::WeiterClick);
    // Closing counts as accepting. Either way the dialog ends in done(), which stores the
    // settings.
    connect(btnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
}

// --- Helpers ---------------------------------------------------------------------------------------

Versorgung THeizkostDlg::versorgung() const
{
    // Derives the kind of supply from the radio buttons. If none is checked, the result is
    // OhneTank, so callers always get a usable value.
    if (FernwaermeRButton->isChecked())
        return Versorgung::Fernwaerme;
    if (BrennstoffArtRButton->isChecked())
        return Versorgung::MitTank;
    return Versorgung::OhneTank;
}

// Maps a slot to its edit: 1 and 2 share the heating costs, 3 and 4 the warm-water costs. Other
// numbers end at DBEdit15, so callers must stay within 1 to 4.
TNumberEdit* THeizkostDlg::prozentEdit(int nr) const
{
    switch (nr) {
    case 1: return DBEdit12;
    case 2: return DBEdit13;
    case 3: return DBEdit14;
    default: return DBEdit15;
    }
}

// The same slot numbers as prozentEdit, but for the stored value. It returns a reference into
// m_haus, which lets leseEingaben and UpDownClick assign through it.
double& THeizkostDlg::prozentWert(int nr)
{
    switch (nr) {
    case 1: return m_haus.buschlProz1;
    case 2: return m_haus.buschlProz2;
    case 3: return m_haus.wuschlProz1;
    default: return m_haus.wuschlProz2;
    }
}

// Takes the account number from the first five characters of the selected list text, so the texts
// must keep the number in that place. An empty list gives 0, meaning no account.
int THeizkostDlg::brennKostKto() const
{
    if (KontenCBox->count() == 0)
        return 0;
    return KontoTextToNr(KontenCBox->currentText().left(5)).toInt();
}

// Copies the controls into m_haus and so overwrites what is there. Code that changes a value in
// m_haus must also put it into its edit, or the next recalculation brings the old value back. The
// keys are not included; speichereSchluessel reads those.
void THeizkostDlg::leseEingaben()
{
    m_haus.versorgung = versorgung();
    m_haus.methode = HeizPara9RButton->isChecked()   ? WarmwasserMethode::Paragraf9
                     : HeizProzRButton->isChecked() ? WarmwasserMethode::Prozent
                                                    : WarmwasserMethode::Energie;
    m_haus.heizEinh = HeizEinheit;
    m_haus.heizAnfMenge = DBEdit1->Value();
    m_haus.heizAnfBetrag = DBEdit2->Value();
    m_haus.heizAnfPreisEinh = DBEdit3->Value();
    m_haus.heizRestMenge = DBEdit4->Value();
    m_haus.warmWassTemp = DBEdit7->Value();
    m_haus.heizWert = DBEdit8->Value();
    m_haus.warmWassVerbr = DBEdit9->Value();
    m_haus.energWW = edDBEnergWW->Value();
    m_haus.energHeiz = DBEdit27->Value();
    // The two shares are input only with the percentage method. With the others the edits are
    // locked, and reading them back would replace the values in m_haus by what happens to be
    // displayed.
    if (m_haus.methode == WarmwasserMethode::Prozent) {
        m_haus.wwFest = DBEdit10->Value();
        m_haus.heizBrennKProz = DBEdit11->Value();
    }
    for (int nr = 1; nr <= 4; ++nr)
        prozentWert(nr) = prozentEdit(nr)->Value();
}

// The counterpart of leseEingaben for the number fields. It has to run after loading and before
// the first BerechneHeizkosten, which would otherwise read empty edits over the loaded house.
void THeizkostDlg::zeigeEingaben()
{
    DBEdit1->SetValue(m_haus.heizAnfMenge);
    DBEdit2->SetValue(m_haus.heizAnfBetrag);
    DBEdit3->SetValue(m_haus.heizAnfPreisEinh);
    DBEdit4->SetValue(m_haus.heizRestMenge);
    DBEdit7->SetValue(m_haus.warmWassTemp);
    DBEdit8->SetValue(m_haus.heizWert);
    DBEdit9->SetValue(m_haus.warmWassVerbr);
    edDBEnergWW->SetValue(m_haus.energWW);
    DBEdit27->SetValue(m_haus.energHeiz);
    DBEdit10->SetValue(m_haus.wwFest);
    DBEdit11->SetValue(m_haus.heizBrennKProz);
    for (int nr = 1; nr <= 4; ++nr)
        prozentEdit(nr)->SetValue(prozentWert(nr));
}

void THeizkostDlg::zeigeErgebnisse()
{
    const HeizAnzeige& a = m_rechnung.anzeige;
    ZwischenMengeLabel->setText(FormatBetrag(a.zwischenMenge) + u' ' + HeizEinheit);
    ZwischenBetragLabel->setText(heizGeld(a.zwischenBetrag));
    // A remaining stock has a value only with a tank; otherwise the label is emptied so that no
    // earlier amount stays visible.
    RestwertLabel->setText(m_haus.versorgung == Versorgung::MitTank ? heizGeld(a.restwert) : QString());
    BewertungLabel->setVisible(a.bewertungSichtbar);
    BewertungLabel->setText(a.bewertungsHinweis);
    VerbrauchLabel->setText(FormatBetrag(m_haus.heizVerbrMenge) + u' ' + HeizEinheit);
    BrennKostenLabel->setText(QStringLiteral("Brennstoffkosten: ") + heizGeld(m_haus.heizBrennK));
    HeizNkSummeLabel->setText(QStringLiteral("Summe Heiznebenkosten: ") + heizGeld(m_rechnung.SummeHeizNebenK));
    GesamtverbrauchLabel->setText(a.gesamtverbrauch);
    WWEinheitenLabel->setText(FormatBetrag(a.wwEinheiten) + u' ' + HeizEinheit);
    WWProzentLabel->setText(FormatBetrag(a.wwProzent));
    HeizAnteilLabel->setText(a.heizungText);
    WWAnteilLabel->setText(a.warmwasserText);
    // With the energy method the shares are a result, so they are shown in the locked percentage
    // edits. There is no feedback into the calculation, because leseEingaben skips these two edits
    // unless the percentage method is chosen.
    if (m_haus.methode == WarmwasserMethode::Energie) {
        DBEdit10->SetValue(m_haus.wwFest);
        DBEdit11->SetValue(m_haus.heizBrennKProz);
    }
    // The cold-water total appears twice, on the page with the cost tables and on the result page;
    // both labels are set from one text so they cannot differ.
    const QString kw = heizGeld(m_rechnung.SummeKaltWasser);
    KaltWasserLabel->setText(kw);
    KaltWasserErgLabel->setText(kw);
    GesHeizKLabel->setText(QStringLiteral("Gesamtheizkosten: ") + heizGeld(m_haus.gesHeizK));
    GesWWKLabel->setText(QStringLiteral("Gesamtwarmwasserkosten: ") + heizGeld(m_haus.gesWWK));
}

// The single way to bring the results up to date. The order is fixed: the calculation works on
// m_haus, so the controls are read first, and the labels show what the calculation left in m_haus
// and m_rechnung. The VAT rate goes in as the text of the box, typed values included.
void THeizkostDlg::BerechneHeizkosten()
{
    leseEingaben();
    m_rechnung.BerechneHeizkosten(m_haus, MwstCBox->currentText(), Vars ? Vars->GeldSymbol : QStringLiteral("€"));
    zeigeErgebnisse();
}

// The shares can be edited only while they are input. To be called whenever the method changes, by
// click or by loading.
void THeizkostDlg::prozentEditsSetzen()
{
    const bool prozent = HeizProzRButton->isChecked();
    DBEdit10->setEnabled(prozent);
    DBEdit11->setEnabled(prozent);
}

// Reads the postings of the selected fuel account into m_rechnung and shows them. It does not
// recalculate; callers do that afterwards. Without an account nothing happens, and after a read
// error the table keeps its old rows.
void THeizkostDlg::ladeBrennstoff()
{
    if (KontenCBox->count() == 0)
        return;
    try {
        m_rechnung.LoadBrennstoffBuchungen(MainConnection(), m_haus, brennKostKto());
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Brennstoffbuchungen konnten nicht gelesen werden."), e);
        return;
    }
    BrennstGrid->setRowCount(int(m_rechnung.buchungen.size()));
    int r = 0;
    for (const Brennstoffbuchung& b : m_rechnung.buchungen) {
        const QStringList werte = {b.wdatum.toString(QStringLiteral("dd.MM.yyyy")), FormatBetrag(b.menge), FormatBetrag(b.betrag),
                                   b.gkontoStr, QString::number(b.belegNr), b.text};
        for (int c = 0; c < werte.size(); ++c) {
            auto* item = new QTableWidgetItem(werte[c]);
            // Quantity and amount are aligned right like the costs in the other tables.
            if (c == 1 || c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            BrennstGrid->setItem(r, c, item);
        }
        ++r;
    }
}

// Shows the cost accounts of one group. The calls in this class use 1 for the additional heating
// costs in HeizNkGrid, 2 for HeizZusatzGrid, 3 for WWZusatzGrid and 4 for KaltWasserGrid. After a
// read error the list stays empty, so the table is cleared rather than left with old rows.
void THeizkostDlg::fuelleGrid(QTableWidget* grid, int iheizk)
{
    std::vector<HeizKontoZeile> zeilen;
    try {
        zeilen = HeizKontenZeilen(MainConnection(), m_haus.onr, iheizk);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkostenkonten konnten nicht gelesen werden."), e);
    }
    grid->setRowCount(int(zeilen.size()));
    for (int r = 0; r < int(zeilen.size()); ++r) {
        const HeizKontoZeile& z = zeilen[size_t(r)];
        grid->setItem(r, 0, new QTableWidgetItem(QString::number(z.onr)));
        grid->setItem(r, 1, new QTableWidgetItem(z.knrStr));
        grid->setItem(r, 2, new QTableWidgetItem(z.kbez));
        auto* k = new QTableWidgetItem(FormatBetrag(z.kosten));
        k->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(r, 3, k);
    }
}

// Loads the account totals that BerechneHeizkosten and the cold-water labels need, and fills the
// first cost table. If the read fails, it returns before the flag is set and before anything on
// the page changes.
void THeizkostDlg::ladeKosten()
{
    try {
        m_rechnung.LoadHeizKonten(MainConnection(), *DM_2, m_haus);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkostenkonten konnten nicht gelesen werden."), e);
        return;
    }
    m_kontenGeladen = true;
    fuelleGrid(HeizNkGrid, 1);
    const QString kw = heizGeld(m_rechnung.SummeKaltWasser);
    KaltWasserLabel->setText(kw);
    KaltWasserErgLabel->setText(kw);
}

// Offers the five key lists the half of the key table that fits the house: keys 1 to 49 on the
// resident side, otherwise 50 to 99. BewohnerSeite is remembered because speichereSchluessel needs
// the same side to turn a list position back into a key.
void THeizkostDlg::fuelleSchluessel()
{
    BewohnerSeite = m_haus.bewohnerSeite();
    QStringList items;
    for (int nr = BewohnerSeite ? 1 : 50; nr <= (BewohnerSeite ? 49 : 99); ++nr)
        items << SchluesselListenText(m_schluessel[size_t(nr)], nr);
    // Each box is paired with the key stored for it. They all get the same entries, so one
    // conversion from key to position serves the five of them.
    const std::pair<QComboBox*, int> combos[] = {{BUSchlCBox, m_haus.buschl1},
                                                 {BUschl2CBox, m_haus.buschl2},
                                                 {WUschlCBox, m_haus.wuschl1},
                                                 {WUschl2CBox, m_haus.wuschl2},
                                                 {KaltWasserCBox, m_haus.kwuschl}};
    for (const auto& [combo, key] : combos) {
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(SchluesselIndex(key, BewohnerSeite));
    }
}

// Turns the selected positions back into key numbers, with the side fuelleSchluessel used for the
// lists. A box without a selection gives key 0. Run it before m_haus is saved or distributed,
// because leseEingaben leaves the keys alone.
void THeizkostDlg::speichereSchluessel()
{
    auto key = [this](QComboBox* c) { return c->currentIndex() < 0 ? 0 : SchluesselAusIndex(c->currentIndex(), BewohnerSeite); };
    m_haus.buschl1 = key(BUSchlCBox);
    m_haus.buschl2 = key(BUschl2CBox);
    m_haus.wuschl1 = key(WUschlCBox);
    m_haus.wuschl2 = key(WUschl2CBox);
    m_haus.kwuschl = key(KaltWasserCBox);
}

// --- Loading -------------------------------------------------------------------------------------

void THeizkostDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event also comes when a hidden dialog is shown again. Loading a second time would
    // throw away what the user has entered.
    if (!m_geladen)
        FormShow();
}

void THeizkostDlg::FormShow()
{
    // Set before loading starts, so that a show event arriving while an error message is open does
    // not start the loading again. Speichern also tests this flag and writes nothing for a dialog
    // that was never loaded.
    m_geladen = true;
    // 1. The VAT rates.
    MwstCBox->blockSignals(true);
    MwstCBox->clear();
    // The rates are kept as fractions in places 1 to 8, so 0.19 is listed as 19 with two decimals.
    // Place 0 is not offered.
    for (int i = 1; i <= 8; ++i)
        MwstCBox->addItem(FormatFloat(QStringLiteral("0.00"), Vars->MwstSatz[size_t(i)] * 100));
    // 2.
    ExtBrennLabel->setEnabled(true);
    cbHeizExtBrenn->setEnabled(true);
    // 3. The house row.
    Angezeigt = false;
    db::Connection& conn = MainConnection();
    HeizVorgaben vorgaben;
    try {
        // A house without a heating row continues with a default HeizHaus instead of stopping the
        // dialog. If a read fails, the message is shown and the pages are filled with whatever was
        // loaded up to then.
        m_haus = LadeHeizHaus(conn, Vars->AktObjekt).value_or(HeizHaus{});
        vorgaben = LadeHeizVorgaben(conn, m_haus.onr);
        m_schluessel = LadeUmlageschluessel(conn, m_haus.onr, false);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkostendaten des Hauses konnten nicht gelesen werden."), e);
    }
    // 4. The VAT text of the fuel costs.
    MwstCBox->setCurrentText(kovaIni().ReadString(kHeizIni, QString::number(m_haus.onr), QStringLiteral("19,00")));
    MwstCBox->blockSignals(false);
    // 9. (ahead: the radios below show the percentages) NULL percentages are preset.
    SetzeHeizVorgaben(m_haus, vorgaben);
    // Must follow the presets, so that the edits show them, and must precede step 10 and onwards:
    // brennstoffartUpdate looks at DBEdit8, and the calculation reads the edits back into m_haus.
    zeigeEingaben();
    // 6. The heating period and the unit.
    HKVonText = m_haus.hkVon.toString(QStringLiteral("dd.MM.yyyy"));
    HKBisText = m_haus.hkBis.toString(QStringLiteral("dd.MM.yyyy"));
    Seite1Kopf->setText(QStringLiteral("2. Gesamtheizkosten (") + HKVonText + QStringLiteral(" bis ") + HKBisText + u')');
    // Needed before brennstoffartUpdate, which rebuilds the unit list and selects this text in it
    // again.
    HeizEinheit = m_haus.heizEinh;
    FernWEinhCBox->blockSignals(true);
    FernWEinhCBox->setCurrentText(HeizEinheit);
    FernWEinhCBox->blockSignals(false);
    // 12. The fuel accounts (before the supply kind loads the fuel postings).
    KontenCBox->blockSignals(true);
    KontenCBox->clear();
    try {
        m_konten = LadeBrennstoffKonten(MainConnection(), *DM_2, m_haus.onr, m_haus.brennKostKto);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten des Hauses konnten nicht gelesen werden."), e);
    }
    KontenCBox->addItems(m_konten.texte);
    // Index -1 clears the selection when the house has no account to offer; brennKostKto then
    // returns 0 and ladeBrennstoff does nothing.
    KontenCBox->setCurrentIndex(m_konten.texte.isEmpty() ? -1 : m_konten.index);
    KontenCBox->blockSignals(false);
    // 5. The kind of statement.
    if (vorgaben.extern_) {
        // Checking the button by code emits no clicked signal, so the click method is called
        // directly. The same holds for the other branch, where that call also loads the cost
        // totals for the calculation below.
        HeizExternRButton->setChecked(true);
        HeizExternRButtonClick();
    } else {
        HeizKOVARButton->setChecked(true);
        HeizKOVARButtonClick();
        // 7.
        ExtBrennLabel->setEnabled(false);
        cbHeizExtBrenn->setEnabled(false);
        btnKOVAHK->setEnabled(false);
        btnInfo->setEnabled(false);
    }
    // 8. The billing firm's fuel.
    cbHeizExtBrenn->setCurrentIndex(ExtBrennstoffIndex(vorgaben.extHeizArt));
    // 10. The supply kind.
    for (QRadioButton* r : {BrennstoffArtRButton, BrennstoffArt2RButton, FernwaermeRButton})
        r->blockSignals(true);
    // In an exclusive group setChecked(false) does not clear the checked button; checking another
    // one does. Exactly one of these lines passes true, so the right button ends up checked in
    // whatever order they run.
    FernwaermeRButton->setChecked(m_haus.versorgung == Versorgung::Fernwaerme);
    BrennstoffArt2RButton->setChecked(m_haus.versorgung == Versorgung::OhneTank);
    BrennstoffArtRButton->setChecked(m_haus.versorgung == Versorgung::MitTank);
    for (QRadioButton* r : {BrennstoffArtRButton, BrennstoffArt2RButton, FernwaermeRButton})
        r->blockSignals(false);
    // 11. The fuel.
    BrennstoffCBox->blockSignals(true);
    // A stored number outside the list is moved to its nearest end, so -1 selects entry 0 and a
    // number past the end selects the last fuel.
    BrennstoffCBox->setCurrentIndex(std::clamp(vorgaben.brennstoffArt, 0, int(Brennstoffe().size()) - 1));
    BrennstoffCBox->blockSignals(false);
    // Takes the supply kind from the radio buttons, the fuel from its list and the unit from
    // HeizEinheit, so these three must be set by now. It adjusts visibility, the unit list, the
    // labels and the calorific value.
    brennstoffartUpdate(false);
    const bool intern = HeizKOVARButton->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{BrennstoffArtRButton, BrennstoffArt2RButton, FernwaermeRButton, BrennstoffCBox})
        w->setEnabled(intern);
    // 13. The keys.
    fuelleSchluessel();
    // 14. The fuel postings and the cost grids.
    ladeBrennstoff();
    // HeizNkGrid is missing here because ladeKosten fills it, for an own statement, when
    // HeizKOVARButtonClick runs.
    fuelleGrid(HeizZusatzGrid, 2);
    fuelleGrid(WWZusatzGrid, 3);
    fuelleGrid(KaltWasserGrid, 4);
    // 15. The warm-water method.
    for (QRadioButton* r : {HeizPara9RButton, HeizProzRButton, rbEnergieWarmwasser})
        r->blockSignals(true);
    HeizPara9RButton->setChecked(m_haus.methode == WarmwasserMethode::Paragraf9);
    HeizProzRButton->setChecked(m_haus.methode == WarmwasserMethode::Prozent);
    rbEnergieWarmwasser->setChecked(m_haus.methode == WarmwasserMethode::Energie);
    for (QRadioButton* r : {HeizPara9RButton, HeizProzRButton, rbEnergieWarmwasser})
        r->blockSignals(false);
    prozentEditsSetzen();
    // 16. The opening unit price.
    m_haus.heizAnfPreisEinh = m_haus.heizAnfMenge > 0 ? m_haus.heizAnfBetrag / m_haus.heizAnfMenge : 0;
    // The new price has to go into the edit as well, since the calculation that follows reads
    // DBEdit3 back. It is derived again from quantity and amount: 2000 units for 1500 give 0.75,
    // and a quantity of 0 gives 0.
    DBEdit3->SetValue(m_haus.heizAnfPreisEinh);
    // 17.
    BerechneHeizkosten();
    // 18.
    if (HeizExternRButton->isChecked()) {
        btnWeiter->setEnabled(false);
        btnZurueck->setEnabled(false);
    } else {
        navigation();
    }
    // 19.
    Angezeigt = true;
}

// --- Kind of statement, supply kind and fuel ----------------------------------------------------

void THeizkostDlg::HeizKOVARButtonClick()
{
    for (QWidget* w : std::initializer_list<QWidget*>{BrennstoffArtRButton, BrennstoffArt2RButton, FernwaermeRButton, BrennstoffCBox})
        w->setEnabled(true);
    FernWEinhCBox->setVisible(true);
    EinheitLabel->setVisible(true);
    cbHeizExtBrenn->setEnabled(false);
    btnKOVAHK->setEnabled(false);
    btnInfo->setEnabled(false);
    // District heating has no fuel to choose, so the list stays hidden for it.
    BrennstoffCBox->setVisible(!FernwaermeRButton->isChecked());
    // Loads the cost totals on each switch to the own statement. The external branch does not load
    // them, so they have to be there before the recalculation below.
    ladeKosten();
    // "Weiter" is open before the note that asks for it.
    navigation();
    // While FormShow is loading, it calculates later itself, with all controls filled, and the
    // hint is meant for a click by the user.
    if (Angezeigt) {
        BerechneHeizkosten();
        heizMeldung(QStringLiteral("Sie haben die Heizkostenabrechnung mit Kovaro ausgewählt. Klicken Sie bitte auf \"Weiter\" "
                                   "und wählen Sie das Brennstoffkostenkonto aus."));
    }
}

// The reverse of HeizKOVARButtonClick: it locks the own supply choice, opens the controls for the
// external firm and blocks both page buttons. An external statement therefore stays on the first
// page. Nothing is recalculated or cleared, so switching back finds the entries as they were.
void THeizkostDlg::HeizExternRButtonClick()
{
    for (QWidget* w : std::initializer_list<QWidget*>{BrennstoffArtRButton, BrennstoffArt2RButton, FernwaermeRButton})
        w->setEnabled(false);
    BrennstoffCBox->setVisible(false);
    FernWEinhCBox->setVisible(false);
    EinheitLabel->setVisible(false);
    ExtBrennLabel->setEnabled(true);
    cbHeizExtBrenn->setEnabled(true);
    btnKOVAHK->setEnabled(true);
    btnInfo->setEnabled(true);
    btnZurueck->setEnabled(false);
    btnWeiter->setEnabled(false);
}

// brennstoffartUpdate goes first because it writes the new supply kind into m_haus, which the
// loading of the postings receives. The calculation then needs both.
void THeizkostDlg::VersorgungClick()
{
    brennstoffartUpdate(false);
    ladeBrennstoff();
    BerechneHeizkosten();
}

// A new fuel can bring another entry in the calorific list and a preset value, so the dependent
// controls are updated before calculating.
void THeizkostDlg::BrennstoffCBoxChange()
{
    if (!Angezeigt)
        return;
    brennstoffartUpdate(false);
    BerechneHeizkosten();
}

void THeizkostDlg::cbHeizwertChange()
{
    if (!Angezeigt)
        return;
    // The true says that the calorific list was changed by the user and the fuel list has to
    // follow it; in the other calls it is the other way round.
    brennstoffartUpdate(true);
    BerechneHeizkosten();
}

// Runs for each character typed as well as for a selection, since the box is editable. The unit is
// checked and taken over at once, while the rebuilding of the lists waits for FernWEinhCBoxExit,
// so the box is not refilled under the user's typing.
void THeizkostDlg::FernWEinhCBoxChange()
{
    if (!Angezeigt)
        return;
    einheitPruefen();
    BerechneHeizkosten();
}

// With the finished text the dependent controls can be set: without a tank, for instance, the
// calorific value disappears when the unit is kWh.
void THeizkostDlg::FernWEinhCBoxExit()
{
    einheitUebernehmen();
    if (Angezeigt)
        brennstoffartUpdate(false);
}

// The one place that spreads the unit, so that HeizEinheit, m_haus and the labels on the page
// agree. Set the text of FernWEinhCBox first, because the unit is taken from there.
void THeizkostDlg::einheitUebernehmen()
{
    HeizEinheit = FernWEinhCBox->currentText();
    m_haus.heizEinh = HeizEinheit;
    for (QLabel* l : std::as_const(EinheitLabels))
        l->setText(HeizEinheit);
    const QString geld = Vars ? Vars->GeldSymbol : QStringLiteral("€");
    // Tests for the two labels made in buildSeite1 before using their fixed positions. For a unit
    // of m³ they read € and €/m³.
    if (PreisLabels.size() == 2) {
        PreisLabels[0]->setText(geld);
        PreisLabels[1]->setText(geld + u'/' + HeizEinheit);
    }
}

// Refuses a unit that does not fit the supply kind and fuel, and falls back to the first entry of
// the unit list. Whatever stands in the box afterwards is taken over, so a refused unit does not
// reach m_haus.
void THeizkostDlg::einheitPruefen()
{
    if (EinheitAbgelehnt(FernWEinhCBox->currentText(), versorgung(), BrennstoffCBox->currentText())) {
        heizMeldung(QStringLiteral("Bitte geben Sie die Brennstoffmenge und nicht den Heizwert an. Die Einheit wurde "
                                   "zurückgesetzt"));
        // Without the block, the reset would run FernWEinhCBoxChange again inside this check.
        FernWEinhCBox->blockSignals(true);
        FernWEinhCBox->setCurrentIndex(0);
        FernWEinhCBox->blockSignals(false);
    }
    einheitUebernehmen();
}

// Brings the controls into line with the supply kind, the fuel and the unit. It does not
// calculate; handlers call BerechneHeizkosten after it where needed. vonHeizwert tells which of
// the two coupled lists leads: false keeps the fuel and moves the calorific list, true the
// reverse.
void THeizkostDlg::brennstoffartUpdate(bool vonHeizwert)
{
    // 2. The fuel and calorific lists follow each other ("Erdwärme" has no calorific item).
    if (vonHeizwert) {
        BrennstoffCBox->blockSignals(true);
        BrennstoffCBox->setCurrentIndex(cbHeizwert->currentIndex());
        BrennstoffCBox->blockSignals(false);
    }
    cbHeizwert->blockSignals(true);
    // The lists are matched by index. A fuel past the end of the shorter list clears the
    // selection: with 5 calorific entries, fuel index 5 gives -1. Blocked signals keep the two
    // lists from triggering each other.
    cbHeizwert->setCurrentIndex(BrennstoffCBox->currentIndex() < cbHeizwert->count() ? BrennstoffCBox->currentIndex() : -1);
    cbHeizwert->blockSignals(false);

    const Versorgung v = versorgung();
    m_haus.versorgung = v;
    // 3. The calorific controls.
    const bool heizwertSichtbar = v == Versorgung::MitTank || (v == Versorgung::OhneTank && !IstKwh(HeizEinheit));
    // With a tank the calorific value is always asked for, without a tank only while the unit is
    // not kWh, and for district heating not at all.
    for (QWidget* w : std::initializer_list<QWidget*>{HeizwertLabel, DBEdit8, KwhLabel, cbHeizwert})
        w->setVisible(heizwertSichtbar);
    // 4./5. The fuel list, the unit list and the stock panels.
    BrennstoffCBox->setVisible(v != Versorgung::Fernwaerme && !HeizExternRButton->isChecked());
    // Clearing and refilling changes the text several times; unblocked, each change would check
    // and take over a passing unit, and HeizEinheit would be lost before it is selected again
    // below.
    FernWEinhCBox->blockSignals(true);
    FernWEinhCBox->clear();
    FernWEinhCBox->addItems(EinheitenListe(v));
    // District heating keeps the unit as it is. For fuels EinheitNachUpdate decides which unit
    // goes on, and einheitUebernehmen then reads it from the box.
    FernWEinhCBox->setCurrentText(v == Versorgung::Fernwaerme ? HeizEinheit : EinheitNachUpdate(HeizEinheit, v));
    FernWEinhCBox->blockSignals(false);
    AnfangPanel->setVisible(v == Versorgung::MitTank);
    RestPanel->setVisible(v == Versorgung::MitTank);
    // Without a tank there is no opening stock, so it must not enter the calculation. Both m_haus
    // and the edits are cleared, because the edits are read back. Returning to a tank afterwards
    // starts at 0, not with the earlier entries.
    if (v != Versorgung::MitTank) {
        m_haus.heizAnfMenge = m_haus.heizAnfBetrag = m_haus.heizAnfPreisEinh = 0;
        DBEdit1->SetValue(0);
        DBEdit2->SetValue(0);
        DBEdit3->SetValue(0);
    }
    // 6. The unit everywhere.
    einheitUebernehmen();
    // 7. The calorific preset, never over an entered value.
    if (DBEdit8->Value() < 1) {
        // A value below 1 counts as not entered: 0 is replaced by the preset of the fuel, 10
        // stays. An existing value therefore survives a change of fuel. A fuel without a preset
        // leaves the field alone.
        if (const std::optional<double> vorgabe = HeizwertVorgabe(BrennstoffCBox->currentIndex())) {
            m_haus.heizWert = *vorgabe;
            DBEdit8->SetValue(*vorgabe);
        }
    }
}

// Another account means other postings, so they are read again before calculating. FormShow blocks
// this signal while it fills the list and loads the postings itself in step 14.
void THeizkostDlg::KontenCBoxChange()
{
    ladeBrennstoff();
    if (Angezeigt)
        BerechneHeizkosten();
}

void THeizkostDlg::MwstCBoxChange()
{
    if (!Angezeigt)
        return;
    // Written at once under the number of the house, so the rate is kept even if the dialog's
    // other data are not stored. The calculation picks up the text the next time it runs.
    kovaIni().WriteString(kHeizIni, QString::number(m_haus.onr), MwstCBox->currentText());
}

// --- Edits ---------------------------------------------------------------------------------------

void THeizkostDlg::DBEdit1Exit()
{
    // A new quantity keeps the amount and adjusts the price: 3000 units for 2400 give 0.80.
    // Without a positive quantity there is nothing to divide by, so quantity and price become 0.
    if (DBEdit1->Value() > 0) {
        DBEdit3->SetValue(DBEdit2->Value() / DBEdit1->Value());
    } else {
        DBEdit3->SetValue(0);
        DBEdit1->SetValue(0);
        DBEdit1->setText(QStringLiteral("0"));
    }
    BerechneHeizkosten();
}

void THeizkostDlg::DBEdit2Exit()
{
    // A new amount keeps the quantity and adjusts the price, which stays 0 as long as no quantity
    // is entered. An amount of 0 or less resets amount and price.
    if (DBEdit2->Value() > 0) {
        DBEdit3->SetValue(DBEdit1->Value() > 0 ? DBEdit2->Value() / DBEdit1->Value() : 0);
    } else {
        DBEdit3->SetValue(0);
        DBEdit2->SetValue(0);
        DBEdit2->setText(QStringLiteral("0"));
    }
    BerechneHeizkosten();
}

void THeizkostDlg::DBEdit3Exit()
{
    // A new price keeps the quantity and adjusts the amount: 3000 units at 0.85 give 2550. The
    // three handlers together keep amount equal to quantity times price.
    DBEdit2->SetValue(DBEdit1->Value() * DBEdit3->Value());
    BerechneHeizkosten();
}

void THeizkostDlg::NeuBerechnenExit()
{
    BerechneHeizkosten();
}

// Sets the warm-water share and gives the rest to heating: 18 puts 82 into DBEdit11. Both limits
// are allowed.
void THeizkostDlg::DBEdit10Exit()
{
    const double v = DBEdit10->Value();
    if (v < 0 || v > 100) {
        heizMeldung(QStringLiteral("Wert muss zwischen 0 und 100 liegen"));
        // Goes back to the last value taken over and returns to the field. Leaving here skips the
        // calculation, so the refused number never reaches m_haus.
        DBEdit10->SetValue(m_haus.wwFest);
        DBEdit10->setFocus();
        return;
    }
    DBEdit11->SetValue(100 - v);
    BerechneHeizkosten();
}

// The mirror image of DBEdit10Exit: the heating share is entered, and 70 puts 30 into the
// warm-water field.
void THeizkostDlg::DBEdit11Exit()
{
    const double v = DBEdit11->Value();
    if (v < 0 || v > 100) {
        heizMeldung(QStringLiteral("Wert muss zwischen 0 und 100 liegen"));
        DBEdit11->SetValue(m_haus.heizBrennKProz);
        DBEdit11->setFocus();
        return;
    }
    DBEdit10->SetValue(100 - v);
    BerechneHeizkosten();
}

void THeizkostDlg::ProzentExit(int nr)
{
    TNumberEdit* ed = prozentEdit(nr);
    const double v = nr == 4 ? double(RoundToInteger(ed->Value())) : ed->Value();
    if (v < 0 || v > 100) {
        heizMeldung(QStringLiteral("Geben Sie einen Wert zwischen 0 und 100 ein."));
        // m_haus still holds the value from before the edit, because the calculation that would
        // overwrite it has not run yet.
        ed->SetValue(prozentWert(nr));
        ed->setFocus();
        return;
    }
    // Odd slots have their partner above, even ones below: 1 and 2 belong together, as do 3 and 4.
    // Entering 70 in slot 1 therefore puts 30 into slot 2.
    const int partner = nr % 2 == 1 ? nr + 1 : nr - 1;
    prozentEdit(partner)->SetValue(100 - ed->Value());
    BerechneHeizkosten();
}

// Moves one percent between the two keys of a pair, working with whole numbers: 70 and 30 become
// 71 and 29 on the up button. At 100 the up button and at 0 the down button change nothing, so the
// clicked value cannot leave the range.
void THeizkostDlg::UpDownClick(int nr, bool hoch)
{
    const int partner = nr % 2 == 1 ? nr + 1 : nr - 1;
    const int64_t eigen = RoundToInteger(prozentEdit(nr)->Value());
    const int64_t anderer = RoundToInteger(prozentEdit(partner)->Value());
    if (hoch && eigen < 100) {
        prozentEdit(nr)->SetValue(double(eigen + 1));
        prozentEdit(partner)->SetValue(double(anderer - 1));
    } else if (!hoch && eigen > 0) {
        prozentEdit(nr)->SetValue(double(eigen - 1));
        prozentEdit(partner)->SetValue(double(anderer + 1));
    }
    // The new values go straight into m_haus without a recalculation; they divide the totals
    // between two keys, and the totals shown do not change.
    prozentWert(nr) = prozentEdit(nr)->Value();
    prozentWert(partner) = prozentEdit(partner)->Value();
}

// Changing the method unlocks or locks the share fields first, then calculates, which also
// refreshes the shares shown for the energy method.
void THeizkostDlg::MethodeClick()
{
    prozentEditsSetzen();
    BerechneHeizkosten();
    navigation();
}

// Fills the heating energy from the house's consumption data. Inputs and keys are read into m_haus
// beforehand, because VerbrauchVorbelegen works on m_haus and must see what is currently selected.
// After a read error the field keeps its value.
void THeizkostDlg::cxButtonHeizHausBerechClick()
{
    leseEingaben();
    speichereSchluessel();
    try {
        const std::optional<HausKontext> haus = HausKontext::laden(MainConnection(), m_haus.onr);
        const AbrUmgebung u = AbrUmgebungAusSitzung(*Vars, haus.value_or(HausKontext{}));
        VerbrauchVorbelegen(MainConnection(), u, m_haus, Vorbelegung::Heizung);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Verbrauch konnte nicht berechnet werden."), e);
        return;
    }
    // The result must be in the edit before the calculation starts, since that reads DBEdit27 back
    // into m_haus and would restore the old number.
    DBEdit27->SetValue(m_haus.energHeiz);
    BerechneHeizkosten();
}

// The same steps as for the heating energy, with the warm-water consumption as the target.
void THeizkostDlg::cxButtonWWHausBerechnenClick()
{
    leseEingaben();
    speichereSchluessel();
    try {
        const std::optional<HausKontext> haus = HausKontext::laden(MainConnection(), m_haus.onr);
        const AbrUmgebung u = AbrUmgebungAusSitzung(*Vars, haus.value_or(HausKontext{}));
        VerbrauchVorbelegen(MainConnection(), u, m_haus, Vorbelegung::Warmwasser);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Verbrauch konnte nicht berechnet werden."), e);
        return;
    }
    // Shown in the edit because leseEingaben takes the consumption from there; left in m_haus
    // alone it would be overwritten.
    DBEdit9->SetValue(m_haus.warmWassVerbr);
}

// --- Navigation ----------------------------------------------------------------------------------

void THeizkostDlg::zeigeSeite(int seite)
{
    // Limits the number to the five pages, so one step past either end stays where it is, and then
    // sets the buttons for the page reached.
    Notebook->setCurrentIndex(std::clamp(seite, 0, 4));
    navigation();
}

// Sets the two page buttons from the state of the dialog. An external statement locks both;
// otherwise only the first page has no way back and only the last no way on.
void THeizkostDlg::navigation()
{
    if (HeizExternRButton->isChecked()) {
        btnWeiter->setEnabled(false);
        btnZurueck->setEnabled(false);
        return;
    }
    const int s = Notebook->currentIndex();
    btnZurueck->setEnabled(s > 0);
    btnWeiter->setEnabled(s < 4);
}

void THeizkostDlg::WeiterClick()
{
    zeigeSeite(Notebook->currentIndex() + 1);
}

void THeizkostDlg::ZurueckClick()
{
    btnWeiter->setEnabled(true);
    btnZurueck->setEnabled(true);
    zeigeSeite(Notebook->currentIndex() - 1);
}

// --- Closing -------------------------------------------------------------------------------------

void THeizkostDlg::done(int result)
{
    // QDialog ends accept, reject and the Escape key in done(), so overriding this one method
    // stores the settings however the dialog is closed.
    Speichern();
    QDialog::done(result);
}

void THeizkostDlg::Speichern()
{
    // Writes at most once per loading, and never before loading, when empty controls would replace
    // the stored house. btnKOVAHKClick clears the flag to allow another write.
    if (m_gespeichert || !m_geladen)
        return;
    // Set before the write, so a failed one is reported once and not tried again by a second call.
    m_gespeichert = true;
    leseEingaben();
    speichereSchluessel();
    const bool extern_ = HeizExternRButton->isChecked();
    HeizAbschluss a;
    a.extern_ = extern_;
    const int ext = cbHeizExtBrenn->currentIndex();
    // Without a selection both fields keep their defaults; -1 must not be used as an index.
    if (ext >= 0) {
        a.extHeizArt = ExtBrennstoffe()[size_t(ext)].code;
        a.extEinheit = ExtBrennstoffEinheit(cbHeizExtBrenn->currentText());
    }
    a.brennstoffArt = BrennstoffCBox->currentIndex();
    // The fuel account belongs to the own statement alone, and with an empty account list it keeps
    // its default.
    if (!extern_) {
        m_haus.heizEinh = HeizEinheit;
        if (KontenCBox->count() > 0)
            a.brennKostKto = brennKostKto();
    }
    db::Connection& conn = MainConnection();
    try {
        // The house data and the note that the house has changed belong to one unit: an exception
        // in between leaves the block before commit, so they are not stored singly.
        db::UnitOfWork einheit(conn);
        SpeichereHeizAbschluss(conn, m_haus, a);
        einheit.hausGeaendert(m_haus.onr);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Einstellungen der Heizkostenabrechnung konnten nicht gespeichert werden."), e);
        return; // the VAT text is not written either
    }
    // Also stores the preset "19,00" of a house for which no rate was ever chosen; MwstCBoxChange
    // writes only when the text changes.
    if (!extern_)
        kovaIni().WriteString(kHeizIni, QString::number(m_haus.onr), MwstCBox->currentText());
}

// --- The statement run and the printouts ---------------------------------------------------------

HeizDruckDaten THeizkostDlg::DruckDaten() const
{
    // Takes a snapshot for the reports. House data and results come from m_haus and m_rechnung,
    // not from the edits, so callers run leseEingaben before. Without Vars, two decimals and the
    // euro sign are used.
    HeizDruckDaten d;
    d.haus = m_haus;
    d.schluessel = m_schluessel;
    d.nachkommastellen = Vars ? Vars->AbrNachkommastellen : 2;
    d.brennstoffText = BrennstoffCBox->currentText();
    d.geldSymbol = Vars ? Vars->GeldSymbol : QStringLiteral("€");
    d.ustAusweisen = UstAnlagenCheck->isChecked();
    d.anlageModus = AnlageModus;
    d.summeKaltWasser = m_rechnung.SummeKaltWasser;
    d.wwEinheiten = m_rechnung.anzeige.wwEinheiten;
    d.restwert = m_rechnung.anzeige.restwert;
    d.nettoSumme = m_rechnung.NettoSumme;
    d.ustProzent = m_rechnung.UStProzent;
    return d;
}

// The data for the letters: DruckDaten plus the place of issue. The place is looked up in the ini
// file and the database, which is why both callers call this inside their try block.
HeizDruckDaten THeizkostDlg::BriefDaten() const
{
    HeizDruckDaten d = DruckDaten();
    d.ausstellungsort = AusstellungsortDesHauses(kovaIni(), m_haus.onr, VerwalterOrtDesHauses(MainConnection(), m_haus.onr));
    return d;
}

// Runs the whole statement: store the house, let the front end create a run, distribute the costs,
// send the letters, remove the run's rows. The rows written for the run serve the letters only, so
// each way out after the run was created has to remove them.
void THeizkostDlg::btnDruckHKAbrClick()
{
    // 1.
    AnlageModus = false;
    Vars->AbrModus = 10;
    // The house row saved next must hold the current entries and keys, since the front end reads
    // it from the database.
    leseEingaben();
    speichereSchluessel();
    db::Connection& conn = MainConnection();
    // 2. The house row is stored before the front end reads it.
    try {
        db::UnitOfWork einheit(conn);
        SpeichereHeizHaus(conn, m_haus);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkostenabrechnung konnte nicht erstellt werden."), e);
        return;
    }
    abrechnung::Lauf lauf;
    lauf.ueberschrift = windowTitle();
    lauf.abrModus = 10;
    lauf.zeitraum = abrechnung::Zeitraum{m_haus.hkVon, m_haus.hkBis};
    // 3. Cancelled: nothing is distributed or sent.
    const std::optional<int> runId = Abrechnungslauf ? Abrechnungslauf(lauf) : std::nullopt;
    // Ends here too if no function is set for the run. Nothing has been written for a run at this
    // point, so there is nothing to remove.
    if (!runId)
        return;
    try {
        // 4. The run's key totals and the distribution.
        const std::optional<HausKontext> hk = HausKontext::laden(conn, m_haus.onr);
        const AbrUmgebung u = AbrUmgebungAusSitzung(*Vars, hk.value_or(HausKontext{}));
        // Replaces the keys loaded by FormShow with those of this run. The distribution, the check
        // for undistributed costs and the letters all use this one table, so their figures agree.
        m_schluessel = HeizLaufSchluessel(conn, u, m_haus.hkBis);
        if (VerteileHeizkosten(conn, m_haus, m_rechnung, m_schluessel, *runId) != Verteilung::Verteilt)
            return; // told and the run's share rows removed
        // Named before anything goes out: a slot whose key totals 0 gives everybody 0 of its cost.
        if (const QString fehlt = HeizNichtVerteiltText(NichtVerteilteHeizkosten(m_haus, m_rechnung, m_schluessel));
            !fehlt.isEmpty())
            MsgDlg(fehlt, mtWarning, 0, mbOK);
        // 7./8. The recipients and the dispatch.
        HeizEmpfaengerListe empfaenger(conn, m_haus, *runId);
        // Created after the distribution, because BriefDaten copies m_schluessel and m_haus at
        // this moment.
        HeizBerichtGeraet geraet(conn, Main_DM->IBDatabaseBerichte, BriefDaten(), *runId);
        HeizkostenVersand v;
        v.onr = m_haus.onr;
        v.periodenJahr = m_haus.hkVon.year();
        v.hausLabel = Vars->AktHausText;
        v.titel = windowTitle();
        v.zeilen = EmpfaengerZeilenAusNkMaster(empfaenger.zeilen(), SendenAn::FaxDrucker);
        // These pointers refer to local objects, which live until the end of this block. A
        // function set as Versand must finish its work before it returns and must not keep v.
        v.empfaenger = &empfaenger;
        v.geraet = &geraet;
        // Code 2 is also what PrintHeizkostAbrechnung returns when there is no selection function
        // or when reading fails.
        v.layoutWahl = [this, &geraet](AbrLayoutWahl& wahl) {
            return BerichtWaehlen ? BerichtWaehlen(QStringLiteral("THeizKDlg"), geraet, wahl) : 2;
        };
        if (Versand)
            Versand(v);
        // 9. The run's share rows are removed.
        LoescheHeizLauf(conn, *runId);
    } catch (const db::DbError& e) {
        // Each step above is a unit of its own: the failed one has taken back its writes, and
        // the run's share rows go now.
        try {
            // A second failure during the removal is swallowed on purpose, so that the user sees
            // the error that stopped the statement and not one that followed from it.
            LoescheHeizLauf(conn, *runId);
        } catch (const db::DbError&) {
        }
        Vars->ShowDbError(QStringLiteral("Die Heizkostenabrechnung konnte nicht erstellt werden."), e);
    }
}

// Opens the layout selection without a statement run, hence run id 0. The chosen layout comes back
// in wahl. It depends on the values calculated last and does not read the edits first.
int THeizkostDlg::PrintHeizkostAbrechnung(AbrLayoutWahl& wahl)
{
    if (!BerichtWaehlen)
        return 2;
    try {
        HeizBerichtGeraet geraet(MainConnection(), Main_DM->IBDatabaseBerichte, BriefDaten(), 0);
        return BerichtWaehlen(QStringLiteral("THeizKDlg"), geraet, wahl);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkostenabrechnung konnte nicht erstellt werden."), e);
        return 2;
    }
}

// Prints the annex for heating or, with kaltWasser, for cold water. Unlike the letters it needs no
// statement run: the lines come from the house data and the totals calculated last. The house row
// is stored before they are collected.
void THeizkostDlg::PrintAnlage(bool kaltWasser)
{
    // 1.
    AnlageModus = !kaltWasser;
    leseEingaben();
    // 2. The net amount.
    if (UstAnlagenCheck->isChecked() && !m_rechnung.BerechneNetto(kaltWasser, m_haus, MwstCBox->currentText())) {
        // No net amount could be worked out, so nothing is printed and the user is taken to the
        // VAT field on the fuel cost tab of page 1. Without the tick for VAT this check does not
        // run.
        zeigeSeite(1);
        KostenTabs->setCurrentIndex(0);
        MwstCBox->setFocus();
        btnWeiter->setEnabled(true);
        return;
    }
    db::Connection& conn = MainConnection();
    try {
        // 3. The warm-water percent of the run.
        m_haus.heizWarmWProz = RoundBetrag(m_haus.methode == WarmwasserMethode::Paragraf9 ? m_rechnung.ProzentParagraf9 : m_haus.wwFest);
        // The percentage is set in m_haus just before, so that the stored row and the copy
        // DruckDaten makes below hold the same value: the calculated one for paragraph 9, the
        // warm-water share for the other methods.
        db::UnitOfWork einheit(conn);
        SpeichereHeizHaus(conn, m_haus);
        einheit.commit();
        // 4./5. The annex lines and the report selection.
        HeizAnlageGeraet geraet(conn, DruckDaten(), kaltWasser);
        if (AnlageDrucken)
            AnlageDrucken(QStringLiteral("THeizGesK"), geraet);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Anlage konnte nicht gedruckt werden."), e);
    }
}

void THeizkostDlg::btnDruckAnlHKAbrClick()
{
    // Printing with VAT may recalculate NettoSumme for the annex. The earlier value is put back
    // afterwards, so the printout leaves the state of the calculation as it was.
    const double netto = m_rechnung.NettoSumme;
    PrintAnlage(false);
    m_rechnung.NettoSumme = netto;
}

void THeizkostDlg::btnDruckAnlKWAbrClick()
{
    // Without cold-water costs the annex would have no content, so the user is told and nothing is
    // stored or printed.
    if (m_rechnung.SummeKaltWasser == 0) {
        heizMeldung(keineKaltwasserkostenMeldung());
        return;
    }
    // Matters here in particular, because the net amount for this annex is worked out from the
    // cold-water costs.
    const double netto = m_rechnung.NettoSumme;
    PrintAnlage(true);
    m_rechnung.NettoSumme = netto;
}

} // namespace kovaro

namespace kovaro {

void THeizkostDlg::btnKOVAHKClick()
{
    // The module is not started without a currency symbol; this is checked first, before anything
    // is stored.
    if (!Vars || Vars->GeldSymbol.isEmpty()) {
        MsgDlg(heating::keinWaehrungssymbolMeldung(), mtInformation, 0, mbOK);
        return;
    }
    // The module reads the house from the database: what is entered here is stored first, and what
    // the module changed (a billing period entered there) is read back afterwards.
    Speichern();
    // Speichern works once only. Clearing the flag lets it run again on closing, so entries made
    // after the module are stored too.
    m_gespeichert = false;
    // Locked while the module is open, so it cannot be started a second time from here. exec()
    // returns when the module is closed.
    btnKOVAHK->setEnabled(false);
    {
        heating::TMainForm modul(this);
        modul.exec();
    }
    btnKOVAHK->setEnabled(true);
    // If the row cannot be found any more, m_haus stays as it is. Values without an edit here,
    // such as hkVon and hkBis, now carry what the module stored; those with an edit are taken from
    // the edit again by the next leseEingaben.
    if (const std::optional<heating::HeizHaus> neu = heating::LadeHeizHaus(MainConnection(), m_haus.onr))
        m_haus = *neu;
}

} // namespace kovaro
