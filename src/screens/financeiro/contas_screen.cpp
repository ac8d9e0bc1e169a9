#include "screens/financeiro/contas_screen.h"

#include "helpers/formatting.h"
#include "screens/financeiro/baixa_dialog.h"
#include "screens/financeiro/situacao.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/chip_delegate.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/two_line_delegate.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

ContasScreen::ContasScreen(FinanceiroProvider &provider, Config config, Textos textos, Operacoes operacoes,
                           QWidget *parent)
    : FinanceiroScreen(provider, std::move(config), parent)
    , _textos(std::move(textos))
    , _operacoes(std::move(operacoes)) {
    const auto situacao = [this](const ContaLinha &c) {
        return situacaoDe(c, c.quitada, relogio()().date());
    };
    _modelo = new RecordTableModel<ContaLinha>(
        {
            {.header = QStringLiteral("Descricao"),
             .text =
                 [](const ContaLinha &c) {
                     return c.tipo && !c.tipo->isEmpty() ? c.descricao + QLatin1Char('\n') + *c.tipo
                                                         : c.descricao;
                 },
             .font = [](const ContaLinha &) { return Celula::seminegrito(); },
             .toolTip = [](const ContaLinha &c) { return c.descricao; },
             .width = ColumnWidth::stretch(104, 200)},
            {.header = _textos.colunaPessoa,
             .text = [](const ContaLinha &c) { return Celula::ouTraco(c.pessoaNome); },
             .toolTip = [](const ContaLinha &c) { return Celula::ouTraco(c.pessoaNome); },
             .width = ColumnWidth::givesWay(52, 180)},
            {.header = QStringLiteral("Vencimento"),
             .text = [](const ContaLinha &c) { return formatDate(c.dataVencimento); },
             .foreground = [situacao](const ContaLinha &c) { return corDoVencimento(situacao(c)); },
             .font =
                 [situacao](const ContaLinha &c) {
                     return corDoVencimento(situacao(c)).isValid() ? Celula::seminegrito() : QFont();
                 },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Valor"),
             .text = [](const ContaLinha &c) { return formatMoney(c.valor); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .font = [](const ContaLinha &) { return Celula::seminegrito(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Status"),
             .text = [this,
                      situacao](const ContaLinha &c) { return rotuloDe(situacao(c), _textos.badgeQuitada); },
             .foreground = [situacao](const ContaLinha &c) { return corDe(situacao(c)); },
             .width = ColumnWidth::fit()},
            {.header = _textos.colunaQuitacao,
             .text = [](const ContaLinha &c) { return Celula::quitacao(c.dataQuitacao, c.formaQuitacao); },
             .foreground = [](const ContaLinha &) { return AppTheme::textSecondary(); },
             .font = [](const ContaLinha &) { return Celula::menor(); },
             .width = ColumnWidth::givesWay(52, 140)},
            {.header = QStringLiteral("Acoes"),
             .text =
                 [this](const ContaLinha &c) {
                     // What the painted buttons offer, for assistive technology.
                     return c.isPendente()
                                ? QStringLiteral("%1, Editar, Cancelar, Excluir").arg(_textos.dicaQuitar)
                                : QStringLiteral("Excluir");
                 },
             .width = ColumnWidth::fit()},
        },
        this);
    _modelo->setRowKey(&ContaLinha::id);

    auto *tabela = new QTableView(this);
    tabela->setObjectName(QStringLiteral("contasTable"));
    tabela->setModel(_modelo);
    auto *duasLinhas = new TwoLineDelegate(tabela);
    tabela->setItemDelegateForColumn(Descricao, duasLinhas);
    tabela->setItemDelegateForColumn(Quitacao, duasLinhas);
    tabela->setItemDelegateForColumn(Status, new ChipDelegate(tabela));
    _acoes =
        new IconActionsDelegate({{QStringLiteral("payments"), _textos.dicaQuitar, &AppTheme::success},
                                 {QStringLiteral("edit"), QStringLiteral("Editar"), &AppTheme::accent},
                                 {QStringLiteral("cancel"), QStringLiteral("Cancelar"), &AppTheme::warning},
                                 {QStringLiteral("delete"), QStringLiteral("Excluir"), &AppTheme::danger}},
                                tabela);
    // A paid or cancelled account can only be deleted.
    _acoes->setVisivel([this](int row, int acao) {
        return acao == Excluir ||
               (row >= 0 && row < _modelo->rowCount() && _modelo->record(row).isPendente());
    });
    _acoes->setArranjo(IconActionsDelegate::Arranjo::Juntas);
    tabela->setItemDelegateForColumn(Acoes, _acoes);
    ListTable::prepareRows(tabela, 52);
    _acoes->nomearNasLinhas(_modelo);
    tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabela->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(_acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const ContaLinha conta = _modelo->record(row);
        switch (acao) {
        case Quitar:
            _abrirBaixa(conta);
            break;
        case Editar:
            _abrirFormulario(conta);
            break;
        case Cancelar:
            _confirmarCancelamento(conta);
            break;
        default:
            _confirmarExclusao(conta);
        }
    });
    setTabela(tabela);
}

void ContasScreen::mostrarLinhas() {
    _modelo->setRows(_operacoes.linhas());
}

QCoro::Task<> ContasScreen::_abrirFormulario(std::optional<ContaLinha> conta) {
    ContaFormDialog::Config config{.tituloNova = _textos.tituloNova,
                                   .dicaTipo = _textos.dicaTipo,
                                   .rotuloPessoa = _textos.colunaPessoa,
                                   .rotuloNumero = _textos.rotuloNumero,
                                   .numeroInvalido = _textos.numeroInvalido,
                                   .carregarPessoas = _operacoes.pessoas,
                                   .salvar = _operacoes.salvar,
                                   .relogio = relogio()};
    co_await runDialog(new ContaFormDialog(std::move(config), std::move(conta), this));
}

QCoro::Task<> ContasScreen::_abrirBaixa(ContaLinha conta) {
    QStringList detalhes;
    if (conta.pessoaNome && !conta.pessoaNome->isEmpty())
        detalhes << _textos.prefixoPessoa + *conta.pessoaNome;
    const auto quitar = _operacoes.quitar;
    BaixaDialog::Config config{
        .titulo = _textos.tituloBaixa,
        .resumo = conta.descricao,
        .valor = conta.valor,
        .corValor = _textos.corValor,
        .vencimento = conta.dataVencimento.date(),
        .detalhes = detalhes,
        .formas = formasDeConta(),
        .rotuloForma = _textos.rotuloForma,
        .rotuloData = _textos.rotuloData,
        .confirmar = _textos.confirmarBaixa,
        .sucesso = _textos.sucessoBaixa,
        .quitar = [quitar, id = conta.id](QString forma,
                                          QDate dia) { return quitar(id, std::move(forma), dia); },
        .relogio = relogio()};
    co_await runDialog(new BaixaDialog(std::move(config), this));
}

QCoro::Task<> ContasScreen::_confirmarCancelamento(ContaLinha conta) {
    QPointer<ContasScreen> self(this);
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{QStringLiteral("Cancelar Conta"),
                                     QStringLiteral("Deseja cancelar a conta \"%1\"?\nValor: %2")
                                         .arg(conta.descricao, formatMoney(conta.valor)),
                                     QStringLiteral("Cancelar Conta"), ConfirmDialog::Tom::Perigo,
                                     QStringLiteral("Voltar")};
    auto cancelar = [op = _operacoes.cancelar, id = conta.id] { return op(id); };
    bool cancelada = false;
    std::optional<QString> falha;
    try {
        cancelada =
            co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(cancelar));
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    if (!self) co_return;
    if (falha)
        SnackBar::show(this, QStringLiteral("Erro ao cancelar: ") + *falha);
    else if (cancelada)
        SnackBar::show(this, QStringLiteral("Conta cancelada com sucesso"));
}

QCoro::Task<> ContasScreen::_confirmarExclusao(ContaLinha conta) {
    QPointer<ContasScreen> self(this);
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Excluir Conta"),
        QStringLiteral("Deseja excluir permanentemente a conta \"%1\"?").arg(conta.descricao),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo, QStringLiteral("Voltar")};
    auto excluir = [op = _operacoes.excluir, id = conta.id] { return op(id); };
    bool excluida = false;
    std::optional<QString> falha;
    try {
        excluida = co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(excluir));
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    if (!self) co_return;
    if (falha)
        SnackBar::show(this, QStringLiteral("Erro ao excluir: ") + *falha);
    else if (excluida)
        SnackBar::show(this, QStringLiteral("Conta excluida com sucesso"));
}
