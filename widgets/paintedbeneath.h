#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVector>

class QPainter;
class QRect;
class QWidget;

// Lets a widget that shows through to what lies beneath it paint every one
// of its pixels (Qt::WA_OpaquePaintEvent) over a copy of that, so a repaint
// of a part of it no longer repaints the panels and frames under that part.
//
// The copy is what the window paints beneath the widget over the widget's
// rectangle: the window's background and the painting of every widget
// between the window and the widget, with the widgets stacked below each of
// them (and theirs), but nothing of the widget itself or of what lies above
// it. Taking it renders all of that, so it is never taken while a page
// opens: the first paint after the widget is shown, moved, resized or
// restyled shows through as a transparent widget does, and the copy is taken
// on a later turn of the event loop; from then on the widget is opaque.
//
// A stale copy would show the operator an old picture, so the copy is let go
// (the widget shows through again until the next one is taken) whenever what
// lies beneath may have changed: the widget or any widget on the way to the
// window or stacked below one of them shown, hidden, moved, resized,
// restyled, reparented, restacked, given or robbed of a child; and taken
// again after such a widget repainted a part of itself that reaches the
// widget's rectangle. A widget beneath whose look changes only within the
// rectangle, with nothing else repainted, is not seen: no host of this has
// one.
class PaintedBeneath : public QObject {
    Q_OBJECT
public:
    // Serves `widget`, whose child it becomes; off until switched on.
    explicit PaintedBeneath(QWidget* widget);
    ~PaintedBeneath() override;

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // Whether the widget paints opaque over a copy now.
    bool holdsCopy() const { return !m_copy.isNull(); }

    // First thing in the widget's paintEvent: paints under `area` the copy
    // (the whole of it, alpha included) with `over`, the widget's own
    // picture, drawn over it from the widget's top-left corner, and gives
    // true. The two are put together once for each copy and picture, so a
    // repaint copies one picture. While there is no copy it paints nothing,
    // asks for one on a later turn of the event loop and gives false: the
    // widget paints `over` itself.
    bool paint(QPainter& painter, const QRect& area, const QPixmap& over);

    // What the window paints beneath `widget` over the widget's rectangle,
    // as it looks now. Called from a paint event, the widgets beneath are
    // rendered without touching the widget being painted.
    static QPixmap render(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widget shows through again, repainted whole.
    void letGo();
    // Takes the copy, or takes it again after a widget beneath repainted;
    // the widget is repainted only when the copy changed.
    void take();
    void watch();
    void unwatch();
    bool reachesWidget(QWidget* beneath, const QRegion& painted) const;

    QWidget* m_widget;
    bool m_enabled = false;
    QPixmap m_copy;   // null: the widget shows through
    // The copy with the widget's picture over it; null when let go. Made
    // again when the copy or the picture (told by its cache key) changes.
    QPixmap m_composed;
    qint64 m_composedOver = 0;
    QTimer m_takeTimer;
    bool m_rendering = false;   // while take() paints what lies beneath into a copy
    // Every widget whose change may change what lies beneath: the way to the
    // window and every sibling of each step on it; the ones beneath the
    // widget (with the shown ones' children, and theirs) also in m_beneath.
    QVector<QPointer<QWidget>> m_watched;
    QSet<const QObject*> m_beneath;
};
