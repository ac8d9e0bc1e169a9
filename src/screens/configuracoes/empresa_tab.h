#pragma once

#include <QCoroTask>
#include <QHash>
#include <QWidget>

class BusyButton;
class ConfiguracoesProvider;
class ListBody;
class QLineEdit;

// The company's data as issuer (GET and PUT "/emitente"): fourteen free-text fields under three headings.
// The record is read when the page is built and shows after a spinner; nothing is reloaded after a save.
class EmpresaTab : public QWidget {
    Q_OBJECT
public:
    explicit EmpresaTab(ConfiguracoesProvider &provider, QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isSaving() const { return _isSaving; }
    // The field of an issuer key ("razao_social").
    QLineEdit *campo(const QString &chave) const { return _campos.value(chave); }
    BusyButton *botaoSalvar() const { return _botaoSalvar; }

    QCoro::Task<> _carregarEmitente();
    QCoro::Task<> _salvar();

private:
    void _setSaving(bool saving);

    ConfiguracoesProvider &_provider;
    QHash<QString, QLineEdit *> _campos;
    ListBody *_corpo;
    BusyButton *_botaoSalvar;
    bool _isLoading = true;
    bool _isSaving = false;
};
