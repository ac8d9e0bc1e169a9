#include "printing/print_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <stdexcept>

#include "printing/print_backend.h"

namespace {

// The module beside the program; in a build tree, where the tests run from their own folders, the one built
// with them.
QStringList moduleCandidates() {
    QStringList candidates{
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TAREVO_PRINT_MODULE))};
#ifdef TAREVO_PRINT_MODULE_BUILT
    candidates << QStringLiteral(TAREVO_PRINT_MODULE_BUILT);
#endif
    return candidates;
}

// Loaded once, on the first print or preview, and kept until the program ends.
const PrintBackend &backend() {
    static const PrintBackend *loaded = []() -> const PrintBackend * {
        for (const QString &path : moduleCandidates()) {
            if (!QFileInfo::exists(path)) continue;
            QLibrary library(path);
            if (!library.load()) {
                qWarning("Modulo de impressao %s: %s", qPrintable(path), qPrintable(library.errorString()));
                continue;
            }
            const auto entry =
                reinterpret_cast<decltype(&tarevoPrintBackend)>(library.resolve(TAREVO_PRINT_BACKEND_ENTRY));
            if (entry) return entry();
        }
        return nullptr;
    }();
    if (!loaded) throw std::runtime_error("Impressao indisponivel: modulo de impressao nao encontrado");
    return *loaded;
}

} // namespace

QCoro::Generator<QImage> PrintService::raster(QByteArray pdf, int dpi) {
    // Inside the generator, so that a missing module fails where an unreadable document does.
    const PrintBackend &printing = backend();
    for (QImage page : printing.raster(std::move(pdf), dpi))
        co_yield std::move(page);
}

QCoro::Task<bool> PrintService::printPdf(QByteArray pdf, QString jobName, QWidget *parent) const {
    // Read before the dialog's wait: nothing of this object is touched after it.
    const QString outputFile = _outputFile;
    const PrintBackend &printing = backend();
    co_return co_await printing.printPdf(std::move(pdf), jobName.isEmpty() ? defaultJobName : jobName, parent,
                                         outputFile);
}
