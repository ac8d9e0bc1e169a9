#include "providers/relatorios_provider.h"

RelatoriosProvider::RelatoriosProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
