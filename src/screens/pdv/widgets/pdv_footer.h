#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class AuthProvider;
class QLabel;
class QTimer;

// The checkout's bottom band: the operator, a clock that ticks every second while the checkout is shown,
// and the product's name.
class PdvFooter : public QWidget {
    Q_OBJECT
public:
    // `agora` tells the time; tests pass a clock of their own.
    explicit PdvFooter(AuthProvider &auth, QWidget *parent = nullptr,
                       std::function<QDateTime()> agora = &QDateTime::currentDateTime);

    QString relogioTexto() const;
    QString operadorTexto() const;
    QTimer *relogio() const { return _timer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _tick();
    void _atualizarOperador();

    AuthProvider &_auth;
    std::function<QDateTime()> _agora;
    QLabel *_operador;
    QLabel *_relogio;
    QTimer *_timer;
};
