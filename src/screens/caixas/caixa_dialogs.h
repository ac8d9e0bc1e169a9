#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class BusyButton;
class CaixasProvider;
class MoneyField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVariantAnimation;

// The registers screen's own small dialogs: opening, entries and withdrawals, transfers.
// Each closes itself answering Accepted only after a successful write; Escape closes it with no answer.
namespace caixas_screen {

// The screen's opening dialog: opens the register it was given (not the provider's selection of the
// moment), and closes itself on success.
class AbrirCaixaDialog : public QDialog {
    Q_OBJECT
public:
    AbrirCaixaDialog(CaixasProvider &provider, qint64 caixaId, QString nome, QWidget *parent = nullptr);

    bool isBusy() const { return _busy; }

private:
    QCoro::Task<> _confirmar();
    void _setBusy(bool busy);

    CaixasProvider &_provider;
    qint64 _caixaId;
    QString _nome;
    MoneyField *_valor;
    QPushButton *_cancelar;
    BusyButton *_abrir;
    bool _busy = false;
};

// One option of the type switch, coloured when chosen.
class TipoOption : public QWidget {
    Q_OBJECT
public:
    TipoOption(QString label, QColor color, QWidget *parent = nullptr);
    void setChosen(bool chosen);
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString _label;
    QColor _color;
    qreal _progress = 0; // 0 neutral, 1 chosen
    QVariantAnimation *_animation;
};

// "Entrada" (green) and "Saida" (red) side by side; a tap reports its value, also when already chosen.
class TipoToggle : public QWidget {
    Q_OBJECT
public:
    TipoToggle(QString tipo, std::function<void(QString)> onChanged, QWidget *parent = nullptr);
    void setTipo(const QString &tipo);
    QString tipo() const { return _tipo; }

private:
    QString _tipo;
    std::function<void(QString)> _onChanged;
    TipoOption *_entrada;
    TipoOption *_saida;
};

class LancamentoDialog : public QDialog {
    Q_OBJECT
public:
    LancamentoDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent = nullptr);

    QString tipo() const { return _tipo; }
    bool isBusy() const { return _busy; }

private:
    QCoro::Task<> _confirmar();
    void _setBusy(bool busy);

    CaixasProvider &_provider;
    qint64 _caixaId;
    QString _tipo = QStringLiteral("entrada");
    TipoToggle *_toggle;
    MoneyField *_valor;
    QPlainTextEdit *_descricao;
    QPushButton *_cancelar;
    BusyButton *_confirmarButton;
    bool _busy = false;
};

class TransferenciaDialog : public QDialog {
    Q_OBJECT
public:
    TransferenciaDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent = nullptr);

    qint64 origemId() const { return _origemId; }
    std::optional<qint64> destinoId() const { return _destinoId; }
    bool isBusy() const { return _busy; }

private:
    QCoro::Task<> _confirmar();
    void _setBusy(bool busy);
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
    QPushButton *_cancelar;
    BusyButton *_transferir;
    bool _busy = false;
};

} // namespace caixas_screen
