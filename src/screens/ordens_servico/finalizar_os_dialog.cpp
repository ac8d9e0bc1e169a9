/*
 * Builds the dialog that finishes one service order and hands the request to RequestDialog. The
 * dialog shows the order's number and total and offers the service-order payment methods in a
 * combo. send() asks the provider to finish the order with the chosen method's text and turns the
 * provider's three-way answer into an outcome. lookUp() asks the provider whether an earlier
 * finish whose answer was lost took effect. Both report success with the same message from
 * finalizada().
 */
#include "screens/ordens_servico/finalizar_os_dialog.h"

#include "helpers/formatting.h"
#include "models/formas_pagamento.h"
#include "providers/ordens_servico_provider.h"
#include "theme/app_theme.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FinalizarOsDialog::FinalizarOsDialog(OrdemServico ordem, OrdensServicoProvider &provider, QWidget *parent)
    : RequestDialog(parent)
    , _ordem(std::move(ordem))
    , _provider(provider) {
    setObjectName(QStringLiteral("finalizarOsDialog"));
    setWindowTitle(QStringLiteral("Finalizar Ordem de Servico"));
    // No close while a request is in flight, so a finish is never left running behind a closed
    // window.
    setClosing(Closing::NotWhileBusy);
    setLostAnswerRecord({QStringLiteral("a finalizacao da OS"), QStringLiteral("Finalizacao"), true});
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
    // The bold font starts from the label's own font, so only the weight changes and the text
    // style's size stays.
    QFont negrito = total->font();
    negrito.setBold(true);
    total->setFont(negrito);
    linha->addWidget(total);
    layout->addWidget(caixa);
    layout->addSpacing(12);

    _forma = new QComboBox(this);
    // The items keep the order that daOrdemDeServico returns, and each item is just the method's
    // label.
    for (const FormaPagamento &forma : FormasPagamento::daOrdemDeServico())
        _forma->addItem(forma.rotulo);
    // The first method starts selected, so formaPagamento() is empty only when the list has no
    // methods.
    _forma->setCurrentIndex(0);
    DialogKit::addField(layout, QStringLiteral("Forma de Pagamento *"), _forma);
    layout->addSpacing(16);
    layout->addLayout(buttonRow({.confirm = QStringLiteral("Finalizar OS"),
                                 .icon = QStringLiteral("check_circle"),
                                 .busyText = QString(),
                                 .variant = Style::Variant::Success}));
}

// The server gets this label text, not an index or an id.
QString FinalizarOsDialog::formaPagamento() const {
    return _forma->currentText();
}

namespace {

// send() and lookUp() share this outcome, so a finish confirmed late reads the same as one
// confirmed at once.
RequestDialog::Outcome finalizada() {
    return RequestDialog::Outcome::success(QStringLiteral("OS finalizada com sucesso"),
                                           SnackBar::Kind::Success);
}

} // namespace

QCoro::Task<RequestDialog::Outcome> FinalizarOsDialog::send() {
    // The provider is read into a local before suspending, so the code after co_await reaches it
    // without going through the dialog's members.
    OrdensServicoProvider &provider = _provider;
    FinalizacaoOsDraft finalizacao{formaPagamento()};
    const Desfecho desfecho = co_await provider.finalizarOrdem(_ordem.id, std::move(finalizacao));
    // Registrado gives success. Incerto gives unknown with the provider's error, or empty text
    // when there is none. Falhou falls through to the failure below.
    switch (desfecho) {
    case Desfecho::Registrado:
        co_return finalizada();
    case Desfecho::Incerto:
        co_return Outcome::unknown(provider.error().value_or(QString()));
    case Desfecho::Falhou:
        break;
    }
    // This is reached for Falhou and for any value the switch does not list. The text falls back
    // to "Erro ao finalizar" when the provider has no error.
    co_return Outcome::failure(provider.error().value_or(QStringLiteral("Erro ao finalizar")),
                               SnackBar::Kind::Failure);
}

QCoro::Task<RequestDialog::LookUp> FinalizarOsDialog::lookUp() {
    OrdensServicoProvider &provider = _provider;
    const ResultadoVerificacao resultado = co_await provider.verificarFinalizacao();
    // The verification result goes with the outcome to use if the finish is found, plus the
    // provider's error text.
    co_return LookUp{resultado, finalizada(), provider.error().value_or(QString())};
}
