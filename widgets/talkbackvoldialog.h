#pragma once

#include <QWidget>

class QTimer;

namespace Ui {
class TalkbackVolDialog;
}

// The talk-back level read-out: a bar and the level's text over the dimmed
// screen, gone one second after the last change or at once on a press.
class TalkbackVolDialog : public QWidget {
    Q_OBJECT
public:
    // Shows `vol` (a fader step, 0 to 250) in the one dialog, made over the
    // main window on first use.
    static void showDialog(int vol);
    static TalkbackVolDialog* talDialog;

    explicit TalkbackVolDialog(QWidget* parent = nullptr);
    ~TalkbackVolDialog() override;

    // Shows the level and restarts the one-second countdown.
    void setVol(int vol);

public slots:
    void onTimeout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::TalkbackVolDialog* ui;
    QTimer* m_hideTimer;
};
