#pragma once

#include "models/produto.h"
#include "models/servico.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class ApiClient;

// Active products and services that match a text, as the server orders them.
struct CatalogoResultados {
    QList<Produto> produtos;
    QList<Servico> servicos;
};

// Searches the products and the services for a text (trimmed by the caller), both requests at once, with
// "busca" and "ativo" "1" and no page. Throws when either request fails or either answer's "data" is no
// list of objects.
QCoro::Task<CatalogoResultados> buscarProdutosEServicos(ApiClient &api, QString texto);
