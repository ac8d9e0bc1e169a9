#pragma once

#include "widgets/charts/chart_scales.h"
#include "widgets/charts/grafico_base.h"

#include <QList>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QScatterSeries;

// Sales per day as a line over a light fill of the primary colour, on an axis from 0 labelled in compact
// money every quarter; the days labelled "dd/MM" at a step that fits their number, and dots on the points
// of lines of 15 days or fewer. A chosen day shows its date and its sales in money.
class SalesLineChart : public charts::GraficoBase {
    Q_OBJECT
public:
    explicit SalesLineChart(QWidget *parent = nullptr);

    void setDados(QList<charts::PontoDiario> dados);
    const QList<charts::PontoDiario> &dados() const { return _dados; }

    // What is drawn now (for tests): the value axis, the labels of the days in order, whether dots show,
    // and the tooltip's text ("" when hidden).
    charts::Eixo eixo() const { return _eixo; }
    QStringList rotulosDosDias() const;
    QStringList rotulosDosValores() const;
    bool comPontos() const;
    QString dica() const;

    // The tooltip's text of a day: "dd/MM/yyyy", a line break and the value in money.
    static QString textoDaDica(const charts::PontoDiario &ponto);

protected:
    int _quantidade() const override { return int(_dados.size()); }
    void _desenhar(const charts::CoresDoGrafico &cores) override;
    void _mostrarSelecao(int indice) override;
    int _indiceEm(const QPointF &posicao) const override;
    QString _descricao() const override;

private:
    QList<charts::PontoDiario> _dados;
    charts::Eixo _eixo;
    QLineSeries *_linha = nullptr;
    QScatterSeries *_pontos = nullptr;
    QCategoryAxis *_eixoX = nullptr;
    QCategoryAxis *_eixoY = nullptr;
    charts::BalaoDeDica *_dica;
};
