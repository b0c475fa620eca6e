/*
 * Provides the popups' shared veil painting and hit test, tells a veil tap from a drag, and holds
 * comCon::INITEND false for the life of a scope object.
 */
#include "widgets/popupveil.h"

#include "core/comcon_state.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

void paintVeil(QWidget* popup)
{
    QPainter(popup).fillRect(popup->rect(), QColor(0, 0, 0, 180));
}

bool isOnVeil(QWidget* popup, QPoint pos)
{
    // A null childAt means no panel widget lies under the point.
    return popup->rect().contains(pos) && !popup->childAt(pos);
}

bool VeilTap::isMouseGesture(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

bool VeilTap::isTapOnVeil(QWidget* popup, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Each press starts a new gesture, and any move before the release cancels the tap.
        m_moved = false;
        m_pressPos = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        return false;
    case QEvent::MouseMove:
        m_moved = true;
        return false;
    case QEvent::MouseButtonRelease:
        // The release's own position is checked; the stored press position is not used here.
        return !m_moved && isOnVeil(popup, static_cast<QMouseEvent*>(event)->localPos().toPoint());
    default:
        return false;
    }
}

PagesInputClosed::PagesInputClosed()
{
    comCon::INITEND = false;
}

// Sets the flag to true rather than to the value it had before construction.
PagesInputClosed::~PagesInputClosed()
{
    comCon::INITEND = true;
}
