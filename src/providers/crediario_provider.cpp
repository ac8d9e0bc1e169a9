#include "providers/crediario_provider.h"

CrediarioProvider::CrediarioProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
