#pragma once

#include "models/servico.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class FilterChip;
class FilterChipGroup;
class QLabel;
class QLineEdit;
class ListBody;
class QTableView;
class ServicosProvider;
class StatCard;
template <typename T> class RecordTableModel;

// The services screen (menu entry 13): the catalogue of services with its search, the activity chips, three
// statistics and each service's edit, deactivation and deletion. Search and filter live in the shared
// ServicosProvider; the screen starts with "Todos" and an empty box whatever the provider still holds.
class ServicosScreen : public QWidget {
    Q_OBJECT
public:
    explicit ServicosScreen(AppContext &context, QWidget *parent = nullptr);

    enum class Area { Carregando, Erro, Vazio, Tabela };
    Area area() const;
    RecordTableModel<Servico> *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }
    QString filtroSelecionado() const { return _filtroSelecionado; }

    void _onSearch(const QString &texto);
    // "todos", "ativos" or "inativos".
    void _setFiltroAtivo(const QString &valor);
    QCoro::Task<> _abrirFormulario(std::optional<Servico> servico = std::nullopt);
    QCoro::Task<> _confirmarInativacao(Servico servico);
    QCoro::Task<> _confirmarExclusao(Servico servico);

private:
    void _refresh();
    QWidget *_buildHeader();
    QWidget *_buildStatCards();
    QWidget *_buildSearchRow();
    QWidget *_buildBody();

    ServicosProvider &_provider;
    QString _filtroSelecionado = QStringLiteral("todos");
    StatCard *_total = nullptr;
    StatCard *_ativos = nullptr;
    StatCard *_inativos = nullptr;
    QLineEdit *_busca = nullptr;
    FilterChipGroup *_chips = nullptr;
    ListBody *_corpo = nullptr;
    RecordTableModel<Servico> *_modelo = nullptr;
    QTableView *_tabela = nullptr;
};
