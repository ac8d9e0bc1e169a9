#include "widgets/accessible_choice.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QButtonGroup>

namespace {

constexpr char kMarca[] = "tarevoAccessibleChoice";
constexpr char kUmaEntreVarias[] = "tarevoOneOfMany";

class ChoiceInterface : public QAccessibleWidget {
public:
    explicit ChoiceInterface(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }

    QAccessible::Role role() const override {
        const QAbstractButton *b = button();
        if (!b->isCheckable()) return QAccessible::Button;
        // One of several where choosing one lets go of the others reads as a radio button.
        const bool exclusivo = b->property(kUmaEntreVarias).toBool() || b->autoExclusive() ||
                               (b->group() && b->group()->exclusive());
        return exclusivo ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton *b = button();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        s.pressed = b->isDown();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString nome = QAccessibleWidget::text(t);
            return nome.isEmpty() ? QString(button()->text()).remove(QLatin1Char('&')) : nome;
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList nomes;
        if (widget()->isEnabled()) nomes << (button()->isCheckable() ? toggleAction() : pressAction());
        return nomes + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &acao) override {
        if (acao == toggleAction() || acao == pressAction()) {
            if (widget()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(acao);
    }
};

QAccessibleInterface *fabrica(const QString &, QObject *object) {
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (button && button->property(kMarca).toBool()) return new ChoiceInterface(button);
    return nullptr;
}

} // namespace

namespace AccessibleChoice {

void enable(QAbstractButton *button, Kind kind) {
    // Installed after the application's own (a widget exists, so the application does): the last factory
    // installed is asked first, before the one that makes Qt's interface for its own button classes.
    static const bool instalada = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    Q_UNUSED(instalada);
    button->setProperty(kMarca, true);
    button->setProperty(kUmaEntreVarias, kind == Kind::OneOfMany);
    // Qt may have made its own interface already, for the events of the button being set up: dropped, the
    // next one asked for is this one.
    QAccessibleInterface *atual = QAccessible::queryAccessibleInterface(button);
    if (atual && !dynamic_cast<ChoiceInterface *>(atual))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(atual));
}

} // namespace AccessibleChoice
