// The server's Date header: whatever an answer carries there, reading it never fails, and a date that reads
// is a moment in UTC that reads back the same when written in the form servers send now.

#include <QDateTime>
#include <QLocale>

#include "fuzz_support.h"
#include "services/relogio_servidor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 256) return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QDateTime> lida = RelogioDoServidor::lerData(bytes);
    RelogioDoServidor relogio;
    const QDateTime chegada(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
    relogio.observar(bytes, chegada);
    FUZZ_EXPECT(lida.has_value() == relogio.diferencaMs().has_value());
    if (!lida) return 0;
    FUZZ_EXPECT(lida->isValid() && lida->timeSpec() == Qt::UTC);
    const QString escrita = QLocale::c().toString(*lida, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    const std::optional<QDateTime> relida = RelogioDoServidor::lerData(escrita.toLatin1());
    FUZZ_EXPECT_MSG(relida && *relida == *lida, escrita);
    FUZZ_EXPECT(*relogio.diferencaMs() == chegada.msecsTo(*lida) + 500);
    return 0;
}
