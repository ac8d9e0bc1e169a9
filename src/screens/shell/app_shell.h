#pragma once

#include "providers/menu_entries.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AppContext;
class Sidebar;

// The signed-in frame: the sidebar and the screen of the selected menu entry, or the checkout alone and full
// screen. Every sign-in builds a new frame: the dashboard selected, the checkout mode off.
class AppShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int checkoutIndex = MenuIndex::pdv;

    explicit AppShell(AppContext &context, QWidget *parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    bool isPdvMode() const { return _pdvMode; }
    // The screen shown beside the sidebar, or the checkout in checkout mode.
    QWidget *currentScreen() const;
    // None in checkout mode.
    Sidebar *sidebar() const;

private:
    void _onMenuSelected(int index);
    void _exitPdv();
    // Gives the window back the state it had before the checkout took it full screen.
    void _restoreWindowState();
    QCoro::Task<> _carregarTema();
    void _rebuild();
    QWidget *_createScreen(int index);
    static void _discard(QWidget *widget);

    AppContext &_context;
    int _selectedIndex = 0;
    bool _pdvMode = false;
    Qt::WindowStates _stateBeforePdv;

    QPointer<QWidget> _menuFrame;
    QPointer<Sidebar> _sidebar;
    QPointer<QWidget> _screen;
    int _screenIndex = -1;
    QPointer<QWidget> _pdvScreen;
};
