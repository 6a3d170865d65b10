/*
 * Fills a tree with dataset and field names, and shows an expression check as coloured text in a
 * label.
 */
#include "reports/ui/designer_widgets.h"

#include <QLabel>
#include <QTreeWidget>

namespace kovaro::reports {

void fillFieldTree(QTreeWidget* tree, const DatasetRegistry& datasets)
{
    tree->clear();
    for (const QString& name : datasets.names()) {
        auto* top = new QTreeWidgetItem(tree, {name});
        const ReportDataset* ds = datasets.find(name);
        for (int i = 0; ds && i < ds->fieldCount(); ++i)
            new QTreeWidgetItem(top, {ds->fieldName(i)});
    }
    tree->expandAll();
}

void showExpressionCheck(QLabel* label, const ExpressionCheck& check)
{
    // Indexed by the numeric value of check.level, so the entries must keep the order of those
    // values.
    static const char* const colours[] = {"#1b7a1b", "#a86400", "#b00020"};
    label->setText(QStringLiteral("<span style='color:%1'>%2</span>")
                       .arg(QLatin1String(colours[int(check.level)]), check.message.toHtmlEscaped()));
}

} // namespace kovaro::reports
