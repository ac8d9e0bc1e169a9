/*
 * Keeps four pages in a stack, each at the index of its Pagina value. The constructor fills the
 * stack with the spinner page and three blank pages. The setters replace a page in place through
 * _trocar. mostrar then picks which page shows, writing the failure's text into the label that
 * setErro registered.
 */
#include "widgets/list_body.h"

#include "theme/app_theme.h"
#include "widgets/message_panel.h"
#include "widgets/spinner.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Loading wins over a failure, and a failure over emptiness: (true, true, true) gives Carregando,
// and (false, false, false) gives Tabela.
ListBody::Pagina ListBody::escolher(bool carregando, bool falhou, bool vazia) {
    if (carregando) return Pagina::Carregando;
    if (falhou) return Pagina::Erro;
    return vazia ? Pagina::Vazia : Pagina::Tabela;
}

ListBody::ListBody(QWidget *parent, int diametroSpinner)
    : QStackedWidget(parent) {
    auto *carregando = new QWidget(this);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    _spinner = new Spinner(diametroSpinner, carregando);
    carregandoLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    addWidget(carregando);
    // Blank placeholders keep indices 1 to 3 filled, so _trocar always finds an old page to
    // replace.
    for (int i = 1; i < 4; ++i)
        addWidget(new QWidget(this));
}

void ListBody::_trocar(Pagina pagina, QWidget *widget) {
    // Inserting before or removing the current page moves the current index, so it is noted first
    // and restored afterwards.
    const bool atual = currentIndex() == int(pagina);
    QWidget *antiga = this->widget(int(pagina));
    insertWidget(int(pagina), widget);
    removeWidget(antiga);
    // Later: a page may be replaced from a slot of one of its own controls (a body rebuilt by its button).
    antiga->deleteLater();
    if (atual) setCurrentIndex(int(pagina));
}

MessagePanel *ListBody::setErro(const QString &titulo, std::function<void()> tentarNovamente) {
    // The cast picks the button overload, since a bare nullptr would also convert to
    // std::function.
    MessagePanel *painel = setErro(titulo, static_cast<QPushButton *>(nullptr));
    painel->addRetry(std::move(tentarNovamente));
    return painel;
}

MessagePanel *ListBody::setErro(const QString &titulo, QPushButton *botao) {
    auto *painel = new MessagePanel(QStringLiteral("error_outline"), &AppTheme::danger, titulo, this);
    QLabel *texto = painel->addDetail();
    texto->setObjectName(QStringLiteral("erroTexto"));
    if (botao) painel->addButton(botao);
    setErro(painel, texto);
    return painel;
}

void ListBody::setErro(QWidget *pagina, QLabel *texto, const QString &prefixo) {
    _erroTexto = texto;
    _prefixo = prefixo;
    _trocar(Pagina::Erro, pagina);
}

void ListBody::setVazia(const QString &icone, std::function<QColor()> cor, const QString &texto) {
    setVazia(new MessagePanel(icone, std::move(cor), texto, this));
}

void ListBody::setVazia(QWidget *pagina) {
    _trocar(Pagina::Vazia, pagina);
}

void ListBody::setLista(QWidget *lista) {
    _trocar(Pagina::Tabela, lista);
}

void ListBody::mostrar(Pagina pagina, const QString &erro) {
    // Only the failure page's label is written, with the prefix before the text.
    if (_erroTexto && pagina == Pagina::Erro) _erroTexto->setText(_prefixo + erro);
    setCurrentIndex(int(pagina));
}

ListBody::Pagina ListBody::mostrar(bool carregando, const std::optional<QString> &erro, bool vazia) {
    const Pagina pagina = escolher(carregando, erro.has_value(), vazia);
    mostrar(pagina, erro.value_or(QString()));
    return pagina;
}
