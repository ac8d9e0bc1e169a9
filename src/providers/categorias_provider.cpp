#include "providers/categorias_provider.h"

#include "config/api_config.h"
#include "helpers/envelope.h"
#include "helpers/json_readers.h"
#include "services/api_client.h"

CategoriasProvider::CategoriasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}

QCoro::Task<> CategoriasProvider::carregarCategorias() {
    const LoadSequence::Ticket ticket = _loads.start();
    _isLoading = true;
    _error.reset();
    emit changed();
    try {
        const QJsonObject answer = co_await _api->get(ApiConfig::categorias());
        QList<Categoria> categorias = envelope::records<Categoria>(answer, QStringLiteral("categorias"));
        if (!_loads.isCurrent(ticket)) co_return;
        _categorias = std::move(categorias);
    } catch (const std::exception &e) {
        if (!_loads.isCurrent(ticket)) co_return;
        _error = failureText(e);
    }
    _isLoading = false;
    emit changed();
}

QCoro::Task<std::optional<Categoria>> CategoriasProvider::criarCategoria(QJsonObject body) {
    const QJsonObject answer = co_await _api->post(ApiConfig::categorias(), body);
    std::optional<Categoria> criada;
    if (const std::optional<QJsonObject> data = envelope::objectIfAny(answer)) {
        try {
            criada = Categoria::fromJson(*data);
        } catch (const FormatException &) {
            // Stored all the same: the reload shows it.
        }
    }
    co_await carregarCategorias();
    co_return criada;
}

QCoro::Task<> CategoriasProvider::atualizarCategoria(qint64 id, QJsonObject body) {
    co_await _api->put(ApiConfig::categoriaById(id), body);
    co_await carregarCategorias();
}

QCoro::Task<> CategoriasProvider::excluirCategoria(qint64 id) {
    co_await _api->del(ApiConfig::categoriaById(id));
    co_await carregarCategorias();
}
