#pragma once

#include "helpers/failure_text.h"

// The one failure type of the server layer. Its message is ready to show to the user as it stands.
class ApiException : public MessageException {
public:
    explicit ApiException(QString message);

    QString toString() const { return message(); }
};
