#pragma once

#include "helpers/load_sequence.h"
#include "models/estoque.h"
#include "models/movimento_estoque_draft.h"
#include "services/envio_pendente.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The filters of a history load; each one that is none is left out of the request.
struct EstoqueHistoricoFiltro {
    std::optional<QString> tipo;       // "entrada" or "saida"; sent only when not empty
    std::optional<QString> ocorrencia; // an occurrence code; sent only when not empty
    std::optional<QString> dataInicio; // sent as given whenever present
    std::optional<QString> dataFim;    // sent as given whenever present
};

// The stock area: the stock position of every product, the products below their minimum and the
// history of stock movements, each read into records once as it arrives, and the manual stock movement.
//
// One shared instance: the stock screen, the reports and the dashboard all load through it, so each
// load replaces the list that the others show. The three loads share one loading flag and one error
// text and catch every failure; registrarMovimento lets its failure reach the caller.
//
// A movement whose answer never came is kept until verificarMovimento looks for it in the history: it is
// never sent again blindly.
class EstoqueProvider : public QObject {
    Q_OBJECT
public:
    explicit EstoqueProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<PosicaoEstoque> &posicao() const { return _posicao; }
    const QList<PosicaoEstoque> &abaixoMinimo() const { return _abaixoMinimo; }
    const QList<MovimentoEstoque> &historico() const { return _historico; }
    // True while any of the three loads runs.
    bool isLoading() const { return _loadsRunning > 0; }
    const std::optional<QString> &error() const { return _error; }

    QCoro::Task<> carregarPosicao();
    QCoro::Task<> carregarAbaixoMinimo();
    QCoro::Task<> carregarHistorico(EstoqueHistoricoFiltro filtro = {});

    // Sends one movement (the body of the dialog's draft) and answers what the server recorded. Changes no
    // list, no flag and no error text. A movement whose answer never came is looked for by the draft's
    // product description, as the history names the product.
    QCoro::Task<MovimentoRegistrado> registrarMovimento(MovimentoEstoqueDraft movimento);
    // The movement whose answer never came, until verificarMovimento settles it.
    bool movimentoIncerto() const { return _movimentoEnviado.pendente().has_value(); }
    // What the last search for it found where it could not decide.
    const Parecidos &movimentosParecidos() const { return _movimentoEnviado.parecidos(); }
    // Looks for it in the history: of its product (by description), type, occurrence, quantity (to the
    // gram) and notes, recorded at or after its first try and not among the history rows held before it.
    // Changes no list, no flag and no error text; a failed search reaches the caller and leaves it pending.
    QCoro::Task<ResultadoVerificacao> verificarMovimento();
    // The user named `chave`, one of the movements that search could not tell apart, as the one sent:
    // settled as a search that found it (nothing sent). False, changing nothing, for one not among them.
    bool escolherMovimentoParecido(const QString &chave) {
        return _movimentoEnviado.escolhido(chave).has_value();
    }

signals:
    void changed();

private:
    template <typename T>
    QCoro::Task<> _carregar(QString url, std::optional<QList<std::pair<QString, QString>>> query,
                            QList<T> *lista, LoadSequence *loads, QString nome);
    // The history rows held now, as the movement's search names them.
    QStringList _conhecidos() const;
    // The history's query of a movement's look-up, and that history as it stands before the movement goes.
    static QList<std::pair<QString, QString>> _consultaDoMovimento(const EnvioIncerto &envio);
    QCoro::Task<ListadosAntes> _listarMovimentosAntes(EnvioIncerto envio);
    QCoro::Task<Achados> _procurarMovimento(EnvioIncerto envio);

    ApiClient *_api;
    QList<PosicaoEstoque> _posicao;
    QList<PosicaoEstoque> _abaixoMinimo;
    QList<MovimentoEstoque> _historico;
    int _loadsRunning = 0;
    std::optional<QString> _error;

    // Of two loads of one list, the later request wins even when its answer comes first.
    LoadSequence _posicaoLoads;
    LoadSequence _abaixoMinimoLoads;
    LoadSequence _historicoLoads;

    EnvioPendente _movimentoEnviado;
    // The description of the product of the movement last sent. Movements are sent and looked for one at a
    // time (their dialog is busy meanwhile) and the next one sent settles or replaces the one pending, so
    // this is always the pending one's.
    QString _produtoDoMovimento;
};
