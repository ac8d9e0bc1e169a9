#pragma once

#include "screens/vendas/orcamento.h"
#include "widgets/request_dialog.h"

#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class ListBody;
class QVBoxLayout;
class SearchPicker;
template <typename T> class SearchPickerModel;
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
    // What the search found, products and services apart.
    QList<Produto> produtosEncontrados() const;
    QList<Servico> servicosEncontrados() const;
    bool isSearching() const;
    QLineEdit *campoBusca() const;
    QWidget *resultados() const;
    QLabel *contagem() const { return _contagem; }
    QLabel *totalTexto() const { return _total; }
    // The result rows, products first, then services (their accessible names are the descriptions).
    QList<QWidget *> linhasDeResultado() const;
    QList<novo_orcamento::LinhaWidget *> linhas() const { return _linhas; }

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void lockForLostAnswer(bool locked) override;
    void busyChanged(bool busy) override;

private:
    void _alterarQuantidade(int posicao, double quantidade);
    void _removerItem(int posicao);
    QWidget *_buildHeader();
    void _adicionarProduto(const Produto &produto);
    void _adicionarServico(const Servico &servico);
    void _mostrarMudanca(Orcamento::Mudanca mudanca);
    void _limparBusca();
    void _depoisDeMudar();
    int _posicaoDe(const novo_orcamento::LinhaWidget *linha) const;

    VendasProvider &_provider;
    Orcamento _orcamento;

    // The newest search decides the results; an older answer that comes later is dropped.
    SearchPickerModel<novo_orcamento::Encontrado> *_encontrados;
    SearchPicker *_busca;
    QLabel *_contagem;
    ListBody *_corpoLinhas;
    QVBoxLayout *_linhasLayout;
    QList<novo_orcamento::LinhaWidget *> _linhas;
    QLabel *_total;
};
