#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class MessageBox;
}

// The modal yes/no question of the console: a centred panel over the dimmed
// screen, answered only through its two buttons.
class MessageBox : public QWidget {
    Q_OBJECT
public:
    // Asks `text` over `parent` with the button captions of `language` (0
    // English, 1 simplified, 2 traditional Chinese) and waits for the answer
    // while the rest of the GUI keeps running; true for the confirming button.
    static bool message(QWidget* parent, QString text, int language);

    // The answer is stored through `result` when a button is pressed. The
    // text is shown as plain text: it may carry names from outside.
    MessageBox(bool* result, QString text, int language, QWidget* parent = nullptr);
    ~MessageBox() override;

signals:
    void sigClose();

private slots:
    void on_toolButton_YES_clicked();
    void on_toolButton_NO_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void answer(bool yes);

    Ui::MessageBox* ui;
    bool* m_result;
};
