/*
 * Mirrors a model's rows as row widgets in a column inside a scroll area, keeping _linhas in model
 * order. Model signals drive it: inserted or removed ranges add or drop rows at the same
 * positions, changed data rebuilds just those rows, and a reset, layout change or move rebuilds
 * them all. _novaLinha builds each row with the configured look, then hands the row's layout to
 * the caller's Conteudo. ajustar sizes the area to its rows after a change and can resize the
 * window as well.
 */
#include "widgets/pick_list.h"

#include "theme/app_theme.h"
#include "widgets/icon_label.h"
#include "widgets/theme_kit.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

PickList::PickList(QAbstractItemModel *model, Conteudo conteudo, QWidget *parent, Escolha escolha)
    : QScrollArea(parent)
    , _model(model)
    , _conteudo(std::move(conteudo))
    , _escolha(escolha) {
    setWidgetResizable(true);
    // The rows inside take the keyboard, not the area around them.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *coluna = new QWidget(this);
    _coluna = new QVBoxLayout(coluna);
    _coluna->setContentsMargins(0, 0, 0, 0);
    _coluna->setSpacing(2);
    // The trailing stretch keeps the rows packed at the top; rows are inserted at their model
    // index, which always stays in front of it.
    _coluna->addStretch(1);
    setWidget(coluna);

    connect(_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int primeira, int ultima) { _inserir(primeira, ultima); });
    connect(_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int primeira, int ultima) { _remover(primeira, ultima); });
    connect(_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &de, const QModelIndex &ate) { _refazer(de.row(), ate.row()); });
    connect(_model, &QAbstractItemModel::modelReset, this, &PickList::_refazerTudo);
    connect(_model, &QAbstractItemModel::layoutChanged, this, &PickList::_refazerTudo);
    connect(_model, &QAbstractItemModel::rowsMoved, this, &PickList::_refazerTudo);
    // Builds the rows already in the model, so the appearance setters only affect rows built after
    // they are called.
    _refazerTudo();
}

void PickList::setEspacamento(int espacamento) {
    _coluna->setSpacing(espacamento);
}

void PickList::setMargens(const QMargins &margens) {
    _coluna->setContentsMargins(margens);
}

void PickList::setAltura(int maxima, Janela janela) {
    _alturaMaxima = maxima;
    _janela = janela;
}

void PickList::ajustar() {
    // With no limit set, nothing is fixed and the layout decides the height.
    if (_alturaMaxima <= 0) return;
    QWidget *coluna = widget();
    coluna->adjustSize();
    // Content height plus the frame on both sides, capped at the limit. With NoFrame the frame
    // adds 0, so rows measuring 180 against a limit of 300 give 180, and rows measuring 420 give
    // 300 and scroll.
    setFixedHeight(std::min(coluna->sizeHint().height() + 2 * frameWidth(), _alturaMaxima));
    if (_janela == Janela::Ajustar) {
        // The layouts between the list and its window keep the sizes they measured until their next turn:
        // they measure again now, or the window would keep the room of the rows there were.
        for (QWidget *w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
            if (QLayout *l = w->layout()) l->invalidate();
            w->updateGeometry();
        }
        if (QWidget *janela = window()) janela->adjustSize();
    }
}

void PickList::setLinhasHabilitadas(bool habilitadas) {
    _habilitadas = habilitadas;
    for (QWidget *linha : std::as_const(_linhas))
        linha->setEnabled(habilitadas);
}

QWidget *PickList::_novaLinha(int index) {
    const QString nome = _model->index(index, 0).data().toString();
    QWidget *linha = nullptr;
    QHBoxLayout *layout = nullptr;
    if (_escolha == Escolha::Linhas) {
        auto *escolha = new ChoiceRow(nome, widget(), _aparencia);
        escolha->setMarked(_marcada && _marcada(index));
        connect(escolha, &ChoiceRow::activated, this, [this, escolha] {
            // The position is looked up at click time, not captured, because rows before this one
            // may have come or gone since. A row already taken out of _linhas but not yet deleted
            // finds -1 and emits nothing.
            const int posicao = int(_linhas.indexOf(escolha));
            if (posicao >= 0) emit escolhida(posicao);
        });
        layout = escolha->rowLayout();
        linha = escolha;
    } else {
        linha = new QWidget(widget());
        linha->setAccessibleName(nome);
        layout = new QHBoxLayout(linha);
    }
    // Margins and height are applied before Conteudo runs. If no row margins were set, the
    // ChoiceRow's or the layout's defaults stay.
    if (_margensLinha) layout->setContentsMargins(*_margensLinha);
    if (_alturaLinha > 0) linha->setFixedHeight(_alturaLinha);
    linha->setEnabled(_habilitadas);
    _conteudo(layout, index);
    return linha;
}

void PickList::_inserir(int primeira, int ultima) {
    for (int i = primeira; i <= ultima; ++i) {
        QWidget *linha = _novaLinha(i);
        _linhas.insert(i, linha);
        _coluna->insertWidget(i, linha);
        // At once, not on the layout's next turn: what the model holds is on screen as soon as it is set.
        linha->show();
    }
}

void PickList::_descartar(QWidget *linha) {
    _coluna->removeWidget(linha);
    linha->hide();
    // Later: the row may be the one whose choice is being answered.
    linha->deleteLater();
}

void PickList::_remover(int primeira, int ultima) {
    // Works from the end of the range so that each takeAt index still points at the intended row
    // after the ones above it are gone.
    for (int i = ultima; i >= primeira; --i)
        _descartar(_linhas.takeAt(i));
}

void PickList::_refazer(int primeira, int ultima) {
    // The bound on _linhas.size() ignores any part of a changed range that reaches past the rows
    // already built.
    for (int i = primeira; i <= ultima && i < _linhas.size(); ++i) {
        _descartar(_linhas.at(i));
        QWidget *linha = _novaLinha(i);
        _linhas[i] = linha;
        _coluna->insertWidget(i, linha);
        linha->show();
    }
}

void PickList::_refazerTudo() {
    for (QWidget *linha : std::as_const(_linhas))
        _descartar(linha);
    _linhas.clear();
    // An empty model leaves only the stretch.
    if (const int linhas = _model->rowCount(); linhas > 0) _inserir(0, linhas - 1);
}

void PickList::preencher(QHBoxLayout *linha, const LinhaDeEscolha &conteudo) {
    QWidget *row = linha->parentWidget();
    // Each part is optional and leaves no gap when absent. The texts column takes stretch 1, which
    // pushes the end icon to the right edge.
    if (!conteudo.icone.isEmpty())
        linha->addWidget(new IconLabel(conteudo.icone, conteudo.tamanhoIcone, conteudo.cor, row));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(conteudo.espacoDoDetalhe);
    textos->addWidget(ThemeKit::label(conteudo.titulo, Style::TextStyle::BodyMedium, row));
    if (conteudo.detalhe)
        textos->addWidget(
            ThemeKit::label(*conteudo.detalhe, Style::TextStyle::BodySmall, Style::Tone::Muted, row));
    linha->addLayout(textos, 1);
    if (!conteudo.iconeFinal.isEmpty())
        linha->addWidget(new IconLabel(conteudo.iconeFinal, conteudo.tamanhoIcone,
                                       conteudo.corFinal ? conteudo.corFinal : &AppTheme::textMuted, row));
}
