/*
 * Drives the two quote flows of the checkout through PdvProvider. EscolherOrcamentoDialog loads
 * the pending quotes into a ListBody, and _refresh picks its page from _loading, _error and the
 * model rows; picking a row fetches that quote's details and accepts the dialog with them.
 * escolherOrcamento runs the dialog and imports the details into the cart, asking first when the
 * cart has lines. salvarOrcamento confirms and saves the cart, but first uses verificarOrcamento
 * to settle any earlier save whose answer never came, and loops until a save gets a definite
 * answer or the user stops.
 */
#include "screens/pdv/orcamentos.h"

#include "helpers/formatting.h"
#include "helpers/list_texts.h"
#include "providers/pdv_provider.h"
#include "screens/pdv/pdv_dialog_kit.h"
#include "theme/app_theme.h"
#include "widgets/await_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icon_label.h"
#include "widgets/list_body.h"
#include "widgets/pick_list.h"
#include "widgets/request_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/still_shown.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace pdv {

namespace {

// Column widths of the list, shared by its heading and its rows.
constexpr int kNumero = 80;
constexpr int kData = 130;
constexpr int kItens = 50;

// A width of 0 leaves the label unfixed, as the Total column uses with stretch 1; vertical
// centring is always added to the given alignment.
QLabel *cell(const QString &text, int width, Style::TextStyle style, QWidget *parent,
             Qt::Alignment align = Qt::AlignLeft) {
    auto *label = ThemeKit::label(text, style, parent);
    if (width > 0) label->setFixedWidth(width);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

QString dataOrcamento(const OrcamentoPendente &orcamento) {
    return orcamento.criadoEm ? formatDateTime(*orcamento.criadoEm) : QStringLiteral("-");
}

} // namespace

// Builds the failure, empty and list pages of the body and the details spinner. It then runs
// _refresh while _loading is still true from its initializer, so the loading state shows before
// _carregar starts.
EscolherOrcamentoDialog::EscolherOrcamentoDialog(PdvProvider &provider, QWidget *parent)
    : QDialog(parent)
    , _provider(provider) {
    setWindowTitle(QStringLiteral("Escolher Orcamento"));
    setFixedWidth(520);
    QVBoxLayout *layout = DialogKit::column(this, 12);
    layout->addLayout(
        DialogKit::headerRow(this, QStringLiteral("request_quote"), QStringLiteral("Escolher Orcamento")));
    layout->addWidget(ThemeKit::divider(this));

    _corpo = new ListBody(this, 32);

    auto *falha = new QWidget(_corpo);
    auto *falhaLayout = new QVBoxLayout(falha);
    falhaLayout->addWidget(new IconLabel(QStringLiteral("error"), 40, &AppTheme::danger, falha), 0,
                           Qt::AlignCenter);
    _erro = ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, falha);
    _erro->setObjectName(QStringLiteral("erro"));
    _erro->setAlignment(Qt::AlignCenter);
    falhaLayout->addWidget(_erro);
    auto *tentar = new QPushButton(QStringLiteral("Tentar novamente"), falha);
    Style::set(tentar, Style::Variant::Outlined);
    ThemeKit::dialogButton(tentar);
    falhaLayout->addWidget(tentar, 0, Qt::AlignHCenter);
    _corpo->setErro(falha, _erro);

    auto *vazio = new QWidget(_corpo);
    auto *vazioLayout = new QVBoxLayout(vazio);
    vazioLayout->addWidget(new IconLabel(QStringLiteral("inbox"), 40, &AppTheme::textMuted, vazio), 0,
                           Qt::AlignCenter);
    auto *vazioTexto = ThemeKit::label(QStringLiteral("Nenhum orcamento pendente"),
                                       Style::TextStyle::BodyMedium, Style::Tone::Muted, vazio);
    vazioTexto->setAlignment(Qt::AlignCenter);
    vazioLayout->addWidget(vazioTexto);
    _corpo->setVazia(vazio);

    auto *lista = new QWidget(_corpo);
    auto *listaLayout = new QVBoxLayout(lista);
    listaLayout->setContentsMargins(0, 0, 0, 0);
    auto *cabecalho = new QHBoxLayout;
    cabecalho->setContentsMargins(12, 0, 12, 0);
    cabecalho->setSpacing(12);
    cabecalho->addWidget(cell(QStringLiteral("Numero"), kNumero, Style::TextStyle::LabelMedium, lista));
    cabecalho->addWidget(cell(QStringLiteral("Data"), kData, Style::TextStyle::LabelMedium, lista));
    cabecalho->addWidget(
        cell(QStringLiteral("Itens"), kItens, Style::TextStyle::LabelMedium, lista, Qt::AlignRight));
    cabecalho->addWidget(
        cell(QStringLiteral("Total"), 0, Style::TextStyle::LabelMedium, lista, Qt::AlignRight), 1);
    // Leaves room over the rows' trailing chevron, so the Total heading ends where the row totals
    // do.
    cabecalho->addSpacing(32);
    listaLayout->addLayout(cabecalho);
    // One text column per record, "Orcamento " followed by its number; the visible rows are drawn
    // by the PickList builder below, not from this column.
    _modelo = new RecordTableModel<OrcamentoPendente>({{.header = QStringLiteral("Orcamento"),
                                                        .text =
                                                            [](const OrcamentoPendente &o) {
                                                                return QStringLiteral("Orcamento ") +
                                                                       textOrDash(o.numero);
                                                            }}},
                                                      this);
    _lista = new PickList(
        _modelo,
        [this](QHBoxLayout *linha, int i) {
            const OrcamentoPendente &o = _modelo->record(i);
            QWidget *row = linha->parentWidget();
            QLabel *numeroLabel = cell(textOrDash(o.numero), kNumero, Style::TextStyle::TitleSmall, row);
            Style::set(numeroLabel, Style::Tone::Primary);
            linha->addWidget(numeroLabel);
            linha->addWidget(cell(dataOrcamento(o), kData, Style::TextStyle::BodyMedium, row));
            linha->addWidget(cell(QString::number(o.totalItens), kItens, Style::TextStyle::BodyMedium, row,
                                  Qt::AlignRight));
            QLabel *total = cell(formatMoney(o.total), 0, Style::TextStyle::TitleSmall, row, Qt::AlignRight);
            Style::set(total, Style::Tone::Success);
            linha->addWidget(total, 1);
            linha->addWidget(new IconLabel(QStringLiteral("chevron_right"), 20, &AppTheme::textMuted, row));
        },
        lista);
    _lista->setAltura(360, PickList::Janela::Ajustar);
    listaLayout->addWidget(_lista);
    _corpo->setLista(lista);
    layout->addWidget(_corpo);

    _carregandoItens = new QWidget(this);
    auto *itensLayout = new QHBoxLayout(_carregandoItens);
    itensLayout->setContentsMargins(0, 0, 0, 0);
    itensLayout->addStretch(1);
    itensLayout->addWidget(new Spinner(16, _carregandoItens));
    itensLayout->addWidget(ThemeKit::label(QStringLiteral("Carregando itens..."), Style::TextStyle::BodySmall,
                                           Style::Tone::Muted, _carregandoItens));
    itensLayout->addStretch(1);
    layout->addWidget(_carregandoItens);

    auto *dica =
        ThemeKit::label(QStringLiteral("Selecione um orcamento para importar os itens para o carrinho."),
                        Style::TextStyle::BodySmall, Style::Tone::Muted, this);
    dica->setWordWrap(true);
    layout->addWidget(dica);

    // Retry starts a fresh list load, which also clears any earlier error, including one left by a
    // failed quote.
    connect(tentar, &QPushButton::clicked, this, [this] { _carregar(); });
    // The record is copied into the by-value parameter of _selecionar, so it outlives a later
    // setRows while the request is awaited.
    connect(_lista, &PickList::escolhida, this, [this](int i) { _selecionar(_modelo->record(i)); });
    _refresh();
    _carregar();
}

QCoro::Task<> EscolherOrcamentoDialog::_carregar() {
    // Each load takes a new ticket. A load whose ticket is no longer current when its answer
    // arrives returns without touching any state, so an older answer never overwrites a newer one.
    const auto carga = _cargas.start();
    _loading = true;
    _error.reset();
    _refresh();

    // The dialog may be closed and destroyed during the await, so stillShown is checked on this
    // pointer before any member is touched.
    QPointer<EscolherOrcamentoDialog> self(this);
    std::optional<QList<OrcamentoPendente>> lista;
    try {
        QList<OrcamentoPendente> pendentes = co_await _provider.carregarOrcamentosPendentes();
        if (!stillShown(self) || !_cargas.isCurrent(carga)) co_return;
        lista = std::move(pendentes);
    } catch (const std::exception &) {
        if (!stillShown(self) || !_cargas.isCurrent(carga)) co_return;
    }
    // Only the current load on a live dialog gets here: success replaces the rows, and failure
    // sets the message that _refresh shows.
    _loading = false;
    if (lista)
        _modelo->setRows(std::move(*lista));
    else
        _error = QStringLiteral("Erro ao carregar orcamentos");
    _refresh();
}

QCoro::Task<> EscolherOrcamentoDialog::_selecionar(OrcamentoPendente orcamento) {
    // Quotes without comId are ignored, and so is a second pick while one is loading; _refresh
    // also disables the rows meanwhile.
    if (!orcamento.comId || _carregandoDetalhes) co_return;
    _carregandoDetalhes = true;
    _refresh();

    QPointer<EscolherOrcamentoDialog> self(this);
    std::optional<VendaDocumento> detalhes;
    try {
        // A quote flagged with comId but without an id takes the same failure path as a failed
        // request.
        if (!orcamento.id) throw std::invalid_argument("id");
        std::optional<VendaDocumento> documento = co_await _provider.carregarOrcamento(*orcamento.id);
        if (!stillShown(self)) co_return;
        // A 2xx answer without a quote in it is no quote: the failure path, never an endless wait.
        detalhes = std::move(documento);
    } catch (const std::exception &) {
        if (!stillShown(self)) co_return;
    }
    _carregandoDetalhes = false;
    if (detalhes) {
        _detalhes = std::move(detalhes);
        // The details are stored before accept, so escolherOrcamento can read them once the dialog
        // finishes.
        accept();
        co_return;
    }
    // The failure goes through _refresh the same way as a failed list load.
    _error = QStringLiteral("Erro ao carregar itens do orcamento");
    _refresh();
}

void EscolherOrcamentoDialog::_refresh() {
    _carregandoItens->setVisible(_carregandoDetalhes);
    // Read before mostrar switches pages, so focus moves to the first row only when the table
    // first appears and not on every refresh.
    const bool primeiraVez = _corpo->pagina() != ListBody::Pagina::Tabela;
    if (_corpo->mostrar(_loading, _error, _modelo->rows().isEmpty()) != ListBody::Pagina::Tabela) return;
    _lista->setLinhasHabilitadas(!_carregandoDetalhes);
    _lista->ajustar();
    // The keyboard goes straight to the list: arrows to move, Enter to import.
    if (primeiraVez)
        if (QWidget *primeira = _lista->linha(0)) primeira->setFocus();
}

namespace {

// "Orcamento 15 salvo", for the quote as the server keeps it.
void avisarSalvo(QWidget *screen, const std::optional<VendaDocumento> &orcamento) {
    // No document, or a document without a number, gives the plain "Orcamento salvo".
    const QString numero = orcamento ? orcamento->numero : QString();
    SnackBar::show(screen,
                   numero.isEmpty() ? QStringLiteral("Orcamento salvo")
                                    : QStringLiteral("Orcamento ") + numero + QStringLiteral(" salvo"),
                   SnackBar::Kind::Success, 2000, QStringLiteral("check_circle"));
}

// What the search for a quote whose answer never came ended in, for the save that follows.
enum class Apurado { Salvo, NaoSalvo, Pendente };

// Asks to look for the quote sent whose answer never came, looks for it and says what came of it.
QCoro::Task<Apurado> verificarOrcamento(QWidget *screen, PdvProvider &provider) {
    QPointer<QWidget> self(screen);
    // The provider's failure text, when there is one, goes into the question between the two fixed
    // lines.
    const QString falha = provider.envioIncerto() ? provider.envioIncerto()->falha : QString();
    ConfirmDialog::Pergunta pergunta{
        QStringLiteral("Orcamento nao confirmado"),
        QStringLiteral("Nao foi possivel confirmar se o orcamento foi salvo.\n") +
            (falha.isEmpty() ? QString() : falha + QStringLiteral("\n")) +
            QStringLiteral("Verifique antes de salvar de novo."),
        QStringLiteral("Verificar"), ConfirmDialog::Tom::Aviso, QStringLiteral("Fechar")};
    pergunta.icone = QStringLiteral("warning");
    auto verificar = [&provider] { return provider.verificarEnvioIncerto(); };
    const std::optional<Verificacao> resposta =
        co_await ConfirmDialog::confirmarEExecutar(screen, std::move(pergunta), std::move(verificar));
    // No result, or a screen that is gone, leaves the earlier save unresolved; Pendente stops the
    // save.
    if (!self || !resposta) co_return Apurado::Pendente;
    const Verificacao &v = *resposta;
    switch (v.resultado) {
    case Verificacao::Resultado::Registrado:
        avisarSalvo(screen, v.venda);
        co_return Apurado::Salvo;
    case Verificacao::Resultado::NaoRegistrado:
        SnackBar::show(screen, QStringLiteral("O orcamento nao foi salvo. Pode salvar de novo."),
                       SnackBar::Kind::Warning, 3000, QStringLiteral("info"));
        co_return Apurado::NaoSalvo;
    case Verificacao::Resultado::Ambiguo: {
        // The server's quotes cannot tell: only the user may decide to save it again.
        DialogKit::PalavrasDosParecidos palavras;
        palavras.um = QStringLiteral("orcamento");
        palavras.varios = QStringLiteral("orcamentos");
        palavras.feito = QStringLiteral("salvo");
        palavras.feitos = QStringLiteral("salvos");
        palavras.seRegistrado = QStringLiteral("se o orcamento foi salvo");
        palavras.pergunta = QStringLiteral("Salvar de novo mesmo assim?");
        palavras.oQue = QStringLiteral("o orcamento");
        // Each pair holds an answer's text and the record it names. The texts are appended in this
        // order, so the chosen index maps back to the same pair.
        const QList<std::pair<QString, RegistroParecido>> respostas =
            DialogKit::respostasDosParecidos(v.parecidos, palavras.oQue);
        ConfirmDialog::Pergunta outraVez{
            QStringLiteral("Orcamento talvez salvo"), DialogKit::perguntaDosParecidos(v.parecidos, palavras),
            QStringLiteral("Salvar de novo"), ConfirmDialog::Tom::Aviso, QStringLiteral("Voltar")};
        for (const auto &resposta : respostas)
            outraVez.escolhas.append(resposta.first);
        const ConfirmDialog::Resposta resposta =
            co_await ConfirmDialog::responder(screen, std::move(outraVez));
        if (!self) co_return Apurado::Pendente;
        if (resposta.escolha) {
            // The cashier knows it for the one sent: saved, and nothing goes again.
            const Verificacao escolhido =
                provider.escolherParecido(respostas.at(*resposta.escolha).second.chave);
            // If picking the record does not register it, the doubt stays and nothing is saved.
            if (escolhido.resultado != Verificacao::Resultado::Registrado) co_return Apurado::Pendente;
            avisarSalvo(screen, escolhido.venda);
            co_return Apurado::Salvo;
        }
        // Anything but an explicit yes leaves the save Pendente.
        if (resposta.sim != true) co_return Apurado::Pendente;
        // The provider is told to send again, and NaoSalvo lets salvarOrcamento go on to its own
        // question.
        provider.reenviarMesmoAssim();
        co_return Apurado::NaoSalvo;
    }
    case Verificacao::Resultado::Falhou:
        break;
    }
    // Falhou falls through to here, and the provider's error text follows the fixed prefix.
    SnackBar::show(screen,
                   QStringLiteral("Nao foi possivel verificar o orcamento: ") +
                       provider.error().value_or(QString()),
                   SnackBar::Kind::Failure, 3000, QStringLiteral("warning"));
    co_return Apurado::Pendente;
}

} // namespace

// An empty cart saves nothing.
QCoro::Task<> salvarOrcamento(QWidget *screen, PdvProvider &provider) {
    if (provider.isEmpty()) co_return;
    QPointer<QWidget> self(screen);
    for (;;) {
        // A quote whose answer never came is looked for before anything is saved again.
        if (provider.envioIncerto() && co_await verificarOrcamento(screen, provider) != Apurado::NaoSalvo)
            co_return;
        // Checked again after every await, because the screen may be gone or the cart emptied
        // meanwhile.
        if (!self || provider.isEmpty()) co_return;
        // With 3 items and a total of 45.5, the text reads "Salvar 3 iten(s) como orcamento?" then
        // "Total: R$ 45.50"; the total always has two decimals.
        const QString texto = QStringLiteral("Salvar %1 iten(s) como orcamento?\nTotal: R$ %2\n\n"
                                             "O carrinho sera limpo apos salvar.")
                                  .arg(provider.totalItens())
                                  .arg(QString::number(provider.total(), 'f', 2));
        // Named first: g++ 12 destroys a braced temporary inside co_await twice.
        ConfirmDialog::Pergunta pergunta{QStringLiteral("Salvar Orcamento"), texto, QStringLiteral("Salvar")};
        pergunta.icone = QStringLiteral("save");
        auto salvar = [&provider] { return provider.salvarOrcamento(); };
        const std::optional<RegistroDocumento> resposta =
            co_await ConfirmDialog::confirmarEExecutar(screen, pergunta, std::move(salvar));
        // Nothing is reported when the question was declined, the screen closed or the request
        // never went out.
        if (!self || !resposta || !resposta->enviado) co_return;
        const RegistroDocumento &registro = *resposta;
        // No answer: it may be saved already; the question above comes first.
        if (registro.incerto) continue;
        if (registro.registrado) {
            avisarSalvo(screen, registro.documento);
            co_return;
        }
        // A definite refusal shows the provider's error text, or a generic one when it has none.
        const QString erro = provider.error().value_or(QString());
        SnackBar::show(screen, erro.isEmpty() ? QStringLiteral("Erro ao salvar orcamento") : erro,
                       SnackBar::Kind::Failure, 3000, QStringLiteral("warning"));
        co_return;
    }
}

QCoro::Task<> escolherOrcamento(QWidget *screen, PdvProvider &provider) {
    QPointer<QWidget> self(screen);
    // Held in a QPointer because the dialog is a child of screen and may be destroyed with it
    // during the await.
    QPointer<EscolherOrcamentoDialog> dialog = new EscolherOrcamentoDialog(provider, screen);
    co_await awaitDialog(dialog);
    if (!self || !dialog) co_return;
    // Copied out before the dialog is deleted; deleting it here frees it now instead of when
    // screen goes.
    const std::optional<VendaDocumento> detalhes = dialog->detalhes();
    delete dialog.data();
    // A cancelled dialog, or a quote without items, leaves the cart untouched.
    if (!detalhes || detalhes->itens.isEmpty()) co_return;
    if (!provider.isEmpty()) {
        const ConfirmDialog::Pergunta pergunta{
            QStringLiteral("Substituir carrinho?"),
            QStringLiteral("O carrinho atual sera substituido pelos itens do orcamento selecionado."),
            QStringLiteral("Confirmar")};
        // Anything but a yes keeps the current cart.
        const auto sim = co_await ConfirmDialog::perguntar(screen, pergunta);
        if (!self || sim != true) co_return;
    }
    // A refused import hands over to recusarEmDuvida and shows no success message.
    if (!provider.importarOrcamento(detalhes->clienteId, detalhes->clienteNome, detalhes->itens,
                                    detalhes->descontoValor)) {
        recusarEmDuvida(screen, provider);
        co_return;
    }
    const QString &numero = detalhes->numero;
    SnackBar::show(screen,
                   numero.isEmpty() ? QStringLiteral("Orcamento importado")
                                    : QStringLiteral("Orcamento ") + numero + QStringLiteral(" importado"),
                   SnackBar::Kind::Success, 2000, QStringLiteral("check_circle"));
}

} // namespace pdv
