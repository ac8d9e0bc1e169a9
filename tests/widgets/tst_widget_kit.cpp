/*
 * Qt Test suite for the back-office widget kit: it drives each widget through real mouse, key,
 * wheel and accessibility events, then checks what the widget exposes. Widgets live on the stack
 * or under a local window, so every slot tears down its own objects. The APIs that return
 * coroutines keep their task pending while a dialog is open. The test clicks, presses or rejects
 * first, and only then collects the result with awaitTask. Helpers at the top build JPEG bytes,
 * host them on the test backend, delay an image, and hold an operation at a gate so the busy state
 * can be observed. Each cache test builds its own settings and backend, so request counts belong
 * to that test alone.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "config/api_config.h"
#include "services/api_client.h"
#include "services/api_exception.h"
#include "services/image_cache.h"
#include "test_main.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/date_range_picker.h"
#include "widgets/file_dialogs.h"
#include "widgets/filter_chip.h"
#include "widgets/filter_row.h"
#include "widgets/picture_viewer.h"
#include "widgets/pill_badge.h"
#include "widgets/stat_card.h"
#include "widgets/wheel_guard.h"

#include <QCoroSignal>
#include <QCoroTimer>

// QTest data columns and QFETCH need registered metatypes, so these optional types must be
// declared before any addColumn or QFETCH uses them.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<DateRange>)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace tst_widget_kit {

using namespace std::chrono_literals;

// Encodes a solid-colour image as JPEG bytes in memory. This gives the cache tests a real picture
// whose decoded size they can check: jpeg({300, 200}, blue) decodes back to 300 x 200.
QByteArray jpeg(const QSize &size, const QColor &color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be opened for writing before QImageWriter uses it; otherwise the write fails
    // and the returned bytes stay empty.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

// A picture the stand-in backend serves under /uploads.
QString hospedar(DevServer &server, const QString &nome, const QByteArray &bytes) {
    // The relative path doubles as the record's key and the URL suffix, so "1-1.jpg" becomes
    // "uploads/produtos/1-1.jpg", and that is the path the request checks later look up.
    const QString path = QStringLiteral("uploads/produtos/") + nome;
    server.store().create(QStringLiteral("uploads"),
                          QJsonObject{{"path", path},
                                      {"content_type", "image/jpeg"},
                                      {"base64", QString::fromLatin1(bytes.toBase64())}});
    // Joins the server's base URL, a slash and the relative path, giving the absolute address the
    // cache is asked for.
    return server.baseUrl() + QLatin1Char('/') + path;
}

// Resolves to the given optional image after a single-shot timer of espera. The viewer tests use
// it to imitate a slow load that either fails (nullopt) or succeeds. The timer lives in the
// coroutine frame, so it stays alive across the co_await.
QCoro::Task<std::optional<QImage>> depois(std::chrono::milliseconds espera, std::optional<QImage> imagem) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(espera);
    co_await timer;
    co_return imagem;
}

// An operation that runs until the test opens the gate, then answers 7 or fails.
class Portao : public QObject {
    Q_OBJECT
public:
    // Counts how many times operar started. It is raised before the wait, so a test sees the
    // operation has begun while it is still held at the gate.
    int chamadas = 0;

    QCoro::Task<int> operar(bool falhar) {
        ++chamadas;
        // Suspends until the next emission of aberto. The test must emit after the call has
        // started, or the task never finishes.
        co_await qCoro(this, &Portao::aberto);
        // The exception travels out through the awaiting task, which is how the failing row gets
        // "Sem conexao" as its failure text.
        if (falhar) throw ApiException(QStringLiteral("Sem conexao"));
        co_return 7;
    }

signals:
    void aberto();
};

// The back-office widget kit: statistic card, pill badge, filter chip, confirmation, date range, picture
// viewer, and the cache of hosted pictures.
class TestWidgetKit : public QObject {
    Q_OBJECT

private slots:
    // Scrolling a page past a drop-down, a number box or a slider never changes it; once chosen with a click
    // or Tab, the wheel turns it as usual.
    void theWheelChangesOnlyAFocusedControl_data() {
        // Each row's string picks which control the test builds below, so one body covers all
        // three controls.
        QTest::addColumn<QString>("tipo");
        QTest::newRow("drop-down") << "combo";
        QTest::newRow("number box") << "spin";
        QTest::newRow("slider") << "slider";
    }

    void theWheelChangesOnlyAFocusedControl() {
        QFETCH(QString, tipo);
        QWidget pagina;
        auto *coluna = new QVBoxLayout(&pagina);
        // A second focusable widget lets the test park focus elsewhere, so the first wheel event
        // reaches a control that is not focused.
        auto *outro = new QLineEdit(&pagina);
        coluna->addWidget(outro);
        QWidget *controle = nullptr;
        // Reads the current value of whichever control was built, so the same before and after
        // checks serve all three types.
        std::function<int()> valor;
        if (tipo == "combo") {
            auto *c = new QComboBox(&pagina);
            c->addItems({"Toledo Prix", "Filizola", "Elgin"});
            // Starting in the middle (index 1, value 5 in 0..10) leaves room to move, so a single
            // notch cannot be swallowed by a range end.
            c->setCurrentIndex(1);
            controle = c;
            valor = [c] { return c->currentIndex(); };
        } else if (tipo == "spin") {
            auto *c = new QSpinBox(&pagina);
            c->setRange(0, 10);
            c->setValue(5);
            controle = c;
            valor = [c] { return c->value(); };
        } else {
            auto *c = new QSlider(Qt::Horizontal, &pagina);
            c->setRange(0, 10);
            c->setValue(5);
            controle = c;
            valor = [c] { return c->value(); };
        }
        coluna->addWidget(controle);
        // The guard runs after every control is in the page. The next check expects it to leave
        // the control at StrongFocus, which allows Tab and click focus but not focus from the
        // wheel.
        WheelGuard::protegerFilhos(&pagina);
        pagina.show();
        pagina.activateWindow();
        // hasFocus only holds in the active window, so the focus checks below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&pagina));
        QCOMPARE(controle->focusPolicy(), Qt::StrongFocus);

        // One wheel notch: an angle delta of (0, -120) is a single standard step. It is sent
        // straight to the control's centre with sendEvent, so the cursor position plays no part.
        const auto girar = [controle] {
            const QPointF ponto = QRectF(controle->rect()).center();
            QWheelEvent roda(ponto, controle->mapToGlobal(ponto), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(controle, &roda);
        };
        outro->setFocus();
        const int antes = valor();
        girar();
        QCOMPARE(valor(), antes);
        // The notch must neither change the value nor pull focus onto the control.
        QVERIFY(!controle->hasFocus());

        // TabFocusReason reproduces keyboard selection. QTRY follows because the focus change can
        // land after pending events are processed.
        controle->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(controle->hasFocus());
        girar();
        // Only a change is checked, not its direction, so the same assertion fits the combo, spin
        // box and slider.
        QVERIFY(valor() != antes);
    }

    // The file dialogs open in the user's documents (their home without one), never in the folder the program
    // was started from; a proposed name is proposed there.
    void fileDialogsOpenInTheUsersDocuments() {
        // The documents location can be empty or absent on a machine. The expected folder then
        // falls back to home, matching the rule the test states.
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString esperada =
            !documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath();
        QWidget janela;
        janela.show();
        // The coroutine shows the dialog and stays pending until it closes, so the task is only
        // awaited after reject below.
        QCoro::Task<std::optional<QString>> tarefa =
            FileDialogs::salvar(&janela, QStringLiteral("Salvar Backup"), QStringLiteral("Backup (*.sql)"),
                                QStringLiteral("copia.sql"));
        QFileDialog *dialogo = nullptr;
        // The dialog may appear only after the event loop runs. QTRY polls, and the assignment
        // inside the condition captures the pointer once it exists.
        QTRY_VERIFY((dialogo = janela.findChild<QFileDialog *>()) && dialogo->isVisible());
        QCOMPARE(dialogo->directory().absolutePath(), QDir(esperada).absolutePath());
        // selectedFiles holds the proposed name joined to the start folder, so its folder and its
        // file name are checked separately.
        QCOMPARE(QFileInfo(dialogo->selectedFiles().value(0)).absolutePath(), QDir(esperada).absolutePath());
        QCOMPARE(QFileInfo(dialogo->selectedFiles().value(0)).fileName(), QStringLiteral("copia.sql"));
        dialogo->reject();
        // Rejecting yields nullopt rather than an empty path.
        QCOMPARE(awaitTask(std::move(tarefa)), std::nullopt);
    }

    void statCard() {
        StatCard card(QStringLiteral("Total Produtos"), QStringLiteral("inventory_2"),
                      [] { return QColor(Qt::red); });
        // A new card shows "0" until setValor is called.
        QCOMPARE(card.valor(), QStringLiteral("0"));
        card.setValor(QStringLiteral("120"));
        QCOMPARE(card.valor(), QStringLiteral("120"));
        QCOMPARE(card.titulo(), QStringLiteral("Total Produtos"));
        // The title serves as the accessible name and the value as the accessible description, so
        // assistive technology reads "Total Produtos" and then "120".
        QCOMPARE(card.accessibleName(), QStringLiteral("Total Produtos"));
        QCOMPARE(card.accessibleDescription(), QStringLiteral("120"));
    }

    // A row of cards goes to two rows when one would cut a card's value, title or subtitle, whichever text is
    // the longest, and back when the text shortens again.
    void statCardRowFollowsItsLongestText_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("a long amount") << QStringLiteral("R$ 123.456.789,00") << QString();
        QTest::newRow("a long subtitle")
            << QStringLiteral("3") << QStringLiteral("Vendas + Orcamentos pendentes");
    }

    void statCardRowFollowsItsLongestText() {
        QFETCH(QString, valor);
        QFETCH(QString, subtitulo);
        QList<StatCard *> cartoes;
        for (const char *rotulo : {"Total", "Abertas", "Pagas", "Canceladas"})
            cartoes << new StatCard(QLatin1String(rotulo), QStringLiteral("receipt"),
                                    [] { return QColor(Qt::red); });
        // Every card gets the same short subtitle first, so the measured natural width already
        // includes a subtitle line.
        for (StatCard *c : std::as_const(cartoes))
            c->setSubtitulo(QStringLiteral("Vendas"));
        StatCardRow linha(cartoes);
        int natural = 0;
        // natural is the widest natural card width taken before any text grows, so the row width
        // below depends only on the short texts.
        for (StatCard *c : std::as_const(cartoes))
            natural = std::max(natural, c->larguraNatural());
        // The width is 4 * natural + 3 * 16 + 4. With natural = 150 that is 600 + 48 + 4 = 652, a
        // width at which four columns are expected. Any card outgrowing natural must then force
        // fewer columns.
        linha.resize(4 * natural + 3 * 16 + 4, 100);
        linha.show();
        QVERIFY(QTest::qWaitForWindowExposed(&linha));
        QCOMPARE(linha.colunas(), 4);

        // Only the third card grows. Depending on the row, either its value or its subtitle
        // becomes its longest text, and either must drop the row to two columns.
        cartoes[2]->setValor(valor);
        // An empty subtitle in the data keeps "Vendas", so that row tests a long value alone.
        if (!subtitulo.isEmpty()) cartoes[2]->setSubtitulo(subtitulo);
        QTRY_COMPARE(linha.colunas(), 2);
        // The row lays its cards out again on the next turn after it counts its columns.
        QTRY_VERIFY(cartoes[2]->width() >= cartoes[2]->larguraNatural());
        // Restoring both short texts must bring the row back to four columns, proving the change
        // works both ways.
        cartoes[2]->setValor(QStringLiteral("3"));
        cartoes[2]->setSubtitulo(QStringLiteral("Vendas"));
        QTRY_COMPARE(linha.colunas(), 4);
    }

    // Filters too many for the width wrap onto a second line inside it, and a field never parts from its
    // label, which names it.
    void filterRowWrapsKeepingLabelsWithTheirFields() {
        FilterRow linha;
        auto *tipo = new QComboBox;
        tipo->addItem(QStringLiteral("Todos"));
        auto *status = new QComboBox;
        status->addItem(QStringLiteral("Todos"));
        // Fields added with a label get a QLabel that names them. The period button below is added
        // without one.
        linha.add(QStringLiteral("Tipo"), tipo);
        linha.add(QStringLiteral("Status"), status);
        auto *periodo = new QPushButton(QStringLiteral("01/03/2024 - 31/03/2024"));
        linha.add(periodo);
        // Three times the size hint leaves ample room, so all filters start on a single line.
        linha.resize(linha.sizeHint().width() * 3, 200);
        linha.show();
        QVERIFY(QTest::qWaitForWindowExposed(&linha));
        // Maps a child's rectangle into the row's coordinates, because fields can sit inside
        // nested containers of the row.
        const auto em = [&linha](QWidget *w) { return QRect(w->mapTo(&linha, QPoint(0, 0)), w->size()); };
        // On one line, each centred on it.
        QTRY_VERIFY(qAbs(em(periodo).center().y() - em(tipo).center().y()) <= 1);
        // The label text becomes the field's accessible name.
        QCOMPARE(tipo->accessibleName(), QStringLiteral("Tipo"));

        // larga reaches exactly the period button's right edge. Removing half the button's width
        // leaves too little room: with the button at 300..499, larga is 500 and the new width 400.
        // The height comes from heightForWidth, so the second line fits.
        const int larga = em(periodo).right() + 1;
        linha.resize(larga - em(periodo).width() / 2, linha.heightForWidth(larga - em(periodo).width() / 2));
        QTRY_VERIFY(em(periodo).top() > em(tipo).bottom());
        // After wrapping, every visible child must still lie fully inside the row, with nothing
        // clipped.
        for (QWidget *w : linha.findChildren<QWidget *>())
            if (w->isVisible()) QVERIFY(linha.rect().contains(em(w)));
        // Each label needs a buddy, stays centred on it within 1 px, and lies to its left, so a
        // label never ends a line while its field starts the next.
        for (QLabel *rotulo : linha.findChildren<QLabel *>()) {
            QVERIFY(rotulo->buddy());
            QVERIFY(qAbs(em(rotulo).center().y() - em(rotulo->buddy()).center().y()) <= 1);
            QVERIFY(em(rotulo).right() < em(rotulo->buddy()).left());
        }
    }

    void pulseCurve_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("opacidade");
        // The expected values trace one cycle: 1.0 at 0 ms, 0.4 at 900, 1.0 again at 1800. 450 ms
        // sits midway at 0.7, and 2700 repeats the low point, so the period is 1800 ms.
        QTest::newRow("start") << 0 << 1.0;
        QTest::newRow("lowest after 900 ms") << 900 << 0.4;
        QTest::newRow("back after 1800 ms") << 1800 << 1.0;
        QTest::newRow("halfway down") << 450 << 0.7;
        QTest::newRow("second pulse") << 2700 << 0.4;
    }

    void pulseCurve() {
        QFETCH(int, ms);
        QFETCH(double, opacidade);
        // The tolerance absorbs floating-point error in the computed curve.
        QVERIFY(qAbs(PillBadge::opacidadeDoPulso(ms) - opacidade) < 1e-6);
    }

    void badgePulsesOnlyWhileShownAndLow() {
        QWidget janela;
        auto *badge = new PillBadge(QStringLiteral("Baixo"), Qt::red, &janela);
        // Pulsing is asked for before the window is shown. The next check expects full opacity
        // until the badge is visible.
        badge->setPulsando(true);
        QCOMPARE(badge->opacidade(), 1.0); // hidden: still
        janela.show();
        // Once shown, the animation must carry opacity below 0.95 within QTRY's polling time.
        QTRY_VERIFY(badge->opacidade() < 0.95);
        badge->setPulsando(false);
        // Stopping the pulse restores full opacity at once, not at the end of a cycle.
        QCOMPARE(badge->opacidade(), 1.0);
        badge->setTexto(QStringLiteral("OK"));
        QCOMPARE(badge->accessibleName(), QStringLiteral("OK"));
        // "OK" must hint narrower than "Baixo" in the same font, proving the size hint follows the
        // current text.
        QVERIFY(badge->sizeHint().width() <
                PillBadge::tamanho(QStringLiteral("Baixo"), badge->font()).width());
    }

    void chipsAsAnExclusiveGroup() {
        QWidget janela;
        auto *hoje = new FilterChip(QStringLiteral("Hoje"), &janela);
        // The three-argument form takes an icon name before the text. The accessible name checked
        // below is the text alone.
        auto *semana = new FilterChip(QStringLiteral("date_range"), QStringLiteral("7 dias"), &janela);
        // QButtonGroup is exclusive by default, so clicking one chip unchecks the other.
        QButtonGroup grupo;
        grupo.addButton(hoje);
        grupo.addButton(semana);
        hoje->setChecked(true);
        janela.show();
        QTest::mouseClick(semana, Qt::LeftButton);
        QVERIFY(semana->isChecked());
        QVERIFY(!hoje->isChecked());
        QCOMPARE(semana->accessibleName(), QStringLiteral("7 dias"));
        QVERIFY(semana->sizeHint().width() > hoje->sizeHint().width()); // the icon takes room

        // A selected chip writes its text heavier; it still fits, and the chip keeps its width.
        auto *paisagem = new FilterChip(QStringLiteral("Paisagem"), &janela);
        const QSize antes = paisagem->sizeHint();
        paisagem->setChecked(true);
        // Checking the chip must not change its size hint, so a row of chips does not shift when
        // the selection moves.
        QCOMPARE(paisagem->sizeHint(), antes);
        QFont negrito = paisagem->font();
        negrito.setWeight(QFont::DemiBold);
        // The unchecked width already fits the DemiBold text plus 2 * 14, so the heavier text
        // never gets clipped.
        QVERIFY(antes.width() >= QFontMetrics(negrito).horizontalAdvance(paisagem->text()) + 2 * 14);
    }

    void confirmation_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<std::optional<bool>>("resposta");
        // Only the two buttons give a yes or no; Escape and losing the opener both end the
        // question with no answer (nullopt).
        QTest::newRow("confirming button") << "confirmar" << std::optional<bool>(true);
        QTest::newRow("cancelling button") << "cancelar" << std::optional<bool>(false);
        QTest::newRow("escape") << "escape" << std::optional<bool>();
        QTest::newRow("opener goes away") << "fechar janela" << std::optional<bool>();
    }

    void confirmation() {
        QFETCH(QString, acao);
        QFETCH(std::optional<bool>, resposta);
        // The opener is held in a unique_ptr so the last row can destroy it while the question is
        // open.
        auto janela = std::make_unique<QWidget>();
        janela->show();
        auto tarefa = ConfirmDialog::perguntar(
            janela.get(), {QStringLiteral("Excluir Produto"), QStringLiteral("Deseja excluir \"Arroz\"?"),
                           QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo});
        // The dialog is created as a child of the opener, which is how findChild locates it and
        // why destroying the opener ends it.
        auto *dialog = janela->findChild<ConfirmDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("confirmMessage"))->text(),
                 QStringLiteral("Deseja excluir \"Arroz\"?"));
        // Without autoDefault on the confirming button, Enter cannot trigger it, so a destructive
        // action needs a deliberate click or Space.
        QVERIFY(!dialog->botaoConfirmar()->autoDefault()); // Enter never confirms by itself
        if (acao == "confirmar") QTest::mouseClick(dialog->botaoConfirmar(), Qt::LeftButton);
        if (acao == "cancelar") QTest::mouseClick(dialog->botaoCancelar(), Qt::LeftButton);
        if (acao == "escape") QTest::keyClick(dialog, Qt::Key_Escape);
        if (acao == "fechar janela") janela.reset();
        QCOMPARE(awaitTask(std::move(tarefa)), resposta);
    }

    // A question that guards an operation stays open and busy until the operation's answer, which it then
    // hands over; without a yes the operation never starts.
    void confirmationThatRuns_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("falhar");
        QTest::addColumn<int>("chamadas");
        QTest::addColumn<std::optional<int>>("resposta");
        QTest::addColumn<QString>("falha");
        // Columns: the action, whether the operation throws, expected calls, expected result and
        // expected failure text. Rows without a yes expect zero calls.
        QTest::newRow("yes") << "confirmar" << false << 1 << std::optional<int>(7) << QString();
        QTest::newRow("the operation fails")
            << "confirmar" << true << 1 << std::optional<int>() << "Sem conexao";
        QTest::newRow("opener goes away meanwhile")
            << "confirmar e fechar janela" << false << 1 << std::optional<int>(7) << QString();
        QTest::newRow("no") << "cancelar" << false << 0 << std::optional<int>() << QString();
        QTest::newRow("escape") << "escape" << false << 0 << std::optional<int>() << QString();
    }

    void confirmationThatRuns() {
        QFETCH(QString, acao);
        QFETCH(bool, falhar);
        QFETCH(int, chamadas);
        QFETCH(std::optional<int>, resposta);
        QFETCH(QString, falha);
        auto janela = std::make_unique<QWidget>();
        janela->show();
        // The lambda captures portao by reference, so portao must outlive the task. It does,
        // because the task is awaited inside this slot.
        Portao portao;
        // Each call starts a fresh task. The dialog starts it only after a yes, so chamadas shows
        // whether it ran.
        auto operacao = [&portao, falhar] { return portao.operar(falhar); };
        auto tarefa = ConfirmDialog::confirmarEExecutar(
            janela.get(),
            {QStringLiteral("Excluir Produto"), QStringLiteral("Deseja excluir \"Arroz\"?"),
             QStringLiteral("Excluir"), ConfirmDialog::Tom::Perigo},
            std::move(operacao));
        // QPointer becomes null when the dialog is deleted, so the later checks can see its
        // disposal without a dangling pointer.
        QPointer<ConfirmDialog> dialog = janela->findChild<ConfirmDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        if (acao == "cancelar") QTest::mouseClick(dialog->botaoCancelar(), Qt::LeftButton);
        if (acao == "escape") QTest::keyClick(dialog, Qt::Key_Escape);
        if (acao.startsWith("confirmar")) {
            // Keyboard and accessibility reach the confirming button as a click does.
            dialog->botaoConfirmar()->setFocus();
            // Space on the focused button clicks it, the same path keyboard and assistive users
            // take.
            QTest::keyClick(dialog->botaoConfirmar(), Qt::Key_Space);
            // chamadas reaching 1 means the operation started and is now held at the gate, which
            // freezes the busy state for the checks that follow.
            QTRY_COMPARE_WITH_TIMEOUT(portao.chamadas, 1, 2000);
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->isOcupado());
            QVERIFY(!dialog->botaoConfirmar()->isEnabled());
            QVERIFY(!dialog->botaoCancelar()->isEnabled());
            QCOMPARE(dialog->botaoConfirmar()->text(), QStringLiteral("Excluir"));
            // Neither a second confirmation, Escape nor the window's close button ends the wait.
            dialog->botaoConfirmar()->click();
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
            QVERIFY(dialog->isVisible());
            // Destroying the opener deletes its child dialog, which nulls the QPointer, yet the
            // running operation continues and the task still returns 7.
            if (acao.endsWith("fechar janela")) {
                janela.reset();
                QVERIFY(!dialog);
            }
            // Opening the gate resumes operar, which returns 7 or throws, depending on falhar.
            emit portao.aberto();
        }
        // The dialog is either hidden or already gone in every row before the result is read.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || !dialog->isVisible(), 2000);
        std::optional<int> obtida;
        QString obtidaFalha;
        // A failing operation surfaces as an exception from awaitTask. failureText turns it into
        // the text compared with the falha column.
        try {
            obtida = awaitTask(std::move(tarefa));
        } catch (const std::exception &e) {
            obtidaFalha = failureText(e);
        }
        QCOMPARE(obtida, resposta);
        QCOMPARE(obtidaFalha, falha);
        QCOMPARE(portao.chamadas, chamadas);
        // In every row the dialog is finally deleted, not just hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 2000); // disposed of
    }

    void dateRangeDefaultsFollowTheClock() {
        const Clock relogio = [] { return QDateTime(QDate(2024, 5, 31), QTime(10, 0)); };
        // The range includes today: with the clock on the 31st, seven days run from the 25th to
        // the 31st, and one day is the 31st alone.
        QCOMPARE(DateRange::ultimosDias(7, relogio), (DateRange{QDate(2024, 5, 25), QDate(2024, 5, 31)}));
        QCOMPARE(DateRange::ultimosDias(1, relogio), (DateRange{QDate(2024, 5, 31), QDate(2024, 5, 31)}));
        // The last day is left invalid, so the picker takes the clock's day as its maximum and
        // opens on the clock's month.
        DateRangePicker picker({QDate(2020, 1, 1), QDate(), std::nullopt, relogio});
        QCOMPARE(picker.calendario()->maximumDate(), QDate(2024, 5, 31));
        QCOMPARE(picker.calendario()->monthShown(), 5);
        QCOMPARE(picker.calendario()->yearShown(), 2024);
        QVERIFY(!picker.intervalo());
        // With no range chosen yet, confirming stays disabled.
        QVERIFY(!picker.botaoConfirmar()->isEnabled());
    }

    void dateRangePicking() {
        const Clock relogio = [] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); };
        DateRangePicker picker({QDate(2020, 1, 1), QDate(2024, 3, 21), std::nullopt, relogio});
        // The first pick sets only the start, so no range exists yet.
        picker.escolherDia(QDate(2024, 3, 10));
        QVERIFY(!picker.intervalo());
        // An earlier day replaces the start instead of completing a backwards range, so the 5th
        // becomes the start.
        picker.escolherDia(QDate(2024, 3, 5)); // before the start: starts again from it
        picker.escolherDia(QDate(2024, 3, 15));
        QCOMPARE(picker.intervalo(),
                 (std::optional<DateRange>(DateRange{QDate(2024, 3, 5), QDate(2024, 3, 15)})));
        QVERIFY(picker.botaoConfirmar()->isEnabled());
        QCOMPARE(picker.findChild<QLabel *>(QStringLiteral("periodoEscolhido"))->text(),
                 QStringLiteral("05/03/2024 - 15/03/2024"));
        // The 22nd is past the last selectable day (the 21st), so the pick is ignored and the
        // range stays.
        picker.escolherDia(QDate(2024, 3, 22)); // beyond the last selectable day
        QVERIFY(picker.intervalo());
        // Any pick on a complete range discards it and starts a new one.
        picker.escolherDia(QDate(2024, 3, 1)); // a complete range: a new one begins
        QVERIFY(!picker.intervalo());
    }

    // Under the application's style sheet the day grid is framed; its sixth week must still show whole.
    void dateRangeShowsEveryWeekWhole() {
        // The style sheet is applied for the whole application, so it is cleared after the scope.
        // The inner block destroys the picker before the reset.
        qApp->setStyleSheet(AppTheme::styleSheet());
        const Clock relogio = [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); };
        {
            DateRangePicker picker({QDate(2020, 1, 1), QDate(2026, 12, 16), std::nullopt, relogio});
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            auto *dias = picker.calendario()->findChild<QTableView *>();
            QVERIFY(dias);
            QCOMPARE(dias->model()->rowCount(), 7); // the weekdays and six weeks
            // The header length is the summed height of all rows. It must fit the viewport, or the
            // last week is cut. On failure the message prints both numbers.
            QVERIFY2(dias->verticalHeader()->length() <= dias->viewport()->height(),
                     qPrintable(QStringLiteral("%1 > %2")
                                    .arg(dias->verticalHeader()->length())
                                    .arg(dias->viewport()->height())));
        }
        qApp->setStyleSheet(QString());
    }

    void dateRangeAnswer_data() {
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<std::optional<DateRange>>("resposta");
        const DateRange marco{QDate(2024, 3, 1), QDate(2024, 3, 31)};
        QTest::newRow("confirmed") << true << std::optional<DateRange>(marco);
        QTest::newRow("cancelled") << false << std::optional<DateRange>();
    }

    void dateRangeAnswer() {
        QFETCH(bool, confirmar);
        QFETCH(std::optional<DateRange>, resposta);
        QWidget janela;
        janela.show();
        const Clock relogio = [] { return QDateTime(QDate(2024, 5, 31), QTime(10, 0)); };
        auto tarefa =
            DateRangePicker::escolher(&janela, {QDate(2020, 1, 1), QDate(2024, 6, 1),
                                                DateRange{QDate(2024, 3, 1), QDate(2024, 3, 31)}, relogio});
        auto *picker = janela.findChild<DateRangePicker *>();
        QVERIFY(picker);
        // The clock is in May, yet the calendar opens on March, the month of the initial range.
        QCOMPARE(picker->calendario()->monthShown(), 3); // the initial range is shown
        if (confirmar)
            QTest::mouseClick(picker->botaoConfirmar(), Qt::LeftButton);
        else
            picker->reject();
        QCOMPARE(awaitTask(std::move(tarefa)), resposta);
    }

    // The picker opens on the field's day within the field's range, the last day taken from the clock when
    // it opens; a day outside the range opens on the nearest allowed one.
    void dateFieldRange_data() {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<std::optional<QDate>>("ultimo");
        QTest::addColumn<int>("diasAposHoje");
        QTest::addColumn<QDate>("ultimoEsperado");
        QTest::addColumn<QDate>("aberto");
        const QDateTime hoje(QDate(2024, 3, 10), QTime(15, 30));
        // Rows give the field's moment, an optional fixed last day, extra days allowed after
        // today, the expected last day and the day the picker opens on. With the clock on the
        // 10th, diasAposHoje = 1 makes the last day the 11th. A moment past the range opens on the
        // last day, and one before it opens on the earliest day.
        QTest::newRow("due in 30 days, up to 2030") << hoje.addDays(30) << std::optional(QDate(2030, 1, 1))
                                                    << 0 << QDate(2030, 1, 1) << QDate(2024, 4, 9);
        QTest::newRow("paid, up to today")
            << hoje << std::optional<QDate>() << 0 << QDate(2024, 3, 10) << QDate(2024, 3, 10);
        QTest::newRow("bought, up to tomorrow")
            << hoje << std::optional<QDate>() << 1 << QDate(2024, 3, 11) << QDate(2024, 3, 10);
        QTest::newRow("due after the range")
            << QDateTime(QDate(2031, 5, 1), QTime(0, 0)) << std::optional(QDate(2030, 1, 1)) << 0
            << QDate(2030, 1, 1) << QDate(2030, 1, 1);
        QTest::newRow("before the range")
            << QDateTime(QDate(2019, 5, 1), QTime(0, 0)) << std::optional<QDate>() << 0 << QDate(2024, 3, 10)
            << QDate(2020, 1, 1);
    }

    void dateFieldRange() {
        QFETCH(QDateTime, momento);
        QFETCH(std::optional<QDate>, ultimo);
        QFETCH(int, diasAposHoje);
        QFETCH(QDate, ultimoEsperado);
        QFETCH(QDate, aberto);
        // The clock is fixed apart from momento, so the last day derives from the clock and never
        // from the field's own moment.
        const Clock relogio = [] { return QDateTime(QDate(2024, 3, 10), QTime(15, 30)); };
        QWidget janela;
        auto *campo = new DateField(
            momento, {.ultimo = ultimo, .diasAposHoje = diasAposHoje, .relogio = relogio}, &janela);
        janela.show();
        // The field shows only the date part, formatted dd/MM/yyyy.
        QCOMPARE(campo->text(), momento.date().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(campo->ultimoDia(), ultimoEsperado);
        auto tarefa = campo->selecionarData();
        QVERIFY(campo->seletor());
        // The earliest selectable day is the same in every row; only the last day varies.
        QCOMPARE(campo->seletor()->calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(campo->seletor()->calendar()->maximumDate(), ultimoEsperado);
        QCOMPARE(campo->seletor()->selectedDate(), aberto);
        // Cancelling keeps the moment, time included.
        campo->seletor()->reject();
        awaitTask(std::move(tarefa));
        QCOMPARE(campo->momento(), momento);
    }

    // A mouse click, Space, F4 and the calendar icon's press action each open the picker; a picked day
    // becomes the moment at midnight.
    void dateFieldOpensFromMouseKeyboardAndAssistiveTechnology_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("space") << QStringLiteral("space");
        QTest::newRow("f4") << QStringLiteral("f4");
        QTest::newRow("icon's press action") << QStringLiteral("acessivel");
    }

    void dateFieldOpensFromMouseKeyboardAndAssistiveTechnology() {
        QFETCH(QString, como);
        const Clock relogio = [] { return QDateTime(QDate(2024, 3, 10), QTime(15, 30)); };
        QWidget janela;
        // The field starts on the clock's moment with default options apart from the clock.
        auto *campo = new DateField(relogio(), {.relogio = relogio}, &janela);
        QSignalSpy alterado(campo, &DateField::momentoAlterado);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        if (como == QLatin1String("click")) {
            QTest::mouseClick(campo, Qt::LeftButton);
        } else if (como == QLatin1String("space")) {
            QTest::keyClick(campo, Qt::Key_Space);
        } else if (como == QLatin1String("f4")) {
            QTest::keyClick(campo, Qt::Key_F4);
        } else {
            // Locates the tool button whose default action is "Escolher data", then triggers its
            // press action through QAccessible, the way assistive technology would.
            QToolButton *icone = nullptr;
            for (QToolButton *b : campo->findChildren<QToolButton *>())
                if (b->defaultAction() && b->defaultAction()->text() == QStringLiteral("Escolher data"))
                    icone = b;
            QVERIFY(icone);
            QAccessibleInterface *acessivel = QAccessible::queryAccessibleInterface(icone);
            QVERIFY(acessivel && acessivel->actionInterface());
            acessivel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // seletor is non-null only while the picker is open, so this wait proves the chosen path
        // opened it.
        QTRY_VERIFY_WITH_TIMEOUT(campo->seletor(), 2000);
        // Typing goes nowhere: the day comes only from the picker.
        QVERIFY(campo->isReadOnly());
        // The day is set on the calendar before accept, so the picker hands that day back to the
        // field.
        campo->seletor()->calendar()->setSelectedDate(QDate(2024, 3, 2));
        campo->seletor()->accept();
        // momentoAlterado fires exactly once for the picked day.
        QTRY_COMPARE_WITH_TIMEOUT(alterado.size(), 1, 2000);
        QCOMPARE(campo->momento(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
        QCOMPARE(campo->text(), QStringLiteral("02/03/2024"));
        // The field drops its picker once it closes, so seletor is null again.
        QVERIFY(!campo->seletor());
    }

    void viewerFitsThePictureInsideItsMargins() {
        QWidget janela;
        // A 2000 x 1000 picture in a 1024-wide viewer must scale down: 1024 - 2 * 24 = 976 wide
        // gives 488 high, so the width-to-height ratio still rounds to 2.
        janela.resize(1024, 600);
        janela.show();
        QImage imagem(2000, 1000, QImage::Format_RGB32);
        imagem.fill(Qt::green);
        PictureViewer *viewer = PictureViewer::mostrar(&janela, imagem);
        QTRY_VERIFY(viewer->isVisible());
        // The viewer covers its whole parent window.
        QCOMPARE(viewer->size(), janela.size());
        const QRectF area = viewer->areaDaImagem();
        QVERIFY(area.left() >= 24 && area.right() <= 1024 - 24);
        QCOMPARE(qRound(area.width() / area.height()), 2); // whole, not cropped
        QVERIFY(!viewer->carregando());

        // Zoom stays within its bounds.
        for (int i = 0; i < 20; ++i) {
            QWheelEvent roda(area.center(), viewer->mapToGlobal(area.center()), {}, {0, 120}, Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewer, &roda);
        }
        QCOMPARE(viewer->zoom(), PictureViewer::zoomMaximo);
        // Closing deletes the viewer, so a QPointer is used to observe that without touching freed
        // memory.
        QPointer<PictureViewer> guarda(viewer);
        QTest::mouseClick(viewer->botaoFechar(), Qt::LeftButton);
        QTRY_VERIFY(!guarda);
    }

    void viewerClickOnTheBackdropCloses() {
        QWidget janela;
        janela.resize(800, 600);
        janela.show();
        QImage imagem(100, 100, QImage::Format_RGB32);
        imagem.fill(Qt::green);
        QPointer<PictureViewer> viewer = PictureViewer::mostrar(&janela, imagem);
        QTRY_VERIFY(viewer->isVisible());
        // A click at the picture's centre lands on the picture and must leave the viewer open.
        QTest::mouseClick(viewer, Qt::LeftButton, {}, viewer->areaDaImagem().center().toPoint());
        QVERIFY(viewer && viewer->isVisible()); // on the picture: stays
        // A point near the corner lies on the backdrop, and a click there must close and delete
        // the viewer.
        QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(!viewer);
    }

    void viewerWhileLoadingAndWhenLoadingFails() {
        QWidget janela;
        janela.resize(800, 600);
        janela.show();
        // The loader is a factory returning a task. Here it yields nullopt after 50 ms, so the
        // viewer shows loading first, then failure.
        PictureViewer *viewer = PictureViewer::mostrar(&janela, [] { return depois(50ms, std::nullopt); });
        QVERIFY(viewer->carregando());
        QTRY_VERIFY(viewer->falhou());
        auto *erro = viewer->findChild<QLabel *>(QStringLiteral("pictureError"));
        QVERIFY(erro->isVisible());
        QCOMPARE(erro->text(), QStringLiteral("Não foi possível carregar a imagem"));
        viewer->close();

        // Closed before the picture arrives: the late answer changes nothing.
        QImage imagem(10, 10, QImage::Format_RGB32);
        // This viewer closes at once, well before its 50 ms load ends.
        QPointer<PictureViewer> fechado =
            PictureViewer::mostrar(&janela, [imagem] { return depois(50ms, imagem); });
        fechado->close();
        QTRY_VERIFY(!fechado);
        // Runs the event loop once more with the viewer gone before the slot returns.
        QTest::qWait(0);
    }

    void cacheFetchesHostedPicturesWithoutCredentials() {
        TempSettings settings;
        TestBackend backend;
        ImageCache cache;
        const QString url = hospedar(backend.server(), QStringLiteral("1-1.jpg"), jpeg({300, 200}, Qt::blue));
        QSignalSpy pronta(&cache, &ImageCache::miniaturaPronta);
        // An uncached thumbnail returns empty and starts a fetch. The second ask before it arrives
        // must join the same fetch, as the single request counted below shows.
        QVERIFY(!cache.miniatura(url, 50));
        QVERIFY(!cache.miniatura(url, 50)); // one fetch for both asks
        QTRY_COMPARE(pronta.count(), 1);
        const auto miniatura = cache.miniatura(url, 50);
        QVERIFY(miniatura);
        // A size of 50 gives a 50 x 50 thumbnail even from a 300 x 200 picture.
        QCOMPARE(miniatura->size(), QSize(50, 50));
        const auto pedidos =
            backend->requestsTo(QStringLiteral("GET"), QStringLiteral("/uploads/produtos/1-1.jpg"));
        QCOMPARE(pedidos.size(), 1);
        // Hosted pictures are requested without an authorization header.
        QVERIFY(pedidos.first().header("authorization").isEmpty());

        // imagem returns the picture at its full size, not the thumbnail.
        const auto inteira = awaitTask(cache.imagem(url));
        QVERIFY(inteira);
        QCOMPARE(inteira->size(), QSize(300, 200));
    }

    void cacheCompletesServerPathsWithTheClientsAddress() {
        TempSettings settings;
        TestBackend backend;
        ApiClient api;
        api.config() = ApiConfig(backend.url());
        // A token is set on the client so the test can prove the cache never forwards it.
        api.setToken(QStringLiteral("segredo"));
        ImageCache cache(&api);
        hospedar(backend.server(), QStringLiteral("2-1.jpg"), jpeg({30, 20}, Qt::green));
        // uploadUrl produces the server-side path form, which the cache completes with the
        // client's configured address before fetching.
        const QString path = ApiConfig::uploadUrl(QStringLiteral("uploads/produtos/2-1.jpg"));
        const auto inteira = awaitTask(cache.imagem(path));
        QVERIFY(inteira);
        QCOMPARE(inteira->size(), QSize(30, 20));
        QSignalSpy pronta(&cache, &ImageCache::miniaturaPronta);
        QVERIFY(!cache.miniatura(path, 10));
        QTRY_COMPARE(pronta.count(), 1);
        QVERIFY(cache.miniatura(path, 10));
        const auto pedidos =
            backend->requestsTo(QStringLiteral("GET"), QStringLiteral("/uploads/produtos/2-1.jpg"));
        // Two requests: one for the full image and one for the thumbnail, so the two are fetched
        // separately here.
        QCOMPARE(pedidos.size(), 2);
        for (const DevRequest &pedido : pedidos)
            QVERIFY(pedido.header("authorization").isEmpty()); // the client's token stays with the client
    }

    void cacheRemembersFailures() {
        TempSettings settings;
        TestBackend backend;
        ImageCache cache;
        const QString url = backend.url() + QStringLiteral("/uploads/produtos/nada.jpg");
        QSignalSpy pronta(&cache, &ImageCache::miniaturaPronta);
        QVERIFY(!cache.miniatura(url, 50));
        // The ready signal fires for a failed fetch too, so callers waiting on it are not left
        // hanging.
        QTRY_COMPARE(pronta.count(), 1);
        QVERIFY(cache.falhou(url));
        QVERIFY(!cache.miniatura(url, 50));
        // A remembered failure is answered from memory: nothing is loading and no new request is
        // made.
        QCOMPARE(cache.carregando(), 0); // not asked again
        QVERIFY(!awaitTask(cache.imagem(url)));

        // Bytes that are no picture fail the same way.
        const QString texto =
            hospedar(backend.server(), QStringLiteral("texto.jpg"), QByteArray("nao e imagem"));
        // Bytes that are not an image fail at decoding, not at download, and are remembered the
        // same way.
        QVERIFY(!cache.miniatura(texto, 50));
        QTRY_VERIFY(cache.falhou(texto));
    }

    void cacheStaysWithinItsBound() {
        TempSettings settings;
        TestBackend backend;
        ImageCache cache;
        cache.setLimites(64 * 1024, 64 * 1024); // 64 KB: about six thumbnails of 50 x 50
        QSignalSpy pronta(&cache, &ImageCache::miniaturaPronta);
        for (int i = 0; i < 20; ++i)
            cache.miniatura(
                hospedar(backend.server(), QStringLiteral("p%1.jpg").arg(i), jpeg({120, 120}, Qt::red)), 50);
        // All twenty fetches complete and signal.
        QTRY_COMPARE(pronta.count(), 20);
        // The kept thumbnails stay within the byte limit but are not all dropped, so older entries
        // give way as new ones arrive.
        QVERIFY(cache.bytesMiniaturas() <= 64 * 1024);
        QVERIFY(cache.bytesMiniaturas() > 0);
    }
};

TAREVO_TEST_MAIN(TestWidgetKit)

} // namespace tst_widget_kit

#include "tst_widget_kit.moc"
