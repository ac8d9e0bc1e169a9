#include "services/registro_listado.h"

#include "helpers/json_readers.h"
#include "services/exclusao_listada.h"

namespace registro_listado {

QCoro::Task<std::optional<QJsonObject>> ler(ApiClient *api, ListaDoServidor lista, qint64 id,
                                            std::optional<QString> texto, QString chaveDaBusca) {
    const QueryParams filtros = lista.filtros;
    for (int passo = texto ? 0 : 1; passo < 2; ++passo) {
        ListaDoServidor pagina = lista;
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

} // namespace registro_listado
