#pragma once

#include <QString>

namespace kovaro {

namespace db {
class Connection;
}

/// The chart-of-accounts templates (`MUSTERKR` with their accounts in `STAMMKTO`): those numbered
/// 1..11 come with the program and can be neither renamed nor deleted.
namespace Musterkontenrahmen {

[[nodiscard]] bool IstMitgeliefert(int mkrnr);
/// The shipped template that fits a new house of kind `hausArt` (0 rental, 1 owners' association,
/// 2 both) in country `land` (1 Germany, 2 Austria, 3 Switzerland).
[[nodiscard]] int Vorschlag(int land, int hausArt);
/// The refusal for a template that came with the program; `aktion` "umbenannt" or "gelöscht".
[[nodiscard]] QString MitgeliefertMeldung(const QString& name, const QString& aktion);

/// Renames a template and commits (retaining). A database error undoes the rename and is thrown.
void Umbenennen(db::Connection& conn, int mkrnr, const QString& name);
/// Deletes a template (the data layer takes its accounts and keys along) and commits (retaining).
/// A database error undoes the deletion and is thrown.
void Loeschen(db::Connection& conn, int mkrnr);

} // namespace Musterkontenrahmen

} // namespace kovaro
