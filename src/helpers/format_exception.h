#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Raised when a server record cannot be built (a required date missing, a list of
// the wrong shape). Providers catch it like any other load failure and show message().
class FormatException : public std::exception {
public:
    explicit FormatException(const QString &message)
        : _message(message)
        , _utf8(message.toUtf8()) {}

    const QString &message() const noexcept { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};
