#pragma once

#include "models/compra.h"
#include "providers/compras_answers.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class ComprasProvider;
class ListBody;
class QTableView;
class StatCard;
template <typename T> class RecordTableModel;

// The purchases screen (menu entry 5): the first 50 purchases with the server's count and their sum, the
// purchase form for a new purchase, an existing one ("Detalhes") or one filled from an NF-e ("Importar
// XML"), and deletion (the server reverts the stock).
class ComprasScreen : public QWidget {
    Q_OBJECT
public:
    explicit ComprasScreen(AppContext &context, QWidget *parent = nullptr);

    // What the body shows, in the order the first that holds wins.
    enum class Area { Carregando, Erro, Vazio, Tabela };
    Area area() const;
    RecordTableModel<Compra> *modelo() const { return _modelo; }
    QTableView *tabela() const { return _tabela; }
    StatCard *cartaoTotal() const { return _total; }
    StatCard *cartaoValor() const { return _valor; }

    // The payment code's label in the list ("-" when absent, an unknown code as it is).
    static QString rotuloFormaPagamento(const std::optional<QString> &codigo);
    // The purchase date as the list shows it: "dd/MM/yyyy HH:mm" (a zoned time in UTC), or the text as it
    // came when it is no date.
    static QString dataDaLista(const QString &data);
    // The NF-e key as the list shows it: "-" when absent, its first 10 characters and "..." when longer.
    static QString chaveDaLista(const std::optional<QString> &chave);

    QCoro::Task<> _abrirFormulario(std::optional<Compra> compra = std::nullopt,
                                   std::optional<ImportacaoNfe> importacao = std::nullopt);
    QCoro::Task<> _confirmarExclusao(Compra compra);
    QCoro::Task<> _importarXml();

private:
    void _refresh();
    QWidget *_buildTopBar();
    QWidget *_buildStatCards();
    QWidget *_buildBody();

    AppContext &_context;
    ComprasProvider &_provider;
    StatCard *_total = nullptr;
    StatCard *_valor = nullptr;
    ListBody *_corpo = nullptr;
    RecordTableModel<Compra> *_modelo = nullptr;
    QTableView *_tabela = nullptr;
};
