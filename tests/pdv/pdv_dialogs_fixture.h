#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "config/api_config.h"
#include "context_fixture.h"
#include "models/produto.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "widget_helpers.h"
#include "widgets/choice_row.h"
#include "widgets/snack_bar.h"

#include <memory>

// A fresh shared context against its own seeded stand-in backend, and the window the checkout's dialogs open
// over (where their messages show).
struct PdvDialogsFixture : ContextFixture {
    // Goes, with the dialogs over it, before the shared objects they read.
    std::unique_ptr<QWidget> window;

    PdvDialogsFixture() {
        window = std::make_unique<QWidget>();
        window->resize(1024, 768);
        window->show();
    }

    PdvProvider &pdv() { return context->provider<PdvProvider>(); }
    ConfiguracoesProvider &configuracoes() { return context->provider<ConfiguracoesProvider>(); }

    // A product kept by the stand-in, as the checkout's look-ups read it.
    Produto produto(qint64 id) {
        return Produto::fromJson(
            server().store().get(QStringLiteral("produtos"), id).value_or(QJsonObject()));
    }
    // A product of the given price, added to the stand-in's catalogue.
    Produto novoProduto(double preco, const QString &unidade = QStringLiteral("un")) {
        static int serial = 0;
        const QJsonObject p = server().store().create(
            QStringLiteral("produtos"),
            QJsonObject{{"descricao", QStringLiteral("Produto de teste %1").arg(++serial)},
                        {"codigo_barras", QStringLiteral("20000000%1").arg(serial)},
                        {"unidade", unidade},
                        {"preco_venda", preco},
                        {"preco_custo", preco / 2},
                        {"estoque_atual", 1000},
                        {"ativo", 1}});
        return Produto::fromJson(p);
    }
    // A cart whose total is exactly `total`, in one line.
    void carrinho(double total) { pdv().adicionarProduto(novoProduto(total)); }

    void setConfig(const QString &chave, const std::optional<QString> &valor) {
        for (const QJsonObject &c :
             server().store().find(QStringLiteral("configuracoes"), [&](const QJsonObject &c) {
                 return c.value(QStringLiteral("chave")).toString() == chave;
             }))
            server().store().remove(QStringLiteral("configuracoes"),
                                    c.value(QStringLiteral("id")).toInteger());
        if (valor)
            server().store().create(QStringLiteral("configuracoes"),
                                    QJsonObject{{"chave", chave}, {"valor", *valor}});
        awaitTask(configuracoes().carregarConfigs());
    }

    QString snack() { return snackText(window.get()); }
    SnackBar::Kind snackKind() {
        SnackBar *bar = SnackBar::current(window.get());
        return bar ? bar->kind() : SnackBar::Kind::Default;
    }
};

// The visible row of a list to choose from whose accessible name is `name`, or null.
inline ChoiceRow *linha(QWidget *root, const QString &name) {
    for (ChoiceRow *r : root->findChildren<ChoiceRow *>())
        if (r->accessibleName() == name && r->isVisible()) return r;
    return nullptr;
}

// The visible field whose accessible name is `name`, or null.
inline QLineEdit *campo(QWidget *root, const QString &name) {
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        if (e->accessibleName() == name && e->isVisible()) return e;
    return nullptr;
}

// The texts of the visible labels, no-break spaces as plain ones.
inline QStringList textos(QWidget *root) {
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty()) out << l->text().replace(QChar(0x00A0), u' ');
    return out;
}

inline QString plain(QString s) {
    return s.replace(QChar(0x00A0), u' ');
}

// Clicks a visible button or row by its accessible name, failing the test when it is missing or disabled.
#define CLICAR(root, name)                                                                                   \
    do {                                                                                                     \
        QWidget *w_ = buttonNamed((root), (name));                                                           \
        if (!w_) w_ = linha((root), (name));                                                                 \
        QVERIFY2(w_, qPrintable(QStringLiteral("nothing named ") + (name)));                                 \
        QVERIFY2(w_->isEnabled(), qPrintable(QStringLiteral("disabled: ") + (name)));                        \
        if (auto *b_ = qobject_cast<QAbstractButton *>(w_))                                                  \
            b_->click();                                                                                     \
        else                                                                                                 \
            QTest::mouseClick(w_, Qt::LeftButton);                                                           \
    } while (false)
