/*
 * Builds the issuer form inside a `ListBody` that shows a loading page until the first read ends,
 * then the form. Each field is kept in `_campos` under its issuer key. Loading and saving both
 * walk `Emitente::campos()`, using each entry's key to find the field and its member pointer to
 * reach the record. Saving is guarded by `_isSaving` and reports its result in a snack bar.
 */
#include "screens/configuracoes/empresa_tab.h"

#include "helpers/failure_text.h"
#include "models/emitente.h"
#include "providers/configuracoes_provider.h"
#include "screens/configuracoes/settings_kit.h"
#include "widgets/busy_button.h"
#include "widgets/list_body.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

EmpresaTab::EmpresaTab(ConfiguracoesProvider &provider, QWidget *parent)
    : QWidget(parent)
    , _provider(provider) {
    setObjectName(QStringLiteral("empresaTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _corpo = new ListBody(this);
    layout->addWidget(_corpo);

    auto *formulario = new QWidget(_corpo);
    QVBoxLayout *card =
        SettingsKit::addCard(SettingsKit::scrollingColumn(formulario, QStringLiteral("Empresa")));
    // Every key in `Emitente::campos()` must be registered here, because loading and saving
    // dereference the looked-up field directly.
    const auto campo = [this](QBoxLayout *linha, const char *rotulo, const char *chave, int stretch = 1) {
        QLineEdit *field = SettingsKit::addText(linha, QString::fromLatin1(rotulo), stretch);
        _campos.insert(QString::fromLatin1(chave), field);
        return field;
    };
    const auto linha = [card] {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        card->addLayout(row);
        return row;
    };

    SettingsKit::addHeading(card, QStringLiteral("Dados da Empresa"));
    campo(linha(), "Razao Social", "razao_social");
    campo(linha(), "Nome Fantasia", "nome_fantasia");
    QHBoxLayout *documentos = linha();
    campo(documentos, "CNPJ", "cnpj");
    campo(documentos, "Inscricao Estadual", "inscricao_estadual");
    campo(linha(), "Inscricao Municipal", "inscricao_municipal");

    SettingsKit::addHeading(card, QStringLiteral("Endereco"));
    QHBoxLayout *rua = linha();
    // With stretches 3 and 1, the street takes three quarters of the row and the number one
    // quarter.
    campo(rua, "Logradouro", "endereco", 3);
    campo(rua, "Numero", "numero", 1);
    campo(linha(), "Complemento", "complemento");
    QHBoxLayout *cidade = linha();
    campo(cidade, "Bairro", "bairro", 2);
    campo(cidade, "Cidade", "cidade", 2);
    // Stretch 0 with a fixed width keeps UF at 64 pixels while the two fields before it share the
    // rest 2 to 2.
    campo(cidade, "UF", "estado", 0)->setFixedWidth(64);
    QHBoxLayout *cep = linha();
    campo(cep, "CEP", "cep", 0)->setFixedWidth(140);
    cep->addStretch(1);

    SettingsKit::addHeading(card, QStringLiteral("Contato"));
    QHBoxLayout *contato = linha();
    campo(contato, "Telefone", "telefone");
    campo(contato, "Email", "email");

    _botaoSalvar = new BusyButton(QStringLiteral("Salvar"), formulario);
    _botaoSalvar->setBusyText(QString());
    ThemeKit::dialogButton(_botaoSalvar);
    card->addWidget(_botaoSalvar, 0, Qt::AlignRight);
    connect(_botaoSalvar, &QPushButton::clicked, this, [this] { _salvar(); });

    _corpo->setLista(formulario);
    // The loading page stays until `_carregarEmitente` finishes, whether the read succeeds or
    // fails.
    _corpo->mostrar(ListBody::Pagina::Carregando);
    _carregarEmitente();
}

QCoro::Task<> EmpresaTab::_carregarEmitente() {
    QPointer self(this);
    std::optional<Emitente> emitente;
    try {
        emitente = co_await _provider.buscarEmitente();
    } catch (const std::exception &) {
        // Not reported: the form shows empty fields, ready to be filled.
    }
    // The tab may have been deleted during the read, so no field is touched then.
    if (!self) co_return;
    if (emitente)
        for (const Emitente::Campo &c : Emitente::campos())
            _campos.value(c.chave)->setText(((*emitente).*c.membro).value_or(QString()));
    // Reached after a failure too, so the form always leaves the loading page.
    _isLoading = false;
    _corpo->mostrar(ListBody::Pagina::Tabela);
}

QCoro::Task<> EmpresaTab::_salvar() {
    // A second click while a save runs is ignored.
    if (_isSaving) co_return;
    QPointer self(this);
    _setSaving(true);
    Emitente emitente;
    for (const Emitente::Campo &c : Emitente::campos())
        emitente.*c.membro = _campos.value(c.chave)->text().trimmed();
    QString mensagem = QStringLiteral("Dados da empresa salvos com sucesso");
    try {
        co_await _provider.salvarEmitente(std::move(emitente));
    } catch (const std::exception &e) {
        mensagem = QStringLiteral("Erro ao salvar: ") + failureText(e);
    }
    // If the tab was deleted during the save, no message shows and the button is not reset.
    if (!self) co_return;
    SnackBar::show(this, mensagem);
    // The button returns after a failure too, and the fields keep what was typed.
    _setSaving(false);
}

void EmpresaTab::_setSaving(bool saving) {
    _isSaving = saving;
    _botaoSalvar->setBusy(saving);
}
