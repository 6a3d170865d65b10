/*
 * Draws list items whose text holds tab characters as columns. The delegate lets the style paint
 * the item without its text, then writes the text itself with tab stops that the list works out
 * anew at each paint from its percentages and present width.
 */
#include "foundation/ui/tab_list_box.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

namespace kovaro {

namespace {

/// Item text drawn with the list's tab stops.
class TabDelegate : public QStyledItemDelegate
{
public:
    explicit TabDelegate(TTabListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With its text left in, the style would write the item a second time without the tab
        // stops.
        opt.text.clear();
        m_list->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_list);
        QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
        to.setWrapMode(QTextOption::NoWrap);
        const QList<int> stops = m_list->tabStops();
        if (stops.isEmpty()) {
            to.setTabStopDistance(8 * opt.fontMetrics.averageCharWidth());
        } else {
            QList<QTextOption::Tab> tabs;
            // The text starts 2 pixels inside the item, so a stop at 60 is passed as 58 to land on
            // 60.
            for (int s : stops)
                tabs.append(QTextOption::Tab(s - 2, QTextOption::LeftTab));
            to.setTabs(tabs);
        }
        painter->save();
        painter->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(opt.rect.adjusted(2, 0, -2, 0)), text, to);
        painter->restore();
    }

private:
    TTabListBox* m_list;
};

} // namespace

TTabListBox::TTabListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new TabDelegate(this));
}

void TTabListBox::SetTabPercentages(const QString& text)
{
    m_percentages = ParseTabPercentages(text);
    viewport()->update();
}

QList<int> TTabListBox::tabStops() const
{
    QList<int> stops;
    for (int p : m_percentages) {
        // The first entry of zero or less ends the list: 10, 30, 0 at a width of 400 gives 40 and
        // 120.
        if (p <= 0)
            break;
        stops << width() * p / 100;
    }
    return stops;
}

} // namespace kovaro
