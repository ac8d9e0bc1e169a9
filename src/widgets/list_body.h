#pragma once

#include <QColor>
#include <QStackedWidget>
#include <QString>

#include <functional>
#include <optional>

class MessagePanel;
class QLabel;
class QPushButton;
class Spinner;

// The body of a list screen, which shows one of four pages: a spinner while the list loads, the failure
// with its text (and a retry button), the nothing-to-list page, or the list itself.
//   auto *corpo = new ListBody(this);
//   corpo->setErro(QStringLiteral("Erro ao carregar vendas"), [this] { _provider.carregarVendas(); });
//   corpo->setVazia(QStringLiteral("receipt"), &AppTheme::textMuted, QStringLiteral("Nenhuma venda
//   encontrada")); corpo->setLista(tabela);
//   ... on every change of the provider:
//   corpo->mostrar(provider.isLoading(), provider.error(), provider.vendas().isEmpty());
class ListBody : public QStackedWidget {
    Q_OBJECT
public:
    enum class Pagina { Carregando, Erro, Vazia, Tabela };

    // The page that holds first: a load runs, a failure is held, nothing to list, the list.
    static Pagina escolher(bool carregando, bool falhou, bool vazia);

    // Starts with the spinner in the middle of the loading page and empty pages for the others.
    explicit ListBody(QWidget *parent = nullptr, int diametroSpinner = 40);

    Spinner *spinner() const { return _spinner; }

    // The failure as a message panel: the red error icon, the title (no line when empty), the failure's
    // text (the label named "erroTexto") and "Tentar novamente", which runs `tentarNovamente`.
    MessagePanel *setErro(const QString &titulo, std::function<void()> tentarNovamente);
    // The same with a button of the caller's own, which the body takes (none when null).
    MessagePanel *setErro(const QString &titulo, QPushButton *botao);
    // A failure page of the caller's own, with the label that shows the failure's text after the prefix.
    void setErro(QWidget *pagina, QLabel *texto, const QString &prefixo = {});
    QLabel *erroTexto() const { return _erroTexto; }

    // Nothing to list: a message panel with the icon in its colour and the text, or a page of one's own.
    void setVazia(const QString &icone, std::function<QColor()> cor, const QString &texto);
    void setVazia(QWidget *pagina);

    void setLista(QWidget *lista);

    Pagina pagina() const { return Pagina(currentIndex()); }
    // Shows the page, with the failure's text on the failure page.
    void mostrar(Pagina pagina, const QString &erro = {});
    // Shows the page that holds first (`escolher`), and answers it.
    Pagina mostrar(bool carregando, const std::optional<QString> &erro, bool vazia);

private:
    void _trocar(Pagina pagina, QWidget *widget);

    Spinner *_spinner;
    QLabel *_erroTexto = nullptr;
    QString _prefixo;
};
