#pragma once

#include <QToolButton>

// A flat button of an icon alone (refresh, print) in the secondary text colour; its text is the tool-tip and
// the name for assistive technology.
class IconButton : public QToolButton {
public:
    IconButton(const QString &icone, const QString &texto, QWidget *parent = nullptr);
};
