/*
 * Keeps one shared notice in promptBox::box: showPromptBox reuses that box or creates one, and
 * showText sets the label and starts the single-shot close timer. Closing clears box at once,
 * before the deferred delete that WA_DeleteOnClose triggers. Mode 1 blocks in a local event loop
 * for the notice's time.
 */
#include "widgets/promptbox.h"

#include "ui_promptbox.h"
#include "widgets/widgets_log.h"

#include <QDebug>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

promptBox* promptBox::box = nullptr;

void promptBox::showPromptBox(QWidget* parent, QString text, int ms, int mode)
{
    if (box)
        box->setParent(parent);
    else
        box = new promptBox(parent);
    box->showText(text, ms);

    if (mode == 1) {
        QEventLoop loop;
        // With ms 0 the loop quits as soon as it starts processing events.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
}

void promptBox::showUntilReplaced(QWidget* parent, QString text)
{
    showPromptBox(parent, text, 0, 0);
    // Stopping the timer ends any countdown left over from an earlier notice, because a zero time
    // does not start a new one.
    box->m_closeTimer->stop();
}

promptBox::promptBox(QWidget* parent) : QWidget(parent), ui(new Ui::promptBox), m_closeTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
}

promptBox::~promptBox()
{
    qCDebug(lcWidgets) << "promptBox::~promptBox()";
    if (box == this)
        box = nullptr;
    delete ui;
}

void promptBox::showText(QString text, int ms)
{
    if (text.isEmpty()) {
        ui->label->hide();
    } else {
        ui->label->setText(text);
        ui->label->show();
    }
    // A time of 0 or less leaves a running countdown untouched.
    if (ms > 0)
        m_closeTimer->start(ms);
    show();
    raise();
}

void promptBox::closeEvent(QCloseEvent* event)
{
    if (box == this)
        box = nullptr;
    QWidget::closeEvent(event);
}

void promptBox::mouseReleaseEvent(QMouseEvent*)
{
    // A tap closes the box only while its countdown runs.
    if (!m_closeTimer->isActive())
        return;
    m_closeTimer->stop();
    close();
}

void promptBox::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 180));
}
