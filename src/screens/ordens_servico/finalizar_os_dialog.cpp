#include "screens/ordens_servico/finalizar_os_dialog.h"

#include "helpers/formatting.h"
#include "providers/ordens_servico_provider.h"
#include "theme/app_theme.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

const QStringList FinalizarOsDialog::formasPagamento = {
    QStringLiteral("Dinheiro"), QStringLiteral("Cartao Credito"), QStringLiteral("Cartao Debito"),
    QStringLiteral("PIX"),      QStringLiteral("Boleto"),         QStringLiteral("Transferencia")};

FinalizarOsDialog::FinalizarOsDialog(OrdemServico ordem, OrdensServicoProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _ordem(std::move(ordem))
    , _provider(provider) {
    setObjectName(QStringLiteral("finalizarOsDialog"));
    setWindowTitle(QStringLiteral("Finalizar Ordem de Servico"));
    setClosing(Closing::NotWhileBusy);
    setFixedWidth(440);

    QVBoxLayout *layout = DialogKit::column(this, 6);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(ThemeKit::label(windowTitle(), Style::TextStyle::TitleLarge, this));
    layout->addWidget(ThemeKit::label(QStringLiteral("OS #") + _ordem.numero, Style::TextStyle::BodyMedium,
                                      Style::Tone::Muted, this));
    layout->addSpacing(12);

    auto *caixa = new QFrame(this);
    caixa->setObjectName(QStringLiteral("totalBox"));
    ThemeKit::tintBox(caixa, AppTheme::accent(), 8, 0.08, 0.3);
    auto *linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(16, 12, 16, 12);
    linha->addWidget(ThemeKit::label(QStringLiteral("Total:"), Style::TextStyle::TitleMedium, caixa));
    linha->addStretch(1);
    QLabel *total = ThemeKit::label(formatMoney(_ordem.total), Style::TextStyle::HeadlineSmall,
                                    Style::Tone::Accent, caixa);
    total->setObjectName(QStringLiteral("totalValor"));
    QFont negrito = total->font();
    negrito.setBold(true);
    total->setFont(negrito);
    linha->addWidget(total);
    layout->addWidget(caixa);
    layout->addSpacing(12);

    _forma = new QComboBox(this);
    _forma->addItems(formasPagamento);
    _forma->setCurrentIndex(0);
    DialogKit::addField(layout, QStringLiteral("Forma de Pagamento *"), _forma);
    layout->addSpacing(16);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Finalizar OS"),
                                 .icon = QStringLiteral("check_circle"),
                                 .busyText = QString(),
                                 .variant = Style::Variant::Success}));
}

QString FinalizarOsDialog::formaPagamento() const {
    return _forma->currentText();
}

QCoro::Task<RequestDialog::Outcome> FinalizarOsDialog::send() {
    QPointer<FinalizarOsDialog> self(this);
    OrdensServicoProvider &provider = _provider;
    const bool ok =
        co_await provider.finalizarOrdem(_ordem.id, OrdensServicoProvider::corpoFinalizar(formaPagamento()));
    if (ok) co_return Outcome::success(QStringLiteral("OS finalizada com sucesso"), SnackBar::Kind::Success);
    if (stillShown(self))
        SnackBar::show(self, provider.error().value_or(QStringLiteral("Erro ao finalizar")),
                       SnackBar::Kind::Failure);
    co_return Outcome::failure();
}
