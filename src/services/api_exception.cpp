/*
 * Builds an ApiException that records how far its request got and the answered status. It also
 * gives two tests for any std::exception: whether the server's outcome is unknown, or whether the
 * server answered 404.
 */
#include "services/api_exception.h"

ApiException::ApiException(QString message, Delivery delivery, int status)
    : MessageException(std::move(message))
    , _delivery(delivery)
    , _status(status) {}

bool outcomeUnknown(const std::exception &e) {
    const auto *api = dynamic_cast<const ApiException *>(&e);
    return api && api->delivery() == ApiException::Delivery::Unanswered;
}

bool answeredNotFound(const std::exception &e) {
    const auto *api = dynamic_cast<const ApiException *>(&e);
    return api && api->delivery() == ApiException::Delivery::Answered && api->status() == 404;
}
