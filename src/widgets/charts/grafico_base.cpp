/*
 * Holds what the charts share. CoresDoGrafico gathers the theme's colours into one comparable
 * value. BalaoDeDica sizes a multi-line tooltip and keeps it inside the chart. VistaDoGrafico
 * turns pointer moves, presses, releases and leaving into tocado/solto signals. GraficoBase stacks
 * an empty-text label over the chart content; a subclass calls _setConteudo once and then
 * _atualizar after new data, which picks the page, keeps or drops the selection, and calls
 * _desenhar before _mostrarSelecao. Pointer signals reach selecionar through _indiceEm, keys step
 * through it, and losing focus clears it; the free helpers build category axes, keep their labels
 * distinct and empty a chart before a redraw.
 */
#include "widgets/charts/grafico_base.h"

#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/theme_kit.h"

#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>

namespace charts {

CoresDoGrafico CoresDoGrafico::doTema() {
    // The values go in the struct's field order: fundo, borda, texto, suave, primaria, acento.
    return {AppTheme::surface(),   AppTheme::border(),       AppTheme::textPrimary(),
            AppTheme::textMuted(), AppTheme::primaryColor(), AppTheme::accent()};
}

// ------------------------------------------------------------------ tooltip

namespace {

QFont fonteDaDica() {
    QFont fonte;
    fonte.setPixelSize(12);
    fonte.setWeight(QFont::DemiBold);
    return fonte;
}

constexpr qreal kMargemDaDica = 8;

} // namespace

BalaoDeDica::BalaoDeDica(QGraphicsItem *parent)
    : QGraphicsItem(parent) {
    // A Z value of 100 paints the tooltip over items with lower values, such as the pie's
    // highlighted slice at 20.
    setZValue(100);
    hide();
}

void BalaoDeDica::mostrar(const QString &texto, const QPointF &ancora, const QRectF &limite,
                          const CoresDoGrafico &cores) {
    // boundingRect depends on _tamanho, so the scene must hear of the change before _tamanho
    // changes, or it repaints only the old area.
    prepareGeometryChange();
    _texto = texto;
    _cores = cores;
    const QFontMetricsF fm(fonteDaDica());
    qreal largura = 0;
    const QStringList linhas = texto.split(u'\n');
    for (const QString &linha : linhas)
        largura = std::max(largura, fm.horizontalAdvance(linha));
    _tamanho = QSizeF(largura + 2 * kMargemDaDica, linhas.size() * fm.height() + 2 * kMargemDaDica);
    // The box starts centred on the anchor, with its bottom 8 pixels above it.
    QPointF canto(ancora.x() - _tamanho.width() / 2, ancora.y() - _tamanho.height() - 8);
    // Below the point when there is no room above it; always inside the chart.
    if (canto.y() < limite.top()) canto.setY(ancora.y() + 8);
    // std::max keeps the upper bound no lower than the lower one, as std::clamp requires. For
    // example, with a limit 100 wide and a box 120 wide, the bound becomes left, so the box sits
    // at the left edge and overflows right.
    canto.setX(
        std::clamp(canto.x(), limite.left(), std::max(limite.left(), limite.right() - _tamanho.width())));
    canto.setY(
        std::clamp(canto.y(), limite.top(), std::max(limite.top(), limite.bottom() - _tamanho.height())));
    setPos(canto);
    show();
    update();
}

QRectF BalaoDeDica::boundingRect() const {
    // The extra pixel on each side covers the antialiased half of the 1-pixel border pen.
    return QRectF(QPointF(0, 0), _tamanho).adjusted(-1, -1, 1, 1);
}

void BalaoDeDica::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(_cores.borda, 1));
    painter->setBrush(_cores.fundo);
    painter->drawRoundedRect(QRectF(QPointF(0, 0), _tamanho), 6, 6);
    painter->setFont(fonteDaDica());
    painter->setPen(_cores.texto);
    painter->drawText(QRectF(QPointF(0, 0), _tamanho), Qt::AlignCenter, _texto);
}

// ------------------------------------------------------------------ view

VistaDoGrafico::VistaDoGrafico(QChart *chart, QWidget *parent)
    : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setBackgroundBrush(Qt::NoBrush);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The component takes the keyboard; the view only shows (a click gives the focus to the component).
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // The chart shrinks with its card rather than widen the page (the axes' labels ask for more).
    setMinimumSize(1, 1);
    // A handful of items that all move on every new data set: an index of them costs a rebuild each time
    // and saves nothing.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
}

void VistaDoGrafico::mouseMoveEvent(QMouseEvent *event) {
    // The position is in viewport coordinates; GraficoBase maps it to an entry through _indiceEm.
    emit tocado(event->position());
    QChartView::mouseMoveEvent(event);
}

void VistaDoGrafico::mousePressEvent(QMouseEvent *event) {
    emit tocado(event->position());
    QChartView::mousePressEvent(event);
}

void VistaDoGrafico::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing ends the choice, so a pointer choice lasts only while hovering or pressing.
    emit solto();
    QChartView::mouseReleaseEvent(event);
}

void VistaDoGrafico::leaveEvent(QEvent *event) {
    emit solto();
    QChartView::leaveEvent(event);
}

// ------------------------------------------------------------------ base

GraficoBase::GraficoBase(QWidget *parent)
    : QWidget(parent)
    , _chart(new QChart)
    , _vista(new VistaDoGrafico(_chart, this))
    , _pilha(new QStackedLayout(this))
    , _vazio(ThemeKit::label(textoVazio, Style::TextStyle::BodySmall, Style::Tone::Muted, this)) {
    _chart->setBackgroundVisible(false);
    _chart->setPlotAreaBackgroundVisible(false);
    _chart->setBackgroundRoundness(0);
    _chart->setMargins(QMargins(0, 0, 0, 0));
    _chart->layout()->setContentsMargins(0, 0, 0, 0);
    _chart->legend()->hide();
    _chart->setAnimationOptions(QChart::NoAnimation);

    QFont fonte = _vazio->font();
    fonte.setPixelSize(13);
    _vazio->setFont(fonte);
    _vazio->setAlignment(Qt::AlignCenter);
    // The empty label is added first, so the content added later by _setConteudo is the stack's
    // second page.
    _pilha->addWidget(_vazio);
    setFocusPolicy(Qt::StrongFocus);

    // Every move asks for the entry again; selecionar ignores a repeat of the current one, so no
    // signal floods out.
    connect(_vista, &VistaDoGrafico::tocado, this, [this](const QPointF &p) { selecionar(_indiceEm(p)); });
    connect(_vista, &VistaDoGrafico::solto, this, [this] { selecionar(-1); });
}

void GraficoBase::_setConteudo(QWidget *conteudo) {
    _conteudo = conteudo;
    _pilha->addWidget(conteudo);
}

void GraficoBase::selecionar(int indice) {
    // Any index outside 0..count-1 becomes -1, so a miss clears the choice. With 3 entries, 5
    // becomes -1.
    if (indice < -1 || indice >= _quantidade()) indice = -1;
    if (indice == _selecionado) return;
    _selecionado = indice;
    _mostrarSelecao(indice);
    emit selecaoMudou(indice);
}

void GraficoBase::_atualizar() {
    _coresAtuais = CoresDoGrafico::doTema();
    const bool semDados = _quantidade() == 0;
    // The cast gives both branches one type. Content must have been set by _setConteudo before
    // data arrives.
    _pilha->setCurrentWidget(semDados ? static_cast<QWidget *>(_vazio) : _conteudo);
    // A choice that no longer exists shows nothing; one that still does is shown on the new data.
    if (_selecionado >= _quantidade()) _selecionado = -1;
    // Drawing comes first because the selection is shown on the items just rebuilt.
    _desenhar(_coresAtuais);
    _mostrarSelecao(_selecionado);
    // Screen readers get either the empty text or the subclass's one line per entry.
    setAccessibleDescription(semDados ? textoVazio : _descricao());
}

void GraficoBase::keyPressEvent(QKeyEvent *event) {
    const int n = _quantidade();
    // With no entries, keys go on to the parent unhandled.
    if (n == 0) return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Nothing chosen starts at the first entry, and the choice stops at the last without
        // wrapping. With n = 4 and 3 chosen, it stays 3 and nothing is emitted.
        selecionar(_selecionado < 0 ? 0 : std::min(n - 1, _selecionado + 1));
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Nothing chosen starts from the last entry; the choice stops at the first.
        selecionar(_selecionado < 0 ? n - 1 : std::max(0, _selecionado - 1));
        break;
    case Qt::Key_Home:
        selecionar(0);
        break;
    case Qt::Key_End:
        selecionar(n - 1);
        break;
    case Qt::Key_Escape:
        // Escape with nothing chosen is left to the parent instead of being swallowed.
        if (_selecionado < 0) return QWidget::keyPressEvent(event);
        selecionar(-1);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // Only the keys handled above are accepted; the others returned earlier through QWidget.
    event->accept();
}

void GraficoBase::focusOutEvent(QFocusEvent *event) {
    selecionar(-1);
    QWidget::focusOutEvent(event);
}

void GraficoBase::changeEvent(QEvent *event) {
    // A new application look (mode, primary colour) reaches every widget as a style or palette change.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) _redesenharDepois();
    QWidget::changeEvent(event);
}

void GraficoBase::_redesenharDepois() {
    // Qt goes on to the widgets it listed before this one's turn: nothing of the chart may go away now.
    // The style and the palette changes of one new look come as one redraw.
    if (_redesenhoPendente) return;
    _redesenhoPendente = true;
    // The queued call runs after the current event is done, and the flag makes the StyleChange and
    // PaletteChange of one look share a single call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _redesenhoPendente = false;
            // The chart is redrawn only when the theme's colours differ from those of the last
            // drawing.
            if (!(CoresDoGrafico::doTema() == _coresAtuais)) _atualizar();
        },
        Qt::QueuedConnection);
}

QString rotuloUnico(const QString &texto, QStringList &usados) {
    QString unico = texto;
    while (usados.contains(unico))
        unico += QChar(0x200B);
    usados << unico;
    return unico;
}

QCategoryAxis *novoEixo(const CoresDoGrafico &cores, int pixels, bool grade, double inicio, double fim) {
    auto *eixo = new QCategoryAxis;
    eixo->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    eixo->setLineVisible(false);
    eixo->setGridLineVisible(grade);
    if (grade) eixo->setGridLinePen(QPen(cores.borda, 0.5));
    QFont fonte;
    fonte.setPixelSize(pixels);
    eixo->setLabelsFont(fonte);
    eixo->setLabelsColor(cores.suave);
    eixo->setRange(inicio, fim);
    // The start value makes the first category begin at inicio rather than at the axis default.
    eixo->setStartValue(inicio);
    return eixo;
}

QStringList rotulosDoEixo(QCategoryAxis *eixo) {
    QStringList rotulos = eixo ? eixo->categoriesLabels() : QStringList();
    for (QString &rotulo : rotulos)
        rotulo.remove(QChar(0x200B));
    return rotulos;
}

void limparGrafico(QChart *chart) {
    // removeAllSeries deletes the series, so callers must drop any pointer they hold to them, as
    // the pie does with _pizza.
    chart->removeAllSeries();
    for (QAbstractAxis *eixo : chart->axes()) {
        // removeAxis hands the axis back to the caller, hence the delete after it.
        chart->removeAxis(eixo);
        delete eixo;
    }
}

} // namespace charts
