#include "providers/clientes_provider.h"

ClientesProvider::ClientesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
