/*
 * A form dialog for one service. The constructor lays out description, price, fixed commission,
 * notes and, only when editing, an active box, together with the required-field checks. draft()
 * reads the fields back as a ServicoDraft. send() hands that draft to ServicosProvider, creating a
 * service when there is no record id and updating it otherwise, then maps the provider's answer to
 * an Outcome for the base dialog.
 */
#include "screens/servicos/servico_form_dialog.h"

#include "helpers/money.h"
#include "providers/servicos_provider.h"
#include "widgets/money_field.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const FormLook kAparencia{.margins = QMargins(24, 24, 24, 24), .labelGap = 6, .footGap = 20};

} // namespace

ServicoFormDialog::ServicoFormDialog(ServicosProvider &provider, std::optional<Servico> servico,
                                     QWidget *parent)
    : RecordFormDialog({.create = QStringLiteral("Novo Servico"), .edit = QStringLiteral("Editar Servico")},
                       std::move(servico), parent, kAparencia)
    , _provider(provider) {
    setObjectName(QStringLiteral("servicoFormDialog"));
    setClosing(Closing::NotWhileBusy);
    setLostCreate({QStringLiteral("o servico"), QStringLiteral("Servico")}, provider.cadastroPendente());
    setFixedWidth(500);
    const std::optional<Servico> &s = record();

    _descricaoCtrl = addText(rows(), QStringLiteral("Descricao *"), s ? s->descricao : QString());
    require(_descricaoCtrl, QStringLiteral("Obrigatorio"));

    QHBoxLayout *valores = addRow();
    _precoCtrl = addField(valores, QStringLiteral("Preco *"), new MoneyField(rowsWidget()), 1);
    // A new service leaves the price blank so the required check catches it. An existing one shows
    // its price with two decimals, e.g. 12.5 becomes "12.50".
    if (s) _precoCtrl->setText(QString::number(s->preco, 'f', 2));
    // The lambda captures the field pointer, not this. It rejects blank text, text parseBrDouble
    // cannot read, and negative values; zero passes.
    addCheck(_precoCtrl, [preco = _precoCtrl]() -> std::optional<QString> {
        if (preco->text().isEmpty()) return QStringLiteral("Obrigatorio");
        const std::optional<double> valor = parseBrDouble(preco->text());
        if (!valor || *valor < 0) return QStringLiteral("Valor invalido");
        return std::nullopt;
    });
    _comissaoCtrl = addField(valores, QStringLiteral("Comissao Fixa"), new MoneyField(rowsWidget()), 1);
    // The commission always starts filled, with 0.00 for a new service. It gets no check, so
    // draft() reads unparseable text as zero through parseBrDoubleOrZero.
    _comissaoCtrl->setText(QString::number(s ? s->comissaoFixa : 0.0, 'f', 2));

    _outrosDadosCtrl = addNotes(rows(), QStringLiteral("Outros dados"),
                                s ? s->outrosDados.value_or(QString()) : QString(), 3);

    // Without this box, draft() reports a new service as active.
    if (_isEditing()) {
        _ativo = new QCheckBox(QStringLiteral("Ativo"), rowsWidget());
        _ativo->setAccessibleName(_ativo->text());
        _ativo->setChecked(s->ativo);
        rows()->addWidget(_ativo);
    }

    addButtons(_isEditing() ? QStringLiteral("Salvar") : QStringLiteral("Criar"));
    submitOnEnter(_precoCtrl);
    submitOnEnter(_comissaoCtrl);
}

ServicoDraft ServicoFormDialog::draft() const {
    return {_descricaoCtrl->text(), parseBrDoubleOrZero(_precoCtrl->text()),
            parseBrDoubleOrZero(_comissaoCtrl->text()), _outrosDadosCtrl->toPlainText(),
            _ativo ? _ativo->isChecked() : true};
}

// The provider reference, the id and the draft are all taken before the first co_await. After it,
// the code uses only these locals and the guarded self, since the dialog may be gone by the time
// the call returns.
QCoro::Task<RequestDialog::Outcome> ServicoFormDialog::send() {
    QPointer<ServicoFormDialog> self(this);
    ServicosProvider &provider = _provider;
    const std::optional<qint64> id = recordId();
    ServicoDraft servico = draft();
    bool ok = false;
    if (id)
        ok = co_await provider.atualizarServico(*id, std::move(servico));
    else
        ok = co_await provider.criarServico(std::move(servico));
    if (ok) co_return Outcome::success();
    // A failed create that the provider marks as uncertain is answered as unknown, carrying the
    // provider's error text. It returns before the snack bar, so that case shows no red message.
    if (!id && provider.cadastroPendente().incerto())
        co_return Outcome::unknown(provider.error().value_or(QString()));
    // On red, while the dialog stays open with the entries.
    if (stillShown(self))
        SnackBar::show(self, provider.error().value_or(QStringLiteral("Erro ao salvar")),
                       SnackBar::Kind::Failure);
    co_return Outcome::failure();
}
