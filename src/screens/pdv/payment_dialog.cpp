/*
 * Builds and drives the sale-payment dialog: a scrolled column with the total, the entries, what
 * remains, the method buttons, the amount field, the store-credit section and the cash section,
 * with a warning box and a full-width confirming button below it. Each cashier action goes to the
 * PaymentSession first and then to _refresh, which reads the session again and sets texts,
 * visibility, enabled states and the height. Confirmation runs through RequestDialog's hooks:
 * refusal asks the session for a block, send records, lookUp searches for a sale whose answer was
 * lost, and succeeded closes and hands the sale on. While the dialog is busy, session changes do
 * not repaint it; busyChanged refreshes once it ends.
 */
#include "screens/pdv/payment_dialog.h"

#include "context/app_context.h"
#include "helpers/formatting.h"
#include "models/formas_pagamento.h"
#include "providers/clientes_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/crediario_section.h"
#include "screens/pdv/payment_delegates.h"
#include "screens/pdv/payment_session.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "screens/pdv/sale_completion.h"
#include "theme/app_theme.h"
#include "widgets/busy_button.h"
#include "widgets/icon_label.h"
#include "widgets/money_field.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pagamento;

// The session is created with the dialog as its parent, so it lives exactly as long as the dialog;
// the coroutines below reach it through a reference taken before they suspend.
PaymentDialog::PaymentDialog(AppContext &context, qint64 caixaId, QWidget *parent)
    : RequestDialog(parent)
    , _sessao(new PaymentSession(context.provider<PdvProvider>(), context.auth(),
                                 context.provider<ConfiguracoesProvider>(), caixaId, this))
    , _printService(context.printService()) {
    // The session gets a function rather than a flag, so each time it asks, it reads whether the
    // dialog is visible at that moment.
    _sessao->setShown([this] { return isVisible(); });
    setWindowTitle(QStringLiteral("Finalizar Venda"));
    setFixedWidth(560);
    setClosing(Closing::NotWhileBusy);
    // The sale stays unknown in its provider after the dialog closes, and shows again when it opens; closing
    // asks all the same, for the cart stays locked until it is looked for.
    setLostAnswerRecord({.name = QStringLiteral("a venda"),
                         .title = QStringLiteral("Venda"),
                         .feminine = true,
                         .confirmAfterNotFound = true});

    QVBoxLayout *outer = DialogKit::column(this, 12);
    outer->addLayout(
        DialogKit::headerRow(this, QStringLiteral("point_of_sale"), QStringLiteral("Finalizar Venda")));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The controls inside take the keyboard, not the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *conteudo = new QWidget(scroll);
    auto *layout = new QVBoxLayout(conteudo);
    // The 8-pixel right margin keeps the content clear of the vertical scroll bar, the only one
    // the area can show.
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(14);
    scroll->setWidget(conteudo);
    // Stretch 1 gives the scroll area all spare height; the warning box and the button row keep
    // their own sizes.
    outer->addWidget(scroll, 1);
    // The warning sits outside the scroll area, so it stays enabled when _refresh disables the
    // scrolled content.
    outer->addWidget(_buildAviso());

    _totalLabel = ThemeKit::label(QString(), Style::TextStyle::DisplayMedium, Style::Tone::Success, conteudo);
    _totalLabel->setObjectName(QStringLiteral("total"));
    _totalLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(_totalLabel);

    _entradasBox = new QWidget(conteudo);
    _entradasLayout = new QVBoxLayout(_entradasBox);
    _entradasLayout->setContentsMargins(0, 0, 0, 0);
    _entradasLayout->setSpacing(4);
    layout->addWidget(_entradasBox);
    _faltaLabel = ThemeKit::label(QString(), Style::TextStyle::TitleSmall, conteudo);
    _faltaLabel->setObjectName(QStringLiteral("falta"));
    _faltaLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(_faltaLabel);

    _metodos = _buildMetodos();
    layout->addWidget(_metodos);
    _dica = ThemeKit::label(QStringLiteral("Selecione a forma de pagamento"), Style::TextStyle::BodyMedium,
                            Style::Tone::Muted, conteudo);
    _dica->setAlignment(Qt::AlignCenter);
    layout->addWidget(_dica);
    _valorSection = _buildValorSection();
    layout->addWidget(_valorSection);
    // The section shares this dialog's session by reference; its signals are connected below,
    // after every widget exists.
    _crediario = new CrediarioSection(*_sessao, context.provider<ClientesProvider>(), conteudo);
    layout->addWidget(_crediario);
    _dinheiroSection = _buildValorRecebidoSection();
    layout->addWidget(_dinheiroSection);
    layout->addStretch(1);

    QHBoxLayout *botoes = buttonRow({QStringLiteral("Confirmar Pagamento"), QStringLiteral("check_circle"),
                                     QString(), Style::Variant::Success});
    // The dialog closes by its cross, Escape or a click outside; it has no cancelling button.
    cancelButton()->hide();
    confirmButton()->setMinimumHeight(48);
    // Across the whole width: the row's leading stretch goes.
    for (int i = botoes->count() - 1; i >= 0; --i)
        if (botoes->itemAt(i)->spacerItem()) delete botoes->takeAt(i);
    outer->addLayout(botoes);

    // The totals shown follow the sale, except while it is being recorded: the cart empties on success.
    connect(_sessao, &PaymentSession::changed, this, [this] {
        if (!isBusy()) _refresh();
    });
    connect(_sessao, &PaymentSession::limiteVerificado, this, &PaymentDialog::_limiteVerificado);
    connect(_crediario, &CrediarioSection::mudou, this, &PaymentDialog::_refresh);
    connect(_crediario, &CrediarioSection::alturaMudou, this, &PaymentDialog::_ajustarAltura);
    connect(_crediario, &CrediarioSection::creditoConfirmado, this, [this] {
        _refresh();
        confirmButton()->setFocus();
    });
    // _refresh and _ajustarAltura read _scroll, so it must be set before anything below can reach
    // them.
    _scroll = scroll;
    // Opened again over a sale whose answer never came: what was sent, as it was sent.
    if (const std::optional<QString> falha = _sessao->_restaurarEnvioIncerto()) {
        _crediario->mostrarClienteRestaurado();
        setAnswerLost(*falha);
    }
    // The labels were built empty; this first pass gives them their texts and sets which sections
    // show.
    _refresh();
    // The keyboard starts on the first method: the space bar chooses it, Tab moves on; over a sale already
    // sent, on the button that looks for it.
    if (isAnswerLost())
        confirmButton()->setFocus();
    else
        _focarMetodos();
}

// ---- building ------------------------------------------------------------------------------------------

QWidget *PaymentDialog::_buildAviso() {
    // Under the content, which is disabled while a sale already sent is looked for, and above the button
    // that looks for it.
    _avisoBox = new QFrame(this);
    _avisoBox->setObjectName(QStringLiteral("avisoIncerto"));
    ThemeKit::tintBox(_avisoBox, AppTheme::warning(), 8, 0.12, 0.6);
    auto *avisoLayout = new QHBoxLayout(_avisoBox);
    avisoLayout->setContentsMargins(12, 10, 12, 10);
    avisoLayout->addWidget(new IconLabel(QStringLiteral("warning"), 22, &AppTheme::warning, _avisoBox), 0,
                           Qt::AlignTop);
    _avisoTexto = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, _avisoBox);
    _avisoTexto->setWordWrap(true);
    avisoLayout->addWidget(_avisoTexto, 1);
    // Hidden until _refreshAviso finds a text in _aviso.
    _avisoBox->hide();
    return _avisoBox;
}

// Lays the methods out three to a row, with equal column widths.
QWidget *PaymentDialog::_buildMetodos() {
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    int i = 0;
    for (const Metodo &m : metodos()) {
        QToolButton *button = metodoButton(m, box);
        // Row is i / 3 and column is i % 3: the fifth method (i = 4) lands in row 1, column 1.
        grid->addWidget(button, i / 3, i % 3);
        // The pairs keep grid order, so _focarMetodos reaches the first enabled button the way a
        // reader would.
        _metodoBotoes.append({&m, button});
        // The lambda holds a copy of the code, so the click does not read the Metodo again.
        connect(button, &QToolButton::clicked, this,
                [this, codigo = m.codigo] { _selecionarMetodo(codigo); });
        ++i;
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    return box;
}

QWidget *PaymentDialog::_buildValorSection() {
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The heading text is set by _refresh for each chosen method; the buddy gives its mnemonic to
    // the field.
    _valorTitulo = heading(QString(), box);
    layout->addWidget(_valorTitulo);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    _valorController = new MoneyField(box);
    _valorController->setAlignment(Qt::AlignCenter);
    _valorTitulo->setBuddy(_valorController);
    row->addWidget(_valorController, 1);
    auto *adicionar = new QPushButton(QStringLiteral("Adicionar"), box);
    ThemeKit::dialogButton(adicionar);
    row->addWidget(adicionar);
    layout->addLayout(row);
    connect(adicionar, &QPushButton::clicked, this, &PaymentDialog::_adicionarPagamento);
    return box;
}

QWidget *PaymentDialog::_buildValorRecebidoSection() {
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("secaoDinheiro"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _recebidoTitulo = heading(QString(), box);
    layout->addWidget(_recebidoTitulo);
    _valorRecebidoController = new MoneyField(box);
    _valorRecebidoController->setAlignment(Qt::AlignCenter);
    _valorRecebidoController->setAccessibleName(QStringLiteral("Valor Recebido"));
    _recebidoTitulo->setBuddy(_valorRecebidoController);
    layout->addWidget(_valorRecebidoController);
    auto *rapidos = new QHBoxLayout;
    rapidos->setSpacing(8);
    for (int valor : valoresRapidos) {
        auto *button = new QPushButton(QStringLiteral("R$ %1").arg(valor), box);
        Style::set(button, Style::Variant::Outlined);
        ThemeKit::dialogButton(button);
        rapidos->addWidget(button, 1);
        // The session adds the amount; _refreshDinheiro then writes the session's value back into
        // the field.
        connect(button, &QPushButton::clicked, this, [this, valor] {
            _sessao->_addValorRapido(valor);
            _refreshDinheiro();
        });
    }
    layout->addLayout(rapidos);
    _trocoLabel = ThemeKit::label(QString(), Style::TextStyle::HeadlineSmall, box);
    _trocoLabel->setObjectName(QStringLiteral("troco"));
    _trocoLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(_trocoLabel);
    // No loop arises: _refreshDinheiro writes the field only when its text differs, and with its
    // signals blocked.
    connect(_valorRecebidoController, &QLineEdit::textChanged, this, [this](const QString &texto) {
        _sessao->setValorRecebido(texto);
        _refreshDinheiro();
    });
    // Enter once the cash is counted confirms, as the confirming button would.
    submitOnEnter(_valorRecebidoController);
    return box;
}

// ---- what the cashier does -------------------------------------------------------------------------------

void PaymentDialog::_selecionarMetodo(const QString &codigo) {
    // An empty answer means the session refused the choice, and nothing on screen changes;
    // otherwise it is the text the amount field starts with.
    const std::optional<QString> valor = _sessao->_selecionarMetodo(codigo);
    if (!valor) return;
    _valorController->setText(*valor);
    _refresh();
    // Store credit has no amount field, since _refresh hides the amount section for it, so the
    // keyboard goes to the customer search.
    if (codigo == kCrediario) {
        _crediario->focarBusca();
    } else {
        _valorController->setFocus();
        // Selecting the prefilled amount lets the cashier's typing replace it.
        _valorController->selectAll();
    }
}

void PaymentDialog::_adicionarPagamento() {
    // Ignorado leaves the field and the screen as they are; ExcedeRestante keeps the typed amount
    // so it can be corrected.
    switch (_sessao->_adicionarPagamento(_valorController->text())) {
    case Pagamentos::Valor::Ignorado:
        return;
    case Pagamentos::Valor::ExcedeRestante:
        SnackBar::show(this, QStringLiteral("Valor excede o total restante"), SnackBar::Kind::Failure);
        return;
    case Pagamentos::Valor::Aceito:
        break;
    }
    // Cleared only once accepted, so an amount that was refused stays in the field.
    _valorController->clear();
    _refresh();
    // The refresh just above decides which sections are visible, so these focus checks must come
    // after it.
    if (_dinheiroSection->isVisible()) {
        _valorRecebidoController->setFocus();
        _valorRecebidoController->selectAll();
    } else if (_sessao->pagamentos().completo(_sessao->_total())) {
        confirmButton()->setFocus();
    } else {
        _focarMetodos();
    }
}

// The index comes from the row that _refreshEntradas built; the rows are rebuilt on each refresh,
// so each index matches its entry.
void PaymentDialog::_removerPagamento(int index) {
    _sessao->_removerPagamento(index);
    _refresh();
    _focarMetodos();
}

void PaymentDialog::_focarMetodos() {
    // The keyboard goes back to the methods while something remains to be paid: the space bar chooses.
    if (!_metodos->isVisibleTo(this)) return;
    for (const auto &[metodo, button] : std::as_const(_metodoBotoes)) {
        if (button->isEnabled()) {
            button->setFocus();
            return;
        }
    }
}

// Called when the session reports that the customer's credit position was checked.
void PaymentDialog::_limiteVerificado() {
    _refresh();
    // The keyboard goes on to the store-credit entry once the position allows it.
    QPushButton *confirmarCrediario = _crediario->botaoConfirmar();
    if (confirmarCrediario->isVisibleTo(this)) {
        confirmarCrediario->setFocus();
        _scroll->ensureWidgetVisible(confirmarCrediario);
    }
}

// ---- confirmation ----------------------------------------------------------------------------------------

std::optional<QString> PaymentDialog::refusal() {
    // Returning nothing lets the confirmation go ahead; any string, even an empty one, stops it.
    const Bloqueio bloqueio = _sessao->recusa();
    if (bloqueio == Bloqueio::Nenhum) return std::nullopt;
    SnackBar::show(this, mensagem(bloqueio), SnackBar::Kind::Failure);
    return QString(); // refused; the message is shown
}

// Records the sale through the session. The session reference and the QPointer are taken before
// suspending; after resuming, members are touched only if the dialog is still shown.
QCoro::Task<RequestDialog::Outcome> PaymentDialog::send() {
    PaymentSession &sessao = *_sessao;
    QPointer<PaymentDialog> self(this);
    const DialogSession::Envio envio = co_await sessao._confirmar();
    if (!stillShown(self)) co_return Outcome::failure();
    switch (envio.desfecho) {
    case Desfecho::Registrado:
        // A recorded sale leaves no warning behind.
        _aviso.reset();
        co_return Outcome::success();
    case Desfecho::Incerto:
        // The failure text travels with the unknown outcome, for the lost-answer warning.
        co_return Outcome::unknown(envio.falha);
    case Desfecho::Falhou:
        break;
    }
    // A failure without a text shows no message, only the failed outcome.
    if (!envio.falha.isEmpty()) SnackBar::show(this, envio.falha, SnackBar::Kind::Failure);
    co_return Outcome::failure();
}

QCoro::Task<RequestDialog::LookUp> PaymentDialog::lookUp() {
    PaymentSession &sessao = *_sessao;
    QPointer<PaymentDialog> self(this);
    // The warning clears only when the sale was found recorded and the dialog is still shown.
    const DialogSession::Busca busca = co_await sessao._verificar();
    if (busca.resultado == ResultadoVerificacao::Registrado && stillShown(self)) _aviso.reset();
    LookUp achado{busca.resultado, Outcome::success(), busca.falha};
    achado.lookAlikes = busca.parecidos;
    // The settling lambda holds the session, not the dialog, and _escolhida is static, so choosing
    // a look-alike reads nothing else of the dialog.
    achado.settle = [&sessao](RegistroParecido escolhida) {
        return _escolhida(sessao, std::move(escolhida));
    };
    co_return achado;
}

QCoro::Task<RequestDialog::Outcome> PaymentDialog::_escolhida(PaymentSession &sessao,
                                                              RegistroParecido escolhida) {
    const DialogSession::Busca busca = co_await sessao._escolher(std::move(escolhida));
    // The chosen record settles as a success only when the session answers Registrado.
    co_return co_await settledAs(busca.resultado == ResultadoVerificacao::Registrado, Outcome::success());
}

void PaymentDialog::showLostAnswer(LostAnswer state, const QString &text) {
    // NotRecorded gets a fixed text inviting a new confirmation; every other state shows the text
    // it was given.
    _aviso = state == LostAnswer::NotRecorded
                 ? QStringLiteral("A venda nao foi registrada. Confirme o pagamento para enviar de novo.")
                 : text;
    _refreshAviso();
    // Showing or hiding the warning changes the dialog's height.
    _ajustarAltura();
}

// The flag is not read: _refresh asks isAnswerLost itself.
void PaymentDialog::lockForLostAnswer(bool) {
    // _refresh keeps what was sent as it was while the sale is unknown.
    _refresh();
}

void PaymentDialog::resendAccepted() {
    _sessao->reenviarMesmoAssim();
}

// Expects the session to hold a concluded sale. Everything needed is copied into locals before
// accept(), so nothing after it reads the dialog's members.
void PaymentDialog::succeeded() {
    // The completion dialogs belong to the window that held this one, so they outlive it.
    QWidget *host = parentWidget();
    const pdv::VendaConcluida concluida = *_sessao->concluida();
    const QString impressao = _sessao->impressaoCupom();
    PrintService &printService = _printService;
    accept();
    // Without a parent window, no completion dialog follows.
    if (host) pdv::concluirVenda(host, concluida, impressao, printService);
}

void PaymentDialog::busyChanged(bool busy) {
    // While busy, session changes are skipped, as the constructor's connection shows; this pass
    // catches them all once work ends.
    if (busy) return;
    _refresh();
    // The content is disabled while the sale is looked for: the keyboard stays on the search.
    if (isAnswerLost()) confirmButton()->setFocus();
}

void PaymentDialog::keyPressEvent(QKeyEvent *event) {
    // Enter on the confirming button, where the keyboard lands once the payment is complete, confirms.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter is consumed on the confirming button even while it is disabled, so it never reaches
    // the default dialog handling.
    if (enter && focusWidget() == confirmButton()) {
        event->accept();
        if (confirmButton()->isEnabled()) submit();
        return;
    }
    RequestDialog::keyPressEvent(event);
}

// ---- showing ---------------------------------------------------------------------------------------------

void PaymentDialog::_refresh() {
    const double total = _sessao->_total();
    const Pagamentos &pagamentos = _sessao->pagamentos();
    const std::optional<QString> &forma = _sessao->formaSelecionada();
    _totalLabel->setText(formatMoney(total));
    _refreshEntradas();
    _refreshMetodos();
    // The hint shows only before anything is chosen or entered.
    _dica->setVisible(pagamentos.isEmpty() && !forma);
    // Any chosen method except store credit takes an amount through this section.
    const bool valorVisivel = forma && *forma != kCrediario;
    _valorSection->setVisible(valorVisivel);
    if (valorVisivel)
        _valorTitulo->setText(QStringLiteral("Valor em ") +
                              FormasPagamento::rotuloOuCodigo(FormasPagamento::doCaixa(), *forma));
    // The field's accessible name follows the heading, even while the section is hidden.
    _valorController->setAccessibleName(_valorTitulo->text());
    // The store-credit section stays visible after its entry is added, not only while it is the
    // chosen method.
    _crediario->setVisible((forma && *forma == kCrediario) || pagamentos.temCrediario());
    _crediario->refresh();
    _refreshDinheiro();

    _refreshAviso();

    _ajustarAltura();
    // Skipped while busy, so the button keeps the text and state it has during the request.
    if (!isBusy()) {
        const bool completo = pagamentos.completo(total);
        const bool incerto = isAnswerLost();
        // What was sent stays as it was while it is looked for.
        _scroll->widget()->setEnabled(!incerto);
        // A lost answer wins over everything: the button looks for the sale and stays enabled even
        // when the payment shows incomplete.
        confirmButton()->setText(incerto    ? QStringLiteral("Verificar Venda")
                                 : completo ? QStringLiteral("Confirmar Pagamento")
                                            : QStringLiteral("Pagamento Incompleto"));
        confirmButton()->setAccessibleName(confirmButton()->text());
        confirmButton()->setEnabled(incerto || completo);
    }
}

QString PaymentDialog::aviso() const {
    // isVisibleTo answers correctly even when the dialog itself is hidden.
    return _avisoBox->isVisibleTo(this) ? _avisoTexto->text() : QString();
}

void PaymentDialog::_refreshAviso() {
    // With no warning, the old text stays in the label but the box is hidden.
    if (_aviso) _avisoTexto->setText(*_aviso);
    _avisoBox->setVisible(_aviso.has_value());
}

void PaymentDialog::_ajustarAltura() {
    // As tall as its content, up to what the window allows; beyond that the content scrolls.
    const QWidget *janela = parentWidget() ? parentWidget()->window() : nullptr;
    // Example: a 700-pixel window gives a 500-pixel limit; a 400-pixel window gives 200, raised to
    // the floor of 240; with no parent window, 800 - 200 gives 600.
    const int limite = std::max(240, (janela ? janela->height() : 800) - 200);
    // The content is resized to its layout first, so the hint read next counts the sections just
    // shown or hidden.
    _scroll->widget()->adjustSize();
    _scroll->setFixedHeight(std::min(_scroll->widget()->sizeHint().height(), limite));
    adjustSize();
    // Grown or shrunk on screen, it stays centred over the window instead of running off its bottom.
    if (isVisible() && janela) {
        const QRect area = janela->geometry();
        // Example: a window at top 100, 700 tall, with a 560-pixel frame, puts the dialog at 100 +
        // 70 = 170; a frame taller than the window aligns with its top. The x position is kept.
        const int y = area.top() + std::max(0, (area.height() - frameGeometry().height()) / 2);
        move(pos().x(), y);
    }
}

void PaymentDialog::_refreshEntradas() {
    // All rows are rebuilt from the entries; each row's remove action holds the index it was built
    // with.
    pdv::clearLayout(_entradasLayout);
    const Pagamentos &pagamentos = _sessao->pagamentos();
    const QList<Entrada> &entradas = pagamentos.entradas();
    for (int i = 0; i < entradas.size(); ++i)
        _entradasLayout->addWidget(entradaRow(
            entradas[i], [this, i] { _removerPagamento(i); }, _entradasBox));
    pdv::showAdded(_entradasBox);
    _entradasBox->setVisible(!entradas.isEmpty());

    const Cents falta = pagamentos.faltante(_sessao->_total());
    // Example: a 50.00 total with 30.00 entered shows "Falta: " and 20.00; with nothing entered
    // the label hides.
    if (!entradas.isEmpty() && !falta.isZero()) {
        _faltaLabel->setText(QStringLiteral("Falta: ") + formatMoney(falta.amount()));
        Style::set(_faltaLabel, Style::Tone::Warning);
        _faltaLabel->show();
    } else if (!entradas.isEmpty() && !pagamentos.temDinheiro()) {
        _faltaLabel->setText(QStringLiteral("Pagamento completo"));
        Style::set(_faltaLabel, Style::Tone::Success);
        _faltaLabel->show();
    } else {
        _faltaLabel->hide();
    }
}

void PaymentDialog::_refreshMetodos() {
    const Pagamentos &pagamentos = _sessao->pagamentos();
    // The methods hide once nothing remains to pay or store credit is entered.
    _metodos->setVisible(!pagamentos.faltante(_sessao->_total()).isZero() && !pagamentos.temCrediario());
    for (const auto &[metodo, button] : std::as_const(_metodoBotoes)) {
        // Store credit can be chosen only before any entry; the other methods stay enabled.
        const bool habilitado = metodo->codigo != kCrediario || pagamentos.isEmpty();
        marcarMetodo(button, *metodo, _sessao->formaSelecionada() == metodo->codigo, habilitado);
    }
}

void PaymentDialog::_refreshDinheiro() {
    // The field shows what the session holds; filled again from empty, it is selected, so that what the
    // cashier types next replaces it instead of running on after it.
    const QString recebido = _sessao->valorRecebido();
    if (_valorRecebidoController->text() != recebido) {
        const bool vazio = _valorRecebidoController->text().isEmpty();
        // The blocker keeps this write from reaching the textChanged handler, which would send the
        // same text back to the session.
        const QSignalBlocker block(_valorRecebidoController);
        _valorRecebidoController->setText(recebido);
        if (vazio) _valorRecebidoController->selectAll();
    }
    const bool visivel = _sessao->pedeValorRecebido();
    _dinheiroSection->setVisible(visivel);
    if (!visivel) return;
    const Cents dinheiro = _sessao->pagamentos().dinheiro();
    _recebidoTitulo->setText(QStringLiteral("Valor Recebido (Dinheiro: ") + formatMoney(dinheiro.amount()) +
                             QStringLiteral(")"));
    // A short amount shows by how much, in red; a change of nothing is never red.
    const Cents troco = Cents::of(_sessao->troco());
    // Example: cash entries of 30.00 and 50.00 received show 20.00; 20.00 received shows -10.00.
    _trocoLabel->setText(QStringLiteral("Troco: ") + formatMoney(troco.amount()));
    Style::set(_trocoLabel, troco < Cents() ? Style::Tone::Danger : Style::Tone::Success);
}
