#include "widgets/paintedbeneath.h"

#include "widgets/widgets_log.h"

#include <QChildEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace {

// The way from the window down to `widget`, the window first.
QVector<QWidget*> wayDown(QWidget* widget)
{
    QVector<QWidget*> way{widget};
    while (!way.first()->isWindow() && way.first()->parentWidget())
        way.prepend(way.first()->parentWidget());
    return way;
}

// A holder's children are listed bottom first: the widgets before `next`
// lie beneath it.
template <class Visit>
void forEachBelow(QWidget* holder, QWidget* next, Visit visit)
{
    for (QObject* child : holder->children()) {
        if (child == next)
            break;
        auto* below = qobject_cast<QWidget*>(child);
        if (below != nullptr && !below->isWindow())
            visit(below);
    }
}

// Renders the part of `source` under `area` (in the source's coordinates)
// into `target`, whose top-left corner is the area's.
void renderPart(QWidget* source, const QRect& area, QWidget::RenderFlags flags, QPixmap& target)
{
    const QRect part = area & source->rect();
    if (part.isEmpty())
        return;
    source->render(&target, part.topLeft() - area.topLeft(), QRegion(part), flags);
}

// What tells that what lies beneath may look otherwise from now on.
bool changesWhatLiesBeneath(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        return true;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        return static_cast<const QChildEvent&>(event).child()->isWidgetType();
    default:
        return false;
    }
}

} // namespace

PaintedBeneath::PaintedBeneath(QWidget* widget) : QObject(widget), m_widget(widget)
{
    m_takeTimer.setSingleShot(true);
    m_takeTimer.setInterval(0);
    connect(&m_takeTimer, &QTimer::timeout, this, &PaintedBeneath::take);
}

PaintedBeneath::~PaintedBeneath()
{
    unwatch();
}

void PaintedBeneath::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on)
        m_widget->installEventFilter(this);
    else
        m_widget->removeEventFilter(this);
    letGo();
}

bool PaintedBeneath::paint(QPainter& painter, const QRect& area, const QPixmap& over)
{
    if (!m_enabled)
        return false;
    if (m_copy.isNull()) {
        m_takeTimer.start();
        return false;
    }
    if (m_composed.isNull() || m_composedOver != over.cacheKey()) {
        m_composed = m_copy;
        if (!over.isNull()) {
            QPainter composer(&m_composed);
            composer.drawPixmap(0, 0, over);
        }
        m_composedOver = over.cacheKey();
    }
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(area, m_composed, area);
    painter.setCompositionMode(mode);
    return true;
}

void PaintedBeneath::letGo()
{
    m_takeTimer.stop();
    unwatch();
    if (m_copy.isNull())
        return;
    m_copy = QPixmap();
    m_composed = QPixmap();
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_widget->update();
}

void PaintedBeneath::take()
{
    if (!m_enabled || !m_widget->isVisible())
        return;
    const bool first = m_copy.isNull();
    // The widgets beneath paint into the copy now: those paints are not
    // changes, and asking for another copy for them would never end.
    m_rendering = true;
    QPixmap copy = render(m_widget);
    m_rendering = false;
    if (first) {
        // Painted the same as the widget that showed through: nothing to
        // repaint now.
        watch();
        m_copy = copy;
        m_widget->setAttribute(Qt::WA_OpaquePaintEvent, true);
        qCDebug(lcWidgets) << "copy beneath" << m_widget->objectName() << "taken," << m_watched.size() << "widgets watched";
        return;
    }
    if (copy.toImage() == m_copy.toImage())
        return;
    qCDebug(lcWidgets) << "copy beneath" << m_widget->objectName() << "taken again";
    m_copy = copy;
    m_composed = QPixmap();
    m_widget->update();
}

QPixmap PaintedBeneath::render(QWidget* widget)
{
    QPixmap beneath(widget->size());
    beneath.fill(Qt::transparent);
    const QVector<QWidget*> way = wayDown(widget);
    for (int level = 0; level + 1 < way.size(); ++level) {
        QWidget* holder = way.at(level);
        const QRect area(widget->mapTo(holder, QPoint(0, 0)), widget->size());
        // The window fills its background itself; the widgets within paint
        // theirs as they would on screen.
        renderPart(holder, area, level == 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags(), beneath);
        forEachBelow(holder, way.at(level + 1), [&](QWidget* below) {
            if (below->isVisible())
                renderPart(below, area.translated(-below->pos()), QWidget::DrawChildren, beneath);
        });
    }
    return beneath;
}

void PaintedBeneath::watch()
{
    unwatch();
    const auto add = [this](QWidget* watched) {
        watched->installEventFilter(this);
        m_watched.append(watched);
    };
    // A widget beneath, and the children it shows, which paint with it. A
    // hidden one tells when it is shown.
    const std::function<void(QWidget*)> addBeneath = [&](QWidget* beneath) {
        add(beneath);
        m_beneath.insert(beneath);
        if (beneath->isHidden())
            return;
        for (QObject* child : beneath->children()) {
            auto* inner = qobject_cast<QWidget*>(child);
            if (inner != nullptr && !inner->isWindow())
                addBeneath(inner);
        }
    };
    const QVector<QWidget*> way = wayDown(m_widget);
    for (int level = 0; level + 1 < way.size(); ++level) {
        QWidget* holder = way.at(level);
        QWidget* next = way.at(level + 1);
        add(holder);
        m_beneath.insert(holder);
        forEachBelow(holder, next, addBeneath);
        // The ones above matter only when one of them is put beneath.
        bool above = false;
        for (QObject* child : holder->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (above && sibling != nullptr && !sibling->isWindow())
                add(sibling);
            above = above || child == next;
        }
    }
}

void PaintedBeneath::unwatch()
{
    for (const QPointer<QWidget>& watched : qAsConst(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    m_beneath.clear();
}

bool PaintedBeneath::reachesWidget(QWidget* beneath, const QRegion& painted) const
{
    QWidget* window = m_widget->window();
    const QPoint offset = m_widget->mapTo(window, QPoint(0, 0)) - beneath->mapTo(window, QPoint(0, 0));
    // The widget's own rectangle is never in the region while it is opaque:
    // a repaint meant for what lies under it is cut around it, so one that
    // touches its edge may have reached under it.
    return painted.intersects(QRect(offset, m_widget->size()).adjusted(-1, -1, 1, 1));
}

bool PaintedBeneath::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        if (changesWhatLiesBeneath(*event))
            letGo();
        return false;
    }
    if (event->type() == QEvent::Paint) {
        if (!m_rendering && m_beneath.contains(watched) && !m_copy.isNull()
            && reachesWidget(static_cast<QWidget*>(watched), static_cast<QPaintEvent*>(event)->region()))
            m_takeTimer.start();
        return false;
    }
    if (changesWhatLiesBeneath(*event) && (m_beneath.contains(watched) || event->type() == QEvent::ZOrderChange))
        letGo();
    return false;
}
