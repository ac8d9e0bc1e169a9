#pragma once

#include "models/movimento_estoque_draft.h"
#include "widgets/request_dialog.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>

#include <optional>

class EstoqueProvider;
class ProdutosProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
struct Produto;

namespace estoque_screen {

// One of the two type buttons of the movement dialog: its icon and label in its colour, semi-bold, on a
// light tint of it with a 2-pixel border when selected; muted on the neutral background otherwise.
class TipoButton : public QAbstractButton {
    Q_OBJECT
public:
    TipoButton(const QString &rotulo, const QString &icone, std::function<QColor()> cor,
               QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icone;
    std::function<QColor()> _cor;
};

} // namespace estoque_screen

// Records one manual stock movement: a positive quantity of one product that enters or leaves the stock,
// with an occurrence and optional notes. The products offered are the first page that the products
// provider holds after a fresh load under the catalogue's filters. Answers Accepted after a recorded
// movement; nothing is reloaded here (the stock screen reloads its tab).
class MovimentoDialog : public RequestDialog {
    Q_OBJECT
public:
    MovimentoDialog(EstoqueProvider &estoque, ProdutosProvider &produtos, QWidget *parent = nullptr);

    // The occurrences the dialog offers, in order: code and label.
    static const QList<std::pair<QString, QString>> &ocorrencias();

    // The movement as the dialog would record it now, from its choices and texts.
    MovimentoEstoqueDraft draft() const;

    QString tipo() const { return _tipo; }
    void setTipo(const QString &tipo);
    // The products offered (empty until the load ends).
    const QList<Produto> &produtos() const;
    QComboBox *produtoCombo() const { return _produto; }
    QComboBox *ocorrenciaCombo() const { return _ocorrencia; }
    QLineEdit *quantidadeField() const { return _quantidade; }
    QPlainTextEdit *observacoesField() const { return _observacoes; }
    // The message under a field ("produto" or "quantidade"), empty when none shows.
    QString mensagem(const QString &campo) const;

    QCoro::Task<> _carregarProdutos();

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    EstoqueProvider &_estoque;
    ProdutosProvider &_produtosProvider;
    QString _tipo = QStringLiteral("entrada");
    QList<Produto> _oferecidos;
    estoque_screen::TipoButton *_entrada;
    estoque_screen::TipoButton *_saida;
    QComboBox *_produto;
    QLabel *_produtoErro;
    QComboBox *_ocorrencia;
    QLineEdit *_quantidade;
    QLabel *_quantidadeErro;
    QPlainTextEdit *_observacoes;
};
