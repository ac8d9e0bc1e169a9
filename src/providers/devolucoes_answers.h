#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A sale offered by the search by amount (DevolucoesProvider::buscarVendasPorValor), read in one place
// through the shared lenient readers.
struct VendaEncontrada {
    QString numero;   // as text, "" when absent
    QString criadoEm; // the server's date text, "" when absent
    std::optional<QString> clienteNome;
    // As text; none when absent or null.
    std::optional<QString> qtdItens;
    double valorTotal = 0.0;

    static VendaEncontrada fromJson(const QJsonObject &json);
};
