#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

#include <initializer_list>
#include <utility>

class QEvent;
class QMouseEvent;
class QObject;
class QWidget;

// Enlarged touch areas. A small control, or one lying under a display that
// takes no presses (a dial, a pan bar, a caption), gets a larger hit rectangle
// in screen coordinates; a press inside it invokes a parameterless slot or
// signal of the control by name ("click", "onPress", "onShowPopup"), as if the
// control itself had been tapped.
//
// The channel, bus and effects pages use the page form: the page is installed
// as event filter on the parents of its controls and on the widgets enclosing
// them up to the page, and hands every event it sees there to filterPress().
// A press belongs to an area where it reaches the control's branch: on the
// control's parent, or, for a press beside the parent's box (an area reaching
// past a tab page's edge onto the sub-page around it), on the nearest
// enclosing widget it lies on while the control is shown. filterPress()
// invokes the areas under the press that belong to the watched widget, in
// registration order, and never consumes the event; a press a widget takes on
// its way (a fader, a button) reaches no area. The editor panels use the
// panel form: they hand the presses reaching their own mousePressEvent to
// dispatchPress(), which invokes each area under the press without looking at
// parents; the panel ends the press there.
//
// An area is where its control is when the press comes: the rectangle is
// taken from the control's place on the screen at that moment, so it follows
// the owner's moves and the control's layout (a tab page laid out after the
// registration, a column moved) without being registered again.
class TouchAreaFilter {
public:
    enum class Form { Page, Panel };

    // One registration of a table: control, method and the margins added to
    // the left, top, right and bottom edges (a negative top reaches upward).
    struct Area {
        QWidget* control;
        const char* method;
        int dx1;
        int dy1;
        int dx2;
        int dy2;
    };

    // Page form: `owner` is the object installed as event filter on the
    // controls' parents, and it passes their events to filterPress().
    // Panel form: `owner` is the panel; nothing is installed.
    TouchAreaFilter(QObject* owner, Form form);

    // Registers `control`, or registers it again: the old entry goes and the
    // new one, with the new method and margins, is appended.
    void addTouchArea(QWidget* control, const QString& method, int dx1, int dy1, int dx2, int dy2);
    void addTouchAreas(std::initializer_list<Area> areas);

    // An owner that registers part of its areas at construction and the rest
    // when it is first placed (its first move event) asks this on every move:
    // true the first time only. Later moves need nothing, since the areas
    // follow their controls.
    bool markPlaced() { return !std::exchange(m_placed, true); }

    // Page form: for a mouse-button press on a watched widget, invokes the
    // method of every area containing the press that belongs to `watched`.
    // Returns false for every event, so the press goes on as usual.
    bool filterPress(QObject* watched, QEvent* event);
    // Panel form: invokes the method of every area containing the press.
    void dispatchPress(const QMouseEvent* event);

    // Writes a debug line "TouchObjList.at(i)" with the control for every
    // area containing a press, before the parent test.
    void setLogHits(bool on) { m_logHits = on; }

    // The registrations in list order, for inspection.
    int count() const { return m_areas.size(); }
    QWidget* control(int i) const { return m_areas.at(i).control; }
    // The area's rectangle on the screen, where its control is now.
    QRect rect(int i) const { return m_areas.at(i).area(); }
    QString method(int i) const { return m_areas.at(i).method; }

private:
    struct Entry {
        QPointer<QWidget> control;
        QString method;
        // Added to the left, top, right and bottom edges of the control.
        int dx1;
        int dy1;
        int dx2;
        int dy2;

        QRect area() const;
    };

    // Invokes the areas containing `globalPos`; with `parent` set only those
    // that belong to it.
    void invokeAreasAt(const QPointF& globalPos, const QObject* parent);
    // Page form: installs the owner on the control's parent and the widgets
    // enclosing it up to the owner, each once.
    void watchAround(const QWidget* control);
    // The widget a press at `screenPoint` reaches the control's area through:
    // the control's parent, or for a press beside the parent the nearest
    // enclosing widget it lies on (none while the control is hidden).
    const QWidget* answeringWidget(const QWidget* control, const QPoint& screenPoint) const;

    QObject* m_owner;
    Form m_form;
    bool m_logHits = false;
    bool m_placed = false;
    QVector<Entry> m_areas;
    QVector<QPointer<QWidget>> m_watched;
};
