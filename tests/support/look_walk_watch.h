#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "providers/theme_provider.h"

// Names every widget that goes away while Qt walks the widgets for a new look. The look is applied by the
// first handler of the theme's change (the root's); the watch opens in a handler connected before it and
// closes in one connected after it.
class VigiaDoPasseio : public QObject {
public:
    void abrirAntes(ThemeProvider &theme) {
        connect(&theme, &ThemeProvider::changed, this, [this] {
            _vivos.clear();
            for (QWidget *w : QApplication::allWidgets())
                _vivos.append({w, caminho(w)});
        });
    }
    void fecharDepois(ThemeProvider &theme) {
        connect(&theme, &ThemeProvider::changed, this, [this] {
            for (const auto &[widget, nome] : std::as_const(_vivos))
                if (!widget) apagados << nome;
            _vivos.clear();
        });
    }

    QStringList apagados;

private:
    // The widget's class and its parents' ("QWidget < QWidget < PaymentPieChart").
    static QString caminho(QWidget *w) {
        QStringList nomes;
        for (int i = 0; w && i < 4; ++i, w = w->parentWidget())
            nomes << QString::fromLatin1(w->metaObject()->className());
        return nomes.join(QStringLiteral(" < "));
    }

    QList<std::pair<QPointer<QWidget>, QString>> _vivos;
};
