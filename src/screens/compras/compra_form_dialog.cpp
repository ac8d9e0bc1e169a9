/*
 * Builds the purchase form: header fields for supplier, date, payment form and NF-e key, then a
 * list of item rows, totals and notes. Each CompraItemRow owns one ItemCompra, updates it from its
 * fields and emits changed, so the dialog can refresh the gross total. All rows share one product
 * model, which is filled once. The constructor builds the widgets and starts _carregarDados. That
 * method loads suppliers and products together, then fills the form from an NF-e import or from
 * the full purchase fetched by id, and finally emits ready. refusal() checks the form before
 * send(), which updates or creates through ComprasProvider. lookUp() asks the provider whether an
 * unanswered create went through.
 */
#include "screens/compras/compra_form_dialog.h"

#include "context/app_context.h"
#include "helpers/failure_text.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/money.h"
#include "models/formas_pagamento.h"
#include "providers/compras_provider.h"
#include "providers/fornecedores_provider.h"
#include "providers/produtos_provider.h"
#include "theme/app_theme.h"
#include "widgets/date_field.h"
#include "widgets/icons.h"
#include "widgets/money_field.h"
#include "widgets/record_table_model.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

using compra_itens::ItemCompra;

namespace {

// Shared by the key field's validator and its character counter.
constexpr int kLimiteChave = 44;

const FormLook kAparencia{.margins = QMargins(24, 20, 24, 16), .rowsMargins = QMargins(0, 0, 0, 8)};

// A choice that shows the entry whose data is `valor`, or nothing when the list does not hold it (the form
// keeps the value all the same).
void mostrarEscolha(QComboBox *combo, const QVariant &valor) {
    // An invalid value, or one the list lacks, selects -1, so the combo shows its placeholder. The
    // form's own member still holds the value.
    combo->setCurrentIndex(valor.isValid() ? combo->findData(valor) : -1);
}

// Builds a hidden tinted box holding an icon and a wrapping label, appends it to `into`, and
// returns the label. The box is the label's parent, which is what mostrarAviso shows and hides.
QLabel *aviso(const QString &icone, const QColor &cor, Style::Tone tom, QWidget *parent, QVBoxLayout *into) {
    auto *caixa = new QFrame(parent);
    ThemeKit::tintBox(caixa, cor, 8, 0.1, 0.35);
    auto *linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(12, 10, 12, 10);
    linha->setSpacing(10);
    auto *simbolo = new QLabel(caixa);
    simbolo->setPixmap(Icons::pixmap(icone, cor, 20));
    linha->addWidget(simbolo, 0, Qt::AlignTop);
    QLabel *texto = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, tom, caixa);
    texto->setWordWrap(true);
    linha->addWidget(texto, 1);
    caixa->hide();
    into->addWidget(caixa);
    return texto;
}

void mostrarAviso(QLabel *texto, const QString &mensagem) {
    texto->setText(mensagem);
    // An empty message hides the whole box, not just the text.
    texto->parentWidget()->setVisible(!mensagem.isEmpty());
}

// A purchase of hundreds of lines puts a list of every product in each line: this drop-down is sized from
// its minimum length in characters, as QComboBox::AdjustToMinimumContentsLengthWithIcon sizes it, without
// reading the list and without building its popup before it is first opened (setting that policy builds it).
class ComboDeProduto : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Both hints return the same size, so layouts never ask the model for its items.
    QSize sizeHint() const override { return _tamanho(); }
    QSize minimumSizeHint() const override { return _tamanho(); }

private:
    // Width is minimumContentsLength times the advance of 'X', plus the icon width and 4. Height
    // is the font height (at least 14) plus 2, and at least the icon height plus 2. The style then
    // adds frame and arrow. For example, with 12 characters, an 8-pixel 'X' and a 16-pixel icon,
    // the content is 116 pixels wide before the style's additions.
    QSize _tamanho() const {
        const QFontMetrics medida = fontMetrics();
        const int icone = iconSize().width() + 4;
        QSize conteudo(minimumContentsLength() * medida.horizontalAdvance(QLatin1Char('X')) + icone,
                       std::max(qCeil(QFontMetricsF(medida).height()), 14) + 2);
        conteudo.setHeight(std::max(conteudo.height(), iconSize().height() + 2));
        QStyleOptionComboBox opcao;
        initStyleOption(&opcao);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &opcao, conteudo, this);
    }
};

} // namespace

// --- one line -------------------------------------------------------------------------------------------

CompraItemRow::CompraItemRow(ItemCompra item, RecordTableModel<Produto> *produtos,
                             const QHash<qint64, int> &linhaDoProduto, QWidget *parent)
    : QWidget(parent)
    , _item(std::move(item))
    , _produtos(produtos) {
    // Lays out, left to right: the product choice under its label, quantity, unit price, line
    // total and the remove button.
    auto *linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(8);

    auto *produto = new QVBoxLayout;
    produto->setSpacing(2);
    _produto = new ComboDeProduto(this);
    _produto->setModel(produtos);
    _produto->setPlaceholderText(QStringLiteral("Selecione o produto"));
    _produto->setMinimumContentsLength(12);
    // A product id missing from the map gives -1. An item with no product yet (id 0) shows the
    // placeholder.
    _produto->setCurrentIndex(linhaDoProduto.value(_item.produtoId, -1));
    _rotulo = ThemeKit::fieldLabel(QString(), _produto, this);
    _rotulo->setWordWrap(false);
    produto->addWidget(_rotulo);
    produto->addWidget(_produto);
    linha->addLayout(produto, 1);

    // Both numeric fields share this builder: a label above a fixed-width edit using
    // CurrencyInputFormatter.
    const auto campo = [this, linha](const QString &rotulo, const QString &texto, int largura) {
        auto *bloco = new QVBoxLayout;
        bloco->setSpacing(2);
        auto *edit = new QLineEdit(texto, this);
        edit->setValidator(new CurrencyInputFormatter(edit));
        edit->setFixedWidth(largura);
        bloco->addWidget(ThemeKit::fieldLabel(rotulo, edit, this));
        bloco->addWidget(edit);
        linha->addLayout(bloco);
        return edit;
    };
    _quantidade = campo(QStringLiteral("Qtd"), formatDecimalCurto(_item.quantidade), 80);
    // The unit price starts with two decimals, so 12.5 shows as "12.50".
    _preco = campo(QStringLiteral("Preco Unit."), QString::number(_item.precoUnitario, 'f', 2), 100);

    _total = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Success, this);
    _total->setObjectName(QStringLiteral("totalDaLinha"));
    _total->setFont(demiBoldFont());
    _total->setFixedWidth(100);
    _total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    linha->addWidget(_total, 0, Qt::AlignBottom);

    _remover = new QToolButton(this);
    _remover->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::danger(), 20));
    _remover->setIconSize(QSize(20, 20));
    _remover->setAutoRaise(true);
    _remover->setToolTip(QStringLiteral("Remover item"));
    _remover->setAccessibleName(QStringLiteral("Remover item"));
    linha->addWidget(_remover, 0, Qt::AlignBottom);

    // Sets the label and total once for the starting item; after that, only the signals below
    // update them.
    _mostrarRotulo();
    _mostrarTotal();

    // A choice made by the user (mouse, keys or its accessibility action), never the model's own changes.
    connect(_produto, &QComboBox::activated, this, &CompraItemRow::_escolherProduto);
    // Text that cannot be read counts as 0, so clearing the quantity shows a line total of 0 and
    // lowers the gross total.
    connect(_quantidade, &QLineEdit::textChanged, this, [this](const QString &texto) {
        _item.quantidade = parseBrDoubleOrZero(texto);
        _mostrarTotal();
        emit changed();
    });
    connect(_preco, &QLineEdit::textChanged, this, [this](const QString &texto) {
        _item.precoUnitario = parseBrDoubleOrZero(texto);
        _mostrarTotal();
        emit changed();
    });
    // The row passes itself, and the dialog looks up its current position only when the signal
    // arrives.
    connect(_remover, &QToolButton::clicked, this, [this] { emit removeRequested(this); });
}

void CompraItemRow::_escolherProduto(int index) {
    // Guards against an index outside the shared model's rows.
    if (index < 0 || index >= _produtos->rowCount()) return;
    const Produto &escolhido = _produtos->record(index);
    _item.produtoId = escolhido.id;
    _mostrarRotulo();
    // The cost price becomes the unit price; the field's change updates the item and the totals.
    _preco->setText(QString::number(escolhido.precoCusto, 'f', 2));
}

void CompraItemRow::_mostrarRotulo() {
    // The NF-e description shows only while no product is chosen and the import supplied a
    // description. Choosing a product switches the label back to "Produto".
    const bool semProduto = _item.produtoId == 0 && _item.descricaoNfe;
    const QString texto =
        semProduto ? QStringLiteral("Produto - NF-e: ") + *_item.descricaoNfe : QStringLiteral("Produto");
    _rotulo->setText(texto);
    _produto->setAccessibleName(texto);
}

void CompraItemRow::_mostrarTotal() {
    // The line total comes from the item itself, so it tracks every change made through the
    // fields.
    _total->setText(formatMoney(_item.total().amount()));
}

// --- the form -------------------------------------------------------------------------------------------

CompraFormDialog::CompraFormDialog(AppContext &context, std::optional<Compra> compra,
                                   std::optional<ImportacaoNfe> importacao, QWidget *parent)
    : FormDialog({.create = QStringLiteral("Nova Compra"), .edit = QStringLiteral("Editar Compra")},
                 compra.has_value(), parent, kAparencia)
    , _comprasProvider(context.provider<ComprasProvider>())
    , _fornecedoresProvider(context.provider<FornecedoresProvider>())
    , _produtosProvider(context.provider<ProdutosProvider>())
    , _compra(std::move(compra))
    , _importacao(std::move(importacao))
    , _modeloProdutos(new RecordTableModel<Produto>(
          {{.header = QStringLiteral("Produto"), .text = [](const Produto &p) { return p.descricao; }}},
          this)) {
    // Builds the spinner and content, adds the buttons, sizes the window, and only then starts
    // loading.
    setObjectName(QStringLiteral("compraFormDialog"));
    // Closing is always allowed: a save already sent still completes and reloads the list.
    setClosing(Closing::Free);
    setLostAnswerRecord({QStringLiteral("a compra"), QStringLiteral("Compra"), true});
    setMinimumWidth(720);
    addCloseButton();

    // Shown in place of the content while an existing purchase is fetched; see _setLoading.
    _spinner = new Spinner(36, rowsWidget());
    _spinner->hide();
    rows()->addWidget(_spinner, 0, Qt::AlignCenter);

    _conteudo = new QWidget(rowsWidget());
    auto *conteudo = new QVBoxLayout(_conteudo);
    conteudo->setContentsMargins(0, 0, 0, 0);
    conteudo->setSpacing(16);
    _avisoCriados =
        aviso(QStringLiteral("check_circle"), AppTheme::success(), Style::Tone::Success, _conteudo, conteudo);
    _avisoCriados->setObjectName(QStringLiteral("avisoCriados"));
    _avisoNaoEncontrados =
        aviso(QStringLiteral("warning"), AppTheme::warning(), Style::Tone::Warning, _conteudo, conteudo);
    _avisoNaoEncontrados->setObjectName(QStringLiteral("avisoNaoEncontrados"));
    // The header fields go in before the items, so they sit above the item list inside the same
    // content widget.
    _buildCampos(conteudo);
    _buildItens(conteudo);
    rows()->addWidget(_conteudo);
    // A short purchase keeps its rows together at the top; the room left stays below them.
    rows()->addStretch(1);

    // The screen chosen is the parent's when it has one, else the primary screen.
    addButtons();
    // 900 x 680, lower when the screen is (1024 x 600): the rows scroll beyond.
    const QScreen *tela = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    // For example, a 600-pixel available height gives min(680, 560) = 560. With no screen at all,
    // 680 is used.
    const int alto = tela ? std::min(680, tela->availableGeometry().height() - 40) : 680;
    // The height never drops below 320.
    resize(900, std::max(320, alto));

    // Returns to the constructor at the load's first suspension; ready is emitted later.
    _carregarDados();
}

void CompraFormDialog::_buildCampos(QVBoxLayout *into) {
    const QList<QVBoxLayout *> colunas = addColumns(2, into);
    QVBoxLayout *esquerda = colunas[0];
    QVBoxLayout *direita = colunas[1];

    // The combo only displays the choice; the value sent is _fornecedorId, which addCheck requires
    // to be set.
    _fornecedorCombo = addField(esquerda, QStringLiteral("Fornecedor *"), new QComboBox(_conteudo));
    _fornecedorCombo->setObjectName(QStringLiteral("fornecedor"));
    _fornecedorCombo->setPlaceholderText(QStringLiteral("Selecione"));
    _fornecedorCombo->setMinimumContentsLength(20);
    _fornecedorCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    addCheck(_fornecedorCombo, [this]() -> std::optional<QString> {
        if (!_fornecedorId) return QStringLiteral("Selecione um fornecedor");
        return std::nullopt;
    });
    // activated fires only on user choices. An entry without data leaves the previous id in place.
    connect(_fornecedorCombo, &QComboBox::activated, this, [this](int index) {
        const QVariant id = _fornecedorCombo->itemData(index);
        if (id.isValid()) _fornecedorId = id.toLongLong();
    });

    _dataCompraField = addField(esquerda, QStringLiteral("Data da Compra"),
                                new DateField(QDateTime::currentDateTime(), {.diasAposHoje = 1}, _conteudo));
    _dataCompraField->setObjectName(QStringLiteral("dataCompra"));

    _formaPagamentoCombo = addField(direita, QStringLiteral("Forma de Pagamento"), new QComboBox(_conteudo));
    _formaPagamentoCombo->setObjectName(QStringLiteral("formaPagamento"));
    // The first entry carries no data, and choosing it clears _formaPagamento.
    _formaPagamentoCombo->addItem(QStringLiteral("Selecione"), QVariant());
    for (const FormaPagamento &forma : FormasPagamento::doFormularioDeCompra())
        _formaPagamentoCombo->addItem(forma.rotulo, forma.codigo);
    connect(_formaPagamentoCombo, &QComboBox::activated, this, [this](int index) {
        const QVariant codigo = _formaPagamentoCombo->itemData(index);
        _formaPagamento = codigo.isValid() ? std::optional(codigo.toString()) : std::nullopt;
    });
    // With no payment form yet, this selects "Selecione".
    _mostrarFormaPagamento();

    _chaveNfeCtrl = addText(direita, QStringLiteral("Chave NF-e (44 digitos)"));
    _chaveNfeCtrl->setObjectName(QStringLiteral("chaveNfe"));
    _contadorChave = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Muted, _conteudo);
    _contadorChave->setAlignment(Qt::AlignRight);
    direita->addWidget(_contadorChave);
    // Typing stops at 44 characters; a longer key that an import or an edit set stays whole (a maximum
    // length on the field would cut it, a validator leaves text set by the form alone).
    _chaveNfeCtrl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^.{0,%1}$").arg(kLimiteChave),
                                                           QRegularExpression::DotMatchesEverythingOption),
                                        _chaveNfeCtrl));
    // The counter also follows text set by the form. A 46-character imported key shows "46/44".
    connect(_chaveNfeCtrl, &QLineEdit::textChanged, this, [this](const QString &texto) {
        _contadorChave->setText(QStringLiteral("%1/%2").arg(texto.size()).arg(kLimiteChave));
    });
    // textChanged has not fired yet, so the counter starts at zero here.
    _contadorChave->setText(QStringLiteral("0/%1").arg(kLimiteChave));
}

void CompraFormDialog::_buildItens(QVBoxLayout *into) {
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(
        ThemeKit::label(QStringLiteral("Itens da Compra"), Style::TextStyle::TitleMedium, _conteudo));
    cabecalho->addStretch(1);
    _botaoAdicionar = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Adicionar Item"),
                                             Style::Variant::Outlined, _conteudo);
    // Keeps this button from becoming the dialog's default, so Enter in a field does not add a
    // row.
    _botaoAdicionar->setAutoDefault(false);
    connect(_botaoAdicionar, &QPushButton::clicked, this, &CompraFormDialog::_adicionarItem);
    cabecalho->addWidget(_botaoAdicionar);
    into->addLayout(cabecalho);

    // Visible only while there are no rows; _mostrarTotais toggles it.
    _semItens = ThemeKit::label(QStringLiteral("Nenhum item adicionado"), Style::TextStyle::BodyMedium,
                                Style::Tone::Muted, _conteudo);
    into->addWidget(_semItens);
    _linhasLayout = new QVBoxLayout;
    _linhasLayout->setSpacing(10);
    into->addLayout(_linhasLayout);

    auto *totais = new QFrame(_conteudo);
    totais->setObjectName(QStringLiteral("totaisCompra"));
    ThemeKit::tintBox(totais, AppTheme::accent(), 8, 0.06, 0.2);
    auto *linha = new QHBoxLayout(totais);
    linha->setContentsMargins(16, 12, 16, 12);
    _valorBrutoLabel = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, totais);
    _valorBrutoLabel->setObjectName(QStringLiteral("valorBruto"));
    linha->addWidget(_valorBrutoLabel, 1);
    auto *final = new QVBoxLayout;
    final->setSpacing(2);
    // The final value may differ from the gross total. If it is left blank, draft() falls back to
    // the gross total.
    _valorFinalCtrl = new MoneyField(totais);
    _valorFinalCtrl->setObjectName(QStringLiteral("valorFinal"));
    _valorFinalCtrl->setFixedWidth(200);
    final->addWidget(ThemeKit::fieldLabel(QStringLiteral("Valor Final"), _valorFinalCtrl, totais));
    final->addWidget(_valorFinalCtrl);
    linha->addLayout(final);
    into->addWidget(totais);

    _observacoesCtrl = addNotes(into, QStringLiteral("Observacoes"), QString(), 2);
    _observacoesCtrl->setObjectName(QStringLiteral("observacoes"));
    // Shows "Valor Bruto" with a zero total before any row exists.
    _mostrarTotais();
}

QCoro::Task<> CompraFormDialog::_carregarDados() {
    // A guard for a dialog closed during a load; it is checked after every co_await before members
    // are touched.
    QPointer<CompraFormDialog> self(this);
    FornecedoresProvider &fornecedores = _fornecedoresProvider;
    ProdutosProvider &produtos = _produtosProvider;
    ComprasProvider &compras = _comprasProvider;
    // Both loads run together; each keeps its own failure (the choices then hold what the provider has).
    QCoro::Task<> carregandoFornecedores = fornecedores.carregarFornecedores();
    QCoro::Task<> carregandoProdutos = produtos.carregarProdutos(produtosCarregados);
    co_await carregandoFornecedores;
    co_await carregandoProdutos;
    // Stops here if the dialog was destroyed while either load ran.
    if (!self) co_return;
    _fornecedores = fornecedores.fornecedores();
    _produtos = produtos.produtos();
    // Fills the choices before the import or the fetched purchase selects from them.
    _mostrarFornecedores();

    // An import takes precedence when both an import and a purchase were given.
    if (_importacao) {
        _preencherComXml(*_importacao);
    } else if (_compra) {
        _setLoading(true);
        const qint64 id = _compra->id;
        std::optional<Compra> inteira;
        try {
            // The purchase passed in is only a summary source for the id; the full record, items
            // included, comes from this request.
            inteira = co_await compras.obterCompra(id);
        } catch (const std::exception &) {
            // The form stays blank under "Editar Compra"; nothing is said.
        }
        // The fetch suspended the coroutine, so the dialog may be gone.
        if (!self) co_return;
        if (inteira) _preencherComCompra(*inteira);
        _setLoading(false);
    }
    // Set even when the fetch failed, so ready follows every path that reaches this point.
    _pronto = true;
    emit ready();
}

void CompraFormDialog::_mostrarFornecedores() {
    // clear() drops the selection, so _mostrarFornecedor restores it from _fornecedorId
    // afterwards.
    _fornecedorCombo->clear();
    for (const Fornecedor &f : std::as_const(_fornecedores)) {
        // The trade name is used unless it is absent or empty; then the legal name is.
        const QString nome = f.nomeFantasia && !f.nomeFantasia->isEmpty() ? *f.nomeFantasia : f.razaoSocial;
        _fornecedorCombo->addItem(nome, f.id);
    }
    _mostrarFornecedor();

    // One insertion for the whole list: every line's choice shares this model.
    _linhaDoProduto.clear();
    _linhaDoProduto.reserve(_produtos.size());
    for (int i = 0; i < _produtos.size(); ++i)
        _linhaDoProduto.insert(_produtos.at(i).id, i);
    _modeloProdutos->setRows(_produtos);
    // Rows built before this point had no list to pick from, so each one's choice is set again
    // from its item.
    for (CompraItemRow *linha : std::as_const(_linhas))
        linha->produto()->setCurrentIndex(_linhaDoProduto.value(linha->item().produtoId, -1));
}

void CompraFormDialog::_mostrarFornecedor() {
    mostrarEscolha(_fornecedorCombo, _fornecedorId ? QVariant(*_fornecedorId) : QVariant());
}

void CompraFormDialog::_mostrarFormaPagamento() {
    if (!_formaPagamento)
        _formaPagamentoCombo->setCurrentIndex(0);
    else
        mostrarEscolha(_formaPagamentoCombo, *_formaPagamento);
}

void CompraFormDialog::_mostrarCabecalho() {
    // Editing takes precedence over import for the title, then import over a new purchase.
    if (_isEditing())
        setTitle(QStringLiteral("Editar Compra"));
    else if (_importado)
        setTitle(QStringLiteral("Importar NF-e"), QStringLiteral("upload_file"));
    else
        setTitle(QStringLiteral("Nova Compra"));

    // For example, 1 gives "1 produto criado" and 3 gives "3 produtos criados".
    const auto contagem = [](int n, const QString &um, const QString &varios) {
        return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? um : varios);
    };
    // Outside an import, or with a zero count, the message is empty and its box stays hidden.
    mostrarAviso(_avisoCriados, _importado && _criados > 0
                                    ? contagem(_criados, QStringLiteral("produto criado"),
                                               QStringLiteral("produtos criados")) +
                                          QStringLiteral(" automaticamente a partir da NF-e.")
                                    : QString());
    mostrarAviso(_avisoNaoEncontrados,
                 _importado && _naoEncontrados > 0
                     ? contagem(_naoEncontrados, QStringLiteral("item nao encontrado"),
                                QStringLiteral("itens nao encontrados")) +
                           QStringLiteral(" pelo codigo de barras. Selecione os produtos manualmente.")
                     : QString());
}

void CompraFormDialog::_mostrarTotais() {
    // The gross total is computed again from every row's item.
    _semItens->setVisible(_linhas.isEmpty());
    _valorBrutoLabel->setText(QStringLiteral("Valor Bruto: ") + formatMoney(valorBruto().amount()));
}

void CompraFormDialog::_setLoading(bool loading) {
    // Keeps the flag in step with what is on screen: the spinner or the content, never both.
    _loading = loading;
    _spinner->setVisible(loading);
    _conteudo->setVisible(!loading);
}

void CompraFormDialog::_preencherComXml(const ImportacaoNfe &resposta) {
    // Only ids the form has loaded are passed, so preencher works against what the choices can
    // show.
    QSet<qint64> fornecedores;
    for (const Fornecedor &f : std::as_const(_fornecedores))
        fornecedores.insert(f.id);
    const QSet<qint64> produtos(_linhaDoProduto.keyBegin(), _linhaDoProduto.keyEnd());
    const compra_itens::Preenchimento p =
        compra_itens::preencher(resposta, fornecedores, produtos, QDateTime::currentDateTime());

    // Each field is overwritten only when the import supplied a value; the rest keep what they
    // had.
    if (p.fornecedorId) _fornecedorId = p.fornecedorId;
    _mostrarFornecedor();
    if (p.chaveNfe) _chaveNfeCtrl->setText(*p.chaveNfe);
    if (p.dataCompra) _dataCompraField->setMomento(*p.dataCompra);
    if (p.etapas >= 4) {
        _naoEncontrados = 0;
        _criados = 0;
    }
    // The item counts come with the items, so without items the earlier counts stay.
    if (p.itens) {
        _substituirItens(*p.itens);
        _naoEncontrados = p.naoEncontrados;
        _criados = p.criados;
    }
    if (p.valorFinal) _valorFinalCtrl->setText(*p.valorFinal);
    if (p.observacoes) _observacoesCtrl->setPlainText(*p.observacoes);
    // Drives the title, the two warnings and the xmlImportado flag in draft().
    _importado = p.importado();
    _mostrarCabecalho();
}

void CompraFormDialog::_preencherComCompra(const Compra &compra) {
    _fornecedorId = compra.fornecedorId;
    _mostrarFornecedor();
    // A date that cannot be parsed falls back to the current moment.
    _dataCompraField->setMomento(
        json::parseIso8601(compra.dataCompra).value_or(QDateTime::currentDateTime()));
    _formaPagamento = compra.formaPagamento;
    _mostrarFormaPagamento();
    _chaveNfeCtrl->setText(compra.chaveNfe.value_or(QString()));
    _observacoesCtrl->setPlainText(compra.observacoes.value_or(QString()));
    _valorFinalCtrl->setText(QString::number(compra.valorFinal, 'f', 2));
    QList<ItemCompra> itens;
    itens.reserve(compra.itens.size());
    // Only product, quantity and unit price are copied into each row's item.
    for (const CompraItem &i : compra.itens)
        itens.append(
            {.produtoId = i.produtoId, .quantidade = i.quantidade, .precoUnitario = i.precoUnitario});
    _substituirItens(itens);
}

void CompraFormDialog::_substituirItens(const QList<ItemCompra> &itens) {
    // These rows are deleted at once because this call never comes from one of their own signals.
    for (CompraItemRow *linha : std::as_const(_linhas))
        delete linha;
    _linhas.clear();
    // Built hidden and shown at once: a 500-line import lays out once, not once per line.
    _conteudo->setUpdatesEnabled(false);
    for (const ItemCompra &item : itens)
        _adicionarLinha(item);
    _conteudo->setUpdatesEnabled(true);
    _mostrarTotais();
}

CompraItemRow *CompraFormDialog::_adicionarLinha(const ItemCompra &item) {
    // The row gets the shared model and the id-to-row map, so it starts on its product's entry.
    auto *linha = new CompraItemRow(item, _modeloProdutos, _linhaDoProduto, _conteudo);
    _linhasLayout->addWidget(linha);
    _linhas.append(linha);
    connect(linha, &CompraItemRow::changed, this, &CompraFormDialog::_mostrarTotais);
    // The position is looked up when the click arrives, so earlier removals never leave a stale
    // index.
    connect(linha, &CompraItemRow::removeRequested, this,
            [this](CompraItemRow *quem) { _removerItem(int(_linhas.indexOf(quem))); });
    return linha;
}

void CompraFormDialog::_adicionarItem() {
    // An empty item starts with no product, which refusal() rejects until one is chosen.
    CompraItemRow *linha = _adicionarLinha(ItemCompra{});
    _mostrarTotais();
    linha->produto()->setFocus();
    // Scrolls the new row into view, which matters in a long list.
    scrollArea()->ensureWidgetVisible(linha);
}

void CompraFormDialog::_removerItem(int posicao) {
    // indexOf gives -1 for a row no longer in the list, and that case is ignored here.
    if (posicao < 0 || posicao >= _linhas.size()) return;
    CompraItemRow *linha = _linhas.takeAt(posicao);
    // Hidden at once so the layout drops it.
    linha->hide();
    // deleteLater is used because this call comes from the row's own button signal, and deleting
    // the sender during its emission is not allowed.
    linha->deleteLater();
    _mostrarTotais();
}

QDateTime CompraFormDialog::dataCompra() const {
    return _dataCompraField->momento();
}

QList<ItemCompra> CompraFormDialog::itens() const {
    QList<ItemCompra> itens;
    itens.reserve(_linhas.size());
    for (const CompraItemRow *linha : _linhas)
        itens.append(linha->item());
    return itens;
}

Cents CompraFormDialog::valorBruto() const {
    // Summed in Cents, row by row.
    Cents soma;
    for (const CompraItemRow *linha : _linhas)
        soma += linha->item().total();
    return soma;
}

CompraDraft CompraFormDialog::draft() const {
    CompraDraft d;
    // No supplier gives 0; refusal() blocks that through the supplier check.
    d.fornecedorId = _fornecedorId.value_or(0);
    d.dataCompra = dataCompra();
    // Blank or unreadable text falls back to the gross total. With rows totalling 150.00, a blank
    // field sends 150.00 and "120,00" sends 120.
    d.valorFinal = parseBrDouble(_valorFinalCtrl->text().trimmed()).value_or(valorBruto().amount());
    d.formaPagamento = _formaPagamento;
    // The key is sent as typed or imported, so it can be longer than 44 characters.
    d.chaveNfe = _chaveNfeCtrl->text();
    d.xmlImportado = _importado;
    d.observacoes = _observacoesCtrl->toPlainText();
    d.itens.reserve(_linhas.size());
    for (const CompraItemRow *linha : _linhas) {
        const ItemCompra &item = linha->item();
        d.itens.append({item.produtoId, item.quantidade, item.precoUnitario});
    }
    return d;
}

std::optional<QString> CompraFormDialog::refusal() {
    // The base's field checks, including the supplier, come first.
    if (std::optional<QString> campos = FormDialog::refusal()) return campos;
    if (_linhas.isEmpty()) return QStringLiteral("Adicione pelo menos um item");
    for (int i = 0; i < _linhas.size(); ++i)
        if (_linhas[i]->item().produtoId == 0)
            return QStringLiteral("Selecione o produto no item %1").arg(i + 1);
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> CompraFormDialog::send() {
    ComprasProvider &provider = _comprasProvider;
    // An id exists only when editing.
    const std::optional<qint64> id = _compra ? std::optional(_compra->id) : std::nullopt;
    CompraDraft compra = draft();
    if (id) co_return co_await saving(provider.atualizarCompra(*id, std::move(compra)));
    try {
        // The create is awaited here rather than through saving() so its failure can be split in
        // two.
        co_await provider.criarCompra(std::move(compra));
    } catch (const std::exception &e) {
        // When the provider cannot tell whether the purchase was stored, the outcome is unknown
        // and carries the error text.
        if (provider.compraIncerta()) co_return Outcome::unknown(failureText(e));
        co_return saveFailure(e);
    }
    co_return Outcome::success();
}

QCoro::Task<RequestDialog::LookUp> CompraFormDialog::lookUp() {
    ComprasProvider &provider = _comprasProvider;
    // A failed search reaches the base, which says so and keeps the purchase unknown.
    const ResultadoVerificacao resultado = co_await provider.verificarCompra();
    // A completed check counts as success with no text; the result itself goes to the base.
    co_return LookUp{resultado, Outcome::success(), QString()};
}
