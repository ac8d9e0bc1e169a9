/*
 * Records the settlement of one entry through a dialog driven entirely by its Config. The config
 * supplies the title, summary, amount, due date, detail lines, payment forms, date clock, the
 * quitar action and an optional verificar. The constructor builds a summary card, a form combo and
 * a date field. send calls quitar with the chosen form code and date and sorts any exception into
 * unknown, found otherwise, or failure. lookUp runs verificar when the config has one.
 */
#include "screens/financeiro/baixa_dialog.h"

#include "helpers/formatting.h"
#include "services/api_exception.h"
#include "theme/app_theme.h"
#include "widgets/date_field.h"
#include "widgets/theme_kit.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BaixaDialog::BaixaDialog(Config config, QWidget *parent)
    : RequestDialog(parent)
    , _config(std::move(config)) {
    setObjectName(QStringLiteral("baixaDialog"));
    setWindowTitle(_config.titulo);
    setLostAnswerRecord(_config.perdido);
    setClosing(Closing::NotWhileBusy);
    setFixedWidth(420);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addWidget(ThemeKit::label(_config.titulo, Style::TextStyle::TitleLarge, this));

    auto *resumo = new QFrame(this);
    resumo->setObjectName(QStringLiteral("resumo"));
    Style::setCard(resumo);
    auto *box = new QVBoxLayout(resumo);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(6);
    QLabel *titulo = ThemeKit::label(_config.resumo, Style::TextStyle::TitleSmall, resumo);
    titulo->setWordWrap(true);
    box->addWidget(titulo);
    auto *linha = new QHBoxLayout;
    QLabel *valor = ThemeKit::label(QStringLiteral("Valor: ") + formatMoney(_config.valor),
                                    Style::TextStyle::TitleLarge, resumo);
    valor->setObjectName(QStringLiteral("valor"));
    // corValor is a function from the config. It is called once here, so the tint does not follow
    // later changes.
    ThemeKit::tint(valor, _config.corValor());
    linha->addWidget(valor);
    linha->addStretch(1);
    linha->addWidget(ThemeKit::label(QStringLiteral("Venc: ") + formatDate(_config.vencimento),
                                     Style::TextStyle::BodySmall, Style::Tone::Muted, resumo));
    box->addLayout(linha);
    // A long name wraps, as the description does, rather than run past the card.
    for (const QString &detalhe : _config.detalhes) {
        QLabel *linhaDetalhe =
            ThemeKit::label(detalhe, Style::TextStyle::BodySmall, Style::Tone::Muted, resumo);
        linhaDetalhe->setWordWrap(true);
        box->addWidget(linhaDetalhe);
    }
    layout->addWidget(resumo);

    _forma = DialogKit::addField(layout, _config.rotuloForma, new QComboBox(this));
    _forma->setObjectName(QStringLiteral("forma"));
    for (const FormaPagamento &f : _config.formas)
        _forma->addItem(f.rotulo, f.codigo);
    // Starts on the first form. With no forms the index is -1, and forma() returns an empty
    // string.
    _forma->setCurrentIndex(0);

    _data = DialogKit::addField(layout, _config.rotuloData,
                                new DateField(_config.relogio(), {.relogio = _config.relogio}, this));
    _data->setObjectName(QStringLiteral("data"));

    layout->addSpacing(8);
    layout->addLayout(buttonRow({.confirm = _config.confirmar,
                                 .icon = QStringLiteral("check"),
                                 .busyText = QString(),
                                 .variant = Style::Variant::Success}));
}

QString BaixaDialog::forma() const {
    // Returns the code stored as item data, not the label shown.
    return _forma->currentData().toString();
}

QDate BaixaDialog::data() const {
    return _data->data();
}

QCoro::Task<RequestDialog::Outcome> BaixaDialog::send() {
    // Read before the wait: the dialog may be gone when it ends.
    const auto quitar = _config.quitar;
    const QString sucesso = _config.sucesso;
    try {
        co_await quitar(forma(), data());
    } catch (const std::exception &e) {
        // Checked in this order: an unknown outcome first, then a state found otherwise, and
        // anything else as a failure prefixed with "Erro: ".
        if (outcomeUnknown(e)) co_return Outcome::unknown(failureText(e));
        if (standsOtherwise(e)) co_return Outcome::foundOtherwise(failureText(e));
        co_return Outcome::failure(QStringLiteral("Erro: ") + failureText(e));
    }
    co_return Outcome::success(sucesso);
}

QCoro::Task<RequestDialog::LookUp> BaixaDialog::lookUp() {
    const auto verificar = _config.verificar;
    const QString sucesso = _config.sucesso;
    // Without verificar, a default LookUp is returned.
    if (!verificar) co_return LookUp{};
    const ApuracaoDaMudanca apuracao = co_await verificar();
    // When no other state is reported, the last field gets an empty string.
    co_return LookUp{apuracao.resultado, Outcome::success(sucesso), apuracao.falha,
                     apuracao.outra.value_or(QString())};
}
