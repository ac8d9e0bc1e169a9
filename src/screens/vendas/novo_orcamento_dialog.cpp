#include "screens/vendas/novo_orcamento_dialog.h"

#include "helpers/formatting.h"
#include "providers/vendas_provider.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace novo_orcamento {

namespace {

constexpr int kAlturaResultados = 180;
constexpr int kAlturaResultado = 48;

QToolButton *botaoIcone(const QString &icone, const QString &nome, const QColor &cor, QWidget *parent) {
    auto *botao = new QToolButton(parent);
    botao->setIcon(Icons::icon(icone, cor, 20));
    botao->setIconSize(QSize(20, 20));
    botao->setAutoRaise(true);
    botao->setToolTip(nome);
    botao->setAccessibleName(nome);
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

QString icone(const OrcamentoItem &item) {
    return item.produto ? QStringLiteral("inventory_2") : QStringLiteral("build");
}

std::function<QColor()> corDoIcone(bool produto) {
    return produto ? std::function<QColor()>(&AppTheme::primaryColor)
                   : std::function<QColor()>(&AppTheme::accent);
}

// A result of the search: a tap adds it to the quote.
QPushButton *linhaDeResultado(const QString &icone, std::function<QColor()> cor, const QString &descricao,
                              const QString &detalhe, QWidget *parent) {
    auto *linha = new QPushButton(parent);
    linha->setObjectName(QStringLiteral("resultadoBusca"));
    linha->setCursor(Qt::PointingHandCursor);
    linha->setFixedHeight(kAlturaResultado);
    ThemeKit::dialogButton(linha);
    linha->setAccessibleName(descricao);
    linha->setStyleSheet(
        QStringLiteral("#resultadoBusca { text-align: left; background: transparent; border: none;"
                       " border-bottom: 1px solid %1; border-radius: 0; padding: 0; }"
                       "#resultadoBusca:hover { background: %2; }")
            .arg(AppTheme::border().name(), ThemeKit::rgba(AppTheme::primaryColor(), 0.08)));
    auto *layout = new QHBoxLayout(linha);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(10);
    layout->addWidget(new IconLabel(icone, 20, std::move(cor), linha));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(ThemeKit::label(descricao, Style::TextStyle::BodyMedium, linha));
    textos->addWidget(ThemeKit::label(detalhe, Style::TextStyle::BodySmall, Style::Tone::Muted, linha));
    layout->addLayout(textos, 1);
    layout->addWidget(new IconLabel(QStringLiteral("add_circle_outline"), 20, &AppTheme::accent, linha));
    return linha;
}

} // namespace

LinhaWidget::LinhaWidget(const OrcamentoItem &item, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("linhaOrcamento"));
    // A thin divider under each line.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#linhaOrcamento { border-bottom: 1px solid %1; }").arg(AppTheme::border().name()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(8);
    layout->addWidget(new IconLabel(icone(item), 22, corDoIcone(item.produto.has_value()), this));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    _descricao = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, this);
    _descricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _unitario = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    _unitario->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(_descricao);
    textos->addWidget(_unitario);
    layout->addLayout(textos, 1);

    QToolButton *menosBotao = botaoIcone(QStringLiteral("remove_circle_outline"), QStringLiteral("Diminuir"),
                                         AppTheme::textSecondary(), this);
    _quantidade = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, this);
    _quantidade->setObjectName(QStringLiteral("quantidade"));
    _quantidade->setAlignment(Qt::AlignCenter);
    _quantidade->setMinimumWidth(28);
    QToolButton *maisBotao = botaoIcone(QStringLiteral("add_circle_outline"), QStringLiteral("Aumentar"),
                                        AppTheme::accent(), this);
    _subtotal = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, this);
    _subtotal->setObjectName(QStringLiteral("subtotal"));
    _subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _subtotal->setMinimumWidth(96);
    QToolButton *removerBotao =
        botaoIcone(QStringLiteral("delete_outline"), QStringLiteral("Remover"), AppTheme::danger(), this);
    layout->addWidget(menosBotao);
    layout->addWidget(_quantidade);
    layout->addWidget(maisBotao);
    layout->addWidget(_subtotal);
    layout->addWidget(removerBotao);
    connect(menosBotao, &QToolButton::clicked, this, &LinhaWidget::menos);
    connect(maisBotao, &QToolButton::clicked, this, &LinhaWidget::mais);
    connect(removerBotao, &QToolButton::clicked, this, &LinhaWidget::remover);
    mostrar(item);
}

void LinhaWidget::mostrar(const OrcamentoItem &item) {
    _descricaoInteira = item.descricao();
    _descricao->setToolTip(_descricaoInteira);
    _descricao->setText(_descricao->fontMetrics().elidedText(_descricaoInteira, Qt::ElideRight,
                                                             std::max(40, _descricao->width())));
    _unitario->setText(formatMoney(item.precoUnitario()) + QStringLiteral(" x ") +
                       formatQuantidade(item.quantidade));
    _quantidade->setText(formatQuantidade(item.quantidade));
    _subtotal->setText(formatMoney(item.subtotal()));
    setAccessibleName(_descricaoInteira);
}

void LinhaWidget::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    _descricao->setText(_descricao->fontMetrics().elidedText(_descricaoInteira, Qt::ElideRight,
                                                             std::max(40, _descricao->width())));
}

} // namespace novo_orcamento

using namespace novo_orcamento;

NovoOrcamentoDialog::NovoOrcamentoDialog(VendasProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Novo Orcamento"));
    // Never taller than the screen: its middle scrolls.
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(640, tela ? std::min(640, tela->availableGeometry().height() - 40) : 640);
    setMinimumSize(560, 520);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(_buildHeader());
    raiz->addWidget(ThemeKit::divider(this));

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(20, 14, 20, 16);
    corpo->setSpacing(10);
    raiz->addLayout(corpo, 1);

    auto *linhaBusca = new QHBoxLayout;
    linhaBusca->setSpacing(8);
    _busca = new QLineEdit(this);
    _busca->setPlaceholderText(QStringLiteral("Buscar produto ou servico..."));
    _busca->setAccessibleName(QStringLiteral("Buscar produto ou servico"));
    _busca->addAction(Icons::icon(QStringLiteral("search"), AppTheme::textMuted(), 18),
                      QLineEdit::LeadingPosition);
    linhaBusca->addWidget(_busca, 1);
    _buscandoSpinner = new Spinner(18, this);
    _buscandoSpinner->hide();
    linhaBusca->addWidget(_buscandoSpinner);
    corpo->addLayout(linhaBusca);

    _resultados = new QScrollArea(this);
    _resultados->setObjectName(QStringLiteral("resultados"));
    _resultados->setWidgetResizable(true);
    _resultados->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Style::setCard(_resultados);
    auto *conteudo = new QWidget(_resultados);
    _linhasResultado = new QVBoxLayout(conteudo);
    _linhasResultado->setContentsMargins(0, 0, 0, 0);
    _linhasResultado->setSpacing(0);
    _resultados->setWidget(conteudo);
    _resultados->hide();
    corpo->addWidget(_resultados);

    auto *titulo = new QHBoxLayout;
    titulo->addWidget(
        ThemeKit::label(QStringLiteral("Itens do Orcamento"), Style::TextStyle::TitleSmall, this));
    titulo->addStretch(1);
    _contagem =
        ThemeKit::label(Orcamento::contagem(0), Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    _contagem->setObjectName(QStringLiteral("contagem"));
    titulo->addWidget(_contagem);
    corpo->addLayout(titulo);

    _corpoLinhas = new ListBody(this);
    QLabel *vazio = ThemeKit::label(QStringLiteral("Busque e adicione produtos ou servicos acima"),
                                    Style::TextStyle::BodyMedium, Style::Tone::Muted, _corpoLinhas);
    vazio->setAlignment(Qt::AlignCenter);
    _corpoLinhas->setVazia(vazio);
    auto *rolagem = new QScrollArea(_corpoLinhas);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lista = new QWidget(rolagem);
    _linhasLayout = new QVBoxLayout(lista);
    _linhasLayout->setContentsMargins(0, 0, 0, 0);
    _linhasLayout->setSpacing(0);
    _linhasLayout->addStretch(1);
    rolagem->setWidget(lista);
    _corpoLinhas->setLista(rolagem);
    corpo->addWidget(_corpoLinhas, 1);

    corpo->addWidget(ThemeKit::divider(this));
    auto *rodape = buttonRow({.confirm = QStringLiteral("Salvar Orcamento"),
                              .icon = QStringLiteral("save"),
                              .busyText = QStringLiteral("Salvando...")});
    auto *totalLinha = new QHBoxLayout;
    totalLinha->setSpacing(8);
    totalLinha->addWidget(ThemeKit::label(QStringLiteral("Total:"), Style::TextStyle::TitleMedium, this));
    _total = ThemeKit::label(formatMoney(0), Style::TextStyle::TitleLarge, Style::Tone::Accent, this);
    _total->setObjectName(QStringLiteral("total"));
    totalLinha->addWidget(_total);
    rodape->insertLayout(0, totalLinha);
    corpo->addLayout(rodape);

    connect(_busca, &QLineEdit::textChanged, this, [this](const QString &texto) { _buscar(texto); });
    _busca->setFocus();
    _depoisDeMudar();
}

QWidget *NovoOrcamentoDialog::_buildHeader() {
    auto *cabecalho = new QWidget(this);
    auto *layout = new QVBoxLayout(cabecalho);
    layout->setContentsMargins(20, 12, 12, 12);
    // Its cross closes without a result, also while the quote is being saved.
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("description"), QStringLiteral("Novo Orcamento")));
    return cabecalho;
}

QList<QWidget *> NovoOrcamentoDialog::linhasDeResultado() const {
    QList<QWidget *> linhas;
    for (int i = 0; i < _linhasResultado->count(); ++i)
        if (QWidget *w = _linhasResultado->itemAt(i)->widget()) linhas.append(w);
    return linhas;
}

void NovoOrcamentoDialog::_setBuscando(bool buscando) {
    _buscando = buscando;
    _buscandoSpinner->setVisible(buscando);
}

QCoro::Task<> NovoOrcamentoDialog::_buscar(QString texto) {
    const QString busca = texto.trimmed();
    if (busca.isEmpty()) {
        // Nothing to look for: a search still under way has nothing more to say either.
        _buscas.invalidate();
        _setBuscando(false);
        _produtos.clear();
        _servicos.clear();
        _mostrarResultados();
        co_return;
    }
    const auto ticket = _buscas.start();
    _setBuscando(true);
    QPointer<NovoOrcamentoDialog> self(this);
    VendasProvider &provider = _provider;
    CatalogoResultados resultados;
    try {
        resultados = co_await provider.buscarItensOrcamento(busca);
    } catch (const std::exception &) {
        // A failed search shows no results and no message; the user can type again.
        resultados = {};
    }
    if (!self || !_buscas.isCurrent(ticket)) co_return;
    _setBuscando(false);
    _produtos = std::move(resultados.produtos);
    _servicos = std::move(resultados.servicos);
    _mostrarResultados();
}

void NovoOrcamentoDialog::_mostrarResultados() {
    // The row that was clicked may be the one emitting: it goes once its signal is done.
    for (QWidget *linha : linhasDeResultado()) {
        _linhasResultado->removeWidget(linha);
        linha->hide();
        linha->deleteLater();
    }
    QWidget *conteudo = _resultados->widget();
    for (const Produto &produto : _produtos) {
        const QString codigo = produto.codigoBarras.value_or(produto.codigoInterno.value_or(QString()));
        QPushButton *linha =
            linhaDeResultado(QStringLiteral("inventory_2"), &AppTheme::primaryColor, produto.descricao,
                             codigo + QStringLiteral(" - ") + formatMoney(produto.precoVenda), conteudo);
        connect(linha, &QPushButton::clicked, this, [this, produto] { _adicionarProduto(produto); });
        _linhasResultado->addWidget(linha);
    }
    for (const Servico &servico : _servicos) {
        QPushButton *linha =
            linhaDeResultado(QStringLiteral("build"), &AppTheme::accent, servico.descricao,
                             QStringLiteral("Servico - ") + formatMoney(servico.preco), conteudo);
        connect(linha, &QPushButton::clicked, this, [this, servico] { _adicionarServico(servico); });
        _linhasResultado->addWidget(linha);
    }
    // As tall as its rows, up to its limit; beyond it, it scrolls.
    const int linhas = int(_produtos.size() + _servicos.size());
    _resultados->setFixedHeight(
        std::min(kAlturaResultados, linhas * kAlturaResultado + 2 * _resultados->frameWidth()));
    _resultados->setVisible(linhas > 0);
}

void NovoOrcamentoDialog::_adicionarProduto(const Produto &produto) {
    _mostrarMudanca(_orcamento.adicionarProduto(produto));
}

void NovoOrcamentoDialog::_adicionarServico(const Servico &servico) {
    _mostrarMudanca(_orcamento.adicionarServico(servico));
}

// A line added or counted once more; then the search starts afresh.
void NovoOrcamentoDialog::_mostrarMudanca(Orcamento::Mudanca mudanca) {
    const OrcamentoItem &item = _orcamento.itens().at(mudanca.posicao);
    if (mudanca.nova) {
        auto *linha = new LinhaWidget(item, _linhasLayout->parentWidget());
        connect(linha, &LinhaWidget::menos, this, [this, linha] {
            const int i = _posicaoDe(linha);
            _alterarQuantidade(i, _orcamento.itens().at(i).quantidade - 1);
        });
        connect(linha, &LinhaWidget::mais, this, [this, linha] {
            const int i = _posicaoDe(linha);
            _alterarQuantidade(i, _orcamento.itens().at(i).quantidade + 1);
        });
        connect(linha, &LinhaWidget::remover, this, [this, linha] { _removerItem(_posicaoDe(linha)); });
        _linhasLayout->insertWidget(int(_linhas.size()), linha);
        _linhas.append(linha);
    } else {
        _linhas.at(mudanca.posicao)->mostrar(item);
    }
    _depoisDeMudar();
    _limparBusca();
}

int NovoOrcamentoDialog::_posicaoDe(const LinhaWidget *linha) const {
    return int(_linhas.indexOf(const_cast<LinhaWidget *>(linha)));
}

void NovoOrcamentoDialog::_alterarQuantidade(int posicao, double quantidade) {
    if (posicao < 0 || posicao >= _linhas.size()) return;
    if (quantidade <= 0) {
        _removerItem(posicao);
        return;
    }
    _orcamento.alterarQuantidade(posicao, quantidade);
    _linhas.at(posicao)->mostrar(_orcamento.itens().at(posicao));
    _depoisDeMudar();
}

void NovoOrcamentoDialog::_removerItem(int posicao) {
    if (posicao < 0 || posicao >= _linhas.size()) return;
    _orcamento.removerItem(posicao);
    _linhas.takeAt(posicao)->deleteLater();
    _depoisDeMudar();
}

void NovoOrcamentoDialog::_limparBusca() {
    _buscas.invalidate();
    _setBuscando(false);
    {
        const QSignalBlocker semBusca(_busca);
        _busca->clear();
    }
    _produtos.clear();
    _servicos.clear();
    _mostrarResultados();
    _busca->setFocus();
}

void NovoOrcamentoDialog::_depoisDeMudar() {
    _contagem->setText(Orcamento::contagem(int(_orcamento.itens().size())));
    _total->setText(formatMoney(_orcamento.total()));
    _corpoLinhas->mostrar(false, std::nullopt, _orcamento.isEmpty());
    busyChanged(isBusy());
}

void NovoOrcamentoDialog::busyChanged(bool busy) {
    confirmButton()->setEnabled(!busy && !_orcamento.isEmpty());
}

std::optional<QString> NovoOrcamentoDialog::refusal() {
    // Without a line the button is disabled; Enter does nothing either.
    if (_orcamento.isEmpty()) return QString();
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> NovoOrcamentoDialog::send() {
    VendasProvider &provider = _provider;
    const VendaEscrita criado = co_await provider.criarOrcamento(_orcamento.itensJson());
    if (criado) co_return Outcome::success(QStringLiteral("Orcamento criado com sucesso!"));
    co_return Outcome::failure(provider.error().value_or(QStringLiteral("Erro ao criar orcamento")),
                               SnackBar::Kind::Failure);
}
