#include "screens/servicos/servico_form_dialog.h"

#include "helpers/money.h"
#include "providers/servicos_provider.h"
#include "widgets/money_field.h"
#include "widgets/snack_bar.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLabel *erroDeCampo(QWidget *parent) {
    QLabel *l = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Danger, parent);
    l->hide();
    return l;
}

void mostrarErro(QLabel *rotulo, QWidget *campo, const std::optional<QString> &erro) {
    rotulo->setText(erro.value_or(QString()));
    rotulo->setVisible(erro.has_value());
    Style::setError(campo, erro.has_value());
}

} // namespace

ServicoFormDialog::ServicoFormDialog(ServicosProvider &provider, std::optional<Servico> servico,
                                     QWidget *parent)
    : RequestDialog(parent)
    , _provider(provider)
    , _servico(std::move(servico)) {
    setObjectName(QStringLiteral("servicoFormDialog"));
    setWindowTitle(_isEditing() ? QStringLiteral("Editar Servico") : QStringLiteral("Novo Servico"));
    setClosing(Closing::NotWhileBusy);
    setFixedWidth(500);

    QVBoxLayout *layout = DialogKit::column(this, 6);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(ThemeKit::label(windowTitle(), Style::TextStyle::TitleLarge, this));
    layout->addSpacing(10);

    _descricaoCtrl = DialogKit::addField(layout, QStringLiteral("Descricao *"),
                                         new QLineEdit(_servico ? _servico->descricao : QString(), this));
    _descricaoErro = erroDeCampo(this);
    layout->addWidget(_descricaoErro);
    layout->addSpacing(6);

    auto *valores = new QHBoxLayout;
    valores->setSpacing(16);
    auto *precoColuna = new QVBoxLayout;
    precoColuna->setSpacing(6);
    _precoCtrl = DialogKit::addMoneyField(precoColuna, QStringLiteral("Preco *"), this);
    if (_servico) _precoCtrl->setText(QString::number(_servico->preco, 'f', 2));
    _precoErro = erroDeCampo(this);
    precoColuna->addWidget(_precoErro);
    precoColuna->addStretch(1);
    auto *comissaoColuna = new QVBoxLayout;
    comissaoColuna->setSpacing(6);
    _comissaoCtrl = DialogKit::addMoneyField(comissaoColuna, QStringLiteral("Comissao Fixa"), this);
    _comissaoCtrl->setText(QString::number(_servico ? _servico->comissaoFixa : 0.0, 'f', 2));
    comissaoColuna->addStretch(1);
    valores->addLayout(precoColuna, 1);
    valores->addLayout(comissaoColuna, 1);
    layout->addLayout(valores);
    layout->addSpacing(6);

    _outrosDadosCtrl =
        new QPlainTextEdit(_servico ? _servico->outrosDados.value_or(QString()) : QString(), this);
    _outrosDadosCtrl->setTabChangesFocus(true);
    _outrosDadosCtrl->setFixedHeight(_outrosDadosCtrl->fontMetrics().lineSpacing() * 3 + 18);
    DialogKit::addField(layout, QStringLiteral("Outros dados"), _outrosDadosCtrl);

    if (_isEditing()) {
        layout->addSpacing(6);
        _ativo = new QCheckBox(QStringLiteral("Ativo"), this);
        _ativo->setAccessibleName(_ativo->text());
        _ativo->setChecked(_servico->ativo);
        layout->addWidget(_ativo);
    }

    layout->addSpacing(14);
    layout->addLayout(buttonRow({.confirm = _isEditing() ? QStringLiteral("Salvar") : QStringLiteral("Criar"),
                                 .busyText = QString()}));
    submitOnEnter(_precoCtrl);
    submitOnEnter(_comissaoCtrl);
}

QJsonObject ServicoFormDialog::corpo() const {
    return ServicosProvider::corpo(_descricaoCtrl->text(), parseBrDoubleOrZero(_precoCtrl->text()),
                                   parseBrDoubleOrZero(_comissaoCtrl->text()),
                                   _outrosDadosCtrl->toPlainText(), _ativo ? _ativo->isChecked() : true);
}

std::optional<QString> ServicoFormDialog::refusal() {
    std::optional<QString> erroDescricao;
    if (_descricaoCtrl->text().trimmed().isEmpty()) erroDescricao = QStringLiteral("Obrigatorio");
    std::optional<QString> erroPreco;
    if (_precoCtrl->text().isEmpty()) {
        erroPreco = QStringLiteral("Obrigatorio");
    } else if (const std::optional<double> preco = parseBrDouble(_precoCtrl->text()); !preco || *preco < 0) {
        erroPreco = QStringLiteral("Valor invalido");
    }
    mostrarErro(_descricaoErro, _descricaoCtrl, erroDescricao);
    mostrarErro(_precoErro, _precoCtrl, erroPreco);
    if (!erroDescricao && !erroPreco) return std::nullopt;
    return QString(); // the fields say what is wrong
}

QCoro::Task<RequestDialog::Outcome> ServicoFormDialog::send() {
    QPointer<ServicoFormDialog> self(this);
    ServicosProvider &provider = _provider;
    const std::optional<qint64> id = _servico ? std::optional(_servico->id) : std::nullopt;
    const QJsonObject body = corpo();
    bool ok = false;
    if (id)
        ok = co_await provider.atualizarServico(*id, body);
    else
        ok = co_await provider.criarServico(body);
    if (ok) co_return Outcome::success();
    // On red, while the dialog stays open with the entries.
    if (stillShown(self))
        SnackBar::show(self, provider.error().value_or(QStringLiteral("Erro ao salvar")),
                       SnackBar::Kind::Failure);
    co_return Outcome::failure();
}
