#pragma once

#include "models/servico.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

#include <optional>

class AppContext;
class ServicosProvider;

// The services screen (menu entry 13): the catalogue of services with its search, the activity chips, three
// statistics and each service's edit, deactivation and deletion. Search and filter live in the shared
// ServicosProvider; the screen starts with "Todos" and an empty box whatever the provider still holds.
class ServicosScreen : public ListScreen {
    Q_OBJECT
public:
    explicit ServicosScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<Servico> *modelo() const { return _modelo; }
    // "todos", "ativos" or "inativos".
    QString filtroSelecionado() const { return _filtroSelecionado; }

private:
    ServicosScreen(ServicosProvider &provider, QWidget *parent);

    void _setFiltroAtivo(const QString &valor);
    QCoro::Task<> _abrirFormulario(std::optional<Servico> servico = std::nullopt);
    QCoro::Task<> _confirmarInativacao(Servico servico);
    QCoro::Task<> _confirmarExclusao(Servico servico);

    ServicosProvider &_provider;
    QString _filtroSelecionado = QStringLiteral("todos");
    RecordTableModel<Servico> *_modelo = nullptr;
};
