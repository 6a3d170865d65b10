#pragma once

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// The repair list of "Kontostände aktualisieren": a fixed series of data repairs over the whole
/// database (old defaults, account kinds, payment allocations without account, unit numbers of
/// personal accounts, account names of residents and owners, reserve positions ...), then the
/// stored balances of all houses or of one, and at the end the selectivity of every index.
///
/// Each step is committed (retaining) on its own, so an interrupted run keeps the repairs done so
/// far; a database error reaches the caller. The run works beside other workstations.
class KontostaendeReparatur
{
public:
    /// Runs every step; `onr` -1 recomputes the balances of all houses, else of that house only.
    static void Ausfuehren(db::Connection& conn, int onr);

    /// The message at the end of the run.
    [[nodiscard]] static QString Meldung(int onr);

    // The steps that need more than one statement, on their own for the tests.
    /// Payment allocations without account get the account, item, kind and VAT of their open item.
    static void ZahlungsZuordnungen(db::Connection& conn);
    /// Personal accounts without a unit get it from the account number (100301 belongs to unit 3).
    static void EinheitDerPersonenkonten(db::Connection& conn);
    /// Accounts below 10000 whose number text is shorter than five characters are padded ("00480").
    static void KontonummerTexte(db::Connection& conn);
    /// The document folders: below two, the base folders "Ordner" and "Allgemein" replace them.
    static void Grundordner(db::Connection& conn);
};

} // namespace kovaro
