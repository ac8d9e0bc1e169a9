#include "providers/vendas_provider.h"

VendasProvider::VendasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
