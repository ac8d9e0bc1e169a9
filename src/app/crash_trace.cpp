#include "app/crash_trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr int signalCount = sizeof(fatalSignals) / sizeof(fatalSignals[0]);
constexpr int maxFrames = 64;

// Everything the handler reads, set before it is installed.
struct sigaction previousActions[signalCount];
char logPath[4096];
// Room to run the handler when the crash is a stack overflow (the thread's own stack is then used up).
alignas(16) char alternateStack[128 * 1024];
volatile sig_atomic_t handling = 0;
bool installed = false;

// ---- async-signal-safe text: fixed buffers, no allocation ------------------------------------------------

struct Line {
    char text[256];
    size_t size = 0;

    void add(const char *part) {
        while (*part && size + 1 < sizeof(text))
            text[size++] = *part++;
        text[size] = '\0';
    }
    void addNumber(unsigned long long value, int width = 1) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (; n < width; ++n)
            digits[n] = '0';
        while (n > 0 && size + 1 < sizeof(text))
            text[size++] = digits[--n];
        text[size] = '\0';
    }
    void addHex(unsigned long long value) {
        add("0x");
        char digits[20];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value > 0);
        while (n > 0 && size + 1 < sizeof(text))
            text[size++] = digits[--n];
        text[size] = '\0';
    }
};

void writeAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        size -= size_t(written);
    }
}

const char *signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    default:
        return "?";
    }
}

// "2026-12-17 10:04:05 UTC": the civil date of a day count, by arithmetic alone (gmtime is not safe here).
void addTime(Line &line, std::time_t now) {
    long long days = now / 86400;
    long long seconds = now % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.addNumber(static_cast<unsigned long long>(year), 4);
    line.add("-");
    line.addNumber(static_cast<unsigned long long>(month), 2);
    line.add("-");
    line.addNumber(static_cast<unsigned long long>(day), 2);
    line.add(" ");
    line.addNumber(static_cast<unsigned long long>(seconds / 3600), 2);
    line.add(":");
    line.addNumber(static_cast<unsigned long long>(seconds / 60 % 60), 2);
    line.add(":");
    line.addNumber(static_cast<unsigned long long>(seconds % 60), 2);
    line.add(" UTC");
}

void report(int fd, const Line &head, void *const *frames, int count) {
    writeAll(fd, head.text, head.size);
    backtrace_symbols_fd(frames, count, fd);
    writeAll(fd, "\n", 1);
}

int indexOf(int signal) {
    for (int i = 0; i < signalCount; ++i)
        if (fatalSignals[i] == signal) return i;
    return -1;
}

// Ends the process by `signal`, as if no handler had been there.
[[noreturn]] void endBy(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    ::_exit(128 + signal); // not reached: the signal ends the process once unblocked
}

void onFatalSignal(int signal, siginfo_t *info, void *context) {
    const int savedErrno = errno;
    // A second fatal signal (another thread, or the report itself failing) ends the process at once.
    if (handling) endBy(signal);
    handling = 1;

    void *frames[maxFrames];
    const int count = backtrace(frames, maxFrames);

    Line head;
    head.add("\n=== Tarevo PDV encerrado pelo sinal ");
    head.add(signalName(signal));
    head.add(" (");
    head.addNumber(static_cast<unsigned long long>(signal));
    head.add(") em ");
    addTime(head, std::time(nullptr));
    if (info && (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE) && info->si_code > 0) {
        head.add(", endereco ");
        head.addHex(reinterpret_cast<unsigned long long>(info->si_addr));
    }
    head.add(" ===\npilha:\n");

    report(STDERR_FILENO, head, frames, count);
    if (logPath[0]) {
        const int fd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            report(fd, head, frames, count);
            ::close(fd);
        }
    }

    // A handler installed before this one (a sanitizer's) makes its own report and ends the process.
    const int i = indexOf(signal);
    if (i >= 0) {
        const struct sigaction &previous = previousActions[i];
        const bool hasHandler = (previous.sa_flags & SA_SIGINFO)
                                    ? previous.sa_sigaction != nullptr
                                    : previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN;
        if (hasHandler) {
            ::sigaction(signal, &previous, nullptr);
            if (previous.sa_flags & SA_SIGINFO)
                previous.sa_sigaction(signal, info, context);
            else
                previous.sa_handler(signal);
        }
    }
    errno = savedErrno;
    endBy(signal);
}

} // namespace

namespace CrashTrace {

QString defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString install(const QString &folder) {
    QString path;
    logPath[0] = '\0';
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        path = QDir(folder).filePath(QString::fromLatin1(logName));
        // Kept small: a grown log is moved aside, over the one moved aside before.
        if (QFileInfo(path).size() > logLimit) {
            QFile::remove(path + QStringLiteral(".1"));
            QFile::rename(path, path + QStringLiteral(".1"));
        }
        const QByteArray encoded = QFile::encodeName(path);
        if (size_t(encoded.size()) < sizeof(logPath)) {
            std::memcpy(logPath, encoded.constData(), size_t(encoded.size()) + 1);
        } else {
            path.clear();
        }
    }

    // The stack walker loads its unwinder on first use, which may allocate: done now, not in the handler.
    void *frame[1];
    backtrace(frame, 1);

    // The thread's alternate stack, unless one was set up already (a sanitizer's).
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof(alternateStack);
        ::sigaltstack(&stack, nullptr);
    }

    // Installed again, only the log changes: the handlers kept from before are not this one.
    if (installed) return path;
    installed = true;
    for (int i = 0; i < signalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(fatalSignals[i], &action, &previousActions[i]);
    }
    return path;
}

} // namespace CrashTrace
