#pragma once

#include "widgets/request_dialog.h"

#include <optional>

class CaixasProvider;
class MoneyField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TipoToggle;

// The registers screen's own small dialogs: opening, entries and withdrawals, transfers.
// Each closes itself answering Accepted only after a successful write; Escape closes it with no answer.
namespace caixas_screen {

// The registers screen's opening dialog: opens the register it was given (not the provider's selection of
// the moment), and closes itself on success. (The checkout's AbrirCaixaDialog waits for its opener.)
class AbrirCaixaTelaDialog : public RequestDialog {
    Q_OBJECT
public:
    AbrirCaixaTelaDialog(CaixasProvider &provider, qint64 caixaId, QString nome, QWidget *parent = nullptr);

private:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

    CaixasProvider &_provider;
    qint64 _caixaId;
    QString _nome;
    MoneyField *_valor;
};

class LancamentoDialog : public RequestDialog {
    Q_OBJECT
public:
    LancamentoDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent = nullptr);

    QString tipo() const { return _tipo; }

private:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

    CaixasProvider &_provider;
    qint64 _caixaId;
    QString _tipo = QStringLiteral("entrada");
    TipoToggle *_toggle;
    MoneyField *_valor;
    QPlainTextEdit *_descricao;
};

class TransferenciaDialog : public RequestDialog {
    Q_OBJECT
public:
    TransferenciaDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent = nullptr);

    qint64 origemId() const { return _origemId; }
    std::optional<qint64> destinoId() const { return _destinoId; }

private:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    static Outcome sucesso();
    void _rebuild();
    // Fills a drop-down with the registers but the one left out, showing the chosen one (or the hint).
    void _buildCaixaDropdown(QComboBox *combo, std::optional<qint64> leaveOut, std::optional<qint64> chosen);

    CaixasProvider &_provider;
    qint64 _origemId;
    std::optional<qint64> _destinoId;
    QComboBox *_origem;
    QLabel *_saldoOrigem;
    QComboBox *_destino;
    MoneyField *_valor;
    QLineEdit *_descricao;
};

} // namespace caixas_screen
