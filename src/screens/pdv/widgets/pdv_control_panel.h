#pragma once

#include "models/produto.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

class ImageCache;
class PdvProvider;
class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
template <typename T> class RecordTableModel;

// The column on the right of the sale screen: the one code field into which the cashier types or a reader
// "types" a code and Enter, the results of the search as you type, the sale's total with its discount and
// item count, the picture of the product last added and four buttons for the screen's main commands.
//
// Scans are applied in the order they were entered, whatever order their look-ups answer in; after each
// Enter the field's text is selected, so the reader's next code replaces it, and a scan that lands empties
// the field only if nothing was typed since, so a fast next scan is never wiped. A search answer is used
// only while the field still holds its text. Enter again on a code whose look-up is still running is the
// same scan, and scans still running when the cart is emptied (a cancelled or finished sale) are dropped
// instead of starting the next sale. While a sale or quote is being recorded, scans wait: the cart is
// emptied when it is recorded, and a line scanned meanwhile belongs to what follows; when its answer never
// came they wait for the search that settles it. A code entered while the cart is in doubt is refused.
class PdvControlPanel : public QWidget {
    Q_OBJECT
public:
    // The screen's commands behind the four buttons.
    struct Acoes {
        std::function<void()> finalizar;
        std::function<void()> cancelar;
        std::function<void()> cliente;
        std::function<void()> orcamento;
    };

    PdvControlPanel(PdvProvider &provider, ImageCache &imagens, Acoes acoes, QWidget *parent = nullptr);
    ~PdvControlPanel() override;

    // The screen decides when the field has the focus.
    QLineEdit *campoCodigo() const { return _campo; }

    const QList<Produto> &resultados() const { return _resultados; }
    bool resultadosVisiveis() const { return _resultadosVisiveis; }
    const std::optional<QString> &falha() const { return _falha; }
    // Scans entered whose look-ups have not landed yet.
    int scansPendentes() const { return int(_scans.size()); }

signals:
    // Every scan entered so far has landed (or was dropped).
    void scansAplicados();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What a scan's look-ups came to.
    struct Achado {
        enum class Tipo { Adicionar, Varios, Nenhum };
        Tipo tipo = Tipo::Nenhum;
        std::optional<Produto> produto;
        double quantidade = 1.0;
        bool limparFalha = false;
        QList<Produto> varios;
        std::optional<QString> falha;
    };
    struct Scan {
        quint64 id = 0;
        QString texto;      // as it stood in the field
        quint64 edicao = 0; // the field's edit count at Enter
        std::optional<Achado> achado;
    };

    QCoro::Task<> _onBarcodeSubmitted(QString texto);
    QCoro::Task<> _onSearchChanged(QString texto);
    static QCoro::Task<Achado> _procurar(PdvProvider *provider, QString codigo);
    // Scans wait to land while the document is being recorded or its outcome is in doubt.
    bool _scansRetidos() const;
    void _aplicarScansProntos();
    void _aplicar(const Scan &scan);
    void _escolher(int linha);
    void _mostrarResultados(QList<Produto> produtos);
    void _fecharResultados();
    void _setFalha(std::optional<QString> falha);
    void _posicionarLista();
    void _atualizar();
    QCoro::Task<> _carregarFoto(QString caminho);
    bool _campoIntacto(const Scan &scan) const;

    PdvProvider &_provider;
    ImageCache &_imagens;
    Acoes _acoes;

    QLineEdit *_campo;
    QLabel *_falhaLabel;
    QLabel *_total;
    QFrame *_descontoBox;
    QLabel *_desconto;
    QLabel *_itens;
    QLabel *_foto;
    QAbstractButton *_finalizar;
    QAbstractButton *_orcamento;
    QAbstractButton *_cliente;
    QAbstractButton *_cancelar;
    QListView *_lista;
    RecordTableModel<Produto> *_modelo;

    QList<Produto> _resultados;
    bool _resultadosVisiveis = false;
    std::optional<QString> _falha;
    std::deque<Scan> _scans;
    quint64 _ultimoScan = 0;
    // Scans up to this one were entered before the cart was last emptied.
    quint64 _descartadosAte = 0;
    // The last scan entered before the document being recorded was sent.
    std::optional<quint64> _ultimoAntesDaGravacao;
    quint64 _edicoes = 0;
    // The code refused at Enter over a cart in doubt, as it stood in the field (text, edit count).
    std::optional<std::pair<QString, quint64>> _codigoRecusado;
    QString _fotoCaminho;
    QImage _fotoImagem;
};
