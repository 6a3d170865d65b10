/*
 * Shows the shares of one key or the readings of one meter on an owners' and a residents' page and
 * writes edited cells back. The first showing runs Vorbereiten, which loads keys, meters and
 * account lists, fills the combos and calls FillGrid for the active page; a later change of combo
 * or tab calls FillGrid again. An edited cell goes through zelleGeaendert to SaveCell, which
 * writes the database first and then the row copy and the total. Two flags steer this:
 * m_vorbereitet holds back refills until the lists exist, and m_gefuellt holds back saving while
 * rows are rebuilt.
 */
#include "statements/ui/abr_anteile_kont_dlg.h"

#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/nach_der_eingabe.h"
#include "foundation/wait_cursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {
/// Where the window keeps its size and position between openings.
const QString kFormName = QStringLiteral("TAbrAnteileKontDlg");
} // namespace

namespace au = anteileuebersicht;

namespace {

// AntSpWert holds the share or, for meters, the start reading. AntSpEnde exists for meters alone
// and holds the end reading or the consumption.
enum AnteileSpalten { AntSpObjekt = 0, AntSpKonto, AntSpBezeichnung, AntSpWert, AntSpEnde };

// German notation with grouping: 1234.5 with two places reads 1.234,50.
QString anteileZahl(double v, int stellen)
{
    return QLocale(QLocale::German).toString(v, 'f', stellen);
}

// Reads what anteileZahl writes, so 1.234,5 is 1234.5. Dots count as grouping: text the locale
// refuses is tried once more without them. Empty or other unreadable text gives nullopt.
std::optional<double> anteileZahlAusText(const QString& text)
{
    bool ok = false;
    QString t = text.trimmed();
    double v = QLocale(QLocale::German).toDouble(t, &ok);
    if (!ok) {
        t.remove(u'.');
        v = QLocale(QLocale::German).toDouble(t, &ok);
    }
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// Builds the widgets without data. The caller sets Messwerte, Kontext and Zeitraum after
// construction, so whatever depends on them waits for Vorbereiten.
TAbrAnteileKontDlg::TAbrAnteileKontDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAbrAnteileKontDlg"));
    setWindowTitle(QStringLiteral("Übersicht der Abrechnungsanteile"));
    auto* root = new QVBoxLayout(this);
    HausLabel = new QLabel(this);
    HausLabel->setObjectName(QStringLiteral("HausLabel"));
    QFont f = HausLabel->font();
    f.setBold(true);
    HausLabel->setFont(f);
    root->addWidget(HausLabel);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->addTab(baueSeite(m_seiten[0], true), QStringLiteral("Eigentümer"));
    cxPageControl1->addTab(baueSeite(m_seiten[1], false), QStringLiteral("Bewohner"));
    root->addWidget(cxPageControl1, 1);
    auto* zeile = new QHBoxLayout;
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    zeile->addWidget(StatusLabel, 1);
    QPushButton* hilfe = makeDialogButton(this, QStringLiteral("&Hilfe"), QKeySequence(Qt::Key_F1));
    hilfe->setObjectName(QStringLiteral("HelpBtn"));
    // Messwerte is read at the click, because it is not yet set when the button is made.
    connect(hilfe, &QPushButton::clicked, this, [this] { showHelpTopic(Messwerte ? 489 : 488); });
    zeile->addWidget(hilfe);
    OKBtn = AddDialogButton(this, zeile, QStringLiteral("&Fertig"), QStringLiteral("OKBtn"));
    root->addLayout(zeile);
    connect(OKBtn, &QPushButton::clicked, this, &TAbrAnteileKontDlg::OKBtnClick);
    // FillGrid fills the active page alone, so a page needs filling when it comes to the front.
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_vorbereitet)
            FillGrid();
    });
    ApplyLookAndFeel(this);
    KleinsteGroesseSetzen(this, QSize(990, 720));
    RestoreFormBounds(kFormName, this);
}

TAbrAnteileKontDlg::~TAbrAnteileKontDlg() = default;

// Creates one page and stores its widgets in `s`, an element of m_seiten. `eigentuemer` sets the
// object names and tells zelleGeaendert which page an edit came from.
QWidget* TAbrAnteileKontDlg::baueSeite(Seite& s, bool eigentuemer)
{
    s.tab = new QWidget;
    auto* v = new QVBoxLayout(s.tab);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Auswahl:"), s.tab));
    s.combo = new QComboBox(s.tab);
    s.combo->setObjectName(eigentuemer ? QStringLiteral("cxCBAnteileEig") : QStringLiteral("cxCBAnteile"));
    s.combo->setMinimumWidth(360);
    kopf->addWidget(s.combo);
    kopf->addStretch(1);
    v->addLayout(kopf);
    s.grid = new QTableWidget(s.tab);
    s.grid->setObjectName(eigentuemer ? QStringLiteral("cxGridAbrAnteileEig") : QStringLiteral("cxGridAbrAnteileBew"));
    s.grid->verticalHeader()->hide();
    s.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    s.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    s.grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    v->addWidget(s.grid, 1);
    s.footer = new QLabel(s.tab);
    s.footer->setObjectName(eigentuemer ? QStringLiteral("FooterEig") : QStringLiteral("FooterBew"));
    s.footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->addWidget(s.footer);
    InstallEnterToNextControl(s.combo);
    connect(s.combo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_vorbereitet)
            FillGrid();
    });
    // itemChanged also fires when code writes a cell. FillGrid and zelleGeaendert therefore block
    // the grid's signals while they write; otherwise filling would look like user input.
    connect(s.grid, &QTableWidget::itemChanged, this, [this, eigentuemer](QTableWidgetItem* item) {
        zelleGeaendert(eigentuemer, item);
    });
    return s.tab;
}

void TAbrAnteileKontDlg::showEvent(QShowEvent* event)
{
    // Showing a hidden window again keeps its lists and selection.
    if (!m_vorbereitet)
        Vorbereiten();
    QDialog::showEvent(event);
}

bool TAbrAnteileKontDlg::EigentuemerAktiv() const
{
    return cxPageControl1->currentWidget() == m_seiten[0].tab;
}

void TAbrAnteileKontDlg::Vorbereiten()
{
    const int onr = Vars->AktObjekt;
    // Copied once, so that headings, hidden column and total follow the same setting as long as
    // the window lives.
    m_anfangEnde = Vars->ZaehlerAnfangEnde;
    au::ZaehlerTexte zaehler;
    // A failed read is reported and the window still opens, with whatever had been read before the
    // error.
    try {
        m_hausArt = Vars->GetHausArt(onr);
        m_schluessel = LadeUmlageschluessel(MainConnection(), onr, false);
        MarkiereBenutzteUmlageschluessel(MainConnection(), onr, m_schluessel);
        zaehler = au::LadeZaehlerTexte(MainConnection(), onr);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
    }
    const au::Auswahl a = au::AuswahlEintraege(m_schluessel, Messwerte, zaehler);
    for (int i = 0; i < 2; ++i) {
        // Clearing and refilling a combo changes its index. Without the blocker a second call of
        // this method, with m_vorbereitet already true, would fill the grid in between.
        const QSignalBlocker still(m_seiten[size_t(i)].combo);
        m_seiten[size_t(i)].combo->clear();
        m_seiten[size_t(i)].combo->addItems(i == 0 ? a.eigentuemer : a.bewohner);
        m_seiten[size_t(i)].combo->setCurrentIndex(0);
    }
    const au::Reiter r = au::ReiterFuer(m_hausArt, Messwerte, Kontext);
    {
        // Hiding a tab can switch the current one, which would trigger FillGrid before the account
        // lists are built.
        const QSignalBlocker still(cxPageControl1);
        cxPageControl1->setTabVisible(0, r.eigentuemer);
        cxPageControl1->setTabVisible(1, r.bewohner);
        cxPageControl1->setCurrentIndex(r.eigentuemerAktiv ? 0 : 1);
    }
    QString caption;
    Vars->HausCaption(onr, false, caption);
    HausLabel->setText(caption);
    setWindowTitle(Messwerte ? QStringLiteral("Übersicht der Zählerstände") : QStringLiteral("Übersicht der Abrechnungsanteile"));
    // FillGrid takes its accounts from m_konten, so the lists come first. The flag is set after
    // them and lets combo and tab changes refill from then on.
    BuildKontenListen();
    m_vorbereitet = true;
    FillGrid();
}

void TAbrAnteileKontDlg::BuildKontenListen()
{
    try {
        m_konten = anteileuebersicht::BuildKontenListen(MainConnection(), Vars->AktObjekt, Zeitraum, Kontext);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht gelesen werden."), e);
        m_konten = {};
    }
    const QString pruefen = QStringLiteral(" Überprüfen Sie die Stammdaten der Wohnung (Einzug: Beginn und Ende).");
    // Owners are expected for house kinds 1 and 2, residents for 0 and 2, so a house of kind 2 can
    // raise both notices.
    if (m_konten.eigentuemer.isEmpty() && (m_hausArt == 1 || m_hausArt == 2))
        TaskDialog(QStringLiteral("Keine Eigentümer im Abrechnungszeitraum."),
                   QStringLiteral("Es sind keine Eigentümer im Abrechnungszeitraum vorhanden.") + pruefen, QString(),
                   tkInformation, mbOK);
    if (m_konten.bewohner.isEmpty() && (m_hausArt == 0 || m_hausArt == 2))
        TaskDialog(QStringLiteral("Keine Bewohner im Abrechnungszeitraum."),
                   QStringLiteral("Es sind keine Bewohner im Abrechnungszeitraum vorhanden.") + pruefen, QString(),
                   tkInformation, mbOK);
}

void TAbrAnteileKontDlg::FillGrid()
{
    const bool eig = EigentuemerAktiv();
    Seite& s = m_seiten[eig ? 0 : 1];
    // Until the end of this method zelleGeaendert and SaveCell turn back, since grid and rows do
    // not match in between.
    m_gefuellt = false;
    s.zeilen.clear();
    // An entry without a number, or an empty account list, leaves the grid with its headings and
    // no rows.
    const std::optional<int> nr = au::NummerAusEintrag(s.combo->currentText());
    const QList<int>& konten = eig ? m_konten.eigentuemer : m_konten.bewohner;
    if (nr && !konten.isEmpty()) {
        // m_schluessel is indexed by key number and has 100 slots, hence the range test. For
        // meters the number is a meter's and must not be used as an index here.
        const int art = !Messwerte && *nr >= 1 && *nr <= 99 ? m_schluessel[size_t(*nr)].Art : 0;
        try {
            s.zeilen = anteileuebersicht::FillGrid(MainConnection(), Vars->AktObjekt, Messwerte, *nr, art, eig, konten);
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Anteile konnten nicht gelesen werden."), e);
        }
    }
    // Keys of kind 3 show two decimals, everything else four. footerSetzen and zelleGeaendert
    // repeat this rule; change all three together, or a cell changes its format after an edit.
    const int stellen = !Messwerte && nr && *nr >= 1 && *nr <= 99 && m_schluessel[size_t(*nr)].Art == 3 ? 2 : 4;
    const QSignalBlocker still(s.grid);
    s.grid->clear();
    QStringList kopf{QStringLiteral("Objekt"), QStringLiteral("Konto"), QStringLiteral("Bezeichnung")};
    if (Messwerte)
        kopf << QStringLiteral("Anfangsstand") << (m_anfangEnde ? QStringLiteral("Endstand") : QStringLiteral("Verbrauch"));
    else
        kopf << QStringLiteral("Anteil");
    // The labels need existing columns, so the count is set before them.
    s.grid->setColumnCount(int(kopf.size()));
    s.grid->setHorizontalHeaderLabels(kopf);
    s.grid->setRowCount(int(s.zeilen.size()));
    // Object, account and name lose the editable flag, because the grid's edit triggers would
    // otherwise open them too.
    const auto fest = [](const QString& t) {
        auto* it = new QTableWidgetItem(t);
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        return it;
    };
    const auto wert = [stellen](double v) {
        auto* it = new QTableWidgetItem(anteileZahl(v, stellen));
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return it;
    };
    // Grid row r belongs to s.zeilen[r], and SaveCell finds its account by that index. Sorting
    // inside the grid would make edits reach the wrong account.
    for (int r = 0; r < int(s.zeilen.size()); ++r) {
        const au::Zeile& z = s.zeilen[size_t(r)];
        s.grid->setItem(r, AntSpObjekt, fest(QString::number(z.onr)));
        s.grid->setItem(r, AntSpKonto, fest(z.knrStr));
        s.grid->setItem(r, AntSpBezeichnung, fest(z.kbez));
        if (Messwerte) {
            s.grid->setItem(r, AntSpWert, wert(z.anfang));
            s.grid->setItem(r, AntSpEnde, wert(z.wert));
        } else {
            s.grid->setItem(r, AntSpWert, wert(z.wert));
        }
    }
    // When consumption is shown the start reading is hidden, not left out, so the column numbers
    // stay valid for zelleGeaendert.
    if (Messwerte)
        s.grid->setColumnHidden(AntSpWert, !m_anfangEnde);
    s.grid->horizontalHeader()->setSectionResizeMode(AntSpBezeichnung, QHeaderView::Stretch);
    s.grid->resizeColumnToContents(AntSpObjekt);
    s.grid->resizeColumnToContents(AntSpKonto);
    for (int c = AntSpWert; c < s.grid->columnCount(); ++c)
        s.grid->setColumnWidth(c, 150);
    StatusLabel->setText(QString::number(s.zeilen.size()) + QStringLiteral(" Datensätze"));
    footerSetzen(eig);
    m_gefuellt = true;
}

// Adds the values kept in the rows, not the cell texts, so the rounding of the display does not
// enter the total.
double TAbrAnteileKontDlg::Summe(bool eigentuemer) const
{
    return anteileuebersicht::Summe(m_seiten[eigentuemer ? 0 : 1].zeilen, Messwerte, m_anfangEnde);
}

void TAbrAnteileKontDlg::footerSetzen(bool eigentuemer)
{
    const Seite& s = m_seiten[eigentuemer ? 0 : 1];
    const std::optional<int> nr = au::NummerAusEintrag(s.combo->currentText());
    const int stellen = !Messwerte && nr && *nr >= 1 && *nr <= 99 && m_schluessel[size_t(*nr)].Art == 3 ? 2 : 4;
    s.footer->setText(QStringLiteral("Summe: ") + anteileZahl(Summe(eigentuemer), stellen));
}

bool TAbrAnteileKontDlg::SaveCell(bool eigentuemer, int row, au::Spalte spalte, double wert)
{
    Seite& s = m_seiten[eigentuemer ? 0 : 1];
    // Also refuses a row index that no longer fits the rows, for instance after a refill with
    // fewer accounts.
    if (!m_gefuellt || row < 0 || row >= int(s.zeilen.size()))
        return false;
    // The number comes from the combo. A change of the combo refills the grid at once, so it is
    // the number the rows were loaded for.
    const std::optional<int> nr = au::NummerAusEintrag(s.combo->currentText());
    if (!nr)
        return false;
    // A reference, because the row takes the new value once the database has accepted it. Share
    // and end reading both live in `wert`, the start reading in `anfang`.
    au::Zeile& z = s.zeilen[size_t(row)];
    try {
        anteileuebersicht::SaveCell(MainConnection(), z.onr, z.knr, spalte, *nr, wert);
    } catch (const std::exception&) {
        // Called while the cell's editor commits: the message waits until the editor has closed.
        FehlerNachDerEingabe(this, QStringLiteral("Der Wert konnte nicht gespeichert werden."), std::current_exception());
        return false;
    }
    (spalte == au::Spalte::Anfang ? z.anfang : z.wert) = wert;
    // The total is computed from the rows, so it is renewed after the row was changed.
    footerSetzen(eigentuemer);
    return true;
}

void TAbrAnteileKontDlg::zelleGeaendert(bool eigentuemer, QTableWidgetItem* item)
{
    if (!m_gefuellt || !item)
        return;
    const Seite& s = m_seiten[eigentuemer ? 0 : 1];
    const int row = item->row();
    if (row < 0 || row >= int(s.zeilen.size()))
        return;
    // For shares there is one editable column. For meters AntSpWert is the start reading, and the
    // other editable column is the end.
    const au::Spalte spalte = !Messwerte ? au::Spalte::Anteil : item->column() == AntSpWert ? au::Spalte::Anfang : au::Spalte::Ende;
    const au::Zeile& z = s.zeilen[size_t(row)];
    const double alt = spalte == au::Spalte::Anfang ? z.anfang : z.wert;
    const std::optional<int> nr = au::NummerAusEintrag(s.combo->currentText());
    const int stellen = !Messwerte && nr && *nr >= 1 && *nr <= 99 && m_schluessel[size_t(*nr)].Art == 3 ? 2 : 4;
    const std::optional<double> neu = anteileZahlAusText(item->text());
    // The old value stays in force unless the save succeeds. Unreadable text or a failed save thus
    // puts the former number back into the cell.
    double gilt = alt;
    if (!neu)
        NachDerEingabe(this, [] { MsgDlg(QStringLiteral("Bitte eine gültige Zahl eingeben."), mtWarning, 0, mbOK); });
    else if (SaveCell(eigentuemer, row, spalte, *neu))
        gilt = *neu;
    // setText fires itemChanged again; without the blocker the value would be saved a second time.
    // The text is rewritten even after success, so a typed 12,5 becomes 12,5000 with four
    // decimals.
    const QSignalBlocker still(s.grid);
    item->setText(anteileZahl(gilt, stellen));
}

void TAbrAnteileKontDlg::abschliessen()
{
    // Closing by the window frame passes here twice: closeEvent calls it, and QDialog::closeEvent
    // then rejects, which leads to done(). The flag keeps the recomputation to one run.
    if (m_abgeschlossen)
        return;
    m_abgeschlossen = true;
    SaveFormBounds(kFormName, this);
    try {
        WaitCursor warten;
        db::UnitOfWork einheit(MainConnection());
        // The recomputation is a replaceable function that may be unset. The commit is reached
        // when it returns without throwing; an error is reported and the window closes all the
        // same.
        if (Main_DM->RecalcGesamtAnteile)
            Main_DM->RecalcGesamtAnteile(Vars->AktObjekt);
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Summen der Umlageschlüssel konnten nicht berechnet werden."), e);
    }
}

void TAbrAnteileKontDlg::OKBtnClick()
{
    // accept() calls done(), which does the closing work.
    accept();
}

void TAbrAnteileKontDlg::closeEvent(QCloseEvent* event)
{
    abschliessen();
    QDialog::closeEvent(event);
}

// Reached by accept and reject alike, so the Esc key also leads to the recomputation of the
// totals.
void TAbrAnteileKontDlg::done(int r)
{
    abschliessen();
    QDialog::done(r);
}

} // namespace kovaro
