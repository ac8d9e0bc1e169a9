#include "providers/contas_receber_provider.h"

ContasReceberProvider::ContasReceberProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(api, QStringLiteral("contas"), ListCount::None, [this] { emit changed(); }) {}
