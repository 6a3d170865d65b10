#pragma once

#include "reports/designer_model.h"

class QLabel;
class QTreeWidget;

namespace kovaro::reports {

// Small pieces that several windows of the designer show alike.

/// The caller's datasets as top items, their fields beneath, expanded.
void fillFieldTree(QTreeWidget* tree, const DatasetRegistry& datasets);

/// The result of an expression check in green (valid), orange (warning) or red (faulty).
void showExpressionCheck(QLabel* label, const ExpressionCheck& check);

} // namespace kovaro::reports
