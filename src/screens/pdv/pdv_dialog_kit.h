#pragma once

class QLayout;
class QWidget;

// Small pieces the checkout's dialogs share.
namespace pdv {

// Deletes every widget and spacing of a layout, for lists rebuilt from their data.
void clearLayout(QLayout *layout);
// Shows at once the rows just added to a container already on screen (a layout would show them only on the
// next turn of the event loop), so that what the data says is on screen as soon as it is set.
void showAdded(QWidget *container);

} // namespace pdv
