/*
 * Keeps the untyped state of a search picker and builds the widget that shows it. `_comecar`
 * checks a text against the rules, takes a new LoadSequence ticket, marks loading and clears the
 * failure. The typed model awaits the search and calls `_terminar` only when its ticket is still
 * the current one. The view creates the field, spinner, failure text and body that its Aparencia
 * asks for, and sends the field's text to `buscar`. Each `changed` signal redraws the whole view
 * from the state in `_mostrar`.
 */
#include "widgets/search_picker.h"

#include "theme/app_theme.h"
#include "widgets/field_actions.h"
#include "widgets/icons.h"
#include "widgets/list_body.h"
#include "widgets/spinner.h"
#include "widgets/theme_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---- the state -------------------------------------------------------------------------------------------

SearchPickerState::SearchPickerState(SearchRules regras, QObject *parent)
    : QObject(parent)
    , _regras(std::move(regras)) {}

QString SearchPickerState::termoDe(const QString &texto) const {
    return _regras.aparar ? texto.trimmed() : texto;
}

bool SearchPickerState::alcancaMinimo(const QString &texto) const {
    // Example: with minimo 2 and aparar on, " a " becomes "a", length 1, and is not sent; with
    // aparar off the same text has length 3 and is sent.
    return termoDe(texto).size() >= _regras.minimo;
}

void SearchPickerState::limpar() {
    // Invalidating the sequence makes an answer still on its way fail the current-ticket check, so
    // it is dropped.
    _buscas.invalidate();
    _isLoading = false;
    _limparLinhas();
    emit changed();
}

std::optional<SearchPickerState::Pedido> SearchPickerState::_comecar(const QString &texto) {
    if (!alcancaMinimo(texto)) {
        if (_regras.curto == SearchRules::Curto::Limpa) {
            limpar();
        } else {
            // Under Mantem the rows stay, but a pending answer is still dropped and loading ends.
            _buscas.invalidate();
            _isLoading = false;
            emit changed();
        }
        return std::nullopt;
    }
    // The query is stored only when it is actually sent, so repetir searches the last sent query.
    _termo = termoDe(texto);
    const LoadSequence::Ticket ticket = _buscas.start();
    _isLoading = true;
    // A new search clears the previous failure's text.
    _error.reset();
    emit changed();
    return Pedido{ticket, _termo};
}

void SearchPickerState::_terminar(bool falhou) {
    if (falhou) {
        if (_regras.limparNaFalha) _limparLinhas();
        // Without a textoDeFalha the failure sets no text, so it shows nothing.
        _error = _regras.textoDeFalha;
    }
    _isLoading = false;
    emit changed();
}

// ---- the view --------------------------------------------------------------------------------------------

SearchPicker::SearchPicker(SearchPickerState *modelo, PickList::Conteudo conteudo, Aparencia aparencia,
                           QWidget *parent)
    : QWidget(parent)
    , _modelo(modelo)
    , _aparencia(std::move(aparencia)) {
    // Adopts a model that has no parent, so it is deleted with the picker.
    if (!_modelo->parent()) _modelo->setParent(this);
    setObjectName(QStringLiteral("searchPicker"));
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(_aparencia.espacamento);

    if (_aparencia.campo) {
        _campo = new QLineEdit(this);
        _campo->setPlaceholderText(_aparencia.dica);
        if (!_aparencia.nome.isEmpty()) _campo->setAccessibleName(_aparencia.nome);
        const QColor corIcone = _aparencia.corIcone ? _aparencia.corIcone() : AppTheme::textMuted();
        FieldActions::add(_campo, Icons::icon(QStringLiteral("search"), corIcone, _aparencia.tamanhoIcone),
                          QLineEdit::LeadingPosition, QStringLiteral("Buscar"));
        setFocusProxy(_campo);
        if (_aparencia.carregando == Carregando::AoLado) {
            auto *linha = new QHBoxLayout;
            linha->setSpacing(8);
            linha->addWidget(_campo, 1);
            _spinner = new Spinner(_aparencia.diametro, this);
            linha->addWidget(_spinner);
            coluna->addLayout(linha);
        } else {
            coluna->addWidget(_campo);
        }
        const auto buscar = [this](const QString &texto) { _modelo->buscar(texto); };
        // Edicao reacts only to user edits; Mudanca also reacts to text set by the program.
        if (_aparencia.gatilho == Gatilho::Edicao)
            connect(_campo, &QLineEdit::textEdited, this, buscar);
        else
            connect(_campo, &QLineEdit::textChanged, this, buscar);
        if (_aparencia.enter)
            connect(_campo, &QLineEdit::returnPressed, this, [this] {
                // Enter searches again even when the text has not changed; below the minimum it
                // empties the rows instead.
                if (_modelo->alcancaMinimo(_campo->text()))
                    _modelo->buscar(_campo->text());
                else
                    _modelo->limpar();
            });
    }

    // A failure page is built only when the rules have a failure text; without one there is
    // neither a page nor a line.
    const bool falhaNaPagina = _aparencia.falha == Falha::Pagina && _modelo->regras().textoDeFalha;
    if (_modelo->regras().textoDeFalha && !falhaNaPagina) {
        _erro = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Danger, this);
        _erro->setObjectName(QStringLiteral("erro"));
        coluna->addWidget(_erro);
    }
    if (_aparencia.carregando == Carregando::Abaixo) {
        _spinner = new Spinner(_aparencia.diametro, this);
        coluna->addWidget(_spinner, 0, Qt::AlignHCenter);
    }

    _lista = new PickList(_modelo->rows(), std::move(conteudo), this);
    connect(_lista, &PickList::escolhida, this, &SearchPicker::escolhida);
    // The paged body is needed only for an empty-list text, a loading page or a failure page;
    // otherwise the list sits in the column directly.
    if (!_aparencia.vazio.isEmpty() || _aparencia.carregando == Carregando::Pagina || falhaNaPagina) {
        _corpo = new ListBody(this, _aparencia.diametro);
        if (falhaNaPagina) {
            auto *falha = new QWidget(_corpo);
            auto *falhaLayout = new QVBoxLayout(falha);
            QLabel *texto =
                ThemeKit::label(QString(), Style::TextStyle::BodyMedium, Style::Tone::Danger, falha);
            texto->setAlignment(Qt::AlignCenter);
            falhaLayout->addWidget(texto);
            auto *tentar = new QPushButton(QStringLiteral("Tentar novamente"), falha);
            Style::set(tentar, Style::Variant::Outlined);
            ThemeKit::dialogButton(tentar);
            falhaLayout->addWidget(tentar, 0, Qt::AlignHCenter);
            // Retry searches the last sent query, not the field's current text.
            connect(tentar, &QPushButton::clicked, this, [this] { _modelo->repetir(); });
            _corpo->setErro(falha, texto);
        }
        if (!_aparencia.vazio.isEmpty()) {
            QLabel *vazio =
                ThemeKit::label(_aparencia.vazio, Style::TextStyle::BodyMedium, Style::Tone::Muted, _corpo);
            vazio->setAlignment(Qt::AlignCenter);
            _corpo->setVazia(vazio);
        }
        _corpo->setLista(_lista);
        coluna->addWidget(_corpo, 1);
    } else {
        coluna->addWidget(_lista);
    }

    connect(_modelo, &SearchPickerState::changed, this, &SearchPicker::_mostrar);
    // Called once now so the widgets match a model that already holds rows or is already loading.
    _mostrar();
}

QWidget *SearchPicker::corpo() const {
    return _corpo ? static_cast<QWidget *>(_corpo) : _lista;
}

void SearchPicker::_mostrar() {
    const bool carregando = _modelo->isLoading();
    const bool vazia = _modelo->rows()->rowCount() == 0;
    if (_spinner) _spinner->setVisible(carregando);
    if (_erro) {
        _erro->setText(_modelo->error().value_or(QString()));
        _erro->setVisible(_modelo->error().has_value());
    }
    if (_corpo) {
        // The failure is passed to the body only under Falha::Pagina; under Falha::Linha it goes
        // to the label above.
        const bool falha = _aparencia.falha == Falha::Pagina && _modelo->error();
        const ListBody::Pagina pagina =
            _corpo->mostrar(_aparencia.carregando == Carregando::Pagina && carregando,
                            falha ? _modelo->error() : std::nullopt, vazia);
        // The list is adjusted only when its own page is the one shown.
        if (pagina == ListBody::Pagina::Tabela) _lista->ajustar();
    } else {
        // Without a body, the list hides while it is empty and while a spinner below it turns.
        const bool visivel = !vazia && !(_aparencia.carregando == Carregando::Abaixo && carregando);
        _lista->setVisible(visivel);
        if (visivel) _lista->ajustar();
    }
    // Emitted on every redraw, even when nothing visible changed.
    emit mostrou();
}
