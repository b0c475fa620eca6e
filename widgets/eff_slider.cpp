/*
 * Draws the base slider, then writes "name : value" over it on every paint. The value text comes
 * from an optional function pointer, or is written in decimal without one.
 */
#include "widgets/eff_slider.h"

#include <QPainter>

EFF_Slider::EFF_Slider(QWidget* parent) : QSlider(parent) {}

EFF_Slider::~EFF_Slider() = default;

void EFF_Slider::setName(const QString& name)
{
    m_name = name;
    // Repaints so the new name shows at once.
    update();
}

void EFF_Slider::setShiftFunction(ValueText function)
{
    // No repaint here: the new text shows on the next paint.
    m_valueText = function;
}

void EFF_Slider::clearFunction()
{
    m_valueText = nullptr;
}

QString EFF_Slider::ValueToString(int value) const
{
    // Example: with no function, 42 gives "42".
    return m_valueText ? m_valueText(value) : QString::number(value);
}

void EFF_Slider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    QPainter painter(this);
    QFont caption(QStringLiteral("Norasi"));
    caption.setPixelSize(12);
    caption.setBold(true);
    painter.setFont(caption);
    painter.setPen(Qt::black);
    // Left-aligned 10 px in and centred vertically, so a slider named Gain with value 5 reads
    // "Gain : 5".
    painter.drawText(QRect(10, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_name + QStringLiteral(" : ") + ValueToString(value()));
}
