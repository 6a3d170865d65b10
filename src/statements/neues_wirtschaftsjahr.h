#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}
class TMain_DM;

/// Moving a house to its next business year ("Neues Wirtschaftsjahr einstellen").
namespace neueswj {

/// The four periods of a house: statement from/to, heating from/to.
struct Perioden
{
    QDate bkVon, bkBis, hkVon, hkBis;
};

/// The four proposed dates as texts, each one year on; 29 February becomes 28 February in a year
/// without it. An empty date stays empty.
[[nodiscard]] std::array<QString, 4> Vorschlag(const Perioden& aktuell);

/// The snapshot name proposed: "Jahr " and the year of BKVON.
[[nodiscard]] QString SnapshotVorschlag(const Perioden& aktuell);

/// The entered texts checked in order (statement from, to; for a house other than an owners'
/// association also heating from, to): the index of the first that is no date, or nullopt.
[[nodiscard]] std::optional<int> ErsterFehler(const std::array<QString, 4>& texte, int hausArt);

/// The new periods from valid texts: an owners' association takes the statement period as heating
/// period.
[[nodiscard]] Perioden NeuePerioden(const std::array<QString, 4>& texte, int hausArt);

/// Writes the new periods of house `onr`; no commit.
void PeriodenSchreiben(db::Connection& conn, int onr, const Perioden& neu);

/// The whole change after OK: the snapshot of the ending year under `snapshotName` (the stored
/// name; `ersetzen` replaces one of that name), the meter carry-over of the current house (which
/// commits and recomputes the key totals), and the new periods, committed as one unit of work (a
/// house window that holds the row takes them over). Throws DbError.
struct Optionen
{
    bool snapshot = true;
    QString snapshotName;
    bool ersetzen = false;
    bool vortragen = true;
};
void Ausfuehren(TMain_DM& dm, int onr, const Perioden& neu, const Optionen& o);

} // namespace neueswj
} // namespace kovaro
