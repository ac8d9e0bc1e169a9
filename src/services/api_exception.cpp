#include "services/api_exception.h"

ApiException::ApiException(QString message)
    : MessageException(std::move(message)) {}

ApiTimeoutException::ApiTimeoutException()
    : ApiException(QStringLiteral("Tempo de conexao esgotado. O servidor nao respondeu.")) {}
