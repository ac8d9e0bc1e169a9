#pragma once

#include "providers/produtos_answers.h"
#include "widgets/request_dialog.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ProdutosProvider;
class QAbstractItemModel;
class QPushButton;

namespace produtos_screen {

// The rows read from a product list before they are sent: how many, the first five, and the choice to
// import them all or to stop. "Importar" sends them and the dialog stays, busy, until the answer: imported,
// it closes answering Accepted with the result; refused, it closes answering Accepted without one, the
// failure shown behind it. "Cancelar" answers respostaNao, and dismissing it Rejected (which counts as no).
//
// An answer that never came leaves it open, saying so; "Importar" again first looks for the rows on the
// server (ProdutosProvider::verificarImportacao): all there, the usual result; none, they go again; some,
// it says which and asks whether to send only the missing ones.
class ImportPreviewDialog : public RequestDialog {
    Q_OBJECT
public:
    static constexpr int linhasNaPrevia = 5;
    static constexpr int respostaNao = 2;

    ImportPreviewDialog(ProdutosProvider &provider, const QList<QJsonObject> &linhas,
                        QWidget *parent = nullptr);

    QAbstractItemModel *modelo() const { return _modelo; }
    QPushButton *botaoImportar() const;
    // Once it closed Accepted: what the import created, counting the rows found after a lost answer; none
    // when it ended in a failure.
    std::optional<ImportacaoProdutos> resultado() const;

    // What the question after a look-up that found part of the rows says (positions in the file's rows).
    static QString textoEmParte(const QList<QJsonObject> &linhas, const QList<qsizetype> &encontradas,
                                const QList<qsizetype> &faltantes);

protected:
    QCoro::Task<Outcome> send() override;
    QCoro::Task<LookUp> lookUp() override;
    void cancelled() override;

private:
    // What send() and lookUp() write after their wait, when the dialog may be gone.
    struct Estado;

    ProdutosProvider &_provider;
    std::shared_ptr<Estado> _estado;
    QAbstractItemModel *_modelo;
};

// How the import went: the products created and, when the server refused some lines, those lines with
// their reasons (the others are imported all the same).
class ImportResultDialog : public QDialog {
    Q_OBJECT
public:
    ImportResultDialog(qint64 importados, const QList<ErroDeImportacao> &erros, QWidget *parent = nullptr);
};

} // namespace produtos_screen
