/*
 * Lists the §35a amounts of one house for residents and owners, leads from a position down to its
 * bookings, and starts the computation of the single certificates. The caller fills Rahmen before
 * the main dialog is shown, because showEvent picks the visible pages and loads both lists from
 * it. A position opens in a second, reused dialog that reports whether a booking was changed, so
 * that the lists are read again. Printing goes through shared datasets of U1_DM, which are opened
 * just for the report. Both dialogs use the same table model, which turns stored key numbers into
 * readable text.
 */
#include "statements/ui/hd_ges_betrag_dlg.h"

#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/progress.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/grid_setup.h"
#include "foundation/ui/look.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "statements/ui/journal_hd_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Falls back to the euro sign while Vars is not set. The grid columns take the mask once, when
// their dialog is built, whereas hdBetragText asks for it on each call.
QString hdBetragMaske()
{
    return QStringLiteral("#,##0.00 ") + (Vars ? Vars->GeldSymbol : QStringLiteral("€"));
}

// The conversion to double serves the display alone; amounts that are passed on stay Money.
QString hdBetragText(const Money& betrag)
{
    return FormatFloat(hdBetragMaske(), betrag.toDouble());
}

/// The progress of the computation in the dialog's status panel.
class HDStatusFortschritt : public ProgressReporter
{
public:
    // Both widgets belong to the dialog and must outlive this object, which OKBtnClick creates on
    // its stack for one computation.
    HDStatusFortschritt(QLabel* label, QProgressBar* bar) : m_label(label), m_bar(bar) {}
    void setText(const QString& text) override
    {
        m_label->setText(text);
        // The computation runs in the GUI thread, so the new text is painted only if events are
        // handled here. User input is held back, otherwise a click could start a second action in
        // the middle of the computation.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void setStep(double schritt) override
    {
        // The step is a percentage, so its reciprocal gives the number of steps: 2.5 makes a
        // maximum of 40, and 3 makes 33 after rounding. A step of 0 or less gives the range 0 to
        // 0, which QProgressBar shows as a busy indicator.
        m_bar->setRange(0, schritt > 0 ? int(100.0 / schritt + 0.5) : 0);
        m_bar->setValue(0);
    }
    // QProgressBar ignores values above its maximum, so more steps than announced leave the bar
    // where it is.
    void StepIt() override { m_bar->setValue(m_bar->value() + 1); }

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

} // namespace

// Serves the position lists as well as the booking grid. Columns are recognised by their
// upper-cased name, not by their index, so the two queries may order their fields differently;
// whatever is not handled here goes to the base class.
QVariant HDListenModell::data(const QModelIndex& index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::TextAlignmentRole) && index.isValid()) {
        const QString spalte = columnName(index.column()).toUpper();
        // These two columns are read as numbers but shown as text, so they are aligned left
        // instead of following the base class.
        if (role == Qt::TextAlignmentRole)
            return spalte == u"ART" || spalte == u"KUSCHLNR1" ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                                                             : ResultTableModel::data(index, role);
        if (spalte == u"ART")
            return HDArtKuerzel(int(db::toInt(value(index.row(), index.column()), -1)));
        if (spalte == u"KUSCHLNR1") {
            const int s1 = int(db::toInt(value(index.row(), index.column()), -1));
            const int s2 = int(db::toInt(value(index.row(), QStringLiteral("KUSCHLNR2")), -1));
            // The house is part of the cache key because the dialogs are reused and the same key
            // numbers can mean something else in another house. House 12 with keys 3 and 4 gives
            // "12/3/4".
            const QString schluessel = QStringLiteral("%1/%2/%3").arg(onr).arg(s1).arg(s2);
            auto it = m_schluesselTexte.find(schluessel);
            if (it == m_schluesselTexte.end())
                it = m_schluesselTexte.insert(schluessel, HDSchluesselSpalte(MainConnection(), onr, s1, s2));
            return *it;
        }
        if (spalte == u"WDATUM") {
            // The null test has to come first: std::get throws when the value does not hold a
            // QDate. A date such as 5 March 2024 appears as 05.03.24.
            const db::DbValue& v = value(index.row(), index.column());
            return db::isNull(v) ? QString() : std::get<QDate>(v).toString(QStringLiteral("dd.MM.yy"));
        }
    }
    return ResultTableModel::data(index, role);
}

// --- THDGesBetragEdDlg -----------------------------------------------------------------------------

THDGesBetragEdDlg::THDGesBetragEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HDGesBetragEdDlg"));
    setWindowTitle(QStringLiteral("Bescheinigungen lt. §35a bearbeiten"));
    setFixedSize(900, 520);
    auto* root = new QVBoxLayout(this);
    auto* kopf = new QGridLayout;
    // Builds one header row and stores the new value label in the member passed by reference, so
    // ShowPosition can fill it later. The value can be selected with the mouse for copying.
    const auto zeile = [&](int r, const QString& text, QLabel*& wert) {
        kopf->addWidget(new QLabel(text, this), r, 0);
        wert = new QLabel(this);
        wert->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = wert->font();
        f.setBold(true);
        wert->setFont(f);
        kopf->addWidget(wert, r, 1);
    };
    zeile(0, QStringLiteral("Art:"), ArtLabel);
    zeile(1, QStringLiteral("Bezeichnung:"), TextLabel);
    zeile(2, QStringLiteral("Umlageschlüssel:"), SchluesselLabel);
    zeile(3, QStringLiteral("Anteil §35a:"), BetragLabel);
    kopf->setColumnStretch(1, 1);
    root->addLayout(kopf);

    // Only the first element names std::pair; the braces after it take over that type. The
    // captions are read as UTF-8 because they contain umlauts and the paragraph sign, while the
    // field names are plain ASCII.
    for (auto [feld, text] : {std::pair{"WDATUM", "Datum"}, {"KSOLL", "Soll"}, {"KHABEN", "Haben"}, {"BELEGNR", "Beleg"},
                              {"BUCHTEXT", "Buchungstext"}, {"BUCHBETRAG", "Betrag"}, {"BETRAG", "Anteil §35a"},
                              {"KUSCHLNR1", "Umlageschlüssel"}})
        m_model.setCaption(QString::fromLatin1(feld), QString::fromUtf8(text));
    m_model.setDisplayFormat(QStringLiteral("BUCHBETRAG"), hdBetragMaske());
    m_model.setDisplayFormat(QStringLiteral("BETRAG"), hdBetragMaske());
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGridHDBuch"));
    m_grid->setModel(&m_model);
    GridLayout layout;
    // NR and BNR are not among these columns, yet laden and BtnBuchEdClick read them from the
    // current row, so the booking query has to deliver both.
    layout.columns = {{QStringLiteral("WDATUM"), 0, 70, true},    {QStringLiteral("KSOLL"), 1, 60, true},
                      {QStringLiteral("KHABEN"), 2, 60, true},    {QStringLiteral("BELEGNR"), 3, 60, true},
                      {QStringLiteral("BUCHTEXT"), 4, 250, true}, {QStringLiteral("BUCHBETRAG"), 5, 100, true},
                      {QStringLiteral("BETRAG"), 6, 100, true},   {QStringLiteral("KUSCHLNR1"), 7, 140, true}};
    m_grid->applyLayout(layout);
    root->addWidget(m_grid, 1);

    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 493);
    leiste->addStretch();
    BtnBuchEd = AddDialogButton(this, leiste, QStringLiteral("&Buchung bearbeiten"), QStringLiteral("BtnBuchEd"),
                                QKeySequence(QStringLiteral("Ctrl+B")));
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+Z")));
    root->addLayout(leiste);
    connect(BtnBuchEd, &QPushButton::clicked, this, &THDGesBetragEdDlg::BtnBuchEdClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &DataGrid::rowActivated, this, [this] { BtnBuchEdClick(); });
    // Default way to edit a booking, replaceable from outside. BtnBuchEdClick takes a negative
    // result as "nothing changed" and everything from 0 upwards as a change.
    BuchungBearbeiten = [this](int bnr) {
        TBuchenDlg dlg(this);
        return dlg.EditBuchung(bnr);
    };
    ApplyLookAndFeel(this);
}

// Fills the header, loads the bookings and runs the dialog modally. The result tells the caller
// whether at least one booking was edited and its own lists need a reload. If the first load
// fails, the error is shown and false is returned without opening the dialog.
bool THDGesBetragEdDlg::ShowPosition(const HDRahmen& rahmen, const HDPosition& position, bool bewohner,
                                     const QString& schluessel, const Money& betrag)
{
    // Kept as members because laden needs the same frame and position again after each edit.
    m_rahmen = rahmen;
    m_position = position;
    m_bewohner = bewohner;
    m_geaendert = false;
    // Must be set before rows are displayed, since the model looks up the allocation key texts
    // with this house number.
    m_model.onr = rahmen.onr;
    ArtLabel->setText(HDArtKuerzel(position.art));
    TextLabel->setText(position.text);
    SchluesselLabel->setText(schluessel);
    BetragLabel->setText(hdBetragText(betrag));
    try {
        laden();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchungen der Position konnten nicht gelesen werden."), e);
        return false;
    }
    exec();
    // The dialog object lives on for the next position, so its rows are dropped as soon as it
    // closes.
    m_model.clear();
    return m_geaendert;
}

// Reads the bookings again and puts the cursor back on the row it was on. Database errors are left
// to the two callers, which report them.
void THDGesBetragEdDlg::laden()
{
    // NR has to be remembered before the load replaces the rows. Without a current row the value
    // stays invalid, and the cursor goes to the first row, as it also does when the remembered
    // booking is no longer in the result.
    const QVariant aktuell = m_grid->currentSourceRow() >= 0 ? m_grid->currentValue(QStringLiteral("NR")) : QVariant();
    db::Query q = HDBuchungenQuery(MainConnection(), m_rahmen, m_position, m_bewohner);
    m_model.load(q);
    if (!aktuell.isValid() || !m_grid->locate(QStringLiteral("NR"), aktuell))
        m_grid->goToFirstRow();
}

void THDGesBetragEdDlg::BtnBuchEdClick()
{
    if (m_grid->currentSourceRow() < 0) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const int bnr = m_grid->currentValue(QStringLiteral("BNR")).toInt();
    // Calling an empty std::function would throw, hence the test before the call.
    if (!BuchungBearbeiten || BuchungBearbeiten(bnr) < 0)
        return;
    // Set before the reload, so that the caller still learns of the change when reading the
    // bookings again fails.
    m_geaendert = true;
    try {
        laden();
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchungen der Position konnten nicht gelesen werden."), e);
    }
}

// --- THDGesBetragDlg -------------------------------------------------------------------------------

THDGesBetragDlg::THDGesBetragDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HDGesBetragDlg"));
    setWindowTitle(QStringLiteral("Bescheinigungen haushaltsnahe Dienstleistungen lt. §35a"));
    setMinimumSize(760, 520);
    resize(900, 600);
    auto* root = new QVBoxLayout(this);
    ZeitraumLabel = new QLabel(this);
    ZeitraumLabel->setObjectName(QStringLiteral("ZeitraumLabel"));
    QFont f = ZeitraumLabel->font();
    f.setBold(true);
    ZeitraumLabel->setFont(f);
    root->addWidget(ZeitraumLabel);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    BewohnerSeite = new QWidget(cxPageControl1);
    EigentuemerSeite = new QWidget(cxPageControl1);
    m_gridBew = baueListe(BewohnerSeite, m_bew, "cxGridBewohner");
    m_gridEig = baueListe(EigentuemerSeite, m_eig, "cxGridEigentuemer");
    // The order of these tabs matters: showEvent addresses residents as page 0 and owners as page
    // 1.
    cxPageControl1->addTab(BewohnerSeite, QStringLiteral("Aufwendungen Bewohner"));
    cxPageControl1->addTab(EigentuemerSeite, QStringLiteral("Aufwendungen Eigentümer"));

    TexteSeite = new QWidget(cxPageControl1);
    auto* tv = new QVBoxLayout(TexteSeite);
    tv->addWidget(new QLabel(QStringLiteral("Einleitender Text:"), TexteSeite));
    MemoEinl = new QPlainTextEdit(TexteSeite);
    MemoEinl->setObjectName(QStringLiteral("MemoEinl"));
    tv->addWidget(MemoEinl, 1);
    tv->addWidget(new QLabel(QStringLiteral("Abschließender Text:"), TexteSeite));
    MemoAbschl = new QPlainTextEdit(TexteSeite);
    MemoAbschl->setObjectName(QStringLiteral("MemoAbschl"));
    tv->addWidget(MemoAbschl, 1);
    cxPageControl1->addTab(TexteSeite, QStringLiteral("Einleitender und abschliessender Text"));
    root->addWidget(cxPageControl1, 1);

    auto* legende = new QLabel(HDArtLegende().join(QStringLiteral("    ")), this);
    legende->setObjectName(QStringLiteral("LegendeLabel"));
    legende->setWordWrap(true);
    root->addWidget(legende);

    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 442);
    leiste->addStretch();
    BtnBuchEdit = AddDialogButton(this, leiste, QStringLiteral("&Position bearbeiten"), QStringLiteral("BtnBuchEdit"),
                                  QKeySequence(QStringLiteral("Ctrl+P")));
    btnBuchDrucken = AddDialogButton(this, leiste, QStringLiteral("&Buchungsjournal drucken"), QStringLiteral("btnBuchDrucken"),
                                     QKeySequence(QStringLiteral("Ctrl+B")));
    btnDrucken = AddDialogButton(this, leiste, QStringLiteral("&Übersicht drucken"), QStringLiteral("btnDrucken"));
    CancelBtn = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"),
                                QKeySequence(QStringLiteral("Ctrl+A")));
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Weiter (Einzelbescheinigungen)"), QStringLiteral("OKBtn"),
                            QKeySequence(QStringLiteral("Ctrl+W")));
    root->addLayout(leiste);

    auto* status = new QHBoxLayout;
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    Fortschritt = new QProgressBar(this);
    Fortschritt->setObjectName(QStringLiteral("Fortschritt"));
    status->addWidget(StatusLabel, 1);
    status->addWidget(Fortschritt);
    root->addLayout(status);
    StatusLabel->hide();
    Fortschritt->hide();

    // Created once with this dialog as parent, which also deletes them, and reused for each
    // position and each journal.
    m_positionDlg = new THDGesBetragEdDlg(this);
    m_journalDlg = new TJournalHDDlg(this);
    connect(OKBtn, &QPushButton::clicked, this, &THDGesBetragDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnBuchEdit, &QPushButton::clicked, this, &THDGesBetragDlg::BtnBuchEditClick);
    connect(btnDrucken, &QPushButton::clicked, this, &THDGesBetragDlg::btnDruckenClick);
    connect(btnBuchDrucken, &QPushButton::clicked, this, &THDGesBetragDlg::btnBuchDruckenClick);
    connect(cxPageControl1, &QTabWidget::currentChanged, this, &THDGesBetragDlg::seiteGewechselt);
    // textChanged also fires when showEvent fills the fields by program. m_laden masks those
    // signals, so only the user's own changes mark the texts for saving in done.
    for (QPlainTextEdit* m : {MemoEinl, MemoAbschl})
        connect(m, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_laden)
                m_texteGeaendert = true;
        });
    // Default output through the report selection. It can be replaced, and both print methods skip
    // the output when it is empty.
    BerichtDrucken = [](const QString& typ, const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(typ, kopf); };
    ApplyLookAndFeel(this);
    // The row of six buttons needs more than the least width set above.
    KeepLayoutMinimum(this);
}

// The layouts are saved here because the grids, as child widgets, are destroyed only later by the
// base class destructor. Position and journal dialogs are not covered by this.
THDGesBetragDlg::~THDGesBetragDlg()
{
    SaveGridLayout(m_gridBew);
    SaveGridLayout(m_gridEig);
}

// Sets up one of the two position lists, which differ only in page, model and object name. The
// model is a member of the dialog and is only referenced by the grid.
DataGrid* THDGesBetragDlg::baueListe(QWidget* seite, HDListenModell& model, const char* name)
{
    auto* v = new QVBoxLayout(seite);
    for (auto [feld, text] : {std::pair{"ART", "Art"}, {"TEXT", "Bezeichnung"}, {"KUSCHLNR1", "Umlageschlüssel"},
                              {"BETRAG", "Anteil §35a"}})
        model.setCaption(QString::fromLatin1(feld), QString::fromUtf8(text));
    model.setDisplayFormat(QStringLiteral("BETRAG"), hdBetragMaske());
    auto* grid = new DataGrid(seite);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(&model);
    GridLayout layout;
    layout.columns = {{QStringLiteral("ART"), 0, 50, true},
                      {QStringLiteral("TEXT"), 1, 300, true},
                      {QStringLiteral("KUSCHLNR1"), 2, 200, true},
                      {QStringLiteral("BETRAG"), 3, 120, true}};
    grid->applyLayout(layout);
    // Has to follow applyLayout, so that a saved layout replaces the default columns and not the
    // other way round.
    RestoreGridLayout(grid);
    v->addWidget(grid);
    connect(grid, &DataGrid::rowActivated, this, [this] { BtnBuchEditClick(); });
    return grid;
}

void THDGesBetragDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Loading again then would overwrite texts the user has typed but not yet saved.
    if (!event->spontaneous()) {
        // With basisModus 1 only the residents' page is visible and is opened first. With another
        // basisModus the owners' page is opened, and the residents' page is offered beside it only
        // if hausArt is 2.
        const bool mitBewohnern = Rahmen.basisModus == 1 || Rahmen.hausArt == 2;
        const bool mitEigentuemern = Rahmen.basisModus != 1;
        cxPageControl1->setTabVisible(0, mitBewohnern);
        cxPageControl1->setTabVisible(1, mitEigentuemern);
        cxPageControl1->setCurrentIndex(mitBewohnern && Rahmen.basisModus == 1 ? 0 : mitEigentuemern ? 1 : 0);
        // Keeps the two setPlainText calls from counting as user edits; otherwise done would write
        // the texts back although nobody touched them.
        m_laden = true;
        const HDTexte t = LeseHDTexte(MainConnection());
        MemoEinl->setPlainText(t.einleitung);
        MemoAbschl->setPlainText(t.abschluss);
        m_laden = false;
        m_texteGeaendert = false;
        // The house number must reach both models before their rows are drawn, since it selects
        // the allocation key texts.
        m_bew.onr = m_eig.onr = Rahmen.onr;
        m_journalDlg->Onr = Rahmen.onr;
        try {
            OpenPositionen();
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Positionen konnten nicht gelesen werden."), e);
        }
        // Called directly because currentChanged is not emitted when the page index stays the
        // same, and the buttons must match the page in that case too.
        seiteGewechselt(cxPageControl1->currentIndex());
    }
    QDialog::showEvent(event);
}

// Loads both lists, even if one page is hidden, because OKBtnClick checks the rows of both. A
// positive bnr names the row to return to; a list that does not contain it starts at its first
// row. Database errors pass to the caller.
void THDGesBetragDlg::OpenPositionen(int bnr)
{
    for (bool bewohner : {true, false}) {
        HDListenModell& m = bewohner ? m_bew : m_eig;
        DataGrid* g = grid(bewohner);
        db::Query q = HDPositionenQuery(MainConnection(), Rahmen, bewohner);
        m.load(q);
        if (bnr <= 0 || !g->locate(QStringLiteral("BNR"), bnr))
            g->goToFirstRow();
    }
}

// Also false on the text page, which callers would then treat as owners. The buttons that depend
// on this answer are hidden there by seiteGewechselt.
bool THDGesBetragDlg::BewohnerAktiv() const
{
    return cxPageControl1->currentWidget() == BewohnerSeite;
}

// The three buttons act on the list in front, and the text page has none.
void THDGesBetragDlg::seiteGewechselt(int index)
{
    const bool texte = cxPageControl1->widget(index) == TexteSeite;
    for (QPushButton* b : {BtnBuchEdit, btnBuchDrucken, btnDrucken})
        b->setVisible(!texte);
}

// Builds the position from the current row of the visible list, or returns nothing if no row is
// current. The booking number and the amount are added separately, as HDPositionAus takes only the
// kind, the text and the key fields.
std::optional<HDPosition> THDGesBetragDlg::aktuellePosition() const
{
    const bool bewohner = BewohnerAktiv();
    const DataGrid* g = grid(bewohner);
    const int row = g->currentSourceRow();
    if (row < 0)
        return std::nullopt;
    const ResultTableModel& m = model(bewohner);
    HDPosition p = HDPositionAus(m.value(row, QStringLiteral("ART")), m.value(row, QStringLiteral("TEXT")),
                                 m.value(row, QStringLiteral("KVERTEILUNG")), m.value(row, QStringLiteral("KUSCHLNR1")),
                                 m.value(row, QStringLiteral("KUSCHLNR2")));
    p.bnr = int(db::toInt(m.value(row, QStringLiteral("BNR"))));
    p.betrag = moneyOfValue(m.value(row, QStringLiteral("BETRAG")));
    return p;
}

// Reached from the button and from activating a row in either list. The lists are read again only
// if ShowPosition reports a change, and the cursor then returns to the same position through its
// booking number.
void THDGesBetragDlg::BtnBuchEditClick()
{
    const std::optional<HDPosition> p = aktuellePosition();
    if (!p) {
        MsgDlg(Vars->MsgKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    const bool bewohner = BewohnerAktiv();
    // The title is set on each call because the dialog is reused and would otherwise keep the one
    // from the previous list.
    m_positionDlg->setWindowTitle(bewohner ? QStringLiteral("Bescheinigungen lt. §35a bearbeiten - Objekt ") + HausText
                                           : windowTitle());
    const QString schluessel = HDSchluesselSpalte(MainConnection(), Rahmen.onr, p->schl1, p->schl2);
    if (m_positionDlg->ShowPosition(Rahmen, *p, bewohner, schluessel, p->betrag)) {
        try {
            OpenPositionen(p->bnr);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Positionen konnten nicht gelesen werden."), e);
        }
    }
}

// Prints the list in front through its own dataset and report kind. The dataset belongs to the
// shared data module, so it gets its SQL and parameters anew each time and must stay open until
// BerichtDrucken returns.
void THDGesBetragDlg::btnDruckenClick()
{
    if (!U1_DM)
        return;
    const bool bewohner = BewohnerAktiv();
    QueryDataset& ds = bewohner ? U1_DM->HDBuchBewIBQuery : U1_DM->HDBuchEigIBQuery;
    ds.close();
    ds.setSql(HDPositionenSql());
    ds.clearParams();
    ds.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(Rahmen.onr)));
    // The statement takes the house under two parameter names, and both need the same value.
    ds.setParam(QStringLiteral("ONR2"), db::DbValue(int64_t(Rahmen.onr)));
    ds.setParam(QStringLiteral("VON"), db::DbValue(Rahmen.von));
    ds.setParam(QStringLiteral("BIS"), db::DbValue(Rahmen.bis));
    // "J" selects the residents' positions, "N" those of the owners.
    ds.setParam(QStringLiteral("KBEW"), db::DbValue(bewohner ? QStringLiteral("J") : QStringLiteral("N")));
    ds.open();
    reports::BerichtKopf kopf;
    kopf.titel = (bewohner ? QStringLiteral("Aufwendungen lt. §35a EStG für Bewohner in ")
                           : QStringLiteral("Aufwendungen lt. §35a EStG für Eigentümer in ")) +
                 HausText;
    kopf.haus = HausText;
    kopf.zeitraum = ZeitraumLabel->text();
    if (BerichtDrucken)
        BerichtDrucken(bewohner ? QStringLiteral("THDGesBetragDlgBew") : QStringLiteral("THDGesBetragDlgEig"), kopf);
    ds.close();
}

void THDGesBetragDlg::btnBuchDruckenClick()
{
    PrintJournal(BewohnerAktiv());
}

// Asks for the period, checks that there is something to print and then runs the journal report.
// The bewohner flag only changes the house line of the header; the query itself gets just the
// house and the period.
void THDGesBetragDlg::PrintJournal(bool bewohner)
{
    // For period kind 4 the dates are set from Rahmen before each display; with other kinds the
    // journal dialog's own dates are left alone.
    if (m_journalDlg->ZeitraumArt() == 4)
        m_journalDlg->SetDaten(Rahmen.von, Rahmen.bis);
    if (m_journalDlg->exec() != QDialog::Accepted)
        return;
    const QDate von = m_journalDlg->Von();
    const QDate bis = m_journalDlg->Bis();
    try {
        // Asked before the report dataset is opened, so that an empty period ends in a message
        // instead of an empty journal.
        if (!HDJournalHatZeilen(MainConnection(), Rahmen.onr, von, bis)) {
            MsgDlg(QStringLiteral("Keine Buchungen mit Anteilen nach §35a vorhanden. Journal kann nicht gedruckt werden."),
                   mtInformation, 0, mbOK);
            return;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Das Journal konnte nicht gelesen werden."), e);
        return;
    }
    if (!U1_DM)
        return;
    QueryDataset& ds = U1_DM->HDJournalIBQuery;
    ds.close();
    ds.setSql(HDJournalSql());
    ds.clearParams();
    ds.setParam(QStringLiteral("ONR"), db::DbValue(int64_t(Rahmen.onr)));
    ds.setParam(QStringLiteral("ONR2"), db::DbValue(int64_t(Rahmen.onr)));
    ds.setParam(QStringLiteral("DVON"), db::DbValue(von));
    ds.setParam(QStringLiteral("DBIS"), db::DbValue(bis));
    ds.open();
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Journal der Buchungen mit Anteilen § 35 a EStG");
    kopf.haus = QStringLiteral("Haus: ") + HausText + (bewohner ? QStringLiteral(" (Bewohner)") : QStringLiteral(" (Eigentümer)"));
    // Kind 8 covers the whole period and is printed without dates. Other kinds show the text of
    // the chosen entry followed by the first and last day.
    kopf.zeitraum = m_journalDlg->ZeitraumArt() == 8
                        ? QStringLiteral("Zeitraum: Gesamter Zeitraum")
                        : QStringLiteral("Zeitraum: ") + m_journalDlg->ZeitCBox->currentText() + QStringLiteral(" von ") +
                              DateToText(von) + QStringLiteral(" bis ") + DateToText(bis);
    if (BerichtDrucken)
        BerichtDrucken(QStringLiteral("JournalHDDlg"), kopf);
    ds.close();
}

// Computes the certificates and closes the dialog with OK only if some were created. In the other
// cases a message appears and the dialog stays open, so the user can correct positions and try
// again.
void THDGesBetragDlg::OKBtnClick()
{
    // One filled list is enough to go on, even if its page is hidden at the moment.
    if (m_bew.rowCount() == 0 && m_eig.rowCount() == 0) {
        MsgDlg(HDKeineAufwendungenText(), mtInformation, 0, mbOK);
        return;
    }
    StatusLabel->show();
    Fortschritt->show();
    // Override cursors are stacked, so this call needs exactly one restore on each way out. Both
    // ways restore it before a message appears, which keeps the wait cursor off the message box.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    HDStatusFortschritt fortschritt(StatusLabel, Fortschritt);
    bool erstellt = false;
    try {
        erstellt = BerechneHDBescheinigungen(MainConnection(), Rahmen, &fortschritt) == HDBerechnungErgebnis::Erstellt;
    } catch (const std::exception& e) {
        QGuiApplication::restoreOverrideCursor();
        StatusLabel->hide();
        Fortschritt->hide();
        Vars->ShowDbError(QStringLiteral("Die Bescheinigungen konnten nicht berechnet werden. Die bisherigen Werte bleiben erhalten."),
                          e);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    StatusLabel->hide();
    Fortschritt->hide();
    // Rows in the lists do not guarantee a certificate; the computation can still end without a
    // result.
    if (!erstellt) {
        MsgDlg(HDKeineAufwendungenText(), mtInformation, 0, mbOK);
        return;
    }
    accept();
}

// Accepting and rejecting both end here, so edited texts are saved even after "Abbruch". A failed
// save is reported but does not keep the dialog open.
void THDGesBetragDlg::done(int result)
{
    if (m_texteGeaendert) {
        try {
            SchreibeHDTexte(MainConnection(), {MemoEinl->toPlainText(), MemoAbschl->toPlainText()});
            m_texteGeaendert = false;
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Texte der Bescheinigung konnten nicht gespeichert werden."), e);
        }
    }
    // The rows are not needed while the dialog is closed; the next showEvent loads them again.
    m_bew.clear();
    m_eig.clear();
    QDialog::done(result);
}

} // namespace kovaro
