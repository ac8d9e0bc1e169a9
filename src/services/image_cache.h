#pragma once

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

class ApiClient;
class QNetworkAccessManager;

// Pictures the server hosts (product pictures under /uploads), fetched without the session's credentials
// and kept within a bound: whole pictures for the enlarged views, and small square thumbnails for grids,
// which are asked for while painting and arrive later. A picture that could not be loaded is not asked for
// again. One shared instance, created like the area providers. A picture is named by its whole address or
// by its path on the server (ApiConfig::uploadUrl), completed with the client's server address.
class ImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout{20000};
    static constexpr qint64 defaultImagensBytes = 32 * 1024 * 1024;
    static constexpr qint64 defaultMiniaturasBytes = 8 * 1024 * 1024;

    // Only the client's server address is used: these files are public and go without its token.
    explicit ImageCache(ApiClient *api = nullptr, QObject *parent = nullptr);

    // The whole picture; none when it cannot be fetched or decoded.
    QCoro::Task<std::optional<QImage>> imagem(QString url);

    // The picture cropped to fill a square of `lado` device pixels, when kept; otherwise none, and unless the
    // picture failed before it is fetched: miniaturaPronta(url) tells when it is ready (or failed).
    std::optional<QPixmap> miniatura(const QString &url, int lado);
    bool falhou(const QString &url) const { return _falhas.contains(_endereco(url)); }
    int carregando() const { return int(_emAndamento.size()); }

    // Tests and benchmarks shorten the wait and the bounds; the program keeps the defaults.
    void setTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    void setLimites(qint64 imagensBytes, qint64 miniaturasBytes);
    qint64 bytesMiniaturas() const { return qint64(_miniaturas.totalCost()) * 1024; }
    qint64 bytesImagens() const { return qint64(_imagens.totalCost()) * 1024; }

signals:
    void miniaturaPronta(const QString &url);

private:
    QString _endereco(const QString &url) const;
    QCoro::Task<std::optional<QByteArray>> _baixar(QString url);
    QCoro::Task<> _carregarMiniatura(QString url, int lado);
    void _falhar(const QString &url);

    QPointer<const ApiClient> _api;
    QNetworkAccessManager *_manager;
    std::chrono::milliseconds _timeout = defaultTimeout;
    // Costs in kilobytes.
    QCache<QString, QImage> _imagens;
    QCache<QString, QPixmap> _miniaturas;
    QSet<QString> _emAndamento;
    QSet<QString> _falhas;
};
