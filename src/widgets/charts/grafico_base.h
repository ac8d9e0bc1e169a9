#pragma once

#include <QChartView>
#include <QColor>
#include <QGraphicsItem>
#include <QString>
#include <QWidget>

class QCategoryAxis;
class QChart;
class QLabel;
class QStackedLayout;

namespace charts {

// The colours a chart paints with that follow the light or dark mode and the primary colour, read from the
// theme whenever a chart is drawn again.
struct CoresDoGrafico {
    QColor fundo; // the card's background
    QColor borda; // the card's border, the grid
    QColor texto; // normal text
    QColor suave; // muted text, axis labels
    QColor primaria;
    QColor acento;

    bool operator==(const CoresDoGrafico &) const = default;
    static CoresDoGrafico doTema();
};

// The tooltip of a touched point or bar: centred lines on a box of the card's colour with a border.
class BalaoDeDica : public QGraphicsItem {
public:
    explicit BalaoDeDica(QGraphicsItem *parent = nullptr);

    // Shows the text above `ancora` (scene coordinates), kept inside `limite`.
    void mostrar(const QString &texto, const QPointF &ancora, const QRectF &limite,
                 const CoresDoGrafico &cores);
    QString texto() const { return _texto; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString _texto;
    QSizeF _tamanho;
    CoresDoGrafico _cores;
};

// The chart view of the components: no frame, no background of its own, and the pointer reported to the
// component that owns it.
class VistaDoGrafico : public QChartView {
    Q_OBJECT
public:
    explicit VistaDoGrafico(QChart *chart, QWidget *parent = nullptr);

signals:
    // The pointer moved or went down at a point of the view (an interaction going on).
    void tocado(const QPointF &posicao);
    // The pointer went up or left the view (the interaction ended).
    void solto();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// What the three charts share: the text "Sem dados para o periodo" in place of an empty chart, a redraw when
// the look of the application changes, and the choice of one entry (point, slice or bar) by the pointer or
// by the keyboard (Left, Right, Home, End; Escape lets go), whose details the chart shows. The entries are
// also told to screen readers as the component's description.
class GraficoBase : public QWidget {
    Q_OBJECT
public:
    static inline const QString textoVazio = QStringLiteral("Sem dados para o periodo");

    explicit GraficoBase(QWidget *parent = nullptr);

    bool vazio() const { return _quantidade() == 0; }
    // The entry chosen now; -1 when none.
    int selecionado() const { return _selecionado; }
    void selecionar(int indice);
    QChart *chart() const { return _chart; }
    VistaDoGrafico *vista() const { return _vista; }
    // The colours of the last drawing.
    const CoresDoGrafico &coresDesenhadas() const { return _coresAtuais; }

signals:
    void selecaoMudou(int indice);

protected:
    virtual int _quantidade() const = 0;
    // Builds the chart again from the data and the theme's colours.
    virtual void _desenhar(const CoresDoGrafico &cores) = 0;
    // Shows (or, for -1, hides) the details of an entry.
    virtual void _mostrarSelecao(int indice) = 0;
    // The entry under a point of the view; -1 for none.
    virtual int _indiceEm(const QPointF &posicao) const = 0;
    // One line per entry for screen readers.
    virtual QString _descricao() const = 0;

    // After new data: the empty text or the chart, drawn again.
    void _atualizar();
    // The widget the chart stands in (the view, or a row of it and a legend); set once, by the constructor.
    void _setConteudo(QWidget *conteudo);
    const CoresDoGrafico &_cores() const { return _coresAtuais; }

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A new look arrives while Qt walks every widget of the application: the chart is drawn again once,
    // after that walk, since drawing replaces parts of it.
    void _redesenharDepois();

    QChart *_chart;
    VistaDoGrafico *_vista;
    QStackedLayout *_pilha;
    QLabel *_vazio;
    QWidget *_conteudo = nullptr;
    CoresDoGrafico _coresAtuais;
    int _selecionado = -1;
    bool _redesenhoPendente = false;
};

// Labels of a category axis must differ from each other: equal texts are told apart by trailing zero-width
// spaces, which show nothing.
QString rotuloUnico(const QString &texto, QStringList &usados);
// A category axis in the charts' look: labels of that pixel size in the muted colour, standing on their
// values; no axis line; grid lines 0.5 wide in the border colour, or none. The range runs from `inicio` to
// `fim`.
QCategoryAxis *novoEixo(const CoresDoGrafico &cores, int pixels, bool grade, double inicio, double fim);
// The labels of a category axis as they show, in order (none for no axis).
QStringList rotulosDoEixo(QCategoryAxis *eixo);
// Removes every series and axis of a chart, to draw it again.
void limparGrafico(QChart *chart);

} // namespace charts
