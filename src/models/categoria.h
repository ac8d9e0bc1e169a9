#pragma once

#include <QJsonObject>
#include <QString>

// A product category.
struct Categoria {
    qint64 id = 0;
    QString nome;
    bool ativo = false;

    // Throws FormatException when "id" holds no whole number.
    static Categoria fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
