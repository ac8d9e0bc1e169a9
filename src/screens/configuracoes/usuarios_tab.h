#pragma once

#include "models/usuario.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ConfiguracoesProvider;
class ListBody;
class QTableView;
template <typename T> class RecordTableModel;

// The users: the provider's list with each one's role, module rights and status, a new user, and each
// user's edit and deactivation (a user is never removed). The page follows the provider's every change.
class UsuariosTab : public QWidget {
    Q_OBJECT
public:
    explicit UsuariosTab(ConfiguracoesProvider &provider, QWidget *parent = nullptr);

    ListBody *corpo() const { return _corpo; }
    ListBody *lista() const { return _lista; }
    RecordTableModel<Usuario> *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }

    // The role's colour, its letter case aside: admin red, gerente amber, operador the accent colour,
    // vendedor green, anything else grey.
    static QColor corDoPapel(const QString &papel);
    // The short codes (or full names) of the rights a user has, joined by ", "; "-" for none.
    static QString permissoesDe(const Usuario &usuario, bool nomesCompletos);

    QCoro::Task<> _abrirFormularioUsuario(std::optional<Usuario> usuario = std::nullopt);
    QCoro::Task<> _confirmarExclusao(Usuario usuario);

private:
    void _refresh();

    ConfiguracoesProvider &_provider;
    ListBody *_corpo;
    ListBody *_lista;
    RecordTableModel<Usuario> *_modelo;
    QTableView *_tabela;
};
