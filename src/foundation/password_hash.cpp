/*
 * Hashes and checks passwords with libsodium. The stored string carries its own salt and costs, so
 * verifying needs nothing else. A login passes with either the master password or the stored hash,
 * and stored text that is not a hash matches no entry.
 */
#include "foundation/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace kovaro {

namespace {

// The interactive limits: a login waits a fraction of a second, a guesser as long per guess.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// Affects new hashes only; verification takes the costs from the hash itself.
bool g_minimaleKosten = false;

void ensureSodium()
{
    // The static runs the initialisation once, even with several threads. A result of 1 means it
    // was already done, so only negative values are errors.
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium kann nicht initialisiert werden.");
}

} // namespace

QString hashPassword(const QString& password)
{
    ensureSodium();
    // verifyPassword has to encode the same way, or passwords with umlauts would stop matching.
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = g_minimaleKosten ? crypto_pwhash_OPSLIMIT_MIN : kOpsLimit;
    const size_t mem = g_minimaleKosten ? crypto_pwhash_MEMLIMIT_MIN : kMemLimit;
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem) != 0)
        throw std::runtime_error("Das Kennwort kann nicht verschlüsselt werden (zu wenig Speicher).");
    return QString::fromLatin1(out);
}

void setMinimalPasswordHashCostForTests(bool minimal)
{
    g_minimaleKosten = minimal;
}

bool verifyPassword(const QString& hash, const QString& password)
{
    if (!isPasswordHash(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) ==
           0;
}

bool isPasswordHash(const QString& text)
{
    ensureSodium();
    // The length limit leaves room for the terminating zero within libsodium's fixed string size.
    if (!text.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) || text.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray h = text.toLatin1();
    // -1: not a well-formed Argon2id string; 0 or 1: a hash (1 only means weaker costs than now).
    return crypto_pwhash_str_needs_rehash(h.constData(), kOpsLimit, kMemLimit) != -1;
}

bool passwordAccepted(const QString& storedHash, const QString& entry, const QString& masterPassword)
{
    // The master password is compared first, which spares the slow hash when it matches.
    return matchesMasterPassword(entry, masterPassword) || verifyPassword(storedHash, entry);
}

bool matchesMasterPassword(const QString& entry, const QString& masterPassword)
{
    // Without the empty test, a blank entry would match an unset master password. Case is ignored
    // here, whereas the hash check is case-sensitive.
    return !masterPassword.isEmpty() && entry.toUpper() == masterPassword.toUpper();
}

} // namespace kovaro
