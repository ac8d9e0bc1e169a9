#include <QJsonDocument>
#include <QTest>

#include "services/exclusao_listada.h"
#include "test_main.h"

namespace tst_exclusao_listada {

class TestExclusaoListada : public QObject {
    Q_OBJECT

private slots:
    // A deletion whose answer never came is taken as done only when the record is listed no more, or listed
    // with an "ativo" that plainly says no; a row that says anything else goes on standing as before.
    void situacao_data() {
        QTest::addColumn<QByteArray>("linha"); // empty: listed no more
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("inativado");
        const int pedido = int(SituacaoDoRegistro::Estado::ComoPedido);
        const int antes = int(SituacaoDoRegistro::Estado::ComoAntes);
        QTest::newRow("listed no more") << QByteArray() << pedido << false;
        QTest::newRow("false") << QByteArray(R"({"id": 4, "ativo": false})") << pedido << true;
        QTest::newRow("zero") << QByteArray(R"({"id": 4, "ativo": 0})") << pedido << true;
        QTest::newRow("text zero") << QByteArray(R"({"id": 4, "ativo": "0"})") << pedido << true;
        QTest::newRow("text false") << QByteArray(R"({"id": 4, "ativo": " False "})") << pedido << true;
        QTest::newRow("true") << QByteArray(R"({"id": 4, "ativo": true})") << antes << false;
        QTest::newRow("one") << QByteArray(R"({"id": 4, "ativo": 1})") << antes << false;
        QTest::newRow("absent") << QByteArray(R"({"id": 4})") << antes << false;
        QTest::newRow("null") << QByteArray(R"({"id": 4, "ativo": null})") << antes << false;
        // Read as no flag by the rest of the program, but nothing here says the record was deactivated.
        QTest::newRow("text true") << QByteArray(R"({"id": 4, "ativo": "true"})") << antes << false;
        QTest::newRow("text yes") << QByteArray(R"({"id": 4, "ativo": "S"})") << antes << false;
        QTest::newRow("empty text") << QByteArray(R"({"id": 4, "ativo": ""})") << antes << false;
        QTest::newRow("two") << QByteArray(R"({"id": 4, "ativo": 2})") << antes << false;
        QTest::newRow("an object") << QByteArray(R"({"id": 4, "ativo": {}})") << antes << false;
    }
    void situacao() {
        QFETCH(QByteArray, linha);
        QFETCH(int, estado);
        QFETCH(bool, inativado);
        std::optional<QJsonObject> lida;
        if (!linha.isEmpty()) lida = QJsonDocument::fromJson(linha).object();
        const SituacaoDoRegistro s = exclusao_listada::situacao(lida);
        QCOMPARE(int(s.estado), estado);
        QCOMPARE(s.registro.has_value(), inativado);
        if (inativado) QCOMPARE(*s.registro, (QJsonObject{{QStringLiteral("inativado"), true}}));
    }
};

TAREVO_TEST_APPLESS_MAIN(TestExclusaoListada)

} // namespace tst_exclusao_listada

#include "tst_exclusao_listada.moc"
