#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QToolButton>

#include <optional>

class AuthProvider;
class ProdutosProvider;
class QLineEdit;
class QPushButton;

namespace produtos_screen {

// Asks for the one value of a change to every active product: the gross margin in percent or the minimum
// stock. "Aplicar" accepts only a readable value of zero or more and closes the dialog; anything else is
// refused silently and the dialog stays open. Nothing is sent from here.
class LoteValorDialog : public QDialog {
    Q_OBJECT
public:
    enum class Tipo { Margem, EstoqueMinimo };

    explicit LoteValorDialog(Tipo tipo, QWidget *parent = nullptr);

    // The accepted value (a margin as a real number, a minimum stock as a whole number).
    std::optional<double> valor() const { return _valor; }
    QLineEdit *campo() const { return _campo; }

    // The value a text stands for, or none when "Aplicar" must refuse it.
    static std::optional<double> ler(Tipo tipo, const QString &texto);

private:
    void _aplicar();

    Tipo _tipo;
    QLineEdit *_campo;
    std::optional<double> _valor;
};

// The catalogue's menu of operations on many products ("Operacoes em lote"): the minimum stock of every
// active product, the margin of every active product (administrators only), the CSV template and the CSV
// import. Its entries are built each time it opens, for the role signed in at that moment; results show in
// the products screen's window while it is still shown.
class ProdutosLoteMenu : public QToolButton {
    Q_OBJECT
public:
    ProdutosLoteMenu(ProdutosProvider &provider, AuthProvider &auth, QWidget *parent = nullptr);

    // The entries' values in their order, for the role signed in now.
    QStringList entradas() const;
    // Runs the entry of that value ("estoque_minimo", "margem", "baixar_modelo", "importar_csv").
    void executar(const QString &valor);

    QCoro::Task<> _showBatchEstoqueMinimoDialog();
    QCoro::Task<> _showBatchMargemDialog();
    QCoro::Task<> _baixarModeloCSV();
    QCoro::Task<> _importarCSV();
    // The import of a file already chosen.
    QCoro::Task<> _importarArquivo(QString caminho);

private:
    void _buildBatchMenu();

    ProdutosProvider &_provider;
    AuthProvider &_auth;
};

} // namespace produtos_screen
