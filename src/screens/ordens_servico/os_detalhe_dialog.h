#pragma once

#include <QCoroTask>
#include <QDialog>

#include <optional>

#include "helpers/load_sequence.h"
#include "providers/ordens_servico_answers.h"

class OrdensServicoProvider;
class ProdutosProvider;
class ListBody;
class QVBoxLayout;
class ServicosProvider;

// One service order as the server describes it: customer, provider, dates, reference, payment, details, the
// service and product items and the totals. While the order is open, items are added through a picker and
// removed with their cross; the server computes every total and the dialog shows the order it answers.
//
// Answers Accepted from its close button (the list then reloads), nothing when dismissed otherwise.
class OsDetalheDialog : public QDialog {
    Q_OBJECT
public:
    OsDetalheDialog(qint64 ordemId, OrdensServicoProvider &ordens, ServicosProvider &servicos,
                    ProdutosProvider &produtos, QWidget *parent = nullptr);

    // What the dialog shows.
    enum class Estado { Carregando, Erro, Ordem };
    Estado estado() const;
    const std::optional<OrdemServicoDetalhe> &ordem() const { return _ordem; }

    QCoro::Task<> _carregarDetalhes();
    QCoro::Task<> _adicionarServico();
    QCoro::Task<> _adicionarProduto();
    QCoro::Task<> _removerItemServico(qint64 itemId);
    QCoro::Task<> _removerItemProduto(qint64 itemId);

private:
    void _buildContent();
    void _addItens(QVBoxLayout *layout, bool servicos, bool podeMudar);

    qint64 _ordemId;
    OrdensServicoProvider &_ordens;
    ServicosProvider &_servicos;
    ProdutosProvider &_produtos;
    std::optional<OrdemServicoDetalhe> _ordem;
    bool _carregando = true;
    LoadSequence _cargas; // item changes reload in turn: only the newest answer is shown

    ListBody *_paginas = nullptr;
};
