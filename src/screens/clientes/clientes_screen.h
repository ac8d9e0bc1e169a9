#pragma once

#include "models/cliente.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class ClientesProvider;
class QLabel;
class QLineEdit;
class ListBody;
class QTableView;
class StatCard;
template <typename T> class RecordTableModel;

// The customers screen (menu entry 6): the provider's first page of customers with its search, three
// statistics and each customer's edit, deactivation and deletion. The list, its search and its count live
// in the shared ClientesProvider, so the screen reopens with the last search while its box starts empty.
class ClientesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ClientesScreen(AppContext &context, QWidget *parent = nullptr);

    // What the body shows, in the order the first that holds wins.
    enum class Area { Carregando, Erro, Vazio, Tabela };
    Area area() const;
    RecordTableModel<Cliente> *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }

    void _onSearch(const QString &texto);
    QCoro::Task<> _abrirFormulario(std::optional<Cliente> cliente = std::nullopt);
    QCoro::Task<> _confirmarInativacao(Cliente cliente);
    QCoro::Task<> _confirmarExclusao(Cliente cliente);

private:
    void _refresh();
    QWidget *_buildTopBar();
    QWidget *_buildStatCards();
    QWidget *_buildBody();

    ClientesProvider &_provider;
    QLineEdit *_busca = nullptr;
    StatCard *_total = nullptr;
    StatCard *_fisicas = nullptr;
    StatCard *_juridicas = nullptr;
    ListBody *_corpo = nullptr;
    RecordTableModel<Cliente> *_modelo = nullptr;
    QTableView *_tabela = nullptr;
};
