#pragma once

#include <QString>

namespace kovaro {

/// A store for the secrets of the desktop user. The program uses the desktop's secret store
/// (KeychainSecretStore); tests use one in memory.
class SecretStore
{
public:
    enum class Result { Ok, NotFound, Unavailable };

    virtual ~SecretStore() = default;
    virtual Result read(const QString& key, QString& value) = 0;
    virtual Result write(const QString& key, const QString& value) = 0;
    virtual Result remove(const QString& key) = 0;
};

} // namespace kovaro
