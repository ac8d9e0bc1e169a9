#include "providers/ordens_servico_provider.h"

OrdensServicoProvider::OrdensServicoProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
