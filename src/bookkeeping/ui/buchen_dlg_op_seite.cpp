// Page 1 of the posting dialog: the open items payable through one asset account, the bank lock
// that keeps two workstations from paying through the same bank, and the actions on the items.

#include "bookkeeping/ui/buchen_dlg.h"

#include "bookkeeping/buchen_formular.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/payment_context.h"
#include "bookkeeping/soll_liste.h"
#include "bookkeeping/stapel.h"
#include "bookkeeping/ui/ba_soll_einz_dlg.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/frag_uez_split_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "bookkeeping/ui/stap_bu_dlg.h"
#include "bookkeeping/ui/start_up_form.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/result_table_model.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/mask_edit.h"
#include "foundation/wait_cursor.h"
#include "reports/bericht_kopf.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/u1_dm.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

/// The open-item grid's rows with the liability colour of the open amount; sortable by the user,
/// whose sort columns the print takes over.
class OPSollModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Has to be the same object as the source model; it gives access to values by field name.
    // While it is null, colours, alignment and remembered sort columns are left out.
    DatasetTableModel* quelle = nullptr;
    /// The user's sort columns, the last clicked first, at most three ("OPBETRAG DESC").
    QStringList sortSpalten;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && quelle) {
            // The index belongs to the sorted view, while quelle counts rows in dataset order.
            // Without the mapping a sorted grid would colour the wrong amounts.
            const QModelIndex q = mapToSource(index);
            if (quelle->headerData(q.column(), Qt::Horizontal, ColumnNameRole).toString() == u"OPBETRAG") {
                // ISDEBITOR is in a hidden column of the same row; the sign of the amount alone
                // does not decide the colour.
                const int deb = int(db::toInt(quelle->value(q.row(), QStringLiteral("ISDEBITOR"))));
                const Money op = Money::fromDecimal(db::toDecimal(quelle->value(q.row(), QStringLiteral("OPBETRAG"))));
                if (IstVerbindlichkeit(deb, op))
                    return QColor(Qt::red);
            }
        }
        if (role == Qt::TextAlignmentRole && quelle) {
            const QString feld = quelle->headerData(mapToSource(index).column(), Qt::Horizontal, ColumnNameRole).toString();
            if (feld == u"ONR" || feld == u"DATUM")
                return int(Qt::AlignCenter);
            if (feld == u"OPBETRAG" || feld == u"MWST")
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QSortFilterProxyModel::data(index, role);
    }

    // Remembers the clicked column by field name before sorting. After a click on DATUM and a
    // descending one on OPBETRAG the list is "OPBETRAG DESC", "DATUM". Column -1 adds nothing and
    // only returns the grid to the order of the source.
    void sort(int column, Qt::SortOrder order) override
    {
        if (quelle && column >= 0) {
            const QString feld = quelle->headerData(column, Qt::Horizontal, ColumnNameRole).toString();
            // Only the part before the blank is compared, so "DATUM DESC" and "DATUM" count as the
            // same column. Otherwise a field could appear twice in the order clause that the print
            // builds.
            sortSpalten.removeIf([&](const QString& s) { return s.section(u' ', 0, 0) == feld; });
            sortSpalten.prepend(order == Qt::DescendingOrder ? feld + QStringLiteral(" DESC") : feld);
            while (sortSpalten.size() > 3)
                sortSpalten.removeLast();
        }
        QSortFilterProxyModel::sort(column, order);
    }

protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override
    {
        // Values, not display texts: dates and amounts sort as such.
        const QVariant x = sourceModel()->data(a, Qt::EditRole), y = sourceModel()->data(b, Qt::EditRole);
        // Values that cannot be compared give an unordered result, which is not Less, so they
        // count as equal.
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    }
};

namespace {

const QString kKeinEintragListe = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");
const QString kKeineSollstellungen = QStringLiteral("<Keine Sollstellungen>");
const QString kAndererBenutzer = QStringLiteral("Ein anderer Benutzer bucht diese Bank!");
const QString kGesucht = QStringLiteral("Gesuchte Sollstellungen");
// This text is also a state: sollFilter searches unless the search label shows exactly this
// string. Changing one use without the others would break the switch between found and all items.
const QString kBuchenOpSeiteAlle = QStringLiteral("Alle Sollstellungen");
// The order fixes the column numbers. spaltenSetzen sets widths for 0 to 5, stretches 3 and hides
// 6 and 7 by position, so a field inserted here needs changes there as well.
const QStringList kSollFelder = {QStringLiteral("ONR"),     QStringLiteral("DATUM"),    QStringLiteral("KNRSTR"),
                                 QStringLiteral("TEXT"),    QStringLiteral("MWST"),     QStringLiteral("OPBETRAG"),
                                 QStringLiteral("ISDEBITOR"), QStringLiteral("BNR")};

QString seVertragText()
{
    return QStringList{QStringLiteral("Der Eigentümer dieser Wohnung hat einen SE-Vertrag. Die Sollstellung"),
                       QStringLiteral("wird unter \"Module - SE-Verwaltung (Sondereigentumsverwaltung)\" im Rahmen"),
                       QStringLiteral("der mtl. Verarbeitung gebucht."),
                       QString(),
                       QStringLiteral("Diese Sollstellung kann hier nicht gebucht werden. Nicht der Eigentümer"),
                       QStringLiteral("bezahlt das Hausgeld sondern der Sondereigentumsverwalter.")}
        .join(u'\n');
}

// Tells whether the item may be posted here with regard to an SE contract. Without U1_DM there is
// no check and the answer is yes. It is used for single postings and handed to StapelBuchen for
// the batch.
bool seErlaubt(const OffenerPosten& r)
{
    return !U1_DM || U1_DM->CheckSEVHausgeld(r.ONR, r.KNR, r.ISGN == 1);
}

QLineEdit* suchFeld(QWidget* parent, int breite)
{
    auto* e = new QLineEdit(parent);
    e->setFixedWidth(breite);
    return e;
}

QToolButton* spinPfeil(Qt::ArrowType art, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setArrowType(art);
    b->setAutoRaise(true);
    b->setFixedSize(18, 12);
    return b;
}

// Gives both buttons back through the references, so that the caller can connect them. They belong
// to the returned widget.
QWidget* spinPaar(QToolButton*& hoch, QToolButton*& runter, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    hoch = spinPfeil(Qt::UpArrow, w);
    runter = spinPfeil(Qt::DownArrow, w);
    v->addWidget(hoch);
    v->addWidget(runter);
    return w;
}

/// Fixed widths of the grid's columns; the text takes the rest; ISDEBITOR and BNR stay hidden.
void spaltenSetzen(QTableView* grid)
{
    // With fewer columns than fields the fixed positions below would not all exist.
    if (grid->model()->columnCount() < kSollFelder.size())
        return;
    // The date is read whole in any font size ("01.12.2…" tells nothing).
    const int datum = grid->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 16;
    // The date column takes its text width plus 16, but at least 80: a text of 60 gives 80, one of
    // 70 gives 86.
    const int breiten[] = {36, std::max(80, datum), 190, 330, 40, 96};
    for (int i = 0; i < int(std::size(breiten)); ++i)
        grid->setColumnWidth(i, breiten[i]);
    // Column 3 is the text, so its 330 from the table above gives way to the space that is left.
    grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid->setColumnHidden(6, true);
    grid->setColumnHidden(7, true);
}

} // namespace

// --- Building the page --------------------------------------------------------------------------------

QWidget* TBuchenDlg::opSeite()
{
    // Created without a parent, so the caller has to insert the returned page somewhere that owns
    // it. All widgets are built and preset first and connected last, because a preset value would
    // otherwise already start a refresh on a half-built page.
    auto* seite = new QWidget;
    auto* g = new QGridLayout(seite);
    g->setContentsMargins(4, 4, 4, 4);
    g->setVerticalSpacing(4);

    // Bank, its balance, the period and the payment date.
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Bank:"), seite));
    OPBankCBox = new QComboBox(seite);
    OPBankCBox->setMinimumWidth(300);
    kopf->addWidget(OPBankCBox, 1);
    auto* bankBtn = new QToolButton(seite);
    bankBtn->setText(QStringLiteral("..."));
    bankBtn->setToolTip(QStringLiteral("Bank auswählen"));
    kopf->addWidget(bankBtn);
    SBankSaldoLabel = new QLabel(seite);
    SBankSaldoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SBankSaldoLabel->setMinimumWidth(110);
    kopf->addWidget(SBankSaldoLabel);
    kopf->addSpacing(12);
    kopf->addWidget(new QLabel(QStringLiteral("Zeitraum:"), seite));
    ZeitCBox = new QComboBox(seite);
    if (Vars)
        ZeitCBox->addItems(Vars->ZeitraumArten);
    // Restores the period chosen last, or index 8 if none is stored. No handler is connected yet,
    // so this neither writes the setting back nor loads the list.
    ZeitCBox->setCurrentIndex(IniFile(iniPath(ini::KovaIni)).ReadInteger(QStringLiteral("SOLLZ"), QStringLiteral("ZINDEX"), 8));
    kopf->addWidget(ZeitCBox);
    kopf->addSpacing(12);
    kopf->addWidget(new QLabel(QStringLiteral("Datum der Zahlung:"), seite));
    ZahlDatumEdit = new QLineEdit(seite);
    SetEditMask(ZahlDatumEdit, QStringLiteral("99.99.9999;_"));
    ZahlDatumEdit->setFixedWidth(90);
    kopf->addWidget(ZahlDatumEdit);
    kopf->addWidget(spinPaar(ZahlDatumUpBtn, ZahlDatumDownBtn, seite));
    g->addLayout(kopf, 0, 0, 1, 2);

    opSeiteFilter(seite, g);
    opSeiteSuche(seite, g);
    opSeiteListe(seite, g);
    opSeiteKnoepfe(seite, g);
    g->addWidget(filterKnoepfe(AktHaus2SpeedButton, AlleHaus2SpeedButton, seite), 6, 0, 1, 2, Qt::AlignLeft);
    // Row 3 holds the list and the buttons; it takes the extra height.
    g->setRowStretch(3, 1);
    g->setColumnStretch(0, 1);

    connect(bankBtn, &QToolButton::clicked, this, [this] {
        TBankListDlg dlg(this);
        const int aktuell = OPBankCBox->currentIndex();
        // Without a valid selection the bank dialog starts with 0.
        dlg.BankNr = aktuell >= 0 && aktuell < m_opBankNummern.size() ? m_opBankNummern[aktuell] : 0;
        if (dlg.exec() != QDialog::Accepted || dlg.BankNr < 0)
            return;
        // The dialog works with bank numbers, the box with positions. Selecting the position emits
        // the index change, and SBankCBoxChange then takes over the lock, balance and list.
        const int i = BuchenFormular::BankIndex(m_opBankNummern, dlg.BankNr);
        if (i < 0)
            showInformation(QStringLiteral("Die ausgewählte Bank ist noch keinem Haus zugeordnet und kann nicht eingestellt werden."));
        else
            OPBankCBox->setCurrentIndex(i);
    });
    // Must stay after all the opSeite... builders, because it uses widgets from each of them.
    opSeiteVerbinden();
    return seite;
}

// Builds the choices for order, direct debit and view. Radio buttons exclude each other among
// children of one parent, so each group needs its own box; with a common parent a choice of order
// would switch off the direct debit choice.
void TBuchenDlg::opSeiteFilter(QWidget* seite, QGridLayout* g)
{
    auto* zeile = new QHBoxLayout;
    auto* sortBox = new QGroupBox(QStringLiteral("Sortierung"), seite);
    auto* sl = new QHBoxLayout(sortBox);
    SortDatumRB = new QRadioButton(QStringLiteral("Datum"), sortBox);
    SortHausRB = new QRadioButton(QStringLiteral("Haus"), sortBox);
    SortBetragRB = new QRadioButton(QStringLiteral("Betrag"), sortBox);
    SortDatumRB->setChecked(true);
    for (QRadioButton* b : {SortDatumRB, SortHausRB, SortBetragRB})
        sl->addWidget(b);
    zeile->addWidget(sortBox);
    auto* levBox = new QGroupBox(QStringLiteral("Lastschrift"), seite);
    auto* ll = new QHBoxLayout(levBox);
    LevAlleRB = new QRadioButton(QStringLiteral("Alle"), levBox);
    LevRB = new QRadioButton(QStringLiteral("LEV"), levBox);
    KeinLevRB = new QRadioButton(QStringLiteral("Kein LEV"), levBox);
    LevAlleRB->setChecked(true);
    for (QRadioButton* b : {LevAlleRB, LevRB, KeinLevRB})
        ll->addWidget(b);
    zeile->addWidget(levBox);
    auto* sichtBox = new QGroupBox(QStringLiteral("Ansicht"), seite);
    auto* vl = new QHBoxLayout(sichtBox);
    OPSichtCBox = new QComboBox(sichtBox);
    // The position of an entry is used unchanged as the view value in sollFilter, so the order of
    // the texts must match the constants of SollListeFilter.
    OPSichtCBox->addItems({QStringLiteral("Forderungen & Verbindlichk."), QStringLiteral("Forderungen"), QStringLiteral("Verbindlichkeiten")});
    vl->addWidget(OPSichtCBox);
    zeile->addWidget(sichtBox);
    zeile->addStretch();
    g->addLayout(zeile, 1, 0, 1, 2);
}

void TBuchenDlg::opSeiteSuche(QWidget* seite, QGridLayout* g)
{
    auto* box = new QGroupBox(QStringLiteral("Suchen"), seite);
    auto* s = new QGridLayout(box);
    s->setVerticalSpacing(2);
    // This first text differs from the one for all items, so sollFilter already counts as
    // searching when the first list is loaded.
    SuchLabel = new QLabel(QStringLiteral("Gesuchte"), box);
    SuchTextEdit = suchFeld(box, 120);
    SuchHausEdit = suchFeld(box, 50);
    SuchWhgEdit = suchFeld(box, 50);
    SuchBetragEdit = suchFeld(box, 90);
    SuchDatumEdit = suchFeld(box, 80);
    SetEditMask(SuchDatumEdit, QStringLiteral("99.99.99;_"));
    // After the mask is set an empty field still contains its dots; SuchDatumExit allows for that.
    SuchDatumEdit->setText(QString());
    SuchNameEdit = suchFeld(box, 96);
    SuchStrEdit = suchFeld(box, 96);
    SuchOrtEdit = suchFeld(box, 96);
    SuchDatumLoeschenBtn = new QToolButton(box);
    SuchDatumLoeschenBtn->setText(QStringLiteral("X"));
    SuchDatumLoeschenBtn->setToolTip(QStringLiteral("Datum löschen"));
    const std::pair<const char*, QWidget*> oben[] = {
        {"Text", SuchTextEdit}, {"Haus", SuchHausEdit}, {"Whg.", SuchWhgEdit}, {"Betrag", SuchBetragEdit}, {"Datum", SuchDatumEdit}};
    // The counter runs on through both loops, so all fields stand in one line: columns 0 to 4 for
    // the first group, 5 for the clear button, 6 to 8 for the second group, 9 for the label and
    // buttons, and 10 takes the remaining width.
    int c = 0;
    for (const auto& [text, feld] : oben) {
        s->addWidget(new QLabel(QString::fromUtf8(text), box), 0, c);
        s->addWidget(feld, 1, c++);
    }
    s->addWidget(SuchDatumLoeschenBtn, 1, c++);
    const std::pair<const char*, QWidget*> unten[] = {{"Name", SuchNameEdit}, {"Str.", SuchStrEdit}, {"Ort", SuchOrtEdit}};
    for (const auto& [text, feld] : unten) {
        s->addWidget(new QLabel(QString::fromUtf8(text), box), 0, c);
        s->addWidget(feld, 1, c++);
    }
    SuchenBtn = new QPushButton(QStringLiteral("&Suchen"), box);
    AlleZeigenBtn = new QPushButton(QStringLiteral("&Alle zeigen"), box);
    s->addWidget(SuchLabel, 0, c);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(SuchenBtn);
    knoepfe->addWidget(AlleZeigenBtn);
    s->addLayout(knoepfe, 1, c);
    s->setColumnStretch(c + 1, 1);
    g->addWidget(box, 2, 0, 1, 2);
}

// Builds the list as a chain: the shared dataset is loaded into m_sollQuelle, the sorting model
// lies over it, and the grid shows that. Selections in the grid are therefore sorted positions and
// must be mapped back before they are used on the dataset.
void TBuchenDlg::opSeiteListe(QWidget* seite, QGridLayout* g)
{
    // Holds the grid and the notice shown during loading. sollListeLaden and sollListeAnzeigen
    // find this stack as the parent of the grid and cast it, so the grid has to remain its direct
    // child.
    auto* stapel = new QStackedWidget(seite);
    cxGridSollstellungenBuchen = new QTableView;
    cxGridSollstellungenBuchen->setObjectName(QStringLiteral("cxGridSollstellungenBuchen"));
    m_sollQuelle = new DatasetTableModel(this);
    m_sollQuelle->setFields(kSollFelder);
    const std::pair<const char*, const char*> captions[] = {{"ONR", "Haus"}, {"DATUM", "Datum"}, {"KNRSTR", "Konto"},
                                                            {"TEXT", "Text"}, {"MWST", "Ust."},   {"OPBETRAG", "OP"}};
    for (const auto& [feld, caption] : captions)
        m_sollQuelle->setCaption(QString::fromLatin1(feld), QString::fromUtf8(caption));
    m_sollModel = new OPSollModel(this);
    m_sollModel->quelle = m_sollQuelle;
    m_sollModel->setSourceModel(m_sollQuelle);
    cxGridSollstellungenBuchen->setModel(m_sollModel);
    cxGridSollstellungenBuchen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridSollstellungenBuchen->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridSollstellungenBuchen->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridSollstellungenBuchen->setSortingEnabled(true);
    // Sorting stays possible by a click on the header; only the arrow is hidden.
    cxGridSollstellungenBuchen->horizontalHeader()->setSortIndicatorShown(false);
    cxGridSollstellungenBuchen->verticalHeader()->hide();
    cxGridSollstellungenBuchen->verticalHeader()->setDefaultSectionSize(20);
    cxGridSollstellungenBuchen->setAlternatingRowColors(true);
    m_sollQuelle->load(DM_2->SollBuchIBQuery); // the columns, before any list is open
    spaltenSetzen(cxGridSollstellungenBuchen);
    // Lies on the viewport over the empty rows. Besides the empty list it also reports a bank that
    // another user has locked.
    SollLeerLabel = new QLabel(kKeineSollstellungen, cxGridSollstellungenBuchen->viewport());
    SollLeerLabel->setObjectName(QStringLiteral("SollLeerLabel"));
    SollLeerLabel->setAlignment(Qt::AlignCenter);
    SollLeerLabel->setGeometry(0, 24, 760, 24);
    SollAktualisierenLabel = new QLabel(QStringLiteral("Sollstellungsliste wird aktualisiert..."));
    SollAktualisierenLabel->setAlignment(Qt::AlignCenter);
    stapel->addWidget(cxGridSollstellungenBuchen);
    stapel->addWidget(SollAktualisierenLabel);
    stapel->setObjectName(QStringLiteral("SollListeStapel"));
    g->addWidget(stapel, 3, 0);

    auto* unten = new QHBoxLayout;
    SollBezLabel = new QLabel(seite);
    SollBezLabel->setObjectName(QStringLiteral("SollBezLabel"));
    unten->addWidget(SollBezLabel, 1);
    unten->addWidget(new QLabel(QStringLiteral("Summe:"), seite));
    SumSollLabel = new QLabel(seite);
    SumSollLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SumSollLabel->setMinimumWidth(110);
    unten->addWidget(SumSollLabel);
    g->addLayout(unten, 4, 0);
}

// Builds the action buttons, the voucher number field and the menu for offsetting. The menu is
// only created here; BitBtnVerrechnenClick opens it.
void TBuchenDlg::opSeiteKnoepfe(QWidget* seite, QGridLayout* g)
{
    auto* spalte = new QVBoxLayout;
    BitBtnEinzeln = new QPushButton(QStringLiteral("&Manuell buchen"), seite);
    SollAlleBitBtn = new QPushButton(QStringLiteral("S&tapel buchen"), seite);
    BitBtnVerrechnen = new QPushButton(QStringLiteral("&Verrechnen"), seite);
    SollDelBitBtn = new QPushButton(QStringLiteral("&Löschen"), seite);
    PrintBitBtn = new QPushButton(QStringLiteral(" &Drucken"), seite);
    for (QPushButton* b : {BitBtnEinzeln, SollAlleBitBtn, BitBtnVerrechnen, SollDelBitBtn, PrintBitBtn}) {
        b->setMinimumWidth(130);
        spalte->addWidget(b);
    }
    OPBelegNrPanel = new QWidget(seite);
    auto* bl = new QHBoxLayout(OPBelegNrPanel);
    bl->setContentsMargins(0, 8, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("Beleg-Nr."), OPBelegNrPanel));
    OPBelegNrEdit = new QLineEdit(OPBelegNrPanel);
    OPBelegNrEdit->setFixedWidth(60);
    bl->addWidget(OPBelegNrEdit);
    QToolButton *hoch = nullptr, *runter = nullptr;
    bl->addWidget(spinPaar(hoch, runter, OPBelegNrPanel));
    // The field is only needed in banking mode, where sollManuell reads the number from it.
    // BankingModus must be set before the page is built, because it is asked here just once.
    OPBelegNrPanel->setVisible(BankingModus);
    spalte->addWidget(OPBelegNrPanel);
    spalte->addStretch();
    g->addLayout(spalte, 3, 1, 2, 1);

    VerrechnenPopupMenu = new QMenu(this);
    SollVerrechnenAction = VerrechnenPopupMenu->addAction(QStringLiteral("Guthaben verrechnen"));
    GuthabenUmwandelnAction = VerrechnenPopupMenu->addAction(QStringLiteral("Guthaben in geleistete Vorauszahlungen umwandeln"));
    connect(hoch, &QToolButton::clicked, this, [this] { OPBelegNrStep(1); });
    connect(runter, &QToolButton::clicked, this, [this] { OPBelegNrStep(-1); });
}

void TBuchenDlg::opSeiteVerbinden()
{
    connect(OPBankCBox, &QComboBox::currentIndexChanged, this, &TBuchenDlg::SBankCBoxChange);
    // A change of choice emits toggled twice, once for the button going off and once for the one
    // coming on. Only the second loads the list, so it is read once.
    for (QRadioButton* b : {SortDatumRB, SortHausRB, SortBetragRB, LevAlleRB, LevRB, KeinLevRB})
        connect(b, &QRadioButton::toggled, this, [this](bool an) {
            if (an)
                RefreshSollListe();
        });
    connect(OPSichtCBox, &QComboBox::currentIndexChanged, this, [this] {
        // The red text is set even while the page is busy, since it depends only on the index;
        // just the reload is held back.
        OPSichtCBox->setStyleSheet(OPSichtCBox->currentIndex() == SollListeFilter::Verbindlichkeiten ? QStringLiteral("color: red;")
                                                                                                    : QString());
        if (!m_opBeschaeftigt)
            RefreshSollListe();
    });
    // The choice is stored with each change and is the starting value for the next dialog.
    connect(ZeitCBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        IniFile(iniPath(ini::KovaIni)).WriteInteger(QStringLiteral("SOLLZ"), QStringLiteral("ZINDEX"), i);
        RefreshSollListe();
    });
    connect(SuchenBtn, &QPushButton::clicked, this, &TBuchenDlg::SollSuchenClick);
    connect(AlleZeigenBtn, &QPushButton::clicked, this, &TBuchenDlg::SollAlleZeigenClick);
    connect(SuchDatumLoeschenBtn, &QToolButton::clicked, this, [this] { SuchDatumEdit->setText(QString()); });
    connect(SuchDatumEdit, &QLineEdit::editingFinished, this, [this] { (void)SuchDatumExit(); });
    connect(ZahlDatumUpBtn, &QToolButton::clicked, this, [this] { ZahlDatumStep(1); });
    connect(ZahlDatumDownBtn, &QToolButton::clicked, this, [this] { ZahlDatumStep(-1); });
    connect(BitBtnEinzeln, &QPushButton::clicked, this, &TBuchenDlg::BitBtnEinzelnClick);
    connect(cxGridSollstellungenBuchen, &QTableView::doubleClicked, this, &TBuchenDlg::BitBtnEinzelnClick);
    connect(SollAlleBitBtn, &QPushButton::clicked, this, &TBuchenDlg::SollAlleBitBtnClick);
    connect(BitBtnVerrechnen, &QPushButton::clicked, this, &TBuchenDlg::BitBtnVerrechnenClick);
    connect(SollDelBitBtn, &QPushButton::clicked, this, &TBuchenDlg::SollDelBitBtnClick);
    connect(PrintBitBtn, &QPushButton::clicked, this, &TBuchenDlg::PrintBitBtnClick);
    connect(SollVerrechnenAction, &QAction::triggered, this, &TBuchenDlg::Sollstellungenverrechnen1Click);
    connect(GuthabenUmwandelnAction, &QAction::triggered, this, &TBuchenDlg::GuthabeninZahlungenumwandeln1Click);
    // The grid gets its selection model with setModel, so this must come after opSeiteListe. The
    // row signal is used because moving between cells of one row changes nothing in the details
    // shown.
    connect(cxGridSollstellungenBuchen->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { sollZeileGewechselt(); });
}

// --- The list -----------------------------------------------------------------------------------------

int TBuchenDlg::SollBank() const
{
    // Translates the box position into a bank number through the parallel list; no selection, or a
    // position beyond the list, gives -1.
    const int i = OPBankCBox->currentIndex();
    return i >= 0 && i < m_opBankNummern.size() ? m_opBankNummern[i] : -1;
}

// Collects the filter from the widgets. Without a matching button the order falls back to the date
// and the direct debit choice to all. The search texts are passed on unchecked; BaueSollListe
// reports a bad number or date.
static SollListeFilter sollFilter(const TBuchenDlg& d)
{
    SollListeFilter f;
    f.sortierung = d.SortHausRB->isChecked() ? SollListeFilter::NachHaus
                 : d.SortBetragRB->isChecked() ? SollListeFilter::NachBetrag
                                             : SollListeFilter::NachDatum;
    f.lev = d.LevRB->isChecked() ? SollListeFilter::Lev : d.KeinLevRB->isChecked() ? SollListeFilter::KeinLev : SollListeFilter::Alle;
    // A box without a selection has index -1 and counts as 0, its first entry.
    f.sicht = std::max(d.OPSichtCBox->currentIndex(), 0);
    f.suchen = d.SuchLabel->text() != kBuchenOpSeiteAlle;
    f.text = d.SuchTextEdit->text();
    f.haus = d.SuchHausEdit->text();
    f.whg = d.SuchWhgEdit->text();
    f.betrag = d.SuchBetragEdit->text();
    f.datum = d.SuchDatumEdit->text();
    f.name = d.SuchNameEdit->text();
    f.strasse = d.SuchStrEdit->text();
    f.ort = d.SuchOrtEdit->text();
    return f;
}

QDate TBuchenDlg::zahlDatum() const
{
    // An incomplete or invalid payment date falls back to the posting date of the dialog.
    return TextToDate(ZahlDatumEdit->text()).value_or(m_datum);
}

// Builds the list anew from the filter, taking the bank lock first. It differs from
// ReopenSollListe, which runs the stored query again. The order is fixed: lock, check of the
// input, query, display.
void TBuchenDlg::RefreshSollListe()
{
    // The flag is set while other code changes several widgets at once; each of them could
    // otherwise start a load of its own.
    if (m_opBeschaeftigt || !DM_2)
        return;
    SollLeerLabel->setText(kKeineSollstellungen);
    const int bank = SollBank();
    // A lock is requested only if the bank is not the one already held. With bank 5 locked, a
    // refresh for 5 goes straight on, while 7 calls LockBank, which first gives up 5. A missing
    // bank always ends here with an empty list. In banking mode no lock is taken.
    if (!BankingModus && (bank != m_gesperrteBank || bank < 0) && !LockBank(bank)) {
        DM_2->SollBuchIBQuery.close();
        // Without a stored query ReopenSollListe and the print do nothing, so the emptied list
        // cannot come back without a lock.
        m_sollAbfrage.reset();
        m_sollQuelle->clear();
        m_sollSumme = Money();
        sollSummeZeigen();
        sollZeileGewechselt();
        return;
    }
    SollListeFehler fehler = SollListeFehler::Keiner;
    std::optional<SollListeAbfrage> a = BaueSollListe(sollFilter(*this), fehler);
    if (!a) {
        // The list keeps what it shows.
        if (fehler == SollListeFehler::UngueltigeZahl)
            showInformation(QStringLiteral("Der eingegebene Zahlenwert ist ungültig. Bitte Eingabe berichtigen"));
        else
            showInformation(QStringLiteral("Bitte geben Sie ein gültiges Datum in der Form \"TT.MM.JJ\" ein."));
        return;
    }
    m_sollAbfrage = std::make_shared<SollListeAbfrage>(std::move(*a));
    // The new query brings its own order, so the user's sorting is dropped. The list is cleared
    // first; sorting by -1 then restores the source order and remembers no column.
    m_sollModel->sortSpalten.clear();
    m_sollModel->sort(-1, Qt::AscendingOrder);
    sollListeLaden(-1);
}

// Runs the stored query for the chosen bank and period and leaves the display to
// sollListeAnzeigen. bnr is the item to select afterwards, -1 for none. m_sollAbfrage must be set.
void TBuchenDlg::sollListeLaden(int bnr)
{
    auto* stapel = static_cast<QStackedWidget*>(cxGridSollstellungenBuchen->parentWidget());
    stapel->setCurrentWidget(SollAktualisierenLabel);
    WaitCursor warten;
    QueryDataset& ds = DM_2->SollBuchIBQuery;
    // Both dates stay null unless the period can be worked out. The results are read from
    // ZeitraumVon and ZeitraumBis in Vars; the two texts only serve the call.
    QDate von, bis;
    if (Vars && ZeitCBox->currentIndex() >= 0) {
        QString vonText, bisText;
        try {
            Vars->SetZeitraum(ZeitCBox->currentIndex(), vonText, 8, m_onr, bisText);
            von = Vars->ZeitraumVon.date();
            bis = Vars->ZeitraumBis.date();
        } catch (const std::exception&) {
            // A period that needs a house without one: the whole time.
        }
    }
    try {
        OeffneSollListe(ds, *m_sollAbfrage, SollBank(), von, bis);
    } catch (const db::DbError& e) {
        // The closed dataset still goes to the display below, which then shows an empty list with
        // the sum 0 and takes the loading notice away.
        ds.close();
        Vars->ShowDbError(QStringLiteral("Die Sollstellungen konnten nicht gelesen werden."), e);
    }
    sollListeAnzeigen(bnr);
}

// Shows whatever the shared dataset holds, without a query of its own. BookOnlineOP can therefore
// open its own list and call this directly. The sum covers all rows of the dataset.
void TBuchenDlg::sollListeAnzeigen(int bnr)
{
    auto* stapel = static_cast<QStackedWidget*>(cxGridSollstellungenBuchen->parentWidget());
    QueryDataset& ds = DM_2->SollBuchIBQuery;
    m_sollSumme = ds.isOpen() ? SollListeSumme(ds) : Money();
    m_sollQuelle->load(ds);
    spaltenSetzen(cxGridSollstellungenBuchen);
    // Row 0 is the fallback when no item is asked for or the one asked for is no longer in the
    // list.
    int zeile = 0;
    if (bnr != -1 && ds.isOpen() && ds.locate(QStringLiteral("BNR"), db::DbValue(int64_t(bnr))))
        zeile = ds.currentRow();
    // The row found counts in dataset order and is mapped to its sorted position before it is
    // selected.
    if (m_sollModel->rowCount() > 0)
        cxGridSollstellungenBuchen->setCurrentIndex(m_sollModel->mapFromSource(m_sollQuelle->index(zeile, 0)));
    SollLeerLabel->setVisible(m_sollModel->rowCount() == 0);
    stapel->setCurrentWidget(cxGridSollstellungenBuchen);
    // The focus moves only if this page is in front, so a load in the background doesn't take it
    // from the other page.
    if (Notebook1->currentIndex() == 1)
        cxGridSollstellungenBuchen->setFocus();
    sollSummeZeigen();
    sollZeileGewechselt();
}

// Runs the stored query again after a change, so the filter and search stay as they were when the
// list was built. -1 means that the neighbour of the current row is to be selected.
void TBuchenDlg::ReopenSollListe(int bnr)
{
    if (m_opBeschaeftigt || !m_sollAbfrage)
        return;
    if (bnr == -1) {
        const int r = cxGridSollstellungenBuchen->currentIndex().row();
        // The posted item usually drops out of the list, so the number of the row below it is
        // noted before loading. On row 3 of 10 that is row 4, in the order the user sees. On the
        // last row there is none; bnr stays -1 and the first row gets selected.
        if (r >= 0 && r + 1 < m_sollModel->rowCount())
            bnr = int(db::toInt(m_sollQuelle->value(m_sollModel->mapToSource(m_sollModel->index(r + 1, 0)).row(), QStringLiteral("BNR")), -1));
    }
    sollListeLaden(bnr);
}

void TBuchenDlg::sollSummeZeigen()
{
    SumSollLabel->setText(FormatFloat(QStringLiteral("#,##0.00 "), m_sollSumme.toDecimal()) + symbol());
}

// Returns the item selected in the grid, or nothing for a closed or empty list. It also moves the
// dataset to that row, because SollListeZeile reads the current one; callers can then read further
// fields of the same row. Without a selection the first row of the dataset is taken. gesamt may be
// null.
static std::optional<OffenerPosten> aktuelleZeile(QTableView* grid, QSortFilterProxyModel* model, Money* gesamt)
{
    QueryDataset& ds = DM_2->SollBuchIBQuery;
    const QModelIndex i = grid->currentIndex();
    if (!ds.isOpen() || ds.rowCount() == 0 || model->rowCount() == 0)
        return std::nullopt;
    const int zeile = i.isValid() ? model->mapToSource(i).row() : 0;
    ds.setCurrentRow(zeile);
    return SollListeZeile(ds, gesamt);
}

void TBuchenDlg::sollZeileGewechselt()
{
    // Must run before the description is read below, since it puts the dataset on the selected
    // row.
    const std::optional<OffenerPosten> r = aktuelleZeile(cxGridSollstellungenBuchen, m_sollModel, nullptr);
    // In banking mode the state of this button is left as it is.
    if (!BankingModus)
        BitBtnVerrechnen->setEnabled(r && VerrechnenMoeglich(*r));
    SollBezLabel->setText(r ? db::toString(DM_2->SollBuchIBQuery.fieldValue(QStringLiteral("BEZ"))).trimmed() : QString());
}

void TBuchenDlg::sBankSaldoZeigen()
{
    const int bank = SollBank();
    // The balance is read from the database each time, so it also shows what has just been posted.
    // Without a bank the label becomes empty.
    const std::optional<BuchenFormular::BankDaten> b = bank >= 0 ? BuchenFormular::LeseBankDaten(MainConnection(), bank) : std::nullopt;
    const QString text = b ? FormatFloat(QStringLiteral("#,##0.00 "), b->KStand.toDecimal()) + symbol() : QString();
    SBankSaldoLabel->setText(text);
    SBankSaldoLabel->setStyleSheet(b && b->KStand < Money() ? QStringLiteral("color: red;") : QString());
}

// --- The bank lock --------------------------------------------------------------------------------------

bool TBuchenDlg::LockBank(int bank)
{
    // At most one bank is held at a time. The old lock goes first, so after a failed change
    // neither bank is locked; RefreshSollListe then empties the list.
    if (m_gesperrteBank >= 0)
        ReleaseBankLock();
    if (bank < 0)
        return false;
    // Created with the first lock and used again for all later ones.
    if (!m_bankSperre)
        m_bankSperre = std::make_unique<BankSperre>(MainConnection());
    try {
        // False means that someone else holds the bank, which is no error and leads to the message
        // below. A database error has its own message and leaves the list label as it is.
        if (m_bankSperre->Sperren(bank)) {
            m_gesperrteBank = bank;
            return true;
        }
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bank konnte nicht gesperrt werden."), e);
        return false;
    }
    // Replaces the usual text for an empty list; RefreshSollListe puts that text back at the start
    // of its next run.
    SollLeerLabel->setText(kAndererBenutzer);
    SollLeerLabel->show();
    showInformation(QStringLiteral("Ein anderer Benutzer bucht gerade das von Ihnen ausgewählte Bankkonto. Wechseln Sie das Bankkonto oder "
                                   "warten Sie, bis der andere Benutzer fertig gebucht hat."));
    m_gesperrteBank = -1;
    return false;
}

void TBuchenDlg::ReleaseBankLock()
{
    // The banking module holds the locks of its banks itself.
    if (BankingModus || m_gesperrteBank < 0 || !m_bankSperre)
        return;
    try {
        m_bankSperre->Freigeben(m_gesperrteBank);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bank konnte nicht freigegeben werden."), e);
    }
    // Cleared even if the release failed, so the dialog no longer counts the bank as its own and
    // asks for the lock again before it shows the list.
    m_gesperrteBank = -1;
}

// --- Bank, entering and leaving ----------------------------------------------------------------------------

void TBuchenDlg::SBankCBoxChange(int index)
{
    // Reacts only to a change on the active page of a visible dialog. Filling the box during setup
    // or in banking mode must not move locks or load data.
    if (!isVisible() || BankingModus || index < 0 || m_opBeschaeftigt || !m_opAktiv)
        return;
    // Holds back RefreshSollListe while bank, balance and history change. The flag has to be
    // cleared before the call at the end, which would otherwise return without loading.
    m_opBeschaeftigt = true;
    // Comes before bankLaden, so the statement number is written back before the new bank's data
    // is loaded.
    KAuszugZurueckschreiben();
    const int bank = SollBank();
    bankLaden(bank);
    sBankSaldoZeigen();
    const int onr = bank >= 0 ? HausDerBank(MainConnection(), bank) : -1;
    if (onr >= 0 && onr != m_letzteHaus) {
        // The history of the old house is saved before Laden puts the new house's entries in its
        // place. A negative number means that no house was loaded yet.
        if (m_letzteHaus >= 0)
            LetzteBuchungen::Speichern(m_letzteHaus, m_letzte.Haus);
        m_letzte.Laden(onr);
        m_letzteHaus = onr;
        // Only the view of a single house depends on the change; the view of all houses stays as
        // it is.
        if (Letzte20EinHaus)
            RefreshLetzte20();
    }
    m_opBeschaeftigt = false;
    RefreshSollListe();
}

void TBuchenDlg::opSeiteBetreten()
{
    // Set first, because SBankCBoxChange ignores changes while the page is not active.
    m_opAktiv = true;
    zahlungsKontext().VergissHaus();
    // A valid date that the user has entered is kept when the page is entered again.
    if (!TextToDate(ZahlDatumEdit->text()))
        ZahlDatumEdit->setText(m_datum.toString(QStringLiteral("dd.MM.yyyy")));
    sBankSaldoZeigen();
    // Also takes the bank lock, since leaving the page gave it back.
    RefreshSollListe();
    BitBtnEinzeln->setFocus();
}

void TBuchenDlg::opSeiteVerlassen()
{
    // The page no longer reacts to bank changes, and the bank is free for other workstations. The
    // next entry finds no lock held and requests it anew.
    m_opAktiv = false;
    ReleaseBankLock();
}

// --- Actions ---------------------------------------------------------------------------------------------

bool TBuchenDlg::sollManuell(int mode)
{
    // Posts the selected item by hand; mode is 1 for a payment, 2 for offsetting a credit and 3
    // for converting it into prepayments. BookSollManuell does the work and gets the needed
    // dialogs as callbacks. A missing selection is passed on as an empty item.
    Money gesamt;
    const std::optional<OffenerPosten> r = aktuelleZeile(cxGridSollstellungenBuchen, m_sollModel, &gesamt);
    PaymentContext& ctx = zahlungsKontext();
    // The statement number and sheet travel in the context and are copied back after the posting,
    // because they can change on the way.
    ctx.AktKAuszugNr = AktKAuszugNr;
    ctx.AktKAuszugBlatt = AktKAuszugBlatt;
    if (BankingModus)
        Beleg().setzen(std::max(OPBelegNrEdit->text().toInt(), 1));
    SollManuellEingaben e;
    e.Bank = SollBank();
    e.Zahlungsdatum = zahlDatum();
    e.Zahlungseingang = [this](PaymentReceipt& pr) {
        TBASollEinzDlg dlg(this);
        return dlg.Ausfuehren(pr);
    };
    // nr and blatt are changed only when the form is confirmed; after a cancel the caller keeps
    // its values.
    e.SammlerPruefen = [this](int lbnr, int& nr, int& blatt) {
        TSLEVZeigForm f(this);
        f.Lbnr = lbnr;
        f.BuchungsKontrolle = true;
        f.Beleg = &Beleg();
        f.KAuszugNrEdit->setValue(nr);
        f.KBlattEdit->setValue(blatt);
        if (f.ShowModal() != mrOk)
            return false;
        nr = f.KAuszugNrEdit->value();
        blatt = f.KBlattEdit->value();
        return true;
    };
    e.Ueberzahlung = [this](const QList<ZahlartWahl>& ziele, Money betrag) { return TFragUEZSplitDlg(this).Frage(ziele, betrag); };
    // Refreshes balance, history and list once the posting is through. The -1 moves the selection
    // on to the next item.
    e.NachBuchung = [this] {
        sBankSaldoZeigen();
        RefreshLetzte20();
        ReopenSollListe(-1);
    };
    bool gebucht = false;
    try {
        gebucht = BookSollManuell(ctx, r, mode, e);
    } catch (const db::DbError& ex) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht gebucht werden."), ex);
        return false;
    }
    AktKAuszugNr = ctx.AktKAuszugNr;
    AktKAuszugBlatt = ctx.AktKAuszugBlatt;
    if (!gebucht)
        return false;
    // accept() ends the modal run started by onlineZeigen, and BookOnlineOP reads the results. The
    // voucher number is not saved here; onlineHausWechsel does that when the house changes.
    if (BankingModus) {
        accept();
        return true;
    }
    try {
        db::UnitOfWork einheit(MainConnection());
        // r is used without a test, so BookSollManuell must return true only when it was given an
        // item. If saving the number fails, the posting stays valid and the method still returns
        // true.
        ctx.SaveBelegNr(r->ONR);
        einheit.commit();
    } catch (const db::DbError& ex) {
        Vars->ShowDbError(QStringLiteral("Die Beleg-Nr. konnte nicht gespeichert werden."), ex);
    }
    KAuszugZurueckschreiben();
    return true;
}

// Checks the SE contract before a payment by hand. Collective items skip the check, and an empty
// list goes on to sollManuell.
void TBuchenDlg::BitBtnEinzelnClick()
{
    const std::optional<OffenerPosten> r = aktuelleZeile(cxGridSollstellungenBuchen, m_sollModel, nullptr);
    if (r && !r->istSammler() && !seErlaubt(*r)) {
        showInformation(seVertragText());
        return;
    }
    (void)sollManuell(1);
}

// Sets the menu entries for the selected item just before opening, since the selection may have
// changed since the last time. The menu appears 24 pixels below the top of the button.
void TBuchenDlg::BitBtnVerrechnenClick()
{
    const std::optional<OffenerPosten> r = aktuelleZeile(cxGridSollstellungenBuchen, m_sollModel, nullptr);
    GuthabenUmwandelnAction->setEnabled(r && UmwandelnMoeglich(*r));
    SollVerrechnenAction->setEnabled(true);
    VerrechnenPopupMenu->popup(BitBtnVerrechnen->mapToGlobal(QPoint(0, 24)));
}

void TBuchenDlg::Sollstellungenverrechnen1Click()
{
    (void)sollManuell(2);
}

void TBuchenDlg::GuthabeninZahlungenumwandeln1Click()
{
    (void)sollManuell(3);
}

// Deletes the selected item and refreshes list, history and balance only if something was changed.
// After an error geaendert is still false, so the display stays as it is.
void TBuchenDlg::SollDelBitBtnClick()
{
    Money gesamt;
    const std::optional<OffenerPosten> r = aktuelleZeile(cxGridSollstellungenBuchen, m_sollModel, &gesamt);
    if (!r) {
        showInformation(kKeinEintragListe);
        return;
    }
    bool geaendert = false;
    try {
        geaendert = LoescheSollstellung(MainConnection(), *DM_2, *r, gesamt, false);
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Sollstellung konnte nicht gelöscht werden."), e);
    }
    if (!geaendert)
        return;
    ReopenSollListe(-1);
    RefreshLetzte20();
    sBankSaldoZeigen();
}

// The new label text switches sollFilter to searching, so it has to be set before the list is
// loaded.
void TBuchenDlg::SollSuchenClick()
{
    SuchLabel->setText(kGesucht);
    RefreshSollListe();
}

void TBuchenDlg::SollAlleZeigenClick()
{
    // The label is the only record of the state, so the query is not run again when all items are
    // already shown.
    if (SuchLabel->text() == kBuchenOpSeiteAlle) {
        showInformation(QStringLiteral("Alle Sollstellungen für das ausgewählte Bankkonto werden bereits angezeigt."));
        return;
    }
    SuchLabel->setText(kBuchenOpSeiteAlle);
    RefreshSollListe();
    cxGridSollstellungenBuchen->setFocus();
}

bool TBuchenDlg::SuchDatumExit()
{
    // The mask leaves its dots in an empty field, so they are removed from a copy before the test
    // for blank. An empty date is allowed and means no search by date; anything else must be a
    // valid date.
    if (QString t = SuchDatumEdit->text(); t.remove(u'.').trimmed().isEmpty() || TextToDate(SuchDatumEdit->text()))
        return true;
    showInformation(QStringLiteral("Bitte geben Sie ein gültiges Datum in der Form \"TT.MM.JJ\" ein."));
    SuchDatumEdit->setFocus();
    return false;
}

void TBuchenDlg::ZahlDatumStep(int delta)
{
    m_zahlDatumSpin += delta;
    // Only the sign of delta counts: each click moves the date by one day, while m_zahlDatumSpin
    // adds up the steps themselves.
    const QString neu = AddDaysToDate(ZahlDatumEdit->text(), delta > 0 ? 1 : -1);
    const std::optional<QDate> d = TextToDate(neu);
    if (!d) {
        showInformation(QStringLiteral("Bitte ein gültiges Datum eingeben."));
        return;
    }
    // Beyond these limits the field goes to today's date: a step up from 02.01.2100 gives
    // 03.01.2100, which is refused. A text that is no date at all is left for the user to correct.
    if (*d < QDate(1882, 1, 2) || *d > QDate(2100, 1, 2)) {
        showInformation(QStringLiteral("Das Datum %1 ist kein gültiges Datum. Bitte ein gültiges Datum eingeben.").arg(neu));
        ZahlDatumEdit->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        return;
    }
    ZahlDatumEdit->setText(d->toString(QStringLiteral("dd.MM.yyyy")));
}

void TBuchenDlg::OPBelegNrStep(int delta)
{
    int n = OPBelegNrEdit->text().toInt() + delta;
    // Only 0 is replaced: from 1 a step down gives 1 again, from 5 it gives 4. A negative number
    // typed by hand stays negative here, and sollManuell raises it to 1.
    if (n == 0)
        n = 1;
    OPBelegNrEdit->setText(QString::number(n));
}

// Prints the list in the order the user sees. Without sort columns the loaded list is used as it
// is; without a stored query nothing is printed.
void TBuchenDlg::PrintBitBtnClick()
{
    if (!m_sollAbfrage)
        return;
    if (!m_sollModel->sortSpalten.isEmpty()) {
        // The user's sort order (columns of the list's own field list) replaces the order line.
        SollListeFilter f = sollFilter(*this);
        // The column clicked last leads: after ONR and then OPBETRAG downwards the line reads
        // "order by OPBETRAG DESC, ONR".
        f.ordnung = QStringLiteral("order by ") + m_sollModel->sortSpalten.join(QStringLiteral(", "));
        SollListeFehler fehler = SollListeFehler::Keiner;
        // The filter is taken from the widgets as they are now. If they hold a bad number or date,
        // no query comes back and the list loaded before is printed.
        if (std::optional<SollListeAbfrage> a = BaueSollListe(f, fehler)) {
            m_sollAbfrage = std::make_shared<SollListeAbfrage>(std::move(*a));
            sollListeLaden(-1);
        }
    }
    reports::BerichtKopf kopf;
    kopf.erg[0] = QStringLiteral("Liste der Sollstellungen (") + ZeitCBox->currentText() + u')';
    kopf.erg[1] = OPBankCBox->currentText();
    // A set hook takes the whole print over, and the print form is then not opened.
    if (BerichtDrucken) {
        BerichtDrucken(QStringLiteral("TSollBuDlg"), kopf);
    } else if (QRDPrWasDlg) {
        QRDPrWasDlg()->SetBerichtTyp(QStringLiteral("TSollBuDlg"), kopf);
        QRDPrWasDlg()->ShowModal();
    }
}

// --- The batch -------------------------------------------------------------------------------------------

void TBuchenDlg::SollAlleBitBtnClick()
{
    QueryDataset& ds = DM_2->SollBuchIBQuery;
    if (!ds.isOpen() || ds.rowCount() == 0) {
        showInformation(QStringLiteral("Es sind keine Sollstellungen vorhanden. Bitte automatische Sollstellung durchführen."));
        return;
    }
    // In banking mode one statement line belongs to one posting, so the button acts like posting
    // by hand.
    if (BankingModus) {
        BitBtnEinzelnClick();
        return;
    }
    QList<StapelPosten> liste;
    const int vorher = ds.currentRow();
    // SollListeZeile reads the current row, so the dataset is moved through all rows and put back
    // afterwards. The list keeps the order of the dataset, not the sorting of the grid.
    for (int i = 0; i < ds.rowCount(); ++i) {
        ds.setCurrentRow(i);
        StapelPosten p;
        p.row = SollListeZeile(ds, &p.gesamt);
        liste << p;
    }
    ds.setCurrentRow(vorher);
    const std::optional<BuchenFormular::BankDaten> bank = BuchenFormular::LeseBankDaten(MainConnection(), SollBank());

    TStapBuDlg dlg(this);
    dlg.BelegNrLesen = [](int onr) { return ReadBelegNr(onr); };
    dlg.Setup(liste, QStringLiteral("Diesen Stapel buchen auf ") + OPBankCBox->currentText(), SBankSaldoLabel->text(),
              bank ? bank->KStand : Money());
    const int ergebnis = StapelDialog ? StapelDialog(dlg) : dlg.exec();
    // Accepting is not enough, because the dialog also reports a cancel in Ergebnis; only posting
    // or deleting goes on.
    if (ergebnis != QDialog::Accepted || dlg.Ergebnis == TStapBuDlg::Abbruch)
        return;

    QList<StapelPosten> stapel;
    // The dialog returns keys, not items. Filtering the collected list by them keeps its order and
    // the totals read above.
    const QSet<int> schluessel = dlg.StapelBnrs();
    for (const StapelPosten& p : liste)
        if (schluessel.contains(StapelSchluessel(p.row)))
            stapel << p;

    PaymentContext& ctx = zahlungsKontext();
    // Each payment goes into the history (the payment context's NeueBuchung); the history follows
    // the houses of the batch and comes back to its own house afterwards.
    const int historienHaus = m_letzteHaus;
    // Stays set for the whole run. Database errors are turned into text inside the block, so after
    // one the flag is still reset and the history restored.
    StapelLaeuft = true;
    StapelErgebnis e;
    {
        WaitCursor warten;
        TStartUpForm fortschritt(this);
        const bool buchen = dlg.Ergebnis == TStapBuDlg::Buchen;
        fortschritt.TitelLabel->setText(buchen ? QStringLiteral("Bitte warten, Sollstellungen werden gebucht")
                                               : QStringLiteral("Bitte warten, Sollstellungen werden gelöscht"));
        fortschritt.show();
        try {
            if (buchen) {
                // The number from the dialog is set for the house of the first item, so the batch
                // must not be empty.
                if (dlg.BelegNrSichtbar() && !stapel.isEmpty())
                    StapelBelegNrSetzen(ctx, stapel.first().row.ONR, dlg.BelegNr());
                ctx.AktKAuszugNr = AktKAuszugNr;
                ctx.AktKAuszugBlatt = AktKAuszugBlatt;
                e = StapelBuchen(ctx, stapel, SollBank(), zahlDatum(), seErlaubt, &fortschritt);
            } else {
                e = StapelLoeschen(MainConnection(), *DM_2, stapel, &fortschritt);
            }
        } catch (const db::DbError& ex) {
            e.fehler = ex.message();
        }
        fortschritt.hide();
        // After posting, the error comes first and the count follows in any case, because part of
        // the batch may be done. After deleting only an error is reported.
        if (buchen && !e.fehler.isEmpty())
            MsgDlg(e.fehler, mtError, 0, mbOK);
        if (buchen) {
            showInformation(StapelZaehlText(e.gebucht, e.anzahl));
            if (e.seGesperrt > 0)
                showInformation(StapelSEText());
        } else if (!e.fehler.isEmpty()) {
            MsgDlg(e.fehler, mtError, 0, mbOK);
        }
    }
    StapelLaeuft = false;
    // If the batch left the history at another house, that house's list and the common one (stored
    // under 0) are saved before Laden overwrites the first. Without a house at the start, the last
    // one of the batch stays.
    if (m_letzteHaus != historienHaus && historienHaus >= 0) {
        LetzteBuchungen::Speichern(m_letzteHaus, m_letzte.Haus);
        LetzteBuchungen::Speichern(0, m_letzte.Alle);
        m_letzte.Laden(historienHaus);
        m_letzteHaus = historienHaus;
    }
    RefreshLetzte20();
    sBankSaldoZeigen();
    // -2 avoids the search for a neighbour that -1 would start, as the neighbouring row may be
    // gone too. When no item has this number, the first row is selected.
    ReopenSollListe(-2);
}

} // namespace kovaro
