#pragma once

#include <QString>
#include <QStringList>

namespace kovaro {

namespace db {
class Connection;
}

// Named snapshots of the shares (ANTBACK) and meter readings (WZAEHLBA) of a house; written by
// TMain_DM::SaveAnteileSnapshot. A snapshot is all rows of one house with one name.

/// The stored name of a snapshot typed as `eingabe` in house `onr`: "12 - Jahr 2010".
[[nodiscard]] QString AnteileSnapshotName(int onr, const QString& eingabe);
/// The name proposed for a new snapshot: "Jahr " and the year of the house's BKBIS (the current
/// year when the house has none).
[[nodiscard]] QString AnteileSnapshotVorschlag(db::Connection& conn, int onr);
/// True when house `onr` has a snapshot of that stored name.
[[nodiscard]] bool AnteileSnapshotVorhanden(db::Connection& conn, int onr, const QString& name);
/// The stored names of the house's snapshots, sorted.
[[nodiscard]] QStringList AnteileSnapshotNamen(db::Connection& conn, int onr);
/// Deletes the house's snapshot of that name (both tables); no commit.
void DeleteAnteileSnapshot(db::Connection& conn, int onr, const QString& name);
/// Writes the house's snapshot back by row id: the ANTEILE rows take S1..S99, H1..H4 and ZF1..ZF4,
/// the WZAEHLER rows the readings, dates and factors of all 16 meters. Rows gone since are skipped,
/// rows added since keep their values. One unit with one retaining commit: on an error nothing is
/// restored and the error reaches the caller. The key totals are the caller's to recompute.
void LoadAnteileSnapshot(db::Connection& conn, int onr, const QString& name);

} // namespace kovaro
