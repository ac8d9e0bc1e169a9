#include "screens/produtos/produto_form_dialog.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/money.h"
#include "providers/auth_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/fornecedores_provider.h"
#include "providers/produtos_provider.h"
#include "screens/produtos/combo_componentes.h"
#include "screens/produtos/imagem_produto_area.h"
#include "services/api_exception.h"
#include "services/image_cache.h"
#include "services/produto_imagem_service.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using produto_form::Campo;

namespace {

constexpr int kLargura = 700;
constexpr int kAltura = 680;
constexpr int kAlturaCombo = 800;

// A field under its label, with the line for its message under it.
QWidget *bloco(const QString &rotulo, QWidget *campo, QLabel **erro = nullptr) {
    auto *w = new QWidget(campo->parentWidget());
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(ThemeKit::fieldLabel(rotulo, campo, w));
    campo->setParent(w);
    layout->addWidget(campo);
    if (erro) {
        *erro = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Danger, w);
        (*erro)->setObjectName(QStringLiteral("erroCampo"));
        (*erro)->hide();
        layout->addWidget(*erro);
    }
    return w;
}

QHBoxLayout *linha(std::initializer_list<std::pair<QWidget *, int>> blocos) {
    auto *l = new QHBoxLayout;
    l->setSpacing(12);
    for (const auto &[w, esticar] : blocos)
        l->addWidget(w, esticar, Qt::AlignTop);
    return l;
}

QString duasCasas(double valor) {
    return QString::number(valor, 'f', 2);
}

} // namespace

ProdutoFormDialog::ProdutoFormDialog(AppContext &context, std::optional<Produto> produto, QWidget *parent)
    : RequestDialog(parent)
    , _context(context)
    , _provider(context.provider<ProdutosProvider>())
    , _fornecedoresProvider(context.provider<FornecedoresProvider>())
    , _produto(std::move(produto))
    , _admin(context.auth().papelUsuario() == QLatin1String("admin"))
    , _custoObrigatorio(
          context.provider<ConfiguracoesProvider>().getConfig(QStringLiteral("preco_custo_obrigatorio"),
                                                              QStringLiteral("1")) == QLatin1String("1")) {
    setObjectName(QStringLiteral("produtoFormDialog"));
    const QString titulo = _isEditing() ? QStringLiteral("Editar Produto") : QStringLiteral("Novo Produto");
    setWindowTitle(titulo);
    // A save that is running is never left half done by Escape: its created id must come back to the form.
    setClosing(Closing::NotWhileBusy);
    if (_produto) {
        _categoriaId = _produto->categoriaId;
        _fornecedorId = _produto->fornecedorId;
    }

    QVBoxLayout *layout = DialogKit::column(this, 14);
    QLabel *rotulo = ThemeKit::label(titulo, Style::TextStyle::TitleLarge, this);
    rotulo->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(rotulo);

    _rolagem = new QScrollArea(this);
    _rolagem->setWidgetResizable(true);
    _rolagem->setFrameShape(QFrame::NoFrame);
    _rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(_rolagem);
    conteudo->setObjectName(QStringLiteral("produtoFormConteudo"));
    auto *lado = new QHBoxLayout(conteudo);
    lado->setContentsMargins(0, 0, 8, 0);
    lado->setSpacing(20);
    auto *formulario = new QWidget(conteudo);
    auto *grade = new QGridLayout(formulario);
    grade->setContentsMargins(0, 0, 0, 0);
    _buildFormFields(grade);
    lado->addWidget(formulario, 1);
    _imagem = new ImagemProdutoArea(context.provider<ImageCache>(),
                                    _produto ? _produto->imagemPath : std::optional<QString>(), conteudo);
    lado->addWidget(_imagem, 0, Qt::AlignTop);
    _rolagem->setWidget(conteudo);
    layout->addWidget(_rolagem, 1);

    layout->addLayout(buttonRow({.confirm = QStringLiteral("Salvar"), .busyText = QString()}));
    connect(_imagem, &ImagemProdutoArea::comprimindoAlterado, this,
            [this](bool comprimindo) { confirmButton()->setEnabled(!comprimindo && !isBusy()); });
    connect(&_provider, &ProdutosProvider::changed, this, &ProdutoFormDialog::_preencherCategorias);

    _ajustarAltura();
    // After the first frame: the suppliers, and the components of a combo whose record came without them.
    QTimer::singleShot(0, this, [this] {
        _loadFornecedores();
        if (_combo->isCombo() && _combo->componentes().isEmpty() && _produto) _loadComboItens(_produto->id);
    });
}

void ProdutoFormDialog::_buildFormFields(QGridLayout *grade) {
    QWidget *pai = grade->parentWidget();
    auto *coluna = new QVBoxLayout;
    coluna->setSpacing(12);
    grade->addLayout(coluna, 0, 0);
    const auto texto = [this, pai](const QString &nome, const QString &valor,
                                   const QString &dica = QString()) {
        auto *e = new QLineEdit(valor, pai);
        e->setObjectName(nome);
        e->setPlaceholderText(dica);
        _textos.insert(nome, e);
        return e;
    };
    const auto numero = [this, &texto](Campo campo, const QString &nome, const QString &valor,
                                       QValidator *validador, const QString &dica = QString()) {
        QLineEdit *e = texto(nome, valor, dica);
        validador->setParent(e);
        e->setValidator(validador);
        _campos.insert(campo, e);
        return e;
    };
    const Produto p = _produto.value_or(Produto());
    const bool editando = _isEditing();

    // 1. Description.
    QLineEdit *descricao = texto(QStringLiteral("descricao"), editando ? p.descricao : QString());
    _campos.insert(Campo::Descricao, descricao);
    coluna->addWidget(bloco(QStringLiteral("Descricao *"), descricao, &_erros[Campo::Descricao]));

    // 2. Codes.
    coluna->addLayout(
        linha({{bloco(QStringLiteral("Codigo Barras"),
                      texto(QStringLiteral("codigoBarras"), p.codigoBarras.value_or(QString()))),
                1},
               {bloco(QStringLiteral("Codigo Interno"),
                      texto(QStringLiteral("codigoInterno"), p.codigoInterno.value_or(QString()))),
                1}}));

    // 3. Category (twice as wide), unit, size.
    _unidade = new QComboBox(pai);
    _unidade->setObjectName(QStringLiteral("unidade"));
    _unidade->addItems(produto_form::unidades(editando ? p.unidade : QStringLiteral("un")));
    _unidade->setCurrentText(editando ? p.unidade : QStringLiteral("un"));
    coluna->addLayout(linha(
        {{_buildCategoriaField(), 2},
         {bloco(QStringLiteral("Unidade"), _unidade), 1},
         {bloco(QStringLiteral("Tamanho"), texto(QStringLiteral("tamanho"), p.tamanho.value_or(QString()),
                                                 QStringLiteral("P, M, G, 42..."))),
          1}}));

    // 4. Supplier.
    _fornecedor = new QComboBox(pai);
    _fornecedor->setObjectName(QStringLiteral("fornecedor"));
    _fornecedor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _fornecedor->setMinimumContentsLength(20);
    connect(_fornecedor, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _fornecedor->itemData(i);
        _fornecedorId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    coluna->addWidget(bloco(QStringLiteral("Fornecedor"), _fornecedor));
    _preencherFornecedores();

    // 5. Combo.
    _combo = new ComboComponentes(_provider, editando ? std::optional<qint64>(p.id) : std::nullopt, pai);
    if (editando && p.isCombo) {
        QList<produto_form::ComboComponente> componentes;
        for (const ComboItemInfo &info : p.comboItens.value_or(QList<ComboItemInfo>()))
            componentes.append(produto_form::ComboComponente::fromInfo(info));
        _combo->setComponentes(componentes);
        _combo->setCombo(true);
    }
    coluna->addWidget(_combo);

    // 6. Prices, and the margin for an administrator.
    auto *precos = new QHBoxLayout;
    precos->setSpacing(12);
    QLineEdit *custo = numero(Campo::PrecoCusto, QStringLiteral("precoCusto"),
                              editando ? duasCasas(p.precoCusto) : QString(), new CurrencyInputFormatter);
    QLineEdit *venda = numero(Campo::PrecoVenda, QStringLiteral("precoVenda"),
                              editando ? duasCasas(p.precoVenda) : QString(), new CurrencyInputFormatter);
    if (_admin) {
        precos->addWidget(
            bloco(_custoObrigatorio ? QStringLiteral("Preco Custo *") : QStringLiteral("Preco Custo"), custo,
                  &_erros[Campo::PrecoCusto]),
            1, Qt::AlignTop);
    } else {
        // Somebody else never sees nor sends the cost: the field only keeps the stored one.
        custo->hide();
    }
    precos->addWidget(bloco(QStringLiteral("Preco Venda *"), venda, &_erros[Campo::PrecoVenda]), 1,
                      Qt::AlignTop);
    if (_admin) {
        auto *caixa = new QFrame(pai);
        caixa->setObjectName(QStringLiteral("margemBox"));
        Style::setCard(caixa);
        auto *m = new QVBoxLayout(caixa);
        m->setContentsMargins(12, 6, 12, 6);
        m->setSpacing(0);
        m->addWidget(ThemeKit::label(QStringLiteral("Margem"), Style::TextStyle::LabelSmall,
                                     Style::Tone::Muted, caixa));
        _margem = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, caixa);
        _margem->setObjectName(QStringLiteral("margem"));
        m->addWidget(_margem);
        precos->addWidget(caixa, 0, Qt::AlignBottom);
        connect(custo, &QLineEdit::textChanged, this, &ProdutoFormDialog::_atualizarMargem);
        connect(venda, &QLineEdit::textChanged, this, &ProdutoFormDialog::_atualizarMargem);
        _atualizarMargem();
    }
    coluna->addLayout(precos);

    // 7. Wholesale.
    QLineEdit *atacado = numero(Campo::PrecoAtacado, QStringLiteral("precoAtacado"),
                                p.precoAtacado ? duasCasas(*p.precoAtacado) : QString(),
                                new CurrencyInputFormatter, QStringLiteral("Opcional"));
    QLineEdit *qtd = numero(Campo::QtdMinimaAtacado, QStringLiteral("qtdMinimaAtacado"),
                            p.qtdMinimaAtacado ? QString::number(*p.qtdMinimaAtacado) : QString(),
                            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))),
                            QStringLiteral("Ex: 10"));
    coluna->addLayout(
        linha({{bloco(QStringLiteral("Preço Atacado"), atacado, &_erros[Campo::PrecoAtacado]), 1},
               {bloco(QStringLiteral("Qtd Min. Atacado"), qtd, &_erros[Campo::QtdMinimaAtacado]), 1}}));

    // 8. Stock, only for a product that is no combo.
    const auto estoque = [] {
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")));
    };
    QLineEdit *atual = numero(Campo::EstoqueAtual, QStringLiteral("estoqueAtual"),
                              editando ? formatQuantidade(p.estoqueAtual) : QStringLiteral("0"), estoque());
    QLineEdit *minimo = numero(Campo::EstoqueMinimo, QStringLiteral("estoqueMinimo"),
                               editando ? formatQuantidade(p.estoqueMinimo) : QStringLiteral("0"), estoque());
    _estoques = new QWidget(pai);
    QHBoxLayout *estoques =
        linha({{bloco(QStringLiteral("Estoque Atual"), atual, &_erros[Campo::EstoqueAtual]), 1},
               {bloco(QStringLiteral("Estoque Minimo"), minimo, &_erros[Campo::EstoqueMinimo]), 1}});
    estoques->setContentsMargins(0, 0, 0, 0);
    _estoques->setLayout(estoques);
    coluna->addWidget(_estoques);

    // 9. Taxes.
    coluna->addLayout(
        linha({{bloco(QStringLiteral("NCM"), texto(QStringLiteral("ncm"), p.ncmCode.value_or(QString()),
                                                   QStringLiteral("Ex: 6109.10.00"))),
                1},
               {bloco(QStringLiteral("Tributacao"),
                      texto(QStringLiteral("tributacao"), p.tributacao.value_or(QString()),
                            QStringLiteral("Info tributaria"))),
                1}}));

    // 10. Notes.
    _detalhes = new QPlainTextEdit(p.detalhes.value_or(QString()), pai);
    _detalhes->setObjectName(QStringLiteral("detalhes"));
    _detalhes->setTabChangesFocus(true);
    const int linhaAltura = _detalhes->fontMetrics().lineSpacing();
    _detalhes->setMinimumHeight(linhaAltura * 2 + 18);
    _detalhes->setMaximumHeight(linhaAltura * 3 + 18);
    coluna->addWidget(bloco(QStringLiteral("Detalhes / Observacoes"), _detalhes));
    coluna->addStretch(1);

    _estoques->setVisible(!_combo->isCombo());
    connect(_combo, &ComboComponentes::comboAlterado, this, [this](bool combo) {
        _estoques->setVisible(!combo);
        _ajustarAltura();
    });
}

QWidget *ProdutoFormDialog::_buildCategoriaField() {
    _categoria = new QComboBox(this);
    _categoria->setObjectName(QStringLiteral("categoria"));
    connect(_categoria, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _categoria->itemData(i);
        _categoriaId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    auto *nova = new QToolButton(this);
    nova->setObjectName(QStringLiteral("novaCategoria"));
    nova->setIcon(Icons::icon(QStringLiteral("add"), AppTheme::textPrimary(), 20));
    nova->setToolTip(QStringLiteral("Nova categoria"));
    nova->setAccessibleName(QStringLiteral("Nova categoria"));
    nova->setFixedSize(34, 34);
    connect(nova, &QToolButton::clicked, this, [this] { _showNovaCategoriaDialog(); });

    auto *campo = new QWidget(this);
    auto *l = new QHBoxLayout(campo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(_categoria, 1);
    l->addWidget(nova);
    QWidget *b = bloco(QStringLiteral("Categoria"), campo);
    _categoria->setAccessibleName(QStringLiteral("Categoria"));
    _preencherCategorias();
    return b;
}

void ProdutoFormDialog::_preencherCategorias() {
    const QSignalBlocker bloqueio(_categoria);
    _categoria->clear();
    _categoria->addItem(QStringLiteral("Sem categoria"));
    bool conhecida = !_categoriaId;
    for (const Categoria &c : _provider.categorias()) {
        _categoria->addItem(c.nome, c.id);
        conhecida = conhecida || c.id == _categoriaId;
    }
    // A category the list does not (yet) hold stays chosen, under the name the product carries.
    if (!conhecida) {
        const QString nome = _produto && _produto->categoriaId == _categoriaId && _produto->categoriaNome
                                 ? *_produto->categoriaNome
                                 : QStringLiteral("Categoria %1").arg(*_categoriaId);
        _categoria->insertItem(1, nome, *_categoriaId);
    }
    _categoria->setCurrentIndex(_categoriaId ? _categoria->findData(*_categoriaId) : 0);
}

void ProdutoFormDialog::_preencherFornecedores() {
    const QSignalBlocker bloqueio(_fornecedor);
    _fornecedor->clear();
    _fornecedor->addItem(QStringLiteral("Sem fornecedor"));
    bool conhecido = !_fornecedorId;
    for (const Fornecedor &f : _fornecedores) {
        const QString nome = f.nomeFantasia && !f.nomeFantasia->isEmpty() ? *f.nomeFantasia : f.razaoSocial;
        _fornecedor->addItem(nome, f.id);
        _fornecedor->setItemData(_fornecedor->count() - 1, nome, Qt::ToolTipRole);
        conhecido = conhecido || f.id == _fornecedorId;
    }
    if (!conhecido) {
        const QString nome = _produto && _produto->fornecedorId == _fornecedorId && _produto->fornecedorNome
                                 ? *_produto->fornecedorNome
                                 : QStringLiteral("Fornecedor %1").arg(*_fornecedorId);
        _fornecedor->insertItem(1, nome, *_fornecedorId);
    }
    _fornecedor->setCurrentIndex(_fornecedorId ? _fornecedor->findData(*_fornecedorId) : 0);
}

QCoro::Task<> ProdutoFormDialog::_loadFornecedores() {
    QPointer self(this);
    FornecedoresProvider &provider = _fornecedoresProvider;
    co_await provider.carregarFornecedores(); // never fails: its failure stays in the provider
    if (!self) co_return;
    _fornecedores = provider.fornecedores();
    _preencherFornecedores();
}

QCoro::Task<> ProdutoFormDialog::_loadComboItens(qint64 produtoId) {
    QPointer self(this);
    ProdutosProvider &provider = _provider;
    QList<ComboItemInfo> itens;
    try {
        itens = co_await provider.carregarComboItens(produtoId);
    } catch (const std::exception &) {
        co_return; // the list stays as it is
    }
    if (!self) co_return;
    QList<produto_form::ComboComponente> doServidor;
    for (const ComboItemInfo &info : itens)
        doServidor.append(produto_form::ComboComponente::fromInfo(info));
    _combo->receberDoServidor(doServidor);
}

QCoro::Task<> ProdutoFormDialog::_showNovaCategoriaDialog() {
    QPointer self(this);
    QPointer<NovaCategoriaDialog> dialog = new NovaCategoriaDialog(_provider, this);
    const int resposta = co_await awaitDialog(dialog);
    std::optional<qint64> id;
    if (dialog) {
        id = dialog->novaCategoriaId();
        dialog->deleteLater();
    }
    if (!self || resposta != QDialog::Accepted || !id) co_return;
    _categoriaId = id;
    _preencherCategorias();
}

void ProdutoFormDialog::_atualizarMargem() {
    if (!_margem) return;
    const QString texto = _calcMargemText();
    _margem->setText(texto);
    Style::set(_margem, texto == QLatin1String("--") ? Style::Tone::Muted : Style::Tone::Success);
}

QString ProdutoFormDialog::_calcMargemText() const {
    return produto_form::calcMargemText(_campos.value(Campo::PrecoCusto)->text(),
                                        _campos.value(Campo::PrecoVenda)->text());
}

void ProdutoFormDialog::_ajustarAltura() {
    int altura = _combo && _combo->isCombo() ? kAlturaCombo : kAltura;
    // Never taller than the screen it opens on; the form scrolls instead.
    if (const QScreen *tela = screen()) altura = std::min(altura, tela->availableGeometry().height() - 40);
    setMaximumSize(kLargura, altura);
    const int conteudo = _rolagem->widget()->sizeHint().height();
    const int resto = sizeHint().height() - _rolagem->sizeHint().height();
    resize(kLargura, std::min(altura, conteudo + resto + 8));
}

std::optional<qint64> ProdutoFormDialog::idDoProduto() const {
    if (_produto) return _produto->id;
    return _idCriado;
}

QLineEdit *ProdutoFormDialog::campo(Campo campo) const {
    return _campos.value(campo);
}

QLineEdit *ProdutoFormDialog::campoTexto(const QString &nome) const {
    return _textos.value(nome);
}

QString ProdutoFormDialog::erro(Campo campo) const {
    const QLabel *l = _erros.value(campo);
    return l && !l->isHidden() ? l->text() : QString();
}

produto_form::Campos ProdutoFormDialog::campos() const {
    produto_form::Campos c;
    const auto t = [this](const char *nome) { return _textos.value(QLatin1String(nome))->text(); };
    c.descricao = t("descricao");
    c.codigoBarras = t("codigoBarras");
    c.codigoInterno = t("codigoInterno");
    c.detalhes = _detalhes->toPlainText();
    c.ncm = t("ncm");
    c.tributacao = t("tributacao");
    c.tamanho = t("tamanho");
    c.categoriaId = _categoriaId;
    c.fornecedorId = _fornecedorId;
    c.unidade = _unidade->currentText();
    c.precoCusto = t("precoCusto");
    c.precoVenda = t("precoVenda");
    c.precoAtacado = t("precoAtacado");
    c.qtdMinimaAtacado = t("qtdMinimaAtacado");
    c.estoqueAtual = t("estoqueAtual");
    c.estoqueMinimo = t("estoqueMinimo");
    c.isCombo = _combo->isCombo();
    c.componentes = _combo->componentes();
    c.custoVisivel = _admin;
    c.custoObrigatorio = _custoObrigatorio;
    if (_produto) c.custoGuardado = _produto->precoCusto;
    return c;
}

void ProdutoFormDialog::_mostrarErros(const QHash<Campo, QString> &erros) {
    for (auto it = _erros.cbegin(); it != _erros.cend(); ++it) {
        const QString mensagem = erros.value(it.key());
        it.value()->setText(mensagem);
        it.value()->setVisible(!mensagem.isEmpty());
        if (QLineEdit *e = _campos.value(it.key())) Style::setError(e, !mensagem.isEmpty());
    }
}

std::optional<QString> ProdutoFormDialog::refusal() {
    const QHash<Campo, QString> erros = produto_form::validar(campos());
    _mostrarErros(erros);
    if (erros.isEmpty()) return std::nullopt;
    for (const Campo c : {Campo::Descricao, Campo::PrecoCusto, Campo::PrecoVenda, Campo::PrecoAtacado,
                          Campo::QtdMinimaAtacado, Campo::EstoqueAtual, Campo::EstoqueMinimo})
        if (erros.contains(c)) {
            _rolagem->ensureWidgetVisible(_campos.value(c));
            break;
        }
    return QString(); // the messages stand under the fields
}

void ProdutoFormDialog::busyChanged(bool busy) {
    if (!busy) confirmButton()->setEnabled(!_imagem->comprimindo());
}

QCoro::Task<RequestDialog::Outcome> ProdutoFormDialog::send() {
    // Everything is read before the first wait; after it the dialog may be gone.
    const QJsonObject body = produto_form::corpo(campos());
    std::optional<qint64> id = idDoProduto();
    const std::optional<QByteArray> jpeg =
        _imagem->novaImagem() ? _imagem->bytes() : std::optional<QByteArray>();
    ProdutosProvider &provider = _provider;
    QPointer self(this);
    try {
        if (id) {
            co_await provider.atualizarProduto(*id, body);
        } else {
            id = co_await provider.criarProduto(body);
            // Kept at once: should the picture fail, "Salvar" again updates this product.
            if (self) self->_idCriado = id;
        }
        if (jpeg) {
            if (!id)
                co_return Outcome::success(
                    QStringLiteral(
                        "Produto salvo, mas a imagem nao foi enviada: o servidor nao informou o codigo "
                        "do produto"),
                    SnackBar::Kind::Warning);
            co_await provider.uploadImagem(*id, ProdutoImagemService::base64(*jpeg));
        }
    } catch (const std::exception &e) {
        co_return Outcome::failure(QStringLiteral("Erro ao salvar: ") + failureText(e));
    }
    co_return Outcome::success();
}

// ---------------------------------------------------------------- new category

NovaCategoriaDialog::NovaCategoriaDialog(ProdutosProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _nome(new QLineEdit(this)) {
    setObjectName(QStringLiteral("novaCategoriaDialog"));
    setWindowTitle(QStringLiteral("Nova Categoria"));
    setMinimumWidth(360);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    QLabel *titulo = ThemeKit::label(QStringLiteral("Nova Categoria"), Style::TextStyle::TitleLarge, this);
    titulo->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(titulo);
    _nome->setObjectName(QStringLiteral("nomeCategoria"));
    _nome->setPlaceholderText(QStringLiteral("Ex: Bebidas"));
    DialogKit::addField(layout, QStringLiteral("Nome da categoria"), _nome);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Criar"), .busyText = QString()}));
    // Enter acts as "Criar"; while it runs, the base ignores it.
    connect(_nome, &QLineEdit::returnPressed, this, [this] { submit(); });
    _nome->setFocus();
}

std::optional<QString> NovaCategoriaDialog::refusal() {
    // An empty name does nothing at all.
    if (_nome->text().trimmed().isEmpty()) return QString();
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> NovaCategoriaDialog::send() {
    const QString nome = _nome->text().trimmed();
    ProdutosProvider &provider = _provider;
    QPointer self(this);
    std::optional<qint64> id;
    try {
        id = co_await provider.criarCategoria(nome);
    } catch (const std::exception &e) {
        co_return Outcome::failure(QStringLiteral("Erro ao criar categoria: ") + failureText(e));
    }
    if (self) self->_novaId = id;
    co_return Outcome::success();
}
