/*
 * A RequestDialog shell over a TrocaDevolucaoSession, which holds the search mode, found sales,
 * the loaded sale, its lines and the chosen type, refund form and reason. The widgets forward each
 * action to the session. The session's itensTrocados, encontradasMudaram and changed signals drive
 * _mostrarItens, _mostrarEncontradas and _refresh, which rebuild the view from the session.
 * Sending runs through RequestDialog's send/lookUp hooks, which await the session's _confirmar,
 * _verificar and _escolher. While an answer is lost, _aplicarTrava keeps the search, table and
 * settings locked so what was sent stays unchanged as it is checked.
 */
#include "screens/pdv/troca_devolucao_dialog.h"

#include "helpers/formatting.h"
#include "helpers/money.h"
#include "models/devolucao_documento.h"
#include "models/formas_pagamento.h"
#include "screens/pdv/troca_devolucao_delegates.h"
#include "screens/pdv/troca_devolucao_session.h"
#include "screens/pdv/troca_devolucao_textos.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/busy_button.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace troca_devolucao;

TrocaDevolucaoDialog::TrocaDevolucaoDialog(DevolucoesProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _sessao(new TrocaDevolucaoSession(provider, this)) {
    // Gives the session a way to ask whether the dialog is currently visible.
    _sessao->setShown([this] { return isVisible(); });
    // Opened over a return in doubt: what was sent, before anything is built from it.
    const std::optional<QString> falhaIncerta = _sessao->_restaurarDevolucaoIncerta();
    setWindowTitle(QStringLiteral("Troca / Devolucao"));
    setLostAnswerRecord({.name = QStringLiteral("a devolucao"),
                         .title = QStringLiteral("Devolucao"),
                         .feminine = true,
                         .confirmAfterNotFound = true,
                         .giveUp = QStringLiteral("Desistir da devolucao")});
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

    _caixaErro = caixaErro(&_textoErro, corpo);
    colunas->addWidget(_caixaErro);

    _vendaCarregada = new QWidget(corpo);
    auto *carregada = new QVBoxLayout(_vendaCarregada);
    carregada->setContentsMargins(0, 0, 0, 0);
    carregada->setSpacing(14);
    carregada->addWidget(_buildDadosVenda());
    carregada->addWidget(_buildTabelaItens());
    carregada->addWidget(_buildConfigDevolucao());
    colunas->addWidget(_vendaCarregada);
    colunas->addStretch(1);
    rolagem->setWidget(corpo);
    raiz->addWidget(rolagem, 1);

    _rodape = new QWidget(this);
    auto *rodapeLayout = new QVBoxLayout(_rodape);
    rodapeLayout->setContentsMargins(24, 12, 24, 16);
    rodapeLayout->setSpacing(12);
    // What is selected and its total stay in view above the buttons (and a lost answer's message between
    // them) while the fields scroll.
    _resumo = _buildResumo();
    rodapeLayout->addWidget(_resumo);
    // buttonRow supplies the confirm button that _atualizarResumo relabels and enables.
    rodapeLayout->addLayout(buttonRow({.confirm = QStringLiteral("Confirmar Devolucao"),
                                       .icon = QStringLiteral("check"),
                                       .busyText = QString(),
                                       .variant = Style::Variant::Success}));
    raiz->addWidget(ThemeKit::divider(this));
    raiz->addWidget(_rodape);

    // The lines first: the rest of what is shown reads them.
    connect(_sessao, &TrocaDevolucaoSession::itensTrocados, this, &TrocaDevolucaoDialog::_mostrarItens);
    connect(_sessao, &TrocaDevolucaoSession::encontradasMudaram, this,
            &TrocaDevolucaoDialog::_mostrarEncontradas);
    connect(_sessao, &TrocaDevolucaoSession::changed, this, &TrocaDevolucaoDialog::_refresh);

    // Tall enough for a sale of a few lines, never taller than the screen (the middle scrolls).
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Example: an available height of 900 gives min(720, 860) = 720, one of 600 gives 560, and
    // with no screen the height is 640.
    resize(700, tela ? std::min(720, tela->availableGeometry().height() - 40) : 640);
    // _motivo's initial text was set before its currentTextChanged connection, so the other-reason
    // field's text and visibility must be restored here. setAnswerLost comes before _refresh so
    // the footer shows and _aplicarTrava locks the fields.
    if (falhaIncerta) {
        _mostrarItens();
        _outroMotivo->setText(_sessao->outroMotivo());
        _outroMotivo->setVisible(_sessao->motivo() == devolucao::motivoOutro);
        setAnswerLost(*falhaIncerta);
    }
    _refresh();
    // Over a return in doubt the keyboard starts on the button that looks for it.
    if (falhaIncerta)
        confirmButton()->setFocus();
    else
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
    // Disabled by busyChanged while busy, so the dialog cannot be closed this way mid-send.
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
    // A chip only changes the session's mode; its checked look and icon colour are re-applied by
    // _refresh from porValor.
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
    // Both fields share the stack, so its height is pinned to one field's height.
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

    // The button and Enter in either field lead to the same search, which follows the session's
    // mode.
    connect(_buscar, &QPushButton::clicked, this, &TrocaDevolucaoDialog::_buscarNoModo);
    connect(_numero, &QLineEdit::returnPressed, this, &TrocaDevolucaoDialog::_buscarNoModo);
    connect(_valor, &QLineEdit::returnPressed, this, &TrocaDevolucaoDialog::_buscarNoModo);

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
    // _mostrarEncontradas finds this scroll area by this exact name to size it.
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

QWidget *TrocaDevolucaoDialog::_buildDadosVenda() {
    auto *cartao = new QFrame(this);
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
    return cartao;
}

QWidget *TrocaDevolucaoDialog::_buildTabelaItens() {
    auto *secao = new QWidget(this);
    auto *layout = new QVBoxLayout(secao);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(ThemeKit::label(QStringLiteral("Itens da Venda"), Style::TextStyle::TitleSmall, secao));
    _model = new ItensModel(*_sessao, this);
    _tabela = tabelaItens(_model, secao);
    layout->addWidget(_tabela);

    // While a quantity is being typed (_digitando), the fields are not rebuilt, so the text under
    // the cursor is left alone; the summary is still updated.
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
    lado->addLayout(grupoDeOpcoes(QStringLiteral("Tipo"),
                                  {{QStringLiteral("Devolucao"), DevolucaoDocumento::tipoDevolucao},
                                   {QStringLiteral("Troca"), DevolucaoDocumento::tipoTroca}},
                                  _sessao->tipo(), &_grupoTipo, config));
    lado->addLayout(
        grupoDeOpcoes(QStringLiteral("Restituicao"),
                      FormasPagamento::rotulosECodigos(FormasPagamento::restituicaoDaTrocaNoCaixa()),
                      _sessao->forma(), &_grupoForma, config));
    lado->addStretch(1);
    layout->addLayout(lado);
    connect(_grupoTipo, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *b) { _sessao->setTipo(b->property("valor").toString()); });
    connect(_grupoForma, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *b) { _sessao->setForma(b->property("valor").toString()); });

    _motivo = new QComboBox(config);
    _motivo->addItems(devolucao::motivos);
    // Set before the currentTextChanged connection below, so the starting value does not call
    // setMotivo.
    _motivo->setCurrentText(_sessao->motivo());
    layout->addWidget(ThemeKit::fieldLabel(QStringLiteral("Motivo"), _motivo, config));
    layout->addWidget(_motivo);
    _outroMotivo = new QLineEdit(config);
    _outroMotivo->setPlaceholderText(QStringLiteral("Descreva o motivo"));
    _outroMotivo->setAccessibleName(QStringLiteral("Descreva o motivo"));
    layout->addWidget(_outroMotivo);
    connect(_motivo, &QComboBox::currentTextChanged, this, [this](const QString &motivo) {
        _sessao->setMotivo(motivo);
        _outroMotivo->setVisible(motivo == devolucao::motivoOutro);
    });
    connect(_outroMotivo, &QLineEdit::textChanged, _sessao, &TrocaDevolucaoSession::setOutroMotivo);
    // Hidden until the chosen reason is devolucao::motivoOutro.
    _outroMotivo->hide();
    return config;
}

QWidget *TrocaDevolucaoDialog::_buildResumo() {
    // Parented to _rodape, so the footer must exist before this is called.
    QFrame *resumo = caixaTingida(QStringLiteral("resumoDevolucao"), AppTheme::warning(), _rodape);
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
    // Focus moves to the field of the new mode.
    _sessao->_setModo(porValor);
    (porValor ? _valor : _numero)->setFocus();
}

void TrocaDevolucaoDialog::_buscarNoModo() {
    // Also guards Enter in the fields, which stay usable while busy.
    if (isBusy()) return; // nothing is searched while a return is being recorded
    if (_sessao->porValor())
        _sessao->_buscarPorValor(_valor->text());
    else
        _sessao->_buscarVenda(_numero->text());
}

void TrocaDevolucaoDialog::_mostrarItens() {
    const QList<ItemDevolucao> &itens = _sessao->itens();
    // An empty list clears the model instead of setting zero rows.
    if (itens.isEmpty())
        _model->clear();
    else
        _model->setRows(itens);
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
    const std::optional<QList<VendaEncontrada>> &encontradas = _sessao->encontradas();
    // Without a result list the old rows are gone and nothing is added; _refresh hides the frame.
    if (!encontradas) return;
    _tituloEncontradas->setText(QString::number(encontradas->size()) +
                                QStringLiteral(" vendas encontradas — selecione:"));
    for (const VendaEncontrada &venda : *encontradas) {
        QPushButton *linha = linhaEncontrada(venda, _linhasEncontradas->parentWidget());
        const QString numero = venda.numero;
        // Each row captures its own sale number; a tap while busy is ignored.
        connect(linha, &QPushButton::clicked, this, [this, numero] {
            if (!isBusy()) _sessao->_carregarVenda(numero);
        });
        _linhasEncontradas->addWidget(linha);
    }
    // As tall as the rows, up to 200; more rows scroll.
    auto *rolagem = _listaEncontradas->findChild<QScrollArea *>(QStringLiteral("rolagemEncontradas"));
    // Example: 3 sales give 3 × 56 = 168 px, while 5 would give 280 and are capped at 200.
    rolagem->setFixedHeight(std::min(200, int(encontradas->size()) * kAlturaEncontrada));
}

// ------------------------------------------------------------------ items

void TrocaDevolucaoDialog::_editarQuantidade(int row, const QString &texto) {
    // The row comes from a persistent index and is checked again in case the model changed size.
    if (row < 0 || row >= _model->rowCount()) return;
    // Kept between 0 and what may still come back; the field shows the kept value at the next redraw.
    const QScopedValueRollback guarda(_digitando, true);
    _sessao->limitarQuantidade(row, texto);
    _model->mostrar(row);
}

// The "Devolver" fields: one for each ticked item, made afresh with the stored quantity.
void TrocaDevolucaoDialog::_sincronizarCampos() {
    for (int row = 0; row < _model->rowCount(); ++row) {
        const QModelIndex celula = _model->index(row, ColunaDevolver);
        const ItemDevolucao &item = _model->record(row);
        QWidget *celulaAtual = _tabela->indexWidget(celula);
        // Any existing field is found inside the box that was placed in the cell.
        auto *campo = celulaAtual ? celulaAtual->findChild<QLineEdit *>() : nullptr;
        if (!item.selecionado) {
            // Unticking removes the cell's widget.
            if (celulaAtual) _tabela->setIndexWidget(celula, nullptr);
            continue;
        }
        if (!campo) {
            QWidget *caixa = campoDevolver(item, &campo);
            _tabela->setIndexWidget(celula, caixa);
            // A persistent index follows the row, and the edit does nothing once the model has
            // lost it.
            const QPersistentModelIndex onde(celula);
            connect(campo, &QLineEdit::textEdited, this, [this, onde](const QString &texto) {
                if (onde.isValid()) _editarQuantidade(onde.row(), texto);
            });
            // Enter rewrites every field with its stored, limited quantity.
            connect(campo, &QLineEdit::returnPressed, this, [this] { _sincronizarCampos(); });
        }
        campo->setText(devolucao::fmtQtd(item.quantidade));
    }
    _atualizarResumo();
}

void TrocaDevolucaoDialog::_atualizarResumo() {
    const int selecionados = _sessao->_itensSelecionados();
    _resumoTexto->setText(devolucao::textoSelecionados(selecionados));
    _resumoTotal->setText(QStringLiteral("Total: ") + formatMoney(_sessao->_valorTotalDevolucao()));
    // While busy only the texts change; the confirm button's label and state stay as the busy
    // handling left them.
    if (isBusy()) return;
    confirmButton()->setText(isAnswerLost() ? QStringLiteral("Verificar Devolucao")
                                            : QStringLiteral("Confirmar Devolucao"));
    confirmButton()->setAccessibleName(confirmButton()->text());
    // A lost answer keeps the button enabled for verifying even with no item ticked.
    confirmButton()->setEnabled(isAnswerLost() || selecionados >= 1);
}

// ------------------------------------------------------------------ the whole view

void TrocaDevolucaoDialog::_refresh() {
    const auto destaque = [](QPushButton *chip, const QString &icone, bool escolhido) {
        const QColor cor = escolhido ? AppTheme::primaryColor() : AppTheme::textSecondary();
        chip->setChecked(escolhido);
        chip->setIcon(Icons::icon(icone, cor, 18));
    };
    const bool porValor = _sessao->porValor();
    destaque(_chipNumero, QStringLiteral("receipt"), !porValor);
    destaque(_chipValor, QStringLiteral("attach_money"), porValor);
    _campos->setCurrentWidget(porValor ? _valor : _numero);
    // Shows the search button's spinner while the session is loading.
    _buscar->setBusy(_sessao->isLoading());

    _listaEncontradas->setVisible(_sessao->encontradas().has_value());

    const std::optional<QString> &erro = _sessao->erro();
    _caixaErro->setVisible(erro.has_value());
    if (erro) _textoErro->setText(*erro);

    const std::optional<VendaDocumento> &venda = _sessao->venda();
    _vendaCarregada->setVisible(venda.has_value());
    // A return in doubt is looked for even when its sale is not shown.
    _rodape->setVisible(venda.has_value() || isAnswerLost());
    _resumo->setVisible(venda.has_value());
    if (venda) {
        _vendaTitulo->setText(QStringLiteral("Venda #") + venda->numero);
        _vendaDetalhe->setText(
            devolucao::dataComoEscrita(venda->criadoEm, QStringLiteral("dd/MM/yyyy HH:mm")) +
            QStringLiteral("  •  ") + clienteOuConsumidor(venda->clienteNome));
        _vendaTotal->setText(formatMoney(venda->total));
        // Header height, plus 2, plus 46 px per row, counting at least one row. With 3 rows that
        // is the header height plus 140, so the table never scrolls on its own.
        _tabela->setFixedHeight(_tabela->horizontalHeader()->height() + 2 +
                                kAlturaLinha * std::max(1, _model->rowCount()));
    }
    // The lock is applied before the fields are rebuilt from the model.
    _aplicarTrava();
    _sincronizarCampos();
}

// ------------------------------------------------------------------ confirming

std::optional<QString> TrocaDevolucaoDialog::refusal() {
    return _sessao->recusa();
}

QCoro::Task<RequestDialog::Outcome> TrocaDevolucaoDialog::send() {
    TrocaDevolucaoSession &sessao = *_sessao;
    // The session is bound before the await, and Incerto passes its failure on so the dialog
    // enters its lost-answer handling.
    const DialogSession::Envio envio = co_await sessao._confirmar();
    switch (envio.desfecho) {
    case Desfecho::Registrado:
        co_return Outcome::success();
    case Desfecho::Incerto:
        co_return Outcome::unknown(envio.falha);
    case Desfecho::Falhou:
        break;
    }
    // The red box says why, above the sale loaded again.
    co_return Outcome::failure();
}

QCoro::Task<RequestDialog::LookUp> TrocaDevolucaoDialog::lookUp() {
    TrocaDevolucaoSession &sessao = *_sessao;
    const DialogSession::Busca busca = co_await sessao._verificar();
    // The settle callback holds the session by reference, so it may only run while this dialog,
    // which owns the session, still exists.
    LookUp achado{busca.resultado, Outcome::success(), busca.falha};
    achado.lookAlikes = busca.parecidos;
    achado.settle = [&sessao](RegistroParecido escolhida) {
        return _escolhida(sessao, std::move(escolhida));
    };
    co_return achado;
}

QCoro::Task<RequestDialog::Outcome> TrocaDevolucaoDialog::_escolhida(TrocaDevolucaoSession &sessao,
                                                                     RegistroParecido escolhida) {
    const DialogSession::Busca busca = co_await sessao._escolher(std::move(escolhida));
    // Counts as settled only when the chosen record turns out to be registered.
    co_return co_await settledAs(busca.resultado == ResultadoVerificacao::Registrado, Outcome::success());
}

void TrocaDevolucaoDialog::lockForLostAnswer(bool) {
    // The flag is not used here; the lock and button text are recomputed from isAnswerLost.
    _aplicarTrava();
    _atualizarResumo();
}

void TrocaDevolucaoDialog::gaveUp() {
    _sessao->desistir();
}

void TrocaDevolucaoDialog::resendAccepted() {
    _sessao->reenviarMesmoAssim();
}

void TrocaDevolucaoDialog::succeeded() {
    // The success message stays for 3000 ms before the base class finishes.
    SnackBar::show(this, _sessao->mensagemSucesso(), SnackBar::Kind::Success, 3000,
                   QStringLiteral("check_circle"));
    RequestDialog::succeeded();
}

// The summary is updated first so the confirm button reflects the new busy state, then the close
// button and the lock.
void TrocaDevolucaoDialog::busyChanged(bool busy) {
    _atualizarResumo();
    _fechar->setEnabled(!busy);
    _aplicarTrava();
}

void TrocaDevolucaoDialog::_aplicarTrava() {
    // While a return already sent is looked for, what was sent stays as it was.
    const bool incerta = isAnswerLost();
    // The chips sit inside _secaoBusca, so a lost answer disables them through their parent even
    // when not busy. The table needs both idle and no lost answer.
    _chipNumero->setEnabled(!isBusy());
    _chipValor->setEnabled(!isBusy());
    _secaoBusca->setEnabled(!incerta);
    _tabela->setEnabled(!isBusy() && !incerta);
    _secaoConfig->setEnabled(!incerta);
}
