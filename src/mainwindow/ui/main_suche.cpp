/*
 * Runs the global search of the main window: a search bar, a result box laid over the page host,
 * and a list that shows a small window of rows from the hit table. Text from the bar goes to
 * GlobalSuche() of U1_DM; the hits are then read from the one table that list and popup menu
 * share, and the cursor of that table is the selected hit. Pressing a hit's title builds a menu
 * whose entries change house and unit, start a page command or call a connected call site. Closing
 * the panel empties the table, so whatever a command needs from the hit has to be read before
 * that. The options come from the ini file when the panel first opens and are written back only if
 * that has happened.
 */
#include "mainwindow/ui/main_suche.h"

#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "foundation/ui/ribbon_bar.h"
#include "reports/u1_dm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace kovaro {

namespace {

const QString kMainSuche = QStringLiteral("MAINSUCHE");
// Height of one hit in pixels. The fixed row height, the minimum height of the list and the height
// of the result box all use it.
constexpr int kPanelHoehe = 40;

QString nr3(int64_t n)
{
    // Fills up with zeros to three digits: 7 becomes "007", while 1234 stays as it is.
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

MemoryDataset& treffer()
{
    // Dereferences U1_DM without a check, so callers have to know that it is set.
    return U1_DM->SuchIBDataSet;
}

db::DbValue trefferWert(const char* feld)
{
    // Reads from the row under the cursor; the caller has to put the cursor on the wanted hit
    // first.
    return treffer().fieldValue(QString::fromLatin1(feld));
}

/// A key of the current hit; -1 when it has none.
int trefferNr(const char* feld)
{
    // -1 keeps a missing key apart from 0: the house tests accept 0 as a house, the unit tests
    // want more than 0.
    const db::DbValue v = trefferWert(feld);
    return db::isNull(v) ? -1 : int(db::toInt(v));
}

} // namespace

// --- TSuchTrefferGrid ------------------------------------------------------------------------------

TSuchTrefferGrid::TSuchTrefferGrid(QWidget* parent) : QWidget(parent)
{
    // The rows are created once, Panels of them. Scrolling only changes m_top and refills these
    // widgets, however many hits there are.
    setObjectName(QStringLiteral("SuchDBCtrlGrid"));
    setFocusPolicy(Qt::StrongFocus);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto* spalte = new QVBoxLayout;
    spalte->setSpacing(1);
    for (int i = 0; i < Panels; ++i) {
        Panel& p = m_panels[size_t(i)];
        p.box = new QWidget(this);
        p.box->setFixedHeight(kPanelHoehe);
        // Needed for the marking of the current row: refresh() sets it as the Window colour, which
        // the box paints only with this switch on.
        p.box->setAutoFillBackground(true);
        auto* g = new QGridLayout(p.box);
        g->setContentsMargins(4, 1, 4, 1);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(0);
        p.art = new QLabel(p.box);
        p.art->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p.art->setFixedWidth(90);
        p.feld = new QLabel(p.box);
        p.feld->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p.feld->setFixedWidth(90);
        p.feld->setStyleSheet(QStringLiteral("color: gray"));
        p.titel = new QLabel(p.box);
        p.titel->setObjectName(QStringLiteral("Such1DBMemo"));
        p.titel->setCursor(Qt::PointingHandCursor);
        QFont f = p.titel->font();
        f.setBold(true);
        p.titel->setFont(f);
        p.text = new QLabel(p.box);
        p.text->setObjectName(QStringLiteral("Such2DBMemo"));
        // Selectable text is also what lets SelectSuchText() mark the searched text through
        // setSelection().
        p.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Comes after the interaction flags, because setting those can change the focus policy. A
        // click into the text thus leaves the keyboard focus where it is.
        p.text->setFocusPolicy(Qt::NoFocus);
        // With the width hint ignored, a long title or text is cut off at the column's edge
        // instead of widening the whole box.
        for (QLabel* l : {p.titel, p.text})
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        g->addWidget(p.art, 0, 0);
        g->addWidget(p.titel, 0, 1);
        g->addWidget(p.feld, 1, 0);
        g->addWidget(p.text, 1, 1);
        g->setColumnStretch(1, 1);
        // Presses on the two grey labels pass on to the box and select the hit too. The text label
        // has no filter, so a press there starts marking text.
        p.titel->installEventFilter(this);
        p.box->installEventFilter(this);
        spalte->addWidget(p.box);
    }
    spalte->addStretch();
    h->addLayout(spalte, 1);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) {
        if (v == m_top)
            return;
        m_top = v;
        const int row = treffer().currentRow();
        // The cursor is pulled into the new window, because refresh() moves the window back to
        // wherever the cursor is. With the cursor on row 4 and a new top of 10, it goes to row 10.
        if (row < m_top)
            treffer().setCurrentRow(m_top);
        else if (row >= m_top + Panels)
            treffer().setCurrentRow(m_top + Panels - 1);
        refresh();
    });
    h->addWidget(m_scroll);
    // Each row takes its 40 pixels plus the layout's spacing of 1.
    setMinimumHeight(Panels * (kPanelHoehe + 1));
}

QString TSuchTrefferGrid::FeldText(const QString& spalte)
{
    // Built once, at the first call. The keys have to be upper case, since the column name is
    // converted to upper case before the lookup.
    static const QHash<QString, QString> woerter = {
        // Houses and their managers and caretakers
        {QStringLiteral("ONR"), QStringLiteral("Haus-Nr.")}, {QStringLiteral("OBEZ"), QStringLiteral("Bezeichnung")},
        {QStringLiteral("OSTRASSE"), QStringLiteral("Straße")}, {QStringLiteral("OPLZORT"), QStringLiteral("PLZ Ort")},
        {QStringLiteral("KTO"), QStringLiteral("Konto")}, {QStringLiteral("VERWNAME"), QStringLiteral("Verwalter")},
        {QStringLiteral("VERWFIRMA"), QStringLiteral("Firma")}, {QStringLiteral("VERWORT"), QStringLiteral("Ort")},
        {QStringLiteral("VERWTEL"), QStringLiteral("Telefon")}, {QStringLiteral("VERWTEL2"), QStringLiteral("Telefon 2")},
        {QStringLiteral("VERWFAX"), QStringLiteral("Fax")}, {QStringLiteral("VERWSTR"), QStringLiteral("Straße")},
        {QStringLiteral("VERWHANDY"), QStringLiteral("Mobil")}, {QStringLiteral("VERWEMAIL"), QStringLiteral("E-Mail")},
        {QStringLiteral("HMNAME"), QStringLiteral("Hausmeister")}, {QStringLiteral("HMFIRMA"), QStringLiteral("Hausmeister-Firma")},
        {QStringLiteral("HMSTR"), QStringLiteral("Hausmeister-Straße")}, {QStringLiteral("HMORT"), QStringLiteral("Hausmeister-Ort")},
        {QStringLiteral("HMTEL"), QStringLiteral("Hausmeister-Tel.")}, {QStringLiteral("HMTEL2"), QStringLiteral("Hausmeister-Tel. 2")},
        {QStringLiteral("HMHANDY"), QStringLiteral("Hausmeister-Mobil")}, {QStringLiteral("HMFAX"), QStringLiteral("Hausmeister-Fax")},
        {QStringLiteral("HMEMAIL"), QStringLiteral("Hausmeister-E-Mail")}, {QStringLiteral("USTID"), QStringLiteral("USt-IdNr.")},
        {QStringLiteral("RECHNR"), QStringLiteral("Rechnungs-Nr.")}, {QStringLiteral("RECHNRSTR"), QStringLiteral("Rechnungs-Nr.")},
        // Units
        {QStringLiteral("ENR"), QStringLiteral("Whg.-Nr.")}, {QStringLiteral("EBEZ"), QStringLiteral("Bezeichnung")},
        {QStringLiteral("WNOTIZ"), QStringLiteral("Notiz")}, {QStringLiteral("ART"), QStringLiteral("Art")},
        // Residents
        {QStringLiteral("KNR"), QStringLiteral("Konto-Nr.")}, {QStringLiteral("BVNAME"), QStringLiteral("Vorname")},
        {QStringLiteral("BNAME"), QStringLiteral("Name")}, {QStringLiteral("BVNAME2"), QStringLiteral("Vorname 2")},
        {QStringLiteral("BNAME2"), QStringLiteral("Name 2")}, {QStringLiteral("BAGEBER"), QStringLiteral("Arbeitgeber")},
        {QStringLiteral("BSTR"), QStringLiteral("Straße")}, {QStringLiteral("BPLZORT"), QStringLiteral("PLZ Ort")},
        {QStringLiteral("BBANK"), QStringLiteral("Bank")}, {QStringLiteral("BTEL"), QStringLiteral("Telefon")},
        {QStringLiteral("BFAX"), QStringLiteral("Fax")}, {QStringLiteral("BTEL2"), QStringLiteral("Telefon 2")},
        {QStringLiteral("BBLZ"), QStringLiteral("BLZ")}, {QStringLiteral("BKONTO"), QStringLiteral("Konto")},
        {QStringLiteral("BKONTOINH"), QStringLiteral("Kontoinhaber")}, {QStringLiteral("BKURZ"), QStringLiteral("Kurzname")},
        {QStringLiteral("BZUSATZ"), QStringLiteral("Zusatz")}, {QStringLiteral("BZUSATZ2"), QStringLiteral("Zusatz 2")},
        {QStringLiteral("BEMAIL"), QStringLiteral("E-Mail")}, {QStringLiteral("BHANDY"), QStringLiteral("Mobil")},
        {QStringLiteral("BINTERNET"), QStringLiteral("Internet")}, {QStringLiteral("VNOTIZ"), QStringLiteral("Notiz")},
        // Owners
        {QStringLiteral("EIGNR"), QStringLiteral("Eigentümer-Nr.")}, {QStringLiteral("EBEMERKUNG"), QStringLiteral("Bemerkung")},
        {QStringLiteral("EVNAME"), QStringLiteral("Vorname")}, {QStringLiteral("EVNAME2"), QStringLiteral("Vorname 2")},
        {QStringLiteral("ENAME"), QStringLiteral("Name")}, {QStringLiteral("ENAME2"), QStringLiteral("Name 2")},
        {QStringLiteral("EZUSATZ"), QStringLiteral("Zusatz")}, {QStringLiteral("EZUSATZ2"), QStringLiteral("Zusatz 2")},
        {QStringLiteral("ESTR"), QStringLiteral("Straße")}, {QStringLiteral("EPLZORT"), QStringLiteral("PLZ Ort")},
        {QStringLiteral("ETEL1"), QStringLiteral("Telefon")}, {QStringLiteral("ETEL2"), QStringLiteral("Telefon 2")},
        {QStringLiteral("EFAX"), QStringLiteral("Fax")}, {QStringLiteral("EEMAIL"), QStringLiteral("E-Mail")},
        {QStringLiteral("EHANDY"), QStringLiteral("Mobil")}, {QStringLiteral("ENOTIZ"), QStringLiteral("Notiz")},
        {QStringLiteral("EKONTO"), QStringLiteral("Konto")}, {QStringLiteral("EKONTOINH"), QStringLiteral("Kontoinhaber")},
        {QStringLiteral("EBANK"), QStringLiteral("Bank")},
        // Contacts and suppliers
        {QStringLiteral("NAME"), QStringLiteral("Name")}, {QStringLiteral("BANK"), QStringLiteral("Bank")},
        {QStringLiteral("KONTO"), QStringLiteral("Konto")}, {QStringLiteral("BLZ"), QStringLiteral("BLZ")},
        {QStringLiteral("STRASSE"), QStringLiteral("Straße")}, {QStringLiteral("PLZ"), QStringLiteral("PLZ")},
        {QStringLiteral("ORT"), QStringLiteral("Ort")}, {QStringLiteral("BRANCHE"), QStringLiteral("Branche")},
        {QStringLiteral("KATEGORIE"), QStringLiteral("Kategorie")}, {QStringLiteral("VZWECK1"), QStringLiteral("Verwendungszweck")},
        {QStringLiteral("VZWECK2"), QStringLiteral("Verwendungszweck 2")}, {QStringLiteral("EMAIL"), QStringLiteral("E-Mail")},
        {QStringLiteral("MOBIL"), QStringLiteral("Mobil")}, {QStringLiteral("TEL1"), QStringLiteral("Telefon")},
        {QStringLiteral("TEL2"), QStringLiteral("Telefon 2")}, {QStringLiteral("FAX"), QStringLiteral("Fax")},
        {QStringLiteral("ANSPRECH"), QStringLiteral("Ansprechpartner")}, {QStringLiteral("VORNAME"), QStringLiteral("Vorname")},
        {QStringLiteral("ZUSATZ"), QStringLiteral("Zusatz")}, {QStringLiteral("KONTOINH"), QStringLiteral("Kontoinhaber")},
        {QStringLiteral("NOTIZ"), QStringLiteral("Notiz")}, {QStringLiteral("INTERNET"), QStringLiteral("Internet")},
        {QStringLiteral("LIEFKNR"), QStringLiteral("Kreditor")},
        // Appointments and documents
        {QStringLiteral("DATUM"), QStringLiteral("Datum")}, {QStringLiteral("ZEIT"), QStringLiteral("Uhrzeit")},
        {QStringLiteral("BETREFF"), QStringLiteral("Betreff")}, {QStringLiteral("OBJEKT"), QStringLiteral("Haus")},
        {QStringLiteral("LIEF"), QStringLiteral("Kontakt")}, {QStringLiteral("EIG"), QStringLiteral("Eigentümer")},
        {QStringLiteral("BEARBEITER"), QStringLiteral("Bearbeiter")}, {QStringLiteral("BEMERKUNG"), QStringLiteral("Bemerkung")},
        {QStringLiteral("GEAENDERTVON"), QStringLiteral("Geändert von")}, {QStringLiteral("DOKUMENT"), QStringLiteral("Dokument")},
        // Postings
        {QStringLiteral("BELEGNR"), QStringLiteral("Beleg-Nr.")}, {QStringLiteral("BETRAG"), QStringLiteral("Betrag")},
        {QStringLiteral("TEXT"), QStringLiteral("Buchungstext")}, {QStringLiteral("KAUSZUGNR"), QStringLiteral("Kontoauszug")},
        {QStringLiteral("KAUSZUGBLATT"), QStringLiteral("Auszugsblatt")},
    };
    // Blanks around the name and its case do not matter: " vzweck1 " finds "Verwendungszweck".
    // Whole names are tried before the numbered columns.
    const QString name = spalte.trimmed().toUpper();
    if (const auto it = woerter.constFind(name); it != woerter.cend())
        return it.value();
    // The numbered columns: free fields, meter names and meter numbers 1 to 12.
    static const std::pair<const char*, const char*> reihen[] = {
        {"FRINH", "Freies Feld "}, {"ZAEHLNAM", "Zähler "}, {"ZAEHLNR", "Zähler-Nr. "}};
    // The rest after the prefix has to be a number above 0: "FRINH3" gives "Freies Feld 3" and
    // "ZAEHLNR12" gives "Zähler-Nr. 12", while "FRINH" alone matches nothing here.
    for (const auto& [kopf, wort] : reihen) {
        const QLatin1String k(kopf);
        bool zahl = false;
        const int n = name.startsWith(k) ? name.mid(k.size()).toInt(&zahl) : 0;
        if (zahl && n > 0)
            return QString::fromUtf8(wort) + QString::number(n);
    }
    // An unknown column is shown by its own name, in the spelling it came with.
    return spalte;
}

int TSuchTrefferGrid::rowOf(int panel) const
{
    // Turns a place on the screen into a row of the table; -1 when no hit stands there. With hits
    // present, rowOf(0) is the top row, which other methods subtract to get from a row back to its
    // panel.
    const int row = m_top + panel;
    return U1_DM && row < treffer().rowCount() ? row : -1;
}

void TSuchTrefferGrid::refresh()
{
    // Brings the display in line with the table: moves the window to the cursor, sets the scroll
    // bar and refills the rows. Callers only set the cursor and then call this.
    if (!U1_DM)
        return;
    MemoryDataset& t = treffer();
    const int rows = t.rowCount();
    // A cursor before the first row counts as row 0.
    const int current = std::max(0, t.currentRow());
    // Moves the window just far enough to show the cursor. If Panels were 5, a cursor on row 7
    // with the top at 0 would give 7 - 5 + 1 = 3 as the new top.
    if (current < m_top)
        m_top = current;
    else if (current >= m_top + Panels)
        m_top = current - Panels + 1;
    // Also pulls the top back when the table has become shorter. The inner max keeps the upper
    // bound from going below 0 when there are fewer hits than panels, as std::clamp needs ordered
    // bounds.
    m_top = std::clamp(m_top, 0, std::max(0, rows - Panels));
    {
        // Setting range and value would otherwise emit valueChanged, whose handler moves the
        // cursor and calls refresh() again.
        const QSignalBlocker block(m_scroll);
        // The scroll bar counts possible top rows, not hits: 12 hits in 5 panels would give a
        // range of 0 to 7.
        m_scroll->setRange(0, std::max(0, rows - Panels));
        m_scroll->setPageStep(Panels);
        m_scroll->setValue(m_top);
    }
    const QPalette normal = palette();
    for (int i = 0; i < Panels; ++i) {
        Panel& p = m_panels[size_t(i)];
        const int row = m_top + i;
        // Panels beyond the last hit are hidden and keep their old contents until a hit needs them
        // again.
        p.box->setVisible(row < rows);
        if (row >= rows)
            continue;
        // Read the row through the table without moving its cursor.
        t.disableControls();
        t.setCurrentRow(row);
        // The kind's stored prefix text ends in an arrow; the hit shows the word.
        QString art = db::toString(t.fieldValue(QStringLiteral("DATENBANK")));
        if (art.endsWith(QLatin1String("->")))
            art.chop(2);
        p.art->setText(art);
        p.feld->setText(FeldText(db::toString(t.fieldValue(QStringLiteral("FELD")))));
        p.titel->setText(db::toString(t.fieldValue(QStringLiteral("TITEL"))));
        // Line breaks and runs of blanks become single blanks, so that the text fits on one line.
        // SelectSuchText() searches this shortened form, not the stored text.
        p.text->setText(db::toString(t.fieldValue(QStringLiteral("TEXT"))).simplified());
        // The cursor is the selection, so it has to be back on its row before the controls are
        // switched on again; otherwise the row drawn last would become the selected one.
        t.setCurrentRow(current);
        t.enableControls();
        QPalette pal = normal;
        // Each row starts from the widget's own palette, so a row that is no longer current loses
        // its marking. darker(110) divides the brightness by 1.1.
        pal.setColor(QPalette::Window, row == current ? normal.color(QPalette::AlternateBase).darker(110) : normal.color(QPalette::Base));
        p.box->setPalette(pal);
    }
}

bool TSuchTrefferGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the title or the box, with any mouse button, selects the hit; on the title it
    // also asks for the menu through titelGedrueckt.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < Panels; ++i) {
            const Panel& p = m_panels[size_t(i)];
            if (watched != p.titel && watched != p.box)
                continue;
            const int row = rowOf(i);
            if (row < 0)
                break;
            // Gives the list the keyboard focus, so that the arrow keys work from the pressed hit
            // on.
            setFocus();
            treffer().setCurrentRow(row);
            // Has to come before the signal: its receiver works out the panel from the top row,
            // which refresh() may move.
            refresh();
            if (watched == p.titel)
                Q_EMIT titelGedrueckt(row, static_cast<QMouseEvent*>(event)->position().toPoint().x());
            // The press ends here. If it went on from the title to the box, this filter would
            // handle it a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSuchTrefferGrid::keyPressEvent(QKeyEvent* event)
{
    if (!U1_DM || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)) {
        QWidget::keyPressEvent(event);
        return;
    }
    MemoryDataset& t = treffer();
    // Stops at both ends: with 5 hits, Down on row 4 stays on row 4. An empty table gives 0,
    // because the upper bound does not go below that.
    const int row = std::clamp(t.currentRow() + (event->key() == Qt::Key_Down ? 1 : -1), 0, std::max(0, t.rowCount() - 1));
    t.setCurrentRow(row);
    refresh();
}

void TSuchTrefferGrid::wheelEvent(QWheelEvent* event)
{
    // The wheel acts on the scroll bar wherever the pointer is over the list, so its handler and
    // its range apply here as well.
    QApplication::sendEvent(m_scroll, event);
}

// --- TMainSuche ------------------------------------------------------------------------------------

const QString TMainSuche::Platzhalter = QStringLiteral("Suche starten... (Hier klicken oder F4)");

TMainSuche::TMainSuche(TMain& main) : QObject(&main), m_main(main)
{
    // mainSuche() finds the object by this name among the direct children of the main window; both
    // have to change together.
    setObjectName(QStringLiteral("MainSuche"));
    buildLeiste();
    buildErgebnisBox();
    // One menu for all hits; BuildSuchPopup() empties and refills it each time.
    SuchPopup = new QMenu(&main);
    SuchPopup->setObjectName(QStringLiteral("SuchPopup"));

    main.callSites.SucheFokussieren = [this] { Fokussieren(); };
    main.commands().setHandler(QStringLiteral("NamenSuchenClick"), [this] { Fokussieren(); });
    // Hooks for the data module to report through. SuchEreignisse lets the window handle input in
    // the middle of a search, so that Escape or a new search can get in and set SuchStop.
    if (U1_DM) {
        U1_DM->ShowSuchTreffer = [this](const QString& text) {
            cxGroupBoxSuchen->setTitle(text);
            SuchDBCtrlGrid->refresh();
        };
        U1_DM->ShowSuchStatus = [this](const QString& text) { cxGroupBoxSuchen->setTitle(text); };
        U1_DM->SuchEreignisse = [] { QCoreApplication::processEvents(); };
    }
    // The search belongs to the pages with houses and units; changing the page closes it.
    connect(main.ribbon(), &RibbonBar::tabChanging, this, [this](int newIndex, int) {
        if (m_main.SuchePanelOffen)
            CloseSearchPanel();
        // With KlassikStil the bar is shown on every tab, otherwise on tabs 0, 1 and 3.
        // Fokussieren() brings it back on any tab.
        SuchLeiste->setVisible(KlassikStil || newIndex == 0 || newIndex == 1 || newIndex == 3);
    });
}

TMainSuche::~TMainSuche()
{
    // The hooks hold a pointer to this object; left in place, a later call through them would
    // reach a destroyed one.
    if (U1_DM) {
        U1_DM->ShowSuchTreffer = nullptr;
        U1_DM->ShowSuchStatus = nullptr;
        U1_DM->SuchEreignisse = nullptr;
    }
}

void TMainSuche::buildLeiste()
{
    SuchLeiste = new QWidget(m_main.centralWidget());
    SuchLeiste->setObjectName(QStringLiteral("SuchLeiste"));
    auto* h = new QHBoxLayout(SuchLeiste);
    h->setContentsMargins(4, 2, 4, 2);
    LabelSuchInfo = new QLabel(QStringLiteral("Bitte mindestens 3 Zeichen eingeben. Suche mit <Eingabe> oder <Tab> starten."), SuchLeiste);
    LabelSuchInfo->setObjectName(QStringLiteral("LabelSuchInfo"));
    LabelSuchInfo->hide();
    SuchF4Edit = new QLineEdit(SuchLeiste);
    SuchF4Edit->setObjectName(QStringLiteral("SuchF4Edit"));
    SuchF4Edit->setPlaceholderText(Platzhalter);
    SuchF4Edit->setMinimumWidth(300);
    // The filter opens the panel when the field gets the focus and closes it on Escape.
    SuchF4Edit->installEventFilter(this);
    ImageNebenSuchEdit = new QToolButton(SuchLeiste);
    ImageNebenSuchEdit->setObjectName(QStringLiteral("ImageNebenSuchEdit"));
    ImageNebenSuchEdit->setAutoRaise(true);
    // If the button took the focus, leaving the field would end the editing and could start a
    // search just when the click is meant to close the panel.
    ImageNebenSuchEdit->setFocusPolicy(Qt::NoFocus);
    setSymbol(false);
    h->addStretch(1);
    h->addWidget(LabelSuchInfo);
    h->addWidget(SuchF4Edit);
    h->addWidget(ImageNebenSuchEdit);
    // The bar becomes the third entry of the central layout, or the last one if there are fewer
    // than two entries before it.
    if (auto* v = qobject_cast<QVBoxLayout*>(m_main.centralWidget()->layout()))
        v->insertWidget(std::min(2, v->count()), SuchLeiste);

    // Emitted on Enter and also when the field loses the focus, which is how Tab starts the
    // search.
    connect(SuchF4Edit, &QLineEdit::editingFinished, this, &TMainSuche::SuchF4EditChange);
    connect(ImageNebenSuchEdit, &QToolButton::clicked, this, &TMainSuche::ImageNebenSuchEditClick);
}

void TMainSuche::buildErgebnisBox()
{
    // The box is a child of the page host but in none of its layouts; placeErgebnisBox() sets its
    // position and size.
    cxGroupBoxSuchen = new QGroupBox(QStringLiteral("Suche in Objekten, Wohnungen, Kontakte/Lieferanten und Terminen"), m_main.pageHost());
    cxGroupBoxSuchen->setObjectName(QStringLiteral("cxGroupBoxSuchen"));
    // Without its own background the page underneath would show through between the hits.
    cxGroupBoxSuchen->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(cxGroupBoxSuchen);
    SuchDBCtrlGrid = new TSuchTrefferGrid(cxGroupBoxSuchen);
    SuchDBCtrlGrid->hide();
    v->addWidget(SuchDBCtrlGrid, 1);
    auto* optionen = new QHBoxLayout;
    optionen->addWidget(new QLabel(QStringLiteral("Suchen in:"), cxGroupBoxSuchen));
    // Creates a check box and stores it in the member passed by reference. The ticks given here
    // hold only until LoadOptionen() replaces them at the first opening.
    auto box = [this, optionen](QCheckBox*& cb, const char* name, const QString& text, bool checked) {
        cb = new QCheckBox(text, cxGroupBoxSuchen);
        cb->setObjectName(QString::fromLatin1(name));
        cb->setChecked(checked);
        optionen->addWidget(cb);
    };
    box(ObjSuchCBox, "ObjSuchCBox", QStringLiteral("Objekte"), true);
    box(WhgSuchCBox, "WhgSuchCBox", QStringLiteral("Wohnungen"), false);
    box(KontaktSuchCBox, "KontaktSuchCBox", QStringLiteral("Kontakte/Termine"), false);
    box(BuchSuchCBox, "BuchSuchCBox", QStringLiteral("Buchungen"), false);
    optionen->addSpacing(12);
    box(GanzWortCBox, "GanzWortCBox", QStringLiteral("Ganze Wörter"), false);
    optionen->addStretch(1);
    v->addLayout(optionen);
    cxGroupBoxSuchen->hide();
    // No layout moves the box, so a change of the host's size has to be noticed here to place it
    // again.
    m_main.pageHost()->installEventFilter(this);
    connect(SuchDBCtrlGrid, &TSuchTrefferGrid::titelGedrueckt, this, [this](int row, int x) {
        QMenu* menu = BuildSuchPopup(row);
        // From table row to panel: row 12 with row 10 at the top is panel 2.
        const int panel = row - SuchDBCtrlGrid->rowOf(0);
        QLabel* titel = SuchDBCtrlGrid->titel(std::clamp(panel, 0, TSuchTrefferGrid::Panels - 1));
        // The x value is measured within the title, so the menu opens below the pointer's column,
        // starting at the title's top edge. popup() returns at once and does not wait for a
        // choice.
        menu->popup(titel->mapToGlobal(QPoint(x, 0)));
    });
}

void TMainSuche::placeErgebnisBox()
{
    QWidget* host = m_main.pageHost();
    // At most 760 pixels wide and set against the right edge: a host 1000 wide puts the box at x =
    // 240. A narrower or lower host limits it to its own size.
    const int breite = std::min(host->width(), 760);
    const int hoehe = std::min(host->height(), cxGroupBoxSuchen->sizeHint().height() + TSuchTrefferGrid::Panels * (kPanelHoehe + 1));
    cxGroupBoxSuchen->setGeometry(host->width() - breite, 0, breite, hoehe);
    // Puts the box above the pages that share the host.
    cxGroupBoxSuchen->raise();
}

void TMainSuche::setSymbol(bool stop)
{
    // The icon shows what the next click does. ImageNebenSuchEditClick() itself goes by the
    // visibility of the box, not by the icon.
    ImageNebenSuchEdit->setIcon(stop ? ThemeIcon(QStringLiteral("process-stop"), QStyle::SP_BrowserStop)
                                     : ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    ImageNebenSuchEdit->setToolTip(stop ? QStringLiteral("Suche beenden") : QStringLiteral("Suche starten."));
}

bool TMainSuche::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SuchF4Edit) {
        // The event is not held back, so the line edit still handles its own focus change.
        if (event->type() == QEvent::FocusIn)
            SuchF4EditEnter();
        // Closing also clears the field; the key is used up and does not reach the line edit.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            CloseSearchPanel();
            return true;
        }
    } else if (watched == m_main.pageHost() && event->type() == QEvent::Resize && cxGroupBoxSuchen->isVisible()) {
        placeErgebnisBox();
    }
    return QObject::eventFilter(watched, event);
}

void TMainSuche::Fokussieren()
{
    // A change of tab may have hidden the bar, and a hidden field does not get the focus.
    SuchLeiste->show();
    SuchF4Edit->setFocus(Qt::ShortcutFocusReason);
    // Offscreen and without an active window no focus event arrives: open the panel here as well.
    if (!m_main.SuchePanelOffen)
        SuchF4EditEnter();
}

void TMainSuche::SuchF4EditEnter()
{
    // Read only once, so ticks changed while the program runs are kept at later openings.
    if (!m_geladen)
        LoadOptionen(kovaIni());
    cxGroupBoxSuchen->setTitle(QStringLiteral("Suchergebnisse"));
    placeErgebnisBox();
    cxGroupBoxSuchen->show();
    LabelSuchInfo->show();
    setSymbol(true);
    // Read by Fokussieren(), which does not open the panel twice, and at a change of tab, which
    // closes it.
    m_main.SuchePanelOffen = true;
}

void TMainSuche::SuchF4EditChange()
{
    const QString text = SuchF4Edit->text();
    // Too short a text is ignored without a message. This also catches the emptied field when
    // CloseSearchPanel() takes the focus away from it.
    if (text.size() < 3 || text == Platzhalter)
        return;
    // A search still running stops and leaves the table to this one.
    U1_DM->SuchStop = true;
    QCoreApplication::processEvents();
    RunSuche();
    // The list is visible only if there are hits to show; then the arrow keys move through them
    // straight away.
    if (SuchDBCtrlGrid->isVisible())
        SuchDBCtrlGrid->setFocus();
}

void TMainSuche::ImageNebenSuchEditClick()
{
    if (cxGroupBoxSuchen->isVisible())
        CloseSearchPanel();
    else
        Fokussieren();
}

void TMainSuche::CloseSearchPanel()
{
    if (U1_DM) {
        // The stop request comes before the table is emptied, so that a search still running is
        // told to end.
        U1_DM->SuchStop = true;
        treffer().clearRows();
    }
    cxGroupBoxSuchen->hide();
    SuchDBCtrlGrid->hide();
    LabelSuchInfo->hide();
    setSymbol(false);
    {
        const QSignalBlocker block(SuchF4Edit);
        SuchF4Edit->clear();
    }
    // The field has to be empty by now: moving the focus away ends the editing, and with the old
    // text still there a new search would start.
    if (SuchF4Edit->hasFocus())
        m_main.setFocus();
    m_main.SuchePanelOffen = false;
}

void TMainSuche::RunSuche()
{
    TU1_DM::SuchOptionen opt;
    opt.objekte = ObjSuchCBox->isChecked();
    opt.wohnungen = WhgSuchCBox->isChecked();
    opt.kontakte = KontaktSuchCBox->isChecked();
    opt.buchungen = BuchSuchCBox->isChecked();
    opt.ganzeWoerter = GanzWortCBox->isChecked();
    // Without an area there is nothing to search. The panel stays open so that one can be ticked.
    if (!opt.objekte && !opt.wohnungen && !opt.kontakte && !opt.buchungen) {
        MsgDlg(QStringLiteral("Bitte mindestens ein Klickfeld in \"Suchen in\" anklicken."), mtInformation, 0, mbOK);
        return;
    }
    opt.monate = SuchMonate(kovaIni());
    const QString text = SuchF4Edit->text();
    MemoryDataset& t = treffer();
    // The number this run is expected to get. A search begun during this one, out of the event
    // processing, raises the count further: expecting 5 and finding 6 afterwards means that this
    // run is out of date.
    const int lauf = U1_DM->SuchLauf() + 1;
    t.disableControls();
    bool ok = false;
    try {
        ok = U1_DM->GlobalSuche(text, opt);
    } catch (...) {
        // An exception leaves no hits at all, whereas a plain false keeps those found so far. As
        // ok stays false, both end in the error caption below.
        t.clearRows();
    }
    // Stands after the try block, so that it matches disableControls() on the failing path as
    // well, and before the early returns.
    t.enableControls();
    if (U1_DM->SuchLauf() != lauf)
        return; // a newer search has taken over the table and the box

    if (!ok) {
        // The hits found before the error stay; the caption says that the list is not complete.
        U1_DM->SuchStop = true;
        cxGroupBoxSuchen->setTitle(QStringLiteral("Suche wegen eines Fehlers abgebrochen (%1 Treffer): ").arg(t.rowCount()) +
                                   U1_DM->SuchFehler);
        SuchDBCtrlGrid->setVisible(t.rowCount() > 0);
        SuchDBCtrlGrid->refresh();
        return;
    }
    if (t.rowCount() == 0) {
        SuchDBCtrlGrid->hide();
        cxGroupBoxSuchen->setTitle(QStringLiteral("0 Treffer für \"%1\"").arg(text));
        return;
    }
    SuchDBCtrlGrid->show();
    // Starts the list at the first hit; SelectSuchText() then marks the text in that row.
    t.first();
    SuchDBCtrlGrid->refresh();
    SelectSuchText();
}

void TMainSuche::SelectSuchText()
{
    // Only a hit inside the visible window has a label that can be marked.
    const int panel = treffer().currentRow() - SuchDBCtrlGrid->rowOf(0);
    if (panel < 0 || panel >= TSuchTrefferGrid::Panels)
        return;
    QLabel* text = SuchDBCtrlGrid->text(panel);
    // The comparison distinguishes upper and lower case. Without a match in the shown text nothing
    // is marked.
    const qsizetype pos = text->text().indexOf(SuchF4Edit->text());
    if (pos >= 0)
        text->setSelection(int(pos), int(SuchF4Edit->text().size()));
}

QMenu* TMainSuche::BuildSuchPopup(int row)
{
    // The cursor has to be on the pressed hit before any key is read, because trefferNr() and
    // trefferWert() know only the current row.
    treffer().setCurrentRow(row);
    SelectSuchText();
    SuchPopup->clear();
    const int art = TU1_DM::SuchArtVonText(db::toString(trefferWert("DATENBANK")));
    const int onr = trefferNr("ONR");
    const int enr = trefferNr("ENR");
    const int knr = trefferNr("KNR");
    // The number decides in SuchPopupClick() what happens: 1 changes house and unit, 2 opens the
    // record of the hit, any other goes on as GotoBefehl.
    auto add = [this](const QString& text, int action) {
        QAction* a = SuchPopup->addAction(text);
        a->setData(action);
        connect(a, &QAction::triggered, this, [this, action] { SuchPopupClick(action); });
        return a;
    };

    const bool hatHaus = onr >= 0;
    const bool hatEinheit = enr > 0;
    // Offered only if it would change something. With house 5 and unit 2 selected, a hit in unit 3
    // of that house gives "Wechseln zu Haus 005 Whg. 003".
    if ((hatHaus && onr != Vars->AktObjekt) || (hatEinheit && enr != Vars->AktEinheit)) {
        add(QStringLiteral("Wechseln zu Haus ") + nr3(onr) + (hatEinheit ? QStringLiteral(" Whg. ") + nr3(enr) : QString()), 1);
        SuchPopup->addSeparator();
    }
    QString artWort = TU1_DM::SuchArtText(art);
    if (artWort.endsWith(QLatin1String("->")))
        artWort.chop(2);
    QAction* stammdaten = add(QStringLiteral("Stammdaten ") + artWort, 2);
    // The entry stays in the menu but cannot be chosen while its call site is not connected, as
    // choosing it would do nothing.
    if ((art == TU1_DM::SuchKontakt || art == TU1_DM::SuchLieferant) && !aufrufe.Kontakt)
        stammdaten->setEnabled(false);
    if ((art == TU1_DM::SuchTermin && !aufrufe.Termin) || (art == TU1_DM::SuchNachweis && !aufrufe.Nachweis) ||
        (art == TU1_DM::SuchBuchung && !m_main.callSites.EditBuchung))
        stammdaten->setEnabled(false);

    if (art == TU1_DM::SuchObjekt) {
        SuchPopup->addSeparator();
        add(QStringLiteral("Übersicht Bankkonto"), 17);
        add(QStringLiteral("Journal"), 16);
        add(QStringLiteral("Offene Posten Übersicht"), 30);
        add(QStringLiteral("Mahnliste"), 5);
        SuchPopup->addSeparator();
        const int hausArt = Vars->GetHausArt(onr);
        // House kind 0 gets only the first of the two lists, kind 1 only the second, and any other
        // kind both.
        if (hausArt != 1)
            add(QStringLiteral("Saldenliste (Bew.)"), 31);
        if (hausArt != 0)
            add(QStringLiteral("Saldenliste (Eig.)"), 32);
    } else if (art == TU1_DM::SuchBewohner || art == TU1_DM::SuchEigentuemer) {
        // Set while the menu is being built, because SuchPopupClick() sets the account number only
        // for action 2. The statement and overview entries below rely on this value.
        Vars->GotoKNR = knr;
        SuchPopup->addSeparator();
        add(QStringLiteral("Kontoauszug"), 8);
        add(QStringLiteral("Offene Posten Übersicht"), 30);
        add(QStringLiteral("Zahlungsübersicht"), 33);
        SuchPopup->addSeparator();
        // The account number picks the command: 200300 leads to 35, 100300 to 34.
        add(QStringLiteral("Einzelkontoauszug"), knr > 199999 ? 35 : 34);
    }
    return SuchPopup;
}

void TMainSuche::SelectSuchTreffer()
{
    const int onr = trefferNr("ONR");
    const int enr = trefferNr("ENR");
    // A hit without a house leaves the current selection as it is.
    if (onr < 0)
        return;
    m_main.SelectHaus(onr, true, enr);
    // SelectHaus() has already been given the unit; this part runs only if the selected unit still
    // differs afterwards.
    if (enr > 0 && enr != Vars->AktEinheit) {
        Vars->Auswahl().Aendern({.einheit = enr});
        // The display has to follow the new unit: with KlassikStil through the text of the unit
        // field, otherwise by reloading the lists.
        if (KlassikStil)
            m_main.WhgMainEdit()->setText(m_main.ShowWohnungText(onr, enr));
        else
            m_main.ReloadListen(enr);
    }
}

void TMainSuche::SuchPopupClick(int action)
{
    // All keys are copied before anything else happens, since CloseSearchPanel() empties the table
    // they come from.
    const int art = TU1_DM::SuchArtVonText(db::toString(trefferWert("DATENBANK")));
    const int onr = trefferNr("ONR");
    const int enr = trefferNr("ENR");
    const int knr = trefferNr("KNR");
    const int nr = trefferNr("NR");
    if (action == 1) {
        SelectSuchTreffer();
        CloseSearchPanel();
        return;
    }
    if (action != 2) {
        // Selecting comes before closing, because SelectSuchTreffer() still reads the hit from the
        // table.
        SelectSuchTreffer();
        CloseSearchPanel();
        Vars->GotoBefehl = action;
        m_main.ExecuteGotoCommand();
        return;
    }
    switch (art) {
    case TU1_DM::SuchObjekt:
        SelectSuchTreffer();
        CloseSearchPanel();
        m_main.commands().trigger(QStringLiteral("HStammdatenClick"));
        break;
    case TU1_DM::SuchWohnung:
    case TU1_DM::SuchBewohner:
    case TU1_DM::SuchEigentuemer:
        SelectSuchTreffer();
        Vars->GotoBefehl = 14;
        // The hit of a unit has its account number worked out: 200000 for house kind 1, otherwise
        // 100000, plus 100 times the unit. Unit 3 gives 200300 or 100300.
        if (art == TU1_DM::SuchWohnung)
            Vars->GotoKNR = (Vars->GetHausArt(onr) == 1 ? 200000 : 100000) + 100 * enr;
        else
            Vars->GotoKNR = knr;
        CloseSearchPanel();
        m_main.ExecuteGotoCommand();
        break;
    case TU1_DM::SuchKontakt:
    case TU1_DM::SuchLieferant:
        // Here and in the cases below the search stays open, so further hits can be looked at. The
        // second argument tells a supplier from a contact.
        if (aufrufe.Kontakt)
            aufrufe.Kontakt(nr, art == TU1_DM::SuchLieferant);
        break;
    case TU1_DM::SuchTermin:
        if (aufrufe.Termin)
            aufrufe.Termin(nr);
        break;
    case TU1_DM::SuchNachweis:
        if (aufrufe.Nachweis)
            aufrufe.Nachweis(nr);
        break;
    case TU1_DM::SuchBuchung:
        if (m_main.callSites.EditBuchung)
            m_main.callSites.EditBuchung(nr);
        break;
    default:
        break;
    }
}

void TMainSuche::LoadOptionen(const IniFile& ini)
{
    // A key missing from the ini file sets the default given here, not the tick from
    // buildErgebnisBox().
    ObjSuchCBox->setChecked(ini.ReadBool(kMainSuche, QStringLiteral("CB1"), true));
    // Names of residents, owners and contacts are what is looked for most: found from the start.
    WhgSuchCBox->setChecked(ini.ReadBool(kMainSuche, QStringLiteral("CB2"), true));
    KontaktSuchCBox->setChecked(ini.ReadBool(kMainSuche, QStringLiteral("CB3"), true));
    BuchSuchCBox->setChecked(ini.ReadBool(kMainSuche, QStringLiteral("CB4"), false));
    GanzWortCBox->setChecked(ini.ReadBool(kMainSuche, QStringLiteral("CB6"), false));
    m_suchInfo = ini.ReadBool(kMainSuche, QStringLiteral("SUCHINFO"), false);
    m_suchMonateInfo = ini.ReadBool(kMainSuche, QStringLiteral("SUCHMONATEINFO"), false);
    // From here on SaveOptionen() may write, and SuchF4EditEnter() does not load again.
    m_geladen = true;
}

void TMainSuche::SaveOptionen(IniFile& ini) const
{
    // Otherwise the ticks from buildErgebnisBox(), such as the empty one for "Wohnungen", would
    // replace the user's stored choice.
    if (!m_geladen)
        return; // never shown: the stored options stay as they are
    ini.WriteBool(kMainSuche, QStringLiteral("CB1"), ObjSuchCBox->isChecked());
    ini.WriteBool(kMainSuche, QStringLiteral("CB2"), WhgSuchCBox->isChecked());
    ini.WriteBool(kMainSuche, QStringLiteral("CB3"), KontaktSuchCBox->isChecked());
    ini.WriteBool(kMainSuche, QStringLiteral("CB4"), BuchSuchCBox->isChecked());
    ini.WriteBool(kMainSuche, QStringLiteral("CB6"), GanzWortCBox->isChecked());
    ini.WriteBool(kMainSuche, QStringLiteral("SUCHINFO"), m_suchInfo);
    ini.WriteBool(kMainSuche, QStringLiteral("SUCHMONATEINFO"), m_suchMonateInfo);
}

int TMainSuche::SuchMonate(const IniFile& ini)
{
    // The ini file holds a position in this list, not a number of months: 0 means 1 month and 7
    // means 36. A missing entry counts as position 2, and a position outside the list, such as -1
    // or 8, gives the same 3 months.
    static constexpr std::array<int, 8> kMonate = {1, 2, 3, 6, 9, 12, 24, 36};
    const int index = ini.ReadInteger(QStringLiteral("Voreinstellungen"), QStringLiteral("SUCHMONATE"), 2);
    return index >= 0 && index < int(kMonate.size()) ? kMonate[size_t(index)] : 3;
}

TMainSuche* mainSuche(const TMain& main)
{
    // Null if the main window has no search object. Only direct children are looked at, which is
    // where the constructor puts it.
    return main.findChild<TMainSuche*>(QStringLiteral("MainSuche"), Qt::FindDirectChildrenOnly);
}

} // namespace kovaro
