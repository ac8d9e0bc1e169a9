#pragma once

#include "models/fornecedor.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class FornecedoresProvider;
class ListBody;
class QLineEdit;
class QTableView;
class StatCard;
template <typename T> class RecordTableModel;

// The suppliers screen (menu entry 7): the provider's first 50 suppliers under its search, three statistics
// and each supplier's edit, inactivation and deletion. The search lives in the shared FornecedoresProvider,
// so it still narrows the list (and the purchase and product forms' choices) when the screen reopens with
// an empty box.
class FornecedoresScreen : public QWidget {
    Q_OBJECT
public:
    explicit FornecedoresScreen(AppContext &context, QWidget *parent = nullptr);

    // What the body shows, in the order the first that holds wins.
    enum class Area { Carregando, Erro, Vazio, Tabela };
    Area area() const;
    RecordTableModel<Fornecedor> *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }

    void _onSearch(const QString &texto);
    QCoro::Task<> _abrirFormulario(std::optional<Fornecedor> fornecedor = std::nullopt);
    QCoro::Task<> _confirmarInativacao(Fornecedor fornecedor);
    QCoro::Task<> _confirmarExclusao(Fornecedor fornecedor);

private:
    void _refresh();
    QWidget *_buildTopBar();
    QWidget *_buildStatCards();
    QWidget *_buildBody();

    FornecedoresProvider &_provider;
    QLineEdit *_busca = nullptr;
    StatCard *_total = nullptr;
    StatCard *_ativos = nullptr;
    StatCard *_inativos = nullptr;
    ListBody *_corpo = nullptr;
    RecordTableModel<Fornecedor> *_modelo = nullptr;
    QTableView *_tabela = nullptr;
};
