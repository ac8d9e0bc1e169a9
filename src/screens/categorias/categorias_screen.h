#pragma once

#include "models/categoria.h"
#include "models/categoria_draft.h"
#include "widgets/form_dialog.h"
#include "widgets/list_screen.h"

#include <QCoroTask>

#include <optional>

class AppContext;
class CategoriasProvider;
class QLabel;
class QLineEdit;

// The categories (menu entry 8): three counters, a table of every category with its status, and the
// actions to create, rename and delete one.
class CategoriasScreen : public ListScreen {
    Q_OBJECT
public:
    explicit CategoriasScreen(AppContext &context, QWidget *parent = nullptr);

    RecordTableModel<Categoria> &modelo() const { return *_modelo; }

    enum Coluna { ColunaId, ColunaNome, ColunaStatus, ColunaAcoes };

private:
    CategoriasScreen(CategoriasProvider &provider, QWidget *parent);

    // The form (none: a new category); a save loads the list once more.
    QCoro::Task<> _abrirFormulario(std::optional<Categoria> categoria);
    QCoro::Task<> _confirmarExclusao(Categoria categoria);

    CategoriasProvider &_provider;
    RecordTableModel<Categoria> *_modelo;
};

// Creates a category or renames the one it is given: one field, "Nome *"; Enter in it saves (not while a
// save runs). Answers Accepted after a successful save.
class CategoriaFormDialog : public RecordFormDialog<Categoria, CategoriaDraft> {
    Q_OBJECT
public:
    CategoriaFormDialog(CategoriasProvider &provider, std::optional<Categoria> categoria,
                        QWidget *parent = nullptr);

    CategoriaDraft draft() const override;
    QLineEdit *nome() const { return _nomeCtrl; }
    QLabel *erro() const { return _erro; }

protected:
    QCoro::Task<Outcome> send() override;

private:
    CategoriasProvider &_provider;
    QLineEdit *_nomeCtrl;
    QLabel *_erro;
};
