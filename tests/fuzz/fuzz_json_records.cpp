// The lenient record readers over any JSON the server might send: every record of the shared data model,
// one object or a list of them, and the value readers underneath.

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "fuzz_support.h"
#include "helpers/json_readers.h"
#include "models/caixa.h"
#include "models/caixa_movimento.h"
#include "models/categoria.h"
#include "models/cliente.h"
#include "models/compra.h"
#include "models/compra_item.h"
#include "models/configuracao.h"
#include "models/consignacao.h"
#include "models/conta.h"
#include "models/crediario_parcela.h"
#include "models/devolucao.h"
#include "models/emitente.h"
#include "models/fornecedor.h"
#include "models/ordem_servico.h"
#include "models/produto.h"
#include "models/servico.h"
#include "models/usuario.h"
#include "models/venda.h"
#include "models/venda_documento.h"

namespace {

// No number a record hands on is infinite or NaN.
void expectFinite(const QJsonValue &value) {
    // Walks arrays and objects depth-first, so a NaN or infinity nested at any depth of a written
    // record is caught, not only at its top level.
    if (value.isDouble()) FUZZ_EXPECT(std::isfinite(value.toDouble()));
    if (value.isArray())
        for (const QJsonValue &element : value.toArray())
            expectFinite(element);
    if (value.isObject())
        for (const QJsonValue &member : value.toObject())
            expectFinite(member);
}

// True when a const T has a toJson(); readOne uses it to decide at compile time whether a round
// trip can be checked, so read-only records are still read.
template <typename T>
concept Writable = requires(const T &record) {
    record.toJson();
};

// Reads one object as a T; a record that writes itself reads its own writing back unchanged.
template <typename T> void readOne(const QJsonObject &object) {
    try {
        // A refusal is allowed: fromJson may throw FormatException, and the test only asks that
        // the exception carry a message.
        const T record = T::fromJson(object);
        if constexpr (Writable<T>) {
            const QJsonObject written = record.toJson();
            expectFinite(written);
            // The second writing is compared with the first, not with the input, because a lenient
            // reader may reshape what it takes in; the rule is that one read and write reaches a
            // form that then stays fixed.
            const QJsonObject again = T::fromJson(written).toJson();
            FUZZ_EXPECT_MSG(again == written,
                            QString::fromUtf8(QJsonDocument(written).toJson(QJsonDocument::Compact)) +
                                QStringLiteral(" -> ") +
                                QString::fromUtf8(QJsonDocument(again).toJson(QJsonDocument::Compact)));
        }
    } catch (const FormatException &e) {
        FUZZ_EXPECT(!e.message().isEmpty());
    }
}

template <typename T> void readList(const QJsonValue &value) {
    try {
        // readAll calls this only for arrays, so a list must yield exactly one record per element,
        // dropping and adding none, or else throw.
        const QList<T> records = json::readRecords<T>(value);
        FUZZ_EXPECT(value.isArray() && records.size() == value.toArray().size());
    } catch (const FormatException &e) {
        FUZZ_EXPECT(!e.message().isEmpty());
    }
}

// An account of either kind reads only its kind's names of the partner, the number and the settlement.
void readConta(const QJsonObject &object) {
    // The object does not say which kind of account it is, so both natures are tried, each checked
    // against the key names from its own Conta::chaves table.
    for (const Conta::Natureza natureza : {Conta::Natureza::Pagar, Conta::Natureza::Receber}) {
        try {
            const Conta c = Conta::fromJson(object, natureza);
            const Conta::Chaves &k = Conta::chaves(natureza);
            FUZZ_EXPECT(c.natureza == natureza);
            FUZZ_EXPECT(c.pessoaId == json::readOptionalInt(object, k.pessoaId));
            FUZZ_EXPECT(c.numero == json::readOptionalInt(object, k.numero));
            FUZZ_EXPECT(c.pessoaNome == json::readOptionalText(object, k.pessoaNome));
            FUZZ_EXPECT(c.formaQuitacao == json::readOptionalText(object, k.formaQuitacao));
            FUZZ_EXPECT(c.dataQuitacao == json::readOptionalDateTime(object, k.dataQuitacao));
            // Being settled must follow only from status equal to that nature's settled value.
            FUZZ_EXPECT(c.isQuitada() == (c.status == k.quitada));
            FUZZ_EXPECT(std::isfinite(c.valor));
        } catch (const FormatException &e) {
            FUZZ_EXPECT(!e.message().isEmpty());
        }
    }
}

void readContas(const QJsonValue &value) {
    for (const Conta::Natureza natureza : {Conta::Natureza::Pagar, Conta::Natureza::Receber}) {
        try {
            // The lambda carries the nature into each element's fromJson, since Conta cannot be
            // read without one.
            const QList<Conta> contas =
                json::readRecords(value, QStringLiteral("contas"),
                                  [natureza](const QJsonObject &o) { return Conta::fromJson(o, natureza); });
            FUZZ_EXPECT(value.isArray() && contas.size() == value.toArray().size());
        } catch (const FormatException &e) {
            FUZZ_EXPECT(!e.message().isEmpty());
        }
    }
}

template <typename... T> void readAll(const QJsonValue &value) {
    // Comma folds run readOne, or readList, once for every type in the pack, in the order listed.
    if (value.isObject()) (readOne<T>(value.toObject()), ...);
    if (value.isArray()) (readList<T>(value), ...);
}

void readEveryRecord(const QJsonValue &value) {
    readAll<Caixa, CaixaMovimento, Categoria, Cliente, Compra, CompraItem, Configuracao, ConsignacaoItem,
            ConsignacaoAcerto, Consignacao, CrediarioParcela, Fornecedor, OrdemServico, ComboItemInfo,
            Produto, Servico, Usuario, Venda, VendaItem, VendaPagamento, VendaDocumento, Emitente, Devolucao,
            DevolucaoItem>(value);
    // Conta is kept out of readAll because its fromJson needs a nature as a second argument.
    if (value.isObject()) readConta(value.toObject());
    if (value.isArray()) readContas(value);
}

// The value readers on each member of an object.
void readValues(const QJsonObject &object) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const QJsonValue value = it.value();
        // Whatever type the member holds, readDouble must still give a finite number.
        FUZZ_EXPECT(std::isfinite(json::readDouble(object, key)));
        if (const auto d = json::readOptionalDouble(object, key)) FUZZ_EXPECT(std::isfinite(*d));
        if (value.isString()) {
            FUZZ_EXPECT(json::readText(object, key) == value.toString());
            // A string reads as true only when it is exactly "1"; for example "true" or " 1" read
            // false.
            FUZZ_EXPECT(json::parseBool(value) == (value.toString() == QLatin1String("1")));
        }
        if (value.isNull()) FUZZ_EXPECT(!json::readOptionalText(object, key));
        if (const auto date = json::readOptionalDateTime(object, key)) FUZZ_EXPECT(date->isValid());
        try {
            // The required and optional date readers must agree: whenever the required one throws,
            // the optional one gives nothing.
            FUZZ_EXPECT(json::readRequiredDateTime(object, key).isValid());
        } catch (const FormatException &) {
            FUZZ_EXPECT(!json::readOptionalDateTime(object, key));
        }
        try {
            const qint64 whole = json::readStrictInt(object, key);
            // A strict integer is checked only for whole doubles below 9e15 in magnitude, where a
            // double still holds every integer exactly (2^53 is about 9.007e15).
            if (value.isDouble() && std::trunc(value.toDouble()) == value.toDouble() &&
                std::abs(value.toDouble()) < 9e15)
                FUZZ_EXPECT(whole == qint64(value.toDouble()));
        } catch (const FormatException &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Sets the same zone as the ISO 8601 target, so the date readers here also meet local times
    // that do not exist.
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Inputs over 64 KiB return -1 so libFuzzer keeps them out of the corpus.
    if (size > 65536) return -1;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fuzzBytes(data, size), &error);
    // Only well-formed JSON reaches the readers; a parse error ends the run with no check.
    if (error.error != QJsonParseError::NoError) return 0;

    // Anything that is not an object is taken as its array form, so readEveryRecord always gets an
    // object or an array.
    const QJsonValue top = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    readEveryRecord(top);
    if (document.isObject()) {
        // The top-level object itself goes through the value readers, then each of its members is
        // read again as a record or a list of records.
        readValues(document.object());
        // The envelope: records arrive under "data", one object or a list.
        for (const QJsonValue &member : document.object())
            readEveryRecord(member);
    } else {
        // Members of a top-level array get the value readers only when they are objects; other
        // elements are skipped.
        for (const QJsonValue &element : document.array())
            if (element.isObject()) readValues(element.toObject());
    }
    return 0;
}
