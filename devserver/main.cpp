/*
 * Starts the demonstration server from the command line. It reads the options, sets the server's
 * clock and zone offsets, loads the seed, adds demo sales and generated products, then listens and
 * runs the Qt event loop. Any invalid option value or failed step prints a message to stderr and
 * exits with status 1 before the server listens.
 */
#include "dev_server.h"
#include "routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarevo-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Servidor de demonstracao do Tarevo PDV (somente 127.0.0.1)"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Porta (padrao 8080)."),
                                  QStringLiteral("N"), QStringLiteral("8080"));
    QCommandLineOption seedOption(QStringLiteral("seed"),
                                  QStringLiteral("Arquivo JSON com os dados iniciais."),
                                  QStringLiteral("FILE"));
    QCommandLineOption seedProductsOption(QStringLiteral("seed-products"),
                                          QStringLiteral("Acrescenta N produtos gerados ao catalogo."),
                                          QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption clockOption(
        QStringLiteral("clock-offset"),
        QStringLiteral("Adianta (ou, negativo, atrasa) o relogio do servidor em N segundos."),
        QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption zoneOption(
        QStringLiteral("zone-offset"),
        QStringLiteral(
            "Adianta (ou, negativo, atrasa) em N segundos a hora sem fuso que o servidor grava nos "
            "registros; o cabecalho Date e as horas com fuso seguem certos."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    parser.addOption(clockOption);
    parser.addOption(zoneOption);
    parser.addOption(seedOption);
    parser.addOption(seedProductsOption);
    // The parser exits by itself for --help or an unknown option, before any server setting is
    // applied.
    parser.process(app);

    DevServer server;
    server.setVerbose(true);
    bool clockOk = false;
    // toLongLong yields 0 on failure, so clockOk, not the value, decides whether the text was a
    // number. Both offsets are set before the seed is loaded and the demo sales are added.
    server.setClockOffset(parser.value(clockOption).toLongLong(&clockOk));
    if (!clockOk) {
        std::fprintf(stderr, "Deslocamento do relogio invalido.\n");
        return 1;
    }
    bool zoneOk = false;
    server.setZoneOffset(parser.value(zoneOption).toLongLong(&zoneOk));
    if (!zoneOk) {
        std::fprintf(stderr, "Deslocamento do fuso invalido.\n");
        return 1;
    }
    if (!server.loadSeed(parser.value(seedOption))) {
        std::fprintf(stderr, "Nao foi possivel ler os dados iniciais.\n");
        return 1;
    }
    // The demo shop's sales lead up to today; a shop of one's own comes as it is.
    if (parser.value(seedOption).isEmpty()) seedVendasDemo(server, server.parede());
    bool ok = false;
    // Only whole, non-negative counts are accepted; 0, the default, adds no products.
    const int seedProducts = parser.value(seedProductsOption).toInt(&ok);
    if (!ok || seedProducts < 0) {
        std::fprintf(stderr, "Quantidade de produtos invalida.\n");
        return 1;
    }
    seedProdutos(server, seedProducts);
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range check comes before the cast, so a value such as 70000 is refused instead of
    // wrapping to another port. A listen that answers 0 counts as a failure too.
    if (!ok || port > 65535 || server.listen(static_cast<quint16>(port)) == 0) {
        std::fprintf(stderr, "Nao foi possivel escutar na porta %s.\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("Servidor de demonstracao em %s\n", qPrintable(server.baseUrl()));
    // Flushed at once so that a process reading the pipe sees the address before the event loop
    // starts.
    std::fflush(stdout);
    // The event loop's return becomes the process's exit status.
    return app.exec();
}
