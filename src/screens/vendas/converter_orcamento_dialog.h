#pragma once

#include "models/venda.h"
#include "widgets/request_dialog.h"

#include <QStringList>

class MoneyField;
class QComboBox;
class VendasProvider;

// "Converter Orcamento em Venda": the payment method and, for cash, the amount received; the server turns
// the quote into a sale (stock, register and change are its business) and the history reloads.
class ConverterOrcamentoDialog : public RequestDialog {
    Q_OBJECT
public:
    // The methods offered, in order.
    static const QStringList formas;

    ConverterOrcamentoDialog(const Venda &orcamento, VendasProvider &provider, QWidget *parent = nullptr);

    QComboBox *formaCombo() const { return _forma; }
    MoneyField *valorRecebido() const { return _valor; }
    QString formaEscolhida() const;

protected:
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    void _mostrarValor();
    static Outcome convertido();

    Venda _orcamento;
    VendasProvider &_provider;
    QComboBox *_forma;
    QWidget *_linhaValor;
    MoneyField *_valor;
};
