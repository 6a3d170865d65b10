#pragma once

#include <QString>

#include <functional>

namespace kovaro {

namespace db {
class Connection;
}

/// Replaces the money format "#,##0.00 " + old symbol by the new one in every stored report layout
/// of the report database `reports`; `progress` gets a line per layout and an empty text at the
/// end. No commit: `TVars::UpdateReportCurrency` commits at once, the currency change of the
/// preferences together with its own writes.
void ReplaceReportCurrency(db::Connection& reports, const QString& oldSymbol, const QString& newSymbol,
                           const std::function<void(const QString&)>& progress);

} // namespace kovaro
