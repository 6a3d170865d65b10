/*
 * Builds the posting dialog and keeps its widgets in step with the entry state m_e. A typed or
 * picked account goes through kontoUebernehmen into m_e; in the simple view einfachZuordnen then
 * spreads it and the bank over debit and credit, and KontenChanged applies the rules' answer to
 * the widgets. m_e.Art decides what the state panels show. BuchenVorbereiten loads house, banks,
 * date and view in that order before the dialog opens. On closing, formClose writes numbers, date
 * and recent postings back, except in banking or change mode.
 */
#include "bookkeeping/ui/buchen_dlg.h"

#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/bel_nr_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

constexpr int kBreite = 990;
constexpr int kHoehe = 724;
constexpr int kAendernBreite = 660;
constexpr int kAendernHoehe = 536;

const QString kSeitenTitel0 = QStringLiteral(" Buchen (Anzeige der zuletzt eingegebenen Buchungen in der Liste oben)");
const QString kSeitenTitel1 =
    QStringLiteral(" Sollstellungen (OP) buchen (Anzeige der zuletzt eingegebenen Buchungen in der Liste oben)");

// Both ends belong to the range: 60 and 64 give true, 59 and 65 false. OPZeileWaehlen uses it to
// choose the sign of an amount.
bool debitor(int k)
{
    return k >= 60 && k <= 64;
}

QString iniPfad()
{
    return iniPath(ini::KovaIni);
}

bool iniBool(const QString& key, bool def)
{
    return IniFile(iniPfad()).ReadBool(QStringLiteral("Voreinstellungen"), key, def);
}

// The blank at the end of the mask separates number and symbol. Callers hand the finished text on
// to SaldoRot, which decides the red colour from it, so a change of the format reaches that
// decision too.
QString geldMitSymbol(const Money& m, const QString& symbol)
{
    return FormatFloat(QStringLiteral("#,##0.00 "), m.toDecimal()) + symbol;
}

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    return l;
}

QToolButton* pfeil(Qt::ArrowType art, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setArrowType(art);
    b->setAutoRaise(true);
    b->setFixedSize(18, 12);
    return b;
}

/// A number field with its up/down pair.
QWidget* mitPfeilen(QLineEdit* edit, QToolButton*& hoch, QToolButton*& runter, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    h->addWidget(edit);
    auto* v = new QVBoxLayout;
    v->setSpacing(0);
    // The buttons are handed back through the references without any action attached; the page
    // that asked for them connects them.
    hoch = pfeil(Qt::UpArrow, w);
    runter = pfeil(Qt::DownArrow, w);
    v->addWidget(hoch);
    v->addWidget(runter);
    h->addLayout(v);
    h->addStretch();
    return w;
}

// Empty text or text that is not a number gives 0, because toInt returns 0 on failure. " 12 "
// gives 12.
int feldZahl(const QLineEdit* e)
{
    return e->text().trimmed().toInt();
}

} // namespace

TBuchenDlg::TBuchenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TBuchenDlg"));
    setWindowTitle(QStringLiteral("Buchen"));
    aufbauen();

    // The VAT combo: the eight rates of the shared state in percent, each item at its rate's place.
    // A rate that repeats an earlier one (the unused places hold 0) is not offered a second time.
    if (Vars) {
        QStringList angeboten;
        for (int i = 1; i <= 8; ++i) {
            const QString text = FormatFloat(QStringLiteral("0.00"), Vars->MwstSatz[size_t(i)] * 100);
            // A repeated rate is added and then hidden instead of being left out, because combo
            // index and rate are tied by an offset of one. With rates 0.19, 0.07, 0 and 0 the
            // fourth entry is hidden, yet index 3 still stands for MwstSatz[4].
            BMwstCBox->addItem(text);
            if (angeboten.contains(text)) {
                // Hiding the row takes it out of the popup list only. Disabling the item also
                // keeps the arrow keys from stopping on it while the list is closed.
                qobject_cast<QListView*>(BMwstCBox->view())->setRowHidden(i - 1, true);
                if (auto* m = qobject_cast<QStandardItemModel*>(BMwstCBox->model()))
                    m->item(i - 1)->setEnabled(false);
            }
            angeboten << text;
        }
    }
    BMwstCBox->setCurrentIndex(0);
    WaehrungLabel->setText(symbol());
    DM_2->MitKAuszugNr = iniBool(QStringLiteral("KauszugNr"), false);
    LetztDatum = IniFile(iniPfad()).ReadString(QStringLiteral("Voreinstellungen"), QStringLiteral("Letzt Datum"),
                                               QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));

    // The view combo: banking posts through the simple view only.
    if (BankingModus) {
        BuchEinfDoppCBox->addItem(QStringLiteral("Bank buchen"));
        AnsichtTastenLabel->hide();
    } else {
        BuchEinfDoppCBox->addItems({QStringLiteral("Bank buchen"), QStringLiteral("Doppelte Buchführung")});
        // The remembered view is forced into the two existing entries: a stored 5 becomes 1, a
        // stored -1 becomes 0.
        BuchEinfDoppCBox->setCurrentIndex(std::clamp(BuchAnsicht, 0, 1));
    }

    if (BankingModus) {
        TabSet1->hide();
        NotebookHistory->setCurrentIndex(1);
        PanelHistory->setFixedHeight(90);
        // Date and amount come from the online turnover, so both are locked. The tabs are hidden
        // above, which keeps the open-item page out of the user's reach in this mode.
        DatumBuchEdit->setReadOnly(true);
        BetragNumberEdit->setReadOnly(true);
        const QString hell = QStringLiteral("background: #f0f0f0;");
        DatumBuchEdit->setStyleSheet(hell);
        BetragNumberEdit->setStyleSheet(hell);
        BankCBox->setStyleSheet(hell);
        VorlagenBitBtn->hide();
        HinzBitBtn->hide();
        m_vorlageLabel->hide();
        HausPickBtn->hide();
    } else {
        NotebookHistory->setCurrentIndex(0);
    }
    NotebookRO->setCurrentIndex(1);
    assistentenVerbinden();
    layoutFest();
    // Runs at the end of construction, so an extension finds the widgets built, connected and
    // sized.
    if (BuchenDlgErweitern())
        BuchenDlgErweitern()(*this);
}

TBuchenDlg::~TBuchenDlg() = default;

// Land values 1 and 2 give the euro sign whatever GeldSymbol holds, and so does a missing Vars.
// Other values use GeldSymbol.
QString TBuchenDlg::symbol() const
{
    if (!Vars)
        return QStringLiteral("€");
    return Vars->Land == 1 || Vars->Land == 2 ? QStringLiteral("€") : Vars->GeldSymbol;
}

// Reads the combo and not m_e.Einfach. SetAnsicht therefore sets the combo first, so that what it
// calls afterwards already sees the new view.
bool TBuchenDlg::einfach() const
{
    return BuchEinfDoppCBox->currentIndex() == 0;
}

int TBuchenDlg::Ansicht() const
{
    return BuchEinfDoppCBox->currentIndex();
}

int TBuchenDlg::HelpContext() const
{
    return Notebook1->currentIndex() == 1 ? 30 : 28;
}

void TBuchenDlg::aufbauen()
{
    auto* root = new QVBoxLayout(this);

    // History strip: recent postings, the online turnover, or the house of a posting being changed.
    PanelHistory = new QWidget(this);
    PanelHistory->setFixedHeight(120);
    auto* hl = new QVBoxLayout(PanelHistory);
    hl->setContentsMargins(0, 0, 0, 0);
    NotebookHistory = new QStackedWidget(PanelHistory);
    AktBuchDBGrid = new QTableView;
    AktBuchDBGrid->setObjectName(QStringLiteral("AktBuchDBGrid"));
    // The page order is relied on by bare numbers elsewhere: 0 is this grid, 1 the online
    // turnover, 2 the label for a posting being changed.
    NotebookHistory->addWidget(AktBuchDBGrid);
    BankingUmsatzLabel = new QLabel;
    BankingUmsatzLabel->setWordWrap(true);
    BankingUmsatzLabel->setObjectName(QStringLiteral("BankingUmsatzLabel"));
    NotebookHistory->addWidget(BankingUmsatzLabel);
    BuchEdLabel = new QLabel;
    NotebookHistory->addWidget(BuchEdLabel);
    hl->addWidget(NotebookHistory);
    root->addWidget(PanelHistory);

    // House group: the house and the view above, the side of the simple view and the templates below.
    GroupBoxHaus = new QGroupBox(this);
    auto* gh = new QGridLayout(GroupBoxHaus);
    gh->addWidget(label(QStringLiteral("Haus:"), GroupBoxHaus), 0, 0);
    HausListCBox = new QComboBox(GroupBoxHaus);
    HausListCBox->setObjectName(QStringLiteral("HausListCBox"));
    HausListCBox->setMaxVisibleItems(24);
    HausListCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    HausListCBox->setMinimumContentsLength(30);
    auto* hausZeile = new QHBoxLayout;
    hausZeile->addWidget(HausListCBox, 1);
    HausPickBtn = new QToolButton(GroupBoxHaus);
    HausPickBtn->setText(QStringLiteral("..."));
    HausPickBtn->setToolTip(QStringLiteral("Haus suchen"));
    hausZeile->addWidget(HausPickBtn);
    gh->addLayout(hausZeile, 0, 1);
    gh->addWidget(label(QStringLiteral("Ansicht:"), GroupBoxHaus), 0, 2);
    BuchEinfDoppCBox = new QComboBox(GroupBoxHaus);
    BuchEinfDoppCBox->setMinimumWidth(190);
    gh->addWidget(BuchEinfDoppCBox, 0, 3);
    AnsichtTastenLabel = label(QStringLiteral("(F6 - Doppelte Buchführung)"), GroupBoxHaus);
    gh->addWidget(AnsichtTastenLabel, 0, 4);
    auto* zweite = new QHBoxLayout;
    AusgRButton = new QRadioButton(QStringLiteral("A&usgabe"), GroupBoxHaus);
    EinRButton = new QRadioButton(QStringLiteral("E&innahme"), GroupBoxHaus);
    AusgRButton->setChecked(true);
    zweite->addWidget(AusgRButton);
    zweite->addWidget(EinRButton);
    zweite->addStretch();
    m_vorlageLabel = label(QStringLiteral("Vorlage:"), GroupBoxHaus);
    zweite->addWidget(m_vorlageLabel);
    VorlagenBitBtn = new QPushButton(QStringLiteral("W&ählen"), GroupBoxHaus);
    HinzBitBtn = new QPushButton(QStringLiteral("Hi&nzuf."), GroupBoxHaus);
    zweite->addWidget(VorlagenBitBtn);
    zweite->addWidget(HinzBitBtn);
    gh->addLayout(zweite, 1, 1, 1, 4);
    gh->setColumnStretch(1, 1);
    root->addWidget(GroupBoxHaus);

    // Page numbers and tab numbers must match, since TabClick passes one index to both: 0 is the
    // entry page, 1 the open-item page.
    Notebook1 = new QStackedWidget(this);
    Notebook1->addWidget(eintragSeite());
    Notebook1->addWidget(opSeite());
    root->addWidget(Notebook1, 1);

    TabSet1 = new QTabBar(this);
    TabSet1->addTab(QStringLiteral("Buchen"));
    TabSet1->addTab(QStringLiteral("Sollstellungen buchen (Zahlung)"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    root->addWidget(TabSet1);

    PopupMenu = new QMenu(this);
    AllgTexteAction = PopupMenu->addAction(QStringLiteral("&Allgemeine Buchungstexte"));
    LaufBelegNrAction = PopupMenu->addAction(QStringLiteral("&Laufende Beleg-Nr."));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Visibility and state of the text entry are worked out each time the menu opens, because the
    // page changes and the callback can be assigned after construction.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        AllgTexteAction->setVisible(Notebook1->currentIndex() == 0);
        AllgTexteAction->setEnabled(bool(AllgemeineBuchungstexte));
        PopupMenu->popup(mapToGlobal(p));
    });
    connect(AllgTexteAction, &QAction::triggered, this, &TBuchenDlg::AllgemeineBuchungstexteClick);
    connect(LaufBelegNrAction, &QAction::triggered, this, &TBuchenDlg::LaufendeBelegNrClick);

    connect(HausListCBox, &QComboBox::currentIndexChanged, this, &TBuchenDlg::HausCBoxOnChange);
    connect(HausPickBtn, &QToolButton::clicked, this, &TBuchenDlg::HausPickClick);
    connect(BuchEinfDoppCBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_comboEvents)
            SetAnsicht(i);
    });
    // Switching the pair toggles both buttons. Each handler reacts only to being switched on, so
    // one change runs AusgabeGewaehlt once. The first check was set before these connections and
    // triggers nothing.
    connect(AusgRButton, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            AusgabeGewaehlt(true);
    });
    connect(EinRButton, &QRadioButton::toggled, this, [this](bool an) {
        if (an)
            AusgabeGewaehlt(false);
    });
    connect(VorlagenBitBtn, &QPushButton::clicked, this, &TBuchenDlg::VorlagenBitBtnClick);
    connect(HinzBitBtn, &QPushButton::clicked, this, &TBuchenDlg::HinzBitBtnClick);
    // This signal comes from mouse clicks and not from setCurrentIndex, so the code can move the
    // tab without starting a page change. It also reports clicks beside the tabs, with index -1.
    connect(TabSet1, &QTabBar::tabBarClicked, this, &TBuchenDlg::TabClick);
    historieAufbauen();
}

// Builds the rows for both views at once: the bank row and the credit account row both exist, and
// SetAnsicht shows the one that fits. The counter r numbers the grid rows, so a new row needs its
// own increment to keep the following ones apart.
QWidget* TBuchenDlg::eintragSeite()
{
    auto* seite = new QWidget;
    auto* h = new QHBoxLayout(seite);
    h->setContentsMargins(0, 0, 0, 0);

    BuchGroupBox = new QGroupBox(QStringLiteral("Neue Buchung erfassen:"), seite);
    auto* g = new QGridLayout(BuchGroupBox);
    g->setColumnStretch(3, 1);
    int r = 0;

    // Date with its day up/down and the value date.
    g->addWidget(label(QStringLiteral("Datum:"), BuchGroupBox), r, 0);
    DatumBuchEdit = new QLineEdit(BuchGroupBox);
    DatumBuchEdit->setObjectName(QStringLiteral("DatumBuchEdit"));
    SetEditMask(DatumBuchEdit, QStringLiteral("99.99.9999;_"));
    DatumBuchEdit->setFixedWidth(100);
    auto* datumZeile = new QHBoxLayout;
    datumZeile->addWidget(mitPfeilen(DatumBuchEdit, DatumUpBtn, DatumDownBtn, BuchGroupBox));
    WDatumBtn = new QPushButton(QStringLiteral("&W"), BuchGroupBox);
    WDatumBtn->setToolTip(QStringLiteral("Wertstellungsdatum"));
    WDatumBtn->setFixedWidth(32);
    datumZeile->addWidget(WDatumBtn);
    datumZeile->addStretch();
    g->addLayout(datumZeile, r, 1, 1, 3);
    ++r;

    // Debit account ("Konto:" / "Konto (S):").
    KtoSLabel = label(QStringLiteral("Konto:"), BuchGroupBox);
    g->addWidget(KtoSLabel, r, 0);
    KtoSMaskEdit = new QLineEdit(BuchGroupBox);
    KtoSMaskEdit->setObjectName(QStringLiteral("KtoSMaskEdit"));
    KtoSMaskEdit->setFixedWidth(100);
    g->addWidget(KtoSMaskEdit, r, 1);
    KtoSBtn = new QPushButton(QStringLiteral("&K"), BuchGroupBox);
    KtoSBtn->setToolTip(QStringLiteral("Konto auswählen"));
    KtoSBtn->setFixedWidth(32);
    g->addWidget(KtoSBtn, r, 2);
    KtoSNameLabel = label(QString(), BuchGroupBox);
    g->addWidget(KtoSNameLabel, r, 3);
    KtoSSaldoLabel = label(QString(), BuchGroupBox);
    KtoSSaldoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(KtoSSaldoLabel, r, 4);
    ++r;

    // Simple view: the bank.
    BankLabel = label(QStringLiteral("B-Konto:"), BuchGroupBox);
    g->addWidget(BankLabel, r, 0);
    BankCBox = new QComboBox(BuchGroupBox);
    BankCBox->setObjectName(QStringLiteral("BankCBox"));
    BankCBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BankCBox->setMinimumContentsLength(30);
    g->addWidget(BankCBox, r, 1, 1, 3);
    BankSaldoLabel = label(QString(), BuchGroupBox);
    BankSaldoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(BankSaldoLabel, r, 4);
    ++r;

    // Double view: the credit account.
    KtoHLabel = label(QStringLiteral("Konto (H):"), BuchGroupBox);
    g->addWidget(KtoHLabel, r, 0);
    KtoHMaskEdit = new QLineEdit(BuchGroupBox);
    KtoHMaskEdit->setObjectName(QStringLiteral("KtoHMaskEdit"));
    KtoHMaskEdit->setFixedWidth(100);
    g->addWidget(KtoHMaskEdit, r, 1);
    KtoHBtn = new QPushButton(QStringLiteral("&H"), BuchGroupBox);
    KtoHBtn->setToolTip(QStringLiteral("Konto Haben auswählen"));
    KtoHBtn->setFixedWidth(32);
    g->addWidget(KtoHBtn, r, 2);
    KtoHNameLabel = label(QString(), BuchGroupBox);
    g->addWidget(KtoHNameLabel, r, 3);
    KtoHSaldoLabel = label(QString(), BuchGroupBox);
    KtoHSaldoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(KtoHSaldoLabel, r, 4);
    ++r;

    // Statement number and sheet.
    KAuszugPanel = new QWidget(BuchGroupBox);
    auto* kh = new QHBoxLayout(KAuszugPanel);
    kh->setContentsMargins(0, 0, 0, 0);
    kh->addWidget(label(QStringLiteral("K-Auszugs-Nr.:"), KAuszugPanel));
    KAuszugNrEdit = new QLineEdit(KAuszugPanel);
    KAuszugNrEdit->setFixedWidth(70);
    // Local pointers are enough for these step buttons: they are needed just for the connections
    // below, and their parent widgets own them.
    QToolButton *kHoch = nullptr, *kRunter = nullptr, *bHoch = nullptr, *bRunter = nullptr;
    kh->addWidget(mitPfeilen(KAuszugNrEdit, kHoch, kRunter, KAuszugPanel));
    kh->addSpacing(12);
    kh->addWidget(label(QStringLiteral("Blatt:"), KAuszugPanel));
    BlattEdit = new QLineEdit(KAuszugPanel);
    BlattEdit->setFixedWidth(50);
    kh->addWidget(mitPfeilen(BlattEdit, bHoch, bRunter, KAuszugPanel));
    kh->addStretch();
    g->addWidget(KAuszugPanel, r, 1, 1, 4);
    ++r;

    g->addWidget(label(QStringLiteral("Text:"), BuchGroupBox), r, 0);
    BTextCBox = new QComboBox(BuchGroupBox);
    BTextCBox->setObjectName(QStringLiteral("BTextCBox"));
    BTextCBox->setEditable(true);
    // Limits typed text to 70 characters. NoInsert keeps Enter from adding it to the list, whose
    // content FillBuchungstexte rebuilds.
    BTextCBox->lineEdit()->setMaxLength(70);
    BTextCBox->setInsertPolicy(QComboBox::NoInsert);
    g->addWidget(BTextCBox, r, 1, 1, 4);
    ++r;

    g->addWidget(label(QStringLiteral("Betrag:"), BuchGroupBox), r, 0);
    BetragNumberEdit = new QLineEdit(BuchGroupBox);
    BetragNumberEdit->setObjectName(QStringLiteral("BetragNumberEdit"));
    BetragNumberEdit->setAlignment(Qt::AlignRight);
    BetragNumberEdit->setFixedWidth(120);
    auto* betragZeile = new QHBoxLayout;
    betragZeile->addWidget(BetragNumberEdit);
    WaehrungLabel = label(QStringLiteral("€"), BuchGroupBox);
    betragZeile->addWidget(WaehrungLabel);
    betragZeile->addSpacing(20);
    betragZeile->addWidget(label(QStringLiteral("Bel.-Nr.:"), BuchGroupBox));
    BelegNrNumberEdit = new QLineEdit(BuchGroupBox);
    BelegNrNumberEdit->setObjectName(QStringLiteral("BelegNrNumberEdit"));
    BelegNrNumberEdit->setAlignment(Qt::AlignRight);
    BelegNrNumberEdit->setFixedWidth(80);
    QToolButton *belHoch = nullptr, *belRunter = nullptr;
    betragZeile->addWidget(mitPfeilen(BelegNrNumberEdit, belHoch, belRunter, BuchGroupBox));
    betragZeile->addStretch();
    g->addLayout(betragZeile, r, 1, 1, 4);
    ++r;

    MwstPanel = new QWidget(BuchGroupBox);
    auto* mh = new QHBoxLayout(MwstPanel);
    mh->setContentsMargins(0, 0, 0, 0);
    mh->addWidget(label(QStringLiteral("MwSt."), MwstPanel));
    BMwstCBox = new QComboBox(MwstPanel);
    BMwstCBox->setFixedWidth(80);
    mh->addWidget(BMwstCBox);
    mh->addWidget(label(QStringLiteral("%"), MwstPanel));
    MwstBetragLabel = label(QString(), MwstPanel);
    MwstBetragLabel->setMinimumWidth(90);
    mh->addWidget(MwstBetragLabel);
    MwstArtLabel = label(QStringLiteral("Vorsteuer"), MwstPanel);
    mh->addWidget(MwstArtLabel);
    mh->addStretch();
    g->addWidget(MwstPanel, r, 1, 1, 4);
    ++r;

    auto* boxen = new QHBoxLayout;
    HDBitBtn = new QPushButton(QStringLiteral("§&35a"), BuchGroupBox);
    HDBitBtn->setObjectName(QStringLiteral("HDBitBtn"));
    HDBitBtn->setEnabled(false);
    SplitCheck = new QCheckBox(QStringLiteral("Split"), BuchGroupBox);
    // Both boxes start hidden. KontenChanged offers the split when the rules allow it, and
    // UpdateArtPanel offers the transfer for a suitable new open item.
    SplitCheck->hide();
    UeberweisungCheck = new QCheckBox(QStringLiteral("Überweisung erstellen"), BuchGroupBox);
    UeberweisungCheck->hide();
    boxen->addWidget(HDBitBtn);
    boxen->addWidget(SplitCheck);
    boxen->addWidget(UeberweisungCheck);
    boxen->addStretch();
    g->addLayout(boxen, r, 1, 1, 4);
    ++r;
    g->addWidget(splitPanel(), r, 0, 1, 5);
    ++r;

    auto* knoepfe = new QHBoxLayout;
    FrageBtn = new QPushButton(QStringLiteral("?"), BuchGroupBox);
    FrageBtn->setFixedWidth(32);
    FrageBtn->hide();
    OKBtn = new QPushButton(QStringLiteral("&Buchen"), BuchGroupBox);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    AbbruchBtn = new QPushButton(QStringLiteral("&Abbruch"), BuchGroupBox);
    knoepfe->addStretch();
    knoepfe->addWidget(FrageBtn);
    knoepfe->addWidget(OKBtn);
    knoepfe->addWidget(AbbruchBtn);
    g->addLayout(knoepfe, r, 0, 1, 5);
    g->setRowStretch(r + 1, 1);

    h->addWidget(BuchGroupBox, 3);
    h->addWidget(zustandsPanel(), 2);

    // These widgets have their focus and key events handled in eventFilter. A field missing here
    // would lose its check on leaving as well as the Enter and F5/F6 handling there.
    for (QWidget* w : std::initializer_list<QWidget*>{DatumBuchEdit, KtoSMaskEdit, KtoHMaskEdit, KAuszugNrEdit, BlattEdit,
                                                      BetragNumberEdit, BelegNrNumberEdit, BankCBox, BMwstCBox})
        w->installEventFilter(this);
    // In an editable combo the inner line edit receives focus and keys, so the filter has to sit
    // there and not on the combo.
    BTextCBox->lineEdit()->installEventFilter(this);

    connect(DatumUpBtn, &QToolButton::clicked, this, [this] { DatumStep(1); });
    connect(DatumDownBtn, &QToolButton::clicked, this, [this] { DatumStep(-1); });
    connect(WDatumBtn, &QPushButton::clicked, this, &TBuchenDlg::WDatumClick);
    connect(KtoSBtn, &QPushButton::clicked, this, [this] { SelectKonto(SeiteSoll); });
    connect(KtoHBtn, &QPushButton::clicked, this, [this] { SelectKonto(SeiteHaben); });
    connect(BankCBox, &QComboBox::currentIndexChanged, this, &TBuchenDlg::BankCBoxOnChange);
    connect(kHoch, &QToolButton::clicked, this, [this] { KAuszugNrStep(1); });
    connect(kRunter, &QToolButton::clicked, this, [this] { KAuszugNrStep(-1); });
    connect(bHoch, &QToolButton::clicked, this, [this] { BlattStep(1); });
    connect(bRunter, &QToolButton::clicked, this, [this] { BlattStep(-1); });
    connect(belHoch, &QToolButton::clicked, this, [this] { BelegNrStep(1); });
    connect(belRunter, &QToolButton::clicked, this, [this] { BelegNrStep(-1); });
    connect(BMwstCBox, &QComboBox::currentIndexChanged, this, &TBuchenDlg::MwstChanged);
    connect(OKBtn, &QPushButton::clicked, this, &TBuchenDlg::OKBtnClick);
    connect(HDBitBtn, &QPushButton::clicked, this, &TBuchenDlg::HDBitBtnClick);
    // Uses clicked instead of toggled, so that the places that untick the box by code do not start
    // the split handling.
    connect(SplitCheck, &QCheckBox::clicked, this, &TBuchenDlg::SplitCheckBoxClick);
    // The property is set by ResetToNewBuchung. As long as it is unset it reads as false and the
    // button cancels.
    connect(AbbruchBtn, &QPushButton::clicked, this, [this] {
        // After a change the dialog is back in new-posting mode: leaving it is no cancellation.
        if (AbbruchBtn->property("schliesstMitOK").toBool())
            accept();
        else
            reject();
    });
    return seite;
}

// Fills two stacks whose pages UpdateArtPanel selects by number. Above, 0 is the status, 1 the
// assistants and 2 the banking buttons; below, 0 is empty, 1 the transfer and 2 the list of open
// items.
QWidget* TBuchenDlg::zustandsPanel()
{
    auto* panel = new QWidget;
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);

    NotebookRO = new QStackedWidget(panel);
    {
        auto* leer = new QWidget;
        auto* l = new QVBoxLayout(leer);
        NeuerOPLabel = new QLabel(QStringLiteral("Neuer OP"), leer);
        QFont f = NeuerOPLabel->font();
        f.setBold(true);
        NeuerOPLabel->setFont(f);
        ArtStatusLabel = new QLabel(leer);
        l->addWidget(NeuerOPLabel);
        l->addWidget(ArtStatusLabel);
        l->addStretch();
        NotebookRO->addWidget(leer);
    }
    {
        auto* assist = new QGroupBox(QStringLiteral("Assistent:"));
        auto* l = new QVBoxLayout(assist);
        RueckLastBtn = new QPushButton(QStringLiteral("&Rücklastschrift"), assist);
        BankUmbuchenBtn = new QPushButton(QStringLiteral("Bank umbuchen"), assist);
        KontoUmbuchenBtn = new QPushButton(QStringLiteral("Konto u&mbuchen"), assist);
        RuecklagenBtn = new QPushButton(QStringLiteral("&Rück&lagen"), assist);
        OPLieferantBtn = new QPushButton(QStringLiteral("&OP Lieferant"), assist);
        l->addWidget(filterKnoepfe(AktHausSpeedButton, AlleHausSpeedButton, assist));
        for (QPushButton* b : {RueckLastBtn, BankUmbuchenBtn, KontoUmbuchenBtn, RuecklagenBtn, OPLieferantBtn})
            l->addWidget(b);
        l->addStretch();
        NotebookRO->addWidget(assist);
    }
    {
        auto* banking = new QGroupBox(QStringLiteral("Online Banking Modul - Umsatz buchen"));
        auto* l = new QVBoxLayout(banking);
        LernenBtn = new QPushButton(QStringLiteral("Lernen"), banking);
        LernEdBtn = new QPushButton(QStringLiteral("Lerndatei bearbeiten"), banking);
        l->addWidget(LernenBtn);
        l->addWidget(LernEdBtn);
        l->addStretch();
        NotebookRO->addWidget(banking);
    }
    v->addWidget(NotebookRO, 1);

    NotebookRU = new QStackedWidget(panel);
    NotebookRU->addWidget(new QWidget);
    {
        auto* op = new QGroupBox(QStringLiteral("Überweisung erstellen"));
        auto* g = new QGridLayout(op);
        g->addWidget(label(QStringLiteral("Auftraggeber:"), op), 0, 0);
        UebBankCBox = new QComboBox(op);
        g->addWidget(UebBankCBox, 0, 1);
        g->addWidget(label(QStringLiteral("Empfänger:"), op), 1, 0);
        UebEmpfLabel = label(QString(), op);
        g->addWidget(UebEmpfLabel, 1, 1);
        g->addWidget(label(QStringLiteral("Datum:"), op), 2, 0);
        UebDatumLabel = label(QString(), op);
        g->addWidget(UebDatumLabel, 2, 1);
        g->addWidget(label(QStringLiteral("Betrag:"), op), 3, 0);
        UebBetragLabel = label(QString(), op);
        g->addWidget(UebBetragLabel, 3, 1);
        g->setRowStretch(4, 1);
        g->setColumnStretch(1, 1);
        NotebookRU->addWidget(op);
    }
    {
        auto* z = new QGroupBox(QStringLiteral("Passende OP auswählen"));
        auto* g = new QGridLayout(z);
        OPStatusLabel = label(QString(), z);
        g->addWidget(OPStatusLabel, 0, 0, 1, 2);
        g->addWidget(label(QStringLiteral("Vorhandene OP:"), z), 1, 0, 1, 2);
        OPListe = new QTableWidget(0, 3, z);
        OPListe->setObjectName(QStringLiteral("OPListe"));
        OPListe->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Text"), QStringLiteral("OP")});
        OPListe->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        OPListe->verticalHeader()->hide();
        OPListe->setSelectionBehavior(QAbstractItemView::SelectRows);
        OPListe->setSelectionMode(QAbstractItemView::MultiSelection);
        OPListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->addWidget(OPListe, 2, 0, 1, 2);
        g->addWidget(label(QStringLiteral("Ausgewählte OP:"), z), 3, 0);
        OPAusgewaehltLabel = label(QString(), z);
        g->addWidget(OPAusgewaehltLabel, 3, 1);
        g->addWidget(label(QStringLiteral("Zahlung:"), z), 4, 0);
        OPZahlungLabel = label(QString(), z);
        g->addWidget(OPZahlungLabel, 4, 1);
        OPRestCaption = label(QStringLiteral("Rest OP:"), z);
        g->addWidget(OPRestCaption, 5, 0);
        OPRestLabel = label(QString(), z);
        g->addWidget(OPRestLabel, 5, 1);
        UeberzahlungLabel = label(QStringLiteral("Überzahlung"), z);
        UeberzahlungLabel->setStyleSheet(QStringLiteral("color: red;"));
        UeberzahlungLabel->hide();
        g->addWidget(UeberzahlungLabel, 6, 0, 1, 2);
        for (QLabel* l : {OPAusgewaehltLabel, OPZahlungLabel, OPRestLabel})
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        NotebookRU->addWidget(z);
        connect(OPListe, &QTableWidget::cellPressed, this, [this](int row, int) {
            // The rule decides; the table's own toggling is undone and redone by it.
            const bool warGewaehlt = OPListe->selectionModel()->isRowSelected(row, QModelIndex());
            // The press arrives after the table has toggled the row. An unselected row is found
            // selected here and goes on; the chosen row is found cleared, and that simply ends its
            // selection.
            if (!warGewaehlt)
                return;
            QSignalBlocker b(OPListe);
            // The row has to be cleared first, because OPZeileWaehlen refuses any row while one is
            // selected. Left selected, the row would block itself and bring up the message about
            // several items.
            OPListe->selectionModel()->select(OPListe->model()->index(row, 0),
                                              QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            OPZeileWaehlen(row);
        });
    }
    v->addWidget(NotebookRU, 2);

    connect(BankUmbuchenBtn, &QPushButton::clicked, this, &TBuchenDlg::UmbuchBitBtnClick);
    connect(LernenBtn, &QPushButton::clicked, this, &TBuchenDlg::LernNeuBitBtnClick);
    connect(LernEdBtn, &QPushButton::clicked, this, &TBuchenDlg::LernEdBitBtnClick);
    connect(KontoUmbuchenBtn, &QPushButton::clicked, this, &TBuchenDlg::KontoUmbuchenClick);
    connect(RueckLastBtn, &QPushButton::clicked, this, [this] {
        if (Ruecklastschrift)
            Ruecklastschrift(*this);
    });
    connect(RuecklagenBtn, &QPushButton::clicked, this, [this] {
        if (Ruecklagen)
            Ruecklagen(*this);
    });
    connect(OPLieferantBtn, &QPushButton::clicked, this, &TBuchenDlg::OPLieferantClick);
    return panel;
}

void TBuchenDlg::layoutFest()
{
    setMinimumSize(kBreite, kHoehe);
    setMaximumSize(2048, 2048);
    resize(kBreite, kHoehe);
}

void TBuchenDlg::statusText(const QString&)
{
    // The main window's status line is not reachable from here; the dialog is modal and quick to
    // prepare, so nothing is shown in between.
}

// --- Opening ---------------------------------------------------------------------------------------

int TBuchenDlg::ShowBuchen()
{
    // While StapelLaeuft is set nothing is prepared or shown, and the caller gets the same answer
    // as for a cancelled dialog.
    if (StapelLaeuft)
        return QDialog::Rejected;
    BuchenVorbereiten();
    return exec();
}

void TBuchenDlg::BuchenVorbereiten()
{
    // Silences the house, bank and view handlers while their lists are refilled. They would
    // otherwise save numbers and clear accounts in the middle of the preparation.
    m_comboEvents = false;
    m_e.Soll.leeren();
    m_e.Haben.leeren();
    statusText(OPModus ? QStringLiteral("Liste der Sollstellungen wird erstellt. Bitte einen Moment warten...")
                       : QStringLiteral("Buchungsstapel wird initialisiert..."));
    MwstBetragLabel->clear();
    if (KtoAuswDlg)
        KtoAuswDlg->SetBaumAnsicht(false);
    BTextCBox->clear();
    m_regeln.OPHinweisZuruecksetzen();
    // What is not connected yet stays disabled rather than pretending to work.
    // The learning dialogs belong to the banking module: without them the buttons stay disabled.
    LernenBtn->setEnabled(bool(LernDialog));
    LernEdBtn->setEnabled(bool(LernListe));
    KontoUmbuchenBtn->setEnabled(bool(KontoUmbuchen));
    RueckLastBtn->setEnabled(bool(Ruecklastschrift));
    OKBtn->setEnabled(true);

    // Sets m_onr, which the house list and the bank lists below take as input, so it has to come
    // first.
    LoadHausDaten(Vars->AktObjekt);
    QStringList zeilen;
    int aktHaus = m_onr;
    // m_hausNummern runs parallel to the combo lines. HausCBoxOnChange turns an index back into a
    // house number through it, so both must be filled together.
    const int index = DM_2->FillHausList(zeilen, aktHaus, -1, &m_hausNummern);
    HausListCBox->clear();
    HausListCBox->addItems(zeilen);
    HausListCBox->setCurrentIndex(index);
    FillBankCombos();

    // StartDatum works on a copy of the remembered date, and what it leaves there goes back into
    // LetztDatum.
    QString letzt = LetztDatum;
    m_datum = BuchenFormular::StartDatum(iniBool(QStringLiteral("Buch-Datum"), false), letzt, QDate::currentDate());
    LetztDatum = letzt;
    // A valid date of the online turnover takes precedence over the start date. The value date
    // then starts out equal to the posting date.
    if (BankingModus && OnlineUmsatz.Datum.isValid())
        m_datum = OnlineUmsatz.Datum;
    m_wdatum = m_datum;
    DatumBuchEdit->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
    KtoSMaskEdit->clear();

    // The view clears both sides, or in banking mode puts the turnover's accounts on them.
    SplitCheck->setChecked(false);
    SetAnsicht(BuchEinfDoppCBox->currentIndex());

    if (OPModus && !BankingModus) {
        Notebook1->setCurrentIndex(1);
        TabSet1->setCurrentIndex(1);
        setWindowTitle(kSeitenTitel1);
        // As on a change to the open-item page: its payments keep the house's voucher number, and
        // the entry page reads it again when the user changes to it.
        m_belegHaus = -1;
    } else {
        Notebook1->setCurrentIndex(0);
        TabSet1->setCurrentIndex(0);
        setWindowTitle(kSeitenTitel0);
        if (!BankingModus)
            DatumBuchEdit->setFocus();
    }
    // From here on a change in the combos counts as the user's own.
    m_comboEvents = true;
}

void TBuchenDlg::showEvent(QShowEvent* event)
{
    // The rules may have left another Art behind from the last posting, so a new one starts from 1
    // again. A posting being changed keeps its own.
    if (!m_aenderung && !BankingModus)
        m_e.Art = 1;
    HDBitBtn->setVisible(!Vars || Vars->Land == 1);
    m_hdEingegeben.reset();
    m_hdGeladen = false;
    if (!BankingModus && !m_aenderung) {
        // The one-house and all-houses buttons exist on both pages, and both pairs have to show
        // the same setting.
        for (QToolButton* b : {AktHausSpeedButton, AktHaus2SpeedButton})
            b->setChecked(Letzte20EinHaus);
        for (QToolButton* b : {AlleHausSpeedButton, AlleHaus2SpeedButton})
            b->setChecked(!Letzte20EinHaus);
        m_letzte.Laden(m_onr);
        // A number of 0 or more here means that the recent postings are loaded. The house change,
        // the view change and formClose check it before they touch m_letzte.
        m_letzteHaus = m_onr;
        RefreshLetzte20();
    }
    if (OPModus && Notebook1->currentIndex() == 1) {
        // The open-item page has its own remembered size and place. They are set before the base
        // class handler runs, since that one positions a dialog that has not been placed yet.
        setMinimumSize(kBreite, kHoehe);
        RestoreFormBounds(QStringLiteral("TBuchenDlg"), this);
    }
    QDialog::showEvent(event);
    if (OPModus && Notebook1->currentIndex() == 1 && !BankingModus)
        opSeiteBetreten();
}

void TBuchenDlg::LoadHausDaten(int onr)
{
    m_onr = onr;
    // A house that cannot be found gives an empty context, so the calls below work on its default
    // values.
    m_haus = HausKontext::laden(MainConnection(), onr).value_or(HausKontext{});
    Beleg().setzen(m_haus.belNr());
    // Notes which house the voucher counter in memory belongs to. SaveBelegNr is called with this
    // number, and -1 stands for no house.
    m_belegHaus = onr;
    m_e.HausArt = m_haus.hausArt();
    if (Vars)
        Vars->LoadUmlageschluessel(onr, false);
    // Needs both a house kind above 0 and a connected callback.
    RuecklagenBtn->setEnabled(m_haus.hausArt() > 0 && bool(Ruecklagen));
    belegNrZeigen();
}

void TBuchenDlg::FillBankCombos()
{
    // After a change of house the handlers are active. Adding the lines selects entry 0, and
    // BankCBoxOnChange would then write the old statement number to m_bankNr, which already holds
    // the new bank.
    QSignalBlocker b(BankCBox);
    QStringList zeilen;
    if (BankingModus && OnlineBankNr >= 0) {
        // The banking run posts through its own bank only.
        QList<int> alle;
        int akt = OnlineBankNr;
        QStringList alleZeilen;
        const int i = DM_2->FillBankList(alleZeilen, m_onr, 3, false, alle, akt);
        m_bankNummern = {OnlineBankNr};
        // The line is used only when its bank really is the online bank. Otherwise the bare number
        // is shown, for example "7" for a bank 7 that the house does not list.
        zeilen << (i >= 0 && i < alleZeilen.size() && alle.value(i) == OnlineBankNr ? alleZeilen[i] : QString::number(OnlineBankNr));
        m_bankNr = OnlineBankNr;
        m_bankKnr = OnlineBankKnr >= 0 ? OnlineBankKnr : DM_2->GetBankKontoNr(m_onr, OnlineBankNr);
    } else {
        int akt = -1;
        const int i = DM_2->FillBankList(zeilen, m_onr, 3, false, m_bankNummern, akt);
        // No preselected bank falls back to the first one in the list. An empty list gives -1, and
        // the account number becomes -1 as well.
        m_bankNr = m_bankNummern.value(std::max(i, 0), -1);
        m_bankKnr = m_bankNr >= 0 ? DM_2->GetBankKontoNr(m_onr, m_bankNr) : -1;
    }
    BankCBox->clear();
    BankCBox->addItems(zeilen);
    BankCBox->setCurrentIndex(BuchenFormular::BankIndex(m_bankNummern, m_bankNr));
    UebBankCBox->clear();
    UebBankCBox->addItems(zeilen);
    UebBankCBox->setCurrentIndex(BankCBox->currentIndex());
    // Filled once, on the first run. The call passes -1 in place of the house, so a later change
    // of house leaves this list alone.
    if (OPBankCBox->count() == 0) {
        QStringList opZeilen;
        int akt = m_bankNr;
        const int i = DM_2->FillBankList(opZeilen, -1, 0, true, m_opBankNummern, akt);
        OPBankCBox->addItems(opZeilen);
        OPBankCBox->setCurrentIndex(i);
    }
    bankLaden(m_bankNr);
}

void TBuchenDlg::bankLaden(int bankNr)
{
    m_bankNr = bankNr;
    const std::optional<BuchenFormular::BankDaten> b = bankNr >= 0 ? BuchenFormular::LeseBankDaten(MainConnection(), bankNr) : std::nullopt;
    // The counters are replaced only under these conditions. For other banks the old values stay
    // in memory, but kAuszugZeigen hides the panel and KAuszugZurueckschreiben tests the same
    // conditions before it writes.
    if (b && b->Art == 0 && DM_2->MitKAuszugNr && !BankingModus) {
        AktKAuszugNr = b->KAuszugNr;
        AktKAuszugBlatt = b->KAuszugBlatt;
    }
    kAuszugZeigen();
    bankSaldoZeigen();
}

void TBuchenDlg::bankSaldoZeigen()
{
    const std::optional<BuchenFormular::BankDaten> b = m_bankNr >= 0 ? BuchenFormular::LeseBankDaten(MainConnection(), m_bankNr) : std::nullopt;
    if (!b) {
        BankSaldoLabel->clear();
        return;
    }
    const QString text = geldMitSymbol(b->KStand, symbol());
    BankSaldoLabel->setText(text);
    // The empty style is needed to take the red off again when the bank shown before had a balance
    // marked red.
    BankSaldoLabel->setStyleSheet(KontoEingabe::SaldoRot(text) ? QStringLiteral("color: red;") : QString());
}

void TBuchenDlg::kAuszugZeigen()
{
    const std::optional<BuchenFormular::BankDaten> b = m_bankNr >= 0 ? BuchenFormular::LeseBankDaten(MainConnection(), m_bankNr) : std::nullopt;
    bool sichtbar = DM_2->MitKAuszugNr && !BankingModus && b && b->Art == 0;
    // In the double view the statement fields need a class 20 account on one side.
    // kontoUebernehmen loads the bank before it stores the side, so KontenChanged calls this
    // method again once the sides are up to date.
    if (!einfach())
        sichtbar = sichtbar && (m_e.Soll.Klasse == 20 || m_e.Haben.Klasse == 20);
    KAuszugPanel->setVisible(sichtbar);
    KAuszugNrEdit->setText(QString::number(AktKAuszugNr));
    BlattEdit->setText(QString::number(AktKAuszugBlatt));
}

void TBuchenDlg::HausCBoxOnChange(int index)
{
    if (!m_comboEvents || index < 0 || index >= m_hausNummern.size())
        return;
    const int neu = m_hausNummern[index];
    // Ends a repeated call for the same house, so that accounts already entered are not cleared.
    if (neu == m_onr)
        return;
    // A running split is tied to its bank, so the new house has to be one that works with this
    // bank too. Otherwise the reason is shown and the house stays.
    if (SplitCheck->isChecked() && m_bankNr >= 0) {
        const QList<int> haeuser = BuchenFormular::HaeuserMitBank(MainConnection(), m_bankNr);
        if (!haeuser.contains(neu)) {
            showInformation(BuchenFormular::HausNichtWaehlbar(neu, einfach(), haeuser));
            // The combo already shows the refused house. It is put back without a signal, since
            // the change never took place.
            QSignalBlocker b(HausListCBox);
            HausListCBox->setCurrentIndex(m_hausNummern.indexOf(m_onr));
            return;
        }
    }
    // Must come before LoadHausDaten, which overwrites the counter with the new house's number;
    // the old house would lose its last value.
    SaveBelegNr(m_belegHaus);
    const int altesHaus = m_onr;
    LoadHausDaten(neu);
    if (!BankingModus && !m_aenderung && m_letzteHaus >= 0) {
        // The old house's list is written before Laden replaces it, and only if it was changed.
        if (m_letzte.HausGeaendert)
            LetzteBuchungen::Speichern(altesHaus, m_letzte.Haus);
        // The list over all houses does not depend on the chosen house and may hold entries not
        // stored yet, so it is carried across the reload. formClose stores it under number 0.
        const QList<int> alle = m_letzte.Alle;
        m_letzte.Laden(neu);
        m_letzte.Alle = alle;
        m_letzteHaus = neu;
        if (Letzte20EinHaus)
            RefreshLetzte20();
    }
    // The accounts belong to the old house. In the simple view both sides go, because the bank was
    // placed on one of them as well.
    if (einfach()) {
        seiteLeeren(SeiteSoll);
        seiteLeeren(SeiteHaben);
    } else if (SplitCheck->isChecked()) {
        // During a split one side is fixed and its button disabled, so just the side that can
        // still be entered is emptied.
        seiteLeeren(KtoSBtn->isEnabled() ? SeiteSoll : SeiteHaben);
    } else if (BankingModus) {
        // In the double view of banking one side is the locked bank account. It stays, and the
        // opposite side is emptied.
        seiteLeeren(m_e.Soll.Klasse == 20 && KtoSMaskEdit->isReadOnly() ? SeiteHaben : SeiteSoll);
    } else {
        seiteLeeren(SeiteSoll);
        seiteLeeren(SeiteHaben);
    }
    FillBankCombos();
}

void TBuchenDlg::HausPickClick()
{
    // If the combo's own signal has already handled the new house, this call ends at the
    // comparison with m_onr.
    if (PickHausForCombo(HausListCBox))
        HausCBoxOnChange(HausListCBox->currentIndex());
}

void TBuchenDlg::BankCBoxOnChange(int index)
{
    if (BankingModus || !m_comboEvents || index < 0 || index >= m_bankNummern.size())
        return;
    // Has to run while m_bankNr still names the old bank, because the counters in memory are its
    // own. bankLaden replaces both afterwards.
    KAuszugZurueckschreiben();
    const int bank = m_bankNummern[index];
    m_bankKnr = DM_2->GetBankKontoNr(m_onr, bank);
    bankLaden(bank);
    // The sides still carry the old bank, so the user's account and the new bank are spread over
    // them again.
    if (einfach())
        einfachZuordnen();
}

// --- Views --------------------------------------------------------------------------------------

void TBuchenDlg::SetAnsicht(int ansicht)
{
    {
        // When the view is changed by key or by code, the combo must follow without calling this
        // method a second time.
        QSignalBlocker b(BuchEinfDoppCBox);
        BuchEinfDoppCBox->setCurrentIndex(ansicht);
    }
    const bool e = ansicht == 0;
    m_e.Einfach = e;
    m_e.Banking = BankingModus;
    m_e.Aenderung = m_aenderung;
    SplitCheck->setChecked(false);
    SplitCheck->hide();
    // A change of view drops a split already begun. isHidden is asked instead of isVisible,
    // because BuchenVorbereiten calls this before the dialog is on screen, when isVisible is false
    // even for a panel that was not hidden.
    if (!m_splitTeile.isEmpty() || !SplitPanel->isHidden()) {
        m_splitTeile.clear();
        splitSperren(false);
        splitGridZeigen();
    }
    BankLabel->setVisible(e);
    BankCBox->setVisible(e);
    BankSaldoLabel->setVisible(e && !m_aenderung);
    KtoHLabel->setVisible(!e);
    KtoHMaskEdit->setVisible(!e);
    KtoHBtn->setVisible(!e);
    KtoHNameLabel->setVisible(!e);
    KtoHSaldoLabel->setVisible(!e);
    AusgRButton->setVisible(e);
    EinRButton->setVisible(e);
    if (e) {
        KtoSLabel->setText(QStringLiteral("Konto:"));
        KtoSBtn->setText(QStringLiteral("&K"));
        KtoSBtn->setToolTip(QStringLiteral("Konto auswählen"));
        AnsichtTastenLabel->setText(QStringLiteral("(F6 - Doppelte Buchführung)"));
        if (!BankingModus) {
            // The simple view starts as an expense. The balance is read again because the label is
            // visible once more and may be out of date.
            radioOhneWirkung(true);
            bankSaldoZeigen();
        }
    } else {
        KtoSLabel->setText(QStringLiteral("Konto (S):"));
        KtoSBtn->setText(QStringLiteral("&S"));
        KtoSBtn->setToolTip(QStringLiteral("Konto Soll auswählen"));
        AnsichtTastenLabel->setText(QStringLiteral("(F5 - Bank buchen)"));
    }
    // In banking the accounts follow from the turnover. Otherwise both sides are emptied, because
    // the first field means the user's account in one view and the debit account in the other.
    if (BankingModus) {
        PrefillOnlineUmsatz();
    } else {
        seiteLeeren(SeiteSoll);
        seiteLeeren(SeiteHaben);
        // During preparation the dialog is not visible yet; BuchenVorbereiten then places the
        // focus itself.
        if (Notebook1->currentIndex() == 0 && isVisible())
            KtoSMaskEdit->setFocus();
    }
    kAuszugZeigen();
    ShowArtPanel();
    // On the first preparation the recent postings are not loaded yet; showEvent does that later
    // and refreshes the list itself.
    if (!BankingModus && !m_aenderung && m_letzteHaus >= 0)
        RefreshLetzte20();
}

void TBuchenDlg::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_F5 || event->key() == Qt::Key_F6) && event->modifiers() == Qt::NoModifier) {
        if (BuchEinfDoppCBox->isEnabled() && !BankingModus && !m_aenderung)
            SetAnsicht(event->key() == Qt::Key_F5 ? 0 : 1);
        // The key counts as handled even when the view may not change, so that nothing else reacts
        // to it.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        showHelpTopic(HelpContext());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves on in every field; it never closes the dialog.
        if (EnterToNextControl(focusWidget() ? focusWidget() : this, event))
            return;
        // Also consumed when there is no next field, because the QDialog handler would click the
        // default button on Enter.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TBuchenDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The text is rewritten for editing when the field is entered. Locked fields are left out,
        // since they are not edited.
        if (watched == KtoSMaskEdit && !KtoSMaskEdit->isReadOnly())
            KtoSMaskEdit->setText(KontoEingabe::TextBeimEintritt(KtoSMaskEdit->text()));
        else if (watched == KtoHMaskEdit && !KtoHMaskEdit->isReadOnly())
            KtoHMaskEdit->setText(KontoEingabe::TextBeimEintritt(KtoHMaskEdit->text()));
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving towards the view combo, the radio buttons or the tabs changes nothing yet.
        QWidget* ziel = QApplication::focusWidget();
        const bool still = ziel == BuchEinfDoppCBox || ziel == AusgRButton || ziel == EinRButton || ziel == TabSet1;
        if (watched == DatumBuchEdit) {
            if (!DatumBuchEditExit())
                return false;
        } else if (watched == KtoSMaskEdit) {
            if (!still)
                KtoSMaskEditOnExit();
        } else if (watched == KtoHMaskEdit) {
            // Leaving towards KtoHBtn is skipped as well: that button opens the picker itself, and
            // an unfinished number checked here could open it beforehand.
            if (!still && ziel != KtoHBtn)
                KtoHMaskEditExit();
        } else if (watched == BelegNrNumberEdit) {
            BelegNrExit();
        } else if (watched == KAuszugNrEdit) {
            KAuszugNrExit();
        } else if (watched == BlattEdit) {
            AktKAuszugBlatt = feldZahl(BlattEdit);
        } else if (watched == BetragNumberEdit) {
            BetragExit();
        } else if (watched == BMwstCBox) {
            if (UeberweisungCheck->isVisible())
                UeberweisungCheck->setFocus();
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Taken here before the focused field can use the key itself; returning true keeps the
        // field from seeing it too.
        if (k->key() == Qt::Key_F5 || k->key() == Qt::Key_F6) {
            keyPressEvent(k);
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && watched->isWidgetType()
            && EnterToNextControl(static_cast<QWidget*>(watched), k))
            return true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == DatumBuchEdit) {
        // Without a selection the first digit gets marked, so that typing starts at the beginning
        // of the date.
        if (!DatumBuchEdit->hasSelectedText())
            DatumBuchEdit->setSelection(0, 1);
    }
    return QDialog::eventFilter(watched, event);
}

// --- Dates --------------------------------------------------------------------------------------

bool TBuchenDlg::DatumBuchEditExit()
{
    QDate d;
    const QString text = DatumBuchEdit->text();
    const BuchenFormular::DatumFehler f = BuchenFormular::PruefeDatum(text, d);
    // A wrong date brings the focus back and leaves m_datum at the last valid value. Callers must
    // stop when this method returns false.
    if (f != BuchenFormular::DatumFehler::Keiner) {
        showInformation(BuchenFormular::DatumMeldung(f, text));
        DatumBuchEdit->setFocus();
        DatumBuchEdit->setSelection(0, 1);
        return false;
    }
    // A stored posting keeps its value date while its date is only passed through.
    if (!m_aenderung || d != m_datum)
        m_wdatum = d;
    m_datum = d;
    // The transfer panel shows the date, so it has to be filled again.
    UpdateArtPanel();
    return true;
}

void TBuchenDlg::DatumStep(int delta)
{
    // The typed date is checked and stored first, so the step starts from what the field shows and
    // not from an older value.
    if (DatumBuchEdit->isReadOnly() || !DatumBuchEditExit())
        return;
    const QDate d = m_datum.addDays(delta);
    // At the ends of the permitted range the date stays put. Inside it, 31.01. plus one day
    // becomes 01.02., and the second check below stores the new date.
    if (d < BuchenFormular::DatumMin || d > BuchenFormular::DatumMax)
        return;
    DatumBuchEdit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    DatumBuchEditExit();
}

void TBuchenDlg::WDatumClick()
{
    if (!WDatumDlg)
        return;
    WDatumDlg->Haus = m_onr;
    // The dialog gets the text of the field, which can be newer than m_datum. The value date is
    // taken over only on OK.
    WDatumDlg->BuchungsDatum = DatumBuchEdit->text();
    WDatumDlg->WDatum = m_wdatum;
    if (WDatumDlg->exec() == QDialog::Accepted)
        m_wdatum = WDatumDlg->WDatum;
}

// --- Voucher and statement numbers --------------------------------------------------------------------

int TBuchenDlg::ReadBelegNr(int onr)
{
    const std::optional<HausBelegNr> b = LeseBelegNr(MainConnection(), onr);
    // A house without a stored number counts from 0.
    return b ? b->BelNr : 0;
}

void TBuchenDlg::SaveBelegNr(int onr)
{
    // A number of 0 or below means that no house owns the counter at the moment. Changing an
    // existing posting must not move the counter either.
    if (onr <= 0 || m_aenderung)
        return;
    try {
        // Inside a posting's unit the posting commits it; on its own it is committed here.
        db::UnitOfWork einheit(MainConnection());
        SchreibeBelegNr(MainConnection(), onr, Beleg().wert(), false);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Beleg-Nr. konnte nicht gespeichert werden."), e);
    }
}

void TBuchenDlg::belegNrZeigen()
{
    BelegNrNumberEdit->setText(QString::number(Beleg().wert()));
}

void TBuchenDlg::BelegNrExit()
{
    // The text is written back from the counter, so an entry that is not a number is replaced by
    // what the counter holds after being set from 0.
    Beleg().setzen(feldZahl(BelegNrNumberEdit));
    belegNrZeigen();
}

void TBuchenDlg::BelegNrStep(int delta)
{
    // Steps from the text in the field, so a number typed a moment ago counts even if the counter
    // has not taken it yet.
    Beleg().setzen(BuchenFormular::ZaehlerSchritt(feldZahl(BelegNrNumberEdit), delta));
    belegNrZeigen();
}

void TBuchenDlg::LaufendeBelegNrClick()
{
    TBelNrDlg dlg(this);
    if (dlg.ShowBelNr(m_onr)) {
        Beleg().setzen(dlg.BelNr);
        belegNrZeigen();
    }
}

void TBuchenDlg::KAuszugNrExit()
{
    AktKAuszugNr = feldZahl(KAuszugNrEdit);
    // Sheets are counted within one statement, so a number that is entered or stepped starts again
    // at sheet 1.
    AktKAuszugBlatt = 1;
    kAuszugZeigen();
}

void TBuchenDlg::KAuszugNrStep(int delta)
{
    AktKAuszugNr = BuchenFormular::ZaehlerSchritt(feldZahl(KAuszugNrEdit), delta);
    AktKAuszugBlatt = 1;
    kAuszugZeigen();
}

void TBuchenDlg::BlattStep(int delta)
{
    AktKAuszugBlatt = BuchenFormular::ZaehlerSchritt(feldZahl(BlattEdit), delta);
    kAuszugZeigen();
}

void TBuchenDlg::KAuszugZurueckschreiben()
{
    // The same conditions under which bankLaden took the counters over. Without them numbers of
    // another bank could be written to this one.
    if (!DM_2->MitKAuszugNr || BankingModus || m_bankNr < 0)
        return;
    const std::optional<BuchenFormular::BankDaten> b = BuchenFormular::LeseBankDaten(MainConnection(), m_bankNr);
    if (!b || b->Art != 0)
        return;
    try {
        // Inside a posting's unit the posting commits it; on its own it is committed here.
        db::UnitOfWork einheit(MainConnection());
        BuchenFormular::SchreibeKAuszug(MainConnection(), m_bankNr, AktKAuszugNr, AktKAuszugBlatt);
        einheit.commit();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Kontoauszugs-Nr. konnte nicht gespeichert werden."), e);
    }
}

// --- Accounts -----------------------------------------------------------------------------------

void TBuchenDlg::seiteLeeren(int seite)
{
    // Clears state and widgets of one side together. In the simple view the user's account can sit
    // on the credit side while its text is in the debit field, so callers there empty both sides
    // of m_e.
    m_e.seite(seite).leeren();
    if (seite == SeiteSoll) {
        KtoSMaskEdit->clear();
        KtoSNameLabel->clear();
        KtoSSaldoLabel->clear();
    } else {
        KtoHMaskEdit->clear();
        KtoHNameLabel->clear();
        KtoHSaldoLabel->clear();
    }
}

void TBuchenDlg::kontoFeldAnzeigen(int seite)
{
    // In the simple view the field shows the user's account, whichever side it went to.
    const BuchungsSeite& s = m_e.seite(seite);
    QLineEdit* feld = seite == SeiteSoll ? KtoSMaskEdit : KtoHMaskEdit;
    QLabel* name = seite == SeiteSoll ? KtoSNameLabel : KtoHNameLabel;
    QLabel* saldo = seite == SeiteSoll ? KtoSSaldoLabel : KtoHSaldoLabel;
    feld->setText(s.Text);
    name->setText(s.Name);
    saldo->setText(s.Saldo);
    saldo->setStyleSheet(KontoEingabe::SaldoRot(s.Saldo) ? QStringLiteral("color: red;") : QString());
}

void TBuchenDlg::KtoSMaskEditOnExit()
{
    // A locked field was filled by code, for example by bankAlsSeite, and must not be evaluated as
    // typed input.
    if (KtoSMaskEdit->isReadOnly())
        return;
    kontoEingetippt(SeiteSoll);
}

void TBuchenDlg::KtoHMaskEditExit()
{
    if (KtoHMaskEdit->isReadOnly())
        return;
    kontoEingetippt(SeiteHaben);
}

// Turns the typed text into an account and takes it over, or opens the picker when the account is
// unknown or does not fit. The steps build on each other: direction, check, taking over, texts and
// VAT, mapping, and finally the rules.
void TBuchenDlg::kontoEingetippt(int seite)
{
    QLineEdit* feld = seite == SeiteSoll ? KtoSMaskEdit : KtoHMaskEdit;
    const QString text = feld->text().trimmed();
    if (text.isEmpty()) {
        // In the simple view one field stands for both sides, since the bank was placed opposite
        // the account. Emptying it therefore removes both.
        if (einfach() && seite == SeiteSoll) {
            m_e.Soll.leeren();
            m_e.Haben.leeren();
        } else {
            m_e.seite(seite).leeren();
        }
        KontenChanged(seite);
        return;
    }
    const std::optional<int> knr = KontoEingabe::TextZuNr(feld->text());
    const std::optional<KontoEingabe::KontoZeile> k = knr ? KontoEingabe::LeseKonto(m_onr, *knr) : std::nullopt;
    // An unknown account, or one of the side the house does not keep, goes to the picker silently.
    if (!k || !KontoEingabe::SeiteErlaubt(k->Kbew, m_haus.hausArt())) {
        SelectKonto(seite);
        return;
    }
    // The class of an account can settle by itself whether this is an expense or income. The
    // direction is set before CheckEinfachKonto gets m_e, and without the side effects of a click,
    // which would clear the field just typed.
    if (einfach() && seite == SeiteSoll) {
        if (const std::optional<bool> a = TBuchungsRegeln::AusgabeFuerKonto(k->Klasse, SeiteSoll))
            radioOhneWirkung(*a);
    } else if (!einfach() && seite == SeiteHaben) {
        if (const std::optional<bool> a = TBuchungsRegeln::AusgabeFuerKonto(k->Klasse, SeiteHaben))
            radioOhneWirkung(*a);
    }
    // A class 71 account on the debit side of a split has to pass the simple view's check in the
    // double view as well.
    const bool einfachePruefung = einfach() || (SplitCheck->isChecked() && k->Klasse == 71);
    if (einfachePruefung && seite == SeiteSoll && !TBuchungsRegeln::CheckEinfachKonto(m_e, k->Klasse, k->Knr)) {
        SelectKonto(seite);
        return;
    }
    kontoUebernehmen(seite, *k);
    // Comes after the account has been taken over, because the check judges m_e with the new
    // credit side in it.
    if (SplitCheck->isChecked() && seite == SeiteHaben && !TBuchungsRegeln::CheckSplitOP(m_e)) {
        SelectKonto(seite);
        return;
    }
    FillBuchungstexte(!AusgRButton->isChecked(), true);
    mwstVorgabe(k->Knr, k->UstVor);
    if (einfach() || SplitCheck->isChecked() || BankingModus)
        BTextCBox->setFocus();
    else if (seite == SeiteSoll)
        KtoHMaskEdit->setFocus();
    // Needs the row and side stored by kontoUebernehmen. The amount is aligned by the classes
    // after the mapping, and the rules come last so that they judge the final sides.
    if (einfach()) {
        einfachZuordnen();
        if (BankingModus && !m_aenderung)
            AlignBetragToUmsatz();
    }
    KontenChanged(seite);
}

void TBuchenDlg::kontoUebernehmen(int seite, const KontoEingabe::KontoZeile& k)
{
    BuchungsSeite s;
    s.Knr = k.Knr;
    s.Klasse = k.Klasse;
    // A bank number is kept for class 20 alone; for other classes it is -1, so leftovers in the
    // row cannot pass for a bank.
    s.BankNr = k.Klasse == 20 ? k.BankNr : -1;
    s.RlPos = k.RlPos;
    s.Text = KontoNrText(k.Knr);
    s.Name = k.Bez;
    // For these two account numbers the balance is worked out by DM_2 instead of being taken from
    // the account row.
    if (k.Knr == 98000 || k.Knr == 99990) {
        s.Saldo = KontoEingabe::SaldoText(k.Knr, DM_2->GetKontoSaldoAlt(m_onr, k.Knr, QDate(9000, 1, 1), true, false),
                                          symbol());
    } else if (k.Klasse == 20) {
        const std::optional<BuchenFormular::BankDaten> b = BuchenFormular::LeseBankDaten(MainConnection(), k.BankNr);
        s.Saldo = geldMitSymbol(b ? b->KStand : Money(), symbol());
        // Choosing a bank account also makes it the current bank, so that statement number and
        // bank balance follow the account in the double view.
        if (k.BankNr >= 0) {
            m_bankKnr = k.Knr;
            bankLaden(k.BankNr);
        }
    } else {
        s.Saldo = geldMitSymbol(k.BruttoWJ, symbol());
    }
    // The debit side sets the flag in any case. The credit side leaves it alone when it is already
    // set and the debit account is of class 1 or 19: an allocable cost account on debit stays
    // allocable when a bank follows on credit.
    if (seite == SeiteSoll || !(m_umlagefaehig && (m_e.Soll.Klasse == 1 || m_e.Soll.Klasse == 19)))
        m_umlagefaehig = k.Umlagefaehig;
    m_e.seite(seite) = s;
    kontoFeldAnzeigen(seite);
    // The allocable flag and texts of the row are kept for the simple view's mapping.
    m_letzteZeile = k;
}

void TBuchenDlg::einfachZuordnen()
{
    // Without an account row or without any account set there is nothing to spread over the sides.
    if (!einfach() || !m_letzteZeile || (m_e.Soll.Knr < 0 && m_e.Haben.Knr < 0))
        return;
    // The user's account is whichever side is not the bank.
    BuchungsSeite konto = m_e.Soll.Klasse == 20 && m_e.Haben.gesetzt() ? m_e.Haben : m_e.Soll;
    if (m_e.Soll.Knr == m_bankKnr && m_e.Soll.Klasse == 20 && m_e.Haben.gesetzt())
        konto = m_e.Haben;
    // konto is a copy, so the mapping can rewrite both sides of m_e without losing the account.
    // With the bank on debit and the account on credit, the credit side is what gets passed here.
    TBuchungsRegeln::MapEinfachKonto(m_e, konto, m_bankNr, m_bankKnr);
}

void TBuchenDlg::mwstVorgabe(int knr, double ustVor)
{
    if (!Vars)
        return;
    const double satz = KontoEingabe::MwstVorgabe(m_onr, knr, ustVor, Vars->MwstSatz);
    // A default rate that is not among the rates gives a negative index and falls back to the
    // first entry.
    BMwstCBox->setCurrentIndex(std::max(0, KontoEingabe::MwstIndex(Vars->MwstSatz, satz)));
    // setCurrentIndex sends no signal when the index stays the same, so the VAT amount is
    // refreshed here in any case.
    mwstBetragZeigen();
}

void TBuchenDlg::FillBuchungstexte(bool einnahme, bool kontoGefunden)
{
    QStringList kontoTexte;
    // The stored row may belong to an earlier account. Its texts are used only if the caller says
    // that an account was found.
    if (kontoGefunden && m_letzteZeile)
        kontoTexte = m_letzteZeile->Texte;
    QStringList allgemeine;
    if (Vars) {
        const std::unique_ptr<QStringList>& l = einnahme ? Vars->EinnahmeTexte : Vars->AusgabeTexte;
        if (l)
            allgemeine = *l;
    }
    const QStringList liste = KontoEingabe::Buchungstexte(kontoTexte, allgemeine, einfach());
    // Read before the list is cleared, which would take the typed text with it. TextVorbelegen may
    // replace it with a default.
    QString text = BTextCBox->currentText();
    KontoEingabe::TextVorbelegen(liste, iniBool(QStringLiteral("Buch-Text"), false), m_aenderung, text);
    QSignalBlocker b(BTextCBox);
    BTextCBox->clear();
    BTextCBox->addItems(liste);
    // Filling an empty combo selects the first line. That is undone before the kept text is put
    // in, so that no list entry counts as chosen.
    BTextCBox->setCurrentIndex(-1);
    BTextCBox->setEditText(text);
}

bool TBuchenDlg::SelectKonto(int seite, int art)
{
    if (!KtoAuswDlg)
        return false;
    KontoEingabe::AuswahlLage lage;
    lage.Einfach = einfach();
    lage.Ausgabe = AusgRButton->isChecked();
    lage.Aenderung = m_aenderung;
    lage.Split = SplitCheck->isChecked();
    lage.Banking = BankingModus;
    lage.OhneLieferanten = iniBool(QStringLiteral("Lieferanten"), false);
    lage.Klasse = m_e.seite(seite).Klasse;
    lage.SollGesperrt = KtoSMaskEdit->isReadOnly();
    lage.SollKlasse = m_e.Soll.Klasse;
    KtoAuswDlg->Haus = m_onr;
    // A side without an account has a negative number, which is passed to the picker as 0.
    KtoAuswDlg->KontoNr = std::max(0, m_e.seite(seite).Knr);
    // An explicit art from an assistant takes precedence; a negative one leaves the choice to
    // AuswahlArt, judging by the state gathered above.
    KtoAuswDlg->AuswahlArt = art >= 0 ? art : KontoEingabe::AuswahlArt(lage);
    KtoAuswDlg->SetBaumAnsicht(false);
    if (!KtoAuswDlg->ShowKontenAuswahl(m_haus.hausArt())) {
        // Cancelling removes the account of a new posting, in the simple view from both sides. A
        // posting being changed keeps the account it had.
        if (!m_aenderung) {
            seiteLeeren(seite);
            if (einfach()) {
                m_e.Soll.leeren();
                m_e.Haben.leeren();
            }
            KontenChanged(seite);
        }
        return false;
    }
    const TKtoAuswDlg::TErgebnis& r = KtoAuswDlg->Ergebnis;
    KontoEingabe::KontoZeile k;
    // The stored row supplies what the picker does not return, such as the balance. The picker's
    // values then overwrite the fields both know, and they alone have to do if the row cannot be
    // read.
    if (const std::optional<KontoEingabe::KontoZeile> gelesen = KontoEingabe::LeseKonto(m_onr, r.KontoNr))
        k = *gelesen;
    k.Knr = r.KontoNr;
    k.Klasse = r.Klasse;
    k.BankNr = r.BankNr;
    k.RlPos = r.RLPos;
    if (k.Bez.isEmpty())
        k.Bez = r.KontoBez;
    // For classes 20 and 71 the flag stays as read from the row; for the others the picker's
    // answer counts.
    if (r.Klasse != 20 && r.Klasse != 71)
        k.Umlagefaehig = r.Mit35aOderHeizung;
    // The picker's texts are numbered from 1 to 5. They replace those of the row, so the text list
    // offers what the picker showed.
    k.Texte.clear();
    for (int i = 1; i <= 5; ++i)
        k.Texte << r.Buchungstexte[size_t(i)];
    kontoUebernehmen(seite, k);
    if (seite == SeiteSoll && !BankingModus) {
        // The kind of texts follows the class and not the radio buttons: classes 1 and 71 get the
        // expense texts, the others the income texts.
        const bool ausgabeTexte = k.Klasse == 1 || k.Klasse == 71;
        FillBuchungstexte(!ausgabeTexte, true);
    }
    // The picker's rate counts for classes 1 and 19 only. Numbers from 100001 upwards get 0 in any
    // case.
    const double satz = k.Klasse == 1 || k.Klasse == 19 ? r.UstVor : 0;
    mwstVorgabe(k.Knr, k.Knr >= 100001 ? 0 : satz);
    if (einfach()) {
        einfachZuordnen();
        if (BankingModus && !m_aenderung)
            AlignBetragToUmsatz();
    }
    KontenChanged(seite);
    return true;
}

void TBuchenDlg::KontenChanged(int seite)
{
    // The flags are taken from the widgets again, so the rules judge what is on screen and not an
    // older state.
    m_e.Einfach = einfach();
    m_e.Ausgabe = AusgRButton->isChecked();
    m_e.Split = SplitCheck->isChecked();
    m_e.Banking = BankingModus;
    m_e.Aenderung = m_aenderung;
    const KontenAntwort a = m_regeln.KontenChanged(m_e, seite);
    MwstPanel->setVisible(a.MwstSichtbar);
    MwstArtLabel->setText(a.MwstLabel);
    // Banking in the double view posts no split.
    SplitCheck->setVisible(a.SplitAngeboten && !(BankingModus && !einfach()));
    // The rules can reject an account and name the side to be emptied. In the simple view that
    // means both sides, since the bank opposite makes no sense without the account.
    if (!a.Ok && a.Leeren != KeineSeite) {
        seiteLeeren(a.Leeren);
        if (einfach()) {
            m_e.Soll.leeren();
            m_e.Haben.leeren();
            // The rejected side can be the credit side, while the user's text is in the debit
            // field; seiteLeeren would not reach it then.
            KtoSMaskEdit->clear();
        }
    }
    if (!einfach()) {
        // A swap at entry moved the accounts: show both sides as the rules left them.
        kontoFeldAnzeigen(SeiteSoll);
        kontoFeldAnzeigen(SeiteHaben);
    }
    // Runs after the callers have set the focus, so a field named by the rules wins. Without one
    // the focus stays where it is.
    switch (a.Fokus) {
    case BuchungsFeld::KontoSoll: KtoSMaskEdit->setFocus(); break;
    case BuchungsFeld::KontoHaben: KtoHMaskEdit->setFocus(); break;
    case BuchungsFeld::Text: BTextCBox->setFocus(); break;
    case BuchungsFeld::Betrag: BetragNumberEdit->setFocus(); break;
    default: break;
    }
    // Needs an allocable account and class 1 on at least one of the sides.
    HDBitBtn->setEnabled(m_umlagefaehig && (m_e.Soll.Klasse == 1 || m_e.Haben.Klasse == 1));
    kAuszugZeigen();
    ShowArtPanel();
}

void TBuchenDlg::radioOhneWirkung(bool ausgabe)
{
    // toggled is delivered during setChecked, so the flag covers exactly that call. m_e.Ausgabe is
    // set by hand as well, because a button that is already checked sends no signal.
    m_radioWirkung = false;
    (ausgabe ? AusgRButton : EinRButton)->setChecked(true);
    m_e.Ausgabe = ausgabe;
    m_radioWirkung = true;
}

void TBuchenDlg::AusgabeGewaehlt(bool ausgabe)
{
    // The direction is noted for changes made by code too. What follows is meant for the user's
    // click: the account no longer fits the new direction, so it is removed and the texts are
    // exchanged.
    m_e.Ausgabe = ausgabe;
    if (!m_radioWirkung)
        return;
    FillBuchungstexte(!ausgabe, false);
    seiteLeeren(SeiteSoll);
    if (einfach())
        m_e.Haben.leeren();
    // The amount of the turnover is fixed, so BetragNachWahl adapts it to the chosen direction.
    if (BankingModus)
        SetBetrag(BuchenFormular::BetragNachWahl(OnlineUmsatz, ausgabe, Betrag()));
    if (isVisible())
        KtoSBtn->setFocus();
    ShowArtPanel();
}

Money TBuchenDlg::Betrag() const
{
    const QString t = BetragNumberEdit->text().trimmed();
    if (t.isEmpty())
        return Money();
    // Text that cannot be read as an amount counts as zero, just like an empty field. Callers
    // cannot tell the two from a typed 0, but they never have to deal with an exception.
    try {
        return Money::parse(t);
    } catch (...) {
        return Money();
    }
}

void TBuchenDlg::SetBetrag(const Money& betrag)
{
    // Betrag reads this text back, so the format has to remain one that Money::parse understands.
    BetragNumberEdit->setText(FormatFloat(QStringLiteral(",0.00"), betrag.toDecimal()));
}

void TBuchenDlg::BetragExit()
{
    const Money b = Betrag();
    // Brings the text into the standard form. An empty field stays empty, while an unreadable
    // entry becomes zero.
    if (!BetragNumberEdit->text().trimmed().isEmpty())
        SetBetrag(b);
    mwstBetragZeigen();
    // The query for open items takes the amount as input, so a change of sign needs a new list.
    // Zero counts as not negative: 50 to -50 reloads, 50 to 0 does not.
    const bool zeichenGewechselt = (b < Money()) != (m_letzterBetrag < Money());
    m_letzterBetrag = b;
    if (zeichenGewechselt && m_e.Art == 5)
        LoadKontoOP();
    UpdateArtPanel();
    if (HDBitBtn->isEnabled() && HDBitBtn->isVisible())
        HDBitBtn->setFocus();
}

void TBuchenDlg::MwstChanged()
{
    mwstBetragZeigen();
}

void TBuchenDlg::mwstBetragZeigen()
{
    std::optional<double> mwst;
    if (Vars && BMwstCBox->currentIndex() >= 0) {
        // The rates are numbered from 1 and stored as fractions: combo index 0 with a stored 0.19
        // gives 19 percent.
        const double satz = Vars->MwstSatz[size_t(BMwstCBox->currentIndex() + 1)] * 100;
        mwst = KontoEingabe::MwstBetrag(Betrag().toDouble(), satz);
    }
    MwstBetragLabel->setText(KontoEingabe::MwstText(mwst, Vars ? Vars->Land : 1, Vars ? Vars->GeldSymbol : symbol()));
}

// --- State panel --------------------------------------------------------------------------------

void TBuchenDlg::ShowArtPanel()
{
    // The rows in the list belong to the accounts before the change, so none may be chosen until
    // LoadKontoOP has read the new ones. In change mode the list is not loaded and stays locked.
    m_opGefuellt = false;
    if (m_e.Art == 5 && !m_aenderung)
        LoadKontoOP();
    UpdateArtPanel();
}

void TBuchenDlg::UpdateArtPanel()
{
    // Fills the panels from m_e, the date and the amount without reading open items, so it can run
    // after small changes. Art 7 shows a new open item, Art 5 a payment, and everything else the
    // assistants or the banking buttons.
    const Money betrag = Betrag();
    if (m_e.Art == 7) {
        NotebookRO->setCurrentIndex(0);
        const KontoEingabe::NeuerOPStand s = KontoEingabe::NeuerOP(m_e.Soll.Klasse, m_e.Haben.Klasse, betrag, m_aenderung);
        NeuerOPLabel->setText(s.Kreditor ? QStringLiteral("Neuer OP") : s.Titel);
        ArtStatusLabel->setText(s.Status);
        UebEmpfLabel->setText(s.Kreditor ? m_e.Haben.Name : m_e.Soll.Name);
        UebDatumLabel->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
        // The transfer shows the amount without its sign, so -80 appears as 80.
        UebBetragLabel->setText(geldMitSymbol(betrag < Money() ? -betrag : betrag, symbol()) + QStringLiteral(" "));
        UeberweisungCheck->setVisible(s.UeberweisungAngeboten);
        if (s.UeberweisungAngeboten) {
            // For debit numbers from 100000 to 199999 the house's first bank pays. Otherwise the
            // second one is used, or the first if there is no second, which a negative number
            // indicates.
            const bool bewohner = m_e.Soll.Knr >= 100000 && m_e.Soll.Knr < 200000;
            const int levBank = bewohner || m_haus.levBankNr2() < 0 ? m_haus.levBankNr() : m_haus.levBankNr2();
            const int i = BuchenFormular::BankIndex(m_bankNummern, levBank);
            // If that bank is not in the list, the selection stays as it is.
            if (i >= 0)
                UebBankCBox->setCurrentIndex(i);
            NotebookRU->setCurrentIndex(1);
        } else {
            UeberweisungCheck->setChecked(false);
            NotebookRU->setCurrentIndex(0);
        }
        return;
    }
    // Outside Art 7 no transfer is offered. The tick is removed too, so that it cannot stay set on
    // a hidden box.
    UeberweisungCheck->setChecked(false);
    UeberweisungCheck->hide();
    if (m_e.Art == 5) {
        NotebookRO->setCurrentIndex(0);
        NeuerOPLabel->setText(QStringLiteral("Zahlung"));
        NotebookRU->setCurrentIndex(2);
        std::optional<Money> op;
        // The current row remains after a row has been deselected, so the selection is checked as
        // well. Without a chosen item op stays empty.
        const int zeile = OPListe->currentRow();
        if (zeile >= 0 && zeile < m_opZeilen.size() && OPListe->selectionModel()->isRowSelected(zeile, QModelIndex()))
            op = m_opZeilen[zeile].Betrag;
        const KontoEingabe::ZahlungsStand z = KontoEingabe::Zahlungsstand(m_e.Soll.Klasse, m_e.Haben.Klasse, op, betrag);
        OPStatusLabel->setText(z.Status);
        ArtStatusLabel->setText(z.Status);
        OPAusgewaehltLabel->setText(FormatFloat(QStringLiteral("#,##0.00"), z.Ausgewaehlt.toDecimal()));
        OPZahlungLabel->setText(FormatFloat(QStringLiteral("#,##0.00"), z.Zahlung.toDecimal()));
        OPRestLabel->setText(FormatFloat(QStringLiteral("#,##0.00"), z.Rest.toDecimal()));
        OPRestCaption->setText(z.RestLabel);
        UeberzahlungLabel->setVisible(z.Ueberzahlung);
        return;
    }
    NotebookRO->setCurrentIndex(BankingModus ? 2 : 1);
    NotebookRU->setCurrentIndex(0);
}

void TBuchenDlg::LoadKontoOP()
{
    const KontoEingabe::OPAbfrage a = KontoEingabe::OPAbfrageFuer(m_onr, m_e.Soll.Knr, m_e.Soll.Klasse, m_e.Haben.Knr,
                                                                  m_e.Haben.Klasse, Betrag(), m_bankNr);
    // Emptied before reading, so a failed query leaves an empty list and not the items of another
    // account.
    m_opZeilen.clear();
    try {
        for (const BuchenFormular::OffenerPosten& p : BuchenFormular::LeseKontoOP(MainConnection(), a.Onr, a.Knr, a.IsSoll, a.BankNr))
            m_opZeilen << OPZeile{p.Datum, p.Text, p.Betrag, p.KnrOP, p.Bnr, p.Split};
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die offenen Posten konnten nicht gelesen werden."), e);
    }
    QSignalBlocker b(OPListe);
    OPListe->clearSelection();
    // Table row and index in m_opZeilen are the same number. OPZeileWaehlen and UpdateArtPanel
    // depend on it, so the table must not be sorted on its own.
    OPListe->setRowCount(int(m_opZeilen.size()));
    for (int r = 0; r < m_opZeilen.size(); ++r) {
        const OPZeile& z = m_opZeilen[r];
        OPListe->setItem(r, 0, new QTableWidgetItem(z.Datum.toString(QStringLiteral("dd.MM.yy"))));
        OPListe->setItem(r, 1, new QTableWidgetItem(z.Text));
        // An item without an amount shows an empty cell, and OPZeileWaehlen does not accept it.
        auto* betrag = new QTableWidgetItem(z.Betrag ? FormatFloat(QStringLiteral("#,##0.00"), z.Betrag->toDecimal()) : QString());
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        OPListe->setItem(r, 2, betrag);
    }
    m_opGefuellt = true;
}

bool TBuchenDlg::OPZeileWaehlen(int row)
{
    bool ok = false;
    if (m_opGefuellt && row >= 0 && row < m_opZeilen.size()) {
        QItemSelectionModel* sel = OPListe->selectionModel();
        const OPZeile& z = m_opZeilen[row];
        // On this page one open item is posted at a time. A second choice brings up the note and
        // clears the selection, so the user starts afresh.
        if (!sel->selectedRows().isEmpty()) {
            showInformation(QStringLiteral(
                "Wenn Sie mehrere OP im Stapel buchen möchten, dann wechseln Sie bitte zu \"Sollstellung (OP) buchen.\""));
            sel->clearSelection();
        } else if (z.Text.startsWith(QLatin1String("[S]"))) {
            showInformation(QStringLiteral("Dieser OP ist Teil eines DTA-Sammlers und kann hier nicht gebucht werden.")
                            + QStringLiteral("\nWechseln Sie zu \"Sollstellungen (OP) buchen\" und buchen Sie den Sammler."));
        } else if (z.Betrag) {
            QSignalBlocker b(OPListe);
            sel->select(OPListe->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Makes the row current without touching the selection; UpdateArtPanel finds the
            // chosen item through the current row.
            OPListe->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
            // The sign depends on the side the account is on. With class 71 on debit or classes 60
            // to 64 on credit, 120.00 stays 120.00; otherwise it becomes -120.00.
            const bool gleich = m_e.Soll.Klasse == 71 || debitor(m_e.Haben.Klasse);
            SetBetrag(gleich ? *z.Betrag : -*z.Betrag);
            // Keeps BetragExit from seeing a change of sign when the field is left next. It would
            // reload the list and lose the choice just made.
            m_letzterBetrag = Betrag();
            BTextCBox->setEditText(z.Text);
            QString status = QStringLiteral("Ausgewählt:");
            if (z.Gkonto >= 0) {
                const std::optional<KontoEingabe::KontoZeile> k = KontoEingabe::LeseKonto(m_onr, z.Gkonto);
                status = QStringLiteral("(Kostenkonto: ") + QString::number(z.Gkonto) + QStringLiteral(" ")
                         + (k ? k->Bez : QString()) + QStringLiteral(")");
            }
            ArtStatusLabel->setText(status);
            ok = true;
        }
    }
    UpdateArtPanel();
    return ok;
}

void TBuchenDlg::OPAuswahlGeaendert()
{
    UpdateArtPanel();
}

// --- Assistants ---------------------------------------------------------------------------------

void TBuchenDlg::OPLieferantClick()
{
    // The posting needs a debit and a credit account of its own, which the double view alone
    // offers. The flag remembers that the simple view was active before.
    if (einfach()) {
        SetAnsicht(1);
        m_opLieferantZurueck = true;
    }
    showInformation(QStringLiteral("Wählen Sie bitte jetzt das Kostenkonto aus. Konto (S)."));
    // Cancelling either picker ends the assistant at that point.
    if (!SelectKonto(SeiteSoll, 1))
        return;
    showInformation(QStringLiteral("Wählen Sie bitte jetzt den Lieferanten aus. Konto (H)."));
    if (!SelectKonto(SeiteHaben, 14))
        return;
    showInformation(QStringLiteral("Vervollständigen Sie jetzt noch den Buchungstext und Rechnungsbetrag und buchen Sie den OP."));
    radioOhneWirkung(true);
}

void TBuchenDlg::KontoUmbuchenClick()
{
    if (!KontoUmbuchen)
        return;
    const int k = m_e.Soll.Klasse;
    // A class 1 or 19 account already entered is used directly; otherwise one has to be chosen
    // first, and cancelling ends the action.
    if (!KtoSMaskEdit->text().trimmed().isEmpty() && (k == 1 || k == 19)) {
        KontoUmbuchen(*this);
    } else {
        const int art = k == 19 || (einfach() && EinRButton->isChecked()) ? 26 : 25;
        if (!SelectKonto(SeiteSoll, art))
            return;
        KontoUmbuchen(*this);
    }
    seiteLeeren(SeiteSoll);
}

// --- Pages ----------------------------------------------------------------------------------------

void TBuchenDlg::TabClick(int index)
{
    // Clicks beside the tabs arrive as -1, and a click on the tab already shown must not run the
    // page change again.
    if (index < 0 || index == Notebook1->currentIndex())
        return;
    if (m_aenderung) {
        showInformation(QStringLiteral("Sollstellung (OP) buchen nicht möglich. Sie sind im Modus \"Buchung ändern\"."));
        QSignalBlocker b(TabSet1);
        TabSet1->setCurrentIndex(Notebook1->currentIndex());
        return;
    }
    // The open-item page can be resized and remembers its bounds, while the entry page returns to
    // the base size. The bounds are saved before layoutFest, or the base size would be stored in
    // their place.
    if (index == 1) {
        setMinimumSize(kBreite, kHoehe);
        RestoreFormBounds(QStringLiteral("TBuchenDlg"), this);
    } else {
        SaveFormBounds(QStringLiteral("TBuchenDlg"), this);
        layoutFest();
    }
    Notebook1->setCurrentIndex(index);
    TabSet1->setCurrentIndex(index);
    Notebook1PageChanged(index);
}

void TBuchenDlg::Notebook1PageChanged(int page)
{
    if (m_seitenWechselAus)
        return;
    if (page == 1) {
        PanelHistory->show();
        // The date travels with the user: it goes to the payment page here and comes back below if
        // it is valid.
        ZahlDatumEdit->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
        setWindowTitle(QStringLiteral("Sollstellungen (OP) buchen"));
        // The counter is stored and then given up, because the payments continue the house's
        // numbering. The -1 makes the return to the entry page read the number again.
        SaveBelegNr(m_belegHaus);
        m_belegHaus = -1;
        KAuszugZurueckschreiben();
        // The bank is carried over only if it is one of the two banks named in the house data;
        // otherwise the payment page keeps its last bank.
        if (m_bankNr >= 0 && (m_bankNr == m_haus.levBankNr() || m_bankNr == m_haus.levBankNr2())) {
            const int i = BuchenFormular::BankIndex(m_opBankNummern, m_bankNr);
            if (i >= 0)
                OPBankCBox->setCurrentIndex(i);
        }
        const int i = OPBankCBox->currentIndex();
        if (i >= 0 && i < m_opBankNummern.size())
            bankLaden(m_opBankNummern[i]);
        opSeiteBetreten();
        return;
    }
    opSeiteVerlassen();
    const int i = BankCBox->currentIndex();
    // The payment page may have made another bank current, so the entry page's own bank is loaded
    // again with its account and counters.
    if (i >= 0 && i < m_bankNummern.size()) {
        m_bankKnr = DM_2->GetBankKontoNr(m_onr, m_bankNummern[i]);
        bankLaden(m_bankNummern[i]);
    }
    const int h = HausListCBox->currentIndex();
    const int onr = h >= 0 && h < m_hausNummern.size() ? m_hausNummern[h] : m_onr;
    // After a visit to the payment page m_belegHaus normally differs from the chosen house, and
    // the stored number is read again.
    if (m_belegHaus != onr) {
        m_onr = onr;
        Beleg().setzen(ReadBelegNr(onr));
        m_belegHaus = onr;
        belegNrZeigen();
    }
    QDate d;
    if (BuchenFormular::PruefeDatum(ZahlDatumEdit->text(), d) == BuchenFormular::DatumFehler::Keiner) {
        m_datum = d;
        DatumBuchEdit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    }
    setWindowTitle(kSeitenTitel0);
    // The accounts still in the fields run through the entry once more, so that balances, bank and
    // rules match the state after the payments.
    if (!KtoSMaskEdit->text().trimmed().isEmpty())
        KtoSMaskEditOnExit();
    if (!einfach() && !KtoHMaskEdit->text().trimmed().isEmpty())
        KtoHMaskEditExit();
}

// --- Banking --------------------------------------------------------------------------------------

void TBuchenDlg::bankAlsSeite(int seite)
{
    BuchungsSeite s;
    // The account number given with the turnover has precedence; without one the current bank's
    // account is used.
    s.Knr = OnlineBankKnr >= 0 ? OnlineBankKnr : m_bankKnr;
    s.Klasse = 20;
    s.BankNr = m_bankNr;
    s.Text = KontoNrText(s.Knr);
    if (const std::optional<KontoEingabe::KontoZeile> k = KontoEingabe::LeseKonto(m_onr, s.Knr))
        s.Name = k->Bez;
    if (const std::optional<BuchenFormular::BankDaten> b = BuchenFormular::LeseBankDaten(MainConnection(), m_bankNr))
        s.Saldo = geldMitSymbol(b->KStand, symbol());
    m_e.seite(seite) = s;
    kontoFeldAnzeigen(seite);
    QLineEdit* feld = seite == SeiteSoll ? KtoSMaskEdit : KtoHMaskEdit;
    // The bank side is fixed by the turnover, so field and button are locked. PrefillOnlineUmsatz
    // unlocks both sides before it assigns them anew.
    feld->setReadOnly(true);
    (seite == SeiteSoll ? KtoSBtn : KtoHBtn)->setEnabled(false);
}

void TBuchenDlg::bankingUmsatzZeigen()
{
    BankingUmsatzLabel->setText(OnlineUmsatz.Datum.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("   ")
                                + FormatFloat(QStringLiteral("#,##0.00"), OnlineUmsatz.Betrag.toDecimal()) + QStringLiteral(" ")
                                + OnlineUmsatz.SH + QStringLiteral("   ") + OnlineUmsatz.NameKunde + QStringLiteral("\n")
                                + OnlineUmsatz.UmsInfo + QStringLiteral("\n") + OnlineUmsatz.VZweck1);
}

void TBuchenDlg::PrefillOnlineUmsatz()
{
    if (!BankingModus)
        return;
    BTextCBox->setFocus();
    // The amount is set before the accounts, because taking over an account already works out the
    // VAT and the panels from it.
    SetBetrag(OnlineUmsatz.Betrag);
    m_letzterBetrag = OnlineUmsatz.Betrag;
    bankingUmsatzZeigen();
    for (QLineEdit* f : {KtoSMaskEdit, KtoHMaskEdit})
        f->setReadOnly(false);
    KtoSBtn->setEnabled(true);
    KtoHBtn->setEnabled(true);
    seiteLeeren(SeiteSoll);
    seiteLeeren(SeiteHaben);
    // A negative number means that no account is known for the turnover. The field then stays
    // empty for the user, and its check is not run.
    const QString kontoText = OnlineUmsatz.Knr >= 0 ? KontoNrText(OnlineUmsatz.Knr) : QString();
    if (!einfach()) {
        // In the double view the kind of turnover decides the bank's side: a debit turnover puts
        // the bank on credit, any other puts it on debit. The suggested account goes to the
        // opposite side.
        if (!OnlineUmsatz.Soll()) {
            bankAlsSeite(SeiteSoll);
            KtoHMaskEdit->setText(kontoText);
            if (!kontoText.isEmpty())
                KtoHMaskEditExit();
        } else {
            bankAlsSeite(SeiteHaben);
            KtoSMaskEdit->setText(kontoText);
            if (!kontoText.isEmpty())
                KtoSMaskEditOnExit();
        }
        SplitCheck->hide();
        return;
    }
    // A debit turnover counts as an expense, any other as income. The account check can still
    // correct this from the account's class.
    radioOhneWirkung(OnlineUmsatz.Soll());
    KtoSMaskEdit->setText(kontoText);
    if (!kontoText.isEmpty())
        KtoSMaskEditOnExit();
    // Run once more at the end, so that direction and sign are also right when no account was
    // suggested.
    AlignBetragToUmsatz();
}

void TBuchenDlg::AlignBetragToUmsatz()
{
    if (!BankingModus)
        return;
    const BuchenFormular::BetragAusrichtung a = BuchenFormular::AlignBetragToUmsatz(OnlineUmsatz, m_e.Soll.Klasse, m_e.Haben.Klasse,
                                                                   AusgRButton->isChecked(), Betrag());
    radioOhneWirkung(a.Ausgabe);
    SetBetrag(a.Betrag);
    // The sign was set by code, so it becomes the new reference and BetragExit does not take it
    // for a change by the user.
    m_letzterBetrag = a.Betrag;
}

void TBuchenDlg::AllgemeineBuchungstexteClick()
{
    if (!AllgemeineBuchungstexte)
        return;
    AllgemeineBuchungstexte();
    // The lists may have been edited in the callback, so the text combo is rebuilt. The account's
    // own texts take part if an account is set on debit.
    FillBuchungstexte(!AusgRButton->isChecked(), m_e.Soll.gesetzt());
}

// --- Change mode and closing ------------------------------------------------------------------------

void TBuchenDlg::ResetToNewBuchung(int ansicht)
{
    // Change mode has to be ended before SetAnsicht is called below, since that copies m_aenderung
    // into m_e and hides the bank balance while it is set.
    aenderungZuruecksetzen();
    m_aenderung = false;
    setMinimumSize(kBreite, kHoehe);
    layoutFest();
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    OKBtn->setText(QStringLiteral("&Buchen"));
    // From now on the cancel button closes the dialog with OK, because a change has already been
    // carried out.
    AbbruchBtn->setProperty("schliesstMitOK", true);
    GroupBoxHaus->show();
    TabSet1->setVisible(!BankingModus);
    NotebookRO->setCurrentIndex(0);
    if (!BankingModus) {
        PanelHistory->setFixedHeight(120);
        NotebookHistory->setCurrentIndex(0);
    }
    BuchGroupBox->setTitle(QStringLiteral("Neue Buchung erfassen:"));
    FrageBtn->hide();
    HDBitBtn->setEnabled(m_umlagefaehig);
    BetragNumberEdit->setReadOnly(false);
    BetragNumberEdit->clear();
    // Both fields are unlocked first. In banking SetAnsicht then locks the bank's side again
    // through PrefillOnlineUmsatz.
    for (QLineEdit* f : {KtoSMaskEdit, KtoHMaskEdit}) {
        f->setReadOnly(false);
        f->setEnabled(true);
    }
    AusgRButton->show();
    EinRButton->show();
    BuchEinfDoppCBox->show();
    VorlagenBitBtn->setVisible(!BankingModus);
    HinzBitBtn->setVisible(!BankingModus);
    m_vorlageLabel->setVisible(!BankingModus);
    belegNrZeigen();
    seiteLeeren(SeiteSoll);
    seiteLeeren(SeiteHaben);
    SetAnsicht(ansicht);
    // The amount was unlocked above for normal entry; in banking date and amount remain those of
    // the turnover.
    if (BankingModus) {
        DatumBuchEdit->setReadOnly(true);
        BetragNumberEdit->setReadOnly(true);
    }
}

void TBuchenDlg::done(int result)
{
    // accept, reject and closing the window end here, so the clean-up runs once and before the
    // dialog is finished.
    formClose();
    QDialog::done(result);
}

void TBuchenDlg::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void TBuchenDlg::formClose()
{
    // Banking runs and changes to old postings must not alter the remembered date, view, numbers
    // or recent postings of normal entry.
    if (!BankingModus && !m_aenderung) {
        KAuszugZurueckschreiben();
        LetztDatum = m_datum.toString(QStringLiteral("dd.MM.yyyy"));
        IniFile ini(iniPfad());
        ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("Letzt Datum"), LetztDatum);
        ini.WriteInteger(QStringLiteral("Buchen"), QStringLiteral("BuchenEinfach"), Ansicht());
        BuchAnsicht = Ansicht();
        // On the entry page the counter belongs to the current house. On the open-item page it
        // belongs to m_belegHaus, and SaveBelegNr skips the call if that is -1.
        SaveBelegNr(Notebook1->currentIndex() == 0 ? m_onr : m_belegHaus);
        if (m_letzteHaus >= 0) {
            // Written only if the lists were loaded at all; otherwise empty ones would replace the
            // stored postings. Number 0 holds the list over all houses.
            LetzteBuchungen::Speichern(m_letzteHaus, m_letzte.Haus);
            LetzteBuchungen::Speichern(0, m_letzte.Alle);
        }
    }
    if (!BankingModus)
        ReleaseBankLock();
    m_opZeilen.clear();
    OPListe->setRowCount(0);
}

} // namespace kovaro
