#include "providers/pdv_provider.h"

PdvProvider::PdvProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
