#pragma once

#include <QDialog>
#include <QList>

#include "models/cliente.h"
#include "models/usuario.h"

#include <optional>

class ClientesProvider;
class ConfiguracoesProvider;
class PdvProvider;
class SearchPicker;
template <typename T> class SearchPickerModel;

namespace pdv {

// A green banner with the current choice ("Cliente atual: ...", "Vendedor: ...") and its "Remover" button.
class ChoiceBanner;

// Who the sale is for: a customer found by name, CPF or CNPJ among the active ones.
class InformarClienteDialog : public QDialog {
    Q_OBJECT
public:
    InformarClienteDialog(PdvProvider &provider, ClientesProvider &clientes, QWidget *parent = nullptr);

    const QList<Cliente> &results() const;
    bool isLoading() const;
    const std::optional<QString> &error() const;

private:
    void _selecionarCliente(const Cliente &cliente);
    void _limparCliente();
    void _refreshBanner();

    PdvProvider &_provider;

    ChoiceBanner *_banner;
    SearchPickerModel<Cliente> *_modelo;
    SearchPicker *_busca;
};

// Who made the sale: one of the system's active users.
class InformarVendedorDialog : public QDialog {
    Q_OBJECT
public:
    InformarVendedorDialog(PdvProvider &provider, ConfiguracoesProvider &configuracoes,
                           QWidget *parent = nullptr);

    const QList<Usuario> &usuarios() const;
    bool isLoading() const;
    const std::optional<QString> &error() const;

    // The label of a role; any other value unchanged.
    static QString _formatPapel(const QString &papel);

private:
    void _selecionar(const Usuario &usuario);
    void _limpar();
    void _refreshBanner();

    PdvProvider &_provider;

    ChoiceBanner *_banner;
    SearchPickerModel<Usuario> *_modelo;
    SearchPicker *_picker;
};

} // namespace pdv
