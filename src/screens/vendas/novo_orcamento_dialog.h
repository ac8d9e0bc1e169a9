#pragma once

#include "helpers/load_sequence.h"
#include "screens/vendas/orcamento.h"
#include "widgets/pick_list.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class ListBody;
class QVBoxLayout;
class Spinner;
class VendasProvider;

namespace novo_orcamento {

// A result of the search: a product or a service.
struct Encontrado {
    std::optional<Produto> produto;
    std::optional<Servico> servico;

    const QString &descricao() const { return produto ? produto->descricao : servico->descricao; }
};

// One line of the quote on screen: its icon, description, unit price and quantity, the minus and plus
// buttons, the subtotal and the delete button.
class LinhaWidget : public QWidget {
    Q_OBJECT
public:
    explicit LinhaWidget(const OrcamentoItem &item, QWidget *parent = nullptr);
    void mostrar(const OrcamentoItem &item);

signals:
    void menos();
    void mais();
    void remover();

private:
    QLabel *_descricao;
    QLabel *_unitario;
    QLabel *_quantidade;
    QLabel *_subtotal;
    QString _descricaoInteira;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace novo_orcamento

// "Novo Orcamento": products and services searched together while the user types, added as lines whose
// quantities change in whole steps, and recorded as a quote through the sales provider (which reloads the
// history behind the dialog).
class NovoOrcamentoDialog : public RequestDialog {
    Q_OBJECT
public:
    explicit NovoOrcamentoDialog(VendasProvider &provider, QWidget *parent = nullptr);

    const Orcamento &orcamento() const { return _orcamento; }
    const QList<Produto> &produtosEncontrados() const { return _produtos; }
    const QList<Servico> &servicosEncontrados() const { return _servicos; }
    bool isSearching() const { return _buscando; }
    QLineEdit *campoBusca() const { return _busca; }
    QWidget *resultados() const { return _resultados; }
    QLabel *contagem() const { return _contagem; }
    QLabel *totalTexto() const { return _total; }
    // The result rows, products first, then services (their accessible names are the descriptions).
    QList<QWidget *> linhasDeResultado() const;
    QList<novo_orcamento::LinhaWidget *> linhas() const { return _linhas; }

    QCoro::Task<> _buscar(QString texto);
    void _adicionarProduto(const Produto &produto);
    void _adicionarServico(const Servico &servico);
    void _alterarQuantidade(int posicao, double quantidade);
    void _removerItem(int posicao);
    void _limparBusca();

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    void busyChanged(bool busy) override;

private:
    QWidget *_buildHeader();
    void _mostrarResultados();
    void _mostrarMudanca(Orcamento::Mudanca mudanca);
    void _depoisDeMudar();
    void _setBuscando(bool buscando);
    int _posicaoDe(const novo_orcamento::LinhaWidget *linha) const;

    VendasProvider &_provider;
    Orcamento _orcamento;
    QList<Produto> _produtos;
    QList<Servico> _servicos;
    bool _buscando = false;
    // The newest search decides the results; an older answer that comes later is dropped.
    LoadSequence _buscas;

    QLineEdit *_busca;
    Spinner *_buscandoSpinner;
    RecordTableModel<novo_orcamento::Encontrado> *_encontrados;
    PickList *_resultados;
    QLabel *_contagem;
    ListBody *_corpoLinhas;
    QVBoxLayout *_linhasLayout;
    QList<novo_orcamento::LinhaWidget *> _linhas;
    QLabel *_total;
};
