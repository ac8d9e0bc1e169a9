#include "screens/caixas/resumo_dialogs.h"

#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "providers/caixas_provider.h"
#include "screens/caixas/caixa_rules.h"
#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace caixas_screen {

namespace {

// The "Fechar" button at the right of a read-only dialog's foot.
void addFecharButton(QDialog *dialog, QVBoxLayout *layout) {
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), dialog);
    Style::set(fechar, Style::Variant::Outlined);
    ThemeKit::dialogButton(fechar);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    layout->addLayout(botoes);
    QObject::connect(fechar, &QPushButton::clicked, dialog, &QDialog::reject);
}

// An icon on a tinted square, the label in the muted colour and the amount at the right in bold.
QLabel *totalRow(QVBoxLayout *layout, QWidget *parent, const QString &icon, const QColor &color,
                 const QString &rotulo, QLabel **iconLabel = nullptr) {
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel *badge = ThemeKit::iconBadge(icon, color, 20, parent);
    if (iconLabel) *iconLabel = badge;
    row->addWidget(badge);
    row->addWidget(ThemeKit::label(rotulo, Style::TextStyle::BodyMedium, Style::Tone::Muted, parent), 1);
    QLabel *valor = ThemeKit::label(QString(), Style::TextStyle::TitleMedium, parent);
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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    auto *titulo = ThemeKit::label(QStringLiteral("Resumo do Caixa"), Style::TextStyle::TitleLarge, this);
    layout->addWidget(titulo);
    _entradas = totalRow(layout, this, QStringLiteral("arrow_upward"), AppTheme::success(),
                         QStringLiteral("Total Entradas"));
    _entradas->setObjectName(QStringLiteral("totalEntradas"));
    _saidas = totalRow(layout, this, QStringLiteral("arrow_downward"), AppTheme::danger(),
                       QStringLiteral("Total Saidas"));
    _saidas->setObjectName(QStringLiteral("totalSaidas"));
    layout->addWidget(ThemeKit::divider(this));
    _saldo = totalRow(layout, this, QStringLiteral("account_balance_wallet"), AppTheme::success(),
                      QStringLiteral("Saldo"), &_saldoIcone);
    _saldo->setObjectName(QStringLiteral("saldo"));
    addFecharButton(this, layout);
    connect(&_provider, &CaixasProvider::changed, this, &ResumoDialog::_refresh);
    _refresh();
}

void ResumoDialog::_refresh() {
    const QJsonObject resumo = _provider.resumo().value_or(QJsonObject());
    const double entradas = json::readDouble(resumo, QStringLiteral("total_entradas"));
    const double saidas = json::readDouble(resumo, QStringLiteral("total_saidas"));
    const double saldo = entradas - saidas;
    _entradas->setText(formatMoney(entradas));
    _saidas->setText(formatMoney(saidas));
    _saldo->setText(formatMoney(saldo));
    const QColor cor = saldo >= 0 ? AppTheme::success() : AppTheme::danger();
    ThemeKit::tint(_saldo, cor);
    _saldo->setProperty("negativo", saldo < 0);
    _saldoIcone->setPixmap(Icons::pixmap(QStringLiteral("account_balance_wallet"), cor, 20));
    _saldoIcone->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(ThemeKit::rgba(cor, 0.15)));
}

HistoricoFechamentosDialog::HistoricoFechamentosDialog(CaixasProvider &provider, qint64 caixaId,
                                                       QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _caixaId(caixaId) {
    setModal(true);
    setWindowTitle(QStringLiteral("Historico de Fechamentos"));
    setFixedSize(700, 500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("history"), &AppTheme::primaryColor,
                                         QStringLiteral("Historico de Fechamentos"), this));

    _corpo = new QStackedWidget(this);
    auto *carregando = new QWidget(_corpo);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    carregandoLayout->addWidget(new Spinner(36, carregando), 0, Qt::AlignCenter);
    _corpo->addWidget(carregando);
    auto *vazio = ThemeKit::label(QStringLiteral("Nenhum fechamento registrado"),
                                  Style::TextStyle::BodyMedium, Style::Tone::Muted, _corpo);
    vazio->setAlignment(Qt::AlignCenter);
    _corpo->addWidget(vazio);
    _modelo = new QStandardItemModel(0, 5, this);
    _modelo->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Operador"),
                                        QStringLiteral("Esperado"), QStringLiteral("Contado"),
                                        QStringLiteral("Diferenca")});
    for (int c = 2; c < 5; ++c)
        _modelo->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _tabela = new QTableView(_corpo);
    _tabela->setModel(_modelo);
    _tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tabela->setSelectionMode(QAbstractItemView::NoSelection);
    _tabela->verticalHeader()->hide();
    _tabela->horizontalHeader()->setStretchLastSection(true);
    _tabela->setColumnWidth(0, 140);
    _tabela->setColumnWidth(1, 160);
    _tabela->setColumnWidth(2, 110);
    _tabela->setColumnWidth(3, 110);
    _corpo->addWidget(_tabela);
    layout->addWidget(_corpo, 1);

    addFecharButton(this, layout);
    _refresh();
    _carregar();
}

QCoro::Task<> HistoricoFechamentosDialog::_carregar() {
    QPointer<HistoricoFechamentosDialog> self(this);
    const std::optional<QJsonArray> lista = co_await _provider.carregarFechamentos(_caixaId);
    if (!self) co_return;
    _fechamentos = lista.value_or(QJsonArray());
    _loading = false;
    _refresh();
}

void HistoricoFechamentosDialog::_refresh() {
    _corpo->setCurrentIndex(_loading ? 0 : (_fechamentos.isEmpty() ? 1 : 2));
    _modelo->removeRows(0, _modelo->rowCount());
    QFont negrito = font();
    negrito.setBold(true);
    for (const QJsonValue &value : _fechamentos) {
        const QJsonObject f = value.toObject();
        const QString criadoEm = json::readText(f, QStringLiteral("criado_em"));
        const auto quando = json::parseIso8601(criadoEm);
        auto *data = new QStandardItem(quando ? formatDateTime(*quando) : criadoEm);
        auto *operador =
            new QStandardItem(json::readText(f, QStringLiteral("nome_usuario"), QStringLiteral("-")));
        auto *esperado =
            new QStandardItem(formatMoney(json::readDouble(f, QStringLiteral("saldo_esperado"))));
        esperado->setFont(negrito);
        const auto informado = json::readOptionalDouble(f, QStringLiteral("saldo_informado"));
        auto *contado = new QStandardItem(informado ? formatMoney(*informado) : QStringLiteral("-"));
        contado->setForeground(AppTheme::textMuted());
        const auto diferenca = json::readOptionalDouble(f, QStringLiteral("diferenca"));
        auto *dif = new QStandardItem(diferenca ? formatMoney(*diferenca) : QStringLiteral("-"));
        if (diferenca) {
            dif->setFont(negrito);
            dif->setForeground(diferencaRelevante(*diferenca) ? AppTheme::danger() : AppTheme::success());
        } else {
            dif->setForeground(AppTheme::textMuted());
        }
        for (QStandardItem *item : {esperado, contado, dif})
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _modelo->appendRow({data, operador, esperado, contado, dif});
    }
}

} // namespace caixas_screen
