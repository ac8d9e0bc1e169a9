#include "providers/crediario_provider.h"

CrediarioProvider::CrediarioProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(api, QStringLiteral("parcelas"), ListCount::None, [this] { emit changed(); }) {}
