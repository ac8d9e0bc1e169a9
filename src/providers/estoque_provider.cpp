#include "providers/estoque_provider.h"

EstoqueProvider::EstoqueProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
