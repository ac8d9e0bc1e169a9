#include "providers/servicos_provider.h"

ServicosProvider::ServicosProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
