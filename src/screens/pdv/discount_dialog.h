#pragma once

#include <QCoroTask>
#include <QDialog>

#include <functional>

class PdvProvider;
class QLabel;
class QLineEdit;
class QPushButton;

// A discount on the whole sale in progress, as an amount in reais or a percentage of the subtotal.
//
// Each user may give at most their "max_desconto" percent of the subtotal, whether typed as a percentage or
// as an amount; beyond it (any discount at all for a maximum of 0) an administrator authorises it first, and
// a refusal leaves the discount as it was. The administrator ("admin") has no maximum.
class DiscountDialog : public QDialog {
    Q_OBJECT
public:
    struct Operador {
        QString papel;
        double maxDesconto = 0;
    };
    // Asks for an administrator's authorisation over the given dialog; answers whether it was given.
    using Autorizacao = std::function<QCoro::Task<bool>(QWidget *sobre)>;

    DiscountDialog(PdvProvider &provider, Operador operador, Autorizacao autorizar,
                   QWidget *parent = nullptr);

    // Whether a discount of `valor` (a percentage or an amount) on `subtotal` needs the administrator.
    static bool precisaAutorizacao(const Operador &operador, double subtotal, double valor, bool percentual);

    bool isPercentual() const { return _isPercentual; }

private:
    QCoro::Task<> _aplicar();
    void _setPercentual(bool percentual);
    void _refresh();

    PdvProvider &_provider;
    Operador _operador;
    Autorizacao _autorizar;
    bool _isPercentual = false;
    bool _autorizando = false;

    QLabel *_subtotal;
    QPushButton *_valor;
    QPushButton *_percentual;
    QLabel *_prefixo;
    QLabel *_sufixo;
    QLineEdit *_controller;
    QPushButton *_aplicarBotao;
};
