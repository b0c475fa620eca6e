/*
 * Implements the double-tap rule. A monotonic millisecond clock stamps each press, and a press is
 * checked against the remembered one. A window-system double click is rebuilt as the press it
 * stands for.
 */
#include "widgets/doubletap.h"

#include <QMouseEvent>

#include <chrono>

DoubleTap::DoubleTap()
    : m_clock([] {
          using namespace std::chrono;
          return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
      })
{
}

bool DoubleTap::isSecondTap(const QModelIndex& item, qint64 time) const
{
    // Before any press has been remembered, nothing can be a second tap.
    if (!m_lastPress)
        return false;
    const qint64 gap = time - *m_lastPress;
    // Example: the previous press was at 1000 ms on the same item. A press at 1299 gives a gap of
    // 299 and counts, one at 1300 does not, and a negative gap from a replaced clock never counts.
    return gap >= 0 && gap <= kMaxGapMs && m_item == item;
}

void DoubleTap::remember(const QModelIndex& item, qint64 time)
{
    m_item = item;
    m_lastPress = time;
}

bool DoubleTap::isEnabledItem(const QModelIndex& item)
{
    return item.isValid() && item.flags().testFlag(Qt::ItemIsEnabled);
}

void DoubleTap::pressForDoubleClick(QMouseEvent* doubleClick, const std::function<void(QMouseEvent*)>& press) const
{
    if (m_fingerDown)
        return;
    QMouseEvent asPress(QEvent::MouseButtonPress, doubleClick->localPos(), doubleClick->windowPos(),
                        doubleClick->screenPos(), doubleClick->button(), doubleClick->buttons(),
                        doubleClick->modifiers(), doubleClick->source());
    asPress.setTimestamp(doubleClick->timestamp());
    press(&asPress);
    // The double click ends up handled or ignored exactly as the rebuilt press was.
    doubleClick->setAccepted(asPress.isAccepted());
}
