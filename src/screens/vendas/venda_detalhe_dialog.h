#pragma once

#include "screens/vendas/venda_detalhe_itens.h"
#include "widgets/record_table_model.h"

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QString>

class QLabel;
class QTableView;

namespace venda_detalhe {

enum Coluna { ColunaPosicao, ColunaProduto, ColunaQtd, ColunaUnitario, ColunaDesconto, ColunaTotal };

// A bordered box: a small muted label above its value in semibold.
class InfoCard : public QFrame {
    Q_OBJECT
public:
    InfoCard(const QString &rotulo, const QString &valor, QWidget *parent = nullptr);
    QString valor() const;

private:
    QLabel *_valor;
};

} // namespace venda_detalhe

// The whole document of a sale or quote as fetched when it opened: its type, number, status and time, the
// payment, the cash received and the change, the payments when there are several, the items, the totals
// and the notes.
class VendaDetalheDialog : public QDialog {
    Q_OBJECT
public:
    explicit VendaDetalheDialog(const VendaDocumento &venda, QWidget *parent = nullptr);

    QAbstractItemModel *itensModelo() const { return _itens; }
    QTableView *itensTabela() const { return _tabela; }

private:
    QWidget *_buildCabecalho(const VendaDocumento &venda);
    QWidget *_buildInfoCards(const VendaDocumento &venda);
    QWidget *_buildPagamentos(const QList<VendaPagamento> &pagamentos);
    QWidget *_buildItens(const VendaDocumento &venda);
    QWidget *_buildTotais(const VendaDocumento &venda);

    RecordTableModel<venda_detalhe::ItemDetalhe> *_itens = nullptr;
    QTableView *_tabela = nullptr;
};
