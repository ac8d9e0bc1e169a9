#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

class AppContext;
class QVariantAnimation;

// One entry of the menu: icon and label in a rounded box whose look follows selection and hover.
class SidebarMenuItem : public QAbstractButton {
    Q_OBJECT
public:
    SidebarMenuItem(const QString &icon, const QString &label, int index, bool selected,
                    std::function<void(int)> onSelected, QWidget *parent = nullptr);

    int index() const { return _index; }
    QString label() const { return _label; }
    bool isSelected() const { return _selected; }
    bool isHovered() const { return _hovered; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Look {
        QColor background;
        QColor outline;
    };
    Look _target() const;
    void _animate();

    QString _icon;
    QString _label;
    int _index;
    bool _selected;
    bool _hovered = false;
    std::function<void(int)> _onSelected;
    Look _from;
    Look _shown;
    QVariantAnimation *_animation;
};

// The menu of the signed-in frame: the brand, the entries the user's rights allow under the headers
// "MÓDULOS" and "GESTAO", and the user block with "Sair". Rebuilds when the session or the theme changes.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 280;

    Sidebar(AppContext &context, int selectedIndex, std::function<void(int)> onSelected,
            QWidget *parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    // Marks the entry of this index; the checkout entry is never marked.
    void setSelectedIndex(int index);

private:
    void _build();

    AppContext &_context;
    int _selectedIndex;
    std::function<void(int)> _onSelected;
    QWidget *_content = nullptr;
};
