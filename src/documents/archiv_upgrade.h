#pragma once

namespace kovaro {

namespace db {
class Connection;
}

/// Whether the archive's records carry categories (an archive of an older version).
[[nodiscard]] bool ArchivHatKategorien(db::Connection& conn);

/// The folders of an archive that had none: records with categories get main group 10000
/// "Ordner" and one folder per category, into which they move; an archive without categories keeps
/// the default groups it was created with. Commits.
void ArchivOrdnerNachKategorien(db::Connection& conn);

} // namespace kovaro
