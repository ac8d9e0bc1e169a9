/*
 * Checks, on a 1024 x 768 offscreen screen, that each dialog that sends a write, and each
 * confirmation question, shows its "outcome unknown" message where it can be read once the server
 * has recorded the request but the answer is lost. Each data row holds a function that builds one
 * dialog in the shared Ambiente, fills it in and returns an Aberto or a Pergunta naming the
 * request path and the confirming button. The test slot first records the heights of the controls.
 * It then makes loseNextAnswer drop the next answer on that path, presses the button and waits for
 * isAnswerLost. After that it polls defeitos (where the message sits), encolhidos (squeezed
 * controls) and, for questions, perguntaCortada. executar sets up the screen and the per-row
 * timeout before the class runs, and init and cleanup rebuild the Ambiente for every row.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "app/application_theme.h"
#include "context_fixture.h"
#include "drawn_text.h"
#include "lost_answer.h"
#include "models/produto.h"
#include "providers/caixas_provider.h"
#include "providers/categorias_provider.h"
#include "providers/clientes_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/consignacoes_provider.h"
#include "providers/devolucoes_provider.h"
#include "providers/estoque_provider.h"
#include "providers/fornecedores_provider.h"
#include "providers/ordens_servico_provider.h"
#include "providers/pdv_provider.h"
#include "providers/produtos_provider.h"
#include "providers/servicos_provider.h"
#include "providers/vendas_provider.h"
#include "screens/caixas/abrir_caixa_dialog.h"
#include "screens/caixas/caixa_dialogs.h"
#include "screens/caixas/fechamento_dialog.h"
#include "screens/caixas/importar_csv_dialog.h"
#include "screens/categorias/categorias_screen.h"
#include "screens/clientes/cliente_form_dialog.h"
#include "screens/compras/compra_form_dialog.h"
#include "screens/configuracoes/user_form_dialog.h"
#include "screens/consignacoes/acerto_dialog.h"
#include "screens/consignacoes/nova_consignacao_dialog.h"
#include "screens/contas_pagar/contas_pagar_screen.h"
#include "screens/contas_receber/contas_receber_screen.h"
#include "screens/crediario/crediario_screen.h"
#include "screens/devolucoes/nova_devolucao_dialog.h"
#include "screens/estoque/movimento_dialog.h"
#include "screens/financeiro/baixa_dialog.h"
#include "screens/financeiro/conta_form_dialog.h"
#include "screens/fornecedores/fornecedor_form_dialog.h"
#include "screens/ordens_servico/finalizar_os_dialog.h"
#include "screens/ordens_servico/item_picker_dialog.h"
#include "screens/ordens_servico/nova_os_dialog.h"
#include "screens/ordens_servico/os_detalhe_dialog.h"
#include "screens/pdv/payment_dialog.h"
#include "screens/pdv/troca_devolucao_dialog.h"
#include "screens/produtos/produto_form_dialog.h"
#include "screens/servicos/servico_form_dialog.h"
#include "screens/vendas/novo_orcamento_dialog.h"
#include "screens/vendas/vendas_screen.h"
#include "search_picker_helpers.h"
#include "test_main.h"
#include "test_support.h"
#include "vendas_seed.h"
#include "widget_helpers.h"
#include "widgets/choice_row.h"
#include "widgets/confirm_dialog.h"
#include "widgets/money_field.h"
#include "widgets/request_dialog.h"

#include <functional>
#include <memory>

namespace tst_lost_answer_layout {

// Where a row's dialog is opened: the shop's server, signed in as an administrator, and a window as large as
// the 1024 x 768 screen, which dialogs and screens open over.
struct Ambiente {
    // Owns the server, providers and context; init makes a new one for each row and cleanup
    // destroys it after janela, so dialogs built on its providers are gone first.
    std::unique_ptr<ContextFixture> f;
    // Top-level window, given a QVBoxLayout and the screen's available geometry in init; every
    // dialog and screen here has it as parent, so resetting it deletes them all.
    std::unique_ptr<QWidget> janela;
    // Lives as long as the test object, so files a row writes here (the bank CSV) stay until the
    // run ends.
    QTemporaryDir pasta;

    DevServer &server() { return f->server(); }
    // Forwards to the fixture, so each row gets the provider instances of the fixture created in
    // its own init.
    template <typename P> P &provider() { return f->provider<P>(); }
    // A screen filling the window, as the signed-in frame shows it.
    template <typename S> S *mostrarTela(S *tela) {
        // Relies on the layout init sets on janela; from here the window owns the screen and
        // deletes it in cleanup.
        janela->layout()->addWidget(tela);
        tela->show();
        return tela;
    }
};

// How long a row waits for the answer to be taken as lost, and for the dialog to settle around its message.
constexpr int kEspera = 5000;
// Layout checks are polled for this long and then judged on their last result, since the dialog
// may resize in several steps after the message appears.
constexpr int kAjuste = 2000;
// Past this a row has hung: Qt Test's watchdog ends the run naming the row's dialog, well inside CTest's
// limit for the whole file.
constexpr int kLimiteDaLinha = 30000;

// A dialog filled up to the press that sends its record.
struct Aberto {
    // A QPointer, so a dialog deleted during a row (as trocaReaberta deletes its first) reads as
    // null instead of dangling.
    QPointer<RequestDialog> dialog;
    // Path of the POST whose next answer loseNextAnswer drops.
    QString caminho;
    // Presses the sending button; empty when the dialog already opens with the lost answer shown,
    // and theMessageIsReadWhole then presses nothing.
    std::function<void()> confirmar;
    // The confirming button's name once the outcome is unknown.
    QString verificar;
    // What a user reads before pressing it (a total, what is selected), by object name: in view with it.
    QStringList leitura = {};
};

using Abrir = std::function<Aberto(Ambiente &)>;

} // namespace tst_lost_answer_layout

// Lets QTest::addColumn<Abrir> keep the std::function in the data table.
Q_DECLARE_METATYPE(tst_lost_answer_layout::Abrir)

namespace tst_lost_answer_layout {

// Returns the first visible child of type T whose accessible name is `nome`, or nullptr; hidden
// widgets are skipped, so a hidden page's field with the same name is passed over.
template <typename T = QLineEdit> T *campo(QWidget *root, const QString &nome) {
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == nome && w->isVisible()) return w;
    return nullptr;
}

// open() shows the dialog window-modal and returns at once, unlike exec(), so the row can go on
// filling it.
template <typename D> D *abrirSobre(D *dialog) {
    dialog->open();
    return dialog;
}

// Polls shownDialog until a D appears over `sobre`; the lambda is needed because QTRY_VERIFY
// returns from the enclosing function, so on failure d stays null and the test is marked failed.
template <typename D> D *mostrado(QWidget *sobre) {
    D *d = nullptr;
    [&] { QTRY_VERIFY((d = shownDialog<D>(sobre))); }();
    return d;
}

// The button is looked up by its text only when the press happens, so the lookup sees the dialog
// as it is then; a missing dialog or button fails the check and presses nothing.
std::function<void()> clicar(QPointer<RequestDialog> d, QString botao) {
    return [d, botao] {
        QAbstractButton *b = d ? buttonNamed(d, botao) : nullptr;
        QVERIFY2(b, qPrintable(QStringLiteral("no button ") + botao));
        b->click();
    };
}

// When `verificar` is empty the confirming button is later looked up by the same text that was
// pressed, e.g. "Salvar"; pagamento and troca pass the name their button takes once the outcome is
// unknown.
Aberto simples(RequestDialog *d, QString caminho, const QString &botao, QString verificar = {},
               QStringList leitura = {}) {
    return {d, std::move(caminho), clicar(d, botao), verificar.isEmpty() ? botao : verificar,
            std::move(leitura)};
}

// ---- the dialogs ------------------------------------------------------------------------------------------

Aberto lancamento(Ambiente &a) {
    // Dialog for caixa 3; findChild takes the first MoneyField, the dialog's amount, and gives it
    // 40 before sending.
    auto *d =
        abrirSobre(new caixas_screen::LancamentoDialog(a.provider<CaixasProvider>(), 3, a.janela.get()));
    d->findChild<MoneyField *>()->setText(QStringLiteral("40"));
    return simples(d, QStringLiteral("/api/caixas/lancamento"), QStringLiteral("Confirmar"));
}

Aberto transferencia(Ambiente &a) {
    // Caixa 2 is marked open in the server's store and the provider reloads its list, so the
    // destination combo can offer it.
    a.server().store().update(QStringLiteral("caixas"), 2, QJsonObject{{"status", "aberto"}});
    awaitTask(a.provider<CaixasProvider>().carregarCaixas());
    auto *d =
        abrirSobre(new caixas_screen::TransferenciaDialog(a.provider<CaixasProvider>(), 3, a.janela.get()));
    // The destination is the second combo box of the dialog; findData(2) selects caixa 2 by its
    // id.
    QComboBox *destino = d->findChildren<QComboBox *>().at(1);
    destino->setCurrentIndex(destino->findData(2));
    // setCurrentIndex emits currentIndexChanged but never activated, so the signal a user's choice
    // sends is emitted by hand.
    emit destino->activated(destino->currentIndex());
    d->findChild<MoneyField *>()->setText(QStringLiteral("40"));
    return simples(d, QStringLiteral("/api/caixas/transferencia"), QStringLiteral("Transferir"));
}

Aberto importacao(Ambiente &a) {
    const QString caminho = a.pasta.filePath(QStringLiteral("banco.csv"));
    QFile arquivo(caminho);
    if (arquivo.open(QIODevice::WriteOnly))
        arquivo.write("Data,Historico,Valor\r\n01/03,Tarifa,\"-12,50\"\r\n02/03,Deposito,\"1.234,56\"\r\n");
    arquivo.close();
    auto *d =
        abrirSobre(new caixas_screen::ImportarCsvDialog(a.provider<CaixasProvider>(), 3, a.janela.get()));
    // Loads the file directly rather than through a file chooser.
    d->lerArquivo(caminho);
    return simples(d, QStringLiteral("/api/caixas/lancamento/batch"),
                   QStringLiteral("Importar 2 lancamentos"));
}

Aberto aberturaDaTela(Ambiente &a) {
    auto *d = abrirSobre(new caixas_screen::AbrirCaixaTelaDialog(a.provider<CaixasProvider>(), 1,
                                                                 QStringLiteral("Caixa 1"), a.janela.get()));
    d->findChild<MoneyField *>()->setText(QStringLiteral("50"));
    return simples(d, QStringLiteral("/api/caixas/1/abrir"), QStringLiteral("Abrir Caixa"));
}

Aberto aberturaDoCaixa(Ambiente &a) {
    // The provider's caixa list is loaded before the dialog is built; both abertura rows send to
    // /api/caixas/1/abrir.
    awaitTask(a.provider<CaixasProvider>().carregarCaixas());
    auto *d = abrirSobre(new AbrirCaixaDialog(a.provider<CaixasProvider>(), {}, {}, a.janela.get()));
    d->findChild<MoneyField *>()->setText(QStringLiteral("50"));
    return simples(d, QStringLiteral("/api/caixas/1/abrir"), QStringLiteral("Abrir Caixa"));
}

Aberto fechamento(Ambiente &a) {
    auto *d = abrirSobre(
        new caixas_screen::FechamentoDialog(a.provider<CaixasProvider>(), a.provider<ConfiguracoesProvider>(),
                                            a.f->context->printService(), 3, a.janela.get()));
    // Waits until the closing dialog has finished loading before typing the counted amount of 270.
    [&] { QTRY_VERIFY(!d->isLoading()); }();
    d->findChild<MoneyField *>()->setText(QStringLiteral("270"));
    return simples(d, QStringLiteral("/api/caixas/3/fechar"), QStringLiteral("Confirmar Fechamento"));
}

// A settlement from its screen's row, over a record with a long description.
template <typename S>
Aberto quitacao(Ambiente &a, const QString &lista, const QString &colecao, const QString &acao,
                const QString &confirmar) {
    // The same record goes into whichever collection `colecao` names, so one screen lists exactly
    // one row; its long description is what has to wrap next to the message.
    QJsonObject registro{
        {"id", 1},
        {"descricao", QStringLiteral("Aluguel da loja e do deposito dos fundos, com condominio, "
                                     "agua e taxa de lixo do mes")},
        {"valor", 1800.0},
        {"data_vencimento", QDate::currentDate().toString(Qt::ISODate)},
        {"status", "pendente"},
        {"venda_id", 12},
        {"numero_parcela", 1},
        {"total_parcelas", 3},
        {"cliente_nome", "Ana"}};
    a.server().store().replaceAll(colecao, QJsonArray{registro});
    S *tela = a.mostrarTela(new S(*a.f->context));
    [&] { QTRY_COMPARE(tela->tabela()->model()->rowCount(), 1); }();
    // An empty Aberto has a null dialog, so the test's QVERIFY(d) ends the row when the action or
    // the dialog is missing.
    if (!runRowAction(tela->tabela(), 0, acao)) return {};
    auto *d = mostrado<BaixaDialog>(tela);
    if (!d) return {};
    // Crediario installments are paid at ".../1/pagar", the others settled at ".../1/baixa", e.g.
    // "/api/contas-pagar/1/baixa".
    return simples(d, lista + QStringLiteral("/1/") + (colecao == u"crediario_parcelas" ? "pagar" : "baixa"),
                   confirmar);
}

Aberto categoria(Ambiente &a) {
    auto *d =
        abrirSobre(new CategoriaFormDialog(a.provider<CategoriasProvider>(), std::nullopt, a.janela.get()));
    // keyClicks types letter by letter, so the dialog's text-edit handlers run as they do for a
    // user.
    QTest::keyClicks(d->nome(), QStringLiteral("Congelados"));
    return simples(d, QStringLiteral("/api/categorias"), QStringLiteral("Salvar"));
}

Aberto cliente(Ambiente &a) {
    auto *d = abrirSobre(new ClienteFormDialog(a.provider<ClientesProvider>(), std::nullopt, a.janela.get()));
    QTest::keyClicks(campo(d, QStringLiteral("Nome *")), QStringLiteral("Joana Prado"));
    return simples(d, QStringLiteral("/api/clientes"), QStringLiteral("Salvar"));
}

Aberto compra(Ambiente &a) {
    auto *d = abrirSobre(new CompraFormDialog(*a.f->context, std::nullopt, std::nullopt, a.janela.get()));
    // Waits until the purchase form is ready, then a Down key on the focused supplier combo moves
    // to the next supplier.
    [&] { QTRY_VERIFY(d->isReady()); }();
    d->fornecedorCombo()->setFocus();
    QTest::keyClick(d->fornecedorCombo(), Qt::Key_Down);
    d->adicionarItemButton()->click();
    QComboBox *produto = d->linhas().first()->produto();
    // The product is reached by Down presses from the current index up to "Arroz Tipo 1 5kg"; when
    // findText gives -1 the loop does not run and the current choice stays.
    const int i = produto->findText(QStringLiteral("Arroz Tipo 1 5kg"));
    produto->setFocus();
    while (i >= 0 && produto->currentIndex() < i)
        QTest::keyClick(produto, Qt::Key_Down);
    QTest::keyClicks(d->linhas().first()->quantidade(), QStringLiteral("4"));
    return simples(d, QStringLiteral("/api/compras"), QStringLiteral("Salvar"));
}

Aberto usuario(Ambiente &a) {
    auto *d =
        abrirSobre(new UserFormDialog(a.provider<ConfiguracoesProvider>(), std::nullopt, a.janela.get()));
    // Name, login and password are set directly, without key events.
    campo(d, QStringLiteral("Nome *"))->setText(QStringLiteral("Carla"));
    campo(d, QStringLiteral("Login *"))->setText(QStringLiteral("carla"));
    campo(d, QStringLiteral("Senha *"))->setText(QStringLiteral("abc"));
    return simples(d, QStringLiteral("/api/configuracoes/usuarios"), QStringLiteral("Salvar"));
}

Aberto acerto(Ambiente &a) {
    ConsignacoesProvider &provider = a.provider<ConsignacoesProvider>();
    const Consignacao consignacao = *awaitTask(provider.obterConsignacao(1));
    auto *d = abrirSobre(new AcertoDialog(provider, consignacao, a.janela.get(),
                                          [] { return QDateTime(QDate(2024, 6, 10), QTime(15, 30)); }));
    // First sale line: first product, quantity 2.
    d->vendas().first()->produto()->setCurrentIndex(0);
    QTest::keyClicks(d->vendas().first()->quantidade(), QStringLiteral("2"));
    return simples(d, QStringLiteral("/api/consignacoes/1/acerto"), QStringLiteral("Registrar Acerto"));
}

Aberto consignacao(Ambiente &a) {
    auto *d = abrirSobre(new NovaConsignacaoDialog(a.provider<ConsignacoesProvider>(), a.janela.get()));
    [&] {
        // chooseFromSearch types into the named search field and picks the named result; the
        // checks sit in a lambda, so a failure ends only the lambda and the test sees
        // currentTestFailed.
        QVERIFY(chooseFromSearch(d, QStringLiteral("Buscar vendedora"), QStringLiteral("Ana"),
                                 QStringLiteral("Ana Beatriz Lima")));
        QVERIFY(chooseFromSearch(d, QStringLiteral("Buscar produto por nome ou código"),
                                 QStringLiteral("bolo"), QStringLiteral("Bolo de Fuba")));
    }();
    return simples(d, QStringLiteral("/api/consignacoes"), QStringLiteral("Criar Consignação"));
}

// A sale of a few lines: a return of it fills the 1024 x 768 screen before any message shows.
const QList<ItemVendaSeed> vendaDeVariosItens = {
    {1, 2, 27.9}, {2, 1, 8.49}, {3, 1, 4.99}, {4, 1, 17.9}, {5, 1, 7.49}};

Aberto novaDevolucao(Ambiente &a) {
    // Posts the five-line sale through the API; the return dialog searches by the "numero" of the
    // record it returns.
    const QString numero = registrarVenda(a.f->api(), vendaDeVariosItens)["numero"].toString();
    auto *d = abrirSobre(new NovaDevolucaoDialog(a.provider<DevolucoesProvider>(), a.janela.get()));
    d->campoNumero()->setText(numero);
    // Return starts the search; the wait below lasts until it ends with at least one line listed.
    QTest::keyClick(d->campoNumero(), Qt::Key_Return);
    [&] { QTRY_VERIFY(!d->isSearching() && !d->linhas().isEmpty()); }();
    // The first line is marked for return, and the reason is chosen by its text.
    d->linhas().first()->marca()->click();
    d->motivoCombo()->setCurrentIndex(d->motivoCombo()->findText(QStringLiteral("Defeito")));
    // valorLinha must be whole in view and clear of the message.
    return simples(d, QStringLiteral("/api/devolucoes"), QStringLiteral("Registrar Devolução"), {},
                   {QStringLiteral("valorLinha")});
}

Aberto movimento(Ambiente &a) {
    auto *d = abrirSobre(
        new MovimentoDialog(a.provider<EstoqueProvider>(), a.provider<ProdutosProvider>(), a.janela.get()));
    // The product combo fills asynchronously, so the choice waits until it has entries.
    [&] { QTRY_VERIFY(d->produtoCombo()->count() > 0); }();
    d->produtoCombo()->setCurrentIndex(d->produtoCombo()->findText(QStringLiteral("Banana Prata")));
    // Quantity typed with a decimal comma.
    QTest::keyClicks(d->quantidadeField(), QStringLiteral("3,5"));
    return simples(d, QStringLiteral("/api/estoque/movimentos"), QStringLiteral("Registrar"));
}

template <typename S> Aberto conta(Ambiente &a, const QString &caminho) {
    S *tela = a.mostrarTela(new S(*a.f->context));
    // Waits until the screen has sent its GET on the same path, i.e. started loading, before
    // pressing "Nova Conta".
    [&] { QTRY_VERIFY(!a.server().requestsTo(QStringLiteral("GET"), caminho).isEmpty()); }();
    QTest::mouseClick(buttonNamed(tela, QStringLiteral("Nova Conta")), Qt::LeftButton);
    auto *d = mostrado<ContaFormDialog>(tela);
    if (!d) return {};
    // The form loads its list of people asynchronously; typing waits until that ends.
    [&] { QTRY_VERIFY(!d->carregandoPessoas()); }();
    QTest::keyClicks(campo(d, QStringLiteral("Descricao *")), QStringLiteral("Frete da entrega"));
    QTest::keyClicks(campo(d, QStringLiteral("Valor *")), QStringLiteral("80"));
    return simples(d, caminho, QStringLiteral("Salvar"));
}

Aberto fornecedor(Ambiente &a) {
    auto *d = abrirSobre(
        new FornecedorFormDialog(a.provider<FornecedoresProvider>(), std::nullopt, a.janela.get()));
    QTest::keyClicks(campo(d, QStringLiteral("Razao Social *")), QStringLiteral("Acme Embalagens Ltda"));
    return simples(d, QStringLiteral("/api/fornecedores"), QStringLiteral("Salvar"));
}

Aberto novaOs(Ambiente &a) {
    auto *d = abrirSobre(new NovaOsDialog(a.provider<OrdensServicoProvider>(), a.provider<ClientesProvider>(),
                                          a.janela.get()));
    [&] { QTRY_VERIFY(!d->carregandoClientes()); }();
    // The first client in the combo is chosen.
    campo<QComboBox>(d, QStringLiteral("Cliente *"))->setCurrentIndex(0);
    QTest::keyClicks(campo(d, QStringLiteral("Pedido / Referencia")), QStringLiteral("PED-77"));
    return simples(d, QStringLiteral("/api/ordens-servico"), QStringLiteral("Criar OS"));
}

Aberto itemDaOs(Ambiente &a) {
    auto *detalhes =
        abrirSobre(new OsDetalheDialog(4, a.provider<OrdensServicoProvider>(), a.provider<ServicosProvider>(),
                                       a.provider<ProdutosProvider>(), a.janela.get()));
    // Waits for the detail dialog to reach its Ordem state (order 4 loaded) before asking to add a
    // product.
    [&] { QTRY_COMPARE(detalhes->estado(), OsDetalheDialog::Estado::Ordem); }();
    buttonNamed(detalhes, QStringLiteral("Adicionar produto"))->click();
    auto *d = mostrado<ItemPickerDialog>(detalhes);
    if (!d) return {};
    // Focuses the first visible row whose accessible name starts with "Arroz" and presses Return
    // on it; with no such row nothing is chosen.
    for (ChoiceRow *r : d->findChildren<ChoiceRow *>())
        if (r->isVisible() && r->accessibleName().startsWith(QStringLiteral("Arroz"))) {
            r->setFocus();
            QTest::keyClick(r, Qt::Key_Return);
            break;
        }
    return simples(d, QStringLiteral("/api/ordens-servico/4/itens-produto"), QStringLiteral("Adicionar"));
}

Aberto finalizarOs(Ambiente &a) {
    OrdensServicoProvider &provider = a.provider<OrdensServicoProvider>();
    awaitTask(provider.carregarOrdens());
    // Stays default-constructed if no loaded order has id 4.
    OrdemServico ordem;
    for (const OrdemServico &o : provider.ordens())
        if (o.id == 4) ordem = o;
    auto *d = abrirSobre(new FinalizarOsDialog(ordem, provider, a.janela.get()));
    return simples(d, QStringLiteral("/api/ordens-servico/4/finalizar"), QStringLiteral("Finalizar OS"));
}

Aberto produto(Ambiente &a) {
    // Configurations and categories are loaded into the providers before the form is built.
    awaitTask(a.provider<ConfiguracoesProvider>().carregarConfigs());
    awaitTask(a.provider<ProdutosProvider>().carregarCategorias());
    auto *d = abrirSobre(new ProdutoFormDialog(*a.f->context, std::nullopt, a.janela.get()));
    // Waits until the supplier combo has more than one entry, i.e. the suppliers have arrived.
    [&] { QTRY_VERIFY(d->fornecedor()->count() > 1); }();
    d->campoTexto(QStringLiteral("descricao"))->setText(QStringLiteral("Pipoca Doce"));
    d->campoTexto(QStringLiteral("precoCusto"))->setText(QStringLiteral("2"));
    // Sale price typed with a dot, where other rows use a comma.
    d->campoTexto(QStringLiteral("precoVenda"))->setText(QStringLiteral("4.5"));
    return simples(d, QStringLiteral("/api/produtos"), QStringLiteral("Salvar"));
}

Aberto categoriaDoProduto(Ambiente &a) {
    auto *d = abrirSobre(new NovaCategoriaDialog(a.provider<ProdutosProvider>(), a.janela.get()));
    d->nome()->setText(QStringLiteral("Congelados"));
    return simples(d, QStringLiteral("/api/categorias"), QStringLiteral("Criar"));
}

Aberto servico(Ambiente &a) {
    auto *d = abrirSobre(new ServicoFormDialog(a.provider<ServicosProvider>(), std::nullopt, a.janela.get()));
    QTest::keyClicks(campo(d, QStringLiteral("Descricao *")), QStringLiteral("Frete expresso"));
    QTest::keyClicks(campo(d, QStringLiteral("Preco *")), QStringLiteral("19,9"));
    return simples(d, QStringLiteral("/api/servicos"), QStringLiteral("Criar"));
}

Aberto orcamento(Ambiente &a) {
    auto *d = abrirSobre(new NovoOrcamentoDialog(a.provider<VendasProvider>(), a.janela.get()));
    d->campoBusca()->setText(QStringLiteral("bolo"));
    QAbstractButton *bolo = nullptr;
    // Waits for the search for "bolo" to end, then takes the result row named "Bolo de Fuba" as a
    // button; if none is found the check fails and nothing is clicked.
    [&] {
        QTRY_VERIFY(!d->isSearching());
        for (QWidget *w : d->linhasDeResultado())
            if (w->accessibleName() == QLatin1String("Bolo de Fuba"))
                bolo = qobject_cast<QAbstractButton *>(w);
        QVERIFY(bolo);
    }();
    if (bolo) bolo->click();
    return simples(d, QStringLiteral("/api/vendas"), QStringLiteral("Salvar Orcamento"));
}

Aberto pagamento(Ambiente &a) {
    // Puts product 1 from the server's store into the checkout's cart; value_or gives an empty
    // object when the store has no such product.
    a.provider<PdvProvider>().adicionarProduto(
        Produto::fromJson(a.server().store().get(QStringLiteral("produtos"), 1).value_or(QJsonObject())));
    auto *d = abrirSobre(new PaymentDialog(*a.f->context, 3, a.janela.get()));
    // Chooses Pix and adds the payment; once the outcome is unknown the confirming button is
    // looked up as "Verificar Venda".
    buttonNamed(d, QStringLiteral("Pix"))->click();
    buttonNamed(d, QStringLiteral("Adicionar"))->click();
    return simples(d, QStringLiteral("/api/vendas"), QStringLiteral("Confirmar Pagamento"),
                   QStringLiteral("Verificar Venda"));
}

Aberto troca(Ambiente &a) {
    const QString numero = registrarVenda(a.f->api(), vendaDeVariosItens)["numero"].toString();
    auto *d = abrirSobre(new TrocaDevolucaoDialog(a.provider<DevolucoesProvider>(), a.janela.get()));
    // Switches the dialog to search by sale number before typing it.
    buttonNamed(d, QStringLiteral("Por numero"))->click();
    QLineEdit *numeroCampo = campo(d, QStringLiteral("Numero da venda"));
    numeroCampo->setText(numero);
    QTest::keyClick(numeroCampo, Qt::Key_Return);
    auto *tabela = d->findChild<QTableView *>(QStringLiteral("itensDevolucao"));
    [&] { QTRY_VERIFY(tabela->isVisible() && tabela->model()->rowCount() > 0); }();
    // Checks the first item through the model's CheckStateRole rather than by clicking.
    tabela->model()->setData(tabela->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    return simples(d, QStringLiteral("/api/devolucoes"), QStringLiteral("Confirmar Devolucao"),
                   QStringLiteral("Verificar Devolucao"), {QStringLiteral("resumoDevolucao")});
}

// The checkout's return whose answer was lost, closed and opened again (F6): it opens over the return in
// doubt, its message already shown.
Aberto trocaReaberta(Ambiente &a) {
    // troca already filled the dialog; here its answer is lost and awaited, so the dialog opened
    // next finds a return in doubt.
    const Aberto primeira = troca(a);
    QPointer<RequestDialog> d = primeira.dialog;
    if (!d) return {};
    loseNextAnswer(a.server(), QStringLiteral("POST"), primeira.caminho, true);
    primeira.confirmar();
    if (!QTest::qWaitFor([&] { return d && d->isAnswerLost() && !d->isBusy(); }, kEspera)) {
        QTest::qFail("the first return's answer was not lost", __FILE__, __LINE__);
        return {};
    }
    // The first dialog is rejected and deleted, so d becomes null and only the reopened dialog is
    // left over the window.
    d->reject();
    delete d;
    auto *reaberta = abrirSobre(new TrocaDevolucaoDialog(a.provider<DevolucoesProvider>(), a.janela.get()));
    // confirmar is left empty, so the test presses nothing and expects the reopened dialog to show
    // the message on its own.
    return {reaberta, primeira.caminho, {}, primeira.verificar, primeira.leitura};
}

// ---- the confirmations ------------------------------------------------------------------------------------

// A question over a screen's row, shown, and the write its confirming button sends.
struct Pergunta {
    // The question dialog, null when the row's action or dialog was not found.
    QPointer<ConfirmDialog> dialog;
    // HTTP method of the write (POST or DELETE), given to loseNextAnswer with caminho.
    QString metodo;
    QString caminho;
    // Text of the confirming button, used to find it before and after the answer is lost.
    QString confirmar;
    // The question as asked.
    QString texto;
};

using AbrirPergunta = std::function<Pergunta(Ambiente &)>;

} // namespace tst_lost_answer_layout

Q_DECLARE_METATYPE(tst_lost_answer_layout::AbrirPergunta)

namespace tst_lost_answer_layout {

// A name of 300 letters, in words or in one run.
QString nomeLongo(bool emPalavras) {
    // With words, "Produtos de limpeza e higiene " (30 letters) is added 10 times to make exactly
    // 300; in one run, "Limpeza" is added 43 times (301) and cut to 300, ending in "Limpez".
    QString nome;
    while (nome.size() < 300)
        nome += emPalavras ? QStringLiteral("Produtos de limpeza e higiene ") : QStringLiteral("Limpeza");
    return nome.left(300);
}

// The question of the screen's row that `acao` opens, the screen listing that one row.
template <typename S> QPointer<ConfirmDialog> perguntaDaLinha(Ambiente &a, S *tela, int linha, QString acao) {
    // Waits until the table holds row `linha`; a failed wait or a missing action returns null.
    [&] { QTRY_VERIFY(tela->tabela()->model()->rowCount() > linha); }();
    if (QTest::currentTestFailed() || !runRowAction(tela->tabela(), linha, acao)) return {};
    return mostrado<ConfirmDialog>(tela);
}

// Posts a new sale, then looks for the screen row whose record id matches it; if none does, linha
// equals rowCount and the wait in perguntaDaLinha fails.
Pergunta cancelarVenda(Ambiente &a) {
    const QJsonObject venda = registrarVenda(a.f->api(), vendaDeVariosItens);
    auto *tela = a.mostrarTela(new VendasScreen(*a.f->context));
    [&] { QTRY_VERIFY(tela->modelo()->rowCount() > 0); }();
    int linha = 0;
    while (linha < tela->modelo()->rowCount() &&
           tela->modelo()->record(linha).id != venda[QStringLiteral("id")].toInteger())
        ++linha;
    QPointer<ConfirmDialog> d = perguntaDaLinha(a, tela, linha, QStringLiteral("Cancelar"));
    // The expected question is read back from the dialog's own label, so here it is checked only
    // to be drawn whole.
    return {d, QStringLiteral("POST"),
            QStringLiteral("/api/vendas/%1/cancelar").arg(venda[QStringLiteral("id")].toInteger()),
            QStringLiteral("Cancelar Venda"),
            d ? d->findChild<QLabel *>("confirmMessage")->text() : QString()};
}

Pergunta cancelarConta(Ambiente &a, const QString &descricao) {
    // Only this account is listed, so row 0 is the one asked about.
    a.server().store().replaceAll(QStringLiteral("contas_pagar"),
                                  QJsonArray{QJsonObject{{"id", 1},
                                                         {"descricao", descricao},
                                                         {"valor", 1800.0},
                                                         {"data_vencimento", "2030-01-10"},
                                                         {"status", "pendente"}}});
    auto *tela = a.mostrarTela(new ContasPagarScreen(*a.f->context));
    // 1800.0 is expected as "R$ 1.800,00", with a non-breaking space after the symbol.
    return {perguntaDaLinha(a, tela, 0, QStringLiteral("Cancelar")), QStringLiteral("POST"),
            QStringLiteral("/api/contas-pagar/1/cancelar"), QStringLiteral("Cancelar Conta"),
            QStringLiteral("Deseja cancelar a conta \"%1\"?\nValor: R$\u00a01.800,00").arg(descricao)};
}

Pergunta excluirCategoria(Ambiente &a, const QString &nome) {
    // Only this category is listed; the question names it between quotes.
    a.server().store().replaceAll(QStringLiteral("categorias"),
                                  QJsonArray{QJsonObject{{"id", 1}, {"nome", nome}, {"ativo", true}}});
    auto *tela = a.mostrarTela(new CategoriasScreen(*a.f->context));
    return {perguntaDaLinha(a, tela, 0, QStringLiteral("Excluir")), QStringLiteral("DELETE"),
            QStringLiteral("/api/categorias/1"), QStringLiteral("Excluir"),
            QStringLiteral("Deseja realmente excluir a categoria \"%1\"?\n\nProdutos vinculados a esta "
                           "categoria ficarao sem categoria.")
                .arg(nome)};
}

// ---- what the dialog shows --------------------------------------------------------------------------------

// The part of `w` that shows, in `d`'s coordinates: what its ancestors (a scrolling area's view) leave of it.
QRect visivel(const QWidget *w, const QWidget *d) {
    // Intersects the widget with each ancestor up to `d`: a field at y 500, 40 high, in a view
    // that ends at y 520 keeps y 500 to 519, 20 high.
    QRect area(w->mapTo(d, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != d; p = p->parentWidget())
        area &= QRect(p->mapTo(d, QPoint(0, 0)), p->size());
    return area & d->rect();
}

QString nomeDe(const QWidget *w) {
    // E.g. QLineEdit "Nome *"; the object name is used when there is no accessible name.
    const QString nome = w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), nome);
}

QString texto(const QRectF &r) {
    // E.g. "(12,300 400x40)".
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The label that tells the unknown outcome.
QLabel *mensagemDe(QWidget *d) {
    for (QLabel *l : d->findChildren<QLabel *>())
        if (l->isVisible() && l->text().startsWith(QLatin1String("Nao foi possivel confirmar se"))) return l;
    return nullptr;
}

// The controls a person uses in the dialog, but the scroll bars and what holds the message, with the part of
// each that shows.
QList<std::pair<QWidget *, QRect>> camposDe(QWidget *d, const QWidget *mensagem) {
    QList<std::pair<QWidget *, QRect>> campos;
    for (QWidget *w : d->findChildren<QWidget *>()) {
        // Hidden and NoFocus widgets (labels among them) and widgets in other windows, such as
        // popups, are left out; with a null `mensagem`, as alturasDe passes, no message filter
        // applies.
        if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || w->window() != d) continue;
        if (qobject_cast<QScrollBar *>(w) || w == mensagem || w->isAncestorOf(mensagem)) continue;
        // Controls scrolled entirely out of view are left out.
        if (const QRect parte = visivel(w, d); !parte.isEmpty()) campos.append({w, parte});
    }
    return campos;
}

// What is wrong with how `rotulo` draws `inteiro`: every line of it drawn whole, in the part of it that shows
// in `d` and within `margens`, and the text drawn whole (breaks between letters aside). Empty when nothing
// is.
QStringList linhasCortadas(QLabel *rotulo, QWidget *d, const QRectF &margens, const QString &inteiro) {
    QStringList erros;
    const QRect area = visivel(rotulo, d);
    const QPoint origem = rotulo->mapTo(d, QPoint(0, 0));
    QString lido;
    // drawnLines gives each drawn line's box in the label's coordinates; origem moves it into the
    // dialog's.
    for (const DrawnLine &linha : drawnLines(rotulo, rotulo->rect())) {
        const QRectF caixa =
            QRectF(QPointF(linha.left, linha.top), QPointF(linha.right, linha.bottom)).translated(origem);
        lido += linha.text;
        // An ellipsis (U+2026) in a line means the label elided the text.
        if (linha.text.contains(QChar(0x2026))) erros << QStringLiteral("cut: ") + linha.text;
        // A line must lie inside both the label's visible part and the margins.
        if (!QRectF(area).contains(caixa))
            erros << QStringLiteral("clipped %1 in %2: %3").arg(texto(caixa), texto(area), linha.text);
        if (!margens.contains(caixa))
            erros << QStringLiteral("outside the margins %1 %2: %3")
                         .arg(texto(margens), texto(caixa), linha.text);
    }
    // A word too long for a line is broken between its letters by a zero-width space.
    const auto semEspacos = [](QString s) {
        // Whitespace and zero-width spaces are removed from both sides, so differences in wrapping
        // do not count but missing letters do.
        return s.remove(QRegularExpression(QStringLiteral("[\\s\\x{200B}]")));
    };
    if (semEspacos(lido) != semEspacos(inteiro))
        erros << QStringLiteral("drawn \"%1\" of \"%2\"").arg(lido, inteiro);
    return erros;
}

// What is wrong with where the dialog shows its message: every line of it drawn whole, within the dialog's
// margins (from where its fields start, or `alinhada` where it has none but its buttons, to where its
// confirming button ends), under the fields and above the confirming button, covering none of them; the
// confirming button and what is read before pressing it whole in view beside it; the dialog within the
// screen. Empty when nothing is.
QStringList defeitos(QWidget *d, const QString &verificar, const QStringList &leitura,
                     const QWidget *alinhada = nullptr) {
    QLabel *mensagem = mensagemDe(d);
    if (!mensagem) return {QStringLiteral("no message shown")};
    QAbstractButton *confirmar = buttonNamed(d, verificar);
    if (!confirmar) return {QStringLiteral("no button ") + verificar};
    QStringList erros;
    const QRect area = visivel(mensagem, d);
    const QRect botao = visivel(confirmar, d);
    const QList<std::pair<QWidget *, QRect>> campos = camposDe(d, mensagem);
    // The left margin is the leftmost of the confirming button and of the controls' visible parts,
    // unless `alinhada` gives it.
    int esquerda = botao.left();
    for (const auto &[campo, parte] : campos)
        esquerda = std::min(esquerda, parte.left());
    if (alinhada) esquerda = alinhada->mapTo(d, QPoint(0, 0)).x();
    // QRect::right() is x + width - 1, hence + 1: a button at x 800, 120 wide, ends the margins at
    // 920.
    const QRectF margens(QPointF(esquerda, 0), QPointF(botao.right() + 1, d->height()));
    erros << linhasCortadas(mensagem, d, margens, mensagem->text());

    // A message whose bottom reaches the button's top row touches or overlaps it.
    if (area.bottom() >= botao.top())
        erros << QStringLiteral("not above %1 %2: %3").arg(verificar, texto(botao), texto(area));
    // A control overlapping the message is covered by it; one that ends above the button but at or
    // below the message's top means the message is not under all fields.
    for (const auto &[campo, parte] : campos) {
        if (parte.intersects(area)) erros << QStringLiteral("covers %1 %2").arg(nomeDe(campo), texto(parte));
        // The buttons' row, and what stands beside the confirming button, may stand lower.
        else if (parte.bottom() < botao.top() && parte.bottom() >= area.top())
            erros << QStringLiteral("not under %1 %2").arg(nomeDe(campo), texto(parte));
    }
    // The visible part differs from the full rectangle when the button is scrolled or clipped.
    if (botao != QRect(confirmar->mapTo(d, QPoint(0, 0)), confirmar->size()))
        erros << QStringLiteral("%1 not whole in view: %2 of %3")
                     .arg(verificar, texto(botao),
                          texto(QRect(confirmar->mapTo(d, QPoint(0, 0)), confirmar->size())));
    // Each widget read before confirming must be shown, wholly in view and outside the message.
    for (const QString &nome : leitura) {
        QWidget *w = d->findChild<QWidget *>(nome);
        if (!w || !w->isVisible()) {
            erros << QStringLiteral("no %1 shown").arg(nome);
            continue;
        }
        const QRect inteiro(w->mapTo(d, QPoint(0, 0)), w->size());
        if (visivel(w, d) != inteiro)
            erros << QStringLiteral("%1 not whole in view: %2 of %3")
                         .arg(nome, texto(visivel(w, d)), texto(inteiro));
        else if (inteiro.intersects(area))
            erros << QStringLiteral("%1 %2 behind the message %3").arg(nome, texto(inteiro), texto(area));
    }
    // Only the vertical extent of the frame is checked here; perguntaCortada checks the whole
    // frame.
    const QRect tela = d->screen()->availableGeometry();
    const QRect janela = d->frameGeometry();
    if (janela.top() < tela.top() || janela.bottom() > tela.bottom())
        erros << QStringLiteral("beyond the screen %1").arg(texto(janela));
    return erros;
}

// What is wrong with how the question shows: every line of it whole, within the dialog and above its
// confirming button, and the dialog within the screen.
QStringList perguntaCortada(ConfirmDialog *d, const QString &pergunta, const QString &confirmar) {
    // The question's label is found by its object name; without it or the button nothing else is
    // measured.
    auto *rotulo = d->findChild<QLabel *>(QStringLiteral("confirmMessage"));
    QAbstractButton *botao = buttonNamed(d, confirmar);
    if (!rotulo || !botao) return {QStringLiteral("no question or no button ") + confirmar};
    const QRect confirma = visivel(botao, d);
    const QPoint inicio = rotulo->mapTo(d, QPoint(0, 0));
    // Margins run from the label's left edge to the button's right edge, over the whole height of
    // the dialog.
    QStringList erros = linhasCortadas(
        rotulo, d, QRectF(QPointF(inicio.x(), 0), QPointF(confirma.right() + 1, d->height())), pergunta);
    // The question's visible part must end above the button's top.
    if (visivel(rotulo, d).bottom() >= confirma.top())
        erros << QStringLiteral("the question reaches the button %1").arg(confirmar);
    const QRect tela = d->screen()->availableGeometry();
    const QRect janela = d->frameGeometry();
    if (!tela.contains(janela)) erros << QStringLiteral("beyond the screen %1").arg(texto(janela));
    return erros;
}

// The height of each control a person uses in the dialog, before the message shows.
using Alturas = QList<std::pair<QPointer<QWidget>, int>>;
// Each control is held by a QPointer, so one deleted when the message shows reads null and is
// skipped later.
Alturas alturasDe(QWidget *d) {
    Alturas alturas;
    for (const auto &[campo, parte] : camposDe(d, nullptr))
        alturas.append({campo, campo->height()});
    return alturas;
}

// Those of `d` that got shorter since: the dialog grows for the message rather than squeezing its fields.
// Only where it stands as tall as it may be (its own limit, or the screen's) does a list or a scrolling
// area give way.
QStringList encolhidos(const QWidget *d, const Alturas &antes) {
    // The dialog is at its limit when it has reached its maximum height or its frame is as tall as
    // the screen's available area.
    const bool noLimite = d->height() >= d->maximumHeight() ||
                          d->frameGeometry().height() >= d->screen()->availableGeometry().height();
    QStringList erros;
    for (const auto &[campo, altura] : antes) {
        // Controls that went away, were hidden or kept or gained height are passed over.
        if (!campo || !campo->isVisible() || campo->height() >= altura) continue;
        // At the limit a list or scrolling area may give up height; any other control that shrinks
        // is reported.
        if (noLimite && qobject_cast<const QAbstractScrollArea *>(campo.data())) continue;
        erros << QStringLiteral("shorter %1: %2 -> %3").arg(nomeDe(campo)).arg(altura).arg(campo->height());
    }
    return erros;
}

// Every dialog that may lose the answer to what it sends says so where it can be read: at a 1024 x 768
// screen, after the stand-in recorded the record and dropped the connection.
class TestLostAnswerLayout : public QObject {
    Q_OBJECT

    Ambiente a;

private slots:
    void init() {
        // A new fixture for each row, signed in as an administrator.
        a.f = std::make_unique<ContextFixture>();
        QVERIFY(a.f->signInAs({{"papel", "admin"}}));
        // As the till draws it.
        applyApplicationTheme(a.f->context->theme());
        a.janela = std::make_unique<QWidget>();
        // The layout constructed with the window as parent becomes the window's layout, used by
        // mostrarTela.
        new QVBoxLayout(a.janela.get());
        a.janela->setGeometry(a.janela->screen()->availableGeometry());
        a.janela->show();
        // Dialogs open over a window already exposed on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(a.janela.get()));
    }

    void cleanup() {
        // The window goes first, deleting its dialogs and screens while the fixture they were
        // built on still exists.
        a.janela.reset();
        a.f.reset();
    }

    void theMessageIsReadWhole_data() {
        // Each row's tag names its dialog and starts every failure message of the row.
        QTest::addColumn<Abrir>("abrir");
        QTest::newRow("Novo Lancamento") << Abrir(lancamento);
        QTest::newRow("Transferencia entre Caixas") << Abrir(transferencia);
        QTest::newRow("Importar CSV Bancario") << Abrir(importacao);
        QTest::newRow("Nova Categoria") << Abrir(categoria);
        QTest::newRow("Novo Cliente") << Abrir(cliente);
        QTest::newRow("Nova Compra") << Abrir(compra);
        QTest::newRow("Novo Usuario") << Abrir(usuario);
        QTest::newRow("Registrar Acerto") << Abrir(acerto);
        QTest::newRow("Nova Consignacao") << Abrir(consignacao);
        QTest::newRow("Nova Devolucao") << Abrir(novaDevolucao);
        QTest::newRow("Movimentar Estoque") << Abrir(movimento);
        QTest::newRow("Nova Conta a Pagar") << Abrir(
            [](Ambiente &a) { return conta<ContasPagarScreen>(a, QStringLiteral("/api/contas-pagar")); });
        QTest::newRow("Nova Conta a Receber") << Abrir(
            [](Ambiente &a) { return conta<ContasReceberScreen>(a, QStringLiteral("/api/contas-receber")); });
        QTest::newRow("Novo Fornecedor") << Abrir(fornecedor);
        QTest::newRow("Nova OS") << Abrir(novaOs);
        QTest::newRow("Adicionar Produto a OS") << Abrir(itemDaOs);
        QTest::newRow("Finalizar OS") << Abrir(finalizarOs);
        QTest::newRow("Novo Produto") << Abrir(produto);
        QTest::newRow("Nova Categoria do produto") << Abrir(categoriaDoProduto);
        QTest::newRow("Novo Servico") << Abrir(servico);
        QTest::newRow("Novo Orcamento") << Abrir(orcamento);
        QTest::newRow("Finalizar Venda") << Abrir(pagamento);
        QTest::newRow("Troca / Devolucao") << Abrir(troca);
        QTest::newRow("Troca / Devolucao reaberta (F6)") << Abrir(trocaReaberta);
        QTest::newRow("Abrir Caixa") << Abrir(aberturaDaTela);
        QTest::newRow("Abertura de Caixa") << Abrir(aberturaDoCaixa);
        QTest::newRow("Fechamento de Caixa") << Abrir(fechamento);
        QTest::newRow("Registrar Pagamento") << Abrir([](Ambiente &a) {
            return quitacao<ContasPagarScreen>(a, QStringLiteral("/api/contas-pagar"),
                                               QStringLiteral("contas_pagar"), QStringLiteral("Pagar"),
                                               QStringLiteral("Confirmar Pagamento"));
        });
        QTest::newRow("Dar Baixa") << Abrir([](Ambiente &a) {
            return quitacao<ContasReceberScreen>(
                a, QStringLiteral("/api/contas-receber"), QStringLiteral("contas_receber"),
                QStringLiteral("Dar Baixa"), QStringLiteral("Confirmar Baixa"));
        });
        QTest::newRow("Registrar Pagamento da parcela") << Abrir([](Ambiente &a) {
            return quitacao<CrediarioScreen>(
                a, QStringLiteral("/api/crediario"), QStringLiteral("crediario_parcelas"),
                QStringLiteral("Registrar Pagamento"), QStringLiteral("Confirmar Pagamento"));
        });
    }
    void theMessageIsReadWhole() {
        QFETCH(Abrir, abrir);
        // Makes sure the offscreen screen from executar is in use, since every measure assumes it.
        QCOMPARE(a.janela->screen()->geometry(), QRect(0, 0, 1024, 768));
        const Aberto aberto = abrir(a);
        // The builder may have failed a check inside; its result is not used then.
        if (QTest::currentTestFailed()) return;
        QPointer<RequestDialog> d = aberto.dialog;
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // Heights are taken before the press, to compare with after the message appears.
        const Alturas antes = alturasDe(d);
        // Empty only for trocaReaberta, whose answer was already lost while it was built.
        if (aberto.confirmar) {
            loseNextAnswer(a.server(), QStringLiteral("POST"), aberto.caminho, true);
            aberto.confirmar();
        }
        // Bounded waits that name the dialog and give up at once (QTRY_* waits again twice as long before
        // failing): a broken layout fails every row, and the rows together stay far inside CTest's limit.
        const QString dialogo = QString::fromUtf8(QTest::currentDataTag());
        // Both are needed: the answer is taken as lost and the dialog no longer busy, so its final
        // state is measured.
        QVERIFY2(QTest::qWaitFor([&] { return d && d->isAnswerLost() && !d->isBusy(); }, kEspera),
                 qPrintable(dialogo + QStringLiteral(": the answer was not taken as lost")));
        QStringList erros;
        (void)QTest::qWaitFor(
            [&] { return (erros = defeitos(d, aberto.verificar, aberto.leitura)).isEmpty(); }, kAjuste);
        QVERIFY2(erros.isEmpty(), qPrintable(dialogo + QStringLiteral(":\n") + erros.join(u'\n')));
        // Squeezing is checked once, after the layout has settled.
        QVERIFY2((erros = encolhidos(d, antes)).isEmpty(),
                 qPrintable(dialogo + QStringLiteral(":\n") + erros.join(u'\n')));
    }

    // A question that sends a write says that its answer was lost where it can be read, and a long question
    // (a name of 300 letters) reads whole too: the question grows with them, or scrolls where the screen is
    // too low, as the dialogs that send requests do.
    void theConfirmationsAreReadWhole_data() {
        QTest::addColumn<AbrirPergunta>("abrir");
        QTest::newRow("Cancelar Venda") << AbrirPergunta(cancelarVenda);
        QTest::newRow("Cancelar Conta") << AbrirPergunta(
            [](Ambiente &a) { return cancelarConta(a, QStringLiteral("Compra de bebidas NF 4587")); });
        QTest::newRow("Cancelar Conta of 300 letters")
            << AbrirPergunta([](Ambiente &a) { return cancelarConta(a, nomeLongo(true)); });
        QTest::newRow("Excluir categoria")
            << AbrirPergunta([](Ambiente &a) { return excluirCategoria(a, QStringLiteral("Hortifruti")); });
        QTest::newRow("Excluir categoria of 300 letters")
            << AbrirPergunta([](Ambiente &a) { return excluirCategoria(a, nomeLongo(true)); });
        QTest::newRow("Excluir categoria of 300 letters in one word")
            << AbrirPergunta([](Ambiente &a) { return excluirCategoria(a, nomeLongo(false)); });
    }
    // The question is first checked alone, then again together with the lost-answer message.
    void theConfirmationsAreReadWhole() {
        QFETCH(AbrirPergunta, abrir);
        QCOMPARE(a.janela->screen()->geometry(), QRect(0, 0, 1024, 768));
        const Pergunta pergunta = abrir(a);
        if (QTest::currentTestFailed()) return;
        QPointer<ConfirmDialog> d = pergunta.dialog;
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        const QString dialogo = QString::fromUtf8(QTest::currentDataTag());
        QStringList erros;
        (void)QTest::qWaitFor(
            [&] { return (erros = perguntaCortada(d, pergunta.texto, pergunta.confirmar)).isEmpty(); },
            kAjuste);
        QVERIFY2(erros.isEmpty(), qPrintable(dialogo + QStringLiteral(" asked:\n") + erros.join(u'\n')));

        // Drops the answer to the question's own method and path before the confirming button is
        // pressed.
        loseNextAnswer(a.server(), pergunta.metodo, pergunta.caminho, true);
        d->botaoConfirmar()->click();
        // ConfirmDialog reports busy through isOcupado.
        QVERIFY2(QTest::qWaitFor([&] { return d && d->isAnswerLost() && !d->isOcupado(); }, kEspera),
                 qPrintable(dialogo + QStringLiteral(": the answer was not taken as lost")));
        // The question's label sets the left margin for defeitos, since a confirmation has no
        // fields but its buttons.
        QLabel *questao = d->findChild<QLabel *>(QStringLiteral("confirmMessage"));
        (void)QTest::qWaitFor(
            [&] {
                // Both checks must pass together: the message placed right and the question still
                // whole beside it.
                erros = defeitos(d, pergunta.confirmar, {}, questao) +
                        perguntaCortada(d, pergunta.texto, pergunta.confirmar);
                return erros.isEmpty();
            },
            kAjuste);
        QVERIFY2(erros.isEmpty(), qPrintable(dialogo + QStringLiteral(" unknown:\n") + erros.join(u'\n')));
    }
};

// Run on a screen of 1024 x 768, the smallest the shop's tills have.
int executar(int argc, char **argv) {
    // The directory has to outlast the start of the test run, because the platform reads the
    // config file then.
    QTemporaryDir pasta;
    const QString config = pasta.filePath(QStringLiteral("tela.json"));
    QFile arquivo(config);
    // Returns 1 when the screen config cannot be written.
    if (!arquivo.open(QIODevice::WriteOnly)) return 1;
    // One screen of 1024 x 768 at origin 0,0, 96 dpi and device pixel ratio 1, so sizes are in
    // plain pixels.
    const QJsonObject tela{{"name", "tela"},       {"x", 0},        {"y", 0},
                           {"width", 1024},        {"height", 768}, {"logicalDpi", 96},
                           {"logicalBaseDpi", 96}, {"dpr", 1}};
    arquivo.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{tela}}}).toJson());
    arquivo.close();
    // Set before runTest creates the application, since the platform is chosen when the
    // application starts.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    // The limit of each row (Qt Test's watchdog counts each row of a table on its own).
    bool dado = false;
    // A smaller timeout already set is kept; an unset or larger one is replaced with 30000 ms.
    const int limite = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &dado);
    if (!dado || limite > kLimiteDaLinha)
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(kLimiteDaLinha));
    // Runs the class with a GUI application, which the offscreen screen requires.
    return tarevo::test::runTest<TestLostAnswerLayout, tarevo::test::App::Gui>(argc, argv);
}

TAREVO_TEST_OWN_MAIN(executar)

} // namespace tst_lost_answer_layout

#include "tst_lost_answer_layout.moc"
