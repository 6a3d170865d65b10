#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace kovaro {

class TVars;

namespace db {
class Connection;
}

/// The switches of the preferences that rewrite data at once. Each runs as one unit: everything it
/// writes is committed together at its end, and an error rolls all of it back (and reaches the
/// caller) so that no half-done state is left behind.
namespace VoreinstellungenWechsel {

/// The new currency symbol in every stored report layout and in the STATUS row (GELDSYMBOL, the
/// previous WARGELDSYMBOL, LAND = `land`). Neither database commits before both are written; on an
/// error both are rolled back, the global state keeps the old symbol and the error reaches the
/// caller. On success the global symbol and previous symbol follow (the display formats are the
/// caller's). `progress` gets the layout lines.
void WaehrungUmstellen(TVars& vars, db::Connection& main, db::Connection& reports, const QString& alt,
                       const QString& neu, int land, const std::function<void(const QString&)>& progress);

/// Accounts of the houses that carry a DATEV account.
[[nodiscard]] int64_t DatevZuordnungen(db::Connection& c);
/// Refills DATEVS04 from SKR03 (`skr03`) or SKR04, after clearing the accounts' DATEV assignments
/// when `zuordnungenAufheben`. `progress` gets "Importiere: <KNR> <KONTO>" per account.
void DatevKontenrahmenWechseln(db::Connection& c, bool skr03, bool zuordnungenAufheben,
                               const std::function<void(const QString&)>& progress);

/// Rebuilds the caller index TAPITEL from the residents, owner addresses and contacts.
void TapitelNeuAufbauen(db::Connection& c);
/// Empties the caller index.
void TapitelLeeren(db::Connection& c);

/// The outside-line prefix as typed: its number held as one byte (0..255); -1 when it is no number.
[[nodiscard]] int AmtsvorwahlWert(const QString& text);

} // namespace VoreinstellungenWechsel

} // namespace kovaro
