#pragma once

#include "models/configuracoes_sistema.h"

#include <QCoroTask>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class BusyButton;
class ConfiguracoesProvider;
class ListBody;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The ten system options: receipt printing and width, the scale's port, protocol and simulator, the
// required cost price, and the stored printer, decimals, currency and default commission. Nothing is written
// until "Salvar", which writes the ten keys one after the other. Each completed load of the entries gives
// the stored values to the controls the user has not changed; "Salvar" waits until the entries have been
// read once since the page opened, so shown defaults never overwrite stored values.
class SistemaTab : public QWidget {
    Q_OBJECT
public:
    using DetectarPortas = std::function<QCoro::Task<QStringList>()>;

    // The ports offered before (or without) a detection that finds any.
    static QStringList portasPadrao();

    // `detectar` lists the serial ports that open on this machine (the scale service's scan by default).
    explicit SistemaTab(ConfiguracoesProvider &provider, QWidget *parent = nullptr,
                        DetectarPortas detectar = {});

    // The values as the controls hold them now.
    const ConfiguracoesSistema &valores() const { return _valores; }
    const QStringList &portas() const { return _portas; }
    bool isSaving() const { return _isSaving; }
    BusyButton *botaoSalvar() const { return _botaoSalvar; }
    ListBody *corpo() const { return _corpo; }

    // Fills every control the user has not changed from the provider's entries.
    void _loadConfigValues();
    QCoro::Task<> _detectarPortas();
    QCoro::Task<> _salvar();

private:
    // What a control edits; a control the user changed keeps its value through later loads.
    enum Campo {
        Impressora,
        Casas,
        Moeda,
        Comissao,
        Impressao,
        Largura,
        Porta,
        Protocolo,
        Simulador,
        PrecoCusto
    };

    void _mostrarValores();
    void _preencherPortas();
    void _refresh();
    void _setSaving(bool saving);

    ConfiguracoesProvider &_provider;
    DetectarPortas _detectar;
    ConfiguracoesSistema _valores;
    QSet<Campo> _editados;
    QStringList _portas;
    bool _lido = false;
    bool _isSaving = false;

    ListBody *_corpo;
    QLineEdit *_impressora;
    QLineEdit *_casas;
    QLineEdit *_moeda;
    QLineEdit *_comissao;
    QComboBox *_impressao;
    QComboBox *_largura;
    QComboBox *_porta;
    QComboBox *_protocolo;
    QCheckBox *_simulador;
    QCheckBox *_precoCusto;
    BusyButton *_botaoSalvar;
};
