/*
 * Returns a MessageException's QString directly instead of decoding its UTF-8 copy.
 */
#include "helpers/failure_text.h"

QString failureText(const std::exception &e) {
    if (const auto *shown = dynamic_cast<const MessageException *>(&e)) return shown->message();
    return QString::fromUtf8(e.what());
}
