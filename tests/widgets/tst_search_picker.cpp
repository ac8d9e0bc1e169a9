#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <QCoreApplication>
#include <QCoroSignal>

#include <memory>
#include <stdexcept>

#include "search_picker_helpers.h"
#include "test_main.h"
#include "test_support.h"
#include "widget_helpers.h"
#include "widgets/search_picker.h"

namespace tst_search_picker {

struct Pessoa {
    int id = 0;
    QString nome;
};

// A search the test answers: each query waits until the test gives its answer (names, or none for a
// failure), in whatever order the test chooses. Once the answer is given, it has reached the picker.
class Balcao : public QObject {
    Q_OBJECT
public:
    QStringList pedidos;

    void responder(const QString &termo, std::optional<QStringList> nomes) {
        _respostas.insert(termo, std::move(nomes));
        _avisar();
    }

    // Answers nothing to every query still waiting, so that none is left suspended.
    void encerrar() {
        _fechado = true;
        _avisar();
    }

    QCoro::Task<QList<Pessoa>> buscar(QString termo) {
        pedidos.append(termo);
        while (!_respostas.contains(termo) && !_fechado)
            co_await qCoro(this, &Balcao::respondido);
        if (!_respostas.contains(termo)) co_return {};
        const std::optional<QStringList> nomes = _respostas.take(termo);
        if (!nomes) throw std::runtime_error("falhou");
        QList<Pessoa> pessoas;
        for (const QString &nome : *nomes)
            pessoas.append({int(pessoas.size()) + 1, nome});
        co_return pessoas;
    }

signals:
    void respondido();

private:
    // QCoro resumes a signal's waiters through queued calls: they run before this returns.
    void _avisar() {
        emit respondido();
        QCoreApplication::sendPostedEvents();
    }

    QHash<QString, std::optional<QStringList>> _respostas;
    bool _fechado = false;
};

// The one search picker of the dialogs, on its own: what it sends for a text, which answer it shows, what a
// failure does, and how a row is chosen.
class TestSearchPicker : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> janela;
    std::unique_ptr<Balcao> balcao;
    SearchPickerModel<Pessoa> *modelo = nullptr;
    SearchPicker *picker = nullptr;

    void montar(SearchRules regras,
                SearchPicker::Aparencia aparencia = {.nome = QStringLiteral("Buscar pessoa")}) {
        janela = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(janela.get());
        Balcao *b = balcao.get();
        modelo = new SearchPickerModel<Pessoa>([](const Pessoa &p) { return p.nome; },
                                               [b](QString termo) { return b->buscar(std::move(termo)); },
                                               std::move(regras));
        watchModel(modelo->rows());
        picker = new SearchPicker(
            modelo,
            [](QHBoxLayout *linha, const Pessoa &p) { PickList::preencher(linha, {.titulo = p.nome}); },
            std::move(aparencia), janela.get());
        layout->addWidget(picker);
        janela->resize(400, 400);
        janela->show();
    }

    QStringList nomes() const {
        QStringList out;
        for (const Pessoa &p : modelo->rows()->rows())
            out << p.nome;
        return out;
    }

    QLineEdit *campo() { return searchField(janela.get(), QStringLiteral("Buscar pessoa")); }

private slots:
    void init() { balcao = std::make_unique<Balcao>(); }
    void cleanup() {
        balcao->encerrar();
        janela.reset();
        balcao.reset();
    }

    // Answers arriving in either order: the rows and the loading flag are the newest search's.
    void anOlderAnswerNeverReplacesANewerOne_data() {
        QTest::addColumn<bool>("antigaPrimeiro");
        QTest::newRow("older answers first") << true;
        QTest::newRow("older answers last") << false;
    }

    void anOlderAnswerNeverReplacesANewerOne() {
        QFETCH(bool, antigaPrimeiro);
        montar({.minimo = 2});
        QTest::keyClicks(campo(), QStringLiteral("an"));
        QTest::keyClicks(campo(), QStringLiteral("a"));
        QCOMPARE(balcao->pedidos, (QStringList{"an", "ana"}));
        QVERIFY(modelo->isLoading());
        if (antigaPrimeiro) {
            balcao->responder("an", QStringList{"Ana", "Antonio"});
            QVERIFY(modelo->isLoading());
            QVERIFY(nomes().isEmpty());
            QVERIFY(!picker->lista()->isVisible());
        }
        balcao->responder("ana", QStringList{"Ana"});
        QVERIFY(!modelo->isLoading());
        QCOMPARE(nomes(), QStringList{"Ana"});
        QVERIFY(choiceRow(janela.get(), "Ana"));
        if (!antigaPrimeiro) balcao->responder("an", QStringList{"Ana", "Antonio"});
        QVERIFY(!modelo->isLoading());
        QCOMPARE(nomes(), QStringList{"Ana"});
        QVERIFY(!choiceRow(janela.get(), "Antonio"));
    }

    // Below the minimum nothing is sent; the rows go or stay as the rules say, and an answer on its way for
    // a longer text is dropped either way.
    void belowTheMinimumNothingIsSent_data() {
        QTest::addColumn<bool>("aparar");
        QTest::addColumn<bool>("mantem");
        QTest::addColumn<QString>("curto");
        QTest::addColumn<QStringList>("sobram");
        QTest::newRow("one character, rows cleared") << false << false << "a" << QStringList();
        QTest::newRow("one character, rows kept") << false << true << "a" << QStringList{"Ana"};
        QTest::newRow("blanks trimmed away") << true << false << " a " << QStringList();
    }

    void belowTheMinimumNothingIsSent() {
        QFETCH(bool, aparar);
        QFETCH(bool, mantem);
        QFETCH(QString, curto);
        QFETCH(QStringList, sobram);
        montar({.minimo = 2,
                .aparar = aparar,
                .curto = mantem ? SearchRules::Curto::Mantem : SearchRules::Curto::Limpa});
        QTest::keyClick(campo(), 'a');
        QVERIFY(balcao->pedidos.isEmpty());
        QTest::keyClicks(campo(), QStringLiteral("na"));
        balcao->responder("ana", QStringList{"Ana"});
        QCOMPARE(nomes(), QStringList{"Ana"});
        // A longer text asked, then cut below the minimum before its answer.
        QTest::keyClick(campo(), 'x');
        QVERIFY(modelo->isLoading());
        campo()->selectAll();
        QTest::keyClicks(campo(), curto);
        const qsizetype enviados = balcao->pedidos.size();
        QCOMPARE(balcao->pedidos.last(), QStringLiteral("anax"));
        QVERIFY(!modelo->isLoading());
        balcao->responder("anax", QStringList{"Anaximandro"});
        QCOMPARE(nomes(), sobram);
        QCOMPARE(balcao->pedidos.size(), enviados);
        // Enough characters again: the query as the rules make it.
        campo()->clear();
        QTest::keyClicks(campo(), QStringLiteral(" bo "));
        QCOMPARE(balcao->pedidos.last(), aparar ? QStringLiteral("bo") : QStringLiteral(" bo "));
    }

    // A failure says nothing and keeps the rows, unless the rules empty them or give it a text; the next
    // search clears the text.
    void failures_data() {
        QTest::addColumn<bool>("limpar");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("sobram");
        QTest::newRow("silent, rows kept") << false << QString() << QStringList{"Ana"};
        QTest::newRow("silent, rows emptied") << true << QString() << QStringList();
        QTest::newRow("with a text") << false << "Erro ao buscar pessoas" << QStringList{"Ana"};
    }

    void failures() {
        QFETCH(bool, limpar);
        QFETCH(QString, texto);
        QFETCH(QStringList, sobram);
        montar({.minimo = 2,
                .limparNaFalha = limpar,
                .textoDeFalha = texto.isEmpty() ? std::nullopt : std::optional<QString>(texto)});
        QTest::keyClicks(campo(), QStringLiteral("an"));
        balcao->responder("an", QStringList{"Ana"});
        QTest::keyClick(campo(), 'x');
        balcao->responder("anx", std::nullopt);
        QVERIFY(!modelo->isLoading());
        QCOMPARE(nomes(), sobram);
        QCOMPARE(modelo->error(), texto.isEmpty() ? std::nullopt : std::optional<QString>(texto));
        QStringList visiveis;
        for (QLabel *l : janela->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty()) visiveis << l->text();
        QCOMPARE(visiveis.contains(texto), !texto.isEmpty());
        QTest::keyClick(campo(), Qt::Key_Backspace);
        QVERIFY(!modelo->error());
    }

    // A list that loads whole: its failure page retries, and nothing found says so.
    void aListThatLoadsWhole() {
        montar({.minimo = 0, .textoDeFalha = QStringLiteral("Erro ao carregar pessoas")},
               {.campo = false,
                .carregando = SearchPicker::Carregando::Pagina,
                .falha = SearchPicker::Falha::Pagina,
                .vazio = QStringLiteral("Nenhuma pessoa encontrada")});
        QVERIFY(!picker->campo());
        modelo->buscar(QString());
        QCOMPARE(balcao->pedidos, QStringList{QString()});
        balcao->responder(QString(), std::nullopt);
        QVERIFY(labelTexts(janela.get()).contains(QStringLiteral("Erro ao carregar pessoas")));
        QAbstractButton *tentar = buttonNamed(janela.get(), QStringLiteral("Tentar novamente"));
        QVERIFY(tentar);
        tentar->click();
        QCOMPARE(balcao->pedidos.size(), 2);
        QVERIFY(modelo->isLoading());
        balcao->responder(QString(), QStringList());
        QVERIFY(!modelo->error());
        QLabel *vazio = nullptr;
        for (QLabel *l : janela->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Nenhuma pessoa encontrada")) vazio = l;
        QVERIFY(vazio && vazio->isVisible());
        picker->lista()->setAltura(200, PickList::Janela::Manter);
        modelo->repetir();
        balcao->responder(QString(), QStringList{"Ana", "Bruno"});
        QVERIFY(!vazio->isVisible());
        QVERIFY(choiceRow(janela.get(), "Bruno"));
    }

    // Enter searches the text again, and below the minimum empties the rows.
    void enterSearchesAgain() {
        montar({.minimo = 2}, {.nome = QStringLiteral("Buscar pessoa"), .enter = true});
        QTest::keyClicks(campo(), QStringLiteral("an"));
        balcao->responder("an", QStringList{"Ana"});
        QTest::keyClick(campo(), Qt::Key_Return);
        QCOMPARE(balcao->pedidos, (QStringList{"an", "an"}));
        balcao->responder("an", QStringList{"Ana", "Antonio"});
        QCOMPARE(nomes(), (QStringList{"Ana", "Antonio"}));
        campo()->setText(QStringLiteral("a")); // set by the program: no search on its own
        QCOMPARE(nomes(), (QStringList{"Ana", "Antonio"}));
        QTest::keyClick(campo(), Qt::Key_Return);
        QVERIFY(nomes().isEmpty());
        QCOMPARE(balcao->pedidos.size(), 2);
    }

    // The field says what it searches; a row is chosen by a click, Enter, the space bar or the accessibility
    // press action, and the arrows move between rows.
    void choosingARow_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("click") << "click";
        QTest::newRow("enter") << "enter";
        QTest::newRow("space") << "space";
        QTest::newRow("press action") << "acessivel";
    }

    void choosingARow() {
        QFETCH(QString, como);
        montar({.minimo = 2},
               {.dica = QStringLiteral("Buscar pessoa..."), .nome = QStringLiteral("Buscar pessoa")});
        QCOMPARE(campo()->placeholderText(), QStringLiteral("Buscar pessoa..."));
        QSignalSpy escolhas(picker, &SearchPicker::escolhida);
        QTest::keyClicks(campo(), QStringLiteral("an"));
        balcao->responder("an", QStringList{"Ana", "Antonio"});
        ChoiceRow *ana = choiceRow(janela.get(), "Ana");
        QVERIFY(ana);
        ana->setFocus();
        QTest::keyClick(ana, Qt::Key_Down);
        ChoiceRow *antonio = choiceRow(janela.get(), "Antonio");
        QCOMPARE(janela->focusWidget(), antonio);
        if (como == "click") QTest::mouseClick(antonio, Qt::LeftButton);
        if (como == "enter") QTest::keyClick(antonio, Qt::Key_Return);
        if (como == "space") QTest::keyClick(antonio, Qt::Key_Space);
        if (como == "acessivel")
            QVERIFY(doAccessibleAction(antonio, QAccessibleActionInterface::pressAction()));
        // The press action animates the click before it lands.
        QTRY_COMPARE_WITH_TIMEOUT(escolhas.count(), 1, 2000);
        QCOMPARE(escolhas.first().first().toInt(), 1);
        QCOMPARE(modelo->record(1).nome, QStringLiteral("Antonio"));
    }
};

TAREVO_TEST_MAIN(TestSearchPicker)

} // namespace tst_search_picker

#include "tst_search_picker.moc"
