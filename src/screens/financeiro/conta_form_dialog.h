#pragma once

#include "helpers/clock.h"
#include "models/conta.h"
#include "models/conta_draft.h"
#include "providers/financeiro_answers.h"
#include "widgets/form_dialog.h"

#include <QList>

#include <functional>
#include <optional>

class DateField;
class MoneyField;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

// Records a new payable or receivable, or edits a pending one: description, amount, due day (from 1 January
// 2020 to 1 January 2030; a new one is due 30 days from now), type, the supplier or customer chosen from a
// look-up of 500, the purchase or sale number and free information. Answers Accepted once the provider
// wrote it and reloaded. A new account whose answer never came is looked for before it goes again.
//
// The choice shows "Nenhum" for a partner the look-up did not bring (not among the 500, or the look-up
// failed), yet keeps the account's own until the user picks another, so an edit never loses it unseen.
class ContaFormDialog : public RecordFormDialog<Conta, ContaDraft> {
    Q_OBJECT
public:
    struct Config {
        QString tituloNova; // "Nova Conta a Pagar"
        QString dicaTipo;
        QString rotuloPessoa;   // "Fornecedor"
        QString rotuloNumero;   // "N. Compra"
        QString numeroInvalido; // "ID de compra invalido. Use apenas numeros."
        std::function<QCoro::Task<QList<PessoaEscolha>>()> carregarPessoas;
        // Creates (no id) or updates the account.
        std::function<QCoro::Task<>(std::optional<qint64>, ContaDraft)> salvar;
        // Whether the new account sent is pending, its answer lost; and the search for it.
        std::function<bool()> criacaoIncerta;
        std::function<QCoro::Task<ResultadoVerificacao>()> verificarCriacao;
        Clock relogio = systemClock();
    };

    ContaFormDialog(Config config, std::optional<Conta> conta, QWidget *parent = nullptr);

    ContaDraft draft() const override;

    bool carregandoPessoas() const { return _carregando; }
    QComboBox *campoPessoa() const { return _pessoa; }
    DateField *campoVencimento() const { return _vencimento; }

    QCoro::Task<> _carregarPessoas();

protected:
    std::optional<QString> refusal() override;
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    void _mostrarPessoas();

    Config _config;
    QLineEdit *_descricaoCtrl = nullptr;
    MoneyField *_valorCtrl = nullptr;
    DateField *_vencimento = nullptr;
    QLineEdit *_tipoCtrl = nullptr;
    QStackedWidget *_pessoaArea = nullptr;
    QComboBox *_pessoa = nullptr;
    QLineEdit *_numeroCtrl = nullptr;
    QPlainTextEdit *_informacoesCtrl = nullptr;
    QList<PessoaEscolha> _pessoas;
    std::optional<qint64> _pessoaEscolhida;
    bool _carregando = true;
};
