/*
 * Shows one collector above the ledger rows grouped under it and lets the user confirm, cancel or
 * print. The constructor only builds the widgets; Oeffnen has to follow before exec, since it
 * loads both grids, the sum and the button text for the intended use. The upper grid takes its
 * rows from the opener's posting list, the lower one from the collector query, which Oeffnen opens
 * itself. Accepting writes nothing here: the opener looks at the dialog result and does the
 * booking or deletion.
 */
#include "lettingmanagement/ui/sev_sammler_dlg.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/grid_layout.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The money text shared by the sum label and the printed amount, so that both look alike: two
// decimals, a blank and the currency symbol. When Vars is null the symbol falls back to EUR.
QString sevSammlerGeld(Money betrag)
{
    return FormatFloat(QStringLiteral("#,##0.00"), betrag.toDouble()) + u' ' + (Vars ? Vars->GeldSymbol : QStringLiteral("EUR"));
}

/// A read-only grid with fixed columns.
DataGrid* sevFestesGrid(QWidget* parent, const QString& name, DatasetTableModel& model, const GridLayout& spalten)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setModel(&model);
    grid->applyLayout(spalten);
    grid->setGroupBoxVisible(false);
    return grid;
}

} // namespace

TSEVSammlerDlg::TSEVSammlerDlg(ReportDataset& liste, QueryDataset& sammler, QWidget* parent)
    : QDialog(parent), m_liste(liste), m_sammler(sammler)
{
    setObjectName(QStringLiteral("SEVSammlerDlg"));
    setWindowTitle(QStringLiteral("Sammler"));
    auto* root = new QVBoxLayout(this);

    m_oben.setFields({QStringLiteral("DATUM"), QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("TEXT"),
                      QStringLiteral("BETRAG"), QStringLiteral("VZ")});
    m_oben.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_oben.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    m_oben.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrag"));
    m_oben.setCaption(QStringLiteral("TEXT"), QStringLiteral("Text"));
    m_oben.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    m_oben.setCaption(QStringLiteral("VZ"), QStringLiteral("+/-"));
    GridLayout oben;
    // The grids fit their columns to their width: the window keeps room for every column's width, so
    // that neither a caption beside its filter button nor a contract's name is cut.
    oben.columns = {{QStringLiteral("DATUM"), 0, 90, true},  {QStringLiteral("ONR"), 1, 75, true},
                    {QStringLiteral("SEVKNR"), 2, 230, true}, {QStringLiteral("TEXT"), 3, 230, true},
                    {QStringLiteral("BETRAG"), 4, 110, true}, {QStringLiteral("VZ"), 5, 55, true}};
    SammlerGrid = sevFestesGrid(this, QStringLiteral("cxGridSammler"), m_oben, oben);
    // The model behind this grid holds the whole posting list; the low height leaves room for
    // little more than the marked collector row.
    SammlerGrid->setMaximumHeight(70);
    root->addWidget(SammlerGrid);

    root->addWidget(new QLabel(QStringLiteral("Darin enthaltene Sollstellungen:"), this));
    m_unten.setFields({QStringLiteral("DATUM"), QStringLiteral("ONR"), QStringLiteral("SEVKNR"), QStringLiteral("TEXT"),
                       QStringLiteral("BETRAG"), QStringLiteral("STATUS")});
    m_unten.setCaption(QStringLiteral("DATUM"), QStringLiteral("Datum"));
    m_unten.setCaption(QStringLiteral("ONR"), QStringLiteral("Objekt"));
    m_unten.setCaption(QStringLiteral("SEVKNR"), QStringLiteral("Vertrag"));
    m_unten.setCaption(QStringLiteral("TEXT"), QStringLiteral("Text"));
    m_unten.setCaption(QStringLiteral("BETRAG"), QStringLiteral("Betrag"));
    // The collector query calls this column STATUS where the posting list has VZ; the shared
    // caption makes both grids read alike.
    m_unten.setCaption(QStringLiteral("STATUS"), QStringLiteral("+/-"));
    GridLayout unten;
    unten.columns = {{QStringLiteral("DATUM"), 0, 90, true},  {QStringLiteral("ONR"), 1, 75, true},
                     {QStringLiteral("SEVKNR"), 2, 230, true}, {QStringLiteral("TEXT"), 3, 230, true},
                     {QStringLiteral("BETRAG"), 4, 110, true}, {QStringLiteral("STATUS"), 5, 55, true}};
    ZeilenGrid = sevFestesGrid(this, QStringLiteral("cxGridSollstellungen"), m_unten, unten);
    root->addWidget(ZeilenGrid, 1);

    auto* summen = new QHBoxLayout;
    AnzahlLabel = new QLabel(this);
    AnzahlLabel->setObjectName(QStringLiteral("AnzahlLabel"));
    SummeLabel = new QLabel(this);
    SummeLabel->setObjectName(QStringLiteral("SummeLabel"));
    summen->addWidget(AnzahlLabel);
    summen->addStretch();
    summen->addWidget(new QLabel(QStringLiteral("Summe:"), this));
    summen->addWidget(SummeLabel);
    root->addLayout(summen);
    HinweisLabel = new QLabel(QStringLiteral("Hinweis: Dieser Sammler wurde bereits erstellt und kann nicht geändert werden."), this);
    HinweisLabel->setObjectName(QStringLiteral("HinweisLabel"));
    HinweisLabel->hide();
    root->addWidget(HinweisLabel);

    auto* knoepfe = new QHBoxLayout;
    OKBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Buchen"), QStringLiteral("OKBtn"));
    AddCancelButton(this, knoepfe);
    knoepfe->addStretch();
    DruckenBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"));
    AddHelpButton(this, knoepfe, 335);
    root->addLayout(knoepfe);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(DruckenBtn, &QPushButton::clicked, this, &TSEVSammlerDlg::DruckenClick);
    resize(860, 460);
    ApplyLookAndFeel(this);
    // The six column widths add up to 90 + 75 + 230 + 230 + 110 + 55 = 790, so a minimum width of
    // 820 leaves 30 for margins and frame. Wider columns need a larger minimum here as well.
    KleinsteGroesseSetzen(this, QSize(820, 380));
}

// Fits the dialog to its use first and fills it afterwards. The list's current row must already be
// the collector's row, because that row is marked in the upper grid and printed later; a negative
// current row leaves the mark alone.
void TSEVSammlerDlg::Oeffnen(int lbnr, Verwendung verwendung)
{
    m_lbnr = lbnr;
    m_modus = verwendung == ZumBuchen ? 1 : 0;
    // One accept button serves all three uses. For viewing it only leads back, and the posting
    // page ignores the result in that case.
    OKBtn->setText(verwendung == ZumBuchen ? QStringLiteral("&Buchen") : verwendung == ZumLoeschen ? QStringLiteral("&Löschen")
                                                                                               : QStringLiteral("&Zurück"));
    HinweisLabel->setVisible(verwendung == ZumAnsehen);
    m_oben.load(m_liste);
    if (m_liste.currentRow() >= 0)
        SammlerGrid->setCurrentSourceRow(m_liste.currentRow());
    // The collector query has to be open before it is summed and loaded into the lower grid. The
    // sum stays in m_summe, so the opener can still read it through Summe().
    sev::oeffneSammler(m_sammler, lbnr);
    m_summe = sev::sammlerSumme(m_sammler);
    m_unten.load(m_sammler);
    ZeilenGrid->goToFirstRow();
    SummeLabel->setText(sevSammlerGeld(m_summe.summe));
    AnzahlLabel->setText(QStringLiteral("Anzahl: ") + QString::number(m_summe.anzahl));
}

// The date is passed as the list displays it, while the amount goes from decimal to Money and
// through the same formatter as the sum label. Without a current row the header stays empty, but
// the report is still requested.
void TSEVSammlerDlg::DruckenClick()
{
    reports::BerichtKopf kopf;
    if (m_liste.currentRow() >= 0) {
        kopf.erg[0] = m_liste.displayText(m_liste.fieldIndex(QStringLiteral("DATUM")));
        kopf.erg[1] = db::toString(m_liste.fieldValue(QStringLiteral("ONR")));
        kopf.erg[2] = db::toString(m_liste.fieldValue(QStringLiteral("TEXT")));
        kopf.erg[3] = sevSammlerGeld(Money::fromDecimal(db::toDecimal(m_liste.fieldValue(QStringLiteral("BETRAG")))));
    }
    // While the opener has not set the callback, the click does nothing.
    if (BerichtDrucken)
        BerichtDrucken(QStringLiteral("TSEVSammlerDlg"), kopf);
}

} // namespace kovaro
