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
    bool registered = false;
    for (int i = m_areas.size() - 1; i >= 0; --i) {
        if (m_areas.at(i).control == control) {
            m_areas.remove(i);
            registered = true;
        } else if (!m_areas.at(i).control) {
            m_areas.remove(i);   // the control is gone with its form
        }
    }
    if (!registered && m_form == Form::Page && m_owner && control->parentWidget())
        control->parentWidget()->installEventFilter(m_owner);
    m_areas.append({control, method, dx1, dy1, dx2, dy2});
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
        if (parent && entry.control->parent() != parent)
            continue;
        hits.append(entry);
    }
    for (const Entry& hit : hits) {
        if (hit.control)
            invokeByName(hit.control, hit.method);
    }
}
