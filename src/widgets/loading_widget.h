#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class Spinner;

// A whole page at work: a spinner in the primary colour and a muted message under it, in the middle.
//   auto *carregando = new LoadingWidget(QStringLiteral("Carregando dados..."), this);
class LoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoadingWidget(const QString &message, QWidget *parent = nullptr);

    QString message() const;
    Spinner *spinner() const { return _spinner; }

private:
    Spinner *_spinner;
    QLabel *_message;
};
