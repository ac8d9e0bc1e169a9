#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

#include "models/configuracao.h"

// The ten system options the settings edit, read from the stored entries. A key that is present gives its
// value, the empty text included; only an absent key gives the default.
struct ConfiguracoesSistema {
    QString impressoraPadrao;
    QString casasDecimais = QStringLiteral("2");
    QString moeda = QStringLiteral("BRL");
    QString comissaoPadrao = QStringLiteral("0");
    QString impressaoCupom = QStringLiteral("perguntar");
    QString larguraCupom = QStringLiteral("80");
    QString balancaPorta;
    QString balancaProtocolo = QStringLiteral("toledo");
    bool balancaSimulador = false;
    bool precoCustoObrigatorio = true;

    // The entries as a map of key to value text: a null value is the empty text, and of a key that occurs
    // twice the later entry wins.
    static QHash<QString, QString> _configsToMap(const QList<Configuracao> &configs);

    static ConfiguracoesSistema fromMap(const QHash<QString, QString> &mapa);

    // The writes of a save, in their order: (key, value). Texts are trimmed, switches "1" or "0".
    QList<std::pair<QString, QString>> escritas() const;

    bool operator==(const ConfiguracoesSistema &) const = default;
};
