#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kovaro::db {

/// How one run of Firebird's `gbak` ended.
struct GbakLauf
{
    bool gestartet = false; ///< false: the tool could not be started (not installed)
    int exitCode = 0;       ///< -1 when it crashed
    QString ausgabe;        ///< the last lines it wrote (with -v the error comes at the end)
};

/// Runs `gbak` with an argument list, the login in its environment only (never an argument, never
/// logged). While it runs, pending paint and timer events are processed (no user input), so a
/// window that waits for it repaints and shows its status. Its whole output is read as it comes and
/// its last lines are kept for a failure message.
[[nodiscard]] GbakLauf runGbak(const QString& program, const QStringList& arguments, const QString& user,
                               const QString& password);

/// Whether `database` (a connection string) opens as a Firebird database with this login.
[[nodiscard]] bool opensAsDatabase(const QString& database, const QString& user, const QString& password);

/// The last `n` non-empty lines of a tool's output.
[[nodiscard]] QString lastOutputLines(const QByteArray& bytes, int n = 12);

} // namespace kovaro::db
