#pragma once

#include <QLineEdit>

// A money field: "R$ " drawn before the text, the hint "0,00" and the money entry filter.
// Enter emits submitted() whatever the text holds (returnPressed would stay silent for a text the
// filter does not accept), so the dialog judges the value and says what is wrong.
class MoneyField : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyField(QWidget *parent = nullptr);

    static inline const QString prefix = QStringLiteral("R$ ");

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _updateMargins();
};
