/*
 * message builds a box on the stack that points at a local bool, shows it, and runs a nested
 * QEventLoop until sigClose. A button writes the answer through the pointer before emitting
 * sigClose, so the value is set when the loop returns. The answer starts as false.
 */
#include "widgets/messagebox.h"

#include "ui_messagebox.h"

#include <QEventLoop>
#include <QPainter>

bool MessageBox::message(QWidget* parent, QString text, int language)
{
    bool answer = false;
    MessageBox box(&answer, text, language, parent);
    box.show();
    box.raise();
    QEventLoop loop;
    connect(&box, &MessageBox::sigClose, &loop, &QEventLoop::quit);
    // The nested loop keeps the rest of the GUI running; the box is destroyed when message
    // returns.
    loop.exec(QEventLoop::DialogExec);
    return answer;
}

MessageBox::MessageBox(bool* result, QString text, int language, QWidget* parent)
    : QWidget(parent), ui(new Ui::MessageBox), m_result(result)
{
    ui->setupUi(this);
    // Any other language value keeps the captions from the form.
    switch (language) {
    case 0:
        ui->toolButton_YES->setText(QStringLiteral("Ok"));
        ui->toolButton_NO->setText(QStringLiteral("Cancel"));
        break;
    case 1:
        ui->toolButton_YES->setText(QStringLiteral("确认"));
        ui->toolButton_NO->setText(QStringLiteral("取消"));
        break;
    case 2:
        ui->toolButton_YES->setText(QStringLiteral("確認"));
        ui->toolButton_NO->setText(QStringLiteral("取消"));
        break;
    default:
        break;
    }
    // The three spaces indent only the first line of the text.
    ui->show_data->setPlainText(QStringLiteral("   ") + text);
}

MessageBox::~MessageBox()
{
    delete ui;
}

void MessageBox::on_toolButton_YES_clicked()
{
    answer(true);
}

void MessageBox::on_toolButton_NO_clicked()
{
    answer(false);
}

void MessageBox::answer(bool yes)
{
    *m_result = yes;
    // Hiding comes first; sigClose then ends message's loop, and the box goes out of scope after
    // that.
    hide();
    emit sigClose();
}

void MessageBox::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 180));
}
