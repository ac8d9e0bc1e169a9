#include "providers/categorias_provider.h"

CategoriasProvider::CategoriasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
