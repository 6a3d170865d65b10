/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Each operation builds its job on the
 * stack and passes it to one helper, which waits in a local event loop and reduces the outcome to
 * three results. That loop goes on delivering other events, so calling code can be re-entered
 * during the wait.
 */
#include "foundation/keychain_secret_store.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace kovaro {

namespace {

/// Runs a job to its end (the jobs report through signals) and maps its outcome.
SecretStore::Result run(QKeychain::Job& job, const QString& key)
{
    // The job lives on the caller's stack, so it must not delete itself when finished.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    bool done = false; // a job without a backend may finish inside start()
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.start();
    // A quit() sent before exec() has no effect; entering the loop after an early finish would
    // wait forever.
    if (!done)
        loop.exec();
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Result::NotFound;
    default:
        return SecretStore::Result::Unavailable;
    }
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

SecretStore::Result KeychainSecretStore::read(const QString& key, QString& value)
{
    QKeychain::ReadPasswordJob job(m_service);
    const Result r = run(job, key);
    // On any other result the caller's value stays as it was.
    if (r == Result::Ok)
        value = job.textData();
    return r;
}

SecretStore::Result KeychainSecretStore::write(const QString& key, const QString& value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setTextData(value);
    return run(job, key);
}

SecretStore::Result KeychainSecretStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(m_service);
    return run(job, key);
}

} // namespace kovaro
