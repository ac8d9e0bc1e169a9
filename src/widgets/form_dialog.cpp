/*
 * Builds a form dialog from a title row, a scrolling column of labelled field blocks and a button
 * row, and checks the fields before sending. Each field added through addFieldBlock gets a block
 * layout, remembered in _blocks; errorLine() later adds the field's hidden message label to it.
 * addCheck() registers checks that fieldErrors() runs in order. showErrors() fills or clears every
 * message line and grows the window. refusal() turns failed checks into a silent refusal.
 * addButtons() goes last because it fits the window to the rows built so far. For creates,
 * lookUp() asks the pending create stored by setLostCreate().
 */
#include "widgets/form_dialog.h"

#include "helpers/failure_text.h"
#include "services/cadastro_pendente.h"
#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"
#include "widgets/wheel_guard.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// As tall as its rows would like, so that the window's own size hint holds the whole form; the window
// decides how much of it shows.
class FormScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QWidget *rows = widget();
        const int frame = 2 * frameWidth();
        // The constructor sets NoFrame, so frameWidth() is 0 and the hint equals the rows' own
        // hint.
        return rows ? rows->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

} // namespace

FormDialog::FormDialog(const Titles &titles, bool editing, QWidget *parent, const FormLook &look)
    : RequestDialog(parent)
    , _editing(editing)
    , _look(look)
    , _scroll(new FormScroll(this))
    , _content(new QWidget(_scroll))
    , _rows(new QVBoxLayout(_content)) {
    // editing picks the edit title, otherwise the create title; it sets both the window title and
    // the heading.
    const QString title = editing ? titles.edit : titles.create;
    setWindowTitle(title);

    // The scrolling area spans the whole width, so that its bar runs along the window's edge; the title, the
    // rows and the buttons keep the side margins.
    auto *layout = new QVBoxLayout(this);
    // The outer layout has zero side margins so the scroll area reaches both window edges. The
    // title, rows and buttons each add look.margins themselves.
    layout->setContentsMargins(0, look.margins.top(), 0, look.margins.bottom());
    layout->setSpacing(0);
    _head = new QHBoxLayout;
    _head->setContentsMargins(look.margins.left(), 0, look.margins.right(), 0);
    _head->setSpacing(8);
    _titleIcon = new QLabel(this);
    // Hidden until setTitle() is given an icon.
    _titleIcon->hide();
    _head->addWidget(_titleIcon);
    _heading = ThemeKit::label(title, Style::TextStyle::TitleLarge, this);
    _heading->setObjectName(QStringLiteral("dialogTitle"));
    _head->addWidget(_heading, 1);
    layout->addLayout(_head);
    layout->addSpacing(look.titleGap);

    _content->setObjectName(QStringLiteral("formRows"));
    // The rows get rowsMargins plus the dialog's side margins, so the fields line up with the
    // title above them.
    _rows->setContentsMargins(look.rowsMargins + QMargins(look.margins.left(), 0, look.margins.right(), 0));
    _rows->setSpacing(look.rowGap);
    // The fields take the focus, never the area they scroll in.
    _scroll->setFocusPolicy(Qt::NoFocus);
    // Resizable so the rows follow the viewport's width. The form scrolls only vertically.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(_content);
    layout->addWidget(_scroll, 1);
}

void FormDialog::setTitle(const QString &title, const QString &icon) {
    setWindowTitle(title);
    _heading->setText(title);
    if (icon.isEmpty()) {
        _titleIcon->hide();
        return;
    }
    _titleIcon->setPixmap(Icons::pixmap(icon, AppTheme::accent(), 24));
    _titleIcon->show();
}

QToolButton *FormDialog::addCloseButton() {
    QToolButton *close = DialogKit::closeButton(this);
    // Esc does the same: out of the Tab chain, like the window's own close button.
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &FormDialog::reject);
    _head->addWidget(close);
    return close;
}

QHBoxLayout *FormDialog::addRow(QBoxLayout *into) {
    auto *row = new QHBoxLayout;
    row->setSpacing(_look.sideGap);
    (into ? into : _rows)->addLayout(row);
    return row;
}

QList<QVBoxLayout *> FormDialog::addColumns(int count, QBoxLayout *into) {
    QHBoxLayout *row = addRow(into);
    QList<QVBoxLayout *> columns;
    for (int i = 0; i < count; ++i) {
        auto *column = new QVBoxLayout;
        column->setSpacing(_look.fieldGap);
        // Stretch 1 each, so the columns share the row's width equally.
        row->addLayout(column, 1);
        // AlignTop keeps a shorter column from spreading its fields over the row's height.
        column->setAlignment(Qt::AlignTop);
        columns.append(column);
    }
    return columns;
}

void FormDialog::addFieldBlock(QBoxLayout *into, const QString &label, QWidget *field, int stretch) {
    auto *block = new QVBoxLayout;
    block->setSpacing(_look.labelGap);
    // A row holding a control and its helpers (a drop-down and its "+") names the control it hands focus to.
    QWidget *named = field->focusProxy() ? field->focusProxy() : field;
    block->addWidget(ThemeKit::fieldLabel(label, named, _content));
    block->addWidget(field);
    // Beside others, a field keeps to the top when a neighbour shows a message.
    const bool beside =
        into->direction() == QBoxLayout::LeftToRight || into->direction() == QBoxLayout::RightToLeft;
    if (beside) block->setAlignment(Qt::AlignTop);
    into->addLayout(block, stretch);
    // errorLine() looks the field up here. A field added any other way has no block to hold its
    // message.
    _blocks.insert(field, block);
}

QLineEdit *FormDialog::addText(QBoxLayout *into, const QString &label, const QString &text, int stretch) {
    return addField(into, label, new QLineEdit(text, _content), stretch);
}

QPlainTextEdit *FormDialog::addNotes(QBoxLayout *into, const QString &label, const QString &text, int lines) {
    auto *notes = new QPlainTextEdit(text, _content);
    notes->setTabChangesFocus(true);
    // Line spacing times `lines`, plus a fixed 18. For example, a line spacing of 17 with 3 lines
    // gives 69.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * lines + 18);
    return addField(into, label, notes);
}

QLabel *FormDialog::errorLine(QWidget *field) {
    // Reuses an existing line, so each field gets at most one message label.
    if (QLabel *line = _errorLines.value(field)) return line;
    QVBoxLayout *block = _blocks.value(field);
    Q_ASSERT_X(block, "FormDialog::errorLine", "the field was not added with addField");
    QLabel *line = ThemeKit::label(QString(), Style::TextStyle::BodySmall, Style::Tone::Danger, _content);
    // A field named "cpf" gets "cpfErro"; an unnamed field gets "erroCampo".
    line->setObjectName(field->objectName().isEmpty() ? QStringLiteral("erroCampo")
                                                      : field->objectName() + QStringLiteral("Erro"));
    line->hide();
    if (block) block->addWidget(line);
    _errorLines.insert(field, line);
    return line;
}

QString FormDialog::errorOf(QWidget *field) const {
    const QLabel *line = _errorLines.value(field);
    // A hidden line reads as no message, even if it still holds old text.
    return line && !line->isHidden() ? line->text() : QString();
}

void FormDialog::require(QLineEdit *field, const QString &message) {
    addCheck(field, [field, message]() -> std::optional<QString> {
        // Trimmed, so a field holding only spaces fails too.
        if (field->text().trimmed().isEmpty()) return message;
        return std::nullopt;
    });
}

void FormDialog::addCheck(QWidget *field, std::function<std::optional<QString>()> check) {
    // The line is made now so that showErrors() finds this field in _errorLines and can clear it
    // later.
    errorLine(field);
    _checks.append({field, std::move(check)});
}

QList<FormDialog::FieldError> FormDialog::fieldErrors() const {
    QList<FieldError> errors;
    QList<QWidget *> failed;
    for (const auto &[field, check] : _checks) {
        // Only a field's first failing check counts. Later checks for that field are not run.
        if (failed.contains(field)) continue;
        if (const std::optional<QString> message = check()) {
            errors.append({field, *message});
            failed.append(field);
        }
    }
    return errors;
}

bool FormDialog::showErrors(const QList<FieldError> &errors) {
    // An overriding fieldErrors() may name fields that never had a check, so they get their line
    // here.
    for (const FieldError &e : errors)
        errorLine(e.field);
    // Walks every known line. Fields missing from `errors` have their message cleared and hidden.
    for (auto it = _errorLines.cbegin(); it != _errorLines.cend(); ++it) {
        QString message;
        for (const FieldError &e : errors)
            if (e.field == it.key()) {
                message = e.message;
                break;
            }
        it.value()->setText(message);
        it.value()->setVisible(!message.isEmpty());
        // Sets the field's own error marking on or off.
        Style::setError(it.key(), !message.isEmpty());
    }
    if (errors.isEmpty()) return true;
    // Grows first, so the field brought into view below sits in the window's final size.
    grow();
    QWidget *first = errors.first().field;
    first->setFocus();
    _scroll->ensureWidgetVisible(first);
    return false;
}

std::optional<QString> FormDialog::refusal() {
    if (showErrors(fieldErrors())) return std::nullopt;
    // A present but empty refusal stops the request without any general message.
    return QString(); // the messages under the fields say what is wrong
}

void FormDialog::addButtons(const QString &confirm) {
    // The cast relies on the constructor having installed a QVBoxLayout as this dialog's layout.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addSpacing(_look.footGap);
    QHBoxLayout *buttons = buttonRow({.confirm = confirm, .busyText = QString()});
    buttons->setContentsMargins(_look.margins.left(), 0, _look.margins.right(), 0);
    layout->addLayout(buttons);
    WheelGuard::protegerFilhos(_content);
    // Polished first so style-dependent sizes take effect before the size hint is measured.
    ensurePolished();
    fitToContent();
}

int FormDialog::fittingHeight() {
    // Sublayouts keep their sizes until activated, and the scrolling area does not tell its own layout
    // when its rows grew: a message just shown would not count yet.
    _rows->invalidate();
    _rows->activate();
    _scroll->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    // With no maximum height set, the limit is the available screen height minus 80, never below
    // 320. For example, 1040 available gives 960, and 350 gives 320.
    int limit = maximumHeight();
    if (limit >= QWIDGETSIZE_MAX) {
        const QWidget *where = parentWidget() ? parentWidget() : this;
        // Falls back to the primary screen. With no screen at all, the limit stays at
        // QWIDGETSIZE_MAX.
        const QScreen *screen = where->screen() ? where->screen() : QGuiApplication::primaryScreen();
        if (screen) limit = std::max(320, screen->availableGeometry().height() - 80);
    }
    return std::min(sizeHint().height(), limit);
}

void FormDialog::fitToContent() {
    const int height = fittingHeight();
    // The width is clamped to the minimum and maximum, so a width fixed with setFixedWidth()
    // holds.
    resize(std::clamp(sizeHint().width(), minimumWidth(), maximumWidth()), height);
}

void FormDialog::grow() {
    const int height = fittingHeight();
    // Only grows. A message that disappears leaves the window at its taller height.
    if (height > this->height()) resize(width(), height);
}

RequestDialog::Outcome FormDialog::saveFailure(const std::exception &e) {
    return Outcome::failure(QStringLiteral("Erro ao salvar: ") + failureText(e));
}

void FormDialog::setLostCreate(LostAnswerRecord record, CadastroPendente &cadastro) {
    setLostAnswerRecord(std::move(record));
    _cadastro = &cadastro;
}

RequestDialog::Outcome FormDialog::createFailure(const std::exception &e, const CadastroPendente &cadastro) {
    // An uncertain create becomes unknown with just the failure text, without the "Erro ao salvar:
    // " prefix.
    if (cadastro.incerto()) return Outcome::unknown(failureText(e));
    return saveFailure(e);
}

QCoro::Task<RequestDialog::LookUp> FormDialog::lookUp() {
    // A form with no pending create uses the base class lookup.
    if (!_cadastro) co_return co_await RequestDialog::lookUp();
    CadastroPendente &cadastro = *_cadastro;
    const ResultadoVerificacao resultado = co_await cadastro.verificar();
    // Returns the verification result and the pending create's failure text (empty when there is
    // none). If the record is found, the outcome is the usual success.
    co_return LookUp{resultado, Outcome::success(), cadastro.falha().value_or(QString())};
}
