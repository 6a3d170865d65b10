/*
 * Builds a read-only dialog that sets a house's reserve investments against its booked reserves
 * and shows the resulting assets. The constructor lays out empty grids and labels; showing the
 * dialog runs the calculation, whose result is kept in one member that the grids, the total labels
 * and the report titles all read. The same run fills the report tables in the shared U1_DM module,
 * which are emptied again when the dialog closes. The accruals list opens as a child dialog and
 * triggers a new calculation if it changed something. Without a statement run the amounts stay
 * blank, and the print and accruals buttons are disabled.
 */
#include "association/ui/weg_abstimmung_dlg.h"

#include "association/ui/rap_list_dlg.h"
#include "bookkeeping/dm_2.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// What to run first, as the window says it when the house has no statement run at all.
const QString kStatus = u' ' + WegAbstimmung{}.fehltText();

// An invalid date gives an empty text, so captions built from it simply end after their fixed
// words; 31 December 2023 gives "31.12.2023".
QString dt(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QTreeWidget* neuesGrid(QWidget* parent, const QString& name)
{
    auto* g = new QTreeWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(2);
    g->setHeaderHidden(true);
    g->setRootIsDecorated(false);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A tree's header stretches its last section by default, which would widen the amount column.
    // With that off, the text column takes the spare width and the amounts keep their 120 pixels.
    g->header()->setStretchLastSection(false);
    g->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    g->header()->resizeSection(1, 120);
    return g;
}

// Changes a copy of the label's own font, so family and size stay as they are, and returns the
// same label so that the call can wrap a constructor.
QLabel* fett(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

/// A total line: its text on the left, the amount on the right.
QHBoxLayout* summenZeile(QWidget* parent, QLabel*& text, QLabel*& wert)
{
    auto* row = new QHBoxLayout;
    // Both labels go back through the reference parameters, so calling this sets the caller's
    // pointers as well as building the row.
    text = fett(new QLabel(parent));
    wert = fett(new QLabel(parent));
    wert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Matches the amount column's width in neuesGrid, so a total has at least the room of the
    // amounts above it.
    wert->setMinimumWidth(120);
    row->addWidget(text, 1);
    row->addWidget(wert);
    return row;
}

} // namespace

// Creates widgets and connections only; no amounts are known until BuildAbstimmung runs. The
// labels that it writes to must all exist by the end of this constructor.
TWEGAbstimmungDlg::TWEGAbstimmungDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WEGAbstimmungDlg"));
    setWindowTitle(QStringLiteral("WEG Abstimmung Rücklagen"));
    resize(1000, 720);
    auto* root = new QVBoxLayout(this);
    auto* spalten = new QHBoxLayout;
    root->addLayout(spalten, 1);

    auto* links = new QVBoxLayout;
    auto* box1 = new QGroupBox(QStringLiteral("Geldanlagen (Rücklagen)"), this);
    auto* l1 = new QVBoxLayout(box1);
    Grid1 = neuesGrid(box1, QStringLiteral("cxGrid1"));
    // Only this grid is filled with group headings, so it gets back the expand arrows that
    // neuesGrid switches off.
    Grid1->setRootIsDecorated(true);
    l1->addWidget(Grid1);
    l1->addLayout(summenZeile(box1, m_stand1, Summe1Label));
    links->addWidget(box1, 3);
    auto* box2 = new QGroupBox(QStringLiteral("Abstimmung der Rücklage"), this);
    auto* l2 = new QVBoxLayout(box2);
    Grid2 = neuesGrid(box2, QStringLiteral("cxGrid2"));
    l2->addWidget(Grid2);
    l2->addLayout(summenZeile(box2, m_stand2, Summe2Label));
    links->addWidget(box2, 2);
    spalten->addLayout(links, 1);

    auto* rechts = new QVBoxLayout;
    auto* box3 = new QGroupBox(QStringLiteral("Vermögen der WEG"), this);
    auto* l3 = new QVBoxLayout(box3);
    Grid3 = neuesGrid(box3, QStringLiteral("cxGrid3"));
    l3->addWidget(Grid3, 3);
    auto* rapZeile = new QHBoxLayout;
    rapZeile->addWidget(new QLabel(QStringLiteral("Rechnungsabgrenzungsposten (Forderungen/Verbindlichkeiten)"), box3), 1);
    RapBtn = new QPushButton(box3);
    RapBtn->setObjectName(QStringLiteral("RapBtn"));
    RapBtn->setIcon(ThemeIcon(QStringLiteral("edit-find"), QStyle::SP_FileDialogContentsView));
    RapBtn->setToolTip(QStringLiteral("Liste der Rechnungsabgrenzungsbuchungen"));
    rapZeile->addWidget(RapBtn);
    l3->addLayout(rapZeile);
    Grid4 = neuesGrid(box3, QStringLiteral("cxGrid4"));
    l3->addWidget(Grid4, 2);
    l3->addLayout(summenZeile(box3, m_rlVermoegenText, RuecklagenVermoegenLabel));
    QLabel* vermoegenText = nullptr;
    l3->addLayout(summenZeile(box3, vermoegenText, VermoegenLabel));
    vermoegenText->setText(QStringLiteral("Abgestimmtes Vermögen "));
    rechts->addWidget(box3, 1);

    auto* box4 = new QGroupBox(this);
    auto* l4 = new QGridLayout(box4);
    ZeitraumLabel = fett(new QLabel(box4));
    l4->addWidget(ZeitraumLabel, 0, 0, 1, 2);
    m_kostenText = new QLabel(QStringLiteral("Kosten + Zuf. RL (Soll)"), box4);
    m_vzText = new QLabel(QStringLiteral("Vorauszahlungen + Entn. RL"), box4);
    m_ergebnisText = fett(new QLabel(box4));
    KostenLabel = new QLabel(box4);
    VorauszahlungenLabel = new QLabel(box4);
    ErgebnisLabel = fett(new QLabel(box4));
    int r = 1;
    // The first pair is written out because it fixes the element type for the braced pairs after
    // it. The three pairs take rows 1 to 3, which leaves r at 4 for the footnote below.
    for (auto [t, w] : {std::pair{m_kostenText, KostenLabel}, {m_vzText, VorauszahlungenLabel}, {m_ergebnisText, ErgebnisLabel}}) {
        w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w->setMinimumWidth(140);
        l4->addWidget(t, r, 0);
        l4->addWidget(w, r++, 1);
    }
    l4->addWidget(new QLabel(QStringLiteral("* evtl. Rundungsdifferenzen siehe Umlagekontroll-Liste"), box4), r, 0, 1, 2);
    l4->setColumnStretch(0, 1);
    rechts->addWidget(box4);
    spalten->addLayout(rechts, 1);

    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 503);
    // Read once here, so the house must already be selected when the dialog is constructed; the
    // report heads read it again at printing time.
    leiste->addWidget(new QLabel(QStringLiteral("Objekt ") + Vars->AktHausText, this));
    leiste->addStretch();
    DruckenBtn = new QToolButton(this);
    DruckenBtn->setObjectName(QStringLiteral("DruckenBtn"));
    DruckenBtn->setText(QStringLiteral("&Drucken"));
    // The button's main part prints the reconciliation through its clicked signal, while the arrow
    // beside it opens the menu with both reports.
    DruckenBtn->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(DruckenBtn);
    menu->addAction(QStringLiteral("Abstimmung Rücklagen / Vermögen"), this, &TWEGAbstimmungDlg::DruckenClick);
    menu->addAction(QStringLiteral("Rücklagenverteilung auf Wohneinheiten"), this, &TWEGAbstimmungDlg::DruckenVerteilungClick);
    DruckenBtn->setMenu(menu);
    DruckenBtn->setMinimumHeight(28);
    leiste->addWidget(DruckenBtn);
    ZurueckBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(QStringLiteral("Ctrl+Z")));
    root->addLayout(leiste);
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    StatusLabel = panels[0];
    StatusLabel->setText(kStatus);
    // The hint is longer than a small screen is wide: it takes a second line rather than being cut.
    StatusLabel->setWordWrap(true);
    // Ignoring the width hint keeps the long text from forcing the window wider. The height must
    // then be set by hand: two text lines, the frame at top and bottom, and 4 pixels of slack, so
    // 16-pixel lines and a 1-pixel frame give 32 + 2 + 4 = 38.
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    StatusLabel->setFixedHeight(2 * StatusLabel->fontMetrics().lineSpacing() + 2 * StatusLabel->frameWidth() + 4);
    StatusLabel->setToolTip(kStatus.trimmed());

    // Created once and owned by this dialog; BuildAbstimmung gives it the house and period end
    // before the button can open it.
    m_rap = new TRAPListDlg(this);
    connect(DruckenBtn, &QToolButton::clicked, this, &TWEGAbstimmungDlg::DruckenClick);
    connect(RapBtn, &QPushButton::clicked, this, &TWEGAbstimmungDlg::RapListeClick);
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Both print methods go through this callable, so assigning another one redirects both
    // reports.
    BerichtDrucken = [](const QString& typ, const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(typ, kopf); };
    ApplyLookAndFeel(this);
}

TWEGAbstimmungDlg::~TWEGAbstimmungDlg() = default;

// The blank at the end of the format separates the number from the currency symbol. The symbol is
// read from m_symbol, which must be set beforehand.
QString TWEGAbstimmungDlg::betrag(const Money& m) const
{
    return FormatFloat(QStringLiteral("#,##0.00 "), m.toDecimal()) + m_symbol;
}

void TWEGAbstimmungDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not recalculate or repeat the message.
    const bool erstes = !event->spontaneous();
    QDialog::showEvent(event);
    if (!erstes)
        return;
    // Must come before the check below, which reads the result that this call stores.
    BuildAbstimmung();
    if (!m_a.hatAbrechnung)
        MsgDlg(m_a.fehltText(), mtInformation, 0, mbOK);
}

// Accepting, rejecting and closing the window all end here. The report tables belong to the shared
// module and outlive the dialog, so they are emptied now and printing has to happen while it is
// open.
void TWEGAbstimmungDlg::done(int result)
{
    for (QTreeWidget* g : {Grid1, Grid2, Grid3, Grid4})
        g->clear();
    if (U1_DM) {
        U1_DM->dxMemDataWEGVermoegen.clearRows();
        U1_DM->dxMemDataRLEinzeln.clearRows();
        U1_DM->RAPIBQuery.close();
    }
    QDialog::done(result);
}

// Replaces the grid's content. With gruppiert set, a heading starts whenever ugroup differs from
// the row before, so rows of a group must be adjacent: 1, 1, 2 gives two headings, but 1, 2, 1
// gives three. The first row's ugroup must not be -1, the start value, or it would have no heading
// to hang under.
void TWEGAbstimmungDlg::fuellen(QTreeWidget* grid, const QList<WegAbstZeile>& rows, bool gruppiert)
{
    grid->clear();
    QTreeWidgetItem* gruppe = nullptr;
    int ug = -1;
    for (const WegAbstZeile& z : rows) {
        if (gruppiert && z.ugroup != ug) {
            ug = z.ugroup;
            gruppe = new QTreeWidgetItem(grid, {z.groupTitel});
            // Spanning takes effect only on an item that is already in a tree, which the
            // constructor call above ensures.
            gruppe->setFirstColumnSpanned(true);
            QFont f = gruppe->font(0);
            f.setBold(true);
            gruppe->setFont(0, f);
            gruppe->setExpanded(true);
        }
        auto* item = gruppiert ? new QTreeWidgetItem(gruppe, {z.text, betrag(z.betrag)})
                               : new QTreeWidgetItem(grid, {z.text, betrag(z.betrag)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    grid->expandAll();
}

// Recalculates and redisplays everything. It can run repeatedly, so both the case with a statement
// and the one without set the labels and buttons in full.
void TWEGAbstimmungDlg::BuildAbstimmung()
{
    // Has to precede the fuellen calls, since betrag appends this symbol to each amount.
    m_symbol = Vars->GeldSymbol;
    m_a = DM_2 ? WegAbstimmungBerechnen(MainConnection(), *DM_2, Vars->AktObjekt) : WegAbstimmung{};
    fuellen(Grid1, m_a.grid1, true);
    fuellen(Grid2, m_a.grid2, false);
    fuellen(Grid3, m_a.grid3, false);
    fuellen(Grid4, m_a.grid4, false);
    if (U1_DM) {
        WegVermoegenFuellen(U1_DM->dxMemDataWEGVermoegen, m_a);
        WegVerteilungFuellen(U1_DM->dxMemDataRLEinzeln, m_a);
    }
    // Set before the early return below, so the list dialog follows the current house and period
    // in either case.
    m_rap->Haus = Vars->AktObjekt;
    m_rap->Periodenende = m_a.bis;
    m_rap->SetTitel(QStringLiteral("Liste der Buchungen mit W-Datum > ") + dt(m_a.bis));

    if (!m_a.hatAbrechnung) {
        setWindowTitle(QStringLiteral("WEG Abstimmung Rücklagen / Vermögen"));
        // An earlier run may have left figures here, so they are cleared rather than assumed
        // empty.
        for (QLabel* l : {m_stand1, m_stand2, m_rlVermoegenText, Summe1Label, Summe2Label, RuecklagenVermoegenLabel,
                          VermoegenLabel, ZeitraumLabel, KostenLabel, VorauszahlungenLabel, ErgebnisLabel})
            l->clear();
        m_ergebnisText->setText(QStringLiteral("Guthaben aus Abrechnung"));
        RapBtn->setEnabled(false);
        DruckenBtn->setEnabled(false);
        return;
    }
    RapBtn->setEnabled(true);
    DruckenBtn->setEnabled(true);
    const QString bis = dt(m_a.bis);
    setWindowTitle(QStringLiteral("WEG Abstimmung Rücklagen / Vermögen lt. Abrechnung vom ") + dt(m_a.von) +
                   QStringLiteral(" bis ") + bis);
    m_stand1->setText(QStringLiteral("Stand ") + bis);
    Summe1Label->setText(betrag(m_a.ruecklagenBank));
    m_stand2->setText(QStringLiteral("Stand Rücklagen ") + bis);
    Summe2Label->setText(betrag(m_a.ruecklagenBuch));
    m_rlVermoegenText->setText(QStringLiteral("Rücklagenvermögen per ") + bis);
    // The same booked figure as the total under Grid2, repeated as part of the assets.
    RuecklagenVermoegenLabel->setText(betrag(m_a.ruecklagenBuch));
    VermoegenLabel->setText(betrag(m_a.vermoegen));
    ZeitraumLabel->setText(QStringLiteral("Abrechnungszeitraum ") + dt(m_a.von) + QStringLiteral(" - ") + bis);
    KostenLabel->setText(betrag(m_a.kosten));
    VorauszahlungenLabel->setText(betrag(m_a.vorauszahlungen));
    m_ergebnisText->setText(m_a.ergebnisLabel());
    // Shown without its sign: -250.00 appears as 250.00, so the number alone does not tell which
    // way the result went.
    ErgebnisLabel->setText(betrag(m_a.ergebnis >= Money() ? m_a.ergebnis : -m_a.ergebnis));
}

// Passes on only the report name, title and house. The date comes from the last calculation, so
// BuildAbstimmung must have run first.
void TWEGAbstimmungDlg::DruckenClick()
{
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Abstimmung Rücklagen / Vermögen der WEG zum ") + dt(m_a.bis);
    kopf.haus = QStringLiteral("WEG ") + Vars->AktHausText;
    BerichtDrucken(QStringLiteral("TWEGVermoegen"), kopf);
}

void TWEGAbstimmungDlg::DruckenVerteilungClick()
{
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Rücklagenverteilung auf Wohneinheiten zum ") + dt(m_a.bis);
    kopf.haus = QStringLiteral("WEG ") + Vars->AktHausText;
    BerichtDrucken(QStringLiteral("TWEGVermoegenEig"), kopf);
}

void TWEGAbstimmungDlg::RapListeClick()
{
    m_rap->exec();
    // The list runs modally, so the flag is final here; the amounts are recalculated only if it
    // reports a change.
    if (m_rap->Geaendert)
        BuildAbstimmung();
}

} // namespace kovaro
