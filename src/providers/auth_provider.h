#pragma once

#include <QObject>
#include <QCoroTask>

class AuthService;

// The signed-in user and every rights question.
class AuthProvider : public QObject
{
    Q_OBJECT
public:
    explicit AuthProvider(AuthService *service, QObject *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isAuthenticated() const { return _isAuthenticated; }

    QCoro::Task<> logout();

signals:
    void changed();

private:
    AuthService *_service;
    bool _isLoading = false;
    bool _isAuthenticated = false;
};
