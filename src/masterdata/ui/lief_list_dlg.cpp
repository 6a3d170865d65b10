/*
 * Lets the user search, filter, edit, copy, print, export and pick the rows of LIEFERAN, as
 * contacts or as suppliers. Filters and search text become a query in abfrage, LoadList runs it
 * into m_dataset and loads m_model, and the grid and the card view both show that model. Commands
 * go by the current or marked rows of the visible view, and reload the list after a change.
 * Callers set Lieferanten, VorgabeHaus, the wanted number and the text of OKBtn before showing,
 * because showEvent builds captions, filters and first row from them. Functions of other
 * subsystems are reached through LiefCallSites.
 */
#include "masterdata/ui/lief_list_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ui/fenster_groesse.h"
#include "foundation/datasets/dataset_registry.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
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
#include "masterdata/ui/form_karte.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace kovaro {

// The one list window the callers share. Its fields keep their values between two showings, so a
// caller has to set each one it depends on, as KontakteVerwalten does.
SharedDialog<TLiefListDlg> LiefListDlg;

// The table is created on the first call and lives until the program ends. Other modules put their
// functions in here; an entry left empty shows up in this window as a disabled button.
LiefCallSites& LiefCallSites::instance()
{
    static LiefCallSites sites;
    return sites;
}

namespace {

const QString kLiefListSection = QStringLiteral("TLiefListDlg");
// This text on OKBtn is what switches the window to selection mode: auswahlModus compares the
// button's text with it, ampersand included.
const QString kLiefListAuswahl = QStringLiteral("&Auswahl");
// The text of OKBtn when the window only manages addresses. showEvent hides CancelBtn as long as
// OKBtn carries exactly this text.
const QString kZurueck = QStringLiteral("&Zurück");
const QString kLiefListNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");
const QString kIniSektion = QStringLiteral("Kontakte");
// The name under which DruckenClick registers m_dataset for the report. The destructor removes the
// same name, so both must use this constant.
const QString kDruckDataset = QStringLiteral("LiefListIBDataSet");

// The columns of the list view, in their order, with their first widths.
const std::pair<const char*, int> kListenBreiten[] = {
    {"KNR", 60},   {"LIEFKNR", 75}, {"NAME", 170}, {"ZUSATZ", 110}, {"ANSPRECH", 120}, {"BRANCHE", 100}, {"TEL1", 100},
    {"TEL2", 100}, {"FAX", 100},    {"STRASSE", 140}, {"PLZ", 60},  {"ORT", 110},      {"MOBIL", 100},  {"EMAIL", 170}};
// Taken from kListenBreiten, so that a column added there also gets its caption and the two lists
// cannot drift apart.
const auto kListenSpalten = [] {
    std::array<const char*, std::size(kListenBreiten)> r{};
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = kListenBreiten[i].first;
    return r;
}();

/// One card of the card view: the name in bold, then the address and the numbers, each with its
/// caption; a field left empty leaves its line out.
class KartenDelegate : public QStyledItemDelegate
{
public:
    explicit KartenDelegate(const DatasetTableModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    // Serves both as the size hint and as the grid size of the card view, so a card fills its cell
    // exactly; paint then leaves 4 pixels free on each side.
    static QSize groesse() { return {250, 190}; }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return groesse(); }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The index carries a single column, but a card shows many, so just the row is taken from
        // it and the fields are read from the model by name.
        const int row = index.row();
        const auto text = [&](const char* f) { return db::toString(m_model.value(row, QString::fromLatin1(f))); };
        // Pen and font are changed below. The view uses the same painter for the next card, so its
        // state is saved here and restored at the end; a return in between would have to restore
        // it too.
        p->save();
        const QRect r = option.rect.adjusted(4, 4, -4, -4);
        const bool markiert = option.state & QStyle::State_Selected;
        p->fillRect(r, markiert ? option.palette.highlight().color().lighter(170) : option.palette.base().color());
        p->setPen(markiert ? option.palette.highlight().color() : option.palette.mid().color());
        p->drawRect(r);
        QFont fett = option.font;
        fett.setBold(true);
        p->setFont(fett);
        p->setPen(option.palette.text().color());
        const QFontMetrics fm(option.font);
        const int zeile = fm.height();
        // The first text line; the loop below moves this rectangle down one line height for each
        // field it draws.
        QRect z(r.left() + 6, r.top() + 4, r.width() - 12, zeile);
        p->drawText(z, Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(text("NAME") + u' ' + text("VORNAME"), Qt::ElideRight, z.width()));
        p->setFont(option.font);
        const struct
        {
            const char* titel;
            QString wert;
        } zeilen[] = {
            {"Zusatz", text("ZUSATZ")},       {"Ansprechp.", text("ANSPRECH")},
            {"Kategorie", text("BRANCHE")},   {"Straße", text("STRASSE")},
            {"Ort", QString(text("PLZ") + u' ' + text("ORT")).trimmed()},
            {"Tel. (p)", text("TEL1")},       {"Tel. (d)", text("TEL2")},
            {"Handy", text("MOBIL")},         {"Fax", text("FAX")},
            {"EMail", text("EMAIL")},
        };
        // Measured on the longest caption, so that the values of all lines start in the same
        // column whatever the font.
        const int titelBreite = fm.horizontalAdvance(QStringLiteral("Ansprechp.:")) + 6;
        for (const auto& l : zeilen) {
            // Tested before the rectangle moves on, so an empty field leaves no gap. For the
            // place, the postcode and town were trimmed above, otherwise the blank between them
            // would count as content.
            if (l.wert.isEmpty())
                continue;
            z.translate(0, zeile);
            // Stops at the first line that would cross the lower edge. In a 190 pixel cell the
            // frame is 182 high: with a line height of 15 the name and all ten fields fit, with 18
            // the name and eight fields. Fields near the end of the table are therefore the first
            // to be dropped.
            if (z.bottom() > r.bottom())
                break;
            p->setPen(option.palette.placeholderText().color());
            p->drawText(QRect(z.left(), z.top(), titelBreite, zeile), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromUtf8(l.titel) + u':');
            p->setPen(option.palette.text().color());
            const QRect w(z.left() + titelBreite, z.top(), z.width() - titelBreite, zeile);
            p->drawText(w, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(l.wert, Qt::ElideRight, w.width()));
        }
        p->restore();
    }

private:
    // A reference to the dialog's own model, not a copy; it has to outlive the painting of the
    // cards.
    const DatasetTableModel& m_model;
};

// Makes a titled box with a horizontal layout and appends it to the given row. The object names
// set here identify the groups, independent of the visible titles.
QGroupBox* gruppe(QWidget* parent, const QString& titel, const QString& name, QBoxLayout* zeile)
{
    auto* box = new QGroupBox(titel, parent);
    box->setObjectName(name);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(6, 2, 6, 4);
    zeile->addWidget(box);
    return box;
}

// Expects a box made by gruppe: the cast relies on its layout being a QBoxLayout and would give a
// null pointer for another kind.
QPushButton* knopf(QGroupBox* box, const QString& text, const QString& name, const QKeySequence& taste = {})
{
    return AddDialogButton(box, qobject_cast<QBoxLayout*>(box->layout()), text, name, taste);
}

} // namespace

// The dataset starts with the statement for a default query; the real one is set by LoadList at
// each showing. Nothing is read here, and m_bereit has to stay false until showEvent has filled
// the filters.
TLiefListDlg::TLiefListDlg(QWidget* parent) : QDialog(parent), m_dataset(MainConnection(), LiefListeSql({}))
{
    setObjectName(QStringLiteral("TLiefListDlg"));
    setWindowTitle(QStringLiteral("Adressen - Kontakte"));
    ListenfensterGroesse(this);
    // Only the list's columns get captions; the grid hides the others.
    for (const LiefFeld& f : LiefFelder())
        for (const char* spalte : kListenSpalten)
            if (f.feld == QLatin1String(spalte))
                // The export keeps its column name "Kontakt_Strasse"; the list writes the word properly.
                m_model.setCaption(f.feld, f.feld == u"STRASSE" ? QStringLiteral("Straße") : f.titel);

    // The three build methods run in this order from top to bottom. Handlers connected in
    // buildLeiste use widgets that buildFilter and buildAnsichten create later, which works
    // because they look at them only when clicked.
    auto* root = new QVBoxLayout(this);
    root->addWidget(buildLeiste());
    root->addLayout(buildFilter());
    root->addWidget(buildAnsichten(), 1);

    auto* such = new QHBoxLayout;
    SuchF4Edit = new SearchBox(this);
    SuchF4Edit->setObjectName(QStringLiteral("SuchF4Edit"));
    SuchF4Edit->setMaxLength(kMaxSuchText);
    AlleBitBtn = makeDialogButton(this, QStringLiteral("Alle anzeigen"), QKeySequence());
    AlleBitBtn->setObjectName(QStringLiteral("AlleBitBtn"));
    AlleBitBtn->setToolTip(QStringLiteral("Suche beenden, alle anzeigen"));
    // Hidden until the user enters the search box, and hidden again by SucheBeenden.
    AlleBitBtn->hide();
    such->addWidget(SuchF4Edit, 1);
    such->addWidget(AlleBitBtn);
    root->addLayout(such);
    m_info = new QLabel(QStringLiteral("Bitte Suchbegriff eingeben. Suche mit <Eingabe> oder <Tab> starten."), this);
    m_info->setTextFormat(Qt::PlainText);
    m_info->hide();
    root->addWidget(m_info);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    m_anzahl = panels[0];

    m_grid->setFocus();
    // The default shows the record dialog modally. As a replaceable function it lets a caller run
    // bearbeiten without opening a window.
    EditZeigen = [](TLiefEdDlg& dlg, LiefSatz& satz, bool neu) { return dlg.Bearbeiten(satz, neu); };

    connect(SuchF4Edit, &SearchBox::entered, this, [this] {
        AlleBitBtn->show();
        m_info->show();
    });
    // m_bereit is false while the window is being filled and from the start of done, so a search
    // request raised by the focus moving at those moments does not read the list.
    connect(SuchF4Edit, &SearchBox::searchRequested, this, [this] {
        if (m_bereit && isVisible())
            SucheStarten();
    });
    connect(AlleBitBtn, &QPushButton::clicked, this, &TLiefListDlg::SucheBeenden);

    ApplyLookAndFeel(this);
    KeepLayoutMinimum(this);
    RestoreFormBounds(kLiefListSection, this);
    // Has to come after buildAnsichten, which names the grid and applies the first widths; a
    // layout the user saved then replaces those.
    RestoreGridLayout(m_grid);
    // Fourteen columns do not fit the window: until the user chooses otherwise the list keeps its
    // widths and scrolls.
    if (IniFile(iniPath(ini::GridsIni)).ReadSection(m_grid->objectName() + QStringLiteral("_MYOPTIONS")).isEmpty())
        m_grid->setAutoWidth(false);
}

TLiefListDlg::~TLiefListDlg()
{
    // The search box is a child and is destroyed in the base class destructor, after this class's
    // members are gone. A signal sent at that time would run a handler on a half-destroyed dialog.
    SuchF4Edit->disconnect(this);
    SaveGridLayout(m_grid);
    // DruckenClick leaves a pointer to m_dataset in the registry. It is taken out here, before the
    // member itself is destroyed.
    dataModuleDatasets().remove(kDruckDataset);
    // Makes the shared holder let go of this window, so that it does not hand out a dangling
    // pointer.
    LiefListDlg.forget(this);
}

// Builds two rows of button groups and connects their commands. Two rows keep the window narrow
// enough for the many groups; the stretch at the end of each row holds the groups to the left.
QWidget* TLiefListDlg::buildLeiste()
{
    auto* leiste = new QWidget(this);
    auto* spalten = new QVBoxLayout(leiste);
    spalten->setContentsMargins(0, 0, 0, 0);
    auto* oben = new QHBoxLayout;
    auto* unten = new QHBoxLayout;
    spalten->addLayout(oben);
    spalten->addLayout(unten);

    QGroupBox* funktion = gruppe(leiste, QStringLiteral("Funktion"), QStringLiteral("BarFunktion"), oben);
    // Starts with the text of management mode. Callers that want a choice change the text, not the
    // connection: OKClick finds out the mode itself.
    OKBtn = knopf(funktion, kZurueck, QStringLiteral("OKBtn"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    OKBtn->setToolTip(QStringLiteral("Fenster schließen, zum Hauptfenster zurückkehren (Strg-Z oder Alt-F4)"));
    CancelBtn = knopf(funktion, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"));
    CancelBtn->hide();
    QPushButton* drucken = knopf(funktion, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(Qt::CTRL | Qt::Key_D));

    dxBMBarAdresse = gruppe(leiste, QStringLiteral("Kontakt"), QStringLiteral("dxBMBarAdresse"), oben);
    QPushButton* neu = knopf(dxBMBarAdresse, QStringLiteral("&Neu"), QStringLiteral("NeuBtn"), QKeySequence(Qt::CTRL | Qt::Key_N));
    QPushButton* bearbeiten = knopf(dxBMBarAdresse, QStringLiteral("&Bearbeiten"), QStringLiteral("EditBtn"),
                                    QKeySequence(Qt::CTRL | Qt::Key_B));
    QPushButton* loeschen = knopf(dxBMBarAdresse, QStringLiteral("&Löschen"), QStringLiteral("DelBtn"), QKeySequence(Qt::CTRL | Qt::Key_L));

    // Letters, fax, appointments and documents are judged here once, so their functions must be
    // registered before the window is first created. Import, e-mail and account statement are
    // judged again in showEvent.
    const LiefCallSites& cs = LiefCallSites::instance();
    // A disabled button says in its tooltip that the function is not available, in place of its
    // usual hint.
    const auto verfuegbar = [](QPushButton* b, bool da, const QString& hinweis) {
        b->setEnabled(da);
        b->setToolTip(da ? hinweis : kLiefListNichtVerfuegbar);
    };
    dxBarManagerAdressenBarKommunikation =
        gruppe(leiste, QStringLiteral("Kommunikation"), QStringLiteral("dxBarManagerAdressenBarKommunikation"), oben);
    m_serienbrief = knopf(dxBarManagerAdressenBarKommunikation, QStringLiteral("&Serienbrief"), QStringLiteral("BriefBtn"),
                          QKeySequence(Qt::CTRL | Qt::Key_S));
    verfuegbar(m_serienbrief, bool(cs.Brief), QStringLiteral("Serienbrief an die markierten Adressen"));
    m_email = knopf(dxBarManagerAdressenBarKommunikation, QStringLiteral("&E-Mail"), QStringLiteral("EMailBtn"),
                    QKeySequence(Qt::CTRL | Qt::Key_M));
    m_fax = knopf(dxBarManagerAdressenBarKommunikation, QStringLiteral("&Fax"), QStringLiteral("FaxBtn"), QKeySequence(Qt::CTRL | Qt::Key_F));
    verfuegbar(m_fax, bool(cs.Brief), QStringLiteral("Fax an die markierten Adressen"));
    KontaktBtn = new QToolButton(dxBarManagerAdressenBarKommunikation);
    KontaktBtn->setObjectName(QStringLiteral("KontaktBtn"));
    KontaktBtn->setText(QStringLiteral("Kontakt"));
    KontaktBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The button has two parts: a click on it uses TEL1 at once, the arrow opens the menu with all
    // five ways of contact.
    KontaktBtn->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menue = new QMenu(KontaktBtn);
    for (const char* f : {"TEL1", "TEL2", "MOBIL", "EMAIL", "INTERNET"}) {
        QAction* a = menue->addAction(QString());
        // The column name travels with the action as its data; the text stays empty until
        // kontaktMenue writes it for the current row.
        a->setData(QString::fromLatin1(f));
        // The field is read when the entry is chosen, so it belongs to the row that is current
        // then. The column name is captured by value, since the loop variable is gone by that
        // time.
        connect(a, &QAction::triggered, this, [this, f = QString::fromLatin1(f)] {
            if (aktRow() >= 0 && Vars)
                Vars->ContactAction(feld(f), feld(QStringLiteral("NAME")));
        });
    }
    connect(menue, &QMenu::aboutToShow, this, &TLiefListDlg::kontaktMenue);
    KontaktBtn->setMenu(menue);
    connect(KontaktBtn, &QToolButton::clicked, this, [this] {
        if (aktRow() >= 0 && Vars)
            Vars->ContactAction(feld(QStringLiteral("TEL1")), feld(QStringLiteral("NAME")));
    });
    dxBarManagerAdressenBarKommunikation->layout()->addWidget(KontaktBtn);

    dxBarManagerAdressenBarTermNachweise = gruppe(leiste, QStringLiteral("Termine und Nachweise"),
                                                  QStringLiteral("dxBarManagerAdressenBarTermNachweise"), unten);
    m_termine = knopf(dxBarManagerAdressenBarTermNachweise, QStringLiteral("&Termine"), QStringLiteral("TermineBtn"),
                      QKeySequence(Qt::CTRL | Qt::Key_T));
    verfuegbar(m_termine, bool(cs.Termine), QStringLiteral("Termine des Kontakts"));
    m_dokumente = knopf(dxBarManagerAdressenBarTermNachweise, QStringLiteral("Dok./Nach&w."), QStringLiteral("DokBtn"),
                        QKeySequence(Qt::CTRL | Qt::Key_W));
    verfuegbar(m_dokumente, bool(cs.Dokumente), QStringLiteral("Dokumente und Nachweise des Kontakts"));

    dxBarManagerAdressenBarDaten =
        gruppe(leiste, QStringLiteral("Daten"), QStringLiteral("dxBarManagerAdressenBarDaten"), unten);
    QPushButton* export_ = knopf(dxBarManagerAdressenBarDaten, QStringLiteral("E&xport"), QStringLiteral("ExportBtn"),
                                 QKeySequence(Qt::CTRL | Qt::Key_E));
    export_->setToolTip(QStringLiteral("Exportiert die Liste in das CSV-Format"));
    m_import = knopf(dxBarManagerAdressenBarDaten, QStringLiteral("&Import"), QStringLiteral("ImportBtn"), QKeySequence(Qt::CTRL | Qt::Key_I));
    verfuegbar(m_import, bool(cs.Import), QStringLiteral("Adressen aus einer externen Datei importieren"));
    KopierenBtn = knopf(dxBarManagerAdressenBarDaten, QStringLiteral("Kop. als Lief."), QStringLiteral("KopierenBtn"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    KontoauszugBtn = knopf(dxBarManagerAdressenBarDaten, QStringLiteral("&Kontoauszug"), QStringLiteral("KontoauszugBtn"),
                           QKeySequence(Qt::CTRL | Qt::Key_K));
    auto* hilfe = new QHBoxLayout;
    unten->addStretch();
    unten->addLayout(hilfe);
    AddHelpButton(this, hilfe, 405);
    oben->addStretch();

    connect(OKBtn, &QPushButton::clicked, this, &TLiefListDlg::OKClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TLiefListDlg::reject);
    connect(drucken, &QPushButton::clicked, this, &TLiefListDlg::DruckenClick);
    connect(neu, &QPushButton::clicked, this, &TLiefListDlg::NeuClick);
    connect(bearbeiten, &QPushButton::clicked, this, &TLiefListDlg::BearbeitenClick);
    connect(loeschen, &QPushButton::clicked, this, &TLiefListDlg::LoeschenClick);
    connect(m_serienbrief, &QPushButton::clicked, this, &TLiefListDlg::SerienbriefClick);
    connect(m_fax, &QPushButton::clicked, this, &TLiefListDlg::SerienbriefClick);
    // With the internal editor an e-mail takes the same path as a serial letter and covers the
    // marked rows. With an external program it is a contact action for the current row alone, and
    // nothing happens when there is none.
    connect(m_email, &QPushButton::clicked, this, [this] {
        bool intern = true;
        QString pfad;
        Vars->ReadTextverarbeitung(intern, pfad);
        if (intern) {
            SerienbriefClick();
        } else if (aktRow() >= 0) {
            Vars->ContactAction(feld(QStringLiteral("EMAIL")), feld(QStringLiteral("NAME")));
        }
    });
    // The function is called without a test; an empty one would throw. What prevents that is the
    // button being disabled when the entry was empty, so the two must stay together. Without a
    // current row feldZahl gives -1, which is passed on as 0.
    connect(m_termine, &QPushButton::clicked, this, [this] { LiefCallSites::instance().Termine(this, std::max(0, feldZahl(QStringLiteral("KNR")))); });
    // Follows the same rule as the appointments above: the disabled button guards the call, and 0
    // stands for no current row.
    connect(m_dokumente, &QPushButton::clicked, this, [this] { LiefCallSites::instance().Dokumente(this, std::max(0, feldZahl(QStringLiteral("KNR")))); });
    connect(export_, &QPushButton::clicked, this, &TLiefListDlg::ExportClick);
    connect(m_import, &QPushButton::clicked, this, [this] {
        QStringList kategorien;
        // Starts at 1 to leave out "Alle Kategorien". The index handed over counts in the
        // shortened list: entry 3 of the combo box becomes 2, while "Alle Kategorien" gives -1 and
        // is raised to 0, the first category.
        for (int i = 1; i < KatCBox->count(); ++i)
            kategorien << KatCBox->itemText(i);
        LiefCallSites::instance().Import(this, kategorien, std::max(0, KatCBox->currentIndex() - 1));
        // Read again whatever came of the import, since the call reports no result here.
        LoadList();
    });
    connect(KopierenBtn, &QPushButton::clicked, this, &TLiefListDlg::KopierenClick);
    connect(KontoauszugBtn, &QPushButton::clicked, this, &TLiefListDlg::KontoauszugClick);
    return leiste;
}

// Creates the filter row with empty combo boxes; showEvent fills them at each showing, so that new
// categories and houses appear.
QLayout* TLiefListDlg::buildFilter()
{
    auto* zeile = new QHBoxLayout;
    KatCBox = new QComboBox(this);
    KatCBox->setObjectName(QStringLiteral("KatCBox"));
    KatCBox->setMinimumWidth(200);
    HausCBox = new QComboBox(this);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausCBox->setMinimumWidth(260);
    auto* hausKnopf = new QPushButton(QStringLiteral("…"), this);
    hausKnopf->setObjectName(QStringLiteral("HausSpeedButton"));
    hausKnopf->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    auto* alle = new QPushButton(QStringLiteral("A"), this);
    alle->setObjectName(QStringLiteral("AlleMarkSButton"));
    alle->setToolTip(QStringLiteral("Alle markieren"));
    auto* keine = new QPushButton(QStringLiteral("K"), this);
    keine->setObjectName(QStringLiteral("KeineSButton"));
    keine->setToolTip(QStringLiteral("Keine markieren"));
    auto* karte = new QPushButton(QStringLiteral("Karte"), this);
    karte->setObjectName(QStringLiteral("cxButtonKarte"));
    karte->setToolTip(QStringLiteral("Adresse in Karte anzeigen"));
    // The one-letter buttons keep to their letter, so the row fits a small screen.
    for (QPushButton* klein : {hausKnopf, alle, keine})
        klein->setMaximumWidth(klein->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
    zeile->addWidget(new QLabel(QStringLiteral("Kategorie:"), this));
    zeile->addWidget(KatCBox);
    zeile->addSpacing(8);
    zeile->addWidget(new QLabel(QStringLiteral("Haus:"), this));
    zeile->addWidget(HausCBox, 1);
    zeile->addWidget(hausKnopf);
    zeile->addSpacing(8);
    zeile->addWidget(new QLabel(QStringLiteral("Markiere:"), this));
    zeile->addWidget(alle);
    zeile->addWidget(keine);
    zeile->addStretch();
    zeile->addWidget(karte);

    // Filling and presetting the combo boxes in showEvent also changes their index. Without this
    // test each of those changes would read the list from the database.
    const auto neuLesen = [this] {
        if (m_bereit)
            LoadList();
    };
    connect(KatCBox, &QComboBox::currentIndexChanged, this, neuLesen);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, neuLesen);
    connect(hausKnopf, &QPushButton::clicked, this, [this] {
        // The picker changes the index of HausCBox. With its signals blocked the list is read
        // once, by the call below, and not at all when the user picks nothing.
        const QSignalBlocker block(HausCBox);
        if (PickHausForCombo(HausCBox))
            LoadList();
    });
    connect(alle, &QPushButton::clicked, this, &TLiefListDlg::AlleMarkieren);
    connect(keine, &QPushButton::clicked, this, &TLiefListDlg::KeineMarkieren);
    connect(karte, &QPushButton::clicked, this, &TLiefListDlg::KarteClick);
    return zeile;
}

// Puts the grid and the card view on one stack over the same model, with a tab bar below that
// switches between them.
QWidget* TLiefListDlg::buildAnsichten()
{
    auto* rahmen = new QWidget(this);
    auto* l = new QVBoxLayout(rahmen);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_stapel = new QStackedWidget(rahmen);
    m_grid = new DataGrid(rahmen);
    m_grid->setObjectName(QStringLiteral("LiefDBGrid"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    int pos = 0;
    for (const auto& [f, breite] : kListenBreiten)
        layout.columns.push_back({QString::fromLatin1(f), pos++, breite, true});
    // The positions follow the order of kListenBreiten, starting at 0 with KNR. LoadList later
    // shows either KNR or LIEFKNR, so one of the fourteen columns is hidden.
    m_grid->applyLayout(layout);
    m_grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);

    m_karten = new QListView(rahmen);
    m_karten->setObjectName(QStringLiteral("Karteikarte"));
    m_karten->setModel(&m_model);
    // The column matters for the current index and not for the drawing, because the delegate reads
    // the fields by name. The lower limit keeps a negative index away from the view if the column
    // is not found.
    m_karten->setModelColumn(std::max(0, m_model.columnIndex(QStringLiteral("NAME"))));
    m_karten->setViewMode(QListView::IconMode);
    m_karten->setFlow(QListView::LeftToRight);
    m_karten->setWrapping(true);
    m_karten->setResizeMode(QListView::Adjust);
    // Cards keep their places; in icon mode the user could otherwise drag them around.
    m_karten->setMovement(QListView::Static);
    m_karten->setUniformItemSizes(true);
    m_karten->setGridSize(KartenDelegate::groesse());
    m_karten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_karten->setItemDelegate(new KartenDelegate(m_model, m_karten));
    m_karten->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_stapel->addWidget(m_grid);
    m_stapel->addWidget(m_karten);
    // The tabs must be in the order of the pages in the stack, since the tab index is used
    // directly as the page index: 0 is the list, 1 the cards.
    m_ebenen = new QTabBar(rahmen);
    m_ebenen->setObjectName(QStringLiteral("Ebenen"));
    m_ebenen->addTab(QStringLiteral("Liste"));
    m_ebenen->addTab(QStringLiteral("Karteikarte"));
    m_ebenen->setShape(QTabBar::RoundedSouth);
    l->addWidget(m_stapel, 1);
    l->addWidget(m_ebenen, 0, Qt::AlignLeft);
    connect(m_ebenen, &QTabBar::currentChanged, this, [this](int i) {
        // Read before the page changes, because aktRow asks the visible view. After the switch the
        // same row is made current, so the user stays on the same address.
        const int row = aktRow();
        m_stapel->setCurrentIndex(i);
        setAktRow(row);
    });

    // Activating a row means choosing it in selection mode and editing it otherwise. The mode is
    // looked up each time, as the shared window changes it between showings.
    const auto doppelklick = [this] {
        if (auswahlModus())
            OKClick();
        else
            BearbeitenClick();
    };
    connect(m_grid, &DataGrid::rowActivated, this, doppelklick);
    connect(m_karten, &QListView::activated, this, doppelklick);
    return rahmen;
}

// Any value but 1 gives the list, so a stored 7 does no harm. The change goes through the tab bar,
// whose handler switches the page and carries the current row over.
void TLiefListDlg::setAnsicht(int ansicht)
{
    m_ebenen->setCurrentIndex(ansicht == 1 ? 1 : 0);
}

// Asks the stack and not the tab bar. While a tab change is being handled the bar is already on
// the new tab, but the old view must still count as the visible one.
int TLiefListDlg::ansicht() const
{
    return m_stapel->currentIndex();
}

// There is no separate flag for the mode: the text of the button decides, and a caller has to
// write it exactly as in kLiefListAuswahl.
bool TLiefListDlg::auswahlModus() const
{
    return OKBtn->text() == kLiefListAuswahl;
}

// --- Showing and closing --------------------------------------------------------------------------

void TLiefListDlg::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example when the window is restored
    // after being minimized. Those must not reset the filters, the search or the current row.
    if (!event->spontaneous()) {
        // Keeps the filter handlers quiet until everything below is set, so that the list is read
        // once, by the explicit LoadList.
        m_bereit = false;
        ApplyLookAndFeel(this);
        // Account statements exist for suppliers only, and Lieferanten can differ from one showing
        // to the next, so the state is set anew each time.
        KontoauszugBtn->setEnabled(Lieferanten && bool(LiefCallSites::instance().Kontoauszug));
        // The list lives for the whole run and is made before the wizard is connected.
        const bool import = bool(LiefCallSites::instance().Import);
        m_import->setEnabled(import);
        m_import->setToolTip(import ? QStringLiteral("Adressen aus einer externen Datei importieren") : kLiefListNichtVerfuegbar);
        {
            // With the internal editor an e-mail is a letter, which the documents subsystem writes.
            bool intern = true;
            QString pfad;
            Vars->ReadTextverarbeitung(intern, pfad);
            const bool email = !intern || bool(LiefCallSites::instance().Brief);
            m_email->setEnabled(email);
            m_email->setToolTip(email ? QStringLiteral("E-Mail an den Kontakt") : kLiefListNichtVerfuegbar);
        }
        // The same window serves both kinds, so each branch sets every text the other one sets;
        // otherwise a caption from the last showing would remain.
        if (Lieferanten) {
            setWindowTitle(QStringLiteral("Adressen - Lieferanten (Kreditoren)"));
            KopierenBtn->setText(QStringLiteral("Kop. als Kontakt"));
            KopierenBtn->setToolTip(QStringLiteral("Kontakt mit diesen Lieferantendaten anlegen"));
            dxBMBarAdresse->setTitle(QStringLiteral("Lieferant"));
        } else {
            setWindowTitle(QStringLiteral("Adressen - Kontakte"));
            KopierenBtn->setText(QStringLiteral("Kop. als Lief."));
            KopierenBtn->setToolTip(QStringLiteral("Lieferant (Kreditor) mit diesen Kontaktdaten anlegen"));
            dxBMBarAdresse->setTitle(QStringLiteral("Kontakt"));
        }

        KatCBox->clear();
        // Index 0 means no filter by category, which abfrage relies on. It is also there without a
        // database connection, so the clamp further down has a valid upper limit.
        KatCBox->addItem(QStringLiteral("Alle Kategorien"));
        if (Vars && Main_DM && MainConnection().isConnected())
            KatCBox->addItems(Vars->ReadStatusList(QStringLiteral("KATEGOR")));
        HausCBox->clear();
        HausCBox->addItem(QStringLiteral("Alle Häuser"));
        if (DM_2 && MainConnection().isConnected()) {
            QStringList haeuser;
            int akt = Vars ? Vars->AktObjekt : 0;
            DM_2->FillHausList(haeuser, akt, -1);
            HausCBox->addItems(haeuser);
        }
        const IniFile ini = kovaIni();
        // The list may have become shorter since the index was stored. With ten entries a stored
        // 12 becomes 9, the last one, and a negative value becomes 0.
        KatCBox->setCurrentIndex(std::clamp(ini.ReadInteger(kIniSektion, QStringLiteral("Kategorie"), 0), 0, KatCBox->count() - 1));
        // A preset of -1 means that the caller names no house, and the last one used is taken from
        // the settings.
        if (VorgabeHaus == -1) {
            HausCBox->setCurrentIndex(std::clamp(ini.ReadInteger(kIniSektion, QStringLiteral("Haus"), 0), 0, HausCBox->count() - 1));
        } else {
            // Stays -1 when the house is not in the list; the combo box then shows no entry and
            // abfrage sets no house filter. The number is read from the first three characters of
            // the entry, so " 12 Haus" gives 12.
            int index = -1;
            for (int i = 1; i < HausCBox->count(); ++i)
                if (HausCBox->itemText(i).left(3).trimmed().toInt() == VorgabeHaus)
                    index = i;
            HausCBox->setCurrentIndex(index);
        }
        setAnsicht(ini.ReadInteger(kIniSektion, QStringLiteral("VIEW"), 0));

        // Needs the filters set above, and makes the first row current. The search for the wanted
        // number has to follow it.
        LoadList();
        // A supplier number goes before a KNR when both are set. A number that the filters hide
        // leaves the first row current.
        if (LiefKNR >= 1)
            locate(QStringLiteral("LIEFKNR"), LiefKNR);
        else if (KNR >= 1)
            locate(QStringLiteral("KNR"), KNR);
        else
            setAktRow(0);
        // Only a choice can be cancelled; in plain management "&Zurück" is the one way out that is
        // offered.
        CancelBtn->setVisible(OKBtn->text() != kZurueck);
        m_grid->setFocus();
        // From here on a change of a filter or a search request reads the list.
        m_bereit = true;
    }
    QDialog::showEvent(event);
}

void TLiefListDlg::done(int result)
{
    // accept and reject both end here. The flag is cleared first, so focus changes during closing
    // start no search.
    m_bereit = false;
    IniFile ini = kovaIni();
    // No selection has index -1 and is stored as 0, the entry for all. A house preset by the
    // caller is stored as well and is proposed next time if no house is preset then.
    ini.WriteInteger(kIniSektion, QStringLiteral("Kategorie"), std::max(0, KatCBox->currentIndex()));
    ini.WriteInteger(kIniSektion, QStringLiteral("Haus"), std::max(0, HausCBox->currentIndex()));
    ini.WriteInteger(kIniSektion, QStringLiteral("VIEW"), ansicht());
    SaveFormBounds(kLiefListSection, this);
    QDialog::done(result);
}

void TLiefListDlg::keyPressEvent(QKeyEvent* event)
{
    // F4 leads to the search box from the list or the buttons. The key is used up here and does
    // not reach the base class.
    if (event->key() == Qt::Key_F4) {
        SuchF4Edit->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- The list -------------------------------------------------------------------------------------

LiefListeAbfrage TLiefListDlg::abfrage() const
{
    // Describes what the filters and the search box ask for at this moment. LoadList keeps the
    // result in m_gelesen, so that later steps can repeat the query actually shown.
    LiefListeAbfrage a;
    a.lieferanten = Lieferanten;
    if (KatCBox->currentIndex() > 0)
        a.kategorie = KatCBox->currentText();
    // Index 0 is "Alle Häuser" and -1 no selection; both leave the house open. Otherwise the
    // number stands in the first three characters of the entry, padded with blanks if short.
    if (HausCBox->currentIndex() > 0)
        a.haus = HausCBox->currentText().left(3).trimmed().toInt();
    a.suchText = SuchF4Edit->searchText();
    // The list does not show the notes, so they are left out of the normal reading; mitNotizen
    // fetches them when printing, exporting or writing letters needs them.
    a.mitNotiz = false;
    return a;
}

// The one place that fills the model. On an error the model is emptied, so no rows of an earlier
// query remain under the new filters.
void TLiefListDlg::LoadList()
{
    try {
        m_gelesen = abfrage();
        LiefListeOeffnen(m_dataset, m_gelesen);
        m_model.load(m_dataset);
    } catch (const std::exception& e) {
        m_model.clear();
        Vars->ShowDbError(QStringLiteral("Die Kontaktliste konnte nicht gelesen werden."), e);
    }
    // Contacts go by KNR and suppliers by LIEFKNR, so just one of the two number columns is
    // visible.
    m_grid->setColumnVisible(QStringLiteral("KNR"), !Lieferanten);
    m_grid->setColumnVisible(QStringLiteral("LIEFKNR"), Lieferanten);
    m_anzahl->setText(anzahlText());
    // The row that was current before is lost. Callers that want to stay on an address call locate
    // afterwards with its number.
    setAktRow(0);
}

// Gets the notes into m_dataset when they are not there yet and returns false after an error,
// which the user has already been shown. The model is not loaded again, so the view keeps its
// rows, order and marks; row numbers of model and dataset must therefore be matched by KNR.
bool TLiefListDlg::mitNotizen()
{
    if (m_gelesen.mitNotiz)
        return true;
    try {
        // Repeats the query that was shown, not the present state of the filters: text typed into
        // the search box but not yet searched for must not change what is printed.
        LiefListeAbfrage a = m_gelesen;
        a.mitNotiz = true;
        LiefListeOeffnen(m_dataset, a);
        // Taken over only after the reading succeeded. A further call then returns at once until
        // LoadList reads without notes again.
        m_gelesen = a;
        return true;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Kontaktliste konnte nicht gelesen werden."), e);
        return false;
    }
}

QString TLiefListDlg::anzahlText() const
{
    return QStringLiteral(" Kontakte: ") + QString::number(m_model.rowCount());
}

// Gives a row of the model, not a position on the screen: the grid translates its sorted or
// filtered row. The result is -1 for an empty list or when no row is current.
int TLiefListDlg::aktRow() const
{
    if (m_model.rowCount() == 0)
        return -1;
    if (ansicht() == 1) {
        const QModelIndex i = m_karten->currentIndex();
        return i.isValid() ? i.row() : -1;
    }
    return m_grid->currentSourceRow();
}

void TLiefListDlg::setAktRow(int row)
{
    // A row outside the list, such as -1 or one beyond a shortened list, becomes the first one. An
    // empty list has no row to set and is left alone below.
    if (row < 0 || row >= m_model.rowCount())
        row = 0;
    if (m_model.rowCount() == 0)
        return;
    // Both views are set, including the hidden one, so they agree when the user switches.
    m_grid->setCurrentSourceRow(row);
    m_karten->setCurrentIndex(m_model.index(row, m_karten->modelColumn()));
}

// Looks through the model from the top and takes the first match. Without one the first row
// becomes current and the result is false.
bool TLiefListDlg::locate(const QString& column, int value)
{
    for (int i = 0; i < m_model.rowCount(); ++i) {
        const db::DbValue v = m_model.value(i, column);
        // Compares integer cells only; a NULL, as LIEFKNR may be, matches no number and not even
        // 0.
        if (const auto* n = std::get_if<int64_t>(&v); n && *n == value) {
            setAktRow(i);
            return true;
        }
    }
    setAktRow(0);
    return false;
}

QString TLiefListDlg::feld(const QString& name) const
{
    const int row = aktRow();
    // Without a current row the text is empty, so callers that must tell this from an empty field
    // have to ask aktRow first.
    if (row < 0)
        return {};
    return db::toString(m_model.value(row, name));
}

// Tells two cases apart: -1 when no row is current, 0 when the field is NULL or not an integer.
// Callers that must not pass on -1 raise it to 0.
int TLiefListDlg::feldZahl(const QString& name) const
{
    const int row = aktRow();
    if (row < 0)
        return -1;
    const db::DbValue v = m_model.value(row, name);
    if (const auto* n = std::get_if<int64_t>(&v))
        return int(*n);
    return 0;
}

// Gives the marked rows of the visible view as rows of the model, in ascending order and each
// once.
QList<int> TLiefListDlg::markierteRows() const
{
    QList<int> rows;
    if (ansicht() == 1) {
        for (const QModelIndex& i : m_karten->selectionModel()->selectedIndexes())
            rows << i.row();
    } else {
        // The grid's selection counts in the displayed order, so each row is translated back to
        // the model. Rows without a counterpart there are left out.
        for (const QModelIndex& i : m_grid->view()->selectionModel()->selectedRows()) {
            const int s = m_grid->rows()->sourceRow(i.row());
            if (s >= 0)
                rows << s;
        }
    }
    // The selection comes in the order it was made. Sorting first is also what lets std::unique
    // remove duplicates, since it compares neighbours: 5, 2, 2 becomes 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Marks in the visible view only; the two views have separate selections, and markierteRows reads
// the same one.
void TLiefListDlg::AlleMarkieren()
{
    if (ansicht() == 1)
        m_karten->selectAll();
    else
        m_grid->view()->selectAll();
}

void TLiefListDlg::KeineMarkieren()
{
    if (ansicht() == 1)
        m_karten->clearSelection();
    else
        m_grid->view()->clearSelection();
}

void TLiefListDlg::SucheStarten()
{
    // An empty search has two meanings. While the placeholder is shown nothing was typed, and the
    // box just gets the focus; if the user emptied the box, the list is read without a search text
    // and with the filters as they are.
    if (SuchF4Edit->searchText().isEmpty()) {
        if (SuchF4Edit->showsPlaceholder()) {
            SuchF4Edit->setFocus();
            return;
        }
        LoadList();
        return;
    }
    {
        // A search goes over all categories and houses, so both filters are reset. Their signals
        // are blocked, otherwise each reset would read the list before the call below does.
        const QSignalBlocker k(KatCBox), h(HausCBox);
        KatCBox->setCurrentIndex(0);
        HausCBox->setCurrentIndex(0);
    }
    LoadList();
}

void TLiefListDlg::SucheBeenden()
{
    m_info->hide();
    AlleBitBtn->hide();
    // Must come before LoadList, because abfrage takes the search text from the box. The filters a
    // search has reset are not brought back.
    SuchF4Edit->showPlaceholder();
    LoadList();
}

// Runs each time the menu is about to open, since the entries show the values of the current row.
// For a MOBIL of 123 the entry reads "Mobil: 123"; an empty field leaves the caption alone.
void TLiefListDlg::kontaktMenue()
{
    static const QHash<QString, QString> titel = {
        {QStringLiteral("TEL1"), QStringLiteral("Tel. : ")},   {QStringLiteral("TEL2"), QStringLiteral("Tel. : ")},
        {QStringLiteral("MOBIL"), QStringLiteral("Mobil: ")},  {QStringLiteral("EMAIL"), QStringLiteral("E-Mail: ")},
        {QStringLiteral("INTERNET"), QStringLiteral("Internet: ")},
    };
    for (QAction* a : KontaktBtn->menu()->actions())
        a->setText(titel.value(a->data().toString()) + feld(a->data().toString()));
}

// --- Commands -------------------------------------------------------------------------------------

void TLiefListDlg::ergebnisFuellen()
{
    // Copies the current row into the public fields, so the caller can read the choice after the
    // window has closed. OKClick makes sure that there is a row.
    const auto t = [this](const char* f) { return feld(QString::fromLatin1(f)); };
    KNR = feldZahl(QStringLiteral("KNR"));
    // A contact without a supplier number gives 0 here.
    LiefKNR = std::max(0, feldZahl(QStringLiteral("LIEFKNR")));
    AuswahlName = t("VORNAME") + u' ' + t("NAME");
    AuswahlNachname = t("NAME");
    AuswahlVorname = t("VORNAME");
    AuswahlAdresse = t("STRASSE") + QStringLiteral(", ") + t("PLZ") + u' ' + t("ORT");
    AuswahlBank = t("BANK");
    AuswahlBLZ = t("BLZ");
    AuswahlKonto = t("KONTO");
    AuswahlTel1 = t("TEL1");
    AuswahlTel2 = t("TEL2");
    AuswahlFax = t("FAX");
    AuswahlZusatz = t("ZUSATZ");
    AuswahlAnsprech = t("ANSPRECH");
}

void TLiefListDlg::OKClick()
{
    // With an empty list a choice is refused and the window stays open. In management mode it
    // closes, and the result fields keep what the caller had set.
    if (aktRow() < 0) {
        if (auswahlModus()) {
            MsgDlg(QStringLiteral("Kein Datensatz vorhanden. Auswahl nicht möglich. \"Neu\" oder \"Abbruch\" klicken."),
                   mtInformation, 0, mbOK);
            return;
        }
    } else {
        ergebnisFuellen();
    }
    accept();
}

// Serves both commands: without a number it prepares a new record, with one it reads the existing
// record afresh, so that the dialog does not start from the possibly outdated list.
void TLiefListDlg::bearbeiten(std::optional<int> knr)
{
    const bool neu = !knr;
    std::optional<LiefSatz> satz;
    try {
        // The number for a new record is drawn before the dialog opens, because the dialog may
        // write the row early to attach links or letters to it.
        satz = neu ? LiefSatz::Neu(int(Main_DM->NextGeneratorId(QStringLiteral("LIEFERAN_KNR_GEN"), 1)))
                   : LiefSatz::Lesen(MainConnection(), *knr);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht gelesen werden."), e);
        return;
    }
    // Happens when the row has been deleted since the list was read.
    if (!satz) {
        MsgDlg(Vars->MsgNichtGefunden, mtInformation, 0, mbOK);
        return;
    }
    TLiefEdDlg dlg(this);
    // Has to be set before the dialog is shown, as it decides between the contact and the supplier
    // form.
    dlg.Lieferant = Lieferanten;
    // Copied with "Alle Häuser" at index 0, so the positions are the same in both combo boxes.
    for (int i = 0; i < HausCBox->count(); ++i)
        dlg.HausCBox->addItem(HausCBox->itemText(i));
    // The result is not looked at, because the list is read again after OK and after "&Abbruch"
    // alike.
    EditZeigen(dlg, *satz, neu);
    // A new row may have been written before "&Abbruch" (letters, archive, links).
    LoadList();
    // Goes back to the edited or new row. If the present filters do not show it, the first row
    // becomes current.
    locate(QStringLiteral("KNR"), satz->knr());
}

void TLiefListDlg::NeuClick()
{
    bearbeiten(std::nullopt);
}

void TLiefListDlg::BearbeitenClick()
{
    if (aktRow() < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    bearbeiten(feldZahl(QStringLiteral("KNR")));
}

void TLiefListDlg::LoeschenClick()
{
    if (aktRow() < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Asked before the lock is taken, so the record is not held while the question waits for an
    // answer.
    if (MsgDlg(QStringLiteral("Eintrag \"") + feld(QStringLiteral("NAME")) + QStringLiteral("\" wirklich löschen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // A contact another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(MainConnection(), QStringLiteral("LIEFERAN"),
                                                                QString::number(feldZahl(QStringLiteral("KNR"))),
                                                                QStringLiteral("Der Kontakt konnte nicht gelesen werden."));
    // No lock means no deletion. Otherwise it is held until this method returns, and so covers the
    // deletion.
    if (!sperre)
        return;
    const LiefLoeschErgebnis e = LiefLoeschen(MainConnection(), feldZahl(QStringLiteral("KNR")));
    // A refused supplier gets the fixed message for suppliers; for a contact the text comes from
    // the result itself.
    if (!e.ok) {
        if (Lieferanten)
            MsgDlg(LiefNichtLoeschbarMeldung(), mtInformation, 0, mbOK);
        else
            MsgDlg(e.fehler, mtError, 0, mbOK);
        return;
    }
    LoadList();
}

void TLiefListDlg::DruckenClick()
{
    if (!QRDPrWasDlg)
        return;
    reports::BerichtKopf kopf;
    kopf.haus = QStringLiteral("Kategorie: ") + KatCBox->currentText() + QStringLiteral("   Haus: ") + HausCBox->currentText();
    kopf.titel = QStringLiteral("Liste der ") + windowTitle();
    // The printout needs the notes; without them nothing is registered and the report dialog does
    // not open.
    if (!mitNotizen())
        return;
    // The printout lists the rows in the order the grid shows them, the ones it filters out after.
    const int knrFeld = m_dataset.fieldIndex(QStringLiteral("KNR"));
    // Finds a row of the dataset by its KNR. The model's row numbers cannot be used, as the
    // dataset may have been read again since the model was loaded.
    QHash<qlonglong, int> zeileVon;
    for (int r = 0; r < m_dataset.rowCount(); ++r) {
        m_dataset.setCurrentRow(r);
        zeileVon.insert(db::toInt(m_dataset.value(knrFeld)), r);
    }
    // Collects dataset rows in the order of the grid. If the dataset holds KNR 10, 20 and 30 and
    // the grid shows 30 and 10, this gives 2, 0, and the row with 20 comes after them. A KNR that
    // is no longer in the dataset is passed over.
    std::vector<int> reihe;
    for (int r = 0; r < m_grid->rows()->rowCount(); ++r)
        if (const int quelle = m_grid->rows()->sourceRow(r); quelle >= 0)
            if (const auto it = zeileVon.constFind(db::toInt(m_model.value(quelle, QStringLiteral("KNR")))); it != zeileVon.cend())
                reihe.push_back(it.value());
    m_dataset.reorderRows(reihe);
    // The report finds its data by this name, so it must be registered before the report dialog is
    // opened. The entry stays after printing and is removed in the destructor.
    dataModuleDatasets().add(kDruckDataset, &m_dataset);
    QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("TLiefListDlg"), kopf);
    QRDPrWasDlg()->ShowModal();
}

void TLiefListDlg::SerienbriefClick()
{
    if (aktRow() < 0) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return;
    }
    // Kept as a number, because marking all rows and reading the notes can change what is current.
    const int knr = feldZahl(QStringLiteral("KNR"));
    QList<int> rows = markierteRows();
    // One marked row is usually just the current one, so it is not taken as a choice: with 40 rows
    // and one marked the letter goes to 40, with two marked to those two.
    const bool alle = rows.size() <= 1;
    if (alle) {
        AlleMarkieren();
        rows = markierteRows();
    }
    bool intern = true;
    QString pfad;
    Vars->ReadTextverarbeitung(intern, pfad);
    bool weiter = true;
    // An external program needs the addresses in a file, which is written here with the notes.
    // With the internal editor this part is skipped and the rows stay as they are.
    if (!intern) {
        // The marked rows by number, found again among the rows read with their notes.
        QList<int> nummern;
        // Turned into numbers before the dataset is read again, since from then on the rows of the
        // model need not match those of the dataset.
        for (int row : rows)
            nummern << int(db::toInt(m_model.value(row, QStringLiteral("KNR"))));
        weiter = mitNotizen();
        const int spalte = m_dataset.fieldIndex(QStringLiteral("KNR"));
        QHash<int, int> zeileVon;
        // Reading the numbers moves the dataset's current row, so it is remembered and set back
        // afterwards.
        const int aktuell = m_dataset.currentRow();
        for (int r = 0; r < m_dataset.rowCount(); ++r) {
            m_dataset.setCurrentRow(r);
            zeileVon.insert(int(db::toInt(m_dataset.value(spalte))), r);
        }
        if (aktuell >= 0)
            m_dataset.setCurrentRow(aktuell);
        // From here on the list holds rows of the dataset instead of the model. Records that have
        // disappeared in the meantime are left out.
        rows.clear();
        for (int nummer : nummern)
            if (zeileVon.contains(nummer))
                rows << zeileVon.value(nummer);
        // Not attempted when the notes could not be read. If the file cannot be written, the
        // letter is not started either.
        try {
            if (weiter)
                SerienbriefSchreiben(SettingsDir + kSerienbriefDatei, m_dataset, rows, Lieferanten);
        } catch (const FileError& e) {
            MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
            weiter = false;
        }
    }
    // Suppliers are passed as 4 and contacts as 3, together with the number of the row that was
    // current at the start.
    if (weiter && LiefCallSites::instance().Brief)
        LiefCallSites::instance().Brief(this, Lieferanten ? 4 : 3, knr, intern);
    // Takes back only the marking made above; rows the user marked are not cleared here.
    if (alle)
        KeineMarkieren();
    locate(QStringLiteral("KNR"), knr);
}

void TLiefListDlg::ExportClick()
{
    // The export contains the notes as well. After a printout the dataset is still in the printed
    // order, because no new reading takes place until LoadList runs.
    if (!mitNotizen())
        return;
    try {
        LiefExportieren(m_dataset, Vars->ProgDir, Lieferanten);
    } catch (const FileError& e) {
        MsgDlg(QString::fromUtf8(e.what()), mtError, 0, mbOK);
    }
}

void TLiefListDlg::KopierenClick()
{
    if (aktRow() < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Name and number are fetched before the questions, so the messages and the copy refer to the
    // same row.
    const QString name = feld(QStringLiteral("NAME"));
    const int knr = feldZahl(QStringLiteral("KNR"));
    try {
        // The copy goes to the other kind: a supplier becomes a contact, a contact becomes a
        // supplier.
        if (Lieferanten) {
            if (MsgDlg(QStringLiteral("Möchten Sie ") + name + QStringLiteral(" als Kontakt anlegen?"), mtConfirmation, 0,
                       mbYesNo) != mrYes)
                return;
            // Stays empty without a chosen house, and the new contact then counts for all houses;
            // otherwise it is tied to the house in the filter.
            std::optional<int> onr;
            if (HausCBox->currentIndex() > 0)
                onr = HausCBox->currentText().left(3).trimmed().toInt();
            // The copy goes with the next commit; a failed one leaves nothing behind.
            db::UnitOfWork einheit(MainConnection());
            LiefAlsKontaktKopieren(MainConnection(), knr, int(Main_DM->NextGeneratorId(QStringLiteral("LIEFERAN_KNR_GEN"), 1)), onr);
            // Reached only when the copy has succeeded. An exception before it skips this call,
            // and the unit of work then ends without keeping the copy.
            einheit.offenLassen();
            const QString meldung = onr ? QString(name + QStringLiteral(" wurde als neuer Kontakt für das Haus ") +
                                                  HausCBox->currentText() + QStringLiteral(" angelegt."))
                                        : QString(name + QStringLiteral(" wurde als neuer Kontakt für alle Häuser angelegt."));
            MsgDlg(meldung, mtInformation, 0, mbOK);
        } else {
            if (MsgDlg(QStringLiteral("Möchten Sie ") + name + QStringLiteral(" als Lieferant anlegen?"), mtConfirmation,
                       0, mbYesNo) != mrYes)
                return;
            db::UnitOfWork einheit(MainConnection());
            const auto kopie = LiefAlsLieferantKopieren(MainConnection(), knr,
                                                        int(Main_DM->NextGeneratorId(QStringLiteral("LIEFERAN_KNR_GEN"), 1)));
            einheit.offenLassen();
            // No copy came back because there was no number left in the permitted range. Nothing
            // has been added, so the list is not read again.
            if (!kopie) {
                MsgDlg(LiefKnrMeldung(LiefKnrPruefung::AusserhalbBereich, 0), mtInformation, 0, mbOK);
                return;
            }
            // A copy that came back has its supplier number set, which is why it is read here
            // without a test.
            MsgDlg(name + QStringLiteral(" wurde als neuer Lieferant mit der Konto-Nr. ") + QString::number(*kopie->liefKnr) +
                       QStringLiteral(" angelegt."),
                   mtInformation, 0, mbOK);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Adresse konnte nicht kopiert werden."), e);
    }
    // Also reached after an error, so the list shows the state of the database; a "No" to the
    // question returns earlier.
    LoadList();
}

void TLiefListDlg::KontoauszugClick()
{
    if (aktRow() < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The statement goes by the supplier number and not by KNR; showEvent enables the button only
    // for suppliers.
    if (LiefCallSites::instance().Kontoauszug)
        LiefCallSites::instance().Kontoauszug(feldZahl(QStringLiteral("LIEFKNR")));
}

void TLiefListDlg::KarteClick()
{
    if (aktRow() < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // Besides the contact's street and its postcode with town, the address held in Vars is passed
    // along as the second one.
    KarteZeigen(this, feld(QStringLiteral("STRASSE")), feld(QStringLiteral("PLZ")) + u' ' + feld(QStringLiteral("ORT")),
                Vars->VerwStr, Vars->VerwOrt);
}

// --- Entry point ----------------------------------------------------------------------------------

void KontakteVerwalten(bool lieferanten, int haus)
{
    if (!LiefListDlg)
        return;
    // The shared window still has the values of its last use, so all of them are set here before
    // it is shown.
    LiefListDlg()->Lieferanten = lieferanten;
    LiefListDlg()->VorgabeHaus = haus;
    // With both numbers at 0 showEvent looks for no particular row and starts at the first one.
    // They are also cleared because a selection made earlier may have left its result in them.
    LiefListDlg()->KNR = 0;
    LiefListDlg()->LiefKNR = 0;
    // Puts the window into management mode: activating a row edits it, and the cancel button stays
    // hidden.
    LiefListDlg()->OKBtn->setText(QStringLiteral("&Zurück"));
    LiefListDlg()->exec();
}

} // namespace kovaro
