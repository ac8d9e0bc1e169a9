#pragma once

#include "models/conta.h"
#include "models/conta_draft.h"
#include "screens/financeiro/conta_form_dialog.h"
#include "screens/financeiro/financeiro_screen.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>

#include <functional>
#include <optional>

// The payables or the receivables screen: FinanceiroScreen with the accounts' table (description with its
// type, partner, due day, amount, badge, settlement, actions) and their form, settlement, cancelling and
// deletion. ContasPagarScreen and ContasReceberScreen configure it.
class ContasScreen : public FinanceiroScreen {
    Q_OBJECT
public:
    // What the screen asks of its provider (a ContasLista).
    struct Operacoes {
        std::function<QList<Conta>()> linhas;
        std::function<QCoro::Task<QList<PessoaEscolha>>()> pessoas;
        std::function<QCoro::Task<>(std::optional<qint64>, ContaDraft)> salvar;
        std::function<bool()> criacaoIncerta;
        std::function<QCoro::Task<ResultadoVerificacao>()> verificarCriacao;
        std::function<QCoro::Task<>(qint64, QString, QDate)> quitar;
        std::function<QCoro::Task<ApuracaoDaMudanca>(qint64)> verificarQuitacao;
        std::function<QCoro::Task<>(qint64)> cancelar;
        std::function<QCoro::Task<>(qint64)> excluir;
        // Whether a cancellation or deletion of the account lost its answer and is still unknown.
        std::function<bool(qint64)> cancelamentoIncerto;
        std::function<bool(qint64)> exclusaoIncerta;
    };
    // The operations of a payables or receivables provider, with its supplier or customer look-up.
    template <typename Provider>
    static Operacoes operacoesDe(Provider &provider,
                                 QCoro::Task<QList<PessoaEscolha>> (Provider::*pessoas)());

    struct Textos {
        QString colunaPessoa;   // "Fornecedor"
        QString colunaQuitacao; // "Pagamento"
        QString dicaQuitar;     // "Pagar"
        QString badgeQuitada;   // "Pago"
        // The form.
        QString tituloNova;
        QString dicaTipo;
        QString rotuloNumero;
        QString numeroInvalido;
        // The settlement.
        QString tituloBaixa;
        std::function<QColor()> corValor;
        QString prefixoPessoa; // "Fornecedor: "
        QString rotuloForma;
        QString rotuloData;
        QString confirmarBaixa;
        QString sucessoBaixa;
        // The settlement, as named once its answer is lost.
        RequestDialog::LostAnswerRecord baixaPerdida{QStringLiteral("o pagamento"),
                                                     QStringLiteral("Pagamento")};
    };

    // The table's columns and the row actions, in order.
    enum Coluna { Descricao, Pessoa, Vencimento, Valor, Status, Quitacao, Acoes };
    enum Acao { Quitar, Editar, Cancelar, Excluir };

    RecordTableModel<Conta> *modelo() const { return _modelo; }

protected:
    ContasScreen(FinanceiroProvider &provider, Config config, Textos textos, Operacoes operacoes,
                 QWidget *parent);

    void novo() override { _abrirFormulario(); }

private:
    QCoro::Task<> _abrirFormulario(std::optional<Conta> conta = std::nullopt);
    QCoro::Task<> _abrirBaixa(Conta conta);
    QCoro::Task<> _confirmarCancelamento(Conta conta);
    QCoro::Task<> _confirmarExclusao(Conta conta);

    Textos _textos;
    Operacoes _operacoes;
    RecordTableModel<Conta> *_modelo = nullptr;
};

template <typename Provider>
ContasScreen::Operacoes ContasScreen::operacoesDe(Provider &p,
                                                  QCoro::Task<QList<PessoaEscolha>> (Provider::*pessoas)()) {
    Operacoes o;
    o.pessoas = [&p, pessoas] { return (p.*pessoas)(); };
    o.linhas = [&p] { return p.contas(); };
    o.salvar = [&p](std::optional<qint64> id, ContaDraft conta) {
        return id ? p.atualizarConta(*id, std::move(conta)) : p.criarConta(std::move(conta));
    };
    o.criacaoIncerta = [&p] { return p.criacaoIncerta(); };
    o.verificarCriacao = [&p] { return p.verificarCriacao(); };
    o.quitar = [&p](qint64 id, QString forma, QDate dia) { return p.darBaixa(id, std::move(forma), dia); };
    o.verificarQuitacao = [&p](qint64 id) { return p.verificarQuitacao(id); };
    o.cancelar = [&p](qint64 id) { return p.cancelarConta(id); };
    o.excluir = [&p](qint64 id) { return p.excluirConta(id); };
    o.cancelamentoIncerto = [&p](qint64 id) { return p.cancelamentoIncerto(id); };
    o.exclusaoIncerta = [&p](qint64 id) { return p.exclusaoIncerta(id); };
    return o;
}
