#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The records that a form creates one at a time: customers, suppliers, products, services, categories and
// users. Their lists carry no creation time, so a create whose answer never came is looked for among every
// record of its list: by its key (a document, a code, a name, a login) and the other fields it sent, leaving
// out the records the provider held (by id) when the first try went out.
//
// What that cannot tell apart: a record alike in every field sent that was on the server before the try but
// not among those the provider held (its list holds one page, under its search), or that another terminal
// created meanwhile, passes for the one sent. Where the server keeps the key unique (a document, a barcode, a
// login, a category's name), such a record would have refused the one sent, so "found" is then at worst a
// refusal never seen, never a second copy. Two records that could be it answer Ambiguo.

// What names a record of its kind among the others.
struct ChaveDoCadastro {
    // Compared on every row, an absent or null value counting as empty: a customer without a document is
    // named by its name (and the other fields sent).
    QStringList campos;
    // How the key's texts compare (a login, a category's name: as the server keeps them apart).
    Qt::CaseSensitivity caixa = Qt::CaseSensitive;
    // Fields sent that the server may have changed since (a product's stock, once it sells).
    QStringList mutaveis;
};

namespace cadastro_incerto {

// Whether the server's row may be the record that `corpo` created: the same key, and every other field of
// the body that the row carries alike (texts trimmed, null and blank alike; numbers to the thousandth; flags
// by the flag rule, a flag sent as 1 or 0 too). Lists in the body are not compared; what a row leaves out is
// not held against it.
bool mesmoCadastro(const QJsonObject &registro, const QJsonObject &corpo, const ChaveDoCadastro &chave);

// The ids of records held, as the searches name them.
template <typename T> QStringList idsDe(const QList<T> &registros) {
    QStringList ids;
    for (const T &r : registros)
        ids.append(QString::number(r.id));
    return ids;
}

// A row's id as idsDe names it.
QString idDe(const QJsonObject &registro);

} // namespace cadastro_incerto
