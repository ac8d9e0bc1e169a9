#include "providers/produtos_provider.h"

ProdutosProvider::ProdutosProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
