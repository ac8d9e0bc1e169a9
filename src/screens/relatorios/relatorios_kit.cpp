/*
 * Builds the widgets the report sections share: a scroll page whose column layout is handed back
 * through an out-parameter, rows of statistic cards made from Cartao descriptions, and spinner,
 * error, heading and empty-state pieces. Also maps a sale's status to a theme colour.
 * TabelaDeRelatorio sizes itself to its content. It reacts to its model's row, reset and data
 * signals and to its horizontal bar's range by asking the layout for a new size hint. That hint
 * sums the column widths and the rows at a fixed height, so the enclosing page scrolls vertically
 * instead of the table.
 */
#include "screens/relatorios/relatorios_kit.h"

#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/list_table.h"
#include "widgets/spinner.h"
#include "widgets/stat_card.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace relatorios {

namespace {

// One fixed row height, used both by prepareRows and by sizeHint's arithmetic, so the hint matches
// the rows drawn.
constexpr int kAlturaDaLinha = 36;

} // namespace

QScrollArea *paginaRolavel(QWidget *parent, const QString &nome, QVBoxLayout **coluna) {
    auto *rolagem = new QScrollArea(parent);
    rolagem->setAccessibleName(nome);
    rolagem->setFrameShape(QFrame::NoFrame);
    // The page follows the area's width. With the horizontal bar off, a wide table must scroll
    // inside itself.
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pagina = new QWidget(rolagem);
    *coluna = new QVBoxLayout(pagina);
    (*coluna)->setContentsMargins(0, 0, 8, 0);
    (*coluna)->setSpacing(0);
    // Callers add their content to *coluna after this returns. The right margin of 8 keeps it
    // clear of the vertical bar.
    rolagem->setWidget(pagina);
    return rolagem;
}

namespace {

// Each rotulo is read as UTF-8 and each icone as Latin-1. The cards are created without a parent
// and handed to StatCardRow in the order given.
QList<StatCard *> cartoesDe(std::initializer_list<Cartao> cartoes) {
    QList<StatCard *> lista;
    for (const Cartao &c : cartoes)
        lista << new StatCard(QString::fromUtf8(c.rotulo), QLatin1String(c.icone), c.cor);
    return lista;
}

} // namespace

LinhaDeCartoes::LinhaDeCartoes(std::initializer_list<Cartao> cartoes, QWidget *parent)
    : StatCardRow(cartoesDe(cartoes), parent) {}

QList<StatCard *> linhaDeCartoes(QVBoxLayout *coluna, QWidget *parent,
                                 std::initializer_list<Cartao> cartoes) {
    auto *linha = new LinhaDeCartoes(cartoes, parent);
    coluna->addWidget(linha);
    // The cards are read back from the row, in the order of the initializer list.
    return linha->cartoes();
}

QWidget *paginaDeEspera(QWidget *parent, int diametro, int margemVertical) {
    auto *pagina = new QWidget(parent);
    auto *layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, margemVertical, 0, margemVertical);
    // A stretch of 0 with centre alignment keeps the spinner at its own diameter in the page's
    // middle.
    layout->addWidget(new Spinner(diametro, pagina), 0, Qt::AlignCenter);
    return pagina;
}

void erroComTentarNovamente(ListBody *corpo, std::function<void()> tentar) {
    corpo->setErro(QStringLiteral("Erro ao carregar dados"), std::move(tentar));
}

QLabel *titulo(const QString &texto, QWidget *parent) {
    return ThemeKit::label(texto, Style::TextStyle::TitleMedium, parent);
}

QLabel *textoVazio(const QString &texto, QWidget *parent) {
    QLabel *label = ThemeKit::label(texto, Style::TextStyle::BodyMedium, Style::Tone::Muted, parent);
    label->setAlignment(Qt::AlignCenter);
    // A minimum height of 48 keeps an empty section from collapsing to nothing.
    label->setMinimumHeight(48);
    return label;
}

QWidget *nadaAbaixoDoMinimo(QWidget *parent) {
    auto *caixa = new QFrame(parent);
    Style::setCard(caixa);
    auto *linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(16, 16, 16, 16);
    linha->setSpacing(12);
    auto *icone = new QLabel(caixa);
    icone->setPixmap(Icons::pixmap(QStringLiteral("check_circle"), AppTheme::success(), 24));
    linha->addWidget(icone);
    linha->addWidget(ThemeKit::label(QStringLiteral("Nenhum produto abaixo do estoque minimo"),
                                     Style::TextStyle::BodyMedium, caixa),
                     1);
    // The icon carries no text, so a screen reader announces the box by this name.
    caixa->setAccessibleName(QStringLiteral("Nenhum produto abaixo do estoque minimo"));
    return caixa;
}

QColor corDoStatus(const QString &status) {
    // Lower-casing first makes "Finalizada" and "FINALIZADA" both green. An empty or unknown
    // status is muted.
    const QString s = status.toLower();
    if (s == QLatin1String("finalizada")) return AppTheme::success();
    if (s == QLatin1String("cancelada")) return AppTheme::danger();
    if (s == QLatin1String("orcamento")) return AppTheme::warning();
    return AppTheme::textMuted();
}

TabelaDeRelatorio::TabelaDeRelatorio(QAbstractItemModel *modelo, QWidget *parent)
    : QTableView(parent) {
    setModel(modelo);
    ListTable::prepareRows(this, kAlturaDaLinha);
    setShowGrid(true);
    // The height comes only from sizeHint. With no vertical bar and a Fixed vertical policy, the
    // layout gives the table exactly its rows' height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    horizontalHeader()->setHighlightSections(false);
    connect(modelo, &QAbstractItemModel::rowsInserted, this, &TabelaDeRelatorio::_ajustar);
    connect(modelo, &QAbstractItemModel::rowsRemoved, this, &TabelaDeRelatorio::_ajustar);
    connect(modelo, &QAbstractItemModel::modelReset, this, &TabelaDeRelatorio::_ajustar);
    // Row changes, resets and data edits can all change the height or column widths, so each one
    // refreshes the geometry.
    connect(modelo, &QAbstractItemModel::dataChanged, this, &TabelaDeRelatorio::_ajustar);
    // When the horizontal bar appears or vanishes, its height enters or leaves sizeHint, so the
    // hint is asked for again.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
    // Covers a model that already holds rows when the table is built.
    _ajustar();
}

void TabelaDeRelatorio::_ajustar() {
    updateGeometry();
}

QSize TabelaDeRelatorio::sizeHint() const {
    int largura = 2 * frameWidth();
    for (int c = 0; c < model()->columnCount(); ++c)
        largura += columnWidth(c);
    // The bar's height counts only while there is something to scroll. Example: frame 1, header
    // 30, three rows give 2 + 30 + 108 = 140 without a bar.
    const int barra = horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
    const int altura = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       model()->rowCount() * kAlturaDaLinha + barra;
    return {largura, altura};
}

QSize TabelaDeRelatorio::minimumSizeHint() const {
    // A width of 100 lets the layout narrow the table below its columns' total, which brings up
    // the horizontal bar. The height never shrinks.
    return {100, sizeHint().height()};
}

} // namespace relatorios
