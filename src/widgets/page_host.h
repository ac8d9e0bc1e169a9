#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// Shows one page at a time, built by a factory when it is chosen and deleted when another one is: a page
// holds no state while it is not shown, and loads afresh each time it comes back (unlike a QTabWidget,
// which keeps every page alive). Put it under a tab bar or a row of chips:
//   auto *host = new PageHost([this](int i) { return criarPagina(i); }, this);
//   connect(tabBar, &QTabBar::currentChanged, host, &PageHost::mostrar);
//   host->mostrar(0);
class PageHost : public QWidget {
    Q_OBJECT
public:
    // The factory answers the page of an index (the host takes it over); nullptr leaves the host empty.
    using Fabrica = std::function<QWidget *(int indice)>;

    explicit PageHost(Fabrica fabrica, QWidget *parent = nullptr);

    // Builds the page of `indice` and deletes the one shown before, also when it is the same index (the page
    // starts afresh). The old page leaves the screen at once and is deleted once control is back in the
    // event loop, so a page may ask for its own replacement from one of its slots.
    void mostrar(int indice);

    QWidget *pagina() const { return _pagina; }
    // The index of the page shown; -1 before the first.
    int indice() const { return _indice; }

signals:
    void paginaTrocada(int indice, QWidget *pagina);

private:
    Fabrica _fabrica;
    QVBoxLayout *_layout;
    QPointer<QWidget> _pagina;
    int _indice = -1;
};
