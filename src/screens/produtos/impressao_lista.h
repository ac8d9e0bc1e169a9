#pragma once

#include "models/categoria.h"
#include "services/report_pdf_service.h"

#include <QCoroTask>
#include <QDialog>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class AuthProvider;
class PrintService;
class ProdutosProvider;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class Spinner;

namespace produtos_screen {

// The columns the signed-in role may print: cost price and margin are the administrator's.
QList<ProdutoColuna> colunasPermitidas(const QString &papel);
// The ticked columns in the catalogue's order, whatever the order of ticking.
QList<ProdutoColuna> colunasEscolhidas(const QList<ProdutoColuna> &oferecidas, const QSet<QString> &marcadas);

// The choices of the printed product list: one category or all, the columns to print and the orientation.
// Answers Accepted for "Imprimir" (only while a column is ticked), respostaNao for "Cancelar", Rejected when
// dismissed.
class ImprimirListaDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int respostaNao = 2;
    static const QSet<QString> &colunasIniciais();

    ImprimirListaDialog(const QList<Categoria> &categorias, std::optional<qint64> categoriaInicial,
                        const QList<ProdutoColuna> &colunas, QWidget *parent = nullptr);

    std::optional<qint64> categoriaId() const;
    QSet<QString> marcadas() const { return _marcadas; }
    bool paisagem() const { return _paisagem; }

    QComboBox *categoriaCombo() const { return _categoria; }
    QCheckBox *caixaDaColuna(const QString &key) const;
    QPushButton *botaoImprimir() const { return _imprimir; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *_categoria;
    QList<std::pair<QString, QCheckBox *>> _caixas;
    QSet<QString> _marcadas;
    bool _paisagem = true;
    QPushButton *_imprimir;
};

// The catalogue's print button: a printer that opens the print dialog, or a small spinner while a list is
// being produced. The list holds every product of the choice, fetched at once, and goes to the system's
// print dialog as "Lista de Produtos".
class ProdutosImpressao : public QWidget {
    Q_OBJECT
public:
    // `categoriaDaTela` answers the category chosen in the screen's own filter (none for "Todas").
    ProdutosImpressao(ProdutosProvider &provider, AuthProvider &auth, PrintService &printService,
                      std::function<std::optional<qint64>()> categoriaDaTela, QWidget *parent = nullptr);

    bool imprimindo() const { return _imprimindo; }

    QCoro::Task<> _abrirDialogoImpressao();
    QCoro::Task<> _gerarEImprimirLista(std::optional<qint64> categoriaId,
                                       std::optional<QString> nomeCategoria, QList<ProdutoColuna> colunas,
                                       bool paisagem);

private:
    void _setImprimindo(bool imprimindo);

    ProdutosProvider &_provider;
    AuthProvider &_auth;
    PrintService &_printService;
    std::function<std::optional<qint64>()> _categoriaDaTela;
    QToolButton *_botao;
    Spinner *_spinner;
    bool _imprimindo = false;
};

} // namespace produtos_screen
