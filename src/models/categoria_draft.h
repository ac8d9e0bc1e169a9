#pragma once

#include <QJsonObject>
#include <QString>

// A category as a form sends it, to create one or to rename one.
struct CategoriaDraft {
    QString nome;

    // {"nome": the trimmed name}.
    QJsonObject toJson() const;
};
