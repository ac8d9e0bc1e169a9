#pragma once

#include "models/cart_item.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

// The quantity of one cart line (F2): a weight or a fractional quantity with its decimals, or whole units.
// Enter confirms. Closes in every case; only a number above 0 is an answer.
class QuantidadeDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuantidadeDialog(const CartItem &item, QWidget *parent = nullptr);

    // The quantity confirmed, when it is a number above 0.
    const std::optional<double> &quantidade() const { return _quantidade; }
    QLineEdit *campo() const { return _campo; }

    // "Peso (g)", "Quantidade (m)" or "Quantidade".
    static QString rotuloPara(const CartItem &item);
    // The line's quantity with the unit's decimals and a point.
    static QString textoInicial(const CartItem &item);

private:
    void _confirmar();

    QLineEdit *_campo;
    std::optional<double> _quantidade;
};

// One row of the keyboard help: the key in a badge of its colour and what it does.
struct ShortcutHelpRow {
    QString tecla;
    QString descricao;
    std::optional<QColor> cor; // none: the primary colour
};

// The keyboard help (F1), with two quick actions of its own.
class AtalhosDialog : public QDialog {
    Q_OBJECT
public:
    enum class AcaoRapida { Nenhuma, Desconto, Gaveta };

    explicit AtalhosDialog(QWidget *parent = nullptr);

    AcaoRapida acao() const { return _acao; }
    static QList<ShortcutHelpRow> linhas();

private:
    AcaoRapida _acao = AcaoRapida::Nenhuma;
};
