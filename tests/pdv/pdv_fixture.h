#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "config/api_config.h"
#include "context_fixture.h"
#include "pdv_seed.h"
#include "providers/auth_provider.h"
#include "providers/caixas_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "providers/theme_provider.h"
#include "widget_helpers.h"

// A fresh shared context against its own seeded stand-in backend, with a signed-in user of a role.
struct PdvFixture : ContextFixture {
    PdvFixture() {
        QTRY_VERIFY(!context->auth().isLoading());
        pdv_seed::presuntoEmGramas(server());
    }

    PdvProvider &pdv() { return context->provider<PdvProvider>(); }
    CaixasProvider &caixas() { return context->provider<CaixasProvider>(); }

    bool entrarComo(const QString &papel) {
        return signInAs(QJsonObject{{"papel", papel}, {"nome", "Operador Teste"}});
    }

    // The seed's register 1 (selected first) open or closed.
    void caixa1(const QString &status) {
        server().store().update("caixas", 1, QJsonObject{{"status", status}});
    }

    Produto produto(qint64 id) {
        return Produto::fromJson(server().store().get("produtos", id).value_or(QJsonObject()));
    }

    // Sets a configuration entry in the backend and lets the theme read the configuration.
    void configurar(const QString &chave, const QString &valor) {
        server().store().create("configuracoes", QJsonObject{{"chave", chave}, {"valor", valor}});
        auto &configs = context->provider<ConfiguracoesProvider>();
        awaitTask(configs.carregarConfigs());
        context->theme().carregarConfigs(configs);
    }

    int pedidos(const QString &metodo, const QString &caminho) {
        return int(server().requestsTo(metodo, caminho).size());
    }
};

// Types a code into a field the way a reader does, and Enter.
inline void escanear(QLineEdit *campo, const QString &codigo) {
    QTest::keyClicks(campo, codigo);
    QTest::keyClick(campo, Qt::Key_Return);
}

// The EAN-13 check digit appended to twelve digits.
inline QString ean13(const QString &doze) {
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += (doze.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return doze + QString::number((10 - soma % 10) % 10);
}
