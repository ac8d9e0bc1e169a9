/*
 * Maps a consignment's raw type and status strings to the label and theme colour of its badge, and
 * decides which statuses still allow settling or cancelling. It also builds the cancellation
 * question and the handling for a cancellation whose answer was lost. That handling's callbacks
 * hold the provider by reference, so the provider must outlive them.
 */
#include "screens/consignacoes/consignacao_textos.h"

#include "providers/consignacoes_provider.h"
#include "theme/app_theme.h"

namespace ConsignacaoTextos {

Badge tipo(const QString &tipo) {
    if (tipo == QLatin1String("saida")) return {QStringLiteral("Saída"), AppTheme::danger()};
    return {QStringLiteral("Entrada"), AppTheme::success()};
}

Badge status(const QString &status) {
    if (status == QLatin1String("aberta")) return {QStringLiteral("Aberta"), AppTheme::accent()};
    if (status == QLatin1String("parcial")) return {QStringLiteral("Parcial"), AppTheme::warning()};
    if (status == QLatin1String("fechada")) return {QStringLiteral("Fechada"), AppTheme::success()};
    if (status == QLatin1String("cancelada")) return {QStringLiteral("Cancelada"), AppTheme::danger()};
    // An unknown status keeps its raw text. Its grey is chosen from the theme in effect when the
    // badge is built.
    return {status, QColor::fromRgba(AppTheme::isDark() ? 0xFF6E7681 : 0xFF94A3B8)};
}

bool emAberto(const QString &status) {
    return status == QLatin1String("aberta") || status == QLatin1String("parcial");
}

ConfirmDialog::Pergunta perguntaDeCancelamento(const QString &numero) {
    return {QStringLiteral("Confirmar cancelamento"),
            QStringLiteral(
                "Tem certeza que deseja cancelar a consignação #%1?\n\nEsta ação reverterá o estoque e os "
                "movimentos de caixa.")
                .arg(numero),
            QStringLiteral("Sim, cancelar"), ConfirmDialog::Tom::Perigo, QStringLiteral("Não")};
}

ConfirmDialog::SemResposta semRespostaDoCancelamento(ConsignacoesProvider &provider, qint64 id) {
    ConfirmDialog::SemResposta semResposta{QStringLiteral("o cancelamento da consignacao")};
    // Gives nullopt once the provider no longer reports this id's cancellation as uncertain.
    // Otherwise it gives the provider's error text, or an empty string when there is none.
    semResposta.incerta = [&provider, id]() -> std::optional<QString> {
        if (!provider.cancelamentoIncerto(id)) return std::nullopt;
        return provider.error().value_or(QString());
    };
    // Closed unconfirmed: the list shows the consignment as the server keeps it.
    semResposta.fechadaSemConfirmar = [&provider] { provider.carregarConsignacoes(); };
    return semResposta;
}

} // namespace ConsignacaoTextos
