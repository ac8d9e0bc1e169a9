#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

// One icon of the icon font whose colour is read when it paints, so that it follows the theme.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(QString name, int size, std::function<QColor()> color, QWidget *parent = nullptr);

    const QString &name() const { return _name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    int _size;
    std::function<QColor()> _color;
};
