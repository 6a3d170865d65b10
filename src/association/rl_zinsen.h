#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

// Interest and tax on a reserve bank account: one posting from the reserve bank account (class 22)
// to its position's reserve account (class 27) with `ARTOP` set, its amount split into up to six
// `BUCHZAHL` rows, one per interest kind 1..6 of the position.

/// The number of interest kinds of a position.
inline constexpr int kRLZinsArten = 6;

/// One interest posting with its six parts (index 1..6; 0 unused).
struct RLZinsBuchung
{
    int bnr = -1; ///< -1 for a new posting
    int onr = 0;
    int rla = -1; ///< debit: the reserve bank account's ledger account (`RUECKBKT.KNR`)
    int rlp = -1; ///< credit: the position's reserve account (`RUECKPOS.KNRP`)
    QDate datum;
    QDate wdatum;
    QString text;
    std::array<Money, kRLZinsArten + 1> betrag{};

    /// Interest minus taxes: the sum of the six parts.
    [[nodiscard]] Money summe() const;
};

/// The names of the six interest kinds of position `rueckpos` (`POS1NAME` ... `POS6NAME`; index 0
/// unused).
[[nodiscard]] std::array<QString, kRLZinsArten + 1> RLZinsArtNamen(db::Connection& conn, int rueckpos);

/// Posting `bnr` with the parts of its split rows of kinds 1..6 (rows of other kinds are left out);
/// nothing when there is no such posting.
[[nodiscard]] std::optional<RLZinsBuchung> RLZinsBuchungLesen(db::Connection& conn, int bnr);

/// Why the dialog refuses to book: no text, or a total of 0.
enum class RLZinsFehler { KeinText, KeinBetrag };
[[nodiscard]] std::optional<RLZinsFehler> RLZinsBuchungPruefen(const RLZinsBuchung& b);

/// Writes a new posting (BNR drawn from `BUCHUNG_BNR_GEN`, then one split row per kind whose amount
/// is not 0) or a changed one (its row updated; per kind 1..6 the split row deleted for an amount 0,
/// updated, or added; rows of other kinds untouched) as one unit with a retaining commit. A database
/// error rolls back (retaining) everything and reaches the caller. Returns the posting's BNR.
int RLZinsBuchungSpeichern(db::Connection& conn, const RLZinsBuchung& b);

} // namespace kovaro
