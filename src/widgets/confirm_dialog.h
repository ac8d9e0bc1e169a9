#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

class BusyButton;
class GrowingText;
class QPushButton;

// A question before an operation: a title, a message and two buttons, the cancelling one first. It answers
// true for the confirming button, false for the other one ("Cancelar", "Voltar", "Nao"), and nothing when
// it is dismissed (Escape, the window's close button, its opener going away); only true lets the operation
// go on.
//   const auto sim = co_await ConfirmDialog::perguntar(this, {QStringLiteral("Excluir Produto"), texto,
//                                                             QStringLiteral("Excluir"),
//                                                             ConfirmDialog::Tom::Perigo});
//   if (!self || sim != true) co_return;
//
// A question that guards a request stays open after a yes and turns busy (the confirming button spins, the
// other waits, Escape and the window's close button do nothing) until the request's answer arrives, so the
// user sees it run and cannot send it twice; confirmarEExecutar does that:
//   ClientesProvider &provider = _provider;                  // the operation touches no member of the screen
//   auto excluir = [&provider, id = cliente.id] { return provider.excluirCliente(id); };
//   const std::optional<QJsonObject> resposta =              // none: not confirmed
//       co_await ConfirmDialog::confirmarEExecutar(this, std::move(pergunta), std::move(excluir));
//   if (!self || !resposta) co_return;
// The operation's failure reaches the caller once the question has closed. An operation answering nothing
// (QCoro::Task<>) makes confirmarEExecutar answer whether it ran.
//
// A write whose answer may be lost (a time-out, a connection closed after sending: the server may have
// carried it out) is run with a SemResposta: the question then stays open, says that the outcome is unknown,
// and its next yes runs the operation again, whose provider looks at the record on the server before it
// sends anything (found as asked, it is a success; otherwise it goes again):
//   ConfirmDialog::SemResposta semResposta{QStringLiteral("o cancelamento da venda")};
//   co_await ConfirmDialog::confirmarEExecutar(this, pergunta, std::move(cancelar), std::move(semResposta));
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
        // Answers of its own besides the two, each a button above them, in this order; responder() tells
        // which was taken.
        QStringList escolhas;
    };

    // How a question with answers of its own was answered: the confirming button (sim true), the cancelling
    // one (sim false), one of its choices (its index in Pergunta::escolhas), or neither when dismissed.
    struct Resposta {
        std::optional<bool> sim;
        std::optional<int> escolha;
    };

    // How a question names the write it runs once its answer was lost.
    struct SemResposta {
        // With its article, as in "Nao foi possivel confirmar se a exclusao foi registrada.".
        QString oQue;
        bool feminino = false;
        // Once the operation ended, whether its provider still holds the write unknown (a look at the record
        // that failed, or an operation that keeps its failures instead of throwing them), with the failure's
        // text (empty: the thrown failure's). A thrown failure that outcomeUnknown() tells is unknown anyway.
        std::function<std::optional<QString>()> incerta;
        // Run when the question closes while the write is unknown (after its warning): the opener reloads
        // what the write touched, which may stand on the server as asked. It must not need the opener to be
        // still shown.
        std::function<void()> fechadaSemConfirmar;
    };

    // For an operation that throws its failures: `aindaIncerta` tells, once it ended, whether its provider
    // still holds the write unknown (its look at the record failed).
    static SemResposta semResposta(QString oQue, bool feminino, std::function<bool()> aindaIncerta);

    explicit ConfirmDialog(const Pergunta &pergunta, QWidget *parent = nullptr);

    // The warning before a dialog whose write is unknown closes: "<titulo> nao confirmado", "Nao foi possivel
    // confirmar se <oQue> foi registrado. Fechar sem verificar?", "Voltar" and "Fechar".
    static Pergunta fecharSemVerificar(const QString &titulo, const QString &oQue, bool feminino);

    // Shows the dialog over `parent` (modal, without a nested event loop) and answers as above.
    static QCoro::Task<std::optional<bool>> perguntar(QWidget *parent, Pergunta pergunta);
    // The same for a question with answers of its own.
    static QCoro::Task<Resposta> responder(QWidget *parent, Pergunta pergunta);

    // What an operation of confirmarEExecutar answers, and what confirmarEExecutar answers for it.
    template <typename Operacao> using ValorDe = typename std::invoke_result_t<Operacao>::value_type;
    template <typename Operacao>
    using RespostaDe =
        std::conditional_t<std::is_void_v<ValorDe<Operacao>>, bool, std::optional<ValorDe<Operacao>>>;

    // Asks; only after a yes calls `operacao` (which answers a QCoro::Task) and waits for it with the
    // question open and busy, then closes the question. Answers none (false) without a yes, else what the
    // operation answered (true). The operation must not need the caller to be still shown: it may outlive
    // the question and its opener.
    template <typename Operacao>
    static QCoro::Task<RespostaDe<Operacao>> confirmarEExecutar(QWidget *parent, Pergunta pergunta,
                                                                Operacao operacao);
    // The same for a write whose answer may be lost: while the operation leaves it unknown the question
    // stays open and says so, and each further yes runs the operation again. Dismissed meanwhile, it answers
    // none (false); the write stays unknown in its provider, which looks before sending it again.
    template <typename Operacao>
    static QCoro::Task<RespostaDe<Operacao>> confirmarEExecutar(QWidget *parent, Pergunta pergunta,
                                                                Operacao operacao, SemResposta semResposta);

    QPushButton *botaoConfirmar() const;
    // The question says that the answer of its write never came, until a yes runs it again.
    bool isAnswerLost() const { return _semResposta; }
    QPushButton *botaoCancelar() const { return _cancelar; }
    // The buttons of its own answers, in order.
    const QList<QPushButton *> &botoesDeEscolha() const { return _escolhas; }
    // Set while a confirmed operation runs.
    bool isOcupado() const { return _ocupado; }

    // The result codes behind the answer; a choice's is its index after primeiraEscolha.
    static constexpr int respostaNao = 2;
    static constexpr int primeiraEscolha = 16;

    void reject() override;
    // While its write is unknown, closing it without a yes asks first (fecharSemVerificar).
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks; after a yes answers the dialog, still open and now busy (the caller closes it with _encerrar);
    // null for any other answer, the dialog already gone.
    static QCoro::Task<QPointer<ConfirmDialog>> _perguntarEManter(QWidget *parent, Pergunta pergunta);
    // Waits for a yes (the dialog kept open, busy: true) or any other answer (the dialog disposed of: false).
    static QCoro::Task<bool> _esperarSim(QPointer<ConfirmDialog> dialog);
    // The failure's text when the operation left its write unknown (a thrown failure, or `incerta`).
    static std::optional<QString> _incerta(std::exception_ptr falha, const SemResposta &semResposta);
    // Leaves the busy state and says that the write's outcome is unknown.
    void _mostrarSemResposta(const SemResposta &semResposta, const QString &falha);
    // Ends the busy state and closes the dialog, when it is still there.
    static void _encerrar(QPointer<ConfirmDialog> dialog);
    void _setOcupado(bool ocupado);
    // The warning before closing it with `resultado` while its write is unknown; closes it after a yes.
    QCoro::Task<> _perguntarAntesDeFechar(int resultado);

    QPushButton *_cancelar;
    BusyButton *_confirmar;
    QList<QPushButton *> _escolhas;
    bool _ocupado = false;
    // After a yes the dialog stays open and announces it (confirmado) instead of closing.
    bool _manterAoConfirmar = false;
    bool _semResposta = false;
    // How the write unknown is named, for the warning before closing.
    QString _oQue;
    bool _feminino = false;
    bool _perguntando = false;
    // The question, and the message of a lost answer: every line whole, the dialog growing to hold them.
    GrowingText *_pergunta;
    GrowingText *_aviso = nullptr;

signals:
    void confirmado();
};

template <typename Operacao>
QCoro::Task<ConfirmDialog::RespostaDe<Operacao>>
ConfirmDialog::confirmarEExecutar(QWidget *parent, Pergunta pergunta, Operacao operacao) {
    using Valor = ValorDe<Operacao>;
    QPointer<ConfirmDialog> dialog = co_await _perguntarEManter(parent, std::move(pergunta));
    if (!dialog) co_return RespostaDe<Operacao>{};
    std::exception_ptr falha;
    std::conditional_t<std::is_void_v<Valor>, bool, std::optional<Valor>> resposta{};
    try {
        if constexpr (std::is_void_v<Valor>) {
            co_await operacao();
            resposta = true;
        } else {
            resposta = co_await operacao();
        }
    } catch (...) {
        falha = std::current_exception();
    }
    _encerrar(dialog);
    if (falha) std::rethrow_exception(falha);
    co_return resposta;
}

template <typename Operacao>
QCoro::Task<ConfirmDialog::RespostaDe<Operacao>>
ConfirmDialog::confirmarEExecutar(QWidget *parent, Pergunta pergunta, Operacao operacao,
                                  SemResposta semResposta) {
    using Valor = ValorDe<Operacao>;
    QPointer<ConfirmDialog> dialog = co_await _perguntarEManter(parent, std::move(pergunta));
    for (;;) {
        if (!dialog) co_return RespostaDe<Operacao>{};
        std::exception_ptr falha;
        RespostaDe<Operacao> resposta{};
        try {
            if constexpr (std::is_void_v<Valor>) {
                co_await operacao();
                resposta = true;
            } else {
                resposta = co_await operacao();
            }
        } catch (...) {
            falha = std::current_exception();
        }
        const std::optional<QString> incerta = _incerta(falha, semResposta);
        if (!incerta) {
            _encerrar(dialog);
            if (falha) std::rethrow_exception(falha);
            co_return resposta;
        }
        // Unknown: never sent again without a yes, and the next one looks first.
        if (!dialog) co_return RespostaDe<Operacao>{};
        dialog->_mostrarSemResposta(semResposta, *incerta);
        if (!co_await _esperarSim(dialog)) {
            if (semResposta.fechadaSemConfirmar) semResposta.fechadaSemConfirmar();
            co_return RespostaDe<Operacao>{};
        }
    }
}
