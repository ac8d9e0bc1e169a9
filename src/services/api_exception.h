#pragma once

#include <QString>
#include <exception>

// The one failure type of the server layer. Its message is ready to show to the user as it stands.
class ApiException : public std::exception {
public:
    explicit ApiException(QString message);

    const QString &message() const noexcept { return _message; }
    QString toString() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

// The text of any failure caught as std::exception: an ApiException's own message, or what() otherwise.
QString failureText(const std::exception &e);
