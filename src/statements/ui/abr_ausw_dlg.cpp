// The statement choice dialog: recipients, options and texts of a run, and the run itself.
#include "statements/ui/abr_ausw_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/progress.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/wait_cursor.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_schluessel.h"
#include "statements/leerstand.h"
#include "statements/ui/abr_umgebung_sitzung.h"
#include "statements/ui/ein_aus_zeit_dlg.h"
#include "statements/ui/fest_b_ed_dlg.h"
#include "statements/ui/hinweis_rl_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace kovaro {

// The one table of output callbacks, created on first use, so it can be filled at any point of the
// program start. The runs test an entry before calling it and note the output through ausgabe()
// when it is empty.
AbrAusgabeAufrufe& abrAusgabeAufrufe()
{
    static AbrAusgabeAufrufe aufrufe;
    return aufrufe;
}

namespace {

// The tab title of a page that is not offered; the real titles wait in m_tabTitel.
const QString kNichtAngeboten(17, u' ');

/// Notes that a memo was entered (its texts are stored when the dialog closes).
class AbrAuswFilter : public QObject
{
public:
    // One filter serves all memos. The dialog is its parent and deletes it, so the callback may
    // hold the dialog's pointer.
    AbrAuswFilter(QObject* parent, std::function<void()> betreten) : QObject(parent), m_betreten(std::move(betreten)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Focus alone counts, not a change of text: clicking into one memo is enough for formClose
        // to write all eight texts back.
        if (event->type() == QEvent::FocusIn && qobject_cast<QPlainTextEdit*>(watched))
            m_betreten();
        // Lets the memo handle the event as usual; true would swallow the focus change.
        return false;
    }

private:
    std::function<void()> m_betreten;
};

/// The computation's progress window "Bitte warten..." with "&Abbruch". It shows once the
/// computation starts: the fixed amounts are asked before, in their own window.
class AbrLaufFortschritt : public ProgressReporter
{
public:
    explicit AbrLaufFortschritt(QWidget* parent) : m_parent(parent) {}
    void setText(const QString& text) override { fenster().setText(text); }
    void setStep(double schritt) override { fenster().setStep(schritt); }
    void StepIt() override { fenster().StepIt(); }
    [[nodiscard]] bool Abgebrochen() override { return fenster().Abgebrochen(); }

private:
    // Builds the window on the first call of whichever reporter method comes first, even a mere
    // query for cancellation, and hands out the same window from then on.
    TLaufBForm& fenster()
    {
        if (!m_fenster) {
            m_fenster = std::make_unique<TLaufBForm>(m_parent);
            m_fenster->AbbruchAnbieten();
            m_fenster->setText(QStringLiteral("Abrechnung wird erstellt..."));
            m_fenster->show();
        }
        return *m_fenster;
    }

    QWidget* m_parent;
    // The window closes with the reporter, so it also disappears when the computation ends in an
    // exception.
    std::unique_ptr<TLaufBForm> m_fenster;
};

// The height is fixed to three lines of the font plus 14 pixels for frame and margins: a line
// spacing of 13 gives 3 * 13 + 14 = 53. Without wrapping, one entered line stays one visible line.
QPlainTextEdit* abrMemo(QWidget* parent)
{
    auto* m = new QPlainTextEdit(parent);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    m->setFont(f);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFixedHeight(QFontMetrics(f).lineSpacing() * 3 + 14);
    return m;
}

} // namespace

// Builds the widgets once. What depends on house and mode is filled in later by formShow, because
// the dialog is constructed before RunAbrechnung has read either of them. The pages must exist
// before the event filter is installed, since building them is what sets the memo pointers.
TAbrAuswDlg::TAbrAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAbrAuswDlg"));
    setWindowTitle(QStringLiteral("Auswahl-Dialog"));
    auto* top = new QVBoxLayout(this);
    buildRibbon(top);
    HausLabel = new QLabel(this);
    HausLabel->setObjectName(QStringLiteral("HausLabel"));
    QFont hf = HausLabel->font();
    hf.setBold(true);
    HausLabel->setFont(hf);
    top->addWidget(HausLabel);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // The order of these addTab calls gives the page numbers under which seiteAnbieten and
    // setCurrentIndex reach the pages; a page inserted here shifts the ones behind it.
    cxPageControl1->addTab(buildEmpfaenger(), QStringLiteral("Abrechnen für ..."));
    cxPageControl1->addTab(buildDaten(), QStringLiteral("Abrechnungsdaten"));
    cxPageControl1->addTab(buildTexte({{QStringLiteral("Einleitungstext:"), &BEinlMemo},
                                       {QStringLiteral("Schlusstext bei Nachzahlung:"), &BNachzMemo},
                                       {QStringLiteral("Schlusstext bei Guthaben:"), &BGuthMemo}},
                                      &CheckBox1),
                           QStringLiteral("Text für Bewohner"));
    cxPageControl1->addTab(buildTexte({{QStringLiteral("Einleitungstext:"), &EEinlMemo},
                                       {QStringLiteral("Schlusstext bei Nachzahlung:"), &ENachzMemo},
                                       {QStringLiteral("Schlusstext bei Guthaben:"), &EGuthMemo}},
                                      nullptr),
                           QStringLiteral("Text für Eigentümer"));
    cxPageControl1->addTab(buildTexte({{QStringLiteral("Einleitungstext:"), &WEinlMemo},
                                       {QStringLiteral("Schlusstext:"), &WEndeMemo}},
                                      nullptr),
                           QStringLiteral("Text WIPL"));
    cxPageControl1->addTab(buildProbleme(), QStringLiteral("Probleme"));
    // Saved while the pages still carry their real titles; seiteAnbieten overwrites them with
    // blanks and restores them from here by page number.
    for (int i = 0; i < cxPageControl1->count(); ++i)
        m_tabTitel.push_back(cxPageControl1->tabText(i));
    top->addWidget(cxPageControl1, 1);
    top->addLayout(statusPanels(this, StatusPanels, 3));

    auto* filter = new AbrAuswFilter(this, [this] { BEinlMemoEnter(); });
    for (QPlainTextEdit* m : {BEinlMemo, BNachzMemo, BGuthMemo, EEinlMemo, ENachzMemo, EGuthMemo, WEinlMemo, WEndeMemo})
        m->installEventFilter(filter);
    EnterGehtWeiter(dxBarComboSendenAn);
    EnterGehtWeiter(dxBarComboAuswahl);

    setMinimumSize(990, 720);
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
    // The default notice for the reserve check. It is a member that ruecklageGeprueft passes on,
    // so it can be exchanged without touching the check.
    RuecklageHinweis = HinweisRLDlgAbfrage(this);
    // Held for the lifetime of the object, not just while the window is visible; the destructor
    // takes it back.
    Vars->AbrAuswOffen = true;
}

TAbrAuswDlg::~TAbrAuswDlg()
{
    Vars->AbrAuswOffen = false;
}

void TAbrAuswDlg::buildRibbon(QBoxLayout* top)
{
    auto* r = new QHBoxLayout;
    OKBtn = AddDialogButton(this, r, QStringLiteral("&Weiter"), QStringLiteral("OKBtn"));
    BtnCancel = AddCancelButton(this, r);
    BtnHelp = AddHelpButton(this, r, 52);
    BtnHelp->setText(QStringLiteral(" &Hilfe"));
    r->addSpacing(16);
    r->addWidget(new QLabel(QStringLiteral(" Senden an:  "), this));
    dxBarComboSendenAn = new QComboBox(this);
    dxBarComboSendenAn->setObjectName(QStringLiteral("dxBarComboSendenAn"));
    // The position in this list is the stored value (0 to 4) and is turned into SendenAn directly,
    // so entries must not be reordered or inserted in between.
    dxBarComboSendenAn->addItems({QStringLiteral("Drucker"), QStringLiteral("EMail, Drucker"), QStringLiteral("Fax, Drucker"),
                                  QStringLiteral("EMail, Fax, Drucker"), QStringLiteral("Fax, EMail, Drucker")});
    r->addWidget(dxBarComboSendenAn);
    AuswahlLabel = new QLabel(QStringLiteral(" Auswahl: "), this);
    r->addWidget(AuswahlLabel);
    dxBarComboAuswahl = new QComboBox(this);
    dxBarComboAuswahl->setObjectName(QStringLiteral("dxBarComboAuswahl"));
    r->addWidget(dxBarComboAuswahl);
    dxBarLargeButtonHinweis35a = new QPushButton(QStringLiteral(" Hinweis zu § 35 a"), this);
    dxBarLargeButtonHinweis35a->setObjectName(QStringLiteral("dxBarLargeButtonHinweis35a"));
    r->addWidget(dxBarLargeButtonHinweis35a);
    r->addStretch(1);
    top->addLayout(r);
    connect(OKBtn, &QPushButton::clicked, this, &TAbrAuswDlg::OKBtnClick);
    // A change by the user reads the recipients anew. The two flags keep quiet the changes made by
    // code while the dialog is being filled; formShow then reads the list once at its end.
    connect(dxBarComboSendenAn, &QComboBox::currentIndexChanged, this, [this] {
        if (m_shown && !m_fuellen)
            FillEmpfaenger();
    });
    connect(dxBarComboAuswahl, &QComboBox::currentIndexChanged, this, [this] {
        if (m_shown && !m_fuellen)
            FillEmpfaenger();
    });
    connect(dxBarLargeButtonHinweis35a, &QPushButton::clicked, this, [] {
        MsgDlg(QStringLiteral("HINWEIS: Wenn Sie die Bescheinigung lt. §35a EStG. für Bewohner ausdrucken wollen (für die "
                              "Wohnungen, deren Eigentümer nicht Eigennutzer ist), müssen Sie zuerst die Nebenkostenabrechnung "
                              "für Bewohner durchführen und die Bescheinigung für die Bewohner erstellen. Erst dann sollte die "
                              "WEG-Abrechnung durchgeführt und die Bescheinigung für die Eigentümer erstellt werden."),
               mtInformation, 0, mbOK);
    });
}

QWidget* TAbrAuswDlg::buildEmpfaenger()
{
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    SrcLabel = new QLabel(QStringLiteral("Quell-Liste:"), w);
    DstLabel = new QLabel(QStringLiteral("Zielliste:"), w);
    // Several rows can be marked at a time, which moveSelected relies on when it gathers the rows
    // to move.
    auto liste = [w](const char* name) {
        auto* l = new QListWidget(w);
        l->setObjectName(QString::fromLatin1(name));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return l;
    };
    SrcList = liste("SrcList");
    DstList = liste("DstList");
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addStretch(1);
    // Each of the four arrow buttons gets its handler as a member pointer, and the order of the
    // calls below is their order from top to bottom.
    auto knopf = [&](const char* text, const char* name, void (TAbrAuswDlg::*handler)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), w);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, handler);
        knoepfe->addWidget(b);
        return b;
    };
    IncludeBtn = knopf(">", "IncludeBtn", &TAbrAuswDlg::IncludeBtnClick);
    IncAllBtn = knopf(">>", "IncAllBtn", &TAbrAuswDlg::IncAllBtnClick);
    ExcludeBtn = knopf("<", "ExcludeBtn", &TAbrAuswDlg::ExcludeBtnClick);
    ExAllBtn = knopf("<<", "ExAllBtn", &TAbrAuswDlg::ExAllBtnClick);
    knoepfe->addStretch(1);
    g->addWidget(SrcLabel, 0, 0);
    g->addWidget(DstLabel, 0, 2);
    g->addWidget(SrcList, 1, 0);
    g->addLayout(knoepfe, 1, 1);
    g->addWidget(DstList, 1, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    HDBescheinigungCBox =
        new QCheckBox(QStringLiteral("Bescheinigung nach § 35 a EStG \"Haushaltsnahe Dienstleistungen\" drucken"), w);
    g->addWidget(HDBescheinigungCBox, 2, 0, 1, 3);
    // The slot takes no item: the double click has already selected its row, so the usual move of
    // the selection covers it.
    connect(SrcList, &QListWidget::itemDoubleClicked, this, &TAbrAuswDlg::IncludeBtnClick);
    connect(DstList, &QListWidget::itemDoubleClicked, this, &TAbrAuswDlg::ExcludeBtnClick);
    return w;
}

QWidget* TAbrAuswDlg::buildDaten()
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    auto* links = new QVBoxLayout;
    auto* kopf = new QGridLayout;
    OrtEdit = new QLineEdit(w);
    OrtEdit->setObjectName(QStringLiteral("OrtEdit"));
    HeuteMEdit = new QLineEdit(w);
    HeuteMEdit->setObjectName(QStringLiteral("HeuteMEdit"));
    // Has to agree with the format dd.MM.yyyy, with which runModi1bis5 reads the field back.
    SetEditMask(HeuteMEdit, QStringLiteral("99.99.9999"));
    kopf->addWidget(new QLabel(QStringLiteral("Ausstellungsort:"), w), 0, 0);
    kopf->addWidget(OrtEdit, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Abrechn. erstellt am:"), w), 1, 0);
    kopf->addWidget(HeuteMEdit, 1, 1);
    kopf->setColumnStretch(1, 1);
    links->addLayout(kopf);
    BKZeitLabel = new QLabel(w);
    HKZeitLabel = new QLabel(w);
    WEGZeitLabel = new QLabel(w);
    for (QLabel* l : {BKZeitLabel, HKZeitLabel, WEGZeitLabel})
        links->addWidget(l);

    // Each set of radio buttons gets a group box of its own. Qt makes radio buttons exclusive
    // among those with the same parent, so in a common parent a choice of rounding would clear the
    // cost kind.
    KostenGroup = new QGroupBox(QStringLiteral("Abrechnung:"), w);
    auto* kv = new QVBoxLayout(KostenGroup);
    BKHKRButton = new QRadioButton(QStringLiteral("Betriebs- u. Heizkosten"), KostenGroup);
    BKRButton = new QRadioButton(QStringLiteral("Nur Betriebskosten"), KostenGroup);
    HKRButton = new QRadioButton(QStringLiteral("Nur Heizkosten"), KostenGroup);
    for (QRadioButton* b : {BKHKRButton, BKRButton, HKRButton}) {
        kv->addWidget(b);
        // The signal is clicked, not toggled: setChecked from code does not raise it, so formShow
        // can preset a button without starting another read of the recipients.
        connect(b, &QRadioButton::clicked, this, &TAbrAuswDlg::kostenArtGeklickt);
    }
    BKHKRButton->setChecked(true);
    links->addWidget(KostenGroup);

    VZGroup = new QGroupBox(QStringLiteral("Vorauszahlungen:"), w);
    auto* vv = new QVBoxLayout(VZGroup);
    IstVZRadioButton = new QRadioButton(QStringLiteral("Ist VZ"), VZGroup);
    IstVZRadioButton->setToolTip(QStringLiteral("Geleistete Zahlungen (lt. Wertstellungsdatum) abrechnen"));
    IstSollVZRadioButton = new QRadioButton(QStringLiteral("Ist VZ und OP"), VZGroup);
    IstSollVZRadioButton->setToolTip(
        QStringLiteral("Geleistete Zahlungen (lt. Wertstellungsdatum) und noch offene Vorauszahlungen abrechnen"));
    vv->addWidget(IstVZRadioButton);
    vv->addWidget(IstSollVZRadioButton);
    links->addWidget(VZGroup);

    RundenGroup = new QGroupBox(QStringLiteral("VZ runden auf:"), w);
    auto* rv = new QHBoxLayout(RundenGroup);
    // The first three buttons stay without text here, because their captions contain the currency
    // symbol, which formShow adds: 10 for RadioButton3, 5 for RadioButton2 and 1 for RadioButton1.
    RadioButton3 = new QRadioButton(RundenGroup);
    RadioButton2 = new QRadioButton(RundenGroup);
    RadioButton1 = new QRadioButton(RundenGroup);
    RadioButton4 = new QRadioButton(QStringLiteral(" nicht runden"), RundenGroup);
    for (QRadioButton* b : {RadioButton3, RadioButton2, RadioButton1, RadioButton4})
        rv->addWidget(b);
    rv->addStretch(1);
    links->addWidget(RundenGroup);
    links->addStretch(1);

    auto* rechts = new QVBoxLayout;
    // Adds a check box to the right column; the order of the calls is the order on the page.
    auto box = [&](const QString& text, const char* name) {
        auto* c = new QCheckBox(text, w);
        c->setObjectName(QString::fromLatin1(name));
        rechts->addWidget(c);
        return c;
    };
    UstAuswCheckBox = box(QStringLiteral("Ust. ausweisen"), "UstAuswCheckBox");
    HGBVZCheckBox = box(QStringLiteral("Hausgeld und Bewohner-VZ addieren"), "HGBVZCheckBox");
    GNCheckBox = box(QStringLiteral("Offene Guthaben/Nachzahlungen verrechnen"), "GNCheckBox");
    NichtUmlZuerstCheckBox = box(QStringLiteral("Konten zur Umlage auf evtl. Mieter zuerst"), "NichtUmlZuerstCheckBox");
    EigBewCheckBox = box(QStringLiteral("Abrechnung f. Bew. im Auftrag des Eigentümers"), "EigBewCheckBox");
    cbBanken = box(QStringLiteral("Bankkonten in der Abrechnung anzeigen"), "cbBanken");
    NullCheckBox = box(QStringLiteral("Nullwerte unterdrücken"), "NullCheckBox");
    GesSumCheckBox = box(QStringLiteral("Gesamtsumme Haus drucken"), "GesSumCheckBox");
    cbNullWGKosten = box(QStringLiteral("Positionen unterdrücken deren Gesamtkosten und Anteil 0 sind"), "cbNullWGKosten");
    RechNrCheckBox = box(QStringLiteral("Rechnungs-Nr. in die Abrechnung übernehmen. "), "RechNrCheckBox");
    RechNrLabel = new QLabel(w);
    RechNrLabel->setObjectName(QStringLiteral("RechNrLabel"));
    RechNrLabel->setWordWrap(true);
    rechts->addWidget(RechNrLabel);
    rechts->addStretch(1);
    h->addLayout(links, 1);
    h->addLayout(rechts, 1);

    // The two ways of suppressing zeros exclude each other, but both may be off, hence check boxes
    // instead of radio buttons. Ticking one clears the other, whose handler then runs with false
    // and leaves the first alone, so no loop arises. The house total can be chosen only while this
    // box is ticked; its own tick survives being disabled.
    connect(NullCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cbNullWGKosten->setChecked(false);
        GesSumCheckBox->setEnabled(on);
    });
    connect(cbNullWGKosten, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            NullCheckBox->setChecked(false);
    });
    // The label depends on this box, since the last number is looked up elsewhere when statements
    // are made on the owner's behalf.
    connect(EigBewCheckBox, &QCheckBox::toggled, this, &TAbrAuswDlg::rechNrLabelSetzen);
    return w;
}

// Creates one labelled memo for each pair and writes its address through the second element, which
// points at the dialog's member; before this call the member is unset. A null neuVZ leaves out the
// check box, as for the owners' and the plan page.
QWidget* TAbrAuswDlg::buildTexte(std::initializer_list<std::pair<QString, QPlainTextEdit**>> memos, QCheckBox** neuVZ)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    for (const auto& [text, memo] : memos) {
        v->addWidget(new QLabel(text + QStringLiteral(" (max. 3 Zeilen)"), w));
        *memo = abrMemo(w);
        v->addWidget(*memo);
    }
    if (neuVZ) {
        *neuVZ = new QCheckBox(QStringLiteral(" Neue Vorauszahlungen in der Abrechnung der aktuellen Bewohner ausweisen"), w);
        v->addWidget(*neuVZ);
    }
    v->addStretch(1);
    return w;
}

QWidget* TAbrAuswDlg::buildProbleme()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto* kopf = new QHBoxLayout;
    ProblemeZeitLabel = new QLabel(w);
    kopf->addWidget(ProblemeZeitLabel, 1);
    cxBtnEdit = new QPushButton(QStringLiteral("Bearbeiten"), w);
    cxBtnEdit->setObjectName(QStringLiteral("cxBtnEdit"));
    // The button is the menu's parent and deletes it; the menu is opened by the click handler
    // below.
    BearbeitenPopupMenu = new QMenu(cxBtnEdit);
    ZeitraumEdMenuItem = BearbeitenPopupMenu->addAction(QStringLiteral("Zeitraum ändern"));
    VergessenMenuItem = BearbeitenPopupMenu->addAction(QStringLiteral("Vergessenen Wechsel einfügen"));
    connect(ZeitraumEdMenuItem, &QAction::triggered, this, &TAbrAuswDlg::ZeitraumEdMenuItemClick);
    connect(VergessenMenuItem, &QAction::triggered, this, &TAbrAuswDlg::VergessenMenuItemClick);
    // Opens the menu 23 pixels below the button's upper left corner. popup() returns at once, and
    // the chosen action reports through its own connection.
    connect(cxBtnEdit, &QPushButton::clicked, this,
            [this] { BearbeitenPopupMenu->popup(cxBtnEdit->mapToGlobal(QPoint(0, 23))); });
    kopf->addWidget(cxBtnEdit);
    v->addLayout(kopf);
    ProblemeListBox = new QListWidget(w);
    ProblemeListBox->setObjectName(QStringLiteral("ProblemeListBox"));
    v->addWidget(ProblemeListBox, 1);
    return w;
}

// --- Showing ------------------------------------------------------------------------------------

void TAbrAuswDlg::seiteAnbieten(int seite, bool angeboten)
{
    // Restores or blanks the title by page number. On the problems page FillEmpfaenger puts the
    // count into the title afterwards, so offering the page has to come first.
    cxPageControl1->setTabText(seite, angeboten ? m_tabTitel[size_t(seite)] : kNichtAngeboten);
    cxPageControl1->setTabEnabled(seite, angeboten);
    // A page not offered is out of the way altogether: a row of blank, disabled tabs beside the
    // offered ones only puzzles.
    cxPageControl1->setTabVisible(seite, angeboten);
}

// Puts a set of options into the controls; optionenAusFenster is its counterpart, and the number
// codes of both must match. m_fuellen is set meanwhile, so a changed combo box does not read the
// recipients.
void TAbrAuswDlg::optionenInsFenster(const AbrOptionen& o)
{
    m_fuellen = true;
    HDBescheinigungCBox->setChecked(o.hdBescheinigung);
    UstAuswCheckBox->setChecked(o.wegUst);
    HGBVZCheckBox->setChecked(o.hgbVZAdd);
    GNCheckBox->setChecked(o.opGN);
    NichtUmlZuerstCheckBox->setChecked(o.umlZuerst);
    EigBewCheckBox->setChecked(o.eigMitBew);
    cbBanken->setChecked(o.wegBanken);
    RechNrCheckBox->setChecked(o.rechNr);
    // A stored value outside the list is drawn to its nearer end, so the box always has an entry
    // selected.
    dxBarComboSendenAn->setCurrentIndex(qBound(0, o.sendenAn, 4));
    IstVZRadioButton->setChecked(o.istVZ == 1);
    IstSollVZRadioButton->setChecked(o.istVZ == 2);
    // The value 3 stands for neither button. Qt does not let the checked button of an exclusive
    // group be unchecked, so the exclusivity is lifted while both are cleared and then put back.
    if (o.istVZ != 1 && o.istVZ != 2) {
        IstVZRadioButton->setAutoExclusive(false);
        IstVZRadioButton->setChecked(false);
        IstSollVZRadioButton->setChecked(false);
        IstVZRadioButton->setAutoExclusive(true);
    }
    // The steps 1 to 4 become the positions 0 to 3: 1 is rounding to 10, 2 to 5, 3 to 1, and 4 no
    // rounding. Values outside are clamped first, so 0 acts as 1 and 9 as 4, and the index stays
    // within the array.
    QRadioButton* runden[] = {RadioButton3, RadioButton2, RadioButton1, RadioButton4};
    runden[qBound(1, o.runden, 4) - 1]->setChecked(true);
    NullCheckBox->setChecked(o.nullW);
    // With both options stored, the first one wins. Ticking this box as well would make its
    // handler clear NullCheckBox again.
    cbNullWGKosten->setChecked(o.nullW2 && !o.nullW);
    GesSumCheckBox->setChecked(o.hausSumN);
    // Set explicitly, because the toggled handler does not run when NullCheckBox already had the
    // value.
    GesSumCheckBox->setEnabled(o.nullW);
    CheckBox1->setChecked(o.neuVZ);
    OrtEdit->setText(o.ort);
    // Only remembered, not yet applied: whether both cost kinds may be settled together depends on
    // the periods, which formShow knows.
    m_bkhkGewaehlt = o.bkhk;
    m_fuellen = false;
}

AbrOptionen TAbrAuswDlg::optionenAusFenster() const
{
    // Starts from the present options, so values that have no control in the window are kept
    // instead of falling back to their defaults.
    AbrOptionen o = m_opt;
    o.hdBescheinigung = HDBescheinigungCBox->isChecked();
    o.wegUst = UstAuswCheckBox->isChecked();
    o.hgbVZAdd = HGBVZCheckBox->isChecked();
    o.opGN = GNCheckBox->isChecked();
    o.umlZuerst = NichtUmlZuerstCheckBox->isChecked();
    o.eigMitBew = EigBewCheckBox->isChecked();
    o.wegBanken = cbBanken->isChecked();
    o.rechNr = RechNrCheckBox->isChecked();
    o.sendenAn = dxBarComboSendenAn->currentIndex();
    // If neither button is checked the result is 3, the same code that clears both in
    // optionenInsFenster.
    o.istVZ = IstVZRadioButton->isChecked() ? 1 : IstSollVZRadioButton->isChecked() ? 2 : 3;
    o.runden = RadioButton3->isChecked() ? 1 : RadioButton2->isChecked() ? 2 : RadioButton1->isChecked() ? 3 : 4;
    o.nullW = NullCheckBox->isChecked();
    o.nullW2 = cbNullWGKosten->isChecked();
    o.hausSumN = GesSumCheckBox->isChecked();
    o.neuVZ = CheckBox1->isChecked();
    o.ort = OrtEdit->text();
    // The codes are 1 for both cost kinds, 2 for operating costs alone and 3 for heating costs
    // alone. They differ from the codes of kostenArt, into which runModi1bis5 translates them.
    o.bkhk = BKHKRButton->isChecked() ? 1 : BKRButton->isChecked() ? 2 : 3;
    return o;
}

// Shows a copy of the session's invoice number, so it has to be called again whenever that number
// or the box for the owner's behalf changes.
void TAbrAuswDlg::rechNrLabelSetzen()
{
    RechNrLabel->setText(EigBewCheckBox->isChecked()
                             ? QStringLiteral("Letzte R.-Nr. der Eig. s. Wohnung-Stammdaten-Eigentümer-Zahlungen")
                             : QStringLiteral("Letzte Rechnungs.-Nr.: ") + QString::number(Vars->RechNr) +
                                   QStringLiteral("  (siehe Register Verwaltung-Haus-Daten-Verwalter)"));
}

void TAbrAuswDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again while the dialog is open, for instance after it was minimised. A
    // second filling would throw away the entries and the chosen recipients; formClose clears the
    // flag for the next run.
    if (!m_shown)
        formShow();
}

// Prepares the window for the current house and mode. The order matters: the visible pages come
// first, then the house's periods and texts, then the options, from which the cost kind and with
// it AbrVon and AbrBis follow, and last the recipients, whose query needs that period and both
// combo boxes.
void TAbrAuswDlg::formShow()
{
    m_fuellen = true;
    RestoreFormBounds(QStringLiteral("TAbrAuswDlg"), this);
    // The certificate is offered in the modes 1 to 3 only.
    HDBescheinigungCBox->setVisible(m_modus >= 1 && m_modus <= 3);
    const AbrModusTexte t = ModusTexte(m_modus, m_hausArt);
    setWindowTitle(t.titel);
    SrcLabel->setText(t.quelle);
    DstLabel->setText(t.ziel);
    BtnHelp->setProperty("helpContext", t.hilfe);
    seiteAnbieten(SeiteDaten, t.abrechnungsdaten);
    seiteAnbieten(SeiteBewohner, t.textBewohner);
    seiteAnbieten(SeiteEigentuemer, t.textEigentuemer);
    seiteAnbieten(SeiteWipl, t.textWipl);
    HausLabel->setText(Vars->AktHausText);

    // The house's periods and texts.
    std::optional<HausKontext> haus;
    AbrTexte texte;
    QString verwalterOrt;
    try {
        haus = HausKontext::laden(MainConnection(), m_onr);
        texte = LeseAbrTexte(MainConnection(), m_onr);
        verwalterOrt = VerwalterOrtDesHauses(MainConnection(), m_onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
    }
    const bool wipl = m_modus == 4 || m_modus == 5;
    if (haus) {
        // In the plan modes 4 and 5 the run's own plan dates take the place of the house's
        // operating-cost period; the heating period comes from the house either way.
        BKVon = wipl ? WiplVon : haus->bkVon();
        BKBis = wipl ? WiplBis : haus->bkBis();
        HKVon = haus->hkVon();
        HKBis = haus->hkBis();
    }
    // Pairs each memo with its text's position. formClose has the same table and must keep the
    // same pairs, or a text would be stored under another one's place.
    const std::pair<QPlainTextEdit*, int> memos[] = {{BEinlMemo, NkEinl},   {BNachzMemo, NkNachz}, {BGuthMemo, NkGuth},
                                                     {EEinlMemo, WegEinl},  {ENachzMemo, WegNachz}, {EGuthMemo, WegGuth},
                                                     {WEinlMemo, WiplEinl}, {WEndeMemo, WiplAbschl}};
    for (const auto& [memo, i] : memos)
        memo->setPlainText(texte[size_t(i)]);
    HeuteMEdit->setText(DateToText(QDate::currentDate()));

    // The heating-cost run brings its period along in AbrVon and AbrBis. Copying it to the heating
    // period keeps the two in step, and the stored options are not loaded in this mode.
    if (m_modus == 10) {
        HKVon = AbrVon;
        HKBis = AbrBis;
        dxBarComboSendenAn->setCurrentIndex(m_opt.sendenAn);
        KostenGroup->hide();
        HKRButton->setChecked(true);
    } else {
        LadeOptionenBeiAnzeige(kovaIni(), m_onr, m_sicht, m_modus, m_opt, verwalterOrt);
        optionenInsFenster(m_opt);
        // Set once more, because optionenInsFenster has cleared the flag at its end while the
        // filling here still goes on.
        m_fuellen = true;
        UstAuswCheckBox->setVisible(m_sicht.ust);
        HGBVZCheckBox->setVisible(m_sicht.hgbVZ);
        VZGroup->setVisible(m_sicht.istVZ);
        RadioButton3->setText(QStringLiteral(" 10 ") + Vars->GeldSymbol);
        RadioButton2->setText(QStringLiteral(" 5 ") + Vars->GeldSymbol);
        RadioButton1->setText(QStringLiteral(" 1 ") + Vars->GeldSymbol);
        RundenGroup->setVisible(m_sicht.runden);

        // Periods and cost kind.
        BKZeitLabel->setText(QStringLiteral("Betriebskosten-Abrechnungszeitraum: ") + DateToText(BKVon) + QStringLiteral(" bis ") +
                             DateToText(BKBis));
        HKZeitLabel->setText(QStringLiteral("Heizkosten-Abrechnungszeitraum: ") + DateToText(HKVon) + QStringLiteral(" bis ") +
                             DateToText(HKBis));
        WEGZeitLabel->setText(QStringLiteral("WEG-Abrechnungszeitraum: ") + DateToText(BKVon) + QStringLiteral(" bis ") +
                              DateToText(BKBis));
        BKZeitLabel->setVisible(m_sicht.bkZeit);
        HKZeitLabel->setVisible(m_sicht.hkZeit);
        WEGZeitLabel->setVisible(m_sicht.wegZeit);
        const bool gemeinsam = GemeinsamerZeitraum(BKVon, BKBis, HKVon, HKBis);
        BKHKRButton->setEnabled(gemeinsam);
        int bkhk = m_bkhkGewaehlt;
        // Settling both kinds together needs periods that GemeinsamerZeitraum accepts. Otherwise a
        // stored 1 becomes 2, operating costs alone, and the button for both is disabled.
        if (bkhk == 1 && !gemeinsam)
            bkhk = 2;
        // Where the cost kind cannot be chosen the code is 1 whatever was stored. A stored 3 from
        // another mode thus does not move the period to the heating costs: the hidden group shows
        // both kinds, and AbrVon becomes BKVon.
        if (!m_sicht.kostenArt)
            bkhk = 1;
        KostenGroup->setVisible(m_sicht.kostenArt);
        (bkhk == 2 ? BKRButton : bkhk == 3 ? HKRButton : BKHKRButton)->setChecked(true);
        if (wipl) {
            AbrVon = WiplVon;
            AbrBis = WiplBis;
        } else {
            // Only heating costs alone use the heating period; the other two kinds run over the
            // operating-cost period.
            AbrVon = bkhk == 3 ? HKVon : BKVon;
            AbrBis = bkhk == 3 ? HKBis : BKBis;
        }
    }
    // " Auswahl: " and the § 35 a notice of a mixed house.
    dxBarComboAuswahl->clear();
    // Position 1 is the restricted choice that FillEmpfaenger tests for. Its text depends on the
    // mode: mode 2 leaves out the owners living in their own flat, the other modes that offer the
    // choice take nobody else.
    if (m_sicht.auswahl)
        dxBarComboAuswahl->addItems({QStringLiteral("Alle"), m_modus == 2 ? QStringLiteral("Keine Eigennutzer")
                                                                           : QStringLiteral("Nur Eigennutzer")});
    AuswahlLabel->setVisible(m_sicht.auswahl);
    dxBarComboAuswahl->setVisible(m_sicht.auswahl);
    dxBarLargeButtonHinweis35a->setVisible(m_sicht.hinweis35a);
    m_fuellen = false;
    // From here on the handlers react to the user. The one call of FillEmpfaenger below replaces
    // the reads held back during the filling.
    m_shown = true;
    cxPageControl1->setCurrentIndex(SeiteEmpfaenger);
    FillEmpfaenger();
}

// Moves the period along with the chosen cost kind. If both kinds have the same period nothing is
// read again, and the recipients already chosen stay in the target list; otherwise FillEmpfaenger
// empties both lists.
void TAbrAuswDlg::kostenArtGeklickt()
{
    if (!m_shown)
        return;
    const bool hk = HKRButton->isChecked();
    const QDate von = hk ? HKVon : BKVon, bis = hk ? HKBis : BKBis;
    if (von == AbrVon && bis == AbrBis)
        return;
    AbrVon = von;
    AbrBis = bis;
    FillEmpfaenger();
}

// --- Recipients ----------------------------------------------------------------------------------

bool TAbrAuswDlg::FillEmpfaenger()
{
    // Every refill starts with both lists empty, so a choice made before is lost. The result is
    // false after a database error and when nobody falls into the period. It is true even if gaps
    // were found, which is why callers also look at m_probleme.
    SrcList->clear();
    DstList->clear();
    ProblemeListBox->clear();
    m_probleme.clear();
    EmpfaengerAnfrage a;
    a.onr = m_onr;
    a.modus = m_modus;
    a.hausArt = m_hausArt;
    a.abrVon = AbrVon;
    a.abrBis = AbrBis;
    a.wiplAltVon = WiplAltVon;
    a.wiplAltBis = WiplAltBis;
    // An empty combo box reports -1, which is raised to 0 here before it becomes a SendenAn.
    a.senden = SendenAn(qBound(0, dxBarComboSendenAn->currentIndex(), 4));
    // The restriction counts only where the choice is offered; otherwise everybody is read.
    a.auswahlEingeschraenkt = m_sicht.auswahl && dxBarComboAuswahl->currentIndex() == 1;
    EmpfaengerListe liste;
    try {
        // The namespace is needed: inside the class the plain name finds this method, not the free
        // function that does the reading.
        liste = kovaro::FillEmpfaenger(MainConnection(), a);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bewohner/Eigentümer konnten nicht gelesen werden."), e);
        return false;
    }
    AbrSeite = liste.abrSeite;
    // Withdrawn before the early return below, so that the problems page and its count from an
    // earlier filling do not linger.
    seiteAnbieten(SeiteProbleme, false);
    if (liste.quelle.isEmpty()) {
        // Buttons and counters are brought up to date before the message, so the window behind it
        // already shows the empty state.
        setButtons();
        UpdateZaehler();
        MsgDlg(QStringLiteral("Es sind keine Bewohner/Eigentümer im Abrechnungszeitraum vorhanden. Überprüfen Sie die "
                              "Stammdaten der Wohnung (Einzug: Beginn und Ende)."),
               mtInformation, 0, mbOK);
        return false;
    }
    SrcList->addItems(liste.quelle);
    setButtons();
    // Kept in the same order as the rows of the list box, because gewaehltesProblem uses the row
    // number as the index into this vector.
    m_probleme = std::move(liste.probleme);
    for (const Luecke& l : m_probleme)
        ProblemeListBox->addItem(l.zeile);
    ProblemeZeitLabel->setText(QStringLiteral("Abrechnungszeitraum: ") + DateToText(AbrVon) + QStringLiteral(" bis ") +
                               DateToText(AbrBis));
    if (liste.problemeAngeboten) {
        seiteAnbieten(SeiteProbleme, true);
        // Replaces the plain title that seiteAnbieten has just restored, so three gaps show as "3
        // Problem(e)".
        cxPageControl1->setTabText(SeiteProbleme, QString::number(m_probleme.size()) + QStringLiteral(" Problem(e) "));
        ProblemeListBox->setCurrentRow(0);
    }
    UpdateZaehler();
    return true;
}

// Counts the target list only, since the source list is not sent. ZaehleEmpfaenger also counts for
// the dispatch dialog, so both windows arrive at the same figures for the same lines.
void TAbrAuswDlg::UpdateZaehler()
{
    QStringList zeilen;
    for (int i = 0; i < DstList->count(); ++i)
        zeilen << DstList->item(i)->text();
    const EmpfaengerZaehler z = ZaehleEmpfaenger(zeilen);
    AnzDrucken = z.drucken;
    AnzEMail = z.email;
    AnzFax = z.fax;
    StatusPanels[0]->setText(QStringLiteral(" Drucken: ") + QString::number(AnzDrucken));
    StatusPanels[1]->setText(QStringLiteral(" EMail: ") + QString::number(AnzEMail));
    StatusPanels[2]->setText(QStringLiteral(" Fax: ") + QString::number(AnzFax));
}

// Follows the contents of the lists, not the selection, so it has to be called after each change
// to either of them.
void TAbrAuswDlg::setButtons()
{
    const bool quelle = SrcList->count() > 0, ziel = DstList->count() > 0;
    IncludeBtn->setEnabled(quelle);
    IncAllBtn->setEnabled(quelle);
    ExcludeBtn->setEnabled(ziel);
    ExAllBtn->setEnabled(ziel);
}

// Moves the marked rows and then marks a row near the old place, so that pressing the arrow again
// goes on from there. With nothing marked it does nothing.
void TAbrAuswDlg::moveSelected(QListWidget* von, QListWidget* nach)
{
    int erste = -1;
    for (int i = 0; i < von->count(); ++i)
        if (von->item(i)->isSelected()) {
            erste = i;
            break;
        }
    if (erste < 0)
        return;
    // Runs from the end, because takeItem moves up the rows behind it and a forward loop would
    // skip some. The moved rows therefore arrive in reverse: rows 1 and 3 are appended as 3, then
    // 1. takeItem gives up the item and addItem hands it to the other list, so it always has an
    // owner.
    for (int i = von->count() - 1; i >= 0; --i)
        if (von->item(i)->isSelected())
            nach->addItem(von->takeItem(i));
    // Clears the marks in the receiving list, so the opposite arrow does not pick up rows left
    // marked there.
    for (int i = 0; i < nach->count(); ++i)
        nach->item(i)->setSelected(false);
    if (von->count() > 0) {
        von->clearSelection();
        // The first gap decides, limited to the last remaining row. With rows 0 to 4 and 3 and 4
        // moved, three rows remain and min(3, 2) marks row 2.
        const int neu = qMin(erste, von->count() - 1);
        von->setCurrentRow(neu);
        von->item(neu)->setSelected(true);
    }
    setButtons();
    UpdateZaehler();
}

// Takes from the front until the list is empty, so the order is kept, unlike in moveSelected.
void TAbrAuswDlg::moveAll(QListWidget* von, QListWidget* nach)
{
    while (von->count() > 0)
        nach->addItem(von->takeItem(0));
    setButtons();
    UpdateZaehler();
}

void TAbrAuswDlg::IncludeBtnClick()
{
    moveSelected(SrcList, DstList);
}

void TAbrAuswDlg::IncAllBtnClick()
{
    moveAll(SrcList, DstList);
}

void TAbrAuswDlg::ExcludeBtnClick()
{
    moveSelected(DstList, SrcList);
}

void TAbrAuswDlg::ExAllBtnClick()
{
    moveAll(DstList, SrcList);
}

// --- Problems ------------------------------------------------------------------------------------

void TAbrAuswDlg::ZeitraumEdMenuItemClick()
{
    // The entry is a copy, so it outlives the refill below, which clears m_probleme. Without a
    // selected entry the helper has already told the user.
    const std::optional<Luecke> gewaehlt = gewaehltesProblem();
    if (!gewaehlt)
        return;
    const Luecke& p = *gewaehlt;
    const int knr = KontoDerZeile(p.konto);
    TEinAusZeitDlg dlg(this);
    try {
        const EigenerZeitraum gespeichert = LeseEigenenZeitraum(MainConnection(), m_onr, knr);
        dlg.Setzen(p.zeile, gespeichert);
        // Asks again until the entry is accepted or the dialog is cancelled. Each attempt has its
        // own unit of work, and an end before the beginning leaves it uncommitted.
        while (dlg.exec() == QDialog::Accepted) {
            db::UnitOfWork einheit(MainConnection());
            const ZeitraumAenderung z = ZeitraumAendern(MainConnection(), m_onr, knr, gespeichert, dlg.Zeitraum());
            if (z == ZeitraumAenderung::EndeVorBeginn) {
                MsgDlg(QStringLiteral("Endzeitraum kleiner als Anfangszeitraum. Bitte berichtigen."), mtInformation, 0, mbOK);
                continue;
            }
            // Reported before the commit, so the note on the changed house belongs to the same
            // unit of work as the new period.
            einheit.hausGeaendert(m_onr);
            einheit.commit();
            // Goes back to the recipients once no gap is left; otherwise the problems page stays
            // open for the next one.
            if (FillEmpfaenger() && m_probleme.empty())
                cxPageControl1->setCurrentIndex(SeiteEmpfaenger);
            break;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Zeitraum konnte nicht gespeichert werden."), e);
    }
}

std::optional<Luecke> TAbrAuswDlg::gewaehltesProblem()
{
    // The row is -1 when nothing is selected, so both bounds are checked before it serves as an
    // index.
    const int i = ProblemeListBox->currentRow();
    if (i >= 0 && size_t(i) < m_probleme.size())
        return m_probleme[size_t(i)];
    TaskDialog(QStringLiteral("Keinen Eintrag gewählt."),
               QStringLiteral("Um diese Funktion auszuführen müssen Sie einen Eintrag in der Liste auswählen."), QString(),
               tkInformation, mbOK);
    return std::nullopt;
}

void TAbrAuswDlg::VergessenMenuItemClick()
{
    const std::optional<Luecke> gewaehlt = gewaehltesProblem();
    if (!gewaehlt)
        return;
    const Luecke p = *gewaehlt;
    const int knr = KontoDerZeile(p.konto);
    // Account numbers from 200000 on are treated as owners, those below as residents: 200001 gives
    // "Eigentümer", 100012 "Bewohner". The word is built into every text below, also as the first
    // half of "...wechsel".
    const QString art = knr > 199999 ? QStringLiteral("Eigentümer") : QStringLiteral("Bewohner");
    const QString anweisung = QStringLiteral("Vergessenen ") + art + QStringLiteral("wechsel einfügen.");
    try {
        const EigenerZeitraum z = LeseEigenenZeitraum(MainConnection(), m_onr, knr);
        // For a current owner or resident the change is not inserted here. The message sends the
        // user to the master data and names the end of the account's own period as the date of the
        // change.
        if (WechselNurInStammdaten(knr, z.bis, AbrBis)) {
            TaskDialog(anweisung,
                       p.konto + QStringLiteral("\n\nIst ein aktueller ") + art +
                           QStringLiteral("! Um das Problem zu beheben:\n\nGehen Sie in den Register Verwaltung - Wohnung - "
                                          "Daten. Führen Sie einen ") +
                           art + QStringLiteral("wechsel am ") + DateToText(z.bis) + QStringLiteral(" durch!"),
                       QString(), tkInformation, mbOK);
            return;
        }
        if (TaskDialog(anweisung,
                       QStringLiteral("Fügt einen ") + art + QStringLiteral("wechsel für den Zeitraum \n\n") + DateToText(p.von) +
                           QStringLiteral(" - ") + DateToText(p.bis) + QStringLiteral("\nein."),
                       QString(), tkConfirmation, mbYesNo) != mrYes)
            return;
        // Nothing has been written up to this point; the user has just agreed to the gap's dates
        // shown in the question. The new account comes back as text and is named in the
        // confirmation.
        const QString neu = InsertLeerstandKonto(MainConnection(), m_onr, knr, p.von, p.bis);
        TaskDialog(QStringLiteral("Vergessenen ") + art + QStringLiteral("wechsel als Leerstand eingefügt."),
                   QStringLiteral("Haus ") + QStringLiteral("%1").arg(m_onr, 3, 10, QLatin1Char('0')) + u' ' + neu +
                       QStringLiteral(" Leerstand ") + DateToText(p.von) + QStringLiteral(" - ") + DateToText(p.bis) +
                       QStringLiteral("\n\nWichtiger Hinweis: Wenn es sich nicht um einen Leerstand handelt, geben Sie die "
                                      "Daten im Register Verwaltung - Wohnung - Ausgezogener ") +
                       art + QStringLiteral(" nachträglich ein!"),
                   QString(), tkInformation, mbOK);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Der Leerstand konnte nicht eingefügt werden."), e);
        return;
    }
    // The inserted vacancy changes who belongs to the period, so the list is read anew. This
    // stands outside the try block because FillEmpfaenger reports its own database errors.
    if (FillEmpfaenger() && m_probleme.empty())
        cxPageControl1->setCurrentIndex(SeiteEmpfaenger);
}

// --- "&Weiter" and closing ---------------------------------------------------------------------------

bool TAbrAuswDlg::ruecklageGeprueft()
{
    // The reserve check concerns the modes 2 and 3 with Land equal to 1. All other runs count as
    // checked without a read.
    if (!((m_modus == 2 || m_modus == 3) && Vars->Land == 1))
        return true;
    try {
        // Works on the session's shares, the same ones that runModi1bis5 later passes on to the
        // computation.
        return CheckRuecklageAnteile(MainConnection(), *DM_2, m_onr, Vars->RLAnteile, AbrVon, AbrBis, RuecklageHinweis);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Rücklagen konnten nicht geprüft werden."), e);
        // An unfinished check counts as failed, so OKBtnClick leaves the dialog open and the run
        // does not start.
        return false;
    }
}

// Lets the dialog close only after three hurdles: a recipient is chosen, gaps in the period are
// accepted by the user, and the reserve check agrees. The first one that fails leaves the window
// open with its entries.
void TAbrAuswDlg::OKBtnClick()
{
    if (DstList->count() == 0) {
        TaskDialog(QStringLiteral("Drucken der Abrechnung nicht möglich."),
                   QStringLiteral("Es sind keine Bewohner/Eigentümer zum Drucken einer Abrechnung ausgewählt."), QString(),
                   tkInformation, mbOK);
        return;
    }
    if (!m_probleme.empty()) {
        if (TaskDialog(QStringLiteral("Es wurden Lücken im Abrechnungszeitraum gefunden. Möchten Sie dennoch mit der "
                                      "Abrechnung fortfahren?"),
                       QStringLiteral("Die Lücken im Abrechnungszeitraum können Fehler bei der Umlage verursachen. Sie können "
                                      "die Fehler im Register \"Probleme\" beheben."),
                       QString(), tkConfirmation, mbYesNo) != mrYes) {
            // Leads straight to the page where the gaps can be mended.
            cxPageControl1->setCurrentIndex(SeiteProbleme);
            return;
        }
    }
    // The owners' result rows read the reserve shares of this house's check, also after "Ja".
    if (!ruecklageGeprueft())
        return;
    accept();
}

// accept() and reject() both end up here, so texts, options and window position are stored after a
// cancelled dialog too. formClose runs before the base class hides the window and before exec()
// returns, which is why the runs find the current options in m_opt.
void TAbrAuswDlg::done(int result)
{
    // A dialog that is not showing has nothing of the user's to store, and its controls may never
    // have been filled.
    if (isVisible())
        formClose();
    QDialog::done(result);
}

void TAbrAuswDlg::formClose()
{
    // The texts are written only after a memo had the focus, and then all eight together. The flag
    // is cleared only after the commit, so it stays set when the writing failed.
    if (m_memoBetreten) {
        AbrTexte t;
        const std::pair<QPlainTextEdit*, int> memos[] = {{BEinlMemo, NkEinl},   {BNachzMemo, NkNachz}, {BGuthMemo, NkGuth},
                                                         {EEinlMemo, WegEinl},  {ENachzMemo, WegNachz}, {EGuthMemo, WegGuth},
                                                         {WEinlMemo, WiplEinl}, {WEndeMemo, WiplAbschl}};
        for (const auto& [memo, i] : memos)
            t[size_t(i)] = memo->toPlainText();
        try {
            db::UnitOfWork einheit(MainConnection());
            SchreibeAbrTexte(MainConnection(), m_onr, t);
            einheit.commit();
            m_memoBetreten = false;
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Texte der Abrechnung konnten nicht gespeichert werden."), e);
        }
    }
    // Has to come before the saving and before exec() returns: both the stored settings and the
    // run that follows take their values from m_opt.
    m_opt = optionenAusFenster();
    IniFile ini = kovaIni();
    SpeichereOptionenBeimSchliessen(ini, m_onr, m_modus == 10 ? AbrSichtbarkeit{} : m_sicht, m_opt);
    SaveFormBounds(QStringLiteral("TAbrAuswDlg"), this);
    // Makes the next show event fill the dialog anew for its house and mode.
    m_shown = false;
}

// Notes an output as text when no callback is connected for it; RunAbrechnung empties the notes at
// its start.
void TAbrAuswDlg::ausgabe(const QString& was)
{
    m_ausgaben << was;
}

// --- The runs ------------------------------------------------------------------------------------

bool TAbrAuswDlg::RunAbrechnung(const abrechnung::Lauf& lauf)
{
    // House and mode are copied from the session once, so the dialog and the helpers work on the
    // same pair throughout the run.
    m_onr = Vars->AktObjekt;
    m_modus = Vars->AbrModus;
    AbrTitel = lauf.ueberschrift;
    HDModus = lauf.seite;
    // Without a period the old dates stay for now; in the modes 1 to 5 formShow sets them from the
    // house or the plan dates.
    if (lauf.zeitraum) {
        AbrVon = lauf.zeitraum->von;
        AbrBis = lauf.zeitraum->bis;
    }
    // The four dates are begin and end of the new plan, then begin and end of the old one. A
    // missing date becomes an invalid QDate.
    WiplVon = lauf.wiplDaten[0].value_or(QDate());
    WiplBis = lauf.wiplDaten[1].value_or(QDate());
    WiplAltVon = lauf.wiplDaten[2].value_or(QDate());
    WiplAltBis = lauf.wiplDaten[3].value_or(QDate());
    m_ausgaben.clear();

    db::Connection& conn = MainConnection();
    // Declared outside the try block so that the lock on the house lasts through the dialog, the
    // computation and the output; it is released on whichever return ends the function.
    std::optional<AbrHausSperre> sperre;
    try {
        sperre.emplace(conn, m_onr);
        m_hausArt = Vars->GetHausArt(m_onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnung konnte nicht begonnen werden."), e);
        return false;
    }
    // The lock object can exist without holding the house. The user is told, and nothing has been
    // read or changed by then.
    if (!sperre->gehalten()) {
        Vars->ShowInBearbeitung();
        return false;
    }
    m_sicht = m_modus == 10 ? AbrSichtbarkeit{} : SichtbareOptionen(m_modus, m_hausArt, Vars->Land);
    m_opt = AbrOptionen{};
    // Loaded onto fresh defaults, so no option of an earlier run in the same dialog object shines
    // through. The options that need the window follow in formShow.
    LadeOptionenVorAnzeige(kovaIni(), m_onr, m_opt);
    // Only the heating-cost run can return true. The certificates and the modes 1 to 5 hand over
    // their output themselves and return false even when all went well.
    switch (m_modus) {
    case 60:
        runBescheinigung();
        return false;
    case 10:
        return runHeizkosten();
    default:
        return runModi1bis5();
    }
}

void TAbrAuswDlg::runBescheinigung()
{
    // The session takes the mode of the underlying run before its environment is read.
    // RunHDBescheinigungZeigen later saves and restores this value, not 60.
    Vars->AbrModus = HDModus;
    try {
        BescheinigungVorbereiten(MainConnection(), m_onr);
        std::optional<HausKontext> haus = HausKontext::laden(MainConnection(), m_onr);
        AbrUmgebung u = AbrUmgebungAusSitzung(*Vars, haus.value_or(HausKontext{}));
        // The keys are loaded first, then those in use are marked, and only then are their totals
        // computed, because all three steps work on the session's same set of keys.
        Vars->LoadUmlageschluessel(m_onr, false);
        Vars->MarkUsedUmlageschluessel();
        CalcSchluesselTotals(MainConnection(), u, Vars->Schluessel, AbrBis);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bescheinigung konnte nicht vorbereitet werden."), e);
        return;
    }
    // The empty list stands for "no recipient lines": no dialog was shown in which they could have
    // been chosen, so they are built from the saved statement rows.
    if (abrAusgabeAufrufe().RunHDBescheinigung)
        abrAusgabeAufrufe().RunHDBescheinigung(*this, HDModus, AbrVon, AbrBis, {});
    else
        ausgabe(QStringLiteral("RunHDBescheinigung %1 %2 %3").arg(HDModus).arg(DateToText(AbrVon), DateToText(AbrBis)));
}

bool TAbrAuswDlg::runHeizkosten()
{
    // Has to be set before exec(), because formShow copies it into the combo box in this mode.
    m_opt.sendenAn = 2; // "Fax, Drucker"
    HKRButton->setChecked(true);
    if (exec() != QDialog::Accepted)
        return false;
    // Closing only hides the dialog, so its target list can still be read here.
    QStringList ziel;
    for (int i = 0; i < DstList->count(); ++i)
        ziel << DstList->item(i)->text();
    try {
        WaitCursor warten;
        std::optional<HausKontext> haus = HausKontext::laden(MainConnection(), m_onr);
        AbrID = FuehreHeizkostenLaufAus(MainConnection(), AbrUmgebungAusSitzung(*Vars, haus.value_or(HausKontext{})), ziel,
                                        AbrVon, AbrBis);
        // Overrides the page that FillEmpfaenger determined for the dialog: 8 for house kind 1,
        // otherwise 7.
        AbrSeite = m_hausArt == 1 ? 8 : 7;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Heizkostenabrechnung konnte nicht erstellt werden."), e);
        return false;
    }
    return true;
}

// Shows the dialog and, once it is confirmed, computes, prints and stores. The steps build on each
// other: exec() leaves the options in m_opt, the computation gives the results, and the output
// callbacks read both back through DruckEinstellungen.
bool TAbrAuswDlg::runModi1bis5()
{
    optionenInsFenster(m_opt);
    // A hidden box keeps its stored tick, so each of these options is combined with its visibility
    // again when the order is filled below.
    GNCheckBox->setVisible(m_sicht.opGN);
    cbBanken->setVisible(m_sicht.wegBanken);
    NichtUmlZuerstCheckBox->setVisible(m_sicht.umlZuerst);
    EigBewCheckBox->setVisible(m_sicht.eigMitBew);
    RechNrCheckBox->setVisible(m_sicht.rechNr);
    RechNrLabel->setVisible(m_sicht.rechNr);
    rechNrLabelSetzen();
    if (exec() != QDialog::Accepted)
        return false;

    const AbrOptionen o = m_opt;
    db::Connection& conn = MainConnection();
    IniFile ini = kovaIni();
    AbrAuftrag a;
    QStringList ziel;
    for (int i = 0; i < DstList->count(); ++i)
        ziel << DstList->item(i)->text();
    a.zielZeilen = ziel;
    // A reference into the order: what is written to v here and by the reading functions below
    // goes to the computation with a.
    AbrVorgaben& v = a.vorgaben;
    v.abrSeite = AbrSeite;
    // Translates the dialog's codes: 1 (both) becomes 3, 2 (operating costs) becomes 1, and 3
    // (heating costs) becomes 2. Mode 5 takes 3 in any case. DruckEinstellungen uses the same
    // mapping and has to change with it.
    v.kostenArt = (o.bkhk == 1 || m_modus == 5) ? 3 : o.bkhk == 2 ? 1 : 2;
    v.rundenAuf = RundenAufStufe(o.runden);
    v.nullwerte = o.nullW;
    v.nullpositionen = o.nullW2;
    v.istVZ = o.istVZ == 1;
    // An option counts only if it was visible. A tick stored from another mode or house kind would
    // otherwise act without the user seeing it.
    v.hgbVZ = m_sicht.hgbVZ && o.hgbVZAdd;
    v.ustAusweisen = m_sicht.ust && o.wegUst;
    v.opVerrechnen = m_sicht.opGN && o.opGN;
    v.abrVon = AbrVon;
    v.abrBis = AbrBis;
    v.nurBetriebskosten = o.bkhk == 2;
    v.umlageZuerst = m_sicht.umlZuerst && o.umlZuerst;
    v.ausstellungsort = o.ort;
    // Text that is not a full valid date in this format gives an invalid QDate.
    v.erstelltAm = QDate::fromString(HeuteMEdit->text(), QStringLiteral("dd.MM.yyyy"));
    v.spitzeAusweisen = false;
    v.imAuftragEigentuemer = m_sicht.eigMitBew && o.eigMitBew;
    v.rechNrUebernehmen = m_sicht.rechNr && o.rechNr;
    const bool wipl = m_modus == 4 || m_modus == 5;
    // A plan is based on the costs of the old plan period, a statement on those of its own period.
    a.basisVon = wipl ? WiplAltVon : AbrVon;
    a.basisBis = wipl ? WiplAltBis : AbrBis;
    a.rechNr = Vars->RechNr;
    a.rlAnteile = Vars->RLAnteile;
    AbrErgebnis e;
    try {
        WaitCursor warten;
        std::optional<HausKontext> haus = HausKontext::laden(conn, m_onr);
        a.umgebung = AbrUmgebungAusSitzung(*Vars, haus.value_or(HausKontext{}));
        LeseHausVorgaben(conn, m_onr, m_modus, v);
        TexteInVorgaben(LeseAbrTexte(conn, m_onr), v);
        // One dialog serves all pages of the run; the computation calls the function below for
        // each step that needs fixed amounts.
        TFestBEdDlg fest(this);
        fest.SetZeitraum(AbrVon, AbrBis);
        const FestbetragSchritt festbetraege = [&](int seite, const AbrSchluessel& schluessel) {
            // The wait cursor is lifted while the user types and put back afterwards. Qt keeps
            // override cursors on a stack, so each restore here needs its matching set, or the
            // outer WaitCursor would take away one too many.
            QGuiApplication::restoreOverrideCursor();
            // A function set from outside answers in place of the dialog; otherwise the dialog
            // itself asks. False means that the run should not go on.
            const bool weiter = FestbetraegeFragen ? FestbetraegeFragen(fest, seite, schluessel) : fest.Execute(seite, schluessel);
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            return weiter;
        };
        // Goes out of scope with the try block, so the progress window has vanished before the
        // messages below appear.
        AbrLaufFortschritt fortschritt(this);
        e = FuehreAbrechnungAus(*Main_DM, *DM_2, a, festbetraege, &fortschritt);
    } catch (const std::exception& ex) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnung konnte nicht erstellt werden. Die bisherigen Ergebnisse bleiben erhalten."),
                          ex);
    }
    if (e.abgebrochen)
        MsgDlg(QStringLiteral("Die Abrechnung wurde abgebrochen. Die bisherigen Ergebnisse bleiben erhalten."), mtInformation, 0,
               mbOK);
    // The session's number and keys and the dialog's results change only after a completed run; a
    // cancelled or failed one leaves them as they were.
    if (e.ausgefuehrt) {
        // Must be stored before the output callbacks below are called, because DruckEinstellungen
        // takes the instalments, banks and plan data from it.
        m_letzteVorgaben = v;
        Vars->RechNr = e.rechNr;
        Vars->Schluessel = e.schluessel;
        AbrID = e.abrId;
        NurAbrNr1 = e.nurAbrNr1;
        // Named before the statements go out: a cost no line passes on would otherwise vanish unseen.
        if (const QString fehlt = NichtVerteiltText(e.nichtVerteilt); !fehlt.isEmpty())
            MsgDlg(fehlt, mtWarning, 0, mbOK);
        if (abrAusgabeAufrufe().AbrDrucken)
            abrAusgabeAufrufe().AbrDrucken(*this, m_modus, ziel);
        else
            ausgabe(QStringLiteral("AbrDrucken %1: %2").arg(m_modus).arg(ziel.join(QStringLiteral(" | "))));
        // The certificates follow the statements and get the same recipient lines.
        if (m_sicht.hdBescheinigung && o.hdBescheinigung) {
            if (abrAusgabeAufrufe().RunHDBescheinigung)
                abrAusgabeAufrufe().RunHDBescheinigung(*this, m_modus, AbrVon, AbrBis, ziel);
            else
                ausgabe(QStringLiteral("RunHDBescheinigung %1 %2 %3").arg(m_modus).arg(DateToText(AbrVon), DateToText(AbrBis)));
        }
        if (m_sicht.rechNr && o.rechNr) {
            try {
                db::UnitOfWork einheit(conn);
                // The computation has counted the session's invoice number up. "Ja" writes it to
                // the master data; otherwise the session goes back to the stored number, so the
                // next run starts from there again.
                if (MsgDlg(QStringLiteral("Neue letzte Rechnungsnummer in die Stammdaten übernehmen?"), mtConfirmation, 0,
                           mbYesNo) == mrYes) {
                    RechNrUebernehmen(conn, m_onr, Vars->RechNr, v.imAuftragEigentuemer);
                    rechNrLabelSetzen();
                } else {
                    Vars->RechNr = GespeicherteRechNr(conn, m_onr);
                }
                einheit.commit();
            } catch (const db::DbError& ex) {
                Vars->ShowDbError(QStringLiteral("Die Rechnungsnummer konnte nicht gespeichert werden."), ex);
            }
        }
    }
    // Reached also after a cancelled or failed computation. Only cancelling the dialog leaves the
    // run's options unsaved here.
    SpeichereLaufOptionen(ini, m_onr, o);
    return false;
}

// Gathers the print settings from the session, the options of the closed dialog and the values of
// the last run. It is called anew for each printout, and the caller overrides single fields in its
// own copy.
AbrDruckEinstellungen TAbrAuswDlg::DruckEinstellungen() const
{
    AbrDruckEinstellungen e;
    e.modus = m_modus;
    e.hausArt = m_hausArt;
    e.land = Vars->Land;
    e.geldSymbol = Vars->GeldSymbol;
    e.hausArtText = m_hausArt == 1 ? QStringLiteral("Objekt") : QStringLiteral("Haus");
    // Step 4 is the button for no rounding, as in optionenInsFenster.
    e.nichtRunden = m_opt.runden == 4;
    e.istVZ = m_opt.istVZ != 3;
    e.nullwerteUnterdruecken = m_opt.nullW;
    e.gesamtsummeDrucken = m_opt.hausSumN;
    e.kostenArt = m_modus == 5 || m_opt.bkhk == 1 ? 3 : m_opt.bkhk == 2 ? 1 : 2;
    e.neueVZAusweisen = m_opt.neuVZ;
    // As in the order for the computation, an option hidden in this mode has no effect, even if it
    // is stored as ticked.
    e.bankenAnzeigen = m_sicht.wegBanken && m_opt.wegBanken;
    e.abrVon = AbrVon;
    e.abrBis = AbrBis;
    e.imAuftragEigentuemer = m_sicht.eigMitBew && m_opt.eigMitBew;
    e.nurAbrNr1 = NurAbrNr1;
    e.nachkommastellen = Vars->AbrNachkommastellen;
    // What the last run read of the house: instalments, payee banks, the old house money.
    e.zahlMonate = m_letzteVorgaben.zahlMonate;
    e.bankText1 = m_letzteVorgaben.bankText1;
    e.bankText2 = m_letzteVorgaben.bankText2;
    e.spitzeAusweisen = m_letzteVorgaben.spitzeAusweisen;
    e.widatenAlt = m_letzteVorgaben.widatenAlt;
    return e;
}

} // namespace kovaro
