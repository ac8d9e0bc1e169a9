/*
 * Runs nine kinds of write (cash entry, transfer, stock movement, quotes, consignment, service
 * order, returns). In each, this till's answer is lost after the server recorded the write, and a
 * second identical write is recorded by another till. Each kind's member function opens and fills
 * its dialog as a user would, then fills an Escrita with the POST path, the collection, how
 * records are named, the expected question and callbacks to confirm, detect the lost answer and
 * check the success. The test slot snapshots ids, loses the answer, replays the same body through
 * the API and builds the expected answer labels with respostasPara. It then confirms again, checks
 * the question's buttons, picks one and checks that nothing was sent again. The fixture, screen,
 * dialog spies and checkout flow are rebuilt in init and torn down in cleanup in a fixed order.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "context/app_context.h"
#include "context_fixture.h"
#include "helpers/formatting.h"
#include "lost_answer.h"
#include "models/produto.h"
#include "providers/caixas_provider.h"
#include "providers/consignacoes_provider.h"
#include "providers/devolucoes_provider.h"
#include "providers/estoque_provider.h"
#include "providers/ordens_servico_provider.h"
#include "providers/pdv_provider.h"
#include "providers/produtos_provider.h"
#include "providers/vendas_provider.h"
#include "screens/caixas/caixa_dialogs.h"
#include "screens/caixas/caixas_screen.h"
#include "screens/consignacoes/nova_consignacao_dialog.h"
#include "screens/devolucoes/devolucoes_screen.h"
#include "screens/devolucoes/nova_devolucao_dialog.h"
#include "screens/estoque/estoque_screen.h"
#include "screens/estoque/movimento_dialog.h"
#include "screens/ordens_servico/nova_os_dialog.h"
#include "screens/ordens_servico/ordens_servico_screen.h"
#include "screens/pdv/orcamentos.h"
#include "screens/pdv/troca_devolucao_dialog.h"
#include "screens/pdv/troca_devolucao_session.h"
#include "screens/vendas/novo_orcamento_dialog.h"
#include "screens/vendas/vendas_screen.h"
#include "search_picker_helpers.h"
#include "services/api_client.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"

#include <functional>
#include <memory>
#include <optional>

namespace tst_named_look_alike {

using caixas_screen::LancamentoDialog;
using caixas_screen::TransferenciaDialog;

const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");

// How the question names a kind's records: by the number the lists show, by the id they show ("#7"), or
// by the time the server wrote (kinds whose lists show no number).
enum class Nome { Numero, Id, Hora };

// A kind of write, its dialog opened and filled as a user does.
struct Escrita {
    // The POST path the kind sends to; the collection below is where its records land, and ids in
    // it are compared before and after.
    QString caminho;
    QString colecao;
    // Numero unless the kind sets Id or Hora; this decides how respostasPara labels each record.
    Nome nome = Nome::Numero;
    // The question's title, its answers' words for the kind, and its button that sends again.
    QString titulo;
    QString oQue;
    QString deNovo = QStringLiteral("Enviar de novo");
    // Confirms as the user does: the first time it sends, over a lost answer it looks first.
    std::function<void()> confirmar;
    // The dialog says that the answer of what it sent never came.
    std::function<bool()> semResposta;
    // What the question shows over.
    QPointer<QWidget> pai;
    // Ended as a success with `escolhido` (as the stand-in holds it), as the kind shows a success.
    std::function<void(const QJsonObject &escolhido)> terminou;
};

// The time as the lists show it: to the minute, or to the second where `aoSegundo`.
QString hora(const QJsonObject &registro, bool aoSegundo) {
    // Reads the record's "criado_em" as an ISO date-time. A record written at 10:15:07 shows as
    // "10:15" to the minute, or "10:15:07" to the second.
    const QDateTime quando =
        QDateTime::fromString(registro.value(QStringLiteral("criado_em")).toString(), Qt::ISODate);
    return quando.toString(aoSegundo ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                     : QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The answer that names each record (one per time for a transfer's two movements), and the record.
QMap<QString, QJsonObject> respostasPara(const Escrita &e, const QList<QJsonObject> &gravados) {
    // Under Hora, records sharing the exact same "criado_em" collapse into the first one. A
    // transfer's two movements share a time, so they give one answer.
    QList<QJsonObject> registros;
    QStringList horas;
    for (const QJsonObject &r : gravados) {
        const QString quando = r.value(QStringLiteral("criado_em")).toString();
        if (e.nome == Nome::Hora && horas.contains(quando)) continue;
        horas.append(quando);
        registros.append(r);
    }
    // The minute-level text of every kept record, used below to find records that cannot be told
    // apart to the minute.
    QStringList minutos;
    for (const QJsonObject &r : std::as_const(registros))
        minutos.append(hora(r, false));
    QMap<QString, QJsonObject> out;
    for (const QJsonObject &r : std::as_const(registros)) {
        QString qual;
        switch (e.nome) {
        case Nome::Numero:
            qual = r.value(QStringLiteral("numero")).toString();
            break;
        case Nome::Id:
            qual = QString::number(r.value(QStringLiteral("id")).toInteger());
            break;
        case Nome::Hora:
            // Seconds are shown only when another kept record reads the same to the minute.
            // Records at 10:15:07 and 10:15:08 both read "10:15", so each label carries its
            // seconds.
            qual = QStringLiteral("de ") + hora(r, minutos.count(hora(r, false)) > 1);
            break;
        }
        // The label is "E <oQue> <qual>", e.g. "E a devolucao 7" for Id. The map's keys come back
        // sorted, and two records with the same label would leave a single entry.
        out.insert(QStringLiteral("E %1 %2").arg(e.oQue, qual), r);
    }
    return out;
}

// Two tills record the same write at once, and this one's answer is lost after the stand-in recorded it:
// the dialog's look-up finds both and nothing tells which is this one. The question names them, one answer
// each, besides "Voltar" and sending again; the one the user names ends the write as found with that record
// (the kind's success, with that record where it shows one), and nothing is sent again. Each kind through
// its own dialog, filled as a user does.
class TestNamedLookAlike : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // The screen a dialog opens from, or the window it opens over.
    std::unique_ptr<QWidget> tela;
    // The dialog of the write, and how it closed.
    QPointer<RequestDialog> dialogo;
    // Spies on the dialog's finished and closedUnconfirmed signals; pedido replaces them for each
    // dialog.
    std::unique_ptr<QSignalSpy> fechou;
    std::unique_ptr<QSignalSpy> naoConfirmado;
    // The checkout's quote is saved by a flow of questions.
    std::optional<QCoro::Task<>> fluxo;

    DevServer &server() { return f->server(); }

    // Takes ownership through tela, which deletes the screen shown before, then sizes and shows
    // the new one.
    template <typename Tela> Tela *mostrar(Tela *nova) {
        tela.reset(nova);
        nova->resize(1280, 800);
        nova->show();
        return nova;
    }
    // A plain window for dialogs that are built directly, not opened from a screen.
    QWidget *janela() { return mostrar(new QWidget); }

    // The ids now in the collection, kept as a snapshot so novos can tell which records came
    // later.
    QList<qint64> ids(const QString &colecao) {
        QList<qint64> out;
        for (const QJsonValue &r : server().store().all(colecao))
            out.append(r.toObject().value(QStringLiteral("id")).toInteger());
        return out;
    }
    // The records whose id was not in the snapshot `antes`, i.e. those written since it was taken.
    QList<QJsonObject> novos(const QString &colecao, const QList<qint64> &antes) {
        return server().store().find(colecao, [&antes](const QJsonObject &r) {
            return !antes.contains(r.value(QStringLiteral("id")).toInteger());
        });
    }

    // The write sent through `d`'s button `botao` (`botaoDeNovo` once its answer is lost, where it is
    // renamed).
    void pedido(Escrita &e, RequestDialog *d, const QString &botao, const QString &botaoDeNovo = {}) {
        // dialogo is a QPointer, so it turns null when the dialog is deleted; fechouComSucesso
        // accepts that as closed.
        dialogo = d;
        fechou = std::make_unique<QSignalSpy>(d, &QDialog::finished);
        naoConfirmado = std::make_unique<QSignalSpy>(d, &RequestDialog::closedUnconfirmed);
        e.pai = d;
        // True only while the dialog still exists, knows its answer was lost and is no longer busy
        // with a request.
        e.semResposta = [d = QPointer(d)] { return d && d->isAnswerLost() && !d->isBusy(); };
        e.confirmar = [d = QPointer(d), botao, botaoDeNovo] {
            QAbstractButton *b =
                buttonNamed(d, d->isAnswerLost() && !botaoDeNovo.isEmpty() ? botaoDeNovo : botao);
            QVERIFY2(b && b->isEnabled(), qPrintable(botao));
            b->click();
        };
    }
    // The dialog closed as a success, once, and nothing was left unconfirmed.
    void fechouComSucesso() {
        // Exactly one finished signal, carrying the Accepted result code.
        QTRY_COMPARE(fechou->size(), 1);
        QCOMPARE(fechou->first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(naoConfirmado->isEmpty());
        QVERIFY(!dialogo || !dialogo->isVisible());
    }

    // ---- each kind, as its area's tests drive it

    void escolherCaixa(CaixasScreen *caixas, qint64 id) {
        auto *seletor = caixas->findChild<QComboBox *>(QStringLiteral("caixaSelector"));
        // Finds the combo entry whose data is the till's id; the test fails if it is missing.
        const int i = seletor->findData(id);
        QVERIFY(i >= 0);
        seletor->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the test emits it as a user's pick would.
        emit seletor->activated(i);
        QTRY_VERIFY(!f->provider<CaixasProvider>().isLoading());
    }
    CaixasScreen *telaDeCaixas() {
        auto *caixas = mostrar(new CaixasScreen(*f->context));
        // An immediately invoked lambda lets QTRY_VERIFY's bare return be used inside a function
        // that returns a pointer. On failure it still returns the screen, so callers check
        // QTest::currentTestFailed.
        [&] {
            QTRY_VERIFY(!server().requestsTo(GET, QStringLiteral("/api/caixas")).isEmpty());
            QTRY_VERIFY(caixas->area() != CaixasScreen::Area::Carregando);
            escolherCaixa(caixas, 3);
        }();
        return caixas;
    }
    static QString saldo(CaixasScreen *caixas) {
        return caixas->findChild<QLabel *>(QStringLiteral("saldoValor"))->text();
    }

    bool lancamento(Escrita &e) {
        return checked([&] {
            CaixasScreen *caixas = telaDeCaixas();
            QVERIFY(caixas && !QTest::currentTestFailed());
            buttonNamed(caixas, QStringLiteral("Lancamento"))->click();
            LancamentoDialog *d = nullptr;
            QTRY_VERIFY((d = shownDialog<LancamentoDialog>(caixas)));
            QTest::keyClicks(d->findChild<MoneyField *>(), QStringLiteral("40"));
            QTest::keyClicks(d->findChild<QPlainTextEdit *>(), QStringLiteral("Reforco"));
            pedido(e, d, QStringLiteral("Confirmar"));
            e.caminho = QStringLiteral("/api/caixas/lancamento");
            e.colecao = QStringLiteral("caixa_movimentos");
            // Till movements carry no number in the lists, so the question names them by the time
            // the server wrote.
            e.nome = Nome::Hora;
            e.titulo = QStringLiteral("Lancamento talvez registrado");
            e.oQue = QStringLiteral("o lancamento");
            e.terminou = [this, caixas](const QJsonObject &) {
                fechouComSucesso();
                // A cash entry shows no snack message when it succeeds.
                QVERIFY(snackText(caixas).isEmpty());
                // The register as it stands: both entries of R$ 40,00 on R$ 350,00.
                QTRY_COMPARE(saldo(caixas), QStringLiteral("R$\u00a0430,00"));
            };
        });
    }

    bool transferencia(Escrita &e) {
        return checked([&] {
            // Opens till 2 in the store so that it is listed as a destination.
            server().store().update(QStringLiteral("caixas"), 2, QJsonObject{{"status", "aberto"}});
            CaixasScreen *caixas = telaDeCaixas();
            QVERIFY(caixas && !QTest::currentTestFailed());
            buttonNamed(caixas, QStringLiteral("Transferir"))->click();
            TransferenciaDialog *d = nullptr;
            QTRY_VERIFY((d = shownDialog<TransferenciaDialog>(caixas)));
            // The code takes the second combo in the dialog as the destination.
            QComboBox *destino = d->findChildren<QComboBox *>().at(1);
            destino->setCurrentIndex(destino->findData(2));
            emit destino->activated(destino->currentIndex());
            QTest::keyClicks(d->findChild<MoneyField *>(), QStringLiteral("40"));
            pedido(e, d, QStringLiteral("Transferir"));
            e.caminho = QStringLiteral("/api/caixas/transferencia");
            e.colecao = QStringLiteral("caixa_movimentos");
            e.nome = Nome::Hora;
            e.titulo = QStringLiteral("Transferencia talvez registrada");
            e.oQue = QStringLiteral("a transferencia");
            e.terminou = [this, caixas](const QJsonObject &) {
                fechouComSucesso();
                QCOMPARE(snackText(caixas), QStringLiteral("Transferencia realizada com sucesso"));
                // Two transfers of R$ 40,00 out of R$ 350,00 leave R$ 270,00 on the selected till.
                QTRY_COMPARE(saldo(caixas), QStringLiteral("R$\u00a0270,00"));
            };
        });
    }

    bool movimento(Escrita &e) {
        return checked([&] {
            auto *estoque = mostrar(new EstoqueScreen(*f->context));
            const QString posicao = QStringLiteral("/api/estoque/posicao");
            // Waits for exactly one position fetch, so a count of 2 after the success shows that
            // the screen reloaded.
            QTRY_COMPARE(server().requestsTo(GET, posicao).size(), 1);
            QTRY_VERIFY(!f->provider<EstoqueProvider>().isLoading());
            buttonNamed(estoque, QStringLiteral("Movimentar"))->click();
            MovimentoDialog *d = nullptr;
            QTRY_VERIFY((d = shownDialog<MovimentoDialog>(estoque)));
            // The product list fills in asynchronously; the product is chosen only once "Banana
            // Prata" is listed.
            QTRY_VERIFY(d->produtoCombo()->findText(QStringLiteral("Banana Prata")) >= 0);
            QTRY_VERIFY(!f->provider<ProdutosProvider>().isLoading());
            buttonNamed(d, QStringLiteral("Saida"))->click();
            d->produtoCombo()->setCurrentIndex(d->produtoCombo()->findText(QStringLiteral("Banana Prata")));
            // The quantity is typed with a decimal comma, as the field takes it.
            QTest::keyClicks(d->quantidadeField(), QStringLiteral("3,5"));
            QTest::keyClicks(d->observacoesField(), QStringLiteral("Quebra"));
            pedido(e, d, QStringLiteral("Registrar"));
            e.caminho = QStringLiteral("/api/estoque/movimentos");
            e.colecao = QStringLiteral("estoque_movimentos");
            e.nome = Nome::Hora;
            e.titulo = QStringLiteral("Movimentacao talvez registrada");
            e.oQue = QStringLiteral("a movimentacao");
            e.terminou = [this, estoque, posicao](const QJsonObject &) {
                fechouComSucesso();
                QVERIFY(snackText(estoque).isEmpty());
                // Ended as a success: the tab on screen reloads.
                QTRY_COMPARE(server().requestsTo(GET, posicao).size(), 2);
            };
        });
    }

    bool orcamento(Escrita &e) {
        return checked([&] {
            auto *vendas = mostrar(new VendasScreen(*f->context));
            QTRY_VERIFY(!server().requestsTo(GET, QStringLiteral("/api/vendas")).isEmpty());
            QTRY_VERIFY(!f->provider<VendasProvider>().isLoading());
            buttonNamed(vendas, QStringLiteral("Novo Orcamento"))->click();
            NovoOrcamentoDialog *d = nullptr;
            QTRY_VERIFY((d = shownDialog<NovoOrcamentoDialog>(vendas)));
            // Counts the service searches made so far, so the wait below matches exactly the one
            // that typing "bolo" triggers.
            const auto buscas = server().requestsTo(GET, QStringLiteral("/api/servicos")).size();
            d->campoBusca()->setText(QStringLiteral("bolo"));
            QTRY_COMPARE(server().requestsTo(GET, QStringLiteral("/api/servicos")).size(), buscas + 1);
            QTRY_VERIFY(!d->isSearching());
            QAbstractButton *bolo = nullptr;
            // Result rows are found by accessible name; the last match wins, and the test fails if
            // none is a button.
            for (QWidget *w : d->linhasDeResultado())
                if (w->accessibleName() == u"Bolo de Fuba") bolo = qobject_cast<QAbstractButton *>(w);
            QVERIFY(bolo);
            bolo->click();
            pedido(e, d, QStringLiteral("Salvar Orcamento"));
            e.caminho = QStringLiteral("/api/vendas");
            e.colecao = QStringLiteral("vendas");
            e.titulo = QStringLiteral("Orcamento talvez registrado");
            e.oQue = QStringLiteral("o orcamento");
            e.terminou = [this, vendas](const QJsonObject &) {
                fechouComSucesso();
                QCOMPARE(snackText(vendas), QStringLiteral("Orcamento criado com sucesso!"));
            };
        });
    }

    bool consignacao(Escrita &e) {
        return checked([&] {
            QWidget *onde = janela();
            auto *d = new NovaConsignacaoDialog(f->provider<ConsignacoesProvider>(), onde);
            d->show();
            QVERIFY(chooseFromSearch(d, QStringLiteral("Buscar vendedora"), QStringLiteral("Ana"),
                                     QStringLiteral("Ana Beatriz Lima")));
            QVERIFY(chooseFromSearch(d, QStringLiteral("Buscar produto por nome ou código"),
                                     QStringLiteral("bolo"), QStringLiteral("Bolo de Fuba")));
            pedido(e, d, QStringLiteral("Criar Consignação"));
            e.caminho = QStringLiteral("/api/consignacoes");
            e.colecao = QStringLiteral("consignacoes");
            e.titulo = QStringLiteral("Consignação talvez registrada");
            e.oQue = QStringLiteral("a consignação");
            e.terminou = [this, onde](const QJsonObject &escolhida) {
                fechouComSucesso();
                // The snack names the chosen record's number, so finishing with the other till's
                // record would fail here.
                QCOMPARE(snackText(onde), QStringLiteral("Consignação %1 criada")
                                              .arg(escolhida.value(QStringLiteral("numero")).toString()));
            };
        });
    }

    bool ordemDeServico(Escrita &e) {
        return checked([&] {
            auto *ordens = mostrar(new OrdensServicoScreen(*f->context));
            QTRY_VERIFY(!server().requestsTo(GET, QStringLiteral("/api/ordens-servico")).isEmpty());
            QTRY_VERIFY(!f->provider<OrdensServicoProvider>().isLoading());
            buttonNamed(ordens, QStringLiteral("Nova OS"))->click();
            NovaOsDialog *d = nullptr;
            QTRY_VERIFY((d = shownDialog<NovaOsDialog>(ordens)));
            // The client combo is set only after the clients have loaded.
            QTRY_VERIFY(!d->carregandoClientes());
            for (QComboBox *c : d->findChildren<QComboBox *>())
                if (c->accessibleName() == u"Cliente *") c->setCurrentIndex(0);
            for (QLineEdit *c : d->findChildren<QLineEdit *>())
                if (c->accessibleName() == u"Pedido / Referencia")
                    QTest::keyClicks(c, QStringLiteral("PED-77"));
            pedido(e, d, QStringLiteral("Criar OS"));
            e.caminho = QStringLiteral("/api/ordens-servico");
            e.colecao = QStringLiteral("ordens_servico");
            e.titulo = QStringLiteral("OS talvez registrada");
            e.oQue = QStringLiteral("a OS");
            e.terminou = [this, ordens](const QJsonObject &escolhida) {
                fechouComSucesso();
                QVERIFY(snackText(ordens).isEmpty());
                // The list reloads, with the order named.
                const QString numero = escolhida.value(QStringLiteral("numero")).toString();
                // Scans the screen's model for a row carrying the chosen order's number, retried
                // by QTRY_VERIFY until the reload shows it.
                const auto listada = [ordens, numero] {
                    for (int r = 0; r < ordens->modelo()->rowCount(); ++r)
                        if (ordens->modelo()->record(r).numero == numero) return true;
                    return false;
                };
                QTRY_VERIFY(listada());
            };
        });
    }

    bool devolucao(Escrita &e) {
        return checked([&] {
            // Two Arroz sold: one comes back at each till.
            const QString numero = registrarVenda(f->api(), {{1, 2, 27.9}})["numero"].toString();
            auto *devolucoes = mostrar(new DevolucoesScreen(*f->context));
            buttonNamed(devolucoes, QStringLiteral("Nova Devolução"))->click();
            NovaDevolucaoDialog *d = nullptr;
            QTRY_VERIFY((d = shownDialog<NovaDevolucaoDialog>(devolucoes)));
            // The sale look-up path; the test waits for exactly one request to it before reading
            // the lines.
            const QString venda = QStringLiteral("/api/devolucoes/venda/") + numero;
            d->campoNumero()->setText(numero);
            QTest::keyClick(d->campoNumero(), Qt::Key_Return);
            QTRY_COMPARE(server().requestsTo(GET, venda).size(), 1);
            QTRY_VERIFY(!d->isSearching());
            QVERIFY(!d->linhas().isEmpty());
            d->linhas().first()->marca()->click();
            QLineEdit *quantidade = d->linhas().first()->quantidade();
            // Selecting first makes the typed "1" replace the quantity rather than add to it.
            quantidade->selectAll();
            QTest::keyClicks(quantidade, QStringLiteral("1"));
            d->motivoCombo()->setCurrentIndex(d->motivoCombo()->findText(QStringLiteral("Defeito")));
            pedido(e, d, QStringLiteral("Registrar Devolução"));
            e.caminho = QStringLiteral("/api/devolucoes");
            e.colecao = QStringLiteral("devolucoes");
            // Returns are named by their id, shown as "#7" in the lists.
            e.nome = Nome::Id;
            e.titulo = QStringLiteral("Devolucao talvez registrada");
            e.oQue = QStringLiteral("a devolucao");
            e.terminou = [this, devolucoes](const QJsonObject &) {
                fechouComSucesso();
                QCOMPARE(snackText(devolucoes), QStringLiteral("Devolucao registrada com sucesso"));
            };
        });
    }

    bool troca(Escrita &e) {
        return checked([&] {
            const QString numero =
                registrarVenda(f->api(), {{1, 2, 27.9}, {13, 2.5, 6.98}}, {{"cliente_id", 3}})["numero"]
                    .toString();
            QWidget *onde = janela();
            auto *d = new TrocaDevolucaoDialog(f->provider<DevolucoesProvider>(), onde);
            // The dialog deletes itself on close, so dialogo turns null and fechouComSucesso still
            // passes.
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->open();
            buttonNamed(d, QStringLiteral("Por numero"))->click();
            QLineEdit *campo = nullptr;
            for (QLineEdit *c : d->findChildren<QLineEdit *>())
                if (c->accessibleName() == u"Numero da venda") campo = c;
            QVERIFY(campo);
            campo->setText(numero);
            QTest::keyClick(campo, Qt::Key_Return);
            // The items table is filled only once the session holds the sale and has finished
            // loading.
            QTRY_VERIFY(d->sessao().venda() && !d->sessao().isLoading());
            auto *tabela = d->findChild<QTableView *>(QStringLiteral("itensDevolucao"));
            QAbstractItemModel *modelo = tabela->model();
            // One of the two Arroz comes back at each till.
            modelo->setData(modelo->index(0, 0), Qt::Checked, Qt::CheckStateRole);
            // Column 5 holds a cell widget whose line edit takes the quantity to return; the test
            // fails if it is missing.
            QWidget *celula = tabela->indexWidget(modelo->index(0, 5));
            QLineEdit *devolver = celula ? celula->findChild<QLineEdit *>() : nullptr;
            QVERIFY(devolver);
            devolver->selectAll();
            QTest::keyClicks(devolver, QStringLiteral("1"));
            // Over a lost answer this dialog shows "Verificar Devolucao" in place of its confirm
            // button.
            pedido(e, d, QStringLiteral("Confirmar Devolucao"), QStringLiteral("Verificar Devolucao"));
            e.caminho = QStringLiteral("/api/devolucoes");
            e.colecao = QStringLiteral("devolucoes");
            e.nome = Nome::Id;
            e.titulo = QStringLiteral("Devolucao talvez registrada");
            e.oQue = QStringLiteral("a devolucao");
            e.terminou = [this, onde](const QJsonObject &escolhida) {
                fechouComSucesso();
                // The snack names the chosen return's id and the refund of one unit at 27,90.
                QCOMPARE(snackText(onde), QStringLiteral("Devolucao #%1 processada — %2")
                                              .arg(escolhida.value(QStringLiteral("id")).toInteger())
                                              .arg(formatMoney(27.9)));
            };
        });
    }

    // The checkout's F7: the cart saved as a quote through its questions.
    bool orcamentoNoCaixa(Escrita &e) {
        return checked([&] {
            QWidget *onde = janela();
            PdvProvider &pdv = f->provider<PdvProvider>();
            // Puts product 1 from the store in the cart, quantity 2; a missing product is read
            // from an empty object.
            pdv.adicionarProduto(
                Produto::fromJson(
                    server().store().get(QStringLiteral("produtos"), 1).value_or(QJsonObject())),
                2);
            // The save flow is a coroutine, held in fluxo so it stays alive while it waits on its
            // questions.
            fluxo.emplace(pdv::salvarOrcamento(onde, pdv));
            const auto pergunta = [onde](const QString &titulo) -> ConfirmDialog * {
                ConfirmDialog *p = shownDialog<ConfirmDialog>(onde);
                // Only a question with this title that is not busy counts, so a question still
                // sending is not taken for the next one.
                return p && p->windowTitle() == titulo && !p->isOcupado() ? p : nullptr;
            };
            QTRY_VERIFY(pergunta(QStringLiteral("Salvar Orcamento")));
            e.pai = onde;
            // The lost answer shows as its own question, "Orcamento nao confirmado", and not as a
            // state of one dialog.
            e.semResposta = [pergunta] {
                return pergunta(QStringLiteral("Orcamento nao confirmado")) != nullptr;
            };
            // "Salvar", then over the lost answer "Verificar".
            e.confirmar = [onde] {
                // Clicks the confirm button of whatever question is shown, which moves through
                // each step of the flow in turn.
                ConfirmDialog *p = shownDialog<ConfirmDialog>(onde);
                QVERIFY(p);
                p->botaoConfirmar()->click();
            };
            e.caminho = QStringLiteral("/api/vendas");
            e.colecao = QStringLiteral("vendas");
            e.titulo = QStringLiteral("Orcamento talvez salvo");
            e.oQue = QStringLiteral("o orcamento");
            e.deNovo = QStringLiteral("Salvar de novo");
            e.terminou = [this, onde, &pdv](const QJsonObject &escolhido) {
                // Runs the flow to its end before checking its effects, then drops it so cleanup
                // has nothing left to end.
                awaitTask(std::move(*fluxo));
                fluxo.reset();
                QVERIFY(!shownDialog<ConfirmDialog>(onde));
                QCOMPARE(snackText(onde), QStringLiteral("Orcamento %1 salvo")
                                              .arg(escolhido.value(QStringLiteral("numero")).toString()));
                // The cart is emptied and no uncertain send is flagged once the chosen quote
                // counts as saved.
                QVERIFY(pdv.isEmpty());
                QVERIFY(!pdv.envioIncerto());
            };
        });
    }

private slots:
    // A fresh fixture per row, so server records and requests never carry over between kinds.
    void init() { f = std::make_unique<ContextFixture>(); }

    void cleanup() {
        // The spies go first, since they watch the dialog that the screen reset deletes.
        fechou.reset();
        naoConfirmado.reset();
        // A flow of questions left waiting ends with the window they show over, before what it reads.
        tela.reset();
        fluxo.reset();
        // The fixture goes last: the screens, dialogs and flow were built from its context and
        // providers.
        f.reset();
    }

    void aNamedLookAlikeEndsTheWrite_data() {
        QTest::addColumn<QString>("escrita");
        // Row names must match the keys of the map in the test slot.
        for (const char *escrita : {"cash entry", "transfer between registers", "stock movement",
                                    "back-office quote", "consignment", "service order", "back-office return",
                                    "return at the checkout", "checkout quote"})
            QTest::newRow(escrita) << QString::fromLatin1(escrita);
    }
    void aNamedLookAlikeEndsTheWrite() {
        QFETCH(QString, escrita);
        // Maps each row's name to the member function that opens and fills that kind's dialog.
        const QMap<QString, bool (TestNamedLookAlike::*)(Escrita &)> tipos{
            {QStringLiteral("cash entry"), &TestNamedLookAlike::lancamento},
            {QStringLiteral("transfer between registers"), &TestNamedLookAlike::transferencia},
            {QStringLiteral("stock movement"), &TestNamedLookAlike::movimento},
            {QStringLiteral("back-office quote"), &TestNamedLookAlike::orcamento},
            {QStringLiteral("consignment"), &TestNamedLookAlike::consignacao},
            {QStringLiteral("service order"), &TestNamedLookAlike::ordemDeServico},
            {QStringLiteral("back-office return"), &TestNamedLookAlike::devolucao},
            {QStringLiteral("return at the checkout"), &TestNamedLookAlike::troca},
            {QStringLiteral("checkout quote"), &TestNamedLookAlike::orcamentoNoCaixa}};
        Escrita e;
        // Opens and fills the kind's dialog and sets up e; it must succeed before anything is
        // sent.
        QVERIFY((this->*tipos.value(escrita))(e));
        const QList<qint64> antes = ids(e.colecao);

        // This till's write: recorded, its answer lost.
        loseNextAnswer(server(), POST, e.caminho, true);
        e.confirmar();
        // Waits until the dialog knows its answer was lost, after exactly one POST.
        QTRY_VERIFY(e.semResposta());
        QCOMPARE(server().requestsTo(POST, e.caminho).size(), 1);
        const QList<QJsonObject> deste = novos(e.colecao, antes);
        QVERIFY(!deste.isEmpty());
        // Another till records the same a moment later: where the lists name records by their time, in
        // another second, as one that could be told apart (alike to the second, the question names one).
        if (e.nome == Nome::Hora) {
            const QString quando = deste.first().value(QStringLiteral("criado_em")).toString();
            waitUntil([&] { return server().agoraTexto() != quando; }, QStringLiteral("the next second"));
        }
        // The other till sends the very body this dialog sent, through the API and not the dialog.
        const QJsonObject corpo = server().requestsTo(POST, e.caminho).last().json();
        awaitTask(f->api().post(e.caminho, corpo));
        QCOMPARE(server().requestsTo(POST, e.caminho).size(), 2);
        const QList<QJsonObject> gravados = novos(e.colecao, antes);
        QVERIFY(gravados.size() > deste.size());
        const QMap<QString, QJsonObject> esperadas = respostasPara(e, gravados);
        // One answer per till's write, since a transfer's two movements count as one.
        QCOMPARE(esperadas.size(), 2);

        // Confirmed again, the dialog looks first, and asks.
        e.confirmar();
        ConfirmDialog *pergunta = nullptr;
        // The second confirm makes the dialog look up what was recorded and ask; the question must
        // carry the kind's title.
        QTRY_VERIFY((pergunta = shownDialog<ConfirmDialog>(e.pai)) && pergunta->windowTitle() == e.titulo);
        QCOMPARE(pergunta->botaoCancelar()->text(), QStringLiteral("Voltar"));
        QCOMPARE(pergunta->botaoConfirmar()->text(), e.deNovo);
        QStringList respostas;
        for (QPushButton *b : pergunta->botoesDeEscolha())
            respostas << b->text();
        // The buttons' order is left open; sorted, their texts must equal the map's sorted keys.
        QStringList ordenadas = respostas;
        ordenadas.sort();
        QCOMPARE(ordenadas, esperadas.keys());
        // Not the first it lists.
        QPushButton *escolha = pergunta->botoesDeEscolha().at(1);
        const QJsonObject escolhido = esperadas.value(escolha->text());
        QVERIFY(!escolhido.isEmpty());
        escolha->click();

        e.terminou(escolhido);
        // Stops here once the kind's checks have failed, so later checks do not run on a closed or
        // deleted dialog.
        if (QTest::currentTestFailed()) return;
        // Looks for a leftover question over the dialog's parent, or over the screen when no
        // parent was kept.
        QVERIFY(!shownDialog<ConfirmDialog>(e.pai ? e.pai.data() : tela.get()));
        // Nothing sent again, nothing recorded.
        QCOMPARE(server().requestsTo(POST, e.caminho).size(), 2);
        QCOMPARE(novos(e.colecao, antes).size(), gravados.size());
    }
};

TAREVO_TEST_MAIN(TestNamedLookAlike)

} // namespace tst_named_look_alike

#include "tst_named_look_alike.moc"
