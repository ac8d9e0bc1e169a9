#pragma once

#include <QObject>

class ApiClient;

// Sign-in calls and the saved session.
class AuthService : public QObject
{
    Q_OBJECT
public:
    explicit AuthService(ApiClient *api, QObject *parent = nullptr);

    ApiClient *api() const { return _api; }

private:
    ApiClient *_api;
};
