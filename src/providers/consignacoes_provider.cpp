#include "providers/consignacoes_provider.h"

ConsignacoesProvider::ConsignacoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _lista(api, QStringLiteral("consignacoes"), ListCount::Pagination, [this] { emit changed(); }) {}
