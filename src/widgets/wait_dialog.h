#pragma once

#include <QDialog>

// A modal dialog that holds only a turning spinner while something runs (a file sent to the server). The
// user cannot dismiss it (Esc, a click outside or the window's close button do nothing); the flow that
// opened it ends it with finish().
class WaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit WaitDialog(QWidget *parent = nullptr);

    // Closes and disposes of the dialog.
    void finish();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool _finishing = false;
};
