#include "providers/contas_pagar_provider.h"

ContasPagarProvider::ContasPagarProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(api, QStringLiteral("contas"), ListCount::None, [this] { emit changed(); }) {}
