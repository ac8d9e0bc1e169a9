#pragma once

#include "helpers/load_sequence.h"
#include "models/caixa.h"
#include "models/caixa_movimento.h"
#include "providers/caixas_answers.h"
#include "services/envio_pendente.h"
#include "services/mudanca_pendente.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;
struct CsvItem;

// The answer of a closing: whether the server recorded it, and the closing as it sent it back, when it sent
// one ("data" as an object). A closing the server accepted without a "data" object is still a recorded
// closing.
struct FechamentoResultado {
    bool registrado = false;
    std::optional<FechamentoRegistrado> fechamento;
    // Not recorded as far as the client knows: sent and never answered (fechamentoIncerto()).
    bool incerto = false;

    explicit operator bool() const { return registrado; }
};

// The cash registers, the selected one and every register request. One instance for the whole run,
// so the checkout and the registers screen see the same selection.
//
// Loads and reads catch every failure and keep its text in error(); writes answer false (or none) and
// never let a failure reach the caller.
//
// An entry, a withdrawal, a transfer or an import whose answer never came answers Desfecho::Incerto and is
// kept until its verificar* looks for it among the register's movements: it is never sent again blindly.
// An opening or a closing whose answer never came is kept the same way (aberturaIncerta, fechamentoIncerta):
// before it goes again the register is read, and a refusal after it ("ja esta fechado") is checked against
// the register.
class CaixasProvider : public QObject {
    Q_OBJECT
public:
    explicit CaixasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Caixa> &caixas() const { return _caixas; }
    // Always a record of caixas() after a successful load.
    const std::optional<Caixa> &caixaSelecionada() const { return _caixaSelecionada; }
    const QList<CaixaMovimento> &movimentos() const { return _movimentos; }
    // The "data" of the last successful summary load (none before any, or when the server sent null).
    const std::optional<CaixaResumo> &resumo() const { return _resumo; }
    // True while a register or movement load runs.
    bool isLoading() const { return _loadsRunning > 0; }
    const std::optional<QString> &error() const { return _error; }

    QCoro::Task<> carregarCaixas();
    void selecionarCaixa(const Caixa &caixa);
    // Without caixaId: the selected register's movements; with neither, every movement the server lists.
    QCoro::Task<> carregarMovimentos(std::optional<qint64> caixaId = std::nullopt);
    QCoro::Task<> carregarResumo(qint64 caixaId);
    // What a write of that register reloads once it succeeded: the registers, then (but after a closing) its
    // movements. A dialog given up over a lost answer reloads the same, as the write may stand on the server.
    QCoro::Task<> recarregar(qint64 caixaId, bool comMovimentos = true);

    // False on failure, aberturaIncerta() telling a lost answer. Found open after a lost answer: true,
    // nothing sent again; found standing otherwise: false, nothing sent, the registers reloaded and no error
    // kept (aberturaOutra() says how it stands).
    QCoro::Task<bool> abrirCaixa(qint64 caixaId, double valorInicial);
    bool aberturaIncerta(qint64 caixaId) const;
    // How the register stands, when the opening's last try or look found it standing otherwise.
    std::optional<QString> aberturaOutra(qint64 caixaId) const;
    // Reads the register of an opening whose answer never came: open is the opening done (the register
    // reloaded as after it); closed, it may go again; missing, or in a status of its own, it stands otherwise
    // (reloaded too). A failed reading keeps its text in error().
    QCoro::Task<ApuracaoDaMudanca> verificarAbertura(qint64 caixaId);
    // tipo: "entrada" or "saida"; the description is always sent, even empty.
    QCoro::Task<Desfecho> lancamento(qint64 caixaId, QString tipo, double valor, QString descricao);
    // An empty description is left out of the request.
    QCoro::Task<Desfecho> transferencia(qint64 origemId, qint64 destinoId, double valor, QString descricao);
    // The import the server took; none on failure (importacaoIncerta() tells a lost answer).
    QCoro::Task<std::optional<ImportacaoCaixa>> importarCsvBatch(qint64 caixaId, QList<CsvItem> itens);
    // The import whose answer never came, until verificarImportacao settles it.
    bool importacaoIncerta() const { return _importacoes.pendente().has_value(); }

    // Each looks for its write whose answer never came among the movements of its register (a transfer:
    // of both registers), recorded at or after its first try and not among those held before it: an entry
    // or withdrawal by type, amount and description, a transfer by its two movements' amount (and
    // description, when one was sent), an import by every line. Found, the register is reloaded as after
    // the write; a failed search keeps its text in error().
    QCoro::Task<ResultadoVerificacao> verificarLancamento();
    QCoro::Task<ResultadoVerificacao> verificarTransferencia();
    QCoro::Task<ResultadoVerificacao> verificarImportacao();
    // What the last search for an entry or withdrawal, or for a transfer, found where it could not decide.
    const Parecidos &lancamentosParecidos() const { return _lancamentos.parecidos(); }
    const Parecidos &transferenciasParecidas() const { return _transferencias.parecidos(); }
    // The user named `chave`, one of those records, as the one sent: settled as a search that found it would
    // (nothing sent, the register reloaded). False, changing nothing, for a record not among them.
    QCoro::Task<bool> escolherLancamentoParecido(QString chave);
    QCoro::Task<bool> escolherTransferenciaParecida(QString chave);
    // The closing preview of a period; none on failure or when the server sent null.
    QCoro::Task<std::optional<FechamentoPrevia>> carregarFechamento(qint64 caixaId, QString dataInicio,
                                                                    QString dataFim);
    // The past closings; none on failure or when the server sent null.
    QCoro::Task<std::optional<QList<FechamentoRegistrado>>> carregarFechamentos(qint64 caixaId);
    // "saldo_informado" is sent only with a counted balance, "observacoes" only when not empty. Found closed
    // by it after a lost answer: recorded, nothing sent again; found standing otherwise, as abrirCaixa
    // (fechamentoOutra()).
    QCoro::Task<FechamentoResultado> fecharCaixa(qint64 caixaId, QString dataInicio, QString dataFim,
                                                 QString observacoes, std::optional<double> saldoInformado);
    bool fechamentoIncerto(qint64 caixaId) const;
    // The same for a closing.
    std::optional<QString> fechamentoOutra(qint64 caixaId) const;
    // Reads the register of a closing whose answer never came, and its past closings: closed, with a closing
    // of the period sent (as far as the rows tell), is the closing done; still open, it may go again; closed
    // otherwise, or missing, it stands otherwise. The registers reload after the first and the last, as after
    // a closing. A failed reading keeps its text in error().
    QCoro::Task<ApuracaoDaMudanca> verificarFechamento(qint64 caixaId);

signals:
    void changed();

private:
    // A write's POST: the answer, or none after keeping the failure's text.
    QCoro::Task<std::optional<QJsonObject>> _postar(QString url, QJsonObject body);
    // The same for a write that creates movements in `caixas`: a lost answer leaves it pending in `envio`.
    QCoro::Task<std::optional<QJsonObject>> _postar(QString url, QJsonObject body, EnvioPendente &envio,
                                                    QStringList conhecidos, QList<qint64> caixas);
    void _falhou(const std::exception &e);
    // The movements held of that register, as the searches name them.
    QStringList _conhecidos(qint64 caixaId) const;
    // The movements of those registers, as listed before a write goes (EnvioIncerto::listadosAntes).
    QCoro::Task<ListadosAntes> _listarMovimentosAntes(QList<qint64> caixas);
    // A register's movements recorded at or after the first try of `envio` (on the server's clock; not known:
    // all of them) and listed after those listed before it, known ones set aside.
    QCoro::Task<QList<CaixaMovimento>> _movimentosDesde(qint64 caixaId, EnvioIncerto envio,
                                                        QStringList conhecidos);
    QCoro::Task<Achados> _procurarLancamento(EnvioIncerto envio);
    QCoro::Task<Achados> _procurarTransferencia(EnvioIncerto envio);
    QCoro::Task<Achados> _procurarImportacao(EnvioIncerto envio);
    QCoro::Task<ResultadoVerificacao>
    _verificar(EnvioPendente &envio, QString chaveCaixa,
               QCoro::Task<Achados> (CaixasProvider::*procurar)(EnvioIncerto));
    QCoro::Task<bool> _escolher(EnvioPendente &envio, QString chaveCaixa, QString chave);
    // The register as the server lists it now; none when it is not listed.
    QCoro::Task<std::optional<QJsonObject>> _lerCaixa(qint64 caixaId);
    QCoro::Task<SituacaoDoRegistro> _situacaoDaAbertura(qint64 caixaId, QJsonObject corpo);
    QCoro::Task<SituacaoDoRegistro> _situacaoDoFechamento(qint64 caixaId, QJsonObject corpo);
    // A look at an opening or closing: reloads after one found done or standing otherwise; keeps a failed
    // reading's text in error().
    QCoro::Task<ApuracaoDaMudanca> _verificarMudanca(QString chave, qint64 caixaId, bool comMovimentos);

    ApiClient *_api;
    QList<Caixa> _caixas;
    std::optional<Caixa> _caixaSelecionada;
    QList<CaixaMovimento> _movimentos;
    // Whose movements _movimentos holds (none: every register's, or none loaded yet).
    std::optional<qint64> _movimentosCaixaId;
    std::optional<CaixaResumo> _resumo;
    int _loadsRunning = 0;
    std::optional<QString> _error;

    // An older answer never replaces a newer one (the user switched registers meanwhile).
    LoadSequence _caixasLoads;
    LoadSequence _movimentosLoads;
    LoadSequence _resumoLoads;

    EnvioPendente _lancamentos;
    EnvioPendente _transferencias;
    EnvioPendente _importacoes;
    // Openings and closings, by the write's method and path.
    MudancaPendente _mudancas{this};
};
