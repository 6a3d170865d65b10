/*
 * Implements a navigation bar and a scrolling list of account panels that do not depend on each
 * other. The bar is filled once from ListenGruppenCaptions and ListenLinks; after that m_active,
 * the headers' hidden flags and the lists' current rows hold its state, and clicks leave it as
 * signals for the owner to answer. The panel list is rebuilt from a dataset on every load, which
 * copies the texts into labels and keeps no reference to the dataset.
 */
#include "reports/ui/listen_widgets.h"

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/report_dataset.h"
#include "foundation/ui/look.h"
#include "reports/listen_katalog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

// --- Navigation ------------------------------------------------------------------------------------

ListenNavigation::ListenNavigation(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dxnavbarListen"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    const QStringList captions = ListenGruppenCaptions();
    for (int g = 0; g < captions.size(); ++g) {
        auto* header = new QToolButton(this);
        header->setText(captions[g]);
        header->setToolButtonStyle(Qt::ToolButtonTextOnly);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = header->font();
        f.setBold(true);
        header->setFont(f);
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("NavGruppe%1").arg(g));
        for (const ListenLink& link : ListenLinks(g)) {
            auto* item = new QListWidgetItem(link.caption, list);
            item->setToolTip(link.hint);
        }
        // The click changes nothing here: m_active moves only in setActiveGroup, so an owner that
        // refuses the switch leaves the bar as it was.
        connect(header, &QToolButton::clicked, this, [this, g] {
            if (g != m_active)
                Q_EMIT gruppeAngefragt(g);
        });
        // The signal carries the row alone. It belongs to the active group, because the lists of
        // the other groups are hidden and cannot be clicked.
        connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
            Q_EMIT linkGewaehlt(list->row(item));
        });
        v->addWidget(header);
        v->addWidget(list, 1);
        m_headers << header;
        m_links << list;
    }
    setMinimumWidth(Pixel96(this, 180));
    // Must come after the loop, since it walks the finished m_links and m_headers to hide every
    // list but the first.
    setActiveGroup(0);
}

void ListenNavigation::setGroupVisible(int gruppe, bool visible)
{
    m_headers[gruppe]->setVisible(visible);
    // Showing a header does not open its links unless the group is active. Hiding the active group
    // leaves m_active alone, so showing it again brings its links back.
    m_links[gruppe]->setVisible(visible && gruppe == m_active);
}

bool ListenNavigation::isGroupVisible(int gruppe) const
{
    // isHidden reads the header's own flag, so the answer is also right while the whole bar is not
    // on screen; isVisible would then return false.
    return !m_headers[gruppe]->isHidden();
}

void ListenNavigation::setActiveGroup(int gruppe)
{
    m_active = gruppe;
    for (int g = 0; g < m_links.size(); ++g)
        m_links[g]->setVisible(g == gruppe && !m_headers[g]->isHidden());
}

void ListenNavigation::selectLink(int gruppe, int index)
{
    QListWidget* list = m_links.value(gruppe);
    if (!list)
        return;
    // Keeps a selection made by code from sending the list's signals as if the user had changed
    // it.
    const QSignalBlocker block(list);
    // Row -1 clears the selection: with 5 links, index 4 selects the last one and index 5 selects
    // none.
    list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
}

int ListenNavigation::selectedLink(int gruppe) const
{
    QListWidget* list = m_links.value(gruppe);
    return list ? list->currentRow() : -1;
}

QString ListenNavigation::linkCaption(int gruppe, int index) const
{
    QListWidget* list = m_links.value(gruppe);
    return list && index >= 0 && index < list->count() ? list->item(index)->text() : QString();
}

// --- Balance list panels ---------------------------------------------------------------------------

SaldenPanelListe::SaldenPanelListe(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SaldenlisteControlGrid"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    m_layout = new QVBoxLayout(inner);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    // The stretch stays the last item of the layout and pushes the panels to the top when they do
    // not fill the height.
    m_layout->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}

void SaldenPanelListe::load(ReportDataset& rows, bool bewohner, bool keineSplits)
{
    // Deleting a panel also takes it out of m_layout, so only the stretch is left before the new
    // panels go in.
    qDeleteAll(m_panels);
    m_panels.clear();
    m_hoehe = SaldenPanelHoehe(keineSplits);
    auto text = [&rows](const char* feld) {
        // A field the dataset lacks gives an empty text, so the panel is still built.
        const int i = rows.fieldIndex(QString::fromLatin1(feld));
        return i < 0 ? QString() : DatasetTableModel::CellText(rows, i);
    };
    // The loop moves the dataset's own cursor, because text() reads from the current row. The
    // caller's position is put back at the end, unless there was none (negative).
    const int merk = rows.currentRow();
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.setCurrentRow(r);
        auto* panel = new QFrame;
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFixedHeight(Pixel96(this, m_hoehe));
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(4, 1, 4, 1);
        g->setVerticalSpacing(0);
        auto add = [&](int row, int col, const QString& t, bool bold = false) {
            auto* l = new QLabel(t, panel);
            if (bold) {
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
            }
            // Columns 2 to 4 hold the amounts and are right-aligned so that they line up from
            // panel to panel.
            if (col > 1)
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(l, row, col);
        };
        add(0, 0, text("KNRSTR"), true);
        add(0, 1, text("SKBEZ"));
        add(0, 2, QStringLiteral("Soll: ") + text("RSOLL"));
        add(0, 3, QStringLiteral("Bezahlt: ") + text("RBEZ"));
        add(0, 4, QStringLiteral("Saldo: ") + text("RSALDO"), true);
        if (!keineSplits) {
            add(1, 1, bewohner ? QStringLiteral("Davon Miete:") : QStringLiteral("Hausgeld:"));
            add(1, 2, text("RSOLL1"));
            add(1, 3, text("RBEZ1"));
            add(1, 4, text("RSALDO1"));
            if (bewohner) {
                add(2, 1, QStringLiteral("BK:  ") + text("RSOLL2") + QStringLiteral("   HK:  ") + text("RSOLL3"));
                add(2, 3, text("RBEZ2") + QStringLiteral(" / ") + text("RBEZ3"));
                add(2, 4, text("RSALDO2") + QStringLiteral(" / ") + text("RSALDO3"));
            }
        }
        // Inserts before the stretch and hands the panel to the inner widget as parent. With no
        // panels count() is 1 and the index 0; the next panel gets index 1, which keeps the
        // dataset's order.
        m_layout->insertWidget(m_layout->count() - 1, panel);
        m_panels << panel;
    }
    if (merk >= 0)
        rows.setCurrentRow(merk);
}

int SaldenPanelListe::visiblePanels() const
{
    // Uses the same Pixel96 conversion as load, so the count fits the real panel height. Only
    // whole panels count: if the conversion leaves 80 at 80, a height of 500 gives 6, and a height
    // of 60 still gives 1.
    return std::max(1, height() / Pixel96(this, m_hoehe));
}

} // namespace kovaro
