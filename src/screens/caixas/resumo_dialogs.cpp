/*
 * Two read-only dialogs over CaixasProvider. ResumoDialog shows the totals of entries and
 * withdrawals and the balance from the provider's summary, and repaints on each changed signal of
 * the provider while it is open. HistoricoFechamentosDialog asks the provider once, as it opens,
 * for the closings of one register; ListBody shows a loading state until that coroutine returns,
 * then the table or the empty message.
 */
#include "screens/caixas/resumo_dialogs.h"

#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/list_texts.h"
#include "providers/caixas_provider.h"
#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace caixas_screen {

namespace {

// An icon on a tinted square, the label in the muted colour and the amount at the right in bold.
QLabel *totalRow(QVBoxLayout *layout, QWidget *parent, const QString &icon, const QColor &color,
                 const QString &rotulo, QLabel **iconLabel = nullptr) {
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel *badge = ThemeKit::iconBadge(icon, color, 20, parent);
    // The badge is handed out only on request, so the balance row can recolour its icon later; the
    // other rows leave it null.
    if (iconLabel) *iconLabel = badge;
    row->addWidget(badge);
    row->addWidget(ThemeKit::label(rotulo, Style::TextStyle::BodyMedium, Style::Tone::Muted, parent), 1);
    QLabel *valor = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, parent);
    // The amount takes the same colour as its badge.
    ThemeKit::tint(valor, color);
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(valor);
    layout->addLayout(row);
    return valor;
}

} // namespace

ResumoDialog::ResumoDialog(CaixasProvider &provider, QWidget *parent)
    : QDialog(parent)
    , _provider(provider) {
    setModal(true);
    setWindowTitle(QStringLiteral("Resumo do Caixa"));
    setFixedWidth(380);
    QVBoxLayout *layout = DialogKit::column(this, 14);
    auto *titulo = ThemeKit::label(QStringLiteral("Resumo do Caixa"), Style::TextStyle::TitleLarge, this);
    layout->addWidget(titulo);
    _entradas = totalRow(layout, this, QStringLiteral("arrow_upward"), AppTheme::success(),
                         QStringLiteral("Total Entradas"));
    _entradas->setObjectName(QStringLiteral("totalEntradas"));
    _saidas = totalRow(layout, this, QStringLiteral("arrow_downward"), AppTheme::danger(),
                       QStringLiteral("Total Saidas"));
    _saidas->setObjectName(QStringLiteral("totalSaidas"));
    layout->addWidget(ThemeKit::divider(this));
    // Starts in the success colour; the _refresh at the end of the constructor recolours it at
    // once for the real sign.
    _saldo = totalRow(layout, this, QStringLiteral("account_balance_wallet"), AppTheme::success(),
                      QStringLiteral("Saldo"), &_saldoIcone);
    _saldo->setObjectName(QStringLiteral("saldo"));
    DialogKit::addCloseRow(layout, this);
    // Any change in the provider repaints the three amounts while the dialog is open.
    connect(&_provider, &CaixasProvider::changed, this, &ResumoDialog::_refresh);
    _refresh();
}

void ResumoDialog::_refresh() {
    // Without a summary a default CaixaResumo is shown instead of leaving the labels empty.
    const CaixaResumo resumo = _provider.resumo().value_or(CaixaResumo());
    const Cents saldo = resumo.saldo();
    _entradas->setText(formatMoney(resumo.totalEntradas));
    _saidas->setText(formatMoney(resumo.totalSaidas));
    _saldo->setText(formatMoney(saldo.amount()));
    // Only a balance below a default Cents counts as negative, so one equal to it is drawn in the
    // success colour.
    const bool negativo = saldo < Cents();
    const QColor cor = negativo ? AppTheme::danger() : AppTheme::success();
    ThemeKit::tint(_saldo, cor);
    // The sign is also exposed as a dynamic property, set together with the colour.
    _saldo->setProperty("negativo", negativo);
    // The icon is redrawn in the new colour and its badge background retinted to match.
    _saldoIcone->setPixmap(Icons::pixmap(QStringLiteral("account_balance_wallet"), cor, 20));
    ThemeKit::tintBadge(_saldoIcone, cor);
}

HistoricoFechamentosDialog::HistoricoFechamentosDialog(CaixasProvider &provider, qint64 caixaId,
                                                       QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _caixaId(caixaId) {
    setModal(true);
    setWindowTitle(QStringLiteral("Historico de Fechamentos"));
    setFixedSize(700, 500);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("history"), &AppTheme::primaryColor,
                                         QStringLiteral("Historico de Fechamentos"), this));

    _corpo = new ListBody(this, 36);
    auto *vazio = ThemeKit::label(QStringLiteral("Nenhum fechamento registrado"),
                                  Style::TextStyle::BodyMedium, Style::Tone::Muted, _corpo);
    vazio->setAlignment(Qt::AlignCenter);
    _corpo->setVazia(vazio);
    using Registro = FechamentoRegistrado;
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    // An absent amount, such as a closing with no counted balance, shows as "-".
    const auto dinheiro = [](const std::optional<double> &valor) {
        return valor ? formatMoney(*valor) : QStringLiteral("-");
    };
    _modelo = new RecordTableModel<Registro>(
        {
            {.header = QStringLiteral("Data"),
             .text =
                 [](const Registro &f) {
                     // A date that fails to parse as ISO 8601 is shown as the raw text.
                     const auto quando = json::parseIso8601(f.criadoEm);
                     return quando ? formatDateTime(*quando) : f.criadoEm;
                 },
             .width = ColumnWidth::value(96)},
            {.header = QStringLiteral("Operador"),
             .text = [](const Registro &f) { return textOrDashIfAbsent(f.nomeUsuario); },
             .width = ColumnWidth::stretch(96, 160)},
            {.header = QStringLiteral("Esperado"),
             .text = [](const Registro &f) { return formatMoney(f.saldoEsperado); },
             .alignment = direita,
             .font = [](const Registro &) { return boldFont(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Contado"),
             .text = [dinheiro](const Registro &f) { return dinheiro(f.saldoInformado); },
             .alignment = direita,
             .foreground = [](const Registro &) { return AppTheme::textMuted(); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Diferenca"),
             .text = [dinheiro](const Registro &f) { return dinheiro(f.diferenca); },
             .alignment = direita,
             .foreground =
                 [](const Registro &f) {
                     // No difference is muted; a difference of zero cents is in the success
                     // colour; any other, positive or negative, is in the danger colour and bold,
                     // as the font rule below makes every present difference.
                     if (!f.diferenca) return AppTheme::textMuted();
                     return Cents::of(*f.diferenca).isZero() ? AppTheme::success() : AppTheme::danger();
                 },
             .font = [](const Registro &f) { return f.diferenca ? boldFont() : QFont(); },
             .width = ColumnWidth::fit()},
        },
        this);
    _tabela = new QTableView(_corpo);
    ListTable::installHeader(_tabela);
    _tabela->setAccessibleName(QStringLiteral("Historico de Fechamentos"));
    _tabela->setModel(_modelo);
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setSelectionMode(QAbstractItemView::NoSelection);
    _tabela->verticalHeader()->hide();
    _corpo->setLista(_tabela);
    layout->addWidget(_corpo, 1);

    DialogKit::addCloseRow(layout, this);
    _refresh();
    // _loading starts true, so the first _refresh shows the loading state; _carregar then starts
    // the request and the constructor returns without waiting for it.
    _carregar();
}

QCoro::Task<> HistoricoFechamentosDialog::_carregar() {
    // The dialog can be closed and destroyed while the request is awaited; the guard makes the
    // coroutine return without touching members in that case.
    QPointer<HistoricoFechamentosDialog> self(this);
    std::optional<QList<FechamentoRegistrado>> lista = co_await _provider.carregarFechamentos(_caixaId);
    if (!self) co_return;
    // A failed load (no list) is shown as an empty list, so the empty message appears.
    _fechamentos = std::move(lista).value_or(QList<FechamentoRegistrado>());
    // Loading ends after either outcome.
    _loading = false;
    _refresh();
}

void HistoricoFechamentosDialog::_refresh() {
    _corpo->mostrar(_loading, std::nullopt, _fechamentos.isEmpty());
    _modelo->setRows(_fechamentos);
}

} // namespace caixas_screen
