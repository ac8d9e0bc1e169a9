#pragma once

#include <QWidget>

class AppContext;

// The signed-in frame: the sidebar and one screen at a time.
class AppShell : public QWidget
{
    Q_OBJECT
public:
    explicit AppShell(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &_context;
};
