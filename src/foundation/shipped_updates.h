#pragma once

#include <QString>
#include <QStringList>

namespace kovaro {

namespace db {
class Connection;
}

/// The service scripts and report layouts shipped with the program. They are read-only data of the
/// program (compiled in under DefaultFolder), never files in a folder a user can write. A folder
/// holds "serviceneu.lst" (script names, one per line, in running order) with one "<name>.sql" per
/// name, and "QRREPORT.INI" (one section per layout file with the keys "Name" and "Typ") with the
/// layout files "<NR>.qr2". Every shipped script must be safe to run twice: a user whose settings
/// ask for it runs them all again.
class ShippedUpdates
{
public:
    static const QString DefaultFolder;       ///< the shipped service scripts
    static const QString DefaultLayoutFolder; ///< the shipped report layouts (the reports subsystem's data)
    static const QString ScriptList;
    static const QString LayoutIni;

    /// The folder itself, or DefaultFolder for an empty one; always with a trailing "/".
    [[nodiscard]] static QString folderOrDefault(const QString& folder);
    /// The folder itself, or DefaultLayoutFolder for an empty one; always with a trailing "/".
    [[nodiscard]] static QString layoutFolderOrDefault(const QString& folder);
    [[nodiscard]] static bool hasScripts(const QString& folder);
    [[nodiscard]] static bool hasLayouts(const QString& folder);

    /// Runs, in list order, every listed script that STATUS.SERVICENEU does not record as run (with
    /// `rerunAll`: every listed script), each statement committed (retaining). A script that fails
    /// ends at its failing statement and stays unrecorded, to be tried again next time; a name
    /// without its file is skipped. The names run are added to SERVICENEU (retaining commit) and
    /// returned in the order they ran.
    static QStringList runServiceScripts(db::Connection& main, const QString& folder, bool rerunAll);

    /// Stores each layout file whose row is missing, or whose file is of a later day than the row's
    /// DATUM, with its name and kind from QRREPORT.INI and the file's day as DATUM. A layout without
    /// a kind is neither stored nor returned; a new layout that fails to store is skipped; any other
    /// error reaches the caller. Retaining commit of the report database. Returns the names stored.
    static QStringList loadReportLayouts(db::Connection& reports, const QString& folder);
};

} // namespace kovaro
