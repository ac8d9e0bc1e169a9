#pragma once

#include "helpers/clock.h"
#include "models/consignacao.h"
#include "providers/consignacoes_answers.h"
#include "screens/consignacoes/acerto_calculo.h"
#include "widgets/request_dialog.h"

#include <QDialog>
#include <QList>

class ConsignacoesProvider;
class PickList;
class SearchPicker;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QLabel;
class QVBoxLayout;
class QPushButton;

// Picks the final customer of a consignment sale: a search of every customer from two characters on;
// a click (Enter, the space bar) on a result answers it, "Cancelar" answers nothing.
class BuscarClienteDialog : public QDialog {
    Q_OBJECT
public:
    explicit BuscarClienteDialog(ConsignacoesProvider &provider, QWidget *parent = nullptr);

    const std::optional<ClienteFinal> &escolhido() const { return _escolhido; }
    QLineEdit *busca() const;
    PickList *resultados() const;

    // The usual opener: none when closed without a choice (or when the parent went away).
    static QCoro::Task<std::optional<ClienteFinal>> escolher(ConsignacoesProvider &provider, QWidget *parent);

private:
    std::optional<ClienteFinal> _escolhido;
    SearchPicker *_picker;
};

// One sale of the settlement: the pending item, the quantity, the final customer, the day and the note.
class VendaLinhaWidget : public QFrame {
    Q_OBJECT
public:
    VendaLinhaWidget(const QList<ConsignacaoItem> &pendentes, QDate data, QWidget *parent = nullptr);

    QComboBox *produto() const { return _produto; }
    QLineEdit *quantidade() const { return _quantidade; }
    QPushButton *cliente() const { return _cliente; }
    QPushButton *data() const { return _data; }
    QLineEdit *nota() const { return _nota; }
    QLabel *pendente() const { return _pendente; }

    // The line as typed, for the arithmetic.
    AcertoCalculo::VendaLinha valor() const;
    void setCliente(const ClienteFinal &cliente);
    void setData(QDate data);

signals:
    void alterada();
    void remover();
    void pedirCliente();
    void pedirData();

private:
    void _mostrarPendente();

    const QList<ConsignacaoItem> &_pendentes;
    QComboBox *_produto;
    QLineEdit *_quantidade;
    QPushButton *_cliente;
    QPushButton *_data;
    QLineEdit *_nota;
    QLabel *_pendente;
    std::optional<ClienteFinal> _clienteFinal;
    QDate _dia;
};

// The settlement of an open or partly settled consignment: each sale on its own line (for the warranty),
// the returns of the pending items, the payment method and observations. It cannot be confirmed twice nor
// closed while the settlement is being recorded. A settlement whose answer never came is looked for in the
// consignment before it goes again.
class AcertoDialog : public RequestDialog {
    Q_OBJECT
public:
    AcertoDialog(ConsignacoesProvider &provider, Consignacao consignacao, QWidget *parent = nullptr,
                 Clock relogio = systemClock());

    const QList<ConsignacaoItem> &pendentes() const { return _pendentes; }
    QList<VendaLinhaWidget *> vendas() const { return _vendas; }
    // The return field of each pending item, in their order.
    QList<QLineEdit *> devolucoes() const { return _devolucaoCtrls; }
    QComboBox *formaPagamento() const { return _forma; }
    QPlainTextEdit *observacoes() const { return _observacoes; }
    QLabel *valor() const { return _valor; }

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    Cents _valorVendido() const;
    void _adicionarVenda();
    void _removerVenda(int index);
    QCoro::Task<> _selecionarClienteFinal(VendaLinhaWidget *linha);
    QCoro::Task<> _selecionarData(VendaLinhaWidget *linha);
    QList<AcertoCalculo::VendaLinha> _linhas() const;
    QList<QString> _devolucoesDigitadas() const;
    void _atualizarValor();

    ConsignacoesProvider &_provider;
    Consignacao _consignacao;
    Clock _relogio;
    QList<ConsignacaoItem> _pendentes;
    QList<VendaLinhaWidget *> _vendas;
    QList<QLineEdit *> _devolucaoCtrls;
    QVBoxLayout *_vendasLayout = nullptr;
    QLabel *_semVendas = nullptr;
    QComboBox *_forma = nullptr;
    QPlainTextEdit *_observacoes = nullptr;
    QLabel *_valor = nullptr;
    // What send() sends, built by refusal().
    QList<AcertoLancamento> _montados;
};
