#include "helpers/formatting.h"
#include "test_main.h"
#include "theme/app_theme.h"
#include "widgets/charts/chart_card.h"
#include "widgets/charts/chart_scales.h"
#include "widgets/charts/payment_pie_chart.h"
#include "widgets/charts/ranking_bar_chart.h"
#include "widgets/charts/sales_line_chart.h"

#include <QImage>
#include <QLabel>
#include <QTest>

namespace tst_charts {

using namespace charts;

QList<PontoDiario> dias(int n, double valor = 100) {
    QList<PontoDiario> out;
    for (int i = 0; i < n; ++i)
        out << PontoDiario{QDate(2024, 5, 1).addDays(i), valor + i};
    return out;
}

QList<BarraRanking> barras(int n) {
    QList<BarraRanking> out;
    for (int i = 0; i < n; ++i)
        out << BarraRanking{QStringLiteral("Produto %1").arg(i + 1), double(100 - i)};
    return out;
}

// Whether a picture of a widget holds a pixel of that colour (a chart drew something of it).
bool temCor(const QImage &imagem, const QColor &cor, int tolerancia = 12) {
    const QImage rgb = imagem.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            if (std::abs(c.red() - cor.red()) <= tolerancia &&
                std::abs(c.green() - cor.green()) <= tolerancia &&
                std::abs(c.blue() - cor.blue()) <= tolerancia)
                return true;
        }
    return false;
}

template <typename T> void mostrar(T &grafico, QSize tamanho = QSize(480, 220)) {
    grafico.resize(tamanho);
    grafico.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grafico));
}

// The charts' scales, labels, palette and shares as pure functions, and the three chart components drawn
// offscreen: what they label, when they show dots, the chosen entry, and pictures of each.
class TestCharts : public QObject {
    Q_OBJECT

private slots:
    void compactMoney_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero") << 0.0 << "R$0";
        QTest::newRow("250") << 250.0 << "R$250";
        QTest::newRow("999") << 999.0 << "R$999";
        QTest::newRow("1000") << 1000.0 << "R$1.0k";
        QTest::newRow("1500") << 1500.0 << "R$1.5k";
        QTest::newRow("12345") << 12345.0 << "R$12.3k";
        QTest::newRow("rounded below 1000") << 249.6 << "R$250";
        QTest::newRow("not a number") << std::nan("") << "R$0";
    }
    void compactMoney() {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(formatCompact(valor), texto);
    }

    // The step, the labelled rows (always the last one) and whether dots mark the points.
    void dayLabels_data() {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("passo");
        QTest::addColumn<QList<int>>("rotuladas");
        QTest::addColumn<bool>("pontos");
        QTest::newRow("7") << 7 << 1 << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("8") << 8 << 2 << QList<int>{0, 2, 4, 6, 7} << true;
        QTest::newRow("10") << 10 << 2 << QList<int>{0, 2, 4, 6, 8, 9} << true;
        QTest::newRow("15") << 15 << 2 << QList<int>{0, 2, 4, 6, 8, 10, 12, 14} << true;
        QTest::newRow("16") << 16 << 5 << QList<int>{0, 5, 10, 15} << false;
        QTest::newRow("31") << 31 << 5 << QList<int>{0, 5, 10, 15, 20, 25, 30} << false;
        QTest::newRow("32") << 32 << 7 << QList<int>{0, 7, 14, 21, 28, 31} << false;
        QTest::newRow("1") << 1 << 1 << QList<int>{0} << true;
    }
    void dayLabels() {
        QFETCH(int, linhas);
        QFETCH(int, passo);
        QFETCH(QList<int>, rotuladas);
        QFETCH(bool, pontos);
        QCOMPARE(labelInterval(linhas), passo);
        QCOMPARE(posicoesRotuladas(linhas), rotuladas);

        SalesLineChart grafico;
        grafico.setDados(dias(linhas));
        QCOMPARE(grafico.comPontos(), pontos);
        QStringList esperados;
        for (const int i : rotuladas)
            esperados << QDate(2024, 5, 1).addDays(i).toString(QStringLiteral("dd/MM"));
        QCOMPARE(grafico.rotulosDosDias(), esperados);
    }

    void axes_data() {
        QTest::addColumn<QList<double>>("valores");
        QTest::addColumn<bool>("barras");
        QTest::addColumn<double>("inicio");
        QTest::addColumn<double>("fim");
        QTest::addColumn<QList<double>>("marcas");
        QTest::newRow("line, all zero")
            << QList<double>{0, 0} << false << 0.0 << 100.0 << QList<double>{0, 25, 50, 75};
        QTest::newRow("line, no rows")
            << QList<double>{} << false << 0.0 << 100.0 << QList<double>{0, 25, 50, 75};
        QTest::newRow("line, top 10 % above")
            << QList<double>{50, 200} << false << 0.0 << 220.0 << QList<double>{0, 55, 110, 165};
        QTest::newRow("bars, all zero")
            << QList<double>{0, 0, 0} << true << 0.0 << 115.0 << QList<double>{0, 25, 50, 75, 100};
        QTest::newRow("bars, largest 400")
            << QList<double>{400, 120} << true << 0.0 << 460.0 << QList<double>{0, 100, 200, 300, 400};
        QTest::newRow("bars, one below zero")
            << QList<double>{100, -30} << true << -30.0 << 115.0 << QList<double>{-25, 0, 25, 50, 75, 100};
    }
    // Marks stay inside the axis however far apart the values are (a bar of cents beside one far below zero,
    // where the widened step times its count rounds to below the axis' start).
    void marksStayInsideTheAxis() {
        const Eixo eixo = eixoDasBarras({250.00000000032014, -6.321912601088633e+37, -6.321912601129199e+37});
        QVERIFY(eixo.fim > eixo.inicio);
        QVERIFY(!eixo.marcas.isEmpty());
        for (const double m : eixo.marcas)
            QVERIFY2(m >= eixo.inicio && m < eixo.fim, qPrintable(QString::number(m)));
    }
    void axes() {
        QFETCH(QList<double>, valores);
        QFETCH(bool, barras);
        QFETCH(double, inicio);
        QFETCH(double, fim);
        QFETCH(QList<double>, marcas);
        const Eixo eixo = barras ? eixoDasBarras(valores) : eixoDaLinha(valores);
        QCOMPARE(eixo.inicio, inicio);
        QVERIFY(qFuzzyCompare(eixo.fim, fim));
        QCOMPARE(eixo.marcas.size(), marcas.size());
        for (qsizetype i = 0; i < marcas.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + eixo.marcas[i], 1 + marcas[i]),
                     qPrintable(QString::number(eixo.marcas[i])));
    }

    void allZeroChartsLabelTheirAxes() {
        SalesLineChart linha;
        linha.setDados({{QDate(2024, 5, 1), 0}, {QDate(2024, 5, 2), 0}});
        QCOMPARE(linha.rotulosDosValores(), QStringList({"R$0", "R$25", "R$50", "R$75"}));

        RankingBarChart quantidades({.dinheiro = false});
        quantidades.setDados({{QStringLiteral("A"), 0}});
        QCOMPARE(quantidades.rotulosDosValores(), QStringList({"0", "25", "50", "75", "100"}));
        RankingBarChart valores({.dinheiro = true});
        valores.setDados({{QStringLiteral("A"), 0}});
        QCOMPARE(valores.rotulosDosValores(), QStringList({"R$0", "R$25", "R$50", "R$75", "R$100"}));
    }

    void barLabels_data() {
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("17 characters") << "Refrigerante Lata"
                                       << "Refrigera...";
        QTest::newRow("exactly 10") << "Agua 500ml"
                                    << "Agua 500ml";
        QTest::newRow("11") << "Agua 1500ml"
                            << "Agua 1500...";
        QTest::newRow("empty") << ""
                               << "";
    }
    void barLabels() {
        QFETCH(QString, rotulo);
        QFETCH(QString, mostrado);
        QCOMPARE(cortarRotulo(rotulo), mostrado);
    }

    // The first rows up to the maximum, 28 wide up to five bars and 18 beyond.
    void barsDrawn_data() {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("desenhadas");
        QTest::addColumn<int>("largura");
        QTest::newRow("5 bars") << 5 << 10 << 5 << 28;
        QTest::newRow("6 bars") << 6 << 10 << 6 << 18;
        QTest::newRow("25 rows, at most 10") << 25 << 10 << 10 << 18;
        QTest::newRow("12 rows, at most 8") << 12 << 8 << 8 << 18;
    }
    void barsDrawn() {
        QFETCH(int, linhas);
        QFETCH(int, maximo);
        QFETCH(int, desenhadas);
        QFETCH(int, largura);
        RankingBarChart grafico({.dinheiro = false, .maximoBarras = maximo});
        grafico.setDados(barras(linhas));
        mostrar(grafico);
        QCOMPARE(grafico.barras().size(), desenhadas);
        QCOMPARE(grafico.barras().first().rotulo, QStringLiteral("Produto 1"));
        QCOMPARE(grafico.larguraDasBarras(), largura);
        const QList<QRectF> retangulos = grafico.retangulos();
        QCOMPARE(retangulos.size(), desenhadas);
        for (const QRectF &r : retangulos)
            QCOMPARE(qRound(r.width()), largura);
        // Taller for larger values, each in its own column, left to right.
        QVERIFY(retangulos[0].height() > retangulos[desenhadas - 1].height());
        QVERIFY(retangulos[0].center().x() < retangulos[1].center().x());
    }

    void shares_data() {
        QTest::addColumn<QList<double>>("totais");
        QTest::addColumn<QList<int>>("partes");
        QTest::newRow("a third") << QList<double>{100, 200} << QList<int>{33, 67};
        QTest::newRow("all zero") << QList<double>{0, 0} << QList<int>{0, 0};
        QTest::newRow("rounded half up") << QList<double>{1, 7} << QList<int>{13, 88};
        QTest::newRow("not a number counts 0") << QList<double>{std::nan(""), 50} << QList<int>{0, 100};
    }
    void shares() {
        QFETCH(QList<double>, totais);
        QFETCH(QList<int>, partes);
        QCOMPARE(percentuais(totais), partes);
    }

    void pieLegend() {
        QList<FatiaPagamento> fatias;
        const QStringList codigos{"dinheiro", "pix",    "credito", "debito",       "crediario",
                                  "cheque",   "boleto", "outros",  "transferencia"};
        for (const QString &codigo : codigos)
            fatias << FatiaPagamento{codigo, 0};
        PaymentPieChart grafico;
        grafico.setDados(fatias);
        QCOMPARE(grafico.rotulosDaLegenda(), QStringList({"Dinheiro", "PIX", "Credito", "Debito", "Crediario",
                                                          "Cheque", "Boleto", "outros", "transferencia"}));
        // Every total 0: every share 0 %.
        QCOMPARE(grafico.percentuaisDaLegenda(), QStringList(9, QStringLiteral("0%")));
        const QList<QColor> cores = grafico.coresDaLegenda();
        QCOMPARE(cores[0], QColor::fromRgba(0xFF22C55E));
        QCOMPARE(cores[7], QColor::fromRgba(0xFF64748B));
        QCOMPARE(cores[8], cores[0]); // the ninth takes the first colour again
    }

    // Each method's name in the legend and in what a screen reader is told; a code the table does not know
    // shows as it came.
    void pieLabels_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("cash") << "dinheiro"
                              << "Dinheiro";
        QTest::newRow("pix") << "pix"
                             << "PIX";
        QTest::newRow("credit") << "credito"
                                << "Credito";
        QTest::newRow("debit") << "debito"
                               << "Debito";
        QTest::newRow("store credit") << "crediario"
                                      << "Crediario";
        QTest::newRow("cheque") << "cheque"
                                << "Cheque";
        QTest::newRow("bank slip") << "boleto"
                                   << "Boleto";
        QTest::newRow("credit card, as the checkout records it") << "cartao_credito"
                                                                 << "Cartao Credito";
        QTest::newRow("debit card, as the checkout records it") << "cartao_debito"
                                                                << "Cartao Debito";
        QTest::newRow("unknown") << "transferencia"
                                 << "transferencia";
        QTest::newRow("capitals are another code") << "CARTAO_CREDITO"
                                                   << "CARTAO_CREDITO";
    }
    void pieLabels() {
        QFETCH(QString, codigo);
        QFETCH(QString, rotulo);
        PaymentPieChart grafico;
        grafico.setDados({{codigo, 30}, {QStringLiteral("pix"), 10}});
        QCOMPARE(grafico.rotulosDaLegenda().first(), rotulo);
        QVERIFY(grafico.accessibleDescription().startsWith(rotulo + QStringLiteral(": ") + formatMoney(30) +
                                                           QStringLiteral(" (75%)")));
    }

    // New data with fewer or more methods: the legend tells only the rows there are, at once, though the
    // lines that went are deleted later; the lines shown are those rows.
    void legendFollowsItsData() {
        PaymentPieChart grafico;
        grafico.setDados(
            {{QStringLiteral("dinheiro"), 10}, {QStringLiteral("pix"), 20}, {QStringLiteral("boleto"), 70}});
        mostrar(grafico);
        // The lines shown, each named by its label and share.
        const auto linhasVisiveis = [&grafico] {
            int n = 0;
            for (QWidget *w : grafico.findChildren<QWidget *>())
                n += w->isVisible() && w->accessibleName().endsWith(u'%');
            return n;
        };
        QCOMPARE(linhasVisiveis(), 3);

        grafico.setDados({{QStringLiteral("pix"), 5}});
        QCOMPARE(grafico.rotulosDaLegenda(), QStringList({"PIX"}));
        QCOMPARE(grafico.percentuaisDaLegenda(), QStringList({"100%"}));
        QCOMPARE(grafico.coresDaLegenda(), QList<QColor>({QColor::fromRgba(corDaFatia(0))}));
        QCOMPARE(linhasVisiveis(), 1);

        grafico.setDados({{QStringLiteral("cartao_debito"), 1}, {QStringLiteral("dinheiro"), 3}});
        QCOMPARE(grafico.rotulosDaLegenda(), QStringList({"Cartao Debito", "Dinheiro"}));
        QCOMPARE(grafico.percentuaisDaLegenda(), QStringList({"25%", "75%"}));
        QTRY_COMPARE(linhasVisiveis(), 2); // a new line shows with the next turn of the event loop
    }

    // A legend too narrow for a method's name on one line wraps it (the card methods stay told apart), too
    // narrow for one of its words cuts it and shows it whole on hover; a card as wide as the dashboard's at
    // 1280 shows every label whole on one line.
    void aCutLabelShowsWholeOnHover() {
        PaymentPieChart grafico;
        grafico.setDados({{QStringLiteral("cartao_credito"), 60}, {QStringLiteral("pix"), 40}});
        QList<QWidget *> linhas;
        const auto dicas = [&grafico, &linhas] {
            linhas.clear();
            QStringList out;
            for (QWidget *w : grafico.findChildren<QWidget *>())
                if (w->isVisible() && w->accessibleName().endsWith(u'%')) {
                    out << w->toolTip();
                    linhas << w;
                }
            return out;
        };
        mostrar(grafico, QSize(150, 180));
        QTRY_COMPARE(dicas(), QStringList({"Cartao Credito", ""}));
        grafico.resize(260, 180);
        QTRY_COMPARE(dicas(), QStringList({"", ""}));
        QTRY_VERIFY(linhas[0]->height() > linhas[1]->height());
        grafico.resize(370, 180);
        QTRY_COMPARE(dicas(), QStringList({"", ""}));
        QTRY_COMPARE(linhas[0]->height(), linhas[1]->height());
        grafico.resize(150, 180);
        QTRY_COMPARE(dicas(), QStringList({"Cartao Credito", ""}));
        grafico.resize(640, 180);
        QTRY_COMPARE(dicas(), QStringList({"", ""}));
    }

    // Pressing a slice enlarges it and titles it in money; releasing restores the shares, and the legend
    // never changes. The keyboard chooses the same way.
    void pressedSliceShowsItsAmount() {
        PaymentPieChart grafico;
        grafico.setDados({{QStringLiteral("dinheiro"), 100}, {QStringLiteral("pix"), 200}});
        mostrar(grafico);
        QCOMPARE(grafico.titulosDasFatias(), QStringList({"33%", "67%"}));

        const QPointF fatia = grafico.pontoDaFatia(1);
        QTest::mousePress(grafico.vista()->viewport(), Qt::LeftButton, {}, fatia.toPoint());
        QCOMPARE(grafico.selecionado(), 1);
        QCOMPARE(grafico.titulosDasFatias(), QStringList({"33%", formatMoney(200)}));
        QCOMPARE(grafico.percentuaisDaLegenda(), QStringList({"33%", "67%"}));
        QTest::mouseRelease(grafico.vista()->viewport(), Qt::LeftButton, {}, fatia.toPoint());
        QCOMPARE(grafico.selecionado(), -1);
        QCOMPARE(grafico.titulosDasFatias(), QStringList({"33%", "67%"}));

        grafico.setFocus();
        QTest::keyClick(&grafico, Qt::Key_Right);
        QCOMPARE(grafico.titulosDasFatias(), QStringList({formatMoney(100), "67%"}));
        QTest::keyClick(&grafico, Qt::Key_Escape);
        QCOMPARE(grafico.selecionado(), -1);
        QVERIFY(grafico.accessibleDescription().contains(QStringLiteral("PIX: ") + formatMoney(200) +
                                                         QStringLiteral(" (67%)")));
    }

    // The last day's label, centred on the plot's right edge, is not cut by the chart's.
    void theLastDaysLabelIsWhole() {
        SalesLineChart linha;
        linha.setDados(dias(7));
        mostrar(linha);
        QChart *c = linha.chart();
        QTRY_VERIFY(c->plotArea().width() > 0);
        const QFont fonte = c->axes(Qt::Horizontal).constFirst()->labelsFont();
        const qreal metade = QFontMetrics(fonte).horizontalAdvance(linha.rotulosDosDias().constLast()) / 2.0;
        QVERIFY2(c->plotArea().right() + metade <= c->size().width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(c->plotArea().right())
                                .arg(metade)
                                .arg(c->size().width())));
    }

    // The tooltip of a day and of a bar: a day that is no date shows an empty date; amounts in money or as
    // whole numbers.
    void tooltips() {
        SalesLineChart linha;
        linha.setDados({{QDate(2024, 5, 30), 150.5}, {std::nullopt, 20}});
        mostrar(linha);
        linha.setFocus();
        QTest::keyClick(&linha, Qt::Key_Home);
        QCOMPARE(linha.dica(), QStringLiteral("30/05/2024\n") + formatMoney(150.5));
        QTest::keyClick(&linha, Qt::Key_Right);
        QCOMPARE(linha.dica(), QStringLiteral("\n") + formatMoney(20));
        // The day without a date has no label either.
        QCOMPARE(linha.rotulosDosDias(), QStringList({"30/05"}));

        RankingBarChart quantidades({.dinheiro = false});
        quantidades.setDados({{QStringLiteral("Refrigerante Lata"), 12.4}});
        QCOMPARE(quantidades.textoDaDica(quantidades.barras().first()),
                 QStringLiteral("Refrigerante Lata\n12"));
        RankingBarChart valores({.dinheiro = true});
        QCOMPARE(valores.textoDaDica({QStringLiteral("Ana"), 1234.5}),
                 QStringLiteral("Ana\n") + formatMoney(1234.5));
    }

    void emptyDataShowsTheEmptyText() {
        SalesLineChart linha;
        auto *pizza = new PaymentPieChart;
        RankingBarChart ranking({});
        ChartCard card(QStringLiteral("Formas de Pagamento"), pizza, 180);
        card.resize(400, 260);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        for (charts::GraficoBase *grafico :
             std::initializer_list<charts::GraficoBase *>{&linha, pizza, &ranking}) {
            QVERIFY(grafico->vazio());
            QCOMPARE(grafico->accessibleDescription(), GraficoBase::textoVazio);
        }
        // The card keeps its title and its chart's height.
        QCOMPARE(card.titulo(), QStringLiteral("Formas de Pagamento"));
        QCOMPARE(pizza->height(), 180);
        QCOMPARE(pizza->accessibleName(), QStringLiteral("Formas de Pagamento"));
        bool textoVisivel = false;
        for (QLabel *l : pizza->findChildren<QLabel *>())
            textoVisivel = textoVisivel || (l->isVisible() && l->text() == GraficoBase::textoVazio);
        QVERIFY(textoVisivel);
    }

    // Pictures of each chart: each paints its data in its colours.
    void grabs() {
        SalesLineChart linha;
        linha.setDados(dias(7));
        mostrar(linha);
        QVERIFY(temCor(linha.grab().toImage(), AppTheme::primaryColor()));

        PaymentPieChart pizza;
        pizza.setDados({{QStringLiteral("dinheiro"), 100}, {QStringLiteral("pix"), 50}});
        mostrar(pizza);
        const QImage imagemPizza = pizza.grab().toImage();
        // In the slices themselves, not only in the legend's squares.
        for (int i : {0, 1}) {
            const QPoint meio = pizza.vista()->mapTo(&pizza, pizza.pontoDaFatia(i, 0.15).toPoint());
            QCOMPARE(imagemPizza.pixelColor(meio).rgb(), QColor::fromRgba(corDaFatia(i)).rgb());
        }

        RankingBarChart ranking({.dinheiro = true, .cor = [] { return QColor::fromRgba(0xFFEF4444); }});
        ranking.setDados(barras(3));
        mostrar(ranking);
        // 85 % of the red over the window's background.
        QVERIFY(temCor(ranking.grab().toImage(), QColor::fromRgba(0xFFEF4444), 40));
        QCOMPARE(ranking.corDasBarras(), QColor::fromRgba(0xFFEF4444));
    }
};

TAREVO_TEST_MAIN(TestCharts)

} // namespace tst_charts

#include "tst_charts.moc"
