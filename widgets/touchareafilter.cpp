#include "widgets/touchareafilter.h"

#include "widgets/widgets_log.h"

#include <QEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QWidget>
#include <QtMath>

namespace {

// Screen positions come with fractions; halves round upward, so a press on a
// rectangle's last half pixel counts for the next one.
QPoint roundedUp(const QPointF& point)
{
    return QPoint(qFloor(point.x() + 0.5), qFloor(point.y() + 0.5));
}

bool liesOn(const QWidget* widget, const QPoint& screenPoint)
{
    return widget->rect().contains(widget->mapFromGlobal(screenPoint));
}

// Calls the parameterless slot or signal `name` of `target`. A name the
// control does not have does nothing.
void invokeByName(QObject* target, const QString& name)
{
    const QByteArray signature = QMetaObject::normalizedSignature(qPrintable(name + QStringLiteral("()")));
    const int index = target->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        qCDebug(lcWidgets) << "TouchAreaFilter: no method" << name << "on" << target;
        return;
    }
    target->metaObject()->method(index).invoke(target, Qt::AutoConnection);
}

} // namespace

TouchAreaFilter::TouchAreaFilter(QObject* owner, Form form) : m_owner(owner), m_form(form) {}

void TouchAreaFilter::addTouchArea(QWidget* control, const QString& method, int dx1, int dy1, int dx2, int dy2)
{
    if (!control)
        return;
    for (int i = m_areas.size() - 1; i >= 0; --i) {
        // Its earlier entry goes, and so does one whose control is gone with its form.
        if (m_areas.at(i).control == control || !m_areas.at(i).control)
            m_areas.remove(i);
    }
    if (m_form == Form::Page && m_owner)
        watchAround(control);
    m_areas.append({control, method, dx1, dy1, dx2, dy2});
}

void TouchAreaFilter::watchAround(const QWidget* control)
{
    // From the control's parent up to the owner; an owner outside the
    // control's ancestry watches the parent alone.
    QVector<QWidget*> enclosing;
    for (QWidget* widget = control->parentWidget(); widget; widget = widget->parentWidget()) {
        enclosing.append(widget);
        if (widget == m_owner)
            break;
    }
    if (!enclosing.isEmpty() && enclosing.constLast() != m_owner)
        enclosing.resize(1);
    for (QWidget* widget : qAsConst(enclosing)) {
        if (!m_watched.contains(widget)) {
            m_watched.append(widget);
            widget->installEventFilter(m_owner);
        }
    }
}

const QWidget* TouchAreaFilter::answeringWidget(const QWidget* control, const QPoint& screenPoint) const
{
    const QWidget* parent = control->parentWidget();
    if (!parent || liesOn(parent, screenPoint))
        return parent;
    // Beside the parent: a hidden control's branch takes no press there.
    if (!control->isVisible())
        return nullptr;
    for (const QWidget* widget = parent->parentWidget(); widget; widget = widget->parentWidget()) {
        if (liesOn(widget, screenPoint))
            return widget;
        if (widget == m_owner)
            break;
    }
    return nullptr;
}

void TouchAreaFilter::addTouchAreas(std::initializer_list<Area> areas)
{
    for (const Area& a : areas)
        addTouchArea(a.control, QLatin1String(a.method), a.dx1, a.dy1, a.dx2, a.dy2);
}

bool TouchAreaFilter::filterPress(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || m_areas.isEmpty())
        return false;
    invokeAreasAt(static_cast<QMouseEvent*>(event)->screenPos(), watched);
    return false;
}

void TouchAreaFilter::dispatchPress(const QMouseEvent* event)
{
    if (event)
        invokeAreasAt(event->screenPos(), nullptr);
}

QRect TouchAreaFilter::Entry::area() const
{
    if (!control)
        return QRect();
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).adjusted(dx1, dy1, dx2, dy2);
}

void TouchAreaFilter::invokeAreasAt(const QPointF& globalPos, const QObject* parent)
{
    const QPoint point = roundedUp(globalPos);
    // Hits are collected first: an invoked method may move or lay out the
    // controls of later areas, or close the form under them.
    QVector<Entry> hits;
    for (int i = 0; i < m_areas.size(); ++i) {
        const Entry& entry = m_areas.at(i);
        if (!entry.control || !entry.area().contains(point))
            continue;
        if (m_logHits)
            qCDebug(lcWidgets) << "TouchObjList.at(i)" << entry.control.data();
        if (parent && answeringWidget(entry.control, point) != parent)
            continue;
        hits.append(entry);
    }
    for (const Entry& hit : hits) {
        if (hit.control)
            invokeByName(hit.control, hit.method);
    }
}
