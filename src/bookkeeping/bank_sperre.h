#pragma once

#include <QList>

#include <cstdint>

namespace kovaro {

namespace db {
class Connection;
}

/// The bank locks in KOVALOCK: while one user pays open items through an asset account, no other
/// workstation may. A row names the bank and the attachment that holds it; the claim is the insert
/// itself (the primary key refuses a second one), so of two claims at the same moment exactly one
/// wins. A row whose attachment is gone is a leftover of a program that ended without releasing it:
/// it is removed and the claim repeated once. Every change is committed (retaining) at once, since
/// other workstations must see it.
class BankSperre
{
public:
    explicit BankSperre(db::Connection& conn) : m_conn(conn) {}

    /// Claims bank `bankNr` for this attachment. True when it is now held by this attachment (also
    /// when it was before), false when another live attachment holds it. Database errors other
    /// than a refused claim propagate.
    [[nodiscard]] bool Sperren(int bankNr);
    /// Claims all banks or none: when one is refused, the ones this call claimed are released again.
    [[nodiscard]] bool SperrenAlle(const QList<int>& bankNummern);
    /// Deletes this attachment's row of the bank; another attachment's row stays.
    void Freigeben(int bankNr);
    void FreigebenAlle(const QList<int>& bankNummern);
    /// True when this attachment holds the bank.
    [[nodiscard]] bool Haelt(int bankNr);

    /// Deletes the rows whose attachment is no longer attached (or unknown); the number deleted.
    /// Live attachments' rows stay, whatever the number of users.
    static int VerwaisteLoeschen(db::Connection& conn);

private:
    /// The attachment that holds the bank's row; nothing without a row, 0 for a row of no owner.
    [[nodiscard]] bool leseBesitzer(int bankNr, bool& gefunden, int64_t& besitzer);
    [[nodiscard]] int64_t eigeneVerbindung();
    [[nodiscard]] bool einfuegen(int bankNr);

    db::Connection& m_conn;
    int64_t m_eigene = -1;
};

} // namespace kovaro
