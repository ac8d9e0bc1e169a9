/*
 * Runs the register-closing dialog. The constructor lays out the period buttons, a scrollable
 * preview slot, the counted-cash field with its difference box and the observations, then loads
 * the preview for today. Every change of period goes through definirInicio/definirFim to
 * _carregar, which asks the provider for the preview and drops any answer a later load has
 * overtaken. _rebuildPreview swaps in a new preview widget, and _refresh sets what is enabled from
 * loading, busy and whether a preview is held. Confirming runs through the RequestDialog hooks
 * refusal, send and lookUp, and printing turns the held preview into a PDF receipt.
 */
#include "screens/caixas/fechamento_dialog.h"

#include "helpers/formatting.h"
#include "printing/print_service.h"
#include "providers/caixas_provider.h"
#include "providers/configuracoes_provider.h"
#include "screens/caixas/caixa_rules.h"
#include "services/fechamento_receipt_service.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/busy_button.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/money_field.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"
#include "widgets/tabela_simples.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace caixas_screen {

namespace {

// A section heading whose extra top margin sets it apart from the block above it.
QLabel *secao(const QString &texto, QWidget *parent) {
    QLabel *l = ThemeKit::label(texto, Style::TextStyle::TitleSmall, parent);
    l->setContentsMargins(0, 8, 0, 2);
    return l;
}

// A button styled as a field that shows a date and opens the picker; right-to-left direction puts
// the calendar icon after the text.
QPushButton *campoData(QWidget *parent) {
    auto *b = new QPushButton(parent);
    b->setIcon(Icons::icon(QStringLiteral("calendar_today"), AppTheme::textSecondary(), 18));
    b->setLayoutDirection(Qt::RightToLeft);
    Style::set(b, Style::Variant::Field);
    ThemeKit::dialogButton(b);
    return b;
}

} // namespace

FechamentoDialog::FechamentoDialog(CaixasProvider &provider, ConfiguracoesProvider &configuracoes,
                                   PrintService &printService, qint64 caixaId, QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _configuracoes(configuracoes)
    , _printService(printService)
    , _caixaId(caixaId) {
    setWindowTitle(QStringLiteral("Fechamento de Caixa"));
    // Gives the base dialog the wording it uses for this record when the server's answer to a send
    // is lost.
    setLostAnswerRecord({QStringLiteral("o fechamento"), QStringLiteral("Fechamento")});
    setFixedSize(600, 680);
    // The default period is all of today; the end is 23:59:59, so the day's last second falls
    // inside the period.
    const QDate hoje = QDate::currentDate();
    _dataInicio = QDateTime(hoje, QTime(0, 0, 0));
    _dataFim = QDateTime(hoje, QTime(23, 59, 59));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new ListBody(this);
    outer->addWidget(_stack);

    auto *pagina = new QWidget(_stack);
    QVBoxLayout *layout = DialogKit::column(pagina, 12);

    auto *titulo = new QHBoxLayout;
    titulo->addWidget(ThemeKit::titleRow(QStringLiteral("lock"), &AppTheme::primaryColor,
                                         QStringLiteral("Fechamento de Caixa"), pagina),
                      1);
    _imprimir = new QToolButton(pagina);
    _imprimir->setIcon(Icons::icon(QStringLiteral("print"), AppTheme::textSecondary(), 22));
    _imprimir->setIconSize(QSize(22, 22));
    _imprimir->setToolTip(QStringLiteral("Imprimir relatorio"));
    _imprimir->setAccessibleName(QStringLiteral("Imprimir relatorio"));
    _imprimir->setAutoRaise(true);
    titulo->addWidget(_imprimir);
    layout->addLayout(titulo);

    auto *periodo = new QHBoxLayout;
    periodo->setSpacing(12);
    _inicio = campoData(pagina);
    _fim = campoData(pagina);
    // Builds one label-over-button column for each bound, with equal stretch, so the two date
    // fields share the row evenly.
    for (const auto &[campo, rotulo] :
         {std::pair{_inicio, QStringLiteral("Data Inicio")}, std::pair{_fim, QStringLiteral("Data Fim")}}) {
        auto *coluna = new QVBoxLayout;
        coluna->setSpacing(4);
        coluna->addWidget(ThemeKit::fieldLabel(rotulo, campo, pagina));
        coluna->addWidget(campo);
        periodo->addLayout(coluna, 1);
    }
    layout->addLayout(periodo);

    _scroll = new QScrollArea(pagina);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto *conteudo = new QWidget(_scroll);
    auto *conteudoLayout = new QVBoxLayout(conteudo);
    conteudoLayout->setContentsMargins(0, 0, 8, 0);
    conteudoLayout->setSpacing(8);
    // A fixed slot above the Conferencia section into which _rebuildPreview puts each new preview,
    // so the rebuilt preview always stays above the counting fields.
    auto *previewHolder = new QWidget(conteudo);
    _previewLayout = new QVBoxLayout(previewHolder);
    _previewLayout->setContentsMargins(0, 0, 0, 0);
    conteudoLayout->addWidget(previewHolder);
    conteudoLayout->addWidget(secao(QStringLiteral("Conferencia"), conteudo));
    auto *conferencia = new QHBoxLayout;
    conferencia->setSpacing(12);
    _contado = new MoneyField(conteudo);
    auto *contadoColuna = new QVBoxLayout;
    contadoColuna->setSpacing(4);
    contadoColuna->addWidget(
        ThemeKit::fieldLabel(QStringLiteral("Valor Contado (opcional)"), _contado, conteudo));
    contadoColuna->addWidget(_contado);
    conferencia->addLayout(contadoColuna, 1);
    _diferencaBox = new QLabel(conteudo);
    _diferencaBox->setObjectName(QStringLiteral("diferenca"));
    _diferencaBox->setAlignment(Qt::AlignCenter);
    // The fixed width keeps the row steady as the text changes between empty, Conferido, Sobra and
    // Falta.
    _diferencaBox->setFixedWidth(220);
    _diferencaBox->setMinimumHeight(40);
    conferencia->addWidget(_diferencaBox, 0, Qt::AlignBottom);
    conteudoLayout->addLayout(conferencia);
    _observacoes = new QPlainTextEdit(conteudo);
    _observacoes->setTabChangesFocus(true);
    // Sized to two text lines plus 18 px of frame and padding.
    _observacoes->setFixedHeight(_observacoes->fontMetrics().lineSpacing() * 2 + 18);
    conteudoLayout->addWidget(
        ThemeKit::fieldLabel(QStringLiteral("Observacoes (opcional)"), _observacoes, conteudo));
    conteudoLayout->addWidget(_observacoes);
    conteudoLayout->addStretch(1);
    _scroll->setWidget(conteudo);
    layout->addWidget(_scroll, 1);
    layout->addStretch(0);

    layout->addLayout(buttonRow({.confirm = QStringLiteral("Confirmar Fechamento"),
                                 .icon = QStringLiteral("lock"),
                                 .busyText = QStringLiteral("Registrando...")}));
    _stack->setLista(pagina);

    connect(_imprimir, &QToolButton::clicked, this, [this] { _imprimirFechamento(); });
    connect(_inicio, &QPushButton::clicked, this, [this] { _selecionarData(true); });
    connect(_fim, &QPushButton::clicked, this, [this] { _selecionarData(false); });
    // Each keystroke in the counted field recomputes the difference box against the held preview.
    connect(_contado, &QLineEdit::textChanged, this, &FechamentoDialog::_refreshDiferenca);

    // Runs _refresh first so the loading page and the dates show at once, then starts the load
    // without waiting for it.
    _refresh();
    _carregar();
}

// ------------------------------------------------------------------ rules

FechamentoDialog::Diferenca FechamentoDialog::_diferenca(double contado, double esperado) {
    // The comparison is made on Cents values, not on the doubles. For example, contado 120 and
    // esperado 100 give a positive d, so the result is "Sobra: " with 20 formatted; contado 95
    // gives "Falta: " with 5.
    const Cents d = Cents::of(contado) - Cents::of(esperado);
    if (d.isZero()) return {QStringLiteral("Conferido"), true};
    if (d > Cents()) return {QStringLiteral("Sobra: ") + formatMoney(d.amount()), false};
    return {QStringLiteral("Falta: ") + formatMoney(d.abs().amount()), false};
}

std::optional<double> FechamentoDialog::_saldoInformado() const {
    // valorDigitado parses the field's text; an empty or non-numeric entry gives no value, which
    // hides the difference.
    return valorDigitado(_contado->text());
}

// ------------------------------------------------------------------ view

void FechamentoDialog::_refresh() {
    _stack->mostrar(_loading ? ListBody::Pagina::Carregando : ListBody::Pagina::Tabela);
    _inicio->setText(formatDate(_dataInicio));
    _fim->setText(formatDate(_dataFim));
    // True while the base dialog is sending the closing; every input and Cancel stay locked until
    // the send ends.
    const bool saving = isBusy();
    _inicio->setEnabled(!saving);
    _fim->setEnabled(!saving);
    // A failed load leaves _previa empty, which hides the whole preview and counting area.
    _scroll->setVisible(_previa.has_value());
    _contado->setEnabled(!saving);
    _observacoes->setEnabled(!saving);
    cancelButton()->setEnabled(!saving);
    // Confirm needs a held preview and no send in flight; refusal applies the same preview rule
    // again at send time.
    confirmButton()->setEnabled(_previa.has_value() && !saving);
    _refreshDiferenca();
}

void FechamentoDialog::_refreshDiferenca() {
    const std::optional<double> contado = _saldoInformado();
    if (!contado || !_previa) {
        // The same width stays taken, so the field does not jump.
        _diferencaBox->clear();
        ThemeKit::tintedText(_diferencaBox, std::nullopt);
        return;
    }
    const Diferenca d = _diferenca(*contado, _previa->saldoEsperado);
    const QColor cor = d.conferido ? AppTheme::success() : AppTheme::danger();
    _diferencaBox->setText(d.texto);
    ThemeKit::tintedText(_diferencaBox, cor);
}

void FechamentoDialog::_rebuildPreview() {
    // The old preview is hidden at once so it never shows beside the new one. Its deletion is
    // deferred to the event loop, and the pointer is cleared so a later call does not touch it
    // again.
    if (_previewContent) {
        _previewContent->hide();
        _previewContent->deleteLater();
        _previewContent = nullptr;
    }
    // With no preview the slot stays empty; the scroll area is hidden by _refresh anyway.
    if (!_previa) return;
    const FechamentoPrevia &p = *_previa;
    // Created without a parent; adding it to _previewLayout at the end reparents it into the slot.
    _previewContent = new QWidget;
    auto *layout = new QVBoxLayout(_previewContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    layout->addWidget(secao(QStringLiteral("Vendas por Forma de Pagamento"), _previewContent));
    if (p.vendasPorFormaPagamento.isEmpty()) {
        layout->addWidget(ThemeKit::label(QStringLiteral("Nenhuma venda no periodo"),
                                          Style::TextStyle::BodyMedium, Style::Tone::Muted, _previewContent));
    } else {
        auto *tabela = new TabelaSimples(
            {QStringLiteral("Forma Pagamento"), QStringLiteral("Qtd"), QStringLiteral("Total")}, {3, 1, 2},
            {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}, _previewContent);
        for (const FechamentoPrevia::VendaPorForma &venda : p.vendasPorFormaPagamento) {
            tabela->addRow({ThemeKit::label(venda.rotuloForma(FechamentoPrevia::Redacao::Dialogo),
                                            Style::TextStyle::BodyMedium, tabela),
                            ThemeKit::label(venda.quantidade, Style::TextStyle::BodyMedium, tabela),
                            ThemeKit::label(formatMoney(venda.total), Style::TextStyle::TitleSmall,
                                            Style::Tone::Success, tabela)});
        }
        layout->addWidget(tabela);
    }

    layout->addWidget(secao(QStringLiteral("Movimentos por Categoria"), _previewContent));
    if (p.movimentosPorCategoria.isEmpty()) {
        layout->addWidget(ThemeKit::label(QStringLiteral("Nenhum movimento no periodo"),
                                          Style::TextStyle::BodyMedium, Style::Tone::Muted, _previewContent));
    } else {
        auto *tabela = new TabelaSimples(
            {QStringLiteral("Tipo"), QStringLiteral("Categoria"), QStringLiteral("Qtd"),
             QStringLiteral("Total")},
            {2, 2, 1, 2}, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight}, _previewContent);
        for (const FechamentoPrevia::MovimentoPorCategoria &m : p.movimentosPorCategoria) {
            // The entrada flag picks both the chip colour and the tone of the total: green for
            // entries, red for exits.
            const QColor cor = m.entrada ? AppTheme::success() : AppTheme::danger();
            tabela->addRow({ThemeKit::chip(m.rotuloTipo(FechamentoPrevia::Redacao::Dialogo), cor, tabela),
                            ThemeKit::label(m.rotuloCategoria(FechamentoPrevia::Redacao::Dialogo),
                                            Style::TextStyle::BodyMedium, tabela),
                            ThemeKit::label(m.quantidade, Style::TextStyle::BodyMedium, tabela),
                            ThemeKit::label(formatMoney(m.total), Style::TextStyle::TitleSmall,
                                            m.entrada ? Style::Tone::Success : Style::Tone::Danger, tabela)});
        }
        layout->addWidget(tabela);
    }

    // The balance stands out; its colour follows its sign.
    const auto totalRow = [&](const QString &rotulo, double valor, const QColor &cor, bool destaque,
                              const QString &nome) {
        auto *row = new QHBoxLayout;
        row->addWidget(
            ThemeKit::label(rotulo, destaque ? Style::TextStyle::TitleMedium : Style::TextStyle::BodyMedium,
                            _previewContent),
            1);
        QLabel *v = ThemeKit::label(formatMoney(valor),
                                    destaque ? Style::TextStyle::TitleMedium : Style::TextStyle::TitleSmall,
                                    _previewContent);
        ThemeKit::tint(v, cor);
        // Object names make the three total labels findable by name.
        v->setObjectName(nome);
        row->addWidget(v);
        layout->addLayout(row);
    };
    layout->addWidget(ThemeKit::divider(_previewContent));
    totalRow(QStringLiteral("Total Entradas"), p.totalEntradas, AppTheme::success(), false,
             QStringLiteral("totalEntradas"));
    totalRow(QStringLiteral("Total Saidas"), p.totalSaidas, AppTheme::danger(), false,
             QStringLiteral("totalSaidas"));
    layout->addWidget(ThemeKit::divider(_previewContent));
    // The colour is chosen on the cents value. For example, a saldoEsperado of -15.00 shows red,
    // while 0 or more shows green.
    totalRow(QStringLiteral("Saldo Esperado"), p.saldoEsperado,
             Cents::of(p.saldoEsperado) < Cents() ? AppTheme::danger() : AppTheme::success(), true,
             QStringLiteral("saldoEsperado"));
    _previewLayout->addWidget(_previewContent);
}

// ------------------------------------------------------------------ work

QCoro::Task<> FechamentoDialog::_carregar() {
    // Taking a new ticket makes every earlier load still in flight stale, so only the latest
    // period's answer lands.
    const LoadSequence::Ticket ticket = _previas.start();
    _loading = true;
    _refresh();
    // The dialog may be destroyed while awaiting the provider; the guard stops the code after the
    // await from touching it.
    QPointer<FechamentoDialog> self(this);
    std::optional<FechamentoPrevia> previa =
        co_await _provider.carregarFechamento(_caixaId, isoLocal(_dataInicio), isoLocal(_dataFim));
    if (!self) co_return;
    // A period chosen meanwhile has its own load: this one's preview is of a period no longer shown.
    if (!_previas.isCurrent(ticket)) co_return;
    // An empty answer from a failed load replaces any old preview, which hides the preview area
    // and disables Confirm.
    _previa = std::move(previa);
    _loading = false;
    _rebuildPreview();
    _refresh();
}

// Only the day is taken from the argument; the time is forced to the start of the day before the
// reload.
void FechamentoDialog::definirInicio(const QDate &dia) {
    _dataInicio = QDateTime(dia, QTime(0, 0, 0));
    _carregar();
}

// The time is forced to the day's last second, matching the default end bound.
void FechamentoDialog::definirFim(const QDate &dia) {
    _dataFim = QDateTime(dia, QTime(23, 59, 59));
    _carregar();
}

QCoro::Task<> FechamentoDialog::_selecionarData(bool inicio) {
    // The period is frozen while a closing is being sent, so the preview cannot change under the
    // request.
    if (isBusy()) co_return;
    QPointer<FechamentoDialog> self(this);
    const QDate inicial = (inicio ? _dataInicio : _dataFim).date();
    // Days can be picked from 2020-01-01 up to tomorrow's date, taken as the current time plus 24
    // hours.
    QPointer<DatePickerDialog> picker = new DatePickerDialog(
        inicial, QDate(2020, 1, 1), QDateTime::currentDateTime().addSecs(24 * 3600).date(), this);
    const int resposta = co_await awaitDialog(picker);
    // The chosen date is read before the picker is released; if the picker was destroyed during
    // the wait, the date is invalid and nothing changes.
    const QDate dia = picker ? picker->selectedDate() : QDate();
    if (picker) picker->deleteLater();
    // Nothing changes if the dialog is gone or hidden, if the picker was cancelled, or if no valid
    // day came back.
    if (!stillShown(self) || resposta != QDialog::Accepted || !dia.isValid()) co_return;
    if (inicio)
        definirInicio(dia);
    else
        definirFim(dia);
}

// Every busy change re-runs _refresh so the locks follow the send state.
void FechamentoDialog::busyChanged(bool) {
    _refresh();
}

// Without a preview the base dialog gets an empty-text refusal and does not send; nullopt lets the
// send go ahead.
std::optional<QString> FechamentoDialog::refusal() {
    if (!_previa) return QString();
    return std::nullopt;
}

QCoro::Task<RequestDialog::Outcome> FechamentoDialog::send() {
    // The provider and the register id are taken into locals before the await, so the code after
    // it does not need the dialog's members.
    CaixasProvider &provider = _provider;
    const qint64 caixaId = _caixaId;
    const FechamentoResultado resultado = co_await provider.fecharCaixa(
        caixaId, isoLocal(_dataInicio), isoLocal(_dataFim), _observacoes->toPlainText(), _saldoInformado());
    // Recorded, with or without a "data" object: the closing exists, never invite a second one.
    if (resultado.registrado) co_return Outcome::success(QStringLiteral("Fechamento registrado com sucesso"));
    // The provider's error is read only after the call, so it belongs to this attempt.
    const auto &erro = provider.error();
    // An uncertain result becomes an unknown outcome, leaving the base dialog to find out later
    // whether the closing exists.
    if (resultado.incerto) co_return Outcome::unknown(erro.value_or(QString()));
    // When the provider reports a closing recorded some other way, its text is passed on as
    // foundOtherwise instead of a failure.
    if (const std::optional<QString> outra = provider.fechamentoOutra(caixaId))
        co_return Outcome::foundOtherwise(*outra);
    // A plain failure carries the provider's error, or a generic message when there is none.
    co_return Outcome::failure(QStringLiteral("Erro: ") +
                               (erro ? *erro : QStringLiteral("Falha ao registrar fechamento")));
}

QCoro::Task<RequestDialog::LookUp> FechamentoDialog::lookUp() {
    CaixasProvider &provider = _provider;
    // Asks the server whether this register's closing was recorded; used when a send's answer was
    // lost.
    const ApuracaoDaMudanca apuracao = co_await provider.verificarFechamento(_caixaId);
    // The success outcome given here is the one the base dialog uses if the check finds the
    // closing was recorded.
    co_return LookUp{apuracao.resultado,
                     Outcome::success(QStringLiteral("Fechamento registrado com sucesso")), apuracao.falha,
                     apuracao.outra.value_or(QString())};
}

QCoro::Task<bool> FechamentoDialog::_imprimirFechamento() {
    if (!_previa) co_return false;
    QPointer<FechamentoDialog> self(this);
    // Without a selected register, the receipt and the print job are named "Caixa".
    const auto &caixa = _provider.caixaSelecionada();
    const QString nome = caixa ? caixa->nome : QStringLiteral("Caixa");
    // A copy of the preview, so a reload during the asynchronous generation cannot change what is
    // printed.
    const FechamentoPrevia p = *_previa;
    bool ok = false;
    // The coupon width setting, trimmed; for example " 58 " gives 58, while text that is not a
    // number falls back to 80.
    const int lido =
        _configuracoes.getConfig(QStringLiteral("largura_cupom"), QStringLiteral("80")).trimmed().toInt(&ok);
    const int largura = ok ? lido : 80;
    const QString inicio = formatDate(_dataInicio);
    try {
        const QByteArray pdf = co_await FechamentoReceiptService::generate(nome, formatMoney, inicio,
                                                                           formatDate(_dataFim), p, largura);
        // Stops after generation if the dialog is gone, since it would be the print dialog's
        // parent.
        if (!stillShown(self)) co_return false;
        // The result is whatever the print service reports; the job name is "Fechamento", the
        // register's name and the start date.
        co_return co_await _printService.printPdf(pdf, QStringLiteral("Fechamento ") + nome + u' ' + inicio,
                                                  this);
    } catch (const std::exception &) {
        // Building or printing the receipt shows no message.
    }
    co_return false;
}

} // namespace caixas_screen
