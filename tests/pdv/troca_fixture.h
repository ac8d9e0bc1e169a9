#pragma once

#include <QJsonObject>

#include "backend_fixture.h"
#include "models/devolucao_documento.h"
#include "providers/devolucoes_provider.h"
#include "test_support.h"
#include "vendas_seed.h"

// A client against its own stand-in, the returns provider over it and a sale to take goods back from: 2 x
// Arroz at 27.90 and 2.5 kg of Banana at 6.98, 73.25 in all.
struct TrocaFixture : ApiFixture {
    // The client goes first: a search a test left waiting resumes, failed, while the provider still stands.
    ~TrocaFixture() { client.reset(); }

    DevolucoesProvider provider{&api()};
    QJsonObject venda = registrarVenda(api(), {{1, 2, 27.9}, {13, 2.5, 6.98}}, {{"cliente_id", 3}});

    // Another terminal takes one Arroz of the sale back.
    bool outraDevolucaoDeUmArroz() {
        DevolucaoDocumento outra;
        outra.vendaId = venda["id"].toInteger();
        outra.tipo = DevolucaoDocumento::tipoDevolucao;
        outra.motivo = QStringLiteral("Defeito");
        outra.formaRestituicao = QStringLiteral("credito");
        outra.itens.append(DevolucaoDocumentoItem{1, 1});
        return bool(awaitTask(provider.criarDevolucao(outra)));
    }
};
