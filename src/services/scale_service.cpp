#include "services/scale_service.h"

#include <QCoroTimer>
#include <QDir>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

namespace {

constexpr char kEnq = 0x05;

} // namespace

struct ScaleService::ReadAwaiter {
    std::shared_ptr<PendingRead> pending;
    bool await_ready() const noexcept { return pending->done; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { pending->waiting = waiting; }
    QByteArray await_resume() const { return pending->bytes; }
};

ScaleService::ScaleService(PortLister ports, QObject *parent)
    : QObject(parent)
    , _ports(std::move(ports))
    , _port(new QSerialPort(this))
    , _pauseTimer(new QTimer(this))
    , _quietTimer(new QTimer(this))
    , _limitTimer(new QTimer(this))
    , _readingTimer(new QTimer(this)) {
    for (QTimer *timer : {_pauseTimer, _quietTimer, _limitTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(_pauseTimer, &QTimer::timeout, this, &ScaleService::_onPauseOver);
    connect(_quietTimer, &QTimer::timeout, this, &ScaleService::_finishRead);
    connect(_limitTimer, &QTimer::timeout, this, &ScaleService::_finishRead);
    connect(_readingTimer, &QTimer::timeout, this, [this]() { _tick(); });
    connect(_port, &QSerialPort::readyRead, this, &ScaleService::_onBytes);
    connect(_port, &QSerialPort::errorOccurred, this, &ScaleService::_onPortError);
    setTiming(Timing{});
}

ScaleService::~ScaleService() {
    *_alive = false;
    _finishRead();
}

void ScaleService::setTiming(Timing timing) {
    _timing = timing;
    _pauseTimer->setInterval(_timing.pause);
    _limitTimer->setInterval(_timing.limit);
    _readingTimer->setInterval(_timing.interval);
}

void ScaleService::configure(const QString &portName, ScaleProtocol protocol) {
    if (_open && portName != _portName) close();
    _portName = portName;
    _protocol = protocol;
}

QCoro::Task<bool> ScaleService::open() {
    if (_simulator || _open) co_return true;
    // The port name comes from the server's configuration: only a port of this machine's list is opened.
    if (!_ports().contains(_portName)) co_return false;
    _port->setPortName(_portName);
    _port->setBaudRate(baudRate);
    _port->setDataBits(QSerialPort::Data8);
    _port->setParity(QSerialPort::NoParity);
    _port->setStopBits(QSerialPort::OneStop);
    _port->setFlowControl(QSerialPort::NoFlowControl);
    if (!_port->open(QIODevice::ReadWrite)) co_return false;
    _open = true;
    co_return true;
}

void ScaleService::close() {
    stopContinuousReading();
    // A reading cut short by the close answers none, not the part of an answer that had arrived.
    if (_pending) _pending->bytes.clear();
    _finishRead();
    if (_port->isOpen()) _port->close();
    _open = false;
}

void ScaleService::reset() {
    close();
    _simulator = false;
    _simulatedWeight = 0.0;
    _simulationCounter = 0;
}

void ScaleService::enableSimulator() {
    if (_open) close();
    _simulator = true;
}

void ScaleService::setSimulatedWeight(double kilograms) {
    _simulatedWeight = kilograms;
}

ScaleReading ScaleService::_simulatedReading() {
    ++_simulationCounter;
    double weight = _simulatedWeight;
    if (_simulationCounter % 3 == 0) weight += 0.001;
    return ScaleReading{weight, _simulationCounter % 5 != 0};
}

QCoro::Task<std::optional<ScaleReading>> ScaleService::readWeight() {
    if (_simulator) co_return _simulatedReading();
    if (!_open || !_port->isOpen() || _pending) co_return std::nullopt;
    const ScaleProtocol protocol = _protocol;
    const std::shared_ptr<bool> alive = _alive;
    _sendWeightRequest();
    // A named awaiter: g++ 12 destroys a temporary one in a co_await expression twice.
    ReadAwaiter awaiter{_pending};
    const QByteArray answer = co_await awaiter;
    // Nothing of the service is touched after the wait: it may have gone meanwhile.
    if (!*alive || answer.isEmpty()) co_return std::nullopt;
    co_return parseScaleResponse(answer, protocol);
}

void ScaleService::_sendWeightRequest() {
    // Whatever is still buffered (a late answer to an earlier request) is not this request's answer.
    _port->readAll();
    _port->clear(QSerialPort::Input);
    _pending = std::make_shared<PendingRead>();
    _port->write(QByteArray(1, kEnq));
    _pauseTimer->start();
}

void ScaleService::_onBytes() {
    if (!_pending) {
        _port->readAll(); // an answer nobody waits for any more
        return;
    }
    PendingRead &read = *_pending;
    const qint64 room = maxAnswerBytes - read.bytes.size();
    if (room <= 0) return; // the rest stays buffered and is cleared before the next request
    read.bytes += _port->read(room);
    read.sinceLastByte.start();
    if (!read.pauseOver) return;
    if (read.bytes.size() >= maxAnswerBytes)
        _finishRead();
    else
        _quietTimer->start(_timing.quiet);
}

void ScaleService::_onPauseOver() {
    if (!_pending) return;
    PendingRead &read = *_pending;
    read.pauseOver = true;
    _limitTimer->start();
    if (read.bytes.size() >= maxAnswerBytes) {
        _finishRead();
    } else if (!read.bytes.isEmpty()) {
        // The answer came during the pause: the read ends once the line has been quiet long enough.
        const qint64 quietLeft = _timing.quiet.count() - read.sinceLastByte.elapsed();
        if (quietLeft <= 0)
            _finishRead();
        else
            _quietTimer->start(std::chrono::milliseconds(quietLeft));
    }
}

void ScaleService::_onPortError() {
    const QSerialPort::SerialPortError error = _port->error();
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
    if (!_port->isOpen()) return; // a failed open: open() answers false by itself
    // A line that fails after opening (an adapter pulled out) gives no more readings: the device is let
    // go at once, while the service stays "open" until it is closed or reset, like a scale that stopped
    // answering.
    _port->close();
    _port->clearError();
    if (_pending) {
        _pending->bytes.clear();
        _finishRead();
    }
}

void ScaleService::_finishRead() {
    _pauseTimer->stop();
    _quietTimer->stop();
    _limitTimer->stop();
    const std::shared_ptr<PendingRead> read = std::exchange(_pending, nullptr);
    if (!read || read->done) return;
    read->done = true;
    // Resumes the waiting reading at once; nothing of this object is touched afterwards.
    if (read->waiting) read->waiting.resume();
}

ScaleReadingStream *ScaleService::startContinuousReading() {
    _closeStream();
    _stream = new ScaleReadingStream(this);
    _readingTimer->start();
    return _stream;
}

bool ScaleService::isReadingContinuously() const {
    return _readingTimer->isActive();
}

void ScaleService::stopContinuousReading() {
    _readingTimer->stop();
    _closeStream();
}

void ScaleService::_closeStream() {
    if (!_stream) return;
    _stream->_closed = true;
    _stream->deleteLater();
    _stream = nullptr;
}

QCoro::Task<> ScaleService::_tick() {
    // A tick that falls due while a reading runs finds it in flight and reads nothing.
    const QPointer<ScaleReadingStream> stream = _stream;
    if (!stream) co_return;
    const std::optional<ScaleReading> reading = co_await readWeight();
    // The stream is checked, not the service: a reading that ends after the stream closed adds nothing.
    if (reading && stream && !stream->isClosed()) emit stream->reading(*reading);
}

QStringList ScaleService::systemPortNames() {
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    const QString extra = qEnvironmentVariable("TAREVO_EXTRA_SERIAL_PORTS");
    for (const QString &name : extra.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        if (!names.contains(name)) names.append(name);
    return sortPortNames(names);
}

QCoro::Task<QStringList> ScaleService::getAvailablePorts() {
    QStringList openable;
    for (const QString &name : systemPortNames()) {
        // A port that another program holds open cannot be opened and is not offered.
        QSerialPort probe;
        probe.setPortName(name);
        if (probe.open(QIODevice::ReadWrite)) {
            openable.append(name);
            probe.close();
        }
        // Let the window breathe between ports.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return openable;
}
