#pragma once

// What the popups of the kit share: the veil that dims the screen below
// them, the tap on that veil that closes them, the pages' input gate held
// shut while a blocking one is open, and the local wait of the blocking
// calls.

#include <QEventLoop>
#include <QObject>
#include <QPoint>

class QEvent;
class QMouseEvent;
class QWidget;

// Fills the whole of `popup` with black at alpha 180, dimming everything
// below it; the panel and its children draw over it.
void paintVeil(QWidget* popup);

// True when nothing of `popup` lies under `pos` (the dimmed area around the
// panel: the panel and everything in it are children).
bool isOnVeil(QWidget* popup, QPoint pos);

// Tells a tap on the dimmed area from a drag and from a touch inside the
// panel. Fed with the mouse events of the popup; a press inside a child that
// does not take it reaches the popup too, at its place in the popup.
class VeilTap {
public:
    // Follows presses, moves and releases; true for the release that ends a
    // press without any move at a point of the veil.
    bool isTapOnVeil(QWidget* popup, QEvent* event);
    static bool isMouseGesture(const QEvent* event);

private:
    bool m_moved = false;
    QPoint m_pressPos;
};

// The pages ignore the front panel (comCon::INITEND is 0) for as long as
// this lives, and take it again however the scope is left.
class PagesInputClosed {
public:
    PagesInputClosed();
    ~PagesInputClosed();
    PagesInputClosed(const PagesInputClosed&) = delete;
    PagesInputClosed& operator=(const PagesInputClosed&) = delete;
};

// Shows and raises `popup` and runs a local event loop until it emits
// sigClose() or is destroyed; the rest of the GUI thread keeps running
// meanwhile.
template <typename Popup>
void waitUntilClosed(Popup* popup, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
{
    popup->show();
    popup->raise();
    QEventLoop loop;
    QObject::connect(popup, &Popup::sigClose, &loop, &QEventLoop::quit);
    QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(flags);
}
