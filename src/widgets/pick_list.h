#pragma once

#include "widgets/choice_row.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QHBoxLayout;
class QVBoxLayout;

// The usual content of a row (PickList::preencher): an icon, the title with an optional muted line under it,
// and an optional icon at the end (a chevron, an add sign).
struct LinhaDeEscolha {
    QString icone;
    std::function<QColor()> cor;
    QString titulo;
    std::optional<QString> detalhe;
    QString iconeFinal;
    // The muted text colour when none is given.
    std::function<QColor()> corFinal;
    int tamanhoIcone = 20;
    // Between the title and its detail.
    int espacoDoDetalhe = 2;
};

// The list of a search or a choice: one row per record of a model (a RecordTableModel<T>), in a scroll area
// as tall as its rows up to a limit, scrolling beyond it. The model holds the typed records and tells the
// list what changed (setRows()); the caller lays out the content of a row for a record; the first column's
// text names the row for assistive technology. Rows to choose from are ChoiceRows (a click, Enter, the space
// bar or the press action chooses; the arrow keys move between rows); the rows of a list that only shows
// (a price look-up) are plain.
//
//   auto nome = [](const Cliente &c) { return c.nome; };
//   _modelo = new RecordTableModel<Cliente>({{.header = QStringLiteral("Nome"), .text = nome}}, this);
//   _lista = new PickList(_modelo, [this](QHBoxLayout *linha, int i) {
//       const Cliente &c = _modelo->record(i);
//       PickList::preencher(linha, {.icone = QStringLiteral("person"), .cor = &AppTheme::textSecondary,
//                                   .titulo = c.nome, .detalhe = c.cpfCnpj});
//   }, this);
//   _lista->setAltura(300, PickList::Janela::Ajustar);
//   connect(_lista, &PickList::escolhida, this, [this](int i) { _selecionar(_modelo->record(i)); });
//   ... when the answer comes:
//   _modelo->setRows(achados);
//   _lista->ajustar();
//
// The list shows whatever the model holds; a search above it (a field, its minimum length, the answer that
// belongs to the text still typed) is a SearchPicker (widgets/search_picker.h), which holds one.
class PickList : public QScrollArea {
    Q_OBJECT
public:
    // Fills one row's layout with the content for the model's row `index` (the layout's parentWidget() is the
    // row).
    using Conteudo = std::function<void(QHBoxLayout *linha, int index)>;
    enum class Escolha { Linhas, Nenhuma };
    // Whether the window follows the list's height (a dialog sized to its content) or keeps its own.
    enum class Janela { Ajustar, Manter };

    PickList(QAbstractItemModel *model, Conteudo conteudo, QWidget *parent = nullptr,
             Escolha escolha = Escolha::Linhas);

    // The tallest the list grows before it scrolls, reached by ajustar(); without it the layout sizes the
    // list. A window that follows it is measured again at once, however deep the list sits in it.
    void setAltura(int maxima, Janela janela);
    // As tall as its rows, up to its limit (and the window resized to what it now holds, when it follows).
    void ajustar();
    // The look of a row, before the first rows come: a ChoiceRow's look, its margins (a ChoiceRow's own or
    // the layout's by default) and fixed height (0: as tall as its content), and the spacing and margins of
    // the column of rows.
    void setAparencia(ChoiceRow::Aparencia aparencia) { _aparencia = aparencia; }
    void setMargensDaLinha(const QMargins &margens) { _margensLinha = margens; }
    void setAlturaDaLinha(int altura) { _alturaLinha = altura; }
    void setEspacamento(int espacamento);
    void setMargens(const QMargins &margens);
    // The row shown chosen (a light tint), evaluated as rows are built; none by default.
    void setMarcada(std::function<bool(int index)> marcada) { _marcada = std::move(marcada); }

    // Lays the usual content of a row out (for a Conteudo function).
    static void preencher(QHBoxLayout *linha, const LinhaDeEscolha &conteudo);

    QList<QWidget *> linhas() const { return _linhas; }
    // The row of a model index, or null.
    QWidget *linha(int index) const { return _linhas.value(index); }
    // Every row answers clicks and keys, or none does (a choice under way).
    void setLinhasHabilitadas(bool habilitadas);

signals:
    void escolhida(int index);

private:
    QWidget *_novaLinha(int index);
    void _inserir(int primeira, int ultima);
    void _remover(int primeira, int ultima);
    void _refazer(int primeira, int ultima);
    void _refazerTudo();
    void _descartar(QWidget *linha);

    QAbstractItemModel *_model;
    Conteudo _conteudo;
    Escolha _escolha;
    QVBoxLayout *_coluna;
    QList<QWidget *> _linhas;
    std::function<bool(int)> _marcada;
    ChoiceRow::Aparencia _aparencia = ChoiceRow::Aparencia::Destaque;
    std::optional<QMargins> _margensLinha;
    int _alturaLinha = 0;
    int _alturaMaxima = 0;
    Janela _janela = Janela::Manter;
    bool _habilitadas = true;
};
