/*
 * Asks the transfer question through one kept instance held in the static box. messageTransfer
 * reuses or creates it, points its result at a local bool and waits with waitUntilClosed. It then
 * clears m_result, so a later click cannot write into a finished call's local. The destructor
 * resets box, so a deleted instance is made again on next use.
 */
#include "widgets/messageboxtransfer.h"

#include "ui_messageboxtransfer.h"

#include "widgets/popupveil.h"

MessageBoxTransfer* MessageBoxTransfer::box = nullptr;

bool MessageBoxTransfer::messageTransfer(QWidget* parent, int language)
{
    const PagesInputClosed pagesClosed;
    bool answer = false;
    // A reused box keeps the parent it was made with; prepare only swaps the pointer and the
    // captions.
    if (box)
        box->prepare(&answer, language);
    else
        box = new MessageBoxTransfer(&answer, language, parent);
    waitUntilClosed(box, QEventLoop::DialogExec);
    // box is checked again because the instance may be deleted during the wait, and its destructor
    // nulls box.
    if (box)
        box->m_result = nullptr;
    return answer;
}

MessageBoxTransfer::MessageBoxTransfer(bool* result, int language, QWidget* parent)
    : QWidget(parent), ui(new Ui::MessageBoxTransfer), m_result(nullptr)
{
    ui->setupUi(this);
    prepare(result, language);
}

MessageBoxTransfer::~MessageBoxTransfer()
{
    if (box == this)
        box = nullptr;
    delete ui;
}

void MessageBoxTransfer::prepare(bool* result, int language)
{
    m_result = result;
    // Language 2 and any other value get the plain yes/no captions.
    switch (language) {
    case 0:
        ui->toolButton_YES->setText(QStringLiteral("Amplifier connection"));
        ui->toolButton_NO->setText(QStringLiteral("Transfer"));
        break;
    case 1:
        ui->toolButton_YES->setText(QStringLiteral("放大器连接"));
        ui->toolButton_NO->setText(QStringLiteral("直连"));
        break;
    default:
        ui->toolButton_YES->setText(QStringLiteral("是"));
        ui->toolButton_NO->setText(QStringLiteral("否"));
        break;
    }
}

void MessageBoxTransfer::on_toolButton_YES_clicked()
{
    answer(true);
}

void MessageBoxTransfer::on_toolButton_NO_clicked()
{
    answer(false);
}

void MessageBoxTransfer::answer(bool yes)
{
    // m_result is null outside a messageTransfer call, so a stray click there only hides the box.
    if (m_result)
        *m_result = yes;
    hide();
    emit sigClose();
}

void MessageBoxTransfer::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
