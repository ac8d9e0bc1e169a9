/*
 * Runs the back office dialog that records a new return or exchange. A sale number typed in the
 * search row is looked up through the returns provider. A sale that is found is held in _estado
 * and shown as a summary plus one LinhaWidget per item. Each widget reports ticks, typed
 * quantities and states by its index, and _mostrarEscolhas repaints every widget and the value
 * from _estado. RequestDialog drives sending: refusal blocks sending, send writes the document,
 * and lookUp, _escolhida, gaveUp and resendAccepted deal with an answer that was lost. Search and
 * sending share the busy state through busyChanged.
 */
#include "screens/devolucoes/nova_devolucao_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "models/formas_pagamento.h"
#include "providers/devolucoes_provider.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/busy_button.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nova_devolucao {

namespace {

// The reasons offered, in order.
const QStringList motivos{QStringLiteral("Defeito"),          QStringLiteral("Arrependimento"),
                          QStringLiteral("Erro de operação"), QStringLiteral("Tamanho errado"),
                          QStringLiteral("Produto avariado"), QStringLiteral("Outro")};

// Each option's first string is shown and its second is kept as item data, which the dialog reads
// back through currentData.
QComboBox *seletor(const QList<std::pair<QString, QString>> &opcoes, QWidget *parent) {
    auto *combo = new QComboBox(parent);
    for (const auto &[rotulo, valor] : opcoes)
        combo->addItem(rotulo, valor);
    return combo;
}

} // namespace

LinhaWidget::LinhaWidget(const ItemDevolucao &linha, QWidget *parent)
    : QFrame(parent)
    , _linha(linha) {
    setObjectName(QStringLiteral("linhaDevolucao"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    _marca = new QCheckBox(this);
    AccessibleChoice::enable(_marca);
    _marca->setAccessibleName(linha.descricao);
    // A line with nothing left to return cannot be ticked at all.
    _marca->setEnabled(!linha.totalmenteDevolvido());
    row->addWidget(_marca);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    _descricao = ThemeKit::label(linha.descricao, Style::TextStyle::BodyMedium, this);
    _descricao->setEnabled(!linha.totalmenteDevolvido());
    if (linha.totalmenteDevolvido()) Style::set(_descricao, Style::Tone::Muted);
    textos->addWidget(_descricao);
    QLabel *detalhe =
        ThemeKit::label(QStringLiteral("Qtd: ") + formatQuantidade(linha.quantidadeVendida) +
                            QStringLiteral(" | Disp: ") + formatQuantidade(linha.quantidadeDisponivel) +
                            QStringLiteral(" | ") + formatMoney(linha.precoUnitario),
                        Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    detalhe->setObjectName(QStringLiteral("detalheLinha"));
    textos->addWidget(detalhe);
    row->addLayout(textos, 1);

    // The quantity and state fields stay hidden until mostrar shows the line as picked.
    _campos = new QWidget(this);
    auto *campos = new QHBoxLayout(_campos);
    campos->setContentsMargins(0, 0, 0, 0);
    campos->setSpacing(8);
    _quantidade = new QLineEdit(_campos);
    _quantidade->setPlaceholderText(QStringLiteral("Qtd"));
    _quantidade->setAccessibleName(QStringLiteral("Qtd"));
    _quantidade->setFixedWidth(70);
    // The validator limits the field to the quantity's number of decimals.
    _quantidade->setValidator(
        new CurrencyInputFormatter(CurrencyInputFormatter::kCasasQuantidade, _quantidade));
    _quantidade->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _estado = seletor({{QStringLiteral("Novo"), QStringLiteral("novo")},
                       {QStringLiteral("Usado"), QStringLiteral("usado")},
                       {QStringLiteral("Defeito"), QStringLiteral("defeito")}},
                      _campos);
    _estado->setAccessibleName(QStringLiteral("Estado"));
    _estado->setFixedWidth(100);
    campos->addWidget(_quantidade);
    campos->addWidget(_estado);
    row->addWidget(_campos);
    _campos->hide();

    // clicked, textEdited and activated fire only on the user's actions. mostrar's setChecked,
    // setText and setCurrentIndex therefore do not echo back into the dialog.
    connect(_marca, &QCheckBox::clicked, this, &LinhaWidget::alternado);
    connect(_quantidade, &QLineEdit::textEdited, this, &LinhaWidget::quantidadeDigitada);
    connect(_estado, &QComboBox::activated, this,
            [this] { emit estadoEscolhido(_estado->currentData().toString()); });
}

void LinhaWidget::mostrar(const ItemDevolucao &linha) {
    const bool escolhida = linha.selecionado;
    _marca->setChecked(escolhida);
    // The field is filled only when the line goes from unpicked to picked. Later repaints leave
    // the user's typing alone.
    if (escolhida && !_campos->isVisibleTo(this)) {
        // The field starts with the picked quantity and then keeps what the user types.
        _quantidade->setText(formatQuantidade(linha.quantidade));
        // An unknown state gives findData -1, which max turns into the first entry, "Novo".
        _estado->setCurrentIndex(std::max(0, _estado->findData(linha.estadoProduto)));
    }
    _campos->setVisible(escolhida);
    // The same box either way, only its tint changes: the line does not shift when it is ticked.
    ThemeKit::tintBox(this, AppTheme::primaryColor(), 6, escolhida ? 0.1 : 0.0, 0.0);
}

} // namespace nova_devolucao

using namespace nova_devolucao;

NovaDevolucaoDialog::NovaDevolucaoDialog(DevolucoesProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Nova Devolução / Troca"));
    setLostAnswerRecord({.name = QStringLiteral("a devolucao"),
                         .title = QStringLiteral("Devolucao"),
                         .feminine = true,
                         .giveUp = QStringLiteral("Desistir da devolucao")});
    setFixedWidth(700);
    // Never taller than the screen: its middle scrolls.
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Example: with 700 pixels available the dialog opens at min(720, 660) = 660 high. With no
    // screen at all it opens at 720.
    resize(700, tela ? std::min(720, tela->availableGeometry().height() - 40) : 720);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto *topo = new QVBoxLayout;
    topo->setContentsMargins(24, 14, 16, 10);
    topo->addLayout(DialogKit::headerRow(this, QStringLiteral("assignment_return"),
                                         QStringLiteral("Nova Devolução / Troca")));
    raiz->addLayout(topo);
    raiz->addWidget(ThemeKit::divider(this));

    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(rolagem);
    conteudo->setObjectName(QStringLiteral("novaDevolucaoCorpo"));
    auto *layout = new QVBoxLayout(conteudo);
    layout->setContentsMargins(24, 16, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(_buildBusca());

    // One message line serves failed searches, checks and writes alike, shown as a danger-tinted
    // box.
    _mensagem = addFailureLine(layout);
    _mensagem->setMargin(10);
    ThemeKit::tintBox(_mensagem, AppTheme::danger(), 8, 0.08, 0.5);

    layout->addWidget(_buildVenda());
    layout->addStretch(1);
    rolagem->setWidget(conteudo);
    raiz->addWidget(rolagem, 1);
    raiz->addWidget(_buildRodape());
    // Focus starts in the sale number, so a number can be typed and searched with Enter at once.
    _numero->setFocus();
}

QWidget *NovaDevolucaoDialog::_buildBusca() {
    auto *linha = new QWidget(this);
    auto *row = new QHBoxLayout(linha);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    _numero = new QLineEdit(linha);
    _numero->setPlaceholderText(QStringLiteral("Numero da venda..."));
    _numero->setAccessibleName(QStringLiteral("Numero da venda"));
    FieldActions::add(_numero, Icons::icon(QStringLiteral("receipt"), AppTheme::textMuted(), 18),
                      QLineEdit::LeadingPosition, QStringLiteral("Venda"));
    row->addWidget(_numero, 1);
    _buscar = new BusyButton(QStringLiteral("Buscar"), linha);
    _buscar->setBusyText(QString());
    _buscar->setSpinnerColor(AppTheme::onPrimary());
    _buscar->setMinimumWidth(96);
    ThemeKit::dialogButton(_buscar);
    row->addWidget(_buscar);
    // Enter in the field and the button both go through _buscarVenda, which carries the guards.
    connect(_numero, &QLineEdit::returnPressed, this, [this] { _buscarVenda(); });
    connect(_buscar, &QPushButton::clicked, this, [this] { _buscarVenda(); });
    return linha;
}

QWidget *NovaDevolucaoDialog::_buildVenda() {
    _secaoVenda = new QWidget(this);
    _secaoVenda->setObjectName(QStringLiteral("secaoVenda"));
    auto *layout = new QVBoxLayout(_secaoVenda);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *resumo = new QFrame(_secaoVenda);
    Style::setCard(resumo);
    auto *resumoLayout = new QVBoxLayout(resumo);
    resumoLayout->setContentsMargins(14, 10, 14, 10);
    resumoLayout->setSpacing(2);
    auto *topo = new QHBoxLayout;
    _vendaTitulo = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, resumo);
    _vendaTitulo->setObjectName(QStringLiteral("vendaTitulo"));
    _vendaTotal = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, Style::Tone::Accent, resumo);
    _vendaTotal->setObjectName(QStringLiteral("vendaTotal"));
    topo->addWidget(_vendaTitulo);
    topo->addStretch(1);
    topo->addWidget(_vendaTotal);
    resumoLayout->addLayout(topo);
    _vendaCliente = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Secondary, resumo);
    _vendaCliente->setObjectName(QStringLiteral("vendaCliente"));
    resumoLayout->addWidget(_vendaCliente);
    layout->addWidget(resumo);

    auto *seletores = new QHBoxLayout;
    seletores->setSpacing(16);
    auto *colunaTipo = new QVBoxLayout;
    _tipo = nova_devolucao::seletor({{QStringLiteral("Devolução"), DevolucaoDocumento::tipoDevolucao},
                                     {QStringLiteral("Troca"), DevolucaoDocumento::tipoTroca}},
                                    _secaoVenda);
    DialogKit::addField(colunaTipo, QStringLiteral("Tipo"), _tipo);
    auto *colunaRestituicao = new QVBoxLayout;
    _restituicao = nova_devolucao::seletor(
        FormasPagamento::rotulosECodigos(FormasPagamento::restituicaoDasDevolucoes()), _secaoVenda);
    DialogKit::addField(colunaRestituicao, QStringLiteral("Restituição"), _restituicao);
    seletores->addLayout(colunaTipo, 1);
    seletores->addLayout(colunaRestituicao, 1);
    layout->addLayout(seletores);

    _motivo = new QComboBox(_secaoVenda);
    _motivo->addItems(motivos);
    // The placeholder shows only while no entry is current, which the index of -1 below ensures.
    _motivo->setPlaceholderText(QStringLiteral("Selecione o motivo"));
    // No reason until the user picks one.
    _motivo->setCurrentIndex(-1);
    DialogKit::addField(layout, QStringLiteral("Motivo *"), _motivo);
    _observacoes = DialogKit::addNotesField(layout, QStringLiteral("Observações"), _secaoVenda);

    layout->addWidget(ThemeKit::label(QStringLiteral("Selecione os itens para devolver:"),
                                      Style::TextStyle::TitleSmall, _secaoVenda));
    auto *itens = new QFrame(_secaoVenda);
    itens->setObjectName(QStringLiteral("itensVenda"));
    ThemeKit::tintBox(itens, AppTheme::border(), 8, 0.0, 1.0);
    _linhasLayout = new QVBoxLayout(itens);
    _linhasLayout->setContentsMargins(1, 1, 1, 1);
    _linhasLayout->setSpacing(0);
    layout->addWidget(itens);

    // The sale section and the footer stay hidden until a sale is held, and _mostrarVenda toggles
    // them together.
    _secaoVenda->hide();
    return _secaoVenda;
}

// Under the fields, which scroll: the amount and the button that registers it, and a lost answer's message
// between them, stay in view whatever the height of the screen.
QWidget *NovaDevolucaoDialog::_buildRodape() {
    _rodape = new QWidget(this);
    _rodape->setObjectName(QStringLiteral("rodapeDevolucao"));
    auto *layout = new QVBoxLayout(_rodape);
    layout->setContentsMargins(24, 8, 24, 20);
    layout->setSpacing(12);

    _valorLinha = new QWidget(_rodape);
    _valorLinha->setObjectName(QStringLiteral("valorLinha"));
    auto *valorRow = new QHBoxLayout(_valorLinha);
    valorRow->setContentsMargins(0, 4, 0, 0);
    valorRow->addWidget(
        ThemeKit::label(QStringLiteral("Valor da Devolução:"), Style::TextStyle::TitleMedium, _valorLinha));
    valorRow->addStretch(1);
    _valor = ThemeKit::label(QString(), Style::TextStyle::HeadlineSmall, Style::Tone::Accent, _valorLinha);
    _valor->setObjectName(QStringLiteral("valorDevolucao"));
    valorRow->addWidget(_valor);
    layout->addWidget(_valorLinha);

    _registrar = new BusyButton(QStringLiteral("Registrar Devolução"), _rodape);
    _registrar->setBusyText(QString());
    _registrar->setSpinnerColor(AppTheme::onPrimary());
    _registrar->setFixedHeight(44);
    ThemeKit::dialogButton(_registrar);
    layout->addWidget(_registrar);
    connect(_registrar, &QPushButton::clicked, this, [this] { submit(); });
    // Called for the register button, which _buildRodape puts in the footer that stays in view.
    keepUnlocked(_registrar);

    _rodape->hide();
    return _rodape;
}

QCoro::Task<> NovaDevolucaoDialog::_buscarVenda() {
    const QString numero = _numero->text().trimmed();
    // An empty number, a search already running or a request in progress does nothing. A second
    // click therefore cannot start a second search.
    if (numero.isEmpty() || _buscando || isBusy()) co_return;
    _buscando = true;
    _buscar->setBusy(true);
    // The previous message and the previous sale are cleared before the await, so the old sale is
    // never shown beside a new search.
    _mostrarMensagem(std::nullopt);
    // The type, refund, reason and notes stay as chosen; the sale and its picks go.
    _estado.setVenda(std::nullopt);
    _mostrarVenda();

    // The QPointer tells whether the dialog is gone by the time the search answers. If it is, no
    // widget is touched.
    QPointer<NovaDevolucaoDialog> self(this);
    DevolucoesProvider &provider = _provider;
    std::optional<VendaDocumento> venda = co_await provider.buscarVenda(numero);
    if (!self) co_return;
    _buscando = false;
    _buscar->setBusy(false);
    // A sale whose id cannot be read could only be sent back as 0: it counts as not found.
    if (venda && !venda->id) {
        _mostrarMensagem(QStringLiteral("Venda nao encontrada"));
        co_return;
    }
    if (!venda) {
        // The provider's error, if it has one, is shown in place of the generic "not found" text.
        _mostrarMensagem(provider.error().value_or(QStringLiteral("Venda nao encontrada")));
        co_return;
    }
    _estado.setVenda(std::move(venda));
    _mostrarVenda();
}

void NovaDevolucaoDialog::_mostrarMensagem(const std::optional<QString> &texto) {
    if (texto)
        showFailure(*texto);
    else
        _mensagem->hide();
}

void NovaDevolucaoDialog::_mostrarVenda() {
    // Old line widgets are deleted before new ones are built, so the widget indices always match
    // _estado.itens().
    for (LinhaWidget *linha : std::as_const(_linhas))
        delete linha;
    _linhas.clear();
    const std::optional<VendaDocumento> &venda = _estado.venda();
    // Without a sale only the search row stays visible.
    _secaoVenda->setVisible(venda.has_value());
    _rodape->setVisible(venda.has_value());
    if (!venda) return;

    _vendaTitulo->setText(QStringLiteral("Venda #") + venda->numero);
    _vendaTotal->setText(QStringLiteral("Total: ") + formatMoney(venda->total));
    _vendaCliente->setText(QStringLiteral("Cliente: ") +
                           venda->clienteNome.value_or(QStringLiteral("Não identificado")));
    const QList<ItemDevolucao> &linhas = _estado.itens();
    for (int i = 0; i < linhas.size(); ++i) {
        auto *linha = new LinhaWidget(linhas.at(i), _linhasLayout->parentWidget());
        _linhasLayout->addWidget(linha);
        // Shown at once rather than on the layout's next pass, so that it takes a click as soon as it is
        // there.
        linha->show();
        _linhas.append(linha);
        // The index is captured per widget. Each signal then reaches the item at the same position
        // in _estado.
        connect(linha, &LinhaWidget::alternado, this, [this, i] { _toggleItem(i); });
        connect(linha, &LinhaWidget::quantidadeDigitada, this, [this, i](const QString &texto) {
            // Kept only when valid; the field keeps what was typed either way.
            if (_estado.setQuantidade(i, texto)) _mostrarEscolhas();
        });
        connect(linha, &LinhaWidget::estadoEscolhido, this,
                [this, i](const QString &estado) { _estado.setEstado(i, estado); });
    }
    // One repaint after building applies picks and the value to every new line.
    _mostrarEscolhas();
}

void NovaDevolucaoDialog::_toggleItem(int posicao) {
    _estado.alternar(posicao);
    _mostrarEscolhas();
}

void NovaDevolucaoDialog::_mostrarEscolhas() {
    for (int i = 0; i < _linhas.size(); ++i)
        _linhas.at(i)->mostrar(_estado.itens().at(i));
    // The value row is hidden while nothing is picked. Its text is still refreshed, so it is right
    // when the row reappears.
    _valorLinha->setVisible(!_estado.ordem().isEmpty());
    _valor->setText(formatMoney(_estado.valorTotal()));
}

QString NovaDevolucaoDialog::_motivoEscolhido() const {
    // An index of -1 means no reason was chosen, and the empty text is what makes the state's
    // check refuse the return.
    return _motivo->currentIndex() < 0 ? QString() : _motivo->currentText();
}

std::optional<QString> NovaDevolucaoDialog::refusal() {
    // With no sale the refusal is an empty text rather than a message, so nothing can be sent and
    // no reason is shown.
    if (!_estado.venda()) return QString();
    return _estado.recusa(_motivoEscolhido());
}

QCoro::Task<RequestDialog::Outcome> NovaDevolucaoDialog::send() {
    // The type and refund are sent as the codes kept in the combos' item data, not as their
    // labels.
    const DevolucaoDocumento documento =
        _estado.documento(_tipo->currentData().toString(), _motivoEscolhido(),
                          _restituicao->currentData().toString(), _observacoes->toPlainText());
    DevolucoesProvider &provider = _provider;
    const DevolucaoResultado resultado = co_await provider.criarDevolucao(documento);
    if (resultado) co_return sucesso();
    // An uncertain result becomes an unknown outcome, which leads to the lost-answer handling. Any
    // other failure falls back to a generic message.
    if (resultado.incerta) co_return Outcome::unknown(provider.error().value_or(QString()));
    co_return Outcome::failure(provider.error().value_or(QStringLiteral("Erro ao registrar devolucao")));
}

QCoro::Task<RequestDialog::LookUp> NovaDevolucaoDialog::lookUp() {
    DevolucoesProvider &provider = _provider;
    const Verificacao v = co_await provider.verificarDevolucao();
    // The check's result, the success to use if it was registered, and the provider's error are
    // packed for RequestDialog. The look-alikes are added after.
    LookUp achado{v.resultado, sucesso(), provider.error().value_or(QString())};
    achado.lookAlikes = v.parecidos;
    // settle captures only the provider, so choosing a look-alike works through the static
    // _escolhida without needing the dialog.
    achado.settle = [&provider](RegistroParecido escolhida) {
        return _escolhida(provider, std::move(escolhida.chave));
    };
    co_return achado;
}

QCoro::Task<RequestDialog::Outcome> NovaDevolucaoDialog::_escolhida(DevolucoesProvider &provider,
                                                                    QString chave) {
    const Verificacao escolhida = co_await provider.escolherParecida(std::move(chave));
    // The chosen look-alike counts as success only when the provider answers Registrado.
    co_return co_await settledAs(escolhida.resultado == ResultadoVerificacao::Registrado, sucesso());
}

void NovaDevolucaoDialog::gaveUp() {
    // Giving up on the uncertain return is passed to the provider.
    _provider.desistirDaDevolucaoIncerta();
}

void NovaDevolucaoDialog::resendAccepted() {
    // The provider holds back every return while one is in doubt.
    _provider.reenviarMesmoAssim();
}

RequestDialog::Outcome NovaDevolucaoDialog::sucesso() {
    return Outcome::success(QStringLiteral("Devolucao registrada com sucesso"), SnackBar::Kind::Success);
}

void NovaDevolucaoDialog::busyChanged(bool busy) {
    _registrar->setBusy(busy);
    // Search stays disabled while a request runs or a search is pending. The number becomes
    // read-only only during a request.
    _buscar->setEnabled(!busy && !_buscando);
    _numero->setReadOnly(busy);
}
