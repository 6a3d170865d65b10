#pragma once
// "Nullw. nicht drucken:" of the reserves statement: lines of additions or withdrawals of zero stay
// off the printout, in every layout of the statement, shipped or designed by the user.

#include "foundation/money.h"

namespace kovaro {
namespace reports {
class ReportLayout;
}

/// Switches off every line of `layout` that prints the position's additions (`ZUF`) while `zuf` is
/// zero, or its withdrawals (`ENTN`) while `entn` is zero: the element that prints the figure (a
/// field of the position's data set or an expression naming it) and whatever stands beside it on
/// that line of its band (caption, owner's part). Returns how many elements were switched off.
int RueckLNullzeilenAusblenden(reports::ReportLayout& layout, const QString& positionDataset, const Money& zuf,
                               const Money& entn);

} // namespace kovaro
