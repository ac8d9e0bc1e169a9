// The issuer answer (GET /emitente) into the company form's fourteen fields: any JSON answer.

#include <QJsonDocument>

#include "fuzz_support.h"
#include "helpers/envelope.h"
#include "helpers/format_exception.h"
#include "models/emitente.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 8192) return -1;
    const QJsonDocument doc = QJsonDocument::fromJson(fuzzBytes(data, size));
    if (!doc.isObject()) return 0;
    std::optional<Emitente> emitente;
    try {
        emitente = envelope::recordOrNull<Emitente>(doc.object(), QStringLiteral("emitente"));
    } catch (const FormatException &) {
        // A "data" that is no object: the form stays empty.
        const QJsonValue dados = doc.object().value(QStringLiteral("data"));
        FUZZ_EXPECT(!dados.isObject() && !dados.isNull() && !dados.isUndefined());
        return 0;
    }
    const QJsonValue dados = doc.object().value(QStringLiteral("data"));
    FUZZ_EXPECT(emitente.has_value() == dados.isObject());
    const Emitente e = emitente.value_or(Emitente{});
    // The save sends all fourteen keys, each as text, and a field read from text sends that text back.
    const QJsonObject corpo = e.toJson();
    FUZZ_EXPECT(corpo.size() == 14);
    for (const Emitente::Campo &c : Emitente::campos()) {
        FUZZ_EXPECT(corpo.value(c.chave).isString());
        const QJsonValue lido = dados.toObject().value(c.chave);
        if (lido.isString()) FUZZ_EXPECT(corpo.value(c.chave).toString() == lido.toString());
        if (lido.isNull() || lido.isUndefined()) FUZZ_EXPECT(corpo.value(c.chave).toString().isEmpty());
    }
    FUZZ_EXPECT(Emitente::fromJson(corpo).toJson() == corpo);
    return 0;
}
