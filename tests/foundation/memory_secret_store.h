/*
 * Keeps secrets in a hash table so that code written for SecretStore can be tested without the
 * machine's own store. Each operation counts its call first, then checks availability, and only
 * then touches the table, so refused calls are counted too.
 */
#pragma once

#include "foundation/secret_store.h"

#include <QHash>

namespace kovaro::test {

/// A secret store in memory; `available = false` answers like a machine without a store.
class MemorySecretStore : public SecretStore
{
public:
    Result read(const QString& key, QString& value) override
    {
        ++calls;
        if (!available)
            return Result::Unavailable;
        if (!secrets.contains(key))
            return Result::NotFound;
        // The caller's value is written on success only.
        value = secrets.value(key);
        return Result::Ok;
    }
    Result write(const QString& key, const QString& value) override
    {
        ++calls;
        if (!available)
            return Result::Unavailable;
        secrets.insert(key, value);
        return Result::Ok;
    }
    Result remove(const QString& key) override
    {
        ++calls;
        if (!available)
            return Result::Unavailable;
        return secrets.remove(key) ? Result::Ok : Result::NotFound;
    }

    bool available = true;
    int calls = 0;
    QHash<QString, QString> secrets;
};

} // namespace kovaro::test
