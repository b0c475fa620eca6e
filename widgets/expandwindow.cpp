/*
 * A frameless, always-on-top sub-window with start and cancel buttons. Every way out runs leave(),
 * which hides the window and sets comCon::EN_KEY to true. All mouse gestures are consumed here and
 * judged by the veil tap rule, and the veil is painted behind the box.
 */
#include "widgets/expandwindow.h"

#include "ui_expandwindow.h"

#include "core/comcon_state.h"

ExpandWindow::ExpandWindow(QWidget* parent) : QWidget(parent), ui(new Ui::ExpandWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

ExpandWindow::~ExpandWindow()
{
    delete ui;
}

void ExpandWindow::init()
{
}

void ExpandWindow::on_toolButton_start_clicked()
{
    emit sigExpandStartText();
    leave();
}

void ExpandWindow::on_toolButton_Cancel_clicked()
{
    emit sigExpandCancelText();
    leave();
}

void ExpandWindow::leave()
{
    hide();
    // Set on every exit, so the flag is restored whichever way the window closes.
    comCon::EN_KEY = true;
}

bool ExpandWindow::event(QEvent* event)
{
    if (!VeilTap::isMouseGesture(event))
        return QWidget::event(event);
    if (m_veilTap.isTapOnVeil(this, event))
        leave();
    // Every mouse gesture is consumed, including those that leave the window open.
    return true;
}

void ExpandWindow::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}
