/*
 * Draws the label's text embossed when the effect is on (a heavy black layer, then the inside
 * colour over it), and falls back to QLabel's own painting when it is off.
 */
#include "widgets/dlabel.h"

#include <QPainter>

DLabel::DLabel(QWidget* parent) : QLabel(parent) {}

void DLabel::setInsideColor(const QColor& color, bool effect)
{
    m_insideColor = color;
    m_effect = effect;
    // Asks for a repaint so a new colour or effect shows at once.
    update();
}

void DLabel::paintEvent(QPaintEvent* event)
{
    if (!m_effect) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont shadowFont = font();
    shadowFont.setWeight(QFont::Black);
    painter.setFont(shadowFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), Qt::AlignCenter, text());

    QFont insideFont = font();
    insideFont.setWeight(QFont::ExtraBold);
    painter.setFont(insideFont);
    painter.setPen(m_insideColor);
    // This box sits one pixel left and two up of the black one, so the black text shows below and
    // right as a shadow.
    painter.drawText(QRect(QPoint(-1, -2), QPoint(width() - 2, height() - 3)), Qt::AlignCenter, text());
}
