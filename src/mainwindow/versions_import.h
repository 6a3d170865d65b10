#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The data of an earlier version found for the import.
struct FruehereVersion
{
    int version = -1; ///< the major version (7, 6, ...), -1 none
    QString ordner;   ///< the folder with its trailing "/"
    QString datei;    ///< the old database
};

/// What the version import calls in the data-exchange subsystem, which connects it; while the
/// folder dialog is missing nothing is found and nothing is imported.
struct VersionsImportAufrufe
{
    /// `TImpPfadDlg.Execute`: the folder the user chose and the version detected in it, or nothing
    /// after cancel.
    std::function<std::optional<FruehereVersion>()> ImpPfadDialog;
    /// `TUpdate_DM.ImportFruehereVersion` (folder, old database); true when the database was replaced.
    /// A failure leaves the current database in place and connected.
    std::function<bool(const QString& ordner, const QString& datei)> ImportFruehereVersion;
    /// The backup page with its import tab shown (true) or returned to its first page (false).
    std::function<void(bool importSeite)> ImportSeite;
};
[[nodiscard]] VersionsImportAufrufe& versionsImportAufrufe();

/// The version the import writes into STATUS after success.
inline constexpr int kAktuelleVersion = 2009;

/// The database file of an earlier version in its folder: "kova70.fdb" for version 7, else "kovaro.fdb".
[[nodiscard]] QString FruehereDatenbank(const QString& ordner, int version);
/// The question whether to import the data found.
[[nodiscard]] QString FundFrage(int version, const QString& ordner);
/// The refusal while others are attached; `andere` is their number.
[[nodiscard]] QString NurEinBenutzerMeldung(int andere);
/// How many users besides this one are attached to the main database.
[[nodiscard]] int AndereBenutzer(db::Connection& conn);
/// STATUS.VERSION := version; committed (retaining).
void SetStatusVersion(db::Connection& conn, int version);

} // namespace kovaro
