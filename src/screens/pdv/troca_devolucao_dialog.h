#pragma once

#include "widgets/request_dialog.h"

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
class TrocaDevolucaoSession;

namespace troca_devolucao {
class ItensModel;
}

// The exchange and return at the checkout: find an earlier sale by its number or by its amount, tick the
// items that come back and how many of each, choose the type, the refund and the reason, and record the
// return through the returns provider. The cart is never touched. While the return is being recorded the
// dialog cannot be closed.
//
// A return whose answer never came is never sent again blindly (RequestDialog's lost answer): the dialog says
// it could not confirm it, keeps what was sent as it was, and its confirming button looks for it among the
// sale's returns instead. Found, it closes as after a recorded return; not found, it may be confirmed again.
// Closing it before asks; opened again while the returns provider still holds it, the dialog shows it as it
// was sent and offers the same search.
class TrocaDevolucaoDialog : public RequestDialog {
    Q_OBJECT
public:
    explicit TrocaDevolucaoDialog(DevolucoesProvider &provider, QWidget *parent = nullptr);

    // What the dialog shows and sends through.
    const TrocaDevolucaoSession &sessao() const { return *_sessao; }

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void lockForLostAnswer(bool locked) override;
    void resendAccepted() override;
    void gaveUp() override;
    void succeeded() override;
    void busyChanged(bool busy) override;

private:
    // The user named the return `escolhida` as the one sent.
    static QCoro::Task<Outcome> _escolhida(TrocaDevolucaoSession &sessao, RegistroParecido escolhida);

    QWidget *_buildHeader();
    QWidget *_buildBuscaVenda();
    QWidget *_buildDadosVenda();
    QWidget *_buildTabelaItens();
    QWidget *_buildConfigDevolucao();
    QWidget *_buildResumo();

    void _setModo(bool porValor);
    void _buscarNoModo();
    void _mostrarItens();
    void _mostrarEncontradas();
    void _editarQuantidade(int row, const QString &texto);
    void _sincronizarCampos();
    void _refresh();
    void _atualizarResumo();
    void _aplicarTrava();

    TrocaDevolucaoSession *_sessao;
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
    QWidget *_resumo;
};
