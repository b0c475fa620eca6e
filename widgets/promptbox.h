#pragma once

#include <QString>
#include <QWidget>

class QTimer;

namespace Ui {
class promptBox;
}

// The console's timed notice: one shared box showing a short text in the
// middle of the dimmed screen. It closes itself after its time, or when
// tapped while that time runs, and is destroyed on closing.
class promptBox : public QWidget {
    Q_OBJECT
public:
    // Shows `text` over `parent` for `ms` milliseconds (none when `ms` <= 0,
    // in which case a countdown already running goes on). A box already up
    // is reused with the new text. With `mode` 1 the call returns only after
    // `ms` milliseconds, keeping the GUI running meanwhile.
    static void showPromptBox(QWidget* parent, QString text, int ms, int mode);
    // Shows `text` over `parent` with no time at all: the countdown of an
    // earlier notice in the box ends, so the box stays until a later notice
    // gives it a time, and a tap does not close it.
    static void showUntilReplaced(QWidget* parent, QString text);

    // The box on screen, or null. A closing box stops being it at once: its
    // deletion comes later, and a notice shown meanwhile gets a box of its own.
    static promptBox* box;

    explicit promptBox(QWidget* parent = nullptr);
    ~promptBox() override;

    // An empty text shows only the dimmed screen. The text is shown as plain
    // text: it may carry names from outside.
    void showText(QString text, int ms);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::promptBox* ui;
    QTimer* m_closeTimer;
};
