/*
 * Shows the settlement page: a navigation bar of house statement commands beside three tabs whose
 * numbered steps start settlements, lists and plans. The steps do little themselves: they set the
 * mode in Vars, collect the options and dates, and pass them to the call sites in Aufrufe, which
 * other subsystems fill. RefreshAbrechnungsseite loads the current house into m_haus, chooses the
 * tabs by the kind of the house and then offers or disables the steps. The headings, report
 * periods and several steps read m_haus, so they show the house as of the last refresh. The three
 * list steps share one dataset, m_liste, and settlement runs pass through lauf, which hides the
 * page's controls meanwhile.
 */
#include "mainwindow/ui/abrechnung_seite.h"

#include "association/wipl_assistent.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/date_routines.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/haus_aenderungen.h"
#include "mainwindow/ui/main_commands.h"
#include "reports/bericht_kopf.h"
#include "statements/ui/umlage_kontroll_druck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

using namespace abrechnung;

namespace {

/// A step's caption: clickable, underlined while the mouse is over it.
class SchrittLabel : public QLabel
{
public:
    SchrittLabel(const QString& text, bool fett, std::function<void()> run, QWidget* parent)
        : QLabel(text, parent), m_run(std::move(run))
    {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setBold(fett);
        setFont(f);
        setWordWrap(true);
    }

protected:
    void enterEvent(QEnterEvent*) override { unterstreichen(true); }
    void leaveEvent(QEvent*) override { unterstreichen(false); }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        // Qt sends no mouse events to a disabled widget, so disabling the label in
        // schritteAnbieten is enough to block its step.
        if (m_run)
            m_run();
    }

private:
    void unterstreichen(bool on)
    {
        // Starts from the label's present font, so the bold type of a first step survives the
        // underlining.
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }
    std::function<void()> m_run;
};

// Reads a date as the period dialog shows it. Outer blanks are ignored; an empty text or an
// impossible day gives nullopt: " 01.01.2025 " is read, "31.02.2025" is not.
std::optional<QDate> datumAusText(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace

TAbrechnungsSeite::TAbrechnungsSeite(MainCommands& commands, Aufrufe& aufrufe, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_aufrufe(aufrufe), m_liste(std::make_unique<QueryDataset>(MainConnection()))
{
    setObjectName(QStringLiteral("AbrechnungsSeite"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 6, 6, 6);
    m_navBar = buildNavBar();
    h->addWidget(m_navBar);
    auto* rechts = new QVBoxLayout;
    m_titel = new QLabel(this);
    m_titel->setObjectName(QStringLiteral("AbrTitelLabel"));
    QFont tf = m_titel->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    tf.setBold(true);
    m_titel->setFont(tf);
    rechts->addWidget(m_titel);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("cxPageControlAbr"));
    m_nkTab = buildNebenkosten();
    m_wegTab = buildWeg();
    m_wiplTab = buildWirtschaftsplan();
    // The tab positions double as the values of the Tab enumeration: titelSetzen compares the
    // current index with Nebenkosten and Weg, and the refresh casts 0 to 2 to Tab. The order of
    // these calls must therefore match the enumeration.
    m_tabs->addTab(m_nkTab, QStringLiteral("Nebenkostenabrechnung"));
    m_tabs->addTab(m_wegTab, QStringLiteral("WEG-Abrechnung"));
    m_tabs->addTab(m_wiplTab, QStringLiteral("Wirtschaftsplan"));
    rechts->addWidget(m_tabs, 1);
    h->addLayout(rechts, 1);
    // Connected only after the tabs were added, because adding the first tab already changes the
    // current index and would run this handler during construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Showing, hiding and selecting tabs during a refresh also changes the index. Those
        // changes are not the user's choice and must not be remembered.
        if (m_refreshing)
            return;
        // Only the tabs from Weg on are remembered. A change to the first tab leaves the
        // remembered one as it was, and the next refresh passes that to TabsFuerHausArt.
        if (index >= Weg)
            m_gemerkterTab = index;
        titelSetzen();
    });
    // A new business year or changed house data show in the heading and the steps at once.
    new HausAenderungen(
        this, [this](int onr) { return isVisible() && Vars && onr == Vars->AktObjekt; }, [this] { RefreshAbrechnungsseite(); });

    // What each step opens; the call sites are read when the page is refreshed, as subsystems
    // connect them after the page exists.
    const Aufrufe& a = m_aufrufe;
    // Turns a member of the call sites into a test that is evaluated on each call instead of now.
    // For example, da(&Aufrufe::Bericht) answers false until a report handler is installed and
    // true from then on.
    const auto da = [&a](auto Aufrufe::*eintrag) { return [&a, eintrag] { return bool(a.*eintrag); }; };
    // The keys are the object names given to addSchritt. They must agree letter by letter, as
    // schritteAnbieten passes over a key that has no widget, and the step would then stay enabled
    // whatever its call site says.
    for (const char* name : {"MietNKButton", "cxButtonHDBew", "WEGAbrButton", "cxButtonHD", "WiplEinzelnButton"})
        m_verbunden.insert(QString::fromLatin1(name), da(&Aufrufe::Abrechnung));
    for (const char* name : {"MietNKSammel", "WEGGeldButton", "WEGSammelListButton"})
        m_verbunden.insert(QString::fromLatin1(name), da(&Aufrufe::Bericht));
    // This step needs two call sites, the choice and the report, so it is offered only when both
    // are set.
    m_verbunden.insert(QStringLiteral("MietUmlKontrollButton"), [&a] { return a.UmlageKontrollWahl && a.Bericht; });
    for (const char* name : {"MietKontrollButton", "WEGKontrollListButton"})
        m_verbunden.insert(QString::fromLatin1(name), da(&Aufrufe::KontrollListen));
    for (const char* name : {"MietGNButton", "WEGGNButton"})
        m_verbunden.insert(QString::fromLatin1(name), da(&Aufrufe::GuthabenNachzahlungen));
    for (const char* name : {"MietNeueVZButton", "WiplNeuHausgeldButton"})
        m_verbunden.insert(QString::fromLatin1(name), da(&Aufrufe::GeldAnpassung));
    m_verbunden.insert(QStringLiteral("MietAnzZaehlerstaendeSpeichernButton"), da(&Aufrufe::NeuesWirtschaftsjahr));
    m_verbunden.insert(QStringLiteral("WEGRuecklagenButton"), da(&Aufrufe::Ruecklagen));
    m_verbunden.insert(QStringLiteral("WEGAntZaehlerstaendeSpeichern"), da(&Aufrufe::AnteileZaehlerstaendeSpeichern));
    m_verbunden.insert(QStringLiteral("cxButtonRLVermoegen"), da(&Aufrufe::WegAbstimmung));
    // This step depends on the global period dialog instead of a call site; the pointer is looked
    // at anew on each refresh.
    m_verbunden.insert(QStringLiteral("WiplNeuesJahrButton"), [] { return WiplZeitDlg != nullptr; });
    m_verbunden.insert(QStringLiteral("WiplGelanteKostenButton"), da(&Aufrufe::WiplKosten));
    m_verbunden.insert(QStringLiteral("cxButton2a"), da(&Aufrufe::WiplHeizkosten));
    m_verbunden.insert(QStringLiteral("WiplGesButton"), da(&Aufrufe::GesamtWirtschaftsplan));
    // Has to come last: it walks the tests filled in above and sets the widgets the three build
    // methods created.
    schritteAnbieten();
}

TAbrechnungsSeite::~TAbrechnungsSeite() = default;

// --- Building --------------------------------------------------------------------------------------

void TAbrechnungsSeite::addSchritt(QGridLayout* grid, int row, const QString& nummer, const QString& caption, const char* name,
                                   void (TAbrechnungsSeite::*handler)(), bool erster)
{
    // The button and the caption run the same handler and are stored under the same name in two
    // maps, which lets other methods enable, hide or relabel a step by its name. The grid must
    // already sit on its widget, since both take their parent from it.
    auto* b = new QPushButton(nummer, grid->parentWidget());
    b->setObjectName(QString::fromLatin1(name));
    auto run = [this, handler] { (this->*handler)(); };
    connect(b, &QPushButton::clicked, this, run);
    auto* l = new SchrittLabel(caption, erster, run, grid->parentWidget());
    grid->addWidget(b, row, 0, Qt::AlignTop);
    grid->addWidget(l, row, 1);
    m_schritte.insert(QString::fromLatin1(name), b);
    m_texte.insert(QString::fromLatin1(name), l);
}

// Adds an italic note in the caption column, without a button beside it. The label is returned for
// callers that show or hide the note later.
QLabel* TAbrechnungsSeite::addHinweis(QGridLayout* grid, int row, const QString& text)
{
    auto* l = new QLabel(text, grid->parentWidget());
    l->setWordWrap(true);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    grid->addWidget(l, row, 1);
    return l;
}

QWidget* TAbrechnungsSeite::buildNebenkosten()
{
    // Created without a parent; addTab in the constructor hands the page over to the tab widget.
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setColumnStretch(1, 1);
    // Counts the grid rows: each step or note takes the current row and moves on by one, so a line
    // can be inserted without renumbering the others.
    int r = 0;
    const QString zuerstNka = QStringLiteral("Wichtiger Hinweis: Bitte zuerst \"1. Nebenkostenabrechnung\" ausführen");
    addSchritt(g, r++, QStringLiteral("1."), QStringLiteral("Nebenkostenabrechnungen für Bewohner"), "MietNKButton",
               &TAbrechnungsSeite::MietNKButtonClick, true);
    addSchritt(g, r++, QStringLiteral("2."), QStringLiteral("Nebenkostenabrechnung als Sammelliste"), "MietNKSammel",
               &TAbrechnungsSeite::MietNKSammelClick);
    addHinweis(g, r++, zuerstNka);
    addSchritt(g, r++, QStringLiteral("3."), QStringLiteral("Umlagekontroll - Liste"), "MietUmlKontrollButton",
               &TAbrechnungsSeite::MietUmlKontrollButtonClick);
    addHinweis(g, r++, zuerstNka);
    addSchritt(g, r++, QStringLiteral("4."), QStringLiteral("Liste der Guthaben/Nachzahlungen und andere Kontrolllisten"),
               "MietKontrollButton", &TAbrechnungsSeite::MietKontrollButtonClick);
    addHinweis(g, r++, zuerstNka);
    addSchritt(g, r++, QStringLiteral("5."), QStringLiteral("Guthaben/Nachzahlungen sollstellen"), "MietGNButton",
               &TAbrechnungsSeite::MietGNButtonClick);
    addHinweis(g, r++, zuerstNka);
    addSchritt(g, r++, QStringLiteral("6."), QStringLiteral("Liste der neuen Vorauszahlungen"), "MietNeueVZButton",
               &TAbrechnungsSeite::MietNeueVZButtonClick);
    addSchritt(g, r++, QStringLiteral("7."), QStringLiteral("Anteile und Zählerstände speichern, neues Wirtschaftsjahr eingeben"),
               "MietAnzZaehlerstaendeSpeichernButton", &TAbrechnungsSeite::MietAnzZaehlerstaendeSpeichernButtonClick);
    addSchritt(g, r++, QStringLiteral("8."), QStringLiteral("Bescheinigung §35a"), "cxButtonHDBew",
               &TAbrechnungsSeite::cxButtonHDBewClick);
    // Kept in a member because schritteAnbieten shows it only when a settlement exists for the
    // house's current period.
    m_nkErstellt = addHinweis(g, r++, QStringLiteral(" \"1. Nebenkostenabrechnung\" bereits erstellt!"));
    m_nkErstellt->setObjectName(QStringLiteral("MietNKErstelltHinweis"));
    // After the last note r is the first unused row, 13 here. Giving it all the stretch keeps the
    // steps together at the top.
    g->setRowStretch(r, 1);
    return w;
}

QWidget* TAbrechnungsSeite::buildWeg()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    // The radio buttons get a widget of their own so that the refresh can hide the whole row, and
    // so that they exclude only each other.
    m_wegWahl = new QWidget(w);
    auto* wahl = new QHBoxLayout(m_wegWahl);
    wahl->setContentsMargins(0, 0, 0, 0);
    EBGemeinsamRadio = new QRadioButton(QStringLiteral("E/B gemeinsam"), m_wegWahl);
    EBGetrenntRadio = new QRadioButton(QStringLiteral("E/B getrennt"), m_wegWahl);
    // One button is checked from the start, so the handlers can rely on isChecked of the other
    // alone: "E/B gemeinsam" off means separate.
    EBGetrenntRadio->setChecked(true);
    wahl->addWidget(EBGemeinsamRadio);
    wahl->addWidget(EBGetrenntRadio);
    wahl->addStretch(1);
    v->addWidget(m_wegWahl);
    // The tab itself is laid out by the vertical box, so the grid needs its own widget; addSchritt
    // and addHinweis take it as the parent of what they create.
    auto* inner = new QWidget(w);
    auto* g = new QGridLayout(inner);
    g->setContentsMargins(0, 0, 0, 0);
    g->setColumnStretch(1, 1);
    int r = 0;
    const QString zuerstWeg = QStringLiteral("Wichtiger Hinweis: Bitte zuerst \"1. WEG-Abrechnung\" ausführen");
    addSchritt(g, r++, QStringLiteral("1."), QStringLiteral("WEG-Abrechnung (Einzelabrechnung)"), "WEGAbrButton",
               &TAbrechnungsSeite::WEGAbrButtonClick, true);
    addSchritt(g, r++, QStringLiteral("2."), QStringLiteral("Rücklagen-Abrechnung"), "WEGRuecklagenButton",
               &TAbrechnungsSeite::WEGRuecklagenButtonClick);
    addHinweis(g, r++, QStringLiteral("Teil der WEG-Abrechnung (Einzelabrechnung)"));
    addSchritt(g, r++, QStringLiteral("3."), QStringLiteral("Veränderung des Geldbestandes, Entwicklung Bankkonten "),
               "WEGGeldButton", &TAbrechnungsSeite::WEGGeldButtonClick);
    addHinweis(g, r++, QStringLiteral("Wichtiger Hinweis: Bitte zuerst \"2. Rücklagen-Abrechnung\" ausführen"));
    addSchritt(g, r++, QStringLiteral("4."), QStringLiteral("WEG-Abrechnung als Sammelliste"), "WEGSammelListButton",
               &TAbrechnungsSeite::WEGSammelListButtonClick);
    addHinweis(g, r++, zuerstWeg);
    addSchritt(g, r++, QStringLiteral("5."), QStringLiteral("Kontroll-Listen, Ust.-Liste und Liste der Guthaben/Nachzahlungen"),
               "WEGKontrollListButton", &TAbrechnungsSeite::WEGKontrollListButtonClick);
    addHinweis(g, r++, zuerstWeg);
    addSchritt(g, r++, QStringLiteral("6."), QStringLiteral("Guthaben/Nachzahlungen sollstellen"), "WEGGNButton",
               &TAbrechnungsSeite::WEGGNButtonClick);
    addHinweis(g, r++, zuerstWeg);
    addSchritt(g, r++, QStringLiteral("7."), QStringLiteral("Anteile und Zählerstände speichern"),
               "WEGAntZaehlerstaendeSpeichern", &TAbrechnungsSeite::WEGAntZaehlerstaendeSpeichernClick);
    addHinweis(g, r++, QStringLiteral("Hinweis: Erst Speichern, wenn alle Anteile und Zähler richtig erfasst wurden"));
    addSchritt(g, r++, QStringLiteral("8."), QStringLiteral("Bescheinigung §35a"), "cxButtonHD", &TAbrechnungsSeite::cxButtonHDClick);
    addSchritt(g, r++, QStringLiteral("9."), QStringLiteral("Abstimmung Rücklagen/Vermögen"), "cxButtonRLVermoegen",
               &TAbrechnungsSeite::cxButtonRLVermoegenClick);
    // Shown or hidden by schritteAnbieten, like the note on the rental tab, but from the query for
    // the WEG settlement.
    m_wegErstellt = addHinweis(g, r++, QStringLiteral(" \"1. WEG-Abrechnung\" bereits erstellt."));
    m_wegErstellt->setObjectName(QStringLiteral("WEGAbrErstelltHinweis"));
    for (const char* text : {" \"2. Rücklagen Abrechnung\" bereits erstellt.", "Rechnungsabgrenzungsposten gebucht",
                             "Mieten an Eigentümer ausbezahlt (SEV)"})
        addHinweis(g, r++, QString::fromUtf8(text));
    g->setRowStretch(r, 1);
    v->addWidget(inner, 1);
    return w;
}

QWidget* TAbrechnungsSeite::buildWirtschaftsplan()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    // Hidden as a whole by the refresh unless the house is of kind 2. The choice is read when the
    // individual plans are made.
    m_wiplWahl = new QWidget(w);
    auto* wahl = new QHBoxLayout(m_wiplWahl);
    wahl->setContentsMargins(0, 0, 0, 0);
    WiplEigentuemerRadio = new QRadioButton(QStringLiteral("Eigentümer"), m_wiplWahl);
    WiplGemeinsamRadio = new QRadioButton(QStringLiteral("Eigentümer und Bewohner gemeinsam"), m_wiplWahl);
    WiplEigentuemerRadio->setChecked(true);
    wahl->addWidget(WiplEigentuemerRadio);
    wahl->addWidget(WiplGemeinsamRadio);
    wahl->addStretch(1);
    v->addWidget(m_wiplWahl);

    auto* optionen = new QGridLayout;
    NullwerteCheck = new QCheckBox(QStringLiteral("Nullwerte unterdrücken"), w);
    MieterZuerstCheck = new QCheckBox(QStringLiteral("Konten zur Umlage auf evtl. Mieter zuerst"), w);
    AltNeuNullCheck = new QCheckBox(QStringLiteral("nur Positionen unterdrücken, deren alte und neue Kosten 0 sind"), w);
    SortCBox = new QComboBox(w);
    // The position of an entry is what WiplGesButtonClick passes on as the sort order: 0 for the
    // account number, 1 for the name. Reordering the entries would change the meaning of the
    // value.
    SortCBox->addItems({QStringLiteral("Konto-Nr."), QStringLiteral("Konto-Bezeichnung")});
    EnterGehtWeiter(SortCBox);
    optionen->addWidget(NullwerteCheck, 0, 0);
    auto* sort = new QHBoxLayout;
    sort->addWidget(new QLabel(QStringLiteral("Sortiert nach:"), w));
    sort->addWidget(SortCBox);
    sort->addStretch(1);
    optionen->addLayout(sort, 0, 1);
    optionen->addWidget(MieterZuerstCheck, 1, 0);
    optionen->addWidget(AltNeuNullCheck, 1, 1);
    v->addLayout(optionen);
    // The two ways of suppressing rows exclude each other.
    connect(NullwerteCheck, &QCheckBox::toggled, this, [this](bool on) {
        // Reacts only to switching on. Clearing the other box makes it report "off", which does
        // nothing, so the two handlers cannot call each other endlessly, and both boxes may be off
        // together.
        if (on)
            AltNeuNullCheck->setChecked(false);
    });
    connect(AltNeuNullCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            NullwerteCheck->setChecked(false);
    });

    auto* inner = new QWidget(w);
    auto* g = new QGridLayout(inner);
    g->setContentsMargins(0, 0, 0, 0);
    g->setColumnStretch(1, 1);
    int r = 0;
    // This caption is only a start value: the refresh and the step's own handler replace it with
    // the period set in the dialog.
    addSchritt(g, r++, QStringLiteral("1."), QStringLiteral("Neues Wirtschaftsjahr eingeben, eingestellt ist "),
               "WiplNeuesJahrButton", &TAbrechnungsSeite::WiplNeuesJahrButtonClick, true);
    addSchritt(g, r++, QStringLiteral("2."), QStringLiteral("Geplante Kosten für das neue Wirtschaftsjahr eingeben."),
               "WiplGelanteKostenButton", &TAbrechnungsSeite::WiplGelanteKostenButtonClick);
    addSchritt(g, r++, QStringLiteral("2a."), QStringLiteral("Geplante Heizkosten eingeben (interne Heizkostenabrechnung)."),
               "cxButton2a", &TAbrechnungsSeite::cxButton2aClick);
    addSchritt(g, r++, QStringLiteral("3."), QStringLiteral("Gesamtwirtschaftsplan Haus erstellen."), "WiplGesButton",
               &TAbrechnungsSeite::WiplGesButtonClick);
    addSchritt(g, r++, QStringLiteral("4."), QStringLiteral("Einzelwirtschaftspläne für Eigentümer erstellen. "),
               "WiplEinzelnButton", &TAbrechnungsSeite::WiplEinzelnButtonClick);
    addHinweis(g, r++, QStringLiteral("Aufgrund der Planvorgaben erfolgt die Neuberechnung des Hausgeldes."));
    addSchritt(g, r++, QStringLiteral("5."),
               QStringLiteral("Neue Hausgelder aufgrund der Einzelwirtschaftspläne  automatisch in die \n"
                              "Stammdaten der Eigentümer übernehmen."),
               "WiplNeuHausgeldButton", &TAbrechnungsSeite::WiplNeuHausgeldButtonClick);
    addHinweis(g, r++, QStringLiteral("Hausgeld rückwirkend sollstellen (Abrechnungsspitze). "));
    g->setRowStretch(r, 1);
    v->addWidget(inner, 1);
    return w;
}

QWidget* TAbrechnungsSeite::buildNavBar()
{
    auto* nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("dxNavBarListen"));
    nav->setFixedWidth(230);
    auto* v = new QVBoxLayout(nav);
    v->setContentsMargins(0, 0, 0, 0);
    auto* kopf = new QLabel(QStringLiteral("Hausabrechnungen"), nav);
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);
    v->addWidget(kopf);
    struct Eintrag
    {
        const char* caption;
        const char* id;
    };
    // Makes a titled box with one flat button per entry. The command id serves three purposes:
    // object name of the button, key in m_navKnoepfe and argument of trigger.
    auto gruppe = [this, nav, v](const QString& titel, std::initializer_list<Eintrag> eintraege) {
        auto* box = new QGroupBox(titel, nav);
        auto* bv = new QVBoxLayout(box);
        for (const Eintrag& e : eintraege) {
            auto* b = new QToolButton(box);
            // The captions contain umlauts and "ß" and are therefore read as UTF-8; the ids are
            // plain ASCII.
            b->setText(QString::fromUtf8(e.caption));
            b->setObjectName(QString::fromLatin1(e.id));
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The handler captures this copy by value, as the entry it comes from exists only
            // during the call.
            const QString id = QString::fromLatin1(e.id);
            connect(b, &QToolButton::clicked, this, [this, id] { m_commands.trigger(id); });
            m_navKnoepfe.insert(id, b);
            bv->addWidget(b);
        }
        v->addWidget(box);
    };
    // The ids have to be spelled exactly as in the command registry, or the buttons would find no
    // command to trigger.
    gruppe(QStringLiteral("Einzelnes Objekt"), {{"Hausabrechnung", "Hausabechnung1Click"},
                                                {"Einnahme/Überschußrechnung", "Einnahmeberschurechnung1Click"},
                                                {"USt.-Liste", "USTListe1Click"}});
    gruppe(QStringLiteral("Sammelabrechnung"), {{"Hausabrechnung", "SammelHausabrechnung1Click"},
                                                {"Einnahme/Überschußrechnung", "SammelEinnahmeberschurechnung1Click"},
                                                {"UST-Liste", "SammelUSTListe1Click"}});
    gruppe(QStringLiteral("Heizkosten"), {{"Heizkostenabrechnung", "Heizkostenabrechnung1Click"}});
    v->addStretch(1);
    // Commands may be registered or change their state after the page was built. The signal
    // updates the one button concerned without a refresh of the whole page.
    connect(&m_commands.registry(), &CommandRegistry::availabilityChanged, this, &TAbrechnungsSeite::navKnopfAnbieten);
    return nav;
}

// --- Refresh ---------------------------------------------------------------------------------------

int TAbrechnungsSeite::hausArt() const
{
    // Taken from the current selection, not from m_haus, so it holds even before the house data
    // are loaded or when loading them failed. The values are 0 for rental, 1 for an owners'
    // association and 2 for both.
    return Vars->Auswahl().Kontext().hausArt();
}

// Sets the heading for the current tab. The first two headings are built from m_haus, so it must
// be loaded before; the one of the plan takes no house data. lauf also passes this text on as the
// heading of the run.
void TAbrechnungsSeite::titelSetzen()
{
    const int tab = m_tabs->currentIndex();
    m_titel->setText(tab == Nebenkosten ? nebenkostenTitel(m_haus)
                                        : tab == Weg ? wegTitel(m_haus) : wirtschaftsplanTitel());
}

void TAbrechnungsSeite::RefreshAbrechnungsseite()
{
    // Stays set until the end of the method, so the tab changes made here neither overwrite
    // m_gemerkterTab nor set the heading from the previous house's data.
    m_refreshing = true;
    m_tabs->hide();
    const int art = hausArt();
    // Decides both which tabs the kind of house has and which becomes current, taking the
    // remembered tab into account.
    const Tabs tabs = TabsFuerHausArt(art, m_gemerkterTab);
    for (int i = 0; i < 3; ++i)
        m_tabs->setTabVisible(i, std::find(tabs.sichtbar.begin(), tabs.sichtbar.end(), Tab(i)) != tabs.sichtbar.end());
    // Set after the visibility, because hiding the current tab makes the tab widget move to
    // another one by itself.
    m_tabs->setCurrentIndex(tabs.aktiv);
    try {
        // A house that is not found gives a default context, so the remaining steps need no
        // special case.
        m_haus = HausKontext::laden(MainConnection(), Vars->AktObjekt).value_or(HausKontext{});
    } catch (const db::DbError& e) {
        // Drops the data of the house shown before; otherwise its periods would appear under the
        // new selection.
        m_haus = {};
        Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
    }
    titelSetzen();
    // Step 2a concerns only heating costs settled internally. The button and its caption are
    // separate widgets, so both have to be switched.
    m_schritte.value(QStringLiteral("cxButton2a"))->setVisible(!m_haus.heizExtern());
    m_texte.value(QStringLiteral("cxButton2a"))->setVisible(!m_haus.heizExtern());
    // A choice between owners and residents arises only in a house of kind 2; for the other kinds
    // the row is hidden.
    m_wegWahl->setVisible(art == 2);
    m_wiplWahl->setVisible(art == 2);
    m_tabs->show();
    if (art == 1 || art == 2) {
        if (WiplZeitDlg) {
            // Called first so that the date fields belong to the current house when they are read
            // below. The click on the step makes the same call with true and evaluates its result.
            WiplZeitDlg->ShowWiplZeitraum(false);
            m_texte.value(QStringLiteral("WiplNeuesJahrButton"))
                ->setText(QStringLiteral("Jahr eingeben, eingestellt ist ") + WiplZeitDlg->cxDateEdit1->text() +
                          QStringLiteral(" bis ") + WiplZeitDlg->cxDateEdit2->text());
        }
        // 0 means that no year has been chosen. The current year is filled in once, and later
        // refreshes keep the value.
        if (m_wiplJahr == 0)
            m_wiplJahr = QDate::currentDate().year();
    }
    // Runs after the house was loaded, since the notes about existing settlements are looked up
    // for the period in m_haus.
    schritteAnbieten();
    m_refreshing = false;
}

// Brings the steps, the navigation buttons and the two "bereits erstellt" notes up to date. It
// changes only their state, so it can be repeated at will.
void TAbrechnungsSeite::schritteAnbieten()
{
    for (auto it = m_verbunden.cbegin(); it != m_verbunden.cend(); ++it) {
        // Asked anew each time, as a subsystem may have connected its handler since the last call.
        const bool da = it.value()();
        for (QWidget* w : {static_cast<QWidget*>(m_schritte.value(it.key())), static_cast<QWidget*>(m_texte.value(it.key()))}) {
            // The maps return null for an unknown name; such a key is passed over.
            if (!w)
                continue;
            w->setEnabled(da);
            w->setToolTip(da ? QString() : MainCommands::NotAvailableText);
        }
    }
    for (auto it = m_navKnoepfe.cbegin(); it != m_navKnoepfe.cend(); ++it)
        navKnopfAnbieten(it.key());
    bool nk = false, weg = false;
    // The constructor calls this too, when Vars may not be set; without a valid start of the
    // period there is nothing to look up. In both cases the notes stay hidden.
    if (Vars && m_haus.bkVon().isValid()) {
        try {
            const Zeitraum z{m_haus.bkVon(), m_haus.bkBis()};
            // The last argument selects the settlement: false for the residents' one, true for the
            // WEG one. If the second query fails, the first result still counts and only the WEG
            // note stays hidden.
            nk = AbrechnungErstellt(MainConnection(), Vars->AktObjekt, z, false);
            weg = AbrechnungErstellt(MainConnection(), Vars->AktObjekt, z, true);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Abrechnung konnte nicht gelesen werden."), e);
        }
    }
    m_nkErstellt->setVisible(nk);
    m_wegErstellt->setVisible(weg);
}

// Called for every command whose availability changes, so most ids may have no button here; those
// are ignored.
void TAbrechnungsSeite::navKnopfAnbieten(const QString& id)
{
    QToolButton* b = m_navKnoepfe.value(id);
    if (!b)
        return;
    const bool da = m_commands.isAvailable(id);
    b->setEnabled(da);
    b->setToolTip(da ? QString() : MainCommands::NotAvailableText);
}

// --- Shared parts of the steps ---------------------------------------------------------------------

void TAbrechnungsSeite::zeigeBereich(bool sichtbar)
{
    // Hides the tabs and the navigation bar but not the heading, which therefore remains readable
    // during a run. Each call with false needs one with true on every path out of the step.
    m_tabs->setVisible(sichtbar);
    m_navBar->setVisible(sichtbar);
}

// Starts a settlement run with the data the step has prepared. The caller must have set
// Vars->AbrModus before, because the mode is copied into the run here. The area comes back as soon
// as the call returns, also when no handler is connected.
void TAbrechnungsSeite::lauf(Lauf l)
{
    zeigeBereich(false);
    l.ueberschrift = m_titel->text();
    l.abrModus = Vars->AbrModus;
    if (m_aufrufe.Abrechnung)
        m_aufrufe.Abrechnung(l);
    zeigeBereich(true);
}

// The last stage of the list steps. They fill m_liste with the statement and its parameters but do
// not open it themselves.
void TAbrechnungsSeite::bericht(const QString& typ, QueryDataset& daten, const reports::BerichtKopf& kopf)
{
    BerichtZeigen(m_aufrufe, typ, daten, kopf);
}

// The four dates of the period dialog as text, in the order of its fields: the first two are start
// and end of the plan period. Without the dialog all four are empty, so callers can index the
// result without a check.
std::array<QString, 4> TAbrechnungsSeite::wiplDaten() const
{
    if (!WiplZeitDlg)
        return {};
    return {WiplZeitDlg->cxDateEdit1->text(), WiplZeitDlg->cxDateEdit2->text(), WiplZeitDlg->cxDateEdit3->text(),
            WiplZeitDlg->cxDateEdit4->text()};
}

// --- Tab "Nebenkostenabrechnung" -------------------------------------------------------------------

void TAbrechnungsSeite::MietNKButtonClick()
{
    // Must precede lauf, which reads the mode when it fills in the run.
    Vars->AbrModus = 1;
    lauf({});
}

void TAbrechnungsSeite::MietNKSammelClick()
{
    // m_liste is shared with the two WEG lists, so the old query is closed and its parameters are
    // removed before the new statement is set. Otherwise values such as IART or DTVON of another
    // list could remain.
    m_liste->close();
    m_liste->clearParams();
    m_liste->setSql(NkSammelSql());
    m_liste->setParam(QStringLiteral("IONR"), db::DbValue(int64_t(Vars->AktObjekt)));
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    kopf.zeitraum = QStringLiteral("Buchungszeitraum von ") + zeitraumText(m_haus);
    bericht(QStringLiteral("TMIETSammelListe"), *m_liste, kopf);
}

void TAbrechnungsSeite::MietUmlKontrollButtonClick()
{
    UmlageKontrollDrucken(m_aufrufe, Vars->AktObjekt, Vars->AktHausText, true, LeereListe::Aufgabe);
}

void TAbrechnungsSeite::MietKontrollButtonClick()
{
    // Opens the control lists with preselection 3, whereas the WEG tab passes -1 and leaves the
    // preselection alone.
    if (m_aufrufe.KontrollListen)
        m_aufrufe.KontrollListen(3);
}

void TAbrechnungsSeite::MietGNButtonClick()
{
    if (m_aufrufe.GuthabenNachzahlungen)
        m_aufrufe.GuthabenNachzahlungen();
}

void TAbrechnungsSeite::MietNeueVZButtonClick()
{
    NeueVorauszahlungenBewohner(m_aufrufe);
}

void TAbrechnungsSeite::MietAnzZaehlerstaendeSpeichernButtonClick()
{
    if (!m_aufrufe.NeuesWirtschaftsjahr)
        return;
    // The handler returns true only when the new year was accepted. Only then is the house marked
    // as changed and the mark committed; after a cancelled dialog nothing is written.
    if (m_aufrufe.NeuesWirtschaftsjahr(Vars->AktObjekt, hausArt(), m_haus)) {
        try {
            db::UnitOfWork einheit(MainConnection());
            einheit.hausGeaendert(Vars->AktObjekt);
            einheit.commit();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Das neue Wirtschaftsjahr konnte nicht gespeichert werden."), e);
        }
    }
}

void TAbrechnungsSeite::cxButtonHDBewClick()
{
    Vars->AbrModus = 60;
    zeigeBereich(false);
    std::optional<Zeitraum> z;
    try {
        // The certificate covers the period this lookup returns, not the one in m_haus. The last
        // argument selects the residents' settlement, as in AbrechnungErstellt.
        z = BescheinigungZeitraum(MainConnection(), Vars->AktObjekt, false);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnung konnte nicht gelesen werden."), e);
    }
    // The period is missing when no settlement was found and also after a failed read. Both end
    // here, so no run starts without a period.
    if (!z) {
        MsgDlg(QStringLiteral("Bitte zuerst \"1. Nebenkostenabrechnung\" durchführen. Bescheinigung kann nicht erstellt werden."),
               mtInformation, 0, mbOK);
        // lauf is not reached on this path, so the area hidden above has to be shown again here.
        zeigeBereich(true);
        return;
    }
    Lauf l;
    l.bescheinigung = 1;
    l.seite = 1;
    l.zeitraum = z;
    // Hides the area once more, which changes nothing, and shows it again after the run.
    lauf(l);
}

// --- Tab "WEG-Abrechnung" --------------------------------------------------------------------------

void TAbrechnungsSeite::WEGAbrButtonClick()
{
    // The mode follows from the kind of the house and the radio choice. It remains in Vars after
    // the run, where the collective list reads it again.
    Vars->AbrModus = WegAbrModus(hausArt(), EBGemeinsamRadio->isChecked());
    lauf({});
}

void TAbrechnungsSeite::WEGRuecklagenButtonClick()
{
    // Hides the area itself instead of going through lauf, because this step passes no run data
    // and does not touch the mode.
    zeigeBereich(false);
    if (m_aufrufe.Ruecklagen)
        m_aufrufe.Ruecklagen();
    zeigeBereich(true);
}

void TAbrechnungsSeite::WEGGeldButtonClick()
{
    m_liste->close();
    m_liste->clearParams();
    m_liste->setSql(EntwicklungGeldSql());
    m_liste->setParam(QStringLiteral("IONR"), db::DbValue(int64_t(Vars->AktObjekt)));
    // The period comes from the house as last refreshed. The query gets each date twice, as a date
    // and as display text, and in addition the value of bkBisPlusEins.
    m_liste->setParam(QStringLiteral("DTVON"), db::DbValue(m_haus.bkVon()));
    m_liste->setParam(QStringLiteral("DTBIS"), db::DbValue(m_haus.bkBis()));
    m_liste->setParam(QStringLiteral("DTBIS_PLUSEINS"), db::DbValue(bkBisPlusEins(m_haus)));
    m_liste->setParam(QStringLiteral("DTVONTEXT"), db::DbValue(DateToText(m_haus.bkVon())));
    m_liste->setParam(QStringLiteral("DTBISTEXT"), db::DbValue(DateToText(m_haus.bkBis())));
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    kopf.zeitraum = QStringLiteral("Jahresabrechnung ") + DateToText(m_haus.bkVon()) + QStringLiteral(" - ") +
                    DateToText(m_haus.bkBis()) + QStringLiteral(" (Entwicklung Bankkonten)");
    bericht(QStringLiteral("TEntwicklungGeld"), *m_liste, kopf);
}

void TAbrechnungsSeite::WEGSammelListButtonClick()
{
    // Derived from the mode last stored in Vars, not from the radio buttons: the list follows the
    // run made before it, even if the choice on the page has been changed since.
    const int iart = WegSammelIart(hausArt(), Vars->AbrModus);
    m_liste->close();
    m_liste->clearParams();
    m_liste->setSql(WegSammelSql());
    m_liste->setParam(QStringLiteral("IONR"), db::DbValue(int64_t(Vars->AktObjekt)));
    m_liste->setParam(QStringLiteral("IART"), db::DbValue(int64_t(iart)));
    reports::BerichtKopf kopf;
    kopf.haus = Vars->AktHausText;
    kopf.zeitraum = QStringLiteral("Buchungszeitraum von ") + zeitraumText(m_haus);
    bericht(QStringLiteral("TWEGSammelListe"), *m_liste, kopf);
}

void TAbrechnungsSeite::WEGKontrollListButtonClick()
{
    if (m_aufrufe.KontrollListen)
        m_aufrufe.KontrollListen(-1);
}

void TAbrechnungsSeite::WEGGNButtonClick()
{
    if (m_aufrufe.GuthabenNachzahlungen)
        m_aufrufe.GuthabenNachzahlungen();
}

void TAbrechnungsSeite::WEGAntZaehlerstaendeSpeichernClick()
{
    if (m_aufrufe.AnteileZaehlerstaendeSpeichern)
        m_aufrufe.AnteileZaehlerstaendeSpeichern();
}

void TAbrechnungsSeite::cxButtonHDClick()
{
    zeigeBereich(false);
    std::optional<Zeitraum> z;
    try {
        // The same lookup as for the residents' certificate, but with true for the WEG settlement.
        z = BescheinigungZeitraum(MainConnection(), Vars->AktObjekt, true);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Abrechnung konnte nicht gelesen werden."), e);
    }
    if (!z) {
        MsgDlg(QStringLiteral("Bitte zuerst \"1. WEG-Abrechnung\" durchführen. Bescheinigung kann nicht erstellt werden."),
               mtInformation, 0, mbOK);
        zeigeBereich(true);
        return;
    }
    // Set only after a period was found, so giving up above leaves the mode of the previous run in
    // place.
    Vars->AbrModus = 60;
    Lauf l;
    l.bescheinigung = 1;
    // For the owners the side depends on the kind of the house and the joint or separate choice,
    // while the residents' certificate uses the fixed value 1.
    l.seite = BescheinigungSeiteEigentuemer(hausArt(), EBGemeinsamRadio->isChecked());
    l.zeitraum = z;
    lauf(l);
}

void TAbrechnungsSeite::cxButtonRLVermoegenClick()
{
    if (m_aufrufe.WegAbstimmung)
        m_aufrufe.WegAbstimmung();
}

// --- Tab "Wirtschaftsplan" -------------------------------------------------------------------------

void TAbrechnungsSeite::WiplNeuesJahrButtonClick()
{
    // Without the dialog, or when it is cancelled, the caption keeps the period it shows. The
    // order of the two tests protects the call from a null pointer.
    if (!WiplZeitDlg || !WiplZeitDlg->ShowWiplZeitraum(true))
        return;
    m_texte.value(QStringLiteral("WiplNeuesJahrButton"))
        ->setText(QStringLiteral("Jahr eingeben, eingestellt ist ") + WiplZeitDlg->cxDateEdit1->text() + QStringLiteral(" - ") +
                  WiplZeitDlg->cxDateEdit2->text());
}

void TAbrechnungsSeite::WiplGelanteKostenButtonClick()
{
    if (!m_aufrufe.WiplKosten)
        return;
    const std::array<QString, 4> d = wiplDaten();
    // The plan period is passed as text, the other two values as dates. A text that cannot be read
    // becomes a null QDate, so the receiver has to expect invalid dates.
    m_aufrufe.WiplKosten(m_wiplJahr, d[0], d[1], datumAusText(d[2]).value_or(QDate()), datumAusText(d[3]).value_or(QDate()));
}

void TAbrechnungsSeite::cxButton2aClick()
{
    if (m_aufrufe.WiplHeizkosten)
        m_aufrufe.WiplHeizkosten();
}

void TAbrechnungsSeite::WiplGesButtonClick()
{
    // Read once, so the plan and the later transfer work on the same house even if the selection
    // changes while the plan is open.
    const int onr = Vars->AktObjekt;
    if (m_aufrufe.GesamtWirtschaftsplan) {
        Aufrufe::GesamtPlan plan;
        try {
            // Read before the plan starts. If it fails, the step ends here, without a plan and
            // without the question about the transfer.
            plan.datenAlt = wiplassistent::WiplDatenAlt(MainConnection(), onr);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
            return;
        }
        // The options are taken from the tab at this moment; changing a box later affects only the
        // next plan.
        plan.daten = wiplDaten();
        plan.heizungIntern = !m_haus.heizExtern();
        plan.nullwerte = NullwerteCheck->isChecked();
        plan.mieterZuerst = MieterZuerstCheck->isChecked();
        plan.sortierung = SortCBox->currentIndex();
        plan.nurAltNeuNull = AltNeuNullCheck->isChecked();
        m_aufrufe.GesamtWirtschaftsplan(plan);
    }
    // Asked after the plan call has returned. Any answer but yes, including closing the message,
    // leaves the stored figures unchanged.
    if (MsgDlg(QStringLiteral("Sollen die geplanten Zahlen des aktuellen Wirtschaftsjahres in die Spalte \"WIPL (Alt)\" "
                              "übernommen werden?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    try {
        wiplassistent::WiplAltUebernehmen(MainConnection(), onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die geplanten Zahlen konnten nicht übernommen werden."), e);
    }
}

void TAbrechnungsSeite::WiplEinzelnButtonClick()
{
    Lauf l;
    const std::array<QString, 4> d = wiplDaten();
    // A date that does not parse leaves it and the dates after it unset.
    for (size_t i = 0; i < d.size(); ++i) {
        const std::optional<QDate> t = datumAusText(d[i]);
        if (!t)
            break;
        // With the texts "01.01.2025", "31.12.2025", "" and "01.03.2025", entries 0 and 1 are set,
        // and 2 and 3 stay empty although the last one could be read.
        l.wiplDaten[i] = t;
    }
    if (WiplZeitDlg) {
        // The list position starts at 0, the number of months at 1: the first entry means 1, the
        // twelfth 12. Without the dialog the run keeps its default values.
        l.spitzeMonate = WiplZeitDlg->WiplSpitzeMonateCBox->currentIndex() + 1;
        l.spitzeAusweisen = WiplZeitDlg->WiplSpitzeCheckBox->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
    }
    l.wiplJahr = m_wiplJahr;
    l.wiplText = d[0] + QStringLiteral(" bis ") + d[1];
    // Stored before lauf, which copies it into the run. The radio choice counts together with the
    // kind of the house.
    Vars->AbrModus = WiplAbrModus(hausArt(), WiplGemeinsamRadio->isChecked());
    lauf(l);
}

void TAbrechnungsSeite::WiplNeuHausgeldButtonClick()
{
    // The question comes before anything is changed, since the new amounts go into the owners'
    // master data.
    if (MsgDlg(QStringLiteral("Sie sollten die Hausgelder erst dann automatisch anpassen, wenn der Wirtschaftsplan genehmigt "
                              "wurde. Fortfahren?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    if (m_aufrufe.GeldAnpassung)
        m_aufrufe.GeldAnpassung(3);
}

// --- Ribbon group "Aktuelles Objekt" ---------------------------------------------------------------

void TAbrechnungsSeite::AnteileZaehlerClick(int modus)
{
    if (!m_aufrufe.AnteileZaehler)
        return;
    HausKontext h;
    try {
        // Loaded anew instead of using m_haus, because this command comes from the ribbon and must
        // not depend on when the page was last refreshed. After a failed read no overview is
        // opened.
        h = HausKontext::laden(MainConnection(), Vars->AktObjekt).value_or(HausKontext{});
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
        return;
    }
    const Zeitraum z{h.bkVon(), h.bkBis()};
    // The side is the tab position counted from 1: rental tab 1, WEG tab 2, plan tab 3. The
    // previous period is derived from the current one, so both always belong to the same house.
    m_aufrufe.AnteileZaehler(modus, m_tabs->currentIndex() + 1, z, VorjahresZeitraum(z));
}

} // namespace kovaro
