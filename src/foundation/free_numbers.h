#pragma once

#include <QStringList>

#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The highest number a new house can get (997..999 are the sample houses).
inline constexpr int MaxNeueHausNr = 996;
/// The highest unit number.
inline constexpr int MaxWohnungNr = 999;

/// The numbers 1..max not in `used`, each with at least three digits ("003").
[[nodiscard]] QStringList FreeNumbers(const std::vector<int>& used, int max);

/// The free house numbers 1..996 in ascending order.
[[nodiscard]] QStringList FreeHausNummern(db::Connection& conn);
/// The free unit numbers 1..999 of the house.
[[nodiscard]] QStringList FreeWohnungNummern(db::Connection& conn, int onr);

} // namespace kovaro
