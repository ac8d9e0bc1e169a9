#include "providers/compras_provider.h"

ComprasProvider::ComprasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(api, QStringLiteral("compras"), ListCount::Total, [this] { emit changed(); }) {}
