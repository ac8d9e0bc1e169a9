#include "widgets/charts/payment_pie_chart.h"

#include "helpers/formatting.h"
#include "models/formas_pagamento.h"

#include <QChart>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace charts;

namespace {

// The ring's sizes in pixels at full size: the hole, a slice's width, the chosen slice's width. A chart
// lower than the chosen slice's ring shrinks them all alike.
constexpr double kFuro = 35;
constexpr double kAnel = 45;
constexpr double kAnelDestacado = 55;
// A title stands at this fraction of its slice's width out from the hole.
constexpr double kPosicaoDoTitulo = 0.55;

QFont fonteDoTitulo(int pixels) {
    QFont fonte;
    fonte.setPixelSize(pixels);
    fonte.setWeight(QFont::DemiBold);
    return fonte;
}

// A slice's angles as Qt Charts counts them: degrees clockwise from twelve o'clock.
QPointF noAngulo(const QPointF &centro, double raio, double graus) {
    const double rad = graus * std::numbers::pi / 180.0;
    return centro + QPointF(raio * std::sin(rad), -raio * std::cos(rad));
}

} // namespace

namespace charts {

// One line of the legend: the slice's colour, the method's label and the share. A label too long for its room
// wraps onto more lines ("Cartao" over "Credito", so that the card methods stay told apart), a word too long
// for a line alone ending in an ellipsis. A line is given new values rather than made again, so that a new
// look or new data changes it in place.
class LinhaDaLegenda : public QWidget {
public:
    explicit LinhaDaLegenda(QWidget *parent)
        : QWidget(parent) {
        setMinimumHeight(alturaPara(1));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void mostrar(QColor cor, QString rotulo, QString percentual, const CoresDoGrafico &cores) {
        _cor = cor;
        _rotulo = std::move(rotulo);
        _percentual = std::move(percentual);
        _cores = cores;
        setAccessibleName(_rotulo + u' ' + _percentual);
        _ajustar();
        update();
    }
    // The row's width is set by the chart (PaymentPieChart::_repartirLargura); the label wraps to fit, and
    // the line is as tall as its label's lines.
    QSize sizeHint() const override { return {80, minimumHeight()}; }
    QSize minimumSizeHint() const override { return {40, minimumHeight()}; }
    // What the line needs to show its label whole on one line.
    int larguraInteira() const {
        return 18 + QFontMetrics(fonte(false)).horizontalAdvance(_rotulo) + 8 +
               QFontMetrics(fonte(true)).horizontalAdvance(_percentual) + 1;
    }
    QString rotulo() const { return _rotulo; }
    QString percentual() const { return _percentual; }
    QColor cor() const { return _cor; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        _ajustar();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int meio = height() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(_cor);
        p.drawRoundedRect(QRectF(0, meio - 5, 10, 10), 2, 2);
        const int larguraDoPercentual = QFontMetrics(fonte(true)).horizontalAdvance(_percentual);
        p.setFont(fonte(true));
        p.setPen(_cores.texto);
        p.drawText(QRect(width() - larguraDoPercentual, 0, larguraDoPercentual, height()), Qt::AlignVCenter,
                   _percentual);
        p.setFont(fonte(false));
        p.setPen(_cores.suave);
        const QStringList linhas = _linhasDoRotulo();
        const int altura = QFontMetrics(fonte(false)).height();
        int y = (height() - altura * int(linhas.size())) / 2;
        for (const QString &linha : linhas) {
            p.drawText(QRect(18, y, _espacoDoRotulo(), altura), Qt::AlignVCenter, linha);
            y += altura;
        }
    }

private:
    // What the label has between the square and the share.
    int _espacoDoRotulo() const {
        return std::max(0, width() - 18 - QFontMetrics(fonte(true)).horizontalAdvance(_percentual) - 8);
    }
    // The label's lines in the room it has: its words wrapped, a word too long for a line cut.
    QStringList _linhasDoRotulo() const {
        const QFontMetrics medidas(fonte(false));
        const int espaco = _espacoDoRotulo();
        QStringList linhas;
        for (const QString &palavra : _rotulo.split(u' ', Qt::SkipEmptyParts)) {
            const QString junto = linhas.isEmpty() ? QString() : linhas.last() + u' ' + palavra;
            if (!linhas.isEmpty() && medidas.horizontalAdvance(junto) <= espaco)
                linhas.last() = junto;
            else
                linhas << palavra;
        }
        for (QString &linha : linhas)
            linha = medidas.elidedText(linha, Qt::ElideRight, espaco);
        return linhas;
    }
    int alturaPara(int linhas) const { return QFontMetrics(fonte(false)).height() * linhas + 4; }
    // The line as tall as its label's lines; a label cut to fit is shown whole on hover.
    void _ajustar() {
        const QStringList linhas = _linhasDoRotulo();
        const int altura = alturaPara(std::max(1, int(linhas.size())));
        if (altura != minimumHeight()) {
            setMinimumHeight(altura);
            updateGeometry();
        }
        const bool cortado = linhas.join(u' ') != _rotulo.simplified();
        setToolTip(cortado ? _rotulo : QString());
    }
    static QFont fonte(bool negrito) {
        QFont f;
        f.setPixelSize(12);
        if (negrito) f.setWeight(QFont::DemiBold);
        return f;
    }
    QColor _cor;
    QString _rotulo;
    QString _percentual;
    CoresDoGrafico _cores;
};

// Qt Charts cannot draw one slice wider than the others: the chosen slice is painted again over the ring,
// wider, and titled with its amount in money.
class FatiaDestacada : public QGraphicsItem {
public:
    explicit FatiaDestacada(QChart *chart)
        : QGraphicsItem(chart)
        , _chart(chart) {
        setZValue(20);
        hide();
    }

    void mostrar(QPointF centro, double escala, double inicio, double extensao, QColor cor, QColor fundo,
                 QString titulo) {
        prepareGeometryChange();
        _centro = centro;
        _escala = escala;
        _inicio = inicio;
        _extensao = extensao;
        _cor = cor;
        _fundo = fundo;
        _titulo = std::move(titulo);
        show();
        update();
    }
    QString titulo() const { return isVisible() ? _titulo : QString(); }

    QRectF boundingRect() const override {
        const double r = (kFuro + kAnelDestacado) * _escala + 2;
        return QRectF(_centro - QPointF(r, r), _centro + QPointF(r, r));
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override {
        p->setRenderHint(QPainter::Antialiasing);
        const double externo = (kFuro + kAnelDestacado) * _escala;
        const double interno = kFuro * _escala;
        // QPainterPath counts degrees counter-clockwise from three o'clock.
        const double de = 90 - _inicio;
        QPainterPath anel;
        anel.arcMoveTo(QRectF(_centro - QPointF(externo, externo), _centro + QPointF(externo, externo)), de);
        anel.arcTo(QRectF(_centro - QPointF(externo, externo), _centro + QPointF(externo, externo)), de,
                   -_extensao);
        anel.arcTo(QRectF(_centro - QPointF(interno, interno), _centro + QPointF(interno, interno)),
                   de - _extensao, _extensao);
        anel.closeSubpath();
        p->setPen(QPen(_fundo, 2));
        p->setBrush(_cor);
        p->drawPath(anel);
        const QPointF ondeTitulo =
            noAngulo(_centro, interno + kPosicaoDoTitulo * kAnelDestacado * _escala, _inicio + _extensao / 2);
        p->setFont(fonteDoTitulo(11));
        p->setPen(Qt::white);
        p->drawText(QRectF(ondeTitulo - QPointF(60, 10), QSizeF(120, 20)), Qt::AlignCenter, _titulo);
    }

private:
    QChart *_chart;
    QPointF _centro;
    double _escala = 1;
    double _inicio = 0;
    double _extensao = 0;
    QColor _cor;
    QColor _fundo;
    QString _titulo;
};

} // namespace charts

PaymentPieChart::PaymentPieChart(QWidget *parent)
    : GraficoBase(parent)
    , _destaque(new FatiaDestacada(chart()))
    , _legenda(new QWidget(this)) {
    auto *conteudo = new QWidget(this);
    auto *linha = new QHBoxLayout(conteudo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(16);
    // Shared by the stretches alone, which _repartirLargura sets.
    vista()->setSizePolicy(QSizePolicy::Ignored, vista()->sizePolicy().verticalPolicy());
    _legenda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    linha->addWidget(vista(), 1);
    linha->addWidget(_legenda, 1);
    conteudo->installEventFilter(this);
    _linhasDaLegenda = new QVBoxLayout(_legenda);
    _linhasDaLegenda->setContentsMargins(0, 0, 0, 0);
    _linhasDaLegenda->setSpacing(6);
    _linhasDaLegenda->addStretch(1);
    _linhasDaLegenda->addStretch(1);
    _setConteudo(conteudo);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { _ajustarTamanho(); });
    _atualizar();
}

void PaymentPieChart::setDados(QList<FatiaPagamento> dados) {
    if (dados == _dados) return;
    _dados = std::move(dados);
    _atualizar();
}

double PaymentPieChart::_escala() const {
    const QRectF area = chart()->plotArea();
    const double lado = std::min(area.width(), area.height());
    const double maior = 2 * (kFuro + kAnelDestacado);
    return lado > 0 ? std::min(1.0, lado / maior) : 1.0;
}

QPointF PaymentPieChart::_centro() const {
    return chart()->plotArea().center();
}

void PaymentPieChart::_ajustarTamanho() {
    if (!_pizza) return;
    const QRectF area = chart()->plotArea();
    const double lado = std::min(area.width(), area.height());
    if (lado <= 0) return;
    const double escala = _escala();
    _pizza->setPieSize(std::min(1.0, 2 * (kFuro + kAnel) * escala / lado));
    _pizza->setHoleSize(std::min(1.0, 2 * kFuro * escala / lado));
    _mostrarSelecao(selecionado());
}

void PaymentPieChart::_desenhar(const CoresDoGrafico &cores) {
    QChart *c = chart();
    limparGrafico(c);
    _pizza = nullptr;
    QList<double> totais;
    for (const FatiaPagamento &f : _dados)
        totais << f.total;
    _percentuais = percentuais(totais);
    _montarLegenda(cores);
    if (_dados.isEmpty()) return;

    _pizza = new QPieSeries;
    for (qsizetype i = 0; i < _dados.size(); ++i) {
        auto *fatia = new QPieSlice(QString::number(_percentuais[i]) + u'%',
                                    std::isfinite(_dados[i].total) ? std::max(0.0, _dados[i].total) : 0.0);
        fatia->setColor(QColor::fromRgba(corDaFatia(int(i))));
        // The gap between slices is a border in the card's colour.
        fatia->setBorderColor(cores.fundo);
        fatia->setBorderWidth(2);
        fatia->setLabelVisible(true);
        fatia->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        fatia->setLabelColor(Qt::white);
        fatia->setLabelFont(fonteDoTitulo(10));
        _pizza->append(fatia);
    }
    c->addSeries(_pizza);
    _ajustarTamanho();
}

void PaymentPieChart::_montarLegenda(const CoresDoGrafico &cores) {
    // The lines there are take the new values; lines beyond the data go, later: this may run while Qt
    // still holds them (a new look reaches every widget in one walk).
    while (_linhas.size() > _dados.size()) {
        LinhaDaLegenda *sobra = _linhas.takeLast();
        _linhasDaLegenda->removeWidget(sobra);
        sobra->hide();
        sobra->deleteLater();
    }
    while (_linhas.size() < _dados.size()) {
        auto *linha = new LinhaDaLegenda(_legenda);
        // Between the stretches that centre the column.
        _linhasDaLegenda->insertWidget(1 + int(_linhas.size()), linha);
        _linhas.append(linha);
    }
    for (qsizetype i = 0; i < _dados.size(); ++i)
        _linhas[i]->mostrar(QColor::fromRgba(corDaFatia(int(i))),
                            FormasPagamento::rotuloOuCodigo(FormasPagamento::daPizza(), _dados[i].forma),
                            QString::number(_percentuais.value(i)) + u'%', cores);
    _repartirLargura();
}

// The legend takes what its labels need whole, up to half the row; the ring, never drawn larger
// than its full size, has the rest. So the labels are cut only in a narrow card.
void PaymentPieChart::_repartirLargura() {
    int precisa = 0;
    for (const LinhaDaLegenda *linha : std::as_const(_linhas))
        precisa = std::max(precisa, linha->larguraInteira());
    const QWidget *conteudo = _legenda->parentWidget();
    auto *linha = static_cast<QBoxLayout *>(conteudo->layout());
    const int espaco = conteudo->width() - linha->spacing();
    const int legenda = std::min(precisa, espaco / 2);
    linha->setStretch(0, std::max(1, espaco - legenda));
    linha->setStretch(1, std::max(1, legenda));
}

bool PaymentPieChart::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _legenda->parentWidget() && event->type() == QEvent::Resize) _repartirLargura();
    return GraficoBase::eventFilter(watched, event);
}

void PaymentPieChart::_mostrarSelecao(int indice) {
    if (!_pizza) {
        _destaque->hide();
        return;
    }
    const QList<QPieSlice *> fatias = _pizza->slices();
    for (qsizetype i = 0; i < fatias.size(); ++i)
        fatias[i]->setLabelVisible(i != indice);
    if (indice < 0 || indice >= fatias.size()) {
        _destaque->hide();
        return;
    }
    QPieSlice *fatia = fatias[indice];
    _destaque->mostrar(_centro(), _escala(), fatia->startAngle(), fatia->angleSpan(), fatia->color(),
                       _cores().fundo,
                       formatMoney(std::isfinite(_dados[indice].total) ? _dados[indice].total : 0));
}

int PaymentPieChart::_indiceEm(const QPointF &posicao) const {
    if (!_pizza) return -1;
    const QPointF p = chart()->mapFromScene(vista()->mapToScene(posicao.toPoint()));
    const QPointF d = p - _centro();
    const double raio = std::hypot(d.x(), d.y());
    const double escala = _escala();
    if (raio < kFuro * escala) return -1;
    double graus = std::atan2(d.x(), -d.y()) * 180.0 / std::numbers::pi;
    if (graus < 0) graus += 360;
    const QList<QPieSlice *> fatias = _pizza->slices();
    for (qsizetype i = 0; i < fatias.size(); ++i) {
        const double externo = (kFuro + (i == selecionado() ? kAnelDestacado : kAnel)) * escala;
        if (raio <= externo && graus >= fatias[i]->startAngle() &&
            graus < fatias[i]->startAngle() + fatias[i]->angleSpan())
            return int(i);
    }
    return -1;
}

QPointF PaymentPieChart::pontoDaFatia(int indice, double fracaoDoAnel) const {
    if (!_pizza || indice < 0 || indice >= _pizza->count()) return {};
    QPieSlice *fatia = _pizza->slices().at(indice);
    const QPointF noGrafico = noAngulo(_centro(), (kFuro + kAnel * fracaoDoAnel) * _escala(),
                                       fatia->startAngle() + fatia->angleSpan() / 2);
    return vista()->mapFromScene(chart()->mapToScene(noGrafico));
}

QString PaymentPieChart::_descricao() const {
    QStringList linhas;
    for (qsizetype i = 0; i < _dados.size(); ++i)
        linhas << QStringLiteral("%1: %2 (%3%)")
                      .arg(FormasPagamento::rotuloOuCodigo(FormasPagamento::daPizza(), _dados[i].forma),
                           formatMoney(_dados[i].total))
                      .arg(_percentuais.value(i));
    return linhas.join(QStringLiteral("; "));
}

QStringList PaymentPieChart::titulosDasFatias() const {
    QStringList titulos;
    if (!_pizza) return titulos;
    const QList<QPieSlice *> fatias = _pizza->slices();
    for (qsizetype i = 0; i < fatias.size(); ++i)
        titulos << (i == selecionado() ? _destaque->titulo() : fatias[i]->label());
    return titulos;
}

QStringList PaymentPieChart::rotulosDaLegenda() const {
    QStringList out;
    for (const LinhaDaLegenda *linha : _linhas)
        out << linha->rotulo();
    return out;
}

QStringList PaymentPieChart::percentuaisDaLegenda() const {
    QStringList out;
    for (const LinhaDaLegenda *linha : _linhas)
        out << linha->percentual();
    return out;
}

QList<QColor> PaymentPieChart::coresDaLegenda() const {
    QList<QColor> out;
    for (const LinhaDaLegenda *linha : _linhas)
        out << linha->cor();
    return out;
}

void PaymentPieChart::resizeEvent(QResizeEvent *event) {
    GraficoBase::resizeEvent(event);
    _ajustarTamanho();
}
