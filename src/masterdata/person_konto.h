#pragma once

namespace kovaro {

namespace db {
class Connection;
}

/// The `ID` of the resident row (`BEWOHNER`, account below 200000) or owner row (`EIGENTUEMER`,
/// from 200000 on) behind a personal account of a house; −1 when there is none.
[[nodiscard]] int PersonIdZuKonto(db::Connection& conn, int onr, int knr);

} // namespace kovaro
