#pragma once

#include "models/compra.h"
#include "providers/compras_answers.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

#include <optional>

class AppContext;
class ComprasProvider;

// The purchases screen (menu entry 5): the first 50 purchases with the server's count and their sum, the
// purchase form for a new purchase, an existing one ("Detalhes") or one filled from an NF-e ("Importar
// XML"), and deletion (the server reverts the stock).
class ComprasScreen : public ListScreen {
    Q_OBJECT
public:
    explicit ComprasScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<Compra> *modelo() const { return _modelo; }
    StatCard *cartaoTotal() const { return cartoes().at(0); }
    StatCard *cartaoValor() const { return cartoes().at(1); }

    // The NF-e key as the list shows it: "-" when absent, its first 10 characters and "..." when longer.
    static QString chaveDaLista(const std::optional<QString> &chave);

private:
    ComprasScreen(AppContext &context, ComprasProvider &provider, QWidget *parent);

    QCoro::Task<> _abrirFormulario(std::optional<Compra> compra = std::nullopt,
                                   std::optional<ImportacaoNfe> importacao = std::nullopt);
    QCoro::Task<> _confirmarExclusao(Compra compra);
    QCoro::Task<> _importarXml();

    AppContext &_context;
    ComprasProvider &_provider;
    RecordTableModel<Compra> *_modelo = nullptr;
};
