#pragma once

#include <QJsonArray>
#include <QTableView>
#include <QTest>

#include "config/api_config.h"
#include "context_fixture.h"
#include "providers/vendas_provider.h"
#include "screens/vendas/vendas_screen.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/icon_actions_delegate.h"

// The sales screen against its own stand-in backend, with only the documents a test records, shown in a
// window of its own.
struct VendasFixture : ContextFixture {
    // A member of the derived fixture: destroyed before the context it shows.
    std::unique_ptr<VendasScreen> screen;

    VendasFixture()
        : ContextFixture([](DevServer &server) { server.store().replaceAll(QStringLiteral("vendas"), {}); }) {
    }

    VendasProvider &provider() { return context->provider<VendasProvider>(); }

    // A finished sale paid in cash through the checkout's route, or with the payments given.
    QJsonObject venda(const QList<ItemVendaSeed> &itens, const QJsonObject &extra = {}) {
        return registrarVenda(api(), itens, extra);
    }
    QJsonObject orcamento(const QList<ItemVendaSeed> &itens) {
        return registrarVenda(api(), itens, {{"tipo", "Orcamento"}});
    }
    void cancelar(const QJsonObject &documento) {
        awaitTask(api().post(ApiConfig::vendaCancelar(documento.value("id").toInteger())));
    }

    // Shown, with its first load done.
    void showScreen() {
        const qsizetype antes = listagens().size();
        screen = std::make_unique<VendasScreen>(*context);
        watchModel(screen->modelo());
        screen->resize(1200, 760);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QTRY_COMPARE(listagens().size(), antes + 1);
        QTRY_VERIFY(!provider().isLoading());
    }

    QList<DevRequest> listagens() {
        return server().requestsTo(QStringLiteral("GET"), QStringLiteral("/api/vendas"));
    }
    QList<std::pair<QString, QString>> ultimaConsulta() {
        return listagens().last().urlQuery().queryItems(QUrl::FullyDecoded);
    }

    int rowOf(const QString &numero) {
        for (int r = 0; r < screen->modelo()->rowCount(); ++r)
            if (screen->modelo()->index(r, vendas_screen::ColunaNumero).data().toString() == numero) return r;
        return -1;
    }
    QString cell(int row, int column) { return screen->modelo()->index(row, column).data().toString(); }

    // Clicks a row action by its tooltip, where the table paints it.
    void acionar(const QString &numero, const QString &acao) {
        const int row = rowOf(numero);
        QVERIFY(row >= 0);
        QTableView *tabela = screen->tabela();
        const Venda venda = static_cast<RecordTableModel<Venda> *>(screen->modelo())->record(row);
        const QList<IconActionsDelegate::Acao> acoes = vendas_screen::acoesDe(venda);
        int posicao = -1;
        for (int i = 0; i < acoes.size(); ++i)
            if (acoes[i].dica == acao) posicao = i;
        QVERIFY2(posicao >= 0, qPrintable(acao));
        const QModelIndex index = screen->modelo()->index(row, vendas_screen::ColunaAcoes);
        tabela->scrollTo(index);
        const QRect botao = IconActionsDelegate::areaDaAcao(tabela->visualRect(index), posicao);
        QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, botao.center());
    }
    void clicarNumero(const QString &numero) {
        const QModelIndex index = screen->modelo()->index(rowOf(numero), vendas_screen::ColunaNumero);
        QTest::mouseClick(screen->tabela()->viewport(), Qt::LeftButton, {},
                          screen->tabela()->visualRect(index).center());
    }
};
