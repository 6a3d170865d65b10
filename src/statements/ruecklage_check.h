#pragma once

#include "foundation/rl_anteile.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}
class TDM_2;

/// The notice of a reserve position whose actual addition differs from the booked one: the
/// position's addition account, the actual reserve share, the booked and the planned addition;
/// true lets the run go on.
using HinweisRuecklage = std::function<bool(const QString& konto, double ist, double gebucht, double soll)>;

/// The house money of account `knr` in `von`..`bis` as `ABRECHNUNG_VZ` gives it: paid (`bezahlt`)
/// or due; not rounded.
[[nodiscard]] double HausgeldVZ(db::Connection& conn, int onr, int knr, const QDate& von, const QDate& bis, bool bezahlt);

/// The part of a planned reserve share `s` that house money paid `bezahlt` of `faellig` leaves
/// unpaid, rounded to cents: nothing when more was paid than due or something was paid with nothing
/// due, all of it when nothing was due and nothing paid.
[[nodiscard]] double UnbezahlterRLAnteil(double s, double bezahlt, double faellig);

/// An owner account taking part in the reserve shares of a period: the house money it paid and
/// the house money due (both rounded to cents), and the days of its ownership inside the period.
struct RLEigentuemerKonto
{
    int knr = 0;
    double bezahlt = 0;
    double faellig = 0;
    int tage = 0;
};

/// The owners' shares of one reserve position in a period.
struct RLPositionsAnteile
{
    struct Konto
    {
        double anteil = 0;      ///< the account's share of `schluessel`
        double gesamt = 0;      ///< the key's total of the house
        double sollPeriode = 0; ///< planned addition of the whole period, rounded
        double soll = 0;        ///< planned addition of the account's days, rounded
        double unbezahlt = 0;   ///< the part of `soll` that unpaid house money left unpaid
    };
    int schluessel = 52;  ///< the key that distributes the planned addition
    double geplant = 0;   ///< planned addition of the period (the addition account's KWBRUTTO), rounded
    double unbezahlt = 0; ///< sum of the accounts' unpaid parts
    std::map<int, Konto> konten;
    /// The addition the owners actually paid with their house money, rounded; before rounding it
    /// is geplant − unbezahlt.
    [[nodiscard]] double ist() const;
};

/// The key by which the budget plan charged the addition of account `kzuf` in the house money: the
/// account's first key, 52 when it has none.
[[nodiscard]] int RLZufuehrungsSchluessel(db::Connection& conn, int onr, int kzuf);

/// The shares of the reserve position whose addition account is `kzuf`, for `konten` in
/// `von`..`bis`. The planned addition is distributed by RLZufuehrungsSchluessel, so the owners'
/// statement and the reserves statement check the same figure.
[[nodiscard]] RLPositionsAnteile RLAnteileDerPosition(db::Connection& conn, int onr, int kzuf, const std::vector<RLEigentuemerKonto>& konten,
                                                      const QDate& von, const QDate& bis);

/// Before an owners' statement: fills `anteile` with the house money paid and due and the planned
/// reserve addition of every account of house `onr` offered for the run (KABRECHNEN 1; the house
/// money is left 0 in a house without reserve positions, where no figure depends on it), then
/// compares, per reserve position of the house, the addition the owners actually paid with the one
/// booked in `von`..`bis` and shows `hinweis` for each that differs by a cent or more. True when
/// no notice was shown, else the answer to the last one (no notice to show counts as a refusal).
/// Writes nothing; errors reach the caller.
[[nodiscard]] bool CheckRuecklageAnteile(db::Connection& conn, TDM_2& dm2, int onr, RLAnteilTabelle& anteile,
                                         const QDate& von, const QDate& bis, const HinweisRuecklage& hinweis);

} // namespace kovaro
