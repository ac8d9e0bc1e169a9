/*
 * Runs the checkout scale action. mostrarBalanca reads the scale settings. When the scale is
 * configured, it resets (and, for a real scale, configures) the scale service and opens the
 * dialog. When it is not, it shows a notice whose simulator button also leads to
 * abrirDialogoBalanca. That function notes the product on the last cart line before the dialog
 * opens. After a positive weight is accepted, it writes the converted weight into that line only
 * if the same product is still there.
 */
#include "screens/pdv/balanca_fluxo.h"

#include "models/cart_item.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/balanca_config.h"
#include "screens/pdv/scale_dialog.h"
#include "services/scale_service.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A result code distinct from QDialog::Rejected (0) and Accepted (1), so the caller can tell the
// simulator button apart from closing.
constexpr int respostaSimulador = 2;

// "Balanca": no scale configured; "Fechar" or "Testar com Simulador".
QDialog *avisoSemBalanca(QWidget *tela) {
    auto *aviso = new QDialog(tela);
    aviso->setWindowTitle(QStringLiteral("Balanca"));
    aviso->setModal(true);
    aviso->setMinimumWidth(420);
    QVBoxLayout *layout = DialogKit::column(aviso, 14);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("scale"), &AppTheme::primaryColor,
                                         QStringLiteral("Balanca"), aviso));
    auto *texto = ThemeKit::label(QStringLiteral("Nenhuma balanca configurada.\n"
                                                 "Configure a porta serial em Configuracoes > Sistema,\n"
                                                 "ou use o modo simulador para testes."),
                                  Style::TextStyle::BodyMedium, Style::Tone::Secondary, aviso);
    texto->setWordWrap(true);
    layout->addWidget(texto);
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), aviso);
    Style::set(fechar, Style::Variant::Text);
    ThemeKit::dialogButton(fechar);
    auto *simulador = ThemeKit::actionButton(
        QStringLiteral("science"), QStringLiteral("Testar com Simulador"), Style::Variant::Warning, aviso);
    ThemeKit::dialogButton(simulador);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    botoes->addWidget(simulador);
    layout->addLayout(botoes);
    QObject::connect(fechar, &QPushButton::clicked, aviso, &QDialog::reject);
    QObject::connect(simulador, &QPushButton::clicked, aviso, [aviso] { aviso->done(respostaSimulador); });
    return aviso;
}

} // namespace

QCoro::Task<> mostrarBalanca(QWidget *tela, ConfiguracoesProvider &configuracoes, PdvProvider &pdv,
                             ScaleService &balanca) {
    const BalancaConfig config = BalancaConfig::ler(configuracoes.configuracoes());
    // configurada is true only when the simulator is on or the port is present and non-empty. So
    // in the non-simulator branch below, *config.porta always holds a value.
    if (config.configurada()) {
        balanca.reset();
        if (!config.simulador) balanca.configure(*config.porta, config.protocolo);
        co_await abrirDialogoBalanca(tela, pdv, balanca, config.simulador);
        co_return;
    }
    QPointer<QWidget> self(tela);
    QDialog *aviso = avisoSemBalanca(tela);
    const int resposta = co_await awaitDialog(aviso);
    // Gone with the screen, when the screen went meanwhile.
    if (!self) co_return;
    aviso->deleteLater();
    if (resposta == respostaSimulador) co_await abrirDialogoBalanca(tela, pdv, balanca, true);
}

QCoro::Task<> abrirDialogoBalanca(QWidget *tela, PdvProvider &pdv, ScaleService &balanca, bool simulador) {
    // The line the weight is for: the last one now; none with an empty cart.
    const int indice = pdv.quantidadeLinhas() - 1;
    const std::optional<qint64> produto =
        indice >= 0 ? std::optional(pdv.item(indice).produtoId) : std::nullopt;

    QPointer<QWidget> self(tela);
    auto *dialogo = new ScaleDialog(simulador, balanca, tela);
    const int resposta = co_await awaitDialog(dialogo);
    if (!self) co_return;
    // The weight is read only from an accepted dialog; cancelling leaves it empty and nothing
    // changes.
    const std::optional<double> peso = resposta == QDialog::Accepted ? dialogo->peso() : std::nullopt;
    dialogo->deleteLater();
    // A zero or negative reading is ignored as well.
    if (!peso || *peso <= 0) co_return;

    // The cart can change while the dialog is open. Take 3 lines with product 17 last: index 2 is
    // noted. If a line is removed meanwhile, index 2 is out of range and the warning is shown
    // instead of editing a line that is now wrong.
    if (produto && indice < pdv.quantidadeLinhas() && pdv.item(indice).produtoId == *produto) {
        // The line converts the raw scale weight into its own quantity before it is set.
        pdv.alterarQuantidade(indice, pdv.item(indice).converterPesoDaBalanca(*peso));
        co_return;
    }
    SnackBar::show(tela, QStringLiteral("Carrinho foi alterado. Adicione o produto e pese novamente."),
                   SnackBar::Kind::Warning);
}
