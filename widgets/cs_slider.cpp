/*
 * Implements the touch fader on top of QSlider. Press, move and release are handled here rather
 * than by the base class, and a single-shot timer started at each press turns a still hold into a
 * jump. styleGeometry asks the current style for the groove and handle rectangles, and
 * pixelPosToRangeValue and rangeValueToPixelPos convert between pixels and values over the groove
 * length less the handle length. Painting layers the cached tick picture, the style's groove and
 * handle, an optional detent bar and optional value text. Every change made by the finger goes
 * through moveByFinger, which emits sliderMoved.
 */
#include "widgets/cs_slider.h"

#include "core/comcon_convert.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

namespace {

constexpr int kSliderLongPressMs = 700;
const QColor kWhite(255, 255, 255);
const QColor kDetentBarColor(0, 255, 0);

} // namespace

// The style's groove and handle rectangles for the slider as it stands.
struct CS_Slider::Geometry {
    QStyleOptionSlider option;
    QRect groove;
    QRect handle;
};

CS_Slider::CS_Slider(QWidget* parent)
    : QSlider(parent), m_timerLPress(new QTimer(this))
{
    m_timerLPress->setObjectName(QStringLiteral("longPressTimer"));
    // Single-shot, so each press can fire at most one hold.
    m_timerLPress->setSingleShot(true);
    connect(m_timerLPress, &QTimer::timeout, this, &CS_Slider::onTimerLPress);
}

CS_Slider::~CS_Slider() = default;

void CS_Slider::addTickTextList(const QVector<int>& values, const QVector<QString>& captions)
{
    m_tickValues = values;
    m_tickCaptions = captions;
    // TickLayout records no values or captions, so this flag forces the next paint to redraw the
    // ticks.
    m_ticksChanged = true;
}

QString CS_Slider::QString_Vol(int value) const
{
    if (maximum() == 250) {
        // The console's fader law without its unit, and -∞ at the bottom.
        if (value == 0)
            return QStringLiteral("-∞");
        const QString text = ::QString_Vol(value);
        // Every text except "0dB" loses its last two characters.
        return text == QLatin1String("0dB") ? text : text.chopped(2);
    }
    if (maximum() == 240) {
        if (value == 120)
            return QStringLiteral("0.0");
        // The range 0..240 fits the unsigned char; positive gains get a plus sign and one decimal
        // place.
        const double db = comCon::GainToShowValue(static_cast<unsigned char>(value));
        return (db > 0 ? QStringLiteral("+") : QString()) + QString::number(db, 'f', 1);
    }
    return QString();
}

CS_Slider::Geometry CS_Slider::styleGeometry() const
{
    Geometry g;
    initStyleOption(&g.option);
    g.groove = style()->subControlRect(QStyle::CC_Slider, &g.option, QStyle::SC_SliderGroove, this);
    g.handle = style()->subControlRect(QStyle::CC_Slider, &g.option, QStyle::SC_SliderHandle, this);
    return g;
}

namespace {

int startOf(const QRect& rect, Qt::Orientation axis)
{
    return axis == Qt::Vertical ? rect.top() : rect.left();
}

int endOf(const QRect& rect, Qt::Orientation axis)
{
    return axis == Qt::Vertical ? rect.bottom() : rect.right();
}

int lengthOf(const QRect& rect, Qt::Orientation axis)
{
    return axis == Qt::Vertical ? rect.height() : rect.width();
}

int centreOf(const QRect& rect, Qt::Orientation axis)
{
    return (startOf(rect, axis) + endOf(rect, axis)) / 2;
}

} // namespace

int CS_Slider::along(const QPoint& point) const
{
    return orientation() == Qt::Vertical ? point.y() : point.x();
}

int CS_Slider::pixelPosToRangeValue(int pos) const
{
    const Geometry g = styleGeometry();
    // The span is the distance the handle's start edge can travel: the groove length less the
    // handle length.
    const int span = lengthOf(g.groove, orientation()) - lengthOf(g.handle, orientation());
    // The position is made relative to the groove's start; upsideDown reverses the direction of
    // the values.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos - startOf(g.groove, orientation()), span,
                                           g.option.upsideDown);
}

// A position counted from the groove's start; the drawing uses it as a widget
// coordinate as it stands.
int CS_Slider::rangeValueToPixelPos(QStyleOptionSlider& option, int value) const
{
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = lengthOf(groove, orientation()) - lengthOf(handle, orientation());
    return QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, option.upsideDown);
}

void CS_Slider::moveByFinger(int value)
{
    setValue(value);
    // setValue may clamp the value, so sliderMoved carries the value read back rather than the one
    // requested.
    emit sliderMoved(this->value());
}

// The base slider's press handling is left out on purpose: it would jump the
// handle to the finger or page it, and would count the slider as pressed.
void CS_Slider::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->pos();
    const QRect handle = styleGeometry().handle;
    const int pressed = along(m_pressPoint);
    const int centre = centreOf(handle, orientation());
    // On a vertical fader a press above the handle centre counts as toward greater values: with
    // the centre at y 100 and a press at y 80 the result is 20, so the step is +1.
    const int towardGreater = orientation() == Qt::Vertical ? centre - pressed : pressed - centre;
    m_stepDirection = towardGreater > 0 ? 1 : towardGreater < 0 ? -1 : 0;
    // The finger's distance from the handle's start edge; moves subtract it so that the handle
    // does not jump to the finger.
    m_grabOffset = pressed - startOf(handle, orientation());
    emit sliderPressed();
    // A move or a release stops the timer, so only a still hold reaches onTimerLPress.
    m_timerLPress->start(kSliderLongPressMs);
}

void CS_Slider::mouseMoveEvent(QMouseEvent* event)
{
    // A move report at the exact press point keeps the hold alive.
    if (event->pos() == m_pressPoint)
        return;
    m_timerLPress->stop();
    // The finger less the grab offset gives where the handle's start edge should be.
    const int value = pixelPosToRangeValue(along(event->pos()) - m_grabOffset);
    if (value != this->value())
        moveByFinger(value);
}

void CS_Slider::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap is a release at the press point before the hold fired; for example, value 50 with a
    // press above the handle gives 51, clamped to the range.
    const bool tap = event->pos() == m_pressPoint && m_timerLPress->isActive();
    if (tap)
        moveByFinger(qBound(minimum(), value() + m_stepDirection, maximum()));
    m_timerLPress->stop();
    QSlider::mouseReleaseEvent(event);
}

void CS_Slider::onTimerLPress()
{
    // A detent outside the range turns the hold into nothing.
    if (detentValue < minimum() || detentValue > maximum())
        return;
    const int pressed = along(m_pressPoint);
    const int held = pixelPosToRangeValue(pressed);
    // With value 100 and detent 190: a finger at value 40 sends the fader to the minimum, and one
    // at 150 sends it to the detent. With value 220, a finger at 200 also goes to the detent. A
    // finger on the handle's own value below the detent changes nothing.
    if (held < value() && held < detentValue)
        moveByFinger(minimum());
    else if (held > value() || held >= detentValue)
        moveByFinger(detentValue);
    // Measured from the handle's start edge, as a press does, so that a drag
    // after the hold carries on from the handle's new place without a jump.
    m_grabOffset = pressed - startOf(styleGeometry().handle, orientation());
}

bool CS_Slider::TickLayout::operator==(const TickLayout& o) const
{
    // Any difference forces a redraw; the handle is compared by its size only.
    return size == o.size && minimum == o.minimum && maximum == o.maximum && groove == o.groove
        && handle == o.handle && upsideDown == o.upsideDown && pixelRatio == o.pixelRatio && font == o.font;
}

bool CS_Slider::showsTicks() const
{
    return tickPosition() == QSlider::TicksBothSides && orientation() == Qt::Vertical && !m_tickValues.isEmpty();
}

// Each tick's place costs the style two rectangle queries, which style sheets
// make dear, and each caption a text layout: done once per layout, not per
// paint.
void CS_Slider::refreshTickPicture(const Geometry& g)
{
    const TickLayout layout{size(), minimum(), maximum(), g.groove, g.handle.size(), g.option.upsideDown,
                            font(), devicePixelRatioF()};
    if (!m_ticksChanged && layout == m_tickLayout)
        return;
    m_tickLayout = layout;
    m_ticksChanged = false;
    // The pixmap is sized in device pixels; setting the ratio lets the painter work in widget
    // coordinates.
    m_tickPicture = QPixmap(size() * layout.pixelRatio);
    m_tickPicture.setDevicePixelRatio(layout.pixelRatio);
    m_tickPicture.fill(Qt::transparent);

    QPainter painter(&m_tickPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kWhite);
    painter.setFont(font());
    // A copy, because rangeValueToPixelPos takes a non-const option.
    QStyleOptionSlider option = g.option;
    for (int i = 0; i < m_tickValues.size(); ++i) {
        // Half the handle's height is added so each tick lines up with the handle's centre rather
        // than its top edge.
        const int y = rangeValueToPixelPos(option, m_tickValues.at(i)) + g.handle.height() / 2;
        painter.drawLine(0, y, width(), y);
        // Values beyond the caption count are drawn as bare lines.
        if (i < m_tickCaptions.size())
            painter.drawText(QPoint(0, y - 2), m_tickCaptions.at(i));
    }
}

void CS_Slider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Geometry g = styleGeometry();

    if (showsTicks()) {
        refreshTickPicture(g);
        // The ticks are drawn first, so the groove and handle cover them.
        painter.drawPixmap(0, 0, m_tickPicture);
    }

    QStyleOptionSlider controls = g.option;
    // Only the groove and the handle are drawn; the style's own tick marks are left out.
    controls.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &controls, &painter, this);

    // The bar runs from the handle's near edge to the far edge of the place the
    // handle takes at the detent; only vertical faders carry one.
    if (showBar && orientation() == Qt::Vertical) {
        const int detent = rangeValueToPixelPos(g.option, detentValue);
        const QRect& handle = g.handle;
        const int left = (g.groove.left() + g.groove.right()) / 2 - (g.groove.width() - 5) / 2;
        const int barWidth = g.groove.width() - 4;
        // Above the handle, the bar runs from the detent to the handle's top; below it, from the
        // handle's bottom to the detent plus one handle height. At equal positions no bar is
        // drawn.
        if (detent < handle.top())
            painter.fillRect(QRect(QPoint(left, detent), QPoint(left + barWidth - 1, handle.top())), kDetentBarColor);
        else if (detent > handle.top())
            painter.fillRect(QRect(QPoint(left, handle.bottom()),
                                   QPoint(left + barWidth - 1, detent + handle.bottom() - handle.top())),
                             kDetentBarColor);
    }

    if (showValueText) {
        painter.setPen(kWhite);
        // The text is centred over the whole widget and stays empty unless the maximum is 250 or
        // 240.
        painter.drawText(rect(), Qt::AlignCenter, QString_Vol(value()));
    }
}
