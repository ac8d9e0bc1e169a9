#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "screens/categorias/categorias_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/compras/compras_screen.h"
#include "screens/consignacoes/consignacoes_screen.h"
#include "screens/contas_pagar/contas_pagar_screen.h"
#include "screens/fornecedores/fornecedores_screen.h"
#include "screens/ordens_servico/ordens_servico_screen.h"
#include "screens/servicos/servicos_screen.h"
#include "screens/vendas/vendas_screen.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/request_dialog.h"

#include <functional>
#include <memory>

namespace tst_state_changes_over_lost_answer {

// How the first try's answer is lost, and what the next confirmation meets.
enum Cenario {
    // The stand-in carried the write out, then dropped the connection: the next confirmation finds it done.
    Registrada,
    // Dropped before the stand-in acted: the next confirmation finds it as before and sends it again.
    NaoRegistrada,
    // Carried out and dropped, but the next confirmation's reading still shows it as before (a reading that
    // lags): the write goes again and is refused as already done; that refusal is checked against the record.
    JaAssimRecusada,
    // Dropped before the stand-in acted, and the record renamed meanwhile, so that the search by the name the
    // list showed finds it no more: read through the whole list, it still stands as before and goes again.
    NaoRegistradaRenomeada,
};

// One write that moves a record's state, as a user starts it from its screen.
struct Escrita {
    std::function<QWidget *(AppContext &)> tela;
    // A text of the record's row, and the row's action that starts the write.
    QString linha;
    QString acao;
    // The confirming button of the question (or dialog) that sends it.
    QString confirmar;
    // The write's request, and the path that reads where the record stands.
    QString metodo;
    QString caminho;
    QString leitura;
    // The usual success text as the server answered it, and, where it differs, as a look after the lost
    // answer found the record (a deletion: the demo shop's records have history, the server only deactivates
    // them and says so, and a look that found one deactivated says so in the screen's own words); none for a
    // screen whose list alone shows it.
    QStringList sucesso;
    // The stand-in's record stands as the write asks.
    std::function<bool(DevServer &)> feito;
    // The record's row as the screen shows it afterwards (none once it is gone) shows the new state.
    std::function<bool(const std::optional<QStringList> &)> mostra;
    // Renames the record on the stand-in; none for a write whose look does not search by name.
    std::function<void(DevServer &)> renomear;
};

const QString POST = QStringLiteral("POST");
const QString DEL = QStringLiteral("DELETE");

std::optional<QJsonObject> registro(DevServer &server, const char *colecao, qint64 id) {
    return server.store().get(QString::fromLatin1(colecao), id);
}

bool comStatus(DevServer &server, const char *colecao, qint64 id, const char *status) {
    const auto r = registro(server, colecao, id);
    return r && r->value(QStringLiteral("status")).toString() == QLatin1String(status);
}

// Deleted, or only deactivated as the server does with a record with history.
bool excluido(DevServer &server, const char *colecao, qint64 id) {
    const auto r = registro(server, colecao, id);
    if (!r) return true;
    const QJsonValue ativo = r->value(QStringLiteral("ativo"));
    return ativo == QJsonValue(false) || ativo == QJsonValue(0);
}

auto linhaMostra(const QString &texto) {
    return [texto](const std::optional<QStringList> &linha) { return linha && linha->contains(texto); };
}
// Gone from the list, or shown inactive.
auto linhaSumiuOu(const QString &texto) {
    return [texto](const std::optional<QStringList> &linha) { return !linha || linha->contains(texto); };
}

// Gives the record a name its old one does not find.
std::function<void(DevServer &)> renomeia(const char *colecao, qint64 id, const char *chave) {
    return [colecao, id, chave](DevServer &server) {
        server.store().update(QString::fromLatin1(colecao), id,
                              {{QString::fromLatin1(chave), QStringLiteral("Nome trocado depois do envio")}});
    };
}

template <typename Tela> std::function<QWidget *(AppContext &)> telaDe() {
    return [](AppContext &context) -> QWidget * { return new Tela(context); };
}

QHash<QString, Escrita> escritas() {
    QHash<QString, Escrita> e;
    e.insert(QStringLiteral("sale cancelled"),
             {telaDe<VendasScreen>(),
              QString(),
              QStringLiteral("Cancelar"),
              QStringLiteral("Cancelar Venda"),
              POST,
              QString(),
              QString(),
              {QStringLiteral("Venda cancelada com sucesso")},
              [](DevServer &s) { return comStatus(s, "vendas", 3, "cancelada"); },
              linhaMostra(QStringLiteral("Cancelada"))});
    e.insert(QStringLiteral("quote converted"),
             {telaDe<VendasScreen>(),
              QString(),
              QStringLiteral("Converter em Venda"),
              QStringLiteral("Converter em Venda"),
              POST,
              QString(),
              QString(),
              {QStringLiteral("Orcamento convertido em venda!")},
              [](DevServer &s) { return comStatus(s, "vendas", 3, "finalizada"); },
              linhaMostra(QStringLiteral("Finalizada"))});
    e.insert(QStringLiteral("service order cancelled"),
             {telaDe<OrdensServicoScreen>(),
              QStringLiteral("000004"),
              QStringLiteral("Cancelar"),
              QStringLiteral("Sim, Cancelar"),
              POST,
              QStringLiteral("/api/ordens-servico/4/cancelar"),
              QStringLiteral("/api/ordens-servico/4"),
              {QStringLiteral("OS cancelada")},
              [](DevServer &s) { return comStatus(s, "ordens_servico", 4, "cancelada"); },
              linhaMostra(QStringLiteral("Cancelada"))});
    e.insert(QStringLiteral("service order finished"),
             {telaDe<OrdensServicoScreen>(),
              QStringLiteral("000004"),
              QStringLiteral("Finalizar"),
              QStringLiteral("Finalizar OS"),
              POST,
              QStringLiteral("/api/ordens-servico/4/finalizar"),
              QStringLiteral("/api/ordens-servico/4"),
              {QStringLiteral("OS finalizada com sucesso")},
              [](DevServer &s) { return comStatus(s, "ordens_servico", 4, "finalizada"); },
              linhaMostra(QStringLiteral("Finalizada"))});
    e.insert(QStringLiteral("consignment cancelled"),
             {telaDe<ConsignacoesScreen>(),
              QStringLiteral("000001"),
              QStringLiteral("Cancelar consignação"),
              QStringLiteral("Sim, cancelar"),
              POST,
              QStringLiteral("/api/consignacoes/1/cancelar"),
              QStringLiteral("/api/consignacoes/1"),
              {QStringLiteral("Consignação cancelada")},
              [](DevServer &s) { return comStatus(s, "consignacoes", 1, "cancelada"); },
              linhaMostra(QStringLiteral("Cancelada"))});
    e.insert(QStringLiteral("payable cancelled"),
             {telaDe<ContasPagarScreen>(),
              QStringLiteral("Aluguel da loja"),
              QStringLiteral("Cancelar"),
              QStringLiteral("Cancelar Conta"),
              POST,
              QStringLiteral("/api/contas-pagar/1/cancelar"),
              QStringLiteral("/api/contas-pagar"),
              {QStringLiteral("Conta cancelada com sucesso")},
              [](DevServer &s) { return comStatus(s, "contas_pagar", 1, "cancelado"); },
              linhaMostra(QStringLiteral("Cancelado"))});
    e.insert(QStringLiteral("payable deleted"),
             {telaDe<ContasPagarScreen>(),
              QStringLiteral("Aluguel da loja"),
              QStringLiteral("Excluir"),
              QStringLiteral("Excluir"),
              DEL,
              QStringLiteral("/api/contas-pagar/1"),
              QStringLiteral("/api/contas-pagar"),
              {QStringLiteral("Conta excluida com sucesso")},
              [](DevServer &s) { return !registro(s, "contas_pagar", 1); },
              [](const std::optional<QStringList> &linha) { return !linha; }});
    e.insert(QStringLiteral("category deleted"),
             {telaDe<CategoriasScreen>(),
              QStringLiteral("Mercearia"),
              QStringLiteral("Excluir"),
              QStringLiteral("Excluir"),
              DEL,
              QStringLiteral("/api/categorias/1"),
              QStringLiteral("/api/categorias"),
              {},
              [](DevServer &s) { return !registro(s, "categorias", 1); },
              [](const std::optional<QStringList> &linha) { return !linha; }});
    e.insert(QStringLiteral("purchase deleted"),
             {telaDe<ComprasScreen>(),
              QString(),
              QStringLiteral("Excluir"),
              QStringLiteral("Excluir"),
              DEL,
              QStringLiteral("/api/compras/1"),
              QStringLiteral("/api/compras/1"),
              {},
              [](DevServer &s) { return !registro(s, "compras", 1); },
              [](const std::optional<QStringList> &linha) { return !linha; }});
    e.insert(QStringLiteral("customer deleted"), {telaDe<ClientesScreen>(),
                                                  QStringLiteral("Maria Aparecida Souza"),
                                                  QStringLiteral("Excluir"),
                                                  QStringLiteral("Excluir"),
                                                  DEL,
                                                  QStringLiteral("/api/clientes/1"),
                                                  QStringLiteral("/api/clientes"),
                                                  {QStringLiteral("Cliente possui historico e foi inativado"),
                                                   QStringLiteral("Cliente inativado")},
                                                  [](DevServer &s) { return excluido(s, "clientes", 1); },
                                                  linhaSumiuOu(QStringLiteral("Inativo")),
                                                  renomeia("clientes", 1, "nome")});
    e.insert(QStringLiteral("supplier deleted"),
             {telaDe<FornecedoresScreen>(),
              QString(),
              QStringLiteral("Excluir"),
              QStringLiteral("Excluir"),
              DEL,
              QStringLiteral("/api/fornecedores/1"),
              QStringLiteral("/api/fornecedores"),
              {QStringLiteral("Fornecedor possui historico e foi inativado"),
               QStringLiteral("Fornecedor inativado")},
              [](DevServer &s) { return excluido(s, "fornecedores", 1); },
              linhaSumiuOu(QStringLiteral("Inativo")),
              renomeia("fornecedores", 1, "razao_social")});
    e.insert(QStringLiteral("service deleted"), {telaDe<ServicosScreen>(),
                                                 QStringLiteral("Entrega em domicilio"),
                                                 QStringLiteral("Excluir"),
                                                 QStringLiteral("Excluir"),
                                                 DEL,
                                                 QStringLiteral("/api/servicos/1"),
                                                 QStringLiteral("/api/servicos"),
                                                 {QStringLiteral("Servico possui historico e foi inativado"),
                                                  QStringLiteral("Servico inativado")},
                                                 [](DevServer &s) { return excluido(s, "servicos", 1); },
                                                 linhaSumiuOu(QStringLiteral("Inativo")),
                                                 renomeia("servicos", 1, "descricao")});
    return e;
}

// Every write that moves a record's state over a lost answer, from its own screen against the stand-in: the
// question (or dialog) says that the outcome is unknown and stays; the next confirmation reads the record
// first and ends as the usual success once it stands as asked, the screen showing it, the write carried out
// once.
class TestStateChangesOverLostAnswer : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    std::unique_ptr<QWidget> tela;

    DevServer &server() { return f->server(); }

    // The texts of every column of the first row of any table of the screen where a column shows `texto`.
    std::optional<QStringList> linhaCom(const QString &texto) {
        for (QTableView *tabela : tela->findChildren<QTableView *>()) {
            const QAbstractItemModel *m = tabela->model();
            if (!m || !tabela->isVisible()) continue;
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList textos;
                for (int c = 0; c < m->columnCount(); ++c)
                    textos << m->index(r, c).data().toString();
                if (!textos.filter(texto).isEmpty()) return textos;
            }
        }
        return std::nullopt;
    }

private slots:
    void init() {
        f = std::make_unique<ContextFixture>();
        QVERIFY(f->signInAs({{"papel", "admin"}}));
    }
    void cleanup() {
        tela.reset();
        f.reset();
    }

    void writeOverALostAnswer_data() {
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<int>("cenario");
        const QStringList nomes{
            QStringLiteral("sale cancelled"),          QStringLiteral("quote converted"),
            QStringLiteral("service order cancelled"), QStringLiteral("service order finished"),
            QStringLiteral("consignment cancelled"),   QStringLiteral("payable cancelled"),
            QStringLiteral("payable deleted"),         QStringLiteral("category deleted"),
            QStringLiteral("purchase deleted"),        QStringLiteral("customer deleted"),
            QStringLiteral("supplier deleted"),        QStringLiteral("service deleted")};
        for (const QString &nome : nomes) {
            QTest::newRow(qPrintable(nome + QStringLiteral(": recorded, answer lost")))
                << nome << int(Registrada);
            QTest::newRow(qPrintable(nome + QStringLiteral(": lost before the server acted")))
                << nome << int(NaoRegistrada);
            QTest::newRow(qPrintable(nome + QStringLiteral(": refused as already done after a lost answer")))
                << nome << int(JaAssimRecusada);
            if (escritas().value(nome).renomear)
                QTest::newRow(
                    qPrintable(nome + QStringLiteral(": lost before the server acted, then renamed")))
                    << nome << int(NaoRegistradaRenomeada);
        }
    }

    void writeOverALostAnswer() {
        QFETCH(QString, escrita);
        QFETCH(int, cenario);
        Escrita e = escritas().value(escrita);
        // The sales screen lists today's documents: a quote recorded now, number 3.
        if (e.caminho.isEmpty()) {
            const QJsonObject orcamento = registrarVenda(f->api(), {{1, 2, 27.9}}, {{"tipo", "Orcamento"}});
            QCOMPARE(orcamento.value("id").toInteger(), 3);
            e.linha = orcamento.value("numero").toString();
            e.caminho = e.acao == QLatin1String("Cancelar") ? QStringLiteral("/api/vendas/3/cancelar")
                                                            : QStringLiteral("/api/vendas/3/converter");
            e.leitura = QStringLiteral("/api/vendas/3");
        }
        tela.reset(e.tela(*f->context));
        tela->resize(1280, 800);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // The row by its text, or the first row of a list whose rows have no name of their own.
        if (e.linha.isEmpty()) {
            QTableView *tabela = nullptr;
            QTRY_VERIFY((tabela = tela->findChild<QTableView *>()) && tabela->model()->rowCount() > 0);
            e.linha = tabela->model()->index(0, 0).data().toString();
        }
        QTRY_VERIFY2(linhaCom(e.linha), qPrintable(e.linha));
        // How the record stood before, as its reading answers it.
        const QJsonObject antes = awaitTask(f->api().get(f->backend.url() + e.leitura));
        const qsizetype enviadas = server().requestsTo(e.metodo, e.caminho).size();

        const bool registrou = cenario == Registrada || cenario == JaAssimRecusada;
        loseNextAnswer(server(), e.metodo, e.caminho, registrou);
        QVERIFY2(runRowActionOf(tela.get(), e.linha, e.acao), qPrintable(e.acao));
        QPointer<QDialog> d;
        QTRY_VERIFY((d = writeDialogShown(tela.get())));
        buttonNamed(d, e.confirmar)->click();
        QTRY_VERIFY2(!d || !d->isVisible() || answerLostIn(d), "the outcome was not told unknown");
        QVERIFY2(d && d->isVisible(),
                 qPrintable(QStringLiteral("closed over a lost answer: ") + snackText(tela.get())));
        QVERIFY(!busyIn(d));
        QCOMPARE(e.feito(server()), registrou);
        QCOMPARE(server().requestsTo(e.metodo, e.caminho).size(), enviadas + 1);

        if (cenario == JaAssimRecusada) {
            DevOverride comoAntes = DevOverride::json(200, antes);
            comoAntes.once = true;
            server().overrideRoute(QStringLiteral("GET"), e.leitura, comoAntes);
        }
        if (cenario == NaoRegistradaRenomeada) e.renomear(server());
        buttonNamed(d, e.confirmar)->click();
        QTRY_VERIFY2(!d || !d->isVisible(), "the next confirmation did not end");
        QVERIFY(e.feito(server()));
        QCOMPARE(server().requestsTo(e.metodo, e.caminho).size(), enviadas + (cenario == Registrada ? 1 : 2));
        QTRY_VERIFY2(e.mostra(linhaCom(e.linha)),
                     qPrintable(linhaCom(e.linha).value_or(QStringList()).join('|')));
        const QString aviso = snackText(tela.get());
        if (e.sucesso.isEmpty())
            QVERIFY2(!aviso.startsWith(QStringLiteral("Erro")), qPrintable(aviso));
        else
            QCOMPARE(aviso, cenario == Registrada ? e.sucesso.last() : e.sucesso.first());
    }
};

TAREVO_TEST_MAIN(TestStateChangesOverLostAnswer)

} // namespace tst_state_changes_over_lost_answer

#include "tst_state_changes_over_lost_answer.moc"
