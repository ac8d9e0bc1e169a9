#pragma once

#include "models/caixa_movimento.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QWidget>

class AppContext;
class CaixasProvider;
class ConfiguracoesProvider;
class PrintService;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QWidget;
class RequestDialog;

// The cash registers screen (menu entry 9): one register chosen, its status, balance and movements, and
// every register operation through the screen's dialogs. All data lives in the shared CaixasProvider.
class CaixasScreen : public QWidget {
    Q_OBJECT
public:
    explicit CaixasScreen(AppContext &context, QWidget *parent = nullptr);

    // The pages of the movement area, in the order the first that holds wins.
    enum class Area { Carregando, Erro, SemCaixa, SemMovimentos, Tabela };
    Area area() const;
    QAbstractItemModel *movimentosModel() const { return _modelo; }

    QCoro::Task<> _abrirCaixaDialog();
    QCoro::Task<> _abrirImportarCsv();
    QCoro::Task<> _abrirTransferencia();
    QCoro::Task<> _abrirLancamento();
    QCoro::Task<> _abrirResumo();
    QCoro::Task<> _abrirFechamento();
    QCoro::Task<> _abrirHistorico();

private:
    QCoro::Task<> _iniciar();
    // Shows one of the register's dialogs and answers how it closed; one that closes unconfirmed over a lost
    // answer reloads the register, which shows as the server keeps it.
    QCoro::Task<int> _mostrar(RequestDialog *dialog);
    // The registers and the selected one's movements, loaded again as after a write of that register.
    void _recarregar();
    void _onCaixaChanged(int index);
    void _refresh();
    void _buildCaixaSelector();
    void _buildMovimentosTable();

    CaixasProvider &_provider;
    ConfiguracoesProvider &_configuracoes;
    PrintService &_printService;

    QComboBox *_selector;
    QWidget *_status;
    QLabel *_statusIcone;
    QLabel *_statusTexto;
    QWidget *_saldoBox;
    QLabel *_saldo;
    QPushButton *_abrir;
    QPushButton *_importar;
    QPushButton *_transferir;
    QPushButton *_lancamento;
    QPushButton *_resumo;
    QPushButton *_fechamento;
    QPushButton *_historico;
    QStackedWidget *_area;
    QLabel *_erroTexto;
    RecordTableModel<CaixaMovimento> *_modelo;
    QTableView *_tabela;
};
