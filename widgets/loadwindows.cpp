/*
 * Tracks overlapping waits in two hashes: m_keys maps a key to its parameters, and m_timerKeys
 * maps a running timer id back to its key. showLoadind replaces any earlier entry for the key, and
 * endKey removes both sides together. The overlay and spinner go only when m_keys becomes empty,
 * through hideLoadind or a time-out.
 */
#include "widgets/loadwindows.h"

#include "ui_loadwindows.h"

#include "core/comcon_state.h"
#include "widgets/qprogressindicator.h"

#include <QPainter>
#include <QTimerEvent>

LoadWindows::LoadWindows(QWidget* parent)
    : QWidget(parent), ui(new Ui::LoadWindows), m_spinner(new QProgressIndicator(this))
{
    ui->setupUi(this);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    m_spinner->setGeometry(590, 220, 100, 100);
    m_spinner->setColor(QColor(0, 85, 255));
    m_spinner->hide();
}

LoadWindows::~LoadWindows()
{
    delete ui;
}

void LoadWindows::showLoadind(QString key, int ms, QString param, QString text)
{
    // Ending the key first kills its old timer, so a re-shown key never has two timers and a stale
    // time-out cannot end the new wait.
    endKey(key);
    m_keys.insert(key, LoadParam{ms, param, text});
    // With ms of 0 or less no timer starts, and the key stays until hideLoadind.
    if (ms > 0)
        m_timerKeys.insert(startTimer(ms, Qt::CoarseTimer), key);
    ui->label->setText(text);
    start();
    show();
    raise();
}

void LoadWindows::hideLoadind(QString key)
{
    if (endKey(key))
        hideWhenIdle();
}

void LoadWindows::start()
{
    // This guard, and the one in stop, make repeated calls harmless: a second show does not
    // restart the animation.
    if (m_spinner->isAnimated())
        return;
    m_spinner->raise();
    m_spinner->show();
    m_spinner->startAnimation();
}

void LoadWindows::stop()
{
    if (!m_spinner->isAnimated())
        return;
    m_spinner->hide();
    m_spinner->stopAnimation();
}

bool LoadWindows::endKey(const QString& key)
{
    if (!m_keys.contains(key))
        return false;
    // The lookup scans the values for the key; 0 means none, since a running timer's id is never
    // 0.
    const int timerId = m_timerKeys.key(key, 0);
    if (timerId != 0) {
        killTimer(timerId);
        m_timerKeys.remove(timerId);
    }
    m_keys.remove(key);
    return true;
}

void LoadWindows::hideWhenIdle()
{
    if (!m_keys.isEmpty())
        return;
    hide();
    stop();
}

// Every time-out fires once.
void LoadWindows::timerEvent(QTimerEvent* event)
{
    const int timerId = event->timerId();
    // The timer is killed before the lookup, so an id that is not in m_timerKeys stops as well.
    killTimer(timerId);
    if (!m_timerKeys.contains(timerId))
        return;
    const QString key = m_timerKeys.take(timerId);
    const QString failure = m_keys.take(key).param;
    // With other keys still active, the overlay stays up and INITEND is left as it is.
    if (m_keys.isEmpty()) {
        hideWhenIdle();
        comCon::INITEND = true;
    }
    // The signal comes after the overlay is hidden, so a receiver can show a new wait at once.
    if (!failure.isEmpty())
        emit sigLoadTimerout(key, failure);
}

void LoadWindows::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 180));
}
