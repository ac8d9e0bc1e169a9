#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QWidget>

#include <functional>

class ConfiguracoesProvider;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class ThemeProvider;

// A choice of the theme's mode: a card 120 wide with its symbol over its label, tinted in the primary colour
// while selected.
class ThemeOptionCard : public QAbstractButton {
    Q_OBJECT
public:
    ThemeOptionCard(const QString &label, const QString &symbol, bool selected, std::function<void()> onTap,
                    QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QSize sizeHint() const override { return {120, 96}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _symbol;
    bool _selected;
};

// One of the primary colours offered: a rounded square of the colour, marked with a white border and a check
// while it is the current one. Its accessible name is the colour's name.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatch(const QString &name, QRgb color, QWidget *parent = nullptr);

    QRgb color() const { return _color; }
    void setMarked(bool marked);
    bool isMarked() const { return _marked; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb _color;
    bool _marked = false;
};

// The look of the whole program: dark or light, the primary colour, the shop's logo and the checkout's
// watermark. Every choice takes effect at once and is saved at once through the theme (no "Salvar"); a save
// that fails shows "Erro ao salvar: " with its text and the change stays on screen.
class AparenciaTab : public QWidget {
    Q_OBJECT
public:
    struct Cor {
        QString nome;
        QRgb valor;
    };
    static const QList<Cor> &cores();

    AparenciaTab(ThemeProvider &theme, ConfiguracoesProvider &configuracoes, QWidget *parent = nullptr);

    ThemeOptionCard *cartaoEscuro() const { return _escuro; }
    ThemeOptionCard *cartaoClaro() const { return _claro; }
    QList<ColorSwatch *> amostras() const { return _amostras; }
    QLabel *previa() const { return _previa; }
    QPushButton *botaoRemover() const { return _remover; }
    QCheckBox *marcaDagua() const { return _marca; }
    QSlider *opacidade() const { return _opacidade; }
    QLabel *textoOpacidade() const { return _textoOpacidade; }
    // What the preview shows: the logo, the broken-picture symbol or the picture symbol.
    enum class Previa { Logo, Quebrada, Nenhuma };
    Previa estadoPrevia() const { return _estadoPrevia; }

    QCoro::Task<> _selecionarLogo();

private:
    void _refresh();
    void _mostrarLogo();
    // Runs a setter's save and shows its failure while the tab is shown; nothing escapes.
    QCoro::Task<> _salvando(QCoro::Task<> save);

    ThemeProvider &_theme;
    ConfiguracoesProvider &_configuracoes;
    ThemeOptionCard *_escuro;
    ThemeOptionCard *_claro;
    QList<ColorSwatch *> _amostras;
    QLabel *_previa;
    QPushButton *_selecionar;
    QPushButton *_remover;
    QCheckBox *_marca;
    QWidget *_opacidadeBloco;
    QLabel *_textoOpacidade;
    QSlider *_opacidade;
    std::optional<QString> _logoMostrado;
    Previa _estadoPrevia = Previa::Nenhuma;
};
