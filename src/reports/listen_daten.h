#pragma once

namespace kovaro {

namespace db {
class Connection;
}

/// The direct-debit bank of a house (`OBJEKTE.LEVBANKNR`); -1 when the house has none.
[[nodiscard]] int LastschriftBankDesHauses(db::Connection& conn, int onr);

} // namespace kovaro
