#include "screens/pdv/informar_dialogs.h"

#include "providers/clientes_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "theme/app_theme.h"
#include "widgets/field_actions.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/pick_list.h"
#include "widgets/request_dialog.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pdv {

class ChoiceBanner : public QFrame {
public:
    ChoiceBanner(QString prefixo, QWidget *parent)
        : QFrame(parent)
        , _prefixo(std::move(prefixo)) {
        setObjectName(QStringLiteral("choiceBanner"));
        ThemeKit::tintBox(this, AppTheme::success(), 8, 0.12, 0.5);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 6, 6, 6);
        layout->addWidget(new IconLabel(QStringLiteral("check_circle"), 20, &AppTheme::success, this));
        _texto = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Success, this);
        _texto->setObjectName(QStringLiteral("escolhaAtual"));
        layout->addWidget(_texto, 1);
        remover = new QPushButton(QStringLiteral("Remover"), this);
        Style::set(remover, Style::Variant::Text);
        ThemeKit::dialogButton(remover);
        layout->addWidget(remover);
    }
    void setNome(const std::optional<QString> &nome) {
        setVisible(nome.has_value());
        if (nome) _texto->setText(_prefixo + *nome);
    }
    QPushButton *remover;

private:
    QString _prefixo;
    QLabel *_texto;
};

// ---- customer ---------------------------------------------------------------------------------------

InformarClienteDialog::InformarClienteDialog(PdvProvider &provider, ClientesProvider &clientes,
                                             QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _clientes(clientes) {
    setWindowTitle(QStringLiteral("Informar Cliente"));
    setFixedWidth(480);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("person"), QStringLiteral("Informar Cliente")));
    _banner = new ChoiceBanner(QStringLiteral("Cliente atual: "), this);
    layout->addWidget(_banner);
    layout->addWidget(ThemeKit::divider(this));

    _campo = new QLineEdit(this);
    _campo->setPlaceholderText(QStringLiteral("Nome, CPF ou CNPJ"));
    _campo->setAccessibleName(QStringLiteral("Buscar cliente"));
    FieldActions::add(_campo, Icons::icon(QStringLiteral("search"), AppTheme::textSecondary(), 20),
                      QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
    layout->addWidget(_campo);
    _erro = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Danger, this);
    _erro->setObjectName(QStringLiteral("erro"));
    layout->addWidget(_erro);
    _spinner = new Spinner(28, this);
    layout->addWidget(_spinner, 0, Qt::AlignHCenter);
    _modelo = new RecordTableModel<Cliente>(
        {{.header = QStringLiteral("Nome"), .text = [](const Cliente &c) { return c.nome; }}}, this);
    _lista = new PickList(
        _modelo,
        [this](QHBoxLayout *linha, int i) {
            const Cliente &cliente = _modelo->record(i);
            const bool temDocumento = cliente.cpfCnpj && !cliente.cpfCnpj->isEmpty();
            PickList::preencher(linha, {.icone = QStringLiteral("person"),
                                        .cor = &AppTheme::textSecondary,
                                        .titulo = cliente.nome,
                                        .detalhe = temDocumento ? cliente.cpfCnpj : std::nullopt,
                                        .iconeFinal = QStringLiteral("chevron_right")});
        },
        this);
    _lista->setAltura(300, PickList::Janela::Ajustar);
    layout->addWidget(_lista);

    connect(_banner->remover, &QPushButton::clicked, this, [this] { _limparCliente(); });
    connect(_lista, &PickList::escolhida, this, [this](int i) { _selecionarCliente(_modelo->record(i)); });
    connect(_campo, &QLineEdit::returnPressed, this, [this] { _buscar(_campo->text()); });
    connect(_campo, &QLineEdit::textChanged, this, [this](const QString &texto) {
        if (texto.size() >= 2) _buscar(texto);
    });
    connect(&_provider, &PdvProvider::changed, this, &InformarClienteDialog::_refreshBanner);
    _campo->setFocus();
    _refreshBanner();
    _refresh();
}

QCoro::Task<> InformarClienteDialog::_buscar(QString texto) {
    const QString termo = texto.trimmed();
    if (termo.size() < 2) {
        _buscas.invalidate();
        _modelo->clear();
        _loading = false;
        _refresh();
        co_return;
    }
    const auto busca = _buscas.start();
    _loading = true;
    _error.reset();
    _refresh();

    QPointer<InformarClienteDialog> self(this);
    std::optional<QList<Cliente>> achados;
    try {
        QList<Cliente> lista = co_await _clientes.buscarClientes(termo, true);
        if (!stillShown(self)) co_return;
        achados = std::move(lista);
    } catch (const std::exception &) {
        if (!stillShown(self)) co_return;
    }
    // An answer belongs to the text it was asked for: a field changed meanwhile keeps what it shows.
    const bool atual = _campo->text().trimmed() == termo;
    if (atual) {
        if (achados)
            _modelo->setRows(std::move(*achados));
        else
            _error = QStringLiteral("Erro ao buscar clientes");
    }
    if (_buscas.isCurrent(busca)) _loading = false;
    _refresh();
}

void InformarClienteDialog::_selecionarCliente(const Cliente &cliente) {
    _provider.setCliente(cliente.id, cliente.nome);
    accept();
}

void InformarClienteDialog::_limparCliente() {
    _provider.limparCliente();
    accept();
}

void InformarClienteDialog::_refreshBanner() {
    _banner->setNome(_provider.clienteNome());
}

void InformarClienteDialog::_refresh() {
    _erro->setText(_error.value_or(QString()));
    _erro->setVisible(_error.has_value());
    _spinner->setVisible(_loading);
    _lista->setVisible(!_loading && !_modelo->rows().isEmpty());
    if (!_loading) _lista->ajustar();
}

// ---- seller -------------------------------------------------------------------------------------------

InformarVendedorDialog::InformarVendedorDialog(PdvProvider &provider, ConfiguracoesProvider &configuracoes,
                                               QWidget *parent)
    : QDialog(parent)
    , _provider(provider)
    , _configuracoes(configuracoes) {
    setWindowTitle(QStringLiteral("Informar Vendedor"));
    setFixedWidth(440);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("badge"), QStringLiteral("Informar Vendedor")));
    _banner = new ChoiceBanner(QStringLiteral("Vendedor: "), this);
    layout->addWidget(_banner);
    layout->addWidget(ThemeKit::divider(this));

    _corpo = new ListBody(this, 32);
    auto *falha = new QWidget(_corpo);
    auto *falhaLayout = new QVBoxLayout(falha);
    _erro = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, falha);
    _erro->setAlignment(Qt::AlignCenter);
    falhaLayout->addWidget(_erro);
    auto *tentar = new QPushButton(QStringLiteral("Tentar novamente"), falha);
    Style::set(tentar, Style::Variant::Outlined);
    ThemeKit::dialogButton(tentar);
    falhaLayout->addWidget(tentar, 0, Qt::AlignHCenter);
    _corpo->setErro(falha, _erro);

    auto *vazio = ThemeKit::label(QStringLiteral("Nenhum usuario ativo encontrado"),
                                  Style::TextStyle::BodyMedium, Style::Tone::Muted, _corpo);
    vazio->setAlignment(Qt::AlignCenter);
    _corpo->setVazia(vazio);

    _modelo = new RecordTableModel<Usuario>(
        {{.header = QStringLiteral("Nome"), .text = [](const Usuario &u) { return u.nome; }}}, this);
    _lista = new PickList(
        _modelo,
        [this](QHBoxLayout *linha, int i) {
            const Usuario &u = _modelo->record(i);
            QWidget *row = linha->parentWidget();
            const bool escolhido = _provider.vendedorId() == u.id;
            linha->addWidget(new IconLabel(
                escolhido ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                20, escolhido ? std::function<QColor()>(&AppTheme::primaryColor) : &AppTheme::textMuted,
                row));
            linha->addWidget(
                ThemeKit::label(u.nome,
                                escolhido ? Style::TextStyle::TitleSmall : Style::TextStyle::BodyMedium, row),
                1);
            linha->addWidget(ThemeKit::chip(_formatPapel(u.papel), AppTheme::primaryColor(), row));
        },
        _corpo);
    _lista->setMarcada([this](int i) { return _provider.vendedorId() == _modelo->record(i).id; });
    _lista->setAltura(320, PickList::Janela::Ajustar);
    _corpo->setLista(_lista);
    layout->addWidget(_corpo);

    auto *dica = ThemeKit::label(QStringLiteral("Vincule um vendedor para controle de comissao."),
                                 Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    layout->addWidget(dica);

    connect(_banner->remover, &QPushButton::clicked, this, [this] { _limpar(); });
    connect(tentar, &QPushButton::clicked, this, [this] { _carregar(); });
    connect(_lista, &PickList::escolhida, this, [this](int i) { _selecionar(_modelo->record(i)); });
    connect(&_provider, &PdvProvider::changed, this, [this] {
        _refreshBanner();
        // The chosen seller shows in the rows.
        _modelo->refreshAll();
        _refresh();
    });
    _refreshBanner();
    _refresh();
    _carregar();
}

QString InformarVendedorDialog::_formatPapel(const QString &papel) {
    if (papel == u"admin") return QStringLiteral("Admin");
    if (papel == u"gerente") return QStringLiteral("Gerente");
    if (papel == u"operador") return QStringLiteral("Operador");
    if (papel == u"vendedor") return QStringLiteral("Vendedor");
    return papel;
}

QCoro::Task<> InformarVendedorDialog::_carregar() {
    const auto carga = _cargas.start();
    _loading = true;
    _error.reset();
    _refresh();

    QPointer<InformarVendedorDialog> self(this);
    std::optional<QList<Usuario>> ativos;
    try {
        const QList<Usuario> usuarios = co_await _configuracoes.listarUsuarios();
        if (!stillShown(self) || !_cargas.isCurrent(carga)) co_return;
        ativos.emplace();
        for (const Usuario &u : usuarios)
            if (u.ativo) ativos->append(u);
    } catch (const std::exception &) {
        if (!stillShown(self) || !_cargas.isCurrent(carga)) co_return;
        ativos.reset();
    }
    _loading = false;
    if (ativos)
        _modelo->setRows(std::move(*ativos));
    else
        _error = QStringLiteral("Erro ao carregar vendedores");
    _refresh();
}

void InformarVendedorDialog::_selecionar(const Usuario &usuario) {
    _provider.setVendedor(usuario.id, usuario.nome);
    accept();
}

void InformarVendedorDialog::_limpar() {
    _provider.limparVendedor();
    accept();
}

void InformarVendedorDialog::_refreshBanner() {
    _banner->setNome(_provider.vendedorNome());
}

void InformarVendedorDialog::_refresh() {
    if (_corpo->mostrar(_loading, _error, _modelo->rows().isEmpty()) != ListBody::Pagina::Tabela) return;
    _lista->ajustar();
}

} // namespace pdv
