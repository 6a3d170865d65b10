#pragma once

#include <QByteArray>
#include <QString>

class QProcess;

namespace kovaro::db {

/// Lays out the program's own Firebird configuration folder in `configDir` and points the client
/// library at it (environment variable FIREBIRD). Must run before the first database call.
///
/// The packaged default (ServerMode = Super) lets the first process lock a database file for itself;
/// with SuperClassic a second program instance and gbak can attach to the same file, and a lock
/// conflict is reported at once under nowait. The folder holds firebird.conf, plugins.conf, links
/// to the packaged plugins/, lib/, UDF/ and firebird.msg, and a real intl/ folder (a linked one
/// makes every connection fail with "CHARACTER SET WIN1252 is not installed").
///
/// `extraSettings` are further lines of firebird.conf (tests point the client at their own server's
/// port this way). Returns false with `error` set when the folder cannot be made.
[[nodiscard]] bool prepareFirebirdEnvironment(const QString& configDir, QString* error = nullptr,
                                              const QByteArray& extraSettings = {});

/// The packaged engine's root folder (plugins, lib, intl, gbak beside it).
[[nodiscard]] QString firebirdPackageRoot();

/// The gbak program of the packaged engine, empty when it is not installed.
[[nodiscard]] QString gbakProgram();

/// Readies `process` to run gbak: the login in its environment (a command line shows in every
/// process list), its output merged, and what it writes (backups, restored databases) the owner's
/// alone from the first byte.
void prepareGbakProcess(QProcess& process, const QString& user, const QString& password);

} // namespace kovaro::db
