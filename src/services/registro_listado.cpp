/*
 * Finds a record's row in a server list by its id, searching first with the text the client showed
 * for it and then over the whole list, and turns that row into where a deletion stands.
 * LeituraDaExclusao packages this as a MudancaPendente reading. Each reader it hands out writes
 * into one shared optional whether the record was found deactivated. exclusao() then prefers that
 * finding over the server's answer, so it is only meaningful once mudar has finished.
 */
#include "services/registro_listado.h"

#include "helpers/json_readers.h"
#include "services/exclusao_listada.h"

namespace registro_listado {

QCoro::Task<std::optional<QJsonObject>> ler(ApiClient *api, ListaDoServidor lista, qint64 id,
                                            std::optional<QString> texto, QString chaveDaBusca) {
    const QueryParams filtros = lista.filtros;
    // Without a text the loop starts at pass 1 and reads only the whole list. With one, pass 0
    // adds the search filter and pass 1 falls back to the unfiltered list, so a record renamed
    // since it was shown is still found.
    for (int passo = texto ? 0 : 1; passo < 2; ++passo) {
        ListaDoServidor pagina = lista;
        // Each pass starts again from the caller's filters, so the search term added on pass 0
        // never leaks into pass 1.
        pagina.filtros = filtros;
        if (passo == 0) pagina.filtros.append({chaveDaBusca, *texto});
        const QList<QJsonObject> linhas = co_await lista_do_servidor::ler(api, std::move(pagina));
        for (const QJsonObject &linha : linhas)
            if (json::readInt(linha, QStringLiteral("id")) == id) co_return linha;
    }
    co_return std::nullopt;
}

QCoro::Task<SituacaoDoRegistro> situacaoDaExclusao(ApiClient *api, ListaDoServidor lista, qint64 id,
                                                   std::optional<QString> texto, QString chaveDaBusca) {
    const std::optional<QJsonObject> linha =
        co_await ler(api, std::move(lista), id, std::move(texto), std::move(chaveDaBusca));
    co_return exclusao_listada::situacao(linha);
}

namespace {

QCoro::Task<SituacaoDoRegistro> lerExclusao(ApiClient *api, ListaDoServidor lista, qint64 id,
                                            std::optional<QString> texto, QString chaveDaBusca,
                                            std::shared_ptr<std::optional<bool>> inativado) {
    const SituacaoDoRegistro situacao =
        co_await situacaoDaExclusao(api, std::move(lista), id, std::move(texto), std::move(chaveDaBusca));
    // Only a reading that found the deletion done sets the shared flag; any other outcome leaves
    // it as it was.
    if (situacao.estado == SituacaoDoRegistro::Estado::ComoPedido)
        *inativado = Exclusao::fromJson(situacao.registro.value_or(QJsonObject())).inativado;
    co_return situacao;
}

} // namespace

LeituraDaExclusao::LeituraDaExclusao(ApiClient *api, ListaDoServidor lista, qint64 id,
                                     std::optional<QString> texto, QString chaveDaBusca)
    : _api(api)
    , _lista(std::move(lista))
    , _id(id)
    , _texto(std::move(texto))
    , _chaveDaBusca(std::move(chaveDaBusca)) {}

MudancaPendente::Ler LeituraDaExclusao::ler() const {
    return [api = _api, lista = _lista, id = _id, texto = _texto, chave = _chaveDaBusca,
            inativado = _inativado](QJsonObject) {
        return lerExclusao(api, lista, id, texto, chave, inativado);
    };
}

Exclusao LeituraDaExclusao::exclusao(const QJsonObject &resposta) const {
    // An empty flag means no reading found the deletion done, so the server's own answer is read
    // instead.
    if (!*_inativado) return Exclusao::fromJson(resposta);
    Exclusao lida;
    lida.inativado = **_inativado;
    lida.lida = true;
    return lida;
}

} // namespace registro_listado
