/*
 * Draws the first rows of a ranking as vertical bars. `setDados` trims the rows and redraws
 * through `_atualizar`. `_desenhar` rebuilds an invisible line series through the bars' tops and
 * the two category axes, then hands the values to `BarrasArredondadas`, which paints the bars over
 * the plot area through the chart's value-to-position mapping on that series. Selection maps a
 * view point back to a value x and rounds it to a bar index, and `_mostrarSelecao` puts the
 * tooltip at that bar's outer end. A null `_referencia` means nothing is drawn, and each query
 * checks it first.
 */
#include "widgets/charts/ranking_bar_chart.h"

#include "helpers/formatting.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace charts {

// Qt Charts draws square bars: the bars are painted by this item over the plot area, each from 0 to its
// value with its two top corners rounded, placed through the chart's own mapping of values.
class BarrasArredondadas : public QGraphicsItem {
public:
    // Parented to the chart, so it lives in the chart's scene; a z value of 10 puts it above
    // sibling items with a lower z value.
    explicit BarrasArredondadas(QChart *chart)
        : QGraphicsItem(chart)
        , _chart(chart) {
        setZValue(10);
    }

    // Called on every redraw; with a null series the item paints nothing, because `retangulos`
    // then returns no rectangles.
    void definir(QLineSeries *referencia, QList<double> valores, QColor cor, int largura) {
        prepareGeometryChange();
        _referencia = referencia;
        _valores = std::move(valores);
        _cor = cor;
        _largura = largura;
        update();
    }

    // Each bar runs from the mapped point of (i, value) to that of (i, 0), `_largura` wide and
    // centred on the mapped x. For example, x mapped to 100 with width 28 gives a left edge of 86
    // and a right edge of 114.
    QList<QRectF> retangulos() const {
        QList<QRectF> out;
        if (!_referencia) return out;
        for (qsizetype i = 0; i < _valores.size(); ++i) {
            const QPointF topo = _chart->mapToPosition(QPointF(i, _valores[i]), _referencia);
            const QPointF base = _chart->mapToPosition(QPointF(i, 0), _referencia);
            // `min`/`max` keep the height positive for a negative value, whose top maps below its
            // base.
            out << QRectF(QPointF(topo.x() - _largura / 2.0, std::min(topo.y(), base.y())),
                          QPointF(topo.x() + _largura / 2.0, std::max(topo.y(), base.y())));
        }
        return out;
    }

    // The plot area moved: the bars follow it.
    void seguirAreaDoGrafico() {
        // Connected to `plotAreaChanged`: without it the bars would stay where the old plot area
        // put them after a resize.
        prepareGeometryChange();
        update();
    }

    // The whole plot area, so any bar lies inside the region the scene repaints.
    QRectF boundingRect() const override { return _chart->plotArea(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        QColor cor = _cor;
        cor.setAlphaF(0.85);
        painter->setBrush(cor);
        const QList<QRectF> barras = retangulos();
        for (qsizetype i = 0; i < barras.size(); ++i) {
            const QRectF &r = barras[i];
            // The rounded end is the one away from 0 (the bottom of a negative bar).
            const bool paraCima = _valores[i] >= 0;
            // Radius of at most 4 and at most half the shorter side: a bar 28 wide and 6 tall gets
            // radius 3.
            const qreal raio = std::min<qreal>(4, std::min(r.width(), r.height()) / 2);
            QPainterPath path;
            path.addRoundedRect(r, raio, raio);
            // A strip as tall as the radius over the end at 0, joined by winding fill, squares
            // that end's corners. For a bar from y 100 to 200 with radius 4, the strip runs from
            // 196 to 200.
            QRectF quadrada = r;
            if (paraCima)
                quadrada.setTop(r.bottom() - std::min(r.height(), raio));
            else
                quadrada.setBottom(r.top() + std::min(r.height(), raio));
            path.addRect(quadrada);
            path.setFillRule(Qt::WindingFill);
            // `simplified()` merges the rounded rect and the strip into one outline before it is
            // filled.
            painter->drawPath(path.simplified());
        }
    }

private:
    QChart *_chart;
    QLineSeries *_referencia = nullptr;
    QList<double> _valores;
    QColor _cor;
    // Width used until the first `definir` call.
    int _largura = 28;
};

} // namespace charts

using namespace charts;

RankingBarChart::RankingBarChart(Opcoes opcoes, QWidget *parent)
    : GraficoBase(parent)
    , _opcoes(std::move(opcoes))
    , _desenho(new BarrasArredondadas(chart()))
    , _dica(new BalaoDeDica) {
    chart()->scene()->addItem(_dica);
    _setConteudo(vista());
    // Keeps the painted bars on the plot area whenever the chart lays itself out again.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { _desenho->seguirAreaDoGrafico(); });
    _atualizar();
}

void RankingBarChart::setDados(QList<BarraRanking> dados) {
    // Only the first rows are kept: with `maximoBarras` 10, 14 rows become the first 10.
    // `std::max` turns a negative maximum into an empty list.
    if (dados.size() > _opcoes.maximoBarras) dados.resize(std::max(0, _opcoes.maximoBarras));
    // Compared after trimming, so new data whose first rows match the drawn ones causes no redraw.
    if (dados == _barras) return;
    _barras = std::move(dados);
    _atualizar();
}

QColor RankingBarChart::corDasBarras() const {
    // The colour callback is asked again on each call, so the bars can take a colour that changes
    // between draws.
    return _opcoes.cor ? _opcoes.cor() : CoresDoGrafico::doTema().primaria;
}

QString RankingBarChart::_valorEmTexto(double valor) const {
    return _opcoes.dinheiro ? formatMoney(valorFinito(valor)) : formatInteiro(valor);
}

QString RankingBarChart::textoDaDica(const BarraRanking &barra) const {
    return barra.rotulo + u'\n' + _valorEmTexto(barra.valor);
}

void RankingBarChart::_desenhar(const CoresDoGrafico &cores) {
    QChart *c = chart();
    _dica->hide();
    // The chart was just cleared, so the pointers are reset. They stay null when there are no
    // bars, which `_indiceEm` and `_mostrarSelecao` read as nothing drawn.
    limparGrafico(c);
    _referencia = nullptr;
    _eixoX = _eixoY = nullptr;
    QList<double> valores;
    for (const BarraRanking &b : _barras)
        valores << valorFinito(b.valor);
    // `_eixo` is computed even for an empty list, so `eixo()` reports the scale of the current
    // data.
    _eixo = eixoDasBarras(valores);
    if (_barras.isEmpty()) {
        _desenho->definir(nullptr, {}, QColor(), 0);
        return;
    }

    // An invisible line through the bars' tops: the chart maps values to places through a series.
    _referencia = new QLineSeries;
    _referencia->setPen(Qt::NoPen);
    for (qsizetype i = 0; i < valores.size(); ++i)
        _referencia->append(double(i), valores[i]);
    c->addSeries(_referencia);

    QStringList usados;
    // A range from -0.5 to n - 0.5 gives each bar a unit slot centred on its index: 3 bars span
    // -0.5 to 2.5.
    _eixoX = novoEixo(cores, 9, false, -0.5, double(_barras.size()) - 0.5);
    for (qsizetype i = 0; i < _barras.size(); ++i)
        _eixoX->append(rotuloUnico(cortarRotulo(_barras[i].rotulo), usados), double(i));

    // Cleared so that the value labels are checked only against each other.
    usados.clear();
    _eixoY = novoEixo(cores, 10, true, _eixo.inicio, _eixo.fim);
    for (const double marca : _eixo.marcas)
        _eixoY->append(rotuloUnico(_opcoes.dinheiro ? formatCompact(marca) : formatInteiro(marca), usados),
                       marca);

    c->addAxis(_eixoX, Qt::AlignBottom);
    c->addAxis(_eixoY, Qt::AlignLeft);
    // Attached to both axes so that `mapToPosition` through this series uses their ranges.
    _referencia->attachAxis(_eixoX);
    _referencia->attachAxis(_eixoY);
    _desenho->definir(_referencia, valores, corDasBarras(), larguraDaBarra(int(_barras.size())));
}

void RankingBarChart::_mostrarSelecao(int indice) {
    if (indice < 0 || !_referencia) {
        _dica->hide();
        return;
    }
    // `value()` yields an empty rectangle for an index out of range.
    const QRectF barra = _desenho->retangulos().value(indice);
    // Anchored at the bar's outer end: the top of a positive bar, the bottom of a negative one.
    const QPointF topo(barra.center().x(), _barras[indice].valor >= 0 ? barra.top() : barra.bottom());
    _dica->mostrar(textoDaDica(_barras[indice]), chart()->mapToScene(topo), chart()->sceneBoundingRect(),
                   _cores());
}

int RankingBarChart::_indiceEm(const QPointF &posicao) const {
    if (!_referencia) return -1;
    // View pixel to scene, then scene to chart coordinates, where `plotArea` and the value mapping
    // apply.
    const QPointF noGrafico = chart()->mapFromScene(vista()->mapToScene(posicao.toPoint()));
    if (!chart()->plotArea().contains(noGrafico)) return -1;
    const double x = chart()->mapToValue(noGrafico, _referencia).x();
    // Rounding gives each bar its whole slot, gaps included: x 1.4 picks bar 1 and x 1.6 picks bar
    // 2. Anything outside 0..n-1 picks nothing.
    const int indice = int(std::round(x));
    return indice >= 0 && indice < _barras.size() ? indice : -1;
}

QString RankingBarChart::_descricao() const {
    QStringList linhas;
    for (const BarraRanking &b : _barras)
        linhas << b.rotulo + QStringLiteral(": ") + _valorEmTexto(b.valor);
    // An accessible summary such as "name: value; name: value".
    return linhas.join(QStringLiteral("; "));
}

QStringList RankingBarChart::rotulosDasBarras() const {
    return rotulosDoEixo(_eixoX);
}

QStringList RankingBarChart::rotulosDosValores() const {
    return rotulosDoEixo(_eixoY);
}

int RankingBarChart::larguraDasBarras() const {
    return larguraDaBarra(int(_barras.size()));
}

QString RankingBarChart::dica() const {
    return _dica->isVisible() ? _dica->texto() : QString();
}

QList<QRectF> RankingBarChart::retangulos() const {
    return _desenho->retangulos();
}
