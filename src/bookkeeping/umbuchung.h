#pragma once

#include "bookkeeping/dm_2.h"
#include "foundation/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace kovaro {

class BelegZaehler;

namespace db {
class Connection;
}

// Re-posting an amount from one expense or income account of a house onto up to five other
// accounts of the same kind.

/// Whether `knr` is the addition or withdrawal account of a reserve position of the house.
[[nodiscard]] bool IstRuecklagenKonto(db::Connection& conn, int onr, int knr);

/// The refusal of a reserve account as the source or a target of a re-posting.
[[nodiscard]] QString RuecklagenUmbuchungText(int knr);

/// One of the five target rows.
struct UmbuchungsZeile
{
    bool Aktiv = false;
    int Knr = -1;       ///< -1: no account chosen
    Money Betrag;
    double Mwst = -1;   ///< percent; below 0: no rate chosen (written as 0)
    QString Text;
    QDate WDatum;
};

struct Umbuchung
{
    int Onr = 0;
    int VonKnr = 0;
    bool Einnahme = false;  ///< income direction: the source is the debit side
    QDate Datum;
    std::array<UmbuchungsZeile, 5> Zeilen{};
    bool AutoBelegNr = true;
    /// Asked for a fuel account; a cancelled question writes the quantity 0.
    BrennstoffmengeFrage FrageBrennstoffmenge;
};

/// The checks of "&Umbuchen" in order: the refusal's text, or empty with `summe` the re-posted total.
[[nodiscard]] QString PruefeUmbuchung(db::Connection& conn, const Umbuchung& u, Money& summe);

/// Writes one posting per ticked row with an amount (voucher numbers from `beleg`, which goes up
/// after each when `AutoBelegNr`). Commits nothing; returns the new BNRs in row order.
QList<int> SchreibeUmbuchung(TDM_2& dm, db::Connection& conn, const Umbuchung& u, BelegZaehler& beleg);

} // namespace kovaro
