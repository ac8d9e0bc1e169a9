/*
 * Builds the exchange dialog's item table and the small widgets the dialog puts together.
 * ItensModel shows the session's ItemDevolucao lines in six columns. A tick reaches it through
 * setData, goes to the session's alternar, and the row is then replaced with the session's own
 * line. ProdutoDelegate paints a fully returned item's description over a red "Ja devolvido".
 * MarcaDelegate paints the tick box itself and turns a left-button release or Space/Select on the
 * current row into a setData call. The free functions build tinted boxes, radio groups, the
 * "Devolver" field and found-sale rows, and hand inner widgets back through out-pointers.
 */
#include "screens/pdv/troca_devolucao_delegates.h"

#include "helpers/formatting.h"
#include "screens/pdv/troca_devolucao_session.h"
#include "screens/pdv/troca_devolucao_textos.h"
#include "theme/app_theme.h"
#include "widgets/accessible_choice.h"
#include "widgets/icon_label.h"
#include "widgets/theme_kit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace troca_devolucao {

// The columns must stay in the order of the Coluna enum (ColunaMarca first, ColunaDevolver last),
// because tabelaItens and the dialog address cells by those values. A ticked line's "Devolver"
// text is empty because the dialog lays an editable field over that cell; an unticked line shows a
// dash.
ItensModel::ItensModel(TrocaDevolucaoSession &sessao, QObject *parent)
    : RecordTableModel(
          {
              {.header = QString(),
               .text = {},
               .checkState =
                   [](const ItemDevolucao &i) { return i.selecionado ? Qt::Checked : Qt::Unchecked; },
               // Ticks reach the return through the model (ItensModel::setData).
               .setCheckState = [](ItemDevolucao &, Qt::CheckState) { return false; },
               .accessibleText =
                   [](const ItemDevolucao &i) { return QStringLiteral("Devolver ") + i.descricao; }},
              {.header = QStringLiteral("Produto"),
               .text = [](const ItemDevolucao &i) { return i.descricao; },
               .toolTip = [](const ItemDevolucao &i) { return i.descricao; }},
              {.header = QStringLiteral("Preco"),
               .text = [](const ItemDevolucao &i) { return formatMoney(i.precoUnitario); },
               .alignment = Qt::AlignRight | Qt::AlignVCenter},
              {.header = QStringLiteral("Orig."),
               .text = [](const ItemDevolucao &i) { return devolucao::fmtQtd(i.quantidadeVendida); },
               .alignment = Qt::AlignCenter},
              {.header = QStringLiteral("Disp."),
               .text = [](const ItemDevolucao &i) { return devolucao::fmtQtd(i.quantidadeDisponivel); },
               .alignment = Qt::AlignCenter,
               .foreground =
                   [](const ItemDevolucao &i) {
                       // Red once nothing is left to return, green while some quantity may still
                       // come back.
                       return i.totalmenteDevolvido() ? AppTheme::danger() : AppTheme::success();
                   },
               .font = [](const ItemDevolucao &) { return boldFont(); }},
              {.header = QStringLiteral("Devolver"),
               .text = [](const ItemDevolucao &i) { return i.selecionado ? QString() : QStringLiteral("-"); },
               .alignment = Qt::AlignCenter},
          },
          parent)
    , _sessao(sessao) {}

// A fully returned item loses both flags. MarcaDelegate checks both, so it ignores clicks and
// Space on that item and draws its box at 40% opacity. The rowCount bound keeps record() within
// range.
Qt::ItemFlags ItensModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = RecordTableModel::flags(index);
    if (index.isValid() && index.row() < rowCount() && record(index.row()).totalmenteDevolvido())
        f &= ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    return f;
}

bool ItensModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Only check-state changes are taken; other roles and out-of-range rows report no change.
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
    const ItemDevolucao &item = record(index.row());
    const bool marcar = Qt::CheckState(value.toInt()) == Qt::Checked;
    // The session's alternar toggles rather than sets, so this guard keeps it in step with the
    // requested state. A repeated Checked on an already ticked row returns false instead of
    // unticking it. Example: row 2 is unticked and Checked arrives; marcar (true) differs from
    // selecionado (false), so row 2 toggles.
    if (item.totalmenteDevolvido() || marcar == item.selecionado) return false;
    _sessao.alternar(index.row());
    // The row is re-read from the session, so it shows what the session stored rather than what
    // was asked.
    mostrar(index.row());
    return true;
}

void ItensModel::mostrar(int row) {
    // Copies the session's line into the model; row must be valid in both the session's list and
    // the model.
    replaceRecord(row, _sessao.itens().at(row));
}

namespace {

// The description on its line, cut with an ellipsis, and "Ja devolvido" in red under it for an item
// that has all come back.
class ProdutoDelegate : public QStyledItemDelegate {
public:
    ProdutoDelegate(const ItensModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , _model(model) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // Only the Produto column uses this delegate, and only a fully returned item gets the
        // two-line drawing.
        const bool devolvido = _model->record(index.row()).totalmenteDevolvido();
        if (!devolvido) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString descricao = opt.text;
        // The text is cleared so the style paints only the background and selection, not the
        // description a second time.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // The cell is inset, then split at its middle, with the description aligned to the bottom
        // of the upper half and the label to the top of the lower half. Example: a 46 px row at
        // top 0 gives an area from 4 to 41, so meio = 4 + 38/2 = 23. The description fills 4..23
        // and the label starts at 24 with height 41 - 23 = 18.
        const QRect area = opt.rect.adjusted(6, 4, -6, -4);
        const int meio = area.top() + area.height() / 2;
        painter->save();
        painter->setPen(AppTheme::textMuted());
        painter->drawText(QRect(area.left(), area.top(), area.width(), meio - area.top()),
                          Qt::AlignLeft | Qt::AlignBottom,
                          opt.fontMetrics.elidedText(descricao, Qt::ElideRight, area.width()));
        QFont pequeno = opt.font;
        // The label is drawn at 85% of the cell font's size.
        pequeno.setPointSizeF(pequeno.pointSizeF() * 0.85);
        painter->setFont(pequeno);
        painter->setPen(AppTheme::danger());
        painter->drawText(QRect(area.left(), meio + 1, area.width(), area.bottom() - meio),
                          Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Ja devolvido"));
        // Restoring keeps the muted pen and the smaller font from reaching later cells.
        painter->restore();
    }

private:
    const ItensModel *_model;
};

// The tick of a line, drawn large and centred in the theme's colours (the style's own box barely shows
// on the dark surfaces); a click anywhere in the cell, or Space on the view's current row, ticks or unticks
// an item that may still come back.
class MarcaDelegate : public QStyledItemDelegate {
public:
    // Parented to the view, so the view deletes it. It filters the view's keys to catch Space;
    // _coluna is the tick column that Space maps the current row to.
    MarcaDelegate(int coluna, QAbstractItemView *view)
        : QStyledItemDelegate(view)
        , _coluna(coluna)
        , _view(view) {
        view->installEventFilter(this);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Without the check-indicator feature the style draws only the background, and the box
        // below replaces its own.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const bool ativo = index.flags() & Qt::ItemIsEnabled;
        const bool marcado = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // An 18×18 box is drawn in its own coordinates and moved so its centre sits on the cell's
        // centre.
        const QRectF caixa(QPointF(0, 0), QSizeF(18, 18));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(option.rect).center() - caixa.center());
        // Disabled (fully returned) items are drawn at 40% opacity.
        if (!ativo) painter->setOpacity(0.4);
        const QColor cor = marcado ? AppTheme::primaryColor() : AppTheme::textSecondary();
        painter->setPen(QPen(cor, 2));
        painter->setBrush(marcado ? cor : QColor(Qt::transparent));
        // Inset by 1 px so the 2 px pen stays inside the 18 px box.
        painter->drawRoundedRect(caixa.adjusted(1, 1, -1, -1), 4, 4);
        if (marcado) {
            painter->setPen(QPen(AppTheme::onPrimary(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPolyline(QPolygonF({QPointF(4.5, 9.5), QPointF(7.8, 12.8), QPointF(13.5, 6)}));
        }
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &,
                     const QModelIndex &index) override {
        // Presses and double-clicks on a tickable cell are swallowed, and only a left-button
        // release toggles, so each release over the cell toggles once.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
        if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress)
            return true; // the release ticks
        if (event->type() != QEvent::MouseButtonRelease) return false;
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton) return false;
        return alternar(model, index);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Space or Select with a current index toggles the tick column of that row. The key is
        // consumed even when the row cannot be ticked, so the view never handles that Space
        // itself; other keys pass through.
        if (watched != _view || event->type() != QEvent::KeyPress) return false;
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex atual = _view->currentIndex();
        if ((tecla != Qt::Key_Space && tecla != Qt::Key_Select) || !atual.isValid()) return false;
        const QModelIndex marca = atual.siblingAtColumn(_coluna);
        if ((marca.flags() & Qt::ItemIsUserCheckable) && (marca.flags() & Qt::ItemIsEnabled))
            alternar(_view->model(), marca);
        return true;
    }

private:
    static bool alternar(QAbstractItemModel *model, const QModelIndex &index) {
        // Asks for the opposite of the state the model reports; the model decides whether it
        // applies and returns the result.
        const bool marcado = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, marcado ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    int _coluna;
    QAbstractItemView *_view;
};

} // namespace

// Both delegates are parented to the table and go with it. Editing is off because ticks come from
// MarcaDelegate and quantities from the dialog's fields. Scroll bars are off because the dialog
// sizes the table to its rows and scrolls its whole body.
QTableView *tabelaItens(ItensModel *model, QWidget *parent) {
    auto *tabela = new QTableView(parent);
    tabela->setObjectName(QStringLiteral("itensDevolucao"));
    tabela->setModel(model);
    tabela->setItemDelegateForColumn(ColunaProduto, new ProdutoDelegate(model, tabela));
    tabela->setItemDelegateForColumn(ColunaMarca, new MarcaDelegate(ColunaMarca, tabela));
    // The arrows move a highlighted current line and Space ticks it.
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    tabela->setFocusPolicy(Qt::StrongFocus);
    tabela->setTabKeyNavigation(false);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->verticalHeader()->hide();
    // kAlturaLinha (46) is also what the dialog multiplies by the row count to size the table.
    tabela->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabela->setWordWrap(false);
    QHeaderView *cabecalho = tabela->horizontalHeader();
    // Only Produto stretches; the other columns take fixed widths of 40 + 100 + 60 + 60 + 90 = 350
    // px.
    cabecalho->setSectionResizeMode(QHeaderView::Fixed);
    cabecalho->setSectionResizeMode(ColunaProduto, QHeaderView::Stretch);
    cabecalho->resizeSection(ColunaMarca, 40);
    cabecalho->resizeSection(ColunaPreco, 100);
    cabecalho->resizeSection(ColunaOrig, 60);
    cabecalho->resizeSection(ColunaDisp, 60);
    cabecalho->resizeSection(ColunaDevolver, 90);
    return tabela;
}

QString clienteOuConsumidor(const std::optional<QString> &clienteNome) {
    // Both a missing name and an empty name give "Consumidor".
    const QString cliente = clienteNome.value_or(QString());
    return cliente.isEmpty() ? QStringLiteral("Consumidor") : cliente;
}

QFrame *caixaTingida(const QString &nome, const QColor &cor, QWidget *parent) {
    auto *caixa = new QFrame(parent);
    caixa->setObjectName(nome);
    ThemeKit::tintBox(caixa, cor, 8, 0.12, 0.35);
    return caixa;
}

QFrame *caixaErro(QLabel **texto, QWidget *parent) {
    // The label is made here and returned through texto so the caller can set the message later.
    QFrame *caixa = caixaTingida(QStringLiteral("caixaErro"), AppTheme::danger(), parent);
    auto *layout = new QHBoxLayout(caixa);
    layout->setContentsMargins(12, 10, 12, 10);
    // Aligned to the top so the icon stays beside the first line when the text wraps.
    layout->addWidget(new IconLabel(QStringLiteral("error_outline"), 20, &AppTheme::danger, caixa), 0,
                      Qt::AlignTop);
    *texto = new QLabel(caixa);
    (*texto)->setObjectName(QStringLiteral("textoErro"));
    (*texto)->setWordWrap(true);
    ThemeKit::tint(*texto, AppTheme::danger());
    layout->addWidget(*texto, 1);
    return caixa;
}

QVBoxLayout *grupoDeOpcoes(const QString &titulo, const QList<std::pair<QString, QString>> &opcoes,
                           const QString &escolhida, QButtonGroup **saida, QWidget *parent) {
    // The layout is returned without a parent, so the caller must add it. A button starts checked
    // only when its value equals escolhida; if none matches, none is checked.
    auto *coluna = new QVBoxLayout;
    coluna->setSpacing(4);
    coluna->setAlignment(Qt::AlignTop);
    coluna->addWidget(ThemeKit::label(titulo, Style::TextStyle::LabelLarge, Style::Tone::Secondary, parent));
    auto *botoes = new QButtonGroup(parent);
    for (const auto &[rotulo, valor] : opcoes) {
        auto *opcao = new QRadioButton(rotulo, parent);
        // The dialog reads this property in buttonClicked to pass the choice to the session.
        opcao->setProperty("valor", valor);
        opcao->setChecked(valor == escolhida);
        AccessibleChoice::enable(opcao);
        botoes->addButton(opcao);
        coluna->addWidget(opcao);
    }
    *saida = botoes;
    return coluna;
}

QWidget *campoDevolver(const ItemDevolucao &item, QLineEdit **campo) {
    // The box has no parent here; the dialog gives it to the table with setIndexWidget and sets
    // the field's text itself.
    auto *caixa = new QWidget;
    auto *layout = new QHBoxLayout(caixa);
    layout->setContentsMargins(8, 6, 8, 6);
    *campo = new QLineEdit(caixa);
    (*campo)->setObjectName(QStringLiteral("quantidadeDevolver"));
    (*campo)->setAlignment(Qt::AlignCenter);
    (*campo)->setAccessibleName(QStringLiteral("Devolver ") + item.descricao);
    layout->addWidget(*campo);
    return caixa;
}

QPushButton *linhaEncontrada(const VendaEncontrada &venda, QWidget *parent) {
    const QString &numero = venda.numero;
    auto *linha = new QPushButton(parent);
    linha->setObjectName(QStringLiteral("vendaEncontrada"));
    linha->setCursor(Qt::PointingHandCursor);
    // kAlturaEncontrada (56) is also the per-row height the dialog uses to size the found-sales
    // list.
    linha->setFixedHeight(kAlturaEncontrada);
    ThemeKit::dialogButton(linha);
    linha->setAccessibleName(QStringLiteral("#") + numero);
    Style::set(linha, Style::Variant::Row);
    auto *layout = new QHBoxLayout(linha);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(10);
    layout->addWidget(new IconLabel(QStringLiteral("receipt"), 20, &AppTheme::textSecondary, linha));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(ThemeKit::label(QStringLiteral("#") + numero, Style::TextStyle::TitleSmall, linha));
    // A sale without an item count shows "?", as in "<date>  •  Consumidor  •  ? itens".
    const QString itens = venda.qtdItens.value_or(QStringLiteral("?"));
    textos->addWidget(
        ThemeKit::label(devolucao::dataComoEscrita(venda.criadoEm, QStringLiteral("dd/MM/yy HH:mm")) +
                            QStringLiteral("  •  ") + clienteOuConsumidor(venda.clienteNome) +
                            QStringLiteral("  •  ") + itens + QStringLiteral(" itens"),
                        Style::TextStyle::BodySmall, Style::Tone::Secondary, linha));
    layout->addLayout(textos, 1);
    QLabel *valor = ThemeKit::label(formatMoney(venda.valorTotal), Style::TextStyle::TitleSmall,
                                    Style::Tone::Success, linha);
    layout->addWidget(valor);
    layout->addWidget(new IconLabel(QStringLiteral("chevron_right"), 20, &AppTheme::textMuted, linha));
    return linha;
}

} // namespace troca_devolucao
