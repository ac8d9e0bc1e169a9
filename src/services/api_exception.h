#pragma once

#include "helpers/failure_text.h"

// The one failure type of the server layer. Its message is ready to show to the user as it stands.
class ApiException : public MessageException {
public:
    explicit ApiException(QString message);

    QString toString() const { return message(); }
};

// The server did not answer within the request's time-out. It may still be working on the request: the
// caller of a long write says so rather than inviting a second try at once.
class ApiTimeoutException : public ApiException {
public:
    ApiTimeoutException();
};
