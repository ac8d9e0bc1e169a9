#pragma once

#include "models/nova_devolucao.h"
#include "widgets/request_dialog.h"

#include <QCoroTask>
#include <QList>

class BusyButton;
class DevolucoesProvider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace nova_devolucao {

// One line of the sale: its check box, description and quantities, and while picked the "Qtd" field and
// the product's state.
class LinhaWidget : public QFrame {
    Q_OBJECT
public:
    LinhaWidget(const ItemDevolucao &linha, QWidget *parent = nullptr);

    const ItemDevolucao &linha() const { return _linha; }
    QCheckBox *marca() const { return _marca; }
    QLineEdit *quantidade() const { return _quantidade; }
    QComboBox *estado() const { return _estado; }
    // Shows the line picked (with its quantity and state) or not.
    void mostrar(const ItemDevolucao &linha);

signals:
    void alternado();
    void quantidadeDigitada(const QString &texto);
    void estadoEscolhido(const QString &estado);

private:
    ItemDevolucao _linha;
    QCheckBox *_marca;
    QLabel *_descricao;
    QWidget *_campos;
    QLineEdit *_quantidade;
    QComboBox *_estado;
};

} // namespace nova_devolucao

// "Nova Devolução / Troca": a sale found by its number, the lines that come back with their quantities and
// states, the type, the refund, the reason and notes, recorded through the shared returns provider (whose
// list reloads). Its one message line shows a failed search, a failed check or a failed write.
class NovaDevolucaoDialog : public RequestDialog {
    Q_OBJECT
public:
    explicit NovaDevolucaoDialog(DevolucoesProvider &provider, QWidget *parent = nullptr);

    const NovaDevolucao &estado() const { return _estado; }
    bool isSearching() const { return _buscando; }
    QLineEdit *campoNumero() const { return _numero; }
    BusyButton *botaoBuscar() const { return _buscar; }
    BusyButton *botaoRegistrar() const { return _registrar; }
    QLabel *mensagem() const { return _mensagem; }
    QWidget *secaoVenda() const { return _secaoVenda; }
    QComboBox *tipoCombo() const { return _tipo; }
    QComboBox *restituicaoCombo() const { return _restituicao; }
    QComboBox *motivoCombo() const { return _motivo; }
    QPlainTextEdit *observacoes() const { return _observacoes; }
    QLabel *valorTexto() const { return _valor; }
    QList<nova_devolucao::LinhaWidget *> linhas() const { return _linhas; }

    QCoro::Task<> _buscarVenda();
    void _toggleItem(int posicao);

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void resendAccepted() override;
    void gaveUp() override;
    void busyChanged(bool busy) override;

private:
    static Outcome sucesso();
    // The user named the return `chave` as the one sent.
    static QCoro::Task<Outcome> _escolhida(DevolucoesProvider &provider, QString chave);
    QWidget *_buildBusca();
    QWidget *_buildVenda();
    QWidget *_buildRodape();
    void _mostrarVenda();
    void _mostrarEscolhas();
    void _mostrarMensagem(const std::optional<QString> &texto);
    QString _motivoEscolhido() const;

    DevolucoesProvider &_provider;
    NovaDevolucao _estado{NovaDevolucao::Fluxo::Retaguarda};
    bool _buscando = false;

    QLineEdit *_numero;
    BusyButton *_buscar;
    QLabel *_mensagem;
    QWidget *_secaoVenda;
    QLabel *_vendaTitulo;
    QLabel *_vendaTotal;
    QLabel *_vendaCliente;
    QComboBox *_tipo;
    QComboBox *_restituicao;
    QComboBox *_motivo;
    QPlainTextEdit *_observacoes;
    QVBoxLayout *_linhasLayout;
    QList<nova_devolucao::LinhaWidget *> _linhas;
    QWidget *_valorLinha;
    QWidget *_rodape;
    QLabel *_valor;
    BusyButton *_registrar;
};
