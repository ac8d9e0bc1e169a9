#include "providers/devolucoes_provider.h"

DevolucoesProvider::DevolucoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
