// The amounts of fixed-amount and meter keys, asked for before a statement run.
#include "statements/ui/fest_b_ed_dlg.h"

#include "bookkeeping/dm_2.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// The order is that of the header labels and of the items appended in Fuellen(); SpAnzahl follows
// the last column and so gives the column count, 7.
enum FestSpalte { SpKnr, SpName, SpUmlage, SpEinh, SpVerbrauch, SpAbrechnen, SpUst, SpAnzahl };

// Three decimals are used when the setting says exactly 3, two in every other case and also
// without Vars.
QString festZahl(double wert)
{
    return FormatFloat(Vars && Vars->AbrNachkommastellen == 3 ? QStringLiteral("#,##0.000") : QStringLiteral("#,##0.00"), wert);
}

/// Enter in the grid moves to the next row.
class FestEnterNaechsteZeile : public QObject
{
public:
    using QObject::QObject;
    // Enter is consumed in the last row as well, where the cell does not move: passed on, it would
    // reach the dialog and could press its default button.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The filter is installed on the grid itself, so the qobject_cast below succeeds and
        // decides which view is moved.
        auto* view = static_cast<QTableView*>(watched->parent() ? watched->parent() : watched);
        if (auto* tv = qobject_cast<QTableView*>(watched))
            view = tv;
        const QModelIndex i = view->currentIndex();
        // The column is kept, so amounts can be worked through downwards one below the other.
        if (i.isValid() && i.row() + 1 < view->model()->rowCount())
            view->setCurrentIndex(view->model()->index(i.row() + 1, i.column()));
        return true;
    }
};

} // namespace

TFestBEdDlg::TFestBEdDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFestBEdDlg"));
    setWindowTitle(QStringLiteral("Festbeträge abrechnen"));
    auto* top = new QVBoxLayout(this);
    auto* knoepfe = new QHBoxLayout;
    OKBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Weiter"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+W")));
    CancelBtn = AddDialogButton(this, knoepfe, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"),
                                QKeySequence(QStringLiteral("Ctrl+A")));
    HelpBtn = AddHelpButton(this, knoepfe, 195);
    knoepfe->addStretch(1);
    top->addLayout(knoepfe);
    auto* hinweis = new QLabel(QStringLiteral("Hinweis: Zum Stichtag der Abrechnung ist der Kontostand eines Kontos, das mit einem "
                                              "Festbetrag-Umlageschlüssel abgerechnet wird,\n"
                                              "in der Regel nicht gleich dem abzurechnenden Festbetrag. Geben Sie in die Spalte "
                                              "\"Abrechnen\"  den abzurechnenden Festbetrag ein."),
                               this);
    hinweis->setWordWrap(true);
    top->addWidget(hinweis);
    m_model = new QStandardItemModel(0, SpAnzahl, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("KNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Umlage"),
                                        QStringLiteral("Einh."), QStringLiteral("Verbrauch"), QStringLiteral("Abrechnen"),
                                        QStringLiteral("Ust.%")});
    cxGridFestbed = new QTableView(this);
    cxGridFestbed->setObjectName(QStringLiteral("cxGridFestbed"));
    cxGridFestbed->setModel(m_model);
    cxGridFestbed->verticalHeader()->hide();
    cxGridFestbed->horizontalHeader()->setSectionResizeMode(SpName, QHeaderView::Stretch);
    cxGridFestbed->installEventFilter(new FestEnterNaechsteZeile(cxGridFestbed));
    top->addWidget(cxGridFestbed, 1);
    StatusLabel = new QLabel(QStringLiteral("Daten in der Spalte Abrechnen und Ust. überprüfen"), this);
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    top->addWidget(StatusLabel);
    connect(OKBtn, &QPushButton::clicked, this, &TFestBEdDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 420);
    ApplyLookAndFeel(this);
    // The note wraps into more lines the narrower the window: its least height follows.
    KeepLayoutMinimum(this);
}

// Must be called before Execute(), which copies both dates into the request for the proposals.
void TFestBEdDlg::SetZeitraum(const QDate& von, const QDate& bis)
{
    m_von = von;
    m_bis = bis;
}

// Replaces the grid's content and keeps a copy of the rows in m_zeilen. Grid row r and m_zeilen[r]
// belong together; Zeilen() relies on that, so the grid must not be sorted or filtered on its own.
void TFestBEdDlg::Fuellen(const std::vector<FestbetragZeile>& zeilen, bool ustZeigen)
{
    m_zeilen = zeilen;
    m_ustZeigen = ustZeigen;
    // Removes the rows alone; clear() would take the header labels with it.
    m_model->removeRows(0, m_model->rowCount());
    for (const FestbetragZeile& z : zeilen) {
        QList<QStandardItem*> zeile;
        auto fest = [](const QString& text, bool rechts = false) {
            auto* i = new QStandardItem(text);
            i->setEditable(false);
            if (rechts)
                i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return i;
        };
        // The name is cut to 28 characters while the VAT column is shown and to 34 without it. The
        // cut affects the display; the full name stays in m_zeilen.
        zeile << fest(QString::number(z.knr)) << fest(z.kname.left(ustZeigen ? 28 : 34)) << fest(z.sname) << fest(z.seinh)
              << fest(festZahl(z.sgesamt), true);
        // This item and the VAT item keep the default editable flag, the others are locked by
        // fest(). Zeilen() reads the text back, so the decimals shown here are also the precision
        // that is passed on.
        auto* betrag = new QStandardItem(festZahl(z.kgesamt));
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Trailing zeros are dropped and the point becomes a comma: 19.0 gives "19 %", 7.5 gives
        // "7,5 %".
        auto* ust = new QStandardItem(QString::number(z.festbProz, 'g', 10).replace(u'.', u',') + QStringLiteral(" %"));
        ust->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        zeile << betrag << ust;
        m_model->appendRow(zeile);
    }
    // The column is hidden, not left out, so its items exist for Zeilen() in both cases.
    cxGridFestbed->setColumnHidden(SpUst, !ustZeigen);
    cxGridFestbed->resizeColumnsToContents();
    cxGridFestbed->horizontalHeader()->setSectionResizeMode(SpName, QHeaderView::Stretch);
}

std::vector<FestbetragZeile> TFestBEdDlg::Zeilen() const
{
    // Starts from the copy kept by Fuellen(), so the fields the grid does not edit reach the
    // caller unchanged; just the amount and the VAT rate are taken from the cells.
    std::vector<FestbetragZeile> zeilen = m_zeilen;
    auto zahl = [](const QString& text, double& wert) {
        try {
            wert = ParseBetrag(text);
        } catch (const ConversionError&) {
            // An unreadable entry keeps the proposal.
        }
    };
    // Both bounds are tested, so neither the vector nor the model is read past its end should
    // their row counts differ.
    for (int r = 0; r < int(zeilen.size()) && r < m_model->rowCount(); ++r) {
        zahl(m_model->item(r, SpAbrechnen)->text(), zeilen[size_t(r)].kgesamt);
        zahl(m_model->item(r, SpUst)->text(), zeilen[size_t(r)].festbProz);
    }
    return zeilen;
}

// Prepares the request, fills the grid and runs the dialog. The return value tells whether the run
// may go on: false means that the user cancelled. The amounts are already written by OKBtnClick()
// when exec() returns with Accepted.
bool TFestBEdDlg::Execute(int seite, const AbrSchluessel& schluessel)
{
    if (Vars->AbrModus >= 4)
        return true;
    FestbetragAnfrage a;
    a.onr = Vars->AktObjekt;
    a.seite = seite;
    a.land = Vars->Land;
    a.abrVon = m_von;
    a.abrBis = m_bis;
    a.geldSymbol = Vars->GeldSymbol;
    db::Connection& conn = MainConnection();
    const std::vector<FestbetragZeile> zeilen = FestbetragZeilen(conn, *DM_2, a, schluessel);
    if (zeilen.empty())
        return true;
    Fuellen(zeilen, FestbetragUstZeigen(conn, a.onr, seite));
    return exec() == QDialog::Accepted;
}

void TFestBEdDlg::OKBtnClick()
{
    // A cell may still be open for editing. Taking the focus from its editor makes the delegate
    // commit the text to the model; without this Zeilen() would read the old value of that cell.
    if (QWidget* editor = cxGridFestbed->indexWidget(cxGridFestbed->currentIndex()))
        editor->clearFocus();
    // Leaving the current cell ends the edit as well, before the rows are read.
    cxGridFestbed->setCurrentIndex({});
    // Written before accept(), so Execute() reports success after the amounts have been stored.
    FestbetraegeSchreiben(MainConnection(), Vars->AktObjekt, Zeilen());
    accept();
}

} // namespace kovaro
