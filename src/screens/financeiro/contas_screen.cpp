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
    const auto situacao = [this](const Conta &c) { return situacaoDe(c, c.isQuitada(), relogio()().date()); };
    _modelo = new RecordTableModel<Conta>(
        {
            {.header = QStringLiteral("Descricao"),
             .text =
                 [](const Conta &c) {
                     return c.tipo && !c.tipo->isEmpty() ? c.descricao + QLatin1Char('\n') + *c.tipo
                                                         : c.descricao;
                 },
             .font = [](const Conta &) { return Celula::seminegrito(); },
             .toolTip = [](const Conta &c) { return c.descricao; }},
            {.header = _textos.colunaPessoa,
             .text = [](const Conta &c) { return Celula::ouTraco(c.pessoaNome); },
             .toolTip = [](const Conta &c) { return Celula::ouTraco(c.pessoaNome); }},
            {.header = QStringLiteral("Vencimento"),
             .text = [](const Conta &c) { return formatDate(c.dataVencimento); },
             .foreground = [situacao](const Conta &c) { return corDoVencimento(situacao(c)); },
             .font =
                 [situacao](const Conta &c) {
                     return corDoVencimento(situacao(c)).isValid() ? Celula::seminegrito() : QFont();
                 }},
            {.header = QStringLiteral("Valor"),
             .text = [](const Conta &c) { return formatMoney(c.valor); },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .font = [](const Conta &) { return Celula::seminegrito(); }},
            {.header = QStringLiteral("Status"),
             .text = [this, situacao](const Conta &c) { return rotuloDe(situacao(c), _textos.badgeQuitada); },
             .foreground = [situacao](const Conta &c) { return corDe(situacao(c)); }},
            {.header = _textos.colunaQuitacao,
             .text = [](const Conta &c) { return Celula::quitacao(c.dataQuitacao, c.formaQuitacao); },
             .foreground = [](const Conta &) { return AppTheme::textSecondary(); },
             .font = [](const Conta &) { return Celula::menor(); }},
            {.header = QStringLiteral("Acoes"),
             .text =
                 [this](const Conta &c) {
                     // What the painted buttons offer, for assistive technology.
                     return c.isPendente()
                                ? QStringLiteral("%1, Editar, Cancelar, Excluir").arg(_textos.dicaQuitar)
                                : QStringLiteral("Excluir");
                 }},
        },
        this);
    _modelo->setRowKey(&Conta::id);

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
    // The row's actions stay in view in a 1024-wide window: the description takes what the others leave,
    // the names, the amounts and the payment give way first (whole on hover); the due date stays whole.
    using ListTable::Coluna;
    ListTable::setColumnWidths(tabela,
                               {Coluna::estica(90), Coluna::encolhe(200, 70),
                                Coluna::fixa(ListTable::larguraPara(tabela, QStringLiteral("00/00/0000"))),
                                Coluna::encolhe(120, 104), Coluna::fixa(104), Coluna::encolhe(120, 72),
                                Coluna::fixa(4 * (IconActionsDelegate::caixa + 2) + 12)});
    connect(_acoes, &IconActionsDelegate::acionada, this, [this](int row, int acao) {
        if (row < 0 || row >= _modelo->rowCount()) return;
        const Conta conta = _modelo->record(row);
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

QCoro::Task<> ContasScreen::_abrirFormulario(std::optional<Conta> conta) {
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

QCoro::Task<> ContasScreen::_abrirBaixa(Conta conta) {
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
        .formas = FormasPagamento::dasContas(),
        .rotuloForma = _textos.rotuloForma,
        .rotuloData = _textos.rotuloData,
        .confirmar = _textos.confirmarBaixa,
        .sucesso = _textos.sucessoBaixa,
        .quitar = [quitar, id = conta.id](QString forma,
                                          QDate dia) { return quitar(id, std::move(forma), dia); },
        .relogio = relogio()};
    co_await runDialog(new BaixaDialog(std::move(config), this));
}

QCoro::Task<> ContasScreen::_confirmarCancelamento(Conta conta) {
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

QCoro::Task<> ContasScreen::_confirmarExclusao(Conta conta) {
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
