/*
 * Keeps passwords in two places, the desktop's secret store while it is usable and a map that
 * lasts as long as the process. DesktopSecrets does the work on finished keys; SmtpPasswords
 * builds a key from installation and manager number and delegates to it. Both share the static
 * state below, so a store found missing through one is skipped by the other too. setInstallation
 * has to come before the calls that take a manager number, because its text is part of their keys.
 */
#include "foundation/smtp_passwords.h"

#include "foundation/managers.h"
#include "foundation/secret_store.h"

#include <QHash>

namespace kovaro {

namespace {

SecretStore* g_store = nullptr;
/// Set when the store once answered Unavailable: it is not asked again in this run, so that a
/// machine without a store does not wait for it on every mail.
bool g_storeMissing = false;
QString g_installation;
QHash<QString, QString> g_session;

SecretStore* usableStore()
{
    return g_storeMissing ? nullptr : g_store;
}

void noteResult(SecretStore::Result r)
{
    // Other failures leave the store in use for the next call; only this one switches it off,
    // until setStore or resetSession.
    if (r == SecretStore::Result::Unavailable)
        g_storeMissing = true;
}

} // namespace

void SmtpPasswords::setStore(SecretStore* store)
{
    g_store = store;
    g_storeMissing = false;
}

void SmtpPasswords::setInstallation(const QString& databaseName)
{
    g_installation = databaseName;
}

QString SmtpPasswords::key(int verwNr)
{
    return QStringLiteral("SMTP %1 Verwalter %2").arg(g_installation).arg(verwNr);
}

std::optional<QString> DesktopSecrets::read(const QString& k)
{
    if (SecretStore* store = usableStore()) {
        QString value;
        const SecretStore::Result r = store->read(k, value);
        noteResult(r);
        // Every other result falls through to the session map, where write puts what the store did
        // not take.
        if (r == SecretStore::Result::Ok)
            return value;
    }
    const auto it = g_session.constFind(k);
    if (it != g_session.constEnd())
        return *it;
    return std::nullopt;
}

bool DesktopSecrets::write(const QString& k, const QString& value)
{
    if (SecretStore* store = usableStore()) {
        const SecretStore::Result r = store->write(k, value);
        noteResult(r);
        if (r == SecretStore::Result::Ok) {
            // An older session copy has to go, or read would bring it back the next time the store
            // fails.
            g_session.remove(k);
            return true;
        }
    }
    g_session.insert(k, value);
    return false;
}

void DesktopSecrets::remove(const QString& k)
{
    // The session copy goes first and unconditionally, so the password is forgotten here even
    // without a usable store.
    g_session.remove(k);
    if (SecretStore* store = usableStore())
        noteResult(store->remove(k));
}

std::optional<QString> SmtpPasswords::read(int verwNr)
{
    return DesktopSecrets::read(key(verwNr));
}

bool SmtpPasswords::write(int verwNr, const QString& password)
{
    return DesktopSecrets::write(key(verwNr), password);
}

void SmtpPasswords::remove(int verwNr)
{
    DesktopSecrets::remove(key(verwNr));
}

std::optional<QString> SmtpPasswords::forSending(int verwNr, const std::function<std::optional<QString>()>& ask)
{
    if (auto known = read(verwNr))
        return known;
    if (!ask)
        return std::nullopt;
    auto typed = ask();
    // The typed password goes into the session map only, not through write, so the next mail finds
    // it without asking and the store stays unchanged. A nullopt is not remembered: the next mail
    // asks again.
    if (typed)
        g_session.insert(key(verwNr), *typed);
    return typed;
}

int SmtpPasswords::moveFromDatabase(db::Connection& c)
{
    return Managers::rewriteColumn(
        c, QStringLiteral("MAILPASSWORT"), [](const QString&) { return std::optional<QString>(QString()); },
        [](int nr, const QString& password) { write(nr, password); });
}

void SmtpPasswords::resetSession()
{
    g_session.clear();
    g_storeMissing = false;
}

} // namespace kovaro
