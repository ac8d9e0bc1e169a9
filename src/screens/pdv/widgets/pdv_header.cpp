/*
 * Draws the checkout's top band: a large, capitalised product name above a smaller
 * quantity-and-price line, both on a horizontal gradient, plus a menu button that runs the exit
 * callback. On every PdvProvider change, the last product is re-read and its line is looked up in
 * the cart. The full name is kept in `_produto` and is only elided when written into the label,
 * and again on each resize. So produtoTexto returns the whole name while the label may show it cut
 * short.
 */
#include "screens/pdv/widgets/pdv_header.h"

#include "helpers/formatting.h"
#include "providers/pdv_provider.h"
#include "theme/app_theme.h"
#include "widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

PdvHeader::PdvHeader(PdvProvider &provider, std::function<void()> onExit, QWidget *parent)
    : QWidget(parent)
    , _provider(provider)
    , _onExit(std::move(onExit)) {
    setObjectName(QStringLiteral("pdvHeader"));
    // paintEvent fills every pixel with the gradient, so Qt is told it need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 16, 12);
    row->setSpacing(16);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    _produtoLabel = new QLabel(this);
    _produtoLabel->setObjectName(QStringLiteral("pdvHeaderProduto"));
    _detalheLabel = new QLabel(this);
    _detalheLabel->setObjectName(QStringLiteral("pdvHeaderDetalhe"));
    QFont grande = _produtoLabel->font();
    grande.setPixelSize(AppTheme::pixelSize(Style::TextStyle::DisplayMedium));
    grande.setBold(true);
    _produtoLabel->setFont(grande);
    QFont medio = _detalheLabel->font();
    medio.setPixelSize(AppTheme::pixelSize(Style::TextStyle::HeadlineSmall));
    medio.setWeight(QFont::DemiBold);
    _detalheLabel->setFont(medio);
    for (QLabel *l : {_produtoLabel, _detalheLabel}) {
        Style::set(l, Style::Tone::OnPrimary);
        // A minimum width of 1 lets the layout squeeze the labels below their text width; _elidir
        // then shortens the name to fit.
        l->setMinimumWidth(1);
    }
    textos->addWidget(_produtoLabel);
    textos->addWidget(_detalheLabel);
    row->addLayout(textos, 1);

    _menu = new QToolButton(this);
    // The name the frame and its tests know the way out by.
    _menu->setObjectName(QStringLiteral("pdvMenu"));
    _menu->setFixedSize(44, 44);
    _menu->setIcon(Icons::icon(QStringLiteral("menu"), AppTheme::onPrimary(), 26));
    _menu->setIconSize(QSize(26, 26));
    _menu->setToolTip(QStringLiteral("Menu"));
    _menu->setAccessibleName(QStringLiteral("Menu"));
    _menu->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps a click on the menu from taking keyboard focus away from whichever widget
    // holds it.
    _menu->setFocusPolicy(Qt::NoFocus);
    Style::set(_menu, Style::Variant::OnPrimary);
    row->addWidget(_menu, 0, Qt::AlignVCenter);
    connect(_menu, &QToolButton::clicked, this, [this] {
        // An empty onExit makes the button do nothing instead of throwing std::bad_function_call.
        if (_onExit) _onExit();
    });

    connect(&_provider, &PdvProvider::changed, this, &PdvHeader::_atualizar);
    _atualizar();
}

QString PdvHeader::produtoTexto() const {
    return _produto;
}

QString PdvHeader::detalheTexto() const {
    return _detalheLabel->text();
}

void PdvHeader::_atualizar() {
    const auto &produto = _provider.ultimoProduto();
    _produto = produto ? produto->descricao.toUpper() : QStringLiteral("AGUARDANDO PRODUTO...");
    QString detalhe;
    if (produto && !_provider.isEmpty()) {
        // The line the last product went into (a product scanned again grows its first line), at the price
        // that line is charged (the wholesale price from its minimum on). When that line is gone, nothing is
        // shown rather than another product's quantity under this name.
        for (int i = 0; i < _provider.quantidadeLinhas(); ++i) {
            const CartItem &item = _provider.item(i);
            if (item.produtoId != produto->id) continue;
            detalhe = item.quantidadeFormatada() + QStringLiteral(" x ") + formatMoney(item.precoUnitario());
            // Fractional items get the price's unit appended after a slash, so the line reads
            // quantity x price/unit.
            if (item.isFracionario()) detalhe += QLatin1Char('/') + item.unidadePreco();
            break;
        }
    }
    // An empty second line keeps its height, so the band does not jump as products come and go.
    _detalheLabel->setText(detalhe);
    _produtoLabel->setAccessibleName(_produto);
    _elidir();
}

void PdvHeader::_elidir() {
    // The label can be 0 pixels wide before the first layout pass; clamping keeps a positive width
    // for elidedText.
    const int largura = std::max(1, _produtoLabel->width());
    _produtoLabel->setText(_produtoLabel->fontMetrics().elidedText(_produto, Qt::ElideRight, largura));
    // The tooltip always carries the full name, so a name cut short in the label can still be read
    // whole.
    _produtoLabel->setToolTip(_produto);
}

void PdvHeader::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The name is cut again for the label's new width.
    _elidir();
}

void PdvHeader::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The gradient runs left to right: primaryDark at the left edge, primaryColor at mid-width and
    // accent at the right edge.
    QLinearGradient gradiente(rect().topLeft(), rect().topRight());
    gradiente.setColorAt(0.0, AppTheme::primaryDark());
    gradiente.setColorAt(0.5, AppTheme::primaryColor());
    gradiente.setColorAt(1.0, AppTheme::accent());
    p.fillRect(rect(), gradiente);
}
