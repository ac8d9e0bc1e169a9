/*
 * Stores, reads and removes secrets in the system keychain through QtKeychain jobs. Each public
 * method builds a job scoped to serviceName(), sets its key and hands it to runJob, which starts
 * it and waits up to `_timeout` for `finished`. A job that finished is deleted by the method that
 * made it; one that timed out is left to delete itself when it finally finishes.
 */
#include "services/credential_store.h"

#include <QCoreApplication>
#include <QPointer>
#include <qt6keychain/keychain.h>

#include "helpers/wait_for_signal.h"

namespace {

// Runs a prepared job and waits for it: none when it did not finish in time (it is then left to finish on its
// own and deletes itself), else whether it succeeded. A finished job is the caller's to delete.
QCoro::Task<std::optional<bool>> runJob(QKeychain::Job *job, std::chrono::milliseconds timeout) {
    // Auto-delete stays off so the job survives its own `finished` signal and its error and text
    // can still be read afterwards.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // The guard notices if the job is destroyed while the coroutine is suspended, so it is never
    // touched after that.
    QPointer<QKeychain::Job> guard(job);
    // The wait is set up before start() so a job that finishes at once is not missed.
    auto finished = waitForSignal(job, &QKeychain::Job::finished, timeout);
    job->start();
    const bool done = co_await std::move(finished);
    if (!guard) co_return std::nullopt;
    if (!done) {
        // After a time-out the job is still running and nobody owns it: it schedules its own
        // deletion once it finishes.
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        co_return std::nullopt;
    }
    co_return job->error() == QKeychain::NoError;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, std::chrono::milliseconds timeout)
    : _service(std::move(service))
    , _timeout(timeout) {}

QString KeychainCredentialStore::serviceName() const {
    if (!_service.isEmpty()) return _service;
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // With both names empty the fixed fallback is used; with organisation "org" and application
    // "app" the result is "org/app".
    if (organisation.isEmpty()) return application.isEmpty() ? QStringLiteral("tarevo-pdv") : application;
    return organisation + QLatin1Char('/') + application;
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key) {
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(key);
    const std::optional<bool> ok = co_await runJob(job, _timeout);
    if (!ok) co_return std::nullopt;
    // deleteLater only deletes once control returns to the event loop, so textData() below still
    // reads a live job.
    job->deleteLater();
    if (!*ok) co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value) {
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(key);
    job->setTextData(value);
    const std::optional<bool> ok = co_await runJob(job, _timeout);
    if (ok) job->deleteLater();
    co_return ok.value_or(false);
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(key);
    const std::optional<bool> ok = co_await runJob(job, _timeout);
    if (ok) job->deleteLater();
}
