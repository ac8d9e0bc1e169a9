#include "screens/produtos/importacao_dialogs.h"

#include "services/produto_csv.h"
#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/request_dialog.h"
#include "widgets/theme_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace produtos_screen {

namespace {

struct LinhaDaPrevia {
    int posicao;
    QJsonObject produto;
};

QString valor(const LinhaDaPrevia &l, const char *key) {
    return ProdutoCsv::textoDaPrevia(l.produto.value(QLatin1String(key)));
}

QPushButton *botaoPrimario(const QString &icone, const QString &texto, QWidget *parent) {
    QPushButton *b = nullptr;
    if (icone.isEmpty()) {
        b = new QPushButton(texto, parent);
        Style::set(b, Style::Variant::Filled);
    } else {
        b = ThemeKit::actionButton(icone, texto, Style::Variant::Filled, parent);
    }
    ThemeKit::dialogButton(b);
    return b;
}

// A box on a light tint of a colour, holding a line of text.
QWidget *caixaTingida(const QString &texto, const QColor &cor, QWidget *parent) {
    auto *caixa = new QWidget(parent);
    caixa->setObjectName(QStringLiteral("caixaTingida"));
    auto *layout = new QVBoxLayout(caixa);
    layout->setContentsMargins(12, 10, 12, 10);
    QLabel *label = ThemeKit::label(texto, Style::TextStyle::BodyMedium, caixa);
    label->setWordWrap(true);
    ThemeKit::tint(label, cor);
    layout->addWidget(label);
    ThemeKit::tintBox(caixa, cor, 8, 0.10, 0.4);
    return caixa;
}

} // namespace

ImportPreviewDialog::ImportPreviewDialog(const QList<QJsonObject> &linhas, QWidget *parent)
    : QDialog(parent) {
    setModal(true);
    setWindowTitle(QStringLiteral("Importar Produtos"));
    setFixedWidth(600 + 48);
    const qsizetype n = linhas.size();
    const qsizetype p = std::min<qsizetype>(n, linhasNaPrevia);
    QVBoxLayout *layout = DialogKit::column(this);
    layout->addWidget(ThemeKit::titleRow(QStringLiteral("preview"), &AppTheme::primaryColor,
                                         QStringLiteral("Importar Produtos"), this));
    layout->addWidget(ThemeKit::label(QStringLiteral("%1 produto(s) encontrado(s) no arquivo.").arg(n),
                                      Style::TextStyle::BodyLarge, this));
    layout->addWidget(ThemeKit::label(QStringLiteral("Preview das primeiras %1 linhas:").arg(p),
                                      Style::TextStyle::BodyMedium, Style::Tone::Secondary, this));

    auto *modelo = new RecordTableModel<LinhaDaPrevia>(
        {
            {.header = QStringLiteral("#"),
             .text = [](const LinhaDaPrevia &l) { return QString::number(l.posicao); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Descricao"),
             .text = [](const LinhaDaPrevia &l) { return valor(l, "descricao"); },
             .width = ColumnWidth::stretch(160, 260)},
            {.header = QStringLiteral("Preco Venda"),
             .text = [](const LinhaDaPrevia &l) { return valor(l, "preco_venda"); },
             .width = ColumnWidth::fit()},
            {.header = QStringLiteral("Cod. Barras"),
             .text = [](const LinhaDaPrevia &l) { return valor(l, "codigo_barras"); },
             .width = ColumnWidth::value(64)},
        },
        this);
    QList<LinhaDaPrevia> primeiras;
    for (qsizetype i = 0; i < p; ++i)
        primeiras.append({int(i + 1), linhas.at(i)});
    modelo->setRows(primeiras);
    _modelo = modelo;

    auto *tabela = new QTableView(this);
    ListTable::installHeader(tabela);
    tabela->setModel(modelo);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionMode(QAbstractItemView::NoSelection);
    tabela->setFocusPolicy(Qt::NoFocus);
    tabela->setWordWrap(false);
    tabela->verticalHeader()->hide();
    tabela->verticalHeader()->setDefaultSectionSize(32);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabela->setFixedHeight(std::min(250, tabela->horizontalHeader()->sizeHint().height() + int(p) * 32 + 4));
    layout->addWidget(tabela);
    if (n > linhasNaPrevia)
        layout->addWidget(ThemeKit::label(QStringLiteral("... e mais %1 produto(s)").arg(n - linhasNaPrevia),
                                          Style::TextStyle::BodyMedium, Style::Tone::Secondary, this));
    layout->addSpacing(8);

    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    Style::set(cancelar, Style::Variant::Outlined);
    ThemeKit::dialogButton(cancelar);
    _importar =
        botaoPrimario(QStringLiteral("upload"), QStringLiteral("Importar %1 produto(s)").arg(n), this);
    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(12);
    botoes->addStretch(1);
    botoes->addWidget(cancelar);
    botoes->addWidget(_importar);
    layout->addLayout(botoes);
    connect(cancelar, &QPushButton::clicked, this, [this] { done(respostaNao); });
    connect(_importar, &QPushButton::clicked, this, &QDialog::accept);
}

ImportResultDialog::ImportResultDialog(qint64 importados, const QList<ErroDeImportacao> &erros,
                                       QWidget *parent)
    : QDialog(parent) {
    setModal(true);
    setWindowTitle(QStringLiteral("Resultado da Importacao"));
    setFixedWidth(500 + 48);
    QVBoxLayout *layout = DialogKit::column(this);
    if (erros.isEmpty())
        layout->addWidget(ThemeKit::titleRow(QStringLiteral("check_circle"), &AppTheme::success,
                                             QStringLiteral("Resultado da Importacao"), this));
    else
        layout->addWidget(ThemeKit::titleRow(QStringLiteral("info"), &AppTheme::warning,
                                             QStringLiteral("Resultado da Importacao"), this));
    layout->addWidget(caixaTingida(QStringLiteral("%1 produto(s) importado(s) com sucesso.").arg(importados),
                                   AppTheme::success(), this));
    if (!erros.isEmpty()) {
        auto *caixa = caixaTingida(QStringLiteral("%1 erro(s) encontrado(s):").arg(erros.size()),
                                   AppTheme::danger(), this);
        auto *lista = new QWidget(caixa);
        auto *linhas = new QVBoxLayout(lista);
        linhas->setContentsMargins(0, 0, 0, 0);
        linhas->setSpacing(4);
        for (const ErroDeImportacao &e : erros) {
            QLabel *l = ThemeKit::label(QStringLiteral("Linha %1: %2").arg(e.linha, e.erro),
                                        Style::TextStyle::BodySmall, lista);
            l->setWordWrap(true);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            linhas->addWidget(l);
        }
        linhas->addStretch(1);
        auto *rolagem = new QScrollArea(caixa);
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidgetResizable(true);
        rolagem->setWidget(lista);
        rolagem->setMaximumHeight(200);
        rolagem->setMinimumHeight(std::min(200, lista->sizeHint().height()));
        caixa->layout()->addWidget(rolagem);
        layout->addWidget(caixa);
        // The lines refused do not hold back the others.
        if (importados > 0)
            layout->addWidget(
                ThemeKit::label(QStringLiteral("Os demais produtos foram importados normalmente."),
                                Style::TextStyle::BodyMedium, Style::Tone::Secondary, this));
    }
    layout->addSpacing(8);
    auto *fechar = botaoPrimario(QString(), QStringLiteral("Fechar"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    layout->addLayout(botoes);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace produtos_screen
