#pragma once

#include <QByteArray>

// The sign-in screen's first-access hint: true only when the answer's body is a JSON object whose "data"
// object has "primeiro_acesso" set to JSON true; anything else (other values, a broken body) is no hint.
bool primeiroAcessoDe(const QByteArray &corpo);
