#include "services/api_exception.h"

ApiException::ApiException(QString message, Delivery delivery)
    : _message(std::move(message))
    , _utf8(_message.toUtf8())
    , _delivery(delivery) {}

QString failureText(const std::exception &e) {
    if (const auto *api = dynamic_cast<const ApiException *>(&e)) return api->message();
    return QString::fromUtf8(e.what());
}

bool outcomeUnknown(const std::exception &e) {
    const auto *api = dynamic_cast<const ApiException *>(&e);
    return api && api->delivery() == ApiException::Delivery::Unanswered;
}
