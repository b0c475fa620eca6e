/*
 * Draws dynamics transfer curves in a pipeline driven by resizes. resizeEvent sets the margins and
 * the pixel-per-dB scales, ShowRect draws or reuses the axes picture, and askCurve only marks the
 * curve as pending. The pending curve is drawn lazily by shownPicture, which calls the subclass's
 * painterLine once. painterLine paints onto a copy of m_axisPicture and hands the result back
 * through showCurve, and paintEvent only copies m_shownPicture. Axes pictures are shared between
 * views of equal size and look through one static SharedPictures cache, and a press followed by a
 * nearby release emits clicked().
 */
#include "eq/curves/dynamics_curve_view.h"

#include "eq/curves/shared_pictures.h"
#include "eq/curves/touch_position.h"

#include <QPainter>

#include <tuple>

// spanDb and stepDb are divisors in resizeEvent and ShowRect, so a subclass passes nonzero values;
// all three stay fixed for the view's life.
DynamicsCurveView::DynamicsCurveView(QWidget* parent, int topDb, int spanDb, int stepDb)
    : QWidget(parent), m_topDb(topDb), m_spanDb(spanDb), m_stepDb(stepDb)
{
}

void DynamicsCurveView::setBriefCurve(bool on)
{
    m_brief = on;
}

void DynamicsCurveView::setBackgroundColor(const QColor& colour)
{
    m_backgroundColor = colour;
}

void DynamicsCurveView::setTableColor(const QColor& colour)
{
    m_tableColor = colour;
}

void DynamicsCurveView::setLineColor_ON(const QColor& colour)
{
    // A curve asked for before is drawn in the colour of its time.
    shownPicture();
    m_lineColorOn = colour;
}

void DynamicsCurveView::setLineColor_OFF(const QColor& colour)
{
    // A curve asked for before is drawn in the colour of its time.
    shownPicture();
    m_lineColorOff = colour;
}

void DynamicsCurveView::setFontColor(const QColor& colour)
{
    m_fontColor = colour;
}

void DynamicsCurveView::resizeEvent(QResizeEvent* event)
{
    m_width = event->size().width();
    m_height = event->size().height();
    // Full-size margins leave room for the 30-pixel label boxes on the left, the bottom labels and
    // the "(dB)" caption above the top label; brief mode keeps 2 pixels all round.
    if (m_brief) {
        m_top = m_bottom = m_left = m_right = 2;
    } else {
        m_top = 34;
        m_bottom = 25;
        m_left = 37;
        m_right = 20;
    }
    m_x0 = m_left;
    m_y0 = m_top;
    // Both scales divide by the same span, so the plot is square in dB, not in pixels: for the
    // gate's 135 dB, a 300 x 250 full-size view gives 243/135 = 1.8 px/dB across and 191/135 ≈
    // 1.41 px/dB down.
    m_verticalScale = double(plotHeight()) / m_spanDb;
    m_horizontalScale = double(plotWidth()) / m_spanDb;
    // The curve is asked for again after every new axes picture, because ShowRect has just
    // replaced the shown picture with bare axes.
    ShowRect();
    askCurve();
}

void DynamicsCurveView::ShowRect()
{
    // A zero-sized view gets null pictures: paintEvent then draws nothing and
    // GATE_VIEW::painterLine returns early.
    if (m_width < 1 || m_height < 1) {
        m_axisPicture = QPixmap();
        m_shownPicture = QPixmap();
        return;
    }
    // The margins follow from the miniature's setting, the scales from the
    // size and the range.
    using Look = std::tuple<int, int, bool, int, int, int, QRgb, QRgb, QRgb>;
    static SharedPictures<Look> sharedAxes;
    // Every input of the drawing is in the key, and the scales follow from size, brief mode and
    // span, so equal keys can reuse one picture; colours enter as RGBA values, so a new colour
    // gives a new picture instead of repainting one that other views hold.
    const Look look{m_width, m_height, m_brief, m_topDb, m_spanDb, m_stepDb,
                    m_backgroundColor.rgba(), m_tableColor.rgba(), m_fontColor.rgba()};
    m_axisPicture = sharedAxes.picture(look, [&] {
        QPixmap picture(m_width, m_height);
        picture.fill(m_backgroundColor);
        QPainter painter(&picture);
        QFont font(QStringLiteral("Norasi"));
        font.setPointSize(5);
        font.setWeight(QFont::Bold);
        painter.setFont(font);

        // For the gate's 135 dB span at 15 dB steps, steps = 9 and ten lines are drawn each way.
        const int steps = m_spanDb / m_stepDb;
        for (int i = 0; i <= steps; ++i) {
            const int level = m_topDb - i * m_stepDb;
            const double y = m_y0 + i * m_stepDb * m_verticalScale;
            // Vertical lines run right to left, so level i sits at the same position on both axes:
            // i = 0 (topDb) lands at x0 + steps*stepDb*scale, which is x0 + plotWidth() when
            // spanDb is a multiple of stepDb.
            const double x = m_x0 + (steps - i) * m_stepDb * m_horizontalScale;
            if (!m_brief) {
                const QString text = QString::number(level);
                painter.setPen(QPen(m_fontColor, 0.5));
                painter.drawText(QRectF(m_x0 - 35, y - 9, 30, 18), Qt::AlignRight | Qt::AlignVCenter, text);
                painter.drawText(QRectF(x - 15, m_height - 23, 30, 18), Qt::AlignHCenter | Qt::AlignTop, text);
                if (i == 0)
                    painter.drawText(QRectF(m_x0 - 20, m_y0 - 32, 30, 18), Qt::AlignRight | Qt::AlignVCenter,
                                     QStringLiteral("(dB)"));
            }
            // Only the first and last lines, the frame, are heavy.
            const double width = i == 0 || i == steps ? 1.2 : 0.2;
            painter.setPen(QPen(m_tableColor, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawLine(QLineF(m_x0, y, m_width - m_right, y));
            painter.drawLine(QLineF(x, m_y0, x, m_height - m_bottom));
        }
        painter.end();
        return picture;
    });
    // Until painterLine runs, the view shows bare axes.
    m_shownPicture = m_axisPicture;
}

void DynamicsCurveView::showCurve(const QPixmap& picture)
{
    m_shownPicture = picture;
}

void DynamicsCurveView::askCurve()
{
    m_curvePending = true;
    update();
}

const QPixmap& DynamicsCurveView::shownPicture()
{
    // The flag is cleared before painterLine, so each request draws at most once, even if
    // painterLine returns early.
    if (m_curvePending) {
        m_curvePending = false;
        painterLine();
    }
    return m_shownPicture;
}

void DynamicsCurveView::paintEvent(QPaintEvent*)
{
    const QPixmap& picture = shownPicture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void DynamicsCurveView::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = roundedTouchPosition(event);
    event->accept();
}

void DynamicsCurveView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint release = roundedTouchPosition(event);
    // The tap square reaches 9 pixels one way and 10 the other: a press at (50, 50) counts as a
    // tap for releases with x and y in 41..60.
    if (release.x() >= m_pressPos.x() - 9 && release.x() <= m_pressPos.x() + 10 && release.y() >= m_pressPos.y() - 9
        && release.y() <= m_pressPos.y() + 10)
        emit clicked();
    event->accept();
}
