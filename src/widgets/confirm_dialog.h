#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;

// A question before an operation: a title, a message and two buttons, the cancelling one first. It answers
// true for the confirming button, false for the other one ("Cancelar", "Voltar", "Nao"), and nothing when
// it is dismissed (Escape, the window's close button, its opener going away); only true lets the operation
// go on.
//   const auto sim = co_await ConfirmDialog::perguntar(this, {QStringLiteral("Excluir Produto"), texto,
//                                                             QStringLiteral("Excluir"),
//                                                             ConfirmDialog::Tom::Perigo});
//   if (!self || sim != true) co_return;
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    // The confirming button's colour: the primary colour, the warning amber or the danger red.
    enum class Tom { Primario, Aviso, Perigo };

    struct Pergunta {
        QString titulo;
        QString mensagem;
        QString confirmar;
        Tom tom = Tom::Primario;
        QString cancelar = QStringLiteral("Cancelar");
        // An icon (widgets/icons.h) before the title, in the primary colour; none when empty.
        QString icone;
    };

    explicit ConfirmDialog(const Pergunta &pergunta, QWidget *parent = nullptr);

    // Shows the dialog over `parent` (modal, without a nested event loop) and answers as above.
    static QCoro::Task<std::optional<bool>> perguntar(QWidget *parent, Pergunta pergunta);

    QPushButton *botaoConfirmar() const { return _confirmar; }
    QPushButton *botaoCancelar() const { return _cancelar; }

    // The result codes behind the answer.
    static constexpr int respostaNao = 2;

private:
    QPushButton *_cancelar;
    QPushButton *_confirmar;
};
