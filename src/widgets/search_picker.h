#pragma once

#include "helpers/load_sequence.h"
#include "widgets/pick_list.h"
#include "widgets/record_table_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

class ListBody;
class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class Spinner;

// What a search does with the text it is given: the rules in which one picker differs from another.
struct SearchRules {
    // The shortest query sent; 0 sends the empty text too (a list that loads whole).
    int minimo = 2;
    // The query is the text without the blanks at its ends; otherwise the text exactly as typed.
    bool aparar = false;
    // A text below the minimum empties the rows, or leaves them as they are. Either way an answer still on
    // its way belongs to a text no longer there and is dropped.
    enum class Curto { Limpa, Mantem } curto = Curto::Limpa;
    // A failed search keeps the rows there are, or empties them; it says nothing unless it has a text.
    bool limparNaFalha = false;
    std::optional<QString> textoDeFalha;
};

// The state of a search picker without the type of its records: the text last searched, whether an answer
// is awaited, the failure's text and the rows (a RecordTableModel of the typed SearchPickerModel).
// Overlapping searches go through a LoadSequence: an older answer never replaces a newer one.
class SearchPickerState : public QObject {
    Q_OBJECT
public:
    const SearchRules &regras() const { return _regras; }
    // The query of the last search started.
    const QString &termo() const { return _termo; }
    bool isLoading() const { return _isLoading; }
    const std::optional<QString> &error() const { return _error; }
    // The rows found (the typed model's RecordTableModel).
    virtual QAbstractItemModel *rows() const = 0;

    // The query a text makes, and whether it is long enough to be sent.
    QString termoDe(const QString &texto) const;
    bool alcancaMinimo(const QString &texto) const;

    // Searches the text under the rules; below the minimum nothing is sent. Ends once the answer is shown or
    // dropped.
    virtual QCoro::Task<> buscar(QString texto) = 0;
    // Searches the last query again (a retry).
    QCoro::Task<> repetir() { return buscar(_termo); }
    // No rows and nothing awaited: an answer on its way is dropped. A failure's text stays until the next
    // search.
    void limpar();

signals:
    // The loading flag, the failure or the rows changed.
    void changed();

protected:
    SearchPickerState(SearchRules regras, QObject *parent);

    struct Pedido {
        LoadSequence::Ticket ticket;
        QString termo;
    };
    // Starts the search of a text, or answers none when nothing is to be sent.
    std::optional<Pedido> _comecar(const QString &texto);
    bool _atual(LoadSequence::Ticket ticket) const { return _buscas.isCurrent(ticket); }
    // After the answer (none: the search failed), when it belongs to the newest search.
    void _terminar(bool falhou);
    virtual void _limparLinhas() = 0;

private:
    SearchRules _regras;
    QString _termo;
    bool _isLoading = false;
    std::optional<QString> _error;
    LoadSequence _buscas;
};

// The model of a search picker: what is searched (a coroutine given the query, answering records) and the
// name of a row for assistive technology.
//
//   auto *busca = new SearchPickerModel<Cliente>(
//       [](const Cliente &c) { return c.nome; },
//       [&provider](QString termo) { return provider.buscarClientes(std::move(termo)); },
//       {.minimo = 2});
//
// The search is called on a copy that lives until its answer has come, so a coroutine lambda's captures
// stay valid across its waits; a provider it reaches must outlive the picker.
template <typename T> class SearchPickerModel : public SearchPickerState {
public:
    using Busca = std::function<QCoro::Task<QList<T>>(QString termo)>;

    SearchPickerModel(std::function<QString(const T &)> nome, Busca busca, SearchRules regras = {},
                      QObject *parent = nullptr)
        : SearchPickerState(std::move(regras), parent)
        , _busca(std::move(busca))
        , _rows(new RecordTableModel<T>({{.header = QString(), .text = std::move(nome)}}, this)) {}

    RecordTableModel<T> *rows() const override { return _rows; }
    const T &record(int index) const { return _rows->record(index); }

    // Rows known without a search (a first page already loaded).
    void setRows(QList<T> rows) {
        _rows->setRows(std::move(rows));
        emit changed();
    }

    QCoro::Task<> buscar(QString texto) override {
        const std::optional<Pedido> pedido = _comecar(texto);
        if (!pedido) co_return;
        QPointer<SearchPickerModel> self(this);
        const Busca busca = _busca;
        std::optional<QList<T>> achados;
        try {
            achados = co_await busca(pedido->termo);
        } catch (const std::exception &) {
            // What the rules say of a failure is done below.
        }
        if (!self || !_atual(pedido->ticket)) co_return;
        if (achados) _rows->setRows(std::move(*achados));
        _terminar(!achados);
    }

protected:
    void _limparLinhas() override { _rows->clear(); }

private:
    Busca _busca;
    RecordTableModel<T> *_rows;
};

// The view of a search picker: the field (a search icon, its hint and accessible name), the spinner while
// an answer is awaited, the failure's text, and the rows in a PickList (a click, Enter, the space bar or the
// accessibility press action chooses one: escolhida). Without a field it shows a list that loads whole.
// The look of the rows is set on lista() before the first rows come.
//
//   _clientes = new SearchPicker(busca,
//       [](QHBoxLayout *linha, const Cliente &c) {
//           PickList::preencher(linha, {.icone = QStringLiteral("person"), .titulo = c.nome});
//       },
//       {.dica = QStringLiteral("Buscar cliente..."), .nome = QStringLiteral("Buscar cliente")}, this);
//   connect(_clientes, &SearchPicker::escolhida, this, [this, busca](int i) { _escolher(busca->record(i));
//   });
//
// The picker owns a model that has no parent.
class SearchPicker : public QWidget {
    Q_OBJECT
public:
    // Which changes of the field's text search: those the user makes, or every one (a text set by the
    // program too).
    enum class Gatilho { Edicao, Mudanca };
    // Where the spinner turns while an answer is awaited: nowhere, beside the field, under it in the rows'
    // place (the rows hide meanwhile), or as the body's own page.
    enum class Carregando { Nenhum, AoLado, Abaixo, Pagina };
    // Where the failure's text shows: a red line under the field, or a page with "Tentar novamente" in the
    // rows' place.
    enum class Falha { Linha, Pagina };

    struct Aparencia {
        bool campo = true;
        QString dica;
        QString nome;
        std::function<QColor()> corIcone;
        int tamanhoIcone = 18;
        Gatilho gatilho = Gatilho::Edicao;
        // Enter searches the text again; below the minimum it empties the rows.
        bool enter = false;
        Carregando carregando = Carregando::Nenhum;
        int diametro = 18;
        Falha falha = Falha::Linha;
        // Shown in the rows' place while there are none; without it the rows' list hides then.
        QString vazio;
        int espacamento = 6;
    };

    SearchPicker(SearchPickerState *modelo, PickList::Conteudo conteudo, Aparencia aparencia,
                 QWidget *parent = nullptr);
    template <typename T>
    SearchPicker(SearchPickerModel<T> *modelo,
                 std::type_identity_t<std::function<void(QHBoxLayout *, const T &)>> conteudo,
                 Aparencia aparencia, QWidget *parent = nullptr)
        : SearchPicker(
              static_cast<SearchPickerState *>(modelo),
              [modelo, conteudo = std::move(conteudo)](QHBoxLayout *linha, int i) {
                  conteudo(linha, modelo->record(i));
              },
              std::move(aparencia), parent) {}

    SearchPickerState *modelo() const { return _modelo; }
    // None for a list that loads whole.
    QLineEdit *campo() const { return _campo; }
    PickList *lista() const { return _lista; }
    // Where the rows show: the list, or the body whose pages hold it.
    QWidget *corpo() const;

signals:
    void escolhida(int index);
    // The picker shows what its model holds now (a window sized to its content follows it).
    void mostrou();

private:
    void _mostrar();

    SearchPickerState *_modelo;
    Aparencia _aparencia;
    QLineEdit *_campo = nullptr;
    Spinner *_spinner = nullptr;
    QLabel *_erro = nullptr;
    ListBody *_corpo = nullptr;
    PickList *_lista;
};
