#pragma once

// A product's picture as the server keeps it: whatever picture file the user chose, turned into a small
// JPEG inside the client before it is ever sent.

#include <QByteArray>
#include <QString>

#include <exception>

class QImage;

class ProdutoImagemService {
public:
    static constexpr int larguraMaxima = 300;
    static constexpr int qualidadeJpeg = 75;

    // The file's bytes are no picture the decoder recognises (whatever the file's extension says).
    class FormatoNaoSuportado : public std::exception {
    public:
        const char *what() const noexcept override { return "Formato de imagem nao suportado"; }
    };

    // A picture that could not be read, decoded, scaled or encoded; what() is the reason.
    class FalhaProcessamento : public std::exception {
    public:
        explicit FalhaProcessamento(const QString &motivo)
            : _motivo(motivo.toUtf8()) {}
        const char *what() const noexcept override { return _motivo.constData(); }

    private:
        QByteArray _motivo;
    };

    // Decodes the bytes by their content, turns the picture upright as its EXIF orientation says, lays a
    // transparent picture on white, narrows it to 300 pixels (height in proportion; a narrower picture keeps
    // its size) and encodes it as JPEG at quality 75.
    static QByteArray comprimir(const QByteArray &arquivo);
    // The whole file, read once; throws FalhaProcessamento when it cannot be read.
    static QByteArray lerArquivo(const QString &caminho);
    // The upload text: standard Base64 without line breaks or prefix.
    static QString base64(const QByteArray &jpeg) { return QString::fromLatin1(jpeg.toBase64()); }
    // The caption's size: kilobytes to the nearest whole one, followed by " KB".
    static QString tamanhoTexto(qsizetype bytes);
};
