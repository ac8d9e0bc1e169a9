// Where a record stands for a deletion whose answer never came, from its row in the server's list (an empty
// input: listed no more). Whatever the row holds, the deletion is taken as done only when the row is gone or
// plainly says it is inactive, never when the rest of the program reads it active; a reading never stands
// some other way, and only a deactivation carries an answer.

#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_support.h"
#include "helpers/json_readers.h"
#include "services/exclusao_listada.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096) return -1;
    std::optional<QJsonObject> linha;
    if (size > 0) linha = QJsonDocument::fromJson(fuzzBytes(data, size)).object();
    const SituacaoDoRegistro s = exclusao_listada::situacao(linha);
    using Estado = SituacaoDoRegistro::Estado;

    FUZZ_EXPECT(s.estado != Estado::Outra && s.texto.isEmpty());
    if (!linha) {
        FUZZ_EXPECT(s.estado == Estado::ComoPedido && !s.registro);
        return 0;
    }
    const QJsonValue ativo = linha->value(QStringLiteral("ativo"));
    if (s.estado == Estado::ComoPedido) {
        // Deactivated: the row says so, and says so as the rest of the program reads it too.
        FUZZ_EXPECT(!json::isAbsent(ativo) && !json::readBool(*linha, QStringLiteral("ativo")));
        const QString dito = ativo.toString().trimmed();
        FUZZ_EXPECT((ativo.isBool() && !ativo.toBool()) || (ativo.isDouble() && ativo.toDouble() == 0.0) ||
                    dito == u"0" || dito.compare(u"false", Qt::CaseInsensitive) == 0);
        FUZZ_EXPECT((s.registro == QJsonObject{{QStringLiteral("inativado"), true}}));
    } else {
        FUZZ_EXPECT(!s.registro);
    }
    // A row read active, or not saying, stands as before.
    if (json::isAbsent(ativo) || json::readBool(*linha, QStringLiteral("ativo")))
        FUZZ_EXPECT(s.estado == Estado::ComoAntes);
    // Only the flag counts: the rest of the row changes nothing.
    QJsonObject outra = *linha;
    outra.insert(QStringLiteral("id"), 99);
    outra.insert(QStringLiteral("descricao"), QStringLiteral("Outra"));
    FUZZ_EXPECT(exclusao_listada::situacao(outra).estado == s.estado);
    return 0;
}
