/*
 * Builds the product create and edit form on top of RecordFormDialog, with the fields in a left
 * column and the picture area at the right. campos() reads every field into produto_form::Campos,
 * which feeds both validation (fieldErrors) and the draft that send() submits. The category and
 * supplier combos mirror _categoriaId and _fornecedorId and are refilled when the provider changes
 * or the suppliers arrive; an id the list lacks stays selectable. send() creates or updates the
 * product, then uploads a new picture, and keeps a created id in _idCriado so a retry updates
 * instead of creating again. NovaCategoriaDialog creates a category and exposes its new id.
 */
#include "screens/produtos/produto_form_dialog.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using produto_form::Campo;

namespace {

// The fixed width. The next two values are the height caps for a plain product and for a combo,
// whose component editor needs more room.
constexpr int kLargura = 700;
constexpr int kAltura = 680;
constexpr int kAlturaCombo = 800;

// Closer than the house look: the title and the buttons 14 from the rows, fields side by side 12 apart, and
// room beside the scroll bar and under the last row.
FormLook aparencia() {
    FormLook look;
    look.rowsMargins = QMargins(0, 0, 8, 8);
    look.titleGap = 14;
    look.footGap = 14;
    look.sideGap = 12;
    return look;
}

} // namespace

// Both the role and the cost setting are read once, when the form is built. The setting defaults
// to "1", so any other stored value makes the cost optional.
ProdutoFormDialog::ProdutoFormDialog(AppContext &context, std::optional<Produto> produto, QWidget *parent)
    : RecordFormDialog({.create = QStringLiteral("Novo Produto"), .edit = QStringLiteral("Editar Produto")},
                       std::move(produto), parent, aparencia())
    , _context(context)
    , _provider(context.provider<ProdutosProvider>())
    , _fornecedoresProvider(context.provider<FornecedoresProvider>())
    , _admin(context.auth().papelUsuario() == QLatin1String("admin"))
    , _custoObrigatorio(
          context.provider<ConfiguracoesProvider>().getConfig(QStringLiteral("preco_custo_obrigatorio"),
                                                              QStringLiteral("1")) == QLatin1String("1")) {
    setObjectName(QStringLiteral("produtoFormDialog"));
    // A save that is running is never left half done by Escape: its created id must come back to the form.
    setClosing(Closing::NotWhileBusy);
    // Hands the base class the provider's pending-create register, which lookUp() below later
    // queries for a lost creation.
    setLostCreate({QStringLiteral("o produto"), QStringLiteral("Produto")}, _provider.cadastroPendente());
    // The ids are copied before the combos are built, because their fill methods select from these
    // fields.
    if (record()) {
        _categoriaId = record()->categoriaId;
        _fornecedorId = record()->fornecedorId;
    }

    // The fields at the left, the picture at the right.
    auto *lado = new QHBoxLayout;
    lado->setSpacing(20);
    rows()->addLayout(lado);
    auto *coluna = new QVBoxLayout;
    coluna->setSpacing(12);
    lado->addLayout(coluna, 1);
    _buildFormFields(coluna);
    // An edited product shows its stored picture path; a new one starts with none.
    _imagem = new ImagemProdutoArea(context.provider<ImageCache>(),
                                    record() ? record()->imagemPath : std::optional<QString>(), rowsWidget());
    lado->addWidget(_imagem, 0, Qt::AlignTop);

    addButtons();
    // Confirm is enabled only when no compression is running and no save is in progress.
    // busyChanged handles the moment a save ends.
    connect(_imagem, &ImagemProdutoArea::comprimindoAlterado, this,
            [this](bool comprimindo) { confirmButton()->setEnabled(!comprimindo && !isBusy()); });
    // Each provider change rebuilds the category list, and the choice survives through
    // _categoriaId.
    connect(&_provider, &ProdutosProvider::changed, this, &ProdutoFormDialog::_preencherCategorias);

    // Called after the fields exist, because the fitting height depends on them.
    _ajustarAltura();
    // After the first frame: the suppliers, and the components of a combo whose record came without them.
    QTimer::singleShot(0, this, [this] {
        _loadFornecedores();
        // A combo whose record arrived without components fetches them from the server.
        if (_combo->isCombo() && _combo->componentes().isEmpty() && record()) _loadComboItens(record()->id);
    });
}

void ProdutoFormDialog::_buildFormFields(QVBoxLayout *coluna) {
    QWidget *pai = rowsWidget();
    // Registers every line edit under its object name in _textos, which is how campos() reads them
    // back.
    const auto texto = [this, pai](const QString &nome, const QString &valor,
                                   const QString &dica = QString()) {
        auto *e = new QLineEdit(valor, pai);
        e->setObjectName(nome);
        e->setPlaceholderText(dica);
        _textos.insert(nome, e);
        return e;
    };
    // Also maps the Campo to its edit for error display. The validator is reparented to the edit,
    // so it is destroyed together with it.
    const auto numero = [this, &texto](Campo campo, const QString &nome, const QString &valor,
                                       QValidator *validador, const QString &dica = QString()) {
        QLineEdit *e = texto(nome, valor, dica);
        validador->setParent(e);
        e->setValidator(validador);
        _campos.insert(campo, e);
        return e;
    };
    // A new product reads from a default Produto. `editando` decides where a default-constructed
    // value would be wrong, such as the unit "un" or the stock "0".
    const Produto p = record().value_or(Produto());
    const bool editando = _isEditing();

    // 1. Description.
    _campos.insert(Campo::Descricao,
                   addField(coluna, QStringLiteral("Descricao *"),
                            texto(QStringLiteral("descricao"), editando ? p.descricao : QString())));

    // 2. Codes.
    QHBoxLayout *codigos = addRow(coluna);
    addField(codigos, QStringLiteral("Codigo Barras"),
             texto(QStringLiteral("codigoBarras"), p.codigoBarras.value_or(QString())), 1);
    addField(codigos, QStringLiteral("Codigo Interno"),
             texto(QStringLiteral("codigoInterno"), p.codigoInterno.value_or(QString())), 1);

    // 3. Category (twice as wide), unit, size.
    QHBoxLayout *classe = addRow(coluna);
    addField(classe, QStringLiteral("Categoria"), _buildCategoriaField(), 2);
    _unidade = new QComboBox(pai);
    _unidade->setObjectName(QStringLiteral("unidade"));
    _unidade->addItems(produto_form::unidades(editando ? p.unidade : QStringLiteral("un")));
    _unidade->setCurrentText(editando ? p.unidade : QStringLiteral("un"));
    addField(classe, QStringLiteral("Unidade"), _unidade, 1);
    addField(
        classe, QStringLiteral("Tamanho"),
        texto(QStringLiteral("tamanho"), p.tamanho.value_or(QString()), QStringLiteral("P, M, G, 42...")), 1);

    // 4. Supplier.
    _fornecedor = new QComboBox(pai);
    _fornecedor->setObjectName(QStringLiteral("fornecedor"));
    _fornecedor->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _fornecedor->setMinimumContentsLength(20);
    // Connected to activated, which fires only on a user choice. Programmatic refills therefore
    // never overwrite _fornecedorId.
    connect(_fornecedor, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _fornecedor->itemData(i);
        _fornecedorId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    addField(coluna, QStringLiteral("Fornecedor"), _fornecedor);
    // Filled now with an empty supplier list, which still shows a stored supplier; it is filled
    // again once the suppliers load.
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
    QHBoxLayout *precos = addRow(coluna);
    // The cost keeps the decimals it was stored with (4.567 stays 4.567); prices asked for are in cents.
    const int casasCusto = editando ? casasParaEditar(p.precoCusto) : CurrencyInputFormatter::kCasasDinheiro;
    QLineEdit *custo = numero(Campo::PrecoCusto, QStringLiteral("precoCusto"),
                              editando ? textoParaCampo(p.precoCusto, casasCusto) : QString(),
                              new CurrencyInputFormatter(casasCusto, nullptr));
    QLineEdit *venda =
        numero(Campo::PrecoVenda, QStringLiteral("precoVenda"),
               editando ? textoParaCampo(p.precoVenda) : QString(), new CurrencyInputFormatter);
    // For a non-admin, the cost field still exists and is still read. campos() marks it as not
    // visible and passes the stored cost alongside.
    if (_admin)
        addField(precos, _custoObrigatorio ? QStringLiteral("Preco Custo *") : QStringLiteral("Preco Custo"),
                 custo, 1);
    else
        custo->hide(); // somebody else never sees nor sends the cost: the field only keeps the stored one
    addField(precos, QStringLiteral("Preco Venda *"), venda, 1);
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
        // The margin is recomputed on every keystroke in either price.
        connect(custo, &QLineEdit::textChanged, this, &ProdutoFormDialog::_atualizarMargem);
        connect(venda, &QLineEdit::textChanged, this, &ProdutoFormDialog::_atualizarMargem);
        _atualizarMargem();
    }

    // 7. Wholesale.
    QHBoxLayout *atacado = addRow(coluna);
    addField(atacado, QStringLiteral("Preço Atacado"),
             numero(Campo::PrecoAtacado, QStringLiteral("precoAtacado"),
                    p.precoAtacado ? textoParaCampo(*p.precoAtacado) : QString(), new CurrencyInputFormatter,
                    QStringLiteral("Opcional")),
             1);
    addField(atacado, QStringLiteral("Qtd Min. Atacado"),
             numero(Campo::QtdMinimaAtacado, QStringLiteral("qtdMinimaAtacado"),
                    p.qtdMinimaAtacado ? QString::number(*p.qtdMinimaAtacado) : QString(),
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))),
                    QStringLiteral("Ex: 10")),
             1);

    // 8. Stock, only for a product that is no combo.
    const auto estoque = [] {
        // Stock accepts digits, dots and commas. A fresh validator is built for each field because
        // each one is reparented to its own edit.
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")));
    };
    _estoques = new QWidget(pai);
    auto *estoques = new QHBoxLayout(_estoques);
    estoques->setContentsMargins(0, 0, 0, 0);
    estoques->setSpacing(12);
    addField(estoques, QStringLiteral("Estoque Atual"),
             numero(Campo::EstoqueAtual, QStringLiteral("estoqueAtual"),
                    editando ? formatQuantidade(p.estoqueAtual) : QStringLiteral("0"), estoque()),
             1);
    addField(estoques, QStringLiteral("Estoque Minimo"),
             numero(Campo::EstoqueMinimo, QStringLiteral("estoqueMinimo"),
                    editando ? formatQuantidade(p.estoqueMinimo) : QStringLiteral("0"), estoque()),
             1);
    coluna->addWidget(_estoques);

    // 9. Taxes.
    QHBoxLayout *tributos = addRow(coluna);
    addField(tributos, QStringLiteral("NCM"),
             texto(QStringLiteral("ncm"), p.ncmCode.value_or(QString()), QStringLiteral("Ex: 6109.10.00")),
             1);
    addField(tributos, QStringLiteral("Tributacao"),
             texto(QStringLiteral("tributacao"), p.tributacao.value_or(QString()),
                   QStringLiteral("Info tributaria")),
             1);

    // 10. Notes: two lines at least, three when there is room.
    _detalhes = new QPlainTextEdit(p.detalhes.value_or(QString()), pai);
    _detalhes->setObjectName(QStringLiteral("detalhes"));
    _detalhes->setTabChangesFocus(true);
    const int linhaAltura = _detalhes->fontMetrics().lineSpacing();
    // Between two and three text lines plus 18 px; for example, a line spacing of 16 gives a
    // height of 50 to 66.
    _detalhes->setMinimumHeight(linhaAltura * 2 + 18);
    _detalhes->setMaximumHeight(linhaAltura * 3 + 18);
    addField(coluna, QStringLiteral("Detalhes / Observacoes"), _detalhes);
    coluna->addStretch(1);

    // The stock fields are hidden for a combo. Toggling the combo also recomputes the height,
    // because the cap is different.
    _estoques->setVisible(!_combo->isCombo());
    connect(_combo, &ComboComponentes::comboAlterado, this, [this](bool combo) {
        _estoques->setVisible(!combo);
        _ajustarAltura();
    });
}

QWidget *ProdutoFormDialog::_buildCategoriaField() {
    auto *campo = new QWidget(rowsWidget());
    _categoria = new QComboBox(campo);
    _categoria->setObjectName(QStringLiteral("categoria"));
    // activated ignores the programmatic changes made during a refill, for the same reason as with
    // the supplier combo.
    connect(_categoria, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _categoria->itemData(i);
        _categoriaId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    auto *nova = new QToolButton(campo);
    nova->setObjectName(QStringLiteral("novaCategoria"));
    nova->setIcon(Icons::icon(QStringLiteral("add"), AppTheme::textPrimary(), 20));
    nova->setToolTip(QStringLiteral("Nova categoria"));
    nova->setAccessibleName(QStringLiteral("Nova categoria"));
    nova->setFixedSize(34, 34);
    connect(nova, &QToolButton::clicked, this, [this] { _showNovaCategoriaDialog(); });

    auto *l = new QHBoxLayout(campo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(_categoria, 1);
    l->addWidget(nova);
    // Focus given to the composite field lands in the combo.
    campo->setFocusProxy(_categoria);
    _preencherCategorias();
    return campo;
}

void ProdutoFormDialog::_preencherCategorias() {
    // The blocker suppresses signals while the list is rebuilt.
    const QSignalBlocker bloqueio(_categoria);
    _categoria->clear();
    _categoria->addItem(QStringLiteral("Sem categoria"));
    // With no id there is nothing to keep, so the choice counts as known from the start.
    bool conhecida = !_categoriaId;
    for (const Categoria &c : _provider.categorias()) {
        _categoria->addItem(c.nome, c.id);
        conhecida = conhecida || c.id == _categoriaId;
    }
    // A category the list does not (yet) hold stays chosen, under the name the product carries.
    if (!conhecida) {
        const std::optional<Produto> &p = record();
        // The record's name is used only if the record still carries the same id. Otherwise, a
        // category 42 that was just created but not yet reloaded shows as "Categoria 42".
        const QString nome = p && p->categoriaId == _categoriaId && p->categoriaNome
                                 ? *p->categoriaNome
                                 : QStringLiteral("Categoria %1").arg(*_categoriaId);
        // Inserted at index 1, right after "Sem categoria", and then selected through findData
        // below.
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
        // Uses nomeFantasia when it is set and not empty, otherwise razaoSocial. The tooltip shows
        // the full name where the combo cuts it short.
        const QString nome = f.nomeFantasia && !f.nomeFantasia->isEmpty() ? *f.nomeFantasia : f.razaoSocial;
        _fornecedor->addItem(nome, f.id);
        _fornecedor->setItemData(_fornecedor->count() - 1, nome, Qt::ToolTipRole);
        conhecido = conhecido || f.id == _fornecedorId;
    }
    // Same rule as for categories: an unknown supplier id stays selectable, under the record's
    // name or "Fornecedor <id>".
    if (!conhecido) {
        const std::optional<Produto> &p = record();
        const QString nome = p && p->fornecedorId == _fornecedorId && p->fornecedorNome
                                 ? *p->fornecedorNome
                                 : QStringLiteral("Fornecedor %1").arg(*_fornecedorId);
        _fornecedor->insertItem(1, nome, *_fornecedorId);
    }
    _fornecedor->setCurrentIndex(_fornecedorId ? _fornecedor->findData(*_fornecedorId) : 0);
}

QCoro::Task<> ProdutoFormDialog::_loadFornecedores() {
    QPointer self(this);
    FornecedoresProvider &provider = _fornecedoresProvider;
    // The dialog may close during the load, so self is checked before the list is touched.
    co_await provider.carregarFornecedores(); // never fails: its failure stays in the provider
    if (!self) co_return;
    _fornecedores = provider.fornecedores();
    _preencherFornecedores();
}

// A fetch failure is swallowed and leaves the components the editor already holds.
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
    // Closed unconfirmed over a lost answer: the categories reload as after a creation, which may stand on
    // the server, and the choice lists them.
    ProdutosProvider &provider = _provider;
    // The server may have created the category even though its answer was lost, so the categories
    // are reloaded just as after a success.
    connect(dialog, &RequestDialog::closedUnconfirmed, this, [&provider] { provider.carregarCategorias(); });
    const int resposta = co_await awaitDialog(dialog);
    std::optional<qint64> id;
    // The dialog may have been destroyed while it was awaited; the id is read only if it still
    // exists.
    if (dialog) {
        id = dialog->novaCategoriaId();
        dialog->deleteLater();
    }
    // An accepted dialog with no id changes nothing. Otherwise the new id becomes the choice, and
    // it is kept even before the reload lists it.
    if (!self || resposta != QDialog::Accepted || !id) co_return;
    _categoriaId = id;
    _preencherCategorias();
}

void ProdutoFormDialog::_atualizarMargem() {
    // _margem exists only for an administrator.
    if (!_margem) return;
    const QString texto = _calcMargemText();
    _margem->setText(texto);
    // "--" is the text for a margin that cannot be computed, and it is shown muted.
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
    // The fitting height is clipped by the maximum size set just above.
    resize(kLargura, fittingHeight());
}

std::optional<qint64> ProdutoFormDialog::idDoProduto() const {
    // recordId covers an edited product. _idCriado covers one created earlier in this dialog or
    // found by lookUp.
    if (const std::optional<qint64> id = recordId()) return id;
    return _idCriado;
}

QLineEdit *ProdutoFormDialog::campo(Campo campo) const {
    return _campos.value(campo);
}

QLineEdit *ProdutoFormDialog::campoTexto(const QString &nome) const {
    return _textos.value(nome);
}

QString ProdutoFormDialog::erro(Campo campo) const {
    return errorOf(_campos.value(campo));
}

produto_form::Campos ProdutoFormDialog::campos() const {
    produto_form::Campos c;
    // Every name read here is registered in _buildFormFields, so value() never returns a null
    // edit.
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
    // The stored cost travels with the fields, so a hidden cost field is not mistaken for a new
    // value.
    if (record()) c.custoGuardado = record()->precoCusto;
    return c;
}

ProdutoDraft ProdutoFormDialog::draft() const {
    return produto_form::draft(campos());
}

QList<FormDialog::FieldError> ProdutoFormDialog::fieldErrors() const {
    const QHash<Campo, QString> erros = produto_form::validar(campos());
    QList<FieldError> lista;
    // A fixed order, so errors are reported top to bottom whatever the hash order.
    for (const Campo c : {Campo::Descricao, Campo::PrecoCusto, Campo::PrecoVenda, Campo::PrecoAtacado,
                          Campo::QtdMinimaAtacado, Campo::EstoqueAtual, Campo::EstoqueMinimo})
        if (erros.contains(c)) lista.append({_campos.value(c), erros.value(c)});
    return lista;
}

void ProdutoFormDialog::busyChanged(bool busy) {
    // Once a save ends, Confirm comes back only if no picture is still being compressed.
    if (!busy) confirmButton()->setEnabled(!_imagem->comprimindo());
}

QCoro::Task<RequestDialog::Outcome> ProdutoFormDialog::send() {
    // Everything is read before the first wait; after it the dialog may be gone.
    ProdutoDraft produto = draft();
    std::optional<qint64> id = idDoProduto();
    const std::optional<QByteArray> jpeg =
        _imagem->novaImagem() ? _imagem->bytes() : std::optional<QByteArray>();
    ProdutosProvider &provider = _provider;
    QPointer self(this);
    // True only while the create call is running. A failure there goes to createFailure with the
    // pending register; a later picture failure goes to saveFailure.
    bool criando = false;
    try {
        if (id) {
            co_await provider.atualizarProduto(*id, produto);
        } else {
            criando = true;
            // The server may return no id, and _enviarImagem then reports a warning instead of
            // uploading.
            id = co_await provider.criarProduto(produto);
            criando = false;
            // Kept at once: should the picture fail, "Salvar" again updates this product.
            if (self) self->_idCriado = id;
        }
        if (jpeg) co_return co_await _enviarImagem(&provider, id, *jpeg);
    } catch (const std::exception &e) {
        if (criando) co_return createFailure(e, provider.cadastroPendente());
        co_return saveFailure(e);
    }
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::Outcome>
ProdutoFormDialog::_enviarImagem(ProdutosProvider *provider, std::optional<qint64> id, QByteArray jpeg) {
    // No id means the picture cannot be attached, so the save counts as a success with a warning.
    if (!id)
        co_return Outcome::success(
            QStringLiteral("Produto salvo, mas a imagem nao foi enviada: o servidor nao informou o codigo "
                           "do produto"),
            SnackBar::Kind::Warning);
    co_await provider->uploadImagem(*id, ProdutoImagemService::base64(jpeg));
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::LookUp> ProdutoFormDialog::lookUp() {
    // The picture is read before the base's look-up suspends.
    const std::optional<QByteArray> jpeg =
        _imagem->novaImagem() ? _imagem->bytes() : std::optional<QByteArray>();
    ProdutosProvider &provider = _provider;
    QPointer self(this);
    LookUp achado = co_await FormDialog::lookUp();
    // Only a creation confirmed as registered goes on to recover the id and the picture.
    if (achado.result != ResultadoVerificacao::Registrado) co_return achado;
    const std::optional<qint64> id = provider.cadastroPendente().encontradoId();
    // Stored so that the next "Salvar" updates this product instead of creating it again.
    if (self) self->_idCriado = id;
    if (!jpeg) co_return achado;
    // The product is there: a picture that fails now is told, not sent again with a second product.
    try {
        achado.found = co_await _enviarImagem(&provider, id, *jpeg);
    } catch (const std::exception &e) {
        achado.found =
            Outcome::success(QStringLiteral("Produto salvo, mas a imagem nao foi enviada: ") + failureText(e),
                             SnackBar::Kind::Warning);
    }
    co_return achado;
}

// ---------------------------------------------------------------- new category

NovaCategoriaDialog::NovaCategoriaDialog(ProdutosProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _nome(new QLineEdit(this)) {
    setObjectName(QStringLiteral("novaCategoriaDialog"));
    setLostAnswerRecord({QStringLiteral("a categoria"), QStringLiteral("Categoria"), true});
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
    // The name is sent as typed; the trimming in refusal only checks that it is not blank.
    CategoriaDraft categoria{_nome->text()};
    ProdutosProvider &provider = _provider;
    QPointer self(this);
    std::optional<qint64> id;
    try {
        id = co_await provider.criarCategoria(std::move(categoria));
    } catch (const std::exception &e) {
        // When the pending register is uncertain whether the category was created, the outcome is
        // unknown rather than failed.
        if (provider.categoriaPendente().incerto()) co_return Outcome::unknown(failureText(e));
        co_return Outcome::failure(QStringLiteral("Erro ao criar categoria: ") + failureText(e));
    }
    // Kept only if the dialog still exists; novaCategoriaId() hands it to the product form.
    if (self) self->_novaId = id;
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::LookUp> NovaCategoriaDialog::lookUp() {
    ProdutosProvider &provider = _provider;
    QPointer self(this);
    const ResultadoVerificacao resultado = co_await provider.verificarCategoria();
    const CadastroPendente &pendente = provider.categoriaPendente();
    // An id the check found is adopted as the new category.
    if (self && pendente.encontradoId()) self->_novaId = pendente.encontradoId();
    // The register's failure text is passed on, or an empty string when there is none.
    co_return LookUp{resultado, Outcome::success(), pendente.falha().value_or(QString())};
}
