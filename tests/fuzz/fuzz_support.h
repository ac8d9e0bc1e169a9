#pragma once

// Shared by the libFuzzer targets: a check that holds in release builds too, and text helpers.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Stops the run with a message when a property does not hold; libFuzzer keeps the input as a crash.
#define FUZZ_EXPECT(condition)                                                                               \
    do {                                                                                                     \
        if (!(condition)) fuzzFailure(#condition, __FILE__, __LINE__, QString());                            \
    } while (false)

// The same with the values that explain the failure.
#define FUZZ_EXPECT_MSG(condition, detail)                                                                   \
    do {                                                                                                     \
        if (!(condition)) fuzzFailure(#condition, __FILE__, __LINE__, (detail));                             \
    } while (false)

[[noreturn]] inline void fuzzFailure(const char *condition, const char *file, int line,
                                     const QString &detail) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    if (!detail.isEmpty()) std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::abort();
}

inline QByteArray fuzzBytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as text: invalid UTF-8 sequences become replacement characters, as Qt reads a field or file.
inline QString fuzzText(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}
