#pragma once

#include "services/extrato_import_service.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"

class CaixasProvider;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace caixas_screen {

// Turns a bank statement saved as CSV into entries and withdrawals of one register, sent in one batch.
// Closes itself answering Accepted after a successful import.
class ImportarCsvDialog : public RequestDialog {
    Q_OBJECT
public:
    ImportarCsvDialog(CaixasProvider &provider, qint64 caixaId, QWidget *parent = nullptr);

    // What follows picking a file: reads it, detects the columns and builds the items.
    void lerArquivo(const QString &path);
    // What follows choosing where to save the template.
    void salvarModelo(const QString &path);

    const QList<CsvItem> &itens() const { return _itens; }
    const CsvColumns &colunas() const { return _colunas; }
    bool isImporting() const { return isBusy(); }
    QAbstractItemModel *model() const { return _modelo; }

private:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void busyChanged(bool busy) override;
    void _pickFile();
    void _baixarModelo();
    void _parseItems();
    void _refresh();
    void _buildColumnDropdown(QComboBox *combo, const std::optional<int> &chosen, bool optional);

    CaixasProvider &_provider;
    qint64 _caixaId;
    QList<QStringList> _rows;
    QStringList _headers;
    QString _fileName;
    CsvColumns _colunas;
    QList<CsvItem> _itens;

    QPushButton *_selecionar;
    QPushButton *_baixar;
    QLabel *_arquivo;
    QStackedWidget *_corpo;
    QComboBox *_descricao;
    QComboBox *_valor;
    QComboBox *_tipo;
    QLabel *_contagem;
    QTableView *_tabela;
    RecordTableModel<CsvItem> *_modelo;
};

} // namespace caixas_screen
