#pragma once

#include <QString>

namespace kovaro {

/// Recovery from an interrupted import of an earlier version's data: the import program leaves
/// IMP_STAT.INI [IMPORT] ABBRUCH = 1 in the settings folder and its saved copy of the database as
/// settings folder + "kovaro2009.fdb_". The next start puts that copy back.
class ImportRecovery
{
public:
    enum class Result {
        NoImport,        ///< no IMP_STAT.INI: nothing to do
        Cleared,         ///< ABBRUCH was not 1: the file is removed, nothing copied, nothing to say
        Restored,        ///< the saved copy replaced the database (the replaced file is kept beside it)
        NothingRestored, ///< ABBRUCH = 1 but no saved copy, or one that is no database: warn, go on
        InUse,           ///< another user is attached or the file could not be replaced: the start ends
    };

    /// Runs the recovery for the database in `dataDir`. The copy replaces the database only when no
    /// other user is attached to it and the copy opens as a database; the replaced file is kept as
    /// kovaro2009.fdb + ".ersetzt". IMP_STAT.INI is removed unless the start ends.
    [[nodiscard]] static Result run(const QString& settingsDir, const QString& dataDir, const QString& adminUser,
                                    const QString& adminPassword);

    /// Whether run() has anything to look at (IMP_STAT.INI is there).
    [[nodiscard]] static bool pending(const QString& settingsDir);
    [[nodiscard]] static QString savedCopyPath(const QString& settingsDir);
    [[nodiscard]] static QString replacedPath(const QString& dataDir);

    /// The message for each result that has one (empty otherwise).
    [[nodiscard]] static QString message(Result r);
};

} // namespace kovaro
