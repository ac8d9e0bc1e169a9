#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure whose message is ready to show to the user as it stands.
class MessageException : public std::exception {
public:
    explicit MessageException(QString message)
        : _message(std::move(message))
        , _utf8(_message.toUtf8()) {}

    const QString &message() const noexcept { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

// The text of any failure caught as std::exception: a MessageException's own message, or what() otherwise.
QString failureText(const std::exception &e);
