/*
 * Paints an on/off switch in one of four styles. State lives in m_checked, and m_knobEnd holds
 * where the knob belongs for it. onPress() and setChecked() set both and let updateValue() step
 * m_knobPosition toward the end. The draw helpers read the current size each paint, and
 * resizeEvent() snaps the knob to its end.
 */
#include "widgets/switchbutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

SwitchButton::SwitchButton(QWidget* parent) : QWidget(parent)
{
    setFont(QFont(QStringLiteral("Microsoft Yahei"), 10, QFont::Bold));
}

SwitchButton::~SwitchButton() = default;

int SwitchButton::knobEndFor(bool checked) const
{
    // Off always means the left edge, 0. On means: rounded rect, the right half (w 61 gives 31);
    // pill, w minus h; inset, w minus h plus the space. The image style keeps the previous end,
    // since it draws no knob.
    if (!checked)
        return 0;
    switch (m_buttonStyle) {
    case StyleRoundedRect:
        return width() - width() / 2;
    case StylePill:
        return width() - height();
    case StyleInsetTrack:
        return width() - height() + m_space;
    case StyleImage:
        break;
    }
    return m_knobEnd;
}

// One knob step of half the width toward the knob end, never past it.
void SwitchButton::updateValue()
{
    m_step = width() / 2;
    if (m_checked)
        m_knobPosition = qMin(m_knobPosition + m_step, m_knobEnd);
    else
        m_knobPosition = qMax(m_knobPosition - m_step, m_knobEnd);
    update();
}

void SwitchButton::onPress()
{
    m_checked = !m_checked;
    // The signal goes out before the knob moves, and only this path emits it.
    emit checkedChanged(m_checked);
    m_knobEnd = knobEndFor(m_checked);
    updateValue();
}

void SwitchButton::setChecked(bool checked)
{
    // Re-applying the current state returns early and emits nothing.
    if (checked == m_checked)
        return;
    m_checked = checked;
    m_knobEnd = knobEndFor(checked);
    updateValue();
}

void SwitchButton::setButtonStyle(ButtonStyle style)
{
    m_buttonStyle = style;
    update();
}

void SwitchButton::setBgColor(const QColor& off, const QColor& on)
{
    m_bgColorOff = off;
    m_bgColorOn = on;
    update();
}

void SwitchButton::setSliderColor(const QColor& off, const QColor& on)
{
    m_sliderColorOff = off;
    m_sliderColorOn = on;
    update();
}

void SwitchButton::setTextColor(const QColor& off, const QColor& on)
{
    m_textColorOff = off;
    m_textColorOn = on;
    update();
}

void SwitchButton::setText(const QString& off, const QString& on)
{
    m_textOff = off;
    m_textOn = on;
    update();
}

void SwitchButton::setImage(const QString& off, const QString& on)
{
    m_imageOff = off;
    m_imageOn = on;
    update();
}

void SwitchButton::setSpace(int space)
{
    m_space = space;
    update();
}

void SwitchButton::setRectRadius(int radius)
{
    m_rectRadius = radius;
}

void SwitchButton::setFontSize(const QFont& font)
{
    setFont(font);
    update();
}

// Every press toggles, wherever it lands and however long it is held.
void SwitchButton::mousePressEvent(QMouseEvent*)
{
    onPress();
}

// The knob end is taken anew for the new size, so the knob always sits at its
// end of the track whatever size the switch had when it was set.
void SwitchButton::resizeEvent(QResizeEvent*)
{
    m_knobEnd = knobEndFor(m_checked);
    // Placing the knob at its end first makes updateValue()'s step clamp to that same end.
    m_knobPosition = m_knobEnd;
    updateValue();
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image style draws only the picture: no track, knob or text.
    if (m_buttonStyle == StyleImage) {
        drawImage(painter);
        return;
    }
    painter.setPen(Qt::NoPen);
    // Order matters: the text is painted last, over the knob.
    drawTrack(painter);
    drawKnob(painter);
    drawText(painter);
}

void SwitchButton::drawTrack(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    painter.setBrush(m_checked ? m_bgColorOn : m_bgColorOff);
    switch (m_buttonStyle) {
    case StyleRoundedRect:
        painter.drawRoundedRect(QRect(0, 0, w, h), m_rectRadius, m_rectRadius);
        break;
    case StylePill: {
        QPainterPath track;
        // Outline: from the top of the left cap, a half circle around the left end, along the
        // bottom, then a half circle around the right end. For 80x30 the caps lie in (0,0,30,30)
        // and (50,0,30,30).
        track.moveTo(h / 2, 0);
        track.arcTo(QRectF(0, 0, h, h), 90, 180);
        track.lineTo(w - h / 2, h);
        track.arcTo(QRectF(w - h, 0, h, h), 270, 180);
        track.lineTo(h / 2, 0);
        painter.drawPath(track);
        break;
    }
    case StyleInsetTrack:
        painter.drawRoundedRect(QRect(m_space, m_space, w - 2 * m_space, h - 2 * m_space), m_rectRadius, m_rectRadius);
        break;
    case StyleImage:
        break;
    }
}

void SwitchButton::drawKnob(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    painter.setBrush(m_checked ? m_sliderColorOn : m_sliderColorOff);
    switch (m_buttonStyle) {
    case StyleRoundedRect:
        // The knob is half the width less the inset on both sides. At w 60 and space 2 it is 26 px
        // wide and moves by m_knobPosition.
        painter.drawRoundedRect(QRect(m_space + m_knobPosition, m_space, w / 2 - 2 * m_space, h - 2 * m_space),
                                m_rectRadius, m_rectRadius);
        break;
    case StylePill:
        painter.drawEllipse(QRect(m_space + m_knobPosition, m_space, h - 2 * m_space, h - 2 * m_space));
        break;
    case StyleInsetTrack:
        // The knob has diameter h minus space and starts at y space/2, so it overhangs the track
        // inset by the full space. For h 30 and space 2, the knob is 28 px at y 1 and the track is
        // 26 px from y 2.
        painter.drawEllipse(QRect(m_knobPosition, m_space / 2, h - m_space, h - m_space));
        break;
    case StyleImage:
        break;
    }
}

// The on text stands left of the knob, the off text right of it.
void SwitchButton::drawText(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    if (m_checked) {
        painter.setPen(m_textColorOn);
        // At w 60 and space 2 the on text is centred in x 0..34 and the off text in x 30..57.
        painter.drawText(QRect(0, 0, w / 2 + 2 * m_space, h), Qt::AlignCenter, m_textOn);
    } else {
        painter.setPen(m_textColorOff);
        painter.drawText(QRect(QPoint(w / 2, 0), QPoint(2 * (w / 2) - m_space - 1, h - 1)), Qt::AlignCenter, m_textOff);
    }
}

// A path that names no image draws nothing.
void SwitchButton::drawImage(QPainter& painter) const
{
    const QPixmap picture(m_checked ? m_imageOn : m_imageOff);
    if (picture.isNull())
        return;
    // The picture is centred: for width 61 and a 20 px pixmap, x = 30 - 10 = 20.
    painter.drawPixmap((width() - 1) / 2 - picture.width() / 2, (height() - 1) / 2 - picture.height() / 2, picture);
}
