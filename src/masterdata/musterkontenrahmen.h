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
/// The refusal for a template that came with the program; `aktion` "umbenannt" or "gelöscht".
[[nodiscard]] QString MitgeliefertMeldung(const QString& name, const QString& aktion);

/// Renames a template and commits (retaining). A database error undoes the rename and is thrown.
void Umbenennen(db::Connection& conn, int mkrnr, const QString& name);
/// Deletes a template (the data layer takes its accounts and keys along) and commits (retaining).
/// A database error undoes the deletion and is thrown.
void Loeschen(db::Connection& conn, int mkrnr);

} // namespace Musterkontenrahmen

} // namespace kovaro
