#include "screens/pdv/pdv_dialog_kit.h"

#include "theme/app_theme.h"
#include "widgets/icons.h"
#include "widgets/theme_kit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace pdv {

QToolButton *closeButton(QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(QStringLiteral("close"), AppTheme::textSecondary(), 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Fechar"));
    button->setAccessibleName(QStringLiteral("Fechar"));
    return button;
}

QHBoxLayout *dialogHeader(QDialog *dialog, const QString &icon, const QString &title) {
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(ThemeKit::titleRow(icon, &AppTheme::primaryColor, title, dialog), 1);
    QToolButton *fechar = closeButton(dialog);
    row->addWidget(fechar);
    QObject::connect(fechar, &QToolButton::clicked, dialog, &QDialog::reject);
    return row;
}

void clearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout *child = item->layout()) {
            clearLayout(child);
        }
        delete item;
    }
}

void showAdded(QWidget *container) {
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
}

void fitToContent(QScrollArea *list, int maxHeight) {
    QWidget *content = list->widget();
    content->adjustSize();
    const int frame = 2 * list->frameWidth();
    list->setFixedHeight(std::min(content->sizeHint().height() + frame, maxHeight));
    if (QWidget *dialog = list->window()) dialog->adjustSize();
}

} // namespace pdv
