/*
 * Lists the missed calls from a memory table and starts a call back to one of them. The model is
 * filled by Reload, at construction and before each showing, and the newest row is preselected.
 * The button moves the table's own current row to the row focused in the grid and then hands table
 * and contact action to CallBackMissedCall. The table is held by reference and must outlive the
 * window.
 */
#include "telephony/ui/tapi_last_call_form.h"

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/ui/titel_breite.h"
#include "foundation/datasets/memory_dataset.h"
#include "telephony/incoming_call.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kovaro::telephony {

// As a tool window it stays a window of its own even with a parent, and it floats above the
// others. Closing only hides it, so it can be shown again.
TTAPILASTCALLForm::TTAPILASTCALLForm(MemoryDataset& calls, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_calls(calls)
{
    setObjectName(QStringLiteral("TAPILASTCALLForm"));
    setWindowTitle(QStringLiteral("Entgangene Anrufe"));
    resize(520, 300);
    auto* layout = new QVBoxLayout(this);
    auto* band = new QLabel(QStringLiteral("Entgangene Anrufe"), this);
    QFont bold = band->font();
    bold.setBold(true);
    band->setFont(bold);
    band->setAlignment(Qt::AlignCenter);
    layout->addWidget(band);

    m_model = new DatasetTableModel(this);
    // The order of the fields is the order of the columns; the captions below are matched by field
    // name.
    m_model->setFields({QStringLiteral("TELNR"), QStringLiteral("NAME"), QStringLiteral("KATEGORIE"),
                        QStringLiteral("DATZEIT")});
    m_model->setCaption(QStringLiteral("TELNR"), QStringLiteral("Telefonnummer"));
    m_model->setCaption(QStringLiteral("NAME"), QStringLiteral("Name"));
    m_model->setCaption(QStringLiteral("KATEGORIE"), QStringLiteral("Kategorie"));
    m_model->setCaption(QStringLiteral("DATZEIT"), QStringLiteral("Datum/Uhrzeit"));
    cxGridLastCall = new QTableView(this);
    cxGridLastCall->setObjectName(QStringLiteral("cxGridLastCall"));
    cxGridLastCall->setModel(m_model);
    cxGridLastCall->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridLastCall->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridLastCall->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row numbers of the grid are used as row numbers of the table when calling back, so the rows
    // must keep the table's order.
    cxGridLastCall->setSortingEnabled(false);
    cxGridLastCall->verticalHeader()->hide();
    cxGridLastCall->horizontalHeader()->setSectionsMovable(false);
    cxGridLastCall->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(cxGridLastCall, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnAnruf = new QPushButton(QStringLiteral("Zurückrufen"), this);
    btnAnruf->setObjectName(QStringLiteral("btnAnruf"));
    btnClose = new QPushButton(QStringLiteral("Schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnAnruf);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // The four columns share the width: each heading keeps its whole caption.
    setMinimumWidth(4 * cxGridLastCall->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Telefonnummer")) + 80);
    TitelRaumGeben(this);

    connect(btnAnruf, &QPushButton::clicked, this, &TTAPILASTCALLForm::btnAnrufClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    Reload();
}

// Rows added to the table appear only after this call, since nothing here watches the table. With
// three calls the last row is 2; an empty table gives -1 and selects nothing.
void TTAPILASTCALLForm::Reload()
{
    m_model->load(m_calls);
    const int last = m_model->rowCount() - 1;
    if (last >= 0)
        cxGridLastCall->selectRow(last);
}

// Loading comes before the base handler so that calls missed while the window was hidden are
// already listed when it appears.
void TTAPILASTCALLForm::showEvent(QShowEvent* event)
{
    Reload();
    QWidget::showEvent(event);
}

void TTAPILASTCALLForm::btnAnrufClick()
{
    const QModelIndex focused = cxGridLastCall->currentIndex();
    // The table's current row has to be moved first, because CallBackMissedCall is given the table
    // and no row number. Without a focused row the table keeps the current row it had.
    if (focused.isValid())
        m_calls.setCurrentRow(focused.row());
    if (ContactAction)
        CallBackMissedCall(m_calls, ContactAction);
}

} // namespace kovaro::telephony
