#pragma once

#include "helpers/load_sequence.h"
#include "models/devolucao.h"
#include "models/devolucao_documento.h"
#include "models/nova_devolucao.h"
#include "models/venda_documento.h"
#include "providers/devolucoes_answers.h"
#include "screens/pdv/dialog_session.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DevolucoesProvider;

// The exchange and return at the checkout, without its widgets: the search (by number or by amount, the
// sales found, the loading flag, the error text), the return being built from the loaded sale with its type,
// refund and reason, and the flow: searching, loading a sale, confirming, and loading the sale again after a
// refusal. Every request goes through the returns provider. TrocaDevolucaoDialog shows it.
//
// Each search starts over (the loaded sale, its lines and the sales found go); the newest one decides what is
// shown, and an older answer that comes later is dropped. The type, refund and reason survive the searches.
//
// While a return sent is in doubt (DevolucoesProvider::devolucaoIncerta) what it sends stays as it was sent:
// the searches, the lines, the quantities, the type, the refund and the reason refuse every change until the
// search for it settles it.
class TrocaDevolucaoSession : public DialogSession {
    Q_OBJECT
public:
    explicit TrocaDevolucaoSession(DevolucoesProvider &provider, QObject *parent = nullptr);

    // The search looks for an amount ("Por valor"), not a number.
    bool porValor() const { return _porValor; }
    // A search or a sale's load runs.
    bool isLoading() const { return _loading; }
    // What the red box says.
    const std::optional<QString> &erro() const { return _erro; }
    const std::optional<VendaDocumento> &venda() const { return _devolucao.venda(); }
    const QList<ItemDevolucao> &itens() const { return _devolucao.itens(); }
    // The sales that matched an amount, when more than one did.
    const std::optional<QList<VendaEncontrada>> &encontradas() const { return _encontradas; }
    // "devolucao" or "troca".
    const QString &tipo() const { return _tipo; }
    // "dinheiro", "credito" or "troca".
    const QString &forma() const { return _forma; }
    const QString &motivo() const { return _motivo; }
    const QString &outroMotivo() const { return _outroMotivo; }
    int _itensSelecionados() const { return _devolucao.selecionados(); }
    double _valorTotalDevolucao() const { return _devolucao.valorTotal(); }

    // The mode chips: the sales found and the error text go; a loaded sale stays.
    void _setModo(bool porValor);
    // The number as typed; an empty one (once trimmed) does nothing.
    QCoro::Task<> _buscarVenda(QString numero);
    // The amount as typed, read in pt_BR; none or not above 0 only says so.
    QCoro::Task<> _buscarPorValor(QString valor);
    // Starts over and loads the sale with that number; answers whether it is now loaded (false also when a
    // newer search took its place or the view went away).
    QCoro::Task<bool> _carregarVenda(QString numero);

    // Ticks or unticks a line (one with nothing left is never ticked).
    void alternar(int linha);
    // A quantity typed for a ticked line, read leniently (letters are 0) and kept within what it still has.
    void limitarQuantidade(int linha, const QString &texto);
    void setTipo(QString tipo);
    void setForma(QString forma);
    void setMotivo(QString motivo);
    // The text that stands for the reason "Outro".
    void setOutroMotivo(QString texto);
    // The reason sent: the chosen one, or for "Outro" its text, trimmed.
    QString _motivoEscolhido() const;
    // The return document of the ticked lines.
    DevolucaoDocumento documento() const;

    // Before anything is sent: an empty text when there is nothing to send, "Informe o motivo da devolucao"
    // (also in the red box) when "Outro" has no text; none when it may go.
    std::optional<QString> recusa();
    // Records the return. A refusal loads the sale again (what may still come back is current) and keeps the
    // failure's text in the red box above it; only a failure of that load replaces the text.
    QCoro::Task<Envio> _confirmar();
    // Looks for the return whose answer never came among the sale's returns.
    QCoro::Task<Busca> _verificar();
    // More than one return of the server looks like the one sent: the user sends it all the same.
    void reenviarMesmoAssim();
    // Or gives the return in doubt up, without knowing whether it was recorded.
    void desistir();
    // Or the user names one of them as the one sent: it completes as a return found by the search.
    QCoro::Task<Busca> _escolher(RegistroParecido escolhida);
    // Opened over a return in doubt: what was sent, as it was sent (its sale, the lines and quantities, the
    // type, the refund and the reason); answers the failure met, or none when there is no return in doubt.
    std::optional<QString> _restaurarDevolucaoIncerta();
    // "Devolucao #12 processada — R$ 25,90", once recorded or found.
    const QString &mensagemSucesso() const { return _mensagemSucesso; }
    // A text for the red box from outside the flow (where a return sent without answer stands).
    void mostrarErro(QString texto);

    // "Devolucao #12 processada — R$ 25,90", or without what the answer lacked.
    static QString _mensagemDe(const std::optional<Devolucao> &devolucao);

signals:
    // The search state changed: the mode, the loading flag, the error text, the sale.
    void changed();
    // The sale's lines were replaced (a sale loaded, or dropped by a new search); before changed().
    void itensTrocados();
    // The sales found were replaced or dropped; before changed().
    void encontradasMudaram();

private:
    // A return sent is in doubt: nothing that would change what it sends goes through.
    bool _emDuvida() const;
    // The first step of a load and of an amount search that is sent.
    void _resetarParaBusca();
    QCoro::Task<> _recarregarAposFalha(QString erro);

    DevolucoesProvider &_provider;
    bool _porValor = false;
    bool _loading = false;
    std::optional<QString> _erro;
    NovaDevolucao _devolucao{NovaDevolucao::Fluxo::Pdv};
    std::optional<QList<VendaEncontrada>> _encontradas;
    QString _tipo = DevolucaoDocumento::tipoDevolucao;
    QString _forma = QStringLiteral("dinheiro");
    QString _motivo;
    QString _outroMotivo;
    // The newest search decides what is shown; an older answer that comes later is dropped.
    LoadSequence _buscas;
    QString _mensagemSucesso;
};
