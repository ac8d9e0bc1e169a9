#pragma once

#include <QCoroSignal>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

#include "helpers/wait_at_most.h"
#include "services/credential_store.h"

// A credential store in memory. Its vault is shared, so a test can look inside and hand the same vault to the
// next context, as a restart would find the operating system's store. `available = false` plays a machine
// where no credential store answers at once; hold() plays one that does not answer at all (a locked keyring,
// a secret service that cannot prompt) until release(), which is also how a late answer arrives.
class MemoryCredentialStore : public CredentialStore {
public:
    struct Vault {
        QHash<QString, QString> entries;
        bool available = true;
        bool writable = true; // false: a store that refuses to keep anything new but still removes
        int waiting = 0;      // operations held back right now

        void hold() {
            if (!_gate) _gate = std::make_unique<WaitLatch>();
        }
        // Lets every held operation answer, in the order they were asked, once the event loop runs (wait
        // for `waiting` to fall to 0); later ones answer at once.
        void release() {
            if (!_gate) return;
            _gate->release();
            // The operations resume through queued calls to the gate, which must outlive them.
            _released.push_back(std::move(_gate));
        }
        QCoro::Task<> answer() {
            if (!_gate) co_return;
            ++waiting;
            co_await qCoro(_gate.get(), &WaitLatch::released);
            --waiting;
        }

    private:
        std::unique_ptr<WaitLatch> _gate;
        std::vector<std::unique_ptr<WaitLatch>> _released;
    };

    explicit MemoryCredentialStore(std::shared_ptr<Vault> vault = std::make_shared<Vault>())
        : _vault(std::move(vault)) {}

    // Each operation keeps the vault, not the store: a held one may answer after its store is gone.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        const std::shared_ptr<Vault> vault = _vault;
        co_await vault->answer();
        if (!vault->available || !vault->entries.contains(key)) co_return std::nullopt;
        co_return vault->entries.value(key);
    }

    QCoro::Task<bool> write(QString key, QString value) override {
        const std::shared_ptr<Vault> vault = _vault;
        co_await vault->answer();
        if (!vault->available || !vault->writable) co_return false;
        vault->entries.insert(key, value);
        co_return true;
    }

    QCoro::Task<> remove(QString key) override {
        const std::shared_ptr<Vault> vault = _vault;
        co_await vault->answer();
        if (vault->available) vault->entries.remove(key);
    }

private:
    std::shared_ptr<Vault> _vault;
};
