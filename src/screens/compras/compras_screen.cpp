/*
 * Sets up the purchases list on top of ListScreen. It adds two stat cards and a six-column table,
 * both reading the provider's loaded purchases. Row actions open the purchase form or delete a
 * purchase, and a toolbar action imports an NF-e XML. Every action is a coroutine. Each one checks
 * after its awaits whether the screen still exists before it touches the screen. All reloading
 * after a save or a delete happens inside the provider.
 */
#include "screens/compras/compras_screen.h"

#include "context/app_context.h"
#include "helpers/cents.h"
#include "helpers/formatting.h"
#include "helpers/json_readers.h"
#include "helpers/list_texts.h"
#include "helpers/utf8_file.h"
#include "models/formas_pagamento.h"
#include "providers/compras_provider.h"
#include "screens/compras/compra_form_dialog.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/file_dialogs.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"
#include "widgets/wait_dialog.h"

#include <QPointer>
#include <QTableView>

namespace {

constexpr Qt::Alignment kNumero = Qt::AlignRight | Qt::AlignVCenter;

QString nomeDoFornecedor(const Compra &c) {
    // Shows the supplier's name when the purchase carries one, and otherwise "ID: " followed by
    // the numeric supplier id.
    return c.fornecedorNome.value_or(QStringLiteral("ID: %1").arg(c.fornecedorId));
}

} // namespace

QString ComprasScreen::chaveDaLista(const std::optional<QString> &chave) {
    if (!chave) return QStringLiteral("-");
    // For example, a 44-character key shows as its first 10 characters plus "...", 13 in all. A
    // key of exactly 10 characters is shown whole.
    return chave->size() > 10 ? chave->left(10) + QStringLiteral("...") : *chave;
}

// Takes the provider from the context and hands it to the private constructor, where tests can
// pass their own provider instead.
ComprasScreen::ComprasScreen(AppContext &context, QWidget *parent)
    : ComprasScreen(context, context.provider<ComprasProvider>(), parent) {}

ComprasScreen::ComprasScreen(AppContext &context, ComprasProvider &provider, QWidget *parent)
    : ListScreen(
          {.nome = QStringLiteral("comprasScreen"),
           .titulo = QStringLiteral("Compras"),
           .botoes = {{.icone = QStringLiteral("upload_file"),
                       .texto = QStringLiteral("Importar XML"),
                       .variante = Style::Variant::Outlined,
                       .acao = [this] { _importarXml(); }}},
           .novo = {QStringLiteral("Nova Compra"), [this] { _abrirFormulario(); }},
           .cartoes = {{QStringLiteral("Total Compras"), QStringLiteral("shopping_cart"), &AppTheme::accent,
                        [&provider] { return QString::number(provider.total()); }},
                       // The rows loaded only (the first 50), not every purchase the count includes.
                       {QStringLiteral("Valor Total"), QStringLiteral("attach_money"), &AppTheme::success,
                        [&provider] {
                            // Sums valorFinal in cents over the loaded rows and then formats the
                            // amount as money.
                            return formatMoney(Cents::sum(provider.compras(), &Compra::valorFinal).amount());
                        }}},
           .fonte = fonteDe(provider, [&provider] { provider.carregarCompras(); }),
           .tituloErro = QStringLiteral("Erro ao carregar compras"),
           .iconeVazio = QStringLiteral("shopping_cart"),
           .textoVazio = QStringLiteral("Nenhuma compra registrada")},
          parent)
    , _context(context)
    , _provider(provider) {
    // The table asks for its rows through _provider.compras(), so it always shows the provider's
    // current list and keeps no copy.
    _modelo = montarTabela<Compra>(
        {.aparencia =
             {
                 .nome = QStringLiteral("comprasTable"),
             },
         .colunas =
             {
                 {.header = QStringLiteral("Data"),
                  .text = [](const Compra &c) { return formatServerDateTimeOrText(c.dataCompra); },
                  .width = ColumnWidth::fit()},
                 {.header = QStringLiteral("Fornecedor"),
                  .text = nomeDoFornecedor,
                  .font = [](const Compra &) { return demiBoldFont(); },
                  .toolTip = nomeDoFornecedor,
                  .width = ColumnWidth::stretch(120, 200)},
                 {.header = QStringLiteral("Forma Pgto"),
                  .text =
                      [](const Compra &c) {
                          // A missing payment form is turned into a dash before the lookup in the
                          // purchase list's payment forms.
                          return FormasPagamento::rotuloOuCodigo(FormasPagamento::daListaDeCompras(),
                                                                 textOrDashIfAbsent(c.formaPagamento));
                      },
                  .width = ColumnWidth::givesWay(56, 140)},
                 {.header = QStringLiteral("Valor Bruto"),
                  .text = [](const Compra &c) { return formatMoney(c.valorBruto); },
                  .alignment = kNumero,
                  .foreground = [](const Compra &) { return AppTheme::textSecondary(); },
                  .width = ColumnWidth::value(64)},
                 {.header = QStringLiteral("Valor Final"),
                  .text = [](const Compra &c) { return formatMoney(c.valorFinal); },
                  .alignment = kNumero,
                  .foreground = [](const Compra &) { return AppTheme::success(); },
                  .font = [](const Compra &) { return demiBoldFont(); },
                  .width = ColumnWidth::fit()},
                 {.header = QStringLiteral("Chave NF-e"),
                  .text = [](const Compra &c) { return chaveDaLista(c.chaveNfe); },
                  .foreground = [](const Compra &) { return AppTheme::textSecondary(); },
                  .font = [](const Compra &) { return smallFont(12); },
                  .toolTip = [](const Compra &c) { return c.chaveNfe.value_or(QString()); },
                  .width = ColumnWidth::value(56)},
             },
         .linhas = [this] { return _provider.compras(); },
         .acoes = {{QStringLiteral("visibility"), QStringLiteral("Detalhes"), &AppTheme::accent,
                    [this](const Compra &c) { _abrirFormulario(c); }},
                   AcaoDeLinha<Compra>::excluir([this](const Compra &c) { _confirmarExclusao(c); })}});
}

// Without a purchase or an import the form opens empty. With a purchase it opens that purchase,
// and with an import it opens pre-filled from the answer.
QCoro::Task<> ComprasScreen::_abrirFormulario(std::optional<Compra> compra,
                                              std::optional<ImportacaoNfe> importacao) {
    // A save has reloaded the list inside the provider already.
    co_await abrir(new CompraFormDialog(_context, std::move(compra), std::move(importacao), this));
}

QCoro::Task<> ComprasScreen::_confirmarExclusao(Compra compra) {
    // Named first: g++ 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Confirmar Exclusao"),
        QStringLiteral("Deseja realmente excluir esta compra?\nO estoque sera revertido automaticamente."),
        QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo};
    // The lambdas below capture this provider reference and the purchase id. They do not capture
    // the screen or the purchase copy.
    ComprasProvider &provider = _provider;
    Avisos avisos{.prefixoFalha = QStringLiteral("Erro ao excluir: ")};
    // When the delete request gets no answer, the dialog asks the provider whether the delete may
    // still have happened on the server.
    avisos.semResposta =
        ConfirmDialog::semResposta(QStringLiteral("a exclusao da compra"), true,
                                   [&provider, id = compra.id] { return provider.exclusaoIncerta(id); });
    co_await executar(
        this, std::move(pergunta), [&provider, id = compra.id] { return provider.excluirCompra(id); },
        std::move(avisos));
}

QCoro::Task<> ComprasScreen::_importarXml() {
    // The screen can be destroyed while the file dialog or the upload is pending. The guard turns
    // null in that case, and each later step checks it.
    QPointer<ComprasScreen> self(this);
    const std::optional<QString> caminho = co_await FileDialogs::abrir(
        this, QStringLiteral("Selecionar XML da NF-e"), QStringLiteral("XML da NF-e (*.xml)"));
    // A cancelled dialog, or a screen gone while it was open, ends the import without sending
    // anything.
    if (!caminho || !self) co_return;

    // The wait dialog has its own guard, because it may already be deleted by the time the upload
    // ends.
    QPointer<WaitDialog> espera(new WaitDialog(this));
    espera->open();
    ComprasProvider &provider = _provider;
    std::optional<ImportacaoNfe> resposta;
    std::optional<QString> falha;
    // A read failure or a server error both become one failure text and end in the same snack bar.
    try {
        // Read strictly: a file that is not valid UTF-8 is refused here and nothing is sent.
        const QString xml = Utf8::lerArquivo(*caminho);
        resposta = co_await provider.importarXml(xml);
    } catch (const std::exception &e) {
        falha = failureText(e);
    }
    // The wait dialog is closed before the result is checked, on both success and failure.
    if (espera) espera->finish();
    if (!self) co_return;
    if (falha) {
        SnackBar::show(this, QStringLiteral("Erro ao importar XML: ") + *falha);
        co_return;
    }
    // Opens the form with no existing purchase and the import answer, so it is filled from the
    // NF-e.
    co_await _abrirFormulario(std::nullopt, std::move(resposta));
}
