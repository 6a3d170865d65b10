#pragma once

#include <QString>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The photo list of a house: its rows of FOTOS without a unit.
inline const QString kHausFotosSql =
    QStringLiteral("select * from fotos where ONR=:IONR and ENR IS NULL order by ID");
/// The photo list of a unit.
inline const QString kEinheitFotosSql =
    QStringLiteral("select * from fotos where ONR=:IONR and ENR=:IENR order by ID");

/// Photos of houses and units: rows of FOTOS that refer to picture files by path. Each change is
/// committed at once unless `commit` is false (the unit dialog, whose transaction is committed or
/// rolled back as a whole); the picture files themselves are never touched.
namespace HausFotos {

/// Appends a photo (ID from FOTOS_ID_GEN) and returns its ID. `enr` empty for a house photo.
int Neu(db::Connection& conn, int onr, std::optional<int> enr, const QString& beschr, const QString& pfad,
        bool commit = true);
void Beschreibung(db::Connection& conn, int id, const QString& beschr, bool commit = true);
void Pfad(db::Connection& conn, int id, const QString& pfad, bool commit = true);
/// Deletes the row only.
void Entfernen(db::Connection& conn, int id, bool commit = true);

} // namespace HausFotos

} // namespace kovaro
