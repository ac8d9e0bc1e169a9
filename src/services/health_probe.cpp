#include "services/health_probe.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include "helpers/wait_for_signal.h"

namespace {

// One manager for every probe, owned by the application so that a pending reply never outlives it while
// a screen that asked has gone.
QNetworkAccessManager *probeManager() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // The server is on the local network: never route it through a system proxy.
        manager->setProxy(QNetworkProxy::NoProxy);
    }
    return manager;
}

} // namespace

QCoro::Task<std::optional<int>> probeHealth(QString serverUrl, std::chrono::milliseconds timeout) {
    const QUrl url(serverUrl + QStringLiteral("/api/health"), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;

    QNetworkReply *reply = probeManager()->get(QNetworkRequest(url));
    // Released only after the wait: a deleteLater tied to `finished` could destroy the reply before the
    // waiting coroutine resumes, and it would never resume.
    QPointer<QNetworkReply> guard(reply);
    const bool finished =
        reply->isFinished() || co_await waitForSignal(reply, &QNetworkReply::finished, timeout);
    if (!guard) co_return std::nullopt;
    reply->deleteLater();
    if (!finished) {
        reply->abort();
        co_return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) co_return std::nullopt;
    co_return status.toInt();
}
