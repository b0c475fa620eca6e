#pragma once

#include <QPersistentModelIndex>

#include <functional>
#include <optional>

class QMouseEvent;

// The double-tap rule of the touch item views: a press is the second tap of a
// double tap when it hits the item of the view's previous press again within
// 0 to 299 ms. Times come from a monotonic millisecond clock, so a wall-clock
// change never makes or breaks a double tap; tests replace the clock.
//
// A window system hands a widget the second of two quick presses only as a
// double-click event (press, release, double click, release). The views take
// that event for the press it stands for (pressForDoubleClick()), unless the
// press itself came before it: a press is never counted twice.
class DoubleTap {
public:
    using Clock = std::function<qint64()>;
    static constexpr qint64 kMaxGapMs = 299;

    DoubleTap();

    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }

    bool isSecondTap(const QModelIndex& item, qint64 time) const;
    void remember(const QModelIndex& item, qint64 time);
    // The item of the remembered press; stays valid across model changes.
    QModelIndex item() const { return m_item; }

    // Lists and tables take double taps only on items that exist and are
    // enabled.
    static bool isEnabledItem(const QModelIndex& item);

    // The finger is down from a press to its release; the views report both.
    void setFingerDown(bool down) { m_fingerDown = down; }
    // Hands `press` the press event a double click stands for, unless the
    // finger is down: then its press arrived already. The double click is
    // accepted as the press was.
    void pressForDoubleClick(QMouseEvent* doubleClick, const std::function<void(QMouseEvent*)>& press) const;

private:
    Clock m_clock;
    QPersistentModelIndex m_item;
    std::optional<qint64> m_lastPress;
    bool m_fingerDown = false;
};
