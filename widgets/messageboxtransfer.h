#pragma once

#include <QWidget>

namespace Ui {
class MessageBoxTransfer;
}

// The yes/no question between an amplifier connection and a direct
// transfer, answered only through its two buttons.
class MessageBoxTransfer : public QWidget {
    Q_OBJECT
public:
    // Asks over `parent` with the captions of `language` and waits for the
    // answer while the rest of the GUI keeps running; the pages ignore the
    // front panel meanwhile. True for the amplifier connection. One box is
    // made on first use, over that call's parent, and kept.
    static bool messageTransfer(QWidget* parent, int language);
    static MessageBoxTransfer* box;

    // The answer is stored through `result` when a button is pressed.
    MessageBoxTransfer(bool* result, int language, QWidget* parent = nullptr);
    ~MessageBoxTransfer() override;

signals:
    void sigClose();

private slots:
    void on_toolButton_YES_clicked();
    void on_toolButton_NO_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void prepare(bool* result, int language);
    void answer(bool yes);

    Ui::MessageBoxTransfer* ui;
    bool* m_result;
};
