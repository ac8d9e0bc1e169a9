#pragma once

#include <QHash>
#include <QString>

#include <memory>

#include "services/credential_store.h"

// A credential store in memory. Its vault is shared, so a test can look inside and hand the same vault to the
// next context, as a restart would find the operating system's store. `available = false` plays a machine
// where no credential store answers.
class MemoryCredentialStore : public CredentialStore {
public:
    struct Vault {
        QHash<QString, QString> entries;
        bool available = true;
    };

    explicit MemoryCredentialStore(std::shared_ptr<Vault> vault = std::make_shared<Vault>())
        : _vault(std::move(vault)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!_vault->available || !_vault->entries.contains(key)) co_return std::nullopt;
        co_return _vault->entries.value(key);
    }

    QCoro::Task<bool> write(QString key, QString value) override {
        if (!_vault->available) co_return false;
        _vault->entries.insert(key, value);
        co_return true;
    }

    QCoro::Task<> remove(QString key) override {
        if (_vault->available) _vault->entries.remove(key);
        co_return;
    }

private:
    std::shared_ptr<Vault> _vault;
};
