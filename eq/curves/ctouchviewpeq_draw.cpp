// Drawing of the EQ curve view: the axes picture at each resize, then curves,
// dots and the overlays on top of it whenever a value changes.

#include "eq/curves/ctouchviewpeq.h"

#include "eq/curves/shared_pictures.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <tuple>

namespace {

// Font family of every text in the view; if it is not installed, Qt's font matching picks a
// substitute.
const char* const kFontFamily = "Norasi";
constexpr int kDemiBold = 63;

// Vertical grid lines; the ones after the decades are the labelled ones.
const double kGridFrequencies[] = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                   300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                   4000, 5000, 6000, 7000, 8000, 9000, 10000};
// The 20 kHz line is drawn only on the labelled grid (drawGrid's withTwentyKilohertz), so the
// miniature's last interior line is the one at 10 kHz.
constexpr double kTwentyKilohertz = 20000;

struct FrequencyLabel {
    double frequency;
    const char* text;
};
// Each label is centred on its frequency's x in a box 40 pixels wide, 12 below the -24 dB row.
const FrequencyLabel kFrequencyLabels[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},
                                           {500, "500"}, {1000, "1K"}, {2000, "2K"}, {5000, "5K"},
                                           {10000, "10K"}, {20000, "20K"}};

constexpr double kDotDiameter = 30;
// The ring is 5 pixels wider than the dot, so a selected dot shows 2.5 pixels of ring on each
// side.
constexpr double kRingDiameter = 35;
const QColor kSelectionRing(0, 255, 0);
const QColor kParameterColour(197, 115, 33);

// Point sizes give a fixed text size; boldPixelFont takes pixels, so texts sized from pixelsPerDb
// follow the plot's size.
QFont labelFont(int pointSize, int weight)
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

QFont boldPixelFont(int pixelSize)
{
    QFont font(QString::fromLatin1(kFontFamily));
    // setPixelSize needs a positive size, and drawPass's 12 * pixelsPerDb truncates to 0 on a plot
    // of less than 1/12 pixel per dB.
    font.setPixelSize(qMax(1, pixelSize));
    font.setWeight(QFont::Bold);
    return font;
}

QPen gridPen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QRectF squareAround(QPointF centre, double side)
{
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

} // namespace

// Rows of the horizontal grid lines from +15 dB down to -24 dB, accumulated
// in single precision as the scale has always been drawn.
std::array<int, CTouchViewPEQ::kGridLines> CTouchViewPEQ::gridRows() const
{
    // Example: y0 10 and pixelsPerDb 2.5 give a step of 7.5 and rows 10, 17, 25, 32, ..., each
    // truncated; the 14th row is 15 - 3 * 13 = -24 dB.
    std::array<int, kGridLines> rows{};
    const float step = float(3 * plot().pixelsPerDb);
    float y = plot().y0;
    for (int& row : rows) {
        row = int(y);
        y += step;
    }
    return rows;
}

// Grid of the plot: a line every 3 dB (heavier at +15, 0 and -24 dB) and one
// at each frequency of the decades, framed left and right.
void CTouchViewPEQ::drawGrid(QPainter& painter, bool withTwentyKilohertz)
{
    const EqPlot& p = plot();
    const int right = p.x0 + p.width;
    const auto rows = gridRows();
    for (int line = 0; line < kGridLines; ++line) {
        const int db = 15 - 3 * line;
        painter.setPen(gridPen(m_tableColor, db == 15 || db == 0 || db == -24 ? 1.2 : 0.2));
        painter.drawLine(QLineF(p.x0, rows[line], right, rows[line]));
    }
    // The vertical lines end on the -24 dB row, not at y0 + height.
    const int bottom = rows.back();
    painter.setPen(gridPen(m_tableColor, 1.2));
    painter.drawLine(QLineF(p.x0, p.y0, p.x0, bottom));
    painter.setPen(gridPen(m_tableColor, 0.2));
    // One thin line for each frequency in the table, placed by the plot's frequency mapping.
    for (double f : kGridFrequencies) {
        const float x = onGetFx(f);
        painter.drawLine(QLineF(x, p.y0, x, bottom));
    }
    if (withTwentyKilohertz) {
        const float x = onGetFx(kTwentyKilohertz);
        painter.drawLine(QLineF(x, p.y0, x, bottom));
    }
    painter.setPen(gridPen(m_tableColor, 1.2));
    painter.drawLine(QLineF(right, p.y0, right, bottom));
}

void CTouchViewPEQ::drawAxis()
{
    drawAxisPicture(true);
}

// The miniature's grid: the same lines, no labels, no 20 kHz line.
void CTouchViewPEQ::drawAxisBrief()
{
    drawAxisPicture(false);
}

// Both grids are made here; labelled is true exactly when m_brief is off, as resizeEvent picks
// drawAxisBrief for the miniature, so the look key also tells the two modes apart.
void CTouchViewPEQ::drawAxisPicture(bool labelled)
{
    // Whatever was asked for belongs to the pictures of the old size.
    m_pending = Pending::Nothing;
    // The fills and curve pictures were painted at the old size; left in place, drawCurve or
    // paintSelection would start from them.
    forgetFills();
    // With an empty size both pictures are null, so drawAll and paintCurve return at once until a
    // later resize gives the view a size.
    if (size().isEmpty()) {
        m_axisPicture = QPixmap();
        m_shownPicture = QPixmap();
        return;
    }
    // The plot's geometry follows from the size and the miniature's margins.
    using Look = std::tuple<QSize, bool, QRgb, QRgb, QRgb>;
    static SharedPictures<Look> sharedAxes;
    const Look look{size(), labelled, m_backgroundColor.rgba(), m_tableColor.rgba(), m_fontColor.rgba()};
    m_axisPicture = sharedAxes.picture(look, [&] {
        QPixmap picture(size());
        picture.fill(m_backgroundColor);
        QPainter painter(&picture);
        drawGrid(painter, labelled);
        if (labelled) {
            painter.setFont(labelFont(5, kDemiBold));
            painter.setPen(QPen(m_fontColor, 0.5));
            const auto rows = gridRows();
            for (int line = 1; line < kGridLines; line += 2) {
                const int db = 15 - 3 * line;   // the multiples of 6
                painter.drawText(QRectF(2, rows[line] - 6, 20, 12), Qt::AlignCenter, QString::number(db));
            }
            const double labelCentreY = rows.back() + 12;
            for (const FrequencyLabel& label : kFrequencyLabels) {
                const QRectF box(onGetFx(label.frequency) - 20, labelCentreY - 6, 40, 12);
                painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(label.text));
            }
        }
        painter.end();
        return picture;
    });
    // The shown picture restarts as the bare axes; resizeEvent calls drawAll afterwards when a
    // block is loaded, which asks for the curve again.
    m_shownPicture = m_axisPicture;
}

void CTouchViewPEQ::drawAll()
{
    // Before the first resize, or at an empty size, there are no axes to draw on and nothing is
    // asked.
    if (m_axisPicture.isNull())
        return;
    askRedraw(Pending::Curve);
}

void CTouchViewPEQ::drawSelection()
{
    // A selection is drawn over m_curvePicture; when that picture is gone and no curve is already
    // asked for, the whole curve is asked instead.
    if (m_curvePicture.isNull() && m_pending != Pending::Curve) {
        drawAll();
        return;
    }
    askRedraw(Pending::Selection);
}

void CTouchViewPEQ::askRedraw(Pending what)
{
    ask(what);
    // The miniature has no dots or Q button, as it takes no touch.
    if (!m_brief) {
        AllDotPos();
        m_qButton = qButtonRect();
    }
    // Tells setBypass that the pictures kept for each switch state no longer match the values
    // held.
    m_curveChanged = true;
}

void CTouchViewPEQ::drawSubjoin()
{
    ask(Pending::Subjoin);
}

const QPixmap& CTouchViewPEQ::shownPicture()
{
    paintPending();
    return m_shownPicture;
}

void CTouchViewPEQ::paintPending()
{
    // Cleared before painting, so whichever branch runs, the next paint starts from Nothing; a
    // burst such as two setGQF calls asks Curve twice and paints it once.
    const Pending pending = m_pending;
    m_pending = Pending::Nothing;
    switch (pending) {
    case Pending::Nothing:
        return;
    case Pending::Curve:
        paintCurve();
        break;
    case Pending::Subjoin:
        if (!m_dotsPicture.isNull()) {
            paintSubjoin();
            break;
        }
        // The dots picture was let go while the view was hidden.
        [[fallthrough]];
    case Pending::Selection:
        // The curve picture was forgotten since it was asked for.
        if (m_curvePicture.isNull())
            paintCurve();
        else
            paintSelection();
        break;
    }
}

// Paints the whole chain curve, selection, subjoin, and each stage keeps its picture so a later
// cheaper redraw can start from it.
void CTouchViewPEQ::paintCurve()
{
    if (m_axisPicture.isNull())
        return;
    AllPoint();
    drawCurve();
    // Taken before the dots are drawn, so a new selection can redraw dots over the curve without
    // repainting it.
    m_curvePicture = m_shownPicture;
    paintSelection();
}

void CTouchViewPEQ::paintSelection()
{
    m_shownPicture = m_curvePicture;
    // In brief mode the shown picture is the curve picture alone, with no dots or texts.
    if (!m_brief) {
        AllDotPos();
        drawDot();
        m_dotsPicture = m_shownPicture;
        paintSubjoin();
    }
}

// The area between the band's response and the 0 dB line.
void CTouchViewPEQ::bandLineNumPath(int i)
{
    const EqPlot& p = plot();
    const auto& xs = bandX(i);
    const auto& ys = bandY(i);
    const float zeroY = float(p.zeroDbY);
    QPainterPath path;
    // A band lying on the 0 dB line all along (no gain, the usual case) has
    // nothing to fill: its path stays empty and costs no painting.
    if (std::all_of(ys.cbegin(), ys.cend(), [&p](double y) { return y == p.zeroDbY; })) {
        m_bandPaths.insert(i, path);
        return;
    }
    if (ys[0] == p.zeroDbY) {
        path.moveTo(float(xs[0]), float(ys[0]));
    } else {
        // A path starting off the 0 dB line first comes up from the line at the plot's left edge,
        // so the filled area reaches down to it.
        path.moveTo(p.x0, zeroY);
        path.lineTo(float(xs[0]), float(ys[0]));
    }
    float lastX = float(xs[0]);
    for (int k = 1; k < kGridPoints; ++k) {
        const float x = float(xs[k]);
        // Points must move strictly right; points mapping to an x already reached are skipped,
        // keeping the first one's y.
        if (x > lastX) {
            path.lineTo(x, float(ys[k]));
            lastX = x;
        }
    }
    // Ends on the 0 dB line at the right edge; fillPath closes the shape back to its start.
    path.lineTo(p.x0 + p.width, zeroY);
    m_bandPaths.insert(i, path);
}

// The grid's last points share 22000 Hz; only points further right are added.
void CTouchViewPEQ::MainLinePath()
{
    if (m_axisPicture.isNull())
        return;
    const auto& xs = overallX();
    const auto& ys = overallY();
    QPainterPath path;
    path.moveTo(float(xs[0]), float(ys[0]));
    float lastX = float(xs[0]);
    for (int k = 1; k < kGridPoints; ++k) {
        const float x = float(xs[k]);
        if (x > lastX) {
            path.lineTo(x, float(ys[k]));
            lastX = x;
        }
    }
    m_overallPath = path;
}

void CTouchViewPEQ::paintFill(QPainter& painter, int b)
{
    // value() gives an empty path for a band not yet built, which then paints nothing.
    const QPainterPath path = m_bandPaths.value(b);
    if (path.isEmpty())
        return;
    // With the EQ off every fill takes the off line colour, which is why setLineColor_OFF forgets
    // the fills and layers.
    const QColor colour = isOn() ? PICColor(b, 100) : m_lineColorOff;
    painter.fillPath(path, QBrush(colour, Qt::Dense3Pattern));
}

void CTouchViewPEQ::buildFillLayers(int b, const QRect& clip)
{
    // The lower layer starts from the axes and gets bands 0..b-1, the upper one is transparent
    // with bands b+1 onward; band b itself is painted between them by paintFills.
    m_layers.below = m_axisPicture;
    QPainter below(&m_layers.below);
    below.setRenderHint(QPainter::Antialiasing);
    below.setClipRect(clip);
    for (int i = 0; i < b; ++i)
        paintFill(below, i);
    below.end();

    m_layers.above = QPixmap(size());
    m_layers.above.fill(Qt::transparent);
    QPainter above(&m_layers.above);
    above.setRenderHint(QPainter::Antialiasing);
    above.setClipRect(clip);
    for (int i = b + 1; i < bandCount(); ++i)
        paintFill(above, i);
    above.end();

    m_layers.band = b;
    m_layers.eqOn = isOn();
}

// Every band's fill over the axes into m_shownPicture, kept as the fills
// picture. `rebuilt` fills changed since the last time, the last of them
// `lastRebuilt`.
void CTouchViewPEQ::paintFills(int rebuilt, int lastRebuilt, const QRect& clip)
{
    // Fills are painted in band order; "over" being associative, the bands
    // on either side of one that changed can come from the layers.
    const bool layersFit = m_layers.band >= 0 && m_layers.band < bandCount() && m_layers.eqOn == isOn();
    // Example: a drag on band 3 rebuilds only band 3; its first step builds layers around band 3
    // and later steps find them fitting and reuse them. Two rebuilt fills drop the layers; one
    // rebuilt fill for another band builds them anew.
    if (rebuilt == 1 && !(layersFit && m_layers.band == lastRebuilt))
        buildFillLayers(lastRebuilt, clip);
    else if (rebuilt > 1 || !layersFit)
        invalidateFillLayers();
    // A layered paint is the lower layer, the one band's fill, then the upper layer: the same
    // pixels as painting every fill in order.
    const bool layered = m_layers.band >= 0;

    m_shownPicture = layered ? m_layers.below : m_axisPicture;
    QPainter painter(&m_shownPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(clip);
    if (layered) {
        paintFill(painter, m_layers.band);
        painter.drawPixmap(0, 0, m_layers.above);
    } else {
        for (int i = 0; i < bandCount(); ++i)
            paintFill(painter, i);
    }
    painter.end();
    // Kept together with the switch state it was painted in; drawCurve reuses it only in that
    // state.
    m_fillsPicture = m_shownPicture;
    m_fillsEqOn = isOn();
}

void CTouchViewPEQ::drawCurve()
{
    if (m_axisPicture.isNull())
        return;
    int rebuilt = 0;
    int lastRebuilt = -1;
    // The miniature has no fills, only the overall curve over the axes.
    if (!m_brief) {
        for (int i = 0; i < bandCount(); ++i) {
            // Only bands whose paths were removed (setParam, forgetKey, a resize) are rebuilt and
            // counted.
            if (!m_bandPaths.contains(i)) {
                bandLineNumPath(i);
                ++rebuilt;
                lastRebuilt = i;
            }
        }
    }
    MainLinePath();

    const EqPlot& p = plot();
    // The clip starts one pixel inside, so fills and curve leave the left and top frame lines
    // untouched.
    const QRect clip(p.x0 + 1, p.y0 + 1, p.width, p.height);
    if (m_brief)
        m_shownPicture = m_axisPicture;
    else if (rebuilt == 0 && !m_fillsPicture.isNull() && m_fillsEqOn == isOn())
        m_shownPicture = m_fillsPicture;
    else
        paintFills(rebuilt, lastRebuilt, clip);

    QPainter painter(&m_shownPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(clip);
    painter.setPen(QPen(isOn() ? m_lineColorOn : m_lineColorOff, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_overallPath);
}

// The 26-pixel handle square of the selected dot; without a dot it lies
// around (0, 0).
void CTouchViewPEQ::centreHandleOn(int key)
{
    m_handle = squareAround(m_dots.value(key, QPointF(0, 0)), 26);
}

void CTouchViewPEQ::AllDotPos()
{
    const EqPlot& p = plot();
    const auto place = [this](int key, QPointF centre) {
        m_dots.insert(key, centre);
        // The handle follows its dot only once it has a size (centreHandleOn gives it one); a
        // zero-size handle stays where it is.
        if (key == m_select && (m_handle.width() != 0 || m_handle.height() != 0))
            m_handle.moveCenter(centre);
    };
    for (int i = 0; i < bandCount(); ++i) {
        // Only missing dots are placed; a dot kept in m_dots stays until setParam clears the map
        // or forgetKey removes its key.
        if (!m_dots.contains(i))
            place(i, QPointF(float(p.x(band(i).frequency)), float(p.y(band(i).gain))));
    }
    // The cut dots sit on the -12 dB line, whatever the cut type.
    const float cutY = float(p.y0 + 27 * p.pixelsPerDb);
    if (!m_dots.contains(kHighPassKey))
        place(kHighPassKey, QPointF(onGetFx(cutFrequency(HighPass)), cutY));
    if (!m_dots.contains(kLowPassKey))
        place(kLowPassKey, QPointF(onGetFx(cutFrequency(LowPass)), cutY));
}

// The selected dot is drawn last, on top of the others.
void CTouchViewPEQ::drawDot()
{
    QPainter painter(&m_shownPicture);
    painter.setRenderHint(QPainter::Antialiasing);
    // QMap iterates keys in ascending order: bands 0 upward, then the high-pass, then the
    // low-pass.
    for (auto it = m_dots.cbegin(); it != m_dots.cend(); ++it) {
        if (it.key() != m_select)
            DotNum(painter, it.key(), it.value(), false);
    }
    // The selected dot gets the ring; a selected key without a dot is drawn at (0, 0), the
    // fallback of value().
    if (m_select != -1)
        DotNum(painter, m_select, m_dots.value(m_select, QPointF(0, 0)), true);
}

void CTouchViewPEQ::DotNum(QPainter& painter, int key, QPointF c, bool selected)
{
    if (selected) {
        painter.setPen(QPen(kSelectionRing, 2));
        painter.setBrush(Qt::black);
        painter.drawEllipse(c, kRingDiameter / 2, kRingDiameter / 2);
    }
    const QRectF dot = squareAround(c, kDotDiameter);
    if (isBand(key)) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
        painter.setBrush(PICColor(key, 200));
        painter.drawEllipse(dot);
        painter.setFont(labelFont(8, kDemiBold));
        painter.setPen(Qt::white);
        // Band numbers shown are 1-based: band 0 shows "1".
        painter.drawText(dot, Qt::AlignCenter, QString::number(key + 1));
    } else if (key == kHighPassKey || key == kLowPassKey) {
        QRadialGradient gradient(c, kDotDiameter / 2);
        gradient.setColorAt(0, Qt::white);
        // The high-pass dot shades to red, the low-pass dot to green, both turning transparent at
        // the rim; only the high-pass one gets a faint outline.
        gradient.setColorAt(0.895735, key == kHighPassKey ? QColor(255, 0, 0) : QColor(0, 255, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        if (key == kHighPassKey)
            painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(dot);
    }
}

void CTouchViewPEQ::paintSubjoin()
{
    // Returns when there is no dots picture, as in brief mode; after a hide, paintPending paints
    // the selection instead of calling this.
    if (m_dotsPicture.isNull())
        return;
    m_shownPicture = m_dotsPicture;
    QPainter painter(&m_shownPicture);
    drawDotQ(painter);
    // With the analyser on, the parameter line is not drawn.
    if (!m_spectrumEnabled)
        drawParam(painter);
    if (!isOn())
        drawPass(painter);
}

QRectF CTouchViewPEQ::qButtonRect() const
{
    const EqPlot& p = plot();
    // The button is 100 by 40 pixels, centred at 700 Hz on the -16 dB row (15 - 31).
    const QPointF centre(onGetFx(700), float(p.y0 + 31 * p.pixelsPerDb));
    return QRectF(centre.x() - 50, centre.y() - 20, 100, 40);
}

void CTouchViewPEQ::drawDotQ(QPainter& painter)
{
    // Placed again here so the touch area matches the button as drawn.
    m_qButton = qButtonRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(labelFont(10, kDemiBold));
    QColor textColour;
    if (m_qPressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        textColour = kParameterColour;
    } else {
        painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
        painter.setBrush(QColor(255, 255, 255, 20));
        textColour = Qt::white;
    }
    painter.drawRoundedRect(m_qButton, 15, 20);
    painter.setPen(textColour);
    painter.drawText(m_qButton, Qt::AlignCenter, QStringLiteral("Q"));
    painter.restore();
}

QString CTouchViewPEQ::parameterText() const
{
    if (isBand(m_select)) {
        const Band& b = band(m_select);
        // Example: band at 999.7 Hz, gain 3.5, Q 0.707 gives "F:999  G:3.5  Q:0.7"; the frequency
        // is truncated by the integer cast.
        return QStringLiteral("F:%1  G:%2  Q:%3")
            .arg(qint64(b.frequency))
            .arg(b.gain, 0, 'f', 1)
            .arg(b.q, 0, 'f', 1);
    }
    if (m_select == kHighPassKey)
        return QStringLiteral("F:%1").arg(qint64(cutFrequency(HighPass)));
    if (m_select == kLowPassKey)
        return QStringLiteral("F:%1").arg(qint64(cutFrequency(LowPass)));
    // Any other key, such as -1, gives an empty line.
    return QString();
}

void CTouchViewPEQ::drawParam(QPainter& painter)
{
    // Without a selection nothing is drawn.
    if (m_select < 0)
        return;
    const EqPlot& p = plot();
    painter.setFont(boldPixelFont(21));
    painter.setPen(kParameterColour);
    // The text's baseline starts at 22 Hz on the -21 dB row (15 - 36).
    painter.drawText(QPoint(int(p.x(22)), int(p.y0 + 36 * p.pixelsPerDb)), parameterText());
}

void CTouchViewPEQ::drawPass(QPainter& painter)
{
    const EqPlot& p = plot();
    // The text is 12 dB of the plot tall and centred over the plot.
    painter.setFont(boldPixelFont(int(12 * p.pixelsPerDb)));
    painter.setPen(QColor(255, 255, 255, 100));
    painter.drawText(QRect(p.x0, p.y0, p.width, p.height), Qt::AlignCenter, QStringLiteral("EQ BYPASS"));
}
