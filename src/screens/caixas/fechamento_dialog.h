#pragma once

#include "models/fechamento_previa.h"
#include "widgets/request_dialog.h"

#include <QDateTime>

#include <optional>

class CaixasProvider;
class ConfiguracoesProvider;
class MoneyField;
class PrintService;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class ListBody;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace caixas_screen {

// Closes a register for a period: shows the server's preview (sales by payment method, movements by
// category, totals, expected balance), takes the counted cash and observations, records the closing and
// prints the preview as the closing receipt. Closes itself answering Accepted after a recorded closing.
class FechamentoDialog : public RequestDialog {
    Q_OBJECT
public:
    FechamentoDialog(CaixasProvider &provider, ConfiguracoesProvider &configuracoes,
                     PrintService &printService, qint64 caixaId, QWidget *parent = nullptr);

    // The period: start at 00:00:00, end at 23:59:59, local time.
    QDateTime dataInicio() const { return _dataInicio; }
    QDateTime dataFim() const { return _dataFim; }
    // What the date pickers do once a day is chosen: sets the bound and loads the preview again.
    void definirInicio(const QDate &dia);
    void definirFim(const QDate &dia);

    bool isLoading() const { return _loading; }
    bool isSaving() const { return isBusy(); }
    const std::optional<FechamentoPrevia> &preview() const { return _previa; }
    // The counted field's value (none when empty or not a number).
    std::optional<double> _saldoInformado() const;

    // The difference box: "Conferido" (conferido true) or "Sobra: "/"Falta: " with the amount.
    struct Diferenca {
        QString texto;
        bool conferido = false;
    };
    static Diferenca _diferenca(double contado, double esperado);

    // Builds the closing receipt of the preview held and hands it to the print service; false when
    // there was nothing to print or printing did not happen.
    QCoro::Task<bool> _imprimirFechamento();

private:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void busyChanged(bool busy) override;
    QCoro::Task<> _carregar();
    QCoro::Task<> _selecionarData(bool inicio);
    void _refresh();
    void _rebuildPreview();
    void _refreshDiferenca();

    CaixasProvider &_provider;
    ConfiguracoesProvider &_configuracoes;
    PrintService &_printService;
    qint64 _caixaId;
    bool _loading = true;
    QDateTime _dataInicio;
    QDateTime _dataFim;
    std::optional<FechamentoPrevia> _previa; // the preview, read

    ListBody *_stack;
    QToolButton *_imprimir;
    QPushButton *_inicio;
    QPushButton *_fim;
    QScrollArea *_scroll;
    QWidget *_previewContent = nullptr;
    QVBoxLayout *_previewLayout;
    MoneyField *_contado;
    QLabel *_diferencaBox;
    QPlainTextEdit *_observacoes;
};

} // namespace caixas_screen
