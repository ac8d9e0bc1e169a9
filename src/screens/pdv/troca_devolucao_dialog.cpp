#include "screens/pdv/troca_devolucao_dialog.h"

#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/money.h"
#include "models/devolucao_documento.h"
#include "models/formas_pagamento.h"
#include "providers/devolucoes_provider.h"
#include "screens/pdv/troca_devolucao_textos.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace troca_devolucao {

Qt::ItemFlags ItensModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = RecordTableModel::flags(index);
    if (index.isValid() && index.row() < rowCount() && record(index.row()).totalmenteDevolvido())
        f &= ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    return f;
}

bool ItensModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
    const ItemDevolucao &item = record(index.row());
    const bool marcar = Qt::CheckState(value.toInt()) == Qt::Checked;
    if (item.totalmenteDevolvido() || marcar == item.selecionado) return false;
    _devolucao.alternar(index.row());
    mostrar(index.row());
    return true;
}

namespace {

enum Coluna { ColunaMarca, ColunaProduto, ColunaPreco, ColunaOrig, ColunaDisp, ColunaDevolver };

constexpr int kAlturaLinha = 46;
constexpr int kAlturaEncontrada = 56;

// The description on its line, cut with an ellipsis, and "Ja devolvido" in red under it for an item
// that has all come back.
class ProdutoDelegate : public QStyledItemDelegate {
public:
    ProdutoDelegate(const ItensModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , _model(model) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const bool devolvido = _model->record(index.row()).totalmenteDevolvido();
        if (!devolvido) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString descricao = opt.text;
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect area = opt.rect.adjusted(6, 4, -6, -4);
        const int meio = area.top() + area.height() / 2;
        painter->save();
        painter->setPen(AppTheme::textMuted());
        painter->drawText(QRect(area.left(), area.top(), area.width(), meio - area.top()),
                          Qt::AlignLeft | Qt::AlignBottom,
                          opt.fontMetrics.elidedText(descricao, Qt::ElideRight, area.width()));
        QFont pequeno = opt.font;
        pequeno.setPointSizeF(pequeno.pointSizeF() * 0.85);
        painter->setFont(pequeno);
        painter->setPen(AppTheme::danger());
        painter->drawText(QRect(area.left(), meio + 1, area.width(), area.bottom() - meio),
                          Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Ja devolvido"));
        painter->restore();
    }

private:
    const ItensModel *_model;
};

// The tick of a line, drawn large and centred in the theme's colours (the style's own box barely shows
// on the dark surfaces); a click anywhere in the cell, or Space on the view's current row, ticks or unticks
// an item that may still come back.
class MarcaDelegate : public QStyledItemDelegate {
public:
    MarcaDelegate(int coluna, QAbstractItemView *view)
        : QStyledItemDelegate(view)
        , _coluna(coluna)
        , _view(view) {
        view->installEventFilter(this);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const bool ativo = index.flags() & Qt::ItemIsEnabled;
        const bool marcado = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const QRectF caixa(QPointF(0, 0), QSizeF(18, 18));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(option.rect).center() - caixa.center());
        if (!ativo) painter->setOpacity(0.4);
        const QColor cor = marcado ? AppTheme::primaryColor() : AppTheme::textSecondary();
        painter->setPen(QPen(cor, 2));
        painter->setBrush(marcado ? cor : QColor(Qt::transparent));
        painter->drawRoundedRect(caixa.adjusted(1, 1, -1, -1), 4, 4);
        if (marcado) {
            painter->setPen(QPen(AppTheme::onPrimary(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPolyline(QPolygonF({QPointF(4.5, 9.5), QPointF(7.8, 12.8), QPointF(13.5, 6)}));
        }
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                     const QModelIndex &index) override {
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
        if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress)
            return true; // the release ticks
        if (event->type() != QEvent::MouseButtonRelease) return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) return false;
        return alternar(model, index);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != _view || event->type() != QEvent::KeyPress) return false;
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex atual = _view->currentIndex();
        if ((tecla != Qt::Key_Space && tecla != Qt::Key_Select) || !atual.isValid()) return false;
        const QModelIndex marca = atual.siblingAtColumn(_coluna);
        if ((marca.flags() & Qt::ItemIsUserCheckable) && (marca.flags() & Qt::ItemIsEnabled))
            alternar(_view->model(), marca);
        return true;
    }

private:
    static bool alternar(QAbstractItemModel *model, const QModelIndex &index) {
        const bool marcado = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, marcado ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    int _coluna;
    QAbstractItemView *_view;
};

QString clienteOuConsumidor(const std::optional<QString> &clienteNome) {
    const QString cliente = clienteNome.value_or(QString());
    return cliente.isEmpty() ? QStringLiteral("Consumidor") : cliente;
}

QFrame *caixaTingida(const QString &nome, const QColor &cor, QWidget *parent) {
    auto *caixa = new QFrame(parent);
    caixa->setObjectName(nome);
    ThemeKit::tintBox(caixa, cor, 8, 0.12, 0.35);
    return caixa;
}

// One sale that matched the amount: a tap loads it by its number.
QPushButton *linhaEncontrada(const VendaEncontrada &venda, QWidget *parent) {
    const QString &numero = venda.numero;
    auto *linha = new QPushButton(parent);
    linha->setObjectName(QStringLiteral("vendaEncontrada"));
    linha->setCursor(Qt::PointingHandCursor);
    linha->setFixedHeight(kAlturaEncontrada);
    ThemeKit::dialogButton(linha);
    linha->setAccessibleName(QStringLiteral("#") + numero);
    Style::set(linha, Style::Variant::Row);
    auto *layout = new QHBoxLayout(linha);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(10);
    layout->addWidget(new IconLabel(QStringLiteral("receipt"), 20, &AppTheme::textSecondary, linha));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(ThemeKit::label(QStringLiteral("#") + numero, Style::TextStyle::TitleSmall, linha));
    const QString itens = venda.qtdItens.value_or(QStringLiteral("?"));
    textos->addWidget(
        ThemeKit::label(devolucao::dataComoEscrita(venda.criadoEm, QStringLiteral("dd/MM/yy HH:mm")) +
                            QStringLiteral("  •  ") + clienteOuConsumidor(venda.clienteNome) +
                            QStringLiteral("  •  ") + itens + QStringLiteral(" itens"),
                        Style::TextStyle::BodySmall, Style::Tone::Secondary, linha));
    layout->addLayout(textos, 1);
    QLabel *valor = ThemeKit::label(formatMoney(venda.valorTotal), Style::TextStyle::TitleSmall,
                                    Style::Tone::Success, linha);
    layout->addWidget(valor);
    layout->addWidget(new IconLabel(QStringLiteral("chevron_right"), 20, &AppTheme::textMuted, linha));
    return linha;
}

} // namespace
} // namespace troca_devolucao

using namespace troca_devolucao;

TrocaDevolucaoDialog::TrocaDevolucaoDialog(DevolucoesProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Troca / Devolucao"));
    setLostAnswerRecord({.name = QStringLiteral("a devolucao"),
                         .title = QStringLiteral("Devolucao"),
                         .feminine = true,
                         .confirmAfterNotFound = true});
    setClosing(Closing::NotWhileBusy);
    setFixedWidth(700);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(_buildHeader());
    raiz->addWidget(ThemeKit::divider(this));

    // Between the header and the footer everything scrolls when the dialog is too tall.
    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *corpo = new QWidget(rolagem);
    corpo->setObjectName(QStringLiteral("trocaCorpo"));
    auto *colunas = new QVBoxLayout(corpo);
    colunas->setContentsMargins(24, 16, 24, 16);
    colunas->setSpacing(14);
    colunas->addWidget(_buildBuscaVenda());

    _caixaErro = caixaTingida(QStringLiteral("caixaErro"), AppTheme::danger(), corpo);
    auto *erroLayout = new QHBoxLayout(_caixaErro);
    erroLayout->setContentsMargins(12, 10, 12, 10);
    erroLayout->addWidget(new IconLabel(QStringLiteral("error_outline"), 20, &AppTheme::danger, _caixaErro),
                          0, Qt::AlignTop);
    _textoErro = new QLabel(_caixaErro);
    _textoErro->setObjectName(QStringLiteral("textoErro"));
    _textoErro->setWordWrap(true);
    ThemeKit::tint(_textoErro, AppTheme::danger());
    erroLayout->addWidget(_textoErro, 1);
    colunas->addWidget(_caixaErro);

    _vendaCarregada = new QWidget(corpo);
    auto *carregada = new QVBoxLayout(_vendaCarregada);
    carregada->setContentsMargins(0, 0, 0, 0);
    carregada->setSpacing(14);

    auto *cartao = new QFrame(_vendaCarregada);
    Style::setCard(cartao);
    auto *cartaoLayout = new QHBoxLayout(cartao);
    cartaoLayout->setContentsMargins(14, 12, 14, 12);
    cartaoLayout->setSpacing(12);
    cartaoLayout->addWidget(
        new IconLabel(QStringLiteral("receipt_long"), 28, &AppTheme::primaryColor, cartao));
    auto *cartaoTextos = new QVBoxLayout;
    cartaoTextos->setSpacing(2);
    _vendaTitulo = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, cartao);
    _vendaDetalhe = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Secondary, cartao);
    cartaoTextos->addWidget(_vendaTitulo);
    cartaoTextos->addWidget(_vendaDetalhe);
    cartaoLayout->addLayout(cartaoTextos, 1);
    _vendaTotal = ThemeKit::label(QString(), Style::TextStyle::TitleLarge, Style::Tone::Primary, cartao);
    cartaoLayout->addWidget(_vendaTotal);
    carregada->addWidget(cartao);
    carregada->addWidget(_buildTabelaItens());
    carregada->addWidget(_buildConfigDevolucao());
    carregada->addWidget(_buildResumo());
    colunas->addWidget(_vendaCarregada);
    colunas->addStretch(1);
    rolagem->setWidget(corpo);
    raiz->addWidget(rolagem, 1);

    _rodape = new QWidget(this);
    auto *rodapeLayout = new QVBoxLayout(_rodape);
    rodapeLayout->setContentsMargins(24, 12, 24, 16);
    rodapeLayout->addLayout(buttonRow({.confirm = QStringLiteral("Confirmar Devolucao"),
                                       .icon = QStringLiteral("check"),
                                       .busyText = QString(),
                                       .variant = Style::Variant::Success}));
    raiz->addWidget(ThemeKit::divider(this));
    raiz->addWidget(_rodape);

    // Tall enough for a sale of a few lines, never taller than the screen (the middle scrolls).
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(700, tela ? std::min(720, tela->availableGeometry().height() - 40) : 640);
    _refresh();
    _numero->setFocus();
}

QWidget *TrocaDevolucaoDialog::_buildHeader() {
    auto *cabecalho = new QWidget(this);
    auto *layout = new QHBoxLayout(cabecalho);
    layout->setContentsMargins(24, 16, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(new IconLabel(QStringLiteral("swap_horiz"), 26, &AppTheme::warning, cabecalho));
    auto *titulo =
        ThemeKit::label(QStringLiteral("Troca / Devolucao"), Style::TextStyle::TitleLarge, cabecalho);
    titulo->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(titulo);
    layout->addWidget(ThemeKit::chip(QStringLiteral("F6"), AppTheme::warning(), cabecalho));
    layout->addStretch(1);
    _fechar = new QToolButton(cabecalho);
    QToolButton *fechar = _fechar;
    fechar->setObjectName(QStringLiteral("fecharDialogo"));
    fechar->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::textSecondary(), 20));
    fechar->setIconSize(QSize(20, 20));
    fechar->setAutoRaise(true);
    fechar->setToolTip(QStringLiteral("Fechar"));
    fechar->setAccessibleName(QStringLiteral("Fechar"));
    fechar->setCursor(Qt::PointingHandCursor);
    connect(fechar, &QToolButton::clicked, this, &TrocaDevolucaoDialog::reject);
    layout->addWidget(fechar);
    return cabecalho;
}

QWidget *TrocaDevolucaoDialog::_buildBuscaVenda() {
    auto *busca = new QWidget(this);
    _secaoBusca = busca;
    auto *layout = new QVBoxLayout(busca);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    const auto chip = [busca](const QString &icone, const QString &texto) {
        auto *b = new QPushButton(Icons::icon(icone, AppTheme::textSecondary(), 18), texto, busca);
        b->setCheckable(true);
        AccessibleChoice::enable(b, AccessibleChoice::Kind::OneOfMany);
        b->setCursor(Qt::PointingHandCursor);
        ThemeKit::dialogButton(b);
        Style::set(b, Style::Variant::Chip);
        return b;
    };
    _chipNumero = chip(QStringLiteral("receipt"), QStringLiteral("Por numero"));
    _chipValor = chip(QStringLiteral("attach_money"), QStringLiteral("Por valor"));
    chips->addWidget(_chipNumero);
    chips->addWidget(_chipValor);
    chips->addStretch(1);
    layout->addLayout(chips);
    connect(_chipNumero, &QPushButton::clicked, this, [this] { _setModo(false); });
    connect(_chipValor, &QPushButton::clicked, this, [this] { _setModo(true); });

    auto *linha = new QHBoxLayout;
    linha->setSpacing(10);
    _campos = new QStackedWidget(busca);
    _numero = new QLineEdit(_campos);
    _numero->setPlaceholderText(QStringLiteral("Numero da venda"));
    _numero->setAccessibleName(QStringLiteral("Numero da venda"));
    _valor = new QLineEdit(_campos);
    _valor->setPlaceholderText(QStringLiteral("Valor da venda (ex: 129,90)"));
    _valor->setAccessibleName(QStringLiteral("Valor da venda"));
    _valor->setValidator(new CurrencyInputFormatter(_valor));
    _campos->addWidget(_numero);
    _campos->addWidget(_valor);
    _campos->setFixedHeight(_numero->sizeHint().height());
    linha->addWidget(_campos, 1);
    _buscar = new BusyButton(QStringLiteral("Buscar"), busca);
    _buscar->setIcon(Icons::icon(QStringLiteral("search"), AppTheme::onPrimary(), 18));
    _buscar->setBusyText(QString());
    _buscar->setSpinnerColor(AppTheme::onPrimary());
    ThemeKit::dialogButton(_buscar);
    _buscar->setAccessibleName(QStringLiteral("Buscar"));
    linha->addWidget(_buscar);
    layout->addLayout(linha);

    const auto buscar = [this] {
        if (isBusy()) return; // nothing is searched while a return is being recorded
        if (_porValor)
            _buscarPorValor();
        else
            _buscarVenda();
    };
    connect(_buscar, &QPushButton::clicked, this, buscar);
    connect(_numero, &QLineEdit::returnPressed, this, buscar);
    connect(_valor, &QLineEdit::returnPressed, this, buscar);

    _listaEncontradas = new QFrame(busca);
    _listaEncontradas->setObjectName(QStringLiteral("listaEncontradas"));
    Style::set(_listaEncontradas, Style::Surface::Outline);
    auto *listaLayout = new QVBoxLayout(_listaEncontradas);
    listaLayout->setContentsMargins(0, 8, 0, 0);
    listaLayout->setSpacing(4);
    _tituloEncontradas =
        ThemeKit::label(QString(), Style::TextStyle::LabelLarge, Style::Tone::Secondary, _listaEncontradas);
    _tituloEncontradas->setContentsMargins(12, 0, 12, 4);
    listaLayout->addWidget(_tituloEncontradas);
    auto *rolagem = new QScrollArea(_listaEncontradas);
    rolagem->setObjectName(QStringLiteral("rolagemEncontradas"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *linhas = new QWidget(rolagem);
    _linhasEncontradas = new QVBoxLayout(linhas);
    _linhasEncontradas->setContentsMargins(0, 0, 0, 0);
    _linhasEncontradas->setSpacing(0);
    rolagem->setWidget(linhas);
    listaLayout->addWidget(rolagem);
    layout->addWidget(_listaEncontradas);
    return busca;
}

QWidget *TrocaDevolucaoDialog::_buildTabelaItens() {
    auto *secao = new QWidget(this);
    auto *layout = new QVBoxLayout(secao);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(ThemeKit::label(QStringLiteral("Itens da Venda"), Style::TextStyle::TitleSmall, secao));

    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    const auto centro = Qt::AlignCenter;
    const auto corDisp = [](const ItemDevolucao &i) {
        return i.totalmenteDevolvido() ? AppTheme::danger() : AppTheme::success();
    };
    _model = new ItensModel(
        _devolucao,
        {
            {.header = QString(),
             .text = {},
             .checkState = [](const ItemDevolucao &i) { return i.selecionado ? Qt::Checked : Qt::Unchecked; },
             // Ticks reach the return through the model (ItensModel::setData).
             .setCheckState = [](ItemDevolucao &, Qt::CheckState) { return false; },
             .accessibleText =
                 [](const ItemDevolucao &i) { return QStringLiteral("Devolver ") + i.descricao; }},
            {.header = QStringLiteral("Produto"),
             .text = [](const ItemDevolucao &i) { return i.descricao; },
             .toolTip = [](const ItemDevolucao &i) { return i.descricao; }},
            {.header = QStringLiteral("Preco"),
             .text = [](const ItemDevolucao &i) { return formatMoney(i.precoUnitario); },
             .alignment = direita},
            {.header = QStringLiteral("Orig."),
             .text = [](const ItemDevolucao &i) { return devolucao::fmtQtd(i.quantidadeVendida); },
             .alignment = centro},
            {.header = QStringLiteral("Disp."),
             .text = [](const ItemDevolucao &i) { return devolucao::fmtQtd(i.quantidadeDisponivel); },
             .alignment = centro,
             .foreground = corDisp,
             .font = [](const ItemDevolucao &) { return boldFont(); }},
            {.header = QStringLiteral("Devolver"),
             .text = [](const ItemDevolucao &i) { return i.selecionado ? QString() : QStringLiteral("-"); },
             .alignment = centro},
        },
        this);

    _tabela = new QTableView(secao);
    _tabela->setObjectName(QStringLiteral("itensDevolucao"));
    _tabela->setModel(_model);
    _tabela->setItemDelegateForColumn(ColunaProduto, new ProdutoDelegate(_model, _tabela));
    _tabela->setItemDelegateForColumn(ColunaMarca, new MarcaDelegate(ColunaMarca, _tabela));
    // The arrows move a highlighted current line and Space ticks it.
    _tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    _tabela->setFocusPolicy(Qt::StrongFocus);
    _tabela->setTabKeyNavigation(false);
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->verticalHeader()->hide();
    _tabela->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    _tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tabela->setWordWrap(false);
    QHeaderView *cabecalho = _tabela->horizontalHeader();
    cabecalho->setSectionResizeMode(QHeaderView::Fixed);
    cabecalho->setSectionResizeMode(ColunaProduto, QHeaderView::Stretch);
    cabecalho->resizeSection(ColunaMarca, 40);
    cabecalho->resizeSection(ColunaPreco, 100);
    cabecalho->resizeSection(ColunaOrig, 60);
    cabecalho->resizeSection(ColunaDisp, 60);
    cabecalho->resizeSection(ColunaDevolver, 90);
    layout->addWidget(_tabela);

    connect(_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (!_digitando) _sincronizarCampos();
        _atualizarResumo();
    });
    return secao;
}

QWidget *TrocaDevolucaoDialog::_buildConfigDevolucao() {
    auto *config = new QWidget(this);
    _secaoConfig = config;
    auto *layout = new QVBoxLayout(config);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *lado = new QHBoxLayout;
    lado->setSpacing(24);
    const auto grupo = [config](const QString &titulo, const QList<std::pair<QString, QString>> &opcoes,
                                const QString &escolhida, QButtonGroup **saida) {
        auto *coluna = new QVBoxLayout;
        coluna->setSpacing(4);
        coluna->setAlignment(Qt::AlignTop);
        coluna->addWidget(
            ThemeKit::label(titulo, Style::TextStyle::LabelLarge, Style::Tone::Secondary, config));
        auto *botoes = new QButtonGroup(config);
        for (const auto &[rotulo, valor] : opcoes) {
            auto *opcao = new QRadioButton(rotulo, config);
            opcao->setProperty("valor", valor);
            opcao->setChecked(valor == escolhida);
            AccessibleChoice::enable(opcao);
            botoes->addButton(opcao);
            coluna->addWidget(opcao);
        }
        *saida = botoes;
        return coluna;
    };
    lado->addLayout(grupo(QStringLiteral("Tipo"),
                          {{QStringLiteral("Devolucao"), DevolucaoDocumento::tipoDevolucao},
                           {QStringLiteral("Troca"), DevolucaoDocumento::tipoTroca}},
                          _tipo, &_grupoTipo));
    lado->addLayout(grupo(QStringLiteral("Restituicao"),
                          FormasPagamento::rotulosECodigos(FormasPagamento::restituicaoDaTrocaNoCaixa()),
                          _forma, &_grupoForma));
    lado->addStretch(1);
    layout->addLayout(lado);
    connect(_grupoTipo, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *b) { _tipo = b->property("valor").toString(); });
    connect(_grupoForma, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *b) { _forma = b->property("valor").toString(); });

    _motivo = new QComboBox(config);
    _motivo->addItems(devolucao::motivos);
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Motivo"), _motivo, config));
    layout->addWidget(_motivo);
    _outroMotivo = new QLineEdit(config);
    _outroMotivo->setPlaceholderText(QStringLiteral("Descreva o motivo"));
    _outroMotivo->setAccessibleName(QStringLiteral("Descreva o motivo"));
    layout->addWidget(_outroMotivo);
    connect(_motivo, &QComboBox::currentTextChanged, this,
            [this](const QString &motivo) { _outroMotivo->setVisible(motivo == devolucao::motivoOutro); });
    _outroMotivo->hide();
    return config;
}

QWidget *TrocaDevolucaoDialog::_buildResumo() {
    QFrame *resumo = caixaTingida(QStringLiteral("resumoDevolucao"), AppTheme::warning(), this);
    auto *layout = new QHBoxLayout(resumo);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);
    layout->addWidget(new IconLabel(QStringLiteral("info"), 20, &AppTheme::warning, resumo));
    _resumoTexto = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, resumo);
    layout->addWidget(_resumoTexto, 1);
    _resumoTotal = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, Style::Tone::Warning, resumo);
    layout->addWidget(_resumoTotal);
    return resumo;
}

// ------------------------------------------------------------------ searching

void TrocaDevolucaoDialog::_setModo(bool porValor) {
    _porValor = porValor;
    _encontradas.reset();
    _mostrarEncontradas();
    _erro.reset();
    _refresh();
    (porValor ? _valor : _numero)->setFocus();
}

void TrocaDevolucaoDialog::_resetarParaBusca() {
    _loading = true;
    _erro.reset();
    _devolucao.setVenda(std::nullopt);
    _model->clear();
    _encontradas.reset();
    _mostrarEncontradas();
    _refresh();
}

QCoro::Task<> TrocaDevolucaoDialog::_buscarVenda() {
    const QString numero = _numero->text().trimmed();
    if (numero.isEmpty()) co_return;
    co_await _carregarVenda(numero);
}

QCoro::Task<bool> TrocaDevolucaoDialog::_carregarVenda(QString numero) {
    _resetarParaBusca();
    const auto ticket = _buscas.start();
    QPointer<TrocaDevolucaoDialog> self(this);
    DevolucoesProvider &provider = _provider;
    const std::optional<VendaDocumento> venda = co_await provider.buscarVenda(numero);
    if (!stillShown(self) || !_buscas.isCurrent(ticket)) co_return false;
    _loading = false;
    if (!venda) {
        _erro = _provider.error().value_or(QStringLiteral("Venda nao encontrada"));
        _refresh();
        co_return false;
    }
    _devolucao.setVenda(venda);
    _model->setRows(_devolucao.itens());
    _refresh();
    co_return true;
}

QCoro::Task<> TrocaDevolucaoDialog::_buscarPorValor() {
    const std::optional<double> valor = parseBrDouble(_valor->text().trimmed());
    if (!valor || *valor <= 0) {
        _erro = QStringLiteral("Informe um valor valido");
        _refresh();
        co_return;
    }
    _resetarParaBusca();
    const auto ticket = _buscas.start();
    QPointer<TrocaDevolucaoDialog> self(this);
    DevolucoesProvider &provider = _provider;
    const std::optional<QList<VendaEncontrada>> vendas = co_await provider.buscarVendasPorValor(*valor);
    if (!stillShown(self) || !_buscas.isCurrent(ticket)) co_return;
    _loading = false;
    if (!vendas || vendas->isEmpty()) {
        _erro = QStringLiteral("Nenhuma venda encontrada com valor ") + formatMoney(*valor);
        _refresh();
        co_return;
    }
    if (vendas->size() == 1) {
        co_await _carregarVenda(vendas->first().numero);
        co_return;
    }
    _encontradas = *vendas;
    _mostrarEncontradas();
    _refresh();
}

void TrocaDevolucaoDialog::_mostrarEncontradas() {
    // Deleted later: the row just tapped is still delivering its click.
    while (QLayoutItem *item = _linhasEncontradas->takeAt(0)) {
        if (QWidget *linha = item->widget()) {
            linha->hide();
            linha->deleteLater();
        }
        delete item;
    }
    if (!_encontradas) return;
    _tituloEncontradas->setText(QString::number(_encontradas->size()) +
                                QStringLiteral(" vendas encontradas — selecione:"));
    for (const VendaEncontrada &venda : *_encontradas) {
        QPushButton *linha = linhaEncontrada(venda, _linhasEncontradas->parentWidget());
        const QString numero = venda.numero;
        connect(linha, &QPushButton::clicked, this, [this, numero] {
            if (!isBusy()) _carregarVenda(numero);
        });
        _linhasEncontradas->addWidget(linha);
    }
    // As tall as the rows, up to 200; more rows scroll.
    auto *rolagem = _listaEncontradas->findChild<QScrollArea *>(QStringLiteral("rolagemEncontradas"));
    rolagem->setFixedHeight(std::min(200, int(_encontradas->size()) * kAlturaEncontrada));
}

// ------------------------------------------------------------------ items

void TrocaDevolucaoDialog::_editarQuantidade(int row, const QString &texto) {
    if (row < 0 || row >= _model->rowCount()) return;
    // Kept between 0 and what may still come back; the field shows the kept value at the next redraw.
    const QScopedValueRollback guarda(_digitando, true);
    _devolucao.limitarQuantidade(row, parseBrDoubleOrZero(texto));
    _model->mostrar(row);
}

// The "Devolver" fields: one for each ticked item, made afresh with the stored quantity.
void TrocaDevolucaoDialog::_sincronizarCampos() {
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QModelIndex celula = _model->index(row, ColunaDevolver);
        const ItemDevolucao &item = _model->record(row);
        QWidget *celulaAtual = _tabela->indexWidget(celula);
        auto *campo = celulaAtual ? celulaAtual->findChild<QLineEdit *>() : nullptr;
        if (!item.selecionado) {
            if (celulaAtual) _tabela->setIndexWidget(celula, nullptr);
            continue;
        }
        if (!campo) {
            auto *caixa = new QWidget;
            auto *layout = new QHBoxLayout(caixa);
            layout->setContentsMargins(8, 6, 8, 6);
            campo = new QLineEdit(caixa);
            campo->setObjectName(QStringLiteral("quantidadeDevolver"));
            campo->setAlignment(Qt::AlignCenter);
            campo->setAccessibleName(QStringLiteral("Devolver ") + item.descricao);
            layout->addWidget(campo);
            _tabela->setIndexWidget(celula, caixa);
            const QPersistentModelIndex onde(celula);
            connect(campo, &QLineEdit::textEdited, this, [this, onde](const QString &texto) {
                if (onde.isValid()) _editarQuantidade(onde.row(), texto);
            });
            connect(campo, &QLineEdit::returnPressed, this, [this] { _sincronizarCampos(); });
        }
        campo->setText(devolucao::fmtQtd(item.quantidade));
    }
    _atualizarResumo();
}

void TrocaDevolucaoDialog::_atualizarResumo() {
    const int selecionados = _devolucao.selecionados();
    _resumoTexto->setText(devolucao::textoSelecionados(selecionados));
    _resumoTotal->setText(QStringLiteral("Total: ") + formatMoney(_devolucao.valorTotal()));
    if (isBusy()) return;
    confirmButton()->setText(isAnswerLost() ? QStringLiteral("Verificar Devolucao")
                                            : QStringLiteral("Confirmar Devolucao"));
    confirmButton()->setAccessibleName(confirmButton()->text());
    confirmButton()->setEnabled(isAnswerLost() || selecionados >= 1);
}

// ------------------------------------------------------------------ the whole view

void TrocaDevolucaoDialog::_refresh() {
    const auto destaque = [](QPushButton *chip, const QString &icone, bool escolhido) {
        const QColor cor = escolhido ? AppTheme::primaryColor() : AppTheme::textSecondary();
        chip->setChecked(escolhido);
        chip->setIcon(Icons::icon(icone, cor, 18));
    };
    destaque(_chipNumero, QStringLiteral("receipt"), !_porValor);
    destaque(_chipValor, QStringLiteral("attach_money"), _porValor);
    _campos->setCurrentWidget(_porValor ? _valor : _numero);
    _buscar->setBusy(_loading);

    _listaEncontradas->setVisible(_encontradas.has_value());

    _caixaErro->setVisible(_erro.has_value());
    if (_erro) _textoErro->setText(*_erro);

    const std::optional<VendaDocumento> &venda = _devolucao.venda();
    _vendaCarregada->setVisible(venda.has_value());
    _rodape->setVisible(venda.has_value());
    if (venda) {
        _vendaTitulo->setText(QStringLiteral("Venda #") + venda->numero);
        _vendaDetalhe->setText(
            devolucao::dataComoEscrita(venda->criadoEm, QStringLiteral("dd/MM/yyyy HH:mm")) +
            QStringLiteral("  •  ") + clienteOuConsumidor(venda->clienteNome));
        _vendaTotal->setText(formatMoney(venda->total));
        _tabela->setFixedHeight(_tabela->horizontalHeader()->height() + 2 +
                                kAlturaLinha * std::max(1, _model->rowCount()));
    }
    _aplicarTrava();
    _sincronizarCampos();
}

// ------------------------------------------------------------------ confirming

QString TrocaDevolucaoDialog::_motivoEscolhido() const {
    const QString motivo = _motivo->currentText();
    return motivo == devolucao::motivoOutro ? _outroMotivo->text().trimmed() : motivo;
}

std::optional<QString> TrocaDevolucaoDialog::refusal() {
    if (!_devolucao.venda() || _devolucao.selecionados() < 1) return QString();
    if (_motivoEscolhido().isEmpty()) {
        _erro = QStringLiteral("Informe o motivo da devolucao");
        _refresh();
        return QString(); // refused; the red box says why
    }
    return std::nullopt;
}

QString TrocaDevolucaoDialog::_mensagemDe(const std::optional<Devolucao> &devolucao) {
    // Recorded also without a "data" answer: then the text goes without the number it lacks.
    QString texto = QStringLiteral("Devolucao processada");
    if (devolucao) {
        if (!devolucao->idTexto.isEmpty())
            texto = QStringLiteral("Devolucao #%1 processada").arg(devolucao->idTexto);
        texto += QStringLiteral(" — ") + formatMoney(devolucao->valorTotal);
    }
    return texto;
}

QCoro::Task<RequestDialog::Outcome> TrocaDevolucaoDialog::send() {
    _erro.reset();
    _refresh();
    QPointer<TrocaDevolucaoDialog> self(this);
    DevolucoesProvider &provider = _provider;
    const DevolucaoDocumento documento = _devolucao.documento(_tipo, _motivoEscolhido(), _forma);
    const DevolucaoResultado resultado = co_await provider.criarDevolucao(documento);
    if (resultado) {
        if (stillShown(self)) self->_mensagemSucesso = _mensagemDe(resultado.devolucao);
        co_return Outcome::success();
    }
    if (resultado.incerta) co_return Outcome::unknown(provider.error().value_or(QString()));
    const QString erro = provider.error().value_or(QStringLiteral("Erro ao processar devolucao"));
    // The sale is loaded again so that what may still come back is current; the text stays above it.
    if (stillShown(self)) self->_recarregarAposFalha(erro);
    co_return Outcome::failure();
}

QCoro::Task<RequestDialog::LookUp> TrocaDevolucaoDialog::lookUp() {
    _erro.reset();
    _refresh();
    QPointer<TrocaDevolucaoDialog> self(this);
    DevolucoesProvider &provider = _provider;
    const Verificacao v = co_await provider.verificarDevolucao();
    if (v.resultado == ResultadoVerificacao::Registrado && stillShown(self))
        self->_mensagemSucesso = _mensagemDe(v.devolucao);
    co_return LookUp{v.resultado, Outcome::success(), provider.error().value_or(QString())};
}

void TrocaDevolucaoDialog::showLostAnswer(LostAnswer, const QString &text) {
    _erro = text;
    _refresh();
}

void TrocaDevolucaoDialog::lockForLostAnswer(bool) {
    _aplicarTrava();
    _atualizarResumo();
}

QCoro::Task<> TrocaDevolucaoDialog::_recarregarAposFalha(QString erro) {
    const QString numero = _devolucao.venda() ? _devolucao.venda()->numero : QString();
    if (numero.isEmpty()) {
        _erro = erro;
        _refresh();
        co_return;
    }
    // Only a failure of the reload itself replaces the text (a later search drops both).
    if (!co_await _carregarVenda(numero)) co_return;
    _erro = erro;
    _refresh();
}

void TrocaDevolucaoDialog::succeeded() {
    SnackBar::show(this, _mensagemSucesso, SnackBar::Kind::Success, 3000, QStringLiteral("check_circle"));
    RequestDialog::succeeded();
}

void TrocaDevolucaoDialog::busyChanged(bool busy) {
    _atualizarResumo();
    _fechar->setEnabled(!busy);
    _aplicarTrava();
}

void TrocaDevolucaoDialog::_aplicarTrava() {
    // While a return already sent is looked for, what was sent stays as it was.
    const bool incerta = isAnswerLost();
    _chipNumero->setEnabled(!isBusy());
    _chipValor->setEnabled(!isBusy());
    _secaoBusca->setEnabled(!incerta);
    _tabela->setEnabled(!isBusy() && !incerta);
    _secaoConfig->setEnabled(!incerta);
}
