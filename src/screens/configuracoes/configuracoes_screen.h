#pragma once

#include <QWidget>

class AppContext;
class ConfiguracoesProvider;
class PageHost;
class QTabBar;

// The settings screen (menu entry 17, administrators only): a title row with "Atualizar" over a tab bar
// and the page of the selected tab (company, users, system, appearance, backup). A page is built when its
// tab is chosen and deleted when another is, so it reads what it shows afresh each time. The screen keeps
// the configuration entries and the users fresh: it loads both when it opens, on "Atualizar" and once per
// change of tab.
class ConfiguracoesScreen : public QWidget {
    Q_OBJECT
public:
    enum Aba { Empresa, Usuarios, Sistema, Aparencia, Backup };

    explicit ConfiguracoesScreen(AppContext &context, QWidget *parent = nullptr);

    QTabBar *tabBar() const { return _tabController; }
    PageHost *paginas() const { return _paginas; }

    // Starts both loads of the provider, without waiting for either.
    void _loadData();
    // The tab bar's change: a real switch of tab (choosing the tab shown is none) loads both lists once.
    void _onTabChanged(int indice);

private:
    QWidget *_criarPagina(int indice);

    AppContext &_context;
    ConfiguracoesProvider &_provider;
    QTabBar *_tabController;
    PageHost *_paginas;
};
