/*
 * Provides the product form's combo/kit section: a checkbox that shows or hides a card of
 * component products, each with an editable quantity, a line total and a remove button, plus a
 * chip with the sum of all lines. `_componentes` is the one list the rows are built from. Adding,
 * removing or replacing components rebuilds every row widget, while a typed quantity only updates
 * that component and refreshes the totals, so the field being typed into survives. Adding opens a
 * modal search dialog that filters out combos, inactive products, components already listed and
 * the product itself; the chosen product is appended only when the dialog is accepted.
 */
#include "screens/produtos/combo_componentes.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "providers/produtos_provider.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/search_picker.h"
#include "widgets/theme_kit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using produto_form::ComboComponente;

// ---------------------------------------------------------------- the search

BuscaComponenteDialog::BuscaComponenteDialog(ProdutosProvider &provider, QList<qint64> excluidos,
                                             QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("buscaComponente"));
    setModal(true);
    setWindowTitle(QStringLiteral("Buscar Produto"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    QLabel *titulo = ThemeKit::label(QStringLiteral("Buscar Produto"), Style::TextStyle::TitleLarge, this);
    titulo->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(titulo);

    // The search lambda holds `provider` by reference and owns its own copy of the excluded ids.
    // Results are filtered after they arrive, so a search can come back shorter than the
    // provider's answer, or empty.
    _resultados = new SearchPickerModel<Produto>(
        [](const Produto &p) { return p.descricao; },
        [&provider, excluidos = std::move(excluidos)](QString texto) -> QCoro::Task<QList<Produto>> {
            QList<Produto> produtos = co_await provider.buscarComponentes(std::move(texto));
            produtos.removeIf(
                [&excluidos](const Produto &p) { return p.isCombo || !p.ativo || excluidos.contains(p.id); });
            co_return produtos;
        },
        // Counted as typed, blanks included; a shorter text leaves the results, and a failure too.
        {.minimo = 2, .curto = SearchRules::Curto::Mantem});
    _picker = new SearchPicker(
        _resultados,
        [](QHBoxLayout *linha, const Produto &p) {
            PickList::preencher(linha,
                                {.titulo = p.descricao,
                                 .detalhe = produto_form::reais(p.precoVenda) + QStringLiteral(" | Est: ") +
                                            formatQuantidade(p.estoqueAtual),
                                 .espacoDoDetalhe = 0});
        },
        {.dica = QStringLiteral("Buscar por nome, codigo..."),
         .nome = QStringLiteral("Buscar produto"),
         .gatilho = SearchPicker::Gatilho::Mudanca,
         .vazio = QStringLiteral("Digite para buscar produtos"),
         .espacamento = 8},
        this);
    _picker->setFixedSize(400, 350);
    _picker->lista()->setAccessibleName(QStringLiteral("Resultados"));
    _picker->lista()->setAparencia(ChoiceRow::Aparencia::Divisoria);
    _picker->lista()->setEspacamento(0);
    layout->addWidget(_picker);

    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    Style::set(fechar, Style::Variant::Text);
    ThemeKit::dialogButton(fechar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    layout->addLayout(botoes);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // The chosen record is stored before accept(), so escolhido() is already set when the awaiting
    // caller resumes.
    connect(_picker, &SearchPicker::escolhida, this, [this](int i) {
        _escolhido = _resultados->record(i);
        accept();
    });
    _picker->setFocus();
}

// ---------------------------------------------------------------- the section

ComboComponentes::ComboComponentes(ProdutosProvider &provider, std::optional<qint64> produtoId,
                                   QWidget *parent)
    : QFrame(parent)
    , _provider(provider)
    , _produtoId(produtoId) {
    setObjectName(QStringLiteral("comboComponentes"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *linha = new QHBoxLayout;
    auto *interruptor = new QCheckBox(QStringLiteral("Este produto e um combo/kit"), this);
    interruptor->setObjectName(QStringLiteral("comboSwitch"));
    interruptor->setAccessibleName(interruptor->text());
    _interruptor = interruptor;
    linha->addWidget(interruptor);
    linha->addStretch(1);
    _soma = ThemeKit::chip(QString(), AppTheme::accent(), this);
    _soma->setObjectName(QStringLiteral("comboSoma"));
    linha->addWidget(_soma);
    layout->addLayout(linha);
    // A click reaches setCombo with the checkbox already in the new state, so setCombo does not
    // set it again.
    connect(interruptor, &QCheckBox::toggled, this, &ComboComponentes::setCombo);

    _caixa = new QFrame(this);
    _caixa->setObjectName(QStringLiteral("comboCaixa"));
    Style::setCard(_caixa);
    auto *caixa = new QVBoxLayout(_caixa);
    caixa->setContentsMargins(12, 10, 12, 10);
    caixa->setSpacing(6);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(new IconLabel(
        QStringLiteral("inventory"), 18, [] { return AppTheme::accent(); }, _caixa));
    cabecalho->addWidget(
        ThemeKit::label(QStringLiteral("Componentes do Combo"), Style::TextStyle::TitleSmall, _caixa), 1);
    QPushButton *adicionar = ThemeKit::actionButton(QStringLiteral("add"), QStringLiteral("Adicionar"),
                                                    Style::Variant::Text, _caixa);
    adicionar->setObjectName(QStringLiteral("comboAdicionar"));
    ThemeKit::dialogButton(adicionar);
    connect(adicionar, &QPushButton::clicked, this, [this] { _adicionarComponente(); });
    cabecalho->addWidget(adicionar);
    caixa->addLayout(cabecalho);
    _linhas = new QVBoxLayout;
    _linhas->setSpacing(4);
    caixa->addLayout(_linhas);
    layout->addWidget(_caixa);

    _reconstruirLinhas();
    // Starts as a non-combo: the card and the sum chip stay hidden until the checkbox or a caller
    // turns the combo on.
    setCombo(false);
}

QWidget *ComboComponentes::interruptor() const {
    return _interruptor;
}

void ComboComponentes::setCombo(bool combo) {
    auto *interruptor = static_cast<QCheckBox *>(_interruptor);
    // Signals are blocked while the box is set from code, so toggled does not re-enter setCombo.
    if (interruptor->isChecked() != combo) {
        const QSignalBlocker bloqueio(interruptor);
        interruptor->setChecked(combo);
    }
    // comboAlterado is emitted only on a real change; calling setCombo with the current state
    // emits nothing.
    const bool mudou = combo != _isCombo;
    _isCombo = combo;
    _caixa->setVisible(combo);
    _atualizarTotais();
    if (mudou) emit comboAlterado(combo);
}

void ComboComponentes::setComponentes(QList<ComboComponente> componentes) {
    _componentes = std::move(componentes);
    _reconstruirLinhas();
}

// Merges by product id: the server's list comes first, in its order, followed by every local
// component whose id the server did not send. For example, server [A, B] and local [B, C] give [A,
// B, C], with B taken from the server's copy.
void ComboComponentes::receberDoServidor(const QList<ComboComponente> &doServidor) {
    QList<ComboComponente> lista = doServidor;
    for (const ComboComponente &c : _componentes) {
        const bool jaVeio = std::any_of(lista.begin(), lista.end(), [&c](const ComboComponente &s) {
            return s.produtoId == c.produtoId;
        });
        if (!jaVeio) lista.append(c);
    }
    setComponentes(lista);
}

void ComboComponentes::adicionar(const ComboComponente &componente) {
    _componentes.append(componente);
    _reconstruirLinhas();
}

void ComboComponentes::remover(int posicao) {
    // Positions outside the list are ignored rather than asserted.
    if (posicao < 0 || posicao >= _componentes.size()) return;
    _componentes.removeAt(posicao);
    _reconstruirLinhas();
}

void ComboComponentes::quantidadeDigitada(int posicao, const QString &texto) {
    if (posicao < 0 || posicao >= _componentes.size()) return;
    // Text that cannot be parsed leaves the stored quantity as it was. The rows are not rebuilt
    // here, so the field keeps its typed text and cursor.
    const std::optional<double> quantidade = produto_form::quantidadeDigitada(texto);
    if (!quantidade) return;
    _componentes[posicao] = _componentes[posicao].copyWith(*quantidade);
    _atualizarTotais();
}

void ComboComponentes::_reconstruirLinhas() {
    // Every item is taken out of the layout, including the empty-state label from a previous
    // build.
    while (QLayoutItem *item = _linhas->takeAt(0)) {
        // Later: the row's own remove button may be the one being clicked.
        if (QWidget *w = item->widget()) {
            w->hide();
            // Hiding and unparenting take the old row off screen and out of _caixa at once; only
            // its deletion is put off.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // _totais holds the total labels in row order and is cleared with the rows, so index i keeps
    // matching _componentes[i].
    _totais.clear();
    if (_componentes.isEmpty()) {
        QLabel *vazio = ThemeKit::label(QStringLiteral("Nenhum componente adicionado"),
                                        Style::TextStyle::BodyMedium, Style::Tone::Muted, _caixa);
        vazio->setObjectName(QStringLiteral("comboVazio"));
        vazio->setAlignment(Qt::AlignCenter);
        vazio->setMinimumHeight(40);
        _linhas->addWidget(vazio);
    }
    for (int i = 0; i < _componentes.size(); ++i) {
        const ComboComponente &c = _componentes.at(i);
        auto *linha = new QWidget(_caixa);
        linha->setObjectName(QStringLiteral("comboLinha"));
        auto *l = new QHBoxLayout(linha);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        auto *descricao = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, linha);
        descricao->setMinimumWidth(60);
        // An Ignored horizontal policy lets a long description shrink instead of widening the row;
        // the tooltip keeps the full text.
        descricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        descricao->setText(c.descricao);
        descricao->setToolTip(c.descricao);
        l->addWidget(descricao, 1);
        auto *quantidade = new QLineEdit(formatQuantidade(c.quantidade), linha);
        quantidade->setObjectName(QStringLiteral("comboQuantidade"));
        quantidade->setAccessibleName(QStringLiteral("Quantidade de ") + c.descricao);
        quantidade->setFixedSize(60, 30);
        quantidade->setAlignment(Qt::AlignCenter);
        quantidade->setValidator(
            new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, quantidade));
        connect(quantidade, &QLineEdit::textEdited, this,
                [this, i](const QString &t) { quantidadeDigitada(i, t); });
        l->addWidget(quantidade);
        auto *total = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Secondary, linha);
        total->setObjectName(QStringLiteral("comboTotal"));
        total->setMinimumWidth(80);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(total);
        _totais.append(total);
        auto *remover = new QToolButton(linha);
        remover->setObjectName(QStringLiteral("comboRemover"));
        remover->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::danger(), 18));
        remover->setToolTip(QStringLiteral("Remover"));
        remover->setAccessibleName(QStringLiteral("Remover ") + c.descricao);
        remover->setAutoRaise(true);
        // Removing from inside a click handler is allowed because _reconstruirLinhas only
        // schedules the row's deletion.
        connect(remover, &QToolButton::clicked, this, [this, i] { this->remover(i); });
        l->addWidget(remover);
        _linhas->addWidget(linha);
    }
    _atualizarTotais();
}

void ComboComponentes::_atualizarTotais() {
    // Bounded by both sizes, so no label is written past the end of either list if they ever
    // disagree.
    for (int i = 0; i < _totais.size() && i < _componentes.size(); ++i)
        _totais[i]->setText(produto_form::reais(produto_form::totalDaLinha(_componentes.at(i))));
    _soma->setText(QStringLiteral("Soma: ") +
                   produto_form::reais(produto_form::somaComponentes(_componentes)));
    // The chip shows only for a combo that has at least one component.
    _soma->setVisible(_isCombo && !_componentes.isEmpty());
}

QCoro::Task<> ComboComponentes::_adicionarComponente() {
    QList<qint64> excluidos;
    for (const ComboComponente &c : _componentes)
        excluidos.append(c.produtoId);
    // The product being edited is excluded as well, so a combo cannot list itself; with no id,
    // only the listed components are excluded.
    if (_produtoId) excluidos.append(*_produtoId);
    // The section may be destroyed while the dialog is open, so self is checked before any member
    // is touched after the await.
    QPointer self(this);
    // The dialog is tracked by QPointer because its parent window can delete it during the await.
    QPointer<BuscaComponenteDialog> dialog = new BuscaComponenteDialog(_provider, excluidos, window());
    const int resposta = co_await awaitDialog(dialog);
    std::optional<Produto> escolhido;
    if (dialog) {
        escolhido = dialog->escolhido();
        // The result is copied out before the dialog is scheduled for deletion.
        dialog->deleteLater();
    }
    // Nothing is added if the dialog was rejected, if the dialog or the section is gone, or if no
    // product was chosen.
    if (!self || resposta != QDialog::Accepted || !escolhido) co_return;
    adicionar(ComboComponente::fromProduto(*escolhido));
}
