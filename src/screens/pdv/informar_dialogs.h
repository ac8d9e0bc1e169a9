#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>

#include "helpers/load_sequence.h"
#include "models/cliente.h"
#include "models/usuario.h"
#include "widgets/record_table_model.h"

#include <optional>

class ClientesProvider;
class ConfiguracoesProvider;
class PdvProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class ListBody;
class PickList;
class QWidget;
class Spinner;

namespace pdv {

// A green banner with the current choice ("Cliente atual: ...", "Vendedor: ...") and its "Remover" button.
class ChoiceBanner;

// Who the sale is for: a customer found by name, CPF or CNPJ among the active ones.
class InformarClienteDialog : public QDialog {
    Q_OBJECT
public:
    InformarClienteDialog(PdvProvider &provider, ClientesProvider &clientes, QWidget *parent = nullptr);

    const QList<Cliente> &results() const { return _modelo->rows(); }
    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }

private:
    QCoro::Task<> _buscar(QString texto);
    void _selecionarCliente(const Cliente &cliente);
    void _limparCliente();
    void _refresh();
    void _refreshBanner();

    PdvProvider &_provider;
    ClientesProvider &_clientes;
    bool _loading = false;
    std::optional<QString> _error;
    LoadSequence _buscas;

    ChoiceBanner *_banner;
    QLineEdit *_campo;
    QLabel *_erro;
    Spinner *_spinner;
    RecordTableModel<Cliente> *_modelo;
    PickList *_lista;
};

// Who made the sale: one of the system's active users.
class InformarVendedorDialog : public QDialog {
    Q_OBJECT
public:
    InformarVendedorDialog(PdvProvider &provider, ConfiguracoesProvider &configuracoes,
                           QWidget *parent = nullptr);

    const QList<Usuario> &usuarios() const { return _modelo->rows(); }
    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }

    // The label of a role; any other value unchanged.
    static QString _formatPapel(const QString &papel);

private:
    QCoro::Task<> _carregar();
    void _selecionar(const Usuario &usuario);
    void _limpar();
    void _refresh();
    void _refreshBanner();

    PdvProvider &_provider;
    ConfiguracoesProvider &_configuracoes;
    bool _loading = true;
    std::optional<QString> _error;
    LoadSequence _cargas;

    ChoiceBanner *_banner;
    ListBody *_corpo;
    QLabel *_erro;
    RecordTableModel<Usuario> *_modelo;
    PickList *_lista;
};

} // namespace pdv
