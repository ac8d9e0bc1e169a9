#include "providers/backup_provider.h"

BackupProvider::BackupProvider(ApiClient *api, QObject *parent)
    : QObject(parent)
    , _api(api) {}
