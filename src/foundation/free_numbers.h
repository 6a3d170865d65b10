#pragma once

#include <QStringList>

#include <functional>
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

/// Creates a record under a proposed number that another workstation may have taken meanwhile:
/// runs `anlegen` with `nummer`, and while it collides with a record another saved or still holds
/// uncommitted (a unique key, a lock conflict), again with the next number, up to `hoechste`. Each
/// try runs inside a savepoint of `conn`, so a failed one leaves nothing behind; a creator that
/// undoes a failed try itself and commits at its end passes `sicherungspunkt` false. Returns the
/// number taken. Other errors, and a collision at `hoechste`, reach the caller.
int NummerNehmen(db::Connection& conn, int nummer, int hoechste, const std::function<void(int nummer)>& anlegen,
                 bool sicherungspunkt = true);

} // namespace kovaro
