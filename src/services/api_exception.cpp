#include "services/api_exception.h"

ApiException::ApiException(QString message, Delivery delivery)
    : MessageException(std::move(message))
    , _delivery(delivery) {}

bool outcomeUnknown(const std::exception &e) {
    const auto *api = dynamic_cast<const ApiException *>(&e);
    return api && api->delivery() == ApiException::Delivery::Unanswered;
}
