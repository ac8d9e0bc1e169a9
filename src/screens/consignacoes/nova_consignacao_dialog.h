#pragma once

#include "helpers/cents.h"
#include "models/consignacao.h"
#include "models/produto.h"
#include "providers/consignacoes_answers.h"
#include "widgets/request_dialog.h"

#include <QList>
#include <QString>

#include <optional>

class ConsignacoesProvider;
class FilterChipGroup;
class PickList;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;
class SearchPicker;
template <typename T> class SearchPickerModel;

// One product line of a new consignment: what the product search found, and the quantity and price typed.
struct ItemConsignacao {
    qint64 produtoId = 0;
    QString descricao;
    std::optional<QString> tamanho;
    std::optional<QString> codigoInterno;
    double quantidade = 1.0;
    double precoUnitario = 0.0;

    static ItemConsignacao deProduto(const Produto &produto);
    // Quantity times unit price, in cents.
    Cents subtotal() const { return Cents::ofLine(quantidade, precoUnitario); }
};

// A line of the dialog: the product, its "Qtd" and "Preço" fields, the subtotal and a delete button.
class LinhaConsignacaoWidget : public QWidget {
    Q_OBJECT
public:
    LinhaConsignacaoWidget(const ItemConsignacao &item, QWidget *parent = nullptr);
    QLineEdit *quantidade() const { return _quantidade; }
    QLineEdit *preco() const { return _preco; }
    void setSubtotal(Cents subtotal);

signals:
    // The quantity or the price as read now (blank or unreadable: 0).
    void alterada(double quantidade, double preco);
    void remover();

private:
    QLineEdit *_quantidade;
    QLineEdit *_preco;
    QLabel *_subtotal;
};

// A new consignment: out to a reseller ("saida") or in from a supplier ("entrada"), the partner and the
// products found by searching, their quantities and prices, and observations. It closes itself only after
// the server recorded the consignment; closing it while the creation runs drops the answer silently. A
// creation whose answer never came is looked for before it goes again.
class NovaConsignacaoDialog : public RequestDialog {
    Q_OBJECT
public:
    explicit NovaConsignacaoDialog(ConsignacoesProvider &provider, QWidget *parent = nullptr);

    QString tipo() const { return _tipo; }
    const std::optional<ParceiroConsignacao> &parceiro() const { return _parceiro; }
    const QList<ItemConsignacao> &itens() const { return _itens; }
    QLineEdit *buscaParceiro() const;
    QLineEdit *buscaProduto() const;
    PickList *resultadosParceiro() const;
    PickList *resultadosProduto() const;
    QList<LinhaConsignacaoWidget *> linhas() const { return _linhas; }
    QPlainTextEdit *observacoes() const { return _observacoes; }
    QLabel *total() const { return _total; }

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    static Outcome _criada(const std::optional<Consignacao> &consignacao);
    // The user named the consignment `chave` as the one created.
    static QCoro::Task<Outcome> _escolhida(ConsignacoesProvider &provider, QString chave);
    Cents _valorTotal() const;
    void _removerItem(int index);
    QWidget *_secaoParceiro();
    QWidget *_secaoProdutos();
    void _setTipo(const QString &tipo);
    void _limparParceiro();
    void _selecionarParceiro(const ParceiroConsignacao &parceiro);
    void _adicionarProduto(const Produto &produto);
    void _atualizarTotal();

    ConsignacoesProvider &_provider;
    QString _tipo = QStringLiteral("saida");
    std::optional<ParceiroConsignacao> _parceiro;
    QList<ItemConsignacao> _itens;
    QList<LinhaConsignacaoWidget *> _linhas;

    FilterChipGroup *_tipos = nullptr;
    QLabel *_rotuloParceiro = nullptr;
    SearchPickerModel<ParceiroConsignacao> *_parceiros = nullptr;
    SearchPicker *_buscaParceiro = nullptr;
    QAction *_limparParceiroAcao = nullptr;
    SearchPickerModel<Produto> *_produtos = nullptr;
    SearchPicker *_buscaProduto = nullptr;
    QStackedWidget *_areaLinhas = nullptr;
    QVBoxLayout *_linhasLayout = nullptr;
    QPlainTextEdit *_observacoes = nullptr;
    QLabel *_total = nullptr;
};
