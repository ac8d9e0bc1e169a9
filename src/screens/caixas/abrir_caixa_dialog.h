#pragma once

#include "widgets/request_dialog.h"

#include <functional>

class CaixasProvider;
class MoneyField;
class QLabel;

// The dialog other areas show when they need an open register and the one at hand is closed: it asks
// for the float and opens the register selected in CaixasProvider at the moment of confirming.
//
// It never closes itself: after a successful opening it runs onAberto (and stays busy), and "Voltar"
// runs onVoltar; the opener closes it in both. Escape and the window's close button do nothing, so it
// must be answered. Select the register to open in the provider beforehand.
class AbrirCaixaDialog : public RequestDialog {
    Q_OBJECT
public:
    AbrirCaixaDialog(CaixasProvider &provider, std::function<void()> onAberto, std::function<void()> onVoltar,
                     QWidget *parent = nullptr);

    // The usual opener: shows the dialog over parent and answers true once the register was opened,
    // false when the user went back (or the parent went away).
    static QCoro::Task<bool> pedirAbertura(CaixasProvider &provider, QWidget *parent);

private:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void succeeded() override;
    void cancelled() override;
    void _atualizarSubtitulo();

    CaixasProvider &_provider;
    std::function<void()> _onAberto;
    std::function<void()> _onVoltar;
    QLabel *_subtitulo;
    MoneyField *_valor;
    // The register the last opening was sent for (the provider's selection may change meanwhile).
    qint64 _caixaEnviado = 0;
    QString _nomeEnviado;
};
