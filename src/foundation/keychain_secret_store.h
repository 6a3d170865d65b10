#pragma once

#include "foundation/secret_store.h"

namespace kovaro {

/// The desktop's secret store through QtKeychain (Secret Service, KWallet). Without a running store
/// (a headless machine) every call answers Unavailable at once; nothing falls back to a file.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Kovaro"));
    Result read(const QString& key, QString& value) override;
    Result write(const QString& key, const QString& value) override;
    Result remove(const QString& key) override;

private:
    QString m_service;
};

} // namespace kovaro
