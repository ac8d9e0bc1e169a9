#pragma once

#include "services/verificacao.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The state and flow of a checkout dialog without its widgets, so that they are tested without a window.
// Its dialog (the view) shows it, sends through it and tells it whether it is still shown: after every wait
// a session goes on only while it exists and its view is still shown, as the dialog itself would.
class DialogSession : public QObject {
public:
    // What a write sent through the session came to; a failure's or an unknown outcome's text for the view.
    struct Envio {
        Desfecho desfecho = Desfecho::Falhou;
        QString falha;
    };
    // What the search for a write whose answer never came found; a failed search's text for the view.
    struct Busca {
        ResultadoVerificacao resultado = ResultadoVerificacao::Falhou;
        QString falha;
        // Ambiguo: what the search found, named in the question.
        Parecidos parecidos;
    };

    // Whether the view is still shown; without one (a test) the session counts as shown.
    void setShown(std::function<bool()> shown) { _shown = std::move(shown); }

protected:
    using QObject::QObject;

    // After a wait: the session still exists and its view is still shown.
    template <typename S> static bool stillShown(const QPointer<S> &self) {
        const DialogSession *session = self.data();
        return session && session->shown();
    }

private:
    bool shown() const { return !_shown || _shown(); }

    std::function<bool()> _shown;
};
