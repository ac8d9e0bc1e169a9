/*
 * Builds the "Sistema" settings page: one scrolling card of text fields, combo boxes and check
 * boxes that show and edit a ConfiguracoesSistema held in _valores. A user edit marks its Campo in
 * _editados and changes only _valores. _loadConfigValues copies the provider's stored entries into
 * every field that is not marked, and _mostrarValores then pushes _valores to the controls. The
 * port list starts as COM1 to COM10 and is replaced when an asynchronous detection finds ports.
 * _salvar writes _valores.escritas() through the provider one key at a time. The button stays
 * disabled until a load of the entries has finished (_lido) and while a save runs.
 */
#include "screens/configuracoes/sistema_tab.h"

#include "helpers/failure_text.h"
#include "helpers/money.h"
#include "providers/configuracoes_provider.h"
#include "screens/configuracoes/settings_kit.h"
#include "services/scale_service.h"
#include "theme/style_names.h"
#include "widgets/busy_button.h"
#include "widgets/list_body.h"
#include "widgets/snack_bar.h"
#include "widgets/theme_kit.h"
#include "widgets/wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

using Opcoes = QList<std::pair<QString, QString>>; // stored value, label

const Opcoes kImpressao{{QStringLiteral("automatico"), QStringLiteral("Imprimir automaticamente")},
                        {QStringLiteral("perguntar"), QStringLiteral("Perguntar ao finalizar venda")},
                        {QStringLiteral("desativado"), QStringLiteral("Nao imprimir cupom")}};
const Opcoes kLargura{{QStringLiteral("58"), QStringLiteral("58mm (Mini impressora)")},
                      {QStringLiteral("80"), QStringLiteral("80mm (Padrao)")}};
const Opcoes kProtocolo{{QStringLiteral("toledo"), QStringLiteral("Toledo Prix")},
                        {QStringLiteral("filizola"), QStringLiteral("Filizola")},
                        {QStringLiteral("elgin"), QStringLiteral("Elgin")}};
const QString kSemPorta = QStringLiteral("Nenhuma (desativada)");

QComboBox *combo(const Opcoes &opcoes) {
    auto *c = new QComboBox;
    for (const auto &[valor, rotulo] : opcoes)
        c->addItem(rotulo, valor);
    return c;
}

// Shows the entry of a value; a value of no entry shows no choice (and stays the value).
void escolher(QComboBox *c, const QString &valor) {
    // findData answers -1 for an unknown value, and setCurrentIndex(-1) clears the selection;
    // _valores is not touched here.
    c->setCurrentIndex(c->findData(valor));
}

void setText(QLineEdit *campo, const QString &texto) {
    // Skipping identical text keeps the cursor and undo history of a field being typed in when a
    // reload brings the same value. setText never emits textEdited, so this never marks a field as
    // edited.
    if (campo->text() != texto) campo->setText(texto);
}

QWidget *comNota(QCheckBox *chave, const QString &nota, QWidget *parent) {
    auto *bloco = new QWidget(parent);
    auto *coluna = new QVBoxLayout(bloco);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(2);
    chave->setParent(bloco);
    coluna->addWidget(chave);
    QLabel *texto = ThemeKit::label(nota, Style::TextStyle::BodySmall, Style::Tone::Muted, bloco);
    texto->setWordWrap(true);
    texto->setContentsMargins(26, 0, 0, 0);
    coluna->addWidget(texto);
    return bloco;
}

} // namespace

// Gives the ten names "COM1" through "COM10".
QStringList SistemaTab::portasPadrao() {
    QStringList portas;
    for (int n = 1; n <= 10; ++n)
        portas << QStringLiteral("COM%1").arg(n);
    return portas;
}

SistemaTab::SistemaTab(ConfiguracoesProvider &provider, QWidget *parent, DetectarPortas detectar)
    : QWidget(parent)
    , _provider(provider)
    , _detectar(detectar ? std::move(detectar) : DetectarPortas(&ScaleService::getAvailablePorts))
    , _portas(portasPadrao()) {
    setObjectName(QStringLiteral("sistemaTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _corpo = new ListBody(this);
    layout->addWidget(_corpo);

    auto *pagina = new QWidget(_corpo);
    QVBoxLayout *card = SettingsKit::addCard(SettingsKit::scrollingColumn(pagina, QStringLiteral("Sistema")));
    // Each call appends a new horizontal row to the card. Fields added to the same row share its
    // width through addText's default stretch of 1.
    const auto linha = [card] {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        card->addLayout(row);
        return row;
    };

    card->addWidget(
        ThemeKit::label(QStringLiteral("Configuracoes do Sistema"), Style::TextStyle::TitleLarge, pagina));
    _impressora = SettingsKit::addText(linha(), QStringLiteral("Impressora Padrao"));
    QHBoxLayout *numeros = linha();
    _casas = SettingsKit::addText(numeros, QStringLiteral("Casas Decimais"));
    // \d* accepts digits only and also the empty string, so the field can be cleared. It sets no
    // upper limit on the number.
    _casas->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), _casas));
    _casas->setInputMethodHints(Qt::ImhDigitsOnly);
    _moeda = SettingsKit::addText(numeros, QStringLiteral("Moeda"));

    SettingsKit::addHeading(
        card, QStringLiteral("Vendas"),
        QStringLiteral("Percentual padrao de comissao para vendedores sem valor individual"));
    QHBoxLayout *comissao = linha();
    _comissao = SettingsKit::addText(comissao, QStringLiteral("Comissao Padrao (%)"));
    _comissao->setValidator(new CurrencyInputFormatter(_comissao));
    // Level with the text typed in the field beside it.
    QLabel *porCento = ThemeKit::label(QStringLiteral("%"), Style::TextStyle::BodyLarge, pagina);
    // The label stands under its title in the field's block, so bottom alignment plus the field's
    // own height puts the sign level with the input box and not with the title.
    porCento->setFixedHeight(_comissao->sizeHint().height());
    porCento->setAlignment(Qt::AlignVCenter);
    comissao->addWidget(porCento, 0, Qt::AlignBottom);
    comissao->addStretch(1);

    SettingsKit::addHeading(card, QStringLiteral("Impressao de Cupom"),
                            QStringLiteral("Configure o comportamento ao finalizar uma venda"));
    QHBoxLayout *cupom = linha();
    _impressao = combo(kImpressao);
    SettingsKit::addLabelled(cupom, QStringLiteral("Ao finalizar venda"), _impressao);
    _largura = combo(kLargura);
    SettingsKit::addLabelled(cupom, QStringLiteral("Largura do Cupom"), _largura);

    SettingsKit::addHeading(
        card, QStringLiteral("Balanca"),
        QStringLiteral("Configure a balanca de checkout (serial) para leitura de peso no PDV"));
    QHBoxLayout *balanca = linha();
    _porta = new QComboBox;
    _porta->setPlaceholderText(QStringLiteral("Selecione a porta COM"));
    SettingsKit::addLabelled(balanca, QStringLiteral("Porta Serial"), _porta);
    _protocolo = combo(kProtocolo);
    SettingsKit::addLabelled(balanca, QStringLiteral("Protocolo"), _protocolo);

    _simulador = new QCheckBox(QStringLiteral("Modo Simulador"));
    card->addWidget(
        comNota(_simulador, QStringLiteral("Ativa balanca virtual para testes (F4 no PDV)"), pagina));

    auto *info = new QFrame(pagina);
    Style::set(info, Style::Surface::Info);
    auto *infoColuna = new QVBoxLayout(info);
    infoColuna->setContentsMargins(14, 12, 14, 12);
    infoColuna->setSpacing(6);
    infoColuna->addWidget(
        ThemeKit::label(QStringLiteral("Tipos de balanca suportados:"), Style::TextStyle::TitleSmall, info));
    for (const QString &texto :
         {QStringLiteral(
              "• Balanca de checkout: conecte via cabo serial/USB e configure acima. Use F4 no PDV para "
              "ler o peso."),
          QStringLiteral(
              "• Balanca etiquetadora: gera codigo de barras com peso embutido. Basta ler o codigo no "
              "PDV (deteccao automatica).")}) {
        QLabel *linhaInfo = ThemeKit::label(texto, Style::TextStyle::BodySmall, Style::Tone::Secondary, info);
        linhaInfo->setWordWrap(true);
        infoColuna->addWidget(linhaInfo);
    }
    card->addWidget(info);

    card->addWidget(ThemeKit::divider(pagina));
    SettingsKit::addHeading(card, QStringLiteral("Produtos"));
    _precoCusto = new QCheckBox(QStringLiteral("Preco de custo obrigatorio"));
    card->addWidget(comNota(
        _precoCusto, QStringLiteral("Exige o preenchimento do preco de custo ao cadastrar/editar produtos"),
        pagina));

    _botaoSalvar = new BusyButton(QStringLiteral("Salvar"), pagina);
    _botaoSalvar->setBusyText(QString());
    ThemeKit::dialogButton(_botaoSalvar);
    card->addWidget(_botaoSalvar, 0, Qt::AlignRight);
    WheelGuard::protegerFilhos(pagina);
    _corpo->setLista(pagina);

    // The user's changes: each marks its control as edited and changes only the tab's value.
    connect(_impressora, &QLineEdit::textEdited, this, [this](const QString &t) {
        // textEdited comes only from typing, never from setText, so refilling the controls from
        // the provider never marks a field as edited.
        _editados.insert(Impressora);
        _valores.impressoraPadrao = t;
    });
    connect(_casas, &QLineEdit::textEdited, this, [this](const QString &t) {
        _editados.insert(Casas);
        _valores.casasDecimais = t;
    });
    connect(_moeda, &QLineEdit::textEdited, this, [this](const QString &t) {
        _editados.insert(Moeda);
        _valores.moeda = t;
    });
    connect(_comissao, &QLineEdit::textEdited, this, [this](const QString &t) {
        _editados.insert(Comissao);
        _valores.comissaoPadrao = t;
    });
    // One pointer-to-member lets a single handler serve the three combos with fixed options.
    // activated comes only from a user's choice, not from setCurrentIndex in _mostrarValores.
    const auto escolha = [this](QComboBox *c, Campo campo, QString ConfiguracoesSistema::*valor) {
        connect(c, &QComboBox::activated, this, [this, c, campo, valor](int i) {
            if (i < 0) return; // no choice reported: ignored
            _editados.insert(campo);
            _valores.*valor = c->itemData(i).toString();
        });
    };
    escolha(_impressao, Impressao, &ConfiguracoesSistema::impressaoCupom);
    escolha(_largura, Largura, &ConfiguracoesSistema::larguraCupom);
    escolha(_protocolo, Protocolo, &ConfiguracoesSistema::balancaProtocolo);
    // Of the ports, no choice means no port.
    connect(_porta, &QComboBox::activated, this, [this](int i) {
        _editados.insert(Porta);
        // The first entry, kSemPorta, carries empty data, so choosing it stores an empty port.
        _valores.balancaPorta = i < 0 ? QString() : _porta->itemData(i).toString();
    });
    // clicked and not toggled, because setChecked in _mostrarValores emits toggled; only a user's
    // click may mark the switch as edited.
    connect(_simulador, &QCheckBox::clicked, this, [this](bool ligado) {
        _editados.insert(Simulador);
        _valores.balancaSimulador = ligado;
    });
    connect(_precoCusto, &QCheckBox::clicked, this, [this](bool ligado) {
        _editados.insert(PrecoCusto);
        _valores.precoCustoObrigatorio = ligado;
    });
    connect(_botaoSalvar, &QPushButton::clicked, this, [this] { _salvar(); });

    // A plain change only refreshes the loading view and the button. Values are re-read only when
    // a load of the entries completes.
    connect(&_provider, &ConfiguracoesProvider::changed, this, &SistemaTab::_refresh);
    connect(&_provider, &ConfiguracoesProvider::configsCarregadas, this, [this] {
        _lido = true;
        _loadConfigValues();
        _refresh();
    });
    // Entries already loaded and no new load on the way count as read.
    _lido = !_provider.isLoadingConfigs();
    // The order matters. Values are read first. Filling the ports then shows them again so the
    // stored port is found among the entries. The button state is set next. Detection starts last:
    // its task is not awaited and runs until its first suspension.
    _loadConfigValues();
    _preencherPortas();
    _refresh();
    _detectarPortas();
}

void SistemaTab::_loadConfigValues() {
    const ConfiguracoesSistema lidos =
        ConfiguracoesSistema::fromMap(ConfiguracoesSistema::_configsToMap(_provider.configuracoes()));
    const auto tomar = [this](Campo campo, auto ConfiguracoesSistema::*valor,
                              const ConfiguracoesSistema &de) {
        // The generic member pointer serves QString and bool fields alike. Example: the user typed
        // "USD" in Moeda and a later load brings "BRL"; Moeda is marked, so _valores.moeda stays
        // "USD" while the unmarked fields take the loaded values.
        if (!_editados.contains(campo)) _valores.*valor = de.*valor;
    };
    tomar(Impressora, &ConfiguracoesSistema::impressoraPadrao, lidos);
    tomar(Casas, &ConfiguracoesSistema::casasDecimais, lidos);
    tomar(Moeda, &ConfiguracoesSistema::moeda, lidos);
    tomar(Comissao, &ConfiguracoesSistema::comissaoPadrao, lidos);
    tomar(Impressao, &ConfiguracoesSistema::impressaoCupom, lidos);
    tomar(Largura, &ConfiguracoesSistema::larguraCupom, lidos);
    tomar(Porta, &ConfiguracoesSistema::balancaPorta, lidos);
    tomar(Protocolo, &ConfiguracoesSistema::balancaProtocolo, lidos);
    tomar(Simulador, &ConfiguracoesSistema::balancaSimulador, lidos);
    tomar(PrecoCusto, &ConfiguracoesSistema::precoCustoObrigatorio, lidos);
    _mostrarValores();
}

void SistemaTab::_mostrarValores() {
    setText(_impressora, _valores.impressoraPadrao);
    setText(_casas, _valores.casasDecimais);
    setText(_moeda, _valores.moeda);
    setText(_comissao, _valores.comissaoPadrao);
    escolher(_impressao, _valores.impressaoCupom);
    escolher(_largura, _valores.larguraCupom);
    escolher(_protocolo, _valores.balancaProtocolo);
    // A stored port this machine does not offer shows as none, and is still written back as it is.
    const int porta = _porta->findData(_valores.balancaPorta);
    // Index 0 is always kSemPorta, added first by _preencherPortas.
    _porta->setCurrentIndex(porta >= 0 ? porta : 0);
    _simulador->setChecked(_valores.balancaSimulador);
    _precoCusto->setChecked(_valores.precoCustoObrigatorio);
}

void SistemaTab::_preencherPortas() {
    // Clearing drops the selection. Every rebuild ends in _mostrarValores, which selects the entry
    // of the stored port again.
    _porta->clear();
    _porta->addItem(kSemPorta, QString());
    for (const QString &porta : _portas)
        _porta->addItem(porta, porta);
    _mostrarValores();
}

QCoro::Task<> SistemaTab::_detectarPortas() {
    // The tab can be destroyed while the detection is suspended; the QPointer tells whether `this`
    // still exists afterwards.
    QPointer self(this);
    QStringList encontradas;
    try {
        encontradas = co_await _detectar();
    } catch (const std::exception &) {
        // The ports offered stay as they are.
    }
    // A failed or empty detection keeps the current list, COM1 to COM10 at first. A destroyed tab
    // is not touched.
    if (!self || encontradas.isEmpty()) co_return;
    _portas = encontradas;
    _preencherPortas();
}

void SistemaTab::_refresh() {
    // The whole page swaps to the loading view while the provider is loading anything.
    _corpo->mostrar(_provider.isLoading() ? ListBody::Pagina::Carregando : ListBody::Pagina::Tabela);
    // Disabled before the first completed read, so shown defaults cannot be saved over stored
    // values, and disabled during a save to avoid a second concurrent one.
    _botaoSalvar->setEnabled(_lido && !_isSaving);
    _botaoSalvar->setToolTip(_lido ? QString() : QStringLiteral("Aguardando a leitura das configuracoes"));
}

void SistemaTab::_setSaving(bool saving) {
    _isSaving = saving;
    _botaoSalvar->setBusy(saving);
    _refresh();
}

QCoro::Task<> SistemaTab::_salvar() {
    // Also stops a save started another way than through the disabled button, such as a direct
    // call.
    if (_isSaving || !_lido) co_return;
    QPointer self(this);
    _setSaving(true);
    // The coroutine keeps its own reference to the provider and so never reaches it through
    // `this`, which may be gone after a suspension.
    ConfiguracoesProvider &provider = _provider;
    // Taken before the first suspension: edits made during the save do not change what this save
    // writes.
    const QList<std::pair<QString, QString>> escritas = _valores.escritas();
    QString mensagem = QStringLiteral("Configuracoes salvas com sucesso");
    try {
        // Keys are written in order, each awaited before the next. The first failure leaves the
        // loop, so the later keys are not written and nothing here rewrites the earlier ones.
        for (const auto &[chave, valor] : escritas)
            co_await provider.salvarConfig(chave, valor);
    } catch (const std::exception &e) {
        mensagem = QStringLiteral("Erro ao salvar: ") + failureText(e);
    }
    // A tab destroyed during the save shows no message and resets no state.
    if (!self) co_return;
    SnackBar::show(this, mensagem);
    // Clears the busy state and re-enables the button through _refresh.
    _setSaving(false);
}
