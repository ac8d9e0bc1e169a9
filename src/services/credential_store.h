#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// Where the session's secret is kept. The program uses the operating system's credential store; tests use a
// store in memory. There is deliberately no plain-file implementation.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // None when the key is absent or when no store answers.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // False when the value could not be kept (no store, access refused, no answer in time).
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    // Best effort: an absent key or an unavailable store is not a failure.
    virtual QCoro::Task<> remove(QString key) = 0;
};

// QtKeychain: Windows Credential Manager, the Secret Service on Linux, the Keychain on macOS.
// Its insecure plain-text fallback stays off: without a store nothing is kept.
class KeychainCredentialStore : public CredentialStore {
public:
    // Entries are grouped under `service`. Empty means the application's organisation and name, the same
    // scope as its QSettings, so a test with private settings never touches the program's own entry.
    explicit KeychainCredentialStore(QString service = QString(),
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    QString serviceName() const;

private:
    QString _service;
    std::chrono::milliseconds _timeout;
};
