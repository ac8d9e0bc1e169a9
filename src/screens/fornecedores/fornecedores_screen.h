#pragma once

#include "models/fornecedor.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

#include <optional>

class AppContext;
class FornecedoresProvider;

// The suppliers screen (menu entry 7): the provider's first 50 suppliers under its search, three statistics
// and each supplier's edit, inactivation and deletion. The search lives in the shared FornecedoresProvider,
// so it still narrows the list (and the purchase and product forms' choices) when the screen reopens with
// an empty box.
class FornecedoresScreen : public ListScreen {
    Q_OBJECT
public:
    explicit FornecedoresScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<Fornecedor> *modelo() const { return _modelo; }

private:
    FornecedoresScreen(FornecedoresProvider &provider, QWidget *parent);

    QCoro::Task<> _abrirFormulario(std::optional<Fornecedor> fornecedor = std::nullopt);
    QCoro::Task<> _confirmarInativacao(Fornecedor fornecedor);
    QCoro::Task<> _confirmarExclusao(Fornecedor fornecedor);

    FornecedoresProvider &_provider;
    RecordTableModel<Fornecedor> *_modelo = nullptr;
};
