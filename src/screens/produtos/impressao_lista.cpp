/*
 * Runs the product-list print flow. A button widget opens a modal dialog where the user picks a
 * category, the columns and the orientation. Once the dialog closes, the widget fetches the
 * products and the issuer, renders a PDF through ReportPdfService and passes it to the
 * PrintService. The dialog tracks the ticked column keys in _marcadas and enables "Imprimir" only
 * while that set is not empty. ProdutosImpressao reads the choices from the dialog before deleting
 * it. While a list is being produced, _imprimindo blocks a second run and a spinner replaces the
 * button.
 */
#include "screens/produtos/impressao_lista.h"

#include "printing/print_service.h"
#include "providers/auth_provider.h"
#include "providers/produtos_provider.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/filter_chip.h"
#include "widgets/flow_layout.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace produtos_screen {

// Any role string other than "admin", including an empty one, loses preco_custo and margem. The
// remaining columns keep the service's order.
QList<ProdutoColuna> colunasPermitidas(const QString &papel) {
    QList<ProdutoColuna> colunas = ReportPdfService::produtoColunasDisponiveis();
    if (papel != QLatin1String("admin"))
        colunas.removeIf([](const ProdutoColuna &c) {
            return c.key == QLatin1String("preco_custo") || c.key == QLatin1String("margem");
        });
    return colunas;
}

// Walks oferecidas rather than marcadas, so the result follows the catalogue's order. A ticked key
// that was never offered is dropped: marcadas {margem} with a non-admin list gives an empty
// result.
QList<ProdutoColuna> colunasEscolhidas(const QList<ProdutoColuna> &oferecidas,
                                       const QSet<QString> &marcadas) {
    QList<ProdutoColuna> colunas;
    for (const ProdutoColuna &c : oferecidas)
        if (marcadas.contains(c.key)) colunas << c;
    return colunas;
}

// A function-local static, built on the first call and shared by every dialog.
const QSet<QString> &ImprimirListaDialog::colunasIniciais() {
    static const QSet<QString> iniciais{QStringLiteral("descricao"), QStringLiteral("codigo_barras"),
                                        QStringLiteral("preco_venda"), QStringLiteral("estoque_atual")};
    return iniciais;
}

ImprimirListaDialog::ImprimirListaDialog(const QList<Categoria> &categorias,
                                         std::optional<qint64> categoriaInicial,
                                         const QList<ProdutoColuna> &colunas, QWidget *parent)
    : QDialog(parent) {
    setModal(true);
    setWindowTitle(QStringLiteral("Imprimir Lista de Produtos"));
    setFixedWidth(560);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("print"), &AppTheme::primaryColor,
                                         QStringLiteral("Imprimir Lista de Produtos"), this));
    layout->addSpacing(4);

    _categoria = new QComboBox(this);
    _categoria->addItem(QStringLiteral("Todas"));
    for (const Categoria &c : categorias)
        _categoria->addItem(c.nome, c.id);
    // findData gives -1 when the screen's category is not in the list, and std::max turns that
    // into index 0, "Todas". "Todas" carries no data, so categoriaId() answers nullopt for it.
    const int inicial = categoriaInicial ? _categoria->findData(*categoriaInicial) : 0;
    _categoria->setCurrentIndex(std::max(0, inicial));
    DialogKit::addField(layout, QStringLiteral("Categoria"), _categoria);
    layout->addSpacing(4);

    layout->addWidget(ThemeKit::label(QStringLiteral("Colunas"), Style::TextStyle::LabelLarge, this));
    auto *grade = new QWidget(this);
    auto *fluxo = new FlowLayout(grade, 8);
    for (const ProdutoColuna &coluna : colunas) {
        auto *caixa = new QCheckBox(coluna.label, grade);
        caixa->setAccessibleName(coluna.label);
        // These boxes are ticked before any connection exists, so the toggled lambda does not run
        // for them. The next line seeds _marcadas by hand to match.
        caixa->setChecked(colunasIniciais().contains(coluna.key));
        if (caixa->isChecked()) _marcadas.insert(coluna.key);
        fluxo->addWidget(caixa);
        _caixas.append({coluna.key, caixa});
        // _imprimir is only assigned further down the constructor. This is fine because the lambda
        // runs on a user toggle after construction has finished.
        connect(caixa, &QCheckBox::toggled, this, [this, key = coluna.key](bool marcada) {
            if (marcada)
                _marcadas.insert(key);
            else
                _marcadas.remove(key);
            _imprimir->setEnabled(!_marcadas.isEmpty());
        });
    }
    layout->addWidget(grade);
    layout->addSpacing(4);

    auto *orientacao = new QHBoxLayout;
    orientacao->setSpacing(8);
    orientacao->addWidget(ThemeKit::label(QStringLiteral("Orientação:"), Style::TextStyle::LabelLarge, this));
    auto *paisagem = new FilterChip(QStringLiteral("Paisagem"), this);
    auto *retrato = new FilterChip(QStringLiteral("Retrato"), this);
    for (FilterChip *chip : {paisagem, retrato}) {
        chip->setCheckable(true);
        chip->setAccessibleName(chip->text());
        orientacao->addWidget(chip);
    }
    orientacao->addStretch(1);
    // With an exclusive group, exactly one chip stays checked. That is why only paisagem is
    // connected: checking "Retrato" unchecks "Paisagem", and its toggled(false) sets _paisagem to
    // false.
    auto *grupo = new QButtonGroup(this);
    grupo->setExclusive(true);
    grupo->addButton(paisagem);
    grupo->addButton(retrato);
    // This is checked before the connection below exists, so _paisagem relies on its default of
    // true to match.
    paisagem->setChecked(true);
    connect(paisagem, &FilterChip::toggled, this, [this](bool marcado) { _paisagem = marcado; });
    layout->addLayout(orientacao);
    layout->addSpacing(8);

    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(cancelar, Style::Variant::Outlined);
    ThemeKit::dialogButton(cancelar);
    _imprimir = ThemeKit::actionButton(QStringLiteral("print"), QStringLiteral("Imprimir"),
                                       Style::Variant::Filled, this);
    ThemeKit::dialogButton(_imprimir);
    _imprimir->setEnabled(!_marcadas.isEmpty());
    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(12);
    botoes->addStretch(1);
    botoes->addWidget(cancelar);
    botoes->addWidget(_imprimir);
    layout->addLayout(botoes);
    // "Cancelar" answers respostaNao (2), which differs from Rejected (0), the answer given by
    // Escape or closing the window.
    connect(cancelar, &QPushButton::clicked, this, [this] { done(respostaNao); });
    connect(_imprimir, &QPushButton::clicked, this, &QDialog::accept);
}

void ImprimirListaDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The column boxes wrap to the dialog's width; the dialog is as tall as they need, no taller.
    if (const int altura = heightForWidth(width()); altura > 0) resize(width(), altura);
}

std::optional<qint64> ImprimirListaDialog::categoriaId() const {
    // An invalid QVariant means the data-less "Todas" item is selected.
    const QVariant v = _categoria->currentData();
    return v.isValid() ? std::optional(v.toLongLong()) : std::nullopt;
}

// A linear search over the boxes in offer order. It returns nullptr for a key that was not
// offered, such as preco_custo for a non-admin.
QCheckBox *ImprimirListaDialog::caixaDaColuna(const QString &key) const {
    for (const auto &[k, caixa] : _caixas)
        if (k == key) return caixa;
    return nullptr;
}

// ------------------------------------------------------------------ print button

ProdutosImpressao::ProdutosImpressao(ProdutosProvider &provider, AuthProvider &auth,
                                     PrintService &printService,
                                     std::function<std::optional<qint64>()> categoriaDaTela, QWidget *parent)
    : QWidget(parent)
    , _provider(provider)
    , _auth(auth)
    , _printService(printService)
    , _categoriaDaTela(std::move(categoriaDaTela)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _botao = new QToolButton(this);
    _botao->setIcon(Icons::icon(QStringLiteral("print"), AppTheme::textSecondary(), 22));
    _botao->setIconSize(QSize(22, 22));
    _botao->setToolTip(QStringLiteral("Imprimir lista (A4)"));
    _botao->setAccessibleName(QStringLiteral("Imprimir lista (A4)"));
    _botao->setAutoRaise(true);
    _spinner = new Spinner(20, this);
    _spinner->hide();
    layout->addWidget(_botao);
    layout->addWidget(_spinner);
    connect(_botao, &QToolButton::clicked, this, [this] { _abrirDialogoImpressao(); });
}

// Keeps the flag and the visible control in step: the button when idle, the spinner while
// printing.
void ProdutosImpressao::_setImprimindo(bool imprimindo) {
    _imprimindo = imprimindo;
    _botao->setVisible(!imprimindo);
    _spinner->setVisible(imprimindo);
}

QCoro::Task<> ProdutosImpressao::_abrirDialogoImpressao() {
    // A click while a list is still being produced is ignored.
    if (_imprimindo) co_return;
    // The widget may be destroyed while the dialog is awaited, so it is tracked through a
    // QPointer.
    QPointer<ProdutosImpressao> self(this);
    const QList<ProdutoColuna> oferecidas = colunasPermitidas(_auth.papelUsuario());
    const QList<Categoria> categorias = _provider.categorias();
    // An empty categoriaDaTela function gives nullopt, so the dialog starts on "Todas".
    auto *dialog = new ImprimirListaDialog(categorias, _categoriaDaTela ? _categoriaDaTela() : std::nullopt,
                                           oferecidas, this);
    QPointer<ImprimirListaDialog> guard(dialog);
    const int resposta = co_await awaitDialog(dialog);
    // Stops if the dialog was destroyed or if self fails stillShown while the dialog was open.
    if (!guard || !stillShown(self)) co_return;
    // All choices are copied out before deleteLater, because nothing may touch the dialog after it
    // is scheduled for deletion.
    const std::optional<qint64> categoriaId = guard->categoriaId();
    const QSet<QString> marcadas = guard->marcadas();
    const bool paisagem = guard->paisagem();
    guard->deleteLater();
    // Both Rejected and respostaNao end here. An empty set also ends here, although "Imprimir" is
    // disabled in that case.
    if (resposta != QDialog::Accepted || marcadas.isEmpty()) co_return;

    const QList<ProdutoColuna> colunas = colunasEscolhidas(oferecidas, marcadas);
    std::optional<QString> nome;
    // The name comes from the same category list the dialog was given. An id with no match leaves
    // nome empty.
    if (categoriaId)
        for (const Categoria &c : categorias)
            if (c.id == *categoriaId) {
                nome = c.nome;
                break;
            }
    co_await _gerarEImprimirLista(categoriaId, nome, colunas, paisagem);
}

QCoro::Task<> ProdutosImpressao::_gerarEImprimirLista(std::optional<qint64> categoriaId,
                                                      std::optional<QString> nomeCategoria,
                                                      QList<ProdutoColuna> colunas, bool paisagem) {
    QPointer<ProdutosImpressao> self(this);
    // A local reference, so the provider stays reachable in the coroutine frame without going
    // through `this`.
    ProdutosProvider &provider = _provider;
    // Cost price and margin print for administrators only, whoever chose the columns.
    const QList<ProdutoColuna> permitidas = colunasPermitidas(_auth.papelUsuario());
    // Drops any column whose key is not among those the current role allows, even one passed in
    // directly.
    colunas.removeIf([&permitidas](const ProdutoColuna &c) {
        return std::none_of(permitidas.begin(), permitidas.end(),
                            [&c](const ProdutoColuna &p) { return p.key == c.key; });
    });
    // Set before the first wait, so a click during fetching or rendering hits the guard in
    // _abrirDialogoImpressao.
    _setImprimindo(true);
    try {
        QList<Produto> produtos = co_await provider.buscarTodosParaImpressao(categoriaId);
        // Once the widget is gone, the flow stops silently, with no spinner to reset.
        if (!self) co_return;

        std::optional<Emitente> emitente = co_await provider.carregarEmitente();
        if (!self) co_return;

        // A named local: g++ 12 destroys a braced temporary inside a co_await twice.
        ProdutoListReport lista{.nomeCategoria = nomeCategoria,
                                .colunas = colunas,
                                .emitente = emitente,
                                .paisagem = paisagem,
                                .produtos = std::move(produtos)};
        // The report struct is moved into the generator, so the product list is not copied again.
        const QByteArray pdf = co_await ReportPdfService::generateProdutoListReport(std::move(lista));
        if (!self) co_return;
        // The print is awaited, so the spinner stays up until PrintService finishes. window()
        // gives it the top-level parent.
        co_await _printService.printPdf(pdf, QStringLiteral("Lista de Produtos"), window());
    } catch (const std::exception &e) {
        if (stillShown(self))
            SnackBar::show(this, QStringLiteral("Erro ao gerar a lista: ") + failureText(e));
    }
    // Reached after success or failure, so the button always comes back while the widget is still
    // shown.
    if (stillShown(self)) _setImprimindo(false);
}

} // namespace produtos_screen
