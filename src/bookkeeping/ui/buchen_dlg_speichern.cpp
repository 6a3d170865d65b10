// The posting dialog's saving of a new posting, its split entry, the household-services shares and
// the history of recently entered postings.
#include "bookkeeping/ui/buchen_dlg.h"

#include "bookkeeping/account_entry.h"
#include "bookkeeping/buchungs_eingaben.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/posting_decision.h"
#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/man_soll_b_dlg.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/db/db_error.h"
#include "foundation/db/db_value.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"
#include "reports/u1_dm.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace kovaro {

namespace {

const QString kBuchenSpeichernKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");

// Each call builds a new IniFile instead of keeping the option in a member, so callers get what it
// reads at that moment; def covers a key that is not in the file.
bool speichernVoreinstellung(const QString& key, bool def)
{
    return IniFile(iniPath(ini::KovaIni)).ReadBool(QStringLiteral("Voreinstellungen"), key, def);
}

QString speichernGeld(const Money& m)
{
    // The euro sign stands in as long as Vars has not been created. The symbol is appended after
    // formatting, so it never passes through the format mask.
    const QString symbol = Vars ? Vars->GeldSymbol : QStringLiteral("€");
    return FormatFloat(QStringLiteral("#,##0.00 "), m.toDecimal()) + symbol;
}

QString zahl2(const Money& m)
{
    return FormatFloat(QStringLiteral("#,##0.00"), m.toDecimal());
}

/// "19,00%" → 19.
double speichernProzent(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u'%');
    // Order matters here: thousands dots must go before the comma becomes the decimal point.
    // "1.019,50%" turns into "1019,50" and then "1019.50"; swapped, the new decimal point would be
    // removed too and "19,00%" would read as 1900. Text that is no number gives 0.
    t.remove(u'.');
    t.replace(u',', u'.');
    return t.toDouble();
}

/// The part editor of the posting dialog: a part it would refuse keeps the editor open.
class SplitTeilEditor : public TOnlSplitEdDlg
{
public:
    using TOnlSplitEdDlg::TOnlSplitEdDlg;
    // Optional check run before the editor closes with OK; while it is empty, every part is
    // accepted. splitTeilBearbeiten sets it only for the duration of one exec(), because its
    // lambda refers to that call's locals.
    std::function<bool()> Pruefen;

protected:
    void done(int result) override
    {
        // Only an accepted result is checked, so Cancel closes the editor whatever its fields
        // hold. Returning without calling the base done() keeps exec() running and the input in
        // place.
        if (result == QDialog::Accepted && Pruefen && !Pruefen())
            return;
        TOnlSplitEdDlg::done(result);
    }
};

// The history grid's columns in order; the last three are hidden.
const QStringList kHistorieFelder = {QStringLiteral("ONR"),       QStringLiteral("DATUM"),    QStringLiteral("WDATUM"),
                                     QStringLiteral("KSOLLSTR"),  QStringLiteral("KHABENSTR"), QStringLiteral("BELEGNR"),
                                     QStringLiteral("BEMERKUNG"), QStringLiteral("TEXT"),     QStringLiteral("MWSTTEXT"),
                                     QStringLiteral("BETRAG"),    QStringLiteral("BNR"),      QStringLiteral("OPBETRAG"),
                                     QStringLiteral("LBNR")};

} // namespace

// --- Building -----------------------------------------------------------------------------------------

QWidget* TBuchenDlg::splitPanel()
{
    // The parts with their buttons and the sum below, shown while "Split" is ticked.
    SplitPanel = new QWidget(BuchGroupBox);
    auto* av = new QVBoxLayout(SplitPanel);
    av->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout;
    SplitGrid = new QTableWidget(0, 7, SplitPanel);
    SplitGrid->setObjectName(QStringLiteral("SplitGrid"));
    SplitGrid->setHorizontalHeaderLabels({QStringLiteral("Haus"), QStringLiteral("Konto"), QStringLiteral("Bezeichnung"),
                                          QStringLiteral("Bel.Nr."), QStringLiteral("Text"), QStringLiteral("Ust."),
                                          QStringLiteral("Betrag")});
    SplitGrid->verticalHeader()->hide();
    SplitGrid->verticalHeader()->setDefaultSectionSize(20);
    SplitGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SplitGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SplitGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Name and text share the spare width, while the short columns fit their contents and the
    // amount keeps a fixed 80 pixels.
    for (int c : {2, 4})
        SplitGrid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    for (int c : {0, 1, 3, 5})
        SplitGrid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    SplitGrid->setColumnWidth(6, 80);
    SplitGrid->setFixedHeight(110);
    h->addWidget(SplitGrid, 1);
    auto* v = new QVBoxLayout;
    SplitAddBtn = new QPushButton(QStringLiteral("Hinzufügen"), SplitPanel);
    SplitEdBtn = new QPushButton(QStringLiteral("Ändern"), SplitPanel);
    SplitDelBtn = new QPushButton(QStringLiteral("Löschen"), SplitPanel);
    for (QPushButton* b : {SplitAddBtn, SplitEdBtn, SplitDelBtn})
        v->addWidget(b);
    v->addStretch();
    h->addLayout(v);
    av->addLayout(h);
    SplitSummeLabel = new QLabel(SplitPanel);
    av->addWidget(SplitSummeLabel);
    // Starts hidden; splitSperren shows and hides the panel together with the locking of the
    // fields around it.
    SplitPanel->hide();
    connect(SplitAddBtn, &QPushButton::clicked, this, &TBuchenDlg::SplitAddBitBtnClick);
    connect(SplitEdBtn, &QPushButton::clicked, this, &TBuchenDlg::SplitEditClick);
    connect(SplitDelBtn, &QPushButton::clicked, this, &TBuchenDlg::SplitDelClick);
    // The clicked cell is dropped because SplitEditClick works on the grid's current row, which
    // the double click has already set.
    connect(SplitGrid, &QTableWidget::cellDoubleClicked, this, [this] { SplitEditClick(); });
    return SplitPanel;
}

// Builds one pair of filter buttons and hands them back through the two reference parameters. The
// dialog has two such pairs, and LetzteFilter keeps both in the same state, so a click in one also
// shows in the other.
QWidget* TBuchenDlg::filterKnoepfe(QToolButton*& aktHaus, QToolButton*& alleHaus, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    aktHaus = new QToolButton(w);
    aktHaus->setText(QStringLiteral("Aktuelles Haus"));
    aktHaus->setToolTip(QStringLiteral("Zuletzt eingegebene Buchungen des aktuellen Hauses anzeigen"));
    alleHaus = new QToolButton(w);
    alleHaus->setText(QStringLiteral("Alle Häuser"));
    alleHaus->setToolTip(QStringLiteral("Zuletzt eingegebene Buchungen aller Häuser anzeigen"));
    for (QToolButton* b : {aktHaus, alleHaus}) {
        b->setCheckable(true);
        // Auto-exclusive buttons exclude each other among siblings of one parent. The pair
        // therefore sits in its own widget w, where it cannot uncheck other checkable buttons of
        // the dialog.
        b->setAutoExclusive(true);
        h->addWidget(b);
    }
    h->addStretch();
    // clicked is emitted only on user action, not by setChecked(), so LetzteFilter can set the
    // buttons' state without calling itself again.
    connect(aktHaus, &QToolButton::clicked, this, [this] { LetzteFilter(true); });
    connect(alleHaus, &QToolButton::clicked, this, [this] { LetzteFilter(false); });
    return w;
}

void TBuchenDlg::historieAufbauen()
{
    AktBuchModel = new DatasetTableModel(this);
    AktBuchModel->setFields(kHistorieFelder);
    // The two account columns are missing here because their captions depend on the view;
    // historieSpalten sets them.
    const std::pair<const char*, const char*> captions[] = {
        {"ONR", "Haus"},        {"DATUM", "Datum"}, {"WDATUM", "W-Datum"}, {"BELEGNR", "Beleg-Nr."},
        {"BEMERKUNG", " "},     {"TEXT", "Text"},   {"MWSTTEXT", "Ust."},  {"BETRAG", "Betrag"},
    };
    for (const auto& [feld, caption] : captions)
        AktBuchModel->setCaption(QString::fromLatin1(feld), QString::fromUtf8(caption));
    AktBuchDBGrid->setModel(AktBuchModel);
    AktBuchDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AktBuchDBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AktBuchDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AktBuchDBGrid->setSortingEnabled(false);
    AktBuchDBGrid->setAlternatingRowColors(true);
    AktBuchDBGrid->verticalHeader()->hide();
    AktBuchDBGrid->verticalHeader()->setDefaultSectionSize(20);
    AktBuchDBGrid->horizontalHeader()->setSectionsMovable(false);
    AktBuchDBGrid->horizontalHeader()->setStretchLastSection(false);
    AktBuchDBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The label is a child of the viewport, so it lies over the empty row area. No pointer is
    // kept: historieSpalten finds it again by its object name, which must therefore stay the same
    // in both places.
    auto* leer = new QLabel(QStringLiteral("< Keine Buchungen im eingestellten Zeitraum zur Anzeige >"), AktBuchDBGrid->viewport());
    leer->setObjectName(QStringLiteral("AktBuchLeerLabel"));
    leer->setAlignment(Qt::AlignCenter);
    leer->setGeometry(0, 24, 700, 24);

    PopupMenuBuchDelEd = new QMenu(this);
    BuchungLoeschenAction = PopupMenuBuchDelEd->addAction(QStringLiteral("Buchung löschen"));
    BuchungAendernAction = PopupMenuBuchDelEd->addAction(QStringLiteral("Buchung ändern"));
    connect(BuchungLoeschenAction, &QAction::triggered, this, &TBuchenDlg::BuchungLoeschenClick);
    connect(BuchungAendernAction, &QAction::triggered, this, &TBuchenDlg::BuchungAendernClick);
    connect(AktBuchDBGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuBuchDelEd->popup(AktBuchDBGrid->viewport()->mapToGlobal(p)); });
    connect(AktBuchDBGrid, &QTableView::doubleClicked, this, [this] { BuchungAendernClick(); });
    historieSpalten();
}

// Applies whatever depends on the view or on the loaded rows: account captions, widths, hidden
// columns and the empty-list label. RefreshLetzte20 calls it after a failed load as well, so the
// label appears once the model has been cleared.
void TBuchenDlg::historieSpalten()
{
    const bool doppelt = Ansicht() == 1;
    AktBuchModel->setCaption(QStringLiteral("KSOLLSTR"), doppelt ? QStringLiteral("Konto (S)") : QStringLiteral("Konto"));
    AktBuchModel->setCaption(QStringLiteral("KHABENSTR"), doppelt ? QStringLiteral("Konto (H)") : QStringLiteral("B-Konto"));
    // Ten widths for columns 0 to 9, ONR to BETRAG. A field inserted into kHistorieFelder before
    // BETRAG shifts them all and also moves the boundary 10 used below for hiding.
    const int widths[] = {40, 76, 76, 150, 150, 68, 30, 215, 50, 95};
    for (int c = 0; c < int(std::size(widths)); ++c)
        AktBuchDBGrid->setColumnWidth(c, widths[c]);
    // Hidden columns stay readable through the model. The delete and change handlers take BNR and
    // LBNR from them, so these fields must not be dropped from the list.
    for (int c = 10; c < kHistorieFelder.size(); ++c)
        AktBuchDBGrid->setColumnHidden(c, true);
    if (auto* leer = AktBuchDBGrid->viewport()->findChild<QLabel*>(QStringLiteral("AktBuchLeerLabel"))) {
        leer->setGeometry(0, 24, std::max(AktBuchDBGrid->viewport()->width(), 700), 24);
        leer->setVisible(AktBuchModel->rowCount() == 0);
    }
}

// --- Recent postings -------------------------------------------------------------------------------------

void TBuchenDlg::RefreshLetzte20()
{
    // The history is not loaded during a banking run or while an existing posting is being
    // changed, nor before the data module exists. Callers may therefore call this without checking
    // the mode first.
    if (BankingModus || m_aenderung || !DM_2)
        return;
    QueryDataset& ds = DM_2->AktBuchIBQuery;
    const QList<int>& liste = Letzte20EinHaus ? m_letzte.Haus : m_letzte.Alle;
    // The query takes its posting numbers as twenty separate parameters, B1 to B20, so the list is
    // first brought into an array of exactly that size: p[0] goes to B1 and p[19] to B20.
    const std::array<int, 20> p = LetzteBuchungen::Parameter(liste);
    ds.close();
    // For the list over all houses the query receives house 0 instead of the current one.
    ds.setParam(QStringLiteral("AKTHAUS"), db::DbValue(int64_t(Letzte20EinHaus ? m_onr : 0)));
    ds.setParam(QStringLiteral("ABDATUM"), db::DbValue(QDate::currentDate()));
    ds.setParam(QStringLiteral("ANZEIGE"), db::DbValue(int64_t(Ansicht())));
    for (int i = 0; i < 20; ++i)
        ds.setParam(QStringLiteral("B%1").arg(i + 1), db::DbValue(int64_t(p[size_t(i)])));
    try {
        ds.open();
        AktBuchModel->load(ds);
    } catch (const db::DbError& e) {
        // Without this the rows of the previous filter or house would stay visible and could be
        // changed or deleted as if they were current.
        AktBuchModel->clear();
        Vars->ShowDbError(QStringLiteral("Die zuletzt eingegebenen Buchungen konnten nicht gelesen werden."), e);
    }
    historieSpalten();
}

// Puts a posting reported by the payment context at the front of the history. If it belongs to
// another house than the list in memory, that list is swapped first: with house 3 loaded and a
// posting for house 5, list 3 is stored, list 5 loaded, and only then is the number put in front.
// An onr of 0 or less never causes a swap.
void TBuchenDlg::zahlungInDieHistorie(int bnr, int onr)
{
    if (onr > 0 && onr != m_letzteHaus) {
        // A negative m_letzteHaus means that no house list is in memory yet, so there is nothing
        // to store.
        if (m_letzteHaus >= 0)
            LetzteBuchungen::Speichern(m_letzteHaus, m_letzte.Haus);
        // The list over all houses is carried across Laden, so that switching the house exchanges
        // only the house list and entries made in this session are not lost.
        const QList<int> alle = m_letzte.Alle;
        m_letzte.Laden(onr);
        m_letzte.Alle = alle;
        m_letzteHaus = onr;
    }
    m_letzte.Vorne(bnr);
}

void TBuchenDlg::SaveLetzte20(int onr)
{
    // House 0 is the key for the list over all houses; any other number stores the list of the
    // current house under it.
    LetzteBuchungen::Speichern(onr, onr == 0 ? m_letzte.Alle : m_letzte.Haus);
}

void TBuchenDlg::LetzteFilter(bool einHaus)
{
    Letzte20EinHaus = einHaus;
    for (QToolButton* b : {AktHausSpeedButton, AktHaus2SpeedButton})
        b->setChecked(einHaus);
    for (QToolButton* b : {AlleHausSpeedButton, AlleHaus2SpeedButton})
        b->setChecked(!einHaus);
    RefreshLetzte20();
}

// Leads from a history row to changing that posting. Collective entries are handled in their
// viewer and the dialog stays open; for any other entry the dialog only records the request and
// closes.
void TBuchenDlg::BuchungAendernClick()
{
    if (AktBuchModel->rowCount() == 0) {
        showInformation(kBuchenSpeichernKeinEintrag);
        return;
    }
    // Without a current cell the row is -1, so the first row is taken. The check above guarantees
    // that it exists.
    const int row = std::max(AktBuchDBGrid->currentIndex().row(), 0);
    const int bnr = int(db::toInt(AktBuchModel->value(row, QStringLiteral("BNR")), -1));
    if (db::toString(AktBuchModel->value(row, QStringLiteral("BEMERKUNG"))).trimmed() == u"SLE") {
        // A collective direct debit or transfer is looked at and changed in its own viewer.
        TSLEVZeigForm f(this);
        f.Lbnr = bnr;
        f.BearbeitenAngeboten = true;
        f.KAuszugNrEdit->setValue(AktKAuszugNr);
        f.KBlattEdit->setValue(AktKAuszugBlatt);
        f.ShowModal();
        RefreshLetzte20();
        return;
    }
    // The change is not carried out here. Action and posting number are set before reject(), so
    // the code that ran the dialog finds them afterwards; the result code alone looks like a plain
    // cancel.
    BuchenAktion = BuchenAktionAendern;
    AenderungsBnr = bnr;
    seiteLeeren(SeiteSoll);
    seiteLeeren(SeiteHaben);
    layoutFest();
    reject();
}

void TBuchenDlg::BuchungLoeschenClick()
{
    if (AktBuchModel->rowCount() == 0) {
        showInformation(kBuchenSpeichernKeinEintrag);
        return;
    }
    const int row = std::max(AktBuchDBGrid->currentIndex().row(), 0);
    const int lbnr = int(db::toInt(AktBuchModel->value(row, QStringLiteral("LBNR")), -1));
    const int bnr = int(db::toInt(AktBuchModel->value(row, QStringLiteral("BNR")), -1));
    const Money betrag = Money::fromDecimal(db::toDecimal(AktBuchModel->value(row, QStringLiteral("BETRAG"))));
    // A row with an LBNR above 0 belongs to a collective entry and is deleted through that number;
    // otherwise the posting's own BNR is used. LBNR 12 with BNR 340 calls DeleteBuchung(12, true,
    // ...), while a missing LBNR is read as -1 and leads to BNR 340 with false.
    const bool sammler = lbnr > 0;
    bool geloescht = false;
    try {
        geloescht = DM_2->DeleteBuchung(sammler ? lbnr : bnr, sammler, betrag, false);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gelöscht werden."), e);
    }
    // Covers both a database error, already reported above, and a deletion that DeleteBuchung did
    // not carry out. List and balance stay as they are.
    if (!geloescht)
        return;
    RefreshLetzte20();
    bankSaldoZeigen();
    // Keeps the selection at the same position, or on the new last row: if row 4 of five was
    // deleted and four remain, row 3 becomes current.
    if (AktBuchModel->rowCount() > 0)
        AktBuchDBGrid->setCurrentIndex(AktBuchModel->index(std::min(row, AktBuchModel->rowCount() - 1), 1));
}

// --- Household-services shares -------------------------------------------------------------------------

THDBetragEditDlg& TBuchenDlg::HDDlg()
{
    // Created on first use and then kept, so shares entered for the current posting are still
    // there when it is opened again. As a child of this dialog it is deleted along with it.
    if (!m_hdDlg)
        m_hdDlg = new THDBetragEditDlg(this);
    return *m_hdDlg;
}

// Opens the entry of the §35a shares for the account of the current posting. What the user
// confirms is held in m_hdEingegeben and reaches the database only when SaveNeueBuchung passes it
// on for a new posting.
void TBuchenDlg::HDBitBtnClick()
{
    const auto umlage = [this](int knr) { return U1_DM && U1_DM->IsUmlageKonto(m_onr, knr); };
    // The debit account decides if it is of class 1; the credit account is looked at only
    // otherwise. Without U1_DM no account counts as allocable and the entry is refused.
    const bool ok = m_e.Soll.Klasse == 1 ? umlage(m_e.Soll.Knr) : m_e.Haben.Klasse == 1 && umlage(m_e.Haben.Knr);
    const auto mwstFokus = [this] {
        if (!MwstPanel->isHidden())
            BMwstCBox->setFocus();
    };
    if (!ok) {
        showInformation(QStringLiteral("Anteile §35a können nur für umlagefähige Konten eingegeben werden!\r\rHinweis: Wenn Sie "
                                       "Heizkosten über ein externes Abrechnungsunternehmen abrechnen, erhalten Sie\rvom "
                                       "Abrechnungsunternehmen eine separate Bescheinigung."));
        mwstFokus();
        return;
    }
    THDBetragEditDlg& d = HDDlg();
    // The dialog object outlives a posting. m_hdGeladen is cleared after each save, so the first
    // opening for a new posting starts with empty shares instead of those of the last one.
    if (!m_hdGeladen)
        d.Zeigen(HDAnteile{});
    if (!m_aenderung) {
        // The shares refer to the posting amount, so that has to be entered first. Returning
        // before m_hdGeladen is set lets the next attempt start afresh.
        if (Betrag().isZero()) {
            showInformation(QStringLiteral("Bitte zuerst den Buchungsbetrag eingeben."));
            if (!BetragNumberEdit->isHidden() && BetragNumberEdit->isEnabled())
                BetragNumberEdit->setFocus();
            return;
        }
        m_hdGeladen = true;
    } else if (!m_hdGeladen) {
        try {
            // Stored shares are read only on the first opening for this change. Reading them again
            // would overwrite what the user has entered since.
            d.Zeigen(LeseHDAnteile(MainConnection(), AenderungsBnr));
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Anteile §35a konnten nicht gelesen werden."), e);
        }
        m_hdGeladen = true;
    }
    // Must pick the side by the same rule as the check above; otherwise the shares would be
    // recorded for an account that was not checked.
    const BuchungsSeite& konto = m_e.Soll.Klasse == 1 ? m_e.Soll : m_e.Haben;
    d.BuchungsDatum = DatumBuchEdit->text();
    d.Haus = m_onr;
    d.HausArt = m_haus.hausArt();
    d.KontoText = konto.Text + QStringLiteral(" ") + konto.Name;
    d.Knr = konto.Knr;
    d.BuchungsText = BTextCBox->currentText();
    d.BetragText = speichernGeld(Betrag());
    d.Betrag = Betrag().toDouble();
    if (Vars)
        d.SetMwstSaetze(Vars->MwstSatz);
    if (d.exec() == QDialog::Accepted) {
        // Cancel leaves m_hdEingegeben alone, so shares confirmed in an earlier opening remain
        // valid.
        m_hdEingegeben = d.Anteile(konto.Knr);
    }
    mwstFokus();
}

// --- Split entry -----------------------------------------------------------------------------------------

TOnlSplitEdDlg& TBuchenDlg::SplitEdDlg()
{
    if (!m_splitEd)
        m_splitEd = new SplitTeilEditor(this);
    return *m_splitEd;
}

Money TBuchenDlg::splitSumme() const
{
    Money s;
    for (const SplitTeil& t : m_splitTeile)
        s += t.Betrag;
    return s;
}

void TBuchenDlg::splitGridZeigen()
{
    // Rebuilds the whole grid from m_splitTeile, so row r is always part r; editing and deleting
    // rely on that. Items replaced by setItem are deleted by the table. Call it after every change
    // to the list, as it also updates the sum line.
    SplitGrid->setRowCount(int(m_splitTeile.size()));
    for (int r = 0; r < m_splitTeile.size(); ++r) {
        const SplitTeil& t = m_splitTeile[r];
        // The house number is padded to three digits, so house 7 shows as "007".
        const QStringList zellen = {QStringLiteral("%1").arg(t.Onr, 3, 10, QLatin1Char('0')),
                                    KontoNrText(t.Knr),
                                    t.KontoBez,
                                    t.BelegNr,
                                    t.Text,
                                    FormatFloat(QStringLiteral("#,##0.00"), t.Mwst) + QStringLiteral("%"),
                                    zahl2(t.Betrag)};
        for (int c = 0; c < zellen.size(); ++c) {
            auto* item = new QTableWidgetItem(zellen[c]);
            if (c == 5 || c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            SplitGrid->setItem(r, c, item);
        }
    }
    // The remainder is the posting amount minus the parts: 100,00 with parts of 60,00 and 25,00
    // shows a sum of 85,00 and 15,00 still to add. It turns negative when the parts exceed the
    // amount.
    const Money summe = splitSumme();
    SplitSummeLabel->setText(QStringLiteral("Summe: ") + FormatFloat(QStringLiteral(",0.00"), summe.toDecimal()) +
                             QStringLiteral(" ") + symbol() + QStringLiteral(" Noch hinzufügen: ") + speichernGeld(Betrag() - summe));
}

void TBuchenDlg::splitSperren(bool an)
{
    // Amount, direction and house are the basis of the parts and must not change under them.
    // SaveNeueBuchung also reads the disabled amount field as BetragGesperrt, so this line affects
    // the decision about saving as well.
    BetragNumberEdit->setEnabled(!an);
    AusgRButton->setEnabled(!an);
    EinRButton->setEnabled(!an);
    HausListCBox->setEnabled(!an);
    HausPickBtn->setEnabled(!an);
    SplitPanel->setVisible(an);
    if (!an) {
        // Banking keeps its bank side fixed whatever the split did.
        if (!BankingModus || m_e.Soll.Klasse != 20)
            KtoSMaskEdit->setReadOnly(false);
        if (!BankingModus || m_e.Haben.Klasse != 20)
            KtoHMaskEdit->setReadOnly(false);
        for (QWidget* w : std::initializer_list<QWidget*>{KtoSBtn, KtoHBtn, BankCBox})
            w->setEnabled(true);
        return;
    }
    // The parts give one side its accounts: that side is fixed while they are entered.
    if (!einfach() && m_e.Haben.Klasse != 71) {
        KtoSMaskEdit->setReadOnly(true);
        KtoSBtn->setEnabled(false);
    } else {
        BankCBox->setEnabled(false);
        KtoHMaskEdit->setReadOnly(true);
        KtoHBtn->setEnabled(false);
    }
}

// Switching the split on or off discards the parts entered so far. If it cannot be switched on for
// the current amount, the tick is taken back first, so that locking, grid and m_e.Split all follow
// the final state.
void TBuchenDlg::SplitCheckBoxClick()
{
    m_splitTeile.clear();
    if (SplitCheck->isChecked() && !SplitEinschalten(Betrag())) {
        SplitCheck->setChecked(false);
        BetragNumberEdit->setFocus();
    }
    splitSperren(SplitCheck->isChecked());
    splitGridZeigen();
    m_e.Split = SplitCheck->isChecked();
}

// Runs the editor for a new part (teil null, index -1) or for the existing part at index, and
// returns the entered part or nothing on cancel. The list itself is changed by the caller alone,
// so a cancelled edit leaves it untouched.
std::optional<SplitTeil> TBuchenDlg::splitTeilBearbeiten(const SplitTeil* teil, int index)
{
    TOnlSplitEdDlg& d = SplitEdDlg();
    d.Neu = teil == nullptr;
    d.Haus = teil ? teil->Onr : m_onr;
    d.BankNr = m_bankNr;
    d.KontoArt = SplitTeilAuswahlArt(m_e.Soll.Klasse, m_e.Haben.Klasse);
    d.GesamtBetrag = Betrag().toDouble();
    // This is the sum of all parts in the list; when an existing part is edited, its previous
    // amount is included.
    d.SummeTeile = splitSumme().toDouble();
    if (teil) {
        d.SetKonto(teil->Knr, teil->KontoBez);
    } else if (m_splitTeile.isEmpty()) {
        // The first part takes over the account already entered on the debit side, or 0 if the
        // text yields no number. Later parts start without an account, since the first one has
        // normally used it.
        d.SetKonto(KontoEingabe::TextZuNr(KtoSMaskEdit->text()).value_or(0), KtoSNameLabel->text());
    } else {
        d.SetKonto(0, QStringLiteral("Bitte Konto auswählen..."));
    }
    d.TextCBox->clear();
    for (int i = 0; i < BTextCBox->count(); ++i)
        d.TextCBox->addItem(BTextCBox->itemText(i));
    d.TextCBox->setEditText(teil ? teil->Text : BTextCBox->currentText());
    d.MwstCBox->clear();
    // The rate selected in the dialog is the default. For an existing part the entry with the same
    // percentage replaces it; comparing doubles exactly works because both values come from the
    // same text conversion. If no entry matches, the default stays.
    int mwstIndex = BMwstCBox->currentIndex();
    for (int i = 0; i < BMwstCBox->count(); ++i) {
        d.MwstCBox->addItem(BMwstCBox->itemText(i));
        if (teil && speichernProzent(BMwstCBox->itemText(i)) == teil->Mwst)
            mwstIndex = i;
    }
    d.MwstCBox->setCurrentIndex(mwstIndex);
    d.BetragEdit->SetValue(teil ? teil->Betrag.toDouble() : 0);
    d.BelNrEdit->setValue(teil ? teil->BelegNr.toInt() : Beleg().wert());
    // Used for both the check and the result, so the part that was checked is the part that is
    // returned. The fields are still readable after exec() because the editor is only closed, not
    // destroyed.
    const auto teilAusEditor = [&d] {
        SplitTeil t;
        t.Onr = d.GewaehlterHaus();
        t.Knr = d.KontoNr;
        t.KontoBez = d.KontoNameLabel->text();
        // A voucher number of 0 means none and is kept as empty text, which is read back as 0 on
        // the next edit. isHidden() is needed rather than isVisible(): once the editor is closed,
        // none of its fields count as visible.
        t.BelegNr = d.BelNrEdit->isHidden() || d.BelNrEdit->value() == 0 ? QString() : QString::number(d.BelNrEdit->value());
        t.Text = d.TextCBox->currentText().trimmed();
        t.Mwst = d.MwstCBox->currentIndex() >= 0 ? speichernProzent(d.MwstCBox->currentText()) : 0;
        t.Betrag = Money::fromDouble(d.BetragEdit->Value());
        return t;
    };
    // A payment kind's parts are paid through the slot of their account: two parts on one account
    // would share a slot and one of them could never be paid.
    static_cast<SplitTeilEditor&>(d).Pruefen = [&] {
        const SplitTeil t = teilAusEditor();
        if (IstZahlartKonto(t.Knr))
            for (int i = 0; i < m_splitTeile.size(); ++i)
                if (i != index && m_splitTeile[i].Knr == t.Knr && m_splitTeile[i].Onr == t.Onr) {
                    showInformation(QStringLiteral("Diese Zahlungsart ist im Split bereits vorhanden."));
                    return false;
                }
        return true;
    };
    const bool ok = d.exec() == QDialog::Accepted;
    // The check refers to locals of this call while the editor lives on, so it must be removed
    // before returning.
    static_cast<SplitTeilEditor&>(d).Pruefen = nullptr;
    if (!ok)
        return std::nullopt;
    return teilAusEditor();
}

void TBuchenDlg::SplitAddBitBtnClick()
{
    // The credit side counts as missing only if the user could fill it in: it exists in this view,
    // is enabled and is not locked by the split or by banking.
    const bool habenLeer = !einfach() && KtoHMaskEdit->text().trimmed().isEmpty() && KtoHMaskEdit->isEnabled() &&
                           !KtoHMaskEdit->isReadOnly();
    const RegelAntwort a = SplitTeilHinzufuegen(m_e, !KtoSMaskEdit->text().trimmed().isEmpty(), habenLeer,
                                                BTextCBox->currentText(), int(m_splitTeile.size()));
    if (!a.Ok) {
        fokus(a.Fokus);
        return;
    }
    if (const std::optional<SplitTeil> t = splitTeilBearbeiten(nullptr, -1)) {
        m_splitTeile << *t;
        splitGridZeigen();
    }
}

void TBuchenDlg::SplitEditClick()
{
    if (m_splitTeile.isEmpty()) {
        showInformation(kBuchenSpeichernKeinEintrag);
        return;
    }
    const int i = std::max(SplitGrid->currentRow(), 0);
    // A copy, so the editor works on a fixed state of the part while the list entry stays
    // unchanged until the result is assigned.
    const SplitTeil alt = m_splitTeile[i];
    if (const std::optional<SplitTeil> t = splitTeilBearbeiten(&alt, i)) {
        m_splitTeile[i] = *t;
        splitGridZeigen();
    }
}

void TBuchenDlg::SplitDelClick()
{
    if (m_splitTeile.isEmpty()) {
        showInformation(kBuchenSpeichernKeinEintrag);
        return;
    }
    const int i = std::max(SplitGrid->currentRow(), 0);
    m_splitTeile.removeAt(std::min(i, int(m_splitTeile.size()) - 1));
    splitGridZeigen();
}

// --- Saving ------------------------------------------------------------------------------------------------

void TBuchenDlg::fokus(BuchungsFeld feld)
{
    switch (feld) {
    case BuchungsFeld::Datum: DatumBuchEdit->setFocus(); break;
    case BuchungsFeld::Text: BTextCBox->setFocus(); break;
    case BuchungsFeld::Betrag: BetragNumberEdit->setFocus(); break;
    case BuchungsFeld::KontoSoll: KtoSMaskEdit->setFocus(); break;
    case BuchungsFeld::KontoSollButton: KtoSBtn->setFocus(); break;
    case BuchungsFeld::KontoHaben: KtoHMaskEdit->setFocus(); break;
    case BuchungsFeld::KontoHabenButton: KtoHBtn->setFocus(); break;
    case BuchungsFeld::OPListe: OPListe->setFocus(); break;
    case BuchungsFeld::Keins: break;
    }
}

// Gives access to the voucher counter, which belongs to the payment context. The context is
// created on first use and needs DM_2 and Vars to exist by then. Its callback passes new postings
// on to the history.
BelegZaehler& TBuchenDlg::Beleg()
{
    if (!m_ctx) {
        m_ctx = std::make_unique<PaymentContext>(MainConnection(), *DM_2, *Vars);
        m_ctx->NeueBuchung = [this](int bnr, int onr) { zahlungInDieHistorie(bnr, onr); };
    }
    return m_ctx->Beleg();
}

PaymentContext& TBuchenDlg::zahlungsKontext()
{
    if (!m_ctx)
        m_ctx = std::make_unique<PaymentContext>(MainConnection(), *DM_2, *Vars);
    // The context is kept between postings while view, mode and option may change, so these
    // switches are set again on each call. Get the context through this method before writing, not
    // directly through m_ctx.
    m_ctx->DoppelteBuchfuehrung = !einfach();
    m_ctx->Online = BankingModus;
    m_ctx->Aendern = false;
    m_ctx->AutoBelegNr = speichernVoreinstellung(QStringLiteral("Buch-Auto-BEL"), true);
    return *m_ctx;
}

TManSollBDlg& TBuchenDlg::manSollB()
{
    if (!m_manSollB)
        m_manSollB = new TManSollBDlg(this);
    return *m_manSollB;
}

void TBuchenDlg::OKBtnClick()
{
    if (m_aenderung) {
        SaveGeaenderteBuchung();
        return;
    }
    // False also covers the way through the reserves assistant, where a posting may well have been
    // made. The follow-up below therefore runs only after a posting written by SaveNeueBuchung
    // itself.
    if (!SaveNeueBuchung())
        return;
    if (m_opLieferantZurueck && !BankingModus) {
        // The flag works once: after this posting the dialog returns to view 0 without a split,
        // and further postings stay there.
        m_opLieferantZurueck = false;
        SetAnsicht(0);
        SplitCheck->setChecked(false);
        DatumBuchEdit->setFocus();
        DatumBuchEdit->setSelection(0, 1);
    }
}

// Lets the user divide a direct payment among the payment kinds and returns sum, kind and slots,
// or nothing on cancel. OPTeile is the shared working area: it is cleared here, preset with the
// whole amount in slot 1 and read back after the dialog was accepted.
std::optional<TBuchenDlg::Zahlungsarten> TBuchenDlg::AskZahlungsarten(const Money& betrag)
{
    TManSollBDlg& d = manSollB();
    const int konto = m_e.Haben.Knr;
    if (BankingModus)
        d.OnlineBetrag = betrag;
    d.GnCheck->setVisible(konto > 100000);
    d.MitArtPanel = true;
    d.Haus = m_onr;
    d.Konto = konto;
    d.NeuLaden = true;
    d.BewohnerSeite = konto < 200000;
    OPTeile.Clear();
    OPTeile[1].Zahlung = betrag;
    d.RegulaerRadio->setChecked(true);
    d.OkBtn->setText(QStringLiteral("&Buchen"));
    d.OkBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    d.KopfLabel->setText(BTextCBox->currentText() + QStringLiteral(" ") + KtoSNameLabel->text());
    const bool ok = d.exec() == QDialog::Accepted;
    std::optional<Zahlungsarten> z;
    if (ok) {
        Zahlungsarten e;
        e.Summe = d.Summe;
        // isHidden() still tells whether the box was offered, although the dialog is closed by
        // now; isVisible() would be false in any case.
        e.Einzeln = !d.GnCheck->isHidden() && d.GnCheck->isChecked();
        // Kind 4 results only from the overpayment choice without the single option; if that
        // option is ticked, it wins and the kind is 2.
        e.Art = !e.Einzeln && d.UeberzahlungRadio->isChecked() ? 4 : 2;
        e.Slots = OPTeile.Zahlungen();
        z = e;
    }
    // The dialog is reused, so the tick must not carry over to the next payment, where the box
    // might not even be shown.
    d.GnCheck->setChecked(false);
    return z;
}

bool TBuchenDlg::SaveNeueBuchung()
{
    // The widgets are the source for these switches and are read again right before the decision,
    // so it does not depend on earlier handlers having kept m_e up to date.
    m_e.Einfach = einfach();
    m_e.Ausgabe = AusgRButton->isChecked();
    m_e.Split = SplitCheck->isChecked();
    m_e.Banking = BankingModus;
    m_e.Aenderung = m_aenderung;

    NeueBuchung b;
    b.Konten = m_e;
    b.Betrag = Betrag();
    b.BetragGesperrt = !BetragNumberEdit->isEnabled();
    b.Text = BTextCBox->currentText();
    for (const SplitTeil& t : m_splitTeile)
        b.SplitTeile << t.Betrag;
    // An open item without an amount of its own goes into the decision with an empty Money value.
    for (const OPZeile& z : m_opZeilen)
        b.OPListe << kovaro::OPZeile{z.Bnr, z.Betrag.value_or(Money()), z.Split};
    const QList<QModelIndex> gewaehlt = OPListe->selectionModel()->selectedRows();
    for (const QModelIndex& i : gewaehlt)
        b.OPAuswahl << i.row();
    b.OPFokus = OPListe->currentRow();
    b.Datum = m_datum;
    b.BuchWarnDatum = speichernVoreinstellung(QStringLiteral("BuchWarnDatum"), true);
    if (b.BuchWarnDatum) {
        // As stored now: another workstation may have moved the house to its next business year
        // since this window opened.
        try {
            const Abrechnungszeitraum z = LeseAbrechnungszeitraum(MainConnection(), m_onr);
            b.BKVon = z.Von;
            b.BKBis = z.Bis;
        } catch (const db::DbError& e) {
            Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gespeichert werden."), e);
            return false;
        }
    }
    // Stays unset if no transfer is offered or no valid bank is chosen; the transfer then falls
    // back on the bank from the decision.
    if (!UeberweisungCheck->isHidden() && UebBankCBox->currentIndex() >= 0 && UebBankCBox->currentIndex() < m_bankNummern.size())
        b.UeberweisungBank = m_bankNummern[UebBankCBox->currentIndex()];
    // Debit accounts from 200000 to 299999 mean the other side: 200000 gives false, 199999 and
    // 300000 give true.
    b.BewohnerSeite = !(m_e.Soll.Knr >= 200000 && m_e.Soll.Knr < 300000);
    b.LevBankNr = m_haus.levBankNr();
    b.LevBankNr2 = m_haus.levBankNr2();
    b.HausBanken = m_bankNummern;

    // The decision may alter b itself, such as the posting kind or swapped sides. From here on
    // b.Konten is the state to be written, while m_e still holds the input until it is taken over.
    const NeueBuchungEntscheidung d = EntscheideNeueBuchung(b, m_regeln);
    if (d.weg == NeueBuchungEntscheidung::Weg::Ruecklagen) {
        SaveViaRuecklagen();
        return false;
    }
    if (d.abgelehnt()) {
        // Only the kind is taken over on refusal, so the accounts the user entered stay as they
        // are for correcting.
        m_e.Art = b.Konten.Art;
        fokus(d.Fokus);
        return false;
    }
    // When the decision has swapped the sides, dialog and m_e are brought in line first. The
    // payment question below and the steps after saving read m_e, not b.
    if (d.Getauscht) {
        m_e = b.Konten;
        kontoFeldAnzeigen(SeiteSoll);
        kontoFeldAnzeigen(SeiteHaben);
        SetBetrag(b.Betrag);
    }

    NeueBuchungSchreiben n;
    TBuchungDaten& bd = n.Basis;
    bd.Art = d.Art;
    bd.Betrag = b.Betrag;
    // A direct payment is divided before anything is written, so cancelling leaves no trace. The
    // sum from the dialog replaces the entered amount, and the kind may change from 2 to 4.
    if (d.Art == 2) {
        const std::optional<Zahlungsarten> z = AskZahlungsarten(b.Betrag);
        if (!z)
            return false;
        bd.Art = z->Art;
        bd.Betrag = z->Summe;
        n.Zahlungen = z->Slots;
        n.Einzeln = z->Einzeln;
        n.SevKnr = U1_DM ? U1_DM->GetSEVKontoAtDate(m_onr, m_e.Haben.Knr, m_datum) : 0;
    }
    const BuchungsEingabe& e = b.Konten;
    bd.Onr = m_onr;
    bd.KSoll = e.Soll.Knr;
    bd.KlasseSoll = e.Soll.Klasse;
    // A bank number is passed only for class 20; -1 marks a side without a bank.
    bd.BankSoll = e.Soll.Klasse == 20 ? e.Soll.BankNr : -1;
    bd.KHaben = e.Haben.Knr;
    bd.KlasseHaben = e.Haben.Klasse;
    bd.BankHaben = e.Haben.Klasse == 20 ? e.Haben.BankNr : -1;
    bd.Datum = m_datum;
    bd.WDatum = m_wdatum;
    const bool mwstSichtbar = !MwstPanel->isHidden();
    // Entry 0 of the box belongs to MwstSatz[1], hence the + 1. The table holds fractions and the
    // posting takes percent: 0.19 becomes 19. With the tax panel hidden the rate is 0.
    bd.Mwst = mwstSichtbar && Vars && BMwstCBox->currentIndex() >= 0 ? Vars->MwstSatz[size_t(BMwstCBox->currentIndex() + 1)] * 100
                                                                     : 0;
    bd.Text = b.Text;
    bd.BelegNr = Beleg().wert();
    bd.KAuszugNr = AktKAuszugNr;
    bd.KAuszugBlatt = AktKAuszugBlatt;
    bd.LastBank = d.Art == 7 ? d.LastBank : -1;
    bd.FrageBrennstoffmenge = AskBrennstoffmenge();
    // Tested against bd.Art, which AskZahlungsarten may have changed, so direct payments of kind 2
    // or 4 are never written as a split, even if the box is ticked.
    n.Split = e.Split && (bd.Art == 1 || bd.Art == 7);
    n.Teile = m_splitTeile;
    n.AutoBelegNr = speichernVoreinstellung(QStringLiteral("Buch-Auto-BEL"), true);
    n.MwstSichtbar = mwstSichtbar;
    n.HD = m_hdEingegeben;
    n.OPBnr = d.OPBnr;

    PaymentContext& ctx = zahlungsKontext();
    NeueBuchungErgebnis r;
    try {
        // Voucher numbers written meanwhile wait for this unit; a failure takes them back with the
        // context's numbers and house.
        db::UnitOfWork einheit(MainConnection());
        // The context must join the unit before the first write, so that its own state is reset
        // along with the database when an exception leaves this block.
        ctx.teilnehmen(einheit);
        r = SchreibeNeueBuchung(ctx, n);
        einheit.hausGeaendert(bd.Onr);
        // A direct payment is committed with its target posting even inside the banking run; any
        // other posting of the run waits for the run's own commit.
        if (!BankingModus || bd.Art == 2 || bd.Art == 4)
            einheit.commit();
        else
            einheit.offenLassen();
    } catch (const BuchungAbgebrochen&) {
        return false;
    } catch (const db::DbError& err) {
        Vars->ShowDbError(QStringLiteral("Die Buchung konnte nicht gespeichert werden."), err);
        return false;
    } catch (const std::exception& err) {
        showInformation(QStringLiteral("Die Buchung konnte nicht gespeichert werden.\r") + QString::fromUtf8(err.what()));
        return false;
    }
    if (n.Split)
        Beleg().setzen(BelegNrNumberEdit->text().trimmed().toInt());
    // Must come before nachDemSchreiben, which empties the account sides that
    // ueberweisungErstellen reads. Without an open item number in the result there is nothing to
    // create a transfer for.
    if (!UeberweisungCheck->isHidden() && UeberweisungCheck->isChecked() && r.OPNr > 0)
        ueberweisungErstellen(r.OPNr, bd.Betrag, b.UeberweisungBank.value_or(d.LastBank));
    nachDemSchreiben(r, n.Split, bd.Text);
    return true;
}

void TBuchenDlg::ueberweisungErstellen(int opNr, const Money& betrag, int bankNr)
{
    const UeberweisungsVorgabe u =
        UeberweisungVorbereiten(m_onr, m_e.Soll.Knr, m_e.Haben.Knr, m_e.Haben.Klasse, betrag, BTextCBox->currentText(), opNr, bankNr);
    // The posting is already written here. If no transfer dialog is connected or it returns false,
    // the posting stands and the user only gets a hint.
    if (UeberweisungDialog && UeberweisungDialog(*this, u))
        return;
    showInformation(QStringLiteral("Ohne Überweisung gebucht. Sie können die Überweisung unter \"Register "
                                   "Buchhaltung-Überweisungen\" später erstellen."));
}

// Brings the dialog back to its starting state after a successful save. Normally it stays open for
// the next posting with an advanced voucher number; in a banking run it stores the result in its
// Online fields and closes.
void TBuchenDlg::nachDemSchreiben(const NeueBuchungErgebnis& r, bool split, const QString& text)
{
    m_hdEingegeben.reset();
    m_hdGeladen = false;
    HDBitBtn->setEnabled(false);
    MwstBetragLabel->clear();
    LetzteBnr = r.Letzte;
    // Noted before the sides are emptied and the panel is rebuilt, because the banking branch at
    // the end still needs them.
    const int soll = m_e.Soll.Knr, haben = m_e.Haben.Knr;
    const bool sollBank = m_e.Soll.Klasse == 20;
    if (split) {
        SplitCheck->setChecked(false);
        m_splitTeile.clear();
        // Also needed in banking mode, where the unlocking leaves the fixed bank side read-only by
        // looking at m_e; the sides must still be filled at this point.
        splitSperren(false);
        splitGridZeigen();
    }
    if (!BankingModus) {
        if (speichernVoreinstellung(QStringLiteral("Buch-Auto-BEL"), true))
            Beleg().weiter();
        belegNrZeigen();
        bankSaldoZeigen();
        if (!einfach() || !speichernVoreinstellung(QStringLiteral("ClearBuchMask"), false)) {
            seiteLeeren(SeiteSoll);
            seiteLeeren(SeiteHaben);
        }
        // Each number goes to the front, so the last one written leads the list: 41 and 42 end up
        // as 42, 41.
        for (int bnr : r.Bnrs)
            m_letzte.Vorne(bnr);
        RefreshLetzte20();
        DatumBuchEdit->setFocus();
    }
    // The next posting starts with its value date equal to the posting date, even if the user had
    // set a different one for this posting.
    m_wdatum = m_datum;
    m_regeln.OPHinweisZuruecksetzen();
    m_e.Art = 1;
    ShowArtPanel();
    if (BankingModus) {
        OnlineText = (split ? QStringLiteral("[Split] ") : QString()) + text;
        // The contra account is the side that is not the bank: the credit account if the debit
        // side is of class 20, otherwise the debit account. Set before accept(), so the caller
        // finds it when exec() returns.
        OnlineGegenkonto = sollBank ? haben : soll;
        accept();
    }
}

// --- Reserves -----------------------------------------------------------------------------------------------

bool TBuchenDlg::RunRuecklagenAssistent(int knr)
{
    // The assistant is a callback set from outside. If it is not set, the result is false, just as
    // for a cancel, and SaveViaRuecklagen shows its hint in both cases.
    if (!RuecklagenAssistent)
        return false;
    RuecklagenVorgabe v;
    v.Onr = m_onr;
    v.Knr = knr;
    v.BelegNr = Beleg().wert();
    v.Betrag = Betrag();
    v.Datum = m_datum;
    v.WDatum = m_wdatum;
    v.Waehrung = symbol();
    v.Banken = m_bankNummern;
    // Prefers the house's second bank if it is among the listed banks, otherwise the first listed
    // one; -1 if the house has none, and then no bank account is looked up either.
    v.BankNr = m_bankNummern.contains(m_haus.levBankNr2()) ? m_haus.levBankNr2() : m_bankNummern.value(0, -1);
    v.BankKnr = v.BankNr >= 0 ? DM_2->GetBankKontoNr(m_onr, v.BankNr) : -1;
    v.MitKAuszugNr = DM_2->MitKAuszugNr;
    v.Text = BTextCBox->currentText();
    const int s = m_e.Soll.Klasse, h = m_e.Haben.Klasse;
    // The debit side is tested first, so with class 22 on both sides the preselection is
    // Zufuehrung. If no case applies, the preset value of v.Vorwahl remains.
    if (s == 22 || s == 1)
        v.Vorwahl = RuecklagenVorgabe::Seite::Zufuehrung;
    else if (h == 22 || h == 19)
        v.Vorwahl = RuecklagenVorgabe::Seite::Entnahme;
    // The position comes from the debit side if that is a reserve, otherwise from the credit side,
    // where a negative value is raised to 0.
    v.RlPos = m_e.Soll.ruecklage() ? m_e.Soll.RlPos : std::max(m_e.Haben.RlPos, 0);
    const std::optional<RuecklagenErgebnis> e = RuecklagenAssistent(*this, v);
    if (!e)
        return false;
    if (speichernVoreinstellung(QStringLiteral("Buch-Auto-BEL"), true))
        Beleg().setzen(e->BelegNr + 1);
    belegNrZeigen();
    m_letzte.Vorne(e->Bnr);
    RefreshLetzte20();
    bankSaldoZeigen();
    return true;
}

// Hands the posting over to the reserves assistant instead of writing it here. In a banking run
// success closes the dialog with the result fields filled; otherwise the dialog stays open with
// emptied accounts. Cancelling keeps the input in both cases.
void TBuchenDlg::SaveViaRuecklagen()
{
    if (!RuecklagenAssistentWaehlen(BankingModus))
        return;
    if (BankingModus) {
        if (!RuecklagenAssistent)
            return;
        const bool sollRuecklage = m_e.Soll.ruecklage();
        RuecklagenVorgabe v;
        v.Onr = m_onr;
        v.Knr = sollRuecklage ? m_e.Soll.Knr : m_e.Haben.Knr;
        v.BelegNr = Beleg().wert();
        // Amount and date come from the bank statement line and not from the input fields, so the
        // posting matches the transaction being processed.
        v.Betrag = OnlineUmsatz.Betrag;
        v.Datum = OnlineUmsatz.Datum;
        v.WDatum = m_wdatum;
        v.Waehrung = symbol();
        v.Banken = m_bankNummern;
        v.BankNr = m_bankNr;
        v.BankKnr = m_bankKnr;
        v.MitKAuszugNr = DM_2->MitKAuszugNr;
        v.Text = BTextCBox->currentText();
        // The direction of the statement line determines the side, so the other one is locked in
        // the assistant.
        v.Vorwahl = RuecklagenSeiteDerUmsatzzeile(OnlineUmsatz.Soll());
        v.AndereGesperrt = true;
        v.RlPos = sollRuecklage ? m_e.Soll.RlPos : m_e.Haben.RlPos;
        const std::optional<RuecklagenErgebnis> e = RuecklagenAssistent(*this, v);
        if (!e)
            return;
        // The number is taken over without advancing it, as in nachDemSchreiben, which does not
        // count on during a banking run either.
        Beleg().setzen(e->BelegNr);
        OnlineText = e->Text;
        LetzteBnr = e->Bnr;
        OnlineGegenkonto = e->Gegenkonto;
        accept();
        return;
    }
    if (!RunRuecklagenAssistent(m_e.Soll.Knr)) {
        RuecklagenHinweisZeigen();
        return;
    }
    seiteLeeren(SeiteSoll);
    if (!einfach())
        seiteLeeren(SeiteHaben);
    else
        m_e.Haben.leeren();
    ShowArtPanel();
}

} // namespace kovaro
