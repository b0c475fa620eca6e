#pragma once

#include <QPersistentModelIndex>

#include <functional>
#include <optional>

// The double-tap rule of the touch item views: a press is the second tap of a
// double tap when it hits the item of the view's previous press again within
// 0 to 299 ms. Times come from a monotonic millisecond clock, so a wall-clock
// change never makes or breaks a double tap; tests replace the clock.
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

private:
    Clock m_clock;
    QPersistentModelIndex m_item;
    std::optional<qint64> m_lastPress;
};
