/*
 * Lists the accrual postings of one house for a period end, with their total, and leads from a row
 * to editing, the account statement or the printout. Haus and Periodenende must be set before the
 * dialog is shown, because showing it loads the list. Laden fills m_rows and the table model in
 * the same order, so a view row is also the index into m_rows; sorting or filtering the view would
 * break that. Editing reloads the list, finds the edited posting again by its number and sets
 * Geaendert. The windows and the report are reached through replaceable function members.
 */
#include "association/ui/rap_list_dlg.h"

#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "foundation/format_mask.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

// One instance for the whole program, created at the first call. The reference is mutable, so
// ExecuteGotoCommand can be installed from outside.
RapListAufrufe& RapListCallSites()
{
    static RapListAufrufe sites;
    return sites;
}

namespace {

const QString kKeinEintrag = QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.");

// An invalid date becomes an empty cell.
QString datum(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The caller must hand the item to a model, which then owns it. Editing is off because a double
// click is to open the posting, not a cell editor.
QStandardItem* zelle(const QString& text, bool rechts = false)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (rechts)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Vars must exist already, since the house text is read from it without a check.
TRAPListDlg::TRAPListDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RAPListDlg"));
    setWindowTitle(QStringLiteral("Liste der Rechnungsabgrenzungsbuchungen"));
    resize(900, 520);
    auto* root = new QVBoxLayout(this);
    TitelLabel = new QLabel(this);
    QFont titel = TitelLabel->font();
    titel.setBold(true);
    titel.setPointSizeF(titel.pointSizeF() * 1.3);
    TitelLabel->setFont(titel);
    root->addWidget(TitelLabel);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Haus"), QStringLiteral("Datum"), QStringLiteral("W-Datum"),
                                        QStringLiteral("Soll"), QStringLiteral("Haben"), QStringLiteral("Beleg"),
                                        QStringLiteral("Text"), QStringLiteral("MwSt"), QStringLiteral("Betrag")});
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("cxGridRAP"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(false);
    for (auto [col, w] : {std::pair{0, 50}, {1, 80}, {2, 80}, {3, 150}, {4, 150}, {5, 60}, {6, 200}, {7, 55}, {8, 100}})
        m_view->setColumnWidth(col, w);
    // Stretching takes precedence over the 200 set for column 6 in the loop: the text column gets
    // whatever width the others leave.
    m_view->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    root->addWidget(m_view, 1);
    LeerLabel = new QLabel(QStringLiteral("< Keine Buchungen im eingestellten Zeitraum zur Anzeige >"), this);
    LeerLabel->setAlignment(Qt::AlignCenter);
    root->addWidget(LeerLabel);
    SummeLabel = new QLabel(this);
    SummeLabel->setAlignment(Qt::AlignRight);
    root->addWidget(SummeLabel);

    auto* zeichen = new QVBoxLayout;
    zeichen->addWidget(new QLabel(QStringLiteral("'-' = Einnahmen im aktuellen Abrechnungszeitraum, die das nächste Wirtschaftsjahr betreffen"), this));
    zeichen->addWidget(new QLabel(QStringLiteral("'+' = Ausgaben im aktuellen Abrechnungszeitraum, die das nächste Wirtschaftsjahr betreffen"), this));
    auto* mitte = new QHBoxLayout;
    mitte->addLayout(zeichen, 1);
    AendernBtn = new QPushButton(QStringLiteral("Buchung ändern"), this);
    AendernBtn->setObjectName(QStringLiteral("AendernBtn"));
    KontoauszugBtn = new QPushButton(QStringLiteral("Kontoauszug"), this);
    KontoauszugBtn->setObjectName(QStringLiteral("KontoauszugBtn"));
    mitte->addWidget(AendernBtn);
    mitte->addWidget(KontoauszugBtn);
    root->addLayout(mitte);

    auto* leiste = new QHBoxLayout;
    AddHelpButton(this, leiste, 507);
    auto* objekt = new QLabel(QStringLiteral("Objekt ") + Vars->AktHausText, this);
    leiste->addWidget(objekt);
    leiste->addStretch();
    DruckenBtn = AddDialogButton(this, leiste, QStringLiteral("&Drucken"), QStringLiteral("DruckenBtn"), QKeySequence(QStringLiteral("Ctrl+D")));
    ZurueckBtn = AddDialogButton(this, leiste, QStringLiteral("&Zurück"), QStringLiteral("ZurueckBtn"), QKeySequence(QStringLiteral("Ctrl+Z")));
    root->addLayout(leiste);
    // statusPanels fills the array with the labels it creates; the count passed must match the
    // array size.
    QLabel* panels[1] = {};
    root->addLayout(statusPanels(this, panels, 1));
    StatusLabel = panels[0];

    connect(AendernBtn, &QPushButton::clicked, this, &TRAPListDlg::BuchungAendernClick);
    connect(m_view, &QTableView::doubleClicked, this, &TRAPListDlg::BuchungAendernClick);
    connect(KontoauszugBtn, &QPushButton::clicked, this, &TRAPListDlg::KontoauszugClick);
    connect(DruckenBtn, &QPushButton::clicked, this, &TRAPListDlg::DruckenClick);
    // This button ends the dialog as accepted whether or not anything was edited; only Geaendert
    // tells the difference.
    connect(ZurueckBtn, &QPushButton::clicked, this, &QDialog::accept);

    // The defaults are set in the constructor, so a caller can replace them before showing the
    // dialog. A replacement must keep the result rule: -1 for no change, otherwise the number of
    // the posting to select.
    EditBuchung = [this](int bnr) {
        TBuchenDlg dlg(this);
        return dlg.EditBuchung(bnr);
    };
    SammlerZeigen = [this](int lbnr) {
        TSLEVZeigForm form(this);
        form.Lbnr = lbnr;
        form.BearbeitenAngeboten = true;
        form.ShowModal();
    };
    BerichtDrucken = [](const QString& typ, const reports::BerichtKopf& kopf) { BerichtWaehlenUndDrucken(typ, kopf); };
    ApplyLookAndFeel(this);
}

TRAPListDlg::~TRAPListDlg() = default;

void TRAPListDlg::SetTitel(const QString& titel)
{
    TitelLabel->setText(titel);
}

void TRAPListDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the selected row; showing the dialog again from the program
    // does reload.
    if (!event->spontaneous())
        Laden();
    QDialog::showEvent(event);
}

int TRAPListDlg::AktuelleZeile() const
{
    return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
}

// A row out of range is ignored, so Laden can pass -1 for an empty list.
void TRAPListDlg::SetAktuelleZeile(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_view->setCurrentIndex(m_model->index(row, 0));
}

// Reads the list anew and makes the row of posting `bnr` or of collector `lbnr` current. A number
// that is not positive matches nothing.
void TRAPListDlg::Laden(int bnr, int lbnr)
{
    m_rows = RapBuchungenLesen(MainConnection(), Haus, Periodenende);
    // Removing the rows keeps the column headers, which clear() would drop as well.
    m_model->removeRows(0, m_model->rowCount());
    Money summe;
    int aktuell = -1;
    // Accounts read as in the printout: number and name.
    auto konto = [](int onr, const QString& kstr, int knr) {
        // Stays empty if no name is found; the cell then shows the number alone, without a
        // trailing blank.
        QString bez;
        Vars->GetKontoBez(onr, knr, bez);
        return bez.isEmpty() ? kstr : kstr + u' ' + bez;
    };
    for (int i = 0; i < m_rows.size(); ++i) {
        const RapBuchung& b = m_rows[i];
        m_model->appendRow({zelle(QString::number(b.onrSoll), true), zelle(datum(b.datum)), zelle(datum(b.wdatum)),
                            zelle(konto(b.onrSoll, b.kstrSoll, b.kSoll)), zelle(konto(b.onrSoll, b.kstrHaben, b.kHaben)),
                            zelle(b.belegNr, true), zelle(b.text),
                            zelle(b.mwst == 0 ? QString() : FormatFloat(QStringLiteral("#.##%"), b.mwst), true),
                            zelle(FormatFloat(QStringLiteral("#,##0.00"), b.betrag.toDecimal()), true)});
        summe += b.betrag;
        // A collector number is no posting number: each is matched against its own column.
        if (aktuell < 0 && ((bnr > 0 && b.bnr == bnr) || (lbnr > 0 && b.lbnr == lbnr)))
            aktuell = i;
    }
    // The first match wins, which matters when several rows share a collector. With postings 11,
    // 12 and 13, Laden(12) selects row 1, while Laden(99) finds nothing and falls back to row 0.
    // An empty list passes -1 on.
    SetAktuelleZeile(aktuell < 0 && !m_rows.isEmpty() ? 0 : aktuell);
    LeerLabel->setVisible(m_rows.isEmpty());
    SummeLabel->setText(QStringLiteral("Summe: ") + FormatFloat(QStringLiteral("#,##0.00 "), summe.toDecimal()) + Vars->GeldSymbol);
    StatusLabel->setText(QStringLiteral("Buchungen: %1").arg(m_rows.size()));
}

// Serves the button and the double click. A row with a positive `lbnr` belongs to a collector and
// opens the collector window; the others open the posting itself.
void TRAPListDlg::BuchungAendernClick()
{
    const int row = AktuelleZeile();
    if (row < 0) {
        MsgDlg(kKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // A copy, not a reference: the entry must outlive changes to m_rows while another window is
    // open.
    const RapBuchung b = m_rows[row];
    if (b.lbnr <= 0) {
        // A missing handler counts as cancelled: the list is not reloaded and Geaendert keeps its
        // value.
        const int neu = EditBuchung ? EditBuchung(b.bnr) : -1;
        if (neu == -1)
            return;
        // Selects by the number returned, which need not be the old one.
        Laden(neu);
    } else {
        if (SammlerZeigen)
            SammlerZeigen(b.lbnr);
        // The collector window reports no result, so the list is reloaded each time and the change
        // flag is set even if nothing was altered there.
        Laden(-1, b.lbnr);
    }
    Geaendert = true;
}

void TRAPListDlg::KontoauszugClick()
{
    const int row = AktuelleZeile();
    if (row < 0) {
        MsgDlg(kKeinEintrag, mtInformation, 0, mbOK);
        return;
    }
    // The command takes no arguments and finds its target in Vars, so both fields must be set
    // before the call.
    Vars->GotoKNR = RapGegenkonto(m_rows[row]);
    Vars->GotoBefehl = 2;
    if (RapListCallSites().ExecuteGotoCommand)
        RapListCallSites().ExecuteGotoCommand();
    StatusLabel->setText(QStringLiteral("Buchungen: %1").arg(m_rows.size()));
}

void TRAPListDlg::DruckenClick()
{
    reports::BerichtKopf kopf;
    kopf.titel = QStringLiteral("Liste der Rechnungsabgrenzungsbuchungen");
    kopf.haus = QStringLiteral("WEG ") + Vars->AktHausText;
    kopf.zeitraum = TitelLabel->text(); // the period end the list was read for
    // Without the data module there is no query to fill, so the report is started with the header
    // data alone.
    if (!U1_DM) {
        BerichtDrucken(QStringLiteral("TWEGVermoegenRAP"), kopf);
        return;
    }
    // The printout does not use m_rows but reads through the data module's query, with the same
    // house and period end as Laden. It is closed first because it may still be open from earlier
    // use.
    auto& q = U1_DM->RAPIBQuery;
    q.close();
    q.setSql(RapBuchungenSql());
    q.setParam(QStringLiteral("PONR"), db::DbValue(int64_t(Haus)));
    q.setParam(QStringLiteral("P"), db::DbValue(Periodenende));
    q.open();
    BerichtDrucken(QStringLiteral("TWEGVermoegenRAP"), kopf);
    // The rows are available only up to here, so a replacement for BerichtDrucken must be finished
    // with them when it returns.
    q.close();
}

} // namespace kovaro
