#pragma once

#include "widgets/charts/chart_scales.h"
#include "widgets/charts/grafico_base.h"

#include <QList>

class QPieSeries;
class QVBoxLayout;

namespace charts {
class FatiaDestacada;
class LinhaDaLegenda;
} // namespace charts

// The sales of a period split by payment method: a ring of slices in the palette's colours, each titled
// with its share, and beside it a legend of the methods with their shares. The chosen slice (pressed,
// hovered or picked with the arrow keys) stands out and is titled with its amount in money.
class PaymentPieChart : public charts::GraficoBase {
    Q_OBJECT
public:
    explicit PaymentPieChart(QWidget *parent = nullptr);

    void setDados(QList<charts::FatiaPagamento> dados);
    const QList<charts::FatiaPagamento> &dados() const { return _dados; }

    // What is drawn now (for tests): each slice's title, and each legend line's label and share.
    QStringList titulosDasFatias() const;
    QStringList rotulosDaLegenda() const;
    QStringList percentuaisDaLegenda() const;
    QList<QColor> coresDaLegenda() const;
    // A point of a slice in the view's coordinates, at a fraction of the ring's width out from the hole
    // (for tests).
    QPointF pontoDaFatia(int indice, double fracaoDoAnel = 0.5) const;

protected:
    int _quantidade() const override { return int(_dados.size()); }
    void _desenhar(const charts::CoresDoGrafico &cores) override;
    void _mostrarSelecao(int indice) override;
    int _indiceEm(const QPointF &posicao) const override;
    QString _descricao() const override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _ajustarTamanho();
    void _montarLegenda(const charts::CoresDoGrafico &cores);
    void _repartirLargura();
    QPointF _centro() const;
    double _escala() const;

    QList<charts::FatiaPagamento> _dados;
    QList<int> _percentuais;
    QPieSeries *_pizza = nullptr;
    charts::FatiaDestacada *_destaque;
    QWidget *_legenda;
    QVBoxLayout *_linhasDaLegenda;
    // The legend's lines in data order; a line no longer needed leaves this list at once and the screen
    // later.
    QList<charts::LinhaDaLegenda *> _linhas;
};
