#include "providers/caixas_provider.h"

CaixasProvider::CaixasProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
{
}
