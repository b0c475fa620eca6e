// Draws every picture of the console: the icons of the resource collection
// (resources/images/*.png) and the two branding pictures installed into /Data
// (resources/data/Logo.jpg, resources/data/MenuLogo.png). The results are
// committed; run this again only after changing a drawing:
//
//   cmake -S . -B build-draw -DVEVORO_DRAW_IMAGES=ON && cmake --build build-draw --target draw-images
//
// (or run the program itself: draw_images <resources folder>).
//
// Every icon is drawn at the size it is shown, flat, for the dark 1280 x 800
// touch screen: white glyphs on a transparent ground, amber and blue accents,
// "_ON" variants lit and the plain ones dim. Glyphs are laid out on a design
// grid of 100 units (see Glyph) so the shapes read the same at every size.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Palette shared by the drawings. The _ON variants of the storage icons switch from kDim to
// kFrame, and the focused fader cap swaps the blue line and grey edge for kAmber.
const QColor kAmber(197, 115, 33);
const QColor kAmberDark(140, 80, 22);
const QColor kBlue(0, 160, 230);
const QColor kLit(0, 85, 255);
const QColor kFrame(108, 216, 255);
const QColor kWhite(255, 255, 255);
const QColor kDim(112, 112, 112);
const QColor kKnob(52, 52, 52);
const QColor kRed(225, 45, 45);

// Asked for by family name only. If the family is not installed, the font database substitutes
// another, which changes every text picture.
const char* const kFontFamily = "DejaVu Sans";

// Output folders, set in main before drawAll runs. g_failures counts the writes that failed and
// decides the exit status.
QString g_imageDir;
QString g_dataDir;
int g_failures = 0;

// Round caps and joins give the stroked glyphs (chevrons, checks, arrows) soft ends and corners.
QPen roundPen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The size is rounded to whole pixels because setPixelSize takes an int, so 13.4 gives 13.
QFont boldFont(qreal pixels)
{
    QFont font(QString::fromLatin1(kFontFamily));
    font.setBold(true);
    font.setPixelSize(qRound(pixels));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A painter on a fresh transparent image, with the coordinate system set so
// that a square of 100 x 100 design units is centred in the image and as large
// as its shorter side (wider or taller images keep the extra room at the sides).
class Glyph
{
public:
    // For a 60 x 50 icon on the default grid, scale = min(0.6, 0.5) = 0.5. The design square
    // becomes 50 x 50 pixels, moved right by (60 - 50) / 2 = 5 and not down. The 40 x 20 skip
    // icons on a 200 x 100 grid get 0.2 with no offset.
    Glyph(int width, int height, qreal designWidth = 100, qreal designHeight = 100)
        : m_image(width, height, QImage::Format_ARGB32_Premultiplied)
    {
        // A fresh QImage's pixels are not initialised, so this fill is what leaves undrawn pixels
        // transparent.
        m_image.fill(Qt::transparent);
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        const qreal scale = qMin(width / designWidth, height / designHeight);
        m_painter.translate((width - designWidth * scale) / 2, (height - designHeight * scale) / 2);
        m_painter.scale(scale, scale);
    }

    QPainter& painter() { return m_painter; }

    // Painting is ended before the image is returned, so every stroke is in the copy handed back.
    QImage finish()
    {
        m_painter.end();
        return m_image;
    }

private:
    QImage m_image;
    QPainter m_painter;
};

// No format is passed, so the writer picks it from the name's suffix; quality -1 means the
// writer's default. A failed write is reported and counted, and drawing goes on.
void save(const QString& dir, const QString& name, const QImage& image, int quality = -1)
{
    const QString path = dir + QLatin1Char('/') + name;
    if (!image.save(path, nullptr, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// draw gets a painter already mapped to the design grid, so it works in design units. The result
// is saved as name + ".png" in the image folder.
void icon(const QString& name, int width, int height, const std::function<void(QPainter&)>& draw,
          qreal designWidth = 100, qreal designHeight = 100)
{
    Glyph glyph(width, height, designWidth, designHeight);
    draw(glyph.painter());
    save(g_imageDir, name + QStringLiteral(".png"), glyph.finish());
}

// A filled arrow head with its tip at `tip`, pointing along `direction`.
void arrowHead(QPainter& p, QPointF tip, QPointF direction, qreal length, const QColor& colour)
{
    // The direction's length is divided out, so (0, 1) and (0, 5) give the same head. n is its
    // perpendicular. The base lies length units behind the tip and reaches 0.62 * length to each
    // side, making the head 1.24 * length wide.
    const qreal norm = std::hypot(direction.x(), direction.y());
    const QPointF d = direction / norm;
    const QPointF n(-d.y(), d.x());
    const QPointF base = tip - d * length;
    // save and restore give the caller back its pen and brush after the head is filled.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, base + n * (length * 0.62), base - n * (length * 0.62)}));
    p.restore();
}

// Arc of a circle drawn counter-clockwise from `startDeg` over `spanDeg`
// (toolkit angles: 0 at three o'clock, counter-clockwise positive), ending in
// an arrow head.
void arcArrow(QPainter& p, QPointF centre, qreal radius, qreal startDeg, qreal spanDeg, const QColor& colour,
              qreal width)
{
    // The head is 2.2 stroke widths long; a width of 8 gives 17.6 units.
    const qreal head = width * 2.2;
    // Stop the stroke short of the end so the round cap hides under the head.
    const qreal trim = qRadiansToDegrees(head * 0.7 / radius) * (spanDeg < 0 ? -1 : 1);
    p.setPen(roundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // drawArc takes sixteenths of a degree, hence the factor 16 and the rounding.
    p.drawArc(box, qRound((startDeg) * 16), qRound((spanDeg - trim) * 16));
    const qreal end = qDegreesToRadians(startDeg + spanDeg);
    // The sine is negated because image y grows downward while toolkit angles turn
    // counter-clockwise.
    const QPointF tip = centre + QPointF(std::cos(end), -std::sin(end)) * radius;
    const qreal sign = spanDeg < 0 ? -1 : 1;
    // (-sin, -cos) is the screen direction of growing angle at the end point. It is flipped for a
    // negative span so the head points the way the arc travels.
    const QPointF tangent(-std::sin(end) * sign, -std::cos(end) * sign);
    // The tip is pushed 0.35 head-lengths past the arc's end, which puts the head's base about
    // 0.65 head-lengths back, near where the trimmed stroke stops.
    arrowHead(p, tip + tangent * head * 0.35, tangent, head, colour);
}

// ---------------------------------------------------------------- faders

// The fader cap: 38 x 78 (the 20-pixel groove plus 9 pixels each side), a dark
// knob with grip lines and a centre line in the state's colour.
QImage faderCap(const QColor& line, const QColor& edge)
{
    // Drawn in pixels, not on the design grid.
    QImage image(38, 78, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(kKnob);
    // The rectangle is inset 1.25 so the 1.5-pixel pen, half of it outside the path, stays 0.5
    // pixel inside the image.
    p.drawRoundedRect(QRectF(1.25, 1.25, 35.5, 75.5), 5, 5);
    p.setPen(QPen(QColor(92, 92, 92), 2));
    // Three grip lines above and three below the coloured line, which spans y 36 to 42 around the
    // cap's middle at 39.
    for (int y : {10, 17, 24, 54, 61, 68})
        p.drawLine(QPointF(8, y), QPointF(30, y));
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawRect(QRectF(2.5, 36, 33, 6));
    p.end();
    return image;
}

// ---------------------------------------------------------------- arrows

void chevron(QPainter& p, bool pointsRight, const QColor& colour, qreal width)
{
    p.setPen(roundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    // The two chevrons mirror each other about x 50: 40 to 62 becomes 60 to 38.
    const qreal tipX = pointsRight ? 62 : 38;
    const qreal tailX = pointsRight ? 40 : 60;
    p.drawPolyline(QPolygonF({QPointF(tailX, 26), QPointF(tipX, 50), QPointF(tailX, 74)}));
}

void stepArrow(QPainter& p, bool pointsRight)
{
    // A ring of radius 44 plus half the 4-unit pen reaches 46, inside the 50-unit half grid. The
    // fill's alpha 200 lets the page show faintly through.
    p.setPen(QPen(kFrame, 4));
    p.setBrush(QColor(20, 20, 20, 200));
    p.drawEllipse(QPointF(50, 50), 44, 44);
    chevron(p, pointsRight, kWhite, 11);
}

// ---------------------------------------------------------------- title bar

void drawHome(QPainter& p)
{
    p.setPen(roundPen(kWhite, 7));
    p.setBrush(Qt::NoBrush);
    // Roof and walls are separate polylines; the walls start at y 44, under the roof line, so the
    // joints overlap.
    p.drawPolyline(QPolygonF({QPointF(12, 50), QPointF(50, 16), QPointF(88, 50)}));
    p.drawPolyline(QPolygonF({QPointF(24, 44), QPointF(24, 86), QPointF(76, 86), QPointF(76, 44)}));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(42, 60, 16, 26), 2, 2);
}

void drawLevel(QPainter& p)
{
    // Segments per bar, bottom up at 9-unit steps from y 80. Indices 6 and up are amber, so only
    // the second bar, with 8 segments, gets two amber tops at y 26 and 17.
    const int heights[] = {5, 8, 6, 3};
    for (int bar = 0; bar < 4; ++bar) {
        const qreal x = 14 + bar * 20;
        for (int segment = 0; segment < heights[bar]; ++segment) {
            const qreal y = 80 - segment * 9;
            p.setPen(Qt::NoPen);
            p.setBrush(segment >= 6 ? kAmber : kWhite);
            p.drawRect(QRectF(x, y, 13, 6));
        }
    }
    p.setPen(roundPen(kBlue, 3));
    p.drawLine(QPointF(10, 91), QPointF(90, 91));
}

void drawNote(QPainter& p, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Each head is an ellipse turned -20 degrees about its own centre. Translating first makes the
    // rotation pivot there rather than at the grid's origin.
    for (const QPointF& head : {QPointF(32, 74), QPointF(72, 66)}) {
        p.save();
        p.translate(head);
        p.rotate(-20);
        p.drawEllipse(QPointF(0, 0), 13, 9.5);
        p.restore();
    }
    p.setPen(QPen(colour, 6, Qt::SolidLine, Qt::FlatCap));
    // The stems sit at each head's right edge, 32 + 11.5 and 72 + 11.5. Flat caps keep their tops
    // square under the beam polygon that joins them.
    p.drawLine(QPointF(43.5, 72), QPointF(43.5, 20));
    p.drawLine(QPointF(83.5, 64), QPointF(83.5, 12));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(40.5, 18), QPointF(86.5, 8), QPointF(86.5, 22), QPointF(40.5, 32)}));
}

void drawScenes(QPainter& p)
{
    // Each layer is a rhombus 76 wide and 32 tall. They are drawn bottom first so each upper layer
    // covers the one below, and only the top one is amber.
    auto layer = [&p](qreal y, bool filled) {
        const QPolygonF shape({QPointF(50, y), QPointF(88, y + 16), QPointF(50, y + 32), QPointF(12, y + 16)});
        p.setPen(roundPen(kWhite, 6));
        p.setBrush(filled ? QBrush(kAmber) : QBrush(QColor(60, 60, 60)));
        p.drawPolygon(shape);
    };
    layer(50, false);
    layer(34, false);
    layer(16, true);
}

void drawExpansion(QPainter& p)
{
    // Two module outlines 28 units tall, at y 18 and 56. Each holds three amber dots and a blue
    // block centred on its middle line.
    for (qreal y : {18.0, 56.0}) {
        p.setPen(roundPen(kWhite, 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(10, y, 80, 28), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kAmber);
        for (qreal x : {24.0, 38.0, 52.0})
            p.drawEllipse(QPointF(x, y + 14), 4.5, 4.5);
        p.setBrush(kBlue);
        p.drawRect(QRectF(64, y + 9, 16, 10));
    }
}

void drawGear(QPainter& p, const QColor& colour)
{
    // Eight bars 45 degrees apart, each reaching from radius 25 to 47, are united with the body of
    // radius 31. The teeth therefore stick out 16 units.
    QPainterPath body;
    body.addEllipse(QPointF(50, 50), 31, 31);
    for (int tooth = 0; tooth < 8; ++tooth) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(-9, -47, 18, 22), 3, 3);
        QTransform t;
        t.translate(50, 50);
        t.rotate(tooth * 45);
        body = body.united(t.map(bar));
    }
    // The hole is cut after the union, so it goes through the body and any tooth overlap alike.
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 50), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(body.subtracted(hole));
}

// ---------------------------------------------------------------- transport

void drawPlay(QPainter& p)
{
    // The pen matches the fill, so the round joins soften the triangle's points.
    p.setPen(roundPen(kWhite, 4));
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({QPointF(26, 14), QPointF(86, 50), QPointF(26, 86)}));
}

void drawPause(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(22, 14, 20, 72), 3, 3);
    p.drawRoundedRect(QRectF(58, 14, 20, 72), 3, 3);
}

// Previous / next on a 200 x 100 design grid: a bar and two triangles.
void drawSkip(QPainter& p, bool forward)
{
    // Forward mirrors the previous picture about x 100: x maps to 200 - x, so the same geometry
    // points the other way.
    if (forward) {
        p.translate(200, 0);
        p.scale(-1, 1);
    }
    p.setPen(roundPen(kWhite, 4));
    p.setBrush(kWhite);
    p.drawRect(QRectF(34, 16, 12, 68));
    // The two triangles share the point at x 110 and touch there.
    p.drawPolygon(QPolygonF({QPointF(110, 16), QPointF(50, 50), QPointF(110, 84)}));
    p.drawPolygon(QPolygonF({QPointF(170, 16), QPointF(110, 50), QPointF(170, 84)}));
}

void drawSequence(QPainter& p)
{
    p.setPen(roundPen(kWhite, 8));
    for (qreal y : {24.0, 50.0, 76.0})
        p.drawLine(QPointF(12, y), QPointF(56, y));
    p.drawLine(QPointF(78, 16), QPointF(78, 62));
    // The head's tip is at y 88 and it is 26 long, so its base falls at y 62, where the line ends.
    arrowHead(p, QPointF(78, 88), QPointF(0, 1), 26, kWhite);
}

void drawSingle(QPainter& p)
{
    // 300 degrees from 110 leaves a 60-degree gap at the top, less the trim. The amber stroke sits
    // inside the loop.
    arcArrow(p, QPointF(50, 50), 36, 110, 300, kWhite, 8);
    p.setPen(roundPen(kAmber, 8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(42, 40), QPointF(53, 32), QPointF(53, 68)}));
}

void drawRandom(QPainter& p)
{
    p.setPen(roundPen(kWhite, 8));
    p.setBrush(Qt::NoBrush);
    QPainterPath down;
    down.moveTo(10, 26);
    down.lineTo(28, 26);
    // The two curves cross at the middle of the grid and end at x 72. Each head's tip at 94 with
    // length 24 puts its base at 70, just over the stroke's end.
    down.cubicTo(52, 26, 48, 74, 72, 74);
    QPainterPath up;
    up.moveTo(10, 74);
    up.lineTo(28, 74);
    up.cubicTo(52, 74, 48, 26, 72, 26);
    p.drawPath(down);
    p.drawPath(up);
    arrowHead(p, QPointF(94, 74), QPointF(1, 0), 24, kWhite);
    arrowHead(p, QPointF(94, 26), QPointF(1, 0), 24, kWhite);
}

void drawLocation(QPainter& p)
{
    p.setPen(roundPen(kWhite, 8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 28, 28);
    p.drawLine(QPointF(50, 4), QPointF(50, 20));
    p.drawLine(QPointF(50, 80), QPointF(50, 96));
    p.drawLine(QPointF(4, 50), QPointF(20, 50));
    p.drawLine(QPointF(80, 50), QPointF(96, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(50, 50), 11, 11);
}

// ---------------------------------------------------------------- files and storage

QPainterPath folderShape(qreal left, qreal top, qreal right, qreal bottom)
{
    // Example: 8 to 92 is 84 wide, so the tab runs 31.92 units. Then it slopes 8 across and 10
    // down to the body's top edge.
    const qreal tab = (right - left) * 0.38;
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(left + tab, top);
    path.lineTo(left + tab + 8, top + 10);
    path.lineTo(right, top + 10);
    path.lineTo(right, bottom);
    path.lineTo(left, bottom);
    path.closeSubpath();
    return path;
}

void drawFolder(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAmberDark);
    // The dark back carries the tab. The amber front, starting at y 34, covers its lower part so
    // only the tab and a strip show behind.
    p.drawPath(folderShape(8, 16, 92, 84));
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(8, 34, 84, 50), 3, 3);
}

QPainterPath pageShape()
{
    // A page with its top-right corner cut by 20 units; drawPage fills that cut with a darker fold
    // triangle.
    QPainterPath page;
    page.moveTo(20, 6);
    page.lineTo(62, 6);
    page.lineTo(82, 26);
    page.lineTo(82, 94);
    page.lineTo(20, 94);
    page.closeSubpath();
    return page;
}

void drawPage(QPainter& p, const QColor& fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(pageShape());
    p.setBrush(fill.darker(140));
    p.drawPolygon(QPolygonF({QPointF(62, 6), QPointF(82, 26), QPointF(62, 26)}));
}

void drawAudioFile(QPainter& p)
{
    drawPage(p, kBlue);
    p.save();
    // The note's 100-unit grid becomes 52 units, filling x 24 to 76 and y 34 to 86 of the page.
    p.translate(24, 34);
    p.scale(0.52, 0.52);
    drawNote(p, kWhite);
    p.restore();
}

void drawSceneFile(QPainter& p)
{
    drawPage(p, QColor(225, 225, 225));
    p.setPen(roundPen(kLit, 6));
    for (qreal y : {40.0, 56.0, 72.0})
        p.drawLine(QPointF(32, y), QPointF(70, y));
}

void drawStore(QPainter& p, const QColor& colour)
{
    p.setPen(roundPen(colour, 7));
    p.setBrush(Qt::NoBrush);
    const QRectF top(18, 10, 64, 22);
    // A drum: the top ellipse, two sides, and three lower half-arcs (180 to 360 degrees) at y 40,
    // 59 and 79 marking the bands.
    p.drawEllipse(top);
    p.drawLine(QPointF(18, 21), QPointF(18, 79));
    p.drawLine(QPointF(82, 21), QPointF(82, 79));
    for (qreal y : {40.0, 59.0, 79.0})
        p.drawArc(QRectF(18, y - 11, 64, 22), 180 * 16, 180 * 16);
}

void drawStick(QPainter& p, const QColor& colour)
{
    p.setPen(roundPen(colour, 7));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(30, 36, 40, 58), 8, 8);
    p.drawRect(QRectF(38, 8, 24, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(43, 16, 5, 6));
    p.drawRect(QRectF(52, 16, 5, 6));
    p.drawEllipse(QPointF(50, 66), 7, 7);
}

void drawTrash(QPainter& p)
{
    p.setPen(roundPen(kWhite, 8));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(14, 24), QPointF(86, 24));
    p.drawPolyline(QPolygonF({QPointF(38, 22), QPointF(40, 10), QPointF(60, 10), QPointF(62, 22)}));
    p.drawPolygon(QPolygonF({QPointF(24, 34), QPointF(76, 34), QPointF(71, 92), QPointF(29, 92)}));
    p.setPen(roundPen(kWhite, 6));
    p.drawLine(QPointF(42, 46), QPointF(42, 80));
    p.drawLine(QPointF(58, 46), QPointF(58, 80));
}

void drawCheck(QPainter& p, const QColor& colour, qreal width)
{
    p.setPen(roundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(26, 52), QPointF(43, 69), QPointF(75, 33)}));
}

void drawBox(QPainter& p, bool checked)
{
    // The checked box takes the lit fill and frame colour; the unchecked one stays grey on dark.
    p.setPen(QPen(checked ? kFrame : QColor(170, 170, 170), 6));
    p.setBrush(checked ? kLit : QColor(30, 30, 30));
    p.drawRoundedRect(QRectF(7, 7, 86, 86), 14, 14);
    if (checked)
        drawCheck(p, kWhite, 12);
}

// ---------------------------------------------------------------- strips and routing

// The effect-mode backdrop, 146 x 76: a decaying waveform on the strip's
// ground; the strip writes its caption over the middle, so the wave stays quiet.
QImage effectWave(const QColor& ground, const QColor& wave)
{
    // Drawn in pixels, not on the design grid; the ground fills the whole picture.
    QImage image(146, 76, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The middle line is the wave colour at a third of its alpha: 85 for the opaque OFF wave, 50
    // for the ON wave's 150.
    p.setPen(QPen(QColor(wave.red(), wave.green(), wave.blue(), wave.alpha() / 3), 1));
    p.drawLine(QPointF(0, 38), QPointF(146, 38));
    QPolygonF line;
    for (int x = 0; x <= 146; ++x) {
        const qreal t = x / 146.0;
        // The envelope falls from 33 at the left to about 3.3 at the right, and the sine runs 3.5
        // periods (7 pi). The curve stays within 38 +/- 33, inside the 76-pixel height.
        const qreal envelope = 30 * std::exp(-2.2 * t) + 3;
        line << QPointF(x, 38 - envelope * std::sin(t * 7 * M_PI));
    }
    p.setPen(roundPen(wave, 2));
    p.drawPolyline(line);
    p.end();
    return image;
}

void drawLink(QPainter& p)
{
    // 60 x 25 picture on a 240 x 100 design grid: two interlocked links.
    p.setPen(roundPen(kFrame, 14));
    p.setBrush(Qt::NoBrush);
    // The two loops overlap between x 106 and 134, which makes them interlock.
    p.drawRoundedRect(QRectF(24, 22, 110, 56), 28, 28);
    p.drawRoundedRect(QRectF(106, 22, 110, 56), 28, 28);
}

void drawBluetooth(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kLit);
    // The rounded rect's radius 34 is half its 68-unit width, so the ends are semicircles.
    p.drawRoundedRect(QRectF(16, 2, 68, 96), 34, 34);
    p.setPen(roundPen(kWhite, 8));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(32, 32), QPointF(66, 66), QPointF(50, 82), QPointF(50, 18), QPointF(66, 34),
                              QPointF(32, 68)}));
}

void drawSelect(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kLit);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    drawCheck(p, kWhite, 12);
}

// The routing grid's corner, 128 x 48: a diagonal from the top-left corner,
// the column meaning above it on the right and the row meaning below it on
// the left.
QImage gridCorner(const QString& columns, const QString& rows)
{
    // Drawn in pixels. Empty texts leave only the diagonal, which is how the plain corner picture
    // is made.
    QImage image(128, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(0, 0), QPointF(128, 48));
    p.setFont(boldFont(13));
    p.setPen(kWhite);
    p.drawText(QRectF(64, 2, 58, 20), Qt::AlignRight | Qt::AlignVCenter, columns);
    p.setPen(kFrame);
    p.drawText(QRectF(6, 26, 58, 20), Qt::AlignLeft | Qt::AlignVCenter, rows);
    p.end();
    return image;
}

void drawLock(QPainter& p)
{
    // A translucent black disc with a faint frame-coloured rim, so the lock reads over any page.
    p.setPen(QPen(QColor(108, 216, 255, 160), 1.5));
    p.setBrush(QColor(0, 0, 0, 180));
    p.drawEllipse(QPointF(50, 50), 48, 48);
    p.setPen(QPen(kWhite, 8, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // The shackle is the upper half of a 32 x 34 box, so its ends sit at y 37. The straight legs
    // carry them down into the body, which starts at y 46.
    p.drawArc(QRectF(34, 20, 32, 34), 0, 180 * 16);
    p.drawLine(QPointF(34, 37), QPointF(34, 48));
    p.drawLine(QPointF(66, 37), QPointF(66, 48));
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRoundedRect(QRectF(24, 46, 52, 38), 6, 6);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(50, 60), 6, 6);
    p.drawRect(QRectF(47, 62, 6, 13));
}

// ---------------------------------------------------------------- branding

const QString kProductName = QStringLiteral("VEVORO");

QFont wordmarkFont(qreal pixels)
{
    QFont font = boldFont(pixels);
    // Spacing of 112 percent widens the letters of the name.
    font.setLetterSpacing(QFont::PercentageSpacing, 112);
    return font;
}

void drawWordmark(QPainter& p, const QRectF& box, qreal pixels, const QColor& colour)
{
    p.setFont(wordmarkFont(pixels));
    p.setPen(colour);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, kProductName);
}

// Three small faders as the mark in front of the name.
void drawMark(QPainter& p, qreal left, qreal top, qreal height)
{
    // Knob centres as fractions of height from the top. The faders stand 0.32 * height apart; each
    // knob is 0.22 * height wide and 0.14 * height tall.
    const qreal knobs[] = {0.62, 0.28, 0.48};
    for (int i = 0; i < 3; ++i) {
        const qreal x = left + i * height * 0.32;
        p.setPen(roundPen(QColor(150, 150, 150), height * 0.05));
        p.drawLine(QPointF(x, top + height * 0.08), QPointF(x, top + height * 0.92));
        p.setPen(Qt::NoPen);
        p.setBrush(i == 1 ? kAmber : kBlue);
        p.drawRoundedRect(QRectF(x - height * 0.11, top + height * knobs[i] - height * 0.07, height * 0.22,
                                 height * 0.14),
                          height * 0.03, height * 0.03);
    }
}

QImage menuLogo()
{
    QImage image(240, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // With height 52 the faders stand at x 14, 30.64 and 47.28, and the last knob ends near 53,
    // before the name's box at 62.
    drawMark(p, 14, 14, 52);
    drawWordmark(p, QRectF(62, 0, 176, 80), 34, kWhite);
    p.end();
    return image;
}

QImage splashLogo()
{
    // No alpha channel, since the picture is saved as JPEG; the gradient covers every pixel.
    QImage image(1280, 800, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient ground(0, 0, 0, 800);
    ground.setColorAt(0, QColor(22, 22, 24));
    ground.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(image.rect(), ground);

    // A quiet bank of faders along the bottom.
    for (int i = 0; i < 32; ++i) {
        // 32 grooves, 36 apart, from x 80 to 1196. sin * cos stays within +/-1, so level lies in
        // 0.15 to 0.85 and each knob stays within its groove from y 560 to 760.
        const qreal x = 80 + i * 36.0;
        p.setPen(QPen(QColor(40, 40, 42), 4));
        p.drawLine(QPointF(x, 560), QPointF(x, 760));
        const qreal level = 0.5 + 0.35 * std::sin(i * 0.55) * std::cos(i * 0.21);
        p.setPen(Qt::NoPen);
        // Knobs 3, 11, 19 and 27 are amber; the rest are a faint blue.
        p.setBrush(i % 8 == 3 ? QColor(197, 115, 33, 140) : QColor(0, 85, 255, 90));
        p.drawRoundedRect(QRectF(x - 11, 760 - 200 * level - 7, 22, 14), 3, 3);
    }

    // The mark and the name, centred together; the rule and caption under them.
    const qreal markHeight = 150;
    // The mark starts 0.11 * height in, so the first knob's left edge is at left and the last
    // knob's right edge is at 0.86 * height. A width of 1.02 * height leaves 0.16 * height, 24
    // pixels at 150, before the name.
    const qreal markWidth = markHeight * 1.02;
    const QFont nameFont = wordmarkFont(132);
    const qreal nameWidth = QFontMetricsF(nameFont).horizontalAdvance(kProductName);
    // Centres the mark and the name together across the 1280-pixel width.
    const qreal left = (1280 - markWidth - nameWidth) / 2;
    drawMark(p, left + markHeight * 0.11, 250, markHeight);
    drawWordmark(p, QRectF(left + markWidth, 230, nameWidth + 40, 190), 132, kWhite);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRect(QRectF(left, 430, markWidth + nameWidth, 6));
    QFont caption = boldFont(28);
    // boldFont sets bold, so the caption turns it off again for regular weight at 28 pixels.
    caption.setBold(false);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 9);
    p.setFont(caption);
    p.setPen(QColor(170, 170, 170));
    p.drawText(QRectF(0, 450, 1280, 50), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("DIGITAL MIXING CONSOLE"));
    p.end();
    return image;
}

void drawAll()
{
    // Faders: the plain cap and the focused one.
    save(g_imageDir, QStringLiteral("Fader.png"), faderCap(kBlue, QColor(120, 120, 120)));
    save(g_imageDir, QStringLiteral("Fader_ON.png"), faderCap(kAmber, kAmber));

    // Drop-down arrow, drawn large; style sheets scale it into a 30-pixel strip.
    icon(QStringLiteral("down_white"), 744, 442, [](QPainter& p) {
        // The design grid matches the 744 x 442 picture, so the scale is 1 and the 90-unit pen is
        // 90 pixels.
        p.setPen(roundPen(kWhite, 90));
        p.drawPolyline(QPolygonF({QPointF(110, 105), QPointF(372, 335), QPointF(634, 105)}));
    }, 744, 442);

    // Channel stepping arrows of the page title bars.
    icon(QStringLiteral("left"), 96, 96, [](QPainter& p) { stepArrow(p, false); });
    icon(QStringLiteral("right"), 96, 96, [](QPainter& p) { stepArrow(p, true); });

    // Title bar page buttons (icon 60 x 50).
    icon(QStringLiteral("home_2"), 60, 50, drawHome);
    icon(QStringLiteral("level_2"), 60, 50, drawLevel);
    icon(QStringLiteral("MP3_2"), 60, 50, [](QPainter& p) { drawNote(p, kWhite); });
    icon(QStringLiteral("Scenes_2"), 60, 50, drawScenes);
    icon(QStringLiteral("EX"), 60, 50, drawExpansion);
    // The forms scale the gear into 50 x 50; the picture itself is 1251 x 1251.
    icon(QStringLiteral("SysSet"), 1251, 1251, [](QPainter& p) { drawGear(p, kBlue); });
    icon(QStringLiteral("Sync"), 40, 40, [](QPainter& p) {
        // Two 150-degree arcs starting half a turn apart, each with its head, leave about 30
        // degrees open between them before the trims.
        arcArrow(p, QPointF(50, 50), 36, 30, 150, kBlue, 10);
        arcArrow(p, QPointF(50, 50), 36, 210, 150, kBlue, 10);
    });
    icon(QStringLiteral("lock"), 160, 160, drawLock);

    // Strips.
    save(g_imageDir, QStringLiteral("FXMODE_OFF.png"), effectWave(QColor(30, 30, 30), QColor(84, 104, 124)));
    save(g_imageDir, QStringLiteral("FXMODE_ON.png"), effectWave(kLit, QColor(255, 255, 255, 150)));
    // Shown in 21 x 21 on the strips; the picture itself is 200 x 200.
    icon(QStringLiteral("blueTooch"), 200, 200, drawBluetooth);
    icon(QStringLiteral("linke2"), 60, 25, drawLink, 240, 100);

    // Player transport and modes.
    icon(QStringLiteral("play"), 20, 20, drawPlay);
    icon(QStringLiteral("pause"), 20, 20, drawPause);
    icon(QStringLiteral("Pause_min"), 20, 20, drawPause);
    icon(QStringLiteral("stop"), 20, 20, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(18, 18, 64, 64), 6, 6);
    });
    icon(QStringLiteral("record"), 20, 20, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(50, 50), 34, 34);
    });
    // A 200 x 100 grid in a 40 x 20 picture scales by 0.2 with no offset.
    icon(QStringLiteral("Pre"), 40, 20, [](QPainter& p) { drawSkip(p, false); }, 200, 100);
    icon(QStringLiteral("Next"), 40, 20, [](QPainter& p) { drawSkip(p, true); }, 200, 100);
    icon(QStringLiteral("sequence"), 30, 30, drawSequence);
    icon(QStringLiteral("single"), 30, 30, drawSingle);
    icon(QStringLiteral("random"), 30, 30, drawRandom);
    icon(QStringLiteral("location"), 30, 30, drawLocation);
    icon(QStringLiteral("Refresh"), 30, 30,
         [](QPainter& p) { arcArrow(p, QPointF(50, 50), 34, 100, 290, kWhite, 9); });
    icon(QStringLiteral("addDir2"), 50, 40, [](QPainter& p) {
        p.setPen(roundPen(kWhite, 6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(folderShape(8, 12, 92, 74));
        p.setPen(roundPen(kAmber, 7));
        p.drawLine(QPointF(50, 34), QPointF(50, 64));
        p.drawLine(QPointF(35, 49), QPointF(65, 49));
    }, 100, 80);

    // File lists.
    icon(QStringLiteral("IDir"), 40, 40, drawFolder);
    icon(QStringLiteral("IMP3"), 40, 40, drawAudioFile);
    icon(QStringLiteral("IFile"), 40, 40, drawSceneFile);
    icon(QStringLiteral("delete"), 30, 30, drawTrash);
    icon(QStringLiteral("checked_checkbox_s"), 24, 24, [](QPainter& p) { drawBox(p, true); });
    icon(QStringLiteral("unchecked_checkbox_2"), 24, 24, [](QPainter& p) { drawBox(p, false); });

    // Source of the scenes page: user modes or USB disk, lit when a disk is in.
    icon(QStringLiteral("Disk"), 40, 40, [](QPainter& p) { drawStore(p, kDim); });
    icon(QStringLiteral("Disk_ON"), 40, 40, [](QPainter& p) { drawStore(p, kFrame); });
    icon(QStringLiteral("Udisk"), 40, 40, [](QPainter& p) { drawStick(p, kDim); });
    icon(QStringLiteral("Udisk_ON"), 40, 40, [](QPainter& p) { drawStick(p, kFrame); });

    // Audio network routing grid.
    icon(QStringLiteral("select2"), 30, 30, drawSelect);
    // The plain corner is the diagonal alone.
    save(g_imageDir, QStringLiteral("TopLeft.png"), gridCorner(QString(), QString()));
    save(g_imageDir, QStringLiteral("Output.png"), gridCorner(QStringLiteral("OUT"), QStringLiteral("SRC")));
    save(g_imageDir, QStringLiteral("Input.png"), gridCorner(QStringLiteral("CH"), QStringLiteral("IN")));

    // Branding installed into /Data.
    save(g_dataDir, QStringLiteral("MenuLogo.png"), menuLogo());
    // JPEG at quality 90.
    save(g_dataDir, QStringLiteral("Logo.jpg"), splashLogo(), 90);
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs a platform for fonts; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // The application is built before argc is checked because it strips the toolkit's own options
    // from argc and argv, so those do not count as the folder argument.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        // Exit 2 means misuse; exit 1 means at least one picture could not be written.
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    g_imageDir = root.filePath(QStringLiteral("images"));
    g_dataDir = root.filePath(QStringLiteral("data"));
    // mkpath's result is not checked; a folder that could not be made shows up as failed saves
    // counted in g_failures.
    QDir().mkpath(g_imageDir);
    QDir().mkpath(g_dataDir);
    drawAll();
    return g_failures == 0 ? 0 : 1;
}
