/*
 * Fetches server pictures through its own proxy-free manager and keeps them in two QCaches costed
 * in kilobytes. imagem() awaits a download and a decode and stores the whole picture by address.
 * miniatura() answers only from the cache and otherwise starts _carregarMiniatura, which emits
 * miniaturaPronta when it ends. _emAndamento holds one load per size and address, and _falhas
 * keeps a failed address from being fetched again.
 */
#include "services/image_cache.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "helpers/wait_for_signal.h"
#include "services/api_client.h"
#include "services/image_decode.h"

namespace {

// Whole kilobytes, at least one: 500 bytes cost 1, and 3000 bytes cost 2.
int custoKb(qint64 bytes) {
    return int(std::max<qint64>(1, bytes / 1024));
}

// A 64-pixel thumbnail of u is keyed "64@u", so each size of one address is kept apart.
QString chave(const QString &url, int lado) {
    return QString::number(lado) + QLatin1Char('@') + url;
}

} // namespace

ImageCache::ImageCache(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _manager(new QNetworkAccessManager(this)) {
    // The shop's server is on the local network: never through a system proxy.
    _manager->setProxy(QNetworkProxy::NoProxy);
    setLimites(defaultImagensBytes, defaultMiniaturasBytes);
}

void ImageCache::setLimites(qint64 imagensBytes, qint64 miniaturasBytes) {
    _imagens.setMaxCost(custoKb(imagensBytes));
    _miniaturas.setMaxCost(custoKb(miniaturasBytes));
}

// With no client, or once it has gone, the text is fetched as given.
QString ImageCache::_endereco(const QString &url) const {
    return _api ? _api->config().address(url) : url;
}

QCoro::Task<std::optional<QByteArray>> ImageCache::_baixar(QString url) {
    QNetworkRequest request{QUrl(url)};
    // A redirect is not followed, and its 3xx status then fails the 2xx check below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = _manager->get(request);
    QPointer<QNetworkReply> guard(reply);
    const bool terminou = co_await waitForSignal(reply, &QNetworkReply::finished, _timeout);
    // Nothing of the reply is touched if it was destroyed during the wait.
    if (!guard) co_return std::nullopt;
    if (!terminou) {
        // Dropped, not cancelled: the reply cleans itself up whenever it ends.
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        co_return std::nullopt;
    }
    reply->deleteLater();
    // An answer with no HTTP status reads as 0, which fails the range check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) co_return std::nullopt;
    co_return reply->readAll();
}

QCoro::Task<std::optional<QImage>> ImageCache::imagem(QString url) {
    url = _endereco(url);
    if (const QImage *kept = _imagens.object(url)) co_return *kept;
    QPointer<ImageCache> self(this);
    const std::optional<QByteArray> bytes = co_await _baixar(url);
    if (!self) co_return std::nullopt;
    const std::optional<QImage> image = bytes ? imagens::decodificar(*bytes) : std::nullopt;
    if (!image) co_return std::nullopt;
    // The cost comes from the decoded size: a 1000×1000 picture at four bytes per pixel costs
    // 4000000 / 1024 = 3906.
    _imagens.insert(url, new QImage(*image), custoKb(image->sizeInBytes()));
    co_return image;
}

std::optional<QPixmap> ImageCache::miniatura(const QString &nome, int lado) {
    const QString url = _endereco(nome);
    if (const QPixmap *kept = _miniaturas.object(chave(url, lado))) return *kept;
    // _falhas is keyed by address alone, so a failure at any size blocks every size of that
    // address.
    if (!_falhas.contains(url) && !_emAndamento.contains(chave(url, lado))) _carregarMiniatura(url, lado);
    return std::nullopt;
}

QCoro::Task<> ImageCache::_carregarMiniatura(QString url, int lado) {
    const QString k = chave(url, lado);
    // Marked before the download, so repaints during it start no second load.
    _emAndamento.insert(k);
    QPointer<ImageCache> self(this);
    const std::optional<QByteArray> bytes = co_await _baixar(url);
    if (!self) co_return;
    _emAndamento.remove(k);
    const std::optional<QImage> image = bytes ? imagens::miniaturaQuadrada(*bytes, lado) : std::nullopt;
    if (!image) {
        _falhar(url);
    } else {
        auto *pixmap = new QPixmap(QPixmap::fromImage(*image));
        _miniaturas.insert(k, pixmap, custoKb(qint64(lado) * lado * 4));
    }
    emit miniaturaPronta(url);
}

void ImageCache::_falhar(const QString &url) {
    // Bounded too: a catalogue browsed for hours must not grow it for ever.
    if (_falhas.size() > 5000) _falhas.clear();
    _falhas.insert(url);
}
