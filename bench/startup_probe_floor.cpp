// The least any sign-in can cost, timed by bench_startup to its first frame: a plain Qt window with the
// sign-in's texts in their sizes and weights as plain labels, two fields and a button, shown when the
// server's health check has answered. No style sheet, no icons, none of the program's own code: what the
// program spends beyond this is its own.

#include "startup_probe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QLabel *text(const QString &words, int pixelSize, QFont::Weight weight) {
    auto *label = new QLabel(words);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const FirstFrame probe("");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarevo PDV"));
    window.resize(1280, 720);

    // The server the program would ask, from the same settings.
    const QString server = QSettings(QStringLiteral("Tarevo"), QStringLiteral("Tarevo PDV"))
                               .value(QStringLiteral("server_url"))
                               .toString();
    QNetworkAccessManager network;
    // As the program's own check: never through a system proxy.
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(server + QStringLiteral("/api/health"))));
    QObject::connect(reply, &QNetworkReply::finished, &window, [&window]() {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(text(QStringLiteral("TAREVO PDV"), 28, QFont::ExtraBold));
        column->addWidget(text(QStringLiteral("Sistema de Ponto de Venda"), 14, QFont::Normal));
        column->addWidget(text(QStringLiteral("Login"), 20, QFont::Bold));
        column->addWidget(text(QStringLiteral("Usuario"), 13, QFont::Normal));
        column->addWidget(new QLineEdit);
        column->addWidget(text(QStringLiteral("Senha"), 13, QFont::Normal));
        column->addWidget(new QLineEdit);
        column->addWidget(new QPushButton(QStringLiteral("Entrar")));
        column->addWidget(text(QStringLiteral("v1.1.1"), 12, QFont::Normal));
        window.show();
    });
    return app.exec();
}
