#pragma once

#include "models/exclusao.h"
#include "theme/app_theme.h"
#include "theme/style_names.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_actions_delegate.h"
#include "widgets/list_table.h"
#include "widgets/record_table_model.h"
#include "widgets/snack_bar.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

class FilterChipGroup;
class ListBody;
class QDialog;
class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QTabWidget;
class QTableView;
class QVBoxLayout;
class StatCard;

// The frame of a back-office list screen, which a screen configures and adds only what is its own to: the
// title (with an icon and a subtitle, or in a band across the screen), one search box, the buttons at the
// right of the title ("new" and the like), a row of statistic cards, optional filter chips, and the body
// (spinner, failure, nothing found, or the table) over one provider, with the table's row actions and the
// confirm-then-run of the writes they start. Everything comes from the provider: the screen refreshes
// whenever it notifies, and the first load starts once the screen shows. A screen with a list of another
// kind (a grid of cards) hands it to the body instead of a table; one of tabs has a body in each tab.
//
//   ClientesScreen::ClientesScreen(ClientesProvider &provider, QWidget *parent)
//       : ListScreen({.nome = QStringLiteral("clientesScreen"),
//                     .titulo = QStringLiteral("Clientes"),
//                     .novo = {QStringLiteral("Novo Cliente"), [this] { _abrirFormulario(); }},
//                     .fonte = fonteDe(provider, [&provider] { provider.carregarClientes(); }),
//                     .tituloErro = QStringLiteral("Erro ao carregar clientes"), ...},
//                    parent) {
//       _modelo = montarTabela<Cliente>(
//           {.aparencia = {.nome = QStringLiteral("clientesTable")},
//            .colunas = {{.header = QStringLiteral("Nome"), .text = ...}, ...},
//            .linhas = [&provider] { return provider.clientes(); },
//            .acoes = {AcaoDeLinha<Cliente>::editar([this](const Cliente &c) { _abrirFormulario(c); })}});
//   }
class ListScreen : public QWidget {
    Q_OBJECT
public:
    // What the body shows, in the order the first that holds wins.
    enum class Area { Carregando, Erro, Vazio, Tabela };

    // The provider behind the list: its notification refreshes the screen, and its state picks the body's
    // page. `carregar` loads the list (the first load, "Tentar novamente", a dialog's reload);
    // `primeiraCarga`, when set, is the first load instead (the list with what goes beside it);
    // `recarregar`, when set, is what the provider reloads after one of its writes succeeded, which a dialog
    // or question given up over a lost answer reloads too (`carregar` when none: the list alone).
    struct Fonte {
        std::function<void(QObject *contexto, std::function<void()> avisar)> ligar;
        std::function<bool()> carregando;
        std::function<std::optional<QString>()> erro;
        std::function<void()> carregar;
        std::function<void()> primeiraCarga;
        std::function<void()> recarregar;
    };
    // The source of a provider with changed(), isLoading() and error(); its recarregar(), where it has one,
    // is what a given-up write reloads.
    template <typename Provider> static Fonte fonteDe(Provider &provider, std::function<void()> carregar);

    // The search box: its hint, and what keeps the text in the provider (none for an empty box) before the
    // list loads again. Enter searches, typing alone does not, except that emptying the box searches at once;
    // or, `aCadaTecla`, every change searches. It stands in the title's row, up to 280 wide, or,
    // `linhaPropria`, in a row of its own under the cards, filling it, with the chips after it (under it
    // where the box would be narrower than `largura` beside them). No box without a hint.
    struct Busca {
        QString dica;
        // None when the load reads the box itself.
        std::function<void(std::optional<QString>)> definir;
        bool aCadaTecla = false;
        bool linhaPropria = false;
        // What assistive technology calls the box; the hint without its "..." when empty.
        QString nome;
        // Its width in the title's row while there is room, or the least it keeps beside the chips in a row
        // of its own (280 when 0); on a narrow window it gives way.
        int largura = 0;
    };

    // A button at the right of the title: the "new" one (a plus, filled), after any others. An icon alone
    // (`soIcone`, raised under the mouse) has the text as its tool tip and its name.
    struct Botao {
        QString icone;
        QString texto;
        Style::Variant variante = Style::Variant::Filled;
        std::function<void()> acao;
        bool soIcone = false;
    };
    struct Novo {
        QString texto; // no button when empty
        std::function<void()> acao;
    };

    // A statistic card: its value (and the muted line under its title, when set) read again on every
    // refresh.
    struct Cartao {
        QString rotulo;
        QString icone;
        std::function<QColor()> cor;
        std::function<QString()> valor;
        std::function<QString()> subtitulo;
    };

    // Filter chips, each standing for a value: a choice runs `escolher`, and the chip of `atual()` shows
    // selected after it and on every refresh. They stand after a search box of its own row, else in a row of
    // their own under the cards, after `rotulo`, wrapping on a narrow window.
    struct Chip {
        QString rotulo;
        QString valor;
        std::function<QColor()> cor; // the accent when none
    };
    struct Chips {
        QString rotulo;
        QList<Chip> lista;
        std::function<void(const QString &)> escolher;
        std::function<QString()> atual;
    };
    // Chips standing for typed values (compared with ==), so that no filter is written into a text and read
    // back: each chip's own value is its position in the list.
    template <typename V> struct ChipDe {
        QString rotulo;
        V valor;
        std::function<QColor()> cor; // the accent when none
    };
    template <typename V>
    static Chips chipsDe(QString rotulo, const QList<ChipDe<V>> &lista,
                         std::function<void(const V &)> escolher, std::function<V()> atual) {
        Chips chips{.rotulo = std::move(rotulo), .lista = {}, .escolher = {}, .atual = {}};
        QList<V> valores;
        for (qsizetype i = 0; i < lista.size(); ++i) {
            chips.lista.append({lista.at(i).rotulo, QString::number(i), lista.at(i).cor});
            valores.append(lista.at(i).valor);
        }
        chips.escolher = [valores, escolher = std::move(escolher)](const QString &posicao) {
            bool ok = false;
            const qsizetype i = posicao.toLongLong(&ok);
            if (ok && i >= 0 && i < valores.size()) escolher(valores.at(i));
        };
        // A value without a chip selects none.
        chips.atual = [valores, atual = std::move(atual)] {
            const qsizetype i = valores.indexOf(atual());
            return i < 0 ? QString() : QString::number(i);
        };
        return chips;
    }

    // A tab of a screen of tabs: each has a body of its own (spinner, failure, nothing to list, its list)
    // over the same provider, and choosing one loads the list (`Fonte::carregar` loads the tab on screen).
    struct Aba {
        QString rotulo;
        QString iconeVazio;
        std::function<QColor()> corVazio; // muted when none
        QString textoVazio;
    };

    struct Config {
        QString nome; // the object name
        QString titulo;
        QString subtitulo;  // a line under the title, none when empty
        QString icone;      // an icon before the title, in the accent colour, none when empty
        bool faixa = false; // the title in a band across the screen, a rule below it
        Busca busca;
        QList<Botao> botoes;
        Novo novo;
        // In a row of their own, in two rows when one cannot show each whole (StatCardRow).
        QList<Cartao> cartoes;
        Chips chips;
        Fonte fonte;
        // The failure: a panel with this title, the failure's text and "Tentar novamente"; with no title,
        // "Erro: " and the failure's text in red, with no retry (a chip or the search loads again).
        QString tituloErro;
        // Nothing to list: the icon, muted, over the text; with no icon, the muted text alone.
        QString iconeVazio;
        QString textoVazio;
        // Tabs under the title instead of one body (`iconeVazio` and `textoVazio` are then each tab's).
        QList<Aba> abas;
        // On a window too narrow for the title's row, its buttons go to a line of their own under it.
        bool botoesAbaixoSeEstreito = false;
    };

    // One of a row's painted actions: run on the row's record; offered on every row, or on those `oferecida`
    // accepts.
    template <typename T> struct AcaoDeLinha {
        QString icone;
        QString dica;
        std::function<QColor()> cor;
        std::function<void(const T &)> executar;
        std::function<bool(const T &)> oferecida;

        // The ones every list shows alike: a pencil in the accent colour, a block sign in amber, a bin in
        // red.
        static AcaoDeLinha editar(std::function<void(const T &)> executar,
                                  std::function<bool(const T &)> oferecida = {}) {
            return {QStringLiteral("edit"), QStringLiteral("Editar"), &AppTheme::accent, std::move(executar),
                    std::move(oferecida)};
        }
        static AcaoDeLinha inativar(std::function<void(const T &)> executar,
                                    std::function<bool(const T &)> oferecida = {}) {
            return {QStringLiteral("block"), QStringLiteral("Inativar"), &AppTheme::warning,
                    std::move(executar), std::move(oferecida)};
        }
        static AcaoDeLinha excluir(std::function<void(const T &)> executar) {
            return {QStringLiteral("delete"),
                    QStringLiteral("Excluir"),
                    &AppTheme::danger,
                    std::move(executar),
                    {}};
        }
    };

    // The badge of a record's active flag: `ativo` in green, or `inativo` in its colour.
    template <typename T>
    static RecordColumn<T> colunaAtivo(bool T::*flag, QString ativo, QString inativo,
                                       std::function<QColor()> corInativo) {
        return {.header = QStringLiteral("Status"),
                .text = [flag, ativo, inativo](const T &r) { return r.*flag ? ativo : inativo; },
                .foreground =
                    [flag, corInativo](const T &r) { return r.*flag ? AppTheme::success() : corInativo(); },
                .width = ColumnWidth::fit()};
    }

    // How the table looks, whatever its records.
    struct Aparencia {
        QString nome; // the object name
        int alturaLinha = 44;
        // The style's own cells and headings (two-line cells, badges), with no room added around the texts.
        bool celulasDoEstilo = false;
        bool barraHorizontal = true; // the horizontal scroll bar always shown (the vertical one always is)
        int colunaSelo = -1;         // a column painted as a badge (ChipDelegate)
        bool emCartao = false;       // inside a card that draws its outline
        IconActionsDelegate::Arranjo arranjo = IconActionsDelegate::Arranjo::LugaresFixos;
        // More columns painted as badges.
        QList<int> outrasColunasSelo;
    };

    // The table: its columns, then "Acoes" with the row's actions (their cells' text, for assistive
    // technology, is `textoDasAcoes`, empty when none); its rows read again on every refresh.
    template <typename T> struct Tabela {
        Aparencia aparencia;
        QList<RecordColumn<T>> colunas;
        std::function<QList<T>()> linhas;
        QList<AcaoDeLinha<T>> acoes;
        std::function<QString(const T &)> textoDasAcoes;
        // The heading of the actions' column.
        QString tituloDasAcoes = QStringLiteral("Acoes");
    };

    Area area() const;
    QLineEdit *campoBusca() const { return _busca; }
    const QList<StatCard *> &cartoes() const { return _cartoes; }
    QTableView *tabela() const { return _tabela; }
    IconActionsDelegate *acoes() const { return _acoes; }
    // The body (none on a screen of tabs).
    ListBody *corpo() const { return _corpo; }
    QTabWidget *abas() const { return _abas; }
    ListBody *corpoDaAba(int aba) const;

    // Empties the search box without searching (a filter that also drops the search).
    void limparBusca();

    // How many of the rows pass the test, as a card shows it.
    template <typename T, typename Teste> static QString contagem(const QList<T> &linhas, Teste teste) {
        return QString::number(std::count_if(linhas.begin(), linhas.end(), teste));
    }

    // What a confirmed operation shows once it ends: `feito` (none when empty) after a success, or
    // `prefixoFalha` and the failure's text after a failure.
    struct Avisos {
        QString feito;
        SnackBar::Kind tipoFeito = SnackBar::Kind::Default;
        QString prefixoFalha;
        SnackBar::Kind tipoFalha = SnackBar::Kind::Default;
        // A write whose answer may be lost: how the question names it while its outcome is unknown (see
        // ConfirmDialog::SemResposta); none for one sent once and told as it ended.
        std::optional<ConfirmDialog::SemResposta> semResposta;
    };
    // Asks; after a yes runs the operation while the question stays open and busy, then shows its notice.
    // Nothing after a no, or once the screen has gone.
    static QCoro::Task<> executar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                  std::function<QCoro::Task<>()> operacao, Avisos avisos);
    // The same for an operation that keeps its failure in its provider and answers whether it worked:
    // `feito` in green, or `falhou` in red.
    static QCoro::Task<> executar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                  std::function<QCoro::Task<bool>()> operacao, QString feito, QString falhou,
                                  std::optional<ConfirmDialog::SemResposta> semResposta = std::nullopt);
    // Deactivating a record: `feito` in green, or "Erro ao inativar: " and the failure in red.
    static QCoro::Task<> inativar(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                  std::function<QCoro::Task<>()> operacao, QString feito);
    // Deleting a record the server may only deactivate (one with history): the answer's message, or
    // `semMensagem` when it has none (any accepted deletion, with or without "data"), in amber when the
    // record was only deactivated and in green otherwise; a failure shows "Erro ao excluir: " and its text
    // in red. With `semResposta`, a deletion whose answer was lost keeps the question open (as executar), and
    // one that a look then found done says what it found: `semMensagem` gone, `inativado` deactivated.
    static QCoro::Task<> excluir(QWidget *tela, ConfirmDialog::Pergunta pergunta,
                                 std::function<QCoro::Task<Exclusao>()> operacao, QString semMensagem,
                                 QString inativado,
                                 std::optional<ConfirmDialog::SemResposta> semResposta = std::nullopt);

    // A question over `tela`, a list screen, about a write whose answer may be lost (executar, excluir, or
    // ConfirmDialog's own) reloads what the write's success reloads (Fonte::recarregar) when it closes
    // unconfirmed, unless `semResposta` says what to do then.
    static void recarregarSemConfirmar(QWidget *tela, ConfirmDialog::SemResposta &semResposta);

protected:
    ListScreen(Config config, QWidget *parent);

    // The table in the body, last in the screen's constructor; the first load starts once the screen shows.
    template <typename T> RecordTableModel<T> *montarTabela(Tabela<T> tabela);
    // A list of the screen's own making (not a table) in the body, last in the screen's constructor:
    // `mostrar` puts the provider's rows in `modelo` on every refresh; the first load starts once the screen
    // shows.
    void montarLista(QAbstractItemModel *modelo, QWidget *lista, std::function<void()> mostrar);
    // The same in a tab's body; `vazia` tells whether its list is empty. The first load starts once every
    // tab has its list.
    void montarListaNaAba(int aba, QWidget *lista, std::function<void()> mostrar,
                          std::function<bool()> vazia);
    // What stands above a tab's body (a filter bar of its own), on screen whatever the body shows.
    void porAcimaDaAba(int aba, QWidget *widget);
    // A control of the screen's own in the title's row: after the search box (a filter), or before the
    // buttons (in the order they come).
    void porNoTitulo(QWidget *widget);
    void porAntesDosBotoes(QWidget *widget);
    // Reads the provider, the rows and the cards again.
    void atualizar();
    // Shows the dialog and waits for its answer; when it closes unconfirmed over a lost answer
    // (RequestDialog::closedUnconfirmed), reloads what the write's success reloads (Fonte::recarregar), which
    // shows the records as the server keeps them.
    QCoro::Task<int> abrir(QDialog *dialog);
    // The same, and when it accepted and the screen is still there, loads the list once more.
    QCoro::Task<> abrirERecarregar(QDialog *dialog);
    // A row of the screen's own (filters of its making) under the cards and chips, above the body.
    void adicionarLinha(QWidget *linha);

    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_linhaDoTitulo(QWidget *parent);
    QLineEdit *_campoBusca(QWidget *parent);
    QWidget *_linhaDeCartoes();
    QWidget *_linhaDeBusca();
    QWidget *_linhaDeChips();
    void _criarChips(QLayout *linha, QWidget *dono);
    void _montarCorpo();
    IconActionsDelegate *_criarTabela(QAbstractItemModel *modelo, const Aparencia &aparencia,
                                      QList<IconActionsDelegate::Acao> acoes);
    void _mostrarPrimeiraVez();
    void _buscar(const QString &texto);
    QWidget *_abasComCorpos();
    void _quebrarTitulo();
    // What a write of the provider reloads, after its success or once it was given up.
    void _recarregarAposEscrita();

    Config _config;
    QVBoxLayout *_conteudo = nullptr;
    QLineEdit *_busca = nullptr;
    QList<StatCard *> _cartoes;
    FilterChipGroup *_chips = nullptr;
    ListBody *_corpo = nullptr;
    QTableView *_tabela = nullptr;
    IconActionsDelegate *_acoes = nullptr;
    QAbstractItemModel *_modelo = nullptr;
    std::function<void()> _mostrarLinhas;
    // The title's row: what stands at its left and its buttons, side by side or one under the other.
    QBoxLayout *_titulo = nullptr;
    QWidget *_esquerda = nullptr;
    QWidget *_direita = nullptr;
    QHBoxLayout *_botoes = nullptr;
    int _antesDosBotoes = 0;
    // A screen of tabs: each tab's body and how it shows its list.
    struct ListaDaAba {
        ListBody *corpo = nullptr;
        std::function<void()> mostrar;
        std::function<bool()> vazia;
    };
    QTabWidget *_abas = nullptr;
    QList<ListaDaAba> _listasDasAbas;
};

template <typename Provider>
ListScreen::Fonte ListScreen::fonteDe(Provider &provider, std::function<void()> carregar) {
    Fonte fonte{.ligar =
                    [&provider](QObject *contexto, std::function<void()> avisar) {
                        QObject::connect(&provider, &Provider::changed, contexto, std::move(avisar));
                    },
                .carregando = [&provider] { return provider.isLoading(); },
                .erro = [&provider] { return provider.error(); },
                .carregar = std::move(carregar)};
    // The provider's own reload after a write, so that giving one up cannot drift from its success.
    if constexpr (requires { provider.recarregar(); })
        fonte.recarregar = [&provider] { provider.recarregar(); };
    return fonte;
}

template <typename T> RecordTableModel<T> *ListScreen::montarTabela(Tabela<T> tabela) {
    if (!tabela.textoDasAcoes) tabela.textoDasAcoes = [](const T &) { return QString(); };
    tabela.colunas.append({.header = std::move(tabela.tituloDasAcoes),
                           .text = std::move(tabela.textoDasAcoes),
                           .width = ColumnWidth::fit()});
    auto *modelo = new RecordTableModel<T>(std::move(tabela.colunas), this);
    modelo->setRowKey(&T::id);
    QList<IconActionsDelegate::Acao> acoes;
    QList<std::function<void(const T &)>> executar;
    QList<std::function<bool(const T &)>> oferecida;
    for (AcaoDeLinha<T> &a : tabela.acoes) {
        acoes.append({std::move(a.icone), std::move(a.dica), std::move(a.cor)});
        executar.append(std::move(a.executar));
        oferecida.append(std::move(a.oferecida));
    }
    IconActionsDelegate *delegate = _criarTabela(modelo, tabela.aparencia, std::move(acoes));
    delegate->setVisivel([modelo, oferecida](int row, int acao) {
        if (!oferecida.value(acao)) return true;
        return row >= 0 && row < modelo->rowCount() && oferecida[acao](modelo->record(row));
    });
    delegate->nomearNasLinhas(modelo);
    delegate->setMesmoRegistro([modelo](int aberta) -> std::function<bool(int)> {
        if (aberta < 0 || aberta >= modelo->rowCount()) return [](int) { return false; };
        return [modelo, id = modelo->record(aberta).id](int row) {
            return row >= 0 && row < modelo->rowCount() && modelo->record(row).id == id;
        };
    });
    connect(delegate, &IconActionsDelegate::acionada, this, [modelo, executar](int row, int acao) {
        if (row >= 0 && row < modelo->rowCount() && acao >= 0 && acao < executar.size())
            executar[acao](modelo->record(row));
    });
    _mostrarLinhas = [modelo, linhas = std::move(tabela.linhas)] { modelo->setRows(linhas()); };
    _mostrarPrimeiraVez();
    return modelo;
}
