#pragma once

#include <QString>

// What a fatal signal leaves behind: on SIGSEGV, SIGABRT, SIGBUS and SIGFPE the program writes the time, the
// signal and the stack of the crashing thread (one frame a line, with function names where the program
// exports them) to standard error and appends the same to a crash log, then ends by that signal (or, where
// something else, such as a sanitizer, handled the signal before, hands it on to that handler).
//
// Inside the handler only async-signal-safe calls run (no toolkit, no allocation), so everything it needs is
// prepared here, at start-up: the log's path, the stack walker loaded and an alternate stack, on which a
// stack overflow still reports.
namespace CrashTrace {

// The crash log's name inside its folder.
inline constexpr const char *logName = "crash.log";
// A log grown past this is moved aside (one older log is kept) when the program starts.
inline constexpr qint64 logLimit = 256 * 1024;

// Installs the handler, the log in `folder` (created); without a folder, on standard error only. Answers the
// log's path (empty when the folder could not be made).
QString install(const QString &folder);

// The program's data folder (the organisation and application names must be set).
QString defaultFolder();

} // namespace CrashTrace
