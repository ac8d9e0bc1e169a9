#pragma once

#include "models/consignacao.h"

#include <QWidget>

class ConsignacoesProvider;
class FilterChipGroup;
class ListBody;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class StatCard;
template <typename T> class RecordTableModel;

// The "Movimentações" tab: the counters, the type and status filters, and the page of consignments the
// provider holds with its row actions and page switcher. It shows the provider as it is and never loads by
// itself, so coming back to the tab does not reload the list; the screen reacts to the row actions.
class MovimentacoesTab : public QWidget {
    Q_OBJECT
public:
    explicit MovimentacoesTab(ConsignacoesProvider &provider, QWidget *parent = nullptr);

    // The row actions, in the order of their buttons.
    enum Acao { VerDetalhes, RegistrarAcerto, Cancelar };

    RecordTableModel<Consignacao> *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }
    ListBody *corpo() const { return _corpo; }
    QList<StatCard *> cartoes() const { return _cartoes; }
    // The page switcher, shown only with more than one page and rows on the page.
    QWidget *paginador() const { return _paginador; }
    QLabel *textoDaPagina() const { return _pagina; }
    // Whether a row offers an action: details always, the others only while open or partly settled.
    static bool ofereceAcao(const Consignacao &consignacao, Acao acao);

signals:
    void detalhes(qint64 id);
    void acerto(qint64 id);
    void cancelamento(const Consignacao &consignacao);

private:
    void _atualizar();
    QWidget *_filtros();
    QWidget *_corpoDaLista();
    QWidget *_switcher();

    ConsignacoesProvider &_provider;
    QList<StatCard *> _cartoes;
    FilterChipGroup *_tipos = nullptr;
    FilterChipGroup *_status = nullptr;
    QPushButton *_limpar = nullptr;
    ListBody *_corpo = nullptr;
    RecordTableModel<Consignacao> *_modelo = nullptr;
    QTableView *_tabela = nullptr;
    QWidget *_paginador = nullptr;
    QToolButton *_anterior = nullptr;
    QToolButton *_proxima = nullptr;
    QLabel *_pagina = nullptr;
};
