#include "providers/fornecedores_provider.h"

FornecedoresProvider::FornecedoresProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
