#include "providers/configuracoes_provider.h"

ConfiguracoesProvider::ConfiguracoesProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api)
{
}

QCoro::Task<> ConfiguracoesProvider::carregarConfigs()
{
    co_return;
}

QString ConfiguracoesProvider::getConfig(const QString &, const QString &padrao) const
{
    return padrao;
}
