#pragma once

#include <QString>

namespace kovaro {

/// A salted slow hash (Argon2id) of `password` in libsodium's self-describing text form (about 100
/// characters: algorithm, cost, salt and hash). Each call draws a fresh salt. Throws
/// std::runtime_error when the hash cannot be made (out of memory).
[[nodiscard]] QString hashPassword(const QString& password);

/// For test programs only: new hashes with libsodium's lowest Argon2id costs, so that a suite that
/// hashes many passwords does not spend seconds on it. Verifying reads the costs from the hash and
/// is the same either way.
void setMinimalPasswordHashCostForTests(bool minimal);

/// True when `password` is the one `hash` was made from. A text that is no hash never matches.
[[nodiscard]] bool verifyPassword(const QString& hash, const QString& password);

/// True when `text` is a hash made by hashPassword; anything else found in a password column is a
/// password still stored in clear.
[[nodiscard]] bool isPasswordHash(const QString& text);

/// Whether an entry opens a password prompt whose password is stored as `storedHash`: the master
/// password, or the password the hash was made from.
[[nodiscard]] bool passwordAccepted(const QString& storedHash, const QString& entry, const QString& masterPassword);

/// The master password check: the entry equals `masterPassword` without regard to case. An empty
/// master password (the setting switched off) never matches.
[[nodiscard]] bool matchesMasterPassword(const QString& entry, const QString& masterPassword);

} // namespace kovaro
