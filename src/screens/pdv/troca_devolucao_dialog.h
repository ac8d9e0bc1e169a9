#pragma once

#include "helpers/load_sequence.h"
#include "models/devolucao.h"
#include "models/devolucao_documento.h"
#include "models/nova_devolucao.h"
#include "models/venda_documento.h"
#include "providers/devolucoes_answers.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"

#include <QList>

#include <optional>

class BusyButton;
class DevolucoesProvider;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTableView;
class QVBoxLayout;

namespace troca_devolucao {

// The sale's items as the return being built holds them; an item that has all come back cannot be ticked
// and shows dimmed. A tick goes to the return, and the row shows what it made of it.
class ItensModel : public RecordTableModel<ItemDevolucao> {
public:
    ItensModel(NovaDevolucao &devolucao, QList<RecordColumn<ItemDevolucao>> columns, QObject *parent)
        : RecordTableModel(std::move(columns), parent)
        , _devolucao(devolucao) {}
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The row shows the return's line again.
    void mostrar(int row) { replaceRecord(row, _devolucao.itens().at(row)); }

private:
    NovaDevolucao &_devolucao;
};

} // namespace troca_devolucao

// The exchange and return at the checkout: find an earlier sale by its number or by its amount, tick the
// items that come back and how many of each, choose the type, the refund and the reason, and record the
// return through the returns provider. The cart is never touched. While the return is being recorded the
// dialog cannot be closed.
//
// A return whose answer never came is never sent again blindly (RequestDialog's lost answer): the dialog says
// it could not confirm it, keeps what was sent as it was, and its confirming button looks for it among the
// sale's returns instead. Found, it closes as after a recorded return; not found, it may be confirmed again.
// Closing it before asks.
class TrocaDevolucaoDialog : public RequestDialog {
    Q_OBJECT
public:
    explicit TrocaDevolucaoDialog(DevolucoesProvider &provider, QWidget *parent = nullptr);

    // The state the dialog shows, for its opener's tests.
    bool isLoading() const { return _loading; }
    const std::optional<QString> &erro() const { return _erro; }
    const std::optional<VendaDocumento> &venda() const { return _devolucao.venda(); }
    const QList<ItemDevolucao> &itens() const { return _devolucao.itens(); }

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void showLostAnswer(LostAnswer state, const QString &text) override;
    void lockForLostAnswer(bool locked) override;
    void succeeded() override;
    void busyChanged(bool busy) override;

private:
    QWidget *_buildHeader();
    QWidget *_buildBuscaVenda();
    QWidget *_buildTabelaItens();
    QWidget *_buildConfigDevolucao();
    QWidget *_buildResumo();

    void _setModo(bool porValor);
    QCoro::Task<> _buscarVenda();
    QCoro::Task<> _buscarPorValor();
    // Answers whether the sale is now shown.
    QCoro::Task<bool> _carregarVenda(QString numero);
    QCoro::Task<> _recarregarAposFalha(QString erro);
    void _resetarParaBusca();
    void _mostrarEncontradas();
    void _editarQuantidade(int row, const QString &texto);
    void _sincronizarCampos();
    void _refresh();
    void _atualizarResumo();
    QString _motivoEscolhido() const;
    void _aplicarTrava();
    // "Devolucao #12 processada — R$ 25,90", or without what the answer lacked.
    static QString _mensagemDe(const std::optional<Devolucao> &devolucao);

    DevolucoesProvider &_provider;
    bool _porValor = false;
    bool _loading = false;
    std::optional<QString> _erro;
    NovaDevolucao _devolucao{NovaDevolucao::Fluxo::Pdv};
    std::optional<QList<VendaEncontrada>> _encontradas;
    QString _tipo = DevolucaoDocumento::tipoDevolucao;
    QString _forma = QStringLiteral("dinheiro");
    // The newest search decides what is shown; an older answer that comes later is dropped.
    LoadSequence _buscas;
    QString _mensagemSucesso;
    // A typed quantity is stored without touching the field being typed in.
    bool _digitando = false;

    QToolButton *_fechar;
    QWidget *_secaoBusca;
    QWidget *_secaoConfig;
    QPushButton *_chipNumero;
    QPushButton *_chipValor;
    QStackedWidget *_campos;
    QLineEdit *_numero;
    QLineEdit *_valor;
    BusyButton *_buscar;
    QFrame *_listaEncontradas;
    QLabel *_tituloEncontradas;
    QVBoxLayout *_linhasEncontradas;
    QFrame *_caixaErro;
    QLabel *_textoErro;
    QWidget *_vendaCarregada;
    QLabel *_vendaTitulo;
    QLabel *_vendaDetalhe;
    QLabel *_vendaTotal;
    troca_devolucao::ItensModel *_model;
    QTableView *_tabela;
    QButtonGroup *_grupoTipo;
    QButtonGroup *_grupoForma;
    QComboBox *_motivo;
    QLineEdit *_outroMotivo;
    QLabel *_resumoTexto;
    QLabel *_resumoTotal;
    QWidget *_rodape;
};
