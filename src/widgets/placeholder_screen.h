#pragma once

#include <QWidget>

// The screen of an area that this build does not offer yet.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString &title, QWidget *parent = nullptr);
};
