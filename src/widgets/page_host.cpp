/*
 * Keeps one page at a time in a layout without margins or spacing. mostrar detaches the old page,
 * hides it and defers its deletion, then asks the factory for the new page and announces the
 * change, even when the new page is null.
 */
#include "widgets/page_host.h"

#include <QVBoxLayout>

PageHost::PageHost(Fabrica fabrica, QWidget *parent)
    : QWidget(parent)
    , _fabrica(std::move(fabrica))
    , _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

void PageHost::mostrar(int indice) {
    if (_pagina) {
        QWidget *antiga = _pagina;
        _layout->removeWidget(antiga);
        antiga->hide();
        antiga->deleteLater();
    }
    _indice = indice;
    // Without a factory, or when the factory returns null, the host stays empty but still records
    // the index.
    _pagina = _fabrica ? _fabrica(indice) : nullptr;
    if (_pagina) {
        _pagina->setParent(this);
        _layout->addWidget(_pagina);
        _pagina->show();
    }
    emit paginaTrocada(indice, _pagina);
}
