#pragma once

#include <QCoroTask>
#include <QDialog>

#include <functional>

class BusyButton;
class CaixasProvider;
class MoneyField;
class QLabel;
class QPushButton;

// The dialog other areas show when they need an open register and the one at hand is closed: it asks
// for the float and opens the register selected in CaixasProvider at the moment of confirming.
//
// It never closes itself: after a successful opening it runs onAberto (and stays busy), and "Voltar"
// runs onVoltar; the opener closes it in both. Escape and the window's close button do nothing, so it
// must be answered. Select the register to open in the provider beforehand.
class AbrirCaixaDialog : public QDialog {
    Q_OBJECT
public:
    AbrirCaixaDialog(CaixasProvider &provider, std::function<void()> onAberto, std::function<void()> onVoltar,
                     QWidget *parent = nullptr);

    // The usual opener: shows the dialog over parent and answers true once the register was opened,
    // false when the user went back (or the parent went away).
    static QCoro::Task<bool> pedirAbertura(CaixasProvider &provider, QWidget *parent);

    bool isBusy() const { return _busy; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QCoro::Task<> _confirmar();
    void _setBusy(bool busy);
    void _atualizarSubtitulo();

    CaixasProvider &_provider;
    std::function<void()> _onAberto;
    std::function<void()> _onVoltar;
    QLabel *_subtitulo;
    MoneyField *_valor;
    QPushButton *_voltar;
    BusyButton *_abrir;
    bool _busy = false;
};
