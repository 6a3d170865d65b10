#pragma once

#include <QList>

namespace kovaro {

class TDM_2;
class TMain_DM;

namespace db {
class Connection;
}

/// The data work of the commands "Haus löschen" and "Wohnung löschen". The program removes what the
/// database does not take along by itself (collectors, split heads, the heating-cost exchange rows,
/// photos, owner addresses on request); deleting the house or unit row does the rest through the
/// cascade of the data layer, the bank balances included.
class HausLoeschen
{
public:
    /// The collectors with a posting in house `onr`; with `nurBank` only those whose postings
    /// touch a bank on the debit side (the first pass, so that the bank balances go first).
    [[nodiscard]] static QList<int> Sammler(db::Connection& conn, int onr, bool nurBank);

    /// Deletes every collector of the house in two passes through `TDM_2::DeleteBuchung` (each
    /// deletion complete in itself) and commits after each pass.
    static void SammlerLoeschen(TDM_2& dm2, db::Connection& conn, int onr);

    /// Split heads, heating-cost exchange rows, photos, the owner addresses used by no other house
    /// (with `eigentuemerAdressen`) and the house row, as one unit of work: committed (retaining)
    /// at the end, or rolled back as a whole before the error reaches the caller, so that a failed
    /// deletion leaves the house whole. An address another row still refers to stays.
    static void HausLoeschenEinheit(TMain_DM& dm, int onr, bool eigentuemerAdressen);

    /// How many postings with a collector touch the personal accounts of unit `enr`: the
    /// residents' accounts (current and former), and only when they have none the owners'.
    [[nodiscard]] static int SammlerDerEinheit(db::Connection& conn, int onr, int enr);

    /// Deletes the unit row (the database takes its persons, accounts and postings along) and
    /// commits (retaining); an error rolls back (retaining) and reaches the caller.
    static void EinheitLoeschen(db::Connection& conn, int onr, int enr);

    /// The heating-cost exchange tables, in the order they are emptied for a house.
    static const char* const kHeizkostenTabellen[7];
};

} // namespace kovaro
