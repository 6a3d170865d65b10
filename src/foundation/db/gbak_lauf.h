#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <sys/types.h>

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

/// A `gbak` backup whose output comes through a pipe (its target "stdout") and is read as the tool
/// writes it, so that the caller can store and code the bytes while the tool still reads the
/// database. The tool's messages (with -v its progress, at the end the error) go to a second pipe of
/// which the last lines are kept. The login reaches it in its environment only. A run not brought to
/// its end (`ende`) is stopped when the object goes: its pipe is closed, and the tool ends.
class GbakAusgabe
{
public:
    GbakAusgabe() = default;
    ~GbakAusgabe();
    GbakAusgabe(const GbakAusgabe&) = delete;
    GbakAusgabe& operator=(const GbakAusgabe&) = delete;

    /// Starts the tool; false when it could not be started (not installed, not executable).
    [[nodiscard]] bool starten(const QString& program, const QStringList& arguments, const QString& user,
                               const QString& password);
    /// Up to `n` bytes of the backup as they come: more than 0, 0 at its end, -1 when the pipe
    /// failed. While it waits, pending paint and timer events are processed (no user input).
    [[nodiscard]] int lesen(std::uint8_t* data, int n);
    /// Waits for the tool (stopping it first when its output was not read to the end) and says how
    /// it ended.
    GbakLauf ende();
    /// Bytes of the backup read so far.
    [[nodiscard]] std::int64_t gelesen() const { return m_gelesen; }

private:
    void meldungenLesen();
    void schliessen();

    pid_t m_pid = -1;
    int m_daten = -1;
    int m_meldungen = -1;
    bool m_amEnde = false;
    std::int64_t m_gelesen = 0;
    QByteArray m_ausgabe;
};

/// Whether `database` (a connection string) opens as a Firebird database with this login.
[[nodiscard]] bool opensAsDatabase(const QString& database, const QString& user, const QString& password);

/// The last `n` non-empty lines of a tool's output.
[[nodiscard]] QString lastOutputLines(const QByteArray& bytes, int n = 12);

} // namespace kovaro::db
