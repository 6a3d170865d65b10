/*
 * Collects the inputs for raising one payment position of a house and hands them as an order to
 * the core object m_kern, which carries it out. Choices cascade: the house decides which side is
 * allowed, the side refills positions and keys, and the position reloads the persons shown in the
 * grid. Vorbereiten has to run before use, as it fills the lists and sets m_bereit, the flag that
 * stops signals from starting the cascade while combos are refilled. Grid row r stands for
 * m_personen[r - 1], which turns marked rows into unit numbers. Closing writes the choices back to
 * the INI file.
 */
#include "payments/ui/miet_erh_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/ui/my_grid.h"
#include "payments/ui/erhoehung_rundschreiben.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

// The function-local static exists from the first call on, and returning it by reference lets a
// caller install the function that takes the circular letter order. Until then it is empty and
// must not be called.
std::function<void(const RundschreibenAuftrag& auftrag)>& ErhoehungsRundschreiben()
{
    static std::function<void(const RundschreibenAuftrag&)> aufruf;
    return aufruf;
}

namespace {

const QString kMietErhKeineWohnung = QStringLiteral(
    "Es sind keine Wohnungen ausgewählt. Markieren Sie einzelne Wohnungen in der ersten Spalte der Liste oder klicken Sie die "
    "Schalter \"A\" und \"K\".");
// Drucken adds and removes the print dataset under this one name, so both calls must keep using
// the same constant.
const QString kMietErhDruckDataset = QStringLiteral("MietErhIBQuery");

/// The number in an amount or percentage field; an empty or unreadable field reads 0.
double mietErhZahl(const QString& text)
{
    try {
        return ParseBetrag(text);
    } catch (const std::exception&) {
        // Text that ParseBetrag rejects by throwing ends up as 0, which BitBtn1Click relies on to
        // turn down a missing percentage.
        return 0.0;
    }
}

QComboBox* mietErhCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

// Builds the widgets and the core but loads no houses or persons. m_bereit stays false until
// Vorbereiten has run, so the guarded handlers do nothing before that.
TMietErhDlg::TMietErhDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MietErhDlg"));
    setWindowTitle(QStringLiteral("Miete, Nebenkosten oder Hausgeld erhöhen"));
    // Both data module pointers are dereferenced here, so DM_2 and U1_DM must be set before the
    // dialog is created.
    m_kern = std::make_unique<MietErhoehung>(MainConnection(), *DM_2, *U1_DM);

    auto* root = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    oben->addWidget(buildKopf(), 1);
    oben->addWidget(buildModus(), 1);
    root->addLayout(oben);
    root->addWidget(buildRueckwirkend());

    Grid = new TMyGrid(this);
    Grid->setObjectName(QStringLiteral("MyGrid1"));
    Grid->MarkerCols = 1;
    Grid->SetFixedCols(1);
    Grid->SetColCount(8);
    Grid->ColAlign[2] = 1;
    Grid->ColAlign[6] = 1;
    Grid->ColAlign[7] = 1;
    const char* const kopf[] = {"", "Haus", "Whg.", "Bez.", "Name", "Vorname", "Betrag", "Gültig ab"};
    const int breiten[] = {16, 45, 40, 120, 150, 130, 90, 80};
    for (int c = 0; c < 8; ++c) {
        Grid->SetCells(c, 0, QString::fromUtf8(kopf[c]));
        Grid->setColumnWidth(c, breiten[c]);
    }
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setMinimumHeight(150);
    connect(Grid, &TMyGrid::OnMarkerChanged, this, [this] { anzahlAnzeigen(); });
    root->addWidget(Grid, 1);
    root->addLayout(buildKnoepfe());
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    root->addWidget(StatusBar);

    // This is only the default of a public member, so a caller can put another print function in
    // its place. The rows are queried afresh for the current house, side and position; the markers
    // in the grid have no influence on them.
    Drucken = [this](const QString& typ, const reports::BerichtKopf& kopf) {
        if (!QRDPrWasDlg)
            return;
        QueryDataset liste(MainConnection(), MietErhoehung::DruckSql(Eigentuemer(), position()));
        liste.setParam(QStringLiteral("ONR"), int64_t(Haus()));
        liste.open();
        // The registry receives a pointer to a local object, so the entry is taken out again after
        // ShowModal and before liste goes out of scope.
        dataModuleDatasets().add(kMietErhDruckDataset, &liste);
        QRDPrWasDlg()->SetBerichtTyp(typ, kopf);
        QRDPrWasDlg()->ShowModal();
        dataModuleDatasets().remove(kMietErhDruckDataset);
    };

    ApplyLookAndFeel(this);
    // At least 808 × 602, less on a smaller screen.
    const QSize bildschirm = screen() ? screen()->availableSize() : QSize(1024, 768);
    // The margins keep the dialog within small desktops: 800 × 600 gives a minimum of 760 × 540,
    // while 1024 × 768 leaves the full 808 × 602.
    setMinimumSize(std::min(808, bildschirm.width() - 40), std::min(602, bildschirm.height() - 60));
    setMaximumSize(2048, 2048);
    RestoreFormBounds(QStringLiteral("MietErhDlg"), this);
}

TMietErhDlg::~TMietErhDlg() = default;

// The handlers wired here all end in LoadListe: the house by way of hausGewaehlt, the side by way
// of seiteGewaehlt, position and date directly.
QWidget* TMietErhDlg::buildKopf()
{
    auto* box = new QGroupBox(QStringLiteral("Haus und Position"), this);
    auto* g = new QGridLayout(box);
    HausCBox = mietErhCombo(box, "HausCBox");
    HausCBox->setMinimumWidth(240);
    HausSpeedButton = new QToolButton(box);
    HausSpeedButton->setObjectName(QStringLiteral("HausSpeedButton"));
    HausSpeedButton->setText(QStringLiteral("..."));
    HausSpeedButton->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    auto* hausZeile = new QHBoxLayout;
    hausZeile->addWidget(HausCBox, 1);
    hausZeile->addWidget(HausSpeedButton);
    g->addWidget(new QLabel(QStringLiteral("Haus:"), box), 0, 0);
    g->addLayout(hausZeile, 0, 1);

    BewRButton = new QRadioButton(QStringLiteral("&Bewohner"), box);
    BewRButton->setObjectName(QStringLiteral("BewRButton"));
    EigRButton = new QRadioButton(QStringLiteral("&Eigentümer"), box);
    EigRButton->setObjectName(QStringLiteral("EigRButton"));
    auto* seite = new QHBoxLayout;
    seite->addWidget(BewRButton);
    seite->addWidget(EigRButton);
    seite->addStretch();
    g->addLayout(seite, 1, 1);

    PosCBox = mietErhCombo(box, "PosCBox");
    g->addWidget(new QLabel(QStringLiteral("Position:"), box), 2, 0);
    g->addWidget(PosCBox, 2, 1);
    StaffelLabel = new QLabel(QStringLiteral("(Alle Wohnungen ohne Staffelmietvertrag)"), box);
    StaffelLabel->setObjectName(QStringLiteral("StaffelLabel"));
    g->addWidget(StaffelLabel, 3, 1);

    DatumEdit = new QLineEdit(box);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    SetEditMask(DatumEdit, QStringLiteral("99.99.9999"));
    DatumEdit->setFixedWidth(100);
    g->addWidget(new QLabel(QStringLiteral("Gültig ab:"), box), 4, 0);
    g->addWidget(DatumEdit, 4, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setRowStretch(5, 1);

    // The activated signal comes only from a choice by the user, so filling the combo from code
    // does not start the cascade.
    connect(HausCBox, &QComboBox::activated, this, [this] { hausGewaehlt(); });
    connect(HausSpeedButton, &QToolButton::clicked, this, [this] {
        // Setting a combo's index from code emits no activated signal, so a successful pick has to
        // call the follow-up itself.
        if (PickHausForCombo(HausCBox))
            hausGewaehlt();
    });
    // Switching sides toggles both radio buttons. Reacting only to the one that goes on reloads
    // the lists once instead of twice.
    connect(BewRButton, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            seiteGewaehlt();
    });
    connect(EigRButton, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            seiteGewaehlt();
    });
    // Refilling PosCBox changes its index several times; m_bereit is false during that time, so no
    // query runs for a half-filled list.
    connect(PosCBox, &QComboBox::currentIndexChanged, this, [this] {
        if (m_bereit)
            LoadListe();
    });
    connect(DatumEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_bereit)
            LoadListe();
    });
    return box;
}

// Builds one stacked page per mode, where the mode is at once the index in ComboBox1, the page
// number and the index in WertEdit. Modes 0 and 1 have a value, a key and a rounding, mode 2 a
// value and a rounding, modes 3 and 4 only a value. The tests m < 2 and m < 3 elsewhere depend on
// this order, so a new mode cannot simply be inserted.
QWidget* TMietErhDlg::buildModus()
{
    auto* box = new QGroupBox(QStringLiteral("Art der Erhöhung"), this);
    auto* v = new QVBoxLayout(box);
    ComboBox1 = mietErhCombo(box, "ComboBox1");
    v->addWidget(ComboBox1);
    Label4 = new QLabel(box);
    Label4->setObjectName(QStringLiteral("Label4"));
    v->addWidget(Label4);

    ModusPanels = new QStackedWidget(box);
    ModusPanels->setObjectName(QStringLiteral("ModusPanels"));
    const char* const wertTexte[] = {"Betrag pro Schlüssel:", "Betrag pro Schlüssel:", "Prozent:", "Festbetrag:", "Neuer Betrag:"};
    for (int m = 0; m < 5; ++m) {
        auto* panel = new QWidget(ModusPanels);
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        WertEdit[size_t(m)] = new QLineEdit(panel);
        WertEdit[size_t(m)]->setObjectName(QStringLiteral("WertEdit%1").arg(m));
        WertEdit[size_t(m)]->setAlignment(Qt::AlignRight);
        WertEdit[size_t(m)]->setFixedWidth(100);
        g->addWidget(new QLabel(QString::fromUtf8(wertTexte[m]), panel), 0, 0);
        g->addWidget(WertEdit[size_t(m)], 0, 1, Qt::AlignLeft);
        connect(WertEdit[size_t(m)], &QLineEdit::textChanged, this, [this] { UpdateArtAnzeige(); });
        // Counts the next free grid row, so that the stretch lands below the last field: row 3 for
        // mode 0, row 2 for mode 2 and row 1 for mode 4.
        int zeile = 1;
        if (m < 2) {
            SchlCBox[size_t(m)] = mietErhCombo(panel, m == 0 ? "SchlCBox1" : "SchlCBox2");
            g->addWidget(new QLabel(QStringLiteral("Schlüssel:"), panel), zeile, 0);
            g->addWidget(SchlCBox[size_t(m)], zeile++, 1);
            connect(SchlCBox[size_t(m)], &QComboBox::currentIndexChanged, this, [this] { UpdateArtAnzeige(); });
        }
        if (m < 3) {
            RundCBox[size_t(m)] = mietErhCombo(panel, "RundCBox");
            // Replaces the name given by the helper, which would otherwise be the same for the
            // three rounding combos.
            RundCBox[size_t(m)]->setObjectName(QStringLiteral("RundCBox%1").arg(m));
            g->addWidget(new QLabel(QStringLiteral("Runden:"), panel), zeile, 0);
            g->addWidget(RundCBox[size_t(m)], zeile++, 1, Qt::AlignLeft);
        }
        g->setColumnStretch(1, 1);
        g->setRowStretch(zeile, 1);
        ModusPanels->addWidget(panel);
    }
    v->addWidget(ModusPanels);
    ArtLabel = new QLabel(box);
    ArtLabel->setObjectName(QStringLiteral("ArtLabel"));
    QFont fett = ArtLabel->font();
    fett.setBold(true);
    ArtLabel->setFont(fett);
    v->addWidget(ArtLabel);
    // A combo without a selection reports -1; the page then falls back to 0, the same value
    // modus() returns in that case.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int m) {
        ModusPanels->setCurrentIndex(std::max(0, m));
        Label4->setText(MietErhoehung::ModusBeispiel(m, Vars->GeldSymbol));
        UpdateArtAnzeige();
    });
    return box;
}

// These fields feed only the retroactive part of the order; BitBtn1Click ignores them while
// RueckCheckBox is off.
QWidget* TMietErhDlg::buildRueckwirkend()
{
    auto* box = new QGroupBox(this);
    auto* g = new QGridLayout(box);
    RueckCheckBox = new QCheckBox(QStringLiteral("Erhöhung rückwirkend für Mon./Jahr"), box);
    RueckCheckBox->setObjectName(QStringLiteral("RueckCheckBox"));
    VonMonatCBox = mietErhCombo(box, "VonMonatCBox");
    VonJahrCBox = mietErhCombo(box, "VonJahrCBox");
    BisMonatCBox = mietErhCombo(box, "BisMonatCBox");
    BisJahrCBox = mietErhCombo(box, "BisJahrCBox");
    const int jahr = QDate::currentDate().year();
    for (int m = 1; m <= 12; ++m) {
        VonMonatCBox->addItem(QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')));
        BisMonatCBox->addItem(QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')));
    }
    // The list covers four years either side of the current one, shown with two digits. In 2025 it
    // runs from 21 to 29, and index 4, preselected below, is 25. The two-digit text is also what
    // the month calculation receives.
    for (int j = jahr - 4; j <= jahr + 4; ++j) {
        VonJahrCBox->addItem(QStringLiteral("%1").arg(j % 100, 2, 10, QChar(u'0')));
        BisJahrCBox->addItem(QStringLiteral("%1").arg(j % 100, 2, 10, QChar(u'0')));
    }
    for (QComboBox* c : {VonMonatCBox, BisMonatCBox})
        c->setCurrentIndex(QDate::currentDate().month() - 1);
    for (QComboBox* c : {VonJahrCBox, BisJahrCBox})
        c->setCurrentIndex(4);
    MonateLabel = new QLabel(box);
    MonateLabel->setObjectName(QStringLiteral("MonateLabel"));
    SchwelleCBox = mietErhCombo(box, "SchwelleCBox");
    // Amounts other than the steps from 5 to 50 can be typed in, so BitBtn1Click reads the text
    // rather than the index and has to expect a parse error.
    SchwelleCBox->setEditable(true);
    for (int s = 5; s <= 50; s += 5)
        SchwelleCBox->addItem(QString::number(s));
    SchwelleCBox->setFixedWidth(70);
    Edit1 = new QLineEdit(QStringLiteral("Nachzahlung aus Erhöhung"), box);
    Edit1->setObjectName(QStringLiteral("Edit1"));

    g->addWidget(RueckCheckBox, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("von"), box), 0, 1);
    g->addWidget(VonMonatCBox, 0, 2);
    g->addWidget(VonJahrCBox, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("bis"), box), 0, 4);
    g->addWidget(BisMonatCBox, 0, 5);
    g->addWidget(BisJahrCBox, 0, 6);
    g->addWidget(MonateLabel, 0, 7);
    g->addWidget(new QLabel(QStringLiteral("nur sollstellen wenn Diff.>="), box), 1, 0, Qt::AlignRight);
    g->addWidget(SchwelleCBox, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Buchungstext:"), box), 1, 3, 1, 2, Qt::AlignRight);
    g->addWidget(Edit1, 1, 5, 1, 3);
    g->setColumnStretch(7, 1);

    for (QComboBox* c : {VonMonatCBox, VonJahrCBox, BisMonatCBox, BisJahrCBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { monateAnzeigen(); });
    connect(RueckCheckBox, &QCheckBox::toggled, this, [this] { monateAnzeigen(); });
    return box;
}

QLayout* TMietErhDlg::buildKnoepfe()
{
    auto* zeile = new QHBoxLayout;
    AlleBtn = AddDialogButton(this, zeile, QStringLiteral("&A"), QStringLiteral("AlleBtn"));
    AlleBtn->setToolTip(QStringLiteral("Alle Wohnungen markieren"));
    KeineBtn = AddDialogButton(this, zeile, QStringLiteral("&K"), QStringLiteral("KeineBtn"));
    KeineBtn->setToolTip(QStringLiteral("Keine Wohnung markieren"));
    for (QPushButton* klein : {AlleBtn, KeineBtn})
        klein->setMaximumWidth(klein->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
    AnzahlLabel = new QLabel(this);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    AnzahlLabel->setMinimumWidth(AnzahlLabel->fontMetrics().horizontalAdvance(QStringLiteral("9999 ausgewählt.")) + 4);
    zeile->addWidget(AnzahlLabel);
    zeile->addStretch();
    BitBtn1 = AddDialogButton(this, zeile, QStringLiteral("&Erhöhen/Anpassen"), QStringLiteral("BitBtn1"));
    PrintBtn = AddDialogButton(this, zeile, QStringLiteral("&Liste drucken"), QStringLiteral("PrintBtn"));
    BitBtn2 = AddDialogButton(this, zeile, QStringLiteral("&Rundschreiben"), QStringLiteral("BitBtn2"));
    // The hook is looked at once, while the dialog is built. One installed later leaves the button
    // disabled in this instance.
    const bool brief = bool(ErhoehungsRundschreiben());
    BitBtn2->setEnabled(brief);
    BitBtn2->setToolTip(brief ? QStringLiteral("per Rundschreiben über die Erhöhungen informieren") : QStringLiteral("Noch nicht verfügbar"));
    ZurueckBtn = AddDialogButton(this, zeile, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"));
    AddHelpButton(this, zeile, 18);

    connect(AlleBtn, &QPushButton::clicked, this, [this] { Grid->MarkAll(); });
    connect(KeineBtn, &QPushButton::clicked, this, [this] { Grid->UnmarkAll(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TMietErhDlg::BitBtn1Click);
    connect(PrintBtn, &QPushButton::clicked, this, &TMietErhDlg::PrintBtnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TMietErhDlg::BitBtn2Click);
    // Going back also closes through QDialog::done, so the settings are saved on this way out too.
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    return zeile;
}

// Loads the stored settings and the house list with m_bereit off, then switches it on and runs the
// cascade once through hausGewaehlt. A replacement for Heute must be in place before this call,
// because the start date is taken from it.
void TMietErhDlg::Vorbereiten()
{
    m_bereit = false;
    const IniFile ini = kovaIni();
    const QString geld = Vars->GeldSymbol;
    {
        // Without the blocker, clearing and refilling would run the mode handler for passing
        // states such as index -1.
        const QSignalBlocker b(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(MietErhoehung::ModusTexte(geld));
    }
    // A missing entry gives 2, and a stored value outside 0 to 4 is pulled to the nearer end, so 9
    // becomes 4. The three rounding combos start with the same choice.
    const int runden = std::clamp(ini.ReadInteger(QStringLiteral("MEH"), QStringLiteral("Runden"), 2), 0, 4);
    for (QComboBox* c : RundCBox) {
        c->clear();
        c->addItems(MietErhoehung::RundungsTexte(geld));
        c->setCurrentIndex(runden);
    }
    // These are positions in the key list, not key numbers. seiteGewaehlt uses them only while a
    // key combo has no selection yet, which is the case on the first fill.
    m_schluesselVorgabe[0] = std::max(0, ini.ReadInteger(QStringLiteral("MEH"), QStringLiteral("SCHL1"), 0));
    m_schluesselVorgabe[1] = std::max(0, ini.ReadInteger(QStringLiteral("MEH"), QStringLiteral("SCHL2"), 0));
    const int schwelle = ini.ReadInteger(QStringLiteral("GELDANP"), QStringLiteral("ABEURMH"), 0);
    // The INI entry holds the list position, not the amount: 3 selects 20, while 12 lies beyond
    // the ten entries and falls back to the first, 5.
    SchwelleCBox->setCurrentIndex(schwelle >= 0 && schwelle < SchwelleCBox->count() ? schwelle : 0);
    DatumEdit->setText(DateToText(Heute()));

    QStringList zeilen;
    int akt = Vars->AktObjekt;
    // Haus() looks up m_haeuser at the index of the combo, so the numbers and the displayed lines
    // must come from the same call.
    const int index = DM_2->FillHausList(zeilen, akt, -1, &m_haeuser);
    {
        const QSignalBlocker b(HausCBox);
        HausCBox->clear();
        HausCBox->addItems(zeilen);
        HausCBox->setCurrentIndex(index);
    }
    const int art = std::clamp(ini.ReadInteger(QStringLiteral("MEH"), QStringLiteral("ERH-ART"), 2), 0, 4);
    ComboBox1->setCurrentIndex(art);
    // The refilled combo already stands at 0, so a stored mode 0 changes nothing and its handler
    // does not run. Page and example are therefore set here as well.
    ModusPanels->setCurrentIndex(art);
    Label4->setText(MietErhoehung::ModusBeispiel(art, geld));
    // This must come before hausGewaehlt, which returns without loading anything while the flag is
    // off.
    m_bereit = true;
    hausGewaehlt();
    monateAnzeigen();
}

int TMietErhDlg::Execute()
{
    Vorbereiten();
    return exec();
}

int TMietErhDlg::Haus() const
{
    const int i = HausCBox->currentIndex();
    return i >= 0 && i < m_haeuser.size() ? m_haeuser[i] : 0;
}

bool TMietErhDlg::Eigentuemer() const
{
    return EigRButton->isChecked();
}

// Positions count from 1: the first entry gives 1, and an empty combo with index -1 gives 0.
int TMietErhDlg::position() const
{
    return PosCBox->currentIndex() + 1;
}

// The lower bound keeps the result usable as an index into WertEdit even when no mode is selected.
int TMietErhDlg::modus() const
{
    return std::max(0, ComboBox1->currentIndex());
}

int TMietErhDlg::Markiert() const
{
    int n = 0;
    for (int r = 1; r <= Grid->rowCount(); ++r)
        n += Grid->IsMarked(r) ? 1 : 0;
    return n;
}

void TMietErhDlg::hausGewaehlt()
{
    if (m_bereit)
        mPutBewEigRButtonStatus();
}

// House kind 0 allows only residents and kind 1 only owners; any other kind allows both and starts
// with the residents. Without a chosen house kind 0 applies.
void TMietErhDlg::mPutBewEigRButtonStatus()
{
    const int art = Haus() > 0 ? Vars->GetHausArt(Haus()) : 0;
    BewRButton->setEnabled(art != 1);
    EigRButton->setEnabled(art != 0);
    {
        // The new house needs fresh lists even when the checked side stays the same, and toggled
        // would not fire then. The signals are blocked and seiteGewaehlt is called once by hand
        // below.
        const QSignalBlocker b1(BewRButton), b2(EigRButton);
        (BewRButton->isEnabled() ? BewRButton : EigRButton)->setChecked(true);
    }
    seiteGewaehlt();
}

// Refills positions and keys for the house and side, then reloads the persons. Switching m_bereit
// off serves as a lock: clearing and filling PosCBox would otherwise call LoadListe in between.
void TMietErhDlg::seiteGewaehlt()
{
    if (!m_bereit)
        return;
    m_bereit = false;
    try {
        const int alt = PosCBox->currentIndex();
        PosCBox->clear();
        PosCBox->addItems(m_kern->Positionen(Haus(), Eigentuemer()));
        // The chosen position survives a change of house or side where possible: index 2 is kept
        // if the new list has at least three entries, otherwise the first entry is selected.
        PosCBox->setCurrentIndex(alt >= 0 && alt < PosCBox->count() ? alt : 0);
        for (size_t m = 0; m < 2; ++m) {
            // A current selection takes precedence over the INI default. If the position does not
            // exist in the new key list, the first key is used; an empty list leaves the combo at
            // -1.
            const int vorher = SchlCBox[m]->currentIndex() >= 0 ? SchlCBox[m]->currentIndex() : m_schluesselVorgabe[m];
            m_schluessel[m] = m_kern->Schluessel(Haus(), Eigentuemer());
            SchlCBox[m]->clear();
            // The key number is stored as item data, from which BitBtn1Click takes it, since the
            // index says only where the key stands in the list.
            for (const ErhoehungsSchluessel& s : m_schluessel[m])
                SchlCBox[m]->addItem(s.text, s.nr);
            SchlCBox[m]->setCurrentIndex(vorher < SchlCBox[m]->count() ? vorher : 0);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Zahlungsarten und Schlüssel des Hauses konnten nicht gelesen werden."), e);
    }
    // The flag is set again after a failed read too; otherwise the dialog would no longer react to
    // any choice of house, side or position.
    m_bereit = true;
    LoadListe();
}

// Reads the persons for the current choice and rebuilds the grid from them. m_personen and the
// rows must change together, as marked rows are later translated through m_personen. Without a
// house or a position no query runs and the list is empty.
void TMietErhDlg::LoadListe()
{
    const bool staffelHinweis = !Eigentuemer() && position() == 1;
    StaffelLabel->setVisible(staffelHinweis);
    StatusBar->showMessage(QStringLiteral("Erhöhung ") + PosCBox->currentText());
    m_personen.clear();
    if (Haus() > 0 && PosCBox->count() > 0) {
        try {
            // If the query throws, the assignment does not take place and the cleared list stays
            // empty, so no persons of the previous choice remain on show.
            m_personen = m_kern->Personen(Haus(), Eigentuemer(), position());
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Liste der Wohnungen konnte nicht gelesen werden."), e);
        }
    }
    // Markers belong to rows, not persons, so they are dropped before the rows get new contents.
    Grid->UnmarkAll();
    // The extra row is for the headings: 12 persons need 13 rows and stand in rows 1 to 12.
    Grid->SetRowCount(int(m_personen.size()) + 1);
    for (int r = 1; r <= int(m_personen.size()); ++r) {
        const ErhoehungsPerson& p = m_personen[size_t(r - 1)];
        Grid->SetCells(0, r, QString());
        // House numbers are padded to three digits, so 7 is shown as 007.
        Grid->SetCells(1, r, QStringLiteral("%1").arg(p.onr, 3, 10, QChar(u'0')));
        Grid->SetCells(2, r, QString::number(p.enr));
        Grid->SetCells(3, r, p.einheit);
        Grid->SetCells(4, r, p.name);
        Grid->SetCells(5, r, p.vorname);
        Grid->SetCells(6, r, p.betrag.toString());
        Grid->SetCells(7, r, DateToText(p.gueltigAb));
    }
    UpdateArtAnzeige();
    anzahlAnzeigen();
}

void TMietErhDlg::anzahlAnzeigen()
{
    AnzahlLabel->setText(QString::number(Markiert()) + QStringLiteral(" ausgewählt."));
}

// Runs on every change of value, key or mode. The key text exists only for modes 0 and 1; the
// others pass an empty one, since SchlCBox has just two entries.
void TMietErhDlg::UpdateArtAnzeige()
{
    const int m = modus();
    const QString schluessel = m < 2 ? SchlCBox[size_t(m)]->currentText() : QString();
    ArtLabel->setText(MietErhoehung::ArtAnzeige(m, WertEdit[size_t(m)]->text().trimmed(), Vars->GeldSymbol, schluessel));
}

// Uses the same calculation as BitBtn1Click, so the label shows in advance the number of months
// the order will carry. A period without a result appears as "-".
void TMietErhDlg::monateAnzeigen()
{
    if (!RueckCheckBox->isChecked()) {
        MonateLabel->clear();
        return;
    }
    const auto monate = MietErhoehung::RueckwirkendeMonate(VonMonatCBox->currentText().toInt(), VonJahrCBox->currentText().toInt(),
                                                           BisMonatCBox->currentText().toInt(), BisJahrCBox->currentText().toInt());
    MonateLabel->setText(QStringLiteral("Monate rückwirkend: ") + (monate ? QString::number(*monate) : QStringLiteral("-")) +
                         QStringLiteral("   ") + VonMonatCBox->currentText() + u'/' + VonJahrCBox->currentText() +
                         QStringLiteral(" - ") + BisMonatCBox->currentText() + u'/' + BisJahrCBox->currentText());
}

// Checks the inputs step by step while filling the order, asks for confirmation, and only then
// calls the core. Leaving at any check has changed no data, and the inputs stay as they are for
// correction.
void TMietErhDlg::BitBtn1Click()
{
    if (Markiert() == 0) {
        MsgDlg(kMietErhKeineWohnung, mtInformation, 0, mbOK);
        return;
    }
    const int m = modus();
    ErhoehungsAuftrag a;
    a.onr = Haus();
    a.eigentuemer = Eigentuemer();
    a.position = position();
    a.positionText = PosCBox->currentText();
    a.modus = m;
    // Modes 3 and 4 have no rounding combo, so they pass 0 instead of reading beyond the three
    // entries of RundCBox.
    a.rundung = m < 3 ? RundCBox[size_t(m)]->currentIndex() : 0;
    a.wert = mietErhZahl(WertEdit[size_t(m)]->text());
    if (m < 2)
        a.schluessel = SchlCBox[size_t(m)]->currentData().toInt();
    // An empty or unreadable percentage has arrived here as 0 and is stopped together with a typed
    // 0. Negative percentages pass, which allows a reduction.
    if (m == 2 && a.wert == 0) {
        MsgDlg(QStringLiteral("Geben Sie bitte eine Prozent-Zahl ungleich 0 ein."), mtInformation, 0, mbOK);
        WertEdit[2]->setFocus();
        return;
    }
    a.heute = Heute();
    if (RueckCheckBox->isChecked()) {
        const auto monate = MietErhoehung::RueckwirkendeMonate(VonMonatCBox->currentText().toInt(), VonJahrCBox->currentText().toInt(),
                                                               BisMonatCBox->currentText().toInt(), BisJahrCBox->currentText().toInt());
        // An empty result means that the period ends before it begins.
        if (!monate) {
            MsgDlg(QStringLiteral("Endzeitraum kleiner als Anfangszeitraum. Bitte berichtigen."), mtInformation, 0, mbOK);
            return;
        }
        try {
            a.schwelle = Money::parse(SchwelleCBox->currentText());
        } catch (const std::exception&) {
            MsgDlg(QStringLiteral("Bitte einen gültigen Wert eingeben für \"nur sollstellen wenn Diff.>=\"."), mtInformation, 0, mbOK);
            return;
        }
        // Set only after period and threshold have both been accepted. With the box off, these
        // fields of the order keep their defaults.
        a.rueckwirkend = true;
        a.monate = *monate;
        a.zeitraum = VonMonatCBox->currentText() + u'/' + VonJahrCBox->currentText() + QStringLiteral(" - ") +
                     BisMonatCBox->currentText() + u'/' + BisJahrCBox->currentText();
        a.text = Edit1->text();
    }
    // Unreadable text becomes an invalid QDate, so one check covers both a failed conversion and a
    // date that does not exist.
    a.gueltigAb = TextToDate(DatumEdit->text()).value_or(QDate());
    if (!a.gueltigAb.isValid()) {
        MsgDlg(QStringLiteral("Geben Sie bitte ein gültiges Datum ein."), mtInformation, 0, mbOK);
        DatumEdit->setFocus();
        return;
    }
    if (MsgDlg(QStringLiteral("Wichtiger Hinweis: Sie sollten erst in dem Monat erhöhen/anpassen, in dem die Erhöhung gültig wird, da die "
                              "neuen Beträge ab sofort in die Stammdaten der Wohnungen übernommen werden. Erhöhung jetzt wirklich "
                              "durchführen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // Row 0 holds the headings, so row 1 belongs to m_personen[0]. The order carries unit numbers,
    // not row numbers.
    for (int r = 1; r <= Grid->rowCount(); ++r)
        if (Grid->IsMarked(r))
            a.einheiten << m_personen[size_t(r - 1)].enr;

    bool erledigt = false;
    // Override cursors are stacked, so this one must be restored exactly once on either path, and
    // before a message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        erledigt = m_kern->Erhoehen(a);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        Vars->ShowDbError(QStringLiteral("Die Erhöhung wurde nicht durchgeführt."), e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // A result of false, unlike an exception, is reported as a date problem and takes the user
    // back to the date field.
    if (!erledigt) {
        MsgDlg(QStringLiteral("Geben Sie bitte ein gültiges Datum ein."), mtInformation, 0, mbOK);
        DatumEdit->setFocus();
        return;
    }
    // Fetches the list again after the run and clears the markers, so another raise needs a new
    // selection.
    LoadListe();
    MsgDlg(QStringLiteral("Die Position ") + a.positionText + QStringLiteral(" wurde erhöht/angepasst."), mtInformation, 0, mbOK);
    if (a.rueckwirkend)
        MsgDlg(QStringLiteral("Die Nachzahlungen aufgrund der rückwirkenden Erhöhung wurden sollgestellt."), mtInformation, 0, mbOK);
}

// Takes its texts from the widgets as they stand, so the printed header matches the screen at the
// moment of the call. The third result line carries the position as a bare number.
reports::BerichtKopf TMietErhDlg::DruckKopf() const
{
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Erhöhungen");
    kopf.haus = QStringLiteral("Haus: ") + HausCBox->currentText() + QStringLiteral("    Position: ") + PosCBox->currentText();
    kopf.erg[0] = QStringLiteral("Art der Erhöhung: ") + ComboBox1->currentText();
    kopf.erg[1] = ArtLabel->text();
    kopf.erg[2] = QString::number(position());
    return kopf;
}

// The side decides the report kind; an emptied Drucken makes the button do nothing.
void TMietErhDlg::PrintBtnClick()
{
    if (Drucken)
        Drucken(Eigentuemer() ? QStringLiteral("TMietErhEigDlg") : QStringLiteral("TMietErhDlg"), DruckKopf());
}

// Hands the recipients over to the installed hook. The hook is tested again because this method is
// public and can be called while the button is disabled.
void TMietErhDlg::BitBtn2Click()
{
    const auto& aufruf = ErhoehungsRundschreiben();
    if (!aufruf)
        return;
    RundschreibenAuftrag r;
    r.empfaengerGruppe = Eigentuemer() ? 2 : 1;
    r.onr = Vars->AktObjekt;
    r.enr = Vars->AktEinheit;
    const int zeile = Grid->Row();
    // Rows outside 1 to the number of persons, as with an empty list, leave knr at its default.
    if (zeile >= 1 && zeile <= int(m_personen.size()))
        r.knr = m_personen[size_t(zeile - 1)].knr;
    Vars->ReadTextverarbeitung(r.intern, r.pfad);
    aufruf(r);
}

// Writes the entries that Vorbereiten reads, as list positions throughout. A combo without a
// selection is stored as 0.
void TMietErhDlg::einstellungenSchreiben() const
{
    IniFile ini = kovaIni();
    ini.WriteInteger(QStringLiteral("MEH"), QStringLiteral("SCHL1"), SchlCBox[0]->currentIndex() < 0 ? 0 : SchlCBox[0]->currentIndex());
    ini.WriteInteger(QStringLiteral("MEH"), QStringLiteral("SCHL2"), SchlCBox[1]->currentIndex() < 0 ? 0 : SchlCBox[1]->currentIndex());
    // Modes 3 and 4 have no rounding, so the rounding stored earlier is kept. Modes 0 to 2 share
    // one entry, and the combo of the current mode supplies it.
    if (modus() < 3)
        ini.WriteInteger(QStringLiteral("MEH"), QStringLiteral("Runden"), RundCBox[size_t(modus())]->currentIndex());
    ini.WriteInteger(QStringLiteral("MEH"), QStringLiteral("ERH-ART"), modus());
    ini.WriteInteger(QStringLiteral("GELDANP"), QStringLiteral("ABEURMH"), std::max(0, SchwelleCBox->currentIndex()));
}

// Qt routes accept and reject through done, so this one place saves the settings however the
// dialog is closed.
void TMietErhDlg::done(int result)
{
    // Before Vorbereiten has run, the combos do not hold the stored choices yet, and saving would
    // overwrite them with empty defaults.
    if (m_bereit)
        einstellungenSchreiben();
    QDialog::done(result);
}

} // namespace kovaro
