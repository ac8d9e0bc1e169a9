#pragma once

#include "helpers/clock.h"
#include "models/formas_pagamento.h"
#include "screens/financeiro/situacao.h"
#include "services/mudanca_pendente.h"
#include "widgets/request_dialog.h"

#include <QColor>
#include <QDate>
#include <QStringList>

#include <functional>

class DateField;
class QComboBox;

// Settles the whole amount of a pending payable, receivable or instalment: the user picks the method and the
// day (from 1 January 2020 to today), the amount is only shown. Answers Accepted after the provider wrote it
// and reloaded; a failure shows "Erro: " and its text and keeps the dialog as filled.
class BaixaDialog : public RequestDialog {
    Q_OBJECT
public:
    struct Config {
        QString titulo;
        // The summary box: its first line, the amount in its colour, the due day and the lines under them
        // ("Fornecedor: ..."; the absent ones left out by the caller).
        QString resumo;
        double valor = 0;
        std::function<QColor()> corValor;
        QDate vencimento;
        QStringList detalhes;
        QList<FormaPagamento> formas;
        QString rotuloForma;
        QString rotuloData;
        QString confirmar;
        QString sucesso;
        // The write: the method's code and the day. Its failure reaches the dialog; unanswered
        // (outcomeUnknown), the dialog says the outcome is unknown and its next confirmation first runs
        // `verificar` (the provider's look at the row).
        std::function<QCoro::Task<>(QString, QDate)> quitar;
        std::function<QCoro::Task<ApuracaoDaMudanca>()> verificar;
        // How the dialog names the settlement once its answer is lost.
        LostAnswerRecord perdido{QStringLiteral("o pagamento"), QStringLiteral("Pagamento")};
        Clock relogio = systemClock();
    };

    explicit BaixaDialog(Config config, QWidget *parent = nullptr);

    QString forma() const;
    QDate data() const;
    QComboBox *campoForma() const { return _forma; }
    DateField *campoData() const { return _data; }

protected:
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;

private:
    Config _config;
    QComboBox *_forma = nullptr;
    DateField *_data = nullptr;
};

// The payment of one store-credit instalment: the settlement without "boleto".
class PagamentoDialog : public BaixaDialog {
    Q_OBJECT
public:
    using BaixaDialog::BaixaDialog;
};
