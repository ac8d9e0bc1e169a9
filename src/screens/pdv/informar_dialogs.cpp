/*
 * Two dialogs that record on PdvProvider who the sale is for and who made it. Both use
 * ChoiceBanner to show the current choice with its "Remover" button, and a SearchPicker over a
 * SearchPickerModel. Picking a row or pressing Remover writes to the provider and accepts the
 * dialog, and the banner follows PdvProvider::changed. Customers are searched through
 * ClientesProvider. Sellers are loaded once, when the dialog opens, from ConfiguracoesProvider's
 * users, keeping the active ones only.
 */
#include "screens/pdv/informar_dialogs.h"

#include "providers/clientes_provider.h"
#include "providers/configuracoes_provider.h"
#include "providers/pdv_provider.h"
#include "theme/app_theme.h"
#include "widgets/icon_label.h"
#include "widgets/icons.h"
#include "widgets/request_dialog.h"
#include "widgets/search_picker.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pdv {

// remover is public so that each owning dialog connects its own clearing action to it.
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
        // With no name the banner hides and keeps its old text; with a name the text is the prefix
        // followed by it.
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
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Informar Cliente"));
    setFixedWidth(480);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("person"), QStringLiteral("Informar Cliente")));
    _banner = new ChoiceBanner(QStringLiteral("Cliente atual: "), this);
    layout->addWidget(_banner);
    layout->addWidget(ThemeKit::divider(this));

    // Customers are labelled by name and searched through buscarClientes with true, with minimo 2,
    // aparar and curto Mantem as named, plus the text for a failed search.
    _modelo = new SearchPickerModel<Cliente>(
        [](const Cliente &c) { return c.nome; },
        [&clientes](QString termo) { return clientes.buscarClientes(std::move(termo), true); },
        {.minimo = 2,
         .aparar = true,
         .curto = SearchRules::Curto::Mantem,
         .textoDeFalha = QStringLiteral("Erro ao buscar clientes")});
    _busca = new SearchPicker(
        _modelo,
        [](QHBoxLayout *linha, const Cliente &cliente) {
            // A document that is absent or empty shows no detail at all.
            const bool temDocumento = cliente.cpfCnpj && !cliente.cpfCnpj->isEmpty();
            PickList::preencher(linha, {.icone = QStringLiteral("person"),
                                        .cor = &AppTheme::textSecondary,
                                        .titulo = cliente.nome,
                                        .detalhe = temDocumento ? cliente.cpfCnpj : std::nullopt,
                                        .iconeFinal = QStringLiteral("chevron_right")});
        },
        {.dica = QStringLiteral("Nome, CPF ou CNPJ"),
         .nome = QStringLiteral("Buscar cliente"),
         .corIcone = &AppTheme::textSecondary,
         .tamanhoIcone = 20,
         .gatilho = SearchPicker::Gatilho::Mudanca,
         .enter = true,
         .carregando = SearchPicker::Carregando::Abaixo,
         .diametro = 28,
         .espacamento = layout->spacing()},
        this);
    _busca->lista()->setAltura(300, PickList::Janela::Ajustar);
    layout->addWidget(_busca);

    connect(_banner->remover, &QPushButton::clicked, this, [this] { _limparCliente(); });
    // The index is turned into the customer of the current results; choosing records its id and
    // name and closes the dialog.
    connect(_busca, &SearchPicker::escolhida, this,
            [this](int i) { _selecionarCliente(_modelo->record(i)); });
    // Re-reads the customer name whenever the sale changes, so the banner hides once it is
    // cleared.
    connect(&_provider, &PdvProvider::changed, this, &InformarClienteDialog::_refreshBanner);
    _busca->setFocus();
    _refreshBanner();
}

const QList<Cliente> &InformarClienteDialog::results() const {
    return _modelo->rows()->rows();
}

bool InformarClienteDialog::isLoading() const {
    return _modelo->isLoading();
}

const std::optional<QString> &InformarClienteDialog::error() const {
    return _modelo->error();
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

// ---- seller -------------------------------------------------------------------------------------------

InformarVendedorDialog::InformarVendedorDialog(PdvProvider &provider, ConfiguracoesProvider &configuracoes,
                                               QWidget *parent)
    : QDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Informar Vendedor"));
    setFixedWidth(440);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("badge"), QStringLiteral("Informar Vendedor")));
    _banner = new ChoiceBanner(QStringLiteral("Vendedor: "), this);
    layout->addWidget(_banner);
    layout->addWidget(ThemeKit::divider(this));

    // The search text is ignored, and each search loads every user and then drops the inactive
    // ones. With minimo 0, the empty text passed at the end of the constructor is enough to start
    // it.
    _modelo = new SearchPickerModel<Usuario>(
        [](const Usuario &u) { return u.nome; },
        [&configuracoes](QString) -> QCoro::Task<QList<Usuario>> {
            QList<Usuario> ativos = co_await configuracoes.listarUsuarios();
            ativos.removeIf([](const Usuario &u) { return !u.ativo; });
            co_return ativos;
        },
        {.minimo = 0, .textoDeFalha = QStringLiteral("Erro ao carregar vendedores")});
    _picker = new SearchPicker(
        _modelo,
        [this](QHBoxLayout *linha, const Usuario &u) {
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
        {.campo = false,
         .carregando = SearchPicker::Carregando::Pagina,
         .diametro = 32,
         .falha = SearchPicker::Falha::Pagina,
         .vazio = QStringLiteral("Nenhum usuario ativo encontrado")},
        this);
    // Marks the row whose user id matches the provider's current seller, checked at the time it is
    // asked.
    _picker->lista()->setMarcada([this](int i) { return _provider.vendedorId() == _modelo->record(i).id; });
    _picker->lista()->setAltura(320, PickList::Janela::Ajustar);
    layout->addWidget(_picker);

    auto *dica = ThemeKit::label(QStringLiteral("Vincule um vendedor para controle de comissao."),
                                 Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    layout->addWidget(dica);

    connect(_banner->remover, &QPushButton::clicked, this, [this] { _limpar(); });
    connect(_picker, &SearchPicker::escolhida, this, [this](int i) { _selecionar(_modelo->record(i)); });
    // Rows are drawn with the seller known at drawing time, so a change of seller needs every row
    // redrawn.
    connect(&_provider, &PdvProvider::changed, this, [this] {
        _refreshBanner();
        // The chosen seller shows in the rows.
        _modelo->rows()->refreshAll();
    });
    _refreshBanner();
    // Loads the users at once, since there is no field to start a search.
    _modelo->buscar(QString());
}

const QList<Usuario> &InformarVendedorDialog::usuarios() const {
    return _modelo->rows()->rows();
}

bool InformarVendedorDialog::isLoading() const {
    return _modelo->isLoading();
}

const std::optional<QString> &InformarVendedorDialog::error() const {
    return _modelo->error();
}

QString InformarVendedorDialog::_formatPapel(const QString &papel) {
    // Only these four exact values get a label. Example: "gerente" becomes "Gerente", while
    // "caixa" or "GERENTE" come back unchanged.
    if (papel == u"admin") return QStringLiteral("Admin");
    if (papel == u"gerente") return QStringLiteral("Gerente");
    if (papel == u"operador") return QStringLiteral("Operador");
    if (papel == u"vendedor") return QStringLiteral("Vendedor");
    return papel;
}

void InformarVendedorDialog::_selecionar(const Usuario &usuario) {
    // Stores the id and name together and closes the dialog, as choosing a customer does.
    _provider.setVendedor(usuario.id, usuario.nome);
    accept();
}

void InformarVendedorDialog::_limpar() {
    // Clearing also closes the dialog rather than leaving it open on an empty choice.
    _provider.limparVendedor();
    accept();
}

void InformarVendedorDialog::_refreshBanner() {
    _banner->setNome(_provider.vendedorNome());
}

} // namespace pdv
