#pragma once

#include <QString>

namespace kovaro {

/// Makes what the program wrote for its user alone (backups, archives, copies of a database, the
/// settings with passwords) private: a file readable and writable by its owner only (0600), a
/// folder usable by its owner only (0700). False when the permissions could not be set.
bool setOwnerOnly(const QString& path);

/// Makes the folder with every missing parent; the folders made here are for the owner only
/// (0700), those that were there already keep their permissions. False when it cannot be made.
bool makeOwnerOnlyFolder(const QString& path);

/// A folder to keep secrets in: made for the owner only when missing; one that is there must be a
/// real folder (not a link) of the user's own, and is closed to everyone else (0700). False when it
/// is someone else's or cannot be made private.
bool claimOwnerOnlyFolder(const QString& path);

} // namespace kovaro
