#pragma once

#include "helpers/failure_text.h"

// The one failure type of the server layer. Its message is ready to show to the user as it stands.
class ApiException : public MessageException {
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

    explicit ApiException(QString message, Delivery delivery = Delivery::Answered, int status = 0);

    Delivery delivery() const noexcept { return _delivery; }
    // The HTTP status of an answered refusal; 0 when no status came with the failure.
    int status() const noexcept { return _status; }
    QString toString() const { return message(); }

private:
    Delivery _delivery;
    int _status;
};

// Whether the request that failed may have been carried out all the same: sent, but never answered.
bool outcomeUnknown(const std::exception &e);

// Whether the server answered that what the request names is not there (404).
bool answeredNotFound(const std::exception &e);
