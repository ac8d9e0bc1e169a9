/*
 * Draws sales per day as a line with a light fill, optional dots, a date axis and a value axis.
 * `setDados` skips identical rows; `_desenhar` rebuilds every series and axis and attaches each
 * series to both axes. `_linha` is the series used to map values to positions, and a null `_linha`
 * means nothing is drawn. `_indiceEm` rounds the value x under the pointer to the nearest day,
 * allowing 12 pixels of slack around the plot, and `_mostrarSelecao` anchors the tooltip at that
 * day's point.
 */
#include "widgets/charts/sales_line_chart.h"

#include "helpers/formatting.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QLineSeries>
#include <QScatterSeries>

#include <cmath>

using namespace charts;

namespace {} // namespace

SalesLineChart::SalesLineChart(QWidget *parent)
    : GraficoBase(parent)
    , _dica(new BalaoDeDica) {
    chart()->scene()->addItem(_dica);
    _setConteudo(vista());
    _atualizar();
}

void SalesLineChart::setDados(QList<PontoDiario> dados) {
    // The same rows again (a load that brought nothing new) leave the drawing as it is.
    if (dados == _dados) return;
    _dados = std::move(dados);
    _atualizar();
}

void SalesLineChart::_desenhar(const CoresDoGrafico &cores) {
    QChart *c = chart();
    _dica->hide();
    limparGrafico(c);
    _linha = nullptr;
    _pontos = nullptr;
    _eixoX = _eixoY = nullptr;
    // With no days the chart stays empty and every series and axis pointer stays null.
    if (_dados.isEmpty()) return;

    QList<double> valores;
    for (const PontoDiario &p : _dados)
        valores << valorFinito(p.valor);
    _eixo = eixoDaLinha(valores);

    // The line and the light fill below it are one area series over the line; a single day is a dot.
    _linha = new QLineSeries;
    for (qsizetype i = 0; i < valores.size(); ++i)
        _linha->append(double(i), valores[i]);
    if (valores.size() > 1) {
        // The area series is built over the line; reparenting the line to the area ties the line's
        // lifetime to the area's.
        auto *area = new QAreaSeries(_linha);
        _linha->setParent(area);
        QColor preenchimento = cores.primaria;
        preenchimento.setAlphaF(0.08);
        area->setBrush(preenchimento);
        area->setPen(QPen(cores.primaria, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c->addSeries(area);
    } else {
        _linha->setPen(QPen(cores.primaria, 2.5));
        c->addSeries(_linha);
    }

    if (mostraPontos(int(_dados.size()))) {
        _pontos = new QScatterSeries;
        _pontos->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        _pontos->setMarkerSize(6);
        _pontos->setBrush(cores.primaria);
        _pontos->setPen(QPen(cores.fundo, 1.5));
        for (qsizetype i = 0; i < valores.size(); ++i)
            _pontos->append(double(i), valores[i]);
        c->addSeries(_pontos);
    }

    QStringList usados;
    // A single day stands in the middle.
    const double n = double(_dados.size());
    // With several days the first and last sit on the plot's edges (7 days: 0 to 6). A single day
    // gets -0.5 to 0.5, which centres it.
    _eixoX = novoEixo(cores, 9, false, n > 1 ? 0 : -0.5, n > 1 ? n - 1 : 0.5);
    for (const int i : posicoesRotuladas(int(_dados.size()))) {
        const auto &dia = _dados[i].dia;
        // Only the positions `posicoesRotuladas` returns get a label, and a day without a date
        // gets none; `rotuloUnico` is used because the axis refuses repeated labels.
        if (dia) _eixoX->append(rotuloUnico(dia->toString(QStringLiteral("dd/MM")), usados), i);
    }

    usados.clear();
    _eixoY = novoEixo(cores, 10, true, _eixo.inicio, _eixo.fim);
    for (const double marca : _eixo.marcas)
        _eixoY->append(rotuloUnico(formatCompact(marca), usados), marca);

    // The last day's label stands centred on the plot's right edge: room for its half, so that it is not cut.
    const int metade = QFontMetrics(_eixoX->labelsFont()).horizontalAdvance(QStringLiteral("00/00")) / 2 + 1;
    c->setMargins(QMargins(0, 0, metade, 0));
    c->addAxis(_eixoX, Qt::AlignBottom);
    c->addAxis(_eixoY, Qt::AlignLeft);
    // Every added series is attached, area and dots included, so all of them share one mapping.
    for (QAbstractSeries *s : c->series()) {
        s->attachAxis(_eixoX);
        s->attachAxis(_eixoY);
    }
}

QString SalesLineChart::textoDaDica(const PontoDiario &ponto) {
    return (ponto.dia ? ponto.dia->toString(QStringLiteral("dd/MM/yyyy")) : QString()) + u'\n' +
           formatMoney(valorFinito(ponto.valor));
}

void SalesLineChart::_mostrarSelecao(int indice) {
    if (indice < 0 || !_linha) {
        _dica->hide();
        return;
    }
    const QPointF ponto = chart()->mapToPosition(QPointF(indice, valorFinito(_dados[indice].valor)), _linha);
    _dica->mostrar(textoDaDica(_dados[indice]), chart()->mapToScene(ponto), chart()->sceneBoundingRect(),
                   _cores());
}

int SalesLineChart::_indiceEm(const QPointF &posicao) const {
    if (!_linha) return -1;
    const QPointF naCena = vista()->mapToScene(posicao.toPoint());
    const QPointF noGrafico = chart()->mapFromScene(naCena);
    // Twelve pixels of slack around the plot area let the pointer pick points that sit on its
    // edges.
    if (!chart()->plotArea().adjusted(-12, -12, 12, 12).contains(noGrafico)) return -1;
    const double x = chart()->mapToValue(noGrafico, _linha).x();
    // Clamped to 0..n-1, so the slack picks the end days: x -0.3 gives 0, and x 6.6 with 7 days
    // rounds to 7 and is clamped to 6.
    return int(std::clamp<double>(std::round(x), 0, double(_dados.size() - 1)));
}

QString SalesLineChart::_descricao() const {
    QStringList linhas;
    for (const PontoDiario &p : _dados)
        linhas << textoDaDica(p).replace(u'\n', QStringLiteral(": "));
    return linhas.join(QStringLiteral("; "));
}

QStringList SalesLineChart::rotulosDosDias() const {
    return rotulosDoEixo(_eixoX);
}

QStringList SalesLineChart::rotulosDosValores() const {
    return rotulosDoEixo(_eixoY);
}

bool SalesLineChart::comPontos() const {
    return _pontos != nullptr;
}

QString SalesLineChart::dica() const {
    return _dica->isVisible() ? _dica->texto() : QString();
}
