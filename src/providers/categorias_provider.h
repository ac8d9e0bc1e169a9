#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "models/categoria.h"
#include "models/categoria_draft.h"
#include "providers/record_list.h"
#include "services/cadastro_pendente.h"
#include "services/mudanca_pendente.h"

class ApiClient;

// The categories screen's list (the product screens keep their own copy in ProdutosProvider). The load keeps
// its failure in error(); the writes let theirs reach the caller and reload the list after succeeding. A
// creation whose answer never came stays pending (cadastroPendente()) until verificarCategoria looks for it
// by its name, as the server keeps names apart (ignoring case).
class CategoriasProvider : public QObject {
    Q_OBJECT
public:
    explicit CategoriasProvider(ApiClient *api, QObject *parent = nullptr);

    const QList<Categoria> &categorias() const { return _lista.rows(); }
    bool isLoading() const { return _lista.isLoading(); }
    const std::optional<QString> &error() const { return _lista.error(); }

    QCoro::Task<> carregarCategorias();
    // Answers the created category, or none when the server stored it without sending a readable record
    // back (still a success: the list is reloaded all the same).
    QCoro::Task<std::optional<Categoria>> criarCategoria(CategoriaDraft categoria);
    // Looks for the creation whose answer never came among every category; found, the list is reloaded.
    QCoro::Task<ResultadoVerificacao> verificarCategoria();
    CadastroPendente &cadastroPendente() { return _cadastroPendente; }
    QCoro::Task<> atualizarCategoria(qint64 id, CategoriaDraft categoria);
    // After a lost answer the categories are read before anything goes again: no longer listed, it is a
    // success; a failed reading reaches the caller and leaves it unknown.
    QCoro::Task<> excluirCategoria(qint64 id);
    // The deletion of that category lost its answer and no reading has settled it.
    bool exclusaoIncerta(qint64 id) const;

signals:
    void changed();

private:
    // Where a category stands for its deletion: no longer listed, deleted.
    static QCoro::Task<SituacaoDoRegistro> situacaoDaExclusao(ApiClient *api, qint64 id);

    ApiClient *_api;
    RecordList<Categoria> _lista;
    CadastroPendente _cadastroPendente;
    // Deletions whose answer never came, by their path.
    MudancaPendente _exclusoes{this};
};
