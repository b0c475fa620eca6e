/*
 * Watches presses, moves and releases on the container and its child buttons, and clicks the
 * buttons a finger slides over. A press records the watched button as both pressed and current
 * and, if it is enabled, starts a 500 ms one-shot timer. Any move stops that timer, and its
 * timeout reports the pressed button's registered number. Moves click the current button when the
 * finger leaves it. Releases click the button under the finger unless it is the pressed one, then
 * clear the state. initEventFilter has to run after the buttons exist.
 */
#include "widgets/dwidgetmove.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace {

constexpr int kMoveLongPressMs = 500;

void clickIfEnabled(QAbstractButton* button)
{
    // Null and disabled buttons are skipped.
    if (button && button->isEnabled())
        button->click();
}

} // namespace

DWidgetMove::DWidgetMove(QWidget* parent) : QWidget(parent), m_timerPress(new QTimer(this))
{
    m_timerPress->setObjectName(QStringLiteral("longPressTimer"));
    m_timerPress->setSingleShot(true);
    connect(m_timerPress, &QTimer::timeout, this, &DWidgetMove::onTimerPress);
}

DWidgetMove::~DWidgetMove() = default;

void DWidgetMove::initEventFilter()
{
    // The container is filtered too, so a press on a gap between buttons sets the pressed button
    // to null.
    installEventFilter(this);
    for (QObject* child : children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
}

void DWidgetMove::setbuttonNum(QWidget* button, int num)
{
    // Registering a button again replaces its number.
    m_buttonNumbers.insert(button, num);
}

QAbstractButton* DWidgetMove::buttonUnder(const QPoint& globalPos) const
{
    // A point over no child, or over a child that is not a button, gives null.
    return qobject_cast<QAbstractButton*>(childAt(mapFromGlobal(globalPos)));
}

// Never consumes an event: the buttons see every press, move and release too.
bool DWidgetMove::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Null when the watched object is the container or a child that is not a button.
        m_pressedButton = qobject_cast<QAbstractButton*>(watched);
        m_currentButton = m_pressedButton;
        m_pressed = true;
        if (m_pressedButton && m_pressedButton->isEnabled())
            m_timerPress->start(kMoveLongPressMs);
        break;
    case QEvent::MouseMove: {
        m_timerPress->stop();
        QAbstractButton* under = buttonUnder(static_cast<QMouseEvent*>(event)->globalPos());
        if (!under) {
            // Leaving every button clicks the one just left, for example when sliding off the
            // row's end.
            clickIfEnabled(m_currentButton);
            m_currentButton = nullptr;
        } else {
            if (m_currentButton != under)
                clickIfEnabled(m_currentButton);
            m_currentButton = under;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_timerPress->stop();
        // A release with no press recorded is ignored.
        if (m_pressed) {
            // The pressed button clicks itself when released over it.
            QAbstractButton* under = buttonUnder(static_cast<QMouseEvent*>(event)->globalPos());
            // The pressed button is left to click itself through its own release handling.
            if (under != m_pressedButton)
                clickIfEnabled(under);
            m_pressed = false;
            m_pressedButton = nullptr;
            m_currentButton = nullptr;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DWidgetMove::onTimerPress()
{
    // Only buttons registered with setbuttonNum report; a long press on any other does nothing.
    if (m_pressedButton && m_buttonNumbers.contains(m_pressedButton))
        emit sigLPress(m_buttonNumbers.value(m_pressedButton));
}

void DWidgetMove::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
