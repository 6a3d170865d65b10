#pragma once

#include "foundation/money.h"

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// Transfer orders (AUFTRAG) that pay money out to a resident or an owner of a house, from the
/// house's direct-debit bank.
class UeberweisungsAuftraege
{
public:
    explicit UeberweisungsAuftraege(db::Connection& conn) : m_conn(conn) {}

    /// Appends an order for account `knr` of house `onr`; stored only when the payee's name and bank
    /// data are complete (false otherwise). `waehrung` is the currency symbol printed with it. The
    /// caller commits; database errors reach the caller.
    [[nodiscard]] bool Erzeugen(int onr, int knr, Money betrag, const QString& verwendungszweck, int opnr,
                                const QString& waehrung);

private:
    db::Connection& m_conn;
};

} // namespace kovaro
