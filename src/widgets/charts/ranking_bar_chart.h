#pragma once

#include "widgets/charts/chart_scales.h"
#include "widgets/charts/grafico_base.h"

#include <QColor>
#include <QList>

#include <functional>
#include <optional>

class QCategoryAxis;
class QLineSeries;

namespace charts {
class BarrasArredondadas;
}

// The first entries of a ranking as vertical bars with rounded tops, 28 wide (18 when more than five),
// labelled below with their names cut to ten characters, on an axis labelled every quarter of the largest
// value: in compact money for amounts, in whole numbers otherwise. A chosen bar shows its name and value.
class RankingBarChart : public charts::GraficoBase {
    Q_OBJECT
public:
    struct Opcoes {
        bool dinheiro = false;       // values are money
        std::function<QColor()> cor; // the bars' colour; none: the primary colour
        int maximoBarras = 10;       // at most this many of the first rows are drawn
    };

    explicit RankingBarChart(Opcoes opcoes, QWidget *parent = nullptr);

    void setDados(QList<charts::BarraRanking> dados);
    // The bars drawn (the first rows, at most maximoBarras).
    const QList<charts::BarraRanking> &barras() const { return _barras; }

    // What is drawn now (for tests).
    charts::Eixo eixo() const { return _eixo; }
    QStringList rotulosDasBarras() const;
    QStringList rotulosDosValores() const;
    int larguraDasBarras() const;
    QColor corDasBarras() const;
    QString dica() const;
    // The bars' rectangles in the chart's coordinates.
    QList<QRectF> retangulos() const;

    QString textoDaDica(const charts::BarraRanking &barra) const;

protected:
    int _quantidade() const override { return int(_barras.size()); }
    void _desenhar(const charts::CoresDoGrafico &cores) override;
    void _mostrarSelecao(int indice) override;
    int _indiceEm(const QPointF &posicao) const override;
    QString _descricao() const override;

private:
    QString _valorEmTexto(double valor) const;

    Opcoes _opcoes;
    QList<charts::BarraRanking> _barras;
    charts::Eixo _eixo;
    QLineSeries *_referencia = nullptr;
    QCategoryAxis *_eixoX = nullptr;
    QCategoryAxis *_eixoY = nullptr;
    charts::BarrasArredondadas *_desenho;
    charts::BalaoDeDica *_dica;
};
