#include "screens/pdv/pdv_dialog_kit.h"

#include <QLayout>
#include <QLayoutItem>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace pdv {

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
