#pragma once

#include "services/scale_service.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The checkout's scale: connects to the scale through the shared service (or runs its simulator), shows
// the weight it reports twice a second with its stability, and answers the weight in kilograms with
// "Usar Peso". Every ending (Cancelar, Usar Peso, Esc) stops the readings and releases the port.
class ScaleDialog : public QDialog {
    Q_OBJECT
public:
    ScaleDialog(bool useSimulator, ScaleService &service, QWidget *parent = nullptr);
    ~ScaleDialog() override;

    // The weight taken with "Usar Peso"; none when the dialog ended otherwise.
    std::optional<double> peso() const { return _peso; }
    const std::optional<ScaleReading> &ultimaLeitura() const { return _last; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> _connectScale();
    void _startSimulator();
    void _subscribe(ScaleReadingStream *stream);
    void _updateSimWeight();
    void _confirm();
    void _refresh();
    void _release();

    ScaleService &_service;
    const bool _useSimulator;
    bool _started = false;
    bool _released = false;
    bool _connecting = false;
    std::optional<QString> _error;
    std::optional<ScaleReading> _last;
    std::optional<double> _peso;
    QPointer<ScaleReadingStream> _stream;
    QMetaObject::Connection _subscription;

    QLabel *_badge;
    QFrame *_display;
    QStackedWidget *_content;
    QLabel *_errorText;
    QLabel *_weight;
    QLineEdit *_simulatedWeight = nullptr;
    QPushButton *_usar;
};
