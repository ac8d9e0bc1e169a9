#include "services/api_exception.h"

ApiException::ApiException(QString message)
    : MessageException(std::move(message)) {}
