#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace kovaro {

namespace db {
class Connection;
class Zeilensperre;
} // namespace db

/// The step every editing window takes before it opens on a stored record: takes the record
/// (`db::Zeilensperre::nehmen`) and holds it for the window. When another window of this program or
/// of another workstation holds it (or the engine refuses the row's lock) the in-use message is
/// shown and null returned: the window does not open. Any other database error is shown with
/// `fehlerText` and also gives null.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> SatzHalten(db::Connection& conn, const QString& tabelle, const QString& schluessel,
                                                           const QString& fehlerText,
                                                           const std::function<void()>& zeileSperren = {});
/// SatzHalten, then `frischLesen` reads the record again into the window's copy: another may have
/// saved it before it was held. A read that fails is shown with `fehlerText` and gives null too.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> SatzHaltenUndLesen(db::Connection& conn, const QString& tabelle, const QString& schluessel,
                                                                   const QString& fehlerText, const std::function<void()>& frischLesen);
/// The same for a record a core routine takes (`nehmen` returns null when another holds it).
[[nodiscard]] std::unique_ptr<db::Zeilensperre> SatzHalten(const std::function<std::unique_ptr<db::Zeilensperre>()>& nehmen,
                                                           const QString& fehlerText);

/// The house `onr` held as its master-data window holds it (`HausSperren`), for the windows of
/// other subsystems that edit the house row's settings.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> HausHalten(db::Connection& conn, int onr);

} // namespace kovaro
