/*
 * Checks that each screen stays in step with the server after a write whose answer was lost and
 * whose dialog the user then closed without confirming. Each write is described once as an Escrita
 * (screen factory, row, buttons, request, read path, expected warning and checks), and escritas()
 * gathers them under case names that the data functions list. A test fetches a case, opens its
 * screen, opens the write's dialog, arms the lost answer for that one request and clicks confirm.
 * It then walks the warning ("Voltar", then Escape and "Fechar") and checks the server store, the
 * re-read of the screen's data and what the screen shows. The fixture `f` and the screen `tela`
 * are rebuilt for every test function.
 */
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "context/app_context.h"
#include "context_fixture.h"
#include "lost_answer.h"
#include "providers/produtos_provider.h"
#include "providers/vendas_provider.h"
#include "screens/caixas/caixas_screen.h"
#include "screens/categorias/categorias_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/consignacoes/acerto_dialog.h"
#include "screens/consignacoes/consignacoes_screen.h"
#include "screens/contas_pagar/contas_pagar_screen.h"
#include "screens/contas_receber/contas_receber_screen.h"
#include "screens/crediario/crediario_screen.h"
#include "screens/financeiro/baixa_dialog.h"
#include "screens/ordens_servico/ordens_servico_screen.h"
#include "screens/produtos/produtos_lote.h"
#include "screens/produtos/produtos_screen.h"
#include "screens/vendas/vendas_screen.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/list_screen.h"
#include "widgets/request_dialog.h"
#include "widgets/stat_card.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace tst_screen_after_lost_answer {

// HTTP method names, compared with what the server logged through requestsTo and handed to
// loseNextAnswer. DEL is the method of the two deletions.
const QString GET = QStringLiteral("GET");
const QString POST = QStringLiteral("POST");
const QString DEL = QStringLiteral("DELETE");

// The texts of every column of the first row of a table shown on `tela` where a column shows `texto`.
std::optional<QStringList> linhaCom(QWidget *tela, const QString &texto) {
    // Only visible tables count, and the first matching row wins. For example, a row found in a
    // hidden view would not satisfy a test that waits for the row on screen.
    for (QTableView *tabela : tela->findChildren<QTableView *>()) {
        const QAbstractItemModel *m = tabela->model();
        // A table may have no model yet while its screen is still building, so it is skipped
        // rather than dereferenced.
        if (!m || !tabela->isVisible()) continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList textos;
            for (int c = 0; c < m->columnCount(); ++c)
                textos << m->index(r, c).data().toString();
            // QStringList::filter matches substrings and is case-sensitive, so "000004" matches
            // any cell that contains it. The whole row is returned so callers can look for an
            // exact state text among its columns.
            if (!textos.filter(texto).isEmpty()) return textos;
        }
    }
    return std::nullopt;
}

// Whether the screen shows a failure in place of its list ("Erro ao carregar ...", or "Erro: ...").
bool mostraFalha(QWidget *tela) {
    // Any visible label whose text begins with "Erro" counts, wherever it sits on the screen.
    for (QLabel *l : tela->findChildren<QLabel *>())
        if (l->isVisible() && l->text().startsWith(QLatin1String("Erro"))) return true;
    return false;
}

// Reads the record straight from the server's store, not through the app. It is false when the
// record is absent or its "status" differs, and the status comparison is exact.
bool comStatus(DevServer &server, const char *colecao, qint64 id, const char *status) {
    const auto r = server.store().get(QString::fromLatin1(colecao), id);
    return r && r->value(QStringLiteral("status")).toString() == QLatin1String(status);
}

// Deleted, or only deactivated as the server does with a record with history.
bool excluido(DevServer &server, const char *colecao, qint64 id) {
    // A missing "ativo" gives an undefined QJsonValue, which equals neither false nor 0. So a
    // present record without that field counts as not deleted.
    const auto r = server.store().get(QString::fromLatin1(colecao), id);
    const QJsonValue ativo = r ? r->value(QStringLiteral("ativo")) : QJsonValue();
    // Both a JSON false and a numeric 0 are accepted as inactive.
    return !r || ativo == QJsonValue(false) || ativo == QJsonValue(0);
}

// A write that moves a record's state, as a user starts it from its screen.
struct Escrita {
    // Builds the screen with `new`; the test takes ownership through its `tela` pointer.
    std::function<QWidget *(AppContext &)> tela;
    // The record's row and the row's action that opens the write's dialog or question; with no row, the
    // screen's button of that name.
    QString linha;
    QString acao;
    // The buttons of the dialog or question that send the write and that close it.
    QString confirmar;
    QString cancelar;
    // The method and path of the write request. The test arms the lost answer on exactly this pair
    // and later requires that the server saw it exactly once, so closing the dialog must never
    // resend it.
    QString metodo;
    QString caminho;
    // What the screen reads to show the record.
    QString leitura;
    // The title of the warning before the dialog closes unconfirmed.
    QString aviso;
    QString textoDoAviso;
    // Checked against the server's store right after the lost answer. It must equal the row's
    // `registrada`, proving the loss was armed the way the row asked.
    std::function<bool(DevServer &)> feito;
    // The screen shows the record as the write left it.
    std::function<bool(QWidget *tela, const QString &linha)> mostra;
    // Readies the dialog before it sends (a day the stand-in takes).
    std::function<void(QDialog *)> preparar;
    // What stands on the stand-in and in the providers before the screen opens, as earlier work left it;
    // answers the text of the record's row.
    std::function<QString(ContextFixture &)> antes;
};

// One factory per screen type, so the table can hold different screens behind one std::function
// type.
template <typename Tela> std::function<QWidget *(AppContext &)> telaDe() {
    return [](AppContext &context) -> QWidget * { return new Tela(context); };
}

// Unlike linhaCom's substring match, QStringList::contains compares whole cells. The state must be
// a column's exact text, e.g. "Cancelada", and a missing row also gives false.
auto linhaMostra(const QString &estado) {
    return [estado](QWidget *tela, const QString &linha) {
        const std::optional<QStringList> textos = linhaCom(tela, linha);
        return textos && textos->contains(estado);
    };
}
// A day the stand-in takes for a settlement, never after its own today.
void hoje(QDialog *d) {
    // The static_cast requires a BaixaDialog, so only the receivable and instalment settlements
    // use this. The date is the current day at midnight.
    static_cast<BaixaDialog *>(d)->campoData()->setMomento(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

// Gone from the list, or shown inactive.
auto linhaSumiuOu(const QString &estado) {
    // True also when the row is absent. A deleted customer passes whether the server removed it or
    // only marked it "Inativo".
    return [estado](QWidget *tela, const QString &linha) {
        const std::optional<QStringList> textos = linhaCom(tela, linha);
        return !textos || textos->contains(estado);
    };
}

// Rebuilt on every call. A name with no entry here yields a default Escrita whose std::functions
// are empty, so every name in the data functions must match a key.
QHash<QString, Escrita> escritas() {
    QHash<QString, Escrita> e;
    // Initializers follow the field order of Escrita. Entries that stop before `antes` leave it
    // empty, so the cards test skips its setup step for them.
    e.insert(
        QStringLiteral("register closed"),
        {telaDe<CaixasScreen>(),
         QString(),
         QStringLiteral("Fechamento"),
         QStringLiteral("Confirmar Fechamento"),
         QStringLiteral("Cancelar"),
         POST,
         QStringLiteral("/api/caixas/3/fechar"),
         QStringLiteral("/api/caixas"),
         QStringLiteral("Fechamento nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o fechamento foi registrado. Fechar sem verificar?"),
         [](DevServer &s) { return comStatus(s, "caixas", 3, "fechado"); },
         [](QWidget *tela, const QString &) {
             // The register screen has no row to inspect. It counts as showing the closing once it
             // is no longer loading and the last label inside "statusBadge" reads exactly
             // "Fechado".
             auto *caixas = static_cast<CaixasScreen *>(tela);
             QWidget *selo = tela->findChild<QWidget *>(QStringLiteral("statusBadge"));
             return caixas->area() != CaixasScreen::Area::Carregando &&
                    selo->findChildren<QLabel *>().last()->text() == QLatin1String("Fechado");
         },
         {}});
    // The empty row here is replaced at run time by the number of a quote recorded with id 3. Left
    // empty, it would send the test down the register screen's path.
    e.insert(
        QStringLiteral("sale cancelled"),
        {telaDe<VendasScreen>(),
         QString(),
         QStringLiteral("Cancelar"),
         QStringLiteral("Cancelar Venda"),
         QStringLiteral("Voltar"),
         POST,
         QStringLiteral("/api/vendas/3/cancelar"),
         QStringLiteral("/api/vendas"),
         QStringLiteral("Cancelamento da venda nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o cancelamento da venda foi registrado. Fechar sem "
                        "verificar?"),
         [](DevServer &s) { return comStatus(s, "vendas", 3, "cancelada"); },
         linhaMostra(QStringLiteral("Cancelada")),
         {}});
    e.insert(
        QStringLiteral("quote converted"),
        {telaDe<VendasScreen>(),
         QString(),
         QStringLiteral("Converter em Venda"),
         QStringLiteral("Converter em Venda"),
         QStringLiteral("Cancelar"),
         POST,
         QStringLiteral("/api/vendas/3/converter"),
         QStringLiteral("/api/vendas"),
         QStringLiteral("Conversao nao confirmada"),
         QStringLiteral("Nao foi possivel confirmar se a conversao do orcamento foi registrada. Fechar sem "
                        "verificar?"),
         [](DevServer &s) { return comStatus(s, "vendas", 3, "finalizada"); },
         linhaMostra(QStringLiteral("Finalizada")),
         {}});
    // Service order 4 is found by its number text "000004" and acted on through the path with id
    // 4.
    e.insert(QStringLiteral("service order cancelled"),
             {telaDe<OrdensServicoScreen>(),
              QStringLiteral("000004"),
              QStringLiteral("Cancelar"),
              QStringLiteral("Sim, Cancelar"),
              QStringLiteral("Nao"),
              POST,
              QStringLiteral("/api/ordens-servico/4/cancelar"),
              QStringLiteral("/api/ordens-servico"),
              QStringLiteral("Cancelamento da OS nao confirmado"),
              QStringLiteral("Nao foi possivel confirmar se o cancelamento da OS foi registrado. Fechar sem "
                             "verificar?"),
              [](DevServer &s) { return comStatus(s, "ordens_servico", 4, "cancelada"); },
              linhaMostra(QStringLiteral("Cancelada")),
              {}});
    e.insert(QStringLiteral("service order finished"),
             {telaDe<OrdensServicoScreen>(),
              QStringLiteral("000004"),
              QStringLiteral("Finalizar"),
              QStringLiteral("Finalizar OS"),
              QStringLiteral("Cancelar"),
              POST,
              QStringLiteral("/api/ordens-servico/4/finalizar"),
              QStringLiteral("/api/ordens-servico"),
              QStringLiteral("Finalizacao nao confirmada"),
              QStringLiteral("Nao foi possivel confirmar se a finalizacao da OS foi registrada. Fechar sem "
                             "verificar?"),
              [](DevServer &s) { return comStatus(s, "ordens_servico", 4, "finalizada"); },
              linhaMostra(QStringLiteral("Finalizada")),
              {}});
    // The payment dialog's date is set to today at midnight before confirming, as hoje does for
    // the receivable and the instalment.
    e.insert(
        QStringLiteral("payable paid"),
        {telaDe<ContasPagarScreen>(), QStringLiteral("Aluguel da loja"), QStringLiteral("Pagar"),
         QStringLiteral("Confirmar Pagamento"), QStringLiteral("Cancelar"), POST,
         QStringLiteral("/api/contas-pagar/1/baixa"), QStringLiteral("/api/contas-pagar"),
         QStringLiteral("Pagamento nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o pagamento foi registrado. Fechar sem verificar?"),
         [](DevServer &s) { return comStatus(s, "contas_pagar", 1, "pago"); },
         linhaMostra(QStringLiteral("Pago")),
         [](QDialog *d) {
             // A day the stand-in takes, never after its own today.
             static_cast<BaixaDialog *>(d)->campoData()->setMomento(
                 QDateTime(QDate::currentDate(), QTime(0, 0)));
         }});
    e.insert(
        QStringLiteral("payable cancelled"),
        {telaDe<ContasPagarScreen>(),
         QStringLiteral("Aluguel da loja"),
         QStringLiteral("Cancelar"),
         QStringLiteral("Cancelar Conta"),
         QStringLiteral("Voltar"),
         POST,
         QStringLiteral("/api/contas-pagar/1/cancelar"),
         QStringLiteral("/api/contas-pagar"),
         QStringLiteral("Cancelamento da conta nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o cancelamento da conta foi registrado. Fechar sem "
                        "verificar?"),
         [](DevServer &s) { return comStatus(s, "contas_pagar", 1, "cancelado"); },
         linhaMostra(QStringLiteral("Cancelado")),
         {}});
    // Only a record gone from the store counts as done, and the screen must no longer list the row
    // at all.
    e.insert(
        QStringLiteral("category deleted"),
        {telaDe<CategoriasScreen>(),
         QStringLiteral("Mercearia"),
         QStringLiteral("Excluir"),
         QStringLiteral("Excluir"),
         QStringLiteral("Cancelar"),
         DEL,
         QStringLiteral("/api/categorias/1"),
         QStringLiteral("/api/categorias"),
         QStringLiteral("Exclusao da categoria nao confirmada"),
         QStringLiteral("Nao foi possivel confirmar se a exclusao da categoria foi registrada. Fechar sem "
                        "verificar?"),
         [](DevServer &s) { return !s.store().get(QStringLiteral("categorias"), 1); },
         [](QWidget *tela, const QString &linha) { return !linhaCom(tela, linha); },
         {}});
    // The server may keep a customer with history and only deactivate it. Both the check and the
    // screen accept either outcome.
    e.insert(QStringLiteral("customer deleted"),
             {telaDe<ClientesScreen>(),
              QStringLiteral("Maria Aparecida Souza"),
              QStringLiteral("Excluir"),
              QStringLiteral("Excluir"),
              QStringLiteral("Cancelar"),
              DEL,
              QStringLiteral("/api/clientes/1"),
              QStringLiteral("/api/clientes"),
              QStringLiteral("Exclusao do cliente nao confirmada"),
              QStringLiteral("Nao foi possivel confirmar se a exclusao do cliente foi registrada. Fechar sem "
                             "verificar?"),
              [](DevServer &s) { return excluido(s, "clientes", 1); },
              linhaSumiuOu(QStringLiteral("Inativo")),
              {}});
    e.insert(
        QStringLiteral("consignment cancelled"),
        {telaDe<ConsignacoesScreen>(),
         QStringLiteral("000001"),
         QStringLiteral("Cancelar consignação"),
         QStringLiteral("Sim, cancelar"),
         QStringLiteral("Não"),
         POST,
         QStringLiteral("/api/consignacoes/1/cancelar"),
         QStringLiteral("/api/consignacoes"),
         QStringLiteral("Cancelamento da consignacao nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o cancelamento da consignacao foi registrado. Fechar "
                        "sem verificar?"),
         [](DevServer &s) { return comStatus(s, "consignacoes", 1, "cancelada"); },
         linhaMostra(QStringLiteral("Cancelada")),
         {}});
    // After one returned item the server's status for consignment 1 is expected to be "parcial",
    // and the row must show "Parcial".
    e.insert(QStringLiteral("consignment settled"),
             {telaDe<ConsignacoesScreen>(), QStringLiteral("000001"), QStringLiteral("Registrar acerto"),
              QStringLiteral("Registrar Acerto"), QStringLiteral("Cancelar"), POST,
              QStringLiteral("/api/consignacoes/1/acerto"), QStringLiteral("/api/consignacoes"),
              QStringLiteral("Acerto nao confirmado"),
              QStringLiteral("Nao foi possivel confirmar se o acerto foi registrado. Fechar sem verificar?"),
              [](DevServer &s) { return comStatus(s, "consignacoes", 1, "parcial"); },
              linhaMostra(QStringLiteral("Parcial")),
              [](QDialog *d) {
                  // One cake of the three back.
                  static_cast<AcertoDialog *>(d)->devolucoes().first()->setText(QStringLiteral("1"));
              }});
    e.insert(
        QStringLiteral("receivable received"),
        {telaDe<ContasReceberScreen>(), QStringLiteral("Encomenda de festa"), QStringLiteral("Dar Baixa"),
         QStringLiteral("Confirmar Baixa"), QStringLiteral("Cancelar"), POST,
         QStringLiteral("/api/contas-receber/1/baixa"), QStringLiteral("/api/contas-receber"),
         QStringLiteral("Recebimento nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o recebimento foi registrado. Fechar sem verificar?"),
         [](DevServer &s) { return comStatus(s, "contas_receber", 1, "recebido"); },
         linhaMostra(QStringLiteral("Recebido")), hoje});
    e.insert(
        QStringLiteral("receivable cancelled"),
        {telaDe<ContasReceberScreen>(),
         QStringLiteral("Encomenda de festa"),
         QStringLiteral("Cancelar"),
         QStringLiteral("Cancelar Conta"),
         QStringLiteral("Voltar"),
         POST,
         QStringLiteral("/api/contas-receber/1/cancelar"),
         QStringLiteral("/api/contas-receber"),
         QStringLiteral("Cancelamento da conta nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o cancelamento da conta foi registrado. Fechar sem "
                        "verificar?"),
         [](DevServer &s) { return comStatus(s, "contas_receber", 1, "cancelado"); },
         linhaMostra(QStringLiteral("Cancelado")),
         {}});
    // The row "1/2" is matched as a substring, and the payment is checked on record 1 of
    // "crediario_parcelas".
    e.insert(
        QStringLiteral("instalment paid"),
        {telaDe<CrediarioScreen>(), QStringLiteral("1/2"), QStringLiteral("Registrar Pagamento"),
         QStringLiteral("Confirmar Pagamento"), QStringLiteral("Cancelar"), POST,
         QStringLiteral("/api/crediario/1/pagar"), QStringLiteral("/api/crediario"),
         QStringLiteral("Pagamento nao confirmado"),
         QStringLiteral("Nao foi possivel confirmar se o pagamento foi registrado. Fechar sem verificar?"),
         [](DevServer &s) { return comStatus(s, "crediario_parcelas", 1, "pago"); },
         linhaMostra(QStringLiteral("Pago")), hoje});
    // The sales screen over a filter of the history that an earlier visit left in force (its own controls
    // start at "Todos"): a sale recorded now, number 3, under the type "Venda"; a quote recorded now, number
    // 3, under the status "orcamento".
    Escrita venda = e.value(QStringLiteral("sale cancelled"));
    // The copy keeps every other field of "sale cancelled", including the path with id 3, so the
    // sale recorded here must be the third. Its item is 2 × 27,90 = 55,80, the figure the cards
    // expect before a cancellation. Setting the provider's type before the screen opens leaves the
    // filter in force when the screen first loads.
    venda.antes = [](ContextFixture &f) {
        const QJsonObject registrada = registrarVenda(f.api(), {{1, 2, 27.9}});
        f.provider<VendasProvider>().setTipo(QStringLiteral("Venda"));
        return registrada.value("numero").toString();
    };
    e.insert(QStringLiteral("sale cancelled, a type held"), venda);
    Escrita orcamento = e.value(QStringLiteral("quote converted"));
    // Same pattern for a quote: recorded with tipo "Orcamento", then the provider's status filter
    // is set to "orcamento". The quote's number becomes the row to act on.
    orcamento.antes = [](ContextFixture &f) {
        const QJsonObject registrado = registrarVenda(f.api(), {{1, 2, 27.9}}, {{"tipo", "Orcamento"}});
        f.provider<VendasProvider>().setStatus(QStringLiteral("orcamento"));
        return registrado.value("numero").toString();
    };
    e.insert(QStringLiteral("quote converted, a status held"), orcamento);
    return e;
}

// Each card of a list screen, in order, as "title|value|subtitle".
QStringList cartoesDe(QWidget *tela) {
    // Empty when the screen is not a ListScreen, so a comparison against expected cards then fails
    // rather than crashing.
    QStringList textos;
    if (auto *lista = qobject_cast<ListScreen *>(tela))
        for (const StatCard *c : lista->cartoes())
            textos << c->titulo() + QLatin1Char('|') + c->valor() + QLatin1Char('|') + c->subtitulo();
    return textos;
}

// An amount as the cards show it: "R$", a no-break space and the pt_BR figure.
QString reais(const char *valor) {
    // The no-break space matches how the cards format amounts, so a plain space would make every
    // comparison fail.
    return QStringLiteral("R$\u00a0") + QLatin1String(valor);
}

// A dialog or question over a state write whose answer was lost, closed unconfirmed: it warns first, as every
// request dialog does ("Voltar" keeps it), and once it closed the screen behind loads what the write touched
// again, reaching the stand-in, and shows the record as the server keeps it, not the failure of the write.
class TestScreenAfterLostAnswer : public QObject {
    Q_OBJECT

    std::unique_ptr<ContextFixture> f;
    // Declared after `f`, and cleanup() also resets it first. The screen holds the fixture's
    // context, so it must go before the fixture.
    std::unique_ptr<QWidget> tela;

    // The fixture's server, whose store and request log the checks read.
    DevServer &server() { return f->server(); }

    // The warning shown over the dialog.
    static ConfirmDialog *avisoSobre(QDialog *d) {
        // `d` may be a QPointer already cleared by the dialog's deletion, hence the null check.
        if (!d) return nullptr;
        // Only a visible ConfirmDialog that is a direct child of the dialog counts. This excludes
        // questions nested deeper or left hidden from an earlier round.
        for (ConfirmDialog *c : d->findChildren<ConfirmDialog *>())
            if (c->isVisible() && c->parentWidget() == d) return c;
        return nullptr;
    }

private slots:
    // Each test function starts from a fresh fixture signed in as "admin". A failed sign-in stops
    // the test there.
    void init() {
        f = std::make_unique<ContextFixture>();
        QVERIFY(f->signInAs({{"papel", "admin"}}));
    }
    void cleanup() {
        tela.reset();
        f.reset();
    }

    // Every case runs twice. In one run the server carries out the write and only the answer is
    // lost; in the other the request is lost before the server acts.
    void closedUnconfirmedTheScreenShowsTheServersState_data() {
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("registrada");
        // The receivable, instalment and "held" sales cases are not listed here; only the cards
        // test uses them.
        const QStringList nomes{
            QStringLiteral("register closed"),        QStringLiteral("sale cancelled"),
            QStringLiteral("quote converted"),        QStringLiteral("service order cancelled"),
            QStringLiteral("service order finished"), QStringLiteral("payable paid"),
            QStringLiteral("payable cancelled"),      QStringLiteral("category deleted"),
            QStringLiteral("customer deleted"),       QStringLiteral("consignment cancelled"),
            QStringLiteral("consignment settled")};
        for (const QString &nome : nomes) {
            QTest::newRow(qPrintable(nome + QStringLiteral(": recorded, answer lost"))) << nome << true;
            QTest::newRow(qPrintable(nome + QStringLiteral(": lost before the server acted")))
                << nome << false;
        }
    }

    void closedUnconfirmedTheScreenShowsTheServersState() {
        QFETCH(QString, escrita);
        QFETCH(bool, registrada);
        Escrita e = escritas().value(escrita);
        // The sales screen lists today's documents: a quote recorded now, number 3.
        if (e.caminho.startsWith(QLatin1String("/api/vendas/"))) {
            const QJsonObject orcamento = registrarVenda(f->api(), {{1, 2, 27.9}}, {{"tipo", "Orcamento"}});
            QCOMPARE(orcamento.value("id").toInteger(), 3);
            e.linha = orcamento.value("numero").toString();
        }
        tela.reset(e.tela(*f->context));
        tela->resize(1280, 800);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // An empty row means the register screen: pick register 3 in "caixaSelector", then press
        // the screen's own button.
        if (e.linha.isEmpty()) {
            // The register screen: an open register chosen, its closing opened from the screen's button.
            auto *seletor = tela->findChild<QComboBox *>(QStringLiteral("caixaSelector"));
            QTRY_VERIFY(seletor->findData(3) >= 0);
            seletor->setCurrentIndex(seletor->findData(3));
            // setCurrentIndex emits currentIndexChanged but not activated, which Qt sends only on
            // user interaction. The signal is emitted by hand so the screen reacts as if the user
            // picked the register.
            emit seletor->activated(seletor->currentIndex());
            QTRY_VERIFY(buttonNamed(tela.get(), e.acao));
            buttonNamed(tela.get(), e.acao)->click();
        } else {
            QTRY_VERIFY2(linhaCom(tela.get(), e.linha), qPrintable(e.linha));
            QVERIFY2(runRowActionOf(tela.get(), e.linha, e.acao), qPrintable(e.acao));
        }
        // A QPointer clears itself if the dialog is deleted. That is why later checks accept
        // either `!d` or a dialog in a given state.
        QPointer<QDialog> d;
        QTRY_VERIFY((d = writeDialogShown(tela.get())));
        // Runs before the enabled check, since a dialog may keep its confirm button disabled until
        // a field such as the date or a returned quantity is filled.
        if (e.preparar) e.preparar(d);
        QTRY_VERIFY(buttonNamed(d, e.confirmar) && buttonNamed(d, e.confirmar)->isEnabled());

        // Armed just before the click, so the screen's earlier reads are untouched and the write's
        // request is the one whose answer goes missing.
        loseNextAnswer(server(), e.metodo, e.caminho, registrada);
        buttonNamed(d, e.confirmar)->click();
        // The dialog either closed on its own or shows the outcome as unknown; either way, not the
        // write's failure.
        QTRY_VERIFY2(!d || answerLostIn(d), "the outcome was not told unknown");
        QCOMPARE(e.feito(server()), registrada);

        // Warned first; "Voltar" keeps it open and unknown, nothing read meanwhile.
        const qsizetype leiturasAntes = server().requestsTo(GET, e.leitura).size();
        // The dialog's cancel button must raise the warning rather than close the dialog.
        buttonNamed(d, e.cancelar)->click();
        QPointer<ConfirmDialog> aviso;
        QTRY_VERIFY2((aviso = avisoSobre(d)), "closed without a warning");
        QCOMPARE(aviso->windowTitle(), e.aviso);
        QVERIFY2(labelTexts(aviso).contains(e.textoDoAviso), qPrintable(labelTexts(aviso).join('|')));
        // "Voltar" must dismiss only the warning. The dialog stays open, still unknown, and the
        // read count is unchanged.
        buttonNamed(aviso, QStringLiteral("Voltar"))->click();
        QTRY_VERIFY(!aviso);
        QVERIFY(d && d->isVisible() && answerLostIn(d));
        QCOMPARE(server().requestsTo(GET, e.leitura).size(), leiturasAntes);

        // "Fechar": it closes, and the screen reads the record again.
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY((aviso = avisoSobre(d)));
        buttonNamed(aviso, QStringLiteral("Fechar"))->click();
        QTRY_VERIFY2(!d || !d->isVisible(), "the warning's Fechar did not close it");
        // Closing must make the screen fetch its data again from the read path. For example, the
        // list of /api/vendas must be requested more times than before the cancel.
        QTRY_VERIFY2(server().requestsTo(GET, e.leitura).size() > leiturasAntes,
                     "the screen did not load the record again");
        QTRY_VERIFY2(!mostraFalha(tela.get()), "the screen still shows a failure in place of its list");
        // When the server carried out the write, the screen must show it, e.g. the row reads
        // "Cancelada". When the request never reached the server, the row must not show that
        // state.
        if (registrada)
            QTRY_VERIFY2(e.mostra(tela.get(), e.linha),
                         "the screen does not show the record as the server has it");
        else
            QTRY_VERIFY2(!e.mostra(tela.get(), e.linha),
                         "the screen shows a write the server never carried out");
        // Exactly one write request was logged, so neither the warning nor the close sent it
        // again.
        QCOMPARE(server().requestsTo(e.metodo, e.caminho).size(), 1);
    }

    // The cards beside a list, once a dialog or question over a write whose answer was lost closed
    // unconfirmed, read as after the write's success: what the server's figures say now (its totals, read
    // again; or its list under the filters in force), not what they said before the write.
    void closedUnconfirmedTheCardsReadAsAfterASuccess_data() {
        // Each row names the case, whether the server acts, the path the cards' figures are read
        // from and the cards expected after closing.
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("registrada");
        // What the cards' figures are read from.
        QTest::addColumn<QString>("leitura");
        QTest::addColumn<QStringList>("cartoes");
        const QString pagar = QStringLiteral("/api/contas-pagar/totais");
        const QString receber = QStringLiteral("/api/contas-receber/totais");
        // The demo shop's payables: "Aluguel da loja" (3.200,00, due today), two more pending (one overdue),
        // one paid; its receivables: "Encomenda de festa" (480,00, due today), two more pending (one
        // overdue), one received.
        const QStringList pagarAntes{
            QStringLiteral("Pendentes|") + reais("5.688,25") + QStringLiteral("|3 contas"),
            QStringLiteral("Pagas|") + reais("987,40") + QStringLiteral("|Total pago"),
            QStringLiteral("Em Atraso|") + reais("1.845,90") + QStringLiteral("|1 contas"),
            QStringLiteral("Vencendo Hoje|1|contas")};
        // Worked from the case: paying or cancelling the 3.200,00 rent drops pending from 5.688,25
        // to 2.488,25 and from 3 to 2 accounts. "Vencendo Hoje" goes from 1 to 0, and "Em Atraso"
        // stays, since the rent is due today and not overdue.
        QStringList pagarSemAluguel = pagarAntes;
        pagarSemAluguel[0] = QStringLiteral("Pendentes|") + reais("2.488,25") + QStringLiteral("|2 contas");
        pagarSemAluguel[3] = QStringLiteral("Vencendo Hoje|0|contas");
        QStringList aluguelPago = pagarSemAluguel;
        // Only a payment adds to the paid total: 987,40 + 3.200,00 = 4.187,40. A cancellation
        // leaves it at 987,40.
        aluguelPago[1] = QStringLiteral("Pagas|") + reais("4.187,40") + QStringLiteral("|Total pago");
        const QStringList receberAntes{
            QStringLiteral("Pendentes|") + reais("2.040,75") + QStringLiteral("|3 contas"),
            QStringLiteral("Recebidas|") + reais("720,00") + QStringLiteral("|Total recebido"),
            QStringLiteral("Em Atraso|") + reais("1.250,75") + QStringLiteral("|1 contas"),
            QStringLiteral("Vencendo Hoje|1|contas")};
        // The 480,00 order works the same way: pending 2.040,75 − 480,00 = 1.560,75, and once
        // received, 720,00 + 480,00 = 1.200,00.
        QStringList receberSemEncomenda = receberAntes;
        receberSemEncomenda[0] =
            QStringLiteral("Pendentes|") + reais("1.560,75") + QStringLiteral("|2 contas");
        receberSemEncomenda[3] = QStringLiteral("Vencendo Hoje|0|contas");
        QStringList encomendaRecebida = receberSemEncomenda;
        encomendaRecebida[1] =
            QStringLiteral("Recebidas|") + reais("1.200,00") + QStringLiteral("|Total recebido");
        // Adds the pair of rows for one case. The recorded run expects the cards after the write
        // and the lost run expects the cards from before it.
        const auto linhas = [](const QString &nome, const QString &leitura, const QStringList &feita,
                               const QStringList &naoFeita) {
            QTest::newRow(qPrintable(nome + QStringLiteral(": recorded, answer lost")))
                << nome << true << leitura << feita;
            QTest::newRow(qPrintable(nome + QStringLiteral(": lost before the server acted")))
                << nome << false << leitura << naoFeita;
        };
        linhas(QStringLiteral("payable paid"), pagar, aluguelPago, pagarAntes);
        linhas(QStringLiteral("payable cancelled"), pagar, pagarSemAluguel, pagarAntes);
        linhas(QStringLiteral("receivable received"), receber, encomendaRecebida, receberAntes);
        linhas(QStringLiteral("receivable cancelled"), receber, receberSemEncomenda, receberAntes);
        // The demo shop's two overdue instalments of 75,00.
        linhas(QStringLiteral("instalment paid"), QStringLiteral("/api/crediario/totais"),
               {QStringLiteral("Pendentes|") + reais("75,00") + QStringLiteral("|1 parcelas"),
                QStringLiteral("Pagas|") + reais("75,00") + QStringLiteral("|1 parcelas"),
                QStringLiteral("Em Atraso|") + reais("75,00") + QStringLiteral("|1 parcelas"),
                QStringLiteral("Total Geral|") + reais("150,00") + QStringLiteral("|2 parcelas")},
               {QStringLiteral("Pendentes|") + reais("150,00") + QStringLiteral("|2 parcelas"),
                QStringLiteral("Pagas|") + reais("0,00") + QStringLiteral("|0 parcelas"),
                QStringLiteral("Em Atraso|") + reais("150,00") + QStringLiteral("|2 parcelas"),
                QStringLiteral("Total Geral|") + reais("150,00") + QStringLiteral("|2 parcelas")});
        // The sales' cards count the documents listed under the history's filters (the seed's two quotes
        // and the document recorded now), as a success reloads them.
        const QString vendas = QStringLiteral("/api/vendas");
        // Under the type filter "Venda" only the sale recorded now is listed, 55,80 finalized.
        // Once cancelled it moves to "Canceladas" and the finalized figure falls to 0,00.
        linhas(QStringLiteral("sale cancelled, a type held"), vendas,
               {QStringLiteral("Vendas Finalizadas|0|") + reais("0,00"),
                QStringLiteral("Orcamentos|0|Pendentes"), QStringLiteral("Canceladas|1|Vendas"),
                QStringLiteral("Total Registros|1|Vendas + Orcamentos")},
               {QStringLiteral("Vendas Finalizadas|1|") + reais("55,80"),
                QStringLiteral("Orcamentos|0|Pendentes"), QStringLiteral("Canceladas|0|Vendas"),
                QStringLiteral("Total Registros|1|Vendas + Orcamentos")});
        // (Not carried out, the quotes listed are all there are: the row would not tell the reloads apart.)
        QTest::newRow("quote converted, a status held: recorded, answer lost")
            << QStringLiteral("quote converted, a status held") << true << vendas
            << QStringList{QStringLiteral("Vendas Finalizadas|0|") + reais("0,00"),
                           QStringLiteral("Orcamentos|2|Pendentes"), QStringLiteral("Canceladas|0|Vendas"),
                           QStringLiteral("Total Registros|2|Vendas + Orcamentos")};
    }

    void closedUnconfirmedTheCardsReadAsAfterASuccess() {
        QFETCH(QString, escrita);
        QFETCH(bool, registrada);
        QFETCH(QString, leitura);
        QFETCH(QStringList, cartoes);
        Escrita e = escritas().value(escrita);
        // The setup runs before the screen exists, so the new record and the held filter are in
        // place on the first load. Its returned number replaces the row text.
        if (e.antes) e.linha = e.antes(*f);
        tela.reset(e.tela(*f->context));
        tela->resize(1280, 800);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QTRY_VERIFY2(linhaCom(tela.get(), e.linha), qPrintable(e.linha));
        // Every case here has a row, so the register screen's button path is not needed.
        QVERIFY2(runRowActionOf(tela.get(), e.linha, e.acao), qPrintable(e.acao));
        QPointer<QDialog> d;
        QTRY_VERIFY((d = writeDialogShown(tela.get())));
        if (e.preparar) e.preparar(d);
        QTRY_VERIFY(buttonNamed(d, e.confirmar) && buttonNamed(d, e.confirmar)->isEnabled());
        loseNextAnswer(server(), e.metodo, e.caminho, registrada);
        buttonNamed(d, e.confirmar)->click();
        QTRY_VERIFY2(!d || answerLostIn(d), "the outcome was not told unknown");
        QCOMPARE(e.feito(server()), registrada);

        const qsizetype leiturasAntes = server().requestsTo(GET, leitura).size();
        // Goes straight from the warning to "Fechar"; "Voltar" is already covered by the previous
        // test.
        buttonNamed(d, e.cancelar)->click();
        QPointer<ConfirmDialog> aviso;
        QTRY_VERIFY2((aviso = avisoSobre(d)), "closed without a warning");
        QCOMPARE(aviso->windowTitle(), e.aviso);
        buttonNamed(aviso, QStringLiteral("Fechar"))->click();
        QTRY_VERIFY2(!d || !d->isVisible(), "the warning's Fechar did not close it");
        QTRY_VERIFY2(server().requestsTo(GET, leitura).size() > leiturasAntes,
                     "the cards' figures were not read again");
        // Read through: the cards below are those the reload left.
        QTRY_VERIFY(static_cast<ListScreen *>(tela.get())->area() != ListScreen::Area::Carregando);
        // Polled, because the cards may update after the area leaves its loading state.
        QTRY_COMPARE(cartoesDe(tela.get()), cartoes);
        QCOMPARE(server().requestsTo(e.metodo, e.caminho).size(), 1);
    }

    // The products' import over a lost answer, closed unconfirmed: the catalogue loads again and lists what
    // the server imported.
    void anImportClosedUnconfirmedListsWhatTheServerImported() {
        // Signs in again, this time as "gerente", over the admin session from init().
        f->signInAs({{"papel", "gerente"}});
        tela.reset(new ProdutosScreen(*f->context));
        tela->resize(1280, 800);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // The catalogue as the screen shows it (a grid of cards).
        ProdutosProvider &produtos = f->context->provider<ProdutosProvider>();
        const auto listado = [&produtos](const QString &descricao) {
            const QList<Produto> lista = produtos.produtos();
            return std::any_of(lista.begin(), lista.end(),
                               [&descricao](const Produto &p) { return p.descricao == descricao; });
        };
        // Waits for a settled first load, so the read count taken later is not inflated by a load
        // that was still running.
        QTRY_VERIFY(!produtos.produtos().isEmpty() && !produtos.isLoading());
        QTemporaryDir pasta;
        QFile arquivo(pasta.filePath(QStringLiteral("novos.csv")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        // A semicolon-separated file with a decimal comma, holding one product. That single row is
        // why the confirm button reads "Importar 1 produto(s)".
        arquivo.write("descricao;preco_venda\nCafe Especial;32,50\n");
        arquivo.close();
        auto *menu = tela->findChild<produtos_screen::ProdutosLoteMenu *>();
        // The menu is handed the file path directly, and the import's dialog is expected to appear
        // over the screen.
        menu->_importarArquivo(arquivo.fileName());
        QPointer<QDialog> d;
        QTRY_VERIFY((d = writeDialogShown(tela.get())));
        const QString importar = QStringLiteral("/api/produtos/importar");
        // True: the server imports the product and only the answer is lost, so the product must
        // appear after the reload.
        loseNextAnswer(server(), POST, importar, true);
        buttonNamed(d, QStringLiteral("Importar 1 produto(s)"))->click();
        QTRY_VERIFY2(!d || answerLostIn(d), "the outcome was not told unknown");
        // Counted before the cancel, so the rise below proves the catalogue was loaded again after
        // the close.
        const qsizetype leiturasAntes = server().requestsTo(GET, QStringLiteral("/api/produtos")).size();
        buttonNamed(d, QStringLiteral("Cancelar"))->click();
        QPointer<ConfirmDialog> aviso;
        QTRY_VERIFY2((aviso = avisoSobre(d)), "closed without a warning");
        QCOMPARE(aviso->windowTitle(), QStringLiteral("Importacao nao confirmada"));
        buttonNamed(aviso, QStringLiteral("Fechar"))->click();
        QTRY_VERIFY(!d || !d->isVisible());
        QTRY_VERIFY2(server().requestsTo(GET, QStringLiteral("/api/produtos")).size() > leiturasAntes,
                     "the catalogue was not loaded again");
        QTRY_VERIFY2(listado(QStringLiteral("Cafe Especial")), "the product imported is not listed");
        // The import was sent once, and closing the dialog did not send it again.
        QCOMPARE(server().requestsTo(POST, importar).size(), 1);
    }
};

TAREVO_TEST_MAIN(TestScreenAfterLostAnswer)

} // namespace tst_screen_after_lost_answer

#include "tst_screen_after_lost_answer.moc"
