/*
 * Keeps the server address in the local settings under one key and builds the one endpoint whose
 * query carries a number, written so it reads back exactly.
 */
#include "config/api_config.h"

#include <QSettings>
#include <QUrl>

#include <cmath>
#include <limits>

QString ApiConfig::savedServerUrl() {
    const QSettings settings;
    return settings.value(QLatin1String(settingsKey), QString::fromLatin1(defaultServerUrl)).toString();
}

QCoro::Task<> ApiConfig::load() {
    _serverUrl = savedServerUrl();
    co_return;
}

QCoro::Task<> ApiConfig::setServerUrl(QString url) {
    if (url.endsWith(QLatin1Char('/'))) url.chop(1);
    _serverUrl = url;
    QSettings settings;
    settings.setValue(QLatin1String(settingsKey), url);
    settings.sync();
    co_return;
}

// Only the key's presence counts, not the address it holds.
QCoro::Task<bool> ApiConfig::isServerConfigured() {
    QSettings settings;
    co_return settings.contains(QLatin1String(settingsKey));
}

QString ApiConfig::encodeSegment(const QString &text) {
    // Only unreserved characters stay as they are; '/', '?', '#', '%' and the rest are escaped.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString ApiConfig::devolucaoBuscarVendasPorValor(double valor) {
    // Shortest text that reads back as the same number, always with a decimal point (100 -> "100.0").
    QString text = QString::number(valor, 'g', std::numeric_limits<double>::max_digits10);
    if (std::isfinite(valor)) {
        // Tries 0, 1, 2… decimals in fixed notation and keeps the first text that converts back to
        // the same double: 12.5 fails at 0 and matches at 1, giving "12.5". Infinity and NaN keep
        // the 'g' text.
        for (int decimals = 0; decimals <= std::numeric_limits<double>::max_digits10; ++decimals) {
            const QString candidate = QString::number(valor, 'f', decimals);
            if (candidate.toDouble() == valor) {
                text = decimals == 0 ? candidate + QStringLiteral(".0") : candidate;
                break;
            }
        }
    }
    return api("/devolucoes/venda-por-valor") + QStringLiteral("?valor=") + text;
}
