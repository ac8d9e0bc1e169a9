#pragma once

#include "services/scale_frames.h"

#include <QByteArray>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class QSerialPort;
class QTimer;

// The readings of one continuous reading. Closed (and then deleted) when the reading stops; a
// listener that connects later receives only later readings.
class ScaleReadingStream : public QObject {
    Q_OBJECT
public:
    bool isClosed() const { return _closed; }

signals:
    void reading(const ScaleReading &reading);

private:
    friend class ScaleService;
    explicit ScaleReadingStream(QObject *parent)
        : QObject(parent) {}
    bool _closed = false;
};

// The checkout scale on a serial port (9600 baud, 8N1), or a built-in simulator.
//
// A reading sends one ENQ byte, pauses, then collects the answer without ever blocking the window: it
// ends at 64 bytes, after a quiet time since the last byte, or at a limit after it began. At most one
// reading is in flight; the input is cleared before each request, so a late answer is never taken for
// the next one. Only ports that the port list offers are opened. Nothing here shows a message or throws:
// a port that cannot be opened answers false and a failed reading answers none.
class ScaleService : public QObject {
    Q_OBJECT
public:
    // The names of the ports that may be opened (the machine's serial ports).
    using PortLister = std::function<QStringList()>;

    struct Timing {
        std::chrono::milliseconds pause{300};    // between the request and the read
        std::chrono::milliseconds quiet{100};    // a read ends this long after its last byte
        std::chrono::milliseconds limit{4200};   // ... or this long after it began
        std::chrono::milliseconds interval{500}; // continuous reading
    };

    static constexpr int baudRate = 9600;
    static constexpr int maxAnswerBytes = 64;

    explicit ScaleService(PortLister ports = systemPortNames, QObject *parent = nullptr);
    ~ScaleService() override;

    // Closes the port first when it is open and the name changes.
    void configure(const QString &portName, ScaleProtocol protocol);
    // True when the simulator is on, the port is already open, or it opened now.
    QCoro::Task<bool> open();
    // Stops the continuous reading and closes the port; a reading in flight answers none.
    void close();
    // close(), then the simulator off with its weight and counter at 0.
    void reset();
    void enableSimulator();
    void setSimulatedWeight(double kilograms);

    // One reading; none when the port is closed, a reading is already in flight, or the scale gave
    // nothing readable.
    QCoro::Task<std::optional<ScaleReading>> readWeight();

    // Reads every interval (the first reading one interval after the start) into a new stream; the
    // previous stream is closed. Readings that answer none are dropped.
    ScaleReadingStream *startContinuousReading();
    // Closes the stream; a reading already under way adds nothing to it. The port is not touched.
    void stopContinuousReading();

    // The serial ports that can be opened now, in ascending order; never fails.
    static QCoro::Task<QStringList> getAvailablePorts();
    // The machine's serial ports, plus those named in the environment variable TAREVO_EXTRA_SERIAL_PORTS
    // (separated like PATH), which is how a scale played on a pseudo-terminal is tried out.
    static QStringList systemPortNames();

    bool isOpen() const { return _open; }
    bool isSimulator() const { return _simulator; }
    bool isReading() const { return _pending != nullptr; }
    bool isReadingContinuously() const;
    const QString &portName() const { return _portName; }
    ScaleProtocol protocol() const { return _protocol; }
    double simulatedWeight() const { return _simulatedWeight; }

    // Tests shorten the waits; the program keeps the defaults.
    void setTiming(Timing timing);

private:
    struct PendingRead {
        QByteArray bytes;
        bool pauseOver = false;
        bool done = false;
        std::coroutine_handle<> waiting;
        QElapsedTimer sinceLastByte;
    };
    struct ReadAwaiter;

    ScaleReading _simulatedReading();
    void _sendWeightRequest();
    void _onBytes();
    void _onPauseOver();
    void _onPortError();
    void _finishRead();
    QCoro::Task<> _tick();
    void _closeStream();

    PortLister _ports;
    QSerialPort *_port;
    bool _open = false;
    bool _simulator = false;
    QString _portName = QStringLiteral("COM1");
    ScaleProtocol _protocol = ScaleProtocol::toledo;
    double _simulatedWeight = 0.0;
    int _simulationCounter = 0;

    Timing _timing;
    std::shared_ptr<PendingRead> _pending;
    QTimer *_pauseTimer;
    QTimer *_quietTimer;
    QTimer *_limitTimer;
    QTimer *_readingTimer = nullptr;
    QPointer<ScaleReadingStream> _stream;
    // Cleared when the service goes, so that a reading resumed by the destructor touches nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
