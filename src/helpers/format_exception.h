#pragma once

#include "helpers/failure_text.h"

// Raised when a server record cannot be built (a required date missing, a list of
// the wrong shape). Providers catch it like any other load failure and show message().
class FormatException : public MessageException {
public:
    using MessageException::MessageException;
};
