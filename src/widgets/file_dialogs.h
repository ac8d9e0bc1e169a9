#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The system's file dialogs, shown without a nested event loop (a coroutine may wait for them).
//
// They are a seam: while a FileDialogs::AnswerOverride lives, its function answers every request in place of
// the dialog, with a path or with none for a cancel, so a test drives a flow that picks a file without
// looking for the dialog's widgets:
//
//   FileDialogs::AnswerOverride escolha([&](const FileDialogs::Request &pedido) {
//       QCOMPARE(pedido.titulo, QStringLiteral("Selecionar XML da NF-e"));   // (or record it)
//       return std::optional<QString>(caminho);
//   });
namespace FileDialogs {

// What a flow asks of the user.
struct Request {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString titulo;
    QString filtro;
    QString nomeProposto; // Save only
};

using Answer = std::function<std::optional<QString>(const Request &)>;

// Answers the requests made while it lives (the innermost one when they nest); the dialogs come back
// when it goes.
class AnswerOverride {
public:
    explicit AnswerOverride(Answer answer);
    ~AnswerOverride();
    AnswerOverride(const AnswerOverride &) = delete;
    AnswerOverride &operator=(const AnswerOverride &) = delete;

private:
    Answer _previous;
};

// One existing file to open; none when the user cancels.
QCoro::Task<std::optional<QString>> abrir(QWidget *parent, QString titulo, QString filtro);
// A file to save, with a proposed name; none when the user cancels.
QCoro::Task<std::optional<QString>> salvar(QWidget *parent, QString titulo, QString filtro,
                                           QString nomeProposto);

} // namespace FileDialogs
