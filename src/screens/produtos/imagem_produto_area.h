#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ImageCache;
class QLabel;
class QPushButton;
class Spinner;

// The picture part of the product form: a 150 x 150 button that shows the chosen picture, the product's
// current one or a placeholder; pressing it (click, Space or its accessible Press) or "Trocar" chooses a
// file, which is shrunk and re-encoded in the client; "Ampliar" shows it enlarged. Only a chosen picture is
// ever uploaded; none can be removed.
class ImagemProdutoArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int lado = 150;
    // How a file is chosen: the system's dialog in the program, a fixed path in tests. None: cancelled.
    using EscolhaDeArquivo = std::function<QCoro::Task<std::optional<QString>>(QWidget *parent)>;

    // `imagemPath`: the product's current picture on the server, if any.
    ImagemProdutoArea(ImageCache &imagens, std::optional<QString> imagemPath, QWidget *parent = nullptr);

    // The JPEG made of the chosen file; none until one was chosen.
    const std::optional<QByteArray> &bytes() const { return _bytes; }
    bool novaImagem() const { return _novaImagem; }
    bool comprimindo() const { return _comprimindo; }
    QString legenda() const;
    QPushButton *botaoAmpliar() const { return _ampliar; }
    QPushButton *botaoTrocar() const { return _trocar; }
    QPushButton *caixa() const { return _caixa; }
    // What the box shows now: "spinner", "bytes", "servidor" or "placeholder".
    QString conteudo() const;
    // The product's current picture could not be loaded from the server.
    bool falhouNoServidor() const { return _servidorFalhou; }

    void setEscolhaDeArquivo(EscolhaDeArquivo escolha) { _escolha = std::move(escolha); }
    static EscolhaDeArquivo dialogoDoSistema();

    QCoro::Task<> _pickImage();
    void _verImagemAmpliada();

signals:
    // The compressing state changed (the form keeps "Salvar" from running meanwhile).
    void comprimindoAlterado(bool comprimindo);

private:
    QCoro::Task<> _carregarDoServidor();
    void _mostrar();

    ImageCache &_imagens;
    std::optional<QString> _imagemPath;
    std::optional<QByteArray> _bytes;
    QImage _previa;
    QImage _doServidor;
    bool _servidorFalhou = false;
    bool _novaImagem = false;
    bool _comprimindo = false;
    EscolhaDeArquivo _escolha;
    QPushButton *_caixa;
    Spinner *_spinner;
    QLabel *_legenda;
    QWidget *_botoes;
    QPushButton *_ampliar;
    QPushButton *_trocar;
};
