#pragma once

#include <QJsonObject>
#include <QString>

#include "context_fixture.h"
#include "models/produto.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"

#include <optional>

// A fresh shared context against its own seeded stand-in backend, for what the checkout's dialogs hold
// (tested without a window) and for the dialogs themselves (PdvDialogsFixture).
struct PdvSessionFixture : ContextFixture {
    PdvProvider &pdv() { return context->provider<PdvProvider>(); }
    ConfiguracoesProvider &configuracoes() { return context->provider<ConfiguracoesProvider>(); }

    // A product kept by the stand-in, as the checkout's look-ups read it.
    Produto produto(qint64 id) {
        return Produto::fromJson(
            server().store().get(QStringLiteral("produtos"), id).value_or(QJsonObject()));
    }
    // A product of the given price, added to the stand-in's catalogue.
    Produto novoProduto(double preco, const QString &unidade = QStringLiteral("un")) {
        static int serial = 0;
        const QJsonObject p = server().store().create(
            QStringLiteral("produtos"),
            QJsonObject{{"descricao", QStringLiteral("Produto de teste %1").arg(++serial)},
                        {"codigo_barras", QStringLiteral("20000000%1").arg(serial)},
                        {"unidade", unidade},
                        {"preco_venda", preco},
                        {"preco_custo", preco / 2},
                        {"estoque_atual", 1000},
                        {"ativo", 1}});
        return Produto::fromJson(p);
    }
    // A cart whose total is exactly `total`, in one line.
    void carrinho(double total) { pdv().adicionarProduto(novoProduto(total)); }

    void setConfig(const QString &chave, const std::optional<QString> &valor) {
        for (const QJsonObject &c :
             server().store().find(QStringLiteral("configuracoes"), [&](const QJsonObject &c) {
                 return c.value(QStringLiteral("chave")).toString() == chave;
             }))
            server().store().remove(QStringLiteral("configuracoes"),
                                    c.value(QStringLiteral("id")).toInteger());
        if (valor)
            server().store().create(QStringLiteral("configuracoes"),
                                    QJsonObject{{"chave", chave}, {"valor", *valor}});
        awaitTask(configuracoes().carregarConfigs());
    }
};
