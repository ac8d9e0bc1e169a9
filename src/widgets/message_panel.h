#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// What a list area shows instead of its rows (nothing yet, nothing found, a failure): a large icon and a
// title in the middle, then the detail lines and button added, in that order.
//   auto *erro = new MessagePanel(QStringLiteral("error_outline"), &AppTheme::danger,
//                                 QStringLiteral("Erro ao carregar movimentos"), area);
//   QLabel *texto = erro->addDetail();
//   erro->addRetry([this] { _provider.carregarMovimentos(); });
class MessagePanel : public QWidget {
    Q_OBJECT
public:
    MessagePanel(const QString &icon, std::function<QColor()> iconColor, const QString &title,
                 QWidget *parent = nullptr);

    // A smaller, muted line under what is there.
    QLabel *addDetail(const QString &text = {});
    // A button under what is there (the panel takes it).
    void addButton(QPushButton *button);
    // "Tentar novamente" (outlined, with the refresh icon) under what is there, running `tentar`: the one
    // retry of a failed load.
    QPushButton *addRetry(std::function<void()> tentar);

private:
    QVBoxLayout *_layout;
};
