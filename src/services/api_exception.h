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

    explicit ApiException(QString message, Delivery delivery = Delivery::Answered);

    Delivery delivery() const noexcept { return _delivery; }
    QString toString() const { return message(); }

private:
    Delivery _delivery;
};

// Whether the request that failed may have been carried out all the same: sent, but never answered.
bool outcomeUnknown(const std::exception &e);
