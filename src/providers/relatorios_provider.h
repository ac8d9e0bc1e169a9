#pragma once

#include "helpers/load_sequence.h"
#include "models/relatorio.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ApiClient;

// The period and seller of a commission load; each one that is none is left out of the request.
struct FiltroComissoes {
    std::optional<QString> dataInicio; // "2024-03-01"
    std::optional<QString> dataFim;    // "2024-03-31 23:59:59"
    std::optional<qint64> idVendedor;
};

// The reports area: the three chart lists of a sales period (revenue per day, sales per payment method,
// revenue per category) and the two commission lists (each commission, and the summary per seller).
//
// One shared instance: the dashboard's seven-day load and the reports' loads replace each other's lists,
// and whichever was asked last is what both show. A list is replaced whole, never edited, so a reader may
// keep the list it was handed. There is no error text: a failed load ends quietly and leaves the lists it
// had not replaced as they were. Of overlapping loads of one group the one asked last decides the lists,
// and the group's flag stays set until that one has ended.
class RelatoriosProvider : public QObject {
    Q_OBJECT
public:
    explicit RelatoriosProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<ResumoDiario> &resumoDiario() const { return _resumoDiario; }
    const QList<VendaPorForma> &vendasPorFormaPagamento() const { return _vendasPorFormaPagamento; }
    const QList<ReceitaCategoria> &receitaPorCategoria() const { return _receitaPorCategoria; }
    bool isLoadingGraficos() const { return _isLoadingGraficos; }

    const QList<Comissao> &comissoes() const { return _comissoes; }
    const QList<ResumoComissao> &resumoComissoes() const { return _resumoComissoes; }
    // Set while either commission load runs.
    bool isLoadingComissoes() const { return _carregandoComissoes || _carregandoResumo; }

    // The three chart lists of the days dataInicio to dataFim ("2024-05-24"), asked at once; the lists are
    // replaced together once all three have answered, and all three stay when any of them fails.
    QCoro::Task<> carregarDadosGraficos(QString dataInicio, QString dataFim);
    // The first page (50 rows) of the commissions.
    QCoro::Task<> carregarComissoes(FiltroComissoes filtro = {});
    // Each seller's sums; no paging.
    QCoro::Task<> carregarResumoComissoes(FiltroComissoes filtro = {});

    static constexpr int comissoesPorPagina = 50;

signals:
    void changed();

private:
    ApiClient *_api;
    QList<ResumoDiario> _resumoDiario;
    QList<VendaPorForma> _vendasPorFormaPagamento;
    QList<ReceitaCategoria> _receitaPorCategoria;
    bool _isLoadingGraficos = false;
    QList<Comissao> _comissoes;
    QList<ResumoComissao> _resumoComissoes;
    bool _carregandoComissoes = false;
    bool _carregandoResumo = false;

    LoadSequence _graficos;
    LoadSequence _comissoesLoads;
    LoadSequence _resumoLoads;
};
