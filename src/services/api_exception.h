#pragma once

#include <QString>
#include <exception>

// The one failure type of the server layer. Its message is ready to show to the user as it stands.
class ApiException : public std::exception {
public:
    // What became of the request: whether the server may have carried it out.
    enum class Delivery {
        // The server answered it with a status (a refusal, an error of its own): nothing was done unless
        // it says so.
        Answered,
        // It never reached the server (no connection could be made).
        NotSent,
        // It went out and no answer came (a time-out, a connection lost on the way): the server may have
        // carried it out. A write must not be sent again blindly.
        Unanswered,
    };

    explicit ApiException(QString message, Delivery delivery = Delivery::Answered);

    const QString &message() const noexcept { return _message; }
    Delivery delivery() const noexcept { return _delivery; }
    QString toString() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
    Delivery _delivery;
};

// The text of any failure caught as std::exception: an ApiException's own message, or what() otherwise.
QString failureText(const std::exception &e);

// Whether the request that failed may have been carried out all the same: sent, but never answered.
bool outcomeUnknown(const std::exception &e);
