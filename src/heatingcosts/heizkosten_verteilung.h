#pragma once

#include "heatingcosts/heizkosten_rechnung.h"
#include "statements/abr_umgebung.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

namespace heating {

/// The per-mille degree-day weights of the months January to December. The three summer months
/// carry 13.3333, so a year sums to 999.9999.
inline constexpr std::array<double, 12> kGradtagszahlen = {170, 150, 130, 80, 40, 13.3333, 13.3333, 13.3333, 30, 80, 120, 160};

/// Whether an occupancy `beginn`..`ende` overlaps the heating period; an empty end is open.
[[nodiscard]] bool ImHeizzeitraum(const QDate& ende, const QDate& beginn, const QDate& hkVon, const QDate& hkBis);

/// The days of `von`..`bis` (both counted) that lie in month `monat` of year `jahr`; 0 without overlap.
[[nodiscard]] int TageImMonat(int monat, int jahr, const QDate& von, const QDate& bis);

/// The time factors of one occupancy: by degree days (heating) and by days (warm water).
struct Zeitfaktoren
{
    double gradtage = 0;
    double tage = 0;
};

/// The raw degree-day weight of the occupancy `beginn`..`ende` clipped to the heating period: the
/// months of the start year and of the end year, a part month pro rata by its days. With the
/// period's own dates this is the period's weight that `Zeitfaktor` divides by.
[[nodiscard]] double Gradtagsgewicht(const QDate& ende, const QDate& beginn, const QDate& hkVon, const QDate& hkBis);

/// The time factors of an occupancy within the heating period: exactly 1.0 both when it covers the
/// whole period, else its degree-day weight divided by `gewichtPeriode` and its share of the days.
[[nodiscard]] Zeitfaktoren Zeitfaktor(const QDate& ende, const QDate& beginn, const QDate& hkVon, const QDate& hkBis,
                                      double gewichtPeriode);

/// Two decimals with halves to the even neighbour, computed in extended precision (0.125 -> 0.12,
/// 0.375 -> 0.38). The persons' heating amounts are summed so; the cost parts use RoundBetrag.
[[nodiscard]] double RundeAuf2(double x);

/// The five key plaetze of the distribution (index 1..5): heating keys 1 and 2, warm-water keys 1
/// and 2, the cold-water key.
using HeizSlots = std::array<int, 6>;
/// The keys of the five plaetze of a house.
[[nodiscard]] HeizSlots HeizSchluessel(const HeizHaus& h);
/// The cost parts of the five plaetze (index 1..5), each rounded by RoundBetrag.
[[nodiscard]] std::array<double, 6> HeizKostenteile(const HeizHaus& h, const HeizkostenRechnung& r);
/// The key columns of the recipients' statement query: "abranteile.S" + each key of the five plaetze
/// that differs from every key before it, joined by ", ".
[[nodiscard]] QString HeizSchluesselSpalten(const HeizHaus& h);

/// What one person gets (index 1..5): the factors used, the amounts (unrounded) and the heating
/// amount, the sum of the amounts each rounded by RundeAuf2.
struct KontoVerteilung
{
    std::array<double, 6> zf{};
    std::array<double, 6> h{};
    double heizk = 0;
};

/// Distributes the cost parts onto one person with the person's key values `werte` (index = key)
/// and time factors: the factor of a share key (kind 1) is the degree-day factor in the heating
/// plaetze and the day ratio in the warm-water plaetze, 1.0 for every other kind and the cold-water
/// slot; a key whose total is 0 gives amount 0, and an amount 0 gets factor 0.
[[nodiscard]] KontoVerteilung VerteileAufKonto(const HeizSlots& plaetze, const std::array<double, 6>& kosten,
                                               const AbrSchluessel& schluessel, const std::array<double, 100>& werte,
                                               const Zeitfaktoren& zf);

/// A cost part of the heating statement that reaches nobody: its key's total is 0, so every
/// person's amount of the slot is 0.
struct HeizNichtVerteilt
{
    size_t platz = 0;     ///< 1..5, as in HeizSchluessel
    int schluessel = 0;   ///< the key's number
    QString bezeichnung;  ///< the key's name
    QString einheit;      ///< the key's unit
    double kosten = 0;    ///< the slot's cost part
};

/// The slots of house `h` whose cost part is not 0 while their key's total in `schluessel` (the
/// run's totals) is 0: these costs the distribution leaves out.
[[nodiscard]] std::vector<HeizNichtVerteilt> NichtVerteilteHeizkosten(const HeizHaus& h, const HeizkostenRechnung& r,
                                                                     const AbrSchluessel& schluessel);

/// The warning that names each slot left out, its amount and why; empty when every cost is passed on.
[[nodiscard]] QString HeizNichtVerteiltText(const std::vector<HeizNichtVerteilt>& liste);

/// Why a heating period cannot be distributed, as the user is told; nothing for a usable one (both
/// dates set, the end not before the start, at most two calendar years touched).
[[nodiscard]] std::optional<QString> HeizzeitraumFehler(const QDate& hkVon, const QDate& hkBis);

/// How a distribution ended.
enum class Verteilung {
    Verteilt,
    SchluesselUngueltig, ///< a key slot without a key: the user was told, nothing distributed
    ZeitraumUngueltig,   ///< the heating period is unusable: the user was told, nothing distributed
};

/// Distributes the heating, warm-water and cold-water costs of house `h` (the last recompute in
/// `r`) over the persons of its side whose occupancy overlaps the heating period, by the key values
/// of run `runId` (ABRANTEILE) and the run's key totals in `schluessel`: writes each such person's
/// ZF1..ZF5, H1..H5 and HEIZK into ANTEILE and the rounded warm-water percent into the house row,
/// then commits. Persons outside the period keep their values. A key slot without a key or an
/// unusable period is refused before anything is written: the user is told and the run's share rows
/// are removed.
Verteilung VerteileHeizkosten(db::Connection& conn, HeizHaus& h, const HeizkostenRechnung& r,
                              const AbrSchluessel& schluessel, int runId);

} // namespace heating
} // namespace kovaro
