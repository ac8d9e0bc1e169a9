#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The system's file dialogs, shown without a nested event loop (a coroutine may wait for them).
namespace FileDialogs {

// One existing file to open; none when the user cancels.
QCoro::Task<std::optional<QString>> abrir(QWidget *parent, QString titulo, QString filtro);
// A file to save, with a proposed name; none when the user cancels.
QCoro::Task<std::optional<QString>> salvar(QWidget *parent, QString titulo, QString filtro,
                                           QString nomeProposto);

} // namespace FileDialogs
